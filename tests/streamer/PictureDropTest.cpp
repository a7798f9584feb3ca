// A frame thread or a caller that falls behind a multi-slice H.264 stream:
// the queues drop whole pictures and go on from a key picture, so every
// picture that reaches the caller, decoded or as received, is one the
// source sent, intact.
#include "CBitReader.h"
#include "CCodecMgr.h"
#include "CFramePool.h"
#include "CDecoderFFMpeg.h"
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

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 240;
constexpr uint32_t kTicks = 3600;   // 90 kHz at 25 pictures a second
const std::string kStartCode("\0\0\0\1", 4);

// The source: P pictures referring to the one before, several slices a
// picture, an IDR with its parameter sets every `gop` pictures.
struct Shape {
    int gop = 10;
    int slices = 4;
    int frames = 60;
    std::string x264;   // more x264 options
};

struct EncodedSource {
    struct Nal {
        std::string bytes;   // start code included
        uint32_t type;       // as an RTSP source types it
        int picture;         // index of the picture it travels with
    };
    std::vector<Nal> nals;
    std::vector<std::string> pictures;    // each picture's units, start codes included
    std::vector<std::string> reference;   // each picture decoded to YUV 4:2:0 from the whole stream
    std::vector<bool> key;                // a decoder can start at the picture
};

int FirstMb(const std::string& nal)
{
    CBitReader bits(reinterpret_cast<const uint8_t*>(nal.data()) + 1, nal.size() - 1);
    return static_cast<int>(bits.ReadUE());
}

std::string DecodeYuv(CDecoderFFMpeg& decoder, const std::string& unit)
{
    std::vector<uint8_t> padded(unit.size() + kInputPadding, 0);
    std::copy(unit.begin(), unit.end(), padded.begin());
    uint32_t size = 0;
    const auto picture = decoder.Decode(kFrameI, kWidth, kHeight, ByteSpan(padded.data(), unit.size()), &size);
    return picture ? std::string(reinterpret_cast<const char*>(picture.get()), size) : std::string();
}

const EncodedSource& MakeSource(const Shape& shape)
{
    static std::mutex lock;
    static std::map<std::string, EncodedSource> made;
    const std::string params = "slices=" + std::to_string(shape.slices) + ":ref=1:scenecut=0:repeat-headers=1" +
                               (shape.x264.empty() ? "" : ":" + shape.x264);
    const std::string name = std::to_string(shape.gop) + "/" + std::to_string(shape.frames) + "/" + params;
    std::lock_guard<std::mutex> guard(lock);
    if (const auto it = made.find(name); it != made.end())
        return it->second;
    EncodedSource s;
    const std::string es = TestMedia::RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-frames:v", std::to_string(shape.frames), "-pix_fmt",
         "yuv420p", "-c:v", "libx264", "-profile:v", "baseline", "-preset", "ultrafast", "-g",
         std::to_string(shape.gop), "-x264-params", params, "-f", "h264", "-"});
    int picture = -1;
    bool recovery = false;
    for (const std::string& nal : TestMedia::SplitAnnexB(es)) {
        const int type = TestMedia::NalType(nal);
        const bool slice = type == 1 || type == 5;
        if (slice && FirstMb(nal) == 0) {
            ++picture;
            s.key.push_back(type == 5 || recovery);
            recovery = false;
        }
        if (type == 6 && nal.size() > 1 && nal[1] == 6)
            recovery = true;   // a recovery point
        const int owner = slice ? picture : picture + 1;   // headers go with the next picture
        const uint32_t kind = type == 7 ? kFrameSps : type == 8 ? kFramePps : type == 1 ? kFrameP : kFrameI;
        s.nals.push_back({kStartCode + nal, kind, owner});
        if (static_cast<int>(s.pictures.size()) <= owner)
            s.pictures.resize(static_cast<size_t>(owner) + 1);
        s.pictures[static_cast<size_t>(owner)] += kStartCode + nal;
    }
    CDecoderFFMpeg decoder;
    decoder.SetOutputFormat(OutputFormat::Yuv420);
    for (const std::string& unit : s.pictures)
        s.reference.push_back(DecodeYuv(decoder, unit));
    return made.emplace(name, std::move(s)).first->second;
}

const EncodedSource& MultiSliceSource()
{
    return MakeSource(Shape{});
}

void PushNal(FakeStream& s, const EncodedSource::Nal& nal, bool constantTime = false)
{
    // Some cameras stamp every picture with the same RTP time.
    const uint32_t time = constantTime ? 0x12345u : static_cast<uint32_t>(nal.picture) * kTicks;
    s.PushFrame(nal.type, {Bytes(nal.bytes)}, 90000, time);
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
// picture stamped alike they resume at the next IDR. Decoded, the last
// picture is the source's (the last waits for one more to begin); raw, every
// picture is whole and the last one comes.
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
    {"constant RTP time", {10, 4, 150, ""}, 20, 120, true},
    {"constant RTP time, 1 slice", {10, 1, 150, ""}, 20, 120, true},
};

TEST(PictureDrops, DecodedPicturesResumeAfterALongStall)
{
    for (const StallCase& c : kStallCases) {
        SCOPED_TRACE(c.name);
        const EncodedSource& src = MakeSource(c.shape);
        ASSERT_EQ(src.pictures.size(), static_cast<size_t>(c.shape.frames));
        HeldSink sink;
        FakeStream s(STREAM_OUTPUT_YUV420, &HeldSink::Callback, reinterpret_cast<uintptr_t>(&sink));
        ASSERT_TRUE(s.Start());
        ASSERT_NO_FATAL_FAILURE(PushWithStall(s, sink, src, c.from, c.to, c.constantTime));
        const std::vector<std::string> frames = sink.Frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(MatchingPicture(src, frames.back()), c.shape.frames - 2);
        EXPECT_GT(s.DroppedPictures(), 0u);
        // Before the stall every picture is the source's, in order; with an
        // IDR to resume at, after it too.
        int last = -1;
        size_t exact = 0;
        for (const std::string& yuv : frames) {
            const int index = MatchingPicture(src, yuv);
            if (index < 0) {
                EXPECT_FALSE(c.constantTime) << "a damaged picture after " << last;
                continue;
            }
            EXPECT_GT(index, last);
            last = index;
            ++exact;
        }
        EXPECT_GE(exact, static_cast<size_t>(c.from - 1));
    }
}

// Two drops in a row with every picture stamped alike: the frame thread
// had gathered the first slice of an IDR between them. That IDR still
// decodes, but it must not end the wait begun by the second drop, which
// lasts until the next IDR.
TEST(PictureDrops, APictureGatheredBetweenTwoDropsLeavesTheSecondWait)
{
    const EncodedSource& src = MakeSource(Shape{10, 4, 150, ""});
    ASSERT_EQ(src.pictures.size(), 150u);
    struct Collect final : CCodecMgr::Output {
        void Picture(FramePtr picture) override
        {
            pictures.emplace_back(reinterpret_cast<const char*>(picture->data.get()), picture->size);
        }
        void Failed(uint32_t, uint32_t) override { ++failed; }
        std::vector<std::string> pictures;
        int failed = 0;
    } out;
    CFramePool pool;
    CCodecMgr codec;
    codec.SetOutputMode(STREAM_OUTPUT_YUV420);
    const auto feed = [&](int from, int to) {
        for (const EncodedSource::Nal& nal : src.nals) {
            if (nal.picture < from || nal.picture >= to)
                continue;
            StreamFrame frame;
            frame.type = nal.type;
            frame.size = static_cast<uint32_t>(nal.bytes.size());
            frame.data = std::make_unique<uint8_t[]>(nal.bytes.size() + kInputPadding);
            std::copy(nal.bytes.begin(), nal.bytes.end(), frame.data.get());
            frame.rtpClockRate = 90000;
            frame.rtpTimestamp = 0x12345u;
            codec.Feed(frame, kWidth, kHeight, pool, out);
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
