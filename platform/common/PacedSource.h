// Hands out another source's blocks at the real-time pace of the format:
// one block per period, the first at once.
#pragma once

#include "AudioSource.h"
#include "BlockPacer.h"

#include <memory>

namespace varkel::audio {

class PacedSource final : public AudioSource {
public:
    PacedSource(std::unique_ptr<AudioSource> inner, PcmFormat format, size_t blockBytes);
    bool valid() const noexcept { return inner_ && pacer_.valid(); }

    ReadStatus Read(uint8_t* block, size_t size, int wakeFd) override;

private:
    std::unique_ptr<AudioSource> inner_;
    BlockPacer pacer_;
};

} // namespace varkel::audio
