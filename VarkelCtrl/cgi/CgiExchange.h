// One exchange with a camera's CGI page: 3 s to connect and 3 s to receive,
// GET without a body (configuration import alone POSTs), text or raw reply.
// A query may carry a password, so the URL is wiped once the exchange is
// over and is never logged.
#pragma once

#include "CHttpClient.h"
#include "CgiService.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace varkel::cgi {

inline constexpr int32_t kConnectSeconds = 3;
inline constexpr int32_t kReceiveSeconds = 3;

// A text exchange: true for status 200 with a body. `pathAndQuery` is wiped.
bool Exchange(CHttpClient& client, std::string& pathAndQuery, std::string& reply);

// A POST of `length` bytes, sent unchanged.
bool Post(CHttpClient& client, std::string& pathAndQuery, const void* body, size_t length, std::string& reply);

// A raw exchange straight into the caller's buffer, never past `capacity`.
FetchResult Fetch(CHttpClient& client, std::string& pathAndQuery, void* buffer, size_t capacity, uint64_t* bytes);

// A service's request without parameters; true for status 200 with a body.
// The reply may hold a password: callers wipe it (psia::ScopedWipe).
bool Query(CHttpClient& client, const Service& service, std::string& reply);

// A write or command: the encoded query, sent; false without a request when
// a number has no word. With `needsOk` the reply must hold "OK" as well.
bool Send(CHttpClient& client, const Service& service, std::span<const Arg> args, bool needsOk = false);

// A read: the request, then Decode; the reply is wiped afterwards.
Decoded Read(CHttpClient& client, const Service& service, std::span<const Key> keys, std::span<const Out> outs);

// The letters "OK" anywhere in a reply (letter case counts).
inline bool HasOk(std::string_view reply) noexcept
{
    return reply.find("OK") != std::string_view::npos;
}

} // namespace varkel::cgi
