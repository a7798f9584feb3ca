// The event library's TCP client socket: connect to a dotted IPv4 address
// within a time-out, send everything, receive an exact count. Every wait also
// watches an optional wake-up fd, so a stop never waits on a quiet camera.
#pragma once

#include "Fd.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace varkel::event {

class CSockBase {
public:
    static constexpr int32_t kMaxWanted = 32767;

    CSockBase() = default;
    ~CSockBase() = default;   // the Fd closes the socket
    CSockBase(const CSockBase&) = delete;
    CSockBase& operator=(const CSockBase&) = delete;

    // An fd that, when readable, ends every wait of this socket (-1: none).
    void SetWakeFd(int fd) noexcept { wakeFd_ = fd; }
    bool IsConnected() const noexcept { return connected_; }

    void Close() noexcept;
    // host: dotted IPv4 text, never looked up. ms 0 connects without a limit
    // of our own. 0 when connected, -1 otherwise (the socket is closed).
    // The connected socket is non-blocking: every wait is a poll.
    int32_t Connect(const std::string& host, uint16_t port, int32_t ms) noexcept;
    // len when all went out, 0 when a send moved nothing, -1 on an error,
    // when woken, when not connected, or when the peer took nothing for
    // waitMs (each wait for room; < 0: no limit).
    int32_t Send(const void* data, int32_t len, int waitMs = -1) noexcept;
    // Reads exactly n bytes (1..kMaxWanted) within ms in all (0: no limit).
    // n; 0 when the time-out passed or the peer closed first; -1 on an error
    // or when woken. Bytes read before a time-out are lost.
    int32_t Recv(void* buffer, int32_t n, int32_t ms) noexcept;

protected:
    enum class ReadResult { Ok, Silence, Closed, Error, Woken };
    // Reads exactly len bytes; each wait for data lasts at most waitMs
    // (< 0: none), so waitMs is a limit of silence, not of the whole read.
    ReadResult ReadExact(void* buffer, size_t len, int waitMs) noexcept;

private:
    ReadResult ReadExactUntil(void* buffer, size_t len, int waitMs, bool totalLimit) noexcept;

    varkel::Fd socket_;
    bool connected_ = false;
    int wakeFd_ = -1;
};

} // namespace varkel::event
