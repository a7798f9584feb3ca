#include "CPictureSurvey.h"

#include "H264Pictures.h"

#include "CBitReader.h"

namespace varkel::streamer {
namespace {

enum : uint8_t { kVisualObjectSequence = 0xB0, kVop = 0xB6, kVolFirst = 0x20, kVolLast = 0x2F };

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
