/*
 * Turns UDP datagrams on the server's port into queued records, each a fixed header followed by at
 * most 499 bytes of text. The receive loop sleeps until its socket or the stop descriptor is
 * readable and passes each datagram to HandleDatagram. That gathers text in pending_ until a "<"
 * has come, then hands one record to Enqueue and starts afresh. A socket that cannot be made or
 * bound is notified as 2 or 3 and ends the loop, while a receive error is notified as 1 and the
 * loop goes on.
 */
#include "CSyslogServer.h"

#include "Fd.h"
#include "Socket.h"
#include "Text.h"
#include "Thread.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <vector>

CSyslogServer::CSyslogServer(VK_HWND window) : CRecordServer(window, WM_SYSLOG_SERVER_EVENT) {}

CSyslogServer::~CSyslogServer()
{
    // Must run here, while pending_ still exists: the receive thread runs this class's
    // ReceiveLoop, which writes to it.
    Shutdown();
}

void CSyslogServer::ReceiveLoop()
{
    varkel::SetCurrentThreadName("vk-syslog-rx");
    varkel::Fd sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    if (!sock) {
        Notify(2);
        return;
    }
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.sin_port = htons(static_cast<uint16_t>(GetPort()));
    if (::bind(sock.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
        sock.reset();
        Notify(3);
        return;
    }
    char buffer[kMaxDatagram];
    while (ReceiveRunning()) {
        // There is no time-out, so on an idle port only StopFd ends this wait.
        const auto ready = varkel::net::WaitReadable(sock.get(), StopFd(), -1);
        if (ready == varkel::net::WaitResult::Woken)
            break;
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = -1;
        if (ready == varkel::net::WaitResult::Ready) {
            // A longer datagram is cut to the buffer, not treated as a failure.
            n = ::recvfrom(sock.get(), buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
        }
        // n is still -1 when the wait itself failed, so that case shares this path with a failed
        // recvfrom.
        if (n < 0) {
            if (ReceiveRunning())
                Notify(1);
            Pause(100);   // the server goes on; don't spin on a lasting error
            continue;
        }
        HandleDatagram(std::string_view(buffer, static_cast<size_t>(n)), varkel::net::FormatIpv4(from.sin_addr));
    }
}

void CSyslogServer::HandleDatagram(std::string_view data, std::string_view sender)
{
    const size_t nul = data.find('\0');
    if (nul != std::string_view::npos)
        data = data.substr(0, nul);
    // Text without "<" waits for the next datagram, but not without bound.
    if (pending_.size() + data.size() > kMaxPending)
        pending_.clear();
    // Only the older text is given up on overflow: with 8000 bytes held and 300 arriving, 8300
    // exceeds 8192, so pending_ restarts with the 300.
    pending_.append(data);

    const size_t lt = pending_.find('<');
    if (lt == std::string::npos)
        return;
    int32_t pri = 0;   // no digits reads as 0
    // At most three digits are read, so the value stays below 1000: "<134>" gives 134, and "<13>"
    // stops at the ">" with 13.
    for (size_t i = lt + 1; i < pending_.size() && i <= lt + 3; ++i) {
        const char c = pending_[i];
        if (c < '0' || c > '9')
            break;
        pri = pri * 10 + (c - '0');
    }
    // The record's text starts at "syslog:" when that occurs, otherwise at the start of pending_,
    // priority included.
    const size_t word = pending_.find("syslog:");
    std::string text = varkel::text::SanitizeUtf8(word == std::string::npos ? std::string_view(pending_)
                                                                            : std::string_view(pending_).substr(word));
    pending_.clear();
    // Cut after the clean-up, because it is the cleaned text that has to fit in kMaxText.
    text.resize(varkel::text::Utf8PrefixLength(text, kMaxText));

    SYSLOG_RECORD header{};
    varkel::text::CopyToField(header.sender, sizeof header.sender, sender);
    header.pri = pri;
    header.length = static_cast<int32_t>(text.size());
    std::vector<uint8_t> record(sizeof header + text.size());
    std::memcpy(record.data(), &header, sizeof header);
    std::memcpy(record.data() + sizeof header, text.data(), text.size());
    Enqueue(record.data(), record.size());
}
