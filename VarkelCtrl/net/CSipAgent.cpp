#include "CSipAgent.h"

#include "Socket.h"
#include "Text.h"

#include <osipparser2/osip_parser.h>
#include <osipparser2/sdp_message.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

// Not file-local: CSipAgent::Parsed holds a message.
struct SipMessageFree {
    void operator()(osip_message_t* m) const { osip_message_free(m); }
};

namespace {

constexpr size_t kMaxDatagram = 65535;
constexpr size_t kSdpPadding = 16;
// RFC 3261 14.2: a re-INVITE refused while another is pending may come again
// after a random 0 to this many seconds.
constexpr int kRetryAfterMaxS = 10;

void IgnoreTrace(const char*, int, osip_trace_level_t, const char*, va_list) {}

// libosip2's parser tables and trace levels are process-wide and set once.
void EnsureParser()
{
    static std::once_flag once;
    std::call_once(once, [] {
        parser_init();
        // A camera's malformed datagram is dropped, not logged to stdout.
        osip_trace_initialize_func(TRACE_LEVEL0, &IgnoreTrace);
        for (int level = TRACE_LEVEL0; level < END_TRACE_LEVEL; ++level)
            osip_trace_disable_level(static_cast<osip_trace_level_t>(level));
    });
}

using MessagePtr = std::unique_ptr<osip_message_t, SipMessageFree>;

struct SdpFree {
    void operator()(sdp_message_t* s) const { sdp_message_free(s); }
};

struct TextFree {
    void operator()(char* s) const { osip_free(s); }
};
using OsipText = std::unique_ptr<char, TextFree>;

std::mt19937_64& Engine()
{
    static thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

std::string RandomToken(size_t digits)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string token(digits, '0');
    for (char& c : token)
        c = kHex[Engine()() & 0xF];
    return token;
}

std::string Text(const char* s)
{
    return s != nullptr ? s : "";
}

// libosip2 keeps generic parameters (tag, branch) in lists; null when absent.
std::string Param(osip_list_t* params, const char* name)
{
    osip_generic_param_t* param = nullptr;
    osip_generic_param_get_byname(params, const_cast<char*>(name), &param);
    return param != nullptr ? Text(param->gvalue) : std::string();
}

// Serialises a message built with libosip2; empty when it cannot.
std::string Serialise(osip_message_t* message)
{
    char* raw = nullptr;
    size_t length = 0;
    if (osip_message_to_str(message, &raw, &length) != 0 || raw == nullptr)
        return {};
    OsipText owned(raw);
    return std::string(raw, length);
}

// "sip:user@host:port" with the user kept even when empty: libosip2 drops an
// empty user part when it parses, so it is set again on the parsed URI.
bool SetUserOfUri(osip_uri_t* uri, const std::string& user)
{
    if (uri == nullptr)
        return false;
    osip_free(uri->username);
    uri->username = osip_strdup(user.c_str());
    return uri->username != nullptr;
}

// One media line of an SDP document as the agent reads it.
struct MediaLine {
    std::string media;   // "audio", "video", ...
    std::string port;    // as written, without a port count
    std::string proto;
    std::vector<std::string> formats;
    std::string address;     // the line's connection address, else the session's
    std::string direction;   // sendrecv, sendonly, recvonly or inactive: the line's, else the session's
};

std::string Direction(sdp_message_t* sdp, int media)
{
    for (int i = 0; sdp_message_a_att_field_get(sdp, media, i) != nullptr; ++i) {
        const std::string field = Text(sdp_message_a_att_field_get(sdp, media, i));
        if (field == "sendrecv" || field == "sendonly" || field == "recvonly" || field == "inactive")
            return field;
    }
    return {};
}

// The media lines of an SDP body; nothing when it does not parse.
std::optional<std::vector<MediaLine>> ReadMedia(const std::string& sdp)
{
    sdp_message_t* raw = nullptr;
    if (sdp.empty() || sdp_message_init(&raw) != 0)
        return std::nullopt;
    std::unique_ptr<sdp_message_t, SdpFree> owned(raw);
    // libosip2's SDP parser can step one byte past the terminator of a
    // malformed line before it stops: a padded copy keeps it inside.
    std::string padded = sdp;
    padded.append(kSdpPadding, '\0');
    if (sdp_message_parse(raw, padded.c_str()) != 0)
        return std::nullopt;
    const std::string sessionAddress = Text(sdp_message_c_addr_get(raw, -1, 0));
    const std::string sessionDirection = Direction(raw, -1);
    std::vector<MediaLine> lines;
    for (int media = 0; sdp_message_m_media_get(raw, media) != nullptr; ++media) {
        MediaLine line;
        line.media = Text(sdp_message_m_media_get(raw, media));
        line.port = Text(sdp_message_m_port_get(raw, media));
        line.proto = Text(sdp_message_m_proto_get(raw, media));
        for (int i = 0; sdp_message_m_payload_get(raw, media, i) != nullptr; ++i)
            line.formats.push_back(Text(sdp_message_m_payload_get(raw, media, i)));
        line.address = Text(sdp_message_c_addr_get(raw, media, 0));
        if (line.address.empty())
            line.address = sessionAddress;
        line.direction = Direction(raw, media);
        if (line.direction.empty())
            line.direction = sessionDirection;
        lines.push_back(std::move(line));
    }
    return lines;
}

// A port as an SDP line writes it; 0 when it is not one in 1..65535.
int32_t PortNumber(const std::string& text)
{
    const char* end = text.data() + text.size();
    int32_t port = 0;
    const auto [rest, error] = std::from_chars(text.data(), end, port);
    if (text.empty() || error != std::errc() || rest != end || port <= 0 || port > 65535)
        return 0;
    return port;
}

// The call's audio among the media lines of the camera's later offer or
// answer: the first audio line with a port and PCMU. It must stay where the
// audio goes (port and address) and want to hear it; anything else would
// need a new stream, which the call does not start. The end when there is
// no such line.
std::vector<MediaLine>::const_iterator CallAudio(const std::vector<MediaLine>& lines, int32_t port,
                                                 const std::string& address)
{
    const auto pcmu = [](const MediaLine& line) {
        return line.media == "audio" && PortNumber(line.port) != 0 &&
               std::find(line.formats.begin(), line.formats.end(), "0") != line.formats.end();
    };
    const auto audio = std::find_if(lines.begin(), lines.end(), pcmu);
    if (audio == lines.end() || PortNumber(audio->port) != port || audio->address != address ||
        audio->direction == "sendonly" || audio->direction == "inactive")
        return lines.end();
    return audio;
}

} // namespace

// The parts of one received message the agent needs, read once.
struct CSipAgent::Parsed {
    MessagePtr message;
    bool request = false;
    std::string method;   // of a request
    int status = 0;       // of a response
    std::string callId;
    std::string fromTag;
    std::string toTag;
    std::string cseqMethod;
    uint32_t cseq = 0;
    std::string branch;   // of the top Via
    std::string body;
    std::string contact;
    bool truncated = false;   // Content-Length names more bytes than the datagram holds

    bool Parse(const std::string& text) { return Parse(text.data(), text.size()); }
    bool Parse(const char* data, size_t length)
    {
        osip_message_t* raw = nullptr;
        if (osip_message_init(&raw) != 0)
            return false;
        message.reset(raw);
        return osip_message_parse(raw, data, length) == 0;
    }

    bool Read(const char* data, size_t length)
    {
        // RFC 3261 18.3: a Content-Length beyond the datagram's end marks it
        // as cut short. The parser refuses such a message when it has a
        // body type, and takes it when not; the head alone (without the
        // length) still tells who asked, so the request can be told.
        const size_t head = HeadLength(data, length);
        const std::optional<uint64_t> declared = DeclaredLength(std::string_view(data, head));
        truncated = declared && *declared > length - head;
        if (!Parse(data, length)) {
            if (!truncated || !Parse(HeadWithoutLength(std::string_view(data, head))))
                return false;
        }
        osip_message_t* raw = message.get();
        request = MSG_IS_REQUEST(raw);
        if (request) {
            if (raw->sip_method == nullptr)
                return false;
            method = raw->sip_method;
        } else {
            status = raw->status_code;
            if (status < 100 || status > 699)
                return false;
        }
        osip_call_id_t* id = osip_message_get_call_id(raw);
        osip_from_t* from = osip_message_get_from(raw);
        osip_to_t* to = osip_message_get_to(raw);
        osip_cseq_t* seq = osip_message_get_cseq(raw);
        if (id == nullptr || from == nullptr || to == nullptr || seq == nullptr || seq->method == nullptr ||
            seq->number == nullptr)
            return false;
        char* idText = nullptr;
        if (osip_call_id_to_str(id, &idText) != 0 || idText == nullptr)
            return false;
        callId = OsipText(idText).get();
        fromTag = Param(&from->gen_params, "tag");
        toTag = Param(&to->gen_params, "tag");
        cseqMethod = seq->method;
        const char* number = seq->number;
        const char* end = number + std::char_traits<char>::length(number);
        const auto [rest, error] = std::from_chars(number, end, cseq);
        if (error != std::errc() || rest != end)
            return false;
        osip_via_t* via = nullptr;
        if (osip_message_get_via(raw, 0, &via) >= 0 && via != nullptr)
            branch = Param(&via->via_params, "branch");
        osip_body_t* content = nullptr;
        if (osip_message_get_body(raw, 0, &content) >= 0 && content != nullptr && content->body != nullptr)
            body.assign(content->body, content->length);
        osip_contact_t* target = nullptr;
        if (osip_message_get_contact(raw, 0, &target) >= 0 && target != nullptr && target->url != nullptr) {
            char* uri = nullptr;
            if (osip_uri_to_str(target->url, &uri) == 0 && uri != nullptr)
                contact = OsipText(uri).get();
        }
        return true;
    }

    // Bytes up to and including the empty line after the headers; the whole
    // datagram when there is none (it holds header lines only, so any
    // length it declares runs past its end).
    static size_t HeadLength(const char* data, size_t length)
    {
        const std::string_view all(data, length);
        const size_t crlf = all.find("\r\n\r\n");
        const size_t lf = all.find("\n\n");
        if (crlf != std::string_view::npos && (lf == std::string_view::npos || crlf < lf))
            return crlf + 4;
        return lf != std::string_view::npos ? lf + 2 : length;
    }

    // The header lines' Content-Length ("l" in compact form); one that does
    // not read as a number claims more than any datagram holds.
    static std::optional<uint64_t> DeclaredLength(std::string_view head)
    {
        for (size_t at = head.find('\n'); at != std::string_view::npos && at + 1 < head.size();
             at = head.find('\n', at + 1)) {
            const std::string_view line = head.substr(at + 1, head.find('\n', at + 1) - at - 1);
            const size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                continue;
            std::string_view name = line.substr(0, colon);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
                name.remove_suffix(1);
            if (!varkel::text::EqualsNoCase(name, "content-length") && !varkel::text::EqualsNoCase(name, "l"))
                continue;
            std::string_view value = line.substr(colon + 1);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            uint64_t claimed = 0;
            const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), claimed);
            if (error != std::errc() || rest == value.data())
                return UINT64_MAX;
            return claimed;
        }
        return std::nullopt;
    }

    // The head with its Content-Length lines left out and its empty line kept.
    static std::string HeadWithoutLength(std::string_view head)
    {
        std::string out;
        size_t begin = 0;
        while (begin < head.size()) {
            size_t end = head.find('\n', begin);
            end = end == std::string_view::npos ? head.size() : end + 1;
            const std::string_view line = head.substr(begin, end - begin);
            // Built by append: gcc 12 at -O3 warns falsely on "\n" + string.
            std::string probe(1, '\n');
            probe.append(line);
            if (begin == 0 || DeclaredLength(probe) == std::nullopt)
                out.append(line);
            begin = end;
        }
        // A head cut before its empty line gets one, so that it parses.
        if (!out.empty() && out.back() != '\n')
            out.append("\r\n");
        if (!out.ends_with("\n\n") && !out.ends_with("\n\r\n"))
            out.append("\r\n");
        return out;
    }
};

CSipAgent::CSipAgent()
{
    EnsureParser();
}

CSipAgent::~CSipAgent() = default;

bool CSipAgent::Open(const std::string& host, int32_t port)
{
    std::lock_guard<std::mutex> guard(lock_);
    in_addr address{};
    if (socket_ || !armed_.valid() || port <= 0 || port > 65535 || !varkel::net::ParseIpv4(host.c_str(), &address))
        return false;
    camera_.sin_family = AF_INET;
    camera_.sin_addr = address;
    camera_.sin_port = htons(static_cast<uint16_t>(port));
    // The local address is the one the kernel routes towards the camera.
    varkel::Fd probe(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0));
    sockaddr_in local{};
    socklen_t localLength = sizeof local;
    if (!probe || ::connect(probe.get(), reinterpret_cast<const sockaddr*>(&camera_), sizeof camera_) != 0 ||
        ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&local), &localLength) != 0)
        return false;
    in_addr any{};
    any.s_addr = htonl(INADDR_ANY);
    varkel::Fd sock = varkel::net::BindUdp4(any, 0, nullptr);
    if (!sock)
        return false;
    localPort_ = varkel::net::LocalPort(sock.get());
    if (localPort_ == 0)
        return false;
    socket_ = std::move(sock);
    host_ = host;
    port_ = port;
    localAddress_ = varkel::net::FormatIpv4(local.sin_addr);
    callId_ = RandomToken(24);
    localTag_ = RandomToken(10);
    return true;
}

std::string CSipAgent::LocalAddress() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return localAddress_;
}

uint16_t CSipAgent::LocalPort() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return localPort_;
}

std::string CSipAgent::CallId() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return callId_;
}

std::string CSipAgent::LocalTag() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return localTag_;
}

std::string CSipAgent::InviteBranch() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return invite_.branch;
}

std::string CSipAgent::OfferSdp(const std::string& localAddress)
{
    return SessionSdp(localAddress, 0, kAudioMedia);
}

std::string CSipAgent::SessionSdp(const std::string& localAddress, uint64_t version, const std::string& media)
{
    return "v=0\r\n"
           "o=dunel 0 " + std::to_string(version) + " IN IP4 " + localAddress + "\r\n"
           "s=conversation\r\n"
           "c=IN IP4 " + localAddress + "\r\n"
           "t=0 0\r\n" +
           media;
}

int32_t CSipAgent::FirstMediaPort(const std::string& sdp)
{
    const auto lines = ReadMedia(sdp);
    return lines && !lines->empty() ? PortNumber(lines->front().port) : 0;
}

std::optional<std::string> CSipAgent::AnswerReOffer(const std::string& offer)
{
    // An empty offer asks for ours: the call's audio.
    if (offer.empty())
        return SessionAnswer(kAudioMedia);
    const auto lines = ReadMedia(offer);
    if (!lines)
        return std::nullopt;
    const auto audio = CallAudio(*lines, remoteAudioPort_, remoteAudioAddress_);
    if (audio == lines->end())
        return std::nullopt;
    // RFC 3264: every offered line is answered in its place, any other
    // stream refused with port 0.
    std::string media;
    for (auto line = lines->begin(); line != lines->end(); ++line) {
        if (line == audio) {
            media += kAudioMedia;
            if (line->direction == "recvonly")
                media += "a=sendonly\r\n";
            continue;
        }
        media += "m=" + line->media + " 0 " + line->proto;
        for (const std::string& format : line->formats)
            media += " " + format;
        media += "\r\n";
    }
    return SessionAnswer(media);
}

std::string CSipAgent::SessionAnswer(const std::string& media)
{
    // A changed session description carries a new version (RFC 3264 8).
    if (media != lastSdpMedia_) {
        ++sdpVersion_;
        lastSdpMedia_ = media;
    }
    return SessionSdp(localAddress_, sdpVersion_, media);
}

std::string CSipAgent::BuildRequest(const std::string& method, const std::string& branch, uint32_t cseq,
                                    bool withRemoteTag, const std::string& body) const
{
    osip_message_t* raw = nullptr;
    if (osip_message_init(&raw) != 0)
        return {};
    MessagePtr message(raw);
    const std::string target = "sip:@" + host_ + ":" + std::to_string(port_);
    const std::string from = "<sip:" + std::string(kFromUser) + "@" + host_ + ":" + std::to_string(port_) +
                             ">;tag=" + localTag_;
    std::string to = "<" + target + ">";
    if (withRemoteTag && !remoteTag_.empty())
        to += ";tag=" + remoteTag_;
    // In the dialog the camera's Contact is the target; the datagram still
    // goes to the camera's own address.
    std::string requestUri = withRemoteTag && !remoteTarget_.empty() ? remoteTarget_ : target;
    const std::string via = "SIP/2.0/UDP " + localAddress_ + ":" + std::to_string(localPort_) + ";rport;branch=" +
                            branch;
    const std::string contact = "<sip:" + std::string(kFromUser) + "@" + localAddress_ + ":" +
                                std::to_string(localPort_) + ">";
    osip_uri_t* uri = nullptr;
    if (osip_uri_init(&uri) != 0)
        return {};
    if (osip_uri_parse(uri, requestUri.c_str()) != 0) {
        // A Contact that does not read back must not cost the ACK or BYE.
        osip_uri_free(uri);
        uri = nullptr;
        requestUri = target;
        if (osip_uri_init(&uri) != 0)
            return {};
        if (osip_uri_parse(uri, requestUri.c_str()) != 0) {
            osip_uri_free(uri);
            return {};
        }
    }
    if (requestUri == target)
        SetUserOfUri(uri, "");
    osip_message_set_uri(raw, uri);
    osip_message_set_method(raw, osip_strdup(method.c_str()));
    osip_message_set_version(raw, osip_strdup("SIP/2.0"));
    if (osip_message_set_via(raw, via.c_str()) != 0 || osip_message_set_from(raw, from.c_str()) != 0 ||
        osip_message_set_to(raw, to.c_str()) != 0 || osip_message_set_call_id(raw, callId_.c_str()) != 0 ||
        osip_message_set_cseq(raw, (std::to_string(cseq) + " " + method).c_str()) != 0 ||
        osip_message_set_max_forwards(raw, "70") != 0 || osip_message_set_user_agent(raw, kUserAgent) != 0)
        return {};
    if (!SetUserOfUri(osip_message_get_to(raw)->url, ""))
        return {};
    if (method == "INVITE") {
        if (osip_message_set_contact(raw, contact.c_str()) != 0 || osip_message_set_subject(raw, kSubject) != 0 ||
            osip_message_set_content_type(raw, "application/sdp") != 0 ||
            osip_message_set_body(raw, body.c_str(), body.size()) != 0)
            return {};
    }
    return Serialise(raw);
}

bool CSipAgent::SendRaw(const std::string& wire)
{
    if (!socket_ || wire.empty())
        return false;
    const ssize_t sent = ::sendto(socket_.get(), wire.data(), wire.size(), MSG_NOSIGNAL,
                                  reinterpret_cast<const sockaddr*>(&camera_), sizeof camera_);
    return sent == static_cast<ssize_t>(wire.size());
}

void CSipAgent::StartTransaction(Transaction& transaction, const std::string& method, const std::string& branch,
                                 std::string wire, bool invite)
{
    const auto now = Clock::now();
    transaction.method = method;
    transaction.branch = branch;
    transaction.wire = std::move(wire);
    transaction.active = true;
    transaction.retransmit = true;
    transaction.invite = invite;
    transaction.intervalMs = kT1Ms;
    transaction.nextSend = now + std::chrono::milliseconds(kT1Ms);
    transaction.deadline = now + std::chrono::milliseconds(kTransactionLimitMs);
    SendRaw(transaction.wire);
    armed_.Signal();
}

bool CSipAgent::SendInvite()
{
    std::lock_guard<std::mutex> guard(lock_);
    if (!socket_ || state_ != CallState::Idle)
        return false;
    const std::string branch = "z9hG4bK" + RandomToken(16);
    std::string wire = BuildRequest("INVITE", branch, inviteCseq_, false, OfferSdp(localAddress_));
    if (wire.empty())
        return false;
    state_ = CallState::Calling;
    StartTransaction(invite_, "INVITE", branch, std::move(wire), true);
    return true;
}

void CSipAgent::SendAck(const std::string& branch)
{
    SendRaw(BuildRequest("ACK", branch, inviteCseq_, true, {}));
}

void CSipAgent::SendBye()
{
    const std::string branch = "z9hG4bK" + RandomToken(16);
    StartTransaction(nonInvite_, "BYE", branch, BuildRequest("BYE", branch, nextCseq_++, true, {}), false);
}

void CSipAgent::SendCancel()
{
    // Same branch, Request-URI and CSeq number as the INVITE; no To tag.
    StartTransaction(nonInvite_, "CANCEL", invite_.branch,
                     BuildRequest("CANCEL", invite_.branch, inviteCseq_, false, {}), false);
}

void CSipAgent::Terminate()
{
    std::lock_guard<std::mutex> guard(lock_);
    TerminateLocked();
}

void CSipAgent::TerminateLocked()
{
    if (terminating_)
        return;
    terminating_ = true;
    switch (state_) {
    case CallState::Idle:
        state_ = CallState::Ended;
        break;
    case CallState::Calling:
        // A CANCEL may only follow a provisional answer: stop asking instead.
        invite_.active = false;
        state_ = CallState::Ended;
        break;
    case CallState::Proceeding:
        SendCancel();
        break;
    case CallState::Confirmed:
        state_ = CallState::Ended;
        reInviteOk_.active = false;
        SendBye();
        break;
    case CallState::Ended:
        break;
    }
}

bool CSipAgent::Finished() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return FinishedLocked();
}

bool CSipAgent::FinishedLocked() const
{
    return state_ == CallState::Ended && !invite_.active && !nonInvite_.active && !reInviteOk_.active;
}

std::optional<CSipAgent::Clock::time_point> CSipAgent::NextTimer() const
{
    std::optional<Clock::time_point> next;
    for (const Transaction* t : {&invite_, &nonInvite_, &reInviteOk_}) {
        if (!t->active)
            continue;
        const auto due = t->retransmit ? std::min(t->nextSend, t->deadline) : t->deadline;
        if (!next || due < *next)
            next = due;
    }
    return next;
}

std::optional<CSipAgent::Event> CSipAgent::RunTimers(Clock::time_point now)
{
    std::lock_guard<std::mutex> guard(lock_);
    return RunTimersLocked(now);
}

std::optional<CSipAgent::Event> CSipAgent::RunTimersLocked(Clock::time_point now)
{
    std::optional<Event> event;
    for (Transaction* t : {&invite_, &nonInvite_, &reInviteOk_}) {
        if (!t->active)
            continue;
        if (now >= t->deadline) {
            // Timer B (INVITE) or F: the camera never answered finally.
            t->active = false;
            if (t == &invite_ && state_ == CallState::Calling) {
                state_ = CallState::Ended;
                event = Event{EventType::Failure, 408, 0};
            }
            // RFC 3261 13.3.1.4: no ACK of our 200 to the camera's
            // re-INVITE, so the call is taken as lost and ended.
            if (t == &reInviteOk_ && state_ == CallState::Confirmed) {
                state_ = CallState::Ended;
                answerAwaitedInAck_ = false;
                SendBye();
                event = Event{EventType::Closed, 0, 0};
            }
            continue;
        }
        if (t->retransmit && now >= t->nextSend) {
            // Timer A (INVITE) doubles without a cap; Timer E and our 200
            // to a re-INVITE up to T2.
            SendRaw(t->wire);
            t->intervalMs = t->invite ? t->intervalMs * 2 : std::min(t->intervalMs * 2, kT2Ms);
            t->nextSend = now + std::chrono::milliseconds(t->intervalMs);
        }
    }
    return event;
}

std::optional<CSipAgent::Event> CSipAgent::HandleDatagram(const char* data, size_t length, const sockaddr_in& from)
{
    std::lock_guard<std::mutex> guard(lock_);
    return HandleDatagramLocked(data, length, from);
}

std::optional<CSipAgent::Event> CSipAgent::HandleDatagramLocked(const char* data, size_t length,
                                                                 const sockaddr_in& from)
{
    // Only the camera may speak: anyone else could redirect the microphone.
    if (!socket_ || from.sin_family != AF_INET || from.sin_addr.s_addr != camera_.sin_addr.s_addr || length == 0)
        return std::nullopt;
    Parsed message;
    if (!message.Read(data, length) || message.callId != callId_)
        return std::nullopt;
    if (message.truncated) {
        // Nothing of a cut message is acted on; a request is told so.
        if (message.request && message.method != "ACK" && message.toTag == localTag_)
            Reply(message, 400, "Bad Request");
        return std::nullopt;
    }
    return message.request ? HandleRequest(message) : HandleResponse(message);
}

std::optional<CSipAgent::Event> CSipAgent::HandleResponse(const Parsed& message)
{
    if (message.fromTag != localTag_)
        return std::nullopt;
    if (message.cseqMethod == "INVITE" && message.cseq == inviteCseq_ && message.branch == invite_.branch)
        return HandleInviteResponse(message);
    // The CANCEL's or BYE's answer: a provisional one only slows Timer E.
    if (!nonInvite_.active || message.cseqMethod != nonInvite_.method || message.branch != nonInvite_.branch)
        return std::nullopt;
    if (message.status < 200) {
        nonInvite_.intervalMs = kT2Ms;
        return std::nullopt;
    }
    nonInvite_.active = false;
    if (nonInvite_.method == "CANCEL" && message.status >= 300 && state_ == CallState::Proceeding) {
        // The camera refused the CANCEL: the INVITE waits on, no longer wanted.
        invite_.active = false;
        state_ = CallState::Ended;
    }
    return std::nullopt;
}

std::optional<CSipAgent::Event> CSipAgent::HandleInviteResponse(const Parsed& message)
{
    if (state_ == CallState::Idle)
        return std::nullopt;
    if (message.status < 200) {
        if (state_ != CallState::Calling && state_ != CallState::Proceeding)
            return std::nullopt;
        // Any provisional answer ends Timer A; only a 180 is news.
        invite_.retransmit = false;
        if (state_ == CallState::Calling)
            state_ = CallState::Proceeding;
        if (message.status == 180 && !terminating_) {
            if (!message.toTag.empty())
                remoteTag_ = message.toTag;
            return Event{EventType::Ringing, message.status, 0};
        }
        return std::nullopt;
    }
    if (message.status < 300) {
        if (state_ == CallState::Calling || state_ == CallState::Proceeding) {
            remoteTag_ = message.toTag;
            remoteTarget_ = message.contact;
            invite_.active = false;
            ackBranch_ = "z9hG4bK" + RandomToken(16);
            SendAck(ackBranch_);
            if (terminating_) {
                // Answered while being cancelled: end the answered call.
                state_ = CallState::Ended;
                if (nonInvite_.active && nonInvite_.method == "CANCEL")
                    nonInvite_.active = false;
                SendBye();
                return std::nullopt;
            }
            state_ = CallState::Confirmed;
            // Where the audio goes, kept for the camera's later offers.
            if (const auto lines = ReadMedia(message.body); lines && !lines->empty()) {
                remoteAudioPort_ = PortNumber(lines->front().port);
                remoteAudioAddress_ = lines->front().address;
            }
            return Event{EventType::Answered, message.status, remoteAudioPort_};
        }
        // A retransmission: our ACK was lost, so send it again, and only for
        // the dialog that was answered.
        if (message.toTag == remoteTag_ && !ackBranch_.empty())
            SendAck(ackBranch_);
        return std::nullopt;
    }
    // A final failure is acknowledged within the INVITE's transaction, and
    // so is each retransmission of it.
    if (state_ == CallState::Calling || state_ == CallState::Proceeding) {
        remoteTag_ = message.toTag;
        remoteTarget_.clear();
        invite_.active = false;
        state_ = CallState::Ended;
        failed_ = true;
        SendAck(invite_.branch);
        return Event{EventType::Failure, message.status, 0};
    }
    if (failed_ && message.toTag == remoteTag_)
        SendAck(invite_.branch);
    return std::nullopt;
}

std::optional<CSipAgent::Event> CSipAgent::HandleRequest(const Parsed& message)
{
    // Requests of the call come from the camera's side of the dialog.
    if (message.toTag != localTag_)
        return std::nullopt;
    if (!remoteTag_.empty() && message.fromTag != remoteTag_)
        return std::nullopt;
    if (message.method == "ACK")
        return HandleAck(message);
    if (message.method == "BYE") {
        Reply(message, 200, "OK");
        if (state_ != CallState::Confirmed)
            return std::nullopt;
        state_ = CallState::Ended;
        reInviteOk_.active = false;
        return Event{EventType::Closed, 0, 0};
    }
    if (message.method == "INVITE" && state_ == CallState::Confirmed)
        return HandleReInvite(message);
    if (message.method == "OPTIONS")
        Reply(message, 200, "OK");
    else
        Reply(message, 501, "Not Implemented");
    return std::nullopt;
}

// The camera asks to refresh or change the session. We have one stream to
// offer, unchanged: an offer it cannot meet gets 488, and the call goes on
// as it was. A re-INVITE without an offer gets ours in the 200, and the
// camera's answer comes in its ACK. The 200 goes again until that ACK
// (RFC 3261 13.3.1.4); until then the re-INVITE is the one the ACK answers,
// and any other is refused (14.2).
std::optional<CSipAgent::Event> CSipAgent::HandleReInvite(const Parsed& message)
{
    if (reInviteOk_.active) {
        if (message.cseq == reInviteOk_.cseq && message.branch == reInviteOk_.branch)
            SendRaw(reInviteOk_.wire);   // its repeat: our 200 was lost
        else
            Reply(message, 500, "Server Internal Error", {},
                  std::uniform_int_distribution<int>(0, kRetryAfterMaxS)(Engine()));
        return std::nullopt;
    }
    const auto answer = AnswerReOffer(message.body);
    if (!answer) {
        Reply(message, 488, "Not Acceptable Here");
        return std::nullopt;
    }
    std::string wire = BuildResponse(message, 200, "OK", *answer);
    if (wire.empty())
        return std::nullopt;
    answerAwaitedInAck_ = message.body.empty();
    reInviteOk_.cseq = message.cseq;
    // Not Timer A: the 200's interval doubles up to T2, as Timer E's does.
    StartTransaction(reInviteOk_, message.method, message.branch, std::move(wire), false);
    return std::nullopt;
}

// The ACK of our 200 to a re-INVITE ends its repeats. When that 200 carried
// our offer, the ACK holds the camera's answer, which must keep the call's
// audio as an offer must. An answer cannot be refused as an offer is: one
// that moves or drops the audio ends the call with our BYE, told as the
// camera's end. An ACK without a body answers nothing and changes nothing.
std::optional<CSipAgent::Event> CSipAgent::HandleAck(const Parsed& message)
{
    if (!reInviteOk_.active || message.cseq != reInviteOk_.cseq || state_ != CallState::Confirmed)
        return std::nullopt;
    reInviteOk_.active = false;
    if (!answerAwaitedInAck_)
        return std::nullopt;
    answerAwaitedInAck_ = false;
    if (message.body.empty())
        return std::nullopt;
    if (const auto lines = ReadMedia(message.body);
        lines && CallAudio(*lines, remoteAudioPort_, remoteAudioAddress_) != lines->end())
        return std::nullopt;
    state_ = CallState::Ended;
    SendBye();
    return Event{EventType::Closed, 0, 0};
}

void CSipAgent::Reply(const Parsed& request, int status, const char* reason, const std::string& sdp, int retryAfterS)
{
    SendRaw(BuildResponse(request, status, reason, sdp, retryAfterS));
}

std::string CSipAgent::BuildResponse(const Parsed& request, int status, const char* reason, const std::string& sdp,
                                     int retryAfterS) const
{
    osip_message_t* raw = nullptr;
    if (osip_message_init(&raw) != 0)
        return {};
    MessagePtr response(raw);
    const osip_message_t* in = request.message.get();
    osip_message_set_version(raw, osip_strdup("SIP/2.0"));
    osip_message_set_status_code(raw, status);
    osip_message_set_reason_phrase(raw, osip_strdup(reason));
    if (osip_list_clone(&in->vias, &raw->vias, reinterpret_cast<int (*)(void*, void**)>(&osip_via_clone)) != 0 ||
        osip_from_clone(in->from, &raw->from) != 0 || osip_to_clone(in->to, &raw->to) != 0 ||
        osip_call_id_clone(in->call_id, &raw->call_id) != 0 || osip_cseq_clone(in->cseq, &raw->cseq) != 0 ||
        osip_message_set_user_agent(raw, kUserAgent) != 0)
        return {};
    if (status == 200 && request.method == "OPTIONS")
        osip_message_set_allow(raw, "INVITE, ACK, CANCEL, BYE, OPTIONS");
    if (request.method == "INVITE" && status < 300) {
        // A 2xx to a re-INVITE sets the dialog's target again: ours stays.
        const std::string contact = "<sip:" + std::string(kFromUser) + "@" + localAddress_ + ":" +
                                    std::to_string(localPort_) + ">";
        if (osip_message_set_contact(raw, contact.c_str()) != 0)
            return {};
    }
    if (retryAfterS >= 0 && osip_message_set_header(raw, "Retry-After", std::to_string(retryAfterS).c_str()) != 0)
        return {};
    if (!sdp.empty() && (osip_message_set_content_type(raw, "application/sdp") != 0 ||
                         osip_message_set_body(raw, sdp.c_str(), sdp.size()) != 0))
        return {};
    return Serialise(raw);
}

std::optional<CSipAgent::Event> CSipAgent::Wait(int timeoutMs, int wakeFd)
{
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    std::vector<char> buffer(kMaxDatagram + 1);
    for (;;) {
        int fd = -1;
        int waitMs = 0;
        {
            std::lock_guard<std::mutex> guard(lock_);
            const auto now = Clock::now();
            if (auto event = RunTimersLocked(now))
                return event;
            if (!socket_ || now >= end)
                return std::nullopt;
            auto until = end;
            if (const auto next = NextTimer(); next && *next < until)
                until = *next;
            waitMs = static_cast<int>(
                std::chrono::ceil<std::chrono::milliseconds>(std::max(until - now, Clock::duration::zero())).count());
            fd = socket_.get();
        }
        pollfd fds[3] = {{fd, POLLIN, 0}, {armed_.fd(), POLLIN, 0}, {wakeFd, POLLIN, 0}};
        const int ready = ::poll(fds, wakeFd >= 0 ? 3 : 2, waitMs);
        if (ready < 0 && errno != EINTR)
            return std::nullopt;
        if (ready <= 0)
            continue;
        if (wakeFd >= 0 && (fds[2].revents & POLLIN) != 0)
            return std::nullopt;
        if ((fds[1].revents & POLLIN) != 0)
            armed_.Clear();   // a new timer: the next pass waits for it
        if ((fds[0].revents & (POLLIN | POLLERR | POLLHUP)) == 0)
            continue;
        for (;;) {
            sockaddr_in from{};
            socklen_t fromLength = sizeof from;
            std::lock_guard<std::mutex> guard(lock_);
            const ssize_t n = ::recvfrom(fd, buffer.data(), kMaxDatagram, MSG_DONTWAIT,
                                         reinterpret_cast<sockaddr*>(&from), &fromLength);
            if (n < 0)
                break;
            if (auto event = HandleDatagramLocked(buffer.data(), static_cast<size_t>(n), from))
                return event;
            if (FinishedLocked())
                return std::nullopt;   // the last answer of an ending call
        }
    }
}
