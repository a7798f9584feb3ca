/*
 * Recognises a stream part by its opening bytes, reads a picture size from it where it can, and
 * passes it to the stream. ClassifyPart drives the rest: a parameter set is stored and a usable
 * size reported before the frame itself is pushed. No state is kept between parts; what lasts is
 * in the CStreamCtrl passed in.
 */
#include "CFrameClassifier.h"

#include "CBitReader.h"
#include "CPictureSurvey.h"
#include "CStreamCtrl.h"
#include "H264Pictures.h"

namespace varkel::streamer {
namespace {

constexpr int64_t kLargestDimension = 65535;

bool Starts(ByteSpan part, std::initializer_list<int> bytes) noexcept
{
    if (part.size() < bytes.size())
        return false;
    size_t i = 0;
    for (int b : bytes) {
        // A negative entry matches whatever byte is there; Classify uses it where the first byte's
        // low bits were already tested.
        if (b >= 0 && part[i] != b)
            return false;
        ++i;
    }
    return true;
}

uint32_t BigEndian16(ByteSpan data, size_t at) noexcept
{
    return static_cast<uint32_t>(data[at]) << 8 | data[at + 1];
}

} // namespace

std::optional<CFrameClassifier::Kind> CFrameClassifier::Classify(ByteSpan part) noexcept
{
    if (part.size() < 2)
        return std::nullopt;
    if (Starts(part, {0xFF, 0xD8, 0xFF}))
        return Kind{kFrameMjpeg, 0};
    const uint8_t low = part[0] & 0x0F;
    if (low == 1 && (part[1] & 0xF0) == 0xE0)
        return Kind{kFrameP, 0};
    if (low == 1 && part[1] == 0x9A)
        return Kind{kFrameP, 0};
    if (low == 5 && Starts(part, {-1, 0xB8, 0x04, 0x00}))
        return Kind{kFrameI, 0};
    if (low == 7 && part[1] == 0x64)
        return Kind{kFrameSps, 0};
    if (low == 8 && Starts(part, {-1, 0xEE, 0x06, 0xE2}))
        return Kind{kFramePps, 0};
    if (Starts(part, {0x00, 0x00, 0x00, 0x01}))
        return Kind{kFrameMjpeg, 4};
    return std::nullopt;
}

void CFrameClassifier::ClassifyPart(CStreamCtrl& stream, ByteSpan part)
{
    const std::optional<Kind> kind = Classify(part);
    if (!kind)
        return;
    const ByteSpan data = part.subspan(kind->skip);
    // Type numbers from kFrameSps to kFrameP count as H.264, so this test depends on the order of
    // those constants.
    const bool h264 = kind->type >= kFrameSps && kind->type <= kFrameP;
    const ByteSpan prefix = h264 ? ByteSpan(varkel::h264::kStartCode) : ByteSpan();
    if (kind->type == kFrameSps || kind->type == kFramePps)
        stream.StoreParameterSet(kind->type, {prefix, data});
    uint32_t width = 0;
    uint32_t height = 0;
    if (kind->type == kFrameSps)
        ParseSpsSize(data.subspan(1), &width, &height);
    else if (kind->type == kFrameMjpeg)
        ParseJpegSize(data, &width, &height);
    // A size that could not be read leaves the stream's current one alone.
    if (width != 0 && height != 0)
        stream.UpdateResolution(width, height);
    stream.PushSourceFrame(kind->type, {prefix, data}, 0, 0);
}

bool CFrameClassifier::ParseJpegSize(ByteSpan data, uint32_t* width, uint32_t* height) noexcept
{
    *width = 0;
    *height = 0;
    const size_t size = data.size();
    if (size < 2)
        return false;
    bool soi = false;
    bool dqt = false;
    for (size_t i = 0; i + 1 < size; ++i) {
        if (data[i] != 0xFF)
            continue;
        const uint8_t marker = data[i + 1];
        if (marker == 0xD8) {
            soi = true;
        } else if (soi && marker == 0xDB) {
            if (i + 3 >= size)
                return false;
            dqt = true;
            // The length includes its own two bytes: a table with its marker at 2 and length 67
            // ends at 70. Adding 67 and the loop's own step resumes on that last byte, just before
            // the next marker.
            i += BigEndian16(data, i + 2);
        } else if (dqt && marker == 0xC0) {
            // Marker, length and precision take five bytes, then come height and width: 04 38 07
            // 80 gives 1080 and 1920.
            if (i + 8 >= size)
                return false;
            *height = BigEndian16(data, i + 5);
            *width = BigEndian16(data, i + 7);
            return true;
        }
    }
    return false;
}

void CFrameClassifier::ParseSpsSize(ByteSpan data, uint32_t* width, uint32_t* height) noexcept
{
    CBitReader bits(data.data(), data.size());
    CPictureSurvey::ReadSpsHead(bits);
    bits.SkipUE();   // log2_max_frame_num_minus4
    const uint32_t pocType = bits.ReadUE();
    if (pocType == 0) {
        bits.SkipUE();   // log2_max_pic_order_cnt_lsb_minus4
    } else if (pocType == 1) {
        bits.SkipBits(1);
        bits.ReadSE();
        bits.ReadSE();
        const uint32_t cycle = bits.ReadUE();
        // The standard allows 255; damaged data stops when the bytes run out.
        for (uint32_t i = 0; i < cycle && i < 256 && !bits.Exhausted(); ++i)
            bits.ReadSE();
    }
    bits.SkipUE();       // max_num_ref_frames
    bits.SkipBits(1);    // gaps_in_frame_num_value_allowed_flag
    // Held in 64 bits so that huge values from damaged data cannot wrap before the range check
    // below.
    const int64_t w = bits.ReadUE();
    const int64_t h = bits.ReadUE();
    const int64_t frameMbsOnly = bits.ReadBit();
    int64_t cw = (w + 1) * 16;
    // Without the flag, rows count in pairs: h = 33 gives 34 * 2 * 16 = 1088, the same as h = 67
    // with it.
    int64_t ch = (h + 1) * (2 - frameMbsOnly) * 16;
    if (frameMbsOnly == 0)
        bits.SkipBits(1);   // mb_adaptive_frame_field_flag
    bits.SkipBits(1);       // direct_8x8_inference_flag
    if (bits.ReadBit() != 0) {
        const int64_t left = bits.ReadUE();
        const int64_t right = bits.ReadUE();
        const int64_t top = bits.ReadUE();
        const int64_t bottom = bits.ReadUE();
        cw -= 2 * (left + right);
        // With the flag set, 1088 rows and a bottom crop of 4 leave 1088 - 8 = 1080.
        ch -= 2 * (2 - frameMbsOnly) * (top + bottom);
    }
    // Crops larger than the picture end up negative here, and one bad side clears both.
    const bool sane = cw > 0 && ch > 0 && cw <= kLargestDimension && ch <= kLargestDimension;
    *width = sane ? static_cast<uint32_t>(cw) : 0;
    *height = sane ? static_cast<uint32_t>(ch) : 0;
}

} // namespace varkel::streamer
