/*
 * Plays the camera's side of a binary event connection over a loopback TCP socket. The static
 * functions build messages as byte strings, and the object carries them: Accept must succeed
 * before bytes can be sent or read. Both sockets are non-blocking, so each operation tries its
 * system call first and polls against a fixed deadline when the call would block. A failed send or
 * read may leave the stream in the middle of a message.
 */
#include "SimEventPort.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <stdexcept>

namespace varkel::test {
namespace {

// High byte first: 0x1100 is written as the bytes 11 00.
void Put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v & 0xFF);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v >> 16));
  Put16(out, static_cast<uint16_t>(v & 0xFFFF));
}

// Never returns a negative number, which poll would take as a wait without limit. Less than one
// millisecond left is cut to 0.
int RemainingMs(std::chrono::steady_clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for `events` on fd until `end`; false on time-out or error.
bool WaitFor(int fd, short events, std::chrono::steady_clock::time_point end) {
  pollfd p{fd, events, 0};
  for (;;) {
    // The remaining time is computed anew on each turn, so interrupting signals cannot stretch the
    // wait.
    const int rc = ::poll(&p, 1, RemainingMs(end));
    if (rc < 0 && errno == EINTR) continue;
    return rc > 0;
  }
}

}  // namespace

SimEventPort::Message SimEventPort::WithAttachment(std::string text, std::string data) {
  Message m;
  // Bit 7 is the attachment flag. The count stays unset, so Encode writes 1 from the vector's
  // size.
  m.flagCount = 0x80;
  m.attachments.push_back(Attachment{std::move(text), std::move(data)});
  return m;
}

// Builds the body first because the header ends with the total length. An entry head takes 16
// bytes and the message header 24: one attachment with 3 bytes of text and 5 of data gives an
// entry length of 24 and a total of 48. Length and count overrides change only the written
// numbers, not the bytes that follow.
std::string SimEventPort::Encode(const Message& m) {
  std::string body;
  for (const Attachment& a : m.attachments) {
    const uint16_t textLength = a.textLength.value_or(static_cast<uint16_t>(a.text.size()));
    const uint32_t entryLength = a.entryLength.value_or(static_cast<uint32_t>(16 + a.text.size() + a.data.size()));
    Put32(body, 0);
    Put32(body, entryLength);
    Put32(body, 0);
    body += static_cast<char>(a.entryFlag);
    body += '\0';
    Put16(body, textLength);
    body += a.text;
    body += a.data;
  }
  body += m.trailer;
  std::string out;
  Put32(out, m.magic);
  Put16(out, m.code);
  Put16(out, m.param);
  out += static_cast<char>(m.flagCount);
  out += static_cast<char>(m.count.value_or(static_cast<uint8_t>(m.attachments.size())));
  Put16(out, m.param2);
  Put16(out, m.year);
  out += static_cast<char>(m.month);
  out += static_cast<char>(m.day);
  out += static_cast<char>(m.hour);
  out += static_cast<char>(m.minute);
  out += static_cast<char>(m.second);
  out += '\0';
  Put32(out, m.totalLength.value_or(static_cast<uint32_t>(24 + body.size())));
  return out + body;
}

std::string SimEventPort::KeepAlive(size_t bodyBytes) {
  Message m;
  m.code = kKeepAlive;
  m.param = 0x00AB;  // anything but 1, so that the echo is told apart
  m.count = 0;
  // The letters run from a to z and start over, so lost or shifted bytes show up in the comparison
  // with the echo.
  for (size_t i = 0; i < bodyBytes; ++i) m.trailer += static_cast<char>('a' + i % 26);
  return Encode(m);
}

std::string SimEventPort::ExpectedEcho(std::string keepAlive) {
  // param follows the 4-byte magic and the 2-byte code, so it occupies bytes 6 and 7: 00 AB
  // becomes 00 01. Shorter strings are returned unchanged.
  if (keepAlive.size() >= 8) {
    keepAlive[6] = 0;
    keepAlive[7] = 1;
  }
  return keepAlive;
}

SimEventPort::SimEventPort(const std::string& address) {
  listener_ = UniqueFd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!listener_) throw std::runtime_error("socket failed");
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  if (::inet_pton(AF_INET, address.c_str(), &sa.sin_addr) != 1 || (ntohl(sa.sin_addr.s_addr) >> 24) != 127)
    throw std::runtime_error("not a loopback address: " + address);
  socklen_t len = sizeof sa;
  // The port in sa is still 0, so the system picks a free one; getsockname must come after bind to
  // learn it.
  if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      ::listen(listener_.get(), 8) != 0 ||
      ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&sa), &len) != 0)
    throw std::runtime_error("cannot listen on " + address);
  port_ = ntohs(sa.sin_port);
}

bool SimEventPort::Accept(std::chrono::milliseconds timeout) {
  // The old connection goes first, so after a time-out there is no current connection at all.
  conn_.Reset();
  const auto end = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const int fd = ::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd >= 0) {
      conn_ = UniqueFd(fd);
      ++accepted_;
      return true;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    if (!WaitFor(listener_.get(), POLLIN, end)) return false;
  }
}

bool SimEventPort::Send(std::string_view bytes) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a SIGPIPE
    // that would end the test process.
    const ssize_t n = ::send(conn_.get(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(conn_.get(), POLLOUT, end)) continue;
    return false;
  }
  return true;
}

// Bytes that arrived before a failure are consumed and lost, so a later Read does not start at the
// same place.
std::optional<std::string> SimEventPort::Read(size_t n, std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  std::string out(n, '\0');
  size_t got = 0;
  while (got < n) {
    const ssize_t r = ::recv(conn_.get(), out.data() + got, n - got, 0);
    if (r > 0) {
      got += static_cast<size_t>(r);
      continue;
    }
    if (r == 0) return std::nullopt;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(conn_.get(), POLLIN, end)) continue;
    return std::nullopt;
  }
  return out;
}

bool SimEventPort::KeepAliveEchoed(size_t bodyBytes, std::string* why, std::chrono::milliseconds timeout) {
  const std::string keepAlive = KeepAlive(bodyBytes);
  if (!Send(keepAlive)) {
    if (why) *why = "keep-alive could not be sent";
    return false;
  }
  // The next unread bytes are taken as the echo, so anything the client sent earlier must have
  // been read before.
  const auto echo = Read(keepAlive.size(), timeout);
  if (!echo) {
    if (why) *why = "no complete echo within the time-out";
    return false;
  }
  if (*echo != ExpectedEcho(keepAlive)) {
    if (why) *why = "echo differs from the keep-alive with param 1";
    return false;
  }
  return true;
}

bool SimEventPort::ClientClosed(std::chrono::milliseconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  char buf[4096];
  for (;;) {
    const ssize_t r = ::recv(conn_.get(), buf, sizeof buf, 0);
    if (r == 0) return true;
    if (r > 0) continue;
    if (errno == EINTR) continue;
    // A reset counts as closing too; it can occur when the client closes with unread data.
    if (errno == ECONNRESET) return true;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(conn_.get(), POLLIN, end)) continue;
    return false;
  }
}

void SimEventPort::CloseConnection() { conn_.Reset(); }

}  // namespace varkel::test
