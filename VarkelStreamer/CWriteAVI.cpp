#include "CWriteAVI.h"

#include <new>

namespace varkel::streamer {
namespace {

// NAL unit type of the first H.264 unit, with or without a start code.
int FirstNalType(ByteSpan data) noexcept
{
    size_t at = 0;
    if (data.size() >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 1)
        at = 4;
    else if (data.size() >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 1)
        at = 3;
    return at < data.size() ? (data[at] & 0x1F) : -1;
}

} // namespace

CWriteAVI::CWriteAVI(std::string fileName, CAVIFile::Clock clock) : fileName_(std::move(fileName)), clock_(clock) {}

CWriteAVI::~CWriteAVI()
{
    Close();
}

void CWriteAVI::Close()
{
    file_.reset();
    pendingParameters_.clear();
}

bool CWriteAVI::IsKeyFrame(uint32_t type, ByteSpan data) noexcept
{
    switch (type) {
    case kFrameMjpeg:
    case kFrameSps:
    case kFrameVos:
        return true;
    case kFrameI:
        // A merged I frame carries its SPS in front: a decoder can start here.
        return FirstNalType(data) == 7;
    default:
        return false;
    }
}

const char* CWriteAVI::FourCCOf(uint32_t type) noexcept
{
    if (type == kFrameMjpeg)
        return "MJPG";
    if (type == kFrameVos || type == kFrameVop)
        return "XVID";
    return "H264";
}

void CWriteAVI::Feed(uint32_t type, ByteSpan data, uint32_t width, uint32_t height)
{
    if (data.empty())
        return;
    if (!file_ && IsVideo(type)) {
        try {
            auto file = std::make_unique<CAVIFile>(clock_);
            if (file->Open(fileName_, FourCCOf(type), width, height))
                file_ = std::move(file);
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
    case kFrameSps:
    case kFramePps:
        try {
            if (type == kFrameSps)
                pendingParameters_.clear();
            if (pendingParameters_.size() + data.size() <= kMaxPendingParameters)
                pendingParameters_.insert(pendingParameters_.end(), data.begin(), data.end());
        } catch (const std::bad_alloc&) {
            pendingParameters_.clear();
        }
        break;
    default:
        if (!IsVideo(type))
            break;
        if (pendingParameters_.empty() || type == kFrameVos || type == kFrameVop || type == kFrameMjpeg) {
            file_->WriteVideo(data, IsKeyFrame(type, data));
            break;
        }
        try {
            std::vector<uint8_t> chunk;
            chunk.swap(pendingParameters_);
            chunk.insert(chunk.end(), data.begin(), data.end());
            file_->WriteVideo(chunk, IsKeyFrame(kFrameI, chunk));
        } catch (const std::bad_alloc&) {
            pendingParameters_.clear();
        }
        break;
    }
}

} // namespace varkel::streamer
