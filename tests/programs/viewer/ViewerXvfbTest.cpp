// The viewer end to end: the real program on an X server of the test's own,
// its screen read back and checked for the frame's content.
#include "ChildProcess.h"
#include "ProgramTestMain.h"
#include "XvfbDisplay.h"
#include "Prerequisites.h"

#include <QDir>
#include <QStandardPaths>

using varkel::programtest::InkPixels;
using varkel::programtest::XvfbDisplay;

class ViewerXvfbTest : public QObject {
    Q_OBJECT
private slots:
    void viewerShowsItsFrameOnAnXServer();
};

void ViewerXvfbTest::viewerShowsItsFrameOnAnXServer()
{
    if (QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        VARKEL_QTEST_MISSING("ImageMagick's import");
    QString why;
    auto display = XvfbDisplay::Start(800, 600, &why);
    if (!display)
        VARKEL_QTEST_MISSING(QStringLiteral("Xvfb: ") + why);
    // No window manager: the frame sits at the top left without decorations.
    varkel::test::ChildProcess viewer({"/usr/bin/env", "DISPLAY=" + display->Name().toStdString(),
                                       "QT_QPA_PLATFORM=xcb", VARKEL_VIEWER_PROGRAM, "-qwindowgeometry",
                                       "800x600+0+0"});
    const QString shot = QDir::temp().filePath(QStringLiteral("varkel-viewer-%1.png").arg(viewer.pid()));
    // Where the frame draws: the menu bar along the top, the pane's caption
    // "Camera list" below it on the left, the camera count at the bottom.
    const QRect menuBar(0, 0, 300, 20);
    const QRect paneCaption(0, 20, 240, 16);
    const QRect statusBar(0, 580, 240, 20);
    QImage screen;
    for (int attempt = 0; attempt < 60; ++attempt) {
        screen = display->Screenshot(shot);
        if (!screen.isNull() && InkPixels(screen, paneCaption) > 30 && InkPixels(screen, menuBar) > 30 &&
            InkPixels(screen, statusBar) > 20)
            break;
        QVERIFY2(!viewer.Wait(std::chrono::milliseconds(500)).has_value(), "the viewer ended");
    }
    QVERIFY2(!screen.isNull(), "no screenshot could be taken");
    QVERIFY2(InkPixels(screen, menuBar) > 30, qPrintable(shot));
    QVERIFY2(InkPixels(screen, paneCaption) > 30, qPrintable(shot));
    QVERIFY2(InkPixels(screen, statusBar) > 20, qPrintable(shot));
    // Below the pane's caption the empty tree is blank.
    QCOMPARE(InkPixels(screen, QRect(20, 200, 180, 100)), 0);
    QFile::remove(shot);
}

VARKEL_PROGRAM_TEST_MAIN(ViewerXvfbTest)
#include "ViewerXvfbTest.moc"
