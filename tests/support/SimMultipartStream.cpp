/*
 * Serves a scripted multipart stream over HTTP, one thread per connection. The accept thread hands
 * each socket to a worker, which reads one request head, records it, and answers with 401, the
 * script's error status or the chunks. Tests set the script and credentials and wait on counters,
 * all guarded by mu_ and announced through changed_. A stop signal is polled beside every socket
 * wait, so Stop can end the threads and join them.
 */
#include "SimMultipartStream.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>

#include "TestBase64.h"
#include "HttpWire.h"
#include "UniqueFd.h"

namespace varkel::test {
namespace {

// Sends everything, waiting for room; false when the client went or stop fired.
bool SendAll(int fd, std::string_view data, const StopSignal& stop) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    // The one-second limit only leads to another send attempt; a slow client is not given up.
    pollfd p[2] = {{fd, POLLOUT, 0}, {stop.fd(), POLLIN, 0}};
    if (::poll(p, 2, 1000) < 0 && errno != EINTR) return false;
    if (p[1].revents != 0) return false;
  }
  return true;
}

// Waits ms, watching for the client to go away; false when it went or stop fired.
bool Pause(int fd, int ms, const StopSignal& stop) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    pollfd p[2] = {{fd, POLLIN, 0}, {stop.fd(), POLLIN, 0}};
    // Even a pause of 0 ms polls once, so a stop or a departed client is noticed between chunks.
    const int r = ::poll(p, 2, left > 0 ? static_cast<int>(left) : 0);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 || p[1].revents != 0) return false;
    if (p[0].revents != 0) {
      char sink[256];
      const ssize_t n = ::recv(fd, sink, sizeof sink, 0);
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
    }
    if (left <= 0) return true;
  }
}

}  // namespace

// The thread starts in the constructor's body, when all members it uses are already built.
SimMultipartStream::SimMultipartStream() { acceptThread_ = std::thread([this] { AcceptLoop(); }); }

SimMultipartStream::~SimMultipartStream() { Stop(); }

// The accept thread is joined first because it alone adds to workers_, which has no lock of its
// own. Holding mu_ here instead of stopMu_ would deadlock, since workers need mu_ to finish. A
// second call finds nothing left to join, so the destructor may follow an explicit Stop.
void SimMultipartStream::Stop() {
  std::lock_guard<std::mutex> lock(stopMu_);
  stop_.Trigger();
  if (acceptThread_.joinable()) acceptThread_.join();
  for (auto& w : workers_)
    if (w.joinable()) w.join();
  workers_.clear();
}

void SimMultipartStream::SetCredentials(std::string user, std::string password) {
  std::lock_guard<std::mutex> lock(mu_);
  credentials_ = std::make_pair(std::move(user), std::move(password));
}

// A worker copies the script when its request arrives, so a running stream keeps the old one.
void SimMultipartStream::SetScript(Script script) {
  std::lock_guard<std::mutex> lock(mu_);
  script_ = std::move(script);
}

std::vector<RecordedRequest> SimMultipartStream::Requests() const {
  std::lock_guard<std::mutex> lock(mu_);
  return requests_;
}

// The count is a total since construction, not the number of new requests.
bool SimMultipartStream::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mu_);
  return changed_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

size_t SimMultipartStream::EndedConnections() const {
  std::lock_guard<std::mutex> lock(mu_);
  return ended_;
}

bool SimMultipartStream::WaitForEndedConnections(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(mu_);
  return changed_.wait_for(lock, timeout, [&] { return ended_ >= count; });
}

// Content-Length covers the data alone, not the line break after it: "abc" gives 3. The boundary
// must match the one in the 200 response of Serve.
std::string SimMultipartStream::Part(std::string_view data, std::string_view contentType) {
  std::string part = "--myboundary\r\nContent-Type: ";
  part += contentType;
  part += "\r\nContent-Length: " + std::to_string(data.size()) + "\r\n\r\n";
  part += data;
  part += "\r\n";
  return part;
}

// n must be above 0, or the loop would not advance. The last piece may be shorter: 10 bytes with n
// = 4 give 4, 4 and 2.
std::vector<std::string> SimMultipartStream::Split(std::string_view bytes, size_t n) {
  std::vector<std::string> pieces;
  for (size_t at = 0; at < bytes.size(); at += n) pieces.emplace_back(bytes.substr(at, n));
  return pieces;
}

void SimMultipartStream::AcceptLoop() {
  for (;;) {
    UniqueFd fd = listener_.Accept(stop_);
    if (!fd) return;
    const int raw = fd.Release();
    // The worker now owns the descriptor and Serve wraps it again. Finished threads stay in the
    // vector until Stop joins them.
    workers_.emplace_back([this, raw] { Serve(raw); });
  }
}

void SimMultipartStream::Serve(int rawFd) {
  UniqueFd fd(rawFd);
  // Read the request head.
  std::string head;
  RecordedRequest request;
  HttpWire::Head parsed;
  for (;;) {
    pollfd p[2] = {{fd.get(), POLLIN, 0}, {stop_.fd(), POLLIN, 0}};
    // The five seconds apply to each wait for more bytes, not to the whole head.
    if (::poll(p, 2, 5000) <= 0 || p[1].revents != 0) break;
    char buf[4096];
    const ssize_t n = ::recv(fd.get(), buf, sizeof buf, 0);
    if (n <= 0) break;
    head.append(buf, static_cast<size_t>(n));
    // Parses everything received so far, so a head split over several reads is completed step by
    // step.
    const auto r = HttpWire::ParseHead(head, request, parsed);
    if (r == HttpWire::Parse::kIncomplete) continue;
    if (r != HttpWire::Parse::kComplete) break;
    request.raw = head.substr(0, parsed.headLength);
    request.receivedAt = std::chrono::steady_clock::now();

    Script script;
    bool authorized = true;
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Recorded before the credentials are checked, so rejected requests count as well.
      requests_.push_back(request);
      // Copied so that streaming runs without the mutex; otherwise setters and waiting tests would
      // block for its whole length.
      script = script_;
      if (credentials_) {
        const auto got = request.Header("Authorization");
        authorized = got && *got == BasicAuthorization(credentials_->first, credentials_->second);
      }
      changed_.notify_all();
    }
    if (!authorized) {
      SendAll(fd.get(),
              "HTTP/1.0 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"camera\"\r\n"
              "Content-Length: 0\r\n\r\n",
              stop_);
    } else if (script.status != 200) {
      SendAll(fd.get(),
              "HTTP/1.0 " + std::to_string(script.status) + " " +
                  std::string(HttpWire::ReasonPhrase(script.status)) + "\r\nContent-Length: 0\r\n\r\n",
              stop_);
    } else if (SendAll(fd.get(),
                       "HTTP/1.0 200 OK\r\nContent-Type: multipart/x-mixed-replace;boundary=myboundary\r\n\r\n",
                       stop_)) {
      bool going = true;
      // The check for empty chunks stops a looping script with nothing to send from spinning
      // forever.
      do {
        for (const std::string& chunk : script.chunks) {
          going = SendAll(fd.get(), chunk, stop_) && Pause(fd.get(), script.intervalMs, stop_);
          if (!going) break;
        }
      } while (going && script.loop && !script.chunks.empty());
      // Silence until the client goes or the stream is stopped.
      while (going && !script.closeAtEnd) going = Pause(fd.get(), 200, stop_);
    }
    break;
  }
  ::shutdown(fd.get(), SHUT_RDWR);
  // Every connection is counted, even one without a complete head. The shutdown comes before the
  // count, so a woken test finds the stream already ended.
  std::lock_guard<std::mutex> lock(mu_);
  ++ended_;
  changed_.notify_all();
}

}  // namespace varkel::test
