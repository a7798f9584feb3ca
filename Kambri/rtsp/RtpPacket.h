// A received RTP packet (RFC 3550), parsed in place: header fields and the
// payload with CSRCs, extension and padding removed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kambri::rtsp {

struct RtpPacket {
    uint8_t payloadType = 0;
    bool marker = false;
    uint16_t sequenceNumber = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    const uint8_t* payload = nullptr;
    size_t payloadLength = 0;

    // False for anything that is not a well-formed version-2 RTP packet.
    static bool Parse(const uint8_t* data, size_t len, RtpPacket& out) noexcept;
};

} // namespace kambri::rtsp
