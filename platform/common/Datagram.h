// UDP helpers: the size of the next datagram without taking it, and a send
// that names the interface and source address it leaves from.
#pragma once

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>

namespace varkel::net {

// The full length of the next waiting datagram (MSG_PEEK|MSG_TRUNC), which may
// be longer than any buffer we would read it into. -1 with errno on failure
// (EAGAIN when none waits on a non-blocking socket).
long PendingDatagramSize(int fd) noexcept;

// Drops the next waiting datagram. False on failure.
bool DiscardDatagram(int fd) noexcept;

// Sends one datagram to dest:port out of the interface ifindex (0: routing
// decides) with source address source (INADDR_ANY: the interface's), through
// IP_PKTINFO, so a socket bound to INADDR_ANY can speak for each adapter in
// turn. Returns the bytes sent, -1 with errno on failure.
long SendToVia(int fd, const void* data, size_t len, in_addr dest, uint16_t port,
               unsigned ifindex, in_addr source) noexcept;

} // namespace varkel::net
