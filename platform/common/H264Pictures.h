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
// The same, with the point's recovery_frame_cnt in *frames: the picture
// whole again is the reference picture whose frame_num is that many past
// this one's (H.264 D.2.8). A count that cannot be read is 0.
bool RecoveryPoint(Nal nal, uint32_t* frames) noexcept;
// The unit's bytes after its header byte with the emulation prevention
// bytes (the 03 of 00 00 03) taken out, as many as fit in out; the count.
size_t Payload(Nal nal, std::span<uint8_t> out) noexcept;

// The wait for a key picture after a drop. It never lasts without end: a
// camera may send a key picture seldom or never (intra refresh without
// recovery points, a lost IDR); after kWaitSeconds of RTP time, or
// kWaitPictures pictures while the time stands still, the next picture is
// let through and the decoder conceals what it lacks.
//
// RTP time passes only when a picture is later than every one before it
// (modulo 2^32, so the wrap-around is a step forward): a camera with B
// pictures stamps them in presentation order, earlier than the picture sent
// before them, and such a step back is no time at all. A picture counts
// towards kWaitPictures when its time is the newest one's (the time stands
// still), when it is earlier than every picture of the wait, or when it has
// no RTP time; pictures between the earliest and the newest (B pictures)
// count as neither.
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
    // True when the picture at rtpTime leaves the time where it stands.
    bool Advance(uint32_t rtpTime) noexcept;

    bool waiting_ = false;
    bool timed_ = false;
    uint32_t newest_ = 0;     // the latest RTP time of the wait
    uint32_t earliest_ = 0;   // the earliest
    uint64_t elapsed_ = 0;    // ticks the latest time moved on since the first picture
    uint32_t pictures_ = 0;   // pictures counted towards the bound
};

} // namespace varkel::h264
