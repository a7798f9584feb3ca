// AVI recordings, checked with ffprobe and ffmpeg.
#include "CAVIFile.h"
#include "CWriteAVI.h"
#include "ChildProcess.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

namespace varkel::streamer::test {
namespace {

using varkel::test::ChildProcess;
using varkel::test::TestMedia;

std::atomic<int64_t> g_nowMs{1000000};
int64_t FakeNow() { return g_nowMs.load(); }

class AviTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/varkel-avi-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        g_nowMs = 1000000;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    static std::string Probe(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {"/usr/bin/ffprobe", "-v", "error"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto r = ChildProcess::Run(argv, std::chrono::seconds(60));
        EXPECT_EQ(r.exitCode, 0);
        return r.out;
    }
    static std::string Entry(const std::string& file, const std::string& stream, const std::string& entry)
    {
        std::string out = Probe({"-select_streams", stream, "-show_entries", "stream=" + entry, "-of",
                                 "default=noprint_wrappers=1:nokey=1", file});
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
    static double Number(const std::string& text)
    {
        try {
            return std::stod(text);
        } catch (const std::exception&) {
            ADD_FAILURE() << "not a number: '" << text << "'";
            return -1;
        }
    }
    // Presentation times of the non-empty video packets.
    static std::vector<double> VideoTimes(const std::string& file)
    {
        std::istringstream in(Probe({"-select_streams", "v", "-show_entries", "packet=dts_time,size", "-of",
                                     "csv=p=0", file}));
        std::vector<double> times;
        std::string line;
        while (std::getline(in, line)) {
            const size_t comma = line.find(',');
            if (comma == std::string::npos || Number(line.substr(comma + 1)) == 0)
                continue;
            times.push_back(Number(line.substr(0, comma)));
        }
        return times;
    }
    // True when ffmpeg decodes every stream without a word of complaint.
    static bool DecodesCleanly(const std::string& file)
    {
        const auto r = ChildProcess::Run({"/bin/sh", "-c", "/usr/bin/ffmpeg -nostdin -v error -i '" + file + "' -f null - 2>&1"},
                                         std::chrono::seconds(60));
        EXPECT_EQ(r.out, "");
        return r.exitCode == 0 && r.out.empty();
    }

    std::string dir_;
};

TEST_F(AviTest, MjpegAt25FpsWithMuLawAudio)
{
    const auto& jpegs = TestMedia::JpegFrames(320, 240, 25);
    const std::string tone = TestMedia::MuLawTone(40);
    const std::string file = Path("mjpeg.avi");
    {
        CWriteAVI recorder(file, FakeNow);
        recorder.Feed(kFramePcmu, Bytes(tone), 320, 240);   // before any video: not recorded
        EXPECT_FALSE(recorder.HasFile());
        for (const auto& jpeg : jpegs) {
            recorder.Feed(kFrameMjpeg, Bytes(jpeg), 320, 240);
            recorder.Feed(kFramePcmu, Bytes(tone), 320, 240);
            g_nowMs += 40;
        }
        EXPECT_TRUE(recorder.HasFile());
    }
    EXPECT_EQ(Entry(file, "v", "codec_tag_string"), "MJPG");
    EXPECT_EQ(Entry(file, "a", "codec_name"), "pcm_mulaw");
    EXPECT_EQ(Entry(file, "a", "sample_rate"), "8000");
    const auto times = VideoTimes(file);
    ASSERT_EQ(times.size(), 25u);
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.04, 0.0011) << i;
    const double video = Number(Entry(file, "v", "duration"));
    // Declared samples over the rate: one byte per G.711 sample.
    const double audio = Number(Entry(file, "a", "nb_frames")) / Number(Entry(file, "a", "sample_rate"));
    EXPECT_NEAR(audio, 1.0, 0.01);
    EXPECT_NEAR(video, audio, 0.06);
    EXPECT_TRUE(DecodesCleanly(file));
}

TEST_F(AviTest, FramesWithinOneTickGetConsecutivePositions)
{
    const auto& jpegs = TestMedia::JpegFrames(160, 120, 3);
    const std::string file = Path("burst.avi");
    {
        CWriteAVI recorder(file, FakeNow);
        for (const auto& jpeg : jpegs)
            recorder.Feed(kFrameMjpeg, Bytes(jpeg), 160, 120);
    }
    const auto times = VideoTimes(file);
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[1] - times[0], 0.01, 1e-6);
    EXPECT_NEAR(times[2] - times[1], 0.01, 1e-6);
}

void FeedH264(CWriteAVI& recorder, const std::vector<std::string>& units, bool merge, bool startWithP)
{
    std::string sps;
    std::string pps;
    const std::string sc("\x00\x00\x00\x01", 4);
    bool begun = !startWithP;
    for (const auto& u : units) {
        const int nal = TestMedia::NalType(u);
        if (!begun && nal != 1)
            continue;
        begun = true;
        const std::string unit = sc + u;
        uint32_t type = nal == 7 ? kFrameSps : nal == 8 ? kFramePps : nal == 5 ? kFrameI : kFrameP;
        if (nal == 6)
            continue;
        if (merge && type == kFrameSps) {
            sps = unit;
            continue;
        }
        if (merge && type == kFramePps) {
            pps = unit;
            continue;
        }
        const std::string frame = merge && type == kFrameI ? sps + pps + unit : unit;
        recorder.Feed(type, Bytes(frame), 320, 240);
        g_nowMs += 40;
    }
}

TEST_F(AviTest, H264RecordingsStartAtAKeyFrameAndDecode)
{
    const auto& units = TestMedia::H264Units(320, 240, 20, 10);
    for (bool merge : {false, true}) {
        const std::string file = Path(merge ? "merged.avi" : "plain.avi");
        {
            CWriteAVI recorder(file, FakeNow);
            FeedH264(recorder, units, merge, true);
        }
        EXPECT_EQ(Entry(file, "v", "codec_tag_string"), "H264") << merge;
        // Opened by a P frame: nothing before the second GOP's head is written.
        const auto times = VideoTimes(file);
        EXPECT_EQ(times.size(), 10u) << merge;   // parameter sets travel with their picture
        EXPECT_TRUE(DecodesCleanly(file)) << merge;
        const std::string frames = Probe({"-count_frames", "-select_streams", "v", "-show_entries",
                                          "stream=nb_read_frames", "-of", "csv=p=0", file});
        EXPECT_EQ(Number(frames), 10) << merge;
    }
}

TEST_F(AviTest, OnlyKeyTypesAreFlagged)
{
    const std::string sc("\x00\x00\x00\x01", 4);
    EXPECT_TRUE(CWriteAVI::IsKeyFrame(kFrameMjpeg, Bytes("x")));
    EXPECT_TRUE(CWriteAVI::IsKeyFrame(kFrameSps, Bytes(sc + "\x67")));
    EXPECT_TRUE(CWriteAVI::IsKeyFrame(kFrameVos, Bytes("x")));
    EXPECT_TRUE(CWriteAVI::IsKeyFrame(kFrameI, Bytes(sc + "\x67\x64" + sc + "\x68" + sc + "\x65")));
    EXPECT_FALSE(CWriteAVI::IsKeyFrame(kFrameI, Bytes(sc + "\x65\xB8")));
    EXPECT_FALSE(CWriteAVI::IsKeyFrame(kFrameP, Bytes(sc + "\x41")));
    EXPECT_FALSE(CWriteAVI::IsKeyFrame(kFramePps, Bytes(sc + "\x68")));
    EXPECT_FALSE(CWriteAVI::IsKeyFrame(kFrameVop, Bytes("x")));
}

TEST_F(AviTest, EmptyNameOrUnwritablePathNeverMakesAFile)
{
    const auto& jpeg = TestMedia::JpegFrames(160, 120, 1).front();
    CWriteAVI unnamed("", FakeNow);
    unnamed.Feed(kFrameMjpeg, Bytes(jpeg), 160, 120);
    EXPECT_FALSE(unnamed.HasFile());
    CWriteAVI nowhere(Path("missing/dir/x.avi"), FakeNow);
    nowhere.Feed(kFrameMjpeg, Bytes(jpeg), 160, 120);
    EXPECT_FALSE(nowhere.HasFile());
}

TEST_F(AviTest, StreamRecordsWhatItsSourcePushes)
{
    const auto& jpegs = TestMedia::JpegFrames(160, 120, 5);
    const std::string file = Path("stream.avi");
    FakeStream s;
    s.SetRecorderClock(FakeNow);
    s.UpdateResolution(160, 120);
    s.StartAVIWrite(file.c_str());
    EXPECT_FALSE(s.IsAVIWriting());   // made at the first video frame
    for (const auto& jpeg : jpegs) {
        s.PushFrame(kFrameMjpeg, {Bytes(jpeg)});
        g_nowMs += 100;
    }
    EXPECT_TRUE(s.IsAVIWriting());
    s.StopAVIWrite();
    EXPECT_FALSE(s.IsAVIWriting());
    EXPECT_EQ(Entry(file, "v", "width"), "160");
    EXPECT_EQ(VideoTimes(file).size(), 5u);
    EXPECT_TRUE(DecodesCleanly(file));
}

} // namespace
} // namespace varkel::streamer::test
