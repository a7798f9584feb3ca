// H.264 over RTP (RFC 6184): single NAL units, STAP-A and FU-A. Each NAL unit
// becomes one frame without start code; a fragmented unit that lost a piece
// is dropped whole. STAP-B, MTAP and FU-B (interleaved mode) are ignored.
#pragma once

#include "RtpDepacketizer.h"

namespace kambri::rtsp {

class H264RtpDepacketizer final : public RtpDepacketizer {
public:
    void Packet(const RtpPacket& packet, bool lost, FrameWriter& out) override;

private:
    bool inFragment_ = false;
};

} // namespace kambri::rtsp
