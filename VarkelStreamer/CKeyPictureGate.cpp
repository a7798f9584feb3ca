/*
 * Decides at a picture's first slice whether its records are delivered or freed. The verdict is
 * kept for the current unit, so the unit's later records follow it without being inspected. Resync
 * starts the wait for a key picture; Reset ends it and forgets the unit but keeps the skipped
 * count.
 */
#include "CKeyPictureGate.h"

#include "CDiagnosticLog.h"
#include "CPictureSurvey.h"

namespace varkel::streamer {

void CKeyPictureGate::Pass(FramePtr frame, std::vector<FramePtr>& out)
{
    if (frame->unit == 0 || !IsVideo(frame->type)) {
        out.push_back(std::move(frame));
        return;
    }
    if (frame->unit != unit_) {
        pending_.clear();   // headers of a picture that never came
        unit_ = frame->unit;
        decided_ = false;
        skipping_ = false;
        config_ = false;
        recovery_ = false;
    }
    if (decided_) {
        if (!skipping_)
            out.push_back(std::move(frame));
        return;
    }
    const uint32_t type = frame->type;
    const CPictureSurvey::Summary s = CPictureSurvey::Inspect(type, frame->Bytes());
    // Gathered over the unit's records: an SPS in one record still counts when the intra slice
    // comes in the next.
    config_ = config_ || s.config;
    recovery_ = recovery_ || s.recovery;
    if (!s.picture) {
        if (wait_.Waiting())
            pending_.push_back(std::move(frame));
        else
            out.push_back(std::move(frame));
        return;
    }
    decided_ = true;
    const bool h264 = type >= kFrameSps && type <= kFrameP;
    // An H.264 intra picture that is not IDR counts as key only with an SPS or a recovery point in
    // its unit.
    const bool key = h264 ? s.idr || (s.intra && config_) || recovery_ : s.intra;
    if (!wait_.Resume(key, frame->rtpClockRate, frame->rtpTimestamp)) {
        skipping_ = true;
        pending_.clear();
        ++skipped_;
        CDiagnosticLog::TraceToDebugger("Skipped pictures to the next key picture : 1, in all : %llu\n",
                                        static_cast<unsigned long long>(skipped_));
        return;
    }
    frame->picture = true;
    frame->key = key;
    for (FramePtr& f : pending_)
        out.push_back(std::move(f));
    pending_.clear();
    out.push_back(std::move(frame));
}

void CKeyPictureGate::Resync(bool cut) noexcept
{
    wait_.Begin();
    // Marking the unit decided and skipped makes Pass free its remaining records; the next unit
    // number clears both flags.
    if (cut) {
        decided_ = true;
        skipping_ = true;
        pending_.clear();
    }
}

void CKeyPictureGate::Reset() noexcept
{
    pending_.clear();
    unit_ = 0;
    decided_ = false;
    skipping_ = false;
    config_ = false;
    recovery_ = false;
    wait_.End();
}

} // namespace varkel::streamer
