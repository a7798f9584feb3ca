/*
 * Runs one HTTP GET of a multipart stream and reduces its outcome to a single End value. The
 * transport hands body bytes to a sink, the sink feeds a local CMultipartReader, and the reader
 * passes whole parts to the caller's callback. The stop flag is looked at before the request,
 * after each part and again before the result is judged.
 */
#include "CHttpClient.h"

#include "HttpTransport.h"
#include "SecureWipe.h"

#include <climits>

namespace varkel::streamer {

void CHttpClient::SetConnectParameter(const char* host, uint16_t port, const char* user, const char* password)
{
    endpoint_.Set(host != nullptr ? host : "", port, user != nullptr ? user : "",
                  password != nullptr ? password : "");
}

std::string CHttpClient::MakeUrl(const std::string& host, uint16_t port, const std::string& path)
{
    return CameraEndpoint::BuildUrl(host, port, path);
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
    if (!endpoint_.AuthHeader().empty())
        request.headers.push_back(endpoint_.AuthHeader());
    // kNotSet is tested first because it also exceeds INT_MAX and would otherwise lose the
    // default. 30000 passes unchanged; 0 and 3000000000 both become INT_MAX.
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
        // The body of an error reply must not reach the reader, which would report it as a
        // malformed part.
        if (status != 200) {
            badStatus = true;
            return false;
        }
        return reader.Feed(data, len);
    };

    const http::Result result = http::Perform(request);
    SecureWipe(request.headers);
    // Stop is tested before any error, since a requested stop can itself leave an error in the
    // reader or the outcome.
    if (stop.load())
        return End::Stopped;
    if (badStatus || (result.status != 0 && result.status != 200))
        return End::Refused;
    // The reader knows why it gave up, so it is asked before the transport's outcome. Its Refused
    // means the callback saw stop set, not a refused connection.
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
