// Turns the payloads of in-order RTP packets into frames. One implementation
// per payload format; every length is checked against the packet.
#pragma once

#include "FrameWriter.h"
#include "RtpPacket.h"

namespace kambri::rtsp {

class RtpDepacketizer {
public:
    virtual ~RtpDepacketizer() = default;
    // One packet, in sequence order; `lost` is true when packets before this
    // one never came, so a frame in progress is damaged.
    virtual void Packet(const RtpPacket& packet, bool lost, FrameWriter& out) = 0;
};

} // namespace kambri::rtsp
