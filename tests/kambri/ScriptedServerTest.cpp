// The RTSP exchange and the frame sink against the scripted server: what a
// real server will not show on demand.
#include "Authenticator.h"
#include "CKambriSession.h"
#include "KambriTestSupport.h"
#include "ScriptedRtspServer.h"
#include "Socket.h"
#include "ourRTSPClient.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <functional>

namespace kambri::test {
namespace {

using namespace std::chrono_literals;

const std::string kVideoAudioSdp =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=scripted\r\nt=0 0\r\na=control:*\r\n"
    "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=1\r\na=x-dimensions:640,480\r\n"
    "a=framerate:25\r\n"
    "m=audio 0 RTP/AVP 0\r\na=control:trackID=2\r\n"
    "m=application 0 RTP/AVP 107\r\na=rtpmap:107 vnd.onvif.metadata/90000\r\na=control:trackID=3\r\n";

Bytes Nal(std::initializer_list<uint8_t> bytes)
{
    return Bytes(bytes);
}

TEST(ScriptedExchange, AFailedSetupSignalsOnceAndTheOtherStreamsPlay)
{
    ScriptedRtspServer server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        if (r.method == "SETUP" && r.uri.find("trackID=1") != std::string::npos)
            s.Reply(r, 454);
        else
            ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
    });
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), true, server.Url("/stream"));
    ASSERT_TRUE(player.Start(collector));
    ASSERT_TRUE(server.WaitFor("PLAY", 5s));
    for (const auto& r : server.Requests())
        EXPECT_EQ(r.uri.find("trackID=3"), std::string::npos) << "the metadata stream must get no SETUP";
    const int audio = server.SetupNumber("trackID=2");
    ASSERT_GE(audio, 0);
    for (uint16_t i = 0; i < 3; ++i)
        server.SendInterleaved(static_cast<uint8_t>(audio), RtpPacketBytes(0, i, i * 160u, false, Bytes(160, 0x55)));
    const auto frames = collector.WaitFor(3, 5s);
    ASSERT_EQ(frames.size(), 3u);
    for (const Frame& f : frames) {
        EXPECT_EQ(f.header.frameType, KAMBRI_FRAME_PCMU);
        EXPECT_EQ(f.header.clockRate, 8000u);
        EXPECT_EQ(f.payload, std::string(160, 0x55));
    }
    EXPECT_EQ(events.count(), 1);
    char info[KAMBRI_MEDIA_INFO_MAX];
    ASSERT_TRUE(KAMBRI_GetMediaInfo(player.session(), info));
    EXPECT_STREQ(info, "[1]audio(PCMU)OK");
}

TEST(ScriptedExchange, RequireGoesOnExactlyTheBackChannelSessionsRequests)
{
    for (const bool backChannel : {true, false}) {
        const std::string sdp = kVideoAudioSdp + "m=audio 0 RTP/AVP 0\r\na=control:audiobackchannel\r\na=sendonly\r\n";
        ScriptedRtspServer server(
            [&](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) { ScriptedRtspServer::Standard(s, r, sdp); });
        EventCounter events;
        FrameCollector collector;
        {
            Player player(events.handle(), true, server.Url(backChannel ? "/onvif/audioTalk" : "/stream"));
            ASSERT_TRUE(player.Start(collector));
            ASSERT_TRUE(server.WaitFor("PLAY", 5s));
            EXPECT_FALSE(KAMBRI_AudioTalkOnvifOn(player.session()));
        }
        ASSERT_TRUE(server.WaitFor("TEARDOWN", 5s));
        for (const auto& r : server.Requests()) {
            const bool wanted = backChannel && (r.method == "DESCRIBE" || r.method == "SETUP" || r.method == "PLAY" ||
                                                r.method == "TEARDOWN");
            EXPECT_EQ(r.Header("Require"), wanted ? "www.onvif.org/ver20/backchannel" : "")
                << r.method << (backChannel ? " (back channel)" : "");
            EXPECT_NE(r.Header("User-Agent"), "");
        }
        EXPECT_EQ(events.count(), 0);
    }
}

TEST(ScriptedExchange, InterleavedFramesSplitAcrossReadsAndServerRequestsBetweenThem)
{
    ScriptedRtspServer server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
    });
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), true, server.Url("/stream"));
    ASSERT_TRUE(player.Start(collector));
    ASSERT_TRUE(server.WaitFor("PLAY", 5s));
    const int video = server.SetupNumber("trackID=1");
    ASSERT_GE(video, 0);
    server.SendInterleaved(static_cast<uint8_t>(video), RtpPacketBytes(96, 1, 90, true, {0x65, 1, 2, 3}), 3);
    server.Send("GET_PARAMETER rtsp://127.0.0.1/stream RTSP/1.0\r\nCSeq: 77\r\n\r\n", 5);
    // FU-A across three packets, each written a byte at a time.
    server.SendInterleaved(static_cast<uint8_t>(video), RtpPacketBytes(96, 2, 180, false, {0x7C, 0x81, 9, 8}), 1);
    server.SendInterleaved(static_cast<uint8_t>(video), RtpPacketBytes(96, 3, 180, false, {0x7C, 0x01, 7}), 1);
    server.SendInterleaved(static_cast<uint8_t>(video), RtpPacketBytes(96, 4, 180, true, {0x7C, 0x41, 6}), 1);
    const auto frames = collector.WaitFor(2, 5s);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].payload, std::string("\0\0\0\1\x65\1\2\3", 8));
    EXPECT_EQ(frames[1].payload, std::string("\0\0\0\1\x61\x09\x08\x07\x06", 9));
    EXPECT_EQ(frames[1].header.rtpTimestamp, 180u);
    EXPECT_EQ(frames[1].header.width, 640u);
    EXPECT_EQ(frames[1].header.frameRate, 25u);
    EXPECT_EQ(events.count(), 0);
}

TEST(ScriptedExchange, AByeClosesOnlyItsOwnStream)
{
    ScriptedRtspServer server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
    });
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), true, server.Url("/stream"));
    ASSERT_TRUE(player.Start(collector));
    ASSERT_TRUE(server.WaitFor("PLAY", 5s));
    const auto video = static_cast<uint8_t>(server.SetupNumber("trackID=1"));
    const auto audio = static_cast<uint8_t>(server.SetupNumber("trackID=2"));
    server.SendInterleaved(audio, RtpPacketBytes(0, 1, 0, false, Bytes(80, 1), 0xA0D10));
    server.SendInterleaved(video, RtpPacketBytes(96, 1, 0, true, {0x65, 1}));
    ASSERT_EQ(collector.WaitFor(2, 5s).size(), 2u);
    server.SendInterleaved(static_cast<uint8_t>(audio + 1), RtcpBye(0xA0D10));
    server.SendInterleaved(audio, RtpPacketBytes(0, 2, 80, false, Bytes(80, 2), 0xA0D10));
    server.SendInterleaved(video, RtpPacketBytes(96, 2, 3600, true, {0x41, 0xC0}));
    const auto frames = collector.WaitFor(4, 1500ms, 1000ms);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[2].header.frameType, KAMBRI_FRAME_H264_P);
    EXPECT_EQ(events.count(), 0);
}

TEST(ScriptedFrameSink, TypesH264NalUnits)
{
    struct Case {
        Bytes nal;
        uint32_t type;
    } cases[] = {
        {Nal({0x65, 0x88}), KAMBRI_FRAME_H264_I},   {Nal({0x41, 0xC0}), KAMBRI_FRAME_H264_P},
        {Nal({0x41, 0x88}), KAMBRI_FRAME_H264_I},   {Nal({0x06, 5, 1}), KAMBRI_FRAME_H264_I},
        {Nal({0x68, 0xCE}), KAMBRI_FRAME_H264_PPS}, {Nal({0x74, 1}), KAMBRI_FRAME_H264_P},
        {Nal({0x09, 0xF0}), KAMBRI_FRAME_H264_P},   {Nal({0x67, 0x42, 0, 0x1E}), KAMBRI_FRAME_H264_SPS},
    };
    ScriptedRtspServer server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
    });
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), true, server.Url("/stream"));
    ASSERT_TRUE(player.Start(collector));
    ASSERT_TRUE(server.WaitFor("PLAY", 5s));
    const auto video = static_cast<uint8_t>(server.SetupNumber("trackID=1"));
    uint16_t seq = 0;
    for (const Case& c : cases) {
        server.SendInterleaved(video, RtpPacketBytes(96, seq, seq * 3600u, true, c.nal));
        ++seq;
    }
    const auto frames = collector.WaitFor(std::size(cases), 5s);
    ASSERT_EQ(frames.size(), std::size(cases));
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].header.frameType, cases[i].type) << "NAL " << i;
        EXPECT_EQ(frames[i].header.headerLength, 32u);
    }
    int32_t count = 0;
    int32_t bytes = 0;
    ASSERT_TRUE(KAMBRI_GetReceivedFrameCount(player.session(), &count, &bytes));
    EXPECT_EQ(count, static_cast<int32_t>(std::size(cases)));
    EXPECT_EQ(bytes, 2 + 2 + 2 + 3 + 2 + 2 + 2 + 4);
    ASSERT_TRUE(KAMBRI_GetReceivedFrameCount(player.session(), &count, &bytes));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(events.count(), 0) << "an access unit delimiter must not turn H.264 into unknown video";
}

// After a video stream's last frame comes one end notice, whatever ends the
// stream: its RTCP BYE, the server's TEARDOWN, the connection closed while
// playing over TCP, the data time-out. An audio stream's end gives none, and
// neither does a server that only falls silent (before the time-out). The
// marker flag is on the video frames that ended marked packets only.
TEST(ScriptedFrameSink, AVideoStreamThatEndsSaysSoOnceAfterItsLastFrame)
{
    using End = ScriptedRtspServer::StreamEnd;
    const struct {
        const char* name;
        End end;
        bool audio;     // the audio stream ends, not the video
        bool timeout;   // a data time-out of 1 s
        bool ends;
        int failures;   // caller events
    } cases[] = {
        {"RTCP BYE", End::kBye, false, false, true, 0},
        {"the audio stream's BYE", End::kBye, true, false, false, 0},
        {"the server's TEARDOWN", End::kTeardown, false, false, true, 0},
        {"connection closed", End::kClose, false, false, true, 1},
        {"data time-out", End::kSilence, false, true, true, 1},
        {"silence", End::kSilence, false, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRtspServer server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
            ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
        });
        EventCounter events;
        FrameCollector collector;
        Player player(events.handle(), true, server.Url("/stream"));
        ASSERT_TRUE(KAMBRI_SetTimeout(player.session(), c.timeout ? 1 : 60));
        ASSERT_TRUE(player.Start(collector));
        ASSERT_TRUE(server.WaitFor("PLAY", 5s));
        const auto video = static_cast<uint8_t>(server.SetupNumber("trackID=1"));
        const auto audio = static_cast<uint8_t>(server.SetupNumber("trackID=2"));
        server.SendInterleaved(video, RtpPacketBytes(96, 1, 3600, false, {0x67, 0x42, 0, 0x1E}));
        server.SendInterleaved(video, RtpPacketBytes(96, 2, 3600, true, {0x65, 0x88}));
        // For audio the marker begins a talkspurt.
        server.SendInterleaved(audio, RtpPacketBytes(0, 1, 0, true, Bytes(80, 1), 0xA0D10));
        server.SendInterleaved(video, RtpPacketBytes(96, 3, 7200, false, {0x41, 0x9A}));
        const auto frames = collector.WaitFor(4, 5s);
        ASSERT_EQ(frames.size(), 4u);
        const uint32_t types[] = {KAMBRI_FRAME_H264_SPS, KAMBRI_FRAME_H264_I, KAMBRI_FRAME_PCMU, KAMBRI_FRAME_H264_P};
        const uint32_t flags[] = {0, KAMBRI_FRAME_FLAG_MARKER, 0, 0};
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i].header.frameType, types[i]) << i;
            EXPECT_EQ(frames[i].header.flags, flags[i]) << i;
        }
        if (c.audio)
            server.EndStream(c.end, static_cast<uint8_t>(audio + 1), 0xA0D10);
        else
            server.EndStream(c.end, static_cast<uint8_t>(video + 1));
        if (c.ends) {
            ASSERT_TRUE(collector.WaitForEnds(1, 10s));
        } else {
            EXPECT_FALSE(collector.WaitForEnds(1, 2s));
        }
        if (c.failures > 0) {
            EXPECT_TRUE(events.WaitForCount(c.failures, 10s));
        }
        // Room for a second notice, were there one.
        EXPECT_FALSE(collector.WaitForEnds(2, 300ms));
        EXPECT_EQ(collector.EndsAt(), c.ends ? std::vector<size_t>{4} : std::vector<size_t>{});
        EXPECT_EQ(collector.Count(), 4u);
        EXPECT_EQ(events.count(), c.failures);
    }
}

TEST(ScriptedFrameSink, AFrameLargerThanTheBufferIsDroppedAndTheNextOneFits)
{
    ScriptedRtspServer server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
    });
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), true, server.Url("/stream"));
    ASSERT_TRUE(player.Start(collector));
    ASSERT_TRUE(server.WaitFor("PLAY", 5s));
    const auto video = static_cast<uint8_t>(server.SetupNumber("trackID=1"));
    uint16_t seq = 0;
    auto sendBig = [&](uint8_t fill, uint32_t ts) {
        const size_t total = 1200000;
        const size_t piece = 1400;
        for (size_t at = 0; at < total; at += piece) {
            const bool start = at == 0;
            const bool end = at + piece >= total;
            Bytes payload = {0x7C, static_cast<uint8_t>((start ? 0x80 : 0) | (end ? 0x40 : 0) | 5)};
            payload.resize(2 + std::min(piece, total - at), fill);
            server.SendInterleaved(video, RtpPacketBytes(96, seq++, ts, end, payload));
        }
    };
    sendBig(0xAA, 1000);
    sendBig(0xBB, 2000);
    server.SendInterleaved(video, RtpPacketBytes(96, seq++, 3000, true, {0x41, 0xC0}));
    const auto frames = collector.WaitFor(3, 10s, 2000ms);
    ASSERT_EQ(frames.size(), 2u) << "the first large frame must be dropped, not cut";
    EXPECT_EQ(frames[0].header.rtpTimestamp, 2000u);
    EXPECT_EQ(frames[0].payload.size(), 4u + 1u + 1200000u);
    EXPECT_EQ(static_cast<uint8_t>(frames[0].payload.back()), 0xBB);
    EXPECT_EQ(frames[1].header.rtpTimestamp, 3000u);
}

TEST(ScriptedFrameSink, VideoOfAnUnknownCodecSignalsAndIsDropped)
{
    StandardPlayback playback("v=0\r\ns=x\r\nm=video 0 RTP/AVP 98\r\na=rtpmap:98 H265/90000\r\na=control:v\r\n");
    ASSERT_TRUE(playback.ready);
    ScriptedRtspServer& server = playback.server;
    EventCounter& events = playback.events;
    FrameCollector& collector = playback.collector;
    server.SendInterleaved(0, RtpPacketBytes(98, 1, 0, true, {0x40, 0x01, 0x0C}));
    EXPECT_TRUE(events.WaitForCount(1, 3s));
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(collector.Count(), 0u);
}

TEST(ScriptedAuthentication, DigestWithQopAfter401AndNoCredentialsInRequestLines)
{
    const std::string nonce = "b0c2d5e1";
    ScriptedRtspServer server([&](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        const std::string auth = r.Header("Authorization");
        if (auth.empty()) {
            s.Reply(r, 401, "WWW-Authenticate: Basic realm=\"cam\"\r\nWWW-Authenticate: Digest realm=\"cam\", nonce=\"" +
                                nonce + "\", qop=\"auth\", algorithm=MD5\r\n");
            return;
        }
        ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
    });
    EventCounter events;
    FrameCollector collector;
    const std::string url = "rtsp://admin:pa%3Ass@127.0.0.1:" + std::to_string(server.port()) + "/stream";
    Player player(events.handle(), true, url);
    ASSERT_NE(player.session(), nullptr);
    ASSERT_TRUE(player.Start(collector));
    ASSERT_TRUE(server.WaitFor("PLAY", 5s));
    for (const auto& r : server.Requests()) {
        EXPECT_EQ(r.uri.find('@'), std::string::npos) << r.uri;
        EXPECT_EQ(r.uri.find("admin"), std::string::npos) << r.uri;
        const std::string auth = r.Header("Authorization");
        if (auth.empty())
            continue;
        EXPECT_EQ(auth.rfind("Digest ", 0), 0u);
        // Check the answer as the server would.
        auto param = [&](const std::string& name) { return DigestParam(auth, name); };
        const std::string ha1 = rtsp::Md5Hex("admin:cam:pa:ss");
        const std::string ha2 = rtsp::Md5Hex(r.method + ":" + param("uri"));
        EXPECT_EQ(param("uri"), r.uri);
        EXPECT_EQ(param("qop"), "auth");
        EXPECT_EQ(param("response"), rtsp::Md5Hex(ha1 + ":" + nonce + ":" + param("nc") + ":" + param("cnonce") +
                                                  ":auth:" + ha2))
            << r.method;
    }
    EXPECT_EQ(events.count(), 0);
}

TEST(Exports, NullSessionsAndBadUrlsFailCleanly)
{
    unsigned char* sps = reinterpret_cast<unsigned char*>(1);
    unsigned char* pps = reinterpret_cast<unsigned char*>(1);
    uint32_t spsLength = 9;
    uint32_t ppsLength = 9;
    EXPECT_FALSE(KAMBRI_GetSprop(nullptr, sps, spsLength, pps, ppsLength));
    EXPECT_EQ(sps, nullptr);
    EXPECT_EQ(spsLength, 0u);
    EXPECT_FALSE(KAMBRI_Disconnect(nullptr));
    EXPECT_FALSE(KAMBRI_StartStream(nullptr, nullptr, 0));
    EXPECT_FALSE(KAMBRI_StopStream(nullptr));
    EXPECT_FALSE(KAMBRI_SetTimeout(nullptr, 1));
    EXPECT_FALSE(KAMBRI_GetStreamInfo(nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(KAMBRI_GetReceivedFrameCount(nullptr, nullptr, nullptr));
    EXPECT_FALSE(KAMBRI_GetMediaInfo(nullptr, nullptr));
    EXPECT_FALSE(KAMBRI_GetLastError(nullptr, nullptr));
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifOn(nullptr));
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifOff(nullptr));
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifFile(nullptr, nullptr));

    EventCounter events;
    EXPECT_EQ(KAMBRI_Connect(events.handle(), false, nullptr, nullptr, nullptr, false), nullptr);
    EXPECT_EQ(KAMBRI_Connect(events.handle(), false, "http://127.0.0.1/x", "", "", false), nullptr);
    // A port nobody listens on: refused at once or right after.
    varkel::test::TcpListener closed;
    const uint16_t port = closed.port();
    closed.Close();
    KAMBRI_SESSION s = KAMBRI_Connect(events.handle(), true, ("rtsp://127.0.0.1:" + std::to_string(port) + "/x").c_str(),
                                      "", "", false);
    if (s != nullptr) {
        FrameCollector collector;
        EXPECT_TRUE(KAMBRI_StartStream(s, &FrameCollector::Callback, collector.user()));
        EXPECT_TRUE(events.WaitForCount(1, 3s));
        EXPECT_TRUE(KAMBRI_Disconnect(s));
    } else {
        EXPECT_TRUE(events.WaitForCount(1, 3s));
    }
}

TEST(Exports, AStoppedSessionIsNotStartedAgainAndQueriesStayQuiet)
{
    ScriptedRtspServer server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
    });
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), true, server.Url("/stream"), "user", "");
    uint32_t width = 7;
    uint32_t height = 7;
    float fps = 0;
    ASSERT_TRUE(KAMBRI_GetStreamInfo(player.session(), &fps, &width, &height));
    EXPECT_EQ(fps, 30.0f);
    EXPECT_EQ(width, 7u) << "untouched before DESCRIBE";
    ASSERT_TRUE(player.Start(collector));
    ASSERT_TRUE(server.WaitFor("PLAY", 5s));
    for (int i = 0; i < 100 && width != 640; ++i) {
        KAMBRI_GetStreamInfo(player.session(), nullptr, &width, &height);
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(height, 480u);
    for (const auto& r : server.Requests())
        EXPECT_EQ(r.Header("Authorization"), "") << "a user without a password sends no credentials";
    EXPECT_TRUE(KAMBRI_StopStream(player.session()));
    EXPECT_FALSE(KAMBRI_StartStream(player.session(), &FrameCollector::Callback, collector.user()));
    width = 7;
    EXPECT_TRUE(KAMBRI_GetStreamInfo(player.session(), nullptr, &width, &height));
    EXPECT_EQ(width, 7u) << "untouched after stop";
    EXPECT_TRUE(KAMBRI_StopStream(player.session())) << "stop twice is harmless";
}

// Starts and stops sessions while frames flow: the threads' hand-over under
// ThreadSanitizer.
TEST(Threads, StartStopAndRestartWhileFramesFlow)
{
    ScriptedRtspServer server([](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        ScriptedRtspServer::Standard(s, r, kVideoAudioSdp);
    });
    for (int round = 0; round < 6; ++round) {
        EventCounter events;
        FrameCollector collector;
        Player player(events.handle(), true, server.Url("/stream"));
        ASSERT_TRUE(player.Start(collector));
        ASSERT_TRUE(server.WaitFor("PLAY", 5s));
        std::atomic<bool> done{false};
        std::thread feeder([&] {
            uint16_t seq = 0;
            while (!done) {
                server.SendInterleaved(0, RtpPacketBytes(96, seq, seq * 3600u, true, {0x41, 0xC0, 1, 2, 3}));
                ++seq;
                std::this_thread::sleep_for(1ms);
            }
        });
        collector.WaitFor(5, 3s);
        if (round % 2 == 1) {
            // A second start restarts the threads on the same exchange.
            ASSERT_TRUE(player.Start(collector));
            const size_t before = collector.Count();
            collector.WaitFor(before + 5, 3s);
        }
        if (round % 3 == 0) {
            EXPECT_TRUE(KAMBRI_StopStream(player.session()));
        }
        done = true;
        feeder.join();
        EXPECT_GE(collector.Count(), 5u);
    }
}


// ---------------------------------------------------------------------------
// Server behaviours seen in the field: each failure reaches the caller
// exactly once (or the frames flow on), and the session never opens a second
// connection. The exchange's seconds are 50 ms long here (the test seam), so
// a 30 s reply time-out passes in 1.5 s.

constexpr int64_t kShortSecondMs = 50;

// A session connected with shortened timings; disconnected on scope exit.
class FastSession {
public:
    // The reply time-out is left long unless asked for, so that no other
    // failure hides behind it.
    FastSession(VK_HANDLE event, bool tcp, const std::string& url, bool replyTimeout)
    {
        auto session = std::make_unique<CKambriSession>();
        session->timings.msPerSecond = kShortSecondMs;
        if (!replyTimeout)
            session->timings.replyTimeoutSeconds = 3600;
        session->timings.keepAliveSeconds = 3600;   // only a Session time-out brings one on
        if (session->Connect(event, tcp, url.c_str(), "", "", 0))
            session_ = session.release();
    }
    ~FastSession() { KAMBRI_Disconnect(session_); }
    KAMBRI_SESSION session() const { return session_; }

private:
    KAMBRI_SESSION session_ = nullptr;
};

const std::string kThreeStreamSdp =
    "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=three\r\nt=0 0\r\na=control:*\r\n"
    "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=1\r\n"
    "m=audio 0 RTP/AVP 0\r\na=control:trackID=2\r\n"
    "m=audio 0 RTP/AVP 8\r\na=control:trackID=3\r\n";

std::string OversizedAnswer(const ScriptedRtspServer::Request& r)
{
    return "RTSP/1.0 200 OK\r\nCSeq: " + std::to_string(r.cseq) +
           "\r\nContent-Type: application/sdp\r\nContent-Length: 300000\r\n\r\n" + std::string(300000, 'x');
}

enum class Then {
    Wait,               // nothing more from the test
    UdpFrames,          // frames over UDP after the server closed the connection
    FramesForKeepAlive, // frames until a GET_PARAMETER comes
    Pt13InsideFrame,    // an FU-A frame with a comfort-noise packet in its middle
};

struct Behaviour {
    const char* name;
    bool tcp;
    const std::string* sdp;
    // Answers a request its own way; false leaves it to the standard answer.
    std::function<bool(ScriptedRtspServer&, const ScriptedRtspServer::Request&)> answer;
    Then then;
    int failures;
    bool replyTimeout = false;   // the 30 s reply time-out (1.5 s here) is on
};

// Answers a request of that method with a body larger than the client takes.
auto AnswerOversized(std::string method)
{
    return [method](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        if (r.method != method)
            return false;
        s.Send(OversizedAnswer(r));
        return true;
    };
}

bool CloseAfterPlay(ScriptedRtspServer& s, const ScriptedRtspServer::Request& r)
{
    if (r.method != "PLAY")
        return false;
    s.Reply(r, 200, "Session: 4242\r\n");
    s.CloseConnection();
    return true;
}

const Behaviour kBehaviours[] = {
    {"OversizedOptionsAnswer", true, &kVideoAudioSdp, AnswerOversized("OPTIONS"), Then::Wait, 1},
    {"OversizedDescribeAnswer", true, &kVideoAudioSdp, AnswerOversized("DESCRIBE"), Then::Wait, 1},
    {"DescribeHeaderOver16KiB", false, &kVideoAudioSdp,
     [](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
         if (r.method != "DESCRIBE")
             return false;
         s.Send("RTSP/1.0 200 OK\r\nCSeq: " + std::to_string(r.cseq) + "\r\nX-Padding: " + std::string(17000, 'a') +
                "\r\n\r\n");
         return true;
     },
     Then::Wait, 1},
    {"PlayNeverAnswered", true, &kVideoAudioSdp,
     [](ScriptedRtspServer&, const ScriptedRtspServer::Request& r) { return r.method == "PLAY"; }, Then::Wait, 1,
     true},
    {"CloseDuringSecondOfThreeSetups", true, &kThreeStreamSdp,
     [](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
         if (r.method != "SETUP" || r.uri.find("trackID=2") == std::string::npos)
             return false;
         s.CloseConnection();
         return true;
     },
     Then::Wait, 1},
    {"CloseAfterPlayTcp", true, &kVideoAudioSdp, &CloseAfterPlay, Then::Wait, 1},
    {"CloseAfterPlayUdp", false, &kVideoAudioSdp, &CloseAfterPlay, Then::UdpFrames, 0},
    {"SessionTimeout20", true, &kVideoAudioSdp,
     [](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
         if (r.method != "SETUP")
             return false;
         s.Reply(r, 200, "Transport: " + r.Header("Transport") + "\r\nSession: 4242;timeout=20\r\n");
         return true;
     },
     Then::FramesForKeepAlive, 0},
    {"ComfortNoiseInsideH264", true, &kVideoAudioSdp, nullptr, Then::Pt13InsideFrame, 0},
};

void PrintTo(const Behaviour& b, std::ostream* os)
{
    *os << b.name;
}

class ServerBehaviour : public ::testing::TestWithParam<Behaviour> {};

TEST_P(ServerBehaviour, FailsOnceOrPlaysOnOneConnection)
{
    const Behaviour& b = GetParam();
    ScriptedRtspServer server([&](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        if (!b.answer || !b.answer(s, r))
            ScriptedRtspServer::Standard(s, r, *b.sdp);
    });
    EventCounter events;
    FrameCollector collector;
    FastSession player(events.handle(), b.tcp, server.Url("/stream"), b.replyTimeout);
    ASSERT_NE(player.session(), nullptr);
    ASSERT_TRUE(KAMBRI_StartStream(player.session(), &FrameCollector::Callback, collector.user()));

    switch (b.then) {
    case Then::Wait:
        break;
    case Then::UdpFrames: {
        ASSERT_TRUE(server.WaitFor("PLAY", 5s));
        const int port = server.SetupNumber("trackID=1", "client_port=");
        ASSERT_GT(port, 0);
        in_addr loopback{};
        loopback.s_addr = htonl(INADDR_LOOPBACK);
        int error = 0;
        varkel::Fd udp = varkel::net::BindUdp4(loopback, 0, &error);
        ASSERT_TRUE(udp);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr = loopback;
        to.sin_port = htons(static_cast<uint16_t>(port));
        // The server closed the RTSP connection after PLAY; the media go on,
        // for longer than the keep-alive period of the Session's 60 s (1.5 s
        // here), whose keep-alive must not open a new connection.
        std::this_thread::sleep_for(200ms);
        for (uint16_t i = 0; i < 50; ++i) {
            const Bytes p = RtpPacketBytes(96, i, i * 3600u, true, {0x65, 0x88, static_cast<uint8_t>(i)});
            ASSERT_EQ(::sendto(udp.get(), p.data(), p.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                      static_cast<ssize_t>(p.size()));
            std::this_thread::sleep_for(40ms);
        }
        const auto frames = collector.WaitFor(50, 5s);
        ASSERT_EQ(frames.size(), 50u) << "frames must keep flowing without the RTSP connection";
        EXPECT_EQ(frames[49].payload, std::string("\0\0\0\1\x65\x88\x31", 7));
        break;
    }
    case Then::FramesForKeepAlive: {
        ASSERT_TRUE(server.WaitFor("PLAY", 5s));
        const auto video = static_cast<uint8_t>(server.SetupNumber("trackID=1"));
        // The announced 20 s make a keep-alive every 10 s (0.5 s here);
        // without them it would wait the full keep-alive time.
        std::atomic<bool> done{false};
        std::thread feeder([&] {
            for (uint16_t seq = 0; !done; ++seq) {
                server.SendInterleaved(video, RtpPacketBytes(96, seq, seq * 3600u, true, {0x41, 0xC0}));
                std::this_thread::sleep_for(20ms);
            }
        });
        const bool seen = server.WaitFor("GET_PARAMETER", 10s);
        done = true;
        feeder.join();
        EXPECT_TRUE(seen) << "no keep-alive within the announced session time-out";
        for (const auto& r : server.Requests()) {
            if (r.method == "GET_PARAMETER") {
                EXPECT_EQ(r.Header("Session"), "4242");
            }
        }
        break;
    }
    case Then::Pt13InsideFrame: {
        ASSERT_TRUE(server.WaitFor("PLAY", 5s));
        const auto video = static_cast<uint8_t>(server.SetupNumber("trackID=1"));
        server.SendInterleaved(video, RtpPacketBytes(96, 10, 900, false, {0x7C, 0x85, 1, 2}));
        server.SendInterleaved(video, RtpPacketBytes(13, 11, 900, false, {0x20}));   // comfort noise
        server.SendInterleaved(video, RtpPacketBytes(96, 12, 900, true, {0x7C, 0x45, 3, 4}));
        const auto frames = collector.WaitFor(1, 5s);
        ASSERT_EQ(frames.size(), 1u) << "the frame around the other payload type must not be held or lost";
        EXPECT_EQ(frames[0].payload, std::string("\0\0\0\1\x65\1\2\3\4", 9));
        break;
    }
    }

    if (b.failures > 0) {
        EXPECT_TRUE(events.WaitForCount(b.failures, 10s));
    }
    std::this_thread::sleep_for(300ms);   // room for a second report, were there one
    EXPECT_TRUE(KAMBRI_StopStream(player.session()));
    EXPECT_EQ(events.count(), b.failures);
    EXPECT_EQ(server.Connections(), 1) << "one connection per session, the stop included";
}

INSTANTIATE_TEST_SUITE_P(Table, ServerBehaviour, ::testing::ValuesIn(kBehaviours),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(KeepAlive, HalfTheAnnouncedSessionTimeoutWithinItsBounds)
{
    const KambriTimings timings;
    const struct {
        uint32_t announced;
        int64_t ms;
    } cases[] = {{0, 50000}, {20, 10000}, {60, 30000}, {100, 50000}, {200, 50000}, {9, 5000}, {4, 5000}, {1, 5000}};
    for (const auto& c : cases)
        EXPECT_EQ(ourRTSPClient::KeepAliveIntervalMs(c.announced, timings), c.ms) << c.announced;
}

} // namespace
} // namespace kambri::test
