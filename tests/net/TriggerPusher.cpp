/*
 * Acts as the sending end of a trigger-image connection over loopback. The constructor makes the
 * connection, Write sends bytes on it, and the closing methods use the server's own close as the
 * sign that it is done. Push runs that whole sequence for one image.
 */
#include "TriggerPusher.h"

#include "Socket.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace varkel::nettest {

TriggerPusher::TriggerPusher(int32_t port)
{
    in_addr loopback{};
    loopback.s_addr = htonl(INADDR_LOOPBACK);
    // The server binds on its own thread: retry a refused connect briefly.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        int err = 0;
        // Only a refused connect is retried. Any other error ends the attempt with sock_ empty, so
        // later calls return false.
        sock_ = net::ConnectTcp4(loopback, static_cast<uint16_t>(port), 5000, -1, &err);
        if (sock_ || err != ECONNREFUSED)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
}

bool TriggerPusher::Write(const void* data, size_t len)
{
    return sock_ && net::SendAll(sock_.get(), data, len, -1) == static_cast<long>(len);
}

bool TriggerPusher::WaitClosedByServer(std::chrono::milliseconds limit)
{
    if (!sock_)
        return false;
    const auto end = std::chrono::steady_clock::now() + limit;
    char sink[4096];
    // Looks at least once, so a limit of 0 asks "closed by now?".
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        const int waitMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        if (net::WaitReadable(sock_.get(), -1, waitMs) != net::WaitResult::Ready)
            return false;
        // Bytes the server sends are discarded. MSG_DONTWAIT keeps a false readiness report from
        // blocking past the deadline.
        const ssize_t n = ::recv(sock_.get(), sink, sizeof sink, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return true;   // EOF or reset: the server is done with us
        if (waitMs == 0)
            return false;
    }
}

bool TriggerPusher::FinishAndWaitClosed(std::chrono::milliseconds limit)
{
    if (!sock_)
        return false;
    ::shutdown(sock_.get(), SHUT_WR);
    // Only the sending side is shut, so the server sees end of stream while its close can still be
    // read here.
    return WaitClosedByServer(limit);
}

bool TriggerPusher::Push(int32_t port, const std::string& name, const std::vector<uint8_t>& data, size_t piece)
{
    TriggerPusher p(port);
    if (!p.connected())
        return false;
    std::vector<uint8_t> all(name.begin(), name.end());
    all.insert(all.end(), data.begin(), data.end());
    // With 10 bytes and piece 4 the writes are 4, 4 and 2. Taking the minimum with what remains
    // keeps SIZE_MAX from wrapping at; piece must be at least 1 to advance.
    for (size_t at = 0; at < all.size(); at += std::min(piece, all.size() - at)) {
        if (!p.Write(all.data() + at, std::min(piece, all.size() - at)))
            return false;
    }
    return p.FinishAndWaitClosed();
}

std::vector<uint8_t> Pattern(size_t n, uint32_t seed)
{
    std::vector<uint8_t> out(n);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : out) {
        // Unsigned arithmetic wraps, so a seed always repeats its bytes; seed 0 starts with 60.
        // The top byte is used because the low bits of such a generator repeat quickly.
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return out;
}

} // namespace varkel::nettest
