// Types the parts of an HTTP multipart stream by their first bytes and finds
// the picture size in JPEG pictures and H.264 sequence parameter sets.
#pragma once

#include "StreamFrame.h"

#include <cstdint>
#include <optional>

namespace varkel::streamer {

class CStreamCtrl;

class CFrameClassifier {
public:
    struct Kind {
        uint32_t type;   // STREAM_FRAME_TYPE
        size_t skip;     // leading bytes that are not frame data
    };

    // The part's type, or nothing for a part to drop.
    static std::optional<Kind> Classify(ByteSpan part) noexcept;
    // Types the part, updates the stream's picture size, keeps parameter sets
    // for merging and pushes the frame. H.264 units get the 00 00 00 01 start
    // code that the decoder, the merge and the recorder expect.
    static void ClassifyPart(CStreamCtrl& stream, ByteSpan part);
    // The size in the first baseline frame header (FF C0) after SOI and a
    // quantisation table; false (and 0 x 0) when there is none.
    static bool ParseJpegSize(ByteSpan data, uint32_t* width, uint32_t* height) noexcept;
    // The cropped picture size of an SPS given without its NAL header byte.
    // A size that makes no sense comes out as 0 x 0.
    static void ParseSpsSize(ByteSpan data, uint32_t* width, uint32_t* height) noexcept;
};

} // namespace varkel::streamer
