// Endless silence, as fast as it is asked: the source that stands in for a
// missing device.
#pragma once

#include "AudioSource.h"

#include <cstring>

namespace varkel::audio {

class NullSource final : public AudioSource {
public:
    ReadStatus Read(uint8_t* block, size_t size, int /*wakeFd*/) override
    {
        std::memset(block, 0, size);
        return ReadStatus::Block;
    }
};

} // namespace varkel::audio
