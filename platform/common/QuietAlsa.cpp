#include "QuietAlsa.h"

// ALSA 1.2.8's error.h declares this one outside its extern "C" block, so a
// C++ caller would look for a mangled name; bind the C symbol by its name.
extern "C" snd_local_error_handler_t VarkelAlsaSetLocalErrorHandler(snd_local_error_handler_t func) __asm__(
    "snd_lib_error_set_local");

namespace varkel::audio {
namespace {

void Drop(const char*, int, const char*, int, const char*, va_list) {}

} // namespace

QuietAlsa::QuietAlsa() : previous_(VarkelAlsaSetLocalErrorHandler(&Drop)) {}

QuietAlsa::~QuietAlsa()
{
    VarkelAlsaSetLocalErrorHandler(previous_);
}

} // namespace varkel::audio
