// Captures from an ALSA PCM. The device name and, when given, the ALSA
// configuration text it is looked up in come from the caller, so tests capture
// from a `file` PCM (its `infile`) without a sound card.
#pragma once

#include "AlsaDevice.h"
#include "AudioSource.h"

#include <memory>
#include <string>

namespace varkel::audio {

class AlsaCaptureSource final : public AudioSource {
public:
    // Opens the device for capture in format with one period of periodBytes
    // and five periods of buffer, and starts it. Null on failure, with the
    // reason in *error when given.
    static std::unique_ptr<AlsaCaptureSource> Open(const AlsaDevice& device, PcmFormat format, size_t periodBytes,
                                                   std::string* error);
    ~AlsaCaptureSource() override;

    ReadStatus Read(uint8_t* block, size_t size, int wakeFd) override;

private:
    AlsaCaptureSource(snd_pcm_t* pcm, size_t frameBytes) : pcm_(pcm), frameBytes_(frameBytes) {}
    bool WaitForFrames(int wakeFd, bool* woken);

    snd_pcm_t* pcm_;
    size_t frameBytes_;
};

} // namespace varkel::audio
