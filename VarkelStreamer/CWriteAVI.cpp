#include "CWriteAVI.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace varkel::streamer {
namespace {

// An RTP time further than this from the clock is not trusted.
constexpr int64_t kMaxTimeDriftMs = 2000;
// A B picture steps back at most this many pictures; further back the time
// itself started over.
constexpr int64_t kMaxReorderPictures = 4;
// Pictures held after the first key one to learn whether the stream has B
// pictures: the first comes within the reordering depth.
constexpr size_t kPicturesToLearnOrder = 2 * kMaxReorderPictures;

// True when data holds an MPEG-4 video object plane (00 00 01 B6).
bool HasVop(ByteSpan data) noexcept
{
    constexpr uint8_t kVop[4] = {0, 0, 1, 0xB6};
    return std::search(data.begin(), data.end(), std::begin(kVop), std::end(kVop)) != data.end();
}

} // namespace

CWriteAVI::CWriteAVI(std::string fileName, CAVIFile::Clock clock) : fileName_(std::move(fileName)), clock_(clock) {}

CWriteAVI::~CWriteAVI()
{
    Close();
}

void CWriteAVI::Close()
{
    // The last picture goes where its RTP time puts it, however long after
    // the stream stopped the recording ends.
    closing_ = true;
    if (file_) {
        units_.Flush([this](const CAccessUnitAssembler::AccessUnit& unit) {
            WriteVideo(unit.bytes, unit.Key(), unitClockRate_, unit.rtpTimestamp);
        });
        PlaceHeld();
    }
    file_.reset();
    closing_ = false;
    learningOrder_ = false;
    held_.clear();
    anchored_ = false;
    reordered_ = false;
    interval_ = 0;
    units_.Reset();
    pendingHeaders_.clear();
    pendingSequence_ = false;
}

const char* CWriteAVI::FourCCOf(uint32_t type) noexcept
{
    if (type == kFrameMjpeg)
        return "MJPG";
    if (type == kFrameVos || type == kFrameVop)
        return "XVID";
    return "H264";
}

void CWriteAVI::Feed(uint32_t type, ByteSpan data, uint32_t width, uint32_t height, uint32_t rtpClockRate,
                     uint32_t rtpTimestamp)
{
    if (data.empty())
        return;
    if (!file_ && IsVideo(type)) {
        try {
            auto file = std::make_unique<CAVIFile>(clock_);
            if (file->Open(fileName_, FourCCOf(type), width, height)) {
                file_ = std::move(file);
                learningOrder_ = type != kFrameMjpeg;   // JPEG pictures are never reordered
            }
        } catch (const std::bad_alloc&) {
        }
    }
    if (!file_)
        return;
    switch (type) {
    case kFrameAudio: file_->WriteAudio(data, 1); break;
    case kFramePcma: file_->WriteAudio(data, 6); break;
    case kFramePcmu:
    case kFrameAudioOther: file_->WriteAudio(data, 7); break;
    case kFrameMjpeg: WriteVideo(data, true, rtpClockRate, rtpTimestamp); break;
    case kFrameVos:
    case kFrameVop: FeedMpeg4(type, data, rtpClockRate, rtpTimestamp); break;
    case kFrameSps:
    case kFramePps:
    case kFrameI:
    case kFrameP: FeedH264(type, data, rtpClockRate, rtpTimestamp); break;
    default: break;
    }
}

void CWriteAVI::SetParameterSets(std::vector<uint8_t> sps, std::vector<uint8_t> pps)
{
    sps_ = std::move(sps);
    pps_ = std::move(pps);
}

void CWriteAVI::FeedH264(uint32_t type, ByteSpan data, uint32_t rtpClockRate, uint32_t rtpTimestamp)
{
    try {
        if (type == kFrameSps)
            sps_.assign(data.begin(), data.end());
        else if (type == kFramePps)
            pps_.assign(data.begin(), data.end());
    } catch (const std::bad_alloc&) {
    }
    unitClockRate_ = rtpClockRate;
    // A recording is completed at its close (Flush): it needs no marker.
    units_.Add(data, rtpClockRate != 0, rtpTimestamp, false, [this](const CAccessUnitAssembler::AccessUnit& unit) {
        if (file_->Started() || !unit.Key() || unit.sps || sps_.empty() || pps_.empty()) {
            WriteVideo(unit.bytes, unit.Key(), unitClockRate_, unit.rtpTimestamp);
            return;
        }
        // Joined mid-stream at an IDR picture without its parameter sets: a
        // player reading the file from its start needs them in front.
        try {
            first_.assign(sps_.begin(), sps_.end());
            first_.insert(first_.end(), pps_.begin(), pps_.end());
            first_.insert(first_.end(), unit.bytes.begin(), unit.bytes.end());
        } catch (const std::bad_alloc&) {
            return;
        }
        WriteVideo(first_, true, unitClockRate_, unit.rtpTimestamp);
        first_ = {};
    });
}

void CWriteAVI::FeedMpeg4(uint32_t type, ByteSpan data, uint32_t rtpClockRate, uint32_t rtpTimestamp)
{
    const bool sequence = pendingSequence_ || type == kFrameVos;
    if (!HasVop(data)) {
        // Headers alone: they go in front of the next picture.
        try {
            if (pendingHeaders_.size() + data.size() <= kMaxPendingHeaders) {
                pendingHeaders_.insert(pendingHeaders_.end(), data.begin(), data.end());
                pendingSequence_ = sequence;
            }
        } catch (const std::bad_alloc&) {
            pendingHeaders_.clear();
            pendingSequence_ = false;
        }
        return;
    }
    if (pendingHeaders_.empty()) {
        WriteVideo(data, sequence, rtpClockRate, rtpTimestamp);
        return;
    }
    try {
        pendingHeaders_.insert(pendingHeaders_.end(), data.begin(), data.end());
        WriteVideo(pendingHeaders_, sequence, rtpClockRate, rtpTimestamp);
    } catch (const std::bad_alloc&) {
    }
    pendingHeaders_.clear();
    pendingSequence_ = false;
}

void CWriteAVI::WriteVideo(ByteSpan data, bool key, uint32_t rtpClockRate, uint32_t rtpTimestamp)
{
    const int64_t at = PictureTime(rtpClockRate, rtpTimestamp);
    // Before the first key picture nothing is written, so the file starts
    // (and its audio with it) without waiting.
    if (learningOrder_ && file_->Started()) {
        if (rtpClockRate != 0 && Hold(data, key, at))
            return;
        PlaceHeld();
    }
    file_->WriteVideo(data, key, at);
}

bool CWriteAVI::Hold(ByteSpan data, bool key, int64_t atMs)
{
    try {
        held_.push_back({std::vector<uint8_t>(data.begin(), data.end()), key, atMs});
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (held_.size() >= kPicturesToLearnOrder)
        PlaceHeld();
    return true;
}

void CWriteAVI::PlaceHeld()
{
    if (!learningOrder_)
        return;
    learningOrder_ = false;
    if (reordered_ && interval_ > 0 && interval_ <= UINT32_MAX)
        file_->SetVideoUnit(static_cast<uint32_t>(interval_), timeClockRate_);
    for (const HeldPicture& picture : held_)
        file_->WriteVideo(picture.bytes, picture.key, picture.atMs);
    held_.clear();
}

int64_t CWriteAVI::PictureTime(uint32_t rtpClockRate, uint32_t rtpTimestamp)
{
    const int64_t now = file_->NowMs();
    if (rtpClockRate == 0)
        return now;
    if (anchored_ && rtpClockRate == timeClockRate_) {
        const int64_t neighbour = std::abs(static_cast<int64_t>(static_cast<int32_t>(rtpTimestamp - previousRtp_)));
        if (neighbour > 0 && (interval_ == 0 || neighbour < interval_))
            interval_ = neighbour;
        previousRtp_ = rtpTimestamp;
        const int64_t step = static_cast<int32_t>(rtpTimestamp - lastRtp_);
        const int64_t window = kMaxTimeDriftMs * rtpClockRate / 1000;
        const bool bPicture = step < 0 && interval_ > 0 && -step <= kMaxReorderPictures * interval_;
        if (bPicture && !reordered_) {
            reordered_ = true;   // a B picture: from here on in decode order
            decodeSinceAnchor_ = rtpSinceAnchor_;
        }
        if (step >= 0 || bPicture) {
            const int64_t latest = rtpSinceAnchor_ + std::max<int64_t>(step, 0);
            int64_t position = latest;
            if (reordered_) {
                // One interval on from the last picture; back on the latest
                // presentation time when pictures were lost on the way.
                position = decodeSinceAnchor_ + interval_;
                if (latest - position > window)
                    position = latest;
            }
            const int64_t at = anchorMs_ + position * 1000 / rtpClockRate;
            if (closing_ || (at - now <= kMaxTimeDriftMs && now - at <= kMaxTimeDriftMs)) {
                rtpSinceAnchor_ = latest;
                if (step >= 0)
                    lastRtp_ = rtpTimestamp;
                decodeSinceAnchor_ = position;
                return at;
            }
        }
    }
    anchored_ = true;
    reordered_ = false;
    decodeSinceAnchor_ = 0;
    previousRtp_ = rtpTimestamp;
    anchorMs_ = now;
    rtpSinceAnchor_ = 0;
    lastRtp_ = rtpTimestamp;
    timeClockRate_ = rtpClockRate;
    return now;
}

} // namespace varkel::streamer
