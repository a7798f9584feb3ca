#include "CAccessUnitAssembler.h"

#include "CPictureSurvey.h"
#include "H264Pictures.h"

#include <cstring>
#include <new>

namespace varkel::streamer {
namespace {

bool IsSlice(int type) noexcept { return type == h264::kNalSlice || type == h264::kNalIdr; }

} // namespace

void CAccessUnitAssembler::Add(ByteSpan frame, bool timed, uint32_t rtpTimestamp, bool marked, const Sink& sink)
{
    if (timed && hasSlice_ && rtpTimestamp != time_)
        NextBegins(sink);   // a new picture time
    bool endsInSlice = false;
    CPictureSurvey::ForEachNal(frame, [&](ByteSpan nal) { endsInSlice = AddNal(nal, timed, rtpTimestamp, sink); });
    if (!timed) {
        if (hasSlice_)
            Complete(sink);   // a part is one access unit
        return;
    }
    if (!endsInSlice)
        return;   // a marked parameter set or SEI ends nothing
    markedSlice_ = marked;
    if (marked && markers_ == Markers::kTrusted) {
        Complete(sink);
        endedAtMarker_ = true;
        markedTime_ = rtpTimestamp;
    }
}

void CAccessUnitAssembler::NextBegins(const Sink& sink)
{
    if (markedSlice_ && markers_ == Markers::kUnknown)
        markers_ = Markers::kTrusted;   // the picture ended where the camera marked it
    Complete(sink);
}

bool CAccessUnitAssembler::AddNal(ByteSpan nal, bool timed, uint32_t rtpTimestamp, const Sink& sink)
{
    const int type = nal[0] & 0x1F;
    const bool opens = h264::OpensPicture(nal);
    if (IsSlice(type)) {
        const uint32_t sliceType = CPictureSurvey::SliceType(nal);
        if (hasSlice_ && opens) {
            NextBegins(sink);   // the same time, but a picture of its own
        } else if (hasSlice_) {
            // More of the picture after a marked slice: the camera's markers
            // do not end its pictures.
            if (markedSlice_)
                markers_ = Markers::kWrong;
            // Between slices of one picture only copies of parameter sets
            // (merging puts them in front of every I slice) can come.
            held_.clear();
            heldSps_ = false;
            heldRecovery_ = false;
        } else if (endedAtMarker_ && timed && !opens && rtpTimestamp == markedTime_) {
            // The rest of a picture completed at a marker the camera should
            // not have set: no picture of its own, and markers end no more.
            markers_ = Markers::kWrong;
            return false;
        }
        if (!Append(unit_, nal))
            return false;
        if (!hasSlice_) {
            time_ = rtpTimestamp;
            reference_ = (nal[0] & 0x60) != 0;
            frameNum_ = CPictureSurvey::FrameNum(nal, numbering_);
            frameNumBits_ = numbering_.bits;
            endedAtMarker_ = false;
        }
        hasSlice_ = true;
        idr_ = idr_ || type == h264::kNalIdr;
        intra_ = intra_ && (type == h264::kNalIdr || sliceType == 2 || sliceType == 4);
        return true;
    }
    if (opens && hasSlice_)
        NextBegins(sink);   // a delimiter always opens a unit
    uint32_t frames = 0;
    const bool recovery = h264::RecoveryPoint(nal, &frames);
    if (type == h264::kNalSps)
        numbering_ = CPictureSurvey::Numbering(nal);   // read by the slices after it
    if (hasSlice_ && timed) {
        // After a slice of the same time: the next picture's prefix, or a
        // merged copy in front of the next slice of this one.
        if (Append(held_, nal)) {
            heldSps_ = heldSps_ || type == h264::kNalSps;
            if (recovery && !heldRecovery_)
                heldRecoveryFrames_ = frames;
            heldRecovery_ = heldRecovery_ || recovery;
        }
        return false;
    }
    if (hasSlice_)
        Complete(sink);
    if (Append(unit_, nal)) {
        sps_ = sps_ || type == h264::kNalSps;
        if (recovery && !recovery_)
            recoveryFrames_ = frames;
        recovery_ = recovery_ || recovery;
    }
    return false;
}

bool CAccessUnitAssembler::Append(std::vector<uint8_t>& to, ByteSpan bytes)
{
    const size_t more = sizeof h264::kStartCode + bytes.size();
    if (unit_.size() + held_.size() + more > kMaxUnitBytes) {
        Reset();   // runaway: nothing of it is kept
        return false;
    }
    try {
        to.insert(to.end(), std::begin(h264::kStartCode), std::end(h264::kStartCode));
        to.insert(to.end(), bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        Reset();
        return false;
    }
    return true;
}

void CAccessUnitAssembler::Complete(const Sink& sink)
{
    if (hasSlice_) {
        const size_t size = unit_.size();
        bool padded = true;
        try {
            unit_.resize(size + kInputPadding, 0);
        } catch (const std::bad_alloc&) {
            padded = false;
        }
        if (padded) {
            AccessUnit unit;
            unit.bytes = ByteSpan(unit_.data(), size);
            unit.idr = idr_;
            unit.intra = intra_;
            unit.sps = sps_;
            unit.recovery = recovery_;
            unit.recoveryFrames = recoveryFrames_;
            unit.reference = reference_;
            unit.frameNum = frameNum_;
            unit.frameNumBits = frameNumBits_;
            unit.rtpTimestamp = time_;
            sink(unit);
        }
    }
    // What came after the picture opens the next unit; each buffer keeps its
    // own capacity.
    unit_.clear();
    try {
        unit_.insert(unit_.end(), held_.begin(), held_.end());
        sps_ = heldSps_;
        recovery_ = heldRecovery_;
        recoveryFrames_ = heldRecoveryFrames_;
    } catch (const std::bad_alloc&) {
        unit_.clear();
        sps_ = false;
        recovery_ = false;
    }
    held_.clear();
    heldSps_ = false;
    heldRecovery_ = false;
    hasSlice_ = false;
    idr_ = false;
    intra_ = true;
    frameNum_ = -1;
    markedSlice_ = false;
    endedAtMarker_ = false;
}

void CAccessUnitAssembler::Flush(const Sink& sink)
{
    if (hasSlice_)
        Complete(sink);
}

void CAccessUnitAssembler::Reset() noexcept
{
    unit_.clear();
    held_.clear();
    hasSlice_ = false;
    idr_ = false;
    intra_ = true;
    sps_ = false;
    heldSps_ = false;
    recovery_ = false;
    heldRecovery_ = false;
    markedSlice_ = false;
    endedAtMarker_ = false;
}

} // namespace varkel::streamer
