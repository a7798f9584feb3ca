// Trellan end to end on an X server: the real program, in a private network
// with the simulated camera, a discovery responder and GStreamer's RTSP
// server playing blue as the camera's channel 0, driven with the mouse and
// keys through the X server (xdotool); the screen is read back. Where to
// click comes from a main window of this process laid out on the same
// server, never shown.
#include "CTrellanApp.h"
#include "CTrellanDlg.h"
#include "ChildProcess.h"
#include "DiscoveryResponder.h"
#include "KambriTestSupport.h"
#include "LoopbackCamera.h"
#include "PrivateNetwork.h"
#include "ProgramFolders.h"
#include "ProgramTestMain.h"
#include "ProgramTestSupport.h"
#include "ServeDirectory.h"
#include "XvfbDisplay.h"
#include "Prerequisites.h"

#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStandardPaths>
#include <QTreeWidget>

#include <arpa/inet.h>
#include <signal.h>

#include <cstring>
#include <functional>
#include <sstream>

using trellan::CTrellanDlg;
using varkel::programs::test::SpinUntil;
using varkel::programtest::InkPixels;
using varkel::programtest::LoopbackCamera;

namespace {

constexpr char kUser[] = "operator";
constexpr char kPassword[] = "from-the-settings";

// xdotool's output, trimmed; empty when it fails.
QString Xdo(const QStringList& args)
{
    static const std::string program = QStandardPaths::findExecutable(QStringLiteral("xdotool")).toStdString();
    std::vector<std::string> argv{program};
    for (const QString& a : args)
        argv.push_back(a.toStdString());
    const auto r = varkel::test::ChildProcess::Run(argv, std::chrono::seconds(20));
    return r.exitCode == 0 ? QString::fromStdString(r.out).trimmed() : QString();
}

// The mapped top-level windows with this caption.
QStringList WindowsNamed(const QString& caption)
{
    return Xdo({"search", "--onlyvisible", "--name", QLatin1Char('^') + caption + QLatin1Char('$')})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Trellan's main window and its message boxes.
QStringList TrellanWindows()
{
    return WindowsNamed(QStringLiteral("Trellan"));
}

QRect WindowGeometry(const QString& id)
{
    int values[4] = {-1, -1, -1, -1};
    const char* const keys[4] = {"X=", "Y=", "WIDTH=", "HEIGHT="};
    for (const QString& line : Xdo({"getwindowgeometry", "--shell", id}).split(QLatin1Char('\n')))
        for (int i = 0; i < 4; ++i)
            if (line.startsWith(QLatin1String(keys[i])))
                values[i] = line.mid(static_cast<qsizetype>(std::strlen(keys[i]))).toInt();
    return QRect(values[0], values[1], values[2], values[3]);
}

void Click(QPoint at)
{
    Xdo({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

QImage Screen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

} // namespace

class TrellanXvfbTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Trellan")); }

    void discoveredCameraOpensWithTheStoredLoginAndItsReportsShow();
    void reportsOnTheScreen();
};

void TrellanXvfbTest::discoveredCameraOpensWithTheStoredLoginAndItsReportsShow()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        VARKEL_QTEST_ELSEWHERE("on an X server (xvfb-run) only");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        VARKEL_QTEST_MISSING("xdotool");
    VARKEL_RUN_IN_PRIVATE_NETWORK(QStringLiteral("reportsOnTheScreen"));
}

void TrellanXvfbTest::reportsOnTheScreen()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    // The camera on this network's own loopback, asking for the login the
    // user keeps in Trellan's settings file.
    QString why;
    auto camera = LoopbackCamera::StartAt("127.0.0.1", &why);
    QVERIFY2(camera != nullptr, qPrintable(why));
    std::ostringstream errors;
    QVERIFY(varkel::test::ServeDirectory(camera->Sim(), VARKEL_CANNED_CAMERA, errors));
    QCOMPARE(QString::fromStdString(errors.str()), QString());
    camera->Sim().SetCredentials(kUser, kPassword);
    if (!kambri::test::HaveGstreamer())
        VARKEL_QTEST_MISSING("GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)");
    kambri::test::GstServer::Options stream;
    stream.mounts.push_back({"/PSIA/Streaming/channels/0", kambri::test::H264PatternLaunch("blue")});
    kambri::test::GstServer server(stream);
    camera->ServeChannels({{"0", 320, 240, "H.264", server.port()}});
    {
        auto settings = varkel::programs::ProgramFolders().OpenSettings();
        QVERIFY(settings != nullptr);
        settings->setValue(QStringLiteral("Camera/User"), QLatin1String(kUser));
        settings->setValue(QStringLiteral("Camera/Password"), QLatin1String(kPassword));
        QVERIFY(varkel::programs::ProgramFolders::SaveSettings(*settings));
    }
    varkel::nettest::DiscoveryResponder responder(in_addr{htonl(INADDR_ANY)}, 4079);
    QVERIFY(responder.ok());
    const varkel::nettest::CameraReply reply{{0x02, 0, 0, 0, 0, 0x0B}, "127.0.0.1", "", "", "QV-11", "", "eleven"};
    responder.Script({{varkel::nettest::MakeReply(reply), false}});

    // The same window laid out here, off the screen, with the row discovery
    // will add: where each control of the program's window is.
    CTrellanApp app;
    CTrellanDlg reference;
    struct StopServices {
        CTrellanDlg& window;
        ~StopServices() { window.StopServices(); }
    } stop{reference};
    reference.setAttribute(Qt::WA_DontShowOnScreen);
    reference.show();
    auto* list = reference.findChild<QTreeWidget*>(QStringLiteral("1002"));
    auto* report = reference.findChild<QPlainTextEdit*>(QStringLiteral("1003"));
    QVERIFY(list != nullptr && report != nullptr);
    auto* row = new QTreeWidgetItem(list, {QStringLiteral("1"), QString(), QStringLiteral("127.0.0.1"),
                                           QStringLiteral("QV-11"), QString(), QString()});
    list->doItemsLayout();
    const QRect rowRect = list->visualItemRect(row);
    QVERIFY(!rowRect.isEmpty());

    varkel::test::ChildProcess trellan({"/usr/bin/env", "QT_QPA_PLATFORM=xcb", VARKEL_TRELLAN_PROGRAM});
    QString mainWindow;
    QVERIFY2(SpinUntil([&] {
                 const QStringList windows = TrellanWindows();
                 mainWindow = windows.size() == 1 ? windows[0] : QString();
                 return !mainWindow.isEmpty();
             }, std::chrono::seconds(60)),
             "Trellan's window did not show");
    const QRect frame = WindowGeometry(mainWindow);
    QCOMPARE(frame.size(), reference.size());
    const auto onScreen = [&](QWidget* widget, QPoint at) { return frame.topLeft() + widget->mapTo(&reference, at); };
    const auto centreOf = [&](int id) {
        auto* widget = reference.findChild<QWidget*>(QString::number(id));
        return widget != nullptr ? onScreen(widget, widget->rect().center()) : QPoint(-1, -1);
    };
    // Inside the report's frame, clear of its scroll bar.
    const QRect reportArea(onScreen(report->viewport(), QPoint(4, 4)), report->viewport()->size() - QSize(8, 8));
    const QString shot = QDir::temp().filePath(QStringLiteral("varkel-trellan-%1.png").arg(trellan.pid()));
    QImage screen;
    // Reads the screen until `done` holds, up to the limit; the last screen is kept.
    const auto screenShows = [&](const std::function<bool(const QImage&)>& done) {
        return SpinUntil([&] {
            screen = Screen();
            return !screen.isNull() && done(screen);
        }, std::chrono::seconds(20));
    };
    QVERIFY2(screenShows([&](const QImage& s) { return InkPixels(s, QRect(onScreen(list, {}), list->size())) > 50; }),
             "the window's list is not on the screen");
    QCOMPARE(InkPixels(screen, reportArea), 0);

    // Discovery: the count box is answered with Return.
    Click(centreOf(1000));
    QString box;
    QVERIFY2(SpinUntil([&] {
                 for (const QString& w : TrellanWindows())
                     if (w != mainWindow)
                         box = w;
                 return !box.isEmpty();
             }, std::chrono::seconds(30)),
             "no count box after discovery");
    Xdo({"windowfocus", "--sync", box});
    Xdo({"key", "Return"});
    // The progress box closes 100 ms after the round ends and holds the main
    // window modal till then: a box answered at once leaves it up a moment,
    // and a click meanwhile is lost.
    QVERIFY(SpinUntil([&] {
        return TrellanWindows() == QStringList{mainWindow} && WindowsNamed(QStringLiteral("Discovery")).isEmpty();
    }, std::chrono::seconds(20)));
    QVERIFY(!responder.Requesters().empty());

    // The discovered row: the camera opens with the stored login and its
    // report fills the report box.
    camera->Sim().ClearRequests();
    // On its first column: the row is wider than the list.
    Click(onScreen(list->viewport(), QPoint(rowRect.left() + 10, rowRect.center().y())));
    const std::string expectedLogin =
        "Basic " + QByteArray(kUser).append(':').append(kPassword).toBase64().toStdString();
    QVERIFY2(screenShows([&](const QImage& s) { return InkPixels(s, reportArea) > 500; }),
             qPrintable(screen.save(shot) ? shot : QStringLiteral("no camera report")));
    const auto requests = camera->Sim().Requests();
    QVERIFY(requests.size() > 5);
    for (const auto& r : requests)
        QCOMPARE(r.Header("Authorization").value_or(std::string()), expectedLogin);
    const QImage cameraReport = screen.copy(reportArea);

    // The storage report replaces it.
    camera->Sim().ClearRequests();
    Click(centreOf(1022));
    QVERIFY(camera->Sim().WaitForRequests(1, std::chrono::seconds(20)));
    QVERIFY2(screenShows([&](const QImage& s) { return s.copy(reportArea) != cameraReport && InkPixels(s, reportArea) > 100; }),
             qPrintable(screen.save(shot) ? shot : QStringLiteral("no storage report")));
    bool askedVolumes = false;
    for (const auto& r : camera->Sim().Requests())
        askedVolumes |= r.Path() == "/PSIA/System/Storage/volumes";
    QVERIFY(askedVolumes);
    // The rest of the window is there: the list with its row, the buttons.
    QVERIFY(InkPixels(screen, QRect(onScreen(list->viewport(), {}), list->viewport()->size())) > 50);
    for (int id : {1000, 1022, 1025})
        QVERIFY2(InkPixels(screen, QRect(centreOf(id) - QPoint(30, 6), QSize(60, 12))) > 20,
                 qPrintable(QString::number(id)));

    // Start Streaming: the preview window plays the pattern.
    Click(centreOf(1025));
    QString previewWindow;
    QVERIFY2(SpinUntil([&] {
                 const QStringList windows = WindowsNamed(QStringLiteral("Play Stream"));
                 previewWindow = windows.size() == 1 ? windows[0] : QString();
                 return !previewWindow.isEmpty();
             }, std::chrono::seconds(30)),
             "no preview window");
    const QRect preview = WindowGeometry(previewWindow);
    const auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 70 && c.green() < 70; };
    QVERIFY2(screenShows([&](const QImage& s) {
                 return blue(s.pixelColor(preview.center())) && blue(s.pixelColor(preview.topLeft() + QPoint(20, 20)));
             }),
             qPrintable(screen.save(shot) ? shot : QStringLiteral("no picture")));

    // Escape closes the main window and the program ends cleanly.
    Xdo({"windowfocus", "--sync", mainWindow});
    Xdo({"key", "Escape"});
    const auto ended = trellan.Wait(std::chrono::seconds(30));
    QVERIFY2(ended.has_value(), "Trellan did not end");
    QCOMPARE(*ended, 0);
    QFile::remove(shot);
}

VARKEL_PROGRAM_TEST_MAIN(TrellanXvfbTest)
#include "TrellanXvfbTest.moc"
