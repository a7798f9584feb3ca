#include "CHttpClient.h"

#include "HttpTransport.h"
#include "SecureWipe.h"
#include "Text.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {

constexpr int32_t kSecondsToMsLimit = INT32_MAX / 1000;

int32_t SecondsToMs(int32_t seconds)
{
    if (seconds == -1)
        return -1;
    if (seconds < 0)
        return 0;
    if (seconds > kSecondsToMsLimit)
        return INT32_MAX;
    return seconds * 1000;
}

// 0 (or a clamped negative) asks for no particular limit: the client's
// default applies, so that no request can hang without bound. The connect
// default is the client's own, far below the transport's minute, so that a
// camera that drops connection attempts never freezes a caller that long.
constexpr int kDefaultConnectMs = CHttpClient::kDefaultConnectSeconds * 1000;
constexpr int kDefaultReceiveMs = CHttpClient::kDefaultReceiveSeconds * 1000;

int EffectiveTimeout(int32_t ms, int fallback)
{
    return ms <= 0 ? fallback : ms;
}

} // namespace

void CHttpClient::SetConnectParameter(const std::string& host, uint16_t port, const std::string& user,
                                      const std::string& password)
{
    endpoint_.Set(host, port, user, password);
}

void CHttpClient::GetConnectParameter(std::string* host, uint16_t* port, std::string* user,
                                      std::string* password) const
{
    if (host) *host = endpoint_.Host();
    if (port) *port = endpoint_.Port();
    if (user) *user = endpoint_.User();
    if (password) *password = endpoint_.Password();
}

void CHttpClient::SetTimeouts(int32_t connectSeconds, int32_t receiveSeconds)
{
    connectTimeoutMs_ = SecondsToMs(connectSeconds);
    receiveTimeoutMs_ = SecondsToMs(receiveSeconds);
}

bool CHttpClient::GetLastStatus(int32_t* status) const
{
    if (lastStatus_ < 100 || lastStatus_ > 505)
        return false;
    if (status)
        *status = lastStatus_;
    return true;
}

bool CHttpClient::IsSafeHost(const std::string& host)
{
    return varkel::CameraEndpoint::IsSafeHost(host);
}

std::string CHttpClient::BuildUrl(const std::string& host, const std::string& path, uint16_t port)
{
    return varkel::CameraEndpoint::BuildUrl(host, port, path);
}

std::string CHttpClient::MakeUrl(const std::string& path) const
{
    return endpoint_.Url(path);
}

std::string CHttpClient::GetVerbText(int32_t verb)
{
    switch (verb) {
    case HTTP_VERB_POST: return "POST";
    case HTTP_VERB_PUT: return "PUT";
    case HTTP_VERB_DELETE: return "DELETE";
    case HTTP_VERB_HEAD: return "HEAD";
    case HTTP_VERB_OPTIONS: return "OPTIONS";
    case HTTP_VERB_PATCH: return "PATCH";
    default: return "GET";
    }
}

void CHttpClient::PrepareRequest(varkel::http::Request& request, const std::string& url, int32_t verb) const
{
    request.method = GetVerbText(verb);
    request.url = url;
    request.userAgent = kUserAgent;
    request.http10 = true;
    request.connectTimeoutMs = EffectiveTimeout(connectTimeoutMs_, kDefaultConnectMs);
    request.receiveTimeoutMs = EffectiveTimeout(receiveTimeoutMs_, kDefaultReceiveMs);
    if (!endpoint_.AuthHeader().empty())
        request.headers.push_back(endpoint_.AuthHeader());
    request.caFile = hooks_.caFile;
    request.connectTo = hooks_.connectTo;
    request.minBytesPerReceiveTimeout = kMinBytesPerReceiveTimeout;
}

varkel::http::Result CHttpClient::Perform(varkel::http::Request& request) const
{
    if (hooks_.observer)
        hooks_.observer(request);
    varkel::http::Result result = varkel::http::Perform(request);
    varkel::SecureWipe(request.headers);
    if (result.outcome == varkel::http::Outcome::Timeout)
        result.status = 0;   // no answer within its time, whatever had arrived
    return result;
}

bool CHttpClient::SendRequest(const std::string& url, std::string& response, int32_t verb,
                              const void* body, size_t bodyLength)
{
    using varkel::http::Outcome;
    lastStatus_ = 0;
    response.clear();
    if (url.empty())
        return false;

    varkel::http::Request request;
    PrepareRequest(request, url, verb);
    if (body != nullptr) {
        request.headers.push_back("Content-Type: application/xml; charset=\"UTF-8\"");
        request.body = body;
        request.bodyLength = bodyLength != 0 ? bodyLength : std::strlen(static_cast<const char*>(body));
    }
    // A long list comes at the camera's pace: bounded by silence and the
    // rate floor as a raw transfer is, and in memory by the transport's cap.
    varkel::http::Result result = Perform(request);
    // Replies may carry passwords (user lists): only the caller's copy stays.
    struct WipeBody {
        std::string& body;
        ~WipeBody() { varkel::SecureWipe(body); }
    } wipeBody{result.body};

    if (result.outcome == Outcome::NoReply &&
        varkel::text::ToUpperAscii(url).find("/PSIA/SYSTEM/REBOOT") != std::string::npos) {
        // A camera that restarts at once may drop the connection unanswered,
        // or answer from its boot loader with something that is not HTTP.
        lastStatus_ = 200;
        return true;
    }
    // A 200 cut short of its length is no proper reply (it may be a shorter
    // list); an error status stands, whatever became of its page.
    if (result.status == 0 || (result.status == 200 && result.bodyCutShort))
        return false;
    lastStatus_ = static_cast<int32_t>(result.status);
    if (result.status != 200)
        return false;
    if (result.outcome != Outcome::Ok || result.body.empty())
        return false;
    response = varkel::text::SanitizeUtf8(result.body);
    return true;
}

FetchResult CHttpClient::GetToBuffer(const std::string& url, void* buffer, size_t capacity, uint64_t* bytesRead)
{
    using varkel::http::Outcome;
    lastStatus_ = 0;
    if (bytesRead)
        *bytesRead = 0;
    if (url.empty() || buffer == nullptr)
        return FetchResult::Failed;

    varkel::http::Request request;
    PrepareRequest(request, url, HTTP_VERB_GET);
    // The sink bounds the body, not the transport's cap: a cap checked
    // before the sink would fail a large file instead of filling the buffer.
    request.maxBody = SIZE_MAX;
    size_t filled = 0;
    size_t discarded = 0;
    bool overflow = false;
    auto* out = static_cast<char*>(buffer);
    request.sink = [&](long status, const char* data, size_t len) {
        if (status != 200) {
            // An error page never reaches the caller's buffer, nor grows unbounded.
            discarded += len;
            return discarded <= varkel::http::kDefaultMaxBody;
        }
        const size_t room = capacity - filled;
        const size_t n = len < room ? len : room;
        if (n != 0)
            std::memcpy(out + filled, data, n);
        filled += n;
        if (n < len) {
            overflow = true;   // the buffer holds the start of the body
            return false;
        }
        return true;
    };
    varkel::http::Result result = Perform(request);

    if (bytesRead)
        *bytesRead = filled;
    // A body that ends before its announced length is no proper reply: a cut
    // image or configuration must never pass for a whole one. An error
    // status stands, whatever became of its page.
    if (result.status == 200 && result.bodyCutShort)
        return FetchResult::Failed;
    lastStatus_ = static_cast<int32_t>(result.status);
    if (result.status != 200)
        return FetchResult::Failed;
    if (overflow)
        return FetchResult::TooSmall;
    return result.outcome == Outcome::Ok ? FetchResult::Ok : FetchResult::Failed;
}
