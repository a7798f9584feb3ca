// POSIX socket helpers shared by every library of the kit. Every blocking wait
// polls the socket together with an optional wake-up fd, so that a stop never
// waits on a blocked connect, accept or recv.
#pragma once

#include "Fd.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace varkel::net {

enum class WaitResult { Ready, Timeout, Woken, Error };

// Waits until fd is readable (or writable). timeoutMs < 0 waits without limit;
// wakeFd < 0 means none. A hang-up or error on fd counts as Ready, so that the
// following call reports it.
WaitResult WaitReadable(int fd, int wakeFd, int timeoutMs) noexcept;
WaitResult WaitWritable(int fd, int wakeFd, int timeoutMs) noexcept;

// Strict dotted IPv4 text (no name look-up); false for anything else.
bool ParseIpv4(const char* text, in_addr* out) noexcept;
std::string FormatIpv4(in_addr addr);

// Opens an IPv4 TCP socket and connects it. timeoutMs <= 0 connects without a
// limit of our own. The connect is non-blocking and judged by SO_ERROR; the
// socket is returned in blocking mode. On failure returns an empty Fd and sets
// *err (when given) to the errno (ETIMEDOUT for the time-out, ECANCELED when
// woken).
Fd ConnectTcp4(in_addr addr, uint16_t port, int timeoutMs, int wakeFd, int* err) noexcept;

// Sends every byte (MSG_NOSIGNAL: a closed peer never raises SIGPIPE). A send
// never blocks: when the socket is full it waits for room together with the
// wake-up fd, each wait at most waitMs (< 0: no limit). Returns len, 0 when a
// send moved nothing, -1 on an error (errno), when woken (ECANCELED) or when
// no room came within waitMs (ETIMEDOUT).
long SendAll(int fd, const void* data, size_t len, int wakeFd, int waitMs = -1) noexcept;

// True when the peer has shut down its sending side (bytes may still be pending).
bool PeerHungUp(int fd) noexcept;

bool SetNonBlocking(int fd, bool on) noexcept;
// Receive time-out as SO_RCVTIMEO; 0 clears it.
bool SetReceiveTimeoutMs(int fd, int64_t ms) noexcept;
// The socket's SO_RCVTIMEO in ms; 0 when none is set or it cannot be read.
int64_t ReceiveTimeoutMs(int fd) noexcept;

// A listening IPv4 TCP socket on the given address and port (port 0:
// ephemeral), with SO_REUSEADDR. *err receives errno on failure.
Fd ListenTcp4(in_addr addr, uint16_t port, int backlog, int* err) noexcept;
// An IPv4 UDP socket bound to the given address and port.
Fd BindUdp4(in_addr addr, uint16_t port, int* err) noexcept;
// The local port a socket is bound to, 0 on error.
uint16_t LocalPort(int fd) noexcept;

} // namespace varkel::net
