#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "UniqueFd.h"

namespace varkel::test {

// A bare TCP client to 127.0.0.1 for poking servers byte by byte.
class RawClient {
 public:
  explicit RawClient(uint16_t port);  // throws std::runtime_error when it cannot connect

  bool Send(std::string_view bytes);
  void ShutdownWrite();
  // Reads until the peer closes or `timeout` passes; eof() tells which.
  std::string ReadAll(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // Reads what arrives next (at most `max` bytes); empty on close or time-out.
  std::string ReadSome(std::chrono::milliseconds timeout, size_t max = 65536);
  bool eof() const { return eof_; }

  // Connects, sends `request`, reads until close.
  static std::string Exchange(uint16_t port, std::string_view request,
                              std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  UniqueFd fd_;
  bool eof_ = false;
};

}  // namespace varkel::test
