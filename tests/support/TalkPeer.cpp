/*
 * Runs a one-thread TCP server that records what each connection sends. Run polls the stop signal,
 * a wake eventfd, the listener and the open connections, stores bytes and state under mu_, and
 * notifies cv_ so that the Wait methods recheck their conditions. Other threads set flags under
 * the same mutex and write to the wake eventfd when Run must rebuild its poll set. While Run is
 * going it alone closes connections, so a socket is not reset in the middle of its recv.
 */
#include "TalkPeer.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace varkel::test {

TalkPeer::TalkPeer(uint16_t port, const std::string& address) : listener_(port, address), wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  thread_ = std::thread(&TalkPeer::Run, this);
}

TalkPeer::~TalkPeer() {
  // The trigger must come before the join, since Run polls without a timeout and would otherwise
  // stay blocked.
  stop_.Trigger();
  thread_.join();
}

void TalkPeer::OnBytes(std::function<void(size_t, const char*, size_t)> hook) {
  // The shared pointer lets Run take a reference under the lock and call the hook outside it, so
  // replacing the hook during a call leaves the running object alive. An empty function becomes
  // null, which Run skips.
  auto shared = hook ? std::make_shared<std::function<void(size_t, const char*, size_t)>>(std::move(hook)) : nullptr;
  std::lock_guard<std::mutex> lock(mu_);
  hook_ = std::move(shared);
}

void TalkPeer::KeepAtMost(size_t bytes) {
  std::lock_guard<std::mutex> lock(mu_);
  keep_ = bytes;
}

void TalkPeer::PauseReading(bool paused) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    paused_ = paused;
  }
  // Run may be blocked on a poll set built with the old flag; the wake makes it build a new one.
  const uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(wake_.get(), &one, sizeof one);
}

size_t TalkPeer::Connections() const {
  std::lock_guard<std::mutex> lock(mu_);
  return connections_.size();
}

std::string TalkPeer::Received(size_t connection) const {
  std::lock_guard<std::mutex> lock(mu_);
  return connection < connections_.size() ? connections_[connection].bytes : std::string();
}

size_t TalkPeer::ReceivedCount(size_t connection) const {
  std::lock_guard<std::mutex> lock(mu_);
  return connection < connections_.size() ? connections_[connection].count : 0;
}

bool TalkPeer::ClosedByTalker(size_t connection) const {
  std::lock_guard<std::mutex> lock(mu_);
  return connection < connections_.size() && connections_[connection].closedByTalker;
}

template <typename Pred>
bool TalkPeer::WaitFor(std::chrono::milliseconds limit, Pred pred) {
  std::unique_lock<std::mutex> lock(mu_);
  return cv_.wait_for(lock, limit, pred);
}

bool TalkPeer::WaitConnections(size_t n, std::chrono::milliseconds limit) {
  return WaitFor(limit, [&] { return connections_.size() >= n; });
}

bool TalkPeer::WaitBytes(size_t bytes, size_t connection, std::chrono::milliseconds limit) {
  return WaitFor(limit, [&] { return connection < connections_.size() && connections_[connection].count >= bytes; });
}

bool TalkPeer::WaitClosedByTalker(size_t connection, std::chrono::milliseconds limit) {
  return WaitFor(limit, [&] { return connection < connections_.size() && connections_[connection].closedByTalker; });
}

bool TalkPeer::Send(const std::string& bytes) {
  // The lock is held for the whole loop, so Run cannot close this descriptor mid-send; Run's own
  // locked steps wait meanwhile.
  std::lock_guard<std::mutex> lock(mu_);
  if (connections_.empty() || !connections_.back().fd || connections_.back().closeAsked) return false;
  const int fd = connections_.back().fd.get();
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      // A full send buffer shows up as EAGAIN on this non-blocking socket; waiting up to 100 ms
      // for room avoids a busy loop.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// The peer's thread may be reading the socket, so it closes it itself; this
// returns once it has.
void TalkPeer::CloseCurrent() {
  size_t current = 0;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (connections_.empty() || !connections_.back().fd) return;
    // The index is fixed here because a newer connection may be accepted during the wait below.
    current = connections_.size() - 1;
    connections_[current].closeAsked = true;
  }
  const uint64_t one = 1;
  [[maybe_unused]] auto n = ::write(wake_.get(), &one, sizeof one);
  WaitFor(std::chrono::seconds(10), [&] { return !connections_[current].fd; });
}

std::string TalkPeer::ReplyFrame(uint16_t code, uint32_t magic) {
  std::string frame(24, '\0');
  // Most significant byte first: shifts of 24, 16, 8 and 0 turn 0xFF00FF00 into FF 00 FF 00.
  for (int i = 0; i < 4; ++i) frame[static_cast<size_t>(i)] = static_cast<char>((magic >> (24 - 8 * i)) & 0xFF);
  frame[4] = static_cast<char>(code >> 8);
  frame[5] = static_cast<char>(code & 0xFF);
  return frame;
}

// One thread: accepts, reads every open connection, and re-polls when woken.
void TalkPeer::Run() {
  std::vector<char> buf(65536);
  for (;;) {
    std::vector<pollfd> fds = {{stop_.fd(), POLLIN, 0}, {wake_.get(), POLLIN, 0}, {listener_.fd(), POLLIN, 0}};
    std::vector<size_t> which;
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (Connection& c : connections_) {
        if (c.closeAsked && c.fd) {
          c.fd.Reset();
          cv_.notify_all();
        }
      }
      for (size_t i = 0; i < connections_.size(); ++i) {
        // Connections can be left out of the poll set, so which[k] records the index of the one
        // behind fds[3 + k].
        if (!connections_[i].fd || connections_[i].closedByTalker || paused_) continue;
        fds.push_back({connections_[i].fd.get(), POLLIN, 0});
        which.push_back(i);
      }
    }
    const int r = ::poll(fds.data(), fds.size(), -1);
    if (r < 0 && errno != EINTR) return;
    if (fds[0].revents & POLLIN) return;
    if (fds[1].revents & POLLIN) {
      uint64_t v;
      [[maybe_unused]] auto n = ::read(wake_.get(), &v, sizeof v);
    }
    for (size_t k = 0; k < which.size(); ++k) {
      if (!(fds[3 + k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::recv(fds[3 + k].fd, buf.data(), buf.size(), MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      // The hook object itself, not a copy: its state carries over.
      std::shared_ptr<std::function<void(size_t, const char*, size_t)>> hook;
      {
        std::lock_guard<std::mutex> lock(mu_);
        hook = hook_;
      }
      if (n > 0 && hook) (*hook)(which[k], buf.data(), static_cast<size_t>(n));
      std::lock_guard<std::mutex> lock(mu_);
      // The hook ran without the lock, so the entry is checked again before its state changes.
      if (which[k] >= connections_.size() || connections_[which[k]].fd.get() != fds[3 + k].fd) continue;
      Connection& c = connections_[which[k]];
      if (n > 0) {
        const size_t got = static_cast<size_t>(n);
        c.count += got;
        // With keep_ at 10, 8 bytes stored and 5 arriving, 2 are appended while count grows by 5.
        if (c.bytes.size() < keep_) c.bytes.append(buf.data(), std::min(got, keep_ - c.bytes.size()));
      } else {
        // Reached when recv returns 0, the orderly end of the stream, and also on errors such as a
        // connection reset.
        c.closedByTalker = true;
        c.fd.Reset();  // an ended session keeps no descriptor
      }
      cv_.notify_all();
    }
    if (!(fds[2].revents & POLLIN)) continue;
    for (;;) {
      const int fd = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) break;
      std::lock_guard<std::mutex> lock(mu_);
      connections_.push_back(Connection{UniqueFd(fd), {}, 0, false, false});
      cv_.notify_all();
    }
  }
}

}  // namespace varkel::test
