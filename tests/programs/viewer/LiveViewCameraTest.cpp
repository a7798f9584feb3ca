// The viewer with a camera: event attachments through the simulated camera's
// event port, talk over a direct TCP connection, and the talk setup dialog.
// The camera is the simulated one on a loopback address of the test's own;
// its event port and talk port listen on that same address. On an X server
// (the end-to-end cases) channels are also dragged with the mouse.
#include "CCameraItem.h"
#include "CCameraTree.h"
#include "CCameraView.h"
#include "CMainFrame.h"
#include "CPlayStatic.h"
#include "CVarkelLiveViewerView.h"
#include "KambriTestSupport.h"
#include "CSetupTalkDlg.h"
#include "CVarkelUITile.h"
#include "CVarkelUITilesCtrl.h"
#include "CViewerDlg.h"
#include "BusyWindowProbe.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "ProgramTestSupport.h"
#include "Reply.h"
#include "SimEventPort.h"
#include "CDeviceInfoDlg.h"
#include "SnapshotOptions.h"
#include "TalkPeer.h"
#include "Prerequisites.h"
#include "SilentCamera.h"
#include "ThreadHandOver.h"

#include <QScopeGuard>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

using namespace viewer;
using varkel::programtest::LoopbackCamera;
using varkel::programtest::MessageBoxAnswerer;
using varkel::programtest::PaintsWhileCalling;
using varkel::programtest::SilentCamera;
using varkel::programs::test::SpinUntil;
using varkel::test::SimEventPort;
using varkel::test::TalkPeer;
namespace fs = std::filesystem;

namespace {

constexpr char kPortPage[] = "/cgi-bin/httpapi/custom.cgi?svc=portChange&action=gets";
constexpr char kTalkModePath[] = "/PSIA/Custom/MiscCommand/audioTalkMode";

std::string TalkMode(const std::string& method, int port, const std::string& format = "pcmUncompressed")
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<audioTalkMode version=\"1.0\" "
           "xmlns=\"urn:psialliance-org\">\n<method>" +
           method + "</method>\n<portNo>" + std::to_string(port) + "</portNo>\n<audioFormat>" + format +
           "</audioFormat>\n</audioTalkMode>\n";
}

class CameraViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        camera_ = LoopbackCamera::Start(&why);
        if (!camera_)
            VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
        camera_->ServeDeviceInfo();
        item_ = std::make_unique<CCameraItem>(DiscoveredCamera{camera_->address(), "dev", "QV-100"});
        tiles_ = std::make_unique<CVarkelUITilesCtrl>(&protocol_, &decode_, &options_);
        tiles_->resize(810, 610);
        tiles_->show();
    }
    void TearDown() override
    {
        tiles_.reset();
        item_.reset();
    }

    CViewerDlg* AddViewer()
    {
        // Nothing plays: the stream goes to a closed port of the camera.
        CVarkelUITile* tile = tiles_->AddTile(item_.get(), "rtsp://" + camera_->address() + ":1/none",
                                              QStringLiteral("0"), QPoint(5000, 5000));
        return tile != nullptr ? tile->Viewer() : nullptr;
    }

    int32_t protocol_ = 1;
    int32_t decode_ = 0;
    varkel::programs::SnapshotOptions options_;
    std::unique_ptr<LoopbackCamera> camera_;
    std::unique_ptr<CCameraItem> item_;
    std::unique_ptr<CVarkelUITilesCtrl> tiles_;
};

TEST_F(CameraViewer, EventsQueuedBeforeOneMessageAreAllSavedAndTheHandleMovesAndEnds)
{
    SimEventPort port(camera_->address());
    camera_->Sim().Route("GET", kPortPage, varkel::test::CgiReply({{"eventPortNum", std::to_string(port.port())}}));
    CViewerDlg* first = AddViewer();
    ASSERT_NE(first, nullptr);
    first->OnCommand(CViewerDlg::kCmdEventsStart);
    ASSERT_TRUE(first->EventsOn());
    ASSERT_TRUE(port.Accept());

    const fs::path folder = CViewerDlg::AttachmentFolder();
    ASSERT_FALSE(folder.empty());
    const std::string prefix = camera_->address() + "_";
    const std::string jpeg("\xFF\xD8\xFF\xE0 picture \xFF\xD9", 14);
    // Sent together, before the GUI thread looks: one message drains them all.
    std::string burst;
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("Cap640x480_0001.yuv", std::string(460800, '\x80')));
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("snap.jpg", jpeg));
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("../x", "up"));
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("Cap99999x99999.yuv", std::string(64, '\x10')));
    // Fewer bytes than the picture its name gives: nothing written.
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("Cap16384x16384_big.yuv", std::string(1000, '\x10')));
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("Cap640x480_short.yuv", std::string(460799, '\x80')));
    burst += SimEventPort::Encode(SimEventPort::Message{});   // an event without attachment
    ASSERT_TRUE(port.Send(burst));
    const fs::path bmp = folder / (prefix + "Cap640x480_0001.yuv.bmp");
    const fs::path snap = folder / (prefix + "snap.jpg");
    const fs::path up = folder / (prefix + ".._x");
    // Each file shows before its writer has finished it.
    const auto size = [](const fs::path& path) {
        std::error_code error;
        const auto bytes = fs::file_size(path, error);
        return error ? 0 : bytes;
    };
    ASSERT_TRUE(SpinUntil([&] { return size(bmp) == 921654u && size(snap) == jpeg.size() && size(up) == 2u; }));
    EXPECT_EQ(fs::file_size(bmp), 921654u);
    EXPECT_EQ(fs::file_size(snap), jpeg.size());
    EXPECT_EQ(fs::file_size(up), 2u);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder))
        files += e.path().filename().string().rfind(prefix, 0) == 0;
    EXPECT_EQ(files, 3u);
    EXPECT_FALSE(fs::exists(folder / (prefix + "Cap99999x99999.yuv")));
    EXPECT_FALSE(fs::exists(folder / (prefix + "Cap99999x99999.yuv.bmp")));
    EXPECT_FALSE(fs::exists(folder / (prefix + "Cap16384x16384_big.yuv.bmp")));
    EXPECT_FALSE(fs::exists(folder / (prefix + "Cap640x480_short.yuv.bmp")));

    // A second viewer of the camera takes the one event handle.
    CViewerDlg* second = AddViewer();
    ASSERT_NE(second, nullptr);
    second->OnCommand(CViewerDlg::kCmdEventsStart);
    ASSERT_TRUE(second->EventsOn());
    EXPECT_TRUE(first->EventsOn());
    EXPECT_NE(item_->Connection().EventHandle(), nullptr);
    // The old receiver's connection closed, a new one came.
    EXPECT_TRUE(port.ClientClosed());
    ASSERT_TRUE(port.Accept());
    EXPECT_EQ(port.accepted(), 2);

    // The camera ends the connection: the receiver stops.
    port.CloseConnection();
    EXPECT_TRUE(SpinUntil([&] { return !second->EventsOn(); }));
    EXPECT_EQ(item_->Connection().EventHandle(), nullptr);
}

// The camera drops the event connection when a dialog's read arrives and
// answers the read a moment later: the viewer leaves the lost connection
// alone while the read runs (the event handle still works when the answer
// goes) and stops the receiver once it has returned.
TEST_F(CameraViewer, AConnectionLostDuringACallIsClosedOnceTheCallReturns)
{
    SimEventPort port(camera_->address());
    camera_->Sim().Route("GET", kPortPage, varkel::test::CgiReply({{"eventPortNum", std::to_string(port.port())}}));
    CViewerDlg* viewer = AddViewer();
    ASSERT_NE(viewer, nullptr);
    viewer->OnCommand(CViewerDlg::kCmdEventsStart);
    ASSERT_TRUE(viewer->EventsOn());
    ASSERT_TRUE(port.Accept());
    void* const event = item_->Connection().EventHandle();
    std::atomic<bool> dropped{false};
    std::atomic<int> handleWhenAnswered{-1};
    // Unhooked before what it reads goes.
    const auto unhook = qScopeGuard([&] { camera_->Sim().OnRequest(nullptr); });
    camera_->Sim().OnRequest([&](const varkel::test::RecordedRequest&) {
        if (dropped.exchange(true))
            return;
        // The event port belongs to the GUI thread, which runs its loop meanwhile.
        varkel::programs::InvokeQueued(qApp, [&port] { port.CloseConnection(); });
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        int32_t queued = 0;
        handleWhenAnswered = VARKEL_Event_GetQueueCount(event, &queued);
    });
    {
        CDeviceInfoDlg dialog(item_.get());
    }
    EXPECT_TRUE(dropped.load());
    EXPECT_EQ(handleWhenAnswered.load(), 0);
    EXPECT_TRUE(SpinUntil([&] { return !viewer->EventsOn(); }));
    EXPECT_EQ(item_->Connection().EventHandle(), nullptr);
}

// A viewer's camera commands on a camera that accepts and never answers:
// the tiles keep painting under the wait cursor, the cursor is back after,
// and the command leaves its state off.
TEST(SilentCameraViewer, CommandsLeaveTheTilesPaintingUnderTheWaitCursor)
{
    const int commands[] = {CViewerDlg::kCmdEventsStart, CViewerDlg::kCmdTalkStart};
    for (int command : commands) {
        SCOPED_TRACE(command);
        QString why;
        std::unique_ptr<SilentCamera> silent = SilentCamera::Start(&why);
        if (!silent)
            VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
        int32_t protocol = 1;
        int32_t decode = 0;
        varkel::programs::SnapshotOptions options;
        CCameraItem item(DiscoveredCamera{silent->address(), "dev", "QV-100"});
        CVarkelUITilesCtrl tiles(&protocol, &decode, &options);
        tiles.resize(810, 610);
        CVarkelUITile* tile = tiles.AddTile(&item, "rtsp://" + silent->address() + ":1/none", QStringLiteral("0"),
                                            QPoint(5000, 5000));
        ASSERT_NE(tile, nullptr);
        CViewerDlg* viewer = tile->Viewer();
        EXPECT_TRUE(PaintsWhileCalling(&tiles, *silent, [viewer, command] { viewer->OnCommand(command); }));
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(viewer->EventsOn());
        EXPECT_FALSE(viewer->Talking());
    }
}

TEST_F(CameraViewer, TalkStartsAndStopsAndClosingTheViewerEndsIt)
{
    // Capture from ALSA's null device: no sound card needed.
    const std::string config = varkel::programs::test::WriteTemp("asound-talk.conf", "pcm.!default { type null }\n");
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    TalkPeer peer(0, camera_->address());
    camera_->Sim().Store(kTalkModePath, TalkMode("tcpDirect", peer.port()));
    CViewerDlg* viewer = AddViewer();
    ASSERT_NE(viewer, nullptr);

    viewer->OnCommand(CViewerDlg::kCmdTalkStart);
    ASSERT_TRUE(viewer->Talking());
    ASSERT_TRUE(peer.WaitConnections(1));
    viewer->OnCommand(CViewerDlg::kCmdTalkStop);
    EXPECT_FALSE(viewer->Talking());
    EXPECT_TRUE(peer.WaitClosedByTalker(0));

    viewer->OnCommand(CViewerDlg::kCmdTalkStart);
    ASSERT_TRUE(viewer->Talking());
    ASSERT_TRUE(peer.WaitConnections(2));
    // Dragged out of the area: the viewer closes and the camera's talk ends.
    const QPoint at = viewer->geometry().center();
    tiles_->MouseDown(at);
    tiles_->MouseMove(QPoint(-300, at.y()));
    tiles_->MouseUp(QPoint(-300, at.y()));
    EXPECT_TRUE(tiles_->Tiles().empty());
    EXPECT_TRUE(peer.WaitClosedByTalker(1));
    unsetenv("ALSA_CONFIG_PATH");
}

TEST_F(CameraViewer, TalkSetupShowsAndSendsTheModeAsTheCameraHasIt)
{
    camera_->Sim().Store(kTalkModePath, TalkMode("sipRtp", 40000, "g711u"));
    {
        CSetupTalkDlg dialog(item_.get());
        ASSERT_TRUE(dialog.InitDialog());
        EXPECT_EQ(dialog.ModeCombo()->currentText(), QStringLiteral("sipRtp"));
        EXPECT_FALSE(dialog.PortEdit()->isEnabled());
        EXPECT_EQ(dialog.PortEdit()->text(), QStringLiteral("40000"));
        dialog.ModeCombo()->setCurrentIndex(dialog.ModeCombo()->findText(QStringLiteral("tcpDirect")));
        EXPECT_TRUE(dialog.PortEdit()->isEnabled());
        camera_->Sim().ClearRequests();
        dialog.OnModify();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    std::string sent;
    for (const auto& r : camera_->Sim().Requests())
        if (r.method == "PUT" && r.Path() == kTalkModePath)
            sent = r.body;
    EXPECT_NE(sent.find("<method>tcpDirect</method>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("<portNo>40000</portNo>"), std::string::npos) << sent;
    EXPECT_NE(sent.find("<audioFormat>g711u</audioFormat>"), std::string::npos) << sent;

    // A refused write keeps the dialog open with the message.
    camera_->Sim().SetPutStatus(kTalkModePath, 4);
    {
        CSetupTalkDlg dialog(item_.get());
        ASSERT_TRUE(dialog.InitDialog());
        MessageBoxAnswerer answer(QMessageBox::Ok);
        dialog.OnModify();
        EXPECT_EQ(answer.Text(), QStringLiteral("Could not modify talk info"));
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(CameraViewer, TalkSetupOfAnUnreadableCameraClosesSilently)
{
    camera_->Sim().Route("GET", kTalkModePath, varkel::test::Reply::Text("gone\n", 404));
    CSetupTalkDlg dialog(item_.get());
    MessageBoxAnswerer answer(QMessageBox::Ok);
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_FALSE(answer.Answered());
}

// A channel dragged with the mouse from the tree through the window system's
// drag and drop: let go on the tiles' background it opens a tile there with
// that channel; let go over a viewer it is refused. Needs an X server: the
// offscreen platform ends every drag at once.
TEST(LiveViewEndToEnd, AChannelDraggedFromTheTreeOpensATileOnlyOnTheBackground)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        VARKEL_GTEST_ELSEWHERE("a real drag needs the X server (viewer_live_view_xvfb)");
    QString why;
    auto camera = LoopbackCamera::Start(&why);
    if (!camera)
        VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
    camera->ServeDeviceInfo();
    // Nothing listens on the RTSP port: the tiles' viewers never play.
    camera->ServeChannels({{"0", 320, 240, "H.264", 1}, {"1", 640, 480, "MJPEG", 1}});

    CMainFrame frame;
    frame.resize(1024, 720);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    frame.CameraView()->OnAddCamera(DiscoveredCamera{camera->address(), "dev", "QV-100"});
    CCameraTree* tree = frame.CameraView()->Tree();
    ASSERT_EQ(tree->RootCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    tree->expandItem(root);
    ASSERT_EQ(root->childCount(), 2);
    CVarkelUITilesCtrl* tiles = frame.LiveView()->Tiles();
    QWindow* window = frame.windowHandle();

    // Presses on channel `index`, moves until the tree's drag runs, then,
    // from within the drag's own loop, moves over the tiles and lets go at
    // `to` (tiles' coordinates). True when the drag ran.
    const auto dragChannel = [&](int index, QPoint to) {
        const QPoint from = tree->viewport()->mapTo(&frame, tree->visualItemRect(root->child(index)).center());
        const QPoint target = tiles->mapTo(&frame, to);
        bool ran = false;
        QTimer inDrag;
        inDrag.setInterval(20);
        QObject::connect(&inDrag, &QTimer::timeout, [&] {
            if (!tree->DroppedFromDrag())
                return;
            inDrag.stop();
            ran = true;
            QTest::mouseMove(window, tiles->mapTo(&frame, QPoint(tiles->width() / 2, 5)));
            QTest::mouseMove(window, target + QPoint(4, 4));
            QTest::mouseMove(window, target);
            QTest::mouseRelease(window, Qt::LeftButton, {}, target);
        });
        inDrag.start();
        QTest::mousePress(window, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 8 && !ran; ++step)
            QTest::mouseMove(window, from + QPoint(6 * step, 3 * step));
        inDrag.stop();
        if (!ran)
            QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(48, 24));
        QCoreApplication::processEvents();
        return ran;
    };

    // On the background: a tile with channel 1 in the first place.
    ASSERT_TRUE(dragChannel(1, QPoint(tiles->width() / 2, tiles->height() / 2)));
    ASSERT_EQ(tiles->Tiles().size(), 1u);
    CViewerDlg* viewer = tiles->Tiles()[0]->Viewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Camera(), CCameraTree::CameraOf(root));
    EXPECT_EQ(viewer->Player()->Settings().PumpSettings().url, "rtsp://" + camera->address() + ":1/PSIA/Streaming/channels/1");
    EXPECT_EQ(viewer->Caption(), QChar(0x08) + camera->Address() + QChar(0x08) + QStringLiteral(" ") +
                                     root->child(1)->text(0));
    const QRect first = tiles->Tiles()[0]->Rect();
    EXPECT_EQ(first.topLeft(), QPoint(CVarkelUITilesCtrl::kMargin, CVarkelUITilesCtrl::kMargin));
    EXPECT_EQ(viewer->geometry(), first);
    EXPECT_FALSE(tree->DroppedFromDrag().has_value());

    // Over the viewer: refused, nothing added.
    ASSERT_TRUE(dragChannel(0, first.center()));
    EXPECT_EQ(tiles->Tiles().size(), 1u);

    // In the margin left of the first tile: channel 0 goes before it.
    ASSERT_TRUE(dragChannel(0, QPoint(3, first.center().y())));
    ASSERT_EQ(tiles->Tiles().size(), 2u);
    CViewerDlg* second = tiles->Tiles()[1]->Viewer();
    EXPECT_EQ(second->Player()->Settings().PumpSettings().url, "rtsp://" + camera->address() + ":1/PSIA/Streaming/channels/0");
    ASSERT_EQ(tiles->DisplayOrder().size(), 2u);
    EXPECT_EQ(tiles->DisplayOrder()[0], tiles->Tiles()[1].get());
    EXPECT_EQ(tiles->DisplayOrder()[0]->Rect().topLeft(), first.topLeft());
}

bool IsBlue(const QColor& c)
{
    return c.blue() > 180 && c.red() < 70 && c.green() < 70;
}

// True once a picture file the viewer writes is whole: a BMP as long as its
// header says, a JPEG ending in its end marker. A partly written one still
// loads, with the rows not yet written left black.
bool WholePictureFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 6 && bytes.compare(0, 2, "BM") == 0) {
        uint32_t declared = 0;
        for (int i = 5; i >= 2; --i)
            declared = declared << 8 | static_cast<uint8_t>(bytes[static_cast<size_t>(i)]);
        return declared == bytes.size();
    }
    return bytes.size() >= 4 && bytes.compare(0, 2, "\xFF\xD8") == 0 && bytes.compare(bytes.size() - 2, 2, "\xFF\xD9") == 0;
}

// The whole road: a camera in the tree whose channel is GStreamer's RTSP
// server playing blue, dropped on the live view, played in its tile, and a
// snapshot of it saved.
TEST(LiveViewEndToEnd, ADroppedChannelPlaysInItsTileAndItsSnapshotShowsThePicture)
{
    if (!kambri::test::HaveGstreamer())
        VARKEL_GTEST_MISSING("GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)");
    // The camera on a loopback address of its own, and the RTSP server on
    // the same address, where the viewer looks for it.
    QString why;
    auto camera = LoopbackCamera::Start(&why);
    if (!camera)
        VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
    kambri::test::GstServer::Options options;
    options.address = camera->address();
    options.mounts.push_back({"/PSIA/Streaming/channels/0", kambri::test::H264PatternLaunch("blue")});
    kambri::test::GstServer server(options);
    camera->ServeDeviceInfo();
    camera->ServeChannels({{"0", 320, 240, "H.264", server.port()}});

    VARKEL_InitStreaming();
    {
        CMainFrame frame;
        frame.resize(1024, 720);
        frame.show();
        QTemporaryDir shots;
        frame.LiveView()->SetSnapshotFolder(shots.path());
        frame.CameraView()->OnAddCamera(DiscoveredCamera{camera->address(), "dev", "QV-100"});
        CCameraTree* tree = frame.CameraView()->Tree();
        ASSERT_EQ(tree->RootCount(), 1);
        const auto dropped = tree->ResolveDrop(tree->topLevelItem(0));
        ASSERT_TRUE(dropped.has_value());
        CVarkelUITilesCtrl* tiles = frame.LiveView()->Tiles();
        CVarkelUITile* tile = tiles->AddTile(dropped->camera, dropped->url, dropped->label, QPoint(20, 20));
        ASSERT_NE(tile, nullptr);
        CViewerDlg* viewer = tile->Viewer();
        EXPECT_TRUE(viewer->Caption().startsWith(QChar(0x08) + camera->Address() + QChar(0x08)));
        ASSERT_TRUE(SpinUntil([&] { return viewer->Playing() && !viewer->Player()->Picture().isNull(); }));
        QCoreApplication::processEvents();
        // On an X server the screen itself is read back; offscreen the widget.
        CPlayStatic* player = viewer->Player();
        QImage shown;
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            const QRect onScreen(player->mapToGlobal(QPoint(0, 0)), player->size());
            QImage screen;
            SpinUntil([&] {
                QCoreApplication::processEvents();
                screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
                return !screen.isNull() &&
                       IsBlue(screen.pixelColor(onScreen.center().x(), onScreen.center().y()));
            }, std::chrono::seconds(10));
            shown = screen.copy(onScreen);
        } else {
            shown = player->grab().toImage();
        }
        EXPECT_TRUE(IsBlue(shown.pixelColor(shown.width() / 2, shown.height() / 2)))
            << shown.pixelColor(shown.width() / 2, shown.height() / 2).name().toStdString();

        // One snapshot asked for: the file it wrote in `folder`, empty if none
        // came. The request clears once the file is whole under its name.
        const auto snapshot = [&](const QTemporaryDir& folder) {
            viewer->OnCommand(CViewerDlg::kCmdSnapShot);
            std::string file;
            if (!SpinUntil([&] { return !viewer->SnapshotRequested(); }))
                return file;
            for (const auto& e : fs::directory_iterator(folder.path().toStdString())) {
                EXPECT_TRUE(file.empty()) << "a second file: " << e.path();
                file = e.path().string();
            }
            EXPECT_TRUE(file.empty() || WholePictureFile(file)) << file;
            return file;
        };
        const std::string saved = snapshot(shots);
        ASSERT_FALSE(saved.empty());
        const QImage picture(QString::fromStdString(saved));
        ASSERT_FALSE(picture.isNull()) << saved;
        EXPECT_EQ(picture.size(), QSize(320, 240));
        EXPECT_TRUE(IsBlue(picture.pixelColor(160, 120)));

        // A new folder and JPEG reach the running viewer's next snapshot.
        QTemporaryDir jpegs;
        frame.LiveView()->SetSnapshotFolder(jpegs.path());
        frame.LiveView()->SetSnapshotFormat(1);
        const std::string jpeg = snapshot(jpegs);
        ASSERT_FALSE(jpeg.empty());
        EXPECT_EQ(fs::path(jpeg).extension(), ".jpg");
        const QImage decoded(QString::fromStdString(jpeg), "JPEG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_TRUE(IsBlue(decoded.pixelColor(160, 120)));

        // Stop All keeps the tile; Play All plays it again.
        frame.LiveView()->OnStopAll();
        EXPECT_FALSE(viewer->Playing());
        EXPECT_EQ(tiles->Tiles().size(), 1u);
        frame.LiveView()->OnPlayAll();
        EXPECT_TRUE(SpinUntil([&] { return viewer->Playing(); }));
        // Deleting the camera closes its viewers first.
        tree->DeleteCamera(tree->topLevelItem(0));
        EXPECT_TRUE(tiles->Tiles().empty());
    }
    VARKEL_UninitStreaming();
}

} // namespace
