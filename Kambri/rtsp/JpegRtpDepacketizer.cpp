/*
 * Rebuilds whole JPEG images from RTP packets and writes them through a FrameWriter. The packet at
 * fragment offset 0 settles the quantisation tables, writes a new header and opens the scan; later
 * packets are appended only while their offset equals the scan bytes received so far. The marker
 * bit closes the frame. The open-scan flag, byte count, last two bytes and table cache carry over
 * between calls, so one stream's packets must arrive in order at one object.
 */
#include "JpegRtpDepacketizer.h"

#include <cstring>

namespace kambri::rtsp {
namespace {

// The example tables of ITU-T T.81 Annex K, in zig-zag order.
constexpr uint8_t kLumaQuantizer[64] = {
    16, 11, 12, 14, 12, 10, 16, 14, 13, 14, 18, 17, 16, 19, 24, 40,
    26, 24, 22, 22, 24, 49, 35, 37, 29, 40, 58, 51, 61, 60, 57, 51,
    56, 55, 64, 72, 92, 78, 64, 68, 87, 69, 55, 56, 80, 109, 81, 87,
    95, 98, 103, 104, 103, 62, 77, 113, 121, 112, 100, 120, 92, 101, 103, 99};
constexpr uint8_t kChromaQuantizer[64] = {
    17, 18, 18, 24, 21, 24, 47, 26, 26, 47, 99, 66, 56, 66, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// The typical Huffman tables of ITU-T T.81 Annex K.3.
constexpr uint8_t kLumDcCodelens[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kLumDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kChmDcCodelens[16] = {0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr uint8_t kChmDcSymbols[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr uint8_t kLumAcCodelens[16] = {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d};
constexpr uint8_t kLumAcSymbols[162] = {
    0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07,
    0x22, 0x71, 0x14, 0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0,
    0x24, 0x33, 0x62, 0x72, 0x82, 0x09, 0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28,
    0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49,
    0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69,
    0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89,
    0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
    0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5,
    0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2,
    0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa};
constexpr uint8_t kChmAcCodelens[16] = {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77};
constexpr uint8_t kChmAcSymbols[162] = {
    0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71,
    0x13, 0x22, 0x32, 0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0,
    0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16, 0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26,
    0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68,
    0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5,
    0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3,
    0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda,
    0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8,
    0xf9, 0xfa};

// High byte first, as JPEG segment fields need. Returns the position after the two bytes, so the
// caller can go on writing from there.
uint8_t* Put16(uint8_t* p, unsigned v)
{
    *p++ = static_cast<uint8_t>(v >> 8);
    *p++ = static_cast<uint8_t>(v);
    return p;
}

uint8_t* PutHuffmanTable(uint8_t* p, const uint8_t* codelens, const uint8_t* symbols, size_t nsymbols,
                         unsigned tableClass, unsigned id)
{
    *p++ = 0xFF;
    *p++ = 0xC4;
    // The length counts itself, the class and id byte, the 16 code counts and the symbols, but not
    // the marker: 3 + 16 + 12 = 31 for a DC table, 181 for an AC table.
    p = Put16(p, static_cast<unsigned>(3 + 16 + nsymbols));
    *p++ = static_cast<uint8_t>((tableClass << 4) | id);
    std::memcpy(p, codelens, 16);
    p += 16;
    std::memcpy(p, symbols, nsymbols);
    return p + nsymbols;
}

size_t TablesLength(unsigned precision)
{
    // Bit 0 stands for luma and bit 1 for chroma; a set bit means 16-bit entries. Precision 0
    // gives 128 bytes, 1 or 2 gives 192, 3 gives 256.
    return ((precision & 1) ? 128u : 64u) + ((precision & 2) ? 128u : 64u);
}

} // namespace

void JpegRtpDepacketizer::MakeTablesFromQ(unsigned q, uint8_t tables[128])
{
    // Q 0 would divide by zero below, so it counts as 1.
    if (q < 1)
        q = 1;
    if (q > 99)
        q = 99;
    // A percentage applied to the base tables: Q 25 gives 200 and doubles them, Q 50 gives 100 and
    // keeps them, Q 75 gives 50 and halves them.
    const unsigned factor = q < 50 ? 5000 / q : 200 - q * 2;
    for (int i = 0; i < 64; ++i) {
        unsigned lq = (kLumaQuantizer[i] * factor + 50) / 100;
        unsigned cq = (kChromaQuantizer[i] * factor + 50) / 100;
        // A quantiser of 0 is not valid and an 8-bit entry ends at 255. The first luma value, 16,
        // scales to 800 at Q 1 and is stored as 255; at Q 99 it scales to 0 and is stored as 1.
        tables[i] = static_cast<uint8_t>(lq < 1 ? 1 : lq > 255 ? 255 : lq);
        tables[64 + i] = static_cast<uint8_t>(cq < 1 ? 1 : cq > 255 ? 255 : cq);
    }
}

// The caller provides the room in out. The longest result, with two 16-bit tables and a restart
// interval, is 739 bytes, which fits kMaxHeaderBytes.
size_t JpegRtpDepacketizer::MakeHeaders(uint8_t* out, unsigned type, unsigned width, unsigned height,
                                        const uint8_t* tables, unsigned precision, unsigned restartInterval)
{
    uint8_t* p = out;
    *p++ = 0xFF;
    *p++ = 0xD8;   // SOI
    const uint8_t* table = tables;
    for (unsigned id = 0; id < 2; ++id) {
        const bool wide = (precision >> id) & 1;
        const unsigned len = wide ? 128 : 64;
        *p++ = 0xFF;
        *p++ = 0xDB;   // DQT
        p = Put16(p, 3 + len);
        *p++ = static_cast<uint8_t>((wide ? 0x10 : 0x00) | id);
        std::memcpy(p, table, len);
        p += len;
        // Moves by this table's own length, since the two may differ: with precision 2 the chroma
        // table starts at byte 64 and is 128 bytes long.
        table += len;
    }
    // An interval of 0 means the scan has no restart markers, so the segment is left out.
    if (restartInterval != 0) {
        *p++ = 0xFF;
        *p++ = 0xDD;   // DRI
        p = Put16(p, 4);
        p = Put16(p, restartInterval);
    }
    *p++ = 0xFF;
    *p++ = 0xC0;   // SOF0
    p = Put16(p, 17);
    *p++ = 8;
    // JPEG puts the height before the width.
    p = Put16(p, height);
    p = Put16(p, width);
    *p++ = 3;
    *p++ = 1;
    *p++ = type == 0 ? 0x21 : 0x22;   // 4:2:2 or 4:2:0
    *p++ = 0;
    *p++ = 2;
    *p++ = 0x11;
    *p++ = 1;
    *p++ = 3;
    *p++ = 0x11;
    *p++ = 1;
    // Class 0 is DC and 1 is AC; id 0 is luma and 1 is chroma. The scan header below picks tables
    // by these ids, so both places must change together.
    p = PutHuffmanTable(p, kLumDcCodelens, kLumDcSymbols, sizeof kLumDcSymbols, 0, 0);
    p = PutHuffmanTable(p, kLumAcCodelens, kLumAcSymbols, sizeof kLumAcSymbols, 1, 0);
    p = PutHuffmanTable(p, kChmDcCodelens, kChmDcSymbols, sizeof kChmDcSymbols, 0, 1);
    p = PutHuffmanTable(p, kChmAcCodelens, kChmAcSymbols, sizeof kChmAcSymbols, 1, 1);
    *p++ = 0xFF;
    *p++ = 0xDA;   // SOS
    p = Put16(p, 12);
    *p++ = 3;
    *p++ = 1;
    *p++ = 0x00;
    *p++ = 2;
    *p++ = 0x11;
    *p++ = 3;
    *p++ = 0x11;
    *p++ = 0;
    *p++ = 63;
    *p++ = 0;
    return static_cast<size_t>(p - out);
}

void JpegRtpDepacketizer::Packet(const RtpPacket& pkt, bool lost, FrameWriter& out)
{
    // A hole in the scan cannot be filled, so the frame is given up. The packet itself is still
    // looked at, as it may start the next frame.
    if (lost && scanBegun_) {
        out.Abort();
        scanBegun_ = false;
    }
    const uint8_t* d = pkt.payload;
    const size_t n = pkt.payloadLength;
    if (n < 8)
        return;
    // A 24-bit big-endian offset: bytes 00 05 78 give 1400.
    const uint32_t offset = (static_cast<uint32_t>(d[1]) << 16) | (static_cast<uint32_t>(d[2]) << 8) | d[3];
    unsigned type = d[4];
    const unsigned q = d[5];
    // Sides are sent in units of 8 pixels, so 80 means 640.
    const unsigned width = d[6] != 0 ? d[6] * 8u : sdpWidth_;
    const unsigned height = d[7] != 0 ? d[7] * 8u : sdpHeight_;
    size_t i = 8;
    unsigned restartInterval = 0;
    // These types carry four extra bytes, of which the first two hold the interval. Taking off 64
    // leaves the base type, so 65 is handled as type 1.
    if (type >= 64 && type <= 127) {
        if (n < i + 4)
            return;
        restartInterval = (static_cast<unsigned>(d[i]) << 8) | d[i + 1];
        i += 4;
        type -= 64;
    }
    const bool supported = type <= 1;

    if (offset == 0) {
        if (scanBegun_)
            out.Abort();   // the previous frame never got its last packet
        scanBegun_ = false;
        // With scanBegun_ false, the remaining packets of a frame refused here are ignored as
        // well.
        if (!supported || width == 0 || height == 0)
            return;
        uint8_t computed[128];
        const uint8_t* tables = nullptr;
        unsigned precision = 0;
        if (q >= 128) {
            if (n < i + 4)
                return;
            precision = d[i + 1];
            const size_t length = (static_cast<size_t>(d[i + 2]) << 8) | d[i + 3];
            i += 4;
            if (length > n - i)
                return;
            // q is a single byte and at least 128 here, so the index stays within 0 to 127.
            CachedTables& cached = cache_[q - 128];
            if (length > 0) {
                precision &= 3;
                if (length >= TablesLength(precision)) {
                    tables = d + i;
                } else if (precision == 0 && length == 64) {
                    // A single 8-bit table: some servers send it so when
                    // luma and chroma share it.
                    std::memcpy(computed, d + i, 64);
                    // The one table is doubled because MakeHeaders expects luma and chroma one
                    // after the other.
                    std::memcpy(computed + 64, d + i, 64);
                    tables = computed;
                } else {
                    return;
                }
                if (q != 255) {   // Q 255 tables may change from frame to frame
                    cached.valid = true;
                    cached.precision = precision;
                    // The cache takes its own copy, because tables points into the packet or into
                    // the local array.
                    cached.data.assign(tables, tables + TablesLength(precision));
                }
                i += length;
            } else if (cached.valid) {
                // Length 0 refers back to tables sent earlier under the same Q, and the precision
                // must be the one stored with them. Q 255 is never stored, so with length 0 its
                // frame is dropped.
                tables = cached.data.data();
                precision = cached.precision;
            } else {
                return;
            }
        } else {
            MakeTablesFromQ(q, computed);
            tables = computed;
        }
        uint8_t header[kMaxHeaderBytes];
        const size_t headerLen = MakeHeaders(header, type, width, height, tables, precision, restartInterval);
        // Begun only after every check has passed, so a refused packet leaves no frame open.
        out.Begin();
        out.Append(header, headerLen);
        scanBegun_ = true;
        // Offsets count scan data alone, so the rebuilt header is not included.
        scanBytes_ = 0;
        last2_[0] = last2_[1] = 0;
    } else if (!scanBegun_ || offset != scanBytes_ || !supported) {
        if (scanBegun_)
            out.Abort();
        scanBegun_ = false;
        return;
    }

    const size_t len = n - i;
    out.Append(d + i, len);
    scanBytes_ += static_cast<uint32_t>(len);
    // The last two bytes are tracked across packets, since an FF D9 ending may be split, with D9
    // alone in the final packet.
    if (len >= 2) {
        last2_[0] = d[n - 2];
        last2_[1] = d[n - 1];
    } else if (len == 1) {
        last2_[0] = last2_[1];
        last2_[1] = d[n - 1];
    }
    if (pkt.marker) {
        // The end-of-image marker is added only when the sender left it out, so it is not written
        // twice.
        if (!(last2_[0] == 0xFF && last2_[1] == 0xD9)) {
            static constexpr uint8_t kEoi[2] = {0xFF, 0xD9};
            out.Append(kEoi, 2);
        }
        scanBegun_ = false;
        out.Complete(pkt.timestamp, true);
    }
}

} // namespace kambri::rtsp
