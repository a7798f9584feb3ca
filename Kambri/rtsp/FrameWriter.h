// Where a depacketiser puts the frame it assembles: straight into the buffer
// the sink asked to be filled, counting what does not fit as truncated. A
// frame begun while nobody asks for one is assembled nowhere and dropped.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kambri::rtsp {

class FrameWriter {
public:
    // marker: the frame ends a packet whose RTP marker bit is set.
    using CompleteFunc = void (*)(void* clientData, uint32_t frameSize, uint32_t truncatedBytes, uint32_t rtpTimestamp,
                                  bool marker);

    // The buffer to fill with the next frame and who hears of it.
    void SetTarget(uint8_t* buffer, uint32_t capacity, CompleteFunc onComplete, void* clientData) noexcept;
    void ClearTarget() noexcept;
    bool HasTarget() const noexcept { return buffer_ != nullptr; }

    void Begin() noexcept;
    void Append(const uint8_t* data, size_t len) noexcept;
    // Hands the frame over (the target is used up); nothing without a frame.
    void Complete(uint32_t rtpTimestamp, bool marker) noexcept;
    void Abort() noexcept { inFrame_ = false; }
    bool InFrame() const noexcept { return inFrame_; }
    // Bytes of the current frame so far, truncated ones included.
    uint64_t FrameBytes() const noexcept { return size_ + truncated_; }

private:
    uint8_t* buffer_ = nullptr;
    uint32_t capacity_ = 0;
    CompleteFunc onComplete_ = nullptr;
    void* clientData_ = nullptr;
    bool inFrame_ = false;
    bool discard_ = false;
    uint32_t size_ = 0;
    uint64_t truncated_ = 0;
};

} // namespace kambri::rtsp
