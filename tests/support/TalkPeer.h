#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "StopSignal.h"
#include "TcpListener.h"
#include "UniqueFd.h"

namespace varkel::test {

// A camera's raw-TCP talk port on 127.0.0.1: takes the talker's connections
// one after another, records the bytes each one sends (all of them, or a
// bounded head: KeepAtMost) and whether the talker closed it, and on cue sends
// bytes (a 24-byte reply frame) or closes the current connection, as a camera
// ending the talk does. A connection the talker closed is closed here too.
class TalkPeer {
 public:
  // port 0: an ephemeral port; `address` one of 127.0.0.0/8. Throws
  // std::runtime_error when it cannot listen.
  explicit TalkPeer(uint16_t port = 0, const std::string& address = "127.0.0.1");
  ~TalkPeer();
  TalkPeer(const TalkPeer&) = delete;
  TalkPeer& operator=(const TalkPeer&) = delete;

  uint16_t port() const { return listener_.port(); }

  // Called on the peer's thread for every chunk as it arrives (before it is
  // recorded), with the connection's number. The one hook object is called
  // each time, so state it captures lasts from call to call.
  void OnBytes(std::function<void(size_t connection, const char* data, size_t len)> hook);
  // Keeps at most `bytes` bytes of each connection from now on; the count of
  // bytes received (ReceivedCount) goes on. Unbounded by default.
  void KeepAtMost(size_t bytes);
  // While paused, the peer reads nothing, so the talker's sends stall.
  void PauseReading(bool paused);

  size_t Connections() const;
  std::string Received(size_t connection = 0) const;
  size_t ReceivedCount(size_t connection = 0) const;
  bool ClosedByTalker(size_t connection = 0) const;

  // Bounded waits (10 s by default); false when the limit passed first.
  bool WaitConnections(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool WaitBytes(size_t bytes, size_t connection = 0, std::chrono::milliseconds limit = std::chrono::seconds(10));
  bool WaitClosedByTalker(size_t connection = 0, std::chrono::milliseconds limit = std::chrono::seconds(10));

  // Sends bytes on the newest connection; false when it is gone.
  bool Send(const std::string& bytes);
  // Closes the newest connection.
  void CloseCurrent();

  // The 24-byte frame the camera sends: magic FF 00 FF 00, the code (big-endian), 18 zero bytes.
  static std::string ReplyFrame(uint16_t code, uint32_t magic = 0xFF00FF00u);

 private:
  struct Connection {
    UniqueFd fd;
    std::string bytes;
    size_t count = 0;  // every byte received, kept or not
    bool closedByTalker = false;
    bool closeAsked = false;  // CloseCurrent: the peer's thread closes it
  };
  void Run();
  template <typename Pred>
  bool WaitFor(std::chrono::milliseconds limit, Pred pred);

  TcpListener listener_;
  StopSignal stop_;
  UniqueFd wake_;  // eventfd: a pause was lifted or a connection closed
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::vector<Connection> connections_;
  std::shared_ptr<std::function<void(size_t, const char*, size_t)>> hook_;
  size_t keep_ = static_cast<size_t>(-1);
  bool paused_ = false;
  std::thread thread_;
};

}  // namespace varkel::test
