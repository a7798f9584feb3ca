// Endless synthetic audio, as fast as it is asked (wrap it in a PacedSource
// for a device's pace): a sine tone on every channel.
#pragma once

#include "AudioSource.h"

namespace varkel::audio {

class GeneratedSource final : public AudioSource {
public:
    // A tone of frequencyHz at amplitude (0..32767) on every channel.
    GeneratedSource(PcmFormat format, double frequencyHz, int16_t amplitude);
    ReadStatus Read(uint8_t* block, size_t size, int wakeFd) override;

private:
    PcmFormat format_;
    double step_;
    int16_t amplitude_;
    uint64_t frame_ = 0;
};

} // namespace varkel::audio
