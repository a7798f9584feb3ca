/*
 * Binds a loopback UDP socket and lets a background thread append each datagram, with its arrival
 * time, to a list guarded by mu_. Callers copy that list or wait on cv_ for it to grow; the
 * destructor signals the thread and joins it.
 */
#include "RtpReceiver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace varkel::test {
namespace {

// Big-endian: bytes 01 02 give 0x0102, 258. The cast keeps a char of 0x80 or more from
// sign-extending.
uint32_t Be(const std::string& b, size_t at, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
  return v;
}

}  // namespace

// The mask drops the marker bit: 0xE0 becomes 96.
uint8_t RtpReceiver::Packet::payloadType() const { return bytes.size() >= 12 ? static_cast<uint8_t>(bytes[1]) & 0x7F : 0; }
uint16_t RtpReceiver::Packet::sequence() const { return bytes.size() >= 12 ? static_cast<uint16_t>(Be(bytes, 2, 2)) : 0; }
uint32_t RtpReceiver::Packet::timestamp() const { return bytes.size() >= 12 ? Be(bytes, 4, 4) : 0; }
uint32_t RtpReceiver::Packet::ssrc() const { return bytes.size() >= 12 ? Be(bytes, 8, 4) : 0; }
std::string RtpReceiver::Packet::payload() const { return bytes.size() >= 12 ? bytes.substr(12) : std::string(); }

RtpReceiver::RtpReceiver() : fd_(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  // Port 0 lets the kernel pick a free one, which getsockname then reads back.
  if (!fd_ || ::bind(fd_.get(), reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::getsockname(fd_.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    throw std::runtime_error(std::string("udp receiver: ") + std::strerror(errno));
  port_ = ntohs(addr.sin_port);
  // Started last, so a throw above leaves no thread to join.
  thread_ = std::thread(&RtpReceiver::Run, this);
}

RtpReceiver::~RtpReceiver() {
  // Must precede the join, since Run polls without a time-out.
  stop_.Trigger();
  thread_.join();
}

std::vector<RtpReceiver::Packet> RtpReceiver::Packets() const {
  std::lock_guard<std::mutex> lock(mu_);
  return packets_;
}

bool RtpReceiver::WaitPackets(size_t n, std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mu_);
  return cv_.wait_for(lock, limit, [&] { return packets_.size() >= n; });
}

void RtpReceiver::Run() {
  std::vector<char> buf(65536);
  for (;;) {
    pollfd p[2] = {{fd_.get(), POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
    if (p[1].revents & POLLIN) return;
    for (;;) {
      const ssize_t n = ::recv(fd_.get(), buf.data(), buf.size(), MSG_DONTWAIT);
      // Negative once the queue is drained; an empty datagram gives 0 and is recorded.
      if (n < 0) break;
      std::lock_guard<std::mutex> lock(mu_);
      packets_.push_back({std::string(buf.data(), static_cast<size_t>(n)), std::chrono::steady_clock::now()});
      cv_.notify_all();
    }
  }
}

}  // namespace varkel::test
