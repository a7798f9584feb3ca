// One complete HTTP exchange over libcurl: one easy handle per request,
// nothing kept open. The kit's HTTP clients (camera control, streaming,
// events) build their requests on this.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace varkel::http {

// Time-outs used when a request leaves its time-out at -1.
inline constexpr int kDefaultConnectTimeoutMs = 60000;
inline constexpr int kDefaultReceiveTimeoutMs = 30000;
// Largest reply body collected in memory.
inline constexpr size_t kDefaultMaxBody = 16u * 1024 * 1024;

struct Request {
    std::string method = "GET";
    std::string url;                    // http:// or https:// only
    std::vector<std::string> headers;   // "Name: value", sent as given
    std::string userAgent;
    const void* body = nullptr;         // optional request body
    size_t bodyLength = 0;
    bool http10 = true;
    int connectTimeoutMs = -1;          // -1: kDefaultConnectTimeoutMs
    int receiveTimeoutMs = -1;          // inactivity limit; -1: kDefaultReceiveTimeoutMs
    // 0: none. Otherwise, once connect plus receive time-out have passed,
    // each further receive time-out must move at least this many body bytes
    // (sent and received together), or the transfer ends as Outcome::Timeout:
    // a peer that trickles cannot hold a long transfer for ever.
    size_t minBytesPerReceiveTimeout = 0;
    size_t maxBody = kDefaultMaxBody;   // more fails the request (BodyTooLarge)
    // When set, body bytes go here (with the reply's status) instead of into
    // Result::body; returning false stops the transfer (Outcome::Aborted).
    std::function<bool(long status, const char* data, size_t len)> sink;
    // Set from another thread to abort the transfer promptly.
    const std::atomic<bool>* abort = nullptr;
    // Test seams: a CA bundle to trust instead of the system's, and
    // "HOST:PORT:CONNECT-HOST:CONNECT-PORT" redirections of the connection.
    std::string caFile;
    std::vector<std::string> connectTo;
};

enum class Outcome {
    Ok,              // a status line was read and the body read to its end
    UrlRejected,     // malformed URL or a scheme other than http/https
    ConnectFailed,   // refused, unreachable, name not resolved, connect time-out
    TlsFailed,       // handshake failed or the certificate was refused
    NoReply,         // the server closed without a reply, or its reply was not HTTP
    Timeout,         // the receive inactivity limit or the rate floor was passed
    BodyTooLarge,    // the body passed Request::maxBody
    Aborted,         // Request::abort was set, or the sink refused data
    TransferFailed,  // another transfer error, possibly in the middle of the body
};

struct Result {
    Outcome outcome = Outcome::TransferFailed;
    long status = 0;            // 0 when no status line was read
    std::string body;           // unless Request::sink was set; grown without leaving unwiped copies
    uint64_t bodyBytes = 0;     // bytes received (also with a sink)
    int64_t contentLength = -1; // -1 when not announced
    bool bodyCutShort = false;  // the connection ended before Content-Length bytes
};

Result Perform(const Request& request);

// Parses the scheme, host and port of a URL; false for anything but http/https.
bool SplitUrl(const std::string& url, std::string* scheme, std::string* host, unsigned* port);

} // namespace varkel::http
