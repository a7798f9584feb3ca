// Keeps ALSA's error printing off this thread while an object lives: the kit
// reports failures by results and writes no log of its own to stderr.
#pragma once

#include <alsa/asoundlib.h>

namespace varkel::audio {

class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    snd_local_error_handler_t previous_;
};

} // namespace varkel::audio
