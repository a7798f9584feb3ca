// A raw PCM file (no header) read block by block, as fast as it is asked;
// wrap it in a PacedSource to play it in real time.
#pragma once

#include "AudioSource.h"
#include "Fd.h"

#include <memory>
#include <string>

namespace varkel::audio {

class RawFileSource final : public AudioSource {
public:
    // Null when the file cannot be opened for reading or is not a regular file.
    static std::unique_ptr<RawFileSource> Open(const std::string& path);

    ReadStatus Read(uint8_t* block, size_t size, int wakeFd) override;

private:
    explicit RawFileSource(Fd fd) : fd_(std::move(fd)) {}

    Fd fd_;
};

} // namespace varkel::audio
