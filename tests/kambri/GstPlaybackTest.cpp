// Playback against a real RTSP server (GStreamer's) serving media that ffmpeg
// made: frame types in order, header fields and payload bytes against the
// fixtures, over UDP and TCP; authentication; time-out and lost server.
#include "KambriTestSupport.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>

namespace kambri::test {
namespace {

using namespace std::chrono_literals;

// Each value picks two things that must agree: the pipeline built by Launch and the check run in
// the switch of DeliversTheFixtureFramesInOrder. A new value needs a branch in both and an entry
// in kCases.
enum class Kind { H264High, H264Base, Mjpeg420, Mjpeg422, Mpeg4, H264Pcmu, Pcma, L16 };

struct Case {
    const char* name;
    Kind kind;
};

// The RTSP server finds the streams of a mount by the element names pay0, pay1 and so on, so pay
// must count up from 0 within one launch string. A config-interval of -1 repeats SPS and PPS in
// front of every IDR picture, which is why CheckH264 accepts parameter sets at any position.
std::string H264Launch(const std::string& file, int pay)
{
    return "filesrc location=" + file + " ! matroskademux ! h264parse ! rtph264pay name=pay" + std::to_string(pay) +
           " pt=96 config-interval=-1";
}

std::string Launch(Kind kind)
{
    const Fixtures& m = Media();
    switch (kind) {
    case Kind::H264High:
        return H264Launch(m.h264High, 0);
    case Kind::H264Base:
        return H264Launch(m.h264Base, 0);
    case Kind::Mjpeg420:
        return "filesrc location=" + m.mjpeg420 + " ! matroskademux ! rtpjpegpay name=pay0 pt=26";
    case Kind::Mjpeg422:
        return "filesrc location=" + m.mjpeg422 + " ! matroskademux ! rtpjpegpay name=pay0 pt=26";
    case Kind::Mpeg4:
        return "filesrc location=" + m.mpeg4 +
               " ! matroskademux ! mpeg4videoparse ! rtpmp4vpay name=pay0 pt=96 config-interval=-1";
    // Two independent chains in one launch string give one mount with two streams, so the received
    // frames mix video and audio. CheckH264 and CheckG711 each filter out their own share.
    case Kind::H264Pcmu:
        return H264Launch(m.h264High, 0) + " filesrc location=" + m.pcmu + " ! wavparse ! rtppcmupay name=pay1 pt=0";
    case Kind::Pcma:
        return "filesrc location=" + m.pcma + " ! wavparse ! rtppcmapay name=pay0 pt=8";
    // RTP carries L16 in network byte order, hence the conversion to S16BE. The fixed rate and
    // channel count give 8000 samples of 2 bytes, 16000 bytes a second, which the L16 size check
    // relies on.
    case Kind::L16:
        return "filesrc location=" + m.l16 +
               " ! wavparse ! audioconvert ! audio/x-raw,format=S16BE,rate=8000,channels=1 ! rtpL16pay name=pay0 pt=97";
    }
    // Reached only if kind holds a value outside the enumerators, as each case above returns.
    return {};
}

// Values 0 to 3 are the H.264 frame types, the same bound CheckH264 filters by. A type missing
// here is held to the audio rules in CheckCommonHeader and taken for audio by CheckG711.
bool IsVideoType(uint32_t t)
{
    return t <= 3 || t == KAMBRI_FRAME_JPEG || t == KAMBRI_FRAME_MPEG4_VOS || t == KAMBRI_FRAME_MPEG4_VOP ||
           t == KAMBRI_FRAME_MPEG4_OTHER;
}

// The ASSERT leaves only this helper, not the test that called it, so the check for the media kind
// still runs after a lost frame. The same holds for the other Check functions.
void CheckCommonHeader(const std::vector<Frame>& frames)
{
    for (const Frame& f : frames) {
        ASSERT_FALSE(f.lost);
        EXPECT_EQ(f.header.headerLength, 32u);
        if (IsVideoType(f.header.frameType)) {
            // The marker is the only flag a video frame may carry. Whether it sits on the right
            // frame is left to the check for each format.
            EXPECT_EQ(f.header.flags & ~KAMBRI_FRAME_FLAG_MARKER, 0u);
            EXPECT_EQ(f.header.clockRate, 90000u);
        } else {
            EXPECT_EQ(f.header.flags, 0u) << "audio carries no flags";
            EXPECT_EQ(f.header.clockRate, 8000u);
            EXPECT_EQ(f.header.width, 0u);
            EXPECT_EQ(f.header.height, 0u);
        }
    }
}

// The received NAL units are the fixture's, in order (parameter sets aside,
// which the payloader repeats in front of key frames), typed by NAL type;
// the marker flag is on the last unit of each picture time, and only there.
void CheckH264(const std::vector<Frame>& all, const std::string& es)
{
    std::vector<Frame> frames;
    for (const Frame& f : all)
        if (f.header.frameType <= 3)
            frames.push_back(f);
    ASSERT_GE(frames.size(), 10u);
    // The parameter sets come before the first slice (an SEI may lead).
    const auto firstSps = std::find_if(frames.begin(), frames.end(),
                                       [](const Frame& f) { return f.header.frameType == KAMBRI_FRAME_H264_SPS; });
    const auto firstSlice = std::find_if(frames.begin(), frames.end(), [](const Frame& f) {
        // The payload starts with a four-byte start code, so byte 4 is the NAL header and its low
        // five bits are the type: 0x65 gives 5, an IDR slice. A shorter payload gives 0, which
        // matches neither slice type.
        const int type = f.payload.size() > 4 ? f.payload[4] & 0x1F : 0;
        return type == 1 || type == 5;
    });
    // If no SPS came at all, its distance is frames.size(), which is not below any slice position,
    // so the check fails as it should.
    EXPECT_LT(firstSps - frames.begin(), firstSlice - frames.begin());

    const std::vector<std::string> fixture = SplitAnnexB(es);
    // Parameter sets are checked by membership because they recur. All other units, SEI included,
    // go into slices and are compared by position.
    std::set<std::string> parameterSets;
    std::vector<std::string> slices;
    for (const std::string& nal : fixture) {
        const int type = nal[0] & 0x1F;
        if (type == 7 || type == 8)
            parameterSets.insert(nal);
        else
            slices.push_back(nal);
    }
    // Index of the next expected unit in slices. Parameter sets do not advance it.
    size_t next = 0;
    for (const Frame& f : frames) {
        // Four start code bytes and at least the NAL header, so that nal[0] below exists.
        ASSERT_GE(f.payload.size(), 5u);
        // The explicit length is needed, as the literal would otherwise end at its first zero
        // byte.
        ASSERT_EQ(f.payload.compare(0, 4, std::string("\0\0\0\1", 4)), 0);
        const std::string nal = f.payload.substr(4);
        const int type = nal[0] & 0x1F;
        EXPECT_EQ(f.header.width, 320u);
        EXPECT_EQ(f.header.height, 240u);
        if (type == 7 || type == 8) {
            EXPECT_EQ(f.header.frameType, type == 7 ? KAMBRI_FRAME_H264_SPS : KAMBRI_FRAME_H264_PPS);
            EXPECT_TRUE(parameterSets.count(nal)) << "unknown parameter set";
            continue;
        }
        if (type == 5 || type == 6)
            EXPECT_EQ(f.header.frameType, KAMBRI_FRAME_H264_I);
        else
            EXPECT_TRUE(f.header.frameType == KAMBRI_FRAME_H264_I || f.header.frameType == KAMBRI_FRAME_H264_P);
        ASSERT_LT(next, slices.size());
        // There is no resynchronising: after a unit missing in the middle, the later ones are
        // compared with the wrong neighbours and fail too. Only a missing tail is tolerated,
        // within the limit below.
        EXPECT_EQ(nal, slices[next]) << "NAL unit " << next << " differs";
        ++next;
    }
    // At least 80 percent in whole numbers: with 100 expected units, 80 pass and 79 fail.
    EXPECT_GE(next * 10, slices.size() * 8) << "too few NAL units arrived";
    // Collects the indexes of all misplaced markers, so that one failure message shows the whole
    // pattern.
    std::string wrong;
    for (size_t i = 0; i < frames.size(); ++i) {
        // A picture ends where the RTP timestamp changes or the list stops. With timestamps 0, 0,
        // 3000, frames 1 and 2 are last and frame 0 is not. A marker on a frame that is not last
        // is an error in any case; a missing one counts only if every expected unit arrived.
        const bool last = i + 1 == frames.size() || frames[i + 1].header.rtpTimestamp != frames[i].header.rtpTimestamp;
        const bool marked = (frames[i].header.flags & KAMBRI_FRAME_FLAG_MARKER) != 0;
        // A picture whose last unit was lost on the way ends unmarked.
        if (marked ? !last : last && next == slices.size())
            wrong += " " + std::to_string(i);
    }
    EXPECT_EQ(wrong, "") << "frames whose marker flag is not where their picture ends";
}

// Decodes a file to bare pixel data with ffmpeg and returns the bytes. The options go in front of
// -i because ffmpeg applies them to the input that follows; an empty list leaves the format to its
// own detection.
std::string DecodeToRaw(const std::string& input, const std::vector<std::string>& inputOptions)
{
    const std::string out = TempDir() + "/decoded-" + std::to_string(::getpid()) + "-" +
                            std::to_string(reinterpret_cast<uintptr_t>(&input)) + ".raw";
    std::vector<std::string> argv = {KAMBRI_FFMPEG, "-nostdin", "-loglevel", "error", "-y"};
    argv.insert(argv.end(), inputOptions.begin(), inputOptions.end());
    argv.insert(argv.end(), {"-i", input, "-f", "rawvideo", out});
    // A failed run is recorded but does not stop here, so CheckJpeg also asserts that there is
    // output.
    EXPECT_TRUE(RunQuiet(argv));
    std::string data = ReadFile(out);
    ::unlink(out.c_str());
    return data;
}

// Every received image decodes to exactly the pixels of a source frame, in order.
void CheckJpeg(const std::vector<Frame>& frames, const std::string& source, const std::string& tag)
{
    ASSERT_GE(frames.size(), 10u);
    // JPEG images set end to end are a valid raw MJPEG stream, so one ffmpeg run decodes them all.
    std::string joined;
    for (const Frame& f : frames) {
        EXPECT_EQ(f.header.frameType, KAMBRI_FRAME_JPEG);
        EXPECT_EQ(f.header.flags, KAMBRI_FRAME_FLAG_MARKER) << "an image ends at the marker";
        EXPECT_EQ(f.header.width, 320u);
        EXPECT_EQ(f.header.height, 240u);
        joined += f.payload;
    }
    const std::string received = TempDir() + "/received-" + tag + ".mjpeg";
    WriteFile(received, joined);
    const std::string got = DecodeToRaw(received, {"-f", "mjpeg"});
    const std::string want = DecodeToRaw(source, {});
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(got.size() % frames.size(), 0u);
    // Raw images all have the same size, so the total divided by the count gives one image; 8-bit
    // 4:2:0 at 320x240 takes 115200 bytes.
    const size_t frameBytes = got.size() / frames.size();
    ASSERT_EQ(want.size() % frameBytes, 0u);
    // The first received image may be a later source frame. From there on the comparison is
    // contiguous, so an image missing in the middle fails.
    const size_t first = want.find(got.substr(0, frameBytes));
    ASSERT_NE(first, std::string::npos) << "first image matches no source frame";
    EXPECT_EQ(want.compare(first, got.size(), got), 0) << "decoded pixels differ from the source";
}

// Frames end at the RTP marker, so one frame may carry several VOPs (RFC 3016
// allows it); the configuration in front of key frames is repeated by the
// payloader. What follows it is the fixture's bytes, in order.
void CheckMpeg4(const std::vector<Frame>& frames, const std::string& es)
{
    ASSERT_GE(frames.size(), 10u);
    EXPECT_EQ(frames[0].header.frameType, KAMBRI_FRAME_MPEG4_VOS);
    const std::string vopStart("\0\0\1\xB6", 4);
    size_t offset = 0;
    size_t vops = 0;
    for (const Frame& f : frames) {
        EXPECT_TRUE(f.header.frameType == KAMBRI_FRAME_MPEG4_VOS || f.header.frameType == KAMBRI_FRAME_MPEG4_VOP);
        EXPECT_EQ(f.header.flags, KAMBRI_FRAME_FLAG_MARKER) << "a frame ends at the marker";
        EXPECT_EQ(f.header.width, 320u);
        EXPECT_EQ(f.header.height, 240u);
        // Skips the configuration in front of the first VOP, which may be repeated and so would
        // not match the fixture at this place.
        const size_t first = f.payload.find(vopStart);
        ASSERT_NE(first, std::string::npos);
        const std::string body = f.payload.substr(first);
        // Searching from the end of the previous match keeps the order and rejects repeats.
        // Fixture bytes may be skipped, so unlike in CheckH264 a lost frame does not fail here.
        const size_t at = es.find(body, offset);
        ASSERT_NE(at, std::string::npos) << "frame bytes are not the fixture's";
        offset = at + body.size();
        // Counts VOP start codes rather than frames, since one frame may hold several; the step of
        // 4 moves past the code just found.
        for (size_t i = 0; (i = body.find(vopStart, i)) != std::string::npos; i += 4)
            ++vops;
    }
    EXPECT_GE(vops, 40u);
}

void CheckG711(const std::vector<Frame>& all, uint32_t type, const std::string& raw)
{
    std::string joined;
    for (const Frame& f : all) {
        if (IsVideoType(f.header.frameType))
            continue;
        EXPECT_EQ(f.header.frameType, type);
        joined += f.payload;
    }
    // Must come before the search, because an empty string is found at position 0 of anything.
    ASSERT_FALSE(joined.empty());
    // Position 0 means the received audio is an unbroken prefix of the fixture. A packet lost in
    // the middle gives npos; only a missing tail passes, up to 20 percent.
    EXPECT_EQ(raw.find(joined), 0u) << "audio bytes are not the fixture's from its start";
    EXPECT_GE(joined.size() * 10, raw.size() * 8);
}

// The parameters are the media case and the transport, where true means TCP.
class GstPlayback : public ::testing::TestWithParam<std::tuple<Case, bool>> {
protected:
    void SetUp() override
    {
        if (!HaveGstreamer())
            VARKEL_GTEST_MISSING("GStreamer's RTSP server for /usr/bin/python3 (python3-gi, gir1.2-gst-rtsp-server-1.0) "
                                 "or ffmpeg");
    }
};

TEST_P(GstPlayback, DeliversTheFixtureFramesInOrder)
{
    const auto [c, tcp] = GetParam();
    GstServer::Options options;
    options.mounts = {{"/media", Launch(c.kind)}};
    // Locals are destroyed in reverse order, so the player goes before the collector and the
    // events it was given, and the server goes last. Keep this order of declaration.
    GstServer server(options);
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), tcp, server.Url("/media"));
    ASSERT_NE(player.session(), nullptr);
    ASSERT_TRUE(player.Start(collector));
    // The count is far above what the checks need, so that they see as much of the stream as
    // arrives and not just its start.
    const std::vector<Frame> frames = collector.WaitFor(100000, 20s);
    EXPECT_EQ(events.count(), 0) << "no failure was expected";
    CheckCommonHeader(frames);

    const Fixtures& m = Media();
    const std::string tag = std::string(c.name) + (tcp ? "-tcp" : "-udp");
    switch (c.kind) {
    case Kind::H264High:
    case Kind::H264Base: {
        CheckH264(frames, ReadFile(c.kind == Kind::H264High ? m.h264HighEs : m.h264BaseEs));
        EXPECT_TRUE(collector.spropSeen.load()) << "KAMBRI_GetSprop found no parameter sets while playing";
        EXPECT_EQ(collector.widthSeen.load(), 320u);
        break;
    }
    case Kind::Mjpeg420:
        // The JPEG check takes the path and not the bytes, because the source is decoded by ffmpeg
        // for comparison.
        CheckJpeg(frames, m.mjpeg420, tag);
        break;
    case Kind::Mjpeg422:
        CheckJpeg(frames, m.mjpeg422, tag);
        break;
    case Kind::Mpeg4:
        CheckMpeg4(frames, ReadFile(m.mpeg4Es));
        break;
    case Kind::H264Pcmu:
        CheckH264(frames, ReadFile(m.h264HighEs));
        CheckG711(frames, KAMBRI_FRAME_PCMU, ReadFile(m.pcmuRaw));
        break;
    case Kind::Pcma:
        CheckG711(frames, KAMBRI_FRAME_PCMA, ReadFile(m.pcmaRaw));
        break;
    // Samples are not compared here, only their type and amount.
    case Kind::L16: {
        size_t bytes = 0;
        for (const Frame& f : frames) {
            EXPECT_EQ(f.header.frameType, KAMBRI_FRAME_L16);
            bytes += f.payload.size();
        }
        // Two seconds at 16000 bytes are 32000 bytes, and 80 percent of that is 25600.
        EXPECT_GE(bytes, 2u * 16000 * 8 / 10);
        break;
    }
    }

    char info[KAMBRI_MEDIA_INFO_MAX];
    ASSERT_TRUE(KAMBRI_GetMediaInfo(player.session(), info));
    EXPECT_NE(std::string(info).find("[0]"), std::string::npos) << info;
}

// The names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
const Case kCases[] = {
    {"H264High", Kind::H264High}, {"H264Baseline", Kind::H264Base}, {"Mjpeg420", Kind::Mjpeg420},
    {"Mjpeg422", Kind::Mjpeg422}, {"Mpeg4", Kind::Mpeg4},           {"H264Pcmu", Kind::H264Pcmu},
    {"Pcma", Kind::Pcma},         {"L16", Kind::L16},
};

// Combine runs every case over both transports; the suffix joins both parts, as in H264HighTcp.
INSTANTIATE_TEST_SUITE_P(Media, GstPlayback, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const auto& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "Tcp" : "Udp");
                         });

struct AuthCase {
    const char* name;
    const char* serverAuth;
    const char* password;
    // Selects the branch of the test: frames without an event, or one event without frames.
    bool plays;
};

class GstAuth : public ::testing::TestWithParam<AuthCase> {
protected:
    void SetUp() override
    {
        if (!HaveGstreamer())
            VARKEL_GTEST_MISSING("GStreamer's RTSP server or ffmpeg");
    }
};

TEST_P(GstAuth, PlaysOnlyWithTheRightCredentials)
{
    const AuthCase& c = GetParam();
    GstServer::Options options;
    options.auth = c.serverAuth;
    options.mounts = {{"/media", Launch(Kind::H264High)}};
    GstServer server(options);
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), true, server.Url("/media"), "user", c.password);
    ASSERT_NE(player.session(), nullptr);
    // Start must succeed even with a wrong password. The refusal is expected later, through the
    // event.
    ASSERT_TRUE(player.Start(collector));
    if (c.plays) {
        const auto frames = collector.WaitFor(20, 10s);
        EXPECT_GE(frames.size(), 20u);
        EXPECT_EQ(events.count(), 0);
    } else {
        EXPECT_TRUE(events.WaitForCount(1, 10s)) << "a refused request must set the caller event";
        // Leaves time for a late frame or a second event, either of which would break the two
        // checks below.
        std::this_thread::sleep_for(500ms);
        EXPECT_EQ(collector.Count(), 0u);
        EXPECT_EQ(events.count(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Auth, GstAuth,
                         ::testing::Values(AuthCase{"None", "none", "", true},
                                           AuthCase{"Basic", "basic", "secret", true},
                                           AuthCase{"Digest", "digest", "secret", true},
                                           AuthCase{"BasicWrongPassword", "basic", "wrong", false},
                                           AuthCase{"DigestWrongPassword", "digest", "wrong", false}),
                         [](const auto& p) { return std::string(p.param.name); });

// The parameter is the transport, true for TCP, handed to Player as its second argument.
class GstFailure : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (!HaveGstreamer())
            VARKEL_GTEST_MISSING("GStreamer's RTSP server or ffmpeg");
    }
};

TEST_P(GstFailure, APausedServerGivesOneTimeout)
{
    GstServer::Options options;
    options.mounts = {{"/media", Launch(Kind::H264High)}};
    GstServer server(options);
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), GetParam(), server.Url("/media"));
    ASSERT_TRUE(KAMBRI_SetTimeout(player.session(), 1));
    ASSERT_TRUE(player.Start(collector));
    collector.WaitFor(5, 10s);
    // Playback must be running before the server is stopped; otherwise a failed start could pass
    // for the expected time-out.
    ASSERT_GE(collector.Count(), 5u);
    // A stopped process keeps its sockets open, so the client meets silence and not a closed
    // connection.
    server.Signal(SIGSTOP);
    EXPECT_TRUE(events.WaitForCount(1, 5s));
    // Waits on after the first signal, since a repeated one would show only now.
    std::this_thread::sleep_for(2500ms);
    EXPECT_EQ(events.count(), 1) << "exactly one time-out signal";
    // Lets the server run again before its object is destroyed; a stopped process does not handle
    // an ordinary termination signal until it is continued.
    server.Signal(SIGCONT);
}

TEST_P(GstFailure, AServerThatGoesAwayGivesOneDisconnect)
{
    GstServer::Options options;
    options.mounts = {{"/media", Launch(Kind::H264High)}};
    GstServer server(options);
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), GetParam(), server.Url("/media"));
    ASSERT_TRUE(KAMBRI_SetTimeout(player.session(), 2));
    ASSERT_TRUE(player.Start(collector));
    collector.WaitFor(5, 10s);
    ASSERT_GE(collector.Count(), 5u);
    // SIGKILL ends the process without any RTSP farewell, but the system closes its sockets, so
    // the client sees the connection end.
    server.Signal(SIGKILL);
    EXPECT_TRUE(events.WaitForCount(1, 5s));
    // Gives a time-out the chance to be reported on top of the disconnect, which would raise the
    // count to 2.
    std::this_thread::sleep_for(3000ms);
    EXPECT_EQ(events.count(), 1) << "exactly one disconnect signal";
}

INSTANTIATE_TEST_SUITE_P(Transport, GstFailure, ::testing::Bool(),
                         [](const auto& p) { return p.param ? std::string("Tcp") : std::string("Udp"); });

} // namespace
} // namespace kambri::test
