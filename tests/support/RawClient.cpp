/*
 * Opens a blocking TCP connection to a port on the loopback address, sends raw bytes and collects
 * whatever comes back. ReadAll repeats ReadSome until a deadline or until eof_ is set; once set,
 * eof_ stays so and later reads return empty at once.
 */
#include "RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace varkel::test {

RawClient::RawClient(uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
  if (!fd_) throw std::runtime_error("socket failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    throw std::runtime_error(std::string("connect failed: ") + std::strerror(errno));
  }
}

bool RawClient::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // One call may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer
    // into an error return instead of a SIGPIPE that would end the test process.
    const ssize_t n = ::send(fd_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Closes the sending half only; the reply can still be read.
void RawClient::ShutdownWrite() { ::shutdown(fd_.get(), SHUT_WR); }

std::string RawClient::ReadSome(std::chrono::milliseconds timeout, size_t max) {
  std::string out;
  if (eof_ || max == 0) return out;
  pollfd p{fd_.get(), POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, static_cast<int>(timeout.count()));
  } while (r < 0 && errno == EINTR);
  // A time-out leaves eof_ false, which tells it from a close.
  if (r <= 0) return out;
  out.resize(max);
  ssize_t n;
  do {
    n = ::recv(fd_.get(), out.data(), max, 0);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    eof_ = true;  // an error ends the stream just as a close does
    n = 0;
  }
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string RawClient::ReadAll(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + timeout;
  std::string out;
  while (!eof_) {
    // Rounded up, so a last 0.4 ms still waits 1 ms instead of being cut to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) break;
    out += ReadSome(left);
  }
  return out;
}

std::string RawClient::Exchange(uint16_t port, std::string_view request, std::chrono::milliseconds timeout) {
  RawClient client(port);
  client.Send(request);
  return client.ReadAll(timeout);
}

}  // namespace varkel::test
