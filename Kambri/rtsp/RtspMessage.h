// One message read from an RTSP connection: a response, a request sent by the
// server, or a frame of interleaved RTP/RTCP data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kambri::rtsp {

struct RtspMessage {
    enum class Kind { Response, Request, Interleaved };

    Kind kind = Kind::Response;
    int status = 0;          // response: the status code
    std::string reason;      // response: the reason phrase
    std::string method;      // request: the method
    std::string uri;         // request: the request URI
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    uint8_t channel = 0;            // interleaved: the channel id
    const uint8_t* data = nullptr;  // interleaved: points into the parsed input
    size_t dataLength = 0;

    // The value of the first header of that name (case-blind), or null.
    const std::string* Header(std::string_view name) const noexcept;
    // The CSeq header as a number; -1 when missing or not a number.
    long CSeq() const noexcept;
};

} // namespace kambri::rtsp
