// The frame pool's spare picture blocks: a 12 MP reader reuses its blocks
// instead of mapping and faulting in 36 MB a picture, while huge pictures, a
// new picture size and a stop leave no more kept than the bound.
#include "CCodecMgr.h"
#include "CFramePool.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace varkel::streamer::test {
namespace {

using varkel::test::TestMedia;

constexpr uint32_t k12MpWidth = 4000;
constexpr uint32_t k12MpHeight = 3000;
constexpr size_t k12MpBgr = size_t{k12MpWidth} * k12MpHeight * 3;
constexpr size_t k1080Bgr = size_t{1920} * 1080 * 3;

// A 12 MP H.264 source as an RTSP source pushes it: start codes, RTP times.
struct TimedUnit {
    std::string bytes;
    uint32_t type;
    uint32_t rtpTimestamp;
};

std::vector<TimedUnit> Source12Mp(int pictures)
{
    std::vector<TimedUnit> out;
    uint32_t time = 0;
    for (const std::string& nal : TestMedia::H264Units(static_cast<int>(k12MpWidth), static_cast<int>(k12MpHeight),
                                                       pictures, pictures)) {
        const int t = TestMedia::NalType(nal);
        const uint32_t type = t == 7 ? kFrameSps : t == 8 ? kFramePps : t == 1 ? kFrameP : kFrameI;
        out.push_back({std::string("\0\0\0\1", 4) + nal, type, time});
        if (t == 1 || t == 5)
            time += 6000;   // 15 pictures a second
    }
    return out;
}

// Both sides of the bound: five blocks of the stream's picture size given
// back, as a reader behind the delivered queue's three returns them.
TEST(FramePool, KeepsPictureSparesOfTheCurrentSizeWithinTheirBound)
{
    const struct {
        const char* name;
        size_t picture;
        size_t given;
        size_t spares;   // kept as picture spares
        size_t kept;     // kept in all (small blocks also within the byte bound)
    } cases[] = {
        {"1080p BGR", k1080Bgr, 5, 3, 5},
        {"12 MP BGR", k12MpBgr, 5, 3, 3},
        {"16 MP BGR", size_t{4608} * 3456 * 3, 3, 2, 2},   // two fit in 128 MiB
        {"huge", size_t{8192} * 6144 * 3, 2, 0, 0},        // 151 MB: none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFramePool pool;
        pool.SetPictureBytes(c.picture);
        std::vector<FramePtr> held;
        for (size_t i = 0; i < c.given; ++i) {
            held.push_back(pool.TakePicture());
            ASSERT_TRUE(held.back());
            ASSERT_GE(held.back()->capacity, c.picture);
        }
        EXPECT_EQ(pool.PictureMisses(), c.given);
        for (FramePtr& f : held)
            pool.Give(std::move(f));
        EXPECT_EQ(pool.KeptPictures(), c.spares);
        EXPECT_EQ(pool.KeptCount(), c.kept);
        // The next pictures take what was kept; only the rest are made anew.
        held.clear();
        for (size_t i = 0; i < c.given; ++i)
            held.push_back(pool.TakePicture());
        EXPECT_EQ(pool.PictureMisses(), c.given + c.given - c.kept);
        EXPECT_EQ(pool.KeptCount(), 0u);
    }
}

TEST(FramePool, ANewPictureSizeOrAStopFreesTheSpares)
{
    CFramePool pool;
    pool.SetPictureBytes(k12MpBgr);
    std::vector<FramePtr> held;
    for (int i = 0; i < 4; ++i)
        held.push_back(pool.TakePicture());
    for (int i = 0; i < 3; ++i)
        pool.Give(std::move(held[static_cast<size_t>(i)]));
    ASSERT_EQ(pool.KeptPictures(), 3u);
    // The camera turns to 1080p: the 12 MP spares go, and a 12 MP block
    // still in use is not kept when it comes back.
    pool.SetPictureBytes(k1080Bgr);
    EXPECT_EQ(pool.KeptCount(), 0u);
    pool.Give(std::move(held[3]));
    EXPECT_EQ(pool.KeptCount(), 0u);
    FramePtr small = pool.TakePicture();
    ASSERT_TRUE(small);
    EXPECT_GE(small->capacity, k1080Bgr);
    EXPECT_LT(small->capacity, k12MpBgr);
    pool.Give(std::move(small));
    EXPECT_EQ(pool.KeptPictures(), 1u);
    // Small records too go when the stream stops.
    pool.Give(pool.Take(1000));
    EXPECT_EQ(pool.KeptCount(), 2u);
    pool.Release();
    EXPECT_EQ(pool.KeptCount(), 0u);
}

// A reader that takes 12 MP BGR pictures three at a time and hands them
// back: after the first three, every picture is decoded into a kept block.
TEST(FramePool, A12MpBgrReaderDecodesIntoKeptBlocks)
{
    const std::vector<TimedUnit> units = Source12Mp(8);
    struct Holder final : CCodecMgr::Output {
        explicit Holder(CFramePool& p) : pool(p) {}
        void Picture(FramePtr picture) override
        {
            sizes.push_back(picture->size);
            held.push_back(std::move(picture));
            if (held.size() == kDeliveredPictures) {
                for (FramePtr& f : held)
                    pool.Give(std::move(f));
                held.clear();
            }
        }
        void Failed(uint32_t, uint32_t) override { ++failed; }
        CFramePool& pool;
        std::vector<FramePtr> held;
        std::vector<uint32_t> sizes;
        int failed = 0;
    };
    CFramePool pool;
    Holder out(pool);
    CCodecMgr codec;
    codec.SetOutputMode(STREAM_OUTPUT_BGR24);
    for (const TimedUnit& u : units)
        codec.Feed(*PaddedRecord(u.type, u.bytes, 90000, u.rtpTimestamp), k12MpWidth, k12MpHeight, pool, out);
    // The eighth picture waits for a ninth to begin.
    EXPECT_EQ(out.sizes, std::vector<uint32_t>(7, static_cast<uint32_t>(k12MpBgr)));
    EXPECT_EQ(out.failed, 0);
    EXPECT_EQ(pool.PictureMisses(), 3u);
    EXPECT_EQ(pool.KeptPictures(), 2u);   // the seventh picture is still held
}

int32_t IgnoreFrame(uintptr_t, ST_VARKEL_FRAME_INFO*) { return 0; }

// A stopped stream keeps no spare record or picture.
TEST(FramePool, AStoppedStreamKeepsNoSpares)
{
    const std::vector<TimedUnit> units = Source12Mp(8);
    FakeStream s(STREAM_OUTPUT_BGR24, &IgnoreFrame, 0);
    ASSERT_TRUE(s.Start());
    for (const TimedUnit& u : units)
        s.PushFrame(u.type, {Bytes(u.bytes)}, 90000, u.rtpTimestamp);
    ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }, std::chrono::seconds(60)));
    EXPECT_NE(s.SpareRecords(), 0u);
    ASSERT_TRUE(s.Stop(FakeStream::kInfinite));
    EXPECT_EQ(s.SpareRecords(), 0u);
}

} // namespace
} // namespace varkel::streamer::test
