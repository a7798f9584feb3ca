#include "CCodecMgr.h"

#include "CDiagnosticLog.h"
#include "CPictureSurvey.h"

namespace varkel::streamer {

// One Feed call's arguments, so the unit sink captures a single pointer.
struct CCodecMgr::Job {
    const StreamFrame& frame;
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
    Job job{frame, width, height, pool, out};
    clockRate_ = frame.rtpClockRate;
    const uint32_t type = frame.type;
    if (type < kFrameSps || type > kFrameP) {
        if (wait_.Waiting() && type != kFrameVos) {
            const CPictureSurvey::Summary s = CPictureSurvey::Inspect(type, frame.Bytes());
            if (SkipUntilKey(s.picture, s.intra, frame.rtpTimestamp))
                return;
        }
        DecodeOne(job, type, type, frame.Bytes(), frame.rtpTimestamp);
        return;
    }
    units_.Add(frame.Bytes(), frame.rtpClockRate != 0, frame.rtpTimestamp,
               [this, &job](const CAccessUnitAssembler::AccessUnit& unit) {
                   const bool skip = SkipUntilKey(true, unit.Key(), unit.rtpTimestamp);
                   if (beforeGap_) {
                       beforeGap_ = false;
                       wait_.Begin();   // for the pictures after the drop
                   }
                   if (skip)
                       return;
                   const uint32_t delivered = unit.intra ? kFrameI : kFrameP;
                   // The decoder starts at a unit with an SPS or an I picture.
                   const uint32_t start = unit.sps && !unit.intra ? kFrameSps : delivered;
                   DecodeOne(job, start, delivered, unit.bytes, unit.rtpTimestamp);
               });
}

bool CCodecMgr::SkipUntilKey(bool picture, bool key, uint32_t rtpTimestamp)
{
    if (!wait_.Waiting() || !picture)
        return false;
    if (wait_.Resume(key, clockRate_, rtpTimestamp))
        return false;
    ++skipped_;
    CDiagnosticLog::TraceToDebugger("Skipped pictures to the next key picture : 1, in all : %llu\n",
                                    static_cast<unsigned long long>(skipped_));
    return true;
}

void CCodecMgr::DecodeOne(Job& job, uint32_t decodeType, uint32_t type, ByteSpan data, uint32_t rtpTimestamp)
{
    FramePtr picture = job.pool.TakePicture();
    if (!picture || !decoder_.Decode(decodeType, job.width, job.height, data, *picture)) {
        job.pool.Give(std::move(picture));
        job.out.Failed(type, static_cast<uint32_t>(data.size()));
        return;
    }
    job.pool.SetPictureBytes(picture->size);
    picture->type = type;
    picture->rtpClockRate = job.frame.rtpClockRate;
    picture->rtpTimestamp = rtpTimestamp;
    job.out.Picture(std::move(picture));
}

} // namespace varkel::streamer
