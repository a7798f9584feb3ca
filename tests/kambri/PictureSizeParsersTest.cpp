// The picture-size parsers of the frame sink, on headers written bit by bit.
#include "H264SpsParser.h"
#include "Mpeg4VolParser.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace {

class BitWriter {
public:
    void Bits(uint32_t value, unsigned count)
    {
        for (unsigned i = count; i-- > 0;)
            Bit((value >> i) & 1);
    }
    void Bit(unsigned b)
    {
        if (used_ % 8 == 0)
            bytes_.push_back(0);
        if (b)
            bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
        ++used_;
    }
    void Ue(uint32_t v)
    {
        const uint64_t x = uint64_t{v} + 1;
        unsigned len = 0;
        while ((x >> len) > 1)
            ++len;
        Bits(0, len);
        Bits(static_cast<uint32_t>(x), len + 1);
    }
    void Bytes(std::initializer_list<uint8_t> b)
    {
        while (used_ % 8)
            Bit(0);
        for (uint8_t v : b)
            Bits(v, 8);
    }
    std::vector<uint8_t> Done()
    {
        while (used_ % 8)
            Bit(1);
        return bytes_;
    }

private:
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

struct SpsCase {
    const char* name;
    uint32_t profile;
    uint32_t heightMapUnitsMinus1;
    bool frameMbsOnly;
    uint32_t cropBottom;
    uint16_t width;
    uint16_t height;
};

TEST(H264SpsParser, PictureSizeOfProgressiveAndFieldCodedPictures)
{
    const SpsCase cases[] = {
        {"1080p baseline", 66, 67, true, 4, 1920, 1080},
        {"1080i baseline", 66, 33, false, 2, 1920, 1080},
        {"1080p high", 100, 67, true, 4, 1920, 1080},
    };
    for (const SpsCase& c : cases) {
        BitWriter w;
        w.Bits(c.profile, 8);
        w.Bits(0, 8);
        w.Bits(40, 8);
        w.Ue(0);                   // seq_parameter_set_id
        if (c.profile == 100) {
            w.Ue(1);               // chroma_format_idc 4:2:0
            w.Ue(0);
            w.Ue(0);
            w.Bit(0);
            w.Bit(1);              // scaling matrix present: one list with deltas
            w.Bit(1);
            for (int i = 0; i < 16; ++i)
                w.Ue(1);           // se(+1)
            for (int i = 1; i < 8; ++i)
                w.Bit(0);
        }
        w.Ue(0);                   // log2_max_frame_num_minus4
        w.Ue(0);                   // pic_order_cnt_type 0
        w.Ue(0);
        w.Ue(1);                   // max_num_ref_frames
        w.Bit(0);
        w.Ue(119);
        w.Ue(c.heightMapUnitsMinus1);
        w.Bit(c.frameMbsOnly);
        if (!c.frameMbsOnly)
            w.Bit(0);
        w.Bit(1);
        w.Bit(1);                  // cropping
        w.Ue(0);
        w.Ue(0);
        w.Ue(0);
        w.Ue(c.cropBottom);
        w.Bit(0);                  // no VUI
        const auto sps = w.Done();
        uint16_t width = 0;
        uint16_t height = 0;
        H264SpsParser::PictureSize(sps.data(), sps.size(), width, height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
    }
}

TEST(H264SpsParser, AHugeOrderCountCycleAndTruncatedInputEndQuickly)
{
    BitWriter w;
    w.Bits(66, 8);
    w.Bits(0, 16);
    w.Ue(0);
    w.Ue(0);
    w.Ue(1);                // pic_order_cnt_type 1
    w.Bit(0);
    w.Ue(0);
    w.Ue(0);
    w.Ue(0xFFFFFFFEu);      // cycle length far past any real one
    const auto sps = w.Done();
    const auto start = std::chrono::steady_clock::now();
    uint16_t width = 0;
    uint16_t height = 0;
    H264SpsParser::PictureSize(sps.data(), sps.size(), width, height);
    for (size_t n = 0; n <= sps.size(); ++n)
        H264SpsParser::PictureSize(sps.data(), n, width, height);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(H264SpsParser, UnescapeRemovesEmulationPreventionBytes)
{
    const std::vector<uint8_t> nal = {0x67, 0, 0, 3, 1, 0, 0, 3, 0, 0, 3};
    EXPECT_EQ(H264SpsParser::Unescape(nal.data(), nal.size()), (std::vector<uint8_t>{0x67, 0, 0, 1, 0, 0, 0, 0}));
}

TEST(Mpeg4VolParser, FindsTheLayerSizeBehindSequenceAndObjectHeaders)
{
    BitWriter w;
    w.Bytes({0, 0, 1, 0xB0, 0x01});
    w.Bytes({0, 0, 1, 0xB2, 'h', 'i', 0});   // user data
    w.Bytes({0, 0, 1, 0xB5});
    w.Bit(0);             // is_visual_object_identifier
    w.Bits(1, 4);         // video
    w.Bit(0);             // video_signal_type
    w.Bytes({0, 0, 1, 0x00});
    w.Bytes({0, 0, 1, 0x20});
    w.Bit(0);
    w.Bits(1, 8);
    w.Bit(0);
    w.Bits(1, 4);
    w.Bit(0);
    w.Bits(0, 2);         // rectangular
    w.Bit(1);
    w.Bits(25, 16);
    w.Bit(1);
    w.Bit(1);             // fixed_vop_rate
    w.Bits(1, 5);         // 25 needs 5 bits
    w.Bit(1);
    w.Bits(352, 13);
    w.Bit(1);
    w.Bits(288, 13);
    w.Bit(1);
    const auto vol = w.Done();
    uint32_t width = 0;
    uint32_t height = 0;
    ASSERT_TRUE(Mpeg4VolParser::PictureSize(vol.data(), vol.size(), width, height));
    EXPECT_EQ(width, 352u);
    EXPECT_EQ(height, 288u);
    for (size_t n = 0; n < vol.size(); ++n)
        EXPECT_FALSE(Mpeg4VolParser::PictureSize(vol.data(), n, width, height)) << n;
}

} // namespace
