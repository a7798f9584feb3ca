// Where played audio goes: a playback device, a raw PCM file or nowhere, all
// behind one interface (the counterpart of AudioSource), so every playback
// path runs in tests without a sound card. Samples are signed 16-bit
// little-endian, interleaved.
#pragma once

#include "PcmFormat.h"

#include <cstddef>
#include <cstdint>

namespace varkel::audio {

enum class WriteStatus {
    Written,   // the block is queued (or stored) whole
    Dropped,   // the sink cannot take the block now; nothing of it was queued
    Failed,    // the device failed
};

class AudioSink {
public:
    AudioSink() = default;
    virtual ~AudioSink() = default;
    AudioSink(const AudioSink&) = delete;
    AudioSink& operator=(const AudioSink&) = delete;

    // Queues a block of whole frames and returns without waiting for room:
    // a live stream's thread calls it and must not fall behind on sound. (A
    // device whose own output blocks may still hold it; see AlsaPlaybackSink.)
    virtual WriteStatus Write(const uint8_t* pcm, size_t size) = 0;
};

} // namespace varkel::audio
