// The RTSP source end to end: GStreamer's RTSP server on 127.0.0.1 serves
// ffmpeg-made media (or a live test pattern), Kambri plays it, and the frames
// come out of the STREAM_* exports raw or decoded, over UDP and TCP.
#include "CRTSPStreamCtrl.h"
#include "KambriTestSupport.h"
#include "StreamTestSupport.h"
#include "VarkelStreamer.h"
#include "Prerequisites.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace varkel::streamer::test {
namespace {

using namespace std::chrono_literals;
using kambri::test::GstServer;
using kambri::test::HaveGstreamer;

enum class Source { H264, Mjpeg, Mpeg4, H264Pcmu, H264L16, L16, LiveH264, H264SdpOnly, Mpeg4Gov, LiveSdpOnly };

std::string H264From(const std::string& file)
{
    return "filesrc location=" + file + " ! matroskademux ! h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1";
}

std::string L16Pay(int pay)
{
    return "filesrc location=" + kambri::test::Media().l16 +
           " ! wavparse ! audioconvert ! audio/x-raw,format=S16BE,rate=8000,channels=1 ! rtpL16pay name=pay" +
           std::to_string(pay) + " pt=97";
}

std::string Launch(Source source)
{
    const kambri::test::Fixtures& m = kambri::test::Media();
    switch (source) {
    case Source::H264:
        return H264From(m.h264High);
    case Source::Mjpeg:
        return "filesrc location=" + m.mjpeg420 + " ! matroskademux ! rtpjpegpay name=pay0 pt=26";
    case Source::Mpeg4:
        return "filesrc location=" + m.mpeg4 +
               " ! matroskademux ! mpeg4videoparse ! rtpmp4vpay name=pay0 pt=96 config-interval=-1";
    case Source::H264Pcmu:
        return H264From(m.h264High) + " filesrc location=" + m.pcmu + " ! wavparse ! rtppcmupay name=pay1 pt=0";
    case Source::H264L16:
        return H264From(m.h264High) + " " + L16Pay(1);
    case Source::L16:
        return L16Pay(0);
    case Source::H264SdpOnly:
        // The payloader repeats nothing in band: the parameter sets are in
        // the SDP's sprop-parameter-sets only.
        return "filesrc location=" + m.h264NoInband + " ! matroskademux ! rtph264pay name=pay0 pt=96 config-interval=0";
    case Source::Mpeg4Gov:
        return "filesrc location=" + m.mpeg4Gov + " ! mpeg4videoparse ! rtpmp4vpay name=pay0 pt=96";
    case Source::LiveSdpOnly:
        // A still picture, live, with the parameter sets in the SDP only.
        return "videotestsrc is-live=true pattern=smpte ! video/x-raw,width=320,height=240,framerate=25/1"
               " ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=10 option-string=repeat-headers=0"
               " ! video/x-h264,profile=baseline,stream-format=avc ! rtph264pay name=pay0 pt=96 config-interval=0";
    case Source::LiveH264:
        // Endless, for the tests that stop, restart or lose the server.
        return "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=25/1"
               " ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=10"
               " ! video/x-h264,profile=baseline ! rtph264pay name=pay0 pt=96 config-interval=-1";
    }
    return {};
}

// One record as the caller received it.
struct Record {
    uint32_t type = 0;
    uint32_t size = 0;
    bool audio = false;
    uint32_t width = 0;    // callback mode: from the frame info
    uint32_t height = 0;
    uint32_t clockRate = 0;   // polling mode: from STREAM_GetFrameDataEx
    std::string head;         // the first bytes of the data
};

size_t Count(const std::vector<Record>& v, const std::function<bool(const Record&)>& pred)
{
    return static_cast<size_t>(std::count_if(v.begin(), v.end(), pred));
}

size_t CountType(const std::vector<Record>& v, uint32_t type)
{
    return Count(v, [type](const Record& r) { return r.type == type; });
}

size_t CountVideo(const std::vector<Record>& v)
{
    return Count(v, [](const Record& r) { return IsVideo(r.type); });
}

// Records every delivery to a stream's callback.
class Sink {
public:
    static int32_t Callback(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
    {
        auto* self = reinterpret_cast<Sink*>(user);
        Record r;
        r.type = info->type;
        r.size = info->dataSize;
        r.audio = info->isAudio != 0;
        r.width = info->width;
        r.height = info->height;
        if (info->data != nullptr)
            r.head.assign(reinterpret_cast<const char*>(info->data), std::min<uint32_t>(info->dataSize, 8));
        std::lock_guard<std::mutex> lock(self->lock_);
        self->records_.push_back(std::move(r));
        return 1;
    }
    uintptr_t user() { return reinterpret_cast<uintptr_t>(this); }
    std::vector<Record> Records()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return records_;
    }
    // Waits until `videos` video records have come after the first `from`.
    bool WaitForVideo(size_t videos, size_t from = 0, std::chrono::milliseconds limit = 20s)
    {
        return WaitUntil(
            [&] {
                const std::vector<Record> all = Records();
                return all.size() > from &&
                       CountVideo(std::vector<Record>(all.begin() + static_cast<ptrdiff_t>(from), all.end())) >= videos;
            },
            limit);
    }

private:
    std::mutex lock_;
    std::vector<Record> records_;
};

// Takes records with STREAM_GetFrameDataEx until `videos` video records came
// or the time ran out.
std::vector<Record> Poll(void* h, size_t videos, std::chrono::milliseconds limit = 20s)
{
    std::vector<Record> out;
    std::vector<uint8_t> buffer(4 * 1024 * 1024);
    const auto until = std::chrono::steady_clock::now() + limit;
    while (CountVideo(out) < videos && std::chrono::steady_clock::now() < until) {
        Record r;
        uint32_t size = static_cast<uint32_t>(buffer.size());
        uint8_t audio = 0;
        uint32_t timestamp = 0;
        if (STREAM_GetFrameDataEx(h, &r.type, &size, buffer.data(), &audio, &r.clockRate, &timestamp) != STREAM_OK) {
            std::this_thread::sleep_for(5ms);
            continue;
        }
        r.size = size;
        r.audio = audio != 0;
        r.head.assign(reinterpret_cast<const char*>(buffer.data()), std::min<uint32_t>(size, 8));
        out.push_back(std::move(r));
    }
    return out;
}

// ffprobe's "codec,width,height,frames decoded" of a file's video.
varkel::test::ChildProcess::Result ProbeVideo(const std::string& file)
{
    return varkel::test::ChildProcess::Run(
        {"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
         "stream=codec_name,width,height,nb_read_frames", "-of", "csv=p=0", file},
        std::chrono::seconds(30));
}

class RtspTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveGstreamer())
            VARKEL_GTEST_MISSING("GStreamer's RTSP server for /usr/bin/python3 or ffmpeg");
        STREAM_InitStreaming();
    }
    void TearDown() override { STREAM_UninitStreaming(); }

    // Outlives the streams, which the library stops in TearDown.
    Sink sink_;

    static std::unique_ptr<GstServer> Serve(Source source)
    {
        GstServer::Options options;
        options.mounts = {{"/media", Launch(source)}};
        return std::make_unique<GstServer>(options);
    }
    static int32_t Method(bool tcp) { return tcp ? STREAM_METHOD_RTSP_TCP : STREAM_METHOD_RTSP_UDP; }
    // A stream that delivers to the caller's queue (no window, no event).
    static void* Polled(const GstServer& server, bool tcp, int32_t output = STREAM_OUTPUT_RAW)
    {
        return STREAM_CreateStreamingHandle(nullptr, nullptr, server.Url("/media").c_str(), "", "", Method(tcp),
                                            output, 0, 0, 0);
    }
    static void* Called(const GstServer& server, bool tcp, Sink& sink, int32_t output = STREAM_OUTPUT_RAW)
    {
        return STREAM_CreateStreamingHandleEx(sink.user(), &Sink::Callback, server.Url("/media").c_str(), "", "",
                                              Method(tcp), output, 0, 0, 0);
    }
};

std::string Hex(const std::string& s)
{
    std::string out;
    char b[4];
    for (unsigned char c : s) {
        std::snprintf(b, sizeof b, "%02x ", c);
        out += b;
    }
    return out;
}

// ---------------------------------------------------------------------------
// Kambri's frame types against the engine's

TEST(RtspFrameTypes, MapAsTheEngineExpects)
{
    const struct {
        uint32_t kambri;
        uint32_t stream;
    } cases[] = {
        {KAMBRI_FRAME_H264_SPS, kFrameSps},
        {KAMBRI_FRAME_H264_PPS, kFramePps},
        {KAMBRI_FRAME_H264_I, kFrameI},
        {KAMBRI_FRAME_H264_P, kFrameP},
        {KAMBRI_FRAME_JPEG, kFrameMjpeg},
        {KAMBRI_FRAME_MPEG4_VOS, kFrameVos},
        {KAMBRI_FRAME_MPEG4_VOP, kFrameVop},
        {KAMBRI_FRAME_PCMA, kFramePcma},
        {KAMBRI_FRAME_PCMU, kFramePcmu},
        // Audio without an engine type is dropped quietly, so it never
        // restarts the stream.
        {KAMBRI_FRAME_L16, CRTSPStreamCtrl::kIgnored},
        {KAMBRI_FRAME_L16_PT10, CRTSPStreamCtrl::kIgnored},
        {KAMBRI_FRAME_AUDIO_OTHER, CRTSPStreamCtrl::kIgnored},
        // Video it cannot type still asks for a restart.
        {KAMBRI_FRAME_MPEG4_OTHER, CRTSPStreamCtrl::kUnsupported},
        {4, CRTSPStreamCtrl::kUnsupported},
        {11, CRTSPStreamCtrl::kUnsupported},
        {104, CRTSPStreamCtrl::kUnsupported},
        {0xFFFFFFFFu, CRTSPStreamCtrl::kUnsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CRTSPStreamCtrl::MapFrameType(c.kambri), c.stream) << c.kambri;
}

// ---------------------------------------------------------------------------
// Video, raw and decoded

class RtspVideo : public RtspTest,
                  public ::testing::WithParamInterface<std::tuple<Source, bool /*tcp*/, int32_t /*output*/>> {};

// Raw: the frames in the caller's queue, typed, with their RTP clock rate,
// nothing before the frame a decoder can start from, and the size event first
// unless a caller that fell behind let the queue drop its oldest records.
void CheckRaw(Source source, const std::vector<Record>& records, bool dropped)
{
    ASSERT_FALSE(records.empty());
    if (!dropped) {
        EXPECT_EQ(records[0].type, kEventResolution) << "the picture size comes before the first frame";
    }
    EXPECT_EQ(CountType(records, kEventDisconnect), 0u);
    EXPECT_EQ(CountType(records, kEventUnsupported), 0u);
    const auto firstVideo =
        std::find_if(records.begin(), records.end(), [](const Record& r) { return IsVideo(r.type); });
    ASSERT_NE(firstVideo, records.end());
    const std::string startCode("\0\0\0\1", 4);
    for (const Record& r : records) {
        if (!IsVideo(r.type))
            continue;
        EXPECT_EQ(r.clockRate, 90000u);
        ASSERT_GE(r.head.size(), 5u);
        switch (source) {
        case Source::H264: {
            ASSERT_EQ(r.head.substr(0, 4), startCode) << Hex(r.head);
            const int nal = r.head[4] & 0x1F;
            if (r.type == kFrameSps) {
                EXPECT_EQ(nal, 7);
            } else if (r.type == kFramePps) {
                EXPECT_EQ(nal, 8);
            } else if (r.type == kFrameI) {
                EXPECT_TRUE(nal == 5 || nal == 6 || nal == 1) << nal;
            } else {
                EXPECT_EQ(r.type, kFrameP);
            }
            break;
        }
        case Source::Mjpeg:
            EXPECT_EQ(r.type, kFrameMjpeg);
            EXPECT_EQ(r.head.substr(0, 3), "\xFF\xD8\xFF") << Hex(r.head);
            break;
        case Source::Mpeg4:
            EXPECT_TRUE(r.type == kFrameVos || r.type == kFrameVop) << r.type;
            if (r.type == kFrameVos) {
                EXPECT_EQ(r.head.substr(0, 4), std::string("\0\0\1\xB0", 4)) << Hex(r.head);
            }
            break;
        default:
            FAIL();
        }
    }
    const uint32_t first = source == Source::H264 ? kFrameSps : source == Source::Mjpeg ? kFrameMjpeg : kFrameVos;
    EXPECT_EQ(firstVideo->type, first);
    if (source == Source::H264) {
        EXPECT_GE(CountType(records, kFrameI), 1u);
        EXPECT_GE(CountType(records, kFrameP), 1u);
    }
}

TEST_P(RtspVideo, ReachesTheCaller)
{
    const auto [source, tcp, output] = GetParam();
    auto server = Serve(source);
    Sink& sink = sink_;
    TraceCapture trace;
    void* h = output == STREAM_OUTPUT_RAW ? Polled(*server, tcp) : Called(*server, tcp, sink, output);
    if (output == STREAM_OUTPUT_RAW) {
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
        // GStreamer packs several MPEG-4 VOPs into one frame: fewer frames.
        const size_t wanted = source == Source::Mpeg4 ? 15 : 30;
        const std::vector<Record> records = Poll(h, wanted);
        EXPECT_GE(CountVideo(records), wanted);
        CheckRaw(source, records, trace.Count("Full result info\n") != 0);
    } else {
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
        EXPECT_TRUE(sink.WaitForVideo(20));
        const std::vector<Record> records = sink.Records();
        EXPECT_EQ(CountType(records, kEventDisconnect), 0u);
        EXPECT_EQ(CountType(records, kEventUnsupported), 0u);
        ASSERT_GE(CountVideo(records), 20u);
        const uint32_t pictureBytes = output == STREAM_OUTPUT_BGR24 ? 320 * 240 * 3 : 320 * 240 * 3 / 2;
        for (const Record& r : records) {
            if (!IsVideo(r.type))
                continue;
            EXPECT_EQ(r.size, pictureBytes);
            EXPECT_EQ(r.width, 320u);
            EXPECT_EQ(r.height, 240u);
            if (source == Source::Mjpeg) {
                EXPECT_EQ(r.type, kFrameMjpeg);
            } else {
                EXPECT_TRUE(r.type == kFrameI || r.type == kFrameP) << r.type;
            }
        }
    }
    uint32_t width = 0;
    uint32_t height = 0;
    EXPECT_EQ(STREAM_GetResolution(h, &width, &height), STREAM_OK);
    EXPECT_EQ(width, 320u);
    EXPECT_EQ(height, 240u);
}

std::string VideoName(const ::testing::TestParamInfo<RtspVideo::ParamType>& info)
{
    const auto [source, tcp, output] = info.param;
    const char* name = source == Source::H264 ? "H264" : source == Source::Mjpeg ? "Mjpeg" : "Mpeg4";
    const char* out = output == STREAM_OUTPUT_RAW ? "Raw" : output == STREAM_OUTPUT_BGR24 ? "Bgr" : "Yuv";
    return std::string(name) + (tcp ? "Tcp" : "Udp") + out;
}

INSTANTIATE_TEST_SUITE_P(Decoded, RtspVideo,
                         ::testing::Combine(::testing::Values(Source::H264, Source::Mjpeg), ::testing::Bool(),
                                            ::testing::Values(STREAM_OUTPUT_BGR24, STREAM_OUTPUT_YUV420)),
                         VideoName);
INSTANTIATE_TEST_SUITE_P(Raw, RtspVideo,
                         ::testing::Combine(::testing::Values(Source::H264, Source::Mjpeg, Source::Mpeg4),
                                            ::testing::Bool(), ::testing::Values(STREAM_OUTPUT_RAW)),
                         VideoName);

// Three slices a picture: the decoder gets whole pictures, so one picture
// comes out per picture sent, not one per slice, the last one included (it
// ends at its marker; the server says BYE after it).
TEST_F(RtspTest, MultiSlicePicturesDecodeOncePerPicture)
{
    constexpr int kPictures = 50;
    TraceCapture trace;
    GstServer::Options options;
    options.mounts = {{"/media", "videotestsrc num-buffers=" + std::to_string(kPictures) +
                                     " ! video/x-raw,width=320,height=240,framerate=25/1"
                                     " ! x264enc key-int-max=25 speed-preset=ultrafast option-string=slices=3"
                                     " ! rtph264pay name=pay0 pt=96 config-interval=-1"}};
    GstServer server(options);
    Sink& sink = sink_;
    void* h = Called(server, true, sink, STREAM_OUTPUT_YUV420);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    // A loaded machine may let the decoder fall behind a burst: the queue
    // then drops whole pictures and the decoder skips to a key picture, and
    // each of those counts as a picture too.
    EXPECT_TRUE(WaitUntil([&] { return CountVideo(sink.Records()) + trace.LostPictures() >= kPictures; }, 60s));
    for (size_t last = 0; sink.Records().size() != last;) {   // a quiet spell in which extras would show
        last = sink.Records().size();
        std::this_thread::sleep_for(1500ms);
    }
    const std::vector<Record> records = sink.Records();
    const uint64_t lost = trace.LostPictures();
    EXPECT_EQ(CountVideo(records) + lost, static_cast<uint64_t>(kPictures)) << lost << " dropped or skipped";
    if (lost == 0) {
        EXPECT_EQ(CountType(records, kFrameI), 2u);   // key-int-max 25
    }
    for (const Record& r : records) {
        if (IsVideo(r.type)) {
            EXPECT_EQ(r.size, 320u * 240 * 3 / 2);
        }
    }
}

// A reader that stalls behind a camera with B pictures (which stamps RTP
// times in presentation order) or with intra refresh (recovery points, no
// IDR): the raw queue drops pictures, and what is shown after the drop is
// whole again, every picture one of FFmpeg's decode of what the camera sent.
class StallingSink {
public:
    static int32_t Callback(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
    {
        auto* self = reinterpret_cast<StallingSink*>(user);
        if (info->data == nullptr || !IsVideo(info->type))
            return 1;
        std::unique_lock<std::mutex> lock(self->lock_);
        self->pictures_.emplace_back(reinterpret_cast<const char*>(info->data), info->dataSize);
        if (self->pictures_.size() == self->stallAt_) {
            self->stalled_ = true;
            self->cv_.notify_all();
            self->cv_.wait(lock, [self] { return !self->stalled_; });
        }
        self->cv_.notify_all();
        return 1;
    }
    explicit StallingSink(size_t stallAt) : stallAt_(stallAt) {}
    uintptr_t user() { return reinterpret_cast<uintptr_t>(this); }
    bool WaitForStall(std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(lock_);
        return cv_.wait_for(lock, limit, [this] { return stalled_; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(lock_);
        stalled_ = false;
        cv_.notify_all();
    }
    // Waits until a picture comes for which done(picture) holds.
    bool WaitFor(const std::function<bool(const std::string&)>& done, std::chrono::milliseconds limit)
    {
        std::unique_lock<std::mutex> lock(lock_);
        return cv_.wait_for(lock, limit, [&] { return !pictures_.empty() && done(pictures_.back()); });
    }
    std::vector<std::string> Pictures()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return pictures_;
    }

private:
    const size_t stallAt_;
    std::mutex lock_;
    std::condition_variable cv_;
    bool stalled_ = false;
    std::vector<std::string> pictures_;
};

TEST_F(RtspTest, DecodedPicturesAfterAStallAreTheCamerasWhole)
{
    constexpr int kPictures = 200;
    const struct {
        const char* name;
        std::vector<std::string> x264;
    } cases[] = {
        {"3 B pictures", {"-profile:v", "main", "-bf", "3", "-g", "30", "-x264-params", "scenecut=0:repeat-headers=1"}},
        {"intra refresh", {"-profile:v", "baseline", "-g", "30", "-x264-params",
                           "scenecut=0:repeat-headers=1:intra-refresh=1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = kambri::test::TempDir() + "/stall-" + std::to_string(&c - cases) + ".mkv";
        std::vector<std::string> args = {"-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-frames:v",
                                         std::to_string(kPictures), "-pix_fmt", "yuv420p", "-c:v", "libx264",
                                         "-preset", "ultrafast"};
        args.insert(args.end(), c.x264.begin(), c.x264.end());
        args.push_back(file);
        ASSERT_TRUE(kambri::test::RunQuiet(
            [&] {
                std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-nostdin", "-v", "error"};
                argv.insert(argv.end(), args.begin(), args.end());
                return argv;
            }(),
            120s));
        const std::vector<std::string> reference = varkel::test::TestMedia::YuvPictures(file, 320, 240);
        ASSERT_EQ(reference.size(), static_cast<size_t>(kPictures));
        const auto index = [&](const std::string& yuv) {
            const auto it = std::find(reference.begin(), reference.end(), yuv);
            return it == reference.end() ? -1 : static_cast<int>(it - reference.begin());
        };
        GstServer::Options options;
        options.mounts = {{"/media", H264From(file)}};
        GstServer server(options);
        StallingSink sink(40);
        void* h = STREAM_CreateStreamingHandleEx(sink.user(), &StallingSink::Callback, server.Url("/media").c_str(),
                                                 "", "", STREAM_METHOD_RTSP_TCP, STREAM_OUTPUT_YUV420, 0, 0, 0);
        ASSERT_NE(h, nullptr);
        ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
        ASSERT_TRUE(sink.WaitForStall(30s));
        // Held in the callback until the raw queue has dropped a second's pictures.
        const CStreamCtrl& stream = *reinterpret_cast<CRTSPStreamCtrl*>(h);
        const bool dropped = WaitUntil([&] { return stream.DroppedPictures() >= 25; }, 30s);
        sink.Release();
        ASSERT_TRUE(dropped);
        EXPECT_TRUE(sink.WaitFor([&](const std::string& yuv) { return index(yuv) >= kPictures - 10; }, 30s));
        EXPECT_EQ(STREAM_DestroyStreamingHandle(h), STREAM_OK);
        int last = -1;
        std::string damaged;
        for (const std::string& yuv : sink.Pictures()) {
            const int at = index(yuv);
            if (at < 0) {
                damaged += " after " + std::to_string(last);
                continue;
            }
            EXPECT_GT(at, last);
            last = at;
        }
        EXPECT_EQ(damaged, "") << "damaged pictures";
    }
}

// ---------------------------------------------------------------------------
// Audio

class RtspAudio : public RtspTest, public ::testing::WithParamInterface<bool /*tcp*/> {};

TEST_P(RtspAudio, G711ComesAfterTheFirstSps)
{
    auto server = Serve(Source::H264Pcmu);
    void* h = Polled(*server, GetParam());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    const std::vector<Record> records = Poll(h, 45);
    const size_t audio = Count(records, [](const Record& r) { return r.audio; });
    EXPECT_GE(audio, 3u);   // the payloader sends a few large packets
    EXPECT_EQ(CountType(records, kEventUnsupported), 0u);
    bool synchronised = false;
    for (const Record& r : records) {
        synchronised = synchronised || r.type == kFrameSps;
        if (!r.audio)
            continue;
        EXPECT_TRUE(synchronised) << "audio before the first SPS";
        EXPECT_EQ(r.type, kFramePcmu);
        EXPECT_EQ(r.clockRate, 8000u);
        EXPECT_GT(r.size, 0u);
    }
}

// L16 has no engine type: it is dropped without the 203 that would restart
// the stream on every connection, and the video goes on.
TEST_P(RtspAudio, L16IsIgnoredWithoutRestarts)
{
    auto server = Serve(Source::H264L16);
    void* h = Polled(*server, GetParam());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    std::vector<Record> records = Poll(h, 40);
    std::this_thread::sleep_for(1s);   // the rest of the audio
    const std::vector<Record> more = Poll(h, 1000, 500ms);
    records.insert(records.end(), more.begin(), more.end());
    EXPECT_GE(CountVideo(records), 40u);
    EXPECT_EQ(CountType(records, kEventUnsupported), 0u);
    EXPECT_EQ(Count(records, [](const Record& r) { return r.audio; }), 0u);
}

TEST_P(RtspAudio, AnL16OnlyStreamDeliversNothing)
{
    auto server = Serve(Source::L16);
    void* h = Polled(*server, GetParam());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    const std::vector<Record> records = Poll(h, 1, 3s);
    EXPECT_EQ(Count(records, [](const Record& r) { return r.type != kEventDisconnect; }), 0u);
}

INSTANTIATE_TEST_SUITE_P(Transport, RtspAudio, ::testing::Bool(),
                         [](const auto& p) { return p.param ? std::string("Tcp") : std::string("Udp"); });

// ---------------------------------------------------------------------------
// Cameras that send their configuration differently

class RtspCameraKinds : public RtspTest, public ::testing::WithParamInterface<bool /*tcp*/> {};

// H.264 whose parameter sets come only in the SDP: they are delivered as SPS
// and PPS ahead of the first picture, so the stream synchronises, decodes
// and records as with in-band ones.
TEST_P(RtspCameraKinds, H264WithParameterSetsOnlyInTheSdp)
{
    auto server = Serve(Source::H264SdpOnly);
    char tmpl[] = "/tmp/varkel-sdp-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string file = std::string(tmpl) + "/sdp-only.avi";

    void* raw = Polled(*server, GetParam());
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(STREAM_StartAVIWrite(raw, file.c_str()), STREAM_OK);
    ASSERT_EQ(STREAM_StartStreaming(raw), STREAM_OK);
    const std::vector<Record> records = Poll(raw, 30);
    EXPECT_EQ(STREAM_StopAVIWrite(raw), STREAM_OK);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(raw), STREAM_OK);
    ASSERT_GE(CountVideo(records), 30u);
    EXPECT_EQ(CountType(records, kEventDisconnect), 0u);
    EXPECT_EQ(CountType(records, kEventUnsupported), 0u);
    std::vector<Record> video;
    std::copy_if(records.begin(), records.end(), std::back_inserter(video), [](const Record& r) { return IsVideo(r.type); });
    ASSERT_GE(video.size(), 3u);
    EXPECT_EQ(video[0].type, kFrameSps);
    EXPECT_EQ(video[0].head.substr(0, 5), std::string("\0\0\0\1\x67", 5)) << Hex(video[0].head);
    EXPECT_EQ(video[1].type, kFramePps);
    EXPECT_EQ(video[1].head.substr(0, 5), std::string("\0\0\0\1\x68", 5)) << Hex(video[1].head);
    EXPECT_EQ(CountType(records, kFrameSps), 1u) << "only the SDP's parameter sets, once";
    EXPECT_GE(CountType(records, kFrameI), 1u);
    EXPECT_GE(CountType(records, kFrameP), 10u);

    const auto probe = ProbeVideo(file);
    EXPECT_EQ(probe.exitCode, 0) << probe.out;
    EXPECT_EQ(probe.out.rfind("h264,320,240,", 0), 0u) << probe.out;
    EXPECT_GE(std::atoi(probe.out.c_str() + 13), 10) << probe.out;
    std::filesystem::remove_all(tmpl);

    Sink& sink = sink_;
    void* decoded = Called(*server, GetParam(), sink, STREAM_OUTPUT_BGR24);
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(decoded), STREAM_OK);
    EXPECT_TRUE(sink.WaitForVideo(20));
    const std::vector<Record> pictures = sink.Records();
    ASSERT_GE(CountVideo(pictures), 20u);
    EXPECT_EQ(CountType(pictures, kEventUnsupported), 0u);
    for (const Record& r : pictures) {
        if (!IsVideo(r.type))
            continue;
        EXPECT_EQ(r.size, 320u * 240u * 3u);
        EXPECT_EQ(r.width, 320u);
        EXPECT_EQ(r.height, 240u);
    }
}

// A recording started while the stream runs, from a camera that sends its
// parameter sets only in the SDP: the file begins with them, every frame
// decodes, and the first is the camera's picture.
TEST_P(RtspCameraKinds, RecordingStartedMidStreamBeginsWithTheSdpParameterSets)
{
    auto server = Serve(Source::LiveSdpOnly);
    char tmpl[] = "/tmp/varkel-mid-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    const std::string file = dir + "/mid.avi";
    const std::string reference = dir + "/smpte.yuv";
    ASSERT_TRUE(kambri::test::RunQuiet({"/usr/bin/python3", KAMBRI_RTSP_SERVER, "--run",
                                        "videotestsrc pattern=smpte num-buffers=1"
                                        " ! video/x-raw,format=I420,width=320,height=240 ! filesink location=" +
                                            reference}));

    void* h = Polled(*server, GetParam());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    Poll(h, 1000, 2s);
    EXPECT_EQ(STREAM_StartAVIWrite(h, file.c_str()), STREAM_OK);
    const std::vector<Record> records = Poll(h, 100000, 3s);   // about 75 pictures
    EXPECT_EQ(STREAM_StopAVIWrite(h), STREAM_OK);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(h), STREAM_OK);
    ASSERT_GE(CountType(records, kFrameP), 40u);
    EXPECT_EQ(CountType(records, kFrameSps), 0u) << "the camera sends its parameter sets only in the SDP";

    const auto probe = ProbeVideo(file);
    EXPECT_EQ(probe.exitCode, 0) << probe.out;
    ASSERT_EQ(probe.out.rfind("h264,320,240,", 0), 0u) << probe.out;
    EXPECT_GE(std::atoi(probe.out.c_str() + 13), 40) << probe.out;
    const auto errors = varkel::test::ChildProcess::Run(
        {"/bin/sh", "-c", "/usr/bin/ffmpeg -nostdin -v error -i '" + file + "' -f null - 2>&1"}, 30s);
    EXPECT_TRUE(errors.out.empty()) << errors.out.substr(0, 300);
    const auto first = varkel::test::ChildProcess::Run(
        {"/usr/bin/ffmpeg", "-nostdin", "-v", "error", "-i", file, "-frames:v", "1", "-f", "rawvideo", "-pix_fmt",
         "yuv420p", "-"},
        30s);
    const std::string want = kambri::test::ReadFile(reference);
    ASSERT_EQ(first.out.size(), 320u * 240 * 3 / 2);
    ASSERT_EQ(want.size(), first.out.size());
    // Luma within the encoder's loss of the source picture.
    double diff = 0;
    for (size_t i = 0; i < 320u * 240; ++i)
        diff += std::abs(static_cast<int>(static_cast<uint8_t>(first.out[i])) - static_cast<uint8_t>(want[i]));
    EXPECT_LT(diff / (320 * 240), 8.0);   // a picture decoded without its parameter sets is far off
    std::filesystem::remove_all(dir);
}

// MPEG-4 from an encoder that writes a group-of-VOP header before every
// I-VOP and its VOL without a VOS: it plays without a 203 (and so without
// a restart at every GOP).
TEST_P(RtspCameraKinds, Mpeg4WithGroupOfVopHeaders)
{
    auto server = Serve(Source::Mpeg4Gov);
    void* h = Polled(*server, GetParam());
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    // GStreamer packs several VOPs into one frame: fewer frames.
    const std::vector<Record> records = Poll(h, 15);
    ASSERT_GE(CountVideo(records), 15u);
    EXPECT_EQ(CountType(records, kEventUnsupported), 0u);
    EXPECT_EQ(CountType(records, kEventDisconnect), 0u);
    const auto firstVideo =
        std::find_if(records.begin(), records.end(), [](const Record& r) { return IsVideo(r.type); });
    ASSERT_NE(firstVideo, records.end());
    EXPECT_EQ(firstVideo->type, kFrameVos);
    size_t gopLed = 0;
    for (const Record& r : records) {
        if (!IsVideo(r.type))
            continue;
        EXPECT_TRUE(r.type == kFrameVos || r.type == kFrameVop) << r.type;
        gopLed += r.head.substr(0, 4) == std::string("\0\0\1\xB3", 4) ? 1 : 0;
    }
    EXPECT_GE(gopLed, 3u) << "the stream was to lead its I-VOPs with group-of-VOP headers";
}

INSTANTIATE_TEST_SUITE_P(Transport, RtspCameraKinds, ::testing::Bool(),
                         [](const auto& p) { return p.param ? std::string("Tcp") : std::string("Udp"); });

// ---------------------------------------------------------------------------
// Lost server, stop and restart

class RtspLive : public RtspTest, public ::testing::WithParamInterface<bool /*tcp*/> {};

TEST_P(RtspLive, AServerThatGoesAwayGivesOneDisconnect)
{
    auto server = Serve(Source::LiveH264);
    Sink& sink = sink_;
    void* h = Called(*server, GetParam(), sink);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_SetTimeout(h, 2), STREAM_OK);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    ASSERT_TRUE(sink.WaitForVideo(10));
    server->Signal(SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return CountType(sink.Records(), kEventDisconnect) >= 1; }, 10s));
    std::this_thread::sleep_for(3s);
    EXPECT_EQ(CountType(sink.Records(), kEventDisconnect), 1u) << "one event per lost connection";
    EXPECT_EQ(CountType(sink.Records(), kEventUnsupported), 0u);
}

// Start, stop, start again and destroy while playing; run under TSan too.
TEST_P(RtspLive, StopsRestartsAndDestroysCleanly)
{
    auto server = Serve(Source::LiveH264);
    Sink& sink = sink_;
    void* h = Called(*server, GetParam(), sink);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    ASSERT_TRUE(sink.WaitForVideo(5));
    ASSERT_EQ(STREAM_StopStreaming(h), STREAM_OK);
    const size_t stoppedAt = sink.Records().size();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(sink.Records().size(), stoppedAt) << "nothing is delivered after a stop";
    uint32_t queued = 1;
    EXPECT_EQ(STREAM_GetQueuedFrameCount(h, &queued), STREAM_OK);
    EXPECT_EQ(queued, 0u);

    // A new connection waits for its own SPS: nothing of the old one leaks in.
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    ASSERT_TRUE(sink.WaitForVideo(5, stoppedAt));
    const std::vector<Record> after = sink.Records();
    const auto firstVideo = std::find_if(after.begin() + static_cast<ptrdiff_t>(stoppedAt), after.end(),
                                         [](const Record& r) { return IsVideo(r.type); });
    ASSERT_NE(firstVideo, after.end());
    EXPECT_EQ(firstVideo->type, kFrameSps);

    // Quick cycles, a stop with no wait, and a start from running.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(STREAM_StartStreaming(h), STREAM_OK);
        const STREAM_RESULT r = STREAM_StopStreamingEx(h, 0);
        EXPECT_TRUE(r == STREAM_OK || r == STREAM_STOP_TIMEOUT) << r;
    }
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    EXPECT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    EXPECT_TRUE(sink.WaitForVideo(3, sink.Records().size()));
    EXPECT_EQ(STREAM_DestroyStreamingHandle(h), STREAM_OK);   // while playing
    const size_t destroyedAt = sink.Records().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(sink.Records().size(), destroyedAt);
    EXPECT_EQ(CountType(sink.Records(), kEventUnsupported), 0u);
}

// What the restart thread runs after a 203: a new connection, synchronised anew.
TEST_P(RtspLive, RestartConnectsANewSession)
{
    auto server = Serve(Source::LiveH264);
    Sink& sink = sink_;
    CRTSPStreamCtrl stream;
    StreamParams params;
    params.url = server->Url("/media");
    params.method = Method(GetParam());
    stream.SetParamsEx(sink.user(), &Sink::Callback, params);
    ASSERT_TRUE(stream.Start());
    ASSERT_TRUE(sink.WaitForVideo(5));
    const KAMBRI_SESSION first = stream.Session();
    ASSERT_NE(first, nullptr);
    std::thread restart([&] { stream.Restart(); });
    restart.join();
    EXPECT_NE(stream.Session(), nullptr);
    const size_t restartedAt = sink.Records().size();
    ASSERT_TRUE(sink.WaitForVideo(5, restartedAt));
    const std::vector<Record> after = sink.Records();
    const auto firstVideo = std::find_if(after.begin() + static_cast<ptrdiff_t>(restartedAt), after.end(),
                                         [](const Record& r) { return IsVideo(r.type); });
    ASSERT_NE(firstVideo, after.end());
    EXPECT_EQ(firstVideo->type, kFrameSps);
    EXPECT_EQ(CountType(after, kEventDisconnect), 0u);
}

// A server that is not there: the start still succeeds (the frame thread
// runs) and the failure arrives as one 201.
TEST_P(RtspLive, NoServerGivesADisconnectEvent)
{
    Sink& sink = sink_;
    void* h = STREAM_CreateStreamingHandleEx(sink.user(), &Sink::Callback, "rtsp://127.0.0.1:1/none", "", "",
                                             Method(GetParam()), STREAM_OUTPUT_RAW, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    EXPECT_TRUE(WaitUntil([&] { return CountType(sink.Records(), kEventDisconnect) >= 1; }, 10s));
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(sink.Records().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Transport, RtspLive, ::testing::Bool(),
                         [](const auto& p) { return p.param ? std::string("Tcp") : std::string("Udp"); });

} // namespace
} // namespace varkel::streamer::test
