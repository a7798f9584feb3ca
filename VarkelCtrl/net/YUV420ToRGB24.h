// Planar YUV 4:2:0 (Y, then Cb, then Cr) to bottom-up 24-bit B, G, R rows,
// each row padded to a multiple of 4 bytes: the pixel layout of a 24-bit BMP.
#pragma once

#include <cstdint>

namespace varkel::yuv {

// Bytes per output row for a width: 3 * width rounded up to a multiple of 4.
int64_t Rgb24Stride(int32_t width) noexcept;

// The number of picture rows that `length` bytes of data hold for this width
// and height (a shorter buffer is taken as a frame of fewer rows); -1 when
// a size is not positive or the picture is too large to address.
int32_t UsableRows(int32_t length, int32_t width, int32_t height) noexcept;

// Converts UsableRows(...) rows into rgb, whose first row is the picture's
// bottom row. rgb must hold Rgb24Stride(width) * that many rows; row padding
// is left untouched. Returns false (nothing written) when UsableRows is -1.
bool YUV420ToRGB24(const uint8_t* data, int32_t length, int32_t width, int32_t height, uint8_t* rgb) noexcept;

} // namespace varkel::yuv
