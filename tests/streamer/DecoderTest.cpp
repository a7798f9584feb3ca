// Decoding and conversion with FFmpeg: sizes, the bottom-up flip, the wait
// for a start frame, the reopening on a size change and the end of the input.
#include "CDecoderFFMpeg.h"
#include "EncodedSource.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace varkel::streamer::test {
namespace {

using varkel::test::TestMedia;

// The bytes with the zero padding the decoder's input needs.
std::vector<uint8_t> Padded(const std::string& s, bool startCode = false)
{
    const size_t prefix = startCode ? 4 : 0;
    std::vector<uint8_t> v(prefix + s.size() + kInputPadding, 0);
    if (startCode)
        v[3] = 1;
    std::memcpy(v.data() + prefix, s.data(), s.size());
    return v;
}

std::unique_ptr<uint8_t[]> DecodeOne(CDecoderFFMpeg& d, uint32_t type, uint32_t w, uint32_t h, const std::string& s,
                                     uint32_t* size, bool startCode = false)
{
    const auto v = Padded(s, startCode);
    return d.Decode(type, w, h, ByteSpan(v.data(), v.size() - kInputPadding), size);
}

TEST(Decoder, MjpegToBgr24IsBottomUpAndToYuvIsPlanar)
{
    for (int height : {480, 481}) {
        const std::string& jpeg = TestMedia::TopWhiteBottomBlackJpeg(640, height);
        CDecoderFFMpeg bgr;
        bgr.SetOutputFormat(OutputFormat::Bgr24);
        uint32_t size = 0;
        const auto picture = DecodeOne(bgr, kFrameMjpeg, 640, static_cast<uint32_t>(height), jpeg, &size);
        ASSERT_TRUE(picture) << height;
        ASSERT_EQ(size, 640u * static_cast<uint32_t>(height) * 3);
        // The first row is the image's bottom row (black), the last its top (white).
        EXPECT_LT(picture[0], 30);
        EXPECT_LT(picture[640 * 3 - 1], 30);
        EXPECT_GT(picture[size - 1], 225);
        EXPECT_GT(picture[size - 640 * 3], 225);

        CDecoderFFMpeg yuv;
        yuv.SetOutputFormat(OutputFormat::Yuv420);
        const auto planar = DecodeOne(yuv, kFrameMjpeg, 640, static_cast<uint32_t>(height), jpeg, &size);
        ASSERT_TRUE(planar);
        const uint32_t chroma = 320u * static_cast<uint32_t>((height + 1) / 2);
        EXPECT_EQ(size, 640u * static_cast<uint32_t>(height) + 2 * chroma);
        EXPECT_GT(planar[0], 200);   // Y of the white top row comes first
    }
}

TEST(Decoder, NoOutputFormatOrNoDataGivesNothing)
{
    const std::string& jpeg = TestMedia::JpegFrames(320, 240, 1).front();
    CDecoderFFMpeg d;
    d.SetOutputFormat(OutputFormat::None);
    uint32_t size = 7;
    EXPECT_FALSE(DecodeOne(d, kFrameMjpeg, 320, 240, jpeg, &size));
    EXPECT_EQ(size, 0u);
    d.SetOutputFormat(OutputFormat::Yuv420);
    EXPECT_FALSE(d.Decode(kFrameMjpeg, 320, 240, ByteSpan(), &size));
    EXPECT_FALSE(DecodeOne(d, kFrameMjpeg, 320, 240, jpeg, nullptr));
    const std::string garbage(100, '\x5A');
    EXPECT_FALSE(DecodeOne(d, kFrameMjpeg, 320, 240, garbage, &size));
}

TEST(Decoder, H264WaitsForAStartFrameAndReopensOnASizeChange)
{
    const auto& units = TestMedia::H264Units(320, 240, 10, 5);
    CDecoderFFMpeg d;
    d.SetOutputFormat(OutputFormat::Yuv420);
    uint32_t size = 0;
    // Start at the first P frame: nothing comes out until the next SPS.
    const auto firstP = std::find_if(units.begin(), units.end(),
                                     [](const std::string& u) { return TestMedia::NalType(u) == 1; });
    ASSERT_NE(firstP, units.end());
    int pictures = 0;
    bool seenSps = false;
    for (auto it = firstP; it != units.end(); ++it) {
        const int nal = TestMedia::NalType(*it);
        if (nal == 6)
            continue;
        const uint32_t type = nal == 7 ? kFrameSps : nal == 8 ? kFramePps : nal == 5 ? kFrameI : kFrameP;
        if (nal == 7)
            seenSps = true;
        const auto picture = DecodeOne(d, type, 320, 240, *it, &size, true);
        if (!seenSps) {
            EXPECT_FALSE(picture);
            EXPECT_TRUE(d.Waiting());
        }
        if (picture) {
            ++pictures;
            EXPECT_EQ(size, 320u * 240 * 3 / 2);
        }
    }
    EXPECT_TRUE(seenSps);
    EXPECT_GT(pictures, 0);
    // A new stream size closes the decoder; it then waits for SPS or I again.
    const std::string pUnit = *std::find_if(units.begin(), units.end(),
                                            [](const std::string& u) { return TestMedia::NalType(u) == 1; });
    EXPECT_FALSE(DecodeOne(d, kFrameP, 640, 480, pUnit, &size, true));
    EXPECT_TRUE(d.Waiting());
    EXPECT_EQ(d.CodecKind(), CDecoderFFMpeg::kH264);
    // And a codec change reopens as Motion JPEG.
    const auto jpeg = DecodeOne(d, kFrameMjpeg, 0, 0, TestMedia::JpegFrames(320, 240, 1).front(), &size);
    EXPECT_TRUE(jpeg);
    EXPECT_EQ(d.CodecKind(), CDecoderFFMpeg::kMjpeg);
}

// A full-range grey ramp as 4:2:0 and as 4:2:2 JPEG: the YUV 4:2:0 picture
// keeps the source's (full) range either way, so both give the same Y
// values, 0 to 255 across.
TEST(Decoder, YuvKeepsTheJpegsRangeWhateverItsSubsampling)
{
    std::vector<std::vector<uint8_t>> lumas;
    for (const char* format : {"yuvj420p", "yuvj422p", "yuvj444p"}) {
        const std::string jpeg = TestMedia::RunFfmpeg({"-f", "lavfi", "-i", "color=black:s=256x16", "-frames:v", "1",
                                                       "-vf", std::string("format=") + format + ",geq=lum=X:cb=128:cr=128",
                                                       "-c:v", "mjpeg", "-q:v", "1", "-f", "image2pipe", "-"});
        CDecoderFFMpeg d;
        d.SetOutputFormat(OutputFormat::Yuv420);
        uint32_t size = 0;
        const auto picture = DecodeOne(d, kFrameMjpeg, 256, 16, jpeg, &size);
        ASSERT_TRUE(picture) << format;
        ASSERT_EQ(size, 256u * 16 * 3 / 2) << format;
        lumas.emplace_back(picture.get() + 256 * 8, picture.get() + 256 * 9);   // a middle row
    }
    for (size_t f = 0; f < lumas.size(); ++f) {
        EXPECT_LE(lumas[f][0], 2) << f;     // full range: black is 0, not 16
        EXPECT_GE(lumas[f][255], 253) << f; // and white 255, not 235
        for (size_t x = 0; x < 256; ++x)
            ASSERT_NEAR(lumas[f][x], lumas[0][x], 1) << "format " << f << " x " << x;
    }
}

TEST(Decoder, StreamDecodesMergedH264InBgrMode)
{
    const auto& units = TestMedia::H264Units(320, 240, 6, 3);
    FakeStream s(STREAM_OUTPUT_BGR24);
    s.SetMerge(true);
    ASSERT_TRUE(s.Start());
    const uint8_t sc[4] = {0, 0, 0, 1};
    for (const auto& u : units) {
        const int nal = TestMedia::NalType(u);
        const uint32_t type = nal == 7 ? kFrameSps : nal == 8 ? kFramePps : nal == 5 ? kFrameI : kFrameP;
        if (nal == 6)
            continue;
        s.StoreParameterSet(type, {ByteSpan(sc), Bytes(u)});
        s.PushSourceFrame(type, {ByteSpan(sc), Bytes(u)}, 0, 0);
    }
    ASSERT_TRUE(WaitUntil([&] { return s.DeliveredCount() == 6; }));
    uint32_t type = 0;
    uint32_t size = 0;
    ASSERT_EQ(s.GetFrameSize(&type, &size), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kFrameI});
    EXPECT_EQ(size, 320u * 240 * 3);
}

// With B pictures the decoder holds pictures back for later ones: at the end
// of the input it gives them up, in the order shown, and then starts anew at
// the next picture it can start from. Dropped, they are gone.
TEST(Decoder, TheEndOfTheInputGivesThePicturesHeldBack)
{
    const EncodedSource& src = MakeSource(Shape{12, 1, 24, "b-adapt=0", 25, 2});
    ASSERT_EQ(src.pictures.size(), 24u);
    ASSERT_TRUE(src.key[12]);
    CDecoderFFMpeg decoder;
    decoder.SetOutputFormat(OutputFormat::Yuv420);
    const auto decodeFrom = [&](size_t first) {
        std::vector<std::string> shown;
        for (size_t i = first; i < src.pictures.size(); ++i) {
            if (std::string yuv = DecodeYuv(decoder, src.pictures[i]); !yuv.empty())
                shown.push_back(std::move(yuv));
        }
        return shown;
    };
    const auto drain = [&](std::vector<std::string>& shown) {
        StreamFrame picture;
        while (decoder.Drain(&picture))
            shown.emplace_back(reinterpret_cast<const char*>(picture.data.get()), picture.size);
    };
    std::vector<std::string> shown = decodeFrom(0);
    ASSERT_LT(shown.size(), 24u) << "no picture held back";
    drain(shown);
    EXPECT_TRUE(shown == src.reference) << shown.size() << " pictures, not FFmpeg's 24";
    StreamFrame picture;
    EXPECT_FALSE(decoder.Drain(&picture));

    // Anew from the IDR at 12.
    shown = decodeFrom(12);
    drain(shown);
    EXPECT_TRUE(shown == std::vector<std::string>(src.reference.begin() + 12, src.reference.end()));

    shown = decodeFrom(12);
    EXPECT_FALSE(decoder.Drain(nullptr));
    EXPECT_FALSE(decoder.Drain(&picture)) << "a dropped picture came";
}

} // namespace
} // namespace varkel::streamer::test
