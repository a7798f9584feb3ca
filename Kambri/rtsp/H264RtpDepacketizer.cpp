#include "H264RtpDepacketizer.h"

namespace kambri::rtsp {

void H264RtpDepacketizer::Packet(const RtpPacket& p, bool lost, FrameWriter& out)
{
    if (lost && inFragment_) {
        out.Abort();
        inFragment_ = false;
    }
    const uint8_t* d = p.payload;
    const size_t n = p.payloadLength;
    if (n < 1)
        return;
    const unsigned type = d[0] & 0x1F;
    if (type >= 1 && type <= 23) {
        if (inFragment_) {
            out.Abort();   // the unit in progress never got its end
            inFragment_ = false;
        }
        out.Begin();
        out.Append(d, n);
        out.Complete(p.timestamp, p.marker);
        return;
    }
    if (type == 24) {   // STAP-A: [size16][NAL]...
        if (inFragment_) {
            out.Abort();
            inFragment_ = false;
        }
        // The size of the unit whose size field is at i; 0 for none (a
        // damaged aggregate: the rest is unusable).
        const auto unitAt = [d, n](size_t i) -> size_t {
            if (i + 2 > n)
                return 0;
            const size_t size = (static_cast<size_t>(d[i]) << 8) | d[i + 1];
            return size <= n - i - 2 ? size : 0;
        };
        for (size_t i = 1, size = unitAt(1); size != 0; size = unitAt(i)) {
            out.Begin();
            out.Append(d + i + 2, size);
            i += 2 + size;
            // The marker is the packet's: only its last unit ends there.
            out.Complete(p.timestamp, p.marker && unitAt(i) == 0);
        }
        return;
    }
    if (type == 28) {   // FU-A
        if (n < 2)
            return;
        const uint8_t indicator = d[0];
        const uint8_t header = d[1];
        const bool start = (header & 0x80) != 0;
        const bool end = (header & 0x40) != 0;
        if (start) {
            if (inFragment_)
                out.Abort();
            const uint8_t nal = static_cast<uint8_t>((indicator & 0xE0) | (header & 0x1F));
            out.Begin();
            out.Append(&nal, 1);
            inFragment_ = true;
        } else if (!inFragment_) {
            return;   // a piece of a unit whose start we never saw
        }
        out.Append(d + 2, n - 2);
        if (end) {
            inFragment_ = false;
            out.Complete(p.timestamp, p.marker);
        }
        return;
    }
    // 25-27 and 29 belong to the interleaved mode, 0 and 30-31 are reserved.
}

} // namespace kambri::rtsp
