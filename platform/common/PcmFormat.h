// The one sample format of the kit's audio paths: signed 16-bit little-endian,
// interleaved, at a rate and channel count.
#pragma once

#include <cstdint>

namespace varkel::audio {

struct PcmFormat {
    uint32_t rate = 8000;
    uint32_t channels = 1;

    uint32_t BytesPerSecond() const noexcept { return rate * channels * 2; }
};

} // namespace varkel::audio
