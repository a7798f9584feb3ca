/*
 * Checks the lengths of header, extension and padding before filling in the fields, so a refused
 * packet leaves the output untouched.
 */
#include "RtpPacket.h"

namespace kambri::rtsp {

bool RtpPacket::Parse(const uint8_t* d, size_t len, RtpPacket& out) noexcept
{
    if (len < 12 || (d[0] >> 6) != 2)
        return false;
    const size_t csrcCount = d[0] & 0x0F;
    size_t header = 12 + 4 * csrcCount;
    if (len < header)
        return false;
    if (d[0] & 0x10) {
        if (len < header + 4)
            return false;
        const size_t extWords = (static_cast<size_t>(d[header + 2]) << 8) | d[header + 3];
        // The extension has a four-byte header of its own, not counted in its length: two CSRCs
        // and one extension word make 12 + 8 + 8 = 28 bytes.
        header += 4 + 4 * extWords;
        if (len < header)
            return false;
    }
    size_t end = len;
    if (d[0] & 0x20) {
        // The last byte counts the padding including itself, so 0 is invalid; padding may fill all
        // the space after the header, leaving an empty payload.
        const size_t padding = d[len - 1];
        if (padding == 0 || padding > len - header)
            return false;
        end -= padding;
    }
    out.payloadType = d[1] & 0x7F;
    out.marker = (d[1] & 0x80) != 0;
    out.sequenceNumber = static_cast<uint16_t>((d[2] << 8) | d[3]);
    out.timestamp = (static_cast<uint32_t>(d[4]) << 24) | (static_cast<uint32_t>(d[5]) << 16) |
                    (static_cast<uint32_t>(d[6]) << 8) | d[7];
    out.ssrc = (static_cast<uint32_t>(d[8]) << 24) | (static_cast<uint32_t>(d[9]) << 16) |
               (static_cast<uint32_t>(d[10]) << 8) | d[11];
    // Points into the caller's buffer, which must stay unchanged while the payload is in use.
    out.payload = d + header;
    out.payloadLength = end - header;
    return true;
}

} // namespace kambri::rtsp
