// Plays a live stream's G.711 frames: each A-law (100) or mu-law (101) frame
// is expanded whole to 16-bit linear PCM, 8000 Hz mono, and queued on an
// audio sink without waiting. No jitter buffer, clock or mixing: frames play
// in the order and at the pace they arrive. A frame the device cannot take
// now is dropped, and so is a frame of more than kMaxFrameBytes code words.
// A device that cannot be opened gives silence; it is tried again after a
// pause that doubles from one second up to sixteen with each failed open,
// so a machine without sound is not asked at every frame. A device that
// fails while playing is opened again at the next frame. Used from one
// thread, the owner's streaming thread: a device may block as it is written,
// dropped or closed, so that thread closes it too (Close) and no other waits
// on it.
#pragma once

#include "AudioSink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace varkel::programs {

class CAudioPlayer {
public:
    using SinkOpener = std::function<std::unique_ptr<varkel::audio::AudioSink>()>;

    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr uint32_t kALaw = 100;
    static constexpr uint32_t kMuLaw = 101;
    static constexpr varkel::audio::PcmFormat kFormat{8000, 1};
    // Longest frame played: 2048 code words, 4096 bytes of PCM.
    static constexpr uint32_t kMaxFrameBytes = 2048;
    static constexpr std::chrono::milliseconds kFirstRetry{1000};
    static constexpr std::chrono::milliseconds kLongestRetry{16000};

    // Plays on ALSA's "default" PCM.
    CAudioPlayer();
    // ALSA's "default" PCM, opened as the default player opens it; null when
    // it cannot be.
    static std::unique_ptr<varkel::audio::AudioSink> OpenDefaultDevice();
    // Plays on whatever the opener gives (null: no device now); the clock
    // times the pauses between failed opens.
    explicit CAudioPlayer(SinkOpener opener, Clock clock = std::chrono::steady_clock::now);
    virtual ~CAudioPlayer();
    CAudioPlayer(const CAudioPlayer&) = delete;
    CAudioPlayer& operator=(const CAudioPlayer&) = delete;

    // Drops a frame over kMaxFrameBytes; opens the sink when none is open
    // and an attempt is due, then queues the frame's expansion; frames of
    // other types are ignored.
    void PlayFrame(uint32_t type, const uint8_t* data, uint32_t length);
    // Closes the device now, dropping what it still queues; a later frame
    // opens it again.
    void Close();

    // Appends the expansion of a frame (little-endian 16-bit samples, one
    // per code word); false, appending nothing, for other types.
    static bool Expand(uint32_t type, const uint8_t* data, size_t length, std::vector<uint8_t>& pcm);

private:
    // Opens the sink unless a failed open is too recent.
    void OpenWhenDue();

    SinkOpener opener_;
    Clock clock_;
    std::unique_ptr<varkel::audio::AudioSink> sink_;
    std::chrono::steady_clock::time_point nextOpen_{};
    std::chrono::milliseconds retry_ = kFirstRetry;
    std::vector<uint8_t> pcm_;
};

} // namespace varkel::programs
