// An ALSA PCM by name, looked up in the system's configuration or in an ALSA
// configuration text of the caller's (tests use `file` and `null` PCMs), and
// the opening steps that capture and playback share.
#pragma once

#include "PcmFormat.h"

#include <cstddef>
#include <string>

typedef struct _snd_pcm snd_pcm_t;

namespace varkel::audio {

struct AlsaDevice {
    std::string name = "default";
    std::string config;   // ALSA configuration text; empty: the system's
};

// Opens the device non-blocking for playback or capture, interleaved S16_LE
// in format, with periods of periodFrames and a buffer of `periods` of them,
// and prepares it. Null on failure, with the reason ("open: ...",
// "configuration: ...", "parameters: ...") in *error when given. Call it with
// a QuietAlsa alive.
snd_pcm_t* OpenAlsaPcm(const AlsaDevice& device, bool playback, PcmFormat format, size_t periodFrames,
                       unsigned periods, std::string* error);

} // namespace varkel::audio
