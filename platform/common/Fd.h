// Owning wrapper of a POSIX file descriptor.
#pragma once

#include <unistd.h>

#include <utility>

namespace varkel {

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) noexcept : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const noexcept { return fd_; }
    // Descriptor 0 is valid, so only a negative value counts as empty.
    explicit operator bool() const noexcept { return fd_ >= 0; }
    // Ownership passes to the caller; the -1 left behind keeps the destructor from closing the
    // descriptor.
    int release() noexcept { return std::exchange(fd_, -1); }
    // fd must not be the descriptor already held: it would be closed and then kept.
    void reset(int fd = -1) noexcept
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

} // namespace varkel
