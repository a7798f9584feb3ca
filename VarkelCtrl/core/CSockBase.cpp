/*
 * Runs a TCP client socket in which a poll on the socket and the wake fd precedes each
 * non-blocking receive. Connect or Attach supplies the descriptor and the limit for Recv; Close or
 * the destructor gives it up, while Detach hands it back still open. Recv returns whatever has
 * arrived, whereas RecvWithTimeout first peeks until the full count is queued and only then
 * consumes it. The wake fd outlives Close and Detach, so it must be set before a call that it is
 * meant to interrupt.
 */
#include "CSockBase.h"

#include "Clock.h"
#include "Socket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

using varkel::net::WaitResult;

namespace {

// SO_RCVLOWAT for the span of one exact read: poll then reports the socket
// readable only once that many bytes (or the end, or an error) are there.
class ReceiveLowWater {
public:
    ReceiveLowWater(int socket, int32_t wanted) : socket_(socket)
    {
        const int mark = wanted;
        set_ = ::setsockopt(socket_, SOL_SOCKET, SO_RCVLOWAT, &mark, sizeof mark) == 0;
    }
    ~ReceiveLowWater() { Restore(); }
    ReceiveLowWater(const ReceiveLowWater&) = delete;
    ReceiveLowWater& operator=(const ReceiveLowWater&) = delete;
    bool set() const { return set_; }
    // Runs early once the bytes are known to be there, and again from the destructor on the other
    // return paths; clearing set_ makes the second run do nothing.
    void Restore()
    {
        if (!set_)
            return;
        const int one = 1;
        (void)::setsockopt(socket_, SOL_SOCKET, SO_RCVLOWAT, &one, sizeof one);
        set_ = false;
    }

private:
    int socket_;
    bool set_ = false;
};

} // namespace

CSockBase::~CSockBase()
{
    // The qualified name fixes which Close runs, since an override in a derived class is already
    // out of reach during destruction.
    CSockBase::Close();
}

bool CSockBase::Attach(int socket)
{
    if (socket < 0)
        return false;
    Close();
    socket_ = socket;
    connected_ = true;
    SetReceiveLimit(varkel::net::ReceiveTimeoutMs(socket));
    return true;
}

int CSockBase::Detach()
{
    // Ownership passes to the caller: with kNoSocket stored, the destructor no longer closes the
    // descriptor.
    const int s = socket_;
    socket_ = kNoSocket;
    connected_ = false;
    receiveTimeoutMs_ = -1;
    return s;
}

void CSockBase::Close()
{
    if (socket_ != kNoSocket) {
        ::close(socket_);
        socket_ = kNoSocket;
    }
    connected_ = false;
    receiveTimeoutMs_ = -1;
}

int32_t CSockBase::Connect(const std::string& host, uint16_t port, int32_t connectTimeoutSeconds,
                           int32_t receiveTimeoutSeconds)
{
    Close();
    in_addr addr{};
    if (!varkel::net::ParseIpv4(host.c_str(), &addr)) {
        lastError_ = EINVAL;
        return -1;
    }
    // Seconds beyond 2147483 would overflow the product, so 2147484 becomes INT32_MAX
    // milliseconds; zero or less becomes -1.
    const int timeoutMs = connectTimeoutSeconds > 0
                              ? (connectTimeoutSeconds > INT32_MAX / 1000 ? INT32_MAX : connectTimeoutSeconds * 1000)
                              : -1;
    varkel::Fd fd = varkel::net::ConnectTcp4(addr, port, timeoutMs, wakeFd_, &lastError_);
    if (!fd)
        return -1;
    // Kept in the socket too, so an object that attaches it later waits as long.
    const int64_t receiveMs = receiveTimeoutSeconds > 0 ? int64_t{receiveTimeoutSeconds} * 1000 : 0;
    // The descriptor is still owned by fd here, so this failure closes it and the object stays
    // unconnected.
    if (receiveMs > 0 && !varkel::net::SetReceiveTimeoutMs(fd.get(), receiveMs)) {
        lastError_ = errno;
        return -1;
    }
    socket_ = fd.release();
    connected_ = true;
    SetReceiveLimit(receiveMs);
    return 0;
}

int32_t CSockBase::Send(const void* data, int32_t len)
{
    if (!connected_ || socket_ == kNoSocket || len < 0)
        return -1;
    if (len == 0)
        return 0;
    const long n = varkel::net::SendAll(socket_, data, static_cast<size_t>(len), wakeFd_);
    if (n < 0)
        lastError_ = errno;
    return static_cast<int32_t>(n);
}

int32_t CSockBase::Recv(void* buffer, int32_t size)
{
    if (socket_ == kNoSocket || buffer == nullptr || size <= 0)
        return -1;
    // One deadline covers all passes of the loop, so an interrupted or empty receive does not
    // start the time-out afresh.
    varkel::Deadline deadline(receiveTimeoutMs_);
    for (;;) {
        switch (varkel::net::WaitReadable(socket_, wakeFd_, deadline.RemainingMs())) {
        case WaitResult::Ready: break;
        case WaitResult::Timeout: lastError_ = EAGAIN; return -1;
        case WaitResult::Woken: lastError_ = ECANCELED; return -1;
        case WaitResult::Error: lastError_ = errno; return -1;
        }
        // Readiness can be gone by the time of the call; MSG_DONTWAIT turns that into EAGAIN and
        // another wait instead of a block that the wake fd could not end.
        const ssize_t n = ::recv(socket_, buffer, static_cast<size_t>(size), MSG_DONTWAIT);
        if (n >= 0)
            return static_cast<int32_t>(n);
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
            continue;
        lastError_ = errno;
        return -1;
    }
}

void CSockBase::SetReceiveLimit(int64_t ms)
{
    // 3000000 seconds arrive as 3000000000 ms and are held at INT32_MAX; 0 becomes -1, no limit.
    receiveTimeoutMs_ = ms <= 0 ? -1 : (ms > INT32_MAX ? INT32_MAX : static_cast<int>(ms));
}

int32_t CSockBase::RecvWithTimeout(void* buffer, int32_t wanted, int32_t ms)
{
    if (socket_ == kNoSocket || buffer == nullptr || wanted <= 0 || wanted > kMaxWanted)
        return -1;
    varkel::Deadline deadline(ms > 0 ? ms : -1);
    // Take the bytes only when all of them are pending, so a frame is read
    // whole. The low-water mark makes the wait itself hold out for them: a
    // part of a frame pending must not turn the wait into a spin.
    ReceiveLowWater lowWater(socket_, wanted);
    for (;;) {
        switch (varkel::net::WaitReadable(socket_, wakeFd_, deadline.RemainingMs())) {
        case WaitResult::Ready: break;
        case WaitResult::Timeout: return 0;
        case WaitResult::Woken:
        case WaitResult::Error: return -1;
        }
        // Peeking leaves the bytes queued, so a time-out with 3 of 8 bytes there returns 0 and a
        // later call can still read the frame from its start.
        const ssize_t pending = ::recv(socket_, buffer, static_cast<size_t>(wanted), MSG_PEEK | MSG_DONTWAIT);
        if (pending == 0)
            return -1;
        if (pending < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            lastError_ = errno;
            return -1;
        }
        if (pending >= wanted)
            break;
        if (varkel::net::PeerHungUp(socket_))
            return -1;   // the rest can never come
        // Without the mark, a partial frame keeps the wait reporting Ready, so the time-out has to
        // be tested here as well.
        if (deadline.Expired())
            return 0;
        if (!lowWater.set())
            ::usleep(1000);   // no mark to wait on: at least do not spin
    }
    // The mark must go before the bytes are taken: after 3 of 8 are read, a mark of 8 would hold
    // the wait below for 8 more when only 5 are due.
    lowWater.Restore();
    int32_t got = 0;
    auto* out = static_cast<char*>(buffer);
    while (got < wanted) {
        const ssize_t n = ::recv(socket_, out + got, static_cast<size_t>(wanted - got), MSG_DONTWAIT);
        if (n == 0)
            return -1;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // No time limit applies from here on, because giving up midway would lose the
                // bytes already taken out of the queue.
                if (varkel::net::WaitReadable(socket_, wakeFd_, -1) != WaitResult::Ready)
                    return -1;
                continue;
            }
            lastError_ = errno;
            return -1;
        }
        got += static_cast<int32_t>(n);
    }
    return wanted;
}
