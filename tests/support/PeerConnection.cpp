/*
 * Carries bytes over one non-blocking socket, either directly or through an OpenSSL session on the
 * same descriptor. The operations try first and wait only when the socket or the session cannot go
 * on, and each wait also watches the stop signal. An error or a stop sets `failed_`, after which
 * handshake, reads and further writes give up at once. TLS connections need Handshake first, and
 * Finish ends the connection by releasing both the session and the descriptor.
 */
#include "PeerConnection.h"

#include <openssl/err.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <chrono>

namespace varkel::test {

PeerConnection::PeerConnection(UniqueFd fd, const TlsContext* tls, const StopSignal& stop)
    : fd_(std::move(fd)), stop_(stop) {
  if (tls != nullptr) {
    // A session that could not be made counts as a failure, so that Handshake does not mistake its
    // absence for plain TCP.
    ssl_ = tls->NewSession(fd_.get());
    failed_ = !ssl_;
  }
}

PeerConnection::Wait PeerConnection::WaitFor(short events, int timeoutMs) {
  for (;;) {
    pollfd p[2] = {{fd_.get(), events, 0}, {stop_.fd(), POLLIN, 0}};
    const int r = ::poll(p, 2, timeoutMs);
    if (r < 0) {
      if (errno == EINTR) continue;
      return Wait::kError;
    }
    if (r == 0) return Wait::kTimeout;
    // The stop is looked at first and wins even when the socket is ready as well.
    if (p[1].revents != 0) return Wait::kStopped;
    // POLLHUP/POLLERR: let the next read or write report what happened.
    return Wait::kReady;
  }
}

bool PeerConnection::Handshake(int timeoutMs) {
  if (failed_) return false;
  if (!ssl_) return true;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // SSL_get_error also looks at this thread's error queue, so an old entry left there could turn
    // a harmless "want read" into a fatal error.
    ERR_clear_error();
    const int r = SSL_do_handshake(ssl_.get());
    if (r == 1) return true;
    const int err = SSL_get_error(ssl_.get(), r);
    short events = 0;
    if (err == SSL_ERROR_WANT_READ) {
      events = POLLIN;
    } else if (err == SSL_ERROR_WANT_WRITE) {
      events = POLLOUT;
    } else {
      failed_ = true;
      return false;
    }
    // Rounded up, so that a remainder below one millisecond does not become zero and end the wait
    // early.
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()).count();
    if (left <= 0 || WaitFor(events, static_cast<int>(left)) != Wait::kReady) {
      failed_ = true;
      return false;
    }
  }
}

long PeerConnection::Read(char* buf, size_t len, int timeoutMs) {
  // An empty buffer gives -1, because 0 is reserved for the end of the stream.
  if (failed_ || len == 0) return -1;
  for (;;) {
    short events = POLLIN;
    if (ssl_) {
      ERR_clear_error();
      size_t got = 0;
      const int r = SSL_read_ex(ssl_.get(), buf, len, &got);
      if (r == 1) return static_cast<long>(got);
      const int err = SSL_get_error(ssl_.get(), r);
      if (err == SSL_ERROR_ZERO_RETURN) return 0;
      // A TLS read may have to send protocol data first, so the direction to wait for comes from
      // OpenSSL and not from the call.
      if (err == SSL_ERROR_WANT_WRITE) {
        events = POLLOUT;
      } else if (err != SSL_ERROR_WANT_READ) {
        failed_ = true;
        return -1;
      }
    } else {
      const ssize_t n = ::recv(fd_.get(), buf, len, 0);
      if (n >= 0) return static_cast<long>(n);
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) {
        failed_ = true;
        return -1;
      }
    }
    const Wait w = WaitFor(events, timeoutMs);
    // A timeout leaves `failed_` alone, so the caller may try to read again; a stop or an error is
    // final.
    if (w == Wait::kTimeout) return -1;
    if (w != Wait::kReady) {
      failed_ = true;
      return -1;
    }
  }
}

bool PeerConnection::WriteAll(std::string_view data) {
  while (!data.empty()) {
    if (failed_) return false;
    short events = POLLOUT;
    size_t sent = 0;
    if (ssl_) {
      ERR_clear_error();
      // `data` moves on only after a success, so a retry passes the same pointer and length, as
      // OpenSSL demands by default.
      const int r = SSL_write_ex(ssl_.get(), data.data(), data.size(), &sent);
      if (r != 1) {
        const int err = SSL_get_error(ssl_.get(), r);
        if (err == SSL_ERROR_WANT_READ) {
          events = POLLIN;
        } else if (err != SSL_ERROR_WANT_WRITE) {
          failed_ = true;
          return false;
        }
        sent = 0;
      }
    } else {
      // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE and
      // could end the whole process.
      const ssize_t n = ::send(fd_.get(), data.data(), data.size(), MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
          failed_ = true;
          return false;
        }
      } else {
        sent = static_cast<size_t>(n);
      }
    }
    if (sent > 0) {
      data.remove_prefix(sent);
      continue;
    }
    // There is no time limit here: a peer that does not read holds the call until the stop signal
    // or an error.
    if (WaitFor(events, -1) != Wait::kReady) {
      failed_ = true;
      return false;
    }
  }
  return true;
}

void PeerConnection::Finish() {
  // After the first call the descriptor is gone, so a second one does nothing.
  if (!fd_) return;
  // OpenSSL forbids SSL_shutdown after a fatal error on the session.
  if (ssl_ && !failed_) {
    ERR_clear_error();
    SSL_shutdown(ssl_.get());  // sends close_notify; the peer's answer is not awaited
  }
  ::shutdown(fd_.get(), SHUT_WR);
  // Drain for a moment: closing with unread input would reset the connection
  // and could destroy the reply before the client read it.
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + std::chrono::milliseconds(500);
  char sink[4096];
  size_t drained = 0;
  // Two bounds keep a talkative peer from holding this up: 500 ms in total and about 1 MiB.
  while (drained < (1u << 20)) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0 || WaitFor(POLLIN, static_cast<int>(left)) != Wait::kReady) break;
    // Reads the socket directly even under TLS, as the bytes are thrown away and need no
    // decryption.
    const ssize_t n = ::recv(fd_.get(), sink, sizeof sink, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    drained += static_cast<size_t>(n);
  }
  // The session works on the descriptor, so it goes first.
  ssl_.reset();
  fd_.Reset();
}

}  // namespace varkel::test
