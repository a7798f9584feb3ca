#include "CHttpClient.h"

#include "Base64.h"
#include "HttpTransport.h"
#include "SecureWipe.h"

#include <climits>

namespace varkel::streamer {

CHttpClient::~CHttpClient()
{
    SecureWipe(password_);
    SecureWipe(extraHeader_);
}

void CHttpClient::SetConnectParameter(const char* host, uint16_t port, const char* user, const char* password)
{
    host_ = host != nullptr ? host : "";
    port_ = port;
    user_ = user != nullptr ? user : "";
    password_ = password != nullptr ? password : "";
    std::string credentials = user_ + ":" + password_;
    extraHeader_ = "Authorization: Basic " + Base64Encode(credentials.data(), credentials.size());
    SecureWipe(credentials);
}

std::string CHttpClient::MakeUrl(const std::string& host, uint16_t port, const std::string& path)
{
    const std::string_view scheme = port == 443 ? "https://" : "http://";
    std::string portText;
    if (port != 80 && port != 443) {
        portText.push_back(':');
        portText.append(std::to_string(port));
    }
    std::string url;
    url.reserve(scheme.size() + host.size() + portText.size() + path.size());
    url.append(scheme).append(host).append(portText).append(path);
    return url;
}

CHttpClient::End CHttpClient::ReadStream(const std::string& url, const std::atomic<bool>& stop,
                                         const PartCallback& onPart) const
{
    if (stop.load())
        return End::Stopped;
    bool badStatus = false;
    CMultipartReader reader([&](std::vector<uint8_t>&& part) {
        onPart(std::move(part));
        return !stop.load();
    });

    http::Request request;
    request.url = url;
    request.userAgent = kUserAgent;
    request.http10 = true;
    if (!extraHeader_.empty())
        request.headers.push_back(extraHeader_);
    if (receiveTimeoutMs_ == kNotSet)
        request.receiveTimeoutMs = -1;
    else if (receiveTimeoutMs_ == 0 || receiveTimeoutMs_ > static_cast<uint32_t>(INT_MAX))
        request.receiveTimeoutMs = INT_MAX;   // no practical limit
    else
        request.receiveTimeoutMs = static_cast<int>(receiveTimeoutMs_);
    request.maxBody = SIZE_MAX;   // a live stream has no end; each part is capped instead
    request.abort = &stop;
    request.caFile = caFile_;
    request.sink = [&](long status, const char* data, size_t len) {
        if (status != 200) {
            badStatus = true;
            return false;
        }
        return reader.Feed(data, len);
    };

    const http::Result result = http::Perform(request);
    SecureWipe(request.headers);
    if (stop.load())
        return End::Stopped;
    if (badStatus || (result.status != 0 && result.status != 200))
        return End::Refused;
    if (reader.LastError() != CMultipartReader::Error::None)
        return reader.LastError() == CMultipartReader::Error::Refused ? End::Stopped : End::BadPart;
    switch (result.outcome) {
    case http::Outcome::Ok: return End::Closed;
    case http::Outcome::Timeout: return End::TimedOut;
    case http::Outcome::UrlRejected:
    case http::Outcome::ConnectFailed:
    case http::Outcome::TlsFailed:
    case http::Outcome::NoReply: return End::Refused;
    case http::Outcome::Aborted: return End::Stopped;
    default: return End::Failed;
    }
}

} // namespace varkel::streamer
