#include "CCodecMgr.h"

#include "CDiagnosticLog.h"
#include "CPictureSurvey.h"

#include <algorithm>

namespace varkel::streamer {

// One Feed call's arguments, so the unit sink captures a single pointer.
struct CCodecMgr::Job {
    uint32_t width;
    uint32_t height;
    CFramePool& pool;
    Output& out;
};

void CCodecMgr::SetOutputMode(int32_t mode) noexcept
{
    mode_ = mode;
    if (mode == kOutputRaw)
        decoder_.SetOutputFormat(OutputFormat::None);
    else if (mode == kOutputBgr24)
        decoder_.SetOutputFormat(OutputFormat::Bgr24);
    else
        decoder_.SetOutputFormat(OutputFormat::Yuv420);
}

void CCodecMgr::Feed(const StreamFrame& frame, uint32_t width, uint32_t height, CFramePool& pool, Output& out)
{
    Job job{width, height, pool, out};
    const auto unitSink = [this, &job](const CAccessUnitAssembler::AccessUnit& unit) { DecodeUnit(job, unit); };
    const uint32_t type = frame.type;
    if (type == kInternalEnd) {
        // Nothing follows: the unit under way is whole, and the decoder
        // gives up the pictures it holds back for later ones.
        units_.Flush(unitSink);
        Drain(job);
        return;
    }
    clockRate_ = frame.rtpClockRate;
    if (type < kFrameSps || type > kFrameP) {
        if (wait_.Waiting() && type != kFrameVos) {
            const CPictureSurvey::Summary s = CPictureSurvey::Inspect(type, frame.Bytes());
            if (SkipUntilKey(s.picture, s.intra, frame.rtpTimestamp))
                return;
        }
        DecodeOne(job, type, type, frame.Bytes(), frame.rtpTimestamp, ++marks_);
        return;
    }
    units_.Add(frame.Bytes(), frame.rtpClockRate != 0, frame.rtpTimestamp, frame.marked, unitSink);
}

void CCodecMgr::DecodeUnit(Job& job, const CAccessUnitAssembler::AccessUnit& unit)
{
    const bool waited = wait_.Waiting();
    const bool skip = SkipUntilKey(true, unit.Key(), unit.rtpTimestamp);
    if (waited && !skip)
        Resumed(unit);
    if (beforeGap_) {
        beforeGap_ = false;
        wait_.Begin();   // for the pictures after the drop
    }
    if (skip)
        return;
    const int64_t mark = ++marks_;
    Recovering(unit, mark);
    const uint32_t delivered = unit.intra ? kFrameI : kFrameP;
    // The decoder starts at a unit with an SPS or an I picture.
    const uint32_t start = unit.sps && !unit.intra ? kFrameSps : delivered;
    DecodeOne(job, start, delivered, unit.bytes, unit.rtpTimestamp, mark);
}

void CCodecMgr::Resumed(const CAccessUnitAssembler::AccessUnit& unit) noexcept
{
    recovery_ = Recovery{};
    // A recovery point is the only key of an intra refresh picture; a
    // picture that is whole by itself needs no recovery.
    if (!unit.recovery || unit.Whole() || unit.frameNum < 0)
        return;
    recovery_.active = true;
    recovery_.frameNum = unit.frameNum;
    // A faulty encoder may name a picture frame numbers cannot reach.
    const uint32_t largest = (uint32_t{1} << unit.frameNumBits) - 1;
    recovery_.frames = std::min(unit.recoveryFrames, largest);
    recovery_.bound.Begin();
}

void CCodecMgr::Recovering(const CAccessUnitAssembler::AccessUnit& unit, int64_t mark) noexcept
{
    if (!recovery_.active || recovery_.target >= 0)
        return;
    bool whole = unit.Whole();
    if (unit.reference && unit.frameNum >= 0) {
        // Frame numbers count reference pictures modulo 2^bits.
        const int64_t span = int64_t{1} << unit.frameNumBits;
        const int64_t on = ((unit.frameNum - recovery_.frameNum) % span + span) % span;
        whole = whole || on >= recovery_.frames;
    }
    if (whole)
        recovery_.target = mark;
}

bool CCodecMgr::SkipUntilKey(bool picture, bool key, uint32_t rtpTimestamp)
{
    if (!wait_.Waiting() || !picture)
        return false;
    if (wait_.Resume(key, clockRate_, rtpTimestamp))
        return false;
    CountSkipped();
    return true;
}

void CCodecMgr::CountSkipped()
{
    ++skipped_;
    CDiagnosticLog::TraceToDebugger("Skipped pictures to the next key picture : 1, in all : %llu\n",
                                    static_cast<unsigned long long>(skipped_));
}

void CCodecMgr::DecodeOne(Job& job, uint32_t decodeType, uint32_t type, ByteSpan data, uint32_t rtpTimestamp,
                          int64_t mark)
{
    FramePtr picture = job.pool.TakePicture();
    decoder_.Mark(mark);
    lastType_ = type;
    lastTime_ = rtpTimestamp;
    if (!picture || !decoder_.Decode(decodeType, job.width, job.height, data, *picture)) {
        job.pool.Give(std::move(picture));
        job.out.Failed(type, static_cast<uint32_t>(data.size()));
        return;
    }
    HandOut(job, std::move(picture), type, rtpTimestamp, mark);
}

void CCodecMgr::Drain(Job& job)
{
    for (;;) {
        FramePtr picture = job.pool.TakePicture();
        // Without a record to fill, the rest is dropped: the decoder must
        // be ready for the next input either way.
        if (!decoder_.Drain(picture.get())) {
            job.pool.Give(std::move(picture));
            return;
        }
        // Typed and timed as the last unit fed, like any picture a decoder
        // gives out later than its own packet.
        HandOut(job, std::move(picture), lastType_, lastTime_, marks_);
    }
}

void CCodecMgr::HandOut(Job& job, FramePtr picture, uint32_t type, uint32_t rtpTimestamp, int64_t mark)
{
    job.pool.SetPictureBytes(picture->size);
    if (recovery_.active) {
        // Shown before the picture whole again, or that one itself: every
        // picture shown after it is whole too.
        const int64_t target = recovery_.target;
        const bool held = target < 0 || (decoder_.PictureMark() != target && mark <= target + kMostHeldBack);
        if (held && !recovery_.bound.Resume(false, clockRate_, rtpTimestamp)) {
            job.pool.Give(std::move(picture));
            CountSkipped();
            return;
        }
        recovery_.active = false;
    }
    picture->type = type;
    picture->rtpClockRate = clockRate_;
    picture->rtpTimestamp = rtpTimestamp;
    job.out.Picture(std::move(picture));
}

} // namespace varkel::streamer
