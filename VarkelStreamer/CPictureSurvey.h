// Looks into one video record as a source hands it over: whether it holds a
// picture, and whether a decoder can start from it. Used wherever records are
// dropped, so that what is dropped is whole pictures and what follows a drop
// begins at a key picture.
#pragma once

#include "StreamFrame.h"

namespace varkel::streamer {

class CBitReader;

class CPictureSurvey {
public:
    struct Summary {
        bool picture = false;   // holds a coded picture (slice, VOP, JPEG)
        bool intra = false;     // every picture slice in it is intra (IDR included)
        bool idr = false;       // holds an H.264 IDR slice
        bool config = false;    // holds an H.264 SPS or an MPEG-4 VOS/VOL
        bool recovery = false;  // holds an H.264 recovery point SEI
    };

    // H.264 records (SPS, PPS, I, P) are one or more NAL units behind start
    // codes, or a single unit without one; MPEG-4 records are start-coded.
    static Summary Inspect(uint32_t type, ByteSpan data) noexcept;
    // Offset of the next 00 00 01 at or after `from`, or the size.
    static size_t FindStartCode(ByteSpan data, size_t from) noexcept;
    // Calls fn(ByteSpan nal) for each NAL unit of an Annex B record (a record
    // without a start code is one unit); trailing zeros belong to the next code.
    template <typename Fn>
    static void ForEachNal(ByteSpan frame, Fn&& fn)
    {
        size_t at = FindStartCode(frame, 0);
        if (at == frame.size()) {
            if (!frame.empty())
                fn(frame);
            return;
        }
        while (at < frame.size()) {
            const size_t begin = at + 3;
            size_t end = FindStartCode(frame, begin);
            const size_t next = end;
            while (end > begin && frame[end - 1] == 0)
                --end;
            if (end > begin)
                fn(frame.subspan(begin, end - begin));
            at = next;
        }
    }
    // After a slice, this H.264 record begins the next picture: it holds a
    // unit h264::OpensPicture names, or no slice and h264::LeadsPicture
    // names its first unit.
    static bool OpensPicture(ByteSpan data) noexcept;
    // What leads an H.264 record, up to its first slice.
    struct Lead {
        bool slice = false;    // it holds a slice
        bool opens = false;    // a unit up to that slice opens a picture
        bool leads = false;    // its first unit leads a picture
    };
    static Lead LeadOf(ByteSpan data) noexcept;
    // H.264 slice_type % 5 of a slice NAL unit (header byte included).
    static uint32_t SliceType(ByteSpan nal) noexcept;

    // What a slice header's frame_num needs of the SPS in force.
    struct FrameNumbering {
        uint32_t bits = 0;          // log2_max_frame_num; 0 while no SPS came
        bool colourPlane = false;   // separate_colour_plane_flag: colour_plane_id precedes frame_num
    };
    // Of an SPS unit (header byte included).
    static FrameNumbering Numbering(ByteSpan sps) noexcept;
    // frame_num of a slice unit (header byte included); -1 without numbering.
    static int64_t FrameNum(ByteSpan slice, FrameNumbering numbering) noexcept;
    // Reads an SPS's fields from profile_idc up to log2_max_frame_num_minus4,
    // which comes next; true when separate_colour_plane_flag is set.
    static bool ReadSpsHead(CBitReader& bits) noexcept;
};

} // namespace varkel::streamer
