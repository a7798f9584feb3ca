/*
 * Appends payloads to one open frame until a packet with the marker bit completes it under that
 * packet's timestamp.
 */
#include "Mpeg4RtpDepacketizer.h"

namespace kambri::rtsp {

void Mpeg4RtpDepacketizer::Packet(const RtpPacket& p, bool lost, FrameWriter& out)
{
    if (lost) {
        if (out.InFrame())
            out.Abort();
        waitForMarker_ = true;
    }
    if (waitForMarker_) {
        // This marker ends the damaged frame, so its packet is dropped too.
        if (p.marker)
            waitForMarker_ = false;
        return;
    }
    if (!out.InFrame())
        out.Begin();
    out.Append(p.payload, p.payloadLength);
    if (p.marker)
        out.Complete(p.timestamp, true);
}

} // namespace kambri::rtsp
