/*
 * Runs RTSP requests over one non-blocking TCP connection that also carries interleaved RTP and
 * RTCP. SendRequest opens the connection on first use; until it is up, records wait in
 * awaitingConnection_, then WriteRequest turns each into text in output_ and moves it to
 * awaitingResponse_. OnReadable splits the input into messages, and HandleResponse matches answers
 * to records by CSeq and calls their handlers. A handler gets 0 for success, a positive RTSP
 * status, or a negative errno value for a local failure. Handlers may send further requests from
 * inside their call, so records are taken out of the queues before they are answered.
 */
#include "RtspClient.h"

#include "Authenticator.h"
#include "MediaSession.h"
#include "MediaSubsession.h"
#include "RtcpInstance.h"
#include "RtpSource.h"
#include "RtspMessageParser.h"
#include "Socket.h"
#include "Text.h"
#include "UsageEnvironment.h"

#include <netdb.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstring>

namespace kambri::rtsp {
namespace {

using varkel::text::EqualsNoCase;

constexpr size_t kReadChunk = 64 * 1024;

using varkel::text::Trim;

bool IsAbsoluteRtsp(std::string_view s)
{
    return s.size() > 7 && EqualsNoCase(s.substr(0, 7), "rtsp://");
}

std::string Join(const std::string& base, std::string_view control)
{
    if (base.empty())
        return std::string(control);
    const bool slash = base.back() == '/' || (!control.empty() && control.front() == '/');
    return base + (slash ? "" : "/") + std::string(control);
}

// Numbers on the wire are formatted independently of the process locale.
std::string Decimal(double v)
{
    // Three decimals, so 12.5 becomes "12.500". A value too long for the buffer makes to_chars
    // fail and is sent as "0.000".
    char buf[64];
    const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
    return ec == std::errc() ? std::string(buf, p) : std::string("0.000");
}

// Session ids and the like go back onto the wire: printable, no separators.
std::string Token(std::string_view s, size_t max)
{
    std::string out;
    // Copying stops at the first space, control character, non-ASCII byte or semicolon instead of
    // skipping it, so "1234;timeout=60" yields "1234" and a line break cannot slip into a header.
    for (unsigned char c : s.substr(0, max)) {
        if (c <= 0x20 || c >= 0x7F || c == ';')
            break;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

// Reads "5000-5001" as two numbers and "5000" as one with haveSecond false. A missing or
// unreadable second number is no failure; then the caller must not rely on second. Text after the
// digits is ignored.
bool ParsePortPair(std::string_view v, unsigned& first, unsigned& second, bool& haveSecond)
{
    const size_t dash = v.find('-');
    const std::string_view a = Trim(v.substr(0, dash));
    const auto [p, ec] = std::from_chars(a.data(), a.data() + a.size(), first);
    if (ec != std::errc() || p == a.data())
        return false;
    haveSecond = false;
    if (dash != std::string_view::npos) {
        const std::string_view b = Trim(v.substr(dash + 1));
        const auto [q, ec2] = std::from_chars(b.data(), b.data() + b.size(), second);
        haveSecond = ec2 == std::errc() && q != b.data();
    }
    return true;
}

} // namespace

RtspClient::RtspClient(UsageEnvironment& env, std::string_view rtspUrl, int /*verbosityLevel*/,
                       std::string_view applicationName)
    : env_(env), userAgent_(Token(applicationName, 64))
{
    // A bad URL or an unknown host is not reported here. It only clears urlOk_, and the first
    // request then fails with EINVAL from OpenConnection.
    urlOk_ = RtspUrl::Parse(rtspUrl, parsedUrl_);
    baseUrl_ = urlOk_ ? parsedUrl_.requestUrl : std::string();
    if (urlOk_ && !varkel::net::ParseIpv4(parsedUrl_.host.c_str(), &serverAddr_)) {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* res = nullptr;
        // This lookup blocks until the resolver answers. Only IPv4 is asked for, and the first
        // address returned is the one used.
        if (::getaddrinfo(parsedUrl_.host.c_str(), nullptr, &hints, &res) == 0 && res != nullptr) {
            serverAddr_ = reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr;
            ::freeaddrinfo(res);
        } else {
            urlOk_ = false;
        }
    }
}

RtspClient::~RtspClient()
{
    // The timer holds a pointer to this object, so it must go before the object does. Requests
    // still waiting are dropped without their handlers being called.
    env_.taskScheduler().UnscheduleDelayedTask(replyTimer_);
    CloseConnection();
}

void RtspClient::setBaseURL(std::string_view url)
{
    // The base URL is written into request lines, so a user name and password must not stay in it.
    baseUrl_ = RtspUrl::StripCredentials(url);
}

void RtspClient::setConnectionLostHandler(ConnectionLostFunc func, void* clientData)
{
    lostFunc_ = func;
    lostClientData_ = clientData;
}

void RtspClient::setTeardownHandler(ConnectionLostFunc func, void* clientData)
{
    teardownFunc_ = func;
    teardownClientData_ = clientData;
}

unsigned RtspClient::sendOptionsCommand(responseHandler handler, Authenticator* authenticator)
{
    RequestRecord r;
    r.command = "OPTIONS";
    r.handler = handler;
    return SendRequest(std::move(r), authenticator);
}

unsigned RtspClient::sendDescribeCommand(responseHandler handler, Authenticator* authenticator)
{
    RequestRecord r;
    r.command = "DESCRIBE";
    r.handler = handler;
    return SendRequest(std::move(r), authenticator);
}

unsigned RtspClient::sendSetupCommand(MediaSubsession& subsession, responseHandler handler, bool streamOutgoing,
                                      bool streamUsingTCP, bool /*forceMulticastOnUnspecified*/,
                                      Authenticator* authenticator)
{
    RequestRecord r;
    r.command = "SETUP";
    r.handler = handler;
    r.subsession = &subsession;
    r.session = &subsession.parentSession();
    r.streamUsingTcp = streamUsingTCP;
    r.streamOutgoing = streamOutgoing;
    if (streamUsingTCP) {
        // Each subsession proposes a pair of channels, RTP on the first and RTCP on the second.
        // The counter is 8 bits wide, so after 254 it wraps to 0. The server's answer may still
        // replace the pair in HandleSetupResponse.
        subsession.SetInterleavedChannels(nextChannel_, static_cast<uint8_t>(nextChannel_ + 1));
        nextChannel_ = static_cast<uint8_t>(nextChannel_ + 2);
    }
    return SendRequest(std::move(r), authenticator);
}

unsigned RtspClient::sendPlayCommand(MediaSession& session, responseHandler handler, double start, double end,
                                     float scale, Authenticator* authenticator)
{
    RequestRecord r;
    r.command = "PLAY";
    r.handler = handler;
    r.session = &session;
    r.start = start;
    r.end = end;
    r.scale = scale;
    return SendRequest(std::move(r), authenticator);
}

unsigned RtspClient::sendPlayCommand(MediaSession& session, responseHandler handler, std::string_view absStartTime,
                                     std::string_view absEndTime, float scale, Authenticator* authenticator)
{
    RequestRecord r;
    r.command = "PLAY";
    r.handler = handler;
    r.session = &session;
    r.absolute = true;
    // The times are pasted into the Range header, so they are cut to plain tokens first.
    r.absStart = Token(absStartTime, 64);
    r.absEnd = Token(absEndTime, 64);
    r.scale = scale;
    return SendRequest(std::move(r), authenticator);
}

unsigned RtspClient::sendGetParameterCommand(MediaSession& session, responseHandler handler,
                                             std::string_view parameterName, Authenticator* authenticator)
{
    RequestRecord r;
    r.command = "GET_PARAMETER";
    r.handler = handler;
    r.session = &session;
    const std::string name = Token(parameterName, 256);
    // Without a name the request goes out with no body and no Content-Type, which still counts as
    // a request to the server.
    if (!name.empty())
        r.body = name + "\r\n";
    return SendRequest(std::move(r), authenticator);
}

unsigned RtspClient::sendTeardownCommand(MediaSession& session, responseHandler handler,
                                         Authenticator* authenticator)
{
    RequestRecord r;
    r.command = "TEARDOWN";
    r.handler = handler;
    r.session = &session;
    return SendRequest(std::move(r), authenticator);
}

// Returns the CSeq of the request, or 0 when it has failed, in which case its handler has already
// run before this returns. A null authenticator keeps the one given earlier.
unsigned RtspClient::SendRequest(RequestRecord request, Authenticator* authenticator)
{
    if (authenticator != nullptr)
        authenticator_ = authenticator;
    request.cseq = nextCSeq_++;
    const unsigned cseq = request.cseq;
    if (!connected_) {
        if (!connecting_) {
            // One connection per client: a session is not carried over to a
            // new one, so after it is gone every request fails at once.
            if (connectTried_) {
                env_.setResultMsg("not connected");
                Fail(request, -ENOTCONN);
                return 0;
            }
            // Set before the attempt and not cleared afterwards, so a failed first attempt also
            // rules out later ones.
            connectTried_ = true;
            int error = 0;
            if (!OpenConnection(error)) {
                env_.setResultMsg(std::string("connection failed: ") + std::strerror(error));
                Fail(request, -error);
                return 0;
            }
        }
        if (!connected_) {
            // The time spent connecting is limited by this deadline; WriteRequest sets a fresh one
            // when the request is really written.
            request.deadlineUs = MonotonicUs() + replyTimeoutUs_;
            awaitingConnection_.push_back(std::move(request));
            ArmReplyTimer();
            return cseq;
        }
    }
    // WriteRequest can succeed in queueing and still lose the connection while sending. FailAll
    // has then answered the request, and the closed socket is the sign of it.
    if (!WriteRequest(request) || socket_ < 0)
        return 0;
    return cseq;
}

void RtspClient::Fail(RequestRecord& request, int error)
{
    if (request.handler != nullptr)
        request.handler(this, error, std::string());
}

// A response too large to take in answers the request it names, or else the
// oldest one waiting.
void RtspClient::FailDropped(const RtspMessage& msg)
{
    if (msg.kind != RtspMessage::Kind::Response || awaitingResponse_.empty())
        return;
    auto it = awaitingResponse_.begin();
    const long cseq = msg.CSeq();
    if (cseq >= 0) {
        auto named = it;
        while (named != awaitingResponse_.end() && named->cseq != static_cast<unsigned long>(cseq))
            ++named;
        if (named != awaitingResponse_.end())
            it = named;
    }
    // Moved out and erased before the handler runs, because the handler may send a request and so
    // change the list.
    RequestRecord request = std::move(*it);
    awaitingResponse_.erase(it);
    env_.setResultMsg("answer too large");
    Fail(request, -EMSGSIZE);
}

void RtspClient::ArmReplyTimer()
{
    // A timer already running is left as it is. If the request it was set for has been answered by
    // then, ReplyTimeout finds nothing expired and arms it again for the next deadline.
    if (replyTimer_ != 0)
        return;
    int64_t first = INT64_MAX;
    for (const RequestRecord& r : awaitingConnection_)
        first = std::min(first, r.deadlineUs);
    for (const RequestRecord& r : awaitingResponse_)
        first = std::min(first, r.deadlineUs);
    // INT64_MAX still standing means that nothing is waiting, so no timer is needed.
    if (first == INT64_MAX)
        return;
    const int64_t delay = first - MonotonicUs();
    replyTimer_ = env_.taskScheduler().ScheduleDelayedTask(delay < 0 ? 0 : delay, &ReplyTimeout, this);
}

void RtspClient::ReplyTimeout(void* self)
{
    auto* c = static_cast<RtspClient*>(self);
    // Cleared first, so that a request sent from one of the handlers below can arm a new timer.
    c->replyTimer_ = 0;
    const int64_t now = MonotonicUs();
    // Taken out first: the handlers may send requests of their own.
    std::vector<RequestRecord> expired;
    auto take = [&](auto& waiting) {
        for (auto it = waiting.begin(); it != waiting.end();) {
            if (it->deadlineUs <= now) {
                expired.push_back(std::move(*it));
                it = waiting.erase(it);
            } else {
                ++it;
            }
        }
    };
    take(c->awaitingConnection_);
    take(c->awaitingResponse_);
    // The two queues are emptied one after the other; sorting by CSeq lets the handlers run in the
    // order the requests were numbered.
    std::sort(expired.begin(), expired.end(),
              [](const RequestRecord& a, const RequestRecord& b) { return a.cseq < b.cseq; });
    if (!expired.empty())
        c->env_.setResultMsg("no answer");
    for (RequestRecord& r : expired)
        c->Fail(r, -ETIMEDOUT);
    // The connection stays open after a timeout. A late answer carrying the old CSeq finds no
    // record and is ignored by HandleResponse.
    c->ArmReplyTimer();
}

bool RtspClient::OpenConnection(int& error)
{
    if (!urlOk_) {
        error = EINVAL;
        return false;
    }
    // The socket is non-blocking, so connect normally returns EINPROGRESS and the outcome is
    // picked up later in OnConnectComplete.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // Requests and RTCP reports are small; without this option Nagle's algorithm could hold them
    // back.
    const int one = 1;
    (void)::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr = serverAddr_;
    addr.sin_port = htons(parsedUrl_.port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        socket_ = fd;
        connected_ = true;
        wasConnected_ = true;
    } else if (errno == EINPROGRESS) {
        socket_ = fd;
        connecting_ = true;
    } else {
        error = errno;
        ::close(fd);
        return false;
    }
    // Must follow the branches above, since the mask is worked out from connected_ and
    // connecting_.
    UpdateHandlerMask();
    return true;
}

// Picks the URL and the extra headers for a command. It returns false for a request that lacks the
// session or subsession it needs, and WriteRequest then fails it with EINVAL.
bool RtspClient::setRequestFields(const RequestRecord& r, std::string& cmdUrl, std::string& extraHeaders)
{
    extraHeaders.clear();
    const std::string* session = SessionIdFor(r);
    if (r.command == "OPTIONS") {
        cmdUrl = baseUrl_;
    } else if (r.command == "DESCRIBE") {
        cmdUrl = baseUrl_;
        extraHeaders = "Accept: application/sdp\r\n";
    } else if (r.command == "SETUP" && r.subsession != nullptr) {
        const MediaSubsession& sub = *r.subsession;
        cmdUrl = SubsessionUrl(sub);
        if (r.streamUsingTcp) {
            extraHeaders = "Transport: RTP/AVP/TCP;unicast;interleaved=" + std::to_string(sub.rtpChannelId()) + "-" +
                           std::to_string(sub.rtcpChannelId()) + "\r\n";
        } else {
            extraHeaders = "Transport: RTP/AVP;unicast;client_port=" + std::to_string(sub.clientPortNum()) + "-" +
                           std::to_string(sub.clientPortNum() + 1) + "\r\n";
        }
    } else if (r.session != nullptr) {
        cmdUrl = SessionUrl(*r.session);
        if (r.command == "PLAY") {
            // A clock range uses the strings as given. For npt a negative start becomes 0.000 and
            // an end of 0 or less leaves the range open: 10 and 20 give "npt=10.000-20.000", while
            // 10 and 0 give "npt=10.000-".
            if (r.absolute)
                extraHeaders = "Range: clock=" + r.absStart + "-" + r.absEnd + "\r\n";
            else
                extraHeaders = "Range: npt=" + Decimal(r.start < 0 ? 0.0 : r.start) + "-" +
                               (r.end > 0 ? Decimal(r.end) : std::string()) + "\r\n";
            if (r.scale != 1.0f)
                extraHeaders += "Scale: " + Decimal(r.scale) + "\r\n";
        } else if (r.command == "GET_PARAMETER" && !r.body.empty()) {
            extraHeaders = "Content-Type: text/parameters\r\n";
        }
    } else {
        return false;
    }
    // For a second SETUP this carries the id received with the first, which asks the server to add
    // the stream to the same session. OPTIONS and DESCRIBE go out without an id.
    if (session != nullptr && !session->empty() && r.command != "OPTIONS" && r.command != "DESCRIBE")
        extraHeaders += "Session: " + *session + "\r\n";
    return true;
}

const std::string* RtspClient::SessionIdFor(const RequestRecord& r) const
{
    // The subsession's own id wins; otherwise the client-wide one is returned, which may be empty
    // but is not null.
    if (r.subsession != nullptr && !r.subsession->sessionId.empty())
        return &r.subsession->sessionId;
    return &sessionId_;
}

// On success the record has been moved into awaitingResponse_, so the caller must not use it
// again. On failure its handler has already been called.
bool RtspClient::WriteRequest(RequestRecord& request)
{
    std::string cmdUrl;
    std::string extra;
    if (!setRequestFields(request, cmdUrl, extra) || cmdUrl.empty()) {
        Fail(request, -EINVAL);
        return false;
    }
    std::string text;
    text.reserve(256 + extra.size() + request.body.size());
    text += request.command;
    text += ' ';
    text += cmdUrl;
    text += " RTSP/1.0\r\nCSeq: ";
    text += std::to_string(request.cseq);
    text += "\r\n";
    // Before any challenge has been taken there is nothing to compute an answer from, so the first
    // request goes out without credentials.
    if (authenticator_ != nullptr && authenticator_->HasChallenge()) {
        text += "Authorization: ";
        text += authenticator_->AuthorizationValue(request.command, cmdUrl);
        text += "\r\n";
    }
    if (!userAgent_.empty()) {
        text += "User-Agent: ";
        text += userAgent_;
        text += "\r\n";
    }
    text += extra;
    if (!request.body.empty()) {
        text += "Content-Length: ";
        text += std::to_string(request.body.size());
        text += "\r\n";
    }
    text += "\r\n";
    text += request.body;
    // The same limit as in QueueOutput, checked before the record is queued, so the call below
    // cannot refuse text whose record is already waiting.
    if (socket_ < 0 || output_.size() + text.size() > kMaxOutput) {
        env_.setResultMsg("request not sent");
        Fail(request, socket_ < 0 ? -ENOTCONN : -ENOBUFS);
        return false;
    }
    request.deadlineUs = MonotonicUs() + replyTimeoutUs_;
    awaitingResponse_.push_back(std::move(request));
    ArmReplyTimer();
    QueueOutput(text.data(), text.size());   // a failed write fails it with the rest
    return true;
}

// True means that the bytes were accepted, not that they were sent: TryWrite may have closed the
// connection in the meantime, which shows in socket_. While still connecting, the bytes just wait
// in output_.
bool RtspClient::QueueOutput(const void* data, size_t len)
{
    if (socket_ < 0 || output_.size() + len > kMaxOutput)
        return false;
    output_.append(static_cast<const char*>(data), len);
    if (connected_)
        TryWrite();
    return true;
}

void RtspClient::TryWrite()
{
    while (connected_ && !output_.empty()) {
        const ssize_t n = ::send(socket_, output_.data(), output_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            // A send may take only part of the buffer; the rest moves to the front and the loop
            // tries again.
            output_.erase(0, static_cast<size_t>(n));
            continue;
        }
        // The remainder stays in output_, and the mask update below asks for a wake-up once the
        // socket can take more.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            break;
        const int error = n < 0 ? errno : EPIPE;
        const bool lost = wasConnected_;
        // Closed before the handlers are told, so a request sent from one of them meets a dead
        // connection and fails at once instead of joining the broken stream. The connection-lost
        // callback comes after the request handlers.
        CloseConnection();
        FailAll(-error);
        if (lost && lostFunc_ != nullptr)
            lostFunc_(lostClientData_);
        return;
    }
    UpdateHandlerMask();
}

// Makes a single attempt and leaves a remainder or an error alone, so no handler or callback runs
// from here. What is left stays queued for TryWrite.
void RtspClient::flushOutput()
{
    if (connected_ && !output_.empty()) {
        const ssize_t n = ::send(socket_, output_.data(), output_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            output_.erase(0, static_cast<size_t>(n));
    }
}

void RtspClient::UpdateHandlerMask()
{
    if (socket_ < 0)
        return;
    int mask = 0;
    if (connected_)
        mask |= TaskScheduler::kReadable;
    // A pending connect reports its end as writability. Otherwise this is asked for only while
    // output is left, because an idle socket is nearly always writable and would wake the loop
    // without pause.
    if (connecting_ || !output_.empty())
        mask |= TaskScheduler::kWritable;
    env_.taskScheduler().SetBackgroundHandling(socket_, mask, &SocketHandler, this);
}

void RtspClient::CloseConnection()
{
    if (socket_ >= 0) {
        // Deregistered before the close, since the system may give the same descriptor number to
        // another socket right away.
        env_.taskScheduler().DisableBackgroundHandling(socket_);
        ::close(socket_);
    }
    socket_ = -1;
    connected_ = false;
    connecting_ = false;
    output_.clear();
    // OnReadable may be further up the call stack; it checks socket_ after each message and stops
    // once this has run.
    inputStart_ = inputEnd_ = 0;
}

void RtspClient::FailAll(int error)
{
    // Both queues are swapped into locals first, so a handler that sends a new request cannot
    // disturb the loops or have that request failed along with the old ones.
    std::deque<RequestRecord> waiting;
    waiting.swap(awaitingConnection_);
    std::list<RequestRecord> pending;
    pending.swap(awaitingResponse_);
    for (RequestRecord& r : waiting)
        Fail(r, error);
    for (RequestRecord& r : pending)
        Fail(r, error);
}

void RtspClient::SocketHandler(void* self, int mask)
{
    auto* c = static_cast<RtspClient*>(self);
    // Until the connect is decided, any event just means that its result should be looked at.
    if (c->connecting_) {
        if (mask & (TaskScheduler::kWritable | TaskScheduler::kException | TaskScheduler::kReadable))
            c->OnConnectComplete();
        return;
    }
    if (mask & TaskScheduler::kWritable)
        c->TryWrite();
    // TryWrite may have closed the connection, so the socket is checked again before reading.
    if (c->socket_ >= 0 && (mask & (TaskScheduler::kReadable | TaskScheduler::kException)))
        c->OnReadable();
}

void RtspClient::OnConnectComplete()
{
    int error = 0;
    socklen_t len = sizeof error;
    // SO_ERROR holds the result of the background connect, where 0 means that it succeeded.
    if (::getsockopt(socket_, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        error = errno;
    if (error == EINPROGRESS || error == EALREADY)
        return;
    connecting_ = false;
    if (error != 0) {
        env_.setResultMsg(std::string("connection failed: ") + std::strerror(error));
        CloseConnection();
        FailAll(-error);
        return;
    }
    connected_ = true;
    wasConnected_ = true;
    std::deque<RequestRecord> waiting;
    // Swapped out because a write can fail and reach FailAll, which would otherwise answer these
    // records while they are being walked. Should the connection break partway, the remaining ones
    // are failed here with ECONNRESET.
    waiting.swap(awaitingConnection_);
    for (RequestRecord& r : waiting) {
        if (socket_ < 0) {
            Fail(r, -ECONNRESET);
            continue;
        }
        WriteRequest(r);
    }
    UpdateHandlerMask();
}

void RtspClient::OnReadable()
{
    // One buffer for the connection's life, read into without clearing it
    // first: at tens of reads per frame that clearing was a cost of its own.
    if (!input_)
        input_.reset(new uint8_t[kMaxInput + kReadChunk]);
    // At most 16 reads of 64 KiB, so 1 MiB per wake-up, before other sockets get their turn.
    for (int round = 0; round < 16 && socket_ >= 0; ++round) {
        // True once inputEnd_ passes kMaxInput, when a full chunk no longer fits. Only then is the
        // unparsed rest moved to the front; on most rounds nothing is copied.
        if (inputEnd_ + kReadChunk > kMaxInput + kReadChunk) {
            std::memmove(input_.get(), input_.get() + inputStart_, inputEnd_ - inputStart_);
            inputEnd_ -= inputStart_;
            inputStart_ = 0;
            if (inputEnd_ >= kMaxInput) {
                // Cannot happen with the parser's bounds; drop rather than grow.
                inputEnd_ = 0;
            }
        }
        const ssize_t n = ::recv(socket_, input_.get() + inputEnd_, kReadChunk, MSG_DONTWAIT);
        if (n <= 0) {
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
                break;
            // A read of 0 bytes is an orderly close by the server and is reported as ECONNRESET,
            // as errno says nothing in that case.
            const int error = n == 0 ? ECONNRESET : errno;
            env_.setResultMsg("connection closed by the server");
            CloseConnection();
            FailAll(-error);
            if (lostFunc_ != nullptr)
                lostFunc_(lostClientData_);
            return;
        }
        inputEnd_ += static_cast<size_t>(n);

        while (socket_ >= 0 && inputStart_ < inputEnd_) {
            RtspMessage msg;
            size_t consumed = 0;
            const auto r =
                RtspMessageParser::Parse(input_.get() + inputStart_, inputEnd_ - inputStart_, msg, consumed);
            if (r == RtspMessageParser::Result::NeedMore)
                break;
            // Advanced before the message is handled: a handler may close the connection, which
            // resets both positions to 0, and adding to them afterwards would leave them wrong.
            inputStart_ += consumed;
            if (r == RtspMessageParser::Result::Message)
                HandleMessage(msg);
            else if (r == RtspMessageParser::Result::Dropped)
                FailDropped(msg);
        }
        if (socket_ < 0)
            return;
        // With everything parsed, the next read starts at the front again, which keeps the memmove
        // above rare.
        if (inputStart_ >= inputEnd_)
            inputStart_ = inputEnd_ = 0;
        // A short read suggests that the socket is empty, so another recv is spared; if more
        // arrives, the scheduler calls again.
        if (static_cast<size_t>(n) < kReadChunk)
            break;
    }
}

void RtspClient::HandleMessage(const RtspMessage& msg)
{
    switch (msg.kind) {
    case RtspMessage::Kind::Interleaved:
        HandleInterleaved(msg.channel, msg.data, msg.dataLength);
        break;
    case RtspMessage::Kind::Request:
        HandleServerRequest(msg);
        break;
    case RtspMessage::Kind::Response:
        HandleResponse(msg);
        break;
    }
}

void RtspClient::HandleInterleaved(uint8_t channel, const uint8_t* data, size_t len)
{
    // Only subsessions whose SETUP was accepted over TCP are listed. Data on an unknown channel,
    // or for a stream without a source or RTCP instance yet, is dropped.
    for (MediaSubsession* sub : interleavedSubsessions_) {
        if (channel == sub->rtpChannelId()) {
            if (sub->rtpSource() != nullptr)
                sub->rtpSource()->HandlePacket(data, len);
            return;
        }
        if (channel == sub->rtcpChannelId()) {
            if (sub->rtcpInstance() != nullptr)
                sub->rtcpInstance()->HandlePacket(data, len);
            return;
        }
    }
}

void RtspClient::HandleServerRequest(const RtspMessage& msg)
{
    // Servers ask for keep-alives or announce things; we answer what we can.
    const bool teardown = msg.method == "TEARDOWN";
    const bool known =
        msg.method == "OPTIONS" || msg.method == "GET_PARAMETER" || msg.method == "SET_PARAMETER" || teardown;
    std::string reply = known ? "RTSP/1.0 200 OK\r\n" : "RTSP/1.0 501 Not Implemented\r\n";
    const long cseq = msg.CSeq();
    // The server's own CSeq is echoed; it is a separate count from nextCSeq_.
    if (cseq >= 0)
        reply += "CSeq: " + std::to_string(cseq) + "\r\n";
    if (msg.method == "OPTIONS")
        reply += "Public: OPTIONS, GET_PARAMETER, SET_PARAMETER, TEARDOWN\r\n";
    reply += "\r\n";
    QueueOutput(reply.data(), reply.size());
    // The callback comes after the reply has been queued, so that the owner's reaction to it does
    // not get ahead of the answer.
    if (teardown && teardownFunc_ != nullptr)
        teardownFunc_(teardownClientData_);
}

void RtspClient::HandleResponse(const RtspMessage& msg)
{
    const long cseq = msg.CSeq();
    // Without a CSeq the answer goes to the oldest waiting request. One with an unknown CSeq is
    // ignored, whereas FailDropped falls back to the oldest in that case too.
    auto it = awaitingResponse_.begin();
    if (cseq >= 0) {
        while (it != awaitingResponse_.end() && it->cseq != static_cast<unsigned long>(cseq))
            ++it;
    }
    if (it == awaitingResponse_.end())
        return;   // an answer to nothing we asked
    RequestRecord request = std::move(*it);
    awaitingResponse_.erase(it);

    if (msg.status == 401 && authenticator_ != nullptr && request.authAttempts < 2) {
        std::vector<std::string> challenges;
        for (const auto& [name, value] : msg.headers)
            if (EqualsNoCase(name, "WWW-Authenticate"))
                challenges.push_back(value);
        // The first 401 leads to a retry whenever the challenge can be used. A second one does so
        // only if the server called the nonce stale; otherwise the credentials themselves were
        // refused and the 401 goes to the handler.
        if (authenticator_->TakeChallenge(challenges) && (request.authAttempts == 0 || authenticator_->stale())) {
            ++request.authAttempts;
            // The retry takes a new number, so it no longer matches the CSeq that SendRequest
            // returned to the caller.
            request.cseq = nextCSeq_++;
            WriteRequest(request);
            return;
        }
    }

    // Any 2xx becomes 0; another status, such as 404, is passed on as it is.
    int result = msg.status >= 200 && msg.status < 300 ? 0 : msg.status;
    std::string resultString;
    if (result == 0) {
        if (request.command == "DESCRIBE") {
            // Relative control paths are resolved against this base. Content-Base is preferred
            // over Content-Location, and if neither is an absolute RTSP URL the present base is
            // kept.
            const std::string* base = msg.Header("Content-Base");
            if (base == nullptr || !IsAbsoluteRtsp(*base))
                base = msg.Header("Content-Location");
            if (base != nullptr && IsAbsoluteRtsp(*base)) {
                RtspUrl parsed;
                if (RtspUrl::Parse(*base, parsed))
                    baseUrl_ = parsed.requestUrl;
            }
            resultString = msg.body;
        } else if (request.command == "SETUP") {
            if (!HandleSetupResponse(request, msg))
                result = -EPROTO;
        } else if (request.command == "OPTIONS") {
            if (const std::string* pub = msg.Header("Public"))
                resultString = *pub;
        } else {
            resultString = msg.body;
        }
        // Of the branches above only SETUP can turn a 2xx answer into a failure, hence the fixed
        // text.
        env_.setResultMsg(result == 0 ? "OK" : "bad Transport in the SETUP answer");
    } else {
        resultString = msg.reason;
        env_.setResultMsg(std::to_string(msg.status) + " " + msg.reason);
    }
    if (request.handler != nullptr)
        request.handler(this, result, std::move(resultString));
}

bool RtspClient::HandleSetupResponse(RequestRecord& request, const RtspMessage& msg)
{
    MediaSubsession* sub = request.subsession;
    if (sub == nullptr)
        return false;
    if (const std::string* session = msg.Header("Session")) {
        const std::string id = Token(Trim(*session), 256);
        // Each subsession keeps its own id, while the first one received also becomes the
        // client-wide id used for requests that name no subsession.
        sub->sessionId = id;
        if (sessionId_.empty())
            sessionId_ = id;
        // "id;timeout=60": the server ends the session after that long without a request.
        std::string_view params = *session;
        size_t semi = params.find(';');
        while (semi != std::string_view::npos) {
            params = params.substr(semi + 1);
            semi = params.find(';');
            const std::string_view item = Trim(params.substr(0, semi));
            // Zero and unreadable values are ignored. When several SETUP answers give a timeout
            // the shortest is kept, so answers of 60 and 30 leave 30.
            if (item.size() > 8 && EqualsNoCase(item.substr(0, 8), "timeout=")) {
                uint32_t seconds = 0;
                const std::string_view v = item.substr(8);
                const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), seconds);
                if (ec == std::errc() && p != v.data() && seconds > 0)
                    sessionTimeoutSeconds_ = sessionTimeoutSeconds_ == 0 ? seconds
                                                                         : std::min(sessionTimeoutSeconds_, seconds);
            }
        }
    }
    const std::string* transport = msg.Header("Transport");
    unsigned serverPort = 0;
    // The proposed channels are the default, so an answer that does not mention interleaving
    // confirms them.
    unsigned rtpChannel = sub->rtpChannelId();
    unsigned rtcpChannel = sub->rtcpChannelId();
    bool interleavedAnswer = false;
    if (transport != nullptr) {
        std::string_view t = *transport;
        while (!t.empty()) {
            const size_t semi = t.find(';');
            const std::string_view item = Trim(t.substr(0, semi));
            t = semi == std::string_view::npos ? std::string_view() : t.substr(semi + 1);
            unsigned a = 0;
            unsigned b = 0;
            bool haveB = false;
            // 65535 is excluded because no port number would be left above it for a neighbouring
            // RTCP port.
            if (item.substr(0, 12) == "server_port=" && ParsePortPair(item.substr(12), a, b, haveB) && a > 0 &&
                a < 65535) {
                serverPort = a;
            } else if (item.substr(0, 12) == "interleaved=" && ParsePortPair(item.substr(12), a, b, haveB) &&
                       a <= 255) {
                rtpChannel = a;
                // If the server names only one channel, RTCP takes the next one, and 255 wraps to
                // 0.
                rtcpChannel = haveB && b <= 255 ? b : (a + 1) & 0xFF;
                interleavedAnswer = true;
            }
        }
    }
    if (request.streamUsingTcp) {
        if (transport != nullptr && !interleavedAnswer && serverPort != 0)
            return false;   // the server insists on UDP
        sub->SetInterleavedChannels(static_cast<uint8_t>(rtpChannel), static_cast<uint8_t>(rtcpChannel));
        bool known = false;
        // A repeated SETUP of the same subsession must not list it twice.
        for (MediaSubsession* s : interleavedSubsessions_)
            known = known || s == sub;
        if (!known)
            interleavedSubsessions_.push_back(sub);
        // From here on the RTCP instance sends its reports back through SendRtcpInterleaved on the
        // channel the server settled on.
        if (sub->rtcpInstance() != nullptr)
            sub->rtcpInstance()->UseInterleaved(&SendRtcpInterleaved, this, static_cast<uint8_t>(rtcpChannel));
    } else {
        if (interleavedAnswer)
            return false;   // we have no use for TCP we did not ask for
        // The port is 0 when the answer named no usable server_port.
        sub->SetServerTransport(serverAddr_, static_cast<uint16_t>(serverPort));
    }
    return true;
}

void RtspClient::SendRtcpInterleaved(void* self, uint8_t channel, const uint8_t* data, size_t len)
{
    static_cast<RtspClient*>(self)->sendInterleaved(channel, data, len);
}

bool RtspClient::sendInterleaved(uint8_t channel, const uint8_t* data, size_t len)
{
    if (!connected_ || len > 0xFFFF)
        return false;
    // The interleaved frame header is a dollar sign, the channel and the length in two bytes, high
    // byte first: 300 bytes give 0x01 0x2C. That is why longer data is refused above.
    const uint8_t header[4] = {'$', channel, static_cast<uint8_t>(len >> 8), static_cast<uint8_t>(len)};
    if (output_.size() + 4 + len > kMaxOutput)
        return false;
    // Header and data are appended as one piece behind whatever is still queued, so a frame cannot
    // land inside a half-sent request. If the whole does not fit, nothing is added.
    output_.append(reinterpret_cast<const char*>(header), 4);
    output_.append(reinterpret_cast<const char*>(data), len);
    TryWrite();
    return true;
}

// The URL for commands on the whole session. An empty control or "*" stands for the base itself,
// and an absolute one replaces it once its credentials are removed.
std::string RtspClient::SessionUrl(const MediaSession& session) const
{
    const std::string& control = session.controlPath();
    if (control.empty() || control == "*")
        return baseUrl_;
    if (IsAbsoluteRtsp(control))
        return RtspUrl::StripCredentials(control);
    return Join(baseUrl_, control);
}

std::string RtspClient::SubsessionUrl(const MediaSubsession& subsession) const
{
    const std::string& control = subsession.controlPath();
    if (control.empty() || control == "*")
        return SessionUrl(subsession.parentSession());
    if (IsAbsoluteRtsp(control))
        return RtspUrl::StripCredentials(control);
    return Join(baseUrl_, control);
}

} // namespace kambri::rtsp
