// Where talk audio comes from: a recording device, a raw PCM file, a generated
// tone or silence, all behind one interface, so every audio path runs in tests
// without a sound card. Samples are signed 16-bit little-endian, interleaved.
#pragma once

#include "PcmFormat.h"

#include <cstddef>
#include <cstdint>

namespace varkel::audio {

enum class ReadStatus {
    Block,    // the block is filled
    End,      // the source has nothing more (end of a file)
    Woken,    // the wake fd became readable
    Failed,   // the device failed
};

class AudioSource {
public:
    AudioSource() = default;
    virtual ~AudioSource() = default;
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Fills the whole block, waiting as long as the source's pace requires.
    // A finite source pads its last short chunk with zero bytes. Every wait
    // also polls wakeFd (-1: none), so a stop never waits on the device.
    virtual ReadStatus Read(uint8_t* block, size_t size, int wakeFd) = 0;
};

} // namespace varkel::audio
