// The audio back channel against the scripted server: what goes out on the
// wire (law, payload type, sizes, marker, sequence numbers, timestamps), when
// each packet is due (on a clock the test drives), the microphone from an
// ALSA file PCM, and sessions that have no back channel.
#include "BackChannelSink.h"
#include "CKambriSession.h"
#include "G711.h"
#include "KambriTestSupport.h"
#include "ScriptedRtspServer.h"

#include "ChildProcess.h"
#include "NetNamespace.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace kambri::test {
namespace {

using namespace std::chrono_literals;

// The clock the back channel's due times are read on; the test moves it.
std::atomic<int64_t> g_fakeNowUs{0};
int64_t FakeClock() noexcept
{
    return g_fakeNowUs.load();
}

std::string BackChannelSdp(const std::string& codec, int payloadType, const std::string& control = "audiobackchannel")
{
    return "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=talk\r\nt=0 0\r\na=control:*\r\n"
           "m=audio 0 RTP/AVP " + std::to_string(payloadType) + "\r\na=rtpmap:" + std::to_string(payloadType) + " " +
           codec + "/8000\r\na=control:" + control + "\r\na=sendonly\r\n";
}

// A session over TCP on the scripted server, playing; disconnected at the end.
struct TalkSession {
    TalkSession(const std::string& sdp, const std::string& path, bool fakeClock,
                const varkel::audio::AlsaDevice& microphone = {}, bool tcp = true)
        : server([sdp](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
              ScriptedRtspServer::Standard(s, r, sdp);
          })
    {
        auto s = std::make_unique<CKambriSession>();
        s->microphone = microphone;
        if (fakeClock)
            s->backChannelClock = &FakeClock;
        if (s->Connect(events.handle(), tcp, server.Url(path).c_str(), "", "", 0))
            session = s.release();
        ready = session != nullptr && KAMBRI_StartStream(session, nullptr, 0) && server.WaitFor("PLAY", 5s);
    }
    ~TalkSession() { KAMBRI_Disconnect(session); }

    ScriptedRtspServer server;
    EventCounter events;
    KAMBRI_SESSION session = nullptr;
    bool ready = false;
};

uint16_t Seq(const Bytes& p)
{
    return static_cast<uint16_t>(p[2] << 8 | p[3]);
}
uint32_t Timestamp(const Bytes& p)
{
    return uint32_t{p[4]} << 24 | uint32_t{p[5]} << 16 | uint32_t{p[6]} << 8 | p[7];
}

// Little-endian 16-bit samples spread over the whole range.
std::string Samples(size_t bytes)
{
    std::string out(bytes, '\0');
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const auto v = static_cast<uint16_t>(static_cast<int16_t>((i * 977) % 65536 - 32768));
        out[i] = static_cast<char>(v & 0xFF);
        out[i + 1] = static_cast<char>(v >> 8);
    }
    return out;
}

Bytes Encode(const std::string& pcm, bool aLaw)
{
    Bytes out;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        const auto s = static_cast<int16_t>(static_cast<uint8_t>(pcm[i]) | static_cast<uint8_t>(pcm[i + 1]) << 8);
        out.push_back(aLaw ? varkel::g711::LinearToALaw(s) : varkel::g711::LinearToMuLaw(s));
    }
    return out;
}

struct LawCase {
    const char* codec;
    int payloadType;
    bool aLaw;
};
void PrintTo(const LawCase& c, std::ostream* os)
{
    *os << c.codec;
}

class FileTalk : public ::testing::TestWithParam<LawCase> {};

// 1,000 bytes: four packets of 160 codes due 20, 40, 60 and 80 ms after the
// call, the last from 40 file bytes and 280 zero bytes; each one leaves only
// once the clock reaches its due time.
TEST_P(FileTalk, AFileGoesOutInPacketsOfTwentyMillisecondsAtTheirDueTimes)
{
    const LawCase c = GetParam();
    g_fakeNowUs = 1000000000;
    TalkSession talk(BackChannelSdp(c.codec, c.payloadType), "/audioTalk", true);
    ASSERT_TRUE(talk.ready);

    const std::string pcm = Samples(1000);
    std::string path = TempDir() + "/talk-" + c.codec + ".pcm";
    WriteFile(path, pcm);
    ASSERT_TRUE(KAMBRI_AudioTalkOnvifFile(talk.session, path.data()));

    // Each step of the clock lets exactly the packets due by then go out.
    for (size_t due = 1; due <= 4; ++due) {
        g_fakeNowUs = 1000000000 + int64_t(due) * 20000;
        ASSERT_TRUE(talk.server.WaitForInterleaved(0, due, 5s)) << due;
        EXPECT_EQ(talk.server.Interleaved(0).size(), due);
    }
    const std::vector<Bytes> packets = talk.server.Interleaved(0);
    ASSERT_EQ(packets.size(), 4u);

    std::string padded = pcm + std::string(4 * 320 - pcm.size(), '\0');
    const Bytes codes = Encode(padded, c.aLaw);
    for (size_t i = 0; i < packets.size(); ++i) {
        const Bytes& p = packets[i];
        ASSERT_EQ(p.size(), 12u + 160u);
        EXPECT_EQ(p[0], 0x80);
        EXPECT_EQ(p[1], 0x80 | c.payloadType);   // marker on every packet
        EXPECT_EQ(Bytes(p.begin() + 12, p.end()), Bytes(codes.begin() + long(i * 160), codes.begin() + long(i * 160 + 160)));
        if (i > 0) {
            EXPECT_EQ(Seq(p), uint16_t(Seq(packets[i - 1]) + 1));
            EXPECT_EQ(Timestamp(p) - Timestamp(packets[i - 1]), 160u);
        }
    }
    EXPECT_EQ(Bytes(packets[3].begin() + 12 + 20, packets[3].end()),
              Bytes(140, c.aLaw ? varkel::g711::LinearToALaw(0) : varkel::g711::LinearToMuLaw(0)));
}

INSTANTIATE_TEST_SUITE_P(Laws, FileTalk,
                         ::testing::Values(LawCase{"PCMA", 8, true}, LawCase{"PCMU", 0, false}),
                         [](const auto& param) { return std::string(param.param.codec); });

Bytes Payload(const Bytes& p)
{
    return Bytes(p.begin() + 12, p.end());
}

// Moves the test's clock to `nowUs` and checks that exactly `count` packets
// have gone out by then, and no more follow while the clock stands.
void StepTo(TalkSession& talk, int64_t nowUs, size_t count)
{
    g_fakeNowUs = nowUs;
    ASSERT_TRUE(talk.server.WaitForInterleaved(0, count, 5s)) << count;
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(talk.server.Interleaved(0).size(), count);
}

// A file queued while another plays goes out after it, one packet every
// 20 ms and timestamps running on by 160, not at the same times as the
// first file's packets.
TEST(BackChannel, AFileQueuedWhileAnotherPlaysGoesAfterIt)
{
    constexpr int64_t kStart = 3000000000;
    g_fakeNowUs = kStart;
    TalkSession talk(BackChannelSdp("PCMU", 0), "/audioTalk", true);
    ASSERT_TRUE(talk.ready);
    const std::string first = Samples(3 * 320);
    std::string second = Samples(2 * 320 + 2);
    second.erase(0, 2);   // other samples than the first file's
    std::string firstPath = TempDir() + "/first.pcm", secondPath = TempDir() + "/second.pcm";
    WriteFile(firstPath, first);
    WriteFile(secondPath, second);

    ASSERT_TRUE(KAMBRI_AudioTalkOnvifFile(talk.session, firstPath.data()));
    StepTo(talk, kStart + 20000, 1);
    ASSERT_TRUE(KAMBRI_AudioTalkOnvifFile(talk.session, secondPath.data()));
    for (size_t n = 2; n <= 5; ++n)
        StepTo(talk, kStart + int64_t(n) * 20000, n);

    const std::vector<Bytes> packets = talk.server.Interleaved(0);
    ASSERT_EQ(packets.size(), 5u);
    const Bytes codes = Encode(first + second, false);
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Payload(packets[i]), Bytes(codes.begin() + long(i * 160), codes.begin() + long(i * 160 + 160)));
        if (i > 0) {
            EXPECT_EQ(Seq(packets[i]), uint16_t(Seq(packets[i - 1]) + 1));
            EXPECT_EQ(Timestamp(packets[i]) - Timestamp(packets[i - 1]), 160u);
        }
    }
}

// Files wait in a bounded queue: past kMaxQueuedFiles the export refuses,
// and takes files again once one has played.
TEST(BackChannel, TheFileQueueIsBounded)
{
    constexpr int64_t kStart = 4000000000;
    g_fakeNowUs = kStart;   // stands still: nothing plays
    TalkSession talk(BackChannelSdp("PCMA", 8), "/audioTalk", true);
    ASSERT_TRUE(talk.ready);
    std::string path = TempDir() + "/one-piece.pcm";
    WriteFile(path, Samples(320));
    for (size_t i = 0; i < BackChannelSink::kMaxQueuedFiles; ++i)
        EXPECT_TRUE(KAMBRI_AudioTalkOnvifFile(talk.session, path.data())) << i;
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifFile(talk.session, path.data()));
    StepTo(talk, kStart + 20000, 1);   // the first file has played
    bool accepted = false;
    for (int i = 0; i < 100 && !accepted; ++i) {
        accepted = KAMBRI_AudioTalkOnvifFile(talk.session, path.data());
        if (!accepted)
            std::this_thread::sleep_for(10ms);
    }
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifFile(talk.session, path.data()));
}

// A microphone that delivers faster than real time (a file PCM over a null
// device) is still sent at the audio's pace: one packet per 20 ms by arrival
// at the server, timestamps 160 apart.
TEST(BackChannel, AnUnpacedMicrophoneIsSentAtTheAudiosPace)
{
    const std::string input = TempDir() + "/flood.pcm";
    WriteFile(input, Samples(320 * 200));
    varkel::audio::AlsaDevice mic{"flood", "pcm.flood { type file slave { pcm { type null } } file \"/dev/null\" "
                                           "infile \"" + input + "\" format \"raw\" }"};
    TalkSession talk(BackChannelSdp("PCMA", 8), "/audioTalk", false, mic);
    ASSERT_TRUE(talk.ready);
    ASSERT_TRUE(KAMBRI_AudioTalkOnvifOn(talk.session));
    constexpr size_t kPackets = 26;
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    for (size_t n = 1; n <= kPackets; ++n) {
        ASSERT_TRUE(talk.server.WaitForInterleaved(0, n, 5s)) << n;
        arrivals.push_back(std::chrono::steady_clock::now());
    }
    EXPECT_TRUE(KAMBRI_AudioTalkOnvifOff(talk.session));
    const auto spanMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(arrivals.back() - arrivals.front()).count();
    // 25 intervals of 20 ms; a flood takes a few milliseconds.
    EXPECT_GE(spanMs, 400);
    EXPECT_LE(spanMs, 1500);
    const std::vector<Bytes> packets = talk.server.Interleaved(0);
    for (size_t i = 1; i < kPackets; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Seq(packets[i]), uint16_t(Seq(packets[i - 1]) + 1));
        EXPECT_EQ(Timestamp(packets[i]) - Timestamp(packets[i - 1]), 160u);
    }
}

uint32_t Get32(const Bytes& p, size_t at)
{
    return uint32_t{p[at]} << 24 | uint32_t{p[at + 1]} << 16 | uint32_t{p[at + 2]} << 8 | p[at + 3];
}

// The packets of an RTCP compound packet: type and SSRC of each, while
// their lengths hold.
std::vector<std::pair<int, uint32_t>> CompoundParts(const Bytes& compound)
{
    std::vector<std::pair<int, uint32_t>> parts;
    size_t at = 0;
    while (at + 8 <= compound.size()) {
        parts.emplace_back(compound[at + 1], Get32(compound, at + 4));
        at += (size_t((compound[at + 2] << 8) | compound[at + 3]) + 1) * 4;
    }
    EXPECT_EQ(at, compound.size());
    return parts;
}

// The back channel only sends, so its RTCP is a sender report under the
// stream's SSRC, counting the packets and payload bytes sent before it; the
// last one, at stop, says BYE for that SSRC after a sender report counting
// every packet sent.
TEST(BackChannel, RtcpSendsSenderReportsForTheStream)
{
    TalkSession talk(BackChannelSdp("PCMU", 0), "/audioTalk", false);
    ASSERT_TRUE(talk.ready);
    std::string path = TempDir() + "/report.pcm";
    WriteFile(path, Samples(320 * 250));   // five seconds
    ASSERT_TRUE(KAMBRI_AudioTalkOnvifFile(talk.session, path.data()));
    ASSERT_TRUE(talk.server.WaitForInterleaved(1, 1, 6s));
    const auto all = talk.server.InterleavedInOrder();
    size_t sentBefore = 0;
    Bytes report;
    Bytes lastRtp;
    for (const auto& [channel, packet] : all) {
        if (channel == 1) {
            report = packet;
            break;
        }
        if (channel == 0) {
            ++sentBefore;
            lastRtp = packet;
        }
    }
    ASSERT_GE(report.size(), 28u);
    ASSERT_GT(sentBefore, 0u);
    EXPECT_EQ(report[0], 0x80);   // version 2, no report blocks
    EXPECT_EQ(report[1], 200);    // SR
    EXPECT_EQ((report[2] << 8) | report[3], 6);
    EXPECT_EQ(Get32(report, 4), Get32(lastRtp, 8));   // the stream's SSRC
    const uint32_t ntpSeconds = Get32(report, 8);
    const uint32_t nowNtp = static_cast<uint32_t>(std::time(nullptr) + 2208988800u);
    EXPECT_LE(nowNtp - ntpSeconds, 5u);
    EXPECT_LT(Get32(report, 16) - Timestamp(lastRtp), 320u);   // the RTP time of the report runs on
    EXPECT_EQ(Get32(report, 20), sentBefore);
    EXPECT_EQ(Get32(report, 24), sentBefore * 160);
    // SDES follows in the same compound packet, under the same SSRC.
    ASSERT_GE(report.size(), 36u);
    EXPECT_EQ(report[29], 202);
    EXPECT_EQ(Get32(report, 32), Get32(lastRtp, 8));

    const uint32_t ssrc = Get32(lastRtp, 8);
    ASSERT_TRUE(KAMBRI_StopStream(talk.session));
    const auto byeSent = [&] {
        const auto reports = talk.server.Interleaved(1);
        return !reports.empty() && CompoundParts(reports.back()).size() == 3;
    };
    for (int i = 0; i < 250 && !byeSent(); ++i)
        std::this_thread::sleep_for(20ms);
    const auto reports = talk.server.Interleaved(1);
    ASSERT_FALSE(reports.empty());
    const Bytes& last = reports.back();
    EXPECT_EQ(CompoundParts(last), (std::vector<std::pair<int, uint32_t>>{{200, ssrc}, {202, ssrc}, {203, ssrc}}));
    ASSERT_GE(last.size(), 28u);
    const size_t sent = talk.server.Interleaved(0).size();
    EXPECT_EQ(Get32(last, 20), sent);
    EXPECT_EQ(Get32(last, 24), sent * 160);
    // Every report of the session spoke for the stream.
    for (const Bytes& r : reports) {
        const auto parts = CompoundParts(r);
        ASSERT_FALSE(parts.empty());
        EXPECT_EQ(parts.front(), (std::pair<int, uint32_t>{200, ssrc}));
    }
}

// An independent G.711 reference: Python's audioop encodes the file's
// samples (padded with silence to whole 20 ms pieces, as the sender does) in
// the given law and decodes them again.
constexpr char kG711Reference[] = R"(
import audioop, sys
law, src, dst = sys.argv[1:]
assert sys.byteorder == "little"
pcm = open(src, "rb").read()
pcm += bytes(-len(pcm) % 320)
enc, dec = (audioop.lin2alaw, audioop.alaw2lin) if law == "PCMA" else (audioop.lin2ulaw, audioop.ulaw2lin)
open(dst, "wb").write(dec(enc(pcm, 2), 2))
)";

// Waits until the file holds at least `bytes`, or it stopped growing for
// `quiet`; returns its size.
size_t WaitForFileSize(const std::string& path, size_t bytes, std::chrono::milliseconds quiet)
{
    size_t size = 0;
    auto grewAt = std::chrono::steady_clock::now();
    while (true) {
        const size_t now = ReadFile(path).size();
        if (now >= bytes)
            return now;
        if (now != size) {
            size = now;
            grewAt = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - grewAt > quiet) {
            return size;
        }
        std::this_thread::sleep_for(20ms);
    }
}

class GstBackChannel : public ::testing::TestWithParam<LawCase> {};

// GStreamer's ONVIF server as the camera, interleaved on the RTSP connection:
// it depayloads and decodes what arrives on its back channel into a file,
// which must equal the talked file's samples through the reference, sample
// for sample, nothing missing at either end.
TEST_P(GstBackChannel, ATalkedFileComesOutOfTheServerAsItsSamplesThroughG711)
{
    if (!HaveGstreamer())
        VARKEL_GTEST_MISSING("GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)");
    const LawCase c = GetParam();
    const std::string base = TempDir() + "/onvif-" + c.codec;
    // Two seconds and 100 bytes: the last piece is short and padded.
    const std::string pcm = Samples(16100);
    WriteFile(base + ".pcm", pcm);
    ASSERT_TRUE(RunQuiet({"/usr/bin/python3", "-W", "ignore", "-c", kG711Reference, c.codec, base + ".pcm",
                          base + ".ref"}));
    const std::string expected = ReadFile(base + ".ref");
    ASSERT_EQ(expected.size(), 51u * 320u);

    GstServer::Options options;
    // The camera's own audio goes out too; its first frame shows PLAY is done.
    options.onvifMounts = {{"/audioTalk", "audiotestsrc is-live=true ! mulawenc ! rtppcmupay name=pay0 pt=0"}};
    options.backchannelCodec = c.codec;
    options.backchannelFile = base + ".out";
    GstServer server(options);
    EventCounter events;
    FrameCollector collector;
    Player player(events.handle(), true, server.Url("/audioTalk"));
    ASSERT_TRUE(player.Start(collector));
    ASSERT_FALSE(collector.WaitFor(1, 10s).empty());

    ASSERT_TRUE(KAMBRI_AudioTalkOnvifFile(player.session(), const_cast<char*>((base + ".pcm").c_str())));
    EXPECT_EQ(WaitForFileSize(base + ".out", expected.size(), 3s), expected.size());
    const std::string received = ReadFile(base + ".out");
    ASSERT_EQ(received.size(), expected.size());
    const auto diff = std::mismatch(received.begin(), received.end(), expected.begin());
    EXPECT_TRUE(diff.first == received.end()) << "first difference at byte " << (diff.first - received.begin());
    EXPECT_EQ(events.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Laws, GstBackChannel,
                         ::testing::Values(LawCase{"PCMA", 8, true}, LawCase{"PCMU", 0, false}),
                         [](const auto& param) { return std::string(param.param.codec); });

// No back channel to drive: a URL without "/audioTalk", or a back channel
// in a codec the sender cannot encode.
TEST(BackChannel, WithoutABackChannelSinkAllThreeExportsFail)
{
    struct Case {
        std::string path;
        std::string sdp;
    } cases[] = {
        {"/stream", BackChannelSdp("PCMA", 8)},
        {"/audioTalk", BackChannelSdp("L16", 97)},
        {"/audioTalk", BackChannelSdp("PCMU", 0, "trackID=1")},
    };
    const std::string path = TempDir() + "/talk-none.pcm";
    WriteFile(path, Samples(320));
    for (const Case& c : cases) {
        TalkSession talk(c.sdp, c.path, false);
        ASSERT_TRUE(talk.ready) << c.path;
        EXPECT_FALSE(KAMBRI_AudioTalkOnvifOn(talk.session)) << c.path << c.sdp;
        EXPECT_FALSE(KAMBRI_AudioTalkOnvifOff(talk.session)) << c.path << c.sdp;
        EXPECT_FALSE(KAMBRI_AudioTalkOnvifFile(talk.session, const_cast<char*>(path.c_str()))) << c.path << c.sdp;
    }
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifOn(nullptr));
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifOff(nullptr));
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifFile(nullptr, const_cast<char*>(path.c_str())));
}

// The URL alone decides the back channel: KAMBRI_ConnectEx's backChannel
// argument (1 included) is overruled by it, so the DESCRIBE carries the
// back channel's Require header exactly for an "/audioTalk" URL.
TEST(BackChannel, TheUrlDecidesTheBackChannelWhateverConnectExIsGiven)
{
    struct Case {
        const char* path;
        int32_t backChannel;
        bool required;
    };
    for (const Case c : {Case{"/stream", 1, false}, Case{"/stream", 0, false}, Case{"/audioTalk", 0, true},
                         Case{"/audioTalk", 1, true}}) {
        SCOPED_TRACE(std::string(c.path) + " with backChannel " + std::to_string(c.backChannel));
        const std::string sdp = BackChannelSdp("PCMA", 8);
        ScriptedRtspServer server([sdp](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
            ScriptedRtspServer::Standard(s, r, sdp);
        });
        EventCounter events;
        KAMBRI_SESSION session =
            KAMBRI_ConnectEx(events.handle(), true, server.Url(c.path).c_str(), "", "", 0, c.backChannel);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(KAMBRI_StartStream(session, nullptr, 0));
        ASSERT_TRUE(server.WaitFor("DESCRIBE", 5s));
        bool described = false;
        for (const auto& request : server.Requests())
            if (request.method == "DESCRIBE") {
                described = true;
                EXPECT_EQ(request.Header("Require"), c.required ? "www.onvif.org/ver20/backchannel" : "")
                    << request.raw;
            }
        EXPECT_TRUE(described);
        KAMBRI_Disconnect(session);
    }
}

TEST(BackChannel, AFileThatCannotBeReadOrANullPathIsRefused)
{
    TalkSession talk(BackChannelSdp("PCMA", 8), "/audioTalk", false);
    ASSERT_TRUE(talk.ready);
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifFile(talk.session, nullptr));
    std::string missing = TempDir() + "/no-such-file.pcm";
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifFile(talk.session, missing.data()));
    std::string directory = TempDir();
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifFile(talk.session, directory.data()));
}

// The microphone is an ALSA file PCM here: 320-byte periods become packets
// of 160 codes in capture order. Off before any On succeeds, On twice
// reopens, and the session goes away while the capture runs and packets wait.
TEST(BackChannel, CaptureSendsTheMicrophoneInPacketsOfTwentyMilliseconds)
{
    const std::string pcm = Samples(320 * 50);
    const std::string input = TempDir() + "/mic.pcm";
    WriteFile(input, pcm);
    varkel::audio::AlsaDevice mic{"talkin", "pcm.talkin { type file slave { pcm { type null } } file \"/dev/null\" "
                                            "infile \"" + input + "\" format \"raw\" }"};
    TalkSession talk(BackChannelSdp("PCMA", 8), "/audioTalk", false, mic);
    ASSERT_TRUE(talk.ready);

    EXPECT_TRUE(KAMBRI_AudioTalkOnvifOff(talk.session));   // never started
    ASSERT_TRUE(KAMBRI_AudioTalkOnvifOn(talk.session));
    ASSERT_TRUE(talk.server.WaitForInterleaved(0, 3, 10s));
    const Bytes codes = Encode(pcm, true);
    // Packets carry captured periods in capture order (a capture that
    // falls behind may lose periods, as any device does).
    const std::vector<Bytes> packets = talk.server.Interleaved(0);
    // The file PCM over a null device is not paced, and past the end of
    // its input it captures silence.
    int last = -1;
    int matched = 0;
    for (const Bytes& p : packets) {
        ASSERT_EQ(p.size(), 12u + 160u);
        EXPECT_EQ(p[1], 0x88);
        int at = -1;
        for (size_t k = 0; at < 0 && k + 160 <= codes.size(); k += 160)
            if (Bytes(p.begin() + 12, p.end()) == Bytes(codes.begin() + long(k), codes.begin() + long(k + 160)))
                at = int(k / 160);
        if (at < 0)
            continue;
        ++matched;
        EXPECT_GE(at, last);
        last = at;
    }
    EXPECT_GE(matched, 3);
    ASSERT_TRUE(KAMBRI_AudioTalkOnvifOn(talk.session));   // reopens

    // A queued file and a running capture at disconnect: all freed and joined.
    std::string file = TempDir() + "/long.pcm";
    WriteFile(file, Samples(320 * 500));
    EXPECT_TRUE(KAMBRI_AudioTalkOnvifFile(talk.session, file.data()));
    EXPECT_TRUE(KAMBRI_StopStream(talk.session));
    EXPECT_FALSE(KAMBRI_AudioTalkOnvifOn(talk.session));   // the sink went with the stop

    // Across both captures and the file: one stream, every packet once, in
    // order.
    const std::vector<Bytes> all = talk.server.Interleaved(0);
    ASSERT_GE(all.size(), packets.size());
    for (size_t i = 1; i < all.size(); ++i) {
        ASSERT_EQ(Seq(all[i]), uint16_t(Seq(all[i - 1]) + 1)) << "packet " << i << " of " << all.size();
        ASSERT_EQ(Bytes(all[i].begin() + 8, all[i].begin() + 12), Bytes(all[0].begin() + 8, all[0].begin() + 12));
    }
}

// Over UDP the packets go to port 8888 of the server, whatever port the
// SETUP answer names. Run in a network namespace of the test's own, where
// the port is surely free.
constexpr char kUdpChild[] = "KAMBRI_BACKCHANNEL_UDP_CHILD";

TEST(BackChannelUdp, PacketsGoToPort8888OfTheServerInsideAnOwnNamespace)
{
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    ::setenv(kUdpChild, "1", 1);
    varkel::test::ChildProcess::Result r;
    try {
        r = varkel::test::ChildProcess::Run({"/usr/bin/unshare", "-rn", self, "--gtest_filter=BackChannelUdpChild.*",
                                             "--gtest_color=no"},
                                            std::chrono::seconds(60));
    } catch (const std::exception& e) {
        ::unsetenv(kUdpChild);
        VARKEL_GTEST_MISSING(std::string("user and network namespaces: ") + e.what());
    }
    ::unsetenv(kUdpChild);
    if (r.out.find("[  SKIPPED ]") != std::string::npos || r.out.find("BackChannelUdpChild") == std::string::npos)
        VARKEL_GTEST_MISSING("user and network namespaces:\n" + r.out);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

// Runs only as the child of the test above.
TEST(BackChannelUdpChild, FileOverUdp)
{
    if (std::getenv(kUdpChild) == nullptr)
        VARKEL_GTEST_ELSEWHERE("inside BackChannelUdp only");
    if (!varkel::test::Sh("ip link set lo up"))
        VARKEL_GTEST_MISSING("a loopback interface in the network namespace (iproute2)");
    const int udp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(8888);
    ASSERT_EQ(::bind(udp, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);

    g_fakeNowUs = 5000000;
    TalkSession talk(BackChannelSdp("PCMA", 8), "/audioTalk", true, {}, false);
    ASSERT_TRUE(talk.ready);
    const std::string pcm = Samples(1000);
    std::string path = TempDir() + "/talk-udp.pcm";
    WriteFile(path, pcm);
    ASSERT_TRUE(KAMBRI_AudioTalkOnvifFile(talk.session, path.data()));
    g_fakeNowUs = 5000000 + 80000;

    std::string padded = pcm + std::string(4 * 320 - pcm.size(), '\0');
    const Bytes codes = Encode(padded, true);
    for (size_t i = 0; i < 4; ++i) {
        pollfd p{udp, POLLIN, 0};
        ASSERT_EQ(::poll(&p, 1, 5000), 1) << i;
        uint8_t buf[2048];
        const ssize_t n = ::recv(udp, buf, sizeof buf, 0);
        ASSERT_EQ(n, 172) << i;
        EXPECT_EQ(buf[1], 0x88);
        EXPECT_EQ(Bytes(buf + 12, buf + n), Bytes(codes.begin() + long(i * 160), codes.begin() + long(i * 160 + 160)));
    }
    ::close(udp);
}

} // namespace
} // namespace kambri::test
