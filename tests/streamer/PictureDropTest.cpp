// A frame thread or a caller that falls behind a multi-slice H.264 stream:
// the queues drop whole pictures and go on from a key picture, so every
// picture that reaches the caller, decoded or as received, is one the
// source sent, intact.
#include "CCodecMgr.h"
#include "CFramePool.h"
#include "CDecoderFFMpeg.h"
#include "CPictureSurvey.h"
#include "EncodedSource.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>

namespace varkel::streamer::test {
namespace {

using varkel::test::TestMedia;
using namespace std::chrono_literals;

const EncodedSource& MultiSliceSource()
{
    return MakeSource(Shape{});
}

void PushNal(FakeStream& s, const EncodedSource::Nal& nal, bool constantTime = false)
{
    // Some cameras stamp every picture with the same RTP time.
    const uint32_t time = constantTime ? 0x12345u : nal.time;
    s.PushFrame(nal.type, {Bytes(nal.bytes)}, kClockRate, time);
}

// Index of the source picture equal to `yuv`, or -1.
int MatchingPicture(const EncodedSource& src, const std::string& yuv)
{
    const auto it = std::find(src.reference.begin(), src.reference.end(), yuv);
    return it == src.reference.end() ? -1 : static_cast<int>(it - src.reference.begin());
}

// A callback that holds the frame thread while `hold` is set.
struct HeldSink {
    static int32_t Callback(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
    {
        auto* self = reinterpret_cast<HeldSink*>(user);
        {
            std::lock_guard<std::mutex> lock(self->lock);
            if (info->data != nullptr && IsVideo(info->type))
                self->frames.emplace_back(reinterpret_cast<const char*>(info->data), info->dataSize);
        }
        while (self->hold.load())
            std::this_thread::sleep_for(1ms);
        return 1;
    }
    std::vector<std::string> Frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return frames;
    }
    std::atomic<bool> hold{false};
    std::mutex lock;
    std::vector<std::string> frames;
};

// Pushes the source in three bursts, each while the frame thread is held in
// the callback, so the raw queue overflows three times.
void PushHeldBack(FakeStream& s, HeldSink& sink, const EncodedSource& src)
{
    const size_t third = src.nals.size() / 3;
    for (size_t part = 0; part < 3; ++part) {
        sink.hold = true;
        const size_t end = part == 2 ? src.nals.size() : (part + 1) * third;
        for (size_t i = part * third; i < end; ++i)
            PushNal(s, src.nals[i]);
        sink.hold = false;
        ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
    }
}

// The raw records as delivered, regrouped into pictures: a slice with
// first_mb 0 opens a picture, headers go with the slice behind them.
std::vector<std::string> GroupPictures(const std::vector<std::string>& records)
{
    std::vector<std::string> pictures;
    std::string headers;
    for (const std::string& record : records) {
        EXPECT_EQ(record.compare(0, 4, kStartCode), 0);
        const std::string nal = record.substr(4);
        const int type = TestMedia::NalType(nal);
        if ((type == 1 || type == 5) && FirstMb(nal) == 0) {
            pictures.push_back(headers + record);
            headers.clear();
        } else if (type == 1 || type == 5) {
            if (pictures.empty())
                ADD_FAILURE() << "a slice without the start of its picture";
            else
                pictures.back() += record;
        } else {
            headers += record;
        }
    }
    return pictures;
}

// Every delivered picture is a whole source picture, later than the one
// before, and the delivered stream decodes to the source's pictures.
void ExpectWholePicturesFromKeys(const EncodedSource& src, const std::vector<std::string>& pictures)
{
    CDecoderFFMpeg decoder;
    decoder.SetOutputFormat(OutputFormat::Yuv420);
    int last = -1;
    std::string seen;
    for (const std::string& picture : pictures) {
        const auto it = std::find(src.pictures.begin(), src.pictures.end(), picture);
        ASSERT_NE(it, src.pictures.end()) << "a delivered picture is not one the source sent whole";
        const int index = static_cast<int>(it - src.pictures.begin());
        seen += " " + std::to_string(index);
        SCOPED_TRACE("pictures delivered:" + seen);
        EXPECT_GT(index, last);
        if (index != last + 1) {
            EXPECT_TRUE(src.key[static_cast<size_t>(index)]) << "after a gap, picture " << index << " is no key picture";
        }
        last = index;
        EXPECT_TRUE(DecodeYuv(decoder, picture) == src.reference[static_cast<size_t>(index)])
            << "picture " << index << " decodes differently";
    }
}

TEST(PictureDrops, DecodedPicturesBehindAHeldFrameThreadAreIntact)
{
    const EncodedSource& src = MultiSliceSource();
    ASSERT_EQ(src.pictures.size(), 60u);
    TraceCapture trace;
    HeldSink sink;
    FakeStream s(STREAM_OUTPUT_YUV420, &HeldSink::Callback, reinterpret_cast<uintptr_t>(&sink));
    ASSERT_TRUE(s.Start());
    ASSERT_NO_FATAL_FAILURE(PushHeldBack(s, sink, src));
    const std::vector<std::string> frames = sink.Frames();
    EXPECT_LT(frames.size(), 50u) << "some pictures must have been dropped";
    EXPECT_GE(frames.size(), 10u);
    int last = -1;
    for (const std::string& yuv : frames) {
        const int index = MatchingPicture(src, yuv);
        ASSERT_GE(index, 0) << "delivered picture " << (&yuv - frames.data()) << " after source picture " << last
                            << " is not a source picture";
        EXPECT_GT(index, last);
        last = index;
    }
    EXPECT_GT(s.DroppedPictures(), 0u);
    EXPECT_GT(trace.Count("Dropped frame pictures : "), 0u);
    // Every picture is shown, dropped or skipped; the last waits for a next one to begin.
    EXPECT_EQ(frames.size() + trace.LostPictures(), src.pictures.size() - 1);
    EXPECT_EQ(trace.Count("Full frame info\n"), trace.Count("Dropped frame pictures : "));
}

TEST(PictureDrops, RawRecordsBehindAHeldFrameThreadFormWholePictures)
{
    const EncodedSource& src = MultiSliceSource();
    HeldSink sink;
    FakeStream s(STREAM_OUTPUT_RAW, &HeldSink::Callback, reinterpret_cast<uintptr_t>(&sink));
    ASSERT_TRUE(s.Start());
    ASSERT_NO_FATAL_FAILURE(PushHeldBack(s, sink, src));
    const std::vector<std::string> pictures = GroupPictures(sink.Frames());
    EXPECT_LT(pictures.size(), 50u);
    EXPECT_GE(pictures.size(), 10u);
    ExpectWholePicturesFromKeys(src, pictures);
    EXPECT_GT(s.DroppedPictures(), 0u);
}

// Pushes the source with the frame thread held while pictures [from, to)
// come: one long stall.
void PushWithStall(FakeStream& s, HeldSink& sink, const EncodedSource& src, int from, int to, bool constantTime)
{
    for (const EncodedSource::Nal& nal : src.nals) {
        if (nal.picture == from)
            sink.hold = true;
        if (nal.picture == to && sink.hold.load()) {
            sink.hold = false;
            ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
        }
        PushNal(s, nal, constantTime);
        if (!sink.hold.load()) {
            ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
        }
    }
}

// After a long stall a camera is never left dark: with intra refresh (one
// IDR, then recovery points) pictures resume at a recovery point; with every
// picture stamped alike, with B pictures stamped in presentation order, or
// at 60 pictures a second with a GOP of 2 s, they resume at the next IDR.
// Decoded, every picture is one of FFmpeg's decode of the whole stream (none
// damaged: after a recovery point only from the picture it names whole) and
// the last is the one a decoder shows last (the last picture waits for one
// more to begin); raw, every picture is whole and the last one comes.
struct StallCase {
    const char* name;
    Shape shape;
    int from;
    int to;
    bool constantTime;
};

const StallCase kStallCases[] = {
    {"intra refresh", {30, 1, 150, "intra-refresh=1"}, 40, 100, false},
    {"intra refresh, 3 slices", {30, 3, 150, "intra-refresh=1"}, 40, 100, false},
    // Recovery points whose count is at least MaxFrameNum (32 here).
    {"intra refresh, 3 slices, recovery count 40", {30, 3, 150, "intra-refresh=1", 25, 0, 40}, 40, 100, false},
    {"intra refresh, 3 slices, recovery count 45", {30, 3, 150, "intra-refresh=1", 25, 0, 45}, 40, 100, false},
    {"intra refresh, 2 B pictures", {30, 1, 150, "intra-refresh=1", 25, 2}, 40, 100, false},
    {"constant RTP time", {10, 4, 150, ""}, 20, 120, true},
    {"constant RTP time, 1 slice", {10, 1, 150, ""}, 20, 120, true},
    {"3 B pictures, GOP 30", {30, 1, 150, "", 25, 3}, 40, 100, false},
    {"2 B pictures, 30 a second, GOP 60", {60, 1, 200, "", 30, 2}, 40, 110, false},
    // The wait begins some 115 pictures (1.9 s) before the next IDR.
    {"60 pictures a second, GOP 120", {120, 1, 260, "", 60}, 40, 175, false},
};

TEST(PictureDrops, DecodedPicturesResumeAfterALongStall)
{
    for (const StallCase& c : kStallCases) {
        SCOPED_TRACE(c.name);
        const EncodedSource& src = MakeSource(c.shape);
        ASSERT_EQ(src.pictures.size(), static_cast<size_t>(c.shape.frames));
        ASSERT_EQ(src.reference.size(), static_cast<size_t>(c.shape.frames));
        HeldSink sink;
        FakeStream s(STREAM_OUTPUT_YUV420, &HeldSink::Callback, reinterpret_cast<uintptr_t>(&sink));
        ASSERT_TRUE(s.Start());
        ASSERT_NO_FATAL_FAILURE(PushWithStall(s, sink, src, c.from, c.to, c.constantTime));
        const std::vector<std::string> frames = sink.Frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(MatchingPicture(src, frames.back()), src.lastShown);
        EXPECT_GT(s.DroppedPictures(), 0u);
        // Every picture is the source's, in the order shown.
        int last = -1;
        size_t exact = 0;
        std::string damaged;
        for (const std::string& yuv : frames) {
            const int index = MatchingPicture(src, yuv);
            if (index < 0) {
                damaged += " after " + std::to_string(last);
                continue;
            }
            EXPECT_GT(index, last);
            last = index;
            ++exact;
        }
        EXPECT_EQ(exact, frames.size()) << frames.size() - exact << " damaged pictures:" << damaged;
        // Before the stall the decoder holds back no more than its B pictures.
        EXPECT_GE(exact, static_cast<size_t>(c.from - 1 - c.shape.bFrames));
        EXPECT_GT(last, c.to);
    }
}

// A source record as the frame thread takes it (picture numbered by the
// source's own grouping).
FramePtr SourceRecord(const EncodedSource::Nal& nal, bool constantTime)
{
    FramePtr frame = PaddedRecord(nal.type, nal.bytes, kClockRate, constantTime ? 0x12345u : nal.time);
    frame->unit = static_cast<uint64_t>(nal.picture) + 1;
    return frame;
}

struct DecodedPictures final : CCodecMgr::Output {
    void Picture(FramePtr picture) override
    {
        pictures.emplace_back(reinterpret_cast<const char*>(picture->data.get()), picture->size);
    }
    void Failed(uint32_t, uint32_t) override { ++failed; }
    std::vector<std::string> pictures;
    int failed = 0;
};

// Two drops in a row with every picture stamped alike: the frame thread
// had gathered the first slice of an IDR between them. That IDR still
// decodes, but it must not end the wait begun by the second drop, which
// lasts until the next IDR.
TEST(PictureDrops, APictureGatheredBetweenTwoDropsLeavesTheSecondWait)
{
    const EncodedSource& src = MakeSource(Shape{10, 4, 150, ""});
    ASSERT_EQ(src.pictures.size(), 150u);
    DecodedPictures out;
    CFramePool pool;
    CCodecMgr codec;
    codec.SetOutputMode(STREAM_OUTPUT_YUV420);
    const auto feed = [&](int from, int to) {
        for (const EncodedSource::Nal& nal : src.nals) {
            if (nal.picture >= from && nal.picture < to)
                codec.Feed(*SourceRecord(nal, true), kWidth, kHeight, pool, out);
        }
    };
    feed(0, 20);
    codec.Resync(false);   // 20 to 49 dropped
    feed(50, 51);
    codec.Resync(false);   // 51 to 107 dropped
    feed(108, 150);
    std::vector<int> expected;
    for (int i = 0; i < 20; ++i)
        expected.push_back(i);
    expected.push_back(50);
    for (int i = 110; i < 149; ++i)
        expected.push_back(i);
    std::vector<int> decoded;
    for (const std::string& yuv : out.pictures)
        decoded.push_back(MatchingPicture(src, yuv));
    EXPECT_EQ(decoded, expected);
    EXPECT_EQ(out.failed, 0);
}

// What comes out when pictures 10 to firstAfter - 1 are dropped: raw, the
// source pictures let through whole, in order (-1 for one that is none of
// the source's); decoded, the pictures the decoder shows.
struct AfterADrop {
    std::vector<int> raw;
    std::vector<std::string> decoded;
};

AfterADrop FeedAfterADrop(const EncodedSource& src, int firstAfter, bool constantTime)
{
    CKeyPictureGate gate;
    CCodecMgr codec;
    codec.SetOutputMode(STREAM_OUTPUT_YUV420);
    CFramePool pool;
    DecodedPictures decoded;
    std::vector<std::string> records;
    bool dropped = false;
    for (const EncodedSource::Nal& nal : src.nals) {
        if (nal.picture >= 10 && nal.picture < firstAfter)
            continue;
        if (nal.picture >= firstAfter && !dropped) {
            dropped = true;
            gate.Resync(false);
            codec.Resync(false);
        }
        std::vector<FramePtr> out;
        gate.Pass(SourceRecord(nal, constantTime), out);
        for (const FramePtr& f : out)
            records.emplace_back(reinterpret_cast<const char*>(f->data.get()), f->size);
        codec.Feed(*SourceRecord(nal, constantTime), kWidth, kHeight, pool, decoded);
    }
    AfterADrop after;
    for (const std::string& picture : GroupPictures(records)) {
        const auto it = std::find(src.pictures.begin(), src.pictures.end(), picture);
        after.raw.push_back(it == src.pictures.end() ? -1 : static_cast<int>(it - src.pictures.begin()));
    }
    after.decoded = std::move(decoded.pictures);
    return after;
}

// Pictures 0 to count - 1 but 10 to from - 1.
std::vector<int> PicturesBut(int count, int from)
{
    std::vector<int> pictures;
    for (int i = 0; i < count; ++i) {
        if (i < 10 || i >= from)
            pictures.push_back(i);
    }
    return pictures;
}

// An intra refresh camera (3 slices, MaxFrameNum 32) whose recovery points
// carry a count of its own: after a drop, decoded pictures resume at the
// next recovery point (picture 60) and are shown from the picture the count
// names whole, a count the standard forbids (MaxFrameNum or more) taken as
// the largest it allows (MaxFrameNum - 1); whatever the count, the hold lasts
// no longer than the wait for a key picture may (3 s of RTP time). Raw
// delivery resumes at the recovery point, whatever the count.
TEST(PictureDrops, TheHoldAfterARecoveryPointEndsWhateverItsCount)
{
    const struct {
        const char* name;
        int count;
        int fps;
        int firstShown;   // the first picture shown after the drop
    } cases[] = {
        {"count 0", 0, 25, 60},
        {"count 5", 5, 25, 65},
        {"count MaxFrameNum - 1", 31, 25, 91},
        {"count MaxFrameNum", 32, 25, 91},
        {"count 2 x MaxFrameNum", 64, 25, 91},
        {"count 65535", 65535, 25, 91},
        // 31 pictures at 5 a second outlast the bound: 3 s is 15 pictures.
        {"count MaxFrameNum - 1, 5 pictures a second", 31, 5, 75},
    };
    constexpr int kFrames = 150;
    constexpr int kFirstAfter = 55;   // pictures 10 to 54 are dropped
    constexpr int kResumesAt = 60;    // the first recovery point after the drop
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EncodedSource& src = MakeSource(Shape{30, 3, kFrames, "intra-refresh=1", c.fps, 0, c.count});
        ASSERT_EQ(src.pictures.size(), static_cast<size_t>(kFrames));
        ASSERT_TRUE(src.key[kResumesAt]);
        for (int i = kFirstAfter; i < kResumesAt; ++i)
            ASSERT_FALSE(src.key[static_cast<size_t>(i)]) << i;
        // The SPS says MaxFrameNum 32.
        const auto sps = std::find_if(src.nals.begin(), src.nals.end(),
                                      [](const EncodedSource::Nal& n) { return n.type == kFrameSps; });
        ASSERT_NE(sps, src.nals.end());
        ASSERT_EQ(CPictureSurvey::Numbering(Bytes(sps->bytes.substr(kStartCode.size()))).bits, 5u);

        const AfterADrop after = FeedAfterADrop(src, kFirstAfter, false);
        // Raw: up to the drop, then from the recovery point on.
        EXPECT_EQ(after.raw, PicturesBut(kFrames, kResumesAt));
        // Decoded: up to the drop, then from firstShown to the one before
        // the last (which waits for a next picture). Those the camera names
        // whole too early, or that the bound lets through, are concealed;
        // from the one the encoder made whole on, each is FFmpeg's.
        const std::vector<int> expected = PicturesBut(kFrames - 1, c.firstShown);
        EXPECT_EQ(after.decoded.size(), expected.size());
        if (after.decoded.size() != expected.size())
            continue;
        const int whole = kResumesAt + static_cast<int>(src.encodedRecovery);
        std::string differs;
        for (size_t i = 0; i < expected.size(); ++i) {
            const int index = expected[i];
            if ((index < 10 || index >= whole) && after.decoded[i] != src.reference[static_cast<size_t>(index)])
                differs += " " + std::to_string(index);
        }
        EXPECT_EQ(differs, "") << "decoded otherwise than FFmpeg's pictures";
    }
}

// The picture FFmpeg shows first when it starts decoding at picture `from`.
int FirstShownFrom(const EncodedSource& src, int from)
{
    static std::map<std::pair<const EncodedSource*, int>, int> found;
    const auto it = found.find({&src, from});
    if (it != found.end())
        return it->second;
    std::string rest;
    for (size_t i = static_cast<size_t>(from); i < src.pictures.size(); ++i)
        rest += src.pictures[i];
    const std::vector<std::string> fresh = FfmpegPictures(rest, "rest");
    const int first = fresh.empty() ? -1 : MatchingPicture(src, fresh.front());
    found.emplace(std::make_pair(&src, from), first);
    return first;
}

// One drop, at each place of a group of pictures, and where the wait that
// follows ends: raw, the first picture let through; decoded, the first
// picture shown after the drop is the one FFmpeg shows first when it starts
// at that picture (after a recovery point, the one the point names whole),
// and every picture shown is one of FFmpeg's decode of the whole stream.
// B pictures carry RTP times in presentation order, so the picture after
// the first one waited on may be earlier. The wait's bounds count RTP time,
// and pictures only while the time stands still.
TEST(PictureDrops, TheWaitAfterADropEndsWhereADecoderCanResume)
{
    const struct {
        const char* name;
        Shape shape;
        int firstAfter;      // the first picture fed after the drop (the drop follows picture 9)
        int places;          // so many drops, each ending one picture later
        int resumesAt;       // the first picture let through; -1: the next key picture
        bool constantTime;
    } cases[] = {
        {"3 B pictures, GOP 30", {30, 1, 90, "b-adapt=0", 25, 3}, 35, 4, -1, false},
        {"3 B pictures, 3 slices", {30, 3, 90, "b-adapt=0", 25, 3}, 35, 4, -1, false},
        {"2 B pictures, 30 a second, GOP 60", {60, 1, 130, "b-adapt=0", 30, 2}, 65, 3, -1, false},
        // The next IDR is 110 pictures (1.8 s) away.
        {"60 a second, GOP 120", {120, 1, 250, "", 60}, 130, 1, -1, false},
        {"60 a second, GOP 120, 2 B pictures", {120, 1, 250, "b-adapt=0", 60, 2}, 130, 3, -1, false},
        // The bounds: 90 pictures at one RTP time; 3 s of RTP time (75 pictures).
        {"constant RTP time, no IDR for 100 pictures", {200, 1, 130, ""}, 15, 1, 105, true},
        {"no IDR for 3 s", {200, 1, 130, ""}, 15, 1, 90, false},
        {"intra refresh", {30, 1, 120, "intra-refresh=1"}, 35, 1, -1, false},
        {"intra refresh, 3 slices", {30, 3, 120, "intra-refresh=1"}, 35, 1, -1, false},
        {"intra refresh, 2 B pictures", {30, 1, 120, "intra-refresh=1:b-adapt=0", 25, 2}, 35, 3, -1, false},
    };
    for (const auto& c : cases) {
        const EncodedSource& src = MakeSource(c.shape);
        ASSERT_EQ(src.pictures.size(), static_cast<size_t>(c.shape.frames)) << c.name;
        for (int firstAfter = c.firstAfter; firstAfter < c.firstAfter + c.places; ++firstAfter) {
            SCOPED_TRACE(std::string(c.name) + ", pictures 10 to " + std::to_string(firstAfter - 1) + " dropped");
            int resumesAt = c.resumesAt;
            for (int i = firstAfter; resumesAt < 0 && i < c.shape.frames; ++i)
                resumesAt = src.key[static_cast<size_t>(i)] ? i : -1;
            ASSERT_GE(resumesAt, firstAfter);
            const AfterADrop after = FeedAfterADrop(src, firstAfter, c.constantTime);
            // Raw: whole pictures, up to the drop and from resumesAt on.
            EXPECT_EQ(after.raw, PicturesBut(c.shape.frames, resumesAt));
            if (!src.key[static_cast<size_t>(resumesAt)])
                continue;   // the bound: the decoder conceals what it lacks
            // Decoded: the pictures shown before the drop, then from the one
            // FFmpeg shows first from resumesAt, each the source's, in order.
            const int firstShown = FirstShownFrom(src, resumesAt);
            ASSERT_GE(firstShown, 0);
            std::vector<int> shown;
            size_t damaged = 0;
            for (const std::string& yuv : after.decoded) {
                const int index = MatchingPicture(src, yuv);
                damaged += index < 0 ? 1 : 0;
                shown.push_back(index);
            }
            EXPECT_EQ(damaged, 0u);
            const auto first = std::find(shown.begin(), shown.end(), firstShown);
            ASSERT_NE(first, shown.end()) << "picture " << firstShown << " is not shown";
            EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
            // Before it, only pictures sent before the drop.
            std::string early;
            for (auto it = shown.begin(); it != first; ++it) {
                if (std::find(src.shown.begin(), src.shown.begin() + 10, *it) == src.shown.begin() + 10)
                    early += " " + std::to_string(*it);
            }
            EXPECT_EQ(early, "") << "shown before picture " << firstShown;
            EXPECT_EQ(shown.back(), src.lastShown);
        }
    }
}

// Parameter-set merging puts the kept SPS and PPS once in front of a
// picture, before its first unit typed I (its SEI, or its first slice), never
// between its slices: the merged records, as received, decode to every
// picture of the source.
TEST(StreamMerge, EveryMergedPictureDecodesWhole)
{
    const struct {
        const char* name;
        Shape shape;
    } cases[] = {
        {"1 slice", {10, 1, 60, ""}},
        {"3 slices", {10, 3, 60, ""}},
        {"3 slices, access unit delimiters", {10, 3, 60, "aud=1"}},
        {"3 slices, intra refresh", {30, 3, 90, "intra-refresh=1"}},
        {"3 slices, 2 B pictures", {10, 3, 60, "", 25, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EncodedSource& src = MakeSource(c.shape);
        FakeStream s(STREAM_OUTPUT_RAW);
        s.SetMerge(true);
        ASSERT_TRUE(s.Start());
        std::string merged;
        size_t records = 0;
        std::vector<uint8_t> buffer(1 << 20);
        for (const EncodedSource::Nal& nal : src.nals) {
            s.StoreParameterSet(nal.type, {Bytes(nal.bytes)});
            s.PushSourceFrame(nal.type, {Bytes(nal.bytes)}, kClockRate, nal.time);
            ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
            for (;;) {
                uint32_t size = static_cast<uint32_t>(buffer.size());
                if (s.GetFrameData(nullptr, &size, buffer.data(), nullptr, nullptr, nullptr) != STREAM_OK)
                    break;
                const std::string record(reinterpret_cast<const char*>(buffer.data()), size);
                // Parameter sets lead a record only in front of a picture's first slice.
                const std::vector<std::string> units = TestMedia::SplitAnnexB(record);
                ASSERT_FALSE(units.empty());
                const std::string& body = units.back();
                if (units.size() > 1 && (TestMedia::NalType(body) == 1 || TestMedia::NalType(body) == 5)) {
                    EXPECT_EQ(FirstMb(body), 0) << "parameter sets in front of a later slice";
                }
                merged += record;
                ++records;
            }
        }
        EXPECT_EQ(s.DroppedPictures(), 0u);
        const std::vector<std::string> pictures = FfmpegPictures(merged, "merged");
        EXPECT_EQ(pictures.size(), src.reference.size());
        EXPECT_TRUE(pictures == src.reference) << "the merged stream decodes to other pictures";
        // Each SPS and PPS of the source travels in front of one record.
        size_t sps = 0;
        for (const EncodedSource::Nal& nal : src.nals)
            sps += nal.type == kFrameSps ? 1 : 0;
        size_t spsOut = 0;
        for (const std::string& unit : TestMedia::SplitAnnexB(merged))
            spsOut += TestMedia::NalType(unit) == 7 ? 1 : 0;
        EXPECT_EQ(spsOut, sps);
        EXPECT_EQ(records, src.nals.size() - 2 * sps);
    }
}

TEST(PictureDrops, RawPicturesResumeAfterALongStall)
{
    for (const StallCase& c : kStallCases) {
        SCOPED_TRACE(c.name);
        const EncodedSource& src = MakeSource(c.shape);
        HeldSink sink;
        FakeStream s(STREAM_OUTPUT_RAW, &HeldSink::Callback, reinterpret_cast<uintptr_t>(&sink));
        ASSERT_TRUE(s.Start());
        ASSERT_NO_FATAL_FAILURE(PushWithStall(s, sink, src, c.from, c.to, c.constantTime));
        const std::vector<std::string> pictures = GroupPictures(sink.Frames());
        ASSERT_FALSE(pictures.empty());
        EXPECT_TRUE(pictures.back() == src.pictures.back()) << "the source's last picture did not come whole";
        // Whole source pictures, each after a gap a place to resume.
        int last = -1;
        for (const std::string& picture : pictures) {
            const auto it = std::find(src.pictures.begin(), src.pictures.end(), picture);
            ASSERT_NE(it, src.pictures.end()) << "a delivered picture is not one the source sent whole";
            const int index = static_cast<int>(it - src.pictures.begin());
            EXPECT_GT(index, last);
            if (index != last + 1) {
                EXPECT_TRUE(src.key[static_cast<size_t>(index)]) << "after a gap, picture " << index;
            }
            last = index;
        }
        EXPECT_GT(s.DroppedPictures(), 0u);
    }
}

// A caller that does not take its frames: the delivered queue drops whole
// pictures up to the next key picture.
TEST(PictureDrops, RawRecordsAwaitingASlowCallerFormWholePictures)
{
    // Polled at the end, and once more in between for GOPs longer than the
    // queue, so that a key picture comes after the first drops.
    const struct {
        Shape shape;
        size_t pollAfter;   // pictures pushed before the first poll (0: none)
    } cases[] = {
        {{10, 4, 60, ""}, 0},
        {{60, 1, 150, ""}, 75},
        {{60, 3, 150, ""}, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("gop " + std::to_string(c.shape.gop) + ", " + std::to_string(c.shape.slices) +
                     " slices, first poll after " + std::to_string(c.pollAfter));
        const EncodedSource& src = MakeSource(c.shape);
        ASSERT_EQ(src.pictures.size(), static_cast<size_t>(c.shape.frames));
        TraceCapture trace;
        FakeStream s(STREAM_OUTPUT_RAW);
        ASSERT_TRUE(s.Start());
        std::vector<std::string> records;
        std::vector<uint8_t> buffer(1 << 20);
        const auto drain = [&] {
            for (;;) {
                uint32_t size = static_cast<uint32_t>(buffer.size());
                uint32_t type = 0;
                if (s.GetFrameData(&type, &size, buffer.data(), nullptr, nullptr, nullptr) != STREAM_OK)
                    break;
                records.emplace_back(reinterpret_cast<const char*>(buffer.data()), size);
            }
        };
        size_t polls = 0;
        for (const EncodedSource::Nal& nal : src.nals) {
            if (c.pollAfter != 0 && static_cast<size_t>(nal.picture) == c.pollAfter && polls == 0) {
                drain();
                ++polls;
                EXPECT_LE(records.size(), 51u);
            }
            PushNal(s, nal);
            ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
        }
        const size_t before = records.size();
        drain();
        EXPECT_LE(records.size() - before, 51u);
        const std::vector<std::string> pictures = GroupPictures(records);
        EXPECT_GE(pictures.size(), 5u);
        ExpectWholePicturesFromKeys(src, pictures);
        EXPECT_GT(trace.Count("Dropped result pictures : "), 0u);
    }
}

// Decoded pictures are bounded by bytes too: a caller that takes nothing
// holds a few of them, the newest, not 51; but at least three, however large
// (one 4K BGR picture is nearly the byte bound alone).
TEST(PictureDrops, DeliveredPicturesAreBoundedByBytesButKeepThree)
{
    const struct {
        const char* name;
        size_t picture;   // bytes
        size_t kept;
    } cases[] = {
        {"1080p BGR", 1920 * 1080 * 3, kDeliveredByteBound / (1920 * 1080 * 3)},
        {"a third of the bound", kDeliveredByteBound / 3, 3},
        {"just over a third", kDeliveredByteBound / 3 + 1, 3},
        {"just over a quarter", kDeliveredByteBound / 4 + 1, 3},
        {"a quarter", kDeliveredByteBound / 4, 4},
        {"4K BGR", 3840 * 2160 * 3, 3},
        {"12 MP BGR", 4000 * 3000 * 3, 3},
        {"above the bound", kDeliveredByteBound + 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeStream s(STREAM_OUTPUT_RAW);
        ASSERT_TRUE(s.Start());
        for (int i = 0; i < 6; ++i) {
            std::string jpeg(c.picture, static_cast<char>(i));
            jpeg[0] = '\xFF';
            jpeg[1] = '\xD8';
            s.PushFrame(kFrameMjpeg, {Bytes(jpeg)});
            ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
        }
        EXPECT_EQ(s.DeliveredCount(), c.kept);
        EXPECT_EQ(s.DeliveredBytes(), c.kept * c.picture);
        // The newest are kept.
        std::vector<uint8_t> buffer(c.picture);
        uint32_t size = static_cast<uint32_t>(buffer.size());
        ASSERT_EQ(s.GetFrameData(nullptr, &size, buffer.data(), nullptr, nullptr, nullptr), STREAM_OK);
        EXPECT_EQ(buffer[2], static_cast<uint8_t>(6 - c.kept));
    }
}

// Audio between large pictures is no picture: it does not count towards the
// three kept.
TEST(PictureDrops, AudioDoesNotCountAsAKeptPicture)
{
    FakeStream s(STREAM_OUTPUT_RAW);
    ASSERT_TRUE(s.Start());
    const size_t picture = 3840 * 2160 * 3;
    const std::string audio(320, '\x55');
    for (int i = 0; i < 6; ++i) {
        std::string jpeg(picture, static_cast<char>(i));
        jpeg[0] = '\xFF';
        jpeg[1] = '\xD8';
        s.PushFrame(kFrameMjpeg, {Bytes(jpeg)});
        s.PushFrame(kFramePcmu, {Bytes(audio)});
        ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
    }
    EXPECT_EQ(s.DeliveredBytes(), 3 * picture + 4 * audio.size());   // the audio before the oldest picture stays
}

// Audio between a picture's records is no part of the picture: the frame
// thread or a polling caller that took the first records of a picture, then
// an audio frame, still gets the rest of that picture when the queue it
// takes from overflows.
struct AudioHeldSink {
    static int32_t Callback(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
    {
        auto* self = reinterpret_cast<AudioHeldSink*>(user);
        std::unique_lock<std::mutex> lock(self->lock);
        if (info->isAudio != 0) {
            if (self->armed) {
                self->holding = true;
                self->changed.notify_all();
                self->changed.wait(lock, [&] { return !self->armed; });
            }
        } else if (info->data != nullptr) {
            self->frames.emplace_back(reinterpret_cast<const char*>(info->data), info->dataSize);
        }
        return 1;
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            armed = false;
        }
        changed.notify_all();
    }
    std::mutex lock;
    std::condition_variable changed;
    bool armed = false;
    bool holding = false;
    std::vector<std::string> frames;
};

TEST(PictureDrops, AudioTakenInsideAPictureLeavesTheRestOfItToCome)
{
    const EncodedSource& src = MultiSliceSource();
    constexpr int kHeld = 23;   // a P picture inside the third GOP
    ASSERT_FALSE(src.key[kHeld]);
    const std::string audio(160, '\x7F');
    bool audioSent = false;
    const auto firstSliceOfHeld = [&](const EncodedSource::Nal& nal) {
        const std::string unit = nal.bytes.substr(kStartCode.size());
        const int type = TestMedia::NalType(unit);
        return nal.picture == kHeld && (type == 1 || type == 5) && FirstMb(unit) == 0;
    };

    {
        SCOPED_TRACE("the frame thread");
        AudioHeldSink sink;
        FakeStream s(STREAM_OUTPUT_RAW, &AudioHeldSink::Callback, reinterpret_cast<uintptr_t>(&sink));
        ASSERT_TRUE(s.Start());
        for (const EncodedSource::Nal& nal : src.nals) {
            PushNal(s, nal);
            if (audioSent)
                continue;   // the frame thread is held: the raw queue overflows
            ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
            if (firstSliceOfHeld(nal)) {
                {
                    std::lock_guard<std::mutex> guard(sink.lock);
                    sink.armed = true;
                }
                s.PushFrame(kFramePcmu, {Bytes(audio)}, 8000, 0);
                audioSent = true;
                std::unique_lock<std::mutex> lock(sink.lock);
                sink.changed.wait(lock, [&] { return sink.holding; });
            }
        }
        sink.Release();
        ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
        EXPECT_GT(s.DroppedPictures(), 0u);
        std::lock_guard<std::mutex> guard(sink.lock);
        const std::vector<std::string> pictures = GroupPictures(sink.frames);
        ASSERT_GT(pictures.size(), static_cast<size_t>(kHeld));
        EXPECT_TRUE(pictures[kHeld] == src.pictures[kHeld]) << "the held picture did not come whole";
        ExpectWholePicturesFromKeys(src, pictures);
    }

    {
        SCOPED_TRACE("a polling caller");
        FakeStream s(STREAM_OUTPUT_RAW);
        ASSERT_TRUE(s.Start());
        std::vector<std::string> records;
        std::vector<uint8_t> buffer(1 << 20);
        const auto take = [&] {
            uint32_t size = static_cast<uint32_t>(buffer.size());
            uint8_t isAudio = 0;
            if (s.GetFrameData(nullptr, &size, buffer.data(), &isAudio, nullptr, nullptr) != STREAM_OK)
                return false;
            if (isAudio == 0)
                records.emplace_back(reinterpret_cast<const char*>(buffer.data()), size);
            return true;
        };
        audioSent = false;
        for (const EncodedSource::Nal& nal : src.nals) {
            PushNal(s, nal);
            ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
            if (audioSent)
                continue;   // the caller stops taking: the delivered queue overflows
            while (take()) {
            }
            if (firstSliceOfHeld(nal)) {
                s.PushFrame(kFramePcmu, {Bytes(audio)}, 8000, 0);
                ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
                ASSERT_TRUE(take());
                audioSent = true;
            }
        }
        while (take()) {
        }
        EXPECT_GT(s.DroppedPictures(), 0u);
        const std::vector<std::string> pictures = GroupPictures(records);
        ASSERT_GT(pictures.size(), static_cast<size_t>(kHeld));
        EXPECT_TRUE(pictures[kHeld] == src.pictures[kHeld]) << "the held picture did not come whole";
        ExpectWholePicturesFromKeys(src, pictures);
    }
}

} // namespace
} // namespace varkel::streamer::test
