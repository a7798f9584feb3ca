// The streaming library's HTTP client: the camera's address, port and
// credentials with the Basic header made from them, and one GET of a
// multipart stream whose parts go to a callback as they complete.
#pragma once

#include "CMultipartReader.h"
#include "CameraEndpoint.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varkel::streamer {

class CHttpClient {
public:
    static constexpr const char* kUserAgent = "quenta-tech";
    static constexpr uint32_t kNotSet = 0xFFFFFFFFu;

    enum class End {
        Stopped,     // the stop flag was set
        Refused,     // no connection, or a status other than 200 (401 included)
        Closed,      // the camera ended the stream
        TimedOut,    // nothing arrived within the receive time-out
        BadPart,     // a malformed or oversized part
        Failed,      // any other failure
    };

    using PartCallback = std::function<void(std::vector<uint8_t>&& part)>;

    CHttpClient() = default;
    ~CHttpClient() = default;
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    void SetConnectParameter(const char* host, uint16_t port, const char* user, const char* password);
    static std::string MakeUrl(const std::string& host, uint16_t port, const std::string& path);

    // Milliseconds of silence that end the stream; kNotSet: the default (30 s).
    void SetReceiveTimeout(uint32_t ms) noexcept { receiveTimeoutMs_ = ms; }
    uint32_t ReceiveTimeout() const noexcept { return receiveTimeoutMs_; }

    // One GET of url; each complete part goes to onPart until the stream
    // ends, something fails or stop is set (which also aborts a read in
    // progress, within about a second).
    End ReadStream(const std::string& url, const std::atomic<bool>& stop, const PartCallback& onPart) const;

    const std::string& Host() const noexcept { return endpoint_.Host(); }
    uint16_t Port() const noexcept { return endpoint_.Port(); }
    const std::string& ExtraHeader() const noexcept { return endpoint_.AuthHeader(); }
    // Tests: the certificates an https stream is checked against.
    void SetCaFile(std::string path) { caFile_ = std::move(path); }

private:
    varkel::CameraEndpoint endpoint_;
    uint32_t receiveTimeoutMs_ = kNotSet;
    std::string caFile_;
};

} // namespace varkel::streamer
