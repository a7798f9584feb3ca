// Snapshot files from 24-bit pixels: height rows of B, G, R bytes, bottom row
// first, `stride` bytes apart (stride >= width x 3; the camera library's
// converter pads each row to 4 bytes, the engine's BGR frames do not).
// Each file shows under its name only when whole, or is written in place
// where it must be (WholeFile); a failure leaves no new file behind; a
// symbolic link in the file's place is not followed (nothing is written)
// unless the options allow it.
#pragma once

#include "WholeFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace varkel::programs {

// A 24-bit BMP: "BM", file size 54 + S x height, pixel data at 54, a 40-byte
// BITMAPINFOHEADER (width, positive height, 1 plane, 24 bits, BI_RGB, image
// size S x height), then the rows bottom-up, each padded with zero bytes to
// S = (width x 3 + 3) & ~3 bytes as the format requires.
bool WriteBitmapFile(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height,
                     size_t stride, const FileOptions& options = {});

// A baseline JPEG at quality 100, upright (the bottom-up rows are written
// top row first).
bool WriteJpegFile(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height,
                   size_t stride, const FileOptions& options = {});

// `size` bytes as they are, in a file made like the two above.
bool WriteDataFile(const std::string& path, const uint8_t* data, size_t size, const FileOptions& options = {});

// Row length of a 24-bit BMP: width x 3 rounded up to 4 bytes.
constexpr size_t BitmapStride(uint32_t width) noexcept
{
    return (size_t{width} * 3 + 3) & ~size_t{3};
}

} // namespace varkel::programs
