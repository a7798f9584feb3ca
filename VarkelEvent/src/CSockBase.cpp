/*
 * Drives one non-blocking TCP socket. Recv and ReadExact both end in ReadExactUntil, which takes
 * what has already arrived and polls only when nothing is there. They differ in what the
 * milliseconds limit: the whole read for Recv, each single wait for ReadExact. Connecting, sending
 * and waiting all get the wake-up fd.
 */
#include "CSockBase.h"

#include "Clock.h"
#include "Socket.h"

#include <sys/socket.h>

#include <cerrno>

namespace varkel::event {

using varkel::net::WaitResult;

void CSockBase::Close() noexcept
{
    socket_.reset();
    connected_ = false;
}

int32_t CSockBase::Connect(const std::string& host, uint16_t port, int32_t ms) noexcept
{
    // Dropped first, so a failure further down leaves the object unconnected instead of holding
    // the previous socket.
    Close();
    in_addr addr{};
    if (!varkel::net::ParseIpv4(host.c_str(), &addr))
        return -1;
    varkel::Fd fd = varkel::net::ConnectTcp4(addr, port, ms > 0 ? ms : -1, wakeFd_, nullptr);
    if (!fd || !varkel::net::SetNonBlocking(fd.get(), true))
        return -1;
    socket_ = std::move(fd);
    connected_ = true;
    return 0;
}

int32_t CSockBase::Send(const void* data, int32_t len, int waitMs) noexcept
{
    if (!connected_ || !socket_ || data == nullptr || len < 0)
        return -1;
    if (len == 0)
        return 0;
    return static_cast<int32_t>(varkel::net::SendAll(socket_.get(), data, static_cast<size_t>(len), wakeFd_, waitMs));
}

int32_t CSockBase::Recv(void* buffer, int32_t n, int32_t ms) noexcept
{
    if (!socket_ || buffer == nullptr || n <= 0 || n > kMaxWanted)
        return -1;
    // ms 0 becomes -1, because a limit of 0 would give up as soon as no data is waiting.
    switch (ReadExactUntil(buffer, static_cast<size_t>(n), ms > 0 ? ms : -1, true)) {
    case ReadResult::Ok: return n;
    case ReadResult::Silence:
    case ReadResult::Closed: return 0;
    case ReadResult::Error:
    case ReadResult::Woken: return -1;
    }
    return -1;
}

CSockBase::ReadResult CSockBase::ReadExact(void* buffer, size_t len, int waitMs) noexcept
{
    return ReadExactUntil(buffer, len, waitMs, false);
}

CSockBase::ReadResult CSockBase::ReadExactUntil(void* buffer, size_t len, int waitMs, bool totalLimit) noexcept
{
    if (!socket_)
        return ReadResult::Error;
    auto* out = static_cast<uint8_t*>(buffer);
    size_t got = 0;
    varkel::Deadline total(totalLimit ? waitMs : -1);
    while (got < len) {
        // With len 24 and 10 bytes in, this asks for 14 more at out + 10.
        const ssize_t n = ::recv(socket_.get(), out + got, len - got, MSG_DONTWAIT);
        if (n > 0) {
            got += static_cast<size_t>(n);
            continue;
        }
        if (n == 0)
            return ReadResult::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return ReadResult::Error;
        // With a total of 1000 ms and 300 gone, the next wait gets about 700; without totalLimit
        // each wait starts again at the full waitMs.
        const int wait = totalLimit ? total.RemainingMs() : waitMs;
        if (totalLimit && wait == 0)
            return ReadResult::Silence;
        switch (varkel::net::WaitReadable(socket_.get(), wakeFd_, wait)) {
        case WaitResult::Ready: break;
        case WaitResult::Timeout: return ReadResult::Silence;
        case WaitResult::Woken: return ReadResult::Woken;
        case WaitResult::Error: return ReadResult::Error;
        }
    }
    return ReadResult::Ok;
}

} // namespace varkel::event
