// The headers of an MPEG-4 Part 2 frame (ISO/IEC 14496-2 6.2.3): the picture
// size in the video object layer header of a configuration, found by walking
// the start codes in front of it, and the frame's Kambri type. Both stop at
// the end of the bytes; neither reads outside them.
#pragma once

#include <cstddef>
#include <cstdint>

class Mpeg4VolParser {
public:
    // True and the size when a rectangular VOL with its size was found.
    static bool PictureSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) noexcept;
    // How far FrameType looks for the start code that decides.
    static constexpr size_t kTypeScanBytes = 4096;
    // KAMBRI_FRAME_MPEG4_VOS when the first configuration (visual object
    // sequence or video object layer) or VOP start code is a configuration,
    // KAMBRI_FRAME_MPEG4_VOP when it is a VOP, or when the frame has other
    // MPEG-4 headers only (group of VOP, visual object, user data) or starts
    // 00 00 00; KAMBRI_FRAME_MPEG4_OTHER when no MPEG-4 start code leads it.
    static uint32_t FrameType(const uint8_t* data, size_t size) noexcept;
    // True when the first VOP within kTypeScanBytes is intra coded: a place
    // a decoder can start from.
    static bool StartsWithIntraVop(const uint8_t* data, size_t size) noexcept;
};
