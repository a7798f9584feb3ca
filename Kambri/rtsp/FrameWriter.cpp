/*
 * Gathers the pieces of one frame in a buffer lent by the sink and reports it through a callback.
 * The order is Begin, any number of Appends, then Complete. Each target serves one completed
 * frame, so a new one must be set before the next Begin.
 */
#include "FrameWriter.h"

#include <cstring>

namespace kambri::rtsp {

void FrameWriter::SetTarget(uint8_t* buffer, uint32_t capacity, CompleteFunc onComplete, void* clientData) noexcept
{
    buffer_ = buffer;
    capacity_ = buffer ? capacity : 0;
    onComplete_ = onComplete;
    clientData_ = clientData;
}

void FrameWriter::ClearTarget() noexcept
{
    SetTarget(nullptr, 0, nullptr, nullptr);
    // The frame under way has lost its bytes, so it stays dropped even if a new target arrives
    // before it ends.
    if (inFrame_)
        discard_ = true;
}

void FrameWriter::Begin() noexcept
{
    inFrame_ = true;
    discard_ = buffer_ == nullptr;
    size_ = 0;
    truncated_ = 0;
}

void FrameWriter::Append(const uint8_t* data, size_t len) noexcept
{
    if (!inFrame_ || len == 0)
        return;
    if (discard_) {
        truncated_ += len;
        return;
    }
    const size_t room = capacity_ - size_;
    const size_t n = len < room ? len : room;
    if (n > 0) {
        std::memcpy(buffer_ + size_, data, n);
        size_ += static_cast<uint32_t>(n);
    }
    truncated_ += len - n;
}

void FrameWriter::Complete(uint32_t rtpTimestamp, bool marker) noexcept
{
    if (!inFrame_)
        return;
    inFrame_ = false;
    if (discard_ || buffer_ == nullptr)
        return;
    // Copied out and cleared before the call, so a callback that sets the next target does not
    // have it wiped on return.
    const CompleteFunc fn = onComplete_;
    void* const data = clientData_;
    const uint32_t size = size_;
    const uint32_t truncated = truncated_ > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(truncated_);
    buffer_ = nullptr;
    capacity_ = 0;
    onComplete_ = nullptr;
    clientData_ = nullptr;
    if (fn != nullptr)
        fn(data, size, truncated, rtpTimestamp, marker);
}

} // namespace kambri::rtsp
