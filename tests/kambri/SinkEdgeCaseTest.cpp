// The frame sink's edge cases, fed through the scripted server: what a sink
// delivers (types, picture sizes) and what KAMBRI_GetSprop reports, for the
// SDP and the frames of each row; and an RTP/JPEG picture whose single
// in-band table serves luma and chroma.
#include "KambriTestSupport.h"
#include "ScriptedRtspServer.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>

namespace kambri::test {
namespace {

using namespace std::chrono_literals;

std::string Sdp(const std::string& media)
{
    return "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=sink\r\nt=0 0\r\na=control:*\r\n" + media + "a=control:trackID=1\r\n";
}

// Writes bit fields most significant bit first.
class Bits {
public:
    Bits& Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0)
                bytes_.push_back(0);
            if ((value >> i) & 1)
                bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
            ++used_;
        }
        return *this;
    }
    Bytes Done() { return bytes_; }

private:
    Bytes bytes_;
    size_t used_ = 0;
};

// A video object and a rectangular video object layer of width x height,
// without a visual object sequence in front.
Bytes VoVol(uint32_t width, uint32_t height)
{
    Bytes out = {0, 0, 1, 0x00, 0, 0, 1, 0x20};
    Bits b;
    b.Put(0, 1).Put(1, 8).Put(0, 1).Put(1, 4).Put(0, 1);   // random access, type, no id, square pixels, no control
    b.Put(0, 2).Put(1, 1).Put(25, 16).Put(1, 1).Put(0, 1);  // rectangular, marker, resolution 25, marker, no fixed rate
    b.Put(1, 1).Put(width, 13).Put(1, 1).Put(height, 13).Put(1, 1);
    const Bytes bits = b.Done();
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes kGov = {0, 0, 1, 0xB3, 0x00, 0x10, 0x20};
const Bytes kVop = {0, 0, 1, 0xB6, 0x10, 0x11};

// A small JPEG: SOI, one table, the start of frame (baseline C0 or
// progressive C2) of 320 x 240, and EOI.
Bytes Jpeg(uint8_t startOfFrame)
{
    Bytes j = {0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00};
    j.insert(j.end(), 64, 1);
    j.insert(j.end(), {0xFF, startOfFrame, 0x00, 0x11, 0x08, 0x00, 0xF0, 0x01, 0x40, 0x03, 0x01, 0x22, 0x00, 0x02,
                       0x11, 0x00, 0x03, 0x11, 0x00, 0xFF, 0xD9});
    return j;
}

struct Sprop {
    std::string sps;
    std::string pps;
};

struct SinkCase {
    const char* name;
    std::string media;           // the SDP's media section, without control
    uint8_t payloadType;
    std::vector<Bytes> frames;   // one RTP packet each, marker set
    std::vector<uint32_t> types; // the frame types delivered, in order
    uint32_t width;              // of the last frame delivered
    uint32_t height;
    std::optional<Sprop> sprop;  // what KAMBRI_GetSprop reports at the end (none: false)
};

// A Baseline 320x240 SPS and its PPS, as x264 writes them, and in Base64.
const std::string kSpsB64 = "Z0LADdkBQfsBEAAAAwAQAAADAyDxQqSA";
const std::string kPpsB64 = "aMuDyyA=";
const Bytes kSps = {0x67, 0x42, 0xC0, 0x0D, 0xD9, 0x01, 0x41, 0xFB, 0x01, 0x10, 0x00, 0x00,
                    0x03, 0x00, 0x10, 0x00, 0x00, 0x03, 0x03, 0x20, 0xF1, 0x42, 0xA4, 0x80};
const Bytes kPps = {0x68, 0xCB, 0x83, 0xCB, 0x20};

std::string Str(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

std::string Hex(const Bytes& b)
{
    std::string out;
    for (const uint8_t v : b) {
        out += "0123456789ABCDEF"[v >> 4];
        out += "0123456789ABCDEF"[v & 15];
    }
    return out;
}

const Bytes kPVop = {0, 0, 1, 0xB6, 0x50, 0x11};   // vop_coding_type 1 (kVop is 0, intra)

const SinkCase kSinkCases[] = {
    {"SpropWithOnePieceStoresNothing",
     "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 packetization-mode=1;sprop-parameter-sets=" +
         kSpsB64 + "\r\n",
     96,
     {{0x65, 0x88}},
     {KAMBRI_FRAME_H264_I},
     0,
     0,
     std::nullopt},
    {"SpropWithTwoPiecesStoresBoth",
     "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 sprop-parameter-sets=" + kSpsB64 + "," + kPpsB64 +
         "\r\n",
     96,
     {{0x65, 0x88}},
     {KAMBRI_FRAME_H264_I},
     320,
     240,
     Sprop{Str(kSps), Str(kPps)}},
    // A PPS first is stored and typed, and changes nothing else; the SPS
    // after it completes the pair.
    {"PpsBeforeAnySps",
     "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=x-dimensions:640,480\r\n",
     96,
     {kPps, {0x65, 0x88}, kSps},
     {KAMBRI_FRAME_H264_PPS, KAMBRI_FRAME_H264_I, KAMBRI_FRAME_H264_SPS},
     320,
     240,
     Sprop{Str(kSps), Str(kPps)}},
    {"PpsAloneIsNoPair",
     "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=x-dimensions:640,480\r\n",
     96,
     {kPps, {0x41, 0x9A}},
     {KAMBRI_FRAME_H264_PPS, KAMBRI_FRAME_H264_P},
     640,
     480,
     std::nullopt},
    // JPEG frames that arrive whole (a stream typed by its content): a
    // progressive one is never delivered, a baseline one sets the size.
    {"ProgressiveJpegNeverDelivered",
     "m=application 0 RTP/AVP 99\r\na=rtpmap:99 X-FRAMES/90000\r\n",
     99,
     {Jpeg(0xC2), Jpeg(0xC0), Jpeg(0xC2)},
     {KAMBRI_FRAME_JPEG},
     320,
     240,
     std::nullopt},
    // MPEG-4 typed by the first configuration or VOP a frame carries.
    {"Mpeg4Typing",
     "m=video 0 RTP/AVP 96\r\na=rtpmap:96 MP4V-ES/90000\r\n",
     96,
     {
         Concat({VoVol(352, 288), kGov, kVop}),               // VO + VOL, no VOS: configuration
         Concat({kGov, kVop}),                                 // group of VOP before the I-VOP
         kVop,                                                 // a VOP
         {0, 0, 0, 1, 0xB6, 0x22},                             // 00 00 00 ...
         kGov,                                                 // headers only
         Concat({{0, 0, 1, 0xB2, 'x', 'y', 0}, kVop}),         // user data first
         {0x12, 0x34, 0x56, 0x78},                             // no start code at all
         Concat({{0, 0, 1, 0xB0, 0x01, 0, 0, 1, 0xB5, 0x09}, VoVol(176, 144)}),   // VOS, VO, VOL
     },
     {KAMBRI_FRAME_MPEG4_VOS, KAMBRI_FRAME_MPEG4_VOP, KAMBRI_FRAME_MPEG4_VOP, KAMBRI_FRAME_MPEG4_VOP,
      KAMBRI_FRAME_MPEG4_VOP, KAMBRI_FRAME_MPEG4_VOP, KAMBRI_FRAME_MPEG4_OTHER, KAMBRI_FRAME_MPEG4_VOS},
     176,
     144,
     std::nullopt},
    // The configuration only in the SDP goes ahead of the first I-VOP, once;
    // the P-VOP before it is no place to start.
    {"Mpeg4ConfigOnlyInSdp",
     "m=video 0 RTP/AVP 96\r\na=rtpmap:96 MP4V-ES/90000\r\na=fmtp:96 profile-level-id=1;config=" +
         Hex(VoVol(352, 288)) + "\r\n",
     96,
     {kPVop, kVop, kPVop, kVop},
     {KAMBRI_FRAME_MPEG4_VOP, KAMBRI_FRAME_MPEG4_VOS, KAMBRI_FRAME_MPEG4_VOP, KAMBRI_FRAME_MPEG4_VOP,
      KAMBRI_FRAME_MPEG4_VOP},
     352,
     288,
     std::nullopt},
    // One in band first: the SDP's is not sent.
    {"Mpeg4ConfigInBandBeforeTheSdps",
     "m=video 0 RTP/AVP 96\r\na=rtpmap:96 MP4V-ES/90000\r\na=fmtp:96 config=" + Hex(VoVol(352, 288)) + "\r\n",
     96,
     {Concat({VoVol(176, 144), kVop}), kVop},
     {KAMBRI_FRAME_MPEG4_VOS, KAMBRI_FRAME_MPEG4_VOP},
     176,
     144,
     std::nullopt},
};

void PrintTo(const SinkCase& c, std::ostream* os)
{
    *os << c.name;
}

class SinkEdgeCase : public ::testing::TestWithParam<SinkCase> {};

TEST_P(SinkEdgeCase, DeliversAndStoresWhatTheFramesSay)
{
    const SinkCase& c = GetParam();
    const std::string sdp = Sdp(c.media);
    StandardPlayback playback(sdp);
    ASSERT_TRUE(playback.ready);
    ScriptedRtspServer& server = playback.server;
    FrameCollector& collector = playback.collector;
    const KAMBRI_SESSION session = playback.player.session();
    uint16_t seq = 0;
    for (const Bytes& f : c.frames) {
        server.SendInterleaved(0, RtpPacketBytes(c.payloadType, seq, seq * 3600u, true, f));
        ++seq;
    }
    // Rows whose last frame is dropped end on the quiet time.
    const auto frames = collector.WaitFor(c.types.size(), 5s, 1000ms);
    ASSERT_EQ(frames.size(), c.types.size());
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i].header.frameType, c.types[i]) << "frame " << i;
    EXPECT_EQ(frames.back().header.width, c.width);
    EXPECT_EQ(frames.back().header.height, c.height);

    unsigned char* sps = nullptr;
    unsigned char* pps = nullptr;
    uint32_t spsLength = 0;
    uint32_t ppsLength = 0;
    const bool have = KAMBRI_GetSprop(session, sps, spsLength, pps, ppsLength);
    ASSERT_EQ(have, c.sprop.has_value());
    if (have) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(sps), spsLength), c.sprop->sps);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(pps), ppsLength), c.sprop->pps);
    }
    EXPECT_EQ(playback.events.count(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, SinkEdgeCase, ::testing::ValuesIn(kSinkCases),
                         [](const auto& p) { return std::string(p.param.name); });

// What KAMBRI_GetSprop hands out never changes under the caller: a new SPS
// in band is reported by the next call, at another address.
TEST(SinkParameterSets, WhatWasHandedOutStaysAsItWas)
{
    const std::string sdp = Sdp("m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=fmtp:96 sprop-parameter-sets=" +
                                kSpsB64 + "," + kPpsB64 + "\r\n");
    StandardPlayback playback(sdp);
    ASSERT_TRUE(playback.ready);
    ScriptedRtspServer& server = playback.server;
    FrameCollector& collector = playback.collector;
    const KAMBRI_SESSION session = playback.player.session();
    server.SendInterleaved(0, RtpPacketBytes(96, 0, 0, true, {0x65, 0x88}));
    ASSERT_EQ(collector.WaitFor(1, 5s).size(), 1u);
    unsigned char* sps = nullptr;
    unsigned char* pps = nullptr;
    uint32_t spsLength = 0;
    uint32_t ppsLength = 0;
    ASSERT_TRUE(KAMBRI_GetSprop(session, sps, spsLength, pps, ppsLength));
    const std::string first(reinterpret_cast<char*>(sps), spsLength);
    EXPECT_EQ(first, Str(kSps));

    Bytes other = kSps;
    other[3] = 0x28;   // another level
    server.SendInterleaved(0, RtpPacketBytes(96, 1, 3600, true, other));
    ASSERT_EQ(collector.WaitFor(2, 5s).size(), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sps), spsLength), first) << "the copy handed out changed";
    unsigned char* sps2 = nullptr;
    unsigned char* pps2 = nullptr;
    uint32_t spsLength2 = 0;
    uint32_t ppsLength2 = 0;
    ASSERT_TRUE(KAMBRI_GetSprop(session, sps2, spsLength2, pps2, ppsLength2));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sps2), spsLength2), Str(other));
    EXPECT_NE(sps2, sps);
    EXPECT_EQ(pps2, pps) << "an unchanged PPS keeps its copy";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(sps), spsLength), first);
}

// A JPEG packet with Q >= 128 that carries one 64-byte table for a 4:2:0
// picture (as ffmpeg's encoder writes it: one table for all components):
// the table serves luma and chroma, and the picture decodes as the source.
// A side past 2,040 pixels comes as 0 in the RTP header and its size from
// the SDP's x-dimensions.
void PlayOneJpegWithOneTable(unsigned width, unsigned height)
{
    if (::access(KAMBRI_FFMPEG, X_OK) != 0)
        VARKEL_GTEST_MISSING("ffmpeg");
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    const std::string source = TempDir() + "/single-table-" + size + ".jpg";
    ASSERT_TRUE(RunQuiet({KAMBRI_FFMPEG, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                          "testsrc=size=" + size + ":rate=25", "-frames:v", "1", "-c:v", "mjpeg", "-pix_fmt",
                          "yuvj420p", "-huffman", "default", "-q:v", "4", source}));
    const std::string jpeg = ReadFile(source);
    // The one table and the scan data behind the start of scan.
    std::string table;
    std::string scan;
    for (size_t i = 2; i + 4 <= jpeg.size();) {
        ASSERT_EQ(static_cast<uint8_t>(jpeg[i]), 0xFF);
        const auto marker = static_cast<uint8_t>(jpeg[i + 1]);
        const size_t length = (static_cast<uint8_t>(jpeg[i + 2]) << 8) | static_cast<uint8_t>(jpeg[i + 3]);
        if (marker == 0xDB) {
            ASSERT_EQ(length, 67u) << "the source must hold exactly one 8-bit table";
            table = jpeg.substr(i + 5, 64);
        } else if (marker == 0xDA) {
            scan = jpeg.substr(i + 2 + length);
            break;
        }
        i += 2 + length;
    }
    ASSERT_EQ(table.size(), 64u);
    ASSERT_GT(scan.size(), 100u);

    const bool large = width > 2040 || height > 2040;
    const std::string sdp =
        Sdp("m=video 0 RTP/AVP 26\r\na=rtpmap:26 JPEG/90000\r\n" +
            (large ? "a=x-dimensions:" + std::to_string(width) + "," + std::to_string(height) + "\r\n" : ""));
    StandardPlayback playback(sdp);
    ASSERT_TRUE(playback.ready);
    ScriptedRtspServer& server = playback.server;
    FrameCollector& collector = playback.collector;
        const size_t piece = 1000;
    uint16_t seq = 0;
    for (size_t at = 0; at < scan.size(); at += piece) {
        Bytes p = {0, static_cast<uint8_t>(at >> 16), static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at), 1, 255,
                   static_cast<uint8_t>(width > 2040 ? 0 : width / 8),
                   static_cast<uint8_t>(height > 2040 ? 0 : height / 8)};
        if (at == 0) {
            p.insert(p.end(), {0, 0, 0, 64});   // precision 0, one table of 64 bytes
            p.insert(p.end(), table.begin(), table.end());
        }
        const std::string part = scan.substr(at, piece);
        p.insert(p.end(), part.begin(), part.end());
        server.SendInterleaved(0, RtpPacketBytes(26, seq++, 9000, at + piece >= scan.size(), p));
    }
    const auto frames = collector.WaitFor(1, 5s);
    ASSERT_EQ(frames.size(), 1u) << "the picture with one in-band table was dropped";
    // Counted now: once the script goes quiet, the data time-out may rightly
    // fire while ffmpeg decodes below on a slow machine.
    EXPECT_EQ(playback.events.count(), 0);
    EXPECT_EQ(frames[0].header.frameType, KAMBRI_FRAME_JPEG);
    EXPECT_EQ(frames[0].header.width, width);
    EXPECT_EQ(frames[0].header.height, height);

    const std::string received = TempDir() + "/single-table-received-" + size + ".jpg";
    WriteFile(received, frames[0].payload);
    auto decode = [](const std::string& file) {
        const std::string out = file + ".rgb";
        EXPECT_TRUE(RunQuiet({KAMBRI_FFMPEG, "-nostdin", "-loglevel", "error", "-y", "-i", file, "-f", "rawvideo",
                              "-pix_fmt", "rgb24", out}));
        return ReadFile(out);
    };
    const std::string got = decode(received);
    const std::string want = decode(source);
    ASSERT_EQ(got.size(), size_t{width} * height * 3u);
    ASSERT_EQ(want.size(), got.size());
    uint64_t difference = 0;
    for (size_t i = 0; i < got.size(); ++i)
        difference += static_cast<uint64_t>(std::abs(static_cast<uint8_t>(got[i]) - static_cast<uint8_t>(want[i])));
    EXPECT_LE(difference / got.size(), 1u) << "the pixels differ from the source";
}

TEST(SinkJpeg, ASingleInBandTableServesBothComponents)
{
    if (::access(KAMBRI_FFMPEG, X_OK) != 0)
        VARKEL_GTEST_MISSING("ffmpeg");
    PlayOneJpegWithOneTable(320, 240);
    PlayOneJpegWithOneTable(2560, 1440);
    PlayOneJpegWithOneTable(320, 2048);
}

} // namespace
} // namespace kambri::test
