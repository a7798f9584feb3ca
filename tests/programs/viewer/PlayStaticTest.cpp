// The viewer's stream player in a test window: pictures from the simulated
// camera's multipart stream, snapshots in both formats from both decode
// formats, the idle picture after a stop or a lost stream, a new start while
// the old pump still ends, and audio through ALSA's default PCM or a device
// the test holds.
#include "CPlayStatic.h"
#include "HeldSound.h"
#include "KambriTestSupport.h"
#include "ProgramTestSupport.h"
#include "SimMultipartStream.h"
#include "TcpListener.h"
#include "TestMedia.h"
#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <QCoreApplication>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using varkel::programs::SnapshotOptions;
using varkel::test::SimMultipartStream;
using varkel::test::TestMedia;
using namespace varkel::programs::test;

constexpr int kWidth = 322;   // 966 bytes of pixels a row: BMP rows are padded to 968
constexpr int kHeight = 240;

SimMultipartStream::Script Looping(const std::string& jpeg)
{
    SimMultipartStream::Script script;
    script.chunks.push_back(SimMultipartStream::Part(jpeg));
    script.intervalMs = 40;
    script.loop = true;
    return script;
}

// Pictures with a tone, from GStreamer's RTSP server.
kambri::test::GstServer::Options PicturesWithSound()
{
    kambri::test::GstServer::Options options;
    options.mounts.push_back(
        {"/av", "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=10/1"
                " ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=10 ! video/x-h264,profile=baseline"
                " ! rtph264pay name=pay0 pt=96 config-interval=-1"
                " audiotestsrc is-live=true ! audio/x-raw,rate=8000,channels=1 ! mulawenc ! rtppcmupay name=pay1"});
    return options;
}

bool IsWhite(const QColor& c)
{
    return c.red() > 230 && c.green() > 230 && c.blue() > 230;
}

bool IsBlack(const QColor& c)
{
    return c.red() < 25 && c.green() < 25 && c.blue() < 25;
}

class PlayStatic : public ::testing::Test {
protected:
    void SetUp() override
    {
        VARKEL_InitStreaming();
        folder = TempDir() + "/snaps-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(folder);
        options.SetFolder(folder);
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        player = new CPlayStatic(&playing, &audio, &snapshot, &options);
        layout->addWidget(player);
        window->resize(320, 180);
        window->show();
        ASSERT_TRUE(SpinUntil([&] { return player->isVisible() && player->width() == 320; }));
    }
    void TearDown() override
    {
        window.reset();   // waits for every pump
        VARKEL_UninitStreaming();
    }

    void PlayFrom(const SimMultipartStream& camera, int32_t decodeFormat = 0)
    {
        player->SetSettings(PlayerSettings::ForChannel("rtsp://127.0.0.1/unused", "127.0.0.1", {}, {},
                                                       PlayerSettings::kHttp, decodeFormat, camera.port()));
        ASSERT_TRUE(player->StartStreaming());
    }
    // The newest picture after the frames have started to arrive.
    QImage Painted()
    {
        EXPECT_TRUE(SpinUntil([&] { return playing.load() == 1 && !player->Picture().isNull(); }));
        QCoreApplication::processEvents();
        return player->grab().toImage();
    }
    std::vector<std::string> Snapshots() { return FolderNames(folder); }

    std::atomic<int32_t> playing{0};
    std::atomic<int32_t> audio{0};
    std::atomic<int32_t> snapshot{0};
    SnapshotOptions options;
    std::string folder;
    std::unique_ptr<QWidget> window;
    CPlayStatic* player = nullptr;
};

class PlayStaticFormats : public PlayStatic, public ::testing::WithParamInterface<int32_t> {};

// Both decode formats: the picture upright, and one snapshot per request
// in each file format: the BMP's rows padded (54 + 968 x 240 bytes), white
// at the top; the JPEG upright too. The request clears only once its file is
// whole under its name: each file is read as soon as its request clears.
TEST_P(PlayStaticFormats, DrawsUprightAndSavesOneSnapshotPerRequest)
{
    SimMultipartStream camera;
    camera.SetScript(Looping(TestMedia::TopWhiteBottomBlackJpeg(kWidth, kHeight)));
    PlayFrom(camera, GetParam());
    const QImage painted = Painted();
    EXPECT_TRUE(IsWhite(painted.pixelColor(160, 40)));
    EXPECT_TRUE(IsBlack(painted.pixelColor(160, 140)));

    const auto take = [&](uint32_t format) {
        options.SetFormat(format);
        snapshot = 1;
        return SpinUntil([&] { return snapshot.load() == 0; });
    };
    ASSERT_TRUE(take(SnapshotOptions::kBmp));
    auto names = Snapshots();
    ASSERT_EQ(names.size(), 1u);
    const std::string bmp = ReadAll(folder + "/" + names[0]);
    const size_t stride = 968;
    ASSERT_EQ(bmp.size(), 54 + stride * kHeight);
    ASSERT_TRUE(take(SnapshotOptions::kJpeg));
    names = Snapshots();
    ASSERT_EQ(names.size(), 2u);
    const QImage jpeg(QString::fromStdString(folder + "/" + names[1]));
    EXPECT_EQ(names[0].rfind("127.0.0.1_", 0), 0u);
    EXPECT_EQ(names[0].size(), std::string("127.0.0.1_20261218_084501.bmp").size());
    EXPECT_EQ(names[0].substr(names[0].size() - 4), ".bmp");
    EXPECT_EQ(names[1].substr(names[1].size() - 4), ".jpg");

    const QImage saved = QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), static_cast<int>(bmp.size()));
    ASSERT_EQ(saved.size(), QSize(kWidth, kHeight));
    EXPECT_TRUE(IsWhite(saved.pixelColor(kWidth - 1, 10)));
    EXPECT_TRUE(IsBlack(saved.pixelColor(kWidth - 1, kHeight - 10)));
    ASSERT_EQ(jpeg.size(), QSize(kWidth, kHeight));
    EXPECT_TRUE(IsWhite(jpeg.pixelColor(kWidth / 2, 10)));
    EXPECT_TRUE(IsBlack(jpeg.pixelColor(kWidth / 2, kHeight - 10)));
}

INSTANTIATE_TEST_SUITE_P(Decode, PlayStaticFormats, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param == 0 ? std::string("Yuv") : std::string("Bgr"); });

TEST_F(PlayStatic, AStopIsIdleAtOnceAndThePumpEndsOnItsOwn)
{
    SimMultipartStream camera;
    camera.SetScript(Looping(TestMedia::TopWhiteBottomBlackJpeg(kWidth, kHeight)));
    PlayFrom(camera);
    Painted();
    audio = 1;
    player->StopStreaming();
    EXPECT_EQ(playing.load(), 0);
    EXPECT_EQ(audio.load(), 0);
    EXPECT_TRUE(player->Picture().isNull());
    // The idle picture, scaled to the width and centred: its field colour
    // where the camera is not drawn.
    const QImage idle = player->grab().toImage();
    const QColor field = player->IdlePicture().pixelColor(10, 10);
    EXPECT_EQ(idle.pixelColor(10, 90 - 50 + 5), field);
    EXPECT_TRUE(SpinUntil([&] { return player->LivePumps() == 0; }));
    EXPECT_TRUE(camera.WaitForEndedConnections(1, 10s));
    player->StopStreaming();   // nothing runs: harmless
    EXPECT_EQ(player->LivePumps(), 0u);
}

TEST_F(PlayStatic, ALostStreamIsIdleWhileItsPumpWaitsForTheStop)
{
    // A camera that takes the connection and never answers keeps the stream
    // playing until the test closes it; its pending connection is then reset.
    auto camera = std::make_unique<varkel::test::TcpListener>();
    player->SetSettings(PlayerSettings::ForChannel("rtsp://127.0.0.1:" + std::to_string(camera->port()) + "/none",
                                                   "127.0.0.1", {}, {}, PlayerSettings::kRtspTcp, 0));
    ASSERT_TRUE(player->StartStreaming());
    ASSERT_TRUE(SpinUntil([&] { return playing.load() == 1; }));
    audio = 1;
    camera.reset();
    // Only the loss clears the audio flag while the pump lives.
    ASSERT_TRUE(SpinUntil([&] { return audio.load() == 0; }));
    EXPECT_EQ(playing.load(), 0);
    EXPECT_EQ(player->LivePumps(), 1u);
    player->StopStreaming();
    EXPECT_TRUE(SpinUntil([&] { return player->LivePumps() == 0; }));
}

// The old pump is stuck with a silent camera; the new one plays at once, and
// the old one's end leaves the new one's flags alone.
TEST_F(PlayStatic, ANewStartPlaysWhileTheOldPumpStillEnds)
{
    SimMultipartStream silent;
    silent.SetScript({});
    SimMultipartStream live;
    live.SetScript(Looping(TestMedia::TopWhiteBottomBlackJpeg(kWidth, kHeight)));
    PlayFrom(silent);
    ASSERT_TRUE(silent.WaitForRequests(1, 10s));
    PlayFrom(live);
    Painted();
    EXPECT_TRUE(SpinUntil([&] { return player->LivePumps() == 1; }));
    EXPECT_TRUE(silent.WaitForEndedConnections(1, 10s));
    EXPECT_EQ(playing.load(), 1);
}

TEST_F(PlayStatic, AResizedPlayerDrawsTheNextFramesAtItsNewSize)
{
    SimMultipartStream camera;
    camera.SetScript(Looping(TestMedia::TopWhiteBottomBlackJpeg(kWidth, kHeight)));
    PlayFrom(camera);
    Painted();
    window->resize(200, 100);
    ASSERT_TRUE(SpinUntil([&] { return player->Picture().size() == QSize(200, 100); }));
    const QImage painted = player->grab().toImage();
    EXPECT_TRUE(IsWhite(painted.pixelColor(100, 20)));
    EXPECT_TRUE(IsBlack(painted.pixelColor(100, 80)));
}

TEST_F(PlayStatic, DestroyingAPlayingControlWaitsForItsPump)
{
    SimMultipartStream camera;
    camera.SetScript(Looping(TestMedia::TopWhiteBottomBlackJpeg(kWidth, kHeight)));
    PlayFrom(camera);
    Painted();
    window.reset();
    EXPECT_TRUE(camera.WaitForEndedConnections(1, 10s));
}

// G.711 from GStreamer's RTSP server reaches ALSA's default PCM (a file
// here) once the audio flag is on.
TEST_F(PlayStatic, AudioPlaysOnTheDefaultDeviceOnceTheFlagIsOn)
{
    if (!kambri::test::HaveGstreamer())
        VARKEL_GTEST_MISSING("GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)");
    const std::string out = folder + "/played.raw";
    const std::string config = WriteTemp("asound-play.conf", "pcm.!default { type file slave { pcm { type null } } "
                                                             "file \"" + out + "\" format \"raw\" }\n");
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    kambri::test::GstServer server(PicturesWithSound());
    player->SetSettings(
        PlayerSettings::ForChannel(server.Url("/av"), "127.0.0.1", {}, {}, PlayerSettings::kRtspTcp, 0));
    ASSERT_TRUE(player->StartStreaming());
    Painted();
    audio = 1;
    EXPECT_TRUE(SpinUntil([&] { return std::filesystem::exists(out) && std::filesystem::file_size(out) > 0; }));
    player->StopStreaming();
    ASSERT_TRUE(SpinUntil([&] { return player->LivePumps() == 0; }));
    unsetenv("ALSA_CONFIG_PATH");
    const std::string pcm = ReadAll(out);
    EXPECT_EQ(pcm.size() % 2, 0u);
    EXPECT_NE(pcm.find_first_not_of('\0'), std::string::npos);   // a tone, not silence
}

class PlayStaticHeldSound : public PlayStatic, public ::testing::WithParamInterface<HeldSound::Hold> {};

// A stream's thread held by its sound device, in a write or in the close
// that ends it: stopping, starting anew and closing the player return while
// it is still held (the close after PumpSessions' bounded wait); the thread
// closes its device itself once let go, and the window's thread never opens
// or closes one.
TEST_P(PlayStaticHeldSound, NoStopRestartOrCloseWaitsForIt)
{
    if (!kambri::test::HaveGstreamer())
        VARKEL_GTEST_MISSING("GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)");
    kambri::test::GstServer server(PicturesWithSound());
    HeldSound sound;
    player->SetSoundDevice(sound.Opener());
    player->SetSettings(
        PlayerSettings::ForChannel(server.Url("/av"), "127.0.0.1", {}, {}, PlayerSettings::kRtspTcp, 0));
    const bool inWrite = GetParam() == HeldSound::Hold::Writes;
    ASSERT_TRUE(player->StartStreaming());
    Painted();
    audio = 1;
    ASSERT_TRUE(SpinUntil([&] { return sound.Opened() == 1; }));
    sound.HoldFromNow(GetParam());
    ASSERT_TRUE(SpinUntil([&] { return !inWrite || sound.Held("write", 1); }));
    player->StopStreaming();
    EXPECT_EQ(playing.load(), 0);
    // The held close comes from the ending stream's own thread.
    ASSERT_TRUE(SpinUntil([&] { return sound.Held(inWrite ? "write" : "close", 1); }));

    sound.HoldFromNow(HeldSound::Hold::Nothing);
    ASSERT_TRUE(player->StartStreaming());
    Painted();
    audio = 1;
    ASSERT_TRUE(SpinUntil([&] { return sound.Opened() == 2; }));
    EXPECT_EQ(sound.Holding(), 1);
    player->StopStreaming();
    EXPECT_EQ(sound.Holding(), 1);
    window.reset();
    EXPECT_EQ(sound.Holding(), 1);

    sound.Release();
    ASSERT_TRUE(SpinUntil([&] { return sound.Closed() == 2; }));
    EXPECT_EQ(sound.Expired(), 0);
    EXPECT_EQ(sound.Misplaced(std::this_thread::get_id()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Device, PlayStaticHeldSound, ::testing::Values(HeldSound::Hold::Writes, HeldSound::Hold::Close),
                         [](const auto& p) {
                             return std::string(p.param == HeldSound::Hold::Writes ? "InAWrite" : "InItsClose");
                         });

} // namespace
