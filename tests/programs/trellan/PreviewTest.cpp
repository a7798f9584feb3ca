// Trellan's live preview on a running stream: GStreamer's RTSP server
// playing blue with G.711 sound on the simulated camera's own loopback
// address, reached through the camera's channel 0 as the main window opens
// it. The sound goes to ALSA's null device, or to a pipe of the test's own.
#include "CStreamingDlg.h"
#include "CTrellanApp.h"
#include "CTrellanDlg.h"
#include "KambriTestSupport.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "ProgramTestSupport.h"
#include "Prerequisites.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <thread>

using trellan::CStreamingDlg;
using trellan::CTrellanDlg;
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

// ALSA's default device made a pipe the test reads: while the test does not
// read it, the stream's thread blocks as it plays the sound.
class AudioPipe {
public:
    AudioPipe()
    {
        // A writer left when the pipe goes gets a failed write, not a signal.
        ::signal(SIGPIPE, SIG_IGN);
        const std::string path = TempDir() + "/played.fifo";
        ::unlink(path.c_str());
        if (::mkfifo(path.c_str(), 0600) == 0)
            fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const std::string config = WriteTemp(
            "asound-pipe.conf",
            "pcm.!default { type file slave { pcm { type null } } file \"" + path + "\" format \"raw\" }\n");
        ::setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    }
    ~AudioPipe()
    {
        draining_ = false;
        if (drainer_.joinable())
            drainer_.join();
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool ok() const { return fd_ >= 0; }
    // Reads what is in the pipe; the bytes read.
    size_t Drain()
    {
        char buffer[4096];
        size_t total = 0;
        ssize_t n = 0;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0)
            total += static_cast<size_t>(n);
        return total;
    }
    // The pipe holds all it can: the next sound written blocks its writer.
    bool Full() const
    {
        int queued = 0;
        return ::ioctl(fd_, FIONREAD, &queued) == 0 && queued >= ::fcntl(fd_, F_GETPIPE_SZ);
    }
    // From now on a thread of the test reads everything written.
    void DrainFromNowOn()
    {
        draining_ = true;
        drainer_ = std::thread([this] {
            while (draining_)
                if (Drain() == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }

private:
    int fd_ = -1;
    std::atomic<bool> draining_{false};
    std::thread drainer_;
};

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
        if (window_) {
            window_->StopServices();
            window_.reset();
            app_.reset();
            VARKEL_UninitStreaming();
        }
        server_.reset();
        ::unsetenv("ALSA_CONFIG_PATH");
    }

    QString ButtonText() const { return window_->findChild<QPushButton*>(QStringLiteral("1025"))->text(); }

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

// Closing asks first; stopping then returns at once even while the
// stream's thread is stuck (here in the sound it plays), and a new start
// plays once the old stream has ended.
TEST_F(TrellanPreview, ClosingMidStreamAsksAndStopsWithoutWaitingForTheStream)
{
    AudioPipe sound;
    ASSERT_TRUE(sound.ok());
    CStreamingDlg* preview = nullptr;
    window_->OnStartStreaming();
    ASSERT_TRUE(SpinUntil([&] {
        sound.Drain();
        preview = window_->Preview();
        return preview != nullptr && ShowsBlue(*preview);
    }));
    // No longer read: the pipe fills and the stream's thread blocks on it.
    ASSERT_TRUE(SpinUntil([&] { return sound.Full(); }));

    // Closes the window answering its question so; the boxes it showed.
    const auto closeAnswering = [preview](QMessageBox::StandardButton answer) {
        MessageBoxAnswerer answerer(answer, true);
        preview->close();
        return answerer.Boxes();
    };
    const QStringList asked{QStringLiteral("Streaming: Stop Streaming?")};
    EXPECT_EQ(closeAnswering(QMessageBox::No), asked);
    EXPECT_TRUE(preview->Streaming());
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(ButtonText(), QStringLiteral("Stop Streaming"));
    // A stop that waited for the stream's thread would never return here.
    EXPECT_EQ(closeAnswering(QMessageBox::Yes), asked);
    EXPECT_FALSE(preview->Streaming());
    EXPECT_FALSE(preview->isVisible());
    EXPECT_EQ(ButtonText(), QStringLiteral("Start Streaming"));

    sound.DrainFromNowOn();
    preview->WaitForPumps();
    MessageBoxAnswerer none(QMessageBox::Ok, true);
    ASSERT_EQ(StartPlaying(), preview);
    EXPECT_TRUE(preview->Streaming());
    EXPECT_EQ(ButtonText(), QStringLiteral("Stop Streaming"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(none.Boxes().isEmpty()) << none.Boxes().join(QLatin1Char('\n')).toStdString();
    // Ended while the pipe is still read.
    preview->StopStreaming();
    preview->WaitForPumps();
}

} // namespace
