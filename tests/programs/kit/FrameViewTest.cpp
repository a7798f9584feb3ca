// The frame view: what it paints against ffmpeg's own scaling of the same
// picture, odd and tiny pictures read only inside their planes, and frames
// that do not fit their size are skipped.
#include "FrameView.h"
#include "ProgramTestSupport.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

using varkel::programs::FrameBytes;
using varkel::programs::FrameLayout;
using varkel::programs::FrameView;
using namespace varkel::programs::test;

// Checks a video widget by painting known frames and measuring the result. Frames come from
// ffmpeg's raw output or are filled by hand, PresentAndGrab hands them over on a second thread and
// grabs the widget on the test's own, and MaxDifference compares the grab with ffmpeg's scaled
// rgb24 bytes. The fixture shows a 200 by 150 view first, and the expected picture has to be
// scaled to whatever size the view has when it paints. Refused frames show in the drawn flag and
// in a null picture.
std::string Ffmpeg(const std::vector<std::string>& args)
{
    // Callers end their arguments with "-", so the returned string is the raw frame itself;
    // -nostdin keeps ffmpeg from reading the test's own input.
    std::vector<std::string> argv = {PROGRAMS_FFMPEG, "-v", "error", "-nostdin"};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunTool(argv);
}

// Presents from a thread of its own, as a streaming thread does, then waits
// for the queued repaint and grabs what the widget paints.
QImage PresentAndGrab(FrameView& view, const uint8_t* frame, size_t size, FrameLayout layout, uint32_t w, uint32_t h,
                      bool* drawn, size_t readable = 0)
{
    // The lambda borrows everything by reference, which holds because the join follows at once.
    // The join also blocks the calling thread, so Present has to return without waiting for that
    // thread's event loop.
    std::thread streaming([&] { *drawn = view.Present(frame, size, layout, w, h, readable); });
    streaming.join();
    if (*drawn) {
        // Only an accepted frame is waited for, since a refused one would never produce a picture.
        // The wait ends as soon as any picture is there, including one from an earlier frame.
        EXPECT_TRUE(SpinUntil([&] { return !view.Picture().isNull(); }));
    }
    // RGB888 stores bytes as R, G, B, the same order as ffmpeg's rgb24.
    return view.grab().toImage().convertToFormat(QImage::Format_RGB888);
}

// Largest difference of any channel of any pixel against rgb24 rows.
int MaxDifference(const QImage& image, const std::string& rgb)
{
    // 256 is more than two bytes can differ by, so a wrong size fails whatever the tolerance, and
    // the loops below never index past the string.
    if (rgb.size() != static_cast<size_t>(image.width()) * image.height() * 3)
        return 256;
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        // QImage may pad its rows to four bytes while the rgb string is packed, so the image goes
        // row by row and the string has its own index: byte 5 of row 2 at width 200 is 2 * 600 + 5
        // = 1205.
        const uint8_t* row = image.constScanLine(y);
        for (int x = 0; x < image.width() * 3; ++x) {
            const size_t at = static_cast<size_t>(y) * image.width() * 3 + x;
            // The string holds plain char, which may be signed; without the cast to uint8_t a 255
            // would count as -1.
            worst = std::max(worst, std::abs(int(row[x]) - int(static_cast<uint8_t>(rgb[at]))));
        }
    }
    return worst;
}

class FrameViewPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(200, 150);
        view.show();
        // Showing and resizing may take effect only once events are handled. A failed assertion
        // here keeps the test body from running on a view of the wrong size.
        ASSERT_TRUE(SpinUntil([&] { return view.isVisible() && view.width() == 200; }));
    }
    FrameView view;
};

// The tolerance (4 of 255 in any channel) covers rounding between swscale's RGB24 and RGB32 writers;
// a wrong plane order, stride, flip or scale is off by far more.
constexpr int kTolerance = 4;

TEST_F(FrameViewPaint, AYuvFrameMatchesFfmpegsScaledRgb)
{
    const std::string yuv = Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1", "-pix_fmt",
                                    "yuv420p", "-f", "rawvideo", "-"});
    // 320 * 240 luma bytes and two chroma planes of 160 * 120 make 115200.
    ASSERT_EQ(yuv.size(), FrameBytes(FrameLayout::Yuv420, 320, 240));
    // The reference also passes through yuv420p before scaling, so both sides have lost the same
    // chroma detail and only the scaling and conversion are compared.
    const std::string expected =
        Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1", "-vf",
                "format=yuv420p,scale=200:150:flags=bilinear,format=rgb24", "-f", "rawvideo", "-"});
    ASSERT_EQ(expected.size(), 200u * 150u * 3u);
    bool drawn = false;
    const QImage painted = PresentAndGrab(view, reinterpret_cast<const uint8_t*>(yuv.data()), yuv.size(),
                                          FrameLayout::Yuv420, 320, 240, &drawn);
    ASSERT_TRUE(drawn);
    // The grab is in device pixels, so this size holds at a device pixel ratio of 1.
    ASSERT_EQ(painted.size(), QSize(200, 150));
    EXPECT_LE(MaxDifference(painted, expected), kTolerance);
}

TEST_F(FrameViewPaint, ABottomUpBgrFrameMatchesFfmpegsScaledRgb)
{
    // vflip puts the bottom row first in the raw output, which is the row order that BottomUpBgr24
    // names.
    const std::string bgr = Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1", "-vf", "vflip",
                                    "-pix_fmt", "bgr24", "-f", "rawvideo", "-"});
    ASSERT_EQ(bgr.size(), 320u * 240u * 3u);
    // No yuv420p step here: the presented frame keeps full colour, so the reference must as well.
    const std::string expected = Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1", "-vf",
                                         "scale=200:150:flags=bilinear,format=rgb24", "-f", "rawvideo", "-"});
    bool drawn = false;
    const QImage painted = PresentAndGrab(view, reinterpret_cast<const uint8_t*>(bgr.data()), bgr.size(),
                                          FrameLayout::BottomUpBgr24, 320, 240, &drawn);
    ASSERT_TRUE(drawn);
    EXPECT_LE(MaxDifference(painted, expected), kTolerance);
}

TEST_F(FrameViewPaint, AResizedViewPaintsTheNextFrameAtItsNewSize)
{
    const std::string yuv = Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1", "-pix_fmt",
                                    "yuv420p", "-f", "rawvideo", "-"});
    bool drawn = false;
    // This frame is painted at 200 by 150, so the second one shows that the target size is taken
    // anew after a resize.
    PresentAndGrab(view, reinterpret_cast<const uint8_t*>(yuv.data()), yuv.size(), FrameLayout::Yuv420, 320, 240,
                   &drawn);
    view.resize(160, 90);
    ASSERT_TRUE(SpinUntil([&] { return view.width() == 160; }));
    const QImage painted = PresentAndGrab(view, reinterpret_cast<const uint8_t*>(yuv.data()), yuv.size(),
                                          FrameLayout::Yuv420, 320, 240, &drawn);
    // The kept picture has the widget's size, not the frame's 320 by 240: it is stored already
    // scaled.
    EXPECT_EQ(view.Picture().size(), QSize(160, 90));
    const std::string expected =
        Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240", "-frames:v", "1", "-vf",
                "format=yuv420p,scale=160:90:flags=bilinear,format=rgb24", "-f", "rawvideo", "-"});
    EXPECT_LE(MaxDifference(painted, expected), kTolerance);
}

// Odd and tiny pictures of one colour: every painted pixel has that colour,
// and nothing is read past what may be read: the frame alone (it is copied
// first), or the frame and its padding (scaled in place); an inaccessible
// page follows either.
TEST_F(FrameViewPaint, OddAndTinyPicturesStayInsideTheirPlanes)
{
    // The drawn field is the answer expected from Present.
    struct Case {
        FrameLayout layout;
        uint32_t w;
        uint32_t h;
        bool drawn;
    };
    // 5x1 and 1x1 are refused as YUV because half of one row rounds down to no chroma rows at all.
    // A single BGR pixel is complete in three bytes and is drawn.
    const Case cases[] = {{FrameLayout::Yuv420, 641, 481, true},   {FrameLayout::BottomUpBgr24, 641, 481, true},
                          {FrameLayout::Yuv420, 3, 3, true},       {FrameLayout::Yuv420, 2, 2, true},
                          {FrameLayout::Yuv420, 5, 1, false},      {FrameLayout::Yuv420, 1, 1, false},
                          {FrameLayout::BottomUpBgr24, 1, 1, true}};
    for (const bool padded : {false, true}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) +
                     (c.layout == FrameLayout::Yuv420 ? " yuv" : " bgr") + (padded ? " padded" : ""));
        const size_t size = FrameBytes(c.layout, c.w, c.h);
        const size_t readable = padded ? size + varkel::programs::kFramePadding : size;
        // The buffer is exactly as long as the readable length, so even one byte read beyond it
        // hits the inaccessible page.
        GuardedBuffer guarded(readable);
        struct {
            uint8_t* p;
            uint8_t* data() const { return p; }
        } frame{guarded.data()};
        if (c.layout == FrameLayout::Yuv420) {
            // BT.601 red: Y 81, U 90, V 240.
            const size_t luma = size_t{c.w} * c.h;
            // Each half is rounded down on its own: 3x3 has 9 luma bytes and 1 byte in each chroma
            // plane, 641x481 has chroma planes of 320 by 240.
            const size_t chroma = size_t{c.w / 2} * (c.h / 2);
            std::fill(frame.data(), frame.data() + luma, 81);
            std::fill(frame.data() + luma, frame.data() + luma + chroma, 90);
            std::fill(frame.data() + luma + chroma, frame.data() + size, 240);
        } else {
            // Pixels are packed with no padding between rows, so one run of triples fills the
            // frame; 641 pixels take 1923 bytes.
            for (size_t i = 0; i < size; i += 3) {
                frame.data()[i] = 0;
                frame.data()[i + 1] = 0;
                frame.data()[i + 2] = 255;
            }
        }
        // Without clearing, the picture of the previous case would end the wait in PresentAndGrab
        // at once, and a refused frame would leave that picture on show.
        view.ClearPicture();
        ASSERT_TRUE(SpinUntil([&] { return view.Picture().isNull(); }));
        bool drawn = false;
        const QImage painted = PresentAndGrab(view, frame.data(), size, c.layout, c.w, c.h, &drawn, readable);
        EXPECT_EQ(drawn, c.drawn);
        // With no picture the view has to paint plain white.
        const QColor want = c.drawn ? QColor(255, 0, 0) : QColor(Qt::white);
        int worst = 0;
        // One colour needs no full scan: steps of 7 over 200 by 150 give 29 columns and 22 rows.
        for (int y = 0; y < painted.height(); y += 7) {
            for (int x = 0; x < painted.width(); x += 7) {
                const QColor got = painted.pixelColor(x, y);
                worst = std::max({worst, std::abs(got.red() - want.red()), std::abs(got.green() - want.green()),
                                  std::abs(got.blue() - want.blue())});
            }
        }
        // The YUV triple converts to about 254, 0, 0 rather than pure red, so some slack is needed
        // for rounding.
        EXPECT_LE(worst, 6);
    }
    }
}

TEST_F(FrameViewPaint, FramesThatDoNotFitTheirSizeAreSkipped)
{
    // One byte more than the frame needs, so the loop can offer 115201 bytes, 115199 and none
    // without reading outside the vector.
    std::vector<uint8_t> frame(FrameBytes(FrameLayout::Yuv420, 320, 240) + 1, 128);
    // Starts true so that a false afterwards must have come from Present.
    bool drawn = true;
    for (const size_t size : {frame.size(), frame.size() - 2, size_t{0}}) {
        PresentAndGrab(view, frame.data(), size, FrameLayout::Yuv420, 320, 240, &drawn);
        EXPECT_FALSE(drawn) << size;
    }
    // 115200 bytes are right for YUV at this size but only half of the 230400 that BGR takes, so
    // the layout has to count in the check.
    PresentAndGrab(view, frame.data(), 320 * 240 * 3 / 2, FrameLayout::BottomUpBgr24, 320, 240, &drawn);
    EXPECT_FALSE(drawn);
    // Length and dimensions are all zero and so do not contradict each other; the frame must still
    // be refused.
    PresentAndGrab(view, nullptr, 0, FrameLayout::Yuv420, 0, 0, &drawn);
    EXPECT_FALSE(drawn);
    EXPECT_TRUE(view.Picture().isNull());
}

TEST(FrameView, AnEmptyViewDrawsNothing)
{
    FrameView view;
    view.resize(0, 0);
    view.show();
    SpinUntil([&] { return view.isVisible(); });
    // The frame is whole and its length correct, so the refusal below comes from the view having
    // no area to scale into.
    std::vector<uint8_t> frame(FrameBytes(FrameLayout::Yuv420, 16, 16), 100);
    EXPECT_FALSE(view.Present(frame.data(), frame.size(), FrameLayout::Yuv420, 16, 16));
    EXPECT_TRUE(view.Picture().isNull());
}

} // namespace
