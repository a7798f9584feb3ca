// Fuzz target: the frame sink's picture-size parsers (H.264 SPS, MPEG-4 VOL).
#include "H264SpsParser.h"
#include "Mpeg4VolParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto rbsp = H264SpsParser::Unescape(data, size);
    uint16_t w = 0;
    uint16_t h = 0;
    H264SpsParser::PictureSize(rbsp.data(), rbsp.size(), w, h);
    uint32_t vw = 0;
    uint32_t vh = 0;
    (void)Mpeg4VolParser::PictureSize(data, size, vw, vh);
    return 0;
}
