// Thread helpers.
#pragma once

#include <pthread.h>

#include <string>

namespace varkel {

// Names the calling thread for debuggers and ps (cut to the kernel's 15 bytes).
inline void SetCurrentThreadName(const std::string& name) noexcept
{
    ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
}

} // namespace varkel
