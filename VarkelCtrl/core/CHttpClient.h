// A camera's HTTP client: address, port, credentials, the ready-made Basic
// authorisation header, the time-outs of the next request and the status of
// the last exchange. One complete HTTP/1.0 exchange per request; nothing is
// kept open between requests. No lock: one thread uses a handle at a time.
#pragma once

#include "CameraEndpoint.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varkel::http {
struct Request;
struct Result;
}

enum HTTP_VERB : int32_t {
    HTTP_VERB_GET = 0,
    HTTP_VERB_POST = 1,
    HTTP_VERB_PUT = 2,
    HTTP_VERB_DELETE = 3,
    HTTP_VERB_HEAD = 4,
    HTTP_VERB_OPTIONS = 5,
    HTTP_VERB_PATCH = 6,
};

// Outcome of a download into a caller's buffer.
enum class FetchResult {
    Ok,            // status 200 and the whole body fitted
    Failed,        // no 200, or the transfer broke off (also before its Content-Length)
    TooSmall,      // status 200, but the body is larger than the buffer (which holds its start)
};

class CHttpClient {
public:
    static constexpr const char* kUserAgent = "VarkelCtrl";
    // Time-outs of a request that leaves them at -1 (or 0).
    static constexpr int32_t kDefaultConnectSeconds = 10;
    static constexpr int32_t kDefaultReceiveSeconds = 30;
    // The rate floor of every exchange, document or raw: once connect plus
    // receive time-out have passed, fewer bytes than this moving in a
    // receive time-out end it as no answer. Far below any real link (1 KiB
    // in 3 s is 341 bytes/s); it only ends a camera that trickles.
    static constexpr size_t kMinBytesPerReceiveTimeout = 1024;

    CHttpClient() = default;
    ~CHttpClient() = default;
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    void SetConnectParameter(const std::string& host, uint16_t port, const std::string& user,
                             const std::string& password);
    void GetConnectParameter(std::string* host, uint16_t* port, std::string* user,
                             std::string* password) const;

    // Seconds; -1 keeps the client's default (above). Stored in
    // milliseconds, clamped so that the product never overflows. Each ends,
    // as no answer (status 0): the connect time-out a connection not made;
    // the receive time-out a silence of that length (no byte moving either
    // way). No exchange has a whole limit, so a long list or a large image
    // is never cut: besides silence only the rate floor above ends one.
    void SetTimeouts(int32_t connectSeconds, int32_t receiveSeconds);
    int32_t ConnectTimeoutMs() const { return connectTimeoutMs_; }
    int32_t ReceiveTimeoutMs() const { return receiveTimeoutMs_; }

    // True, with the status, only when the last status lies in 100..505.
    bool GetLastStatus(int32_t* status) const;
    int32_t LastStatusRaw() const { return lastStatus_; }

    // The full URL of a resource path ("/PSIA/..."); empty when the stored
    // host cannot form a URL safely.
    std::string MakeUrl(const std::string& path) const;

    // One exchange. body may be null; bodyLength 0 means up to its zero.
    // True when the camera answered 200 and at least one body byte arrived
    // (or the reboot rule applied). The reply is UTF-8, invalid bytes replaced.
    // A 200 whose body ends before its Content-Length is no proper reply
    // (status 0); another status is kept as it came. Without a
    // Content-Length the body runs to the connection's end. Bounded by
    // silence and the rate floor (SetTimeouts), and in size by the
    // transport's 16 MiB cap.
    bool SendRequest(const std::string& url, std::string& response, int32_t verb,
                     const void* body = nullptr, size_t bodyLength = 0);

    // GET straight into the caller's buffer; never writes past capacity. A
    // body cut short of its Content-Length fails as SendRequest's does.
    // Bounded by silence and the rate floor, as SendRequest is.
    FetchResult GetToBuffer(const std::string& url, void* buffer, size_t capacity, uint64_t* bytesRead);

    // Utilities.
    static std::string BuildUrl(const std::string& host, const std::string& path, uint16_t port);
    static std::string GetVerbText(int32_t verb);
    static bool IsSafeHost(const std::string& host);

    // Test seams: trust anchors, connection redirection (used to reach an
    // HTTPS test camera that cannot bind port 443) and a look at each request
    // before it is sent.
    struct TestHooks {
        std::string caFile;
        std::vector<std::string> connectTo;
        std::function<void(const varkel::http::Request&)> observer;
    };
    void SetTestHooks(TestHooks hooks) { hooks_ = std::move(hooks); }

private:
    void PrepareRequest(varkel::http::Request& request, const std::string& url, int32_t verb) const;
    // The transfer, within the bounds the request carries; a time-out leaves
    // status 0. The request's headers are wiped afterwards.
    varkel::http::Result Perform(varkel::http::Request& request) const;

    varkel::CameraEndpoint endpoint_;
    int32_t lastStatus_ = 0;
    int32_t connectTimeoutMs_ = -1;
    int32_t receiveTimeoutMs_ = -1;
    TestHooks hooks_;
};
