/*
 * Performs the camera's HTTP GET requests with bounds on both body size and total time. Get fills
 * an Exchange, and its two callers judge it differently: SendRequest accepts a text reply that
 * ended early, while GetToBuffer insists on every announced byte.
 */
#include "CHttpClient.h"

#include "Clock.h"
#include "HttpTransport.h"
#include "SecureWipe.h"
#include "Text.h"

namespace varkel::event {

struct CHttpClient::Exchange {
    long status = 0;
    std::vector<uint8_t> body;
    int64_t contentLength = -1;
    bool complete = false;   // read to its end (or to a close before Content-Length)
    bool cutShort = false;   // the peer closed before Content-Length bytes
};

void CHttpClient::SetConnectParameter(const std::string& host, uint16_t port, const std::string& user,
                                      const std::string& password)
{
    endpoint_.Set(host, port, user, password);
}

void CHttpClient::SetTimeouts(int32_t connectMs, int32_t receiveMs)
{
    connectTimeoutMs_ = connectMs;
    receiveTimeoutMs_ = receiveMs;
}

bool CHttpClient::Get(const std::string& url, size_t cap, int64_t totalMs, Exchange& out)
{
    if (url.empty())
        return false;
    varkel::http::Request request;
    request.method = "GET";
    request.url = url;
    request.userAgent = kUserAgent;
    request.http10 = true;
    // 0 or a negative value other than -1 would mean "no limit" to some
    // layers: the transport's finite default applies instead.
    request.connectTimeoutMs = connectTimeoutMs_ > 0 ? connectTimeoutMs_ : -1;
    request.receiveTimeoutMs = receiveTimeoutMs_ > 0 ? receiveTimeoutMs_ : -1;
    request.headers.push_back(endpoint_.AuthHeader());
    request.maxBody = cap;
    request.caFile = hooks_.caFile;
    request.connectTo = hooks_.connectTo;
    const varkel::Deadline deadline(totalMs);
    // The deadline is checked only when data arrives; a silent peer is left to the receive
    // time-out. Bytes of a reply other than 200 are dropped, so an error page never reaches
    // out.body.
    request.sink = [&out, &deadline](long status, const char* data, size_t len) {
        if (deadline.Expired())
            return false;
        if (status == 200)
            out.body.insert(out.body.end(), data, data + len);
        return true;
    };
    const varkel::http::Result result = varkel::http::Perform(request);
    // The headers carry the credentials, so they are wiped as soon as the request is over,
    // whatever its result.
    varkel::SecureWipe(request.headers);
    out.status = result.status;
    out.contentLength = result.contentLength;
    out.cutShort = result.bodyCutShort;
    out.complete = result.outcome == varkel::http::Outcome::Ok || result.bodyCutShort;
    // True speaks for the status alone; callers must also look at complete.
    return result.status == 200;
}

bool CHttpClient::SendRequest(const std::string& url, std::string& reply)
{
    reply.clear();
    std::string escaped;
    escaped.reserve(url.size());
    // Only spaces are replaced: escaping '%' too would encode the already encoded fields twice.
    for (char c : url) {
        if (c == ' ')
            escaped += "%20";
        else
            escaped += c;
    }
    Exchange ex;
    if (!Get(escaped, kMaxTextReply, kTextTotalMs, ex) || !ex.complete || ex.body.empty())
        return false;
    size_t length = ex.body.size();
    // Drops bytes beyond the announced length: with Content-Length 100 and 120 received, the first
    // 100 count. A missing or zero length keeps the whole body.
    if (ex.contentLength > 0 && static_cast<uint64_t>(ex.contentLength) < length)
        length = static_cast<size_t>(ex.contentLength);
    reply = varkel::text::SanitizeUtf8(std::string_view(reinterpret_cast<const char*>(ex.body.data()), length));
    return true;
}

bool CHttpClient::GetToBuffer(const std::string& url, std::vector<uint8_t>& buffer)
{
    buffer.clear();
    Exchange ex;
    if (!Get(url, kMaxImage, kImageTotalMs, ex) || !ex.complete || ex.cutShort)
        return false;
    // An image needs a positive Content-Length, as without one a truncated image could not be told
    // from a whole one.
    if (ex.contentLength <= 0 || ex.body.size() < static_cast<uint64_t>(ex.contentLength))
        return false;
    // Never grows the body, because the check above ensured at least this many bytes; it only cuts
    // a surplus.
    ex.body.resize(static_cast<size_t>(ex.contentLength));
    buffer = std::move(ex.body);
    return true;
}

} // namespace varkel::event
