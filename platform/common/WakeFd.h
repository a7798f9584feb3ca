// An eventfd that wakes poll-based waits: a stop request sets it, and every
// blocking socket wait of the kit polls it together with its socket, since
// closing a socket does not wake a blocked accept or recv on Linux.
#pragma once

#include "Fd.h"

namespace varkel {

class WakeFd {
public:
    WakeFd();
    int fd() const noexcept { return fd_.get(); }
    bool valid() const noexcept { return static_cast<bool>(fd_); }
    void Signal() noexcept;   // stays readable until Clear()
    void Clear() noexcept;
    bool IsSignalled() const noexcept;

private:
    Fd fd_;
};

} // namespace varkel
