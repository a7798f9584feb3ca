// AVI recordings, checked with ffprobe and ffmpeg.
#include "CAVIFile.h"
#include "CWriteAVI.h"
#include "ChildProcess.h"
#include "KambriTestSupport.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"
#include "VarkelStreamer.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

namespace varkel::streamer::test {
namespace {

using varkel::test::ChildProcess;
using varkel::test::TestMedia;

// The clock the recorders read through FakeNow. It stands still unless a test adds to it, so
// frames fed without a step in between arrive at the same millisecond.
std::atomic<int64_t> g_nowMs{1000000};
int64_t FakeNow() { return g_nowMs.load(); }

// Gives each test its own temporary directory and a clock that starts at the same value, then
// offers helpers that read a finished file back through ffprobe and ffmpeg.
class AviTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/varkel-avi-XXXXXX";
        // A fatal failure here leaves SetUp before dir_ is set, and gtest then skips the test
        // body.
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        // The clock is a global that outlives the fixture, so the steps of the previous test have
        // to be undone.
        g_nowMs = 1000000;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Runs ffprobe with the given arguments and returns its output. A non-zero exit is recorded as
    // a non-fatal failure, so the caller still gets the text and its own checks add to the report.
    static std::string Probe(const std::vector<std::string>& args)
    {
        std::vector<std::string> argv = {"/usr/bin/ffprobe", "-v", "error"};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto r = ChildProcess::Run(argv, std::chrono::seconds(60));
        EXPECT_EQ(r.exitCode, 0);
        return r.out;
    }
    // Reads one field of the streams that match a specifier such as "v" or "a". The two output
    // options remove the section wrappers and the key, which leaves the bare value.
    static std::string Entry(const std::string& file, const std::string& stream, const std::string& entry)
    {
        std::string out = Probe({"-select_streams", stream, "-show_entries", "stream=" + entry, "-of",
                                 "default=noprint_wrappers=1:nokey=1", file});
        // ffprobe ends the value with a line break, which would make comparisons with plain
        // strings such as "MJPG" fail.
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
            out.pop_back();
        return out;
    }
    // Turns ffprobe text into a number. Text that is no number gives a test failure and -1 instead
    // of an exception. std::stod ignores what follows the number, so "10" with a line break after
    // it reads as 10.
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
        // ffprobe prints one line per packet, time first and then size, for example
        // "0.040000,5123". The time read is the decoding time, so the list follows the order of
        // the chunks in the file.
        std::istringstream in(Probe({"-select_streams", "v", "-show_entries", "packet=dts_time,size", "-of",
                                     "csv=p=0", file}));
        std::vector<double> times;
        std::string line;
        while (std::getline(in, line)) {
            const size_t comma = line.find(',');
            // A packet of size 0 carries no picture. Skipping it makes the length of the list the
            // number of pictures, and the difference between two neighbours spans the empty
            // packets between them.
            if (comma == std::string::npos || Number(line.substr(comma + 1)) == 0)
                continue;
            times.push_back(Number(line.substr(0, comma)));
        }
        return times;
    }
    // True when ffmpeg decodes every stream without a word of complaint.
    static bool DecodesCleanly(const std::string& file)
    {
        // The shell is needed for 2>&1, which puts ffmpeg's messages into the captured output. The
        // exit code alone is not enough, because ffmpeg can report a decoding error and still exit
        // with 0.
        const auto r = ChildProcess::Run({"/bin/sh", "-c", "/usr/bin/ffmpeg -nostdin -v error -i '" + file + "' -f null - 2>&1"},
                                         std::chrono::seconds(60));
        // Comparing the text here, besides returning false, puts ffmpeg's own message into the
        // test report.
        EXPECT_EQ(r.out, "");
        return r.exitCode == 0 && r.out.empty();
    }

    std::string dir_;
};

// 25 pictures and 25 tones of 40 ms each must both come out as one second, with the pictures
// evenly spaced.
TEST_F(AviTest, MjpegAt25FpsWithMuLawAudio)
{
    const auto& jpegs = TestMedia::JpegFrames(320, 240, 25);
    const std::string tone = TestMedia::MuLawTone(40);
    const std::string file = Path("mjpeg.avi");
    {
        // The inner block ends the recorder's life before ffprobe opens the file; no explicit
        // close is called here.
        CWriteAVI recorder(file, FakeNow);
        recorder.Feed(kFramePcmu, Bytes(tone), 320, 240);   // before any video: not recorded
        EXPECT_FALSE(recorder.HasFile());
        for (const auto& jpeg : jpegs) {
            // Picture and tone are fed at the same clock value, so the 40 ms step afterwards
            // covers both.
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
    // The tolerance of just over 1 ms leaves room for rounding but not for a picture that is one
    // 10 ms position off.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.04, 0.0011) << i;
    const double video = Number(Entry(file, "v", "duration"));
    // Declared samples over the rate: one byte per G.711 sample.
    const double audio = Number(Entry(file, "a", "nb_frames")) / Number(Entry(file, "a", "sample_rate"));
    // 25 tones of 320 samples make 8000, and 8000 samples at 8000 Hz last 1.0 s.
    EXPECT_NEAR(audio, 1.0, 0.01);
    // The margin is wider than one picture, because the last picture starts at 24 × 40 = 960 ms
    // while the audio runs on to 1000 ms.
    EXPECT_NEAR(video, audio, 0.06);
    EXPECT_TRUE(DecodesCleanly(file));
}

TEST_F(AviTest, FramesWithinOneTickGetConsecutivePositions)
{
    const auto& jpegs = TestMedia::JpegFrames(160, 120, 3);
    const std::string file = Path("burst.avi");
    {
        // The clock is not moved in this block, so the three pictures share one arrival time. Two
        // pictures cannot share a position, so each later one has to take the next.
        CWriteAVI recorder(file, FakeNow);
        for (const auto& jpeg : jpegs)
            recorder.Feed(kFrameMjpeg, Bytes(jpeg), 160, 120);
    }
    const auto times = VideoTimes(file);
    ASSERT_EQ(times.size(), 3u);
    // One position is 10 ms here, as no RTP time tells the recorder of another spacing.
    EXPECT_NEAR(times[1] - times[0], 0.01, 1e-6);
    EXPECT_NEAR(times[2] - times[1], 0.01, 1e-6);
}

// Pictures with an RTP time sit where that time puts them, however they
// arrive: a burst, a late one; a time that jumps back starts over from the
// clock.
TEST_F(AviTest, RtpTimesPlaceThePicturesNotTheirArrival)
{
    const auto& jpegs = TestMedia::JpegFrames(160, 120, 8);
    const std::string file = Path("rtp.avi");
    {
        CWriteAVI recorder(file, FakeNow);
        // Pictures 2 to 4 arrive in a burst and the fifth comes 105 ms after the fourth. None of
        // this may show in the file.
        const int64_t arrivalMs[8] = {0, 5, 10, 15, 120, 125, 200, 240};
        // Ticks of a 90000 Hz clock, so 3600 ticks are 40 ms. The seventh value falls from 19000
        // to 500, which is the jump back.
        const uint32_t rtp[8] = {1000, 4600, 8200, 11800, 15400, 19000, 500, 4100};
        const int64_t start = g_nowMs;
        for (size_t i = 0; i < jpegs.size(); ++i) {
            g_nowMs = start + arrivalMs[i];
            recorder.Feed(kFrameMjpeg, Bytes(jpegs[i]), 160, 120, 90000, rtp[i]);
        }
    }
    const auto times = VideoTimes(file);
    // The first six follow RTP: (19000 - 1000) / 90000 = 0.20. The seventh arrives at 200 ms, but
    // 0.20 is taken, so it moves to 0.21. The eighth is 3600 ticks later and counts from the 200
    // ms of the clock, giving 0.24; counting from the shifted position would give 0.25.
    const std::vector<double> expected = {0, 0.04, 0.08, 0.12, 0.16, 0.20, 0.21, 0.24};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-6) << i;
    EXPECT_TRUE(DecodesCleanly(file));
}

// With B pictures the RTP times step back while the pictures arrive in
// decode order: chunks follow that order one picture time apart, never back
// on the clock in bunches.
TEST_F(AviTest, BPicturesKeepTheDecodeOrderOnePictureApart)
{
    const auto& jpegs = TestMedia::JpegFrames(160, 120, 10);
    const std::string file = Path("reordered.avi");
    {
        CWriteAVI recorder(file, FakeNow);
        // Display numbers listed in decode order. The second picture fed is shown fourth, and the
        // two B pictures after it are shown before it.
        const uint32_t pictures[10] = {0, 3, 1, 2, 6, 4, 5, 9, 7, 8};   // I P B B P B B P B B
        const int64_t start = g_nowMs;
        for (size_t i = 0; i < jpegs.size(); ++i) {
            // The 7 ms are added for the first picture too, so arrivals stay exactly 40 ms apart.
            g_nowMs = start + 40 * static_cast<int64_t>(i) + 7;
            recorder.Feed(kFrameMjpeg, Bytes(jpegs[i]), 160, 120, 90000, 1000 + pictures[i] * 3600);
        }
    }
    const auto times = VideoTimes(file);
    // The first B picture goes by the interval known then (two pictures).
    const std::vector<double> expected = {0, 0.12, 0.20, 0.24, 0.28, 0.32, 0.36, 0.40, 0.44, 0.48};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-6) << i;
    EXPECT_TRUE(DecodesCleanly(file));
}

void FeedH264(CWriteAVI& recorder, const std::vector<std::string>& units, bool merge, bool startWithP)
{
    std::string sps;
    std::string pps;
    // The length is given because the text starts with zero bytes; without it the string would be
    // empty.
    const std::string sc("\x00\x00\x00\x01", 4);
    bool begun = !startWithP;
    for (const auto& u : units) {
        const int nal = TestMedia::NalType(u);
        // NAL type 1 is a slice of a non-IDR picture. The first parameter sets and the first IDR
        // picture come before it and are lost on purpose.
        if (!begun && nal != 1)
            continue;
        begun = true;
        const std::string unit = sc + u;
        // Whatever is not an SPS, a PPS or an IDR slice becomes a P frame here, so SEI units (type
        // 6) have to be dropped right after.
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
    // 20 pictures with an IDR picture at every tenth. Dropping the first IDR makes the other nine
    // pictures of its GOP useless, so ten pictures remain to be recorded.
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
        // With -count_frames ffprobe decodes the stream and counts the result instead of relying
        // on the header. Ten chunks must give ten frames.
        const std::string frames = Probe({"-count_frames", "-select_streams", "v", "-show_entries",
                                          "stream=nb_read_frames", "-of", "csv=p=0", file});
        EXPECT_EQ(Number(frames), 10) << merge;
    }
}

// Key chunks are the pictures a player can start from: each IDR picture
// (with its parameter sets), whether or not the units carry an RTP time.
TEST_F(AviTest, KeyChunksAreTheIdrPictures)
{
    const auto& units = TestMedia::H264Units(320, 240, 20, 10);
    const std::string sc("\x00\x00\x00\x01", 4);
    for (bool timed : {false, true}) {
        const std::string file = Path(timed ? "timed.avi" : "parts.avi");
        {
            CWriteAVI recorder(file, FakeNow);
            uint32_t time = 0;
            for (const auto& u : units) {
                const int nal = TestMedia::NalType(u);
                // Unlike FeedH264, units other than SPS, PPS and P slices go in as kFrameI here,
                // an SEI included. The count of 20 below requires that such a unit does not become
                // a picture of its own.
                const uint32_t type = nal == 7 ? kFrameSps : nal == 8 ? kFramePps : nal == 1 ? kFrameP : kFrameI;
                // A rate of 0 stands for a feed without RTP times, which leaves the recorder with
                // its clock.
                recorder.Feed(type, Bytes(sc + u), 320, 240, timed ? 90000 : 0, time);
                // Time moves on after a slice and not before it, so parameter sets share the RTP
                // time of the picture that follows them.
                if (nal == 1 || nal == 5) {
                    time += 3600;
                    g_nowMs += 40;
                }
            }
        }
        std::istringstream in(Probe({"-select_streams", "v", "-show_entries", "packet=size,flags", "-of", "csv=p=0",
                                     file}));
        std::vector<bool> keys;
        std::string line;
        while (std::getline(in, line)) {
            const size_t comma = line.find(',');
            // The flags field starts with K for a key packet. Empty packets are left out, so
            // keys[i] belongs to picture i.
            if (comma != std::string::npos && Number(line.substr(0, comma)) > 0)
                keys.push_back(line.substr(comma + 1).starts_with("K"));
        }
        ASSERT_EQ(keys.size(), 20u) << timed;
        // The GOP length is 10, so pictures 0 and 10 are the key chunks and the other 18 are not.
        for (size_t i = 0; i < keys.size(); ++i)
            EXPECT_EQ(keys[i], i % 10 == 0) << "picture " << i << (timed ? " timed" : " parts");
        EXPECT_TRUE(DecodesCleanly(file)) << timed;
    }
}

// H.264 whose RTP times step back carries B pictures: a video position is
// one picture interval, so a player that holds pictures back to reorder
// them times the last ones by it; in order the positions stay 10 ms steps.
// Audio around the pictures held to learn the order is all kept.
TEST_F(AviTest, H264WithBPicturesCountsPositionsInPictures)
{
    const auto& units = TestMedia::H264Units(320, 240, 20, 10);
    const std::string tone = TestMedia::MuLawTone(40);
    const std::string sc("\x00\x00\x00\x01", 4);
    // One way of numbering the same units. The time base and the first ten times are spelled out,
    // and the second ten pictures are checked by their spacing alone.
    struct Case {
        const char* name;
        bool reordered;
        const char* timeBase;
        std::vector<double> times;
    };
    const Case cases[] = {
        {"inOrder", false, "1/100", {0, 0.04, 0.08, 0.12, 0.16, 0.20, 0.24, 0.28, 0.32, 0.36}},
        // The first B picture shows the order: the interval then is two pictures.
        {"bPictures", true, "1/25", {0, 0.12, 0.20, 0.24, 0.28, 0.32, 0.36, 0.40, 0.44, 0.48}},
    };
    for (const Case& c : cases) {
        const std::string file = Path(std::string(c.name) + ".avi");
        {
            CWriteAVI recorder(file, FakeNow);
            const uint32_t order[10] = {0, 3, 1, 2, 6, 4, 5, 9, 7, 8};   // I P B B P B B P B B
            size_t picture = 0;
            for (const auto& u : units) {
                const int nal = TestMedia::NalType(u);
                // Units other than slices and parameter sets are not fed, so each unit typed P
                // below really is a slice.
                if (nal != 1 && nal != 5 && nal != 7 && nal != 8)
                    continue;
                const uint32_t type = nal == 7 ? kFrameSps : nal == 8 ? kFramePps : nal == 5 ? kFrameI : kFrameP;
                // The pattern repeats every ten pictures, moved on by ten: picture 11 gets
                // order[1] + 10 = 13. The plain case uses the running number itself.
                const uint32_t at = static_cast<uint32_t>(c.reordered ? order[picture % 10] + picture / 10 * 10 : picture);
                recorder.Feed(type, Bytes(sc + u), 320, 240, 90000, 5000 + at * 3600);
                if (type == kFrameI || type == kFrameP) {
                    // The tone goes in straight after its picture, so audio arrives while the
                    // recorder may still be holding pictures back.
                    recorder.Feed(kFramePcmu, Bytes(tone), 320, 240);
                    g_nowMs += 40;
                    ++picture;
                }
            }
        }
        // 3600 ticks at 90000 Hz reduce to 1/25, the picture interval. In display order the base
        // stays at 1/100.
        EXPECT_EQ(Entry(file, "v", "time_base"), c.timeBase) << c.name;
        const auto times = VideoTimes(file);
        ASSERT_EQ(times.size(), 20u) << c.name;
        for (size_t i = 0; i < c.times.size(); ++i)
            EXPECT_NEAR(times[i], c.times[i], 1e-6) << c.name << " " << i;
        for (size_t i = c.times.size(); i < times.size(); ++i)
            EXPECT_NEAR(times[i] - times[i - 1], 0.04, 1e-6) << c.name << " " << i;
        // Every audio byte from the first picture's end on.
        EXPECT_EQ(Number(Entry(file, "a", "nb_frames")), 19 * 320) << c.name;
        EXPECT_TRUE(DecodesCleanly(file)) << c.name;
    }
}

// The unit changes only while the first picture alone is written, and only
// to one a player can use.
TEST_F(AviTest, VideoUnitIsSetBeforeTheSecondPictureOnly)
{
    const auto& jpegs = TestMedia::JpegFrames(160, 120, 3);
    CAVIFile avi(FakeNow);
    ASSERT_TRUE(avi.Open(Path("unit.avi"), "MJPG", 160, 120));
    // The arguments are a length in ticks and the tick rate. The five pairs tried before the first
    // picture are all refused, whether for a zero, for the length or for the rate.
    EXPECT_FALSE(avi.SetVideoUnit(0, 90000));
    EXPECT_FALSE(avi.SetVideoUnit(3600, 0));
    EXPECT_FALSE(avi.SetVideoUnit(89, 90000));             // under 1 ms
    EXPECT_FALSE(avi.SetVideoUnit(900001, 90000));         // over 10 s
    // The length itself is an ordinary 40 ms; it is the size of the rate that gets it refused.
    EXPECT_FALSE(avi.SetVideoUnit(3600000, 90000000));     // a rate that would overflow the positions
    ASSERT_TRUE(avi.WriteVideo(Bytes(jpegs[0]), true, 1000));
    // 3600 ticks at 90000 Hz is one picture at 25 fps. It is accepted because a single picture
    // stands in the file, and at position 0 in any unit.
    EXPECT_TRUE(avi.SetVideoUnit(3600, 90000));
    ASSERT_TRUE(avi.WriteVideo(Bytes(jpegs[1]), true, 1080));
    // This pair has a usable length, about 33 ms, but two pictures are already placed in units of
    // 40 ms.
    EXPECT_FALSE(avi.SetVideoUnit(3003, 90000));
    ASSERT_TRUE(avi.WriteVideo(Bytes(jpegs[2]), true, 1120));
    avi.Close();
    const std::string file = Path("unit.avi");
    EXPECT_EQ(Entry(file, "v", "time_base"), "1/25");
    const auto times = VideoTimes(file);
    // The first picture's 1000 ms is the origin. The others come 80 and 120 ms later, which are
    // positions 2 and 3 in units of 1/25 s.
    const std::vector<double> expected = {0, 0.08, 0.12};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < times.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 1e-6) << i;
    EXPECT_TRUE(DecodesCleanly(file));
}

TEST_F(AviTest, EmptyNameOrUnwritablePathNeverMakesAFile)
{
    const auto& jpeg = TestMedia::JpegFrames(160, 120, 1).front();
    CWriteAVI unnamed("", FakeNow);
    unnamed.Feed(kFrameMjpeg, Bytes(jpeg), 160, 120);
    EXPECT_FALSE(unnamed.HasFile());
    // The parent directories do not exist, so creating the file fails. Feed has to take that
    // without an error of its own, and HasFile shows the outcome.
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
    // PushFrame is given no picture size below, so the stream is told it here, before recording
    // starts.
    s.UpdateResolution(160, 120);
    s.StartAVIWrite(file.c_str());
    EXPECT_FALSE(s.IsAVIWriting());   // made at the first video frame
    for (const auto& jpeg : jpegs) {
        s.PushFrame(kFrameMjpeg, {Bytes(jpeg)});
        g_nowMs += 100;
    }
    EXPECT_TRUE(s.IsAVIWriting());
    // The stream lives on past this point, so the recording has to be stopped explicitly before
    // ffprobe reads the file.
    s.StopAVIWrite();
    EXPECT_FALSE(s.IsAVIWriting());
    EXPECT_EQ(Entry(file, "v", "width"), "160");
    EXPECT_EQ(VideoTimes(file).size(), 5u);
    EXPECT_TRUE(DecodesCleanly(file));
}

// ---------------------------------------------------------------------------
// Recordings of H.264 as GStreamer's RTSP server sends it: one chunk per
// picture whatever the encoder puts around or into its pictures, B pictures
// included.

struct RecordingCase {
    // Used both as the gtest parameter name and as the file name, so it has to be unique and made
    // of letters and digits.
    const char* name;
    // Pasted into the pipeline text right after the fixed encoder options, so it may also go on
    // with further elements after a "!", as the B picture cases do.
    const char* x264;   // x264enc settings
    bool merge;
};

// gtest finds this by argument type and prints the name in place of the raw bytes of the struct.
void PrintTo(const RecordingCase& c, std::ostream* os) { *os << c.name; }

class RtspRecording : public AviTest, public ::testing::WithParamInterface<RecordingCase> {
protected:
    // Two seconds at 25 fps, which is two GOPs with the key-int-max of 25 used below.
    static constexpr int kPictures = 50;

    void SetUp() override
    {
        // Checked before anything is set up, because without the server there is nothing to
        // record.
        if (!kambri::test::HaveGstreamer())
            VARKEL_GTEST_MISSING("GStreamer's RTSP server for /usr/bin/python3 or ffmpeg");
        AviTest::SetUp();
        STREAM_InitStreaming();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so streaming has ended before the directory with the recording
        // is removed.
        STREAM_UninitStreaming();
        AviTest::TearDown();
    }

    // Frame callback. The user value carries the address of the test's counter, which is atomic
    // because the test polls it while frames come in.
    static int32_t Count(uintptr_t user, ST_VARKEL_FRAME_INFO*)
    {
        reinterpret_cast<std::atomic<int>*>(user)->fetch_add(1);
        return 0;
    }
};

TEST_P(RtspRecording, EveryPictureIsOneChunkThatDecodes)
{
    const RecordingCase& c = GetParam();
    kambri::test::GstServer::Options options;
    // num-buffers ends the source after kPictures pictures, and config-interval=-1 sends the
    // parameter sets with each IDR picture.
    options.mounts = {{"/media", "videotestsrc num-buffers=" + std::to_string(kPictures) +
                                     " ! video/x-raw,width=320,height=240,framerate=25/1"
                                     " ! x264enc key-int-max=25 speed-preset=ultrafast " +
                                     c.x264 + " ! rtph264pay name=pay0 pt=96 config-interval=-1"}};
    kambri::test::GstServer server(options);
    // The handle gets the address of this counter, so the counter has to outlive the handle.
    std::atomic<int> records{0};
    void* h = STREAM_CreateStreamingHandleEx(reinterpret_cast<uintptr_t>(&records), &Count,
                                             server.Url("/media").c_str(), "", "", STREAM_METHOD_RTSP_TCP,
                                             STREAM_OUTPUT_RAW, 0, 0, 0);
    ASSERT_NE(h, nullptr);
    // Merging and recording are both set up before streaming starts, so the first picture cannot
    // slip past them.
    ASSERT_EQ(STREAM_SetH264SPIFrameMerge(h, c.merge ? 1 : 0), STREAM_OK);
    const std::string file = Path(std::string(c.name) + ".avi");
    ASSERT_EQ(STREAM_StartAVIWrite(h, file.c_str()), STREAM_OK);
    ASSERT_EQ(STREAM_StartStreaming(h), STREAM_OK);
    ASSERT_TRUE(WaitUntil([&] { return records.load() > 0; }, std::chrono::seconds(20)));
    // The server sends its pictures in two seconds, then nothing.
    for (int last = -1; records.load() != last;) {
        last = records.load();
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    ASSERT_EQ(STREAM_StopAVIWrite(h), STREAM_OK);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(h), STREAM_OK);
    EXPECT_TRUE(DecodesCleanly(file));
    const std::string frames =
        Probe({"-count_frames", "-select_streams", "v", "-show_entries", "stream=nb_read_frames", "-of", "csv=p=0",
               file});
    // Decoded frames and chunks are both held to 50. A delimiter, an SEI or a slice stored as a
    // chunk of its own would raise the chunk count while the frame count could still be right.
    EXPECT_EQ(Number(frames), kPictures);
    const auto times = VideoTimes(file);
    EXPECT_EQ(times.size(), static_cast<size_t>(kPictures)) << "chunks";
    // In decode order, at least one picture time apart and no gap past the
    // depth of the reordering: no bunches.
    for (size_t i = 1; i < times.size(); ++i) {
        // The lower bound is one picture at 25 fps. The upper one is three: with two B pictures,
        // the P picture fed second is shown three pictures after the first, 3 × 0.04 = 0.12.
        EXPECT_GE(times[i] - times[i - 1], 0.04 - 0.0011) << i;
        EXPECT_LE(times[i] - times[i - 1], 0.12 + 0.0011) << i;
    }
}

// Each encoder setup runs with merging off and on. The B picture cases ask for the main profile
// because baseline H.264 has no B pictures.
INSTANTIATE_TEST_SUITE_P(
    Encoders, RtspRecording,
    ::testing::Values(RecordingCase{"plain", "aud=false", false}, RecordingCase{"plainMerged", "aud=false", true},
                      RecordingCase{"delimiters", "aud=true", false}, RecordingCase{"delimitersMerged", "aud=true", true},
                      RecordingCase{"sei", "aud=false option-string=nal-hrd=vbr:vbv-maxrate=1000:vbv-bufsize=1000", false},
                      RecordingCase{"seiMerged", "aud=false option-string=nal-hrd=vbr:vbv-maxrate=1000:vbv-bufsize=1000", true},
                      RecordingCase{"threeSlices", "aud=false option-string=slices=3", false},
                      RecordingCase{"threeSlicesMerged", "aud=false option-string=slices=3", true},
                      RecordingCase{"bPictures", "aud=false bframes=2 ! video/x-h264,profile=main", false},
                      RecordingCase{"bPicturesMerged", "aud=false bframes=2 ! video/x-h264,profile=main", true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

} // namespace
} // namespace varkel::streamer::test
