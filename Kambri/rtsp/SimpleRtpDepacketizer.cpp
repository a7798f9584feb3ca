/*
 * Turns each non-empty RTP payload into one frame with the packet's timestamp and marker.
 */
#include "SimpleRtpDepacketizer.h"

namespace kambri::rtsp {

void SimpleRtpDepacketizer::Packet(const RtpPacket& p, bool /*lost*/, FrameWriter& out)
{
    if (p.payloadLength == 0)
        return;
    out.Begin();
    out.Append(p.payload, p.payloadLength);
    out.Complete(p.timestamp, p.marker);
}

} // namespace kambri::rtsp
