// The last pictures of a finite RTSP stream: a camera (the scripted server,
// RTP interleaved on TCP) sends x264's pictures paced so that nothing is
// dropped, then falls silent, says BYE, sends TEARDOWN, closes the
// connection, or says nothing until the data time-out. A picture ends at its
// RTP marker bit, so a camera that sets it gets every picture decoded, also
// while it is silent; one that sets none, or sets it where no picture ends,
// gets every picture but the last until its stream ends, and then the last.
// Raw records come all, as they did. Every decoded picture is FFmpeg's.
#include "CRTSPStreamCtrl.h"
#include "EncodedSource.h"
#include "ScriptedRtspServer.h"
#include "StreamTestSupport.h"
#include "TestBase64.h"

#include <gtest/gtest.h>

namespace varkel::streamer::test {
namespace {

using namespace std::chrono_literals;
using kambri::test::ScriptedRtspServer;

// The largest RTP payload a NAL unit goes in whole; larger ones go as FU-A.
constexpr size_t kPayloadMax = 1400;

using Payload = std::vector<uint8_t>;

enum class Marker {
    kLast,         // on the last packet of each picture (RFC 6184)
    kNone,         // never
    kEveryPacket,  // on every packet: parameter sets, SEI, every slice and fragment
};

using End = ScriptedRtspServer::StreamEnd;

struct Camera {
    Marker marker = Marker::kLast;
    bool audio = false;     // a G.711 packet between the packets of each picture
    bool sdpOnly = false;   // the parameter sets only in the SDP's sprop-parameter-sets
};

std::string Sdp(const EncodedSource& src, bool sdpOnly)
{
    std::string sdp = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=last\r\nt=0 0\r\na=control:*\r\n"
                      "m=video 0 RTP/AVP 96\r\na=rtpmap:96 H264/90000\r\na=control:trackID=1\r\n";
    if (sdpOnly) {
        std::string sets[2];
        for (const EncodedSource::Nal& nal : src.nals) {
            if ((nal.type == kFrameSps || nal.type == kFramePps) && sets[nal.type - kFrameSps].empty())
                sets[nal.type - kFrameSps] = varkel::test::Base64Encode(nal.bytes.substr(kStartCode.size()));
        }
        sdp += "a=fmtp:96 packetization-mode=1;sprop-parameter-sets=" + sets[0] + "," + sets[1] + "\r\n";
    }
    return sdp + "m=audio 0 RTP/AVP 0\r\na=control:trackID=2\r\n";
}

// Sends a camera's stream, picture by picture, as RTP on the interleaved
// channels: single NAL unit packets, FU-A for large units, the SPS and PPS
// of a picture together in one STAP-A.
class CameraSender {
public:
    CameraSender(ScriptedRtspServer& server, const Camera& camera, uint8_t video, uint8_t audio)
        : server_(server), camera_(camera), video_(video), audio_(audio)
    {
    }

    // The picture's units; the number of frames Kambri makes of them.
    size_t Picture(const EncodedSource& src, int picture)
    {
        std::vector<std::string> units;
        uint32_t time = 0;
        for (const EncodedSource::Nal& nal : src.nals) {
            if (nal.picture != picture || (camera_.sdpOnly && (nal.type == kFrameSps || nal.type == kFramePps)))
                continue;
            units.push_back(nal.bytes.substr(kStartCode.size()));
            time = nal.time;
        }
        size_t frames = 0;
        for (size_t i = 0; i < units.size(); ++i) {
            const bool last = i + 1 == units.size();
            const bool pair = !last && units[i][0] == 0x67 && units[i + 1][0] == 0x68;
            if (pair) {
                Payload stap = {24};
                for (const std::string& unit : {units[i], units[i + 1]}) {
                    stap.push_back(static_cast<uint8_t>(unit.size() >> 8));
                    stap.push_back(static_cast<uint8_t>(unit.size()));
                    stap.insert(stap.end(), unit.begin(), unit.end());
                }
                Send(stap, time, camera_.marker == Marker::kEveryPacket);
                ++i;
                frames += 2;
            } else {
                SendUnit(units[i], time, last);
                ++frames;
            }
            if (i == 0 && camera_.audio) {
                Send(audio_, Payload(160, 0x7F), audioTime_, false);
                audioTime_ += 160;
                ++frames;
            }
        }
        return frames;
    }

private:
    void SendUnit(const std::string& unit, uint32_t time, bool lastOfPicture)
    {
        const bool every = camera_.marker == Marker::kEveryPacket;
        const bool ends = lastOfPicture && camera_.marker == Marker::kLast;
        if (unit.size() <= kPayloadMax) {
            Send(Payload(unit.begin(), unit.end()), time, every || ends);
            return;
        }
        const uint8_t header = static_cast<uint8_t>(unit[0]);
        for (size_t at = 1; at < unit.size(); at += kPayloadMax) {
            const size_t n = std::min(kPayloadMax, unit.size() - at);
            const bool first = at == 1;
            const bool end = at + n == unit.size();
            Payload fu = {static_cast<uint8_t>((header & 0xE0) | 28),
                        static_cast<uint8_t>((first ? 0x80 : 0) | (end ? 0x40 : 0) | (header & 0x1F))};
            fu.insert(fu.end(), unit.begin() + static_cast<ptrdiff_t>(at),
                      unit.begin() + static_cast<ptrdiff_t>(at + n));
            Send(fu, time, every || (ends && end));
        }
    }
    void Send(const Payload& payload, uint32_t time, bool marker) { Send(video_, payload, time, marker); }
    void Send(uint8_t channel, const Payload& payload, uint32_t time, bool marker)
    {
        const bool video = channel == video_;
        uint16_t& seq = video ? videoSeq_ : audioSeq_;
        server_.SendInterleaved(channel, kambri::test::RtpPacketBytes(video ? 96 : 0, seq++, time, marker, payload,
                                                                      video ? 0x11223344u : 0xA0D10u));
    }

    ScriptedRtspServer& server_;
    const Camera camera_;
    const uint8_t video_;
    const uint8_t audio_;
    uint16_t videoSeq_ = 1;
    uint16_t audioSeq_ = 1;
    uint32_t audioTime_ = 0;
};

// Keeps the video records the stream delivers (decoded pictures, or raw
// records) and counts its disconnect events.
class VideoSink {
public:
    static int32_t Callback(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
    {
        auto* self = reinterpret_cast<VideoSink*>(user);
        std::lock_guard<std::mutex> lock(self->lock_);
        if (IsVideo(info->type) && info->data != nullptr)
            self->records_.emplace_back(reinterpret_cast<const char*>(info->data), info->dataSize);
        return 1;
    }
    uintptr_t user() { return reinterpret_cast<uintptr_t>(this); }
    std::vector<std::string> Records()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return records_;
    }
    size_t Count()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return records_.size();
    }

private:
    std::mutex lock_;
    std::vector<std::string> records_;
};

struct LastCase {
    const char* name;
    Shape shape;
    Camera camera;
    End end;
    int32_t output;
    int missing;   // decoded pictures that never come
    bool timeout = false;   // the stream's data time-out is 1 s
};

void PrintTo(const LastCase& c, std::ostream* os) { *os << c.name; }

const Shape kThreeSlices{10, 3, 30, ""};
const Shape kBPictures{12, 3, 30, "b-adapt=0", 25, 2};

const LastCase kLastCases[] = {
    {"MarkedSilent", kThreeSlices, {}, End::kSilence, STREAM_OUTPUT_YUV420, 0},
    {"MarkedBye", kThreeSlices, {}, End::kBye, STREAM_OUTPUT_YUV420, 0},
    {"MarkedTeardown", kThreeSlices, {}, End::kTeardown, STREAM_OUTPUT_YUV420, 0},
    {"MarkedClosed", kThreeSlices, {}, End::kClose, STREAM_OUTPUT_BGR24, 0},
    {"UnmarkedSilent", kThreeSlices, {Marker::kNone}, End::kSilence, STREAM_OUTPUT_YUV420, 1},
    {"UnmarkedBye", kThreeSlices, {Marker::kNone}, End::kBye, STREAM_OUTPUT_YUV420, 0},
    {"UnmarkedTeardown", kThreeSlices, {Marker::kNone}, End::kTeardown, STREAM_OUTPUT_YUV420, 0},
    {"UnmarkedClosed", kThreeSlices, {Marker::kNone}, End::kClose, STREAM_OUTPUT_YUV420, 0},
    {"UnmarkedTimeout", kThreeSlices, {Marker::kNone}, End::kSilence, STREAM_OUTPUT_YUV420, 0, true},
    // Marks where no picture ends: they never split one.
    {"EveryPacketMarkedSilent", kThreeSlices, {Marker::kEveryPacket}, End::kSilence, STREAM_OUTPUT_YUV420, 1},
    {"EveryPacketMarkedBye", kThreeSlices, {Marker::kEveryPacket}, End::kBye, STREAM_OUTPUT_YUV420, 0},
    {"AudioBetweenPacketsSdpOnlySilent", kThreeSlices, {Marker::kLast, true, true}, End::kSilence,
     STREAM_OUTPUT_YUV420, 0},
    // B pictures (RTP times in presentation order): the decoder gives the
    // ones it holds back once the stream has ended.
    {"BPicturesBye", kBPictures, {}, End::kBye, STREAM_OUTPUT_YUV420, 0},
    {"BPicturesClosed", kBPictures, {}, End::kClose, STREAM_OUTPUT_YUV420, 0},
    {"BPicturesTimeout", kBPictures, {Marker::kLast, true, false}, End::kSilence, STREAM_OUTPUT_YUV420, 0, true},
    {"SixtyASecondSilent", {30, 1, 60, "", 60}, {}, End::kSilence, STREAM_OUTPUT_YUV420, 0},
    {"IntraRefreshSilent", {30, 1, 40, "intra-refresh=1"}, {}, End::kSilence, STREAM_OUTPUT_YUV420, 0},
    {"RawMarkedSilent", kThreeSlices, {}, End::kSilence, STREAM_OUTPUT_RAW, 0},
    {"RawUnmarkedSilent", kThreeSlices, {Marker::kNone}, End::kSilence, STREAM_OUTPUT_RAW, 0},
    {"RawBPicturesAudioSdpOnlySilent", kBPictures, {Marker::kLast, true, true}, End::kSilence, STREAM_OUTPUT_RAW,
     0},
};

class LastPictures : public ::testing::TestWithParam<LastCase> {};

TEST_P(LastPictures, ComeWhenTheirPictureOrTheStreamEnds)
{
    const LastCase& c = GetParam();
    const EncodedSource& src = MakeSource(c.shape);
    ASSERT_EQ(src.reference.size(), static_cast<size_t>(c.shape.frames));
    const std::string sdp = Sdp(src, c.camera.sdpOnly);
    ScriptedRtspServer server([&sdp](ScriptedRtspServer& s, const ScriptedRtspServer::Request& r) {
        ScriptedRtspServer::Standard(s, r, sdp);
    });
    TraceCapture trace;
    VideoSink sink;
    CRTSPStreamCtrl stream;
    StreamParams params;
    params.url = server.Url("/stream");
    params.method = STREAM_METHOD_RTSP_TCP;
    params.output = c.output;
    stream.SetParamsEx(sink.user(), &VideoSink::Callback, params);
    stream.SetTimeoutSeconds(c.timeout ? 1 : 60);
    ASSERT_TRUE(stream.Start());
    ASSERT_TRUE(server.WaitFor("PLAY", 10s));
    const int video = server.SetupNumber("trackID=1");
    const int audio = server.SetupNumber("trackID=2");
    ASSERT_GE(video, 0);
    ASSERT_GE(audio, 0);
    CameraSender camera(server, c.camera, static_cast<uint8_t>(video), static_cast<uint8_t>(audio));

    // Each picture once the one before has been handed on.
    size_t sent = 0;
    int64_t received = 0;
    for (int picture = 0; picture < c.shape.frames; ++picture) {
        sent += camera.Picture(src, picture);
        ASSERT_TRUE(WaitUntil(
            [&] {
                int32_t frames = 0;
                KAMBRI_GetReceivedFrameCount(stream.Session(), &frames, nullptr);
                received += frames;
                return received == static_cast<int64_t>(sent) && stream.Settled();
            },
            20s))
            << "picture " << picture << ": " << received << " of " << sent << " frames";
    }
    server.EndStream(c.end, static_cast<uint8_t>(video + 1));

    if (c.output == STREAM_OUTPUT_RAW) {
        // Every record as sent. Parameter sets only in the SDP come in front
        // of the first slice, and nothing comes before it (a decoder could
        // not start there).
        std::string expected;
        size_t records = 0;
        bool started = !c.camera.sdpOnly;
        for (const EncodedSource::Nal& nal : src.nals) {
            const int type = nal.bytes[kStartCode.size()] & 0x1F;
            if (c.camera.sdpOnly && (type == 7 || type == 8))
                continue;
            if (!started && type != 1 && type != 5)
                continue;
            if (!started) {
                for (const uint32_t set : {kFrameSps, kFramePps}) {
                    expected += std::find_if(src.nals.begin(), src.nals.end(), [set](const EncodedSource::Nal& n) {
                                    return n.type == set;
                                })->bytes;
                }
                records += 2;
                started = true;
            }
            expected += nal.bytes;
            ++records;
        }
        ASSERT_TRUE(WaitUntil([&] { return sink.Count() >= records; }, 20s)) << sink.Count() << " of " << records;
        EXPECT_FALSE(WaitUntil([&] { return sink.Count() > records; }, 500ms));
        std::string got;
        for (const std::string& record : sink.Records())
            got += record;
        EXPECT_TRUE(got == expected) << "the raw records are not the camera's";
    } else {
        const size_t pictures = src.reference.size() - static_cast<size_t>(c.missing);
        ASSERT_TRUE(WaitUntil([&] { return sink.Count() >= pictures; }, 20s))
            << sink.Count() << " of " << pictures << " pictures";
        // Room for one more, were it to come.
        EXPECT_FALSE(WaitUntil([&] { return sink.Count() > pictures; }, 1s)) << "the last picture came";
        const std::vector<std::string> got = sink.Records();
        std::string differs;
        for (size_t i = 0; i < got.size() && i < src.reference.size(); ++i) {
            const std::string& want = src.reference[i];
            if (c.output == STREAM_OUTPUT_YUV420 ? got[i] != want : got[i].size() != kWidth * kHeight * 3)
                differs += " " + std::to_string(i);
        }
        EXPECT_EQ(differs, "") << "pictures other than FFmpeg's";
    }
    EXPECT_EQ(stream.DroppedPictures(), 0u);
    EXPECT_EQ(trace.LostPictures(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cameras, LastPictures, ::testing::ValuesIn(kLastCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace varkel::streamer::test
