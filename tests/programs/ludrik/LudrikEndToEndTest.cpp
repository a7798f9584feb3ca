// Ludrik end to end: the window started on the simulated camera receives an
// event whose attachment is a YUV picture; the screen shows the log line and
// the saved bitmap decodes to the pushed picture. On an X server (the
// ludrik_xvfb test) the screen itself is read back; offscreen the window.
#include "CLudrikDlg.h"
#include "LoopbackCamera.h"
#include "ProgramFolders.h"
#include "ProgramTestSupport.h"
#include "Reply.h"
#include "SimEventPort.h"
#include "XvfbDisplay.h"

#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using varkel::programs::test::SpinUntil;
using varkel::programtest::InkPixels;
using varkel::programtest::LoopbackCamera;
using varkel::test::SimEventPort;
namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 64;

// A picture that shows which way is up and left: the luma's top half bright,
// its bottom dark; blue chroma on the left, red on the right.
std::string Picture()
{
    std::string yuv(kWidth * kHeight * 3 / 2, '\x80');
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            yuv[static_cast<size_t>(y * kWidth + x)] = y < kHeight / 2 ? '\xD0' : '\x30';
    const size_t chroma = kWidth / 2 * kHeight / 2;
    for (int y = 0; y < kHeight / 2; ++y)
        for (int x = 0; x < kWidth / 2; ++x) {
            const size_t at = static_cast<size_t>(y * kWidth / 2 + x);
            yuv[kWidth * kHeight + at] = x < kWidth / 4 ? '\xC0' : '\x40';           // U
            yuv[kWidth * kHeight + chroma + at] = x < kWidth / 4 ? '\x40' : '\xC0';  // V
        }
    return yuv;
}

// The window as the screen shows it, and where `widget` is in that image.
QImage Shown(QWidget* window, QWidget* widget, QRect* area)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        *area = QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    }
    *area = QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->grab().toImage();
}

} // namespace

TEST(LudrikEndToEnd, AnEventWithAYuvPictureIsLoggedOnScreenAndSavedAsItsBitmap)
{
    QString why;
    auto camera = LoopbackCamera::Start(&why);
    if (!camera)
        VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
    SimEventPort port(camera->address());
    camera->Sim().Route("GET", "/cgi-bin/httpapi/custom.cgi?svc=portChange&action=gets",
                        varkel::test::CgiReply({{"eventPortNum", std::to_string(port.port())}}));

    CLudrikDlg dialog;
    dialog.move(0, 0);
    dialog.show();
    dialog.findChild<QLineEdit*>(QStringLiteral("1005"))->setText(camera->Address());
    dialog.findChild<QPushButton*>(QStringLiteral("1000"))->click();
    ASSERT_NE(dialog.EventHandle(), nullptr) << dialog.LogText().toStdString();
    ASSERT_TRUE(port.Accept());

    const std::string yuv = Picture();
    const std::string name = "Cap" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + "_0001.yuv";
    ASSERT_TRUE(port.Send(SimEventPort::Encode(SimEventPort::WithAttachment(name, yuv))));
    const fs::path bmp =
        fs::path(varkel::programs::ProgramFolders().DataFolder().toStdString()) / (camera->address() + "_" + name + ".bmp");
    const QString line = QStringLiteral("Save Attach File Data: ") + QString::fromStdString(bmp.string());
    ASSERT_TRUE(SpinUntil([&] { return dialog.LogText().contains(line); })) << dialog.LogText().toStdString();

    // Where the line is drawn, and the empty space below the log's text.
    auto* log = dialog.findChild<QTextEdit*>(QStringLiteral("1023"));
    const QTextBlock block = log->document()->find(QStringLiteral("Save Attach File Data")).block();
    ASSERT_TRUE(block.isValid());
    const QRect lineRect = log->cursorRect(QTextCursor(block));
    QWidget* viewport = log->viewport();
    const QRect lineInViewport(0, lineRect.top(), viewport->width(), lineRect.height());
    const QRect belowText(0, lineRect.bottom() + lineRect.height() + 4, viewport->width(),
                          viewport->height() - lineRect.bottom() - lineRect.height() - 8);
    ASSERT_GT(belowText.height(), 10);
    QImage screen;
    QRect where;
    SpinUntil([&] {
        QCoreApplication::processEvents();
        screen = Shown(&dialog, viewport, &where);
        return !screen.isNull() && InkPixels(screen, lineInViewport.translated(where.topLeft())) > 40;
    }, std::chrono::seconds(10));
    ASSERT_FALSE(screen.isNull());
    EXPECT_GT(InkPixels(screen, lineInViewport.translated(where.topLeft())), 40);
    EXPECT_EQ(InkPixels(screen, belowText.translated(where.topLeft())), 0);

    // The bitmap holds the converter's picture, upright.
    const QImage picture(QString::fromStdString(bmp.string()), "BMP");
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(picture.size(), QSize(kWidth, kHeight));
    const size_t stride = (kWidth * 3 + 3) & ~3;
    std::vector<uint8_t> rgb(stride * kHeight, 0);
    ASSERT_EQ(VARKEL_ConvertYUV420ToRGB24(reinterpret_cast<const uint8_t*>(yuv.data()), static_cast<int32_t>(yuv.size()),
                                          kWidth, kHeight, rgb.data()),
              0);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t* bgr = rgb.data() + static_cast<size_t>(kHeight - 1 - y) * stride + x * 3;
            differing += picture.pixel(x, y) != qRgb(bgr[2], bgr[1], bgr[0]);
        }
    EXPECT_EQ(differing, 0);
    const QColor topLeft = picture.pixelColor(4, 4);
    const QColor bottomRight = picture.pixelColor(kWidth - 4, kHeight - 4);
    EXPECT_GT(topLeft.lightness(), bottomRight.lightness() + 80);
    EXPECT_GT(topLeft.blue(), topLeft.red());
    EXPECT_GT(bottomRight.red(), bottomRight.blue());
    fs::remove(bmp);
}
