// Fuzz target: the frame sink's picture-size parsers (H.264 SPS, MPEG-4 VOL)
// and its MPEG-4 frame typing.
#include "H264SpsParser.h"
#include "Kambri.h"
#include "Mpeg4VolParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto rbsp = H264SpsParser::Unescape(data, size);
    uint16_t w = 0;
    uint16_t h = 0;
    H264SpsParser::PictureSize(rbsp.data(), rbsp.size(), w, h);
    uint32_t vw = 0;
    uint32_t vh = 0;
    if (Mpeg4VolParser::PictureSize(data, size, vw, vh) && (vw > 8191 || vh > 8191))
        __builtin_trap();   // 13-bit fields

    const uint32_t type = Mpeg4VolParser::FrameType(data, size);
    if (type != KAMBRI_FRAME_MPEG4_VOS && type != KAMBRI_FRAME_MPEG4_VOP && type != KAMBRI_FRAME_MPEG4_OTHER)
        __builtin_trap();
    // A frame that starts with a VOP or a configuration is typed by it.
    if (size >= 4 && data[0] == 0 && data[1] == 0 && data[2] == 1) {
        if (data[3] == 0xB6 && type != KAMBRI_FRAME_MPEG4_VOP)
            __builtin_trap();
        if ((data[3] == 0xB0 || (data[3] >= 0x20 && data[3] <= 0x2F)) && type != KAMBRI_FRAME_MPEG4_VOS)
            __builtin_trap();
    }
    // Without any 00 00 01 and not starting 00 00 00, nothing is recognised.
    bool startCode = false;
    for (size_t i = 0; i + 3 < size && i + 3 < Mpeg4VolParser::kTypeScanBytes; ++i)
        startCode = startCode || (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1);
    const bool zeros = size >= 3 && data[0] == 0 && data[1] == 0 && data[2] == 0;
    if (!startCode && !zeros && type != KAMBRI_FRAME_MPEG4_OTHER)
        __builtin_trap();
    return 0;
}
