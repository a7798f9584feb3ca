// Motion JPEG over RTP (RFC 2435). The JPEG headers the payload leaves out are
// rebuilt in front of the scan: quantisation tables from Q (Q < 128) or from
// the packet (Q >= 128, cached per Q when sent with length 0 later; a single
// table serves luma and chroma alike), the
// restart interval (types 64-127), a baseline start of frame for types 0
// (4:2:2) and 1 (4:2:0), and the default Huffman tables. A frame with a gap
// in its fragment offsets is dropped. A side past 2,040 pixels does not fit
// the header's byte and comes as 0; the size the SDP gave stands in for it.
#pragma once

#include "RtpDepacketizer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kambri::rtsp {

class JpegRtpDepacketizer final : public RtpDepacketizer {
public:
    static constexpr size_t kMaxHeaderBytes = 1024;

    // The picture size from the SDP (0 when it gave none), used for a side
    // the RTP header carries as 0.
    explicit JpegRtpDepacketizer(unsigned sdpWidth = 0, unsigned sdpHeight = 0) noexcept
        : sdpWidth_(sdpWidth), sdpHeight_(sdpHeight)
    {
    }

    void Packet(const RtpPacket& packet, bool lost, FrameWriter& out) override;

    // The JPEG headers (SOI to SOS) for a frame; returns their length.
    // `tables` holds the luma then the chroma table, 64 bytes each (128 when
    // the table's bit in `precision` is set), in zig-zag order.
    static size_t MakeHeaders(uint8_t* out, unsigned type, unsigned width, unsigned height,
                              const uint8_t* tables, unsigned precision, unsigned restartInterval);
    // The two 8-bit tables (luma, chroma) that Q 1..99 stands for.
    static void MakeTablesFromQ(unsigned q, uint8_t tables[128]);

private:
    unsigned sdpWidth_;
    unsigned sdpHeight_;
    bool scanBegun_ = false;
    uint32_t scanBytes_ = 0;
    uint8_t last2_[2] = {0, 0};
    // In-band tables seen for Q 128..254, reused when a later frame sends
    // the same Q with a table length of 0.
    struct CachedTables {
        bool valid = false;
        unsigned precision = 0;
        std::vector<uint8_t> data;
    };
    std::array<CachedTables, 128> cache_{};
};

} // namespace kambri::rtsp
