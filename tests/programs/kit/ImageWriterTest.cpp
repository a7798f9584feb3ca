// The snapshot writers: BMP files checked byte by byte and read back by
// ffprobe and ffmpeg, JPEG files decoded and compared, failures leaving no
// file, and the snapshot names.
#include "CPlayStatic.h"
#include "ImageWriter.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <jpeglib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using varkel::programs::BitmapStride;
using varkel::programs::WriteBitmapFile;
using varkel::programs::WriteJpegFile;
using namespace varkel::programs::test;

// Feeds made-up bottom-up B, G, R buffers to the BMP and JPEG writers and reads the files back, as
// raw header bytes, through ffprobe and ffmpeg, or through libjpeg. Row order ties the checks
// together: BMP files keep the buffer's order, while decoded pictures start at the top, so decoded
// row y is compared with buffer row h - 1 - y. Bad input has to return false and leave nothing on
// disk, and snapshot paths are built from a fixed time in a fixed time zone.
uint32_t Le32(const std::string& s, size_t at)
{
    // Each char goes through uint8_t so that bytes from 0x80 up do not turn negative, and the top
    // byte is widened before its shift so that it cannot overflow int. The bytes 36 1E 00 00 give
    // 0x1E36, or 7734, the file size of the 640 by 4 case.
    return static_cast<uint32_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8 |
                                 static_cast<uint8_t>(s[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(s[at + 3])) << 24);
}

// Does no bounds check, as Le32 does none, so callers make sure of the file's length first.
uint16_t Le16(const std::string& s, size_t at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(s[at]) | static_cast<uint8_t>(s[at + 1]) << 8);
}

// Bottom-up B, G, R rows of `stride` bytes; the padding bytes hold 0xEE so
// that a writer copying them shows.
std::vector<uint8_t> Pattern(uint32_t w, uint32_t h, size_t stride)
{
    // The stride must be at least w * 3, or a row would run into the next one and the last row
    // past the end.
    std::vector<uint8_t> px(stride * h, 0xEE);
    // The steps 7, 13 and 50 differ, so a shifted column, a shifted row and swapped channels each
    // change the bytes: x 1, y 2, c 1 gives 7 + 26 + 50 = 83. Larger sums wrap at 256.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (uint32_t c = 0; c < 3; ++c)
                px[y * stride + x * 3 + c] = static_cast<uint8_t>((x * 7 + y * 13 + c * 50) & 0xFF);
    return px;
}

TEST(BitmapFile, RowsArePaddedToFourBytesAndTheSizesFollow)
{
    // The stride here is that of the buffer handed in; the file's own stride comes from
    // BitmapStride and may be wider.
    struct Case {
        uint32_t w;
        uint32_t h;
        size_t inputStride;
    };
    // 640: rows need no padding (the specified file exactly); 642: 1926
    // bytes of pixels padded to 1928, from padded and from unpadded rows.
    const Case cases[] = {{640, 4, 1920}, {642, 5, 1928}, {642, 5, 1926}, {1, 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " stride " + std::to_string(c.inputStride));
        const auto px = Pattern(c.w, c.h, c.inputStride);
        const std::string path = TempDir() + "/p.bmp";
        ASSERT_TRUE(WriteBitmapFile(path, px.data(), c.w, c.h, c.inputStride));
        const std::string file = ReadAll(path);
        const size_t stride = BitmapStride(c.w);
        // 54 bytes of headers come before the pixels: 642 by 5 gives 54 + 1928 * 5 = 9694.
        // Asserted, since the reads below rely on the length.
        ASSERT_EQ(file.size(), 54 + stride * c.h);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(Le32(file, 2), 54 + stride * c.h);
        EXPECT_EQ(Le32(file, 6), 0u);
        EXPECT_EQ(Le32(file, 10), 54u);
        EXPECT_EQ(Le32(file, 14), 40u);
        EXPECT_EQ(Le32(file, 18), c.w);
        // A positive height marks a BMP as bottom-up, so the rows can follow in the buffer's
        // order.
        EXPECT_EQ(Le32(file, 22), c.h);
        EXPECT_EQ(Le16(file, 26), 1u);
        EXPECT_EQ(Le16(file, 28), 24u);
        EXPECT_EQ(Le32(file, 30), 0u);   // BI_RGB
        EXPECT_EQ(Le32(file, 34), stride * c.h);
        // The last header fields, resolution and palette counts, are all left at zero.
        EXPECT_EQ(file.substr(38, 16), std::string(16, '\0'));
        for (uint32_t y = 0; y < c.h; ++y) {
            const std::string row = file.substr(54 + y * stride, stride);
            // The file and the buffer are walked with separate strides, which differ when unpadded
            // 1926 byte rows are written as 1928.
            EXPECT_EQ(row.substr(0, c.w * 3),
                      std::string(reinterpret_cast<const char*>(px.data()) + y * c.inputStride, c.w * 3));
            // Padding has to be zeros written by the writer, not the buffer's 0xEE: two bytes for
            // 642 pixels, one for a single pixel, none for 640.
            EXPECT_EQ(row.substr(c.w * 3), std::string(stride - c.w * 3, '\0'));
        }
    }
}

TEST(BitmapFile, FfmpegReadsTheFileAsWrittenUpright)
{
    // 640 gives rows without padding and 642 rows with two bytes of it, which a reader has to
    // skip.
    for (const uint32_t w : {640u, 642u}) {
        const uint32_t h = 6;
        const size_t stride = BitmapStride(w);
        const auto px = Pattern(w, h, stride);
        const std::string path = TempDir() + "/read" + std::to_string(w) + ".bmp";
        ASSERT_TRUE(WriteBitmapFile(path, px.data(), w, h, stride));
        EXPECT_EQ(RunTool({PROGRAMS_FFPROBE, "-v", "error", "-show_entries", "stream=codec_name,width,height,pix_fmt", "-of",
                       "csv=p=0", path}),
                  "bmp," + std::to_string(w) + "," + std::to_string(h) + ",bgr24\n");
        // ffmpeg's decode, top row first, is our buffer's rows backwards.
        const std::string bgr = RunTool({PROGRAMS_FFMPEG, "-v", "error", "-nostdin", "-i", path, "-f", "rawvideo",
                                     "-pix_fmt", "bgr24", "-"});
        // Raw output is packed, so a row of 642 pixels is 1926 bytes here although it takes 1928
        // in the file.
        ASSERT_EQ(bgr.size(), size_t{w} * h * 3);
        for (uint32_t y = 0; y < h; ++y)
            EXPECT_EQ(bgr.substr(size_t{y} * w * 3, w * 3),
                      std::string(reinterpret_cast<const char*>(px.data()) + (h - 1 - y) * stride, w * 3))
                << y;
    }
}

// Decodes a JPEG file to top-down B, G, R rows.
std::vector<uint8_t> DecodeJpeg(const std::string& path, uint32_t* w, uint32_t* h)
{
    // jpeg_mem_src keeps a pointer into this string, so it has to outlive the decompressor.
    const std::string bytes = ReadAll(path);
    jpeg_decompress_struct info;
    jpeg_error_mgr err;
    // The error manager must be in place before jpeg_create_decompress, which already reports
    // through it.
    info.err = jpeg_std_error(&err);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // Reading the header sets the default output format, so this choice has to come after it and
    // before decompression starts. JCS_EXT_BGR is a libjpeg-turbo extension that saves swapping
    // channels by hand.
    info.out_color_space = JCS_EXT_BGR;
    info.do_fancy_upsampling = FALSE;   // no smoothing across the band's block edge
    jpeg_start_decompress(&info);
    *w = info.output_width;
    *h = info.output_height;
    // The output size is settled by jpeg_start_decompress, so the buffer cannot be allocated
    // earlier.
    std::vector<uint8_t> out(size_t{*w} * *h * 3);
    // jpeg_read_scanlines advances output_scanline, which serves as both loop counter and row
    // index. All rows must be read before jpeg_finish_decompress.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.data() + size_t{info.output_scanline} * *w * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

TEST(JpegFile, DecodesUprightCloseToItsPixels)
{
    // Smooth colours (JPEG keeps them at quality 100) below a white band of
    // one block row: bottom-up rows, so the band is the buffer's last rows.
    const uint32_t w = 642;
    // Three bands of 16 rows: buffer rows 32 to 47 are white, rows 0 to 31 carry the gradients.
    const uint32_t h = 48;
    // Padded rows of 1928 bytes and packed rows of 1926 must give the same picture.
    for (const size_t stride : {BitmapStride(w), size_t{w} * 3}) {
        SCOPED_TRACE(stride);
        std::vector<uint8_t> px(stride * h, 0);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                uint8_t* p = &px[y * stride + x * 3];
                const bool top = y >= h - 16;
                // Scaled to stay within a byte: x 321 gives 127 and the last column, 641, gives
                // 254.
                p[0] = top ? 255 : static_cast<uint8_t>(x * 255 / w);
                p[1] = top ? 255 : static_cast<uint8_t>(y * 255 / h);
                p[2] = top ? 255 : 128;
            }
        const std::string path = TempDir() + "/p.jpg";
        ASSERT_TRUE(WriteJpegFile(path, px.data(), w, h, stride));
        // The start of image marker FF D8, then the FF that opens the next marker.
        EXPECT_EQ(ReadAll(path).substr(0, 3), "\xFF\xD8\xFF");
        uint32_t dw = 0;
        uint32_t dh = 0;
        const auto decoded = DecodeJpeg(path, &dw, &dh);
        ASSERT_EQ(dw, w);
        ASSERT_EQ(dh, h);
        int worst = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w * 3; ++x)
                worst = std::max(worst, std::abs(int(decoded[y * w * 3 + x]) - int(px[(h - 1 - y) * stride + x])));
        // JPEG loses a little even at high quality, so pixels may be off by a few steps.
        EXPECT_LE(worst, 8);
        // An upside-down picture would have the gradient's first pixel here, whose blue is 0.
        EXPECT_EQ(decoded[0], 255);   // the white band is on top
    }
}

TEST(ImageFiles, FailuresLeaveNoFile)
{
    const std::vector<uint8_t> px(BitmapStride(4) * 4, 1);
    // The parent folders do not exist, so opening the file fails; the writers are not expected to
    // create them.
    const std::string missing = TempDir() + "/no/such/folder/x";
    EXPECT_FALSE(WriteBitmapFile(missing + ".bmp", px.data(), 4, 4, BitmapStride(4)));
    EXPECT_FALSE(WriteJpegFile(missing + ".jpg", px.data(), 4, 4, BitmapStride(4)));
    // The four refused calls below share this path, so the one check at the end covers them all.
    const std::string path = TempDir() + "/bad";
    EXPECT_FALSE(WriteBitmapFile(path, px.data(), 0, 4, 12));
    EXPECT_FALSE(WriteBitmapFile(path, px.data(), 4, 4, 11));   // rows shorter than the pixels
    EXPECT_FALSE(WriteJpegFile(path, nullptr, 4, 4, 12));
    // JPEG stores its width in 16 bits, so 70000 cannot be written. The buffer holds only 48
    // bytes, so the refusal has to come before any row is read.
    EXPECT_FALSE(WriteJpegFile(path, px.data(), 70000, 1, 210000));
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(SnapshotName, AddressAndLocalTimeWithTheFormatsExtension)
{
    // Makes local time equal UTC, so the expected names do not depend on the machine; tzset makes
    // the C library take up the change.
    setenv("TZ", "UTC0", 1);
    tzset();
    const std::time_t when = 1797583501;   // 2026-12-18 08:45:01 UTC
    struct Case {
        std::string folder;
        std::string address;
        uint32_t format;
        std::string path;
    };
    // Format 0 gives .bmp, 1 gives .jpg and 2 no extension, and a slash ending the folder is not
    // doubled. In the address, slashes, the newline and a leading dot become underscores, so it
    // cannot climb out of the folder. An empty folder or a 300 character address, too long for a
    // usual file name, gives an empty path.
    const Case cases[] = {
        {"/snap", "192.168.0.10", 0, "/snap/192.168.0.10_20261218_084501.bmp"},
        {"/snap/", "192.168.0.10", 1, "/snap/192.168.0.10_20261218_084501.jpg"},
        {"/snap", "cam", 2, "/snap/cam_20261218_084501"},
        {"/snap", "../../etc/x\n", 0, "/snap/_._.._etc_x__20261218_084501.bmp"},
        {"", "cam", 0, ""},
        {"/snap", std::string(300, 'a'), 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPlayStatic::SnapshotPath(c.folder, c.address, when, c.format), c.path) << c.address;
}

} // namespace
