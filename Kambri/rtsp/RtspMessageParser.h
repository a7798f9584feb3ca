// Splits the byte stream of an RTSP connection into messages. Robust to what
// cameras do: interleaved data between responses, requests from the server,
// messages split across reads, bare LF line ends, odd or missing headers.
// Every length is bounded; what cannot be a message is skipped.
#pragma once

#include "RtspMessage.h"

#include <cstddef>
#include <cstdint>

namespace kambri::rtsp {

class RtspMessageParser {
public:
    static constexpr size_t kMaxHeaderBytes = 16 * 1024;
    static constexpr size_t kMaxBodyBytes = 256 * 1024;
    static constexpr size_t kMaxHeaders = 64;

    enum class Result {
        NeedMore,   // the front of the input is an incomplete message
        Message,    // msg holds a message of `consumed` bytes
        Skipped,    // `consumed` bytes at the front were not a message
        Dropped,    // a response or request too large to take in: msg.kind is
                    // set (and its status and headers, when the header block
                    // fitted); `consumed` bytes of it were passed over
    };

    // Looks at the input from its start. Interleaved data points into `data`.
    static Result Parse(const uint8_t* data, size_t len, RtspMessage& msg, size_t& consumed);
};

} // namespace kambri::rtsp
