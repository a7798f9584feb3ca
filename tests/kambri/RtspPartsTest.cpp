// The RTSP/RTP client's parts on their own: message splitting, SDP, digest
// answers, RTP parsing and reordering, and the depacketisers.
#include "Authenticator.h"
#include "FrameWriter.h"
#include "KambriTestSupport.h"
#include "H264RtpDepacketizer.h"
#include "JpegRtpDepacketizer.h"
#include "MediaSession.h"
#include "Mpeg4RtpDepacketizer.h"
#include "RtpPacket.h"
#include "RtpSource.h"
#include "RtspMessageParser.h"
#include "RtspUrl.h"
#include "UsageEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace kambri::rtsp {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes B(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// Feeds the input in pieces of `chunk` bytes, as reads would deliver it.
std::vector<RtspMessage> ParseInChunks(const Bytes& input, size_t chunk, std::vector<Bytes>* interleaved = nullptr)
{
    std::vector<RtspMessage> out;
    Bytes buffer;
    size_t fed = 0;
    while (fed < input.size() || !buffer.empty()) {
        const size_t n = std::min(chunk, input.size() - fed);
        buffer.insert(buffer.end(), input.begin() + static_cast<long>(fed), input.begin() + static_cast<long>(fed + n));
        fed += n;
        while (!buffer.empty()) {
            RtspMessage msg;
            size_t consumed = 0;
            const auto r = RtspMessageParser::Parse(buffer.data(), buffer.size(), msg, consumed);
            if (r == RtspMessageParser::Result::NeedMore)
                break;
            if (r == RtspMessageParser::Result::Message) {
                if (msg.kind == RtspMessage::Kind::Interleaved && interleaved)
                    interleaved->emplace_back(msg.data, msg.data + msg.dataLength);
                msg.data = nullptr;
                out.push_back(msg);
            }
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(consumed));
        }
        if (n == 0)
            break;
    }
    return out;
}

TEST(RtspMessageParser, SplitsResponsesRequestsAndInterleavedDataAtAnyReadSize)
{
    const std::string response = "RTSP/1.0 200 OK\r\nCSeq: 3\r\nContent-Length: 5\r\nContent-Base: rtsp://h/x/\r\n\r\nv=0\r\n";
    const std::string request = "GET_PARAMETER rtsp://h/x RTSP/1.0\nCSeq: 9\n\n";   // bare LF line ends
    const Bytes frame = {'$', 2, 0, 3, 0xAA, 0xBB, 0xCC};
    Bytes input = B(response);
    input.insert(input.end(), frame.begin(), frame.end());
    input.insert(input.end(), request.begin(), request.end());
    input.insert(input.end(), frame.begin(), frame.end());
    for (size_t chunk : {1u, 2u, 7u, 64u, 4096u}) {
        std::vector<Bytes> data;
        const auto msgs = ParseInChunks(input, chunk, &data);
        ASSERT_EQ(msgs.size(), 4u) << "chunk " << chunk;
        EXPECT_EQ(msgs[0].kind, RtspMessage::Kind::Response);
        EXPECT_EQ(msgs[0].status, 200);
        EXPECT_EQ(msgs[0].CSeq(), 3);
        EXPECT_EQ(msgs[0].body, "v=0\r\n");
        ASSERT_NE(msgs[0].Header("content-base"), nullptr);
        EXPECT_EQ(*msgs[0].Header("content-base"), "rtsp://h/x/");
        EXPECT_EQ(msgs[1].kind, RtspMessage::Kind::Interleaved);
        EXPECT_EQ(msgs[1].channel, 2);
        EXPECT_EQ(msgs[2].kind, RtspMessage::Kind::Request);
        EXPECT_EQ(msgs[2].method, "GET_PARAMETER");
        EXPECT_EQ(msgs[2].CSeq(), 9);
        ASSERT_EQ(data.size(), 2u);
        EXPECT_EQ(data[0], (Bytes{0xAA, 0xBB, 0xCC}));
    }
}

TEST(RtspMessageParser, SkipsWhatCannotBeAMessage)
{
    struct Case {
        const char* name;
        std::string input;
        size_t messages;
    } cases[] = {
        {"garbage before a response", std::string("\x01\x02xyz\r\nRTSP/1.0 200 OK\r\nCSeq: 1\r\n\r\n"), 1},
        {"bad status line", "RTSP/1.0 abc\r\nCSeq: 1\r\n\r\nRTSP/1.0 404 Not Found\r\nCSeq: 2\r\n\r\n", 1},
        {"body too large", "RTSP/1.0 200 OK\r\nContent-Length: 99999999\r\n\r\nRTSP/1.0 200 OK\r\nCSeq: 5\r\n\r\n", 1},
        {"missing CSeq and odd headers", "RTSP/1.0 200 OK\r\nno colon here\r\n: empty name\r\nX:\r\n\r\n", 1},
    };
    for (const Case& c : cases) {
        const auto msgs = ParseInChunks(B(c.input), 5);
        ASSERT_EQ(msgs.size(), c.messages) << c.name;
        EXPECT_EQ(msgs.back().kind, RtspMessage::Kind::Response) << c.name;
    }
    const auto missing = ParseInChunks(B(cases[3].input), 5);
    EXPECT_EQ(missing[0].CSeq(), -1);
}

// What is too large to take in is dropped, but reported as the response (or
// request) it was, so that the request waiting for it can be failed.
TEST(RtspMessageParser, ReportsWhatItDropsForSize)
{
    Bytes input = B("RTSP/1.0 200 OK\r\n");
    input.resize(RtspMessageParser::kMaxHeaderBytes + 100, 'a');
    RtspMessage msg;
    size_t consumed = 0;
    EXPECT_EQ(RtspMessageParser::Parse(input.data(), input.size(), msg, consumed),
              RtspMessageParser::Result::Dropped);
    EXPECT_EQ(msg.kind, RtspMessage::Kind::Response);
    EXPECT_EQ(consumed, RtspMessageParser::kMaxHeaderBytes);

    const Bytes big = B("RTSP/1.0 200 OK\r\nCSeq: 7\r\nContent-Length: 262145\r\n\r\nv=0");
    EXPECT_EQ(RtspMessageParser::Parse(big.data(), big.size(), msg, consumed), RtspMessageParser::Result::Dropped);
    EXPECT_EQ(msg.kind, RtspMessage::Kind::Response);
    EXPECT_EQ(msg.CSeq(), 7);
    EXPECT_EQ(consumed, big.size() - 3);

    const Bytes request = B("ANNOUNCE rtsp://h/x RTSP/1.0\r\nCSeq: 2\r\nContent-Length: 999999\r\n\r\n");
    EXPECT_EQ(RtspMessageParser::Parse(request.data(), request.size(), msg, consumed),
              RtspMessageParser::Result::Dropped);
    EXPECT_EQ(msg.kind, RtspMessage::Kind::Request);
}

TEST(RtspUrl, StripsCredentialsFromTheRequestUrl)
{
    RtspUrl u;
    ASSERT_TRUE(RtspUrl::Parse("rtsp://ad%40min:p%3Ass@10.1.2.3:8554/PSIA/Streaming/channels/1", u));
    EXPECT_EQ(u.host, "10.1.2.3");
    EXPECT_EQ(u.port, 8554);
    EXPECT_EQ(u.user, "ad@min");
    EXPECT_EQ(u.password, "p:ss");
    EXPECT_EQ(u.requestUrl, "rtsp://10.1.2.3:8554/PSIA/Streaming/channels/1");
    for (const char* bad : {"http://h/x", "rtsp://", "rtsp://h:0/x", "rtsp://h:99999/", "rtsp://h/a b", "rtsp://:5/x"})
        EXPECT_FALSE(RtspUrl::Parse(bad, u)) << bad;
}

TEST(MediaSession, ReadsWhatTheSinksAndPlayNeed)
{
    TaskScheduler scheduler;
    UsageEnvironment env(scheduler);
    const std::string sdp =
        "v=0\r\no=- 1 1 IN IP4 0.0.0.0\r\ns=cam\r\nt=0 0\r\na=control:*\r\na=range:clock=20240101T000000Z-\r\n"
        "m=video 0 RTP/AVP 96\r\na=rtpmap:96 h264/90000\r\n"
        "a=fmtp:96 packetization-mode=1;Sprop-Parameter-Sets=Z0IAKeKQFAe2AtwEBAaQeJEV,aM48gA==\r\n"
        "a=control:trackID=1\r\na=x-dimensions:1920,1080\r\na=framerate:29.97\r\n"
        "m=audio 0 RTP/AVP 0\r\na=control:trackID=2\r\n"
        "m=application 0 RTP/AVP 107\r\na=rtpmap:107 vnd.onvif.metadata/90000\r\n"
        "m=audio 0 RTP/AVP 10\r\na=control:rtsp://h/abs\r\n";
    auto session = MediaSession::CreateNew(env, sdp);
    ASSERT_TRUE(session);
    const auto& subs = session->subsessions();
    ASSERT_EQ(subs.size(), 4u);
    EXPECT_EQ(session->controlPath(), "*");
    EXPECT_EQ(session->absStartTime(), "20240101T000000Z");
    EXPECT_EQ(subs[0]->mediumName(), "video");
    EXPECT_EQ(subs[0]->codecName(), "H264");
    EXPECT_EQ(subs[0]->rtpPayloadFormat(), 96);
    EXPECT_EQ(subs[0]->rtpTimestampFrequency(), 90000u);
    EXPECT_EQ(subs[0]->controlPath(), "trackID=1");
    EXPECT_EQ(subs[0]->videoWidth(), 1920u);
    EXPECT_EQ(subs[0]->videoHeight(), 1080u);
    EXPECT_EQ(subs[0]->videoFPS(), 29u);
    ASSERT_NE(subs[0]->FmtpAttribute("sprop-parameter-sets"), nullptr);
    EXPECT_EQ(*subs[0]->FmtpAttribute("sprop-parameter-sets"), "Z0IAKeKQFAe2AtwEBAaQeJEV,aM48gA==");
    EXPECT_EQ(subs[1]->codecName(), "PCMU");   // static payload type
    EXPECT_EQ(subs[1]->rtpTimestampFrequency(), 8000u);
    EXPECT_EQ(subs[2]->codecName(), "VND.ONVIF.METADATA");
    EXPECT_EQ(subs[3]->codecName(), "L16");
    EXPECT_EQ(subs[3]->numChannels(), 2u);
    EXPECT_EQ(subs[3]->controlPath(), "rtsp://h/abs");

    auto npt = MediaSession::CreateNew(env, "v=0\r\na=range:npt=0-12.5\r\nm=video 0 RTP/AVP 26\r\n");
    ASSERT_TRUE(npt);
    EXPECT_TRUE(npt->absStartTime().empty());
    EXPECT_DOUBLE_EQ(npt->playEndTime() - npt->playStartTime(), 12.5);
    EXPECT_EQ(npt->subsessions()[0]->codecName(), "JPEG");
    EXPECT_FALSE(MediaSession::CreateNew(env, "not an sdp"));
}

TEST(Authenticator, AnswersDigestAsRfc2617Shows)
{
    // The example exchange of RFC 2617 section 3.5.
    Authenticator auth("Mufasa", "Circle Of Life");
    EXPECT_FALSE(auth.HasChallenge());
    auth.SetClientNonceForTest("0a4f113b");
    ASSERT_TRUE(auth.TakeChallenge({"Basic realm=\"x\"",
                                    "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
                                    "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", "
                                    "opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""}));
    const std::string value = auth.AuthorizationValue("GET", "/dir/index.html");
    EXPECT_NE(value.find("response=\"6629fae49393a05397450978507c4ef1\""), std::string::npos) << value;
    EXPECT_NE(value.find("nc=00000001"), std::string::npos);
    EXPECT_NE(value.find("opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""), std::string::npos);
    EXPECT_NE(auth.AuthorizationValue("GET", "/dir/index.html").find("nc=00000002"), std::string::npos);

    Authenticator plain("Mufasa", "Circle Of Life");
    ASSERT_TRUE(plain.TakeChallenge({"Digest realm=\"testrealm@host.com\", nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\""}));
    EXPECT_NE(plain.AuthorizationValue("GET", "/dir/index.html").find("response=\"670fd8c2df070c60b045671b8b24ff02\""),
              std::string::npos);
}

// MD5-sess: one client nonce per challenge, and the session key made from it
// once, so every request of the challenge answers with the same key.
TEST(Authenticator, KeepsOneClientNonceAndSessionKeyPerChallenge)
{
    Authenticator auth("u", "p");
    const std::string challenge = "Digest realm=\"cam\", nonce=\"n1\", qop=\"auth\", algorithm=MD5-sess";
    ASSERT_TRUE(auth.TakeChallenge({challenge}));
    const auto param = &kambri::test::DigestParam;
    const std::string first = auth.AuthorizationValue("DESCRIBE", "rtsp://h/x");
    const std::string second = auth.AuthorizationValue("SETUP", "rtsp://h/x/t1");
    const std::string cnonce = param(first, "cnonce");
    ASSERT_EQ(cnonce.size(), 16u);
    EXPECT_EQ(param(second, "cnonce"), cnonce);
    const std::string ha1 = Md5Hex(Md5Hex("u:cam:p") + ":n1:" + cnonce);
    EXPECT_EQ(param(second, "response"),
              Md5Hex(ha1 + ":n1:00000002:" + cnonce + ":auth:" + Md5Hex("SETUP:rtsp://h/x/t1")));
    EXPECT_NE(param(second, "algorithm").find("MD5-sess"), std::string::npos);
    // A new challenge brings a new client nonce.
    ASSERT_TRUE(auth.TakeChallenge({challenge}));
    EXPECT_NE(param(auth.AuthorizationValue("PLAY", "rtsp://h/x"), "cnonce"), cnonce);
}

TEST(Authenticator, RefusesWhatItCannotAnswerSafely)
{
    Authenticator auth("u", "p");
    EXPECT_FALSE(auth.TakeChallenge({"Digest realm=\"r\""}));                                  // no nonce
    EXPECT_FALSE(auth.TakeChallenge({"Digest realm=\"r\", nonce=\"a\r\nX: y\""}));             // header injection
    EXPECT_FALSE(auth.TakeChallenge({"Digest realm=\"r\", nonce=\"n\", algorithm=SHA-256"}));  // unknown algorithm
    EXPECT_FALSE(auth.TakeChallenge({"Bearer x"}));
    ASSERT_TRUE(auth.TakeChallenge({"Basic realm=\"cam\""}));
    EXPECT_EQ(auth.AuthorizationValue("OPTIONS", "rtsp://h/"), "Basic dTpw");
}

RtpPacket Packet(const Bytes& payload, uint16_t seq, uint32_t ts, bool marker, Bytes& storage,
                 uint32_t ssrc = 0x01020304)
{
    const uint8_t header[12] = {0x80, static_cast<uint8_t>((marker ? 0x80 : 0) | 96), static_cast<uint8_t>(seq >> 8),
                                static_cast<uint8_t>(seq), static_cast<uint8_t>(ts >> 24), static_cast<uint8_t>(ts >> 16),
                                static_cast<uint8_t>(ts >> 8), static_cast<uint8_t>(ts), static_cast<uint8_t>(ssrc >> 24),
                                static_cast<uint8_t>(ssrc >> 16), static_cast<uint8_t>(ssrc >> 8),
                                static_cast<uint8_t>(ssrc)};
    storage.assign(12 + payload.size(), 0);
    std::memcpy(storage.data(), header, sizeof header);
    if (!payload.empty())
        std::memcpy(storage.data() + 12, payload.data(), payload.size());
    RtpPacket p;
    EXPECT_TRUE(RtpPacket::Parse(storage.data(), storage.size(), p));
    return p;
}

// Collects the frames a depacketiser completes.
struct Frames {
    uint8_t buffer[4096];
    std::vector<Bytes> done;
    std::vector<uint32_t> truncated;
    std::vector<bool> marked;   // each frame ended a packet with the marker bit
    FrameWriter writer;

    Frames() { Arm(); }
    void Arm() { writer.SetTarget(buffer, sizeof buffer, &Done, this); }

    static void Done(void* self, uint32_t size, uint32_t truncatedBytes, uint32_t, bool marker)
    {
        auto* f = static_cast<Frames*>(self);
        f->done.emplace_back(f->buffer, f->buffer + size);
        f->truncated.push_back(truncatedBytes);
        f->marked.push_back(marker);
        f->Arm();
    }
};

TEST(RtpPacket, RejectsBadHeadersAndStripsPaddingAndExtension)
{
    Bytes p = {0xB1, 96, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, /*csrc*/ 9, 9, 9, 9, /*ext*/ 0xBE, 0xDE, 0, 1, 7, 7, 7, 7,
               /*payload*/ 0x41, 0x42, /*padding*/ 0, 3};
    p[0] = 0xB1;   // version 2, padding, extension, one CSRC
    RtpPacket r;
    ASSERT_TRUE(RtpPacket::Parse(p.data(), p.size(), r));
    EXPECT_EQ(r.payloadLength, 1u);
    EXPECT_EQ(r.payload[0], 0x41);
    p.back() = 200;   // padding longer than the packet
    EXPECT_FALSE(RtpPacket::Parse(p.data(), p.size(), r));
    const Bytes shortExt = {0x90, 96, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0xBE, 0xDE, 0, 9};
    EXPECT_FALSE(RtpPacket::Parse(shortExt.data(), shortExt.size(), r));
}

TEST(H264RtpDepacketizer, SingleStapAAndFuAAndDropsDamagedUnits)
{
    H264RtpDepacketizer d;
    Frames out;
    Bytes s;
    d.Packet(Packet({0x67, 1, 2}, 1, 10, false, s), false, out.writer);
    d.Packet(Packet({24, 0, 2, 0x68, 5, 0, 3, 0x06, 7, 8, 0, 9}, 2, 10, false, s), false, out.writer);   // last size bad
    d.Packet(Packet({0x7C, 0x85, 1, 2}, 3, 20, false, s), false, out.writer);   // FU-A start of IDR
    d.Packet(Packet({0x7C, 0x05, 3}, 4, 20, false, s), false, out.writer);
    d.Packet(Packet({0x7C, 0x45, 4}, 5, 20, true, s), false, out.writer);       // end
    d.Packet(Packet({0x5C, 0x81, 1}, 6, 30, false, s), false, out.writer);      // start of a P slice
    d.Packet(Packet({0x5C, 0x41, 2}, 8, 30, true, s), true, out.writer);        // its end, after a loss
    d.Packet(Packet({0x5C, 0x01, 2}, 9, 40, true, s), false, out.writer);       // middle without start
    ASSERT_EQ(out.done.size(), 4u);
    EXPECT_EQ(out.done[0], (Bytes{0x67, 1, 2}));
    EXPECT_EQ(out.done[1], (Bytes{0x68, 5}));
    EXPECT_EQ(out.done[2], (Bytes{0x06, 7, 8}));
    EXPECT_EQ(out.done[3], (Bytes{0x65, 1, 2, 3, 4}));
}

// The marker bit is the packet's: the unit that ends a marked packet has it;
// the other units of an aggregate, and a fragmented unit whose end came in
// an unmarked packet, do not.
TEST(H264RtpDepacketizer, TheMarkerGoesWithTheUnitThatEndsItsPacket)
{
    H264RtpDepacketizer d;
    Frames out;
    Bytes s;
    d.Packet(Packet({0x67, 1, 2}, 1, 10, true, s), false, out.writer);
    d.Packet(Packet({0x68, 3}, 2, 10, false, s), false, out.writer);
    d.Packet(Packet({24, 0, 2, 0x06, 5, 0, 2, 0x65, 6}, 3, 20, true, s), false, out.writer);
    d.Packet(Packet({24, 0, 2, 0x06, 7, 0, 2, 0x41, 8, 0, 9}, 4, 30, true, s), false, out.writer);   // last size bad
    d.Packet(Packet({0x7C, 0x81, 1}, 5, 40, false, s), false, out.writer);
    d.Packet(Packet({0x7C, 0x01, 2}, 6, 40, true, s), false, out.writer);    // marked, but the unit goes on
    d.Packet(Packet({0x7C, 0x41, 3}, 7, 40, false, s), false, out.writer);   // its end, unmarked
    d.Packet(Packet({0x7C, 0x81, 4}, 8, 50, false, s), false, out.writer);
    d.Packet(Packet({0x7C, 0x41, 5}, 9, 50, true, s), false, out.writer);
    const std::vector<Bytes> units = {{0x67, 1, 2}, {0x68, 3}, {0x06, 5}, {0x65, 6},      {0x06, 7},
                                      {0x41, 8},    {0x61, 1, 2, 3},       {0x61, 4, 5}};
    EXPECT_EQ(out.done, units);
    EXPECT_EQ(out.marked, (std::vector<bool>{true, false, false, true, false, true, false, true}));
}

TEST(FrameWriter, CountsWhatDoesNotFitAsTruncated)
{
    Frames out;
    uint8_t small[4];
    out.writer.SetTarget(small, sizeof small, &Frames::Done, &out);
    // Done copies from out.buffer, so only the count matters here.
    out.writer.Begin();
    const uint8_t data[10] = {};
    out.writer.Append(data, sizeof data);
    out.writer.Complete(0, false);
    ASSERT_EQ(out.truncated.size(), 1u);
    EXPECT_EQ(out.truncated[0], 6u);
}

TEST(Mpeg4RtpDepacketizer, FramesEndAtTheMarkerAndLossDropsToTheNext)
{
    Mpeg4RtpDepacketizer d;
    Frames out;
    Bytes s;
    d.Packet(Packet({0, 0, 1, 0xB6, 1}, 1, 1, false, s), false, out.writer);
    d.Packet(Packet({2}, 2, 1, true, s), false, out.writer);
    d.Packet(Packet({0, 0, 1, 0xB6, 3}, 3, 2, false, s), false, out.writer);
    d.Packet(Packet({4}, 5, 2, true, s), true, out.writer);   // lost 4: the frame goes
    d.Packet(Packet({0, 0, 1, 0xB6, 5}, 6, 3, true, s), false, out.writer);
    ASSERT_EQ(out.done.size(), 2u);
    EXPECT_EQ(out.done[0], (Bytes{0, 0, 1, 0xB6, 1, 2}));
    EXPECT_EQ(out.done[1], (Bytes{0, 0, 1, 0xB6, 5}));
}

Bytes JpegMain(uint32_t offset, uint8_t type, uint8_t q)
{
    return {0, static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset),
            type, q, 40, 30};
}

TEST(JpegRtpDepacketizer, RebuildsHeadersAndDropsFramesWithGaps)
{
    JpegRtpDepacketizer d;
    Frames out;
    Bytes s;
    Bytes first = JpegMain(0, 65, 50);   // 4:2:0 with restart markers, tables from Q
    first.insert(first.end(), {0, 8, 0xFF, 0xFF});   // restart interval 8
    first.insert(first.end(), {0x11, 0x22});
    d.Packet(Packet(first, 1, 9, false, s), false, out.writer);
    Bytes second = JpegMain(2, 65, 50);
    second.insert(second.end(), {0, 8, 0xFF, 0xFF, 0x33});
    d.Packet(Packet(second, 2, 9, true, s), false, out.writer);
    ASSERT_EQ(out.done.size(), 1u);
    const Bytes& jpeg = out.done[0];
    uint8_t expected[JpegRtpDepacketizer::kMaxHeaderBytes];
    uint8_t tables[128];
    JpegRtpDepacketizer::MakeTablesFromQ(50, tables);
    const size_t headerLen = JpegRtpDepacketizer::MakeHeaders(expected, 1, 320, 240, tables, 0, 8);
    ASSERT_EQ(jpeg.size(), headerLen + 3 + 2);
    EXPECT_TRUE(std::equal(expected, expected + headerLen, jpeg.begin()));
    EXPECT_EQ(jpeg[headerLen], 0x11);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9);   // EOI added
    EXPECT_EQ(tables[0], 16);   // Q 50 is the example table itself

    // A fragment whose offset leaves a gap drops the frame.
    Bytes a = JpegMain(0, 1, 50);
    a.push_back(1);
    d.Packet(Packet(a, 3, 10, false, s), false, out.writer);
    Bytes b = JpegMain(5, 1, 50);
    b.push_back(2);
    d.Packet(Packet(b, 4, 10, true, s), false, out.writer);
    EXPECT_EQ(out.done.size(), 1u);

    // In-band tables too short for the precision they announce drop it too.
    Bytes c = JpegMain(0, 1, 255);
    c.insert(c.end(), {0, 3, 0, 128});
    c.insert(c.end(), 128, 1);
    d.Packet(Packet(c, 5, 11, true, s), false, out.writer);
    EXPECT_EQ(out.done.size(), 1u);
}

class ReorderTest : public ::testing::Test {
protected:
    TaskScheduler scheduler;
    UsageEnvironment env{scheduler};
    RtpSource source{env, std::make_unique<Mpeg4RtpDepacketizer>(), 96, 90000};
    uint8_t buffer[256];
    std::vector<Bytes> frames;

    void SetUp() override { Ask(); }
    void Ask()
    {
        source.getNextFrame(buffer, sizeof buffer, &Got, this, nullptr, nullptr);
    }
    static void Got(void* self, unsigned size, unsigned, timeval, unsigned)
    {
        auto* t = static_cast<ReorderTest*>(self);
        t->frames.emplace_back(t->buffer, t->buffer + size);
        t->Ask();
    }
    void Send(uint16_t seq, uint8_t value, uint32_t ssrc = 0x01020304)
    {
        Bytes s;
        Packet({value}, seq, seq, true, s, ssrc);
        source.HandlePacket(s.data(), s.size());
    }
};

TEST_F(ReorderTest, PutsPacketsBackInOrderAndSkipsLostOnesAfterTheThreshold)
{
    source.setPacketReorderingThresholdTime(50000);
    Send(65534, 1);
    Send(0, 3);        // across the wrap, one ahead
    Send(65535, 2);    // fills the gap
    Send(65535, 2);    // duplicate
    Send(2, 5);        // 1 is lost
    Send(3, 6);
    EXPECT_EQ(frames.size(), 3u) << "held back while 1 may still come";
    for (int i = 0; i < 20 && frames.size() < 4; ++i)
        scheduler.SingleStep(10000);
    // After the threshold 1 is given up; 2 may be the tail of a damaged
    // frame and goes too, 3 starts afresh.
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], Bytes{1});
    EXPECT_EQ(frames[1], Bytes{2});
    EXPECT_EQ(frames[2], Bytes{3});
    EXPECT_EQ(frames[3], Bytes{6});
    EXPECT_EQ(source.stats().packetsReceived, 6u);
}

// A camera restarting its encoder sends under a new SSRC with numbers of its
// own: below the old ones they are no duplicates, above them no loss to wait
// for.
TEST_F(ReorderTest, ANewSsrcStartsTheOrderAfresh)
{
    // Each sender starts this far from where the one before it would go on.
    const int offsets[] = {-2900, 2900, -1, 2};
    uint16_t next = 10000;
    uint32_t ssrc = 0x01020304;
    for (uint16_t i = 0; i < 3; ++i)
        Send(next++, 1, ssrc);
    for (const int offset : offsets) {
        SCOPED_TRACE(offset);
        ++ssrc;
        next = static_cast<uint16_t>(next + offset);
        const size_t before = frames.size();
        for (uint8_t v = 10; v < 13; ++v)
            Send(next++, v, ssrc);
        // No step of the scheduler: nothing may wait for the threshold. The
        // first packet goes as after a loss (it may continue a frame the old
        // sender's end never reached); the rest come in order.
        ASSERT_EQ(frames.size(), before + 2);
        EXPECT_EQ(frames[before], Bytes{11});
        EXPECT_EQ(frames[before + 1], Bytes{12});
        EXPECT_EQ(source.stats().ssrc, ssrc);
        EXPECT_EQ(source.stats().packetsReceived, 3u);
    }
}

// Comfort noise, events or FEC of the same sender take sequence numbers too:
// they are no loss and hold nothing back. Another sender's are not counted.
TEST_F(ReorderTest, OtherPayloadTypesOfTheSenderKeepTheirPlaceInTheSequence)
{
    Send(10, 1);
    Bytes s;
    Packet({0x20}, 11, 11, false, s);
    s[1] = 13;   // comfort noise
    source.HandlePacket(s.data(), s.size());
    Packet({0x20}, 500, 12, false, s);
    s[1] = 13;
    s[11] = 9;   // another SSRC
    source.HandlePacket(s.data(), s.size());
    Send(12, 2);
    ASSERT_EQ(frames.size(), 2u) << "12 was held back as if 11 were lost";
    EXPECT_EQ(frames[1], Bytes{2});
    EXPECT_EQ(source.stats().packetsReceived, 3u);
    EXPECT_EQ(source.stats().maxExtSeq & 0xFFFF, 12u);
}

} // namespace
} // namespace kambri::rtsp
