/*
 * Writes pixel buffers as BMP or JPEG files, and plain bytes as they are. Each writer checks its
 * arguments first and answers bad ones through options.Fail(EINVAL) before WriteWholeFile is
 * called; the callback it passes then fills the open file and reports whether that worked. On the
 * JPEG path libjpeg's fatal errors come back by longjmp, so they too end as a plain false.
 */
#include "ImageWriter.h"

#include <cerrno>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <vector>

#include <jpeglib.h>

namespace varkel::programs {
namespace {

void PutLe16(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void PutLe32(uint8_t* at, uint32_t v)
{
    PutLe16(at, v & 0xFFFF);
    PutLe16(at + 2, v >> 16);
}

bool Valid(const uint8_t* pixels, uint32_t width, uint32_t height, size_t stride)
{
    return pixels != nullptr && width > 0 && height > 0 && stride >= size_t{width} * 3;
}

// The manager must stay the first member: libjpeg hands back a pointer to it, which OnJpegError
// casts to the whole struct to reach the jump buffer.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void SilenceJpeg(j_common_ptr /*info*/) {}

// Only trivially destructible objects live across the setjmp.
bool Compress(std::FILE* out, const uint8_t* pixels, uint32_t width, uint32_t height, size_t stride)
{
    jpeg_compress_struct info;
    JpegError error;
    // jpeg_std_error fills in all the handlers, so the two replacements must come after it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    error.manager.output_message = SilenceJpeg;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, out);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    // Needs in_color_space set and resets the quality, so it has to stand between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, which ends the loop. With height 480 the
    // first pass reads row 479 and the last one row 0.
    while (info.next_scanline < info.image_height) {
        // Top row first: the buffer's last row.
        const uint8_t* row = pixels + size_t{height - 1 - info.next_scanline} * stride;
        JSAMPROW rows[1] = {const_cast<JSAMPLE*>(row)};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

bool WriteBitmapFile(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, size_t stride,
                     const FileOptions& options)
{
    if (!Valid(pixels, width, height, stride))
        return options.Fail(EINVAL);
    const size_t rowBytes = BitmapStride(width);
    const uint64_t imageBytes = uint64_t{rowBytes} * height;
    // The header holds the sides as signed and the sizes as unsigned 32-bit numbers; taking 54 off
    // the limit keeps the file size, 54 + imageBytes, from being cut.
    if (width > uint32_t{std::numeric_limits<int32_t>::max()} || height > uint32_t{std::numeric_limits<int32_t>::max()} ||
        imageBytes > std::numeric_limits<uint32_t>::max() - 54)
        return options.Fail(EINVAL);
    uint8_t header[54] = {'B', 'M'};
    PutLe32(header + 2, static_cast<uint32_t>(54 + imageBytes));
    PutLe32(header + 10, 54);
    PutLe32(header + 14, 40);
    PutLe32(header + 18, width);
    PutLe32(header + 22, height);
    PutLe16(header + 26, 1);
    PutLe16(header + 28, 24);
    PutLe32(header + 34, static_cast<uint32_t>(imageBytes));
    return WriteWholeFile(path, options, [&](std::FILE* file) {
        bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
        // Just pixelBytes are copied over the zeros, so the padding stays zero and nothing past a
        // source row's pixels is read: width 5 copies 15 bytes and writes 16.
        std::vector<uint8_t> row(rowBytes, 0);
        const size_t pixelBytes = size_t{width} * 3;
        for (uint32_t y = 0; ok && y < height; ++y) {
            std::memcpy(row.data(), pixels + size_t{y} * stride, pixelBytes);
            ok = std::fwrite(row.data(), 1, rowBytes, file) == rowBytes;
        }
        return ok;
    });
}

bool WriteJpegFile(const std::string& path, const uint8_t* pixels, uint32_t width, uint32_t height, size_t stride,
                   const FileOptions& options)
{
    if (!Valid(pixels, width, height, stride) || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return options.Fail(EINVAL);
    return WriteWholeFile(path, options, [&](std::FILE* file) {
        return Compress(file, pixels, width, height, stride) && std::ferror(file) == 0;
    });
}

bool WriteDataFile(const std::string& path, const uint8_t* data, size_t size, const FileOptions& options)
{
    // A null pointer is accepted with size 0, which makes an empty file without calling fwrite.
    if (data == nullptr && size != 0)
        return options.Fail(EINVAL);
    return WriteWholeFile(path, options,
                     [&](std::FILE* file) { return size == 0 || std::fwrite(data, 1, size, file) == size; });
}

} // namespace varkel::programs
