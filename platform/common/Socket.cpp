/*
 * Opens, configures and waits on IPv4 sockets, with a single poll loop, WaitFor, under both public
 * waits. ConnectTcp4 and SendAll wait through WaitWritable, so a wake-up fd ends either of them
 * early. The functions that create a socket hold it in a local Fd, return it on success, and
 * otherwise return an empty one with the errno in *err.
 */
#include "Socket.h"

#include "Clock.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>

namespace varkel::net {
namespace {

WaitResult WaitFor(int fd, short events, int wakeFd, int timeoutMs) noexcept
{
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    const nfds_t count = wakeFd >= 0 ? 2 : 1;
    // The deadline is set once, outside the loop, so a poll restarted after a signal waits for the
    // remaining time and not the full time-out again.
    Deadline deadline(timeoutMs);
    for (;;) {
        const int rc = ::poll(fds, count, deadline.RemainingMs());
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return WaitResult::Error;
        }
        if (rc == 0)
            return WaitResult::Timeout;
        // The wake-up fd is looked at first, so a stop wins when the socket is ready at the same
        // moment.
        if (count == 2 && (fds[1].revents & POLLIN))
            return WaitResult::Woken;
        if (fds[0].revents & (events | POLLERR | POLLHUP))
            return WaitResult::Ready;
        if (fds[0].revents & POLLNVAL)
            return WaitResult::Error;
    }
}

} // namespace

WaitResult WaitReadable(int fd, int wakeFd, int timeoutMs) noexcept
{
    return WaitFor(fd, POLLIN, wakeFd, timeoutMs);
}

WaitResult WaitWritable(int fd, int wakeFd, int timeoutMs) noexcept
{
    return WaitFor(fd, POLLOUT, wakeFd, timeoutMs);
}

bool ParseIpv4(const char* text, in_addr* out) noexcept
{
    return text != nullptr && ::inet_pton(AF_INET, text, out) == 1;
}

std::string FormatIpv4(in_addr addr)
{
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr, buf, sizeof buf);
    return buf;
}

bool PeerHungUp(int fd) noexcept
{
    // A zero time-out makes this a test of the present state that does not wait and reads no
    // bytes.
    pollfd p{fd, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR));
}

bool SetNonBlocking(int fd, bool on) noexcept
{
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0)
        return false;
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    // The second fcntl is skipped when the flag already has the wanted value.
    return wanted == flags || ::fcntl(fd, F_SETFL, wanted) == 0;
}

bool SetReceiveTimeoutMs(int fd, int64_t ms) noexcept
{
    // A negative time is taken as 0, which clears the time-out.
    if (ms < 0)
        ms = 0;
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    // The remainder goes into microseconds: 1500 ms becomes 1 s and 500000 us.
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}

int64_t ReceiveTimeoutMs(int fd) noexcept
{
    timeval tv{};
    socklen_t len = sizeof tv;
    if (::getsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, &len) != 0)
        return 0;
    return int64_t{tv.tv_sec} * 1000 + tv.tv_usec / 1000;
}

Fd ConnectTcp4(in_addr addr, uint16_t port, int timeoutMs, int wakeFd, int* err) noexcept
{
    auto fail = [err](int e) {
        if (err)
            *err = e;
        return Fd();
    };
    Fd sock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!sock)
        return fail(errno);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr = addr;
    // A connect that succeeds at once skips the wait; EINPROGRESS means the attempt goes on in the
    // background.
    if (::connect(sock.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (errno != EINPROGRESS)
            return fail(errno);
        // WaitWritable reads 0 as "do not wait", so a time-out of 0 or less is turned into -1, no
        // limit.
        switch (WaitWritable(sock.get(), wakeFd, timeoutMs > 0 ? timeoutMs : -1)) {
        case WaitResult::Ready: break;
        case WaitResult::Timeout: return fail(ETIMEDOUT);
        case WaitResult::Woken: return fail(ECANCELED);
        case WaitResult::Error: return fail(errno);
        }
        // Writable means just that the attempt has ended. SO_ERROR tells how: 0 for connected,
        // otherwise the errno of the failure.
        int soError = 0;
        socklen_t len = sizeof soError;
        if (::getsockopt(sock.get(), SOL_SOCKET, SO_ERROR, &soError, &len) != 0)
            return fail(errno);
        if (soError != 0)
            return fail(soError);
    }
    if (!SetNonBlocking(sock.get(), false))
        return fail(errno);
    if (err)
        *err = 0;
    return sock;
}

long SendAll(int fd, const void* data, size_t len, int wakeFd, int waitMs) noexcept
{
    const char* p = static_cast<const char*>(data);
    size_t sent = 0;
    while (sent < len) {
        // MSG_DONTWAIT applies to this one call, so the socket may stay in blocking mode and a
        // full buffer still comes back as EAGAIN.
        const ssize_t n = ::send(fd, p + sent, len - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // waitMs starts anew at each wait, so a peer that reads slowly can stretch the
                // whole send well beyond it. A return of -1 may follow a partly sent buffer, and
                // the count sent is not reported.
                switch (WaitWritable(fd, wakeFd, waitMs)) {
                // This continue belongs to the while loop and tries the send again from the same
                // offset.
                case WaitResult::Ready: continue;
                case WaitResult::Timeout: errno = ETIMEDOUT; return -1;
                case WaitResult::Woken: errno = ECANCELED; return -1;
                case WaitResult::Error: return -1;
                }
            }
            return -1;
        }
        if (n == 0)
            return 0;
        sent += static_cast<size_t>(n);
    }
    return static_cast<long>(sent);
}

Fd ListenTcp4(in_addr addr, uint16_t port, int backlog, int* err) noexcept
{
    Fd sock(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!sock) {
        if (err)
            *err = errno;
        return Fd();
    }
    // The option has to be set before bind to have an effect on it. A failure to set it is
    // ignored, and bind then decides.
    const int one = 1;
    ::setsockopt(sock.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr = addr;
    if (::bind(sock.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(sock.get(), backlog) != 0) {
        // errno is copied before anything else runs that could overwrite it.
        if (err)
            *err = errno;
        return Fd();
    }
    if (err)
        *err = 0;
    return sock;
}

Fd BindUdp4(in_addr addr, uint16_t port, int* err) noexcept
{
    Fd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sock) {
        if (err)
            *err = errno;
        return Fd();
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr = addr;
    if (::bind(sock.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        if (err)
            *err = errno;
        return Fd();
    }
    if (err)
        *err = 0;
    return sock;
}

uint16_t LocalPort(int fd) noexcept
{
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    // Another address family is refused, since its bytes would not be laid out as a sockaddr_in.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0 || sa.sin_family != AF_INET)
        return 0;
    return ntohs(sa.sin_port);
}

} // namespace varkel::net
