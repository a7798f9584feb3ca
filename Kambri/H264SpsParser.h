// The picture size in an H.264 sequence parameter set (ITU-T H.264 7.3.2.1.1;
// the VUI is not read). Works on the RBSP, so emulation-prevention bytes are
// removed first. Damaged input gives a wrong size, never a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class H264SpsParser {
public:
    // Longest offset_for_ref_frame cycle that is read.
    static constexpr uint32_t kMaxRefFramesInPocCycle = 255;

    // The NAL unit (header byte included) without its emulation-prevention
    // bytes: each 00 00 03 becomes 00 00.
    static std::vector<uint8_t> Unescape(const uint8_t* nal, size_t size);
    // Parses the RBSP after the NAL header byte. Sizes are 16-bit, as the
    // frame header's consumers expect.
    static void PictureSize(const uint8_t* rbsp, size_t size, uint16_t& width, uint16_t& height) noexcept;
};
