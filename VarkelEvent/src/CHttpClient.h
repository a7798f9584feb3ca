// The event library's HTTP client for the camera's CGI pages: GET only, one
// complete HTTP/1.0 exchange per request, a text reply or the bytes of an
// image. Every reply is capped in size and in time, so a camera that sends
// without end cannot hold a caller's thread or its memory.
#pragma once

#include "CameraEndpoint.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace varkel::event {

class CHttpClient {
public:
    static constexpr const char* kUserAgent = "quenta-tech";
    static constexpr size_t kMaxTextReply = 1024 * 1024;
    static constexpr size_t kMaxImage = 16u * 1024 * 1024;
    // Whole-exchange limits on top of the connect and silence time-outs.
    static constexpr int64_t kTextTotalMs = 30000;
    static constexpr int64_t kImageTotalMs = 120000;

    CHttpClient() = default;
    ~CHttpClient() = default;
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    // Stores the values and rebuilds the Basic authorisation header (also for
    // an empty user and password).
    void SetConnectParameter(const std::string& host, uint16_t port, const std::string& user,
                             const std::string& password);
    const std::string& Host() const { return endpoint_.Host(); }
    uint16_t Port() const { return endpoint_.Port(); }
    const std::string& User() const { return endpoint_.User(); }
    const std::string& Password() const { return endpoint_.Password(); }
    const std::string& ExtraHeader() const { return endpoint_.AuthHeader(); }

    // Milliseconds; -1 leaves the transport's default.
    void SetTimeouts(int32_t connectMs, int32_t receiveMs);
    int32_t ConnectTimeoutMs() const { return connectTimeoutMs_; }
    int32_t ReceiveTimeoutMs() const { return receiveTimeoutMs_; }

    // "http://host:port/path" ("https://" and no port for 443, no port for
    // 80); empty when the host could reshape the URL.
    std::string MakeUrl(const std::string& path) const { return endpoint_.Url(path); }

    // GET with a text reply (UTF-8, invalid bytes replaced). True when the
    // camera answered 200 with at least one body byte.
    bool SendRequest(const std::string& url, std::string& reply);
    // GET of bytes whose Content-Length is announced and arrives whole.
    bool GetToBuffer(const std::string& url, std::vector<uint8_t>& buffer);

    // Test seams: a CA bundle to trust and connection redirections (to reach
    // an HTTPS test camera that cannot bind port 443).
    struct TestHooks {
        std::string caFile;
        std::vector<std::string> connectTo;
    };
    void SetTestHooks(TestHooks hooks) { hooks_ = std::move(hooks); }

private:
    struct Exchange;
    bool Get(const std::string& url, size_t cap, int64_t totalMs, Exchange& out);

    varkel::CameraEndpoint endpoint_;
    int32_t connectTimeoutMs_ = -1;
    int32_t receiveTimeoutMs_ = -1;
    TestHooks hooks_;
};

} // namespace varkel::event
