// The time constants of a session's RTSP exchange, in seconds, and the length
// of one second. A session takes them from its creator before it connects;
// tests shorten the second so that time-outs pass in a moment.
#pragma once

#include <cstdint>

struct KambriTimings {
    int64_t msPerSecond = 1000;
    uint32_t replyTimeoutSeconds = 30;   // a request without an answer fails
    uint32_t keepAliveSeconds = 50;      // GET_PARAMETER while frames arrive
    uint32_t minKeepAliveSeconds = 5;    // floor of a keep-alive shortened by a Session time-out
};
