#include "CHttpClient.h"

#include "Base64.h"
#include "HttpTransport.h"
#include "SecureWipe.h"
#include "Text.h"

#include <climits>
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

// 0 (or a clamped negative) asks for no particular limit: the transport's
// default applies, so that no request can hang without bound.
int ToTransportTimeout(int32_t ms)
{
    return ms <= 0 ? -1 : ms;
}

} // namespace

CHttpClient::~CHttpClient()
{
    varkel::SecureWipe(extraHeader_);
    varkel::SecureWipe(password_);
}

void CHttpClient::SetConnectParameter(const std::string& host, uint16_t port, const std::string& user,
                                      const std::string& password)
{
    host_ = host;
    port_ = port;
    user_ = user;
    varkel::SecureWipe(password_);
    password_ = password;
    std::string credentials = user + ":" + password;
    varkel::SecureWipe(extraHeader_);
    extraHeader_ = "Authorization: Basic " + varkel::Base64Encode(credentials.data(), credentials.size());
    varkel::SecureWipe(credentials);
}

void CHttpClient::GetConnectParameter(std::string* host, uint16_t* port, std::string* user,
                                      std::string* password) const
{
    if (host) *host = host_;
    if (port) *port = port_;
    if (user) *user = user_;
    if (password) *password = password_;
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
    if (host.empty())
        return false;
    for (unsigned char c : host) {
        if (c <= 0x20 || c == 0x7F || c == '/' || c == '?' || c == '#' || c == '@' || c == '\\')
            return false;
    }
    return true;
}

std::string CHttpClient::BuildUrl(const std::string& host, const std::string& path, uint16_t port)
{
    // A host that could reshape the URL (another path, query, user info) is refused.
    if (!IsSafeHost(host))
        return {};
    std::string url = port == 443 ? "https://" : "http://";
    url += host;
    if (port != 80 && port != 443) {
        url += ':';
        url += std::to_string(port);
    }
    url += path;
    return url;
}

std::string CHttpClient::MakeUrl(const std::string& path) const
{
    return BuildUrl(host_, path, port_);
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
    request.connectTimeoutMs = ToTransportTimeout(connectTimeoutMs_);
    request.receiveTimeoutMs = ToTransportTimeout(receiveTimeoutMs_);
    if (!extraHeader_.empty())
        request.headers.push_back(extraHeader_);
    request.caFile = hooks_.caFile;
    request.connectTo = hooks_.connectTo;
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
    if (hooks_.observer)
        hooks_.observer(request);

    varkel::http::Result result = varkel::http::Perform(request);
    varkel::SecureWipe(request.headers);

    if (result.outcome == Outcome::NoReply &&
        varkel::text::ToUpperAscii(url).find("/PSIA/SYSTEM/REBOOT") != std::string::npos) {
        // A camera that restarts at once may drop the connection unanswered.
        lastStatus_ = 200;
        return true;
    }
    if (result.status == 0)
        return false;
    lastStatus_ = static_cast<int32_t>(result.status);
    if (result.status != 200)
        return false;
    // A peer that closes before its announced length still sent a whole reply
    // as far as it is concerned; any other broken transfer is a failure.
    const bool complete = result.outcome == Outcome::Ok || result.bodyCutShort;
    if (!complete || result.body.empty())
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
    request.maxBody = capacity < varkel::http::kDefaultMaxBody ? varkel::http::kDefaultMaxBody : capacity + 1;
    size_t filled = 0;
    bool overflow = false;
    auto* out = static_cast<char*>(buffer);
    request.sink = [&](long status, const char* data, size_t len) {
        if (status != 200)
            return true;   // an error page never reaches the caller's buffer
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
    if (hooks_.observer)
        hooks_.observer(request);

    varkel::http::Result result = varkel::http::Perform(request);
    varkel::SecureWipe(request.headers);

    lastStatus_ = static_cast<int32_t>(result.status);
    if (bytesRead)
        *bytesRead = filled;
    if (result.status != 200)
        return FetchResult::Failed;
    if (overflow)
        return FetchResult::TooSmall;
    return result.outcome == Outcome::Ok ? FetchResult::Ok : FetchResult::Failed;
}
