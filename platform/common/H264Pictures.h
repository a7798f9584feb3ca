// Where H.264 pictures begin and where a player may resume after pictures
// were dropped: one rule for every part that groups a stream's NAL units into
// pictures or drops them (the decoder's access units, the streaming queues,
// the RTSP player's queue).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace varkel::h264 {

using Nal = std::span<const uint8_t>;   // header byte first, no start code

inline constexpr uint8_t kStartCode[4] = {0, 0, 0, 1};
enum : int { kNalSlice = 1, kNalIdr = 5, kNalSps = 7 };

inline int NalType(Nal nal) noexcept { return nal.empty() ? 0 : nal[0] & 0x1F; }
inline bool IsSlice(Nal nal) noexcept { return NalType(nal) == kNalSlice || NalType(nal) == kNalIdr; }

// After a slice, this unit begins the next picture even at the same RTP
// time: an access unit delimiter, or a slice whose first_mb_in_slice is 0
// (ue(v) 0 is the single bit 1). A new RTP time begins one too.
bool OpensPicture(Nal nal) noexcept;
// A unit that comes only in front of a picture's first slice (SEI, SPS,
// PPS, types 14 to 18): after a slice, it belongs to the next picture. A
// decoder's assembler holds it until the next slice tells (a copy merged in
// front of a later slice of the same picture is no prefix); a queue that
// numbers whole records gives a record of such units the next picture.
bool LeadsPicture(Nal nal) noexcept;

// An SEI unit with a recovery point: a camera with intra refresh marks the
// places a decoder can resume from this way instead of sending IDRs.
bool HasRecoveryPoint(Nal nal) noexcept;

// The wait for a key picture after a drop. It never lasts without end: a
// camera may send a key picture seldom or never (intra refresh without
// recovery points, a lost IDR); after kWaitSeconds of RTP time, or kWaitPictures
// pictures when the time does not move, the next picture is let through and
// the decoder conceals what it lacks.
class KeyWait {
public:
    static constexpr uint32_t kWaitSeconds = 3;
    static constexpr uint32_t kWaitPictures = 90;

    void Begin() noexcept
    {
        waiting_ = true;
        pictures_ = 0;
        timed_ = false;
    }
    void End() noexcept { waiting_ = false; }
    bool Waiting() const noexcept { return waiting_; }
    // The first record of a picture comes (clockRate 0: no RTP time): true
    // to let it through, which ends the wait.
    bool Resume(bool key, uint32_t clockRate, uint32_t rtpTime) noexcept;

private:
    bool waiting_ = false;
    bool timed_ = false;
    uint32_t first_ = 0;      // RTP time of the first picture of the wait
    uint32_t pictures_ = 0;   // pictures left out so far
};

} // namespace varkel::h264
