// Audio whose every packet is one frame (G.711, L16 and other audio).
#pragma once

#include "RtpDepacketizer.h"

namespace kambri::rtsp {

class SimpleRtpDepacketizer final : public RtpDepacketizer {
public:
    void Packet(const RtpPacket& packet, bool lost, FrameWriter& out) override;
};

} // namespace kambri::rtsp
