#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "RecordedRequest.h"
#include "StopSignal.h"
#include "TcpListener.h"

namespace varkel::test {

// A camera's live HTTP multipart stream on 127.0.0.1: every GET gets a reply
// head and then the scripted chunks, written one by one with a pause between
// them, repeated when asked, and then either a close or silence until the
// client goes or the stream is stopped. Optional Basic authentication answers
// 401 without a body. All methods are thread-safe.
class SimMultipartStream {
 public:
  struct Script {
    int status = 200;                 // the reply's status
    std::vector<std::string> chunks;  // written as they are, one write each
    int intervalMs = 0;               // pause after each chunk
    bool loop = false;                // start over after the last chunk
    bool closeAtEnd = false;          // else stay silent with the connection open
  };

  SimMultipartStream();  // throws std::runtime_error when it cannot listen
  ~SimMultipartStream();
  SimMultipartStream(const SimMultipartStream&) = delete;
  SimMultipartStream& operator=(const SimMultipartStream&) = delete;

  uint16_t port() const { return listener_.port(); }
  void SetCredentials(std::string user, std::string password);
  void SetScript(Script script);  // used by the connections that come after
  // Ends serving; open connections are dropped. Idempotent.
  void Stop();

  std::vector<RecordedRequest> Requests() const;
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  // Connections whose streaming has ended (closed, client gone, or stopped).
  size_t EndedConnections() const;
  bool WaitForEndedConnections(size_t count, std::chrono::milliseconds timeout) const;

  // One part as the camera frames it: boundary line, Content-Type,
  // Content-Length, blank line, the data, CR LF.
  static std::string Part(std::string_view data, std::string_view contentType = "image/jpeg");
  // The bytes cut into pieces of at most n bytes (for reads split anywhere).
  static std::vector<std::string> Split(std::string_view bytes, size_t n);

 private:
  void AcceptLoop();
  void Serve(int fd);

  TcpListener listener_;
  StopSignal stop_;
  mutable std::mutex mu_;
  mutable std::condition_variable changed_;
  std::optional<std::pair<std::string, std::string>> credentials_;
  Script script_;
  std::vector<RecordedRequest> requests_;
  size_t ended_ = 0;
  std::mutex stopMu_;
  std::thread acceptThread_;
  std::list<std::thread> workers_;  // the accept thread adds; Stop joins after it
};

}  // namespace varkel::test
