// The picture size in the video object layer header of an MPEG-4 Part 2
// configuration (ISO/IEC 14496-2 6.2.3), found by walking the start codes in
// front of it. Stops at the end of the bytes; never reads outside them.
#pragma once

#include <cstddef>
#include <cstdint>

class Mpeg4VolParser {
public:
    // True and the size when a rectangular VOL with its size was found.
    static bool PictureSize(const uint8_t* data, size_t size, uint32_t& width, uint32_t& height) noexcept;
};
