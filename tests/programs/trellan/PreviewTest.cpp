// Trellan's live preview on a running stream: GStreamer's RTSP server
// playing blue with G.711 sound on the simulated camera's own loopback
// address, reached through the camera's channel 0 as the main window opens
// it. The sound goes to ALSA's null device, or to a device the test holds.
#include "CStreamingDlg.h"
#include "CTrellanApp.h"
#include "CTrellanDlg.h"
#include "HeldSound.h"
#include "KambriTestSupport.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "ProgramTestSupport.h"
#include "Prerequisites.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using trellan::CStreamingDlg;
using trellan::CTrellanDlg;
using varkel::programs::test::HeldSound;
using varkel::programs::test::SpinUntil;
using varkel::programs::test::TempDir;
using varkel::programs::test::WriteTemp;
using varkel::programtest::LoopbackCamera;
using varkel::programtest::MessageBoxAnswerer;

namespace {

bool ShowsBlue(const CStreamingDlg& preview)
{
    const QImage picture = preview.View()->Picture();
    if (picture.isNull())
        return false;
    const QColor c = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    return c.blue() > 180 && c.red() < 70 && c.green() < 70;
}

class TrellanPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!kambri::test::HaveGstreamer())
            VARKEL_GTEST_MISSING("GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)");
        QString why;
        camera_ = LoopbackCamera::Start(&why);
        if (!camera_)
            VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
        kambri::test::GstServer::Options options;
        options.address = camera_->address();
        options.mounts.push_back(
            {"/PSIA/Streaming/channels/0",
             kambri::test::H264PatternLaunch("blue") +
                 " audiotestsrc is-live=true wave=silence ! audio/x-raw,rate=8000,channels=1 ! alawenc"
                 " ! rtppcmapay name=pay1"});
        server_ = std::make_unique<kambri::test::GstServer>(options);
        camera_->ServeDeviceInfo();
        camera_->ServeChannels({{"0", 320, 240, "H.264", server_->port()}});
        const std::string silent = WriteTemp("asound-null.conf", "pcm.!default { type null }\n");
        ::setenv("ALSA_CONFIG_PATH", silent.c_str(), 1);

        VARKEL_InitStreaming();
        app_ = std::make_unique<CTrellanApp>();
        window_ = std::make_unique<CTrellanDlg>();
        // The camera's row, selected as a click selects it.
        auto* list = window_->findChild<QTreeWidget*>(QStringLiteral("1002"));
        auto* row = new QTreeWidgetItem(list, {QStringLiteral("1"), QString(), camera_->Address()});
        list->setCurrentItem(row);
        window_->OnCameraListClick();
        ASSERT_NE(CurrentCameraHandle(), nullptr);
    }
    void TearDown() override
    {
        if (app_) {
            CloseWindow();
            app_.reset();
            VARKEL_UninitStreaming();
        }
        server_.reset();
        ::unsetenv("ALSA_CONFIG_PATH");
    }

    // As the program ends: its services, then the window.
    void CloseWindow()
    {
        if (!window_)
            return;
        window_->StopServices();
        window_.reset();
    }

    QString ButtonText() const { return window_->findChild<QPushButton*>(QStringLiteral("1025"))->text(); }

    // Closes the preview window answering its question so; the boxes shown.
    QStringList CloseAnswering(CStreamingDlg* preview, QMessageBox::StandardButton answer)
    {
        MessageBoxAnswerer answerer(answer, true);
        preview->close();
        return answerer.Boxes();
    }

    // The preview window, played once and closed, its next starts playing
    // on `sound`.
    CStreamingDlg* PreviewOn(HeldSound& sound)
    {
        CStreamingDlg* preview = StartPlaying();
        if (preview == nullptr || CloseAnswering(preview, QMessageBox::Yes).size() != 1)
            return nullptr;
        preview->SetSoundDevice(sound.Opener());
        return preview;
    }

    // Starts the preview and waits for the pattern in it.
    CStreamingDlg* StartPlaying()
    {
        window_->OnStartStreaming();
        CStreamingDlg* preview = window_->Preview();
        if (preview == nullptr || !SpinUntil([&] { return ShowsBlue(*preview); }))
            return nullptr;
        return preview;
    }

    std::unique_ptr<LoopbackCamera> camera_;
    std::unique_ptr<kambri::test::GstServer> server_;
    std::unique_ptr<CTrellanApp> app_;
    std::unique_ptr<CTrellanDlg> window_;
};

TEST_F(TrellanPreview, FramesShowAndALostStreamIsReportedOnce)
{
    MessageBoxAnswerer boxes(QMessageBox::Ok, true);
    CStreamingDlg* preview = StartPlaying();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->Streaming());
    EXPECT_EQ(ButtonText(), QStringLiteral("Stop Streaming"));

    // The camera's stream goes away.
    server_->Signal(SIGKILL);
    ASSERT_TRUE(SpinUntil([&] { return !boxes.Boxes().isEmpty(); }));
    EXPECT_EQ(boxes.Boxes(), QStringList{QStringLiteral("Trellan: Streaming Stopped. Disconnected.")});
    EXPECT_FALSE(preview->Streaming());
    EXPECT_EQ(ButtonText(), QStringLiteral("Start Streaming"));
    EXPECT_TRUE(preview->View()->Picture().isNull());
    // Nothing more is reported as the old stream ends.
    preview->WaitForPumps();
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.Boxes().size(), 1);
}

// Closing asks first; stopping then returns at once while the stream's
// thread is held in the sound it plays, and a new start plays once the old
// stream has ended.
TEST_F(TrellanPreview, ClosingMidStreamAsksAndStopsWithoutWaitingForTheStream)
{
    HeldSound sound;
    CStreamingDlg* preview = PreviewOn(sound);
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(StartPlaying(), preview);
    ASSERT_TRUE(SpinUntil([&] { return sound.Opened() == 1; }));
    sound.HoldFromNow(HeldSound::Hold::Writes);
    ASSERT_TRUE(SpinUntil([&] { return sound.Held("write", 1); }));

    const QStringList asked{QStringLiteral("Streaming: Stop Streaming?")};
    EXPECT_EQ(CloseAnswering(preview, QMessageBox::No), asked);
    EXPECT_TRUE(preview->Streaming());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(ButtonText(), QStringLiteral("Stop Streaming"));
    EXPECT_EQ(CloseAnswering(preview, QMessageBox::Yes), asked);
    EXPECT_FALSE(preview->Streaming());
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(ButtonText(), QStringLiteral("Start Streaming"));
    // Returned while the stream's thread is still held.
    EXPECT_EQ(sound.Holding(), 1);

    sound.Release();
    ASSERT_TRUE(SpinUntil([&] { return sound.Closed() == 1; }));
    preview->WaitForPumps();
    MessageBoxAnswerer none(QMessageBox::Ok, true);
    ASSERT_EQ(StartPlaying(), preview);
    EXPECT_TRUE(preview->Streaming());
    EXPECT_EQ(ButtonText(), QStringLiteral("Stop Streaming"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(none.Boxes().isEmpty()) << none.Boxes().join(QLatin1Char('\n')).toStdString();
    preview->StopStreaming();
    preview->WaitForPumps();
    EXPECT_EQ(sound.Expired(), 0);
    EXPECT_EQ(sound.Closed(), sound.Opened());
    EXPECT_EQ(sound.Misplaced(std::this_thread::get_id()), std::vector<std::string>{});
}

class TrellanPreviewHeldSound : public TrellanPreview, public ::testing::WithParamInterface<HeldSound::Hold> {};

// A stream's thread held by its sound device, in a write or in the close
// that ends it: stopping, starting anew, closing the preview and ending the
// program return while it is still held (the end after PumpSessions'
// bounded wait), and the thread closes its device itself once let go.
TEST_P(TrellanPreviewHeldSound, NoStopRestartCloseOrExitWaitsForIt)
{
    HeldSound sound;
    CStreamingDlg* preview = PreviewOn(sound);
    ASSERT_NE(preview, nullptr);
    const bool inWrite = GetParam() == HeldSound::Hold::Writes;
    ASSERT_EQ(StartPlaying(), preview);
    ASSERT_TRUE(SpinUntil([&] { return sound.Opened() == 1; }));
    sound.HoldFromNow(GetParam());
    ASSERT_TRUE(SpinUntil([&] { return !inWrite || sound.Held("write", 1); }));
    preview->StopStreaming();
    EXPECT_FALSE(preview->Streaming());
    // The held close comes from the ending stream's own thread.
    ASSERT_TRUE(SpinUntil([&] { return sound.Held(inWrite ? "write" : "close", 1); }));

    sound.HoldFromNow(HeldSound::Hold::Nothing);
    ASSERT_EQ(StartPlaying(), preview);
    ASSERT_TRUE(SpinUntil([&] { return sound.Opened() == 2; }));
    EXPECT_EQ(sound.Holding(), 1);
    const QStringList asked{QStringLiteral("Streaming: Stop Streaming?")};
    EXPECT_EQ(CloseAnswering(preview, QMessageBox::Yes), asked);
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(sound.Holding(), 1);
    CloseWindow();
    EXPECT_EQ(sound.Holding(), 1);

    sound.Release();
    ASSERT_TRUE(SpinUntil([&] { return sound.Closed() == 2; }));
    EXPECT_EQ(sound.Expired(), 0);
    EXPECT_EQ(sound.Closed(), sound.Opened());
    EXPECT_EQ(sound.Misplaced(std::this_thread::get_id()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Device, TrellanPreviewHeldSound,
                         ::testing::Values(HeldSound::Hold::Writes, HeldSound::Hold::Close),
                         [](const auto& p) {
                             return std::string(p.param == HeldSound::Hold::Writes ? "InAWrite" : "InItsClose");
                         });

} // namespace
