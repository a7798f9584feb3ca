// The region preview: mouse selection in ROI and grid mode (the signal
// arrives queued, like a posted message), and the overlay burnt into live
// frames from GStreamer's RTSP server while the dialog publishes changes.
#include "CPreviewStatic.h"
#include "KambriTestSupport.h"
#include "ProgramTestSupport.h"
#include "ScriptedStream.h"
#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Rect = PreviewOverlay::Rect;
using namespace varkel::programs::test;

class PreviewStatic : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        preview = new CPreviewStatic(window.get());
        window->resize(700, 520);
        window->show();
        Resize(640, 480);
    }
    void TearDown() override { window.reset(); }

    void Resize(int width, int height)
    {
        preview->setFixedSize(width, height);
        ASSERT_TRUE(SpinUntil([&] { return preview->size() == QSize(width, height) && preview->isVisible(); }));
    }
    void Send(QEvent::Type type, QPoint at)
    {
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), preview->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(preview, &event);
    }
    // Press at the first point, move through the others, release at the last.
    void Drag(const std::vector<QPoint>& path)
    {
        Send(QEvent::MouseButtonPress, path.front());
        for (size_t i = 1; i + 1 < path.size(); ++i)
            Send(QEvent::MouseMove, path[i]);
        Send(QEvent::MouseButtonRelease, path.back());
    }

    std::unique_ptr<QWidget> window;
    CPreviewStatic* preview = nullptr;
};

struct SelectionCase {
    const char* name;
    int32_t regionType;
    int32_t rows;
    int32_t columns;
    QSize client;
    std::vector<QPoint> path;
    std::optional<std::pair<quint32, quint32>> signalled;   // wParam, lParam
};

const SelectionCase kSelectionCases[] = {
    {"Roi", 1, 1, 1, {640, 480}, {{64, 48}, {200, 100}, {320, 240}}, {{(192u << 16) | 256u, (960u << 16) | 1280u}}},
    {"RoiReversed", 1, 1, 1, {640, 480}, {{320, 240}, {64, 48}}, {{(192u << 16) | 256u, (960u << 16) | 1280u}}},
    // Clipped to the control: its right and bottom edges are 2560, 1920.
    {"RoiLeavingTheControl", 1, 1, 1, {640, 480}, {{600, 400}, {700, 500}},
     {{(1600u << 16) | 2400u, (1920u << 16) | 2560u}}},
    {"RoiClick", 1, 1, 1, {640, 480}, {{100, 100}, {100, 100}}, std::nullopt},
    {"RoiLine", 1, 1, 1, {640, 480}, {{100, 100}, {300, 150}, {300, 100}}, std::nullopt},
    // 4 columns of 100 in 403 pixels: x 400 lies in no cell, so the release
    // keeps the right edge the last move gave (column 2, right 3).
    {"GridReleaseInTheStrip", 0, 3, 4, {403, 300}, {{50, 10}, {250, 150}, {400, 290}}, {{0u, (3u << 16) | 3u}}},
    {"GridOneCell", 0, 3, 4, {403, 300}, {{110, 110}, {120, 130}}, {{(1u << 16) | 1u, (2u << 16) | 2u}}},
    {"GridAcrossCells", 0, 3, 4, {403, 300}, {{390, 290}, {150, 20}}, {{(0u << 16) | 1u, (3u << 16) | 4u}}},
};

TEST_F(PreviewStatic, ADragSignalsItsRectangleQueued)
{
    for (const SelectionCase& c : kSelectionCases) {
        SCOPED_TRACE(c.name);
        PreviewOverlay overlay;
        overlay.regionType = c.regionType;
        overlay.rows = c.rows;
        overlay.columns = c.columns;
        overlay.spaceWidth = 2560;
        overlay.spaceHeight = 1920;
        preview->Publish(overlay);
        Resize(c.client.width(), c.client.height());
        QSignalSpy spy(preview, &CPreviewStatic::previewSelection);
        Drag(c.path);
        EXPECT_EQ(spy.count(), 0);   // not yet: posted
        QCoreApplication::processEvents();
        if (!c.signalled) {
            EXPECT_EQ(spy.count(), 0);
            continue;
        }
        ASSERT_EQ(spy.count(), 1);
        EXPECT_EQ(spy[0][0].value<quint32>(), c.signalled->first);
        EXPECT_EQ(spy[0][1].value<quint32>(), c.signalled->second);
    }
}

// A release without a press, or of another button, signals nothing.
TEST_F(PreviewStatic, OnlyALeftDragSignals)
{
    PreviewOverlay overlay;
    overlay.regionType = 1;
    overlay.spaceWidth = 2560;
    overlay.spaceHeight = 1920;
    preview->Publish(overlay);
    QSignalSpy spy(preview, &CPreviewStatic::previewSelection);
    Send(QEvent::MouseMove, {300, 300});
    Send(QEvent::MouseButtonRelease, {300, 300});
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(10, 10), preview->mapToGlobal(QPointF(10, 10)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &right);
    Send(QEvent::MouseMove, {300, 300});
    QMouseEvent rightUp(QEvent::MouseButtonRelease, QPointF(300, 300), preview->mapToGlobal(QPointF(300, 300)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(preview, &rightUp);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

// ---- a scripted stream ----

// A 32 x 24 YUV picture: black, or white.
std::string Picture(bool white)
{
    std::string yuv(32 * 24, white ? '\xEB' : '\x10');
    return yuv + std::string(2 * 16 * 12, '\x80');
}

class ScriptedPreview : public PreviewStatic {
protected:
    void SetUp() override
    {
        PreviewStatic::SetUp();
        stream.SetResolution(32, 24);
        window.reset();   // the control is made with the scripted stream
        window = std::make_unique<QWidget>();
        preview = new CPreviewStatic(window.get(), stream);
        window->resize(100, 100);
        window->show();
        Resize(32, 24);
    }
    bool ShowsWhite()
    {
        const QImage picture = preview->Picture();
        return !picture.isNull() && picture.pixelColor(16, 12).lightness() > 200;
    }
    bool ShowsBlack()
    {
        const QImage picture = preview->Picture();
        return !picture.isNull() && picture.pixelColor(16, 12).lightness() < 50;
    }

    ScriptedStream stream;   // outlives the control: TearDown destroys the window first
};

// Closing while the stream plays returns at once: the control's stop only
// signals, though the stream's own stop is still held.
TEST_F(ScriptedPreview, ClosingMidStreamReturnsAtOnce)
{
    stream.HoldStop();
    stream.Queue({1, Picture(true)});
    ASSERT_TRUE(preview->StartStreaming());
    ASSERT_TRUE(SpinUntil([&] { return ShowsWhite(); }));
    preview->StopStreaming();
    ASSERT_TRUE(SpinUntil([&] { return stream.Stopping(); }));
    EXPECT_EQ(preview->LivePumps(), 1u);   // still in the held stop
    stream.Release();
    EXPECT_TRUE(SpinUntil([&] { return preview->LivePumps() == 0; }));
    EXPECT_EQ(stream.destroys, 1);
}

// A lost stream is destroyed at once and leaves its last picture; the pump
// waits for the dialog to close.
TEST_F(ScriptedPreview, ALostStreamLeavesItsLastPicture)
{
    stream.Queue({1, Picture(true)});
    ASSERT_TRUE(preview->StartStreaming());
    ASSERT_TRUE(SpinUntil([&] { return ShowsWhite(); }));
    stream.Queue({201, ""});
    ASSERT_TRUE(SpinUntil([&] { return stream.destroys == 1; }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(ShowsWhite());
    EXPECT_EQ(preview->LivePumps(), 1u);
    preview->StopStreaming();
    EXPECT_TRUE(SpinUntil([&] { return preview->LivePumps() == 0; }));
    EXPECT_EQ(stream.destroys, 1);
}

// A frame of more than 64 MiB is never read: the queue is flushed and the
// next picture plays.
TEST_F(ScriptedPreview, AFrameOver64MiBIsFlushed)
{
    stream.Queue({1, Picture(true)});
    ASSERT_TRUE(preview->StartStreaming());
    ASSERT_TRUE(SpinUntil([&] { return ShowsWhite(); }));
    // The black picture waits behind the big frame from the start, so the
    // flush takes it too.
    stream.QueueTogether({{1, "", false, (64u << 20) + 1}, {1, Picture(false)}});
    ASSERT_TRUE(SpinUntil([&] { return stream.flushes == 1; }));
    EXPECT_TRUE(ShowsWhite());
    stream.Queue({1, Picture(false)});
    EXPECT_TRUE(SpinUntil([&] { return ShowsBlack(); }));
    EXPECT_EQ(stream.flushes, 1);
}

// ---- live frames ----

bool Near(const QColor& c, int red, int green, int blue)
{
    return std::abs(c.red() - red) < 40 && std::abs(c.green() - green) < 40 && std::abs(c.blue() - blue) < 40;
}

class LivePreview : public PreviewStatic, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        if (!kambri::test::HaveGstreamer())
            VARKEL_GTEST_MISSING("GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)");
        PreviewStatic::SetUp();
        VARKEL_InitStreaming();
        kambri::test::GstServer::Options options;
        options.mounts.push_back(
            {"/black", "videotestsrc is-live=true pattern=black ! video/x-raw,width=320,height=240,framerate=25/1"
                       " ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=10"
                       " ! video/x-h264,profile=baseline ! rtph264pay name=pay0 pt=96 config-interval=-1"});
        server = std::make_unique<kambri::test::GstServer>(options);
        Resize(320, 240);
        preview->url = server->Url("/black");
        preview->method = 1;
    }
    void TearDown() override
    {
        if (server) {
            PreviewStatic::TearDown();   // waits for the pump
            server.reset();
            VARKEL_UninitStreaming();
        }
    }
    QColor Shown(int x, int y) { return preview->Picture().pixelColor(x, y); }

    std::unique_ptr<kambri::test::GstServer> server;
};

// A black picture in either decode format: the region blue, the current
// one red where its edits put it, the selection being dragged in both.
TEST_P(LivePreview, TheOverlayIsBurntIntoTheShownPicture)
{
    preview->decodeFormat = GetParam();
    PreviewOverlay overlay;
    overlay.regionType = 1;
    overlay.spaceWidth = 640;   // twice the picture
    overlay.spaceHeight = 480;
    overlay.listShown = true;
    overlay.regions = {Rect{80, 80, 240, 240}, Rect{0, 0, 40, 40}};
    overlay.current = 1;
    overlay.edited = Rect{400, 80, 560, 240};   // frame pixels (200, 40)-(280, 120)
    preview->Publish(overlay);
    ASSERT_TRUE(preview->StartStreaming());
    // Strongly blue: U boosted four times (YUV), blue 200 (BGR).
    const int blue = GetParam() == 0 ? 255 : 200;
    const int red = 200;
    ASSERT_TRUE(SpinUntil([&] {
        return !preview->Picture().isNull() && Near(Shown(80, 80), 0, 0, blue) && Near(Shown(240, 80), red, 0, 0);
    }));
    EXPECT_TRUE(Near(Shown(10, 10), 0, 0, 0));   // the record of the current entry is not drawn
    EXPECT_TRUE(Near(Shown(160, 200), 0, 0, 0));

    // A drag in progress: its top edge shows, blue and red together (rows
    // 150 to 154 in YUV, row 150 in BGR).
    const int edge = GetParam() == 0 ? 152 : 150;
    Send(QEvent::MouseButtonPress, {40, 150});
    Send(QEvent::MouseMove, {300, 230});
    ASSERT_TRUE(SpinUntil([&] { return Near(Shown(160, edge), red, 0, blue); }));
    Send(QEvent::MouseButtonRelease, {300, 230});
    ASSERT_TRUE(SpinUntil([&] { return Near(Shown(160, edge), 0, 0, 0); }));
    preview->StopStreaming();
    EXPECT_TRUE(SpinUntil([&] { return preview->LivePumps() == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Decode, LivePreview, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param == 0 ? std::string("Yuv") : std::string("Bgr"); });

// The dialog edits, adds and deletes regions and drags while frames flow;
// the pump reads only the published copy (run under TSan). Closing then
// only signals the pump.
TEST_F(LivePreview, PublishingWhileFramesFlow)
{
    PreviewOverlay overlay;
    overlay.regionType = 1;
    overlay.spaceWidth = 320;
    overlay.spaceHeight = 240;
    overlay.listShown = true;
    ASSERT_TRUE(preview->StartStreaming());
    ASSERT_TRUE(SpinUntil([&] { return !preview->Picture().isNull(); }));
    std::set<qint64> frames;
    int publishes = 0;
    while (frames.size() < 25 || publishes < 300) {
        const int n = publishes % 12;
        if (n < 8)
            overlay.regions.push_back(Rect{n * 20, n * 10, n * 20 + 40, n * 10 + 30});
        else
            overlay.regions.pop_back();
        overlay.current = static_cast<int32_t>(overlay.regions.size()) - 1;
        overlay.edited = Rect{publishes % 100, 0, 200, 100};
        overlay.regionType = publishes % 50 < 25 ? 1 : 0;
        overlay.rows = 1 + publishes % 4;
        overlay.columns = 1 + publishes % 5;
        preview->Publish(overlay);
        ++publishes;
        if (publishes % 10 == 0)
            Send(QEvent::MouseButtonPress, {publishes % 300, 20});
        else if (publishes % 10 == 5)
            Send(QEvent::MouseButtonRelease, {300, 200});
        else
            Send(QEvent::MouseMove, {publishes % 320, publishes % 240});
        QCoreApplication::processEvents();
        frames.insert(preview->Picture().cacheKey());
        ASSERT_LT(publishes, 200000) << "the frames stopped";
    }
    EXPECT_EQ(preview->Published().regions.size(), overlay.regions.size());
    // Closing mid-stream: the stop is only a signal to the pump.
    preview->StopStreaming();
    preview->StopStreaming();   // twice is harmless
    EXPECT_TRUE(SpinUntil([&] { return preview->LivePumps() == 0; }));
}

// Destroying the control while its stream plays and a drag is held.
TEST_F(LivePreview, DestroyingAPlayingPreviewEndsItsPump)
{
    ASSERT_TRUE(preview->StartStreaming());
    ASSERT_TRUE(SpinUntil([&] { return !preview->Picture().isNull(); }));
    Send(QEvent::MouseButtonPress, {10, 10});
    Send(QEvent::MouseMove, {200, 200});
    ASSERT_TRUE(preview->StartStreaming());   // a restart: the old pump ends on its own
    window.reset();
    preview = nullptr;
}

} // namespace
