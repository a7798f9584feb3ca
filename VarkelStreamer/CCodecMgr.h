// A stream's decoder manager: the output mode and the one video decoder.
#pragma once

#include "CDecoderFFMpeg.h"

namespace varkel::streamer {

class CCodecMgr {
public:
    static constexpr int32_t kOutputRaw = 255;
    static constexpr int32_t kOutputBgr24 = 1;

    CCodecMgr() = default;
    virtual ~CCodecMgr() = default;

    // 255 leaves video undecoded, 1 gives BGR24 bottom-up, anything else YUV 4:2:0.
    void SetOutputMode(int32_t mode) noexcept;
    int32_t OutputMode() const noexcept { return mode_; }

    std::unique_ptr<uint8_t[]> Decode(uint32_t type, uint32_t width, uint32_t height, ByteSpan data,
                                      uint32_t* pictureSize)
    {
        return decoder_.Decode(type, width, height, data, pictureSize);
    }
    CDecoderFFMpeg& Decoder() noexcept { return decoder_; }

private:
    int32_t mode_ = kOutputRaw;
    CDecoderFFMpeg decoder_;
};

} // namespace varkel::streamer
