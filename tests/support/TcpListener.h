#pragma once

#include <cstdint>
#include <string>

#include "StopSignal.h"
#include "UniqueFd.h"

namespace varkel::test {

// A TCP listening socket on a loopback address, 127.0.0.1 unless a test
// gives another of 127.0.0.0/8 (tests never listen anywhere else).
class TcpListener {
 public:
  // port 0 picks an ephemeral port; throws std::runtime_error on failure,
  // also for an address outside 127.0.0.0/8.
  explicit TcpListener(uint16_t port = 0, const std::string& address = "127.0.0.1");

  uint16_t port() const { return port_; }
  // The listening socket (non-blocking), for a peer that polls it itself.
  int fd() const { return fd_.get(); }

  // Waits for the next connection; an invalid fd once `stop` fired.
  // The accepted socket is non-blocking and close-on-exec.
  UniqueFd Accept(const StopSignal& stop);
  // Stops listening; port() keeps its value.
  void Close() { fd_.Reset(); }

 private:
  UniqueFd fd_;
  uint16_t port_ = 0;
};

// A loopback port with nothing listening on it: an ephemeral port the system
// just handed out, closed again. Throws like TcpListener on failure.
uint16_t ClosedPort();

}  // namespace varkel::test
