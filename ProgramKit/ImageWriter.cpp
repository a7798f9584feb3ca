#include "ImageWriter.h"

#include <cerrno>
#include <cstdio>
#include <csetjmp>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <jpeglib.h>

#include <fcntl.h>
#include <unistd.h>

namespace varkel::programs {
namespace {

struct FileCloser {
    void operator()(std::FILE* f) const noexcept { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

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

// Gives the caller the reason of a failure; false, for chaining.
bool Fail(const FileOptions& options, int error)
{
    if (options.error != nullptr)
        *options.error = error;
    return false;
}

bool Valid(const uint8_t* pixels, uint32_t width, uint32_t height, size_t stride)
{
    return pixels != nullptr && width > 0 && height > 0 && stride >= size_t{width} * 3;
}

// Creates or truncates the file (through a link in its place only when
// allowed) and lets `fill` write it; on failure (or a failed close) removes
// what was written. The stream's own errno is kept for the reason; EIO when
// it set none.
template <typename Fill>
bool WriteFile(const std::string& path, const FileOptions& options, Fill&& fill)
{
    const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (options.followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags, static_cast<mode_t>(options.mode));
    if (fd < 0)
        return Fail(options, errno);
    File file(::fdopen(fd, "wb"));
    if (!file) {
        Fail(options, errno);
        ::close(fd);
        return false;
    }
    errno = 0;
    bool ok = fill(file.get());
    int error = ok ? 0 : errno;
    if (std::fclose(file.release()) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        std::remove(path.c_str());
        Fail(options, error != 0 ? error : EIO);
    }
    return ok;
}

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
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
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
        return Fail(options, EINVAL);
    const size_t rowBytes = BitmapStride(width);
    const uint64_t imageBytes = uint64_t{rowBytes} * height;
    if (width > uint32_t{std::numeric_limits<int32_t>::max()} || height > uint32_t{std::numeric_limits<int32_t>::max()} ||
        imageBytes > std::numeric_limits<uint32_t>::max() - 54)
        return Fail(options, EINVAL);
    uint8_t header[54] = {'B', 'M'};
    PutLe32(header + 2, static_cast<uint32_t>(54 + imageBytes));
    PutLe32(header + 10, 54);
    PutLe32(header + 14, 40);
    PutLe32(header + 18, width);
    PutLe32(header + 22, height);
    PutLe16(header + 26, 1);
    PutLe16(header + 28, 24);
    PutLe32(header + 34, static_cast<uint32_t>(imageBytes));
    return WriteFile(path, options, [&](std::FILE* file) {
        bool ok = std::fwrite(header, 1, sizeof header, file) == sizeof header;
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
        return Fail(options, EINVAL);
    return WriteFile(path, options, [&](std::FILE* file) {
        return Compress(file, pixels, width, height, stride) && std::ferror(file) == 0;
    });
}

bool WriteDataFile(const std::string& path, const uint8_t* data, size_t size, const FileOptions& options)
{
    if (data == nullptr && size != 0)
        return Fail(options, EINVAL);
    return WriteFile(path, options,
                     [&](std::FILE* file) { return size == 0 || std::fwrite(data, 1, size, file) == size; });
}

} // namespace varkel::programs
