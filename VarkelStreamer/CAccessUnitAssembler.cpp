#include "CAccessUnitAssembler.h"

#include "CPictureSurvey.h"
#include "H264Pictures.h"

#include <cstring>
#include <new>

namespace varkel::streamer {
namespace {

bool IsSlice(int type) noexcept { return type == h264::kNalSlice || type == h264::kNalIdr; }

} // namespace

void CAccessUnitAssembler::Add(ByteSpan frame, bool timed, uint32_t rtpTimestamp, const Sink& sink)
{
    if (timed && hasSlice_ && rtpTimestamp != time_)
        Complete(sink);   // a new picture time
    CPictureSurvey::ForEachNal(frame, [&](ByteSpan nal) { AddNal(nal, timed, rtpTimestamp, sink); });
    if (!timed && hasSlice_)
        Complete(sink);   // a part is one access unit
}

void CAccessUnitAssembler::AddNal(ByteSpan nal, bool timed, uint32_t rtpTimestamp, const Sink& sink)
{
    const int type = nal[0] & 0x1F;
    const bool opens = h264::OpensPicture(nal);
    if (IsSlice(type)) {
        const uint32_t sliceType = CPictureSurvey::SliceType(nal);
        if (hasSlice_ && opens) {
            Complete(sink);   // the same time, but a picture of its own
        } else if (hasSlice_) {
            // Between slices of one picture only copies of parameter sets
            // (merging puts them in front of every I slice) can come.
            held_.clear();
            heldSps_ = false;
            heldRecovery_ = false;
        }
        if (!Append(unit_, nal))
            return;
        if (!hasSlice_) {
            time_ = rtpTimestamp;
            reference_ = (nal[0] & 0x60) != 0;
            frameNum_ = CPictureSurvey::FrameNum(nal, numbering_);
            frameNumBits_ = numbering_.bits;
        }
        hasSlice_ = true;
        idr_ = idr_ || type == h264::kNalIdr;
        intra_ = intra_ && (type == h264::kNalIdr || sliceType == 2 || sliceType == 4);
        return;
    }
    if (opens && hasSlice_)
        Complete(sink);   // a delimiter always opens a unit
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
        return;
    }
    if (hasSlice_)
        Complete(sink);
    if (Append(unit_, nal)) {
        sps_ = sps_ || type == h264::kNalSps;
        if (recovery && !recovery_)
            recoveryFrames_ = frames;
        recovery_ = recovery_ || recovery;
    }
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
}

} // namespace varkel::streamer
