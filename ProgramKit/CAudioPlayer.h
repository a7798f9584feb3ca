// Plays a live stream's G.711 frames: each A-law (100) or mu-law (101) frame
// is expanded whole to 16-bit linear PCM, 8000 Hz mono, and queued on an
// audio sink without waiting. No jitter buffer, clock or mixing: frames play
// in the order and at the pace they arrive. A frame the device cannot take
// now is dropped; a device that cannot be opened gives silence and is tried
// again at the next frame. Used from one thread (the owner's streaming
// thread).
#pragma once

#include "AudioSink.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace varkel::programs {

class CAudioPlayer {
public:
    using SinkOpener = std::function<std::unique_ptr<varkel::audio::AudioSink>()>;

    static constexpr uint32_t kALaw = 100;
    static constexpr uint32_t kMuLaw = 101;
    static constexpr varkel::audio::PcmFormat kFormat{8000, 1};

    // Plays on ALSA's "default" PCM.
    CAudioPlayer();
    // Plays on whatever the opener gives (null: no device now).
    explicit CAudioPlayer(SinkOpener opener);
    virtual ~CAudioPlayer();
    CAudioPlayer(const CAudioPlayer&) = delete;
    CAudioPlayer& operator=(const CAudioPlayer&) = delete;

    // Opens the sink when none is open, then queues the frame's expansion;
    // frames of other types are ignored.
    void PlayFrame(uint32_t type, const uint8_t* data, uint32_t length);

    // Appends the expansion of a frame (little-endian 16-bit samples, one
    // per code word); false, appending nothing, for other types.
    static bool Expand(uint32_t type, const uint8_t* data, size_t length, std::vector<uint8_t>& pcm);

private:
    SinkOpener opener_;
    std::unique_ptr<varkel::audio::AudioSink> sink_;
    std::vector<uint8_t> pcm_;
};

} // namespace varkel::programs
