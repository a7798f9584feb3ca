// Groups H.264 NAL units, as a source hands them over one by one, into
// access units: the parameter sets, SEI and delimiter in front of a picture
// travel with it, and all slices of one picture form one unit. A recorder
// writes each as one chunk and a decoder takes each as one packet.
//
// Frames with an RTP time belong to the picture of that time; a new time, or
// what h264::OpensPicture names (a delimiter, a slice with first_mb 0),
// begins the next unit, and a unit is complete when the next one begins or,
// once the camera has shown that its RTP marker bits end pictures, at the
// slice it marks. A frame without an RTP time (an HTTP part) completes the
// unit as soon as it holds a slice.
//
// Markers are trusted once a picture that the next one completed ended in a
// marked slice; a camera that marks a slice with more of its picture behind
// it (every slice, say) is never trusted again, so its pictures are not
// split. A marker on anything but a slice is no end.
#pragma once

#include "CPictureSurvey.h"
#include "StreamFrame.h"

#include <functional>
#include <vector>

namespace varkel::streamer {

class CAccessUnitAssembler {
public:
    // Larger units are dropped whole.
    static constexpr size_t kMaxUnitBytes = 16u * 1024 * 1024;

    struct AccessUnit {
        ByteSpan bytes;          // Annex B; kInputPadding zero bytes follow in memory
        bool idr = false;        // holds an IDR slice
        bool intra = false;      // its slices are I slices (IDR included)
        bool sps = false;        // carries a sequence parameter set
        bool recovery = false;   // carries a recovery point SEI (intra refresh)
        uint32_t recoveryFrames = 0;   // with recovery: its recovery_frame_cnt
        bool reference = false;        // its first slice's nal_ref_idc is not 0
        int64_t frameNum = -1;         // its first slice's frame_num; -1 before any SPS
        uint32_t frameNumBits = 0;     // log2_max_frame_num of the SPS in force
        uint32_t rtpTimestamp = 0;

        // A picture a decoder can start from with nothing before it.
        bool Whole() const noexcept { return idr || (sps && intra); }
        // A point a player can start, or resume, from.
        bool Key() const noexcept { return Whole() || recovery; }
    };
    // Receives each completed unit; the bytes are valid during the call only.
    using Sink = std::function<void(const AccessUnit&)>;

    // Takes one frame: one or more NAL units, each behind a start code (a
    // frame without one is a single unit). timed: rtpTimestamp is the frame's
    // RTP time; marked: the source marks it as its picture's last.
    void Add(ByteSpan frame, bool timed, uint32_t rtpTimestamp, bool marked, const Sink& sink);
    // Hands over the unit being gathered, if it holds a slice.
    void Flush(const Sink& sink);
    void Reset() noexcept;

    bool Pending() const noexcept { return hasSlice_; }

private:
    // What the camera's marker bits have shown so far.
    enum class Markers { kUnknown, kTrusted, kWrong };

    // True when the NAL unit was a slice, now the last of the unit being gathered.
    bool AddNal(ByteSpan nal, bool timed, uint32_t rtpTimestamp, const Sink& sink);
    // The next picture begins: completes the unit, and learns from its end.
    void NextBegins(const Sink& sink);
    void Complete(const Sink& sink);
    // Appends a NAL unit behind a start code; false, with everything dropped,
    // when the unit would grow past the bound or memory runs out.
    bool Append(std::vector<uint8_t>& to, ByteSpan nal);

    std::vector<uint8_t> unit_;    // the unit being gathered, start codes included
    std::vector<uint8_t> held_;    // non-slice units after a slice, not yet placed
    bool hasSlice_ = false;
    bool idr_ = false;
    bool intra_ = true;
    bool sps_ = false;
    bool heldSps_ = false;
    bool recovery_ = false;
    bool heldRecovery_ = false;
    uint32_t recoveryFrames_ = 0;
    uint32_t heldRecoveryFrames_ = 0;
    bool reference_ = false;
    int64_t frameNum_ = -1;
    uint32_t frameNumBits_ = 0;
    // Of the last SPS seen; kept across Reset, as the SPS stays in force.
    CPictureSurvey::FrameNumbering numbering_;
    uint32_t time_ = 0;
    // Kept across Reset, as the camera stays the same.
    Markers markers_ = Markers::kUnknown;
    bool markedSlice_ = false;   // the unit's last slice came marked
    bool endedAtMarker_ = false; // the unit before was completed at its marker, at markedTime_
    uint32_t markedTime_ = 0;
};

} // namespace varkel::streamer
