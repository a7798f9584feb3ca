#include "HttpTransport.h"

#include "Clock.h"
#include "SecureWipe.h"

#include <curl/curl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace varkel::http {
namespace {

void GlobalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
    void operator()(CURL* h) const noexcept { curl_easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const noexcept { curl_slist_free_all(l); }
};
struct UrlDeleter {
    void operator()(CURLU* u) const noexcept { curl_url_cleanup(u); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

bool Append(Slist& list, const std::string& line)
{
    curl_slist* next = curl_slist_append(list.get(), line.c_str());
    if (next == nullptr)
        return false;
    list.release();
    list.reset(next);
    return true;
}

struct Transfer {
    const Request* request = nullptr;
    Result* result = nullptr;
    CURL* easy = nullptr;
    int64_t lastActivityMs = 0;
    curl_off_t lastDown = -1;
    curl_off_t lastUp = -1;
    int64_t receiveMs = 0;
    int64_t floorCheckMs = INT64_MAX;   // the end of the rate floor's window
    curl_off_t floorBytes = 0;          // bytes moved when the window began
    curl_socket_t socket = CURL_SOCKET_BAD;  // the connection's, for BodyTaken
    bool connected = false;
    bool timedOut = false;
    bool tooLarge = false;
    bool aborted = false;
};

// A reply body may hold secrets (a user list's passwords): when it outgrows
// its buffer, the old buffer is wiped before it is freed.
void AppendWiping(std::string& body, const char* data, size_t len)
{
    if (body.size() + len > body.capacity()) {
        std::string grown;
        grown.reserve(std::max(body.capacity() * 2, body.size() + len));
        grown.append(body);
        SecureWipe(body);
        body.swap(grown);
    }
    body.append(data, len);
}

size_t OnBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * count;
    if (t->result->bodyBytes + len > t->request->maxBody) {
        t->tooLarge = true;
        return 0;
    }
    t->result->bodyBytes += len;
    if (t->request->sink) {
        long status = 0;
        curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (!t->request->sink(status, data, len)) {
            t->aborted = true;
            return 0;
        }
    } else {
        AppendWiping(t->result->body, data, len);
    }
    return len;
}

// The bytes of a request body the camera has taken: what libcurl handed to
// the socket less what the kernel still holds unacknowledged. A camera that
// reads a large body slowly drains megabytes of socket buffer after the
// last byte was handed over; counted this way, that drain is progress and
// not silence, and the body is out only once the camera has it.
curl_off_t BodyTaken(const Transfer& t, curl_off_t ulnow)
{
    if (ulnow <= 0 || t.socket == CURL_SOCKET_BAD)
        return ulnow;
    int held = 0;
    if (::ioctl(t.socket, SIOCOUTQ, &held) != 0 || held <= 0)
        return ulnow;
    return std::max<curl_off_t>(0, ulnow - held);
}

// Notes the connection's socket for BodyTaken (libcurl names the active
// socket only once a transfer is over).
int OnSocket(void* user, curl_socket_t fd, curlsocktype purpose)
{
    if (purpose == CURLSOCKTYPE_IPCXN)
        static_cast<Transfer*>(user)->socket = fd;
    return CURL_SOCKOPT_OK;
}

// The rate floor: fewer bytes than the floor in a whole window is a trickle.
bool Trickles(Transfer& t, curl_off_t moved, int64_t now)
{
    if (now < t.floorCheckMs)
        return false;
    if (moved - t.floorBytes < static_cast<curl_off_t>(t.request->minBytesPerReceiveTimeout))
        return true;
    t.floorBytes = moved;
    t.floorCheckMs = now + t.receiveMs;
    return false;
}

// Runs the receive time-out as an inactivity limit (not a total limit, so a
// large snapshot or a long list is never cut), the rate floor when the
// request asks for it, and the abort flag. libcurl calls this at least
// about once a second, also while nothing moves.
int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* t = static_cast<Transfer*>(user);
    if (t->request->abort && t->request->abort->load(std::memory_order_relaxed)) {
        t->aborted = true;
        return 1;
    }
    const int64_t now = MonotonicMs();
    ulnow = BodyTaken(*t, ulnow);
    if (Trickles(*t, dlnow + ulnow, now)) {
        t->timedOut = true;
        return 1;
    }
    if (!t->connected) {
        curl_off_t connectUs = 0;
        if (curl_easy_getinfo(t->easy, CURLINFO_CONNECT_TIME_T, &connectUs) == CURLE_OK && connectUs > 0) {
            t->connected = true;
            t->lastActivityMs = now;
        }
        return 0;
    }
    if (dlnow != t->lastDown || ulnow != t->lastUp) {
        t->lastDown = dlnow;
        t->lastUp = ulnow;
        t->lastActivityMs = now;
        return 0;
    }
    if (now - t->lastActivityMs >= t->receiveMs) {
        t->timedOut = true;
        return 1;
    }
    return 0;
}

Outcome Classify(CURLcode code, const Transfer& t)
{
    if (t.tooLarge)
        return Outcome::BodyTooLarge;
    if (t.timedOut)
        return Outcome::Timeout;
    if (t.aborted)
        return Outcome::Aborted;
    switch (code) {
    case CURLE_OK: return Outcome::Ok;
    case CURLE_URL_MALFORMAT: return Outcome::UrlRejected;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return Outcome::ConnectFailed;
    case CURLE_OPERATION_TIMEDOUT: return t.connected ? Outcome::Timeout : Outcome::ConnectFailed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM: return Outcome::TlsFailed;
    // The URL's scheme was checked before the transfer, so an unsupported
    // protocol here is a reply that is not HTTP at all (curl takes it for
    // HTTP/0.9): like a bad status line, no proper reply.
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY: return Outcome::NoReply;
    default: return Outcome::TransferFailed;
    }
}

} // namespace

bool SplitUrl(const std::string& url, std::string* scheme, std::string* host, unsigned* port)
{
    GlobalInit();
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        return false;
    char* part = nullptr;
    if (curl_url_get(u.get(), CURLUPART_SCHEME, &part, 0) != CURLUE_OK)
        return false;
    std::string s = part;
    curl_free(part);
    if (s != "http" && s != "https")
        return false;
    if (curl_url_get(u.get(), CURLUPART_HOST, &part, 0) != CURLUE_OK)
        return false;
    std::string h = part;
    curl_free(part);
    if (curl_url_get(u.get(), CURLUPART_PORT, &part, CURLU_DEFAULT_PORT) != CURLUE_OK)
        return false;
    const unsigned p = static_cast<unsigned>(std::strtoul(part, nullptr, 10));
    curl_free(part);
    if (scheme) *scheme = s;
    if (host) *host = h;
    if (port) *port = p;
    return true;
}

Result Perform(const Request& request)
{
    Result result;
    if (!SplitUrl(request.url, nullptr, nullptr, nullptr)) {
        result.outcome = Outcome::UrlRejected;
        return result;
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    if (!easy)
        return result;
    CURL* h = easy.get();

    Transfer t;
    t.request = &request;
    t.result = &result;
    t.easy = h;
    const int64_t connectMs = request.connectTimeoutMs < 0 ? kDefaultConnectTimeoutMs : request.connectTimeoutMs;
    t.receiveMs = request.receiveTimeoutMs < 0 ? kDefaultReceiveTimeoutMs : request.receiveTimeoutMs;
    const int64_t startMs = MonotonicMs();
    if (request.minBytesPerReceiveTimeout > 0)
        t.floorCheckMs = startMs + connectMs + t.receiveMs;

    Slist headers;
    // libcurl's own defaults the cameras never saw from the original client.
    bool ok = Append(headers, "Accept:") && Append(headers, "Expect:");
    for (const auto& line : request.headers)
        ok = ok && Append(headers, line);
    Slist connectTo;
    for (const auto& line : request.connectTo)
        ok = ok && Append(connectTo, line);
    if (!ok)
        return result;

    curl_easy_setopt(h, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION,
                     request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
    curl_easy_setopt(h, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, request.caFile.c_str());
    if (connectTo)
        curl_easy_setopt(h, CURLOPT_CONNECT_TO, connectTo.get());
    if (!request.userAgent.empty())
        curl_easy_setopt(h, CURLOPT_USERAGENT, request.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));

    if (request.method == "HEAD") {
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
    } else if (request.body != nullptr) {
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, request.body);
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.bodyLength));
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    } else if (request.method != "GET") {
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, OnSocket);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &t);

    const CURLcode code = curl_easy_perform(h);

    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    result.status = status;
    curl_off_t length = -1;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        result.contentLength = length;
    result.outcome = Classify(code, t);
    // The peer closed before the announced length: the body is complete as far
    // as the peer is concerned; callers decide whether that is acceptable.
    if (code == CURLE_PARTIAL_FILE) {
        result.bodyCutShort = true;
        result.outcome = Outcome::TransferFailed;
    }
    return result;
}

} // namespace varkel::http
