/*
 * Opens a non-blocking listening socket restricted to loopback and hands out its connections. The
 * constructor binds, listens and then records the port. Accept polls the socket next to a stop
 * signal and returns an empty descriptor when stopped or on an error it does not retry.
 */
#include "TcpListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace varkel::test {

namespace {
[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}
}  // namespace

TcpListener::TcpListener(uint16_t port, const std::string& address)
    : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
  if (!fd_) Fail("socket");
  in_addr bindAddress{};
  if (::inet_pton(AF_INET, address.c_str(), &bindAddress) != 1 || (ntohl(bindAddress.s_addr) >> 24) != 127) {
    throw std::runtime_error("not a loopback address: " + address);
  }
  const int one = 1;
  ::setsockopt(fd_.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr = bindAddress;
  if (::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) Fail("bind");
  if (::listen(fd_.get(), 64) != 0) Fail("listen");
  // With port 0 the system picks the number, so it has to be read back from the socket.
  socklen_t len = sizeof addr;
  if (::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) Fail("getsockname");
  port_ = ntohs(addr.sin_port);
}

UniqueFd TcpListener::Accept(const StopSignal& stop) {
  for (;;) {
    pollfd p[2] = {{fd_.get(), POLLIN, 0}, {stop.fd(), POLLIN, 0}};
    const int r = ::poll(p, 2, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      return UniqueFd();
    }
    if (p[1].revents != 0) return UniqueFd();
    if ((p[0].revents & POLLIN) == 0) continue;
    UniqueFd conn(::accept4(fd_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (conn) return conn;
    // The peer may have gone between poll and accept; keep listening.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNABORTED || errno == EINTR ||
        errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      // When descriptors or memory run short, the pending connection can make poll return at once;
      // the 10 ms pause prevents a spin, and a stop during it ends the wait.
      if ((errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) && !stop.SleepFor(10)) {
        return UniqueFd();
      }
      continue;
    }
    return UniqueFd();
  }
}

uint16_t ClosedPort() { return TcpListener().port(); }

}  // namespace varkel::test
