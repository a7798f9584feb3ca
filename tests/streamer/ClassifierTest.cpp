// Typing of multipart parts and the picture-size parsers, on hand-made bytes
// and on JPEG and H.264 data made by ffmpeg.
#include "CBitReader.h"
#include "CFrameClassifier.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <ostream>

namespace varkel::streamer::test {
namespace {

using varkel::test::TestMedia;

// One multipart part and what Classify must make of it.
struct KindCase {
    const char* name;
    // A std::string built with an explicit length, since many of the parts contain zero bytes.
    std::string bytes;
    int type;   // -1: dropped
    // How many leading bytes of the part do not belong to the frame.
    size_t skip;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class ClassifyTable : public ::testing::TestWithParam<KindCase> {};

TEST_P(ClassifyTable, TypesByLeadingBytes)
{
    const KindCase& c = GetParam();
    const auto kind = CFrameClassifier::Classify(Bytes(c.bytes));
    // A dropped part gives an empty optional, so the test must return before it looks at type and
    // skip.
    if (c.type < 0) {
        EXPECT_FALSE(kind.has_value());
        return;
    }
    ASSERT_TRUE(kind.has_value());
    EXPECT_EQ(kind->type, static_cast<uint32_t>(c.type));
    EXPECT_EQ(kind->skip, c.skip);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, ClassifyTable,
    ::testing::Values(KindCase{"jpeg", std::string("\xFF\xD8\xFF\xE0\x00", 5), 1, 0},
                      KindCase{"pE0", std::string("\x41\xE0\x12", 3), 5, 0},
                      KindCase{"pEF", std::string("\x21\xEF", 2), 5, 0},
                      KindCase{"p9A", std::string("\x61\x9A", 2), 5, 0},
                      KindCase{"idr", std::string("\x65\xB8\x04\x00\x11", 5), 4, 0},
                      KindCase{"spsHigh", std::string("\x67\x64\x00\x28", 4), 2, 0},
                      KindCase{"pps", std::string("\x68\xEE\x06\xE2", 4), 3, 0},
                      KindCase{"startCode", std::string("\x00\x00\x00\x01\x65", 5), 1, 4},
                      KindCase{"spsMain", std::string("\x67\x4D\x00\x28", 4), -1, 0},
                      KindCase{"idrOtherHeader", std::string("\x65\x88\x84\x00", 4), -1, 0},
                      KindCase{"idrTooShort", std::string("\x65\xB8\x04", 3), -1, 0},
                      KindCase{"ppsTooShort", std::string("\x68\xEE\x06", 3), -1, 0},
                      KindCase{"mpeg4", std::string("\x00\x00\x01\xB0\x01", 5), -1, 0},
                      KindCase{"oneByte", std::string("\xFF", 1), -1, 0},
                      KindCase{"empty", std::string(), -1, 0}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(JpegSize, FfmpegPicturesGiveTheirSize)
{
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{352, 288}, std::pair{1280, 720}}) {
        const std::string& jpeg = TestMedia::JpegFrames(w, h, 1).front();
        uint32_t width = 0;
        uint32_t height = 0;
        // The sizes go in as 0, so a parser that reports success without writing them fails the
        // checks below.
        ASSERT_TRUE(CFrameClassifier::ParseJpegSize(Bytes(jpeg), &width, &height));
        EXPECT_EQ(width, static_cast<uint32_t>(w));
        EXPECT_EQ(height, static_cast<uint32_t>(h));
    }
}

TEST(JpegSize, OnlyABaselineHeaderAfterATableCounts)
{
    // SOI, DQT (length 4: two bytes of table), SOF.
    const std::string dqt = std::string("\xFF\xD8\xFF\xDB\x00\x04\xAA\xBB", 8);
    // After the marker come the length 0x0011, the precision 8, and then height before width:
    // 0x01E0 = 480 and 0x0280 = 640.
    const std::string sof0 = std::string("\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80", 9);
    // Differs from sof0 in the marker byte alone, so a refusal can have no other cause.
    const std::string sof2 = std::string("\xFF\xC2\x00\x11\x08\x01\xE0\x02\x80", 9);
    // Starting from 1 shows whether a failed parse really writes 0 to the width, as checked after
    // the progressive header.
    uint32_t w = 1;
    uint32_t h = 1;
    EXPECT_TRUE(CFrameClassifier::ParseJpegSize(Bytes(dqt + sof0), &w, &h));
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    EXPECT_FALSE(CFrameClassifier::ParseJpegSize(Bytes(dqt + sof2), &w, &h));   // progressive
    EXPECT_EQ(w, 0u);
    EXPECT_FALSE(CFrameClassifier::ParseJpegSize(Bytes(std::string("\xFF\xD8", 2) + sof0), &w, &h));  // no table
    // A frame header cut short is never read past the end.
    const std::string cut = dqt + sof0.substr(0, 8);
    EXPECT_FALSE(CFrameClassifier::ParseJpegSize(Bytes(cut), &w, &h));
    // A table length that jumps past the end ends the scan.
    EXPECT_FALSE(CFrameClassifier::ParseJpegSize(Bytes(std::string("\xFF\xD8\xFF\xDB\xFF\xFF", 6)), &w, &h));
}

// An SPS body (after the NAL header byte) with the fields the parser reads.
std::string Sps(uint32_t profile, uint32_t wMbs, uint32_t hMapUnits, bool frameMbsOnly, uint32_t cropBottom,
                uint32_t pocType = 0, bool scalingMatrix = false)
{
    // The fields carry no names in the stream, so the parser finds them by order and width alone.
    // One write too many or too few shifts everything after it.
    BitWriter b;
    b.Bits(profile, 8);
    b.Bits(0, 8);
    b.Bits(40, 8);   // level
    b.UE(0);         // sps id
    // These fields belong to the High profile. The Main case, profile 77, leaves them out, so the
    // parser has to decide by the profile byte.
    if (profile >= 100) {
        b.UE(1);     // chroma 4:2:0
        b.UE(0);
        b.UE(0);
        b.Bit(0);
        b.Bit(scalingMatrix ? 1 : 0);
        if (scalingMatrix) {
            // Six lists for 4x4 blocks with 16 entries, then two for 8x8 blocks with 64. The
            // parser has to walk through all of them to reach the size.
            for (int list = 0; list < 8; ++list) {
                b.Bit(1);
                for (int j = 0; j < (list < 6 ? 16 : 64); ++j)
                    b.SE(j == 0 ? 8 : 0);   // a flat list: 16, then unchanged
            }
        }
    }
    b.UE(0);         // log2_max_frame_num_minus4
    b.UE(pocType);
    // Type 0 adds one value and type 2 adds nothing. Type 1 adds a flag, two signed offsets and a
    // count, and that count of 3 must match the three signed values after it.
    if (pocType == 0) {
        b.UE(2);
    } else if (pocType == 1) {
        b.Bit(0);
        b.SE(1);
        b.SE(-1);
        b.UE(3);
        b.SE(2);
        b.SE(-2);
        b.SE(5);
    }
    b.UE(1);         // max_num_ref_frames
    b.Bit(0);
    // Width and height are stored minus one in units of 16 pixels: 119 means 120 × 16 = 1920.
    b.UE(wMbs);
    b.UE(hMapUnits);
    // When this is 0 the height counts pairs of rows of macroblocks: 33 means 34 × 2 × 16 = 1088.
    b.Bit(frameMbsOnly ? 1 : 0);
    // This extra bit exists for interlaced streams alone; leaving it out would shift the cropping
    // fields by one.
    if (!frameMbsOnly)
        b.Bit(0);
    b.Bit(1);        // direct_8x8_inference_flag
    b.Bit(cropBottom != 0 ? 1 : 0);
    if (cropBottom != 0) {
        // Left, right and top are 0. The bottom value counts steps of 2 rows for progressive and 4
        // for interlaced 4:2:0, so 4 and 2 both take 8 rows off 1088 and leave 1080.
        b.UE(0);
        b.UE(0);
        b.UE(0);
        b.UE(cropBottom);
    }
    b.Bit(0);        // vui
    return b.Finish();
}

struct SpsCase {
    const char* name;
    std::string body;
    uint32_t width;
    uint32_t height;
};

void PrintTo(const SpsCase& c, std::ostream* os) { *os << c.name; }

class SpsTable : public ::testing::TestWithParam<SpsCase> {};

TEST_P(SpsTable, CroppedSize)
{
    // Starting from 1 makes the expected 0 by 0 of cropPastZero a value the parser has to write.
    uint32_t w = 1;
    uint32_t h = 1;
    CFrameClassifier::ParseSpsSize(Bytes(GetParam().body), &w, &h);
    EXPECT_EQ(w, GetParam().width);
    EXPECT_EQ(h, GetParam().height);
}

// cropPastZero takes 100 × 2 = 200 rows off a 16-row picture, and both sizes must become 0 rather
// than wrap around. In truncatedReadsOnes the data ends after the profile byte; a 1 bit reads as
// the Exp-Golomb value 0, so both sizes come out as (0 + 1) × 16 = 16.
INSTANTIATE_TEST_SUITE_P(
    Fields, SpsTable,
    ::testing::Values(SpsCase{"progressive1080", Sps(100, 119, 67, true, 4), 1920, 1080},
                      SpsCase{"interlaced1080", Sps(100, 119, 33, false, 2), 1920, 1080},
                      SpsCase{"mainProfile", Sps(77, 119, 67, true, 4), 1920, 1080},
                      SpsCase{"scalingLists", Sps(100, 39, 29, true, 0, 0, true), 640, 480},
                      SpsCase{"pocType1", Sps(100, 39, 29, true, 0, 1), 640, 480},
                      SpsCase{"pocType2", Sps(100, 21, 17, true, 0, 2), 352, 288},
                      SpsCase{"cropPastZero", Sps(100, 0, 0, true, 100), 0, 0},
                      SpsCase{"truncatedReadsOnes", std::string("\x64", 1), 16, 16}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(SpsSize, X264ParameterSetsGiveTheEncodedSize)
{
    // 1080 and 290 are not multiples of 16, so these sizes come out right only with cropping: 290
    // is coded as 304 rows with 14 cut off.
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1920, 1080}, std::pair{352, 290}}) {
        const auto& units = TestMedia::H264Units(w, h, 2, 25);
        ASSERT_EQ(TestMedia::NalType(units.front()), 7);
        const std::string& sps = units.front();
        EXPECT_EQ(CFrameClassifier::Classify(Bytes(sps))->type, uint32_t{kFrameSps});
        uint32_t width = 0;
        uint32_t height = 0;
        // ParseSpsSize expects the body from the profile byte on, so the NAL header byte is cut
        // off. Classify above needs that byte and gets the whole unit.
        CFrameClassifier::ParseSpsSize(Bytes(sps).subspan(1), &width, &height);
        EXPECT_EQ(width, static_cast<uint32_t>(w));
        EXPECT_EQ(height, static_cast<uint32_t>(h));
    }
}

TEST(SpsSize, X264UnitsAreTypedByTheFixedPatterns)
{
    // x264 writes IDR slices as type 7 (65 88 ...), which this camera format
    // does not use: they are dropped. P slices (41 9A) and High SPS are kept.
    const auto& units = TestMedia::H264Units(320, 240, 3, 25);
    for (const std::string& u : units) {
        const auto kind = CFrameClassifier::Classify(Bytes(u));
        switch (TestMedia::NalType(u)) {
        case 7: EXPECT_EQ(kind->type, uint32_t{kFrameSps}); break;
        case 1: EXPECT_EQ(kind->type, uint32_t{kFrameP}); break;
        case 5: EXPECT_FALSE(kind.has_value()); break;
        // Other units, such as the PPS or an SEI, are left unchecked.
        default: break;
        }
    }
}

TEST(BitReader, ExpGolombAndPastTheEnd)
{
    BitWriter b;
    // The values cover short and long codes: 0 is the single bit 1, while 65535 takes 16 zeros and
    // 17 more bits, 33 in all.
    for (uint32_t v : {0u, 1u, 2u, 3u, 7u, 254u, 65535u})
        b.UE(v);
    // Signed values are folded into unsigned ones, 1 to 1, -1 to 2, 2 to 3, so both signs need
    // checking.
    for (int32_t v : {0, 1, -1, 2, -2, 1000, -1000})
        b.SE(v);
    // Fixed bits after the variable codes. They read back as 0x5A only if the reads before
    // consumed exactly the bits that were written.
    b.Bits(0x5A, 8);
    const std::string bytes = b.Finish();
    CBitReader r(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    for (uint32_t v : {0u, 1u, 2u, 3u, 7u, 254u, 65535u})
        EXPECT_EQ(r.ReadUE(), v);
    for (int32_t v : {0, 1, -1, 2, -2, 1000, -1000})
        EXPECT_EQ(r.ReadSE(), v);
    EXPECT_EQ(r.ReadBits(8), 0x5Au);
    r.SkipBits(1000);
    EXPECT_EQ(r.ReadBits(32), 0xFFFFFFFFu);   // past the end reads ones
    EXPECT_TRUE(r.Exhausted());

    const uint8_t data[] = {0xAB, 0xCD, 0xEF};
    CBitReader s(data, sizeof data);
    // Skipping half a byte makes the next read cross a byte border: the B of 0xAB and then 0xCD
    // give 0xBCD.
    s.SkipBits(4);
    EXPECT_EQ(s.ReadBits(12), 0xBCDu);
    s.SkipBits(2);
    EXPECT_EQ(s.ReadBit(), 1u);   // 0xEF = 1110 1111: bit 2
    // After three bits of 0xEF the remaining five are 01111, which is 0x0F.
    EXPECT_EQ(s.ReadBits(5), 0x0Fu);
}

TEST(ClassifyPart, JpegPartsSetTheSizeOnceAndH264GetsAStartCode)
{
    FakeStream s;
    const std::string& jpeg = TestMedia::JpegFrames(640, 480, 1).front();
    CFrameClassifier::ClassifyPart(s, Bytes(jpeg));
    // The same size a second time adds a frame but no second resolution event.
    CFrameClassifier::ClassifyPart(s, Bytes(jpeg));
    CFrameClassifier::ClassifyPart(s, Bytes(std::string("\x41\xE0\x01\x02", 4)));
    CFrameClassifier::ClassifyPart(s, Bytes(std::string("\x67\x4D\x00", 3)));   // Main SPS: dropped
    CFrameClassifier::ClassifyPart(s, Bytes(std::string("\x00\x00\x00\x01\x65", 5)));
    // Counted before Start, so delivery has not yet taken anything from the queue. The dropped SPS
    // adds nothing to the count.
    EXPECT_EQ(s.RawCount(), 5u);   // event 200, two JPEGs, the P frame, the start-code part
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WaitUntil([&] { return s.DeliveredCount() == 5; }));
    std::vector<uint8_t> buf(jpeg.size());
    uint32_t type = 0;
    uint32_t size = 0;
    // The resolution event comes first, ahead of the JPEG that caused it. Its type is all that is
    // asked for, so no buffer is passed.
    ASSERT_EQ(s.GetFrameData(&type, &size, nullptr, nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kEventResolution});
    for (int i = 0; i < 2; ++i) {
        // The size goes in as the room in the buffer and comes back as the frame length, so it has
        // to be set again before each call.
        size = static_cast<uint32_t>(buf.size());
        ASSERT_EQ(s.GetFrameData(&type, &size, buf.data(), nullptr, nullptr, nullptr), STREAM_OK);
        EXPECT_EQ(type, uint32_t{kFrameMjpeg});
        EXPECT_EQ(size, jpeg.size());
    }
    size = static_cast<uint32_t>(buf.size());
    ASSERT_EQ(s.GetFrameData(&type, &size, buf.data(), nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kFrameP});
    // The part came without a start code and is delivered with one, four bytes longer than it went
    // in.
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + size), std::string("\x00\x00\x00\x01\x41\xE0\x01\x02", 8));
    size = static_cast<uint32_t>(buf.size());
    ASSERT_EQ(s.GetFrameData(&type, &size, buf.data(), nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kFrameMjpeg});
    // The four bytes of the start code are skipped, which leaves a single byte delivered under the
    // JPEG type.
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + size), std::string("\x65", 1));
}

TEST(ClassifyPart, MergedSpsPpsIPartsBecomeOneIFrame)
{
    FakeStream s;
    s.SetMerge(true);
    // Sps begins with the profile byte, 100 or 0x64. The literal already holds it after the NAL
    // header, so substr(1) keeps it from appearing twice.
    const std::string sps = std::string("\x67\x64", 2) + Sps(100, 39, 29, true, 0).substr(1);
    const std::string pps = std::string("\x68\xEE\x06\xE2\x10", 5);
    const std::string idr = std::string("\x65\xB8\x04\x00\x77", 5);
    CFrameClassifier::ClassifyPart(s, Bytes(sps));
    CFrameClassifier::ClassifyPart(s, Bytes(pps));
    CFrameClassifier::ClassifyPart(s, Bytes(idr));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WaitUntil([&] { return s.DeliveredCount() == 2; }));
    uint32_t type = 0;
    ASSERT_EQ(s.GetFrameData(&type, nullptr, nullptr, nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kEventResolution});
    std::vector<uint8_t> buf(256);
    uint32_t size = static_cast<uint32_t>(buf.size());
    ASSERT_EQ(s.GetFrameData(&type, &size, buf.data(), nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kFrameI});
    const std::string sc("\x00\x00\x00\x01", 4);
    // Each of the three units keeps a start code of its own inside the merged frame, in the order
    // in which they came.
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + size), sc + sps + sc + pps + sc + idr);
    uint32_t w = 0;
    uint32_t h = 0;
    // No JPEG was seen here, so the size comes from the SPS: (39 + 1) × 16 = 640 and (29 + 1) × 16
    // = 480.
    s.GetResolution(&w, &h);
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
}

} // namespace
} // namespace varkel::streamer::test
