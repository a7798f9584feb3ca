#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StopSignal.h"
#include "UniqueFd.h"

namespace varkel::test {

// A UDP port on 127.0.0.1 that records every datagram sent to it, as the
// camera's RTP audio port would receive them.
class RtpReceiver {
 public:
  struct Packet {
    std::string bytes;
    std::chrono::steady_clock::time_point arrival;
    // RTP header fields (zero when the datagram is shorter than 12 bytes).
    uint8_t payloadType() const;
    uint16_t sequence() const;
    uint32_t timestamp() const;
    uint32_t ssrc() const;
    std::string payload() const;
  };

  RtpReceiver();  // throws std::runtime_error when it cannot bind
  ~RtpReceiver();
  RtpReceiver(const RtpReceiver&) = delete;
  RtpReceiver& operator=(const RtpReceiver&) = delete;

  uint16_t port() const { return port_; }
  std::vector<Packet> Packets() const;
  // False when fewer than n arrived within limit.
  bool WaitPackets(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10));

 private:
  void Run();

  UniqueFd fd_;
  uint16_t port_ = 0;
  StopSignal stop_;
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Packet> packets_;
  std::thread thread_;
};

}  // namespace varkel::test
