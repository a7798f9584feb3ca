#include "CPictureSurvey.h"

#include "H264Pictures.h"

#include "CBitReader.h"

namespace varkel::streamer {
namespace {

enum : uint8_t { kVisualObjectSequence = 0xB0, kVop = 0xB6, kVolFirst = 0x20, kVolLast = 0x2F };

// Enough of an SPS for the fields read from it.
constexpr size_t kHeadBytes = 256;

void SkipScalingList(CBitReader& bits, int entries) noexcept
{
    int last = 8;
    int next = 8;
    for (int j = 0; j < entries; ++j) {
        if (next != 0) {
            const int32_t delta = bits.ReadSE();
            next = static_cast<int>((last + static_cast<int64_t>(delta) + 256) % 256);
            if (next < 0)
                next += 256;
        }
        if (next != 0)
            last = next;
    }
}

bool HasChromaFields(uint32_t profile) noexcept
{
    switch (profile) {
    case 100: case 110: case 122: case 244: case 44: case 83: case 86: case 118: case 128:
        return true;
    default:
        return false;
    }
}

CPictureSurvey::Summary InspectH264(ByteSpan data) noexcept
{
    CPictureSurvey::Summary s;
    bool allIntra = true;
    CPictureSurvey::ForEachNal(data, [&](ByteSpan nal) {
        const int type = nal[0] & 0x1F;
        if (type == h264::kNalSps) {
            s.config = true;
        } else if (type == h264::kNalIdr) {
            s.picture = true;
            s.idr = true;
        } else if (h264::HasRecoveryPoint(nal)) {
            s.recovery = true;
        } else if (type == h264::kNalSlice) {
            s.picture = true;
            const uint32_t slice = CPictureSurvey::SliceType(nal);
            allIntra = allIntra && (slice == 2 || slice == 4);
        }
    });
    s.intra = s.picture && allIntra;
    return s;
}

CPictureSurvey::Summary InspectMpeg4(ByteSpan data) noexcept
{
    CPictureSurvey::Summary s;
    for (size_t at = CPictureSurvey::FindStartCode(data, 0); at + 3 < data.size();
         at = CPictureSurvey::FindStartCode(data, at + 3)) {
        const uint8_t code = data[at + 3];
        if (code == kVisualObjectSequence || (code >= kVolFirst && code <= kVolLast)) {
            s.config = true;
        } else if (code == kVop) {
            // vop_coding_type, the two bits after the start code: 0 is an I-VOP.
            s.picture = true;
            s.intra = at + 4 < data.size() && (data[at + 4] >> 6) == 0;
            break;
        }
    }
    return s;
}

} // namespace

size_t CPictureSurvey::FindStartCode(ByteSpan data, size_t from) noexcept
{
    const size_t n = data.size();
    size_t i = from;
    while (i + 2 < n) {
        if (data[i + 2] > 1) {
            i += 3;
        } else if (data[i + 2] == 1 && data[i + 1] == 0 && data[i] == 0) {
            return i;
        } else {
            ++i;
        }
    }
    return n;
}

CPictureSurvey::Lead CPictureSurvey::LeadOf(ByteSpan data) noexcept
{
    // Only the units up to the first slice are looked at, and of each only
    // its first bytes: a slice's length is never scanned.
    Lead r;
    size_t at = FindStartCode(data, 0);
    size_t begin = at == data.size() ? 0 : at + 3;   // a record without a start code is one unit
    for (bool first = true; begin < data.size(); first = false) {
        const ByteSpan nal = data.subspan(begin);
        r.opens = r.opens || h264::OpensPicture(nal);
        if (first)
            r.leads = h264::LeadsPicture(nal);
        if (h264::IsSlice(nal)) {
            r.slice = true;
            break;
        }
        at = FindStartCode(data, begin);
        begin = at + 3;
    }
    return r;
}

bool CPictureSurvey::OpensPicture(ByteSpan data) noexcept
{
    // A record with a slice is judged by it (merged parameter sets may lead
    // a later slice of the same picture); one without, by what leads it.
    const Lead r = LeadOf(data);
    return r.opens || (!r.slice && r.leads);
}

bool CPictureSurvey::ReadSpsHead(CBitReader& bits) noexcept
{
    const uint32_t profile = bits.ReadBits(8);
    bits.SkipBits(16);   // constraint flags, level_idc
    bits.SkipUE();       // seq_parameter_set_id
    if (!HasChromaFields(profile))
        return false;
    const uint32_t chroma = bits.ReadUE();
    const bool separate = chroma == 3 && bits.ReadBit() != 0;
    bits.SkipUE();      // bit_depth_luma_minus8
    bits.SkipUE();      // bit_depth_chroma_minus8
    bits.SkipBits(1);   // qpprime_y_zero_transform_bypass_flag
    if (bits.ReadBit() != 0) {
        const int lists = chroma == 3 ? 12 : 8;
        for (int list = 0; list < lists; ++list) {
            if (bits.ReadBit() != 0)
                SkipScalingList(bits, list < 6 ? 16 : 64);
        }
    }
    return separate;
}

CPictureSurvey::FrameNumbering CPictureSurvey::Numbering(ByteSpan sps) noexcept
{
    uint8_t rbsp[kHeadBytes];
    CBitReader bits(rbsp, h264::Payload(sps, rbsp));
    FrameNumbering n;
    n.colourPlane = ReadSpsHead(bits);
    const uint32_t minus4 = bits.ReadUE();
    n.bits = minus4 <= 12 ? minus4 + 4 : 0;   // 4 to 16 bits; anything else is no SPS to go by
    return n;
}

int64_t CPictureSurvey::FrameNum(ByteSpan slice, FrameNumbering numbering) noexcept
{
    if (numbering.bits == 0)
        return -1;
    uint8_t rbsp[16];   // frame_num ends within the first 10 bytes
    CBitReader bits(rbsp, h264::Payload(slice, rbsp));
    bits.SkipUE();   // first_mb_in_slice
    bits.SkipUE();   // slice_type
    bits.SkipUE();   // pic_parameter_set_id
    if (numbering.colourPlane)
        bits.SkipBits(2);   // colour_plane_id
    return bits.ReadBits(numbering.bits);
}

uint32_t CPictureSurvey::SliceType(ByteSpan nal) noexcept
{
    if (nal.size() < 2)
        return 0;
    CBitReader bits(nal.data() + 1, nal.size() - 1);
    bits.SkipUE();   // first_mb_in_slice
    return bits.ReadUE() % 5;
}

CPictureSurvey::Summary CPictureSurvey::Inspect(uint32_t type, ByteSpan data) noexcept
{
    if (type == kFrameMjpeg) {
        Summary s;
        s.picture = !data.empty();
        s.intra = s.picture;
        return s;
    }
    if (type == kFrameVos || type == kFrameVop)
        return InspectMpeg4(data);
    if (type >= kFrameSps && type <= kFrameP)
        return InspectH264(data);
    return {};
}

} // namespace varkel::streamer
