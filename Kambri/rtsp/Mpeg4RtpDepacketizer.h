// MPEG-4 Part 2 video over RTP (RFC 3016), and any other video framed the
// same way: a frame is the payloads up to the packet with the marker bit.
// After a loss, everything up to the next marker is dropped.
#pragma once

#include "RtpDepacketizer.h"

namespace kambri::rtsp {

class Mpeg4RtpDepacketizer final : public RtpDepacketizer {
public:
    void Packet(const RtpPacket& packet, bool lost, FrameWriter& out) override;

private:
    bool waitForMarker_ = false;
};

} // namespace kambri::rtsp
