// Plays on an ALSA PCM without waiting for room in its buffer: a block goes
// into the device's buffer whole or not at all. A plugin may still block in
// its own output: a `file` PCM writes to its file (a pipe, say) as it plays
// and as it drops, and waits while the file takes nothing. The device name
// and, when given, the ALSA configuration text it is looked up in come from
// the caller, so tests play into a `file` PCM without a sound card.
#pragma once

#include "AlsaDevice.h"
#include "AudioSink.h"

#include <memory>
#include <string>

namespace varkel::audio {

class AlsaPlaybackSink final : public AudioSink {
public:
    // Opens the device for playback in format with a buffer of periods x
    // periodFrames frames. Null on failure, with the reason in *error when
    // given.
    static std::unique_ptr<AlsaPlaybackSink> Open(const AlsaDevice& device, PcmFormat format, size_t periodFrames,
                                                  unsigned periods, std::string* error);
    // Drops what is still queued (it is not played) and closes the device;
    // waits as long as the device does to drop and close (a `file` PCM
    // writes out its buffer first), so the playing thread destroys it.
    ~AlsaPlaybackSink() override;

    // Dropped when the buffer has no room for the whole block now (playback
    // runs behind); a block longer than the whole buffer keeps its first
    // buffer's worth. An underrun (playback ran dry) is recovered.
    WriteStatus Write(const uint8_t* pcm, size_t size) override;

private:
    AlsaPlaybackSink(snd_pcm_t* pcm, size_t frameBytes, size_t bufferFrames)
        : pcm_(pcm), frameBytes_(frameBytes), bufferFrames_(bufferFrames)
    {
    }

    snd_pcm_t* pcm_;
    size_t frameBytes_;
    size_t bufferFrames_;
};

} // namespace varkel::audio
