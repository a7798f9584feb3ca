// Pallix's main window: the trigger report of a camera on port 80 of a
// loopback address, read failures, the buttons, server failure messages;
// inside a private network a local trigger address that starts the server,
// pushed images saved in the data folder, and the whole road on an X server.
#include "CCustomTriggerInfoDlg.h"
#include "CPallixDlg.h"
#include "LocalAddresses.h"
#include "LongestValues.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "PrivateNetwork.h"
#include "ProgramFolders.h"
#include "ProgramTestMain.h"
#include "ProgramTestSupport.h"
#include "TriggerPusher.h"
#include "TriggerServerFailure.h"
#include "WindowCloses.h"
#include "WindowManagerPeer.h"
#include "XvfbDisplay.h"

#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTextBlock>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

using pallix::CPallixDlg;
using varkel::programs::test::PushWhileSpinning;
using varkel::programtest::LoopbackCamera;
using varkel::programtest::MessageBoxAnswerer;

namespace {

class Window : public CPallixDlg {
public:
    QLineEdit* Address() const { return findChild<QLineEdit*>(QStringLiteral("1000")); }
    QPushButton* Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }
    QPlainTextEdit* LogEdit() const { return findChild<QPlainTextEdit*>(QStringLiteral("1002")); }
    QString Log() const { return LogEdit()->toPlainText(); }

    // Presses 1001 and answers the box it may open; the box's text, or
    // "(none)".
    QString Start()
    {
        MessageBoxAnswerer box(QMessageBox::Ok);
        OnStartTriggerServer();
        return box.Answered() ? box.Caption() + QStringLiteral(": ") + box.Text() : QStringLiteral("(none)");
    }
};

QString DataFolder()
{
    return varkel::programs::ProgramFolders().DataFolder();
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray Bytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

struct TriggerSettings {
    // Empty values leave their element out.
    const char* source = "software";
    const char* format = "yuv";
    const char* onOff = "on";
    const char* table = "off";
    std::string address = "127.0.0.1";
    int port = 9021;
};

// The element, or nothing for an empty value (the camera leaves it out).
std::string Element(const char* name, const std::string& value)
{
    return value.empty() ? std::string() : "<" + std::string(name) + ">" + value + "</" + name + ">\n";
}

void ServeTrigger(LoopbackCamera& camera, const TriggerSettings& s)
{
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<Trigger version=\"1.0\" xmlns=\"urn:psialliance-org\">\n" +
                            Element("ipAddress", s.address) + Element("portNo", std::to_string(s.port)) +
                            Element("triggerOnOff", s.onOff) + Element("triggerDelay", "20") +
                            Element("triggerPolarity", "low") + Element("triggerSource", s.source) +
                            Element("triggerMode", "0") + Element("triggerParameter", "1") +
                            Element("triggerNoiseFilter", "3") + Element("capturedFileSaving", "network") +
                            Element("periodicInterval", "1000") + Element("triggerImageFormat", s.format) +
                            Element("triggerGainShutterTableOnOff", s.table) + "</Trigger>\n";
    camera.Sim().Store("/PSIA/Custom/Trigger", xml);
}

// Opens `camera` in the window with a software trigger that pushes to
// another host: the camera stays open and no server starts.
void OpenWithForeignTrigger(Window& window, LoopbackCamera& camera)
{
    TriggerSettings s;
    s.address = "192.0.2.77";
    ServeTrigger(camera, s);
    window.Address()->setText(camera.Address());
    window.Start();
}

// Settings that push to the private network's adapter, a local address.
TriggerSettings LocalTrigger(int port)
{
    TriggerSettings s;
    s.address = varkel::programtest::PrivateNetwork::kAdapterAddress;
    s.port = port;
    return s;
}

// What the PC's address report reads, as the window builds it.
QString LocalReport()
{
    const QStringList addresses = varkel::programs::LocalIpv4Addresses();
    if (addresses.isEmpty())
        return QStringLiteral("Failed to get IP Address on this system.\n\n");
    QString text = QStringLiteral("My Computer IP Address is...\n\n");
    for (int i = 0; i < addresses.size(); ++i)
        text += QStringLiteral("[%1] %2\n").arg(i).arg(addresses[i]);
    return text;
}

// A 4:2:0 picture of two halves: the top neutral light grey, the bottom a
// saturated red, so each decodes to known colours.
std::vector<uint8_t> TwoToneYuv(int width, int height)
{
    std::vector<uint8_t> yuv(static_cast<size_t>(width * height * 3 / 2));
    uint8_t* y = yuv.data();
    uint8_t* cb = y + width * height;
    uint8_t* cr = cb + width * height / 4;
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            y[row * width + col] = row < height / 2 ? 200 : 81;
    for (int row = 0; row < height / 2; ++row)
        for (int col = 0; col < width / 2; ++col) {
            const bool top = row < height / 4;
            cb[row * width / 2 + col] = top ? 128 : 90;
            cr[row * width / 2 + col] = top ? 128 : 240;
        }
    return yuv;
}

// Pushes an image and waits until the window has logged it (and so saved
// its files).
bool PushAndWaitForLog(const Window& window, int32_t port, const std::string& name, const std::vector<uint8_t>& data)
{
    const QString line = QStringLiteral("Save Trigger File : 127.0.0.1 %1\n").arg(QString::fromStdString(name));
    return PushWhileSpinning(port, name, data) &&
           varkel::programs::test::SpinUntil([&] { return window.Log().endsWith(line); });
}

class PallixTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Pallix")); }
    void init();
    void cleanup();

    void startsIdleWithThePresetAddress();
    void opensAtANaturalSizeThatFitsA1366x768Screen();
    void everyValueShowsWholeAtItsLongest();
    void reportOfAnotherHostsAddressPerSource_data();
    void reportOfAnotherHostsAddressPerSource();
    void refusedReadShowsTheSamplesCodeText();
    void softwareTriggerAndSetupButtons();
    void aCloseDuringOpeningReadsEndsTheWindowAndNoDialogShows();
    void aCloseOnceTheDialogShowsIsIgnoredAsBefore();

    void inPrivateNetwork();
    void serverFailuresCloseTheServerAndLog();
    void aServerFailureDuringACallWaitsUntilTheCallReturns();
    void localAddressStartsTheServerThatSavesImages();

    void endToEndOnAnXServer();
    void endToEndInside();

private:
    // Runs `scenario` on the X server, the window showing with a camera
    // open, and a window manager's part there; skipped on another platform.
    void OnXServerWithCamera(
        const std::function<void(LoopbackCamera&, varkel::programtest::WindowManagerPeer&)>& scenario);

    std::unique_ptr<Window> window_;
};

void PallixTest::init()
{
    QDir(DataFolder()).removeRecursively();
    window_ = std::make_unique<Window>();
}

void PallixTest::cleanup()
{
    window_.reset();
    QFile::remove(varkel::programs::ProgramFolders().SettingsFile());
}

#define START_CAMERA(var) VARKEL_START_LOOPBACK_CAMERA(var)

void PallixTest::startsIdleWithThePresetAddress()
{
    QCOMPARE(window_->windowTitle(), QStringLiteral("Pallix"));
    QCOMPARE(window_->Button(1001)->text(), QStringLiteral("Start Trigger Server"));
    QVERIFY(!window_->Button(1003)->isEnabled());
    QVERIFY(!window_->Button(1004)->isEnabled());
    QVERIFY(window_->Button(1005)->isEnabled() && window_->Button(1007)->isEnabled());
    QVERIFY(window_->CameraHandle() == nullptr && window_->TriggerServer() == nullptr);
    // The preset is written to the private settings file on first use and
    // read from there afterwards.
    const QString preset = window_->Address()->text();
    QVERIFY(!preset.isEmpty());
    QSettings settings(varkel::programs::ProgramFolders().SettingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Camera/Address")).toString(), preset);
    settings.setValue(QStringLiteral("Camera/Address"), QStringLiteral("127.0.0.9"));
    settings.sync();
    QCOMPARE(Window().Address()->text(), QStringLiteral("127.0.0.9"));
}

void PallixTest::opensAtANaturalSizeThatFitsA1366x768Screen()
{
    // A 1366x768 screen less a window manager's frame and title bar.
    const QSize natural = window_->sizeHint();
    QVERIFY2(natural.width() <= 1366 - 16 && natural.height() <= 740 - 32,
             qPrintable(QStringLiteral("%1 x %2").arg(natural.width()).arg(natural.height())));
}

// The camera's address and the timer's numbers, each filled with its
// longest value, and every combo box show whole in the window laid out at
// its natural size.
void PallixTest::everyValueShowsWholeAtItsLongest()
{
    using namespace varkel::programtest;
    std::string faults;
    for (const std::string& fault :
         LongestValueFaults(window_.get(), {{{1000, kIPv4}, {1006, kNumber}, {1009, kNumber}}}))
        faults += fault + "\n";
    QVERIFY2(faults.empty(), faults.c_str());
}

void PallixTest::reportOfAnotherHostsAddressPerSource_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("onOff");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("lines");
    QTest::addColumn<bool>("softwareButton");
    // The format line only for the software and hardware sources, with the
    // yuv line's spelling as the program always printed it.
    QTest::newRow("software yuv") << "software" << "yuv" << "on" << "off"
                                  << "Source : software\nImage Foramt : yuv\nServer On/Off : On\n" << true;
    QTest::newRow("hardware jpg") << "hardware" << "jpg" << "off" << "on"
                                  << "Source : hardware\nImage Format : jpg\nServer On/Off : Off\n" << false;
    // Elements the camera leaves out read as not reported.
    QTest::newRow("hardware without format and table") << "hardware" << "" << "off" << ""
                                                       << "Source : hardware\nServer On/Off : Off\n" << false;
    QTest::newRow("periodic") << "periodic" << "yuv" << "on" << "off" << "Source : periodic\nServer On/Off : On\n"
                              << false;
    QTest::newRow("filterCtrl") << "filterCtrl" << "jpg" << "on" << "off"
                                << "Source : filterCtrl\nServer On/Off : On\n" << false;
    QTest::newRow("no source") << "" << "yuv" << "on" << "off" << "Source : NA\nServer On/Off : On\n"
                                    << false;
}

void PallixTest::reportOfAnotherHostsAddressPerSource()
{
    QFETCH(QString, source);
    QFETCH(QString, format);
    QFETCH(QString, onOff);
    QFETCH(QString, table);
    QFETCH(QString, lines);
    QFETCH(bool, softwareButton);
    START_CAMERA(camera);
    // An address of no adapter here: documentation range, never contacted.
    TriggerSettings s;
    const std::string src = source.toStdString(), fmt = format.toStdString(), on = onOff.toStdString(),
                      tab = table.toStdString();
    s.source = src.c_str();
    s.format = fmt.c_str();
    s.onOff = on.c_str();
    s.table = tab.c_str();
    s.address = "192.0.2.77";
    s.port = 9123;
    ServeTrigger(*camera, s);
    window_->Address()->setText(camera->Address());

    const QString box = window_->Start();
    const QString expected = QStringLiteral("* Custom Trigger Info ------------------\n") + lines +
                             QStringLiteral("Server Addr : 192.0.2.77\nServer Port : 9123\nGainShutterTable : ") +
                             (table == QLatin1String("on") ? QStringLiteral("On") : table.isEmpty() ? QStringLiteral("NA") : QStringLiteral("Off")) +
                             QStringLiteral("\n\n--> Trigger Server IP Address is different with my computer IP.\n\n") +
                             LocalReport() + QStringLiteral("\n\nSetup Trigger Info of Camera.\n");
    QCOMPARE(window_->Log(), expected);
    QCOMPARE(box, QStringLiteral("Pallix: ") + expected);
    // No server; the camera stays open for the settings dialog.
    QVERIFY(window_->TriggerServer() == nullptr);
    QVERIFY(window_->CameraHandle() != nullptr);
    QCOMPARE(window_->Button(1001)->text(), QStringLiteral("Stop Trigger Server"));
    QVERIFY(window_->Button(1004)->isEnabled());
    QCOMPARE(window_->Button(1003)->isEnabled(), softwareButton);

    // The second press closes the camera.
    QCOMPARE(window_->Start(), QStringLiteral("(none)"));
    QVERIFY(window_->CameraHandle() == nullptr);
    QCOMPARE(window_->Button(1001)->text(), QStringLiteral("Start Trigger Server"));
    QVERIFY(!window_->Button(1003)->isEnabled());
    QVERIFY(!window_->Button(1004)->isEnabled());
}

void PallixTest::refusedReadShowsTheSamplesCodeText()
{
    // Nothing serves this address: no answer, code 16, which this program
    // shows without a text of its own.
    window_->Address()->setText(QString::fromStdString(LoopbackCamera::UnusedAddress()));
    QCOMPARE(window_->Start(),
             QStringLiteral("Pallix: * Custom Trigger Info ------------------\nFAIL (undefined)\t\t\t\n"));
    QVERIFY(window_->CameraHandle() != nullptr);
    QCOMPARE(window_->Button(1001)->text(), QStringLiteral("Stop Trigger Server"));
    QVERIFY(window_->Button(1004)->isEnabled());
    QVERIFY(!window_->Button(1003)->isEnabled());
    QCOMPARE(window_->Log(), QString());

    // OK stops and closes what runs, then ends the dialog.
    window_->accept();
    QVERIFY(window_->CameraHandle() == nullptr);
    QCOMPARE(window_->result(), int(QDialog::Accepted));
}

void PallixTest::softwareTriggerAndSetupButtons()
{
    {
        MessageBoxAnswerer box(QMessageBox::Ok);
        window_->OnSetupTriggerInfo();
        QCOMPARE(box.Text(), QStringLiteral("No Camera Handle"));
    }
    {
        // Without a camera the software trigger does nothing.
        MessageBoxAnswerer box(QMessageBox::Ok);
        window_->OnSetSoftwareTrigger();
        QTest::qWait(50);
        QVERIFY(!box.Answered());
    }
    START_CAMERA(camera);
    OpenWithForeignTrigger(*window_, *camera);
    QVERIFY(window_->Button(1003)->isEnabled());

    camera->Sim().ClearRequests();
    {
        MessageBoxAnswerer box(QMessageBox::Ok);
        window_->OnSetSoftwareTrigger();
        QVERIFY(!box.Answered());
    }
    const auto requests = camera->Sim().Requests();
    QCOMPARE(requests.size(), size_t{1});
    QCOMPARE(QString::fromStdString(requests[0].method + " " + requests[0].Path()),
             QStringLiteral("PUT /PSIA/Custom/Trigger/softwareTrigger"));
    camera->Sim().SetPutStatus("/PSIA/Custom/Trigger/softwareTrigger", 4);
    {
        MessageBoxAnswerer box(QMessageBox::Ok);
        window_->OnSetSoftwareTrigger();
        QCOMPARE(box.Text(), QStringLiteral("*****************Failed . code 11\n"));
    }

    // 1004 opens the sample's custom trigger dialog on this camera.
    // The dialog reads the camera before it shows (events keep running
    // meanwhile), so look until it is on screen.
    bool opened = false;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, this, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<varkel::programs::CCustomTriggerInfoDlg*>(w); dialog && dialog->isVisible()) {
                opened = true;
                closer.stop();
                dialog->reject();
            }
        }
    });
    closer.start();
    window_->OnSetupTriggerInfo();
    closer.stop();
    QVERIFY(opened);
}

void PallixTest::serverFailuresCloseTheServerAndLog()
{
    // Its servers listen inside the private network only.
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    // A zero server and other codes change nothing.
    QCOMPARE(window_->OnTriggerServerEvent(0, 2), intptr_t{0});
    int dummy = 0;
    QCOMPARE(window_->OnTriggerServerEvent(reinterpret_cast<uintptr_t>(&dummy), 5), intptr_t{0});
    QCOMPARE(window_->Log(), QString());

    // Codes 1 to 4 each log the closing and stop the server named.
    QString expected;
    for (intptr_t code = 1; code <= 4; ++code) {
        void* server = VARKEL_StartTriggerServer(window_->MessageWindow(), 9300 + static_cast<int32_t>(code));
        QVERIFY(server != nullptr);
        QCOMPARE(window_->OnTriggerServerEvent(reinterpret_cast<uintptr_t>(server), code), intptr_t{0});
        expected += QStringLiteral("Closed Trigger Server\n");
        QCOMPARE(window_->Log(), expected);
        int32_t port = 0;
        QCOMPARE(VARKEL_GetTriggerPortNumber(server, &port), VARKEL_RESULT{13});
    }
    QVERIFY(!window_->Button(1003)->isEnabled());
}

// The server's failure arrives (sent, so handled before the camera goes on)
// while the software trigger waits for the camera: the server is stopped
// only once the call has returned.
void PallixTest::aServerFailureDuringACallWaitsUntilTheCallReturns()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    START_CAMERA(camera);
    OpenWithForeignTrigger(*window_, *camera);
    QVERIFY(window_->Button(1003)->isEnabled());
    void* server = VARKEL_StartTriggerServer(window_->MessageWindow(), 9311);
    QVERIFY(server != nullptr);
    const VK_HWND messages = window_->MessageWindow();
    std::atomic<int> runningWhenAnswered{-1};
    // Unhooked before what it reads goes.
    const auto unhook = qScopeGuard([&] { camera->Sim().OnRequest(nullptr); });
    camera->Sim().OnRequest([&](const varkel::test::RecordedRequest& request) {
        if (request.Path() == "/PSIA/Custom/Trigger/softwareTrigger")
            runningWhenAnswered = varkel::programtest::SendTriggerServerFailure(messages, server);
    });
    window_->OnSetSoftwareTrigger();
    QCOMPARE(runningWhenAnswered.load(), 0);
    QCOMPARE(window_->Log().endsWith(QStringLiteral("Closed Trigger Server\n")), true);
    int32_t port = 0;
    QCOMPARE(VARKEL_GetTriggerPortNumber(server, &port), VARKEL_RESULT{13});
    QVERIFY(!window_->Button(1003)->isEnabled());
}

// --- A close of the window on the X server -------------------------------------

void PallixTest::OnXServerWithCamera(
    const std::function<void(LoopbackCamera&, varkel::programtest::WindowManagerPeer&)>& scenario)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        VARKEL_QTEST_ELSEWHERE(QStringLiteral("a window close needs the X server (pallix_close_xvfb)"));
    START_CAMERA(camera);
    QString why;
    const auto manager = varkel::programtest::WindowManagerPeer::Connect(&why);
    QVERIFY2(manager != nullptr, qPrintable(why));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    OpenWithForeignTrigger(*window_, *camera);
    QVERIFY(window_->Button(1004)->isEnabled());
    scenario(*camera, *manager);
}

// The window closed by its user while the custom trigger dialog's opening
// reads are held: once the reads have all been made, the window is gone and
// the dialog never shows.
void PallixTest::aCloseDuringOpeningReadsEndsTheWindowAndNoDialogShows()
{
    OnXServerWithCamera([&](LoopbackCamera& camera, varkel::programtest::WindowManagerPeer& manager) {
        QCOMPARE(varkel::programtest::CloseDuringOpeningReadsFault(
                     manager, window_.get(), camera.Sim(), [&] { window_->OnSetupTriggerInfo(); },
                     {QStringLiteral("Custom Trigger Info")}),
                 QString());
    });
}

// The window closed by its user while the dialog shows: the dialog blocks
// it, so the close is dropped; the dialog's own close that follows closes
// the dialog, and the window runs on.
void PallixTest::aCloseOnceTheDialogShowsIsIgnoredAsBefore()
{
    OnXServerWithCamera([&](LoopbackCamera&, varkel::programtest::WindowManagerPeer& manager) {
        QCOMPARE(varkel::programtest::CloseOnceTheDialogShowsFault(
                     manager, window_.get(), [&] { window_->OnSetupTriggerInfo(); },
                     QStringLiteral("Custom Trigger Info")),
                 QString());
    });
}

// --- In a private network ------------------------------------------------------

void PallixTest::inPrivateNetwork()
{
    VARKEL_RUN_IN_PRIVATE_NETWORK(QStringLiteral("serverFailuresCloseTheServerAndLog"),
                                  QStringLiteral("aServerFailureDuringACallWaitsUntilTheCallReturns"),
                                  QStringLiteral("localAddressStartsTheServerThatSavesImages"));
}

void PallixTest::localAddressStartsTheServerThatSavesImages()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    constexpr int kPort = 9400;
    const TriggerSettings s = LocalTrigger(kPort);
    auto camera = LoopbackCamera::StartAt("127.0.0.1");
    QVERIFY(camera != nullptr);
    ServeTrigger(*camera, s);

    // Another server on the camera's port: the start fails, the camera
    // stays open.
    TriggerSettings taken = s;
    taken.port = kPort + 1;
    ServeTrigger(*camera, taken);
    void* other = VARKEL_StartTriggerServer(window_->MessageWindow(), taken.port);
    QVERIFY(other != nullptr);
    window_->Address()->setText(camera->Address());
    QCOMPARE(window_->Start(), QStringLiteral("Pallix: Failed to start trigger server."));
    QVERIFY(window_->TriggerServer() == nullptr);
    QVERIFY(window_->CameraHandle() != nullptr);
    VARKEL_StopTriggerServer(other);
    QCOMPARE(window_->Start(), QStringLiteral("(none)"));   // closes the camera
    QVERIFY(window_->CameraHandle() == nullptr);

    ServeTrigger(*camera, s);
    QCOMPARE(window_->Start(), QStringLiteral("Pallix: Success to start trigger server!"));
    void* server = window_->TriggerServer();
    QVERIFY(server != nullptr);
    const QString report = QStringLiteral(
        "* Custom Trigger Info ------------------\nSource : software\nImage Foramt : yuv\nServer On/Off : On\n"
        "Server Addr : 10.213.8.1\nServer Port : 9400\nGainShutterTable : Off\n--------\n");
    QCOMPARE(window_->Log(), report);

    // A YUV picture: saved as pushed, and as the converter's BMP.
    const QDir data(DataFolder());
    const std::vector<uint8_t> yuv = varkel::nettest::Pattern(640 * 480 * 3 / 2, 5);
    QVERIFY(PushAndWaitForLog(*window_, kPort, "Cap640x480_0001.yuv", yuv));
    const QString raw = data.filePath(QStringLiteral("127.0.0.1_Cap640x480_0001.yuv"));
    QCOMPARE(window_->Log(), report + QStringLiteral("Save Trigger File : 127.0.0.1 Cap640x480_0001.yuv\n"));
    QCOMPARE(ReadFile(raw), Bytes(yuv));
    std::vector<uint8_t> rgb(640 * 480 * 3);
    QCOMPARE(VARKEL_ConvertYUV420ToRGB24(yuv.data(), static_cast<int32_t>(yuv.size()), 640, 480, rgb.data()), 0);
    const QByteArray bmp = ReadFile(raw + QStringLiteral(".bmp"));
    QCOMPARE(bmp.size(), 54 + 640 * 480 * 3);
    QVERIFY(bmp.startsWith("BM"));
    QVERIFY(bmp.mid(54) == Bytes(rgb));

    // Rows that need padding: the BMP's rows are padded to 4 bytes.
    const std::vector<uint8_t> odd = TwoToneYuv(6, 4);
    QVERIFY(PushAndWaitForLog(*window_, kPort, "Cap6x4.yuv", odd));
    QCOMPARE(ReadFile(data.filePath(QStringLiteral("127.0.0.1_Cap6x4.yuv.bmp"))).size(), 54 + 20 * 4);

    // A JPEG, names without a usable size and hostile names: raw only, each
    // one file of the data folder.
    struct Case {
        std::string pushed;
        QString saved;
    };
    const Case cases[] = {
        {"Cap_0002.jpg", "127.0.0.1_Cap_0002.jpg"},
        {"Cap0x480.yuv", "127.0.0.1_Cap0x480.yuv"},
        {"Cap16385x2.yuv", "127.0.0.1_Cap16385x2.yuv"},
        {"Cap99999999999999999999x2.yuv", "127.0.0.1_Cap99999999999999999999x2.yuv"},
        {"Cap-640x-480.yuv", "127.0.0.1_Cap-640x-480.yuv"},
        // Fewer bytes than the picture the name gives (100 here).
        {"Cap16384x16384_big.yuv", "127.0.0.1_Cap16384x16384_big.yuv"},
        {"Cap10x10.yuv", "127.0.0.1_Cap10x10.yuv"},
        {"Cap/../../escape.yuv", "127.0.0.1_Cap_.._.._escape.yuv"},
        {"Cap..\\evil.jpg", "127.0.0.1_Cap.._evil.jpg"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = varkel::nettest::Pattern(100, 7);
        QVERIFY2(PushAndWaitForLog(*window_, kPort, c.pushed, bytes), c.pushed.c_str());
        QCOMPARE(ReadFile(data.filePath(c.saved)), Bytes(bytes));
        QVERIFY(!QFile::exists(data.filePath(c.saved + QStringLiteral(".bmp"))));
    }
    QCOMPARE(data.entryList(QDir::Files | QDir::Hidden).size(), 4 + int(std::size(cases)));
    QVERIFY(!QFile::exists(data.filePath(QStringLiteral("../escape.yuv"))));

    // A link where an image goes is not followed: a box names the file.
    const QString outside = QDir::temp().filePath(QStringLiteral("pallix-link-target"));
    QFile::remove(outside);
    QVERIFY(QFile::link(outside, data.filePath(QStringLiteral("127.0.0.1_Cap_linked.jpg"))));
    {
        MessageBoxAnswerer box(QMessageBox::Ok);
        QVERIFY(PushAndWaitForLog(*window_, kPort, "Cap_linked.jpg", varkel::nettest::Pattern(10, 1)));
        QVERIFY(varkel::programs::test::SpinUntil([&] { return box.Answered(); }));
        QVERIFY(box.Text().contains(QStringLiteral("127.0.0.1_Cap_linked.jpg")));
    }
    QVERIFY(!QFile::exists(outside));

    // A log past 10,240 characters starts afresh with the next line.
    window_->LogEdit()->setPlainText(QString(10241, QLatin1Char('x')));
    QVERIFY(PushAndWaitForLog(*window_, kPort, "Cap_0003.jpg", varkel::nettest::Pattern(10, 2)));
    QCOMPARE(window_->Log(), QStringLiteral("Save Trigger File : 127.0.0.1 Cap_0003.jpg\n"));
    window_->LogEdit()->setPlainText(QString(10240, QLatin1Char('x')));
    QVERIFY(PushAndWaitForLog(*window_, kPort, "Cap_0004.jpg", varkel::nettest::Pattern(10, 3)));
    QCOMPARE(window_->Log(),
             QString(10240, QLatin1Char('x')) + QStringLiteral("Save Trigger File : 127.0.0.1 Cap_0004.jpg\n"));

    // A failure message ends the server; the camera stays open.
    window_->OnTriggerServerEvent(reinterpret_cast<uintptr_t>(server), 3);
    QVERIFY(window_->TriggerServer() == nullptr);
    QVERIFY(window_->CameraHandle() != nullptr);
    QVERIFY(window_->Log().endsWith(QStringLiteral("Closed Trigger Server\n")));
}

// --- End to end on an X server --------------------------------------------------

void PallixTest::endToEndOnAnXServer()
{
    if (varkel::programtest::PrivateNetwork::Inside())
        VARKEL_QTEST_ELSEWHERE("started by the parent");
    QString why;
    auto display = varkel::programtest::XvfbDisplay::Start(800, 600, &why);
    if (!display)
        VARKEL_QTEST_MISSING(QStringLiteral("Xvfb: ") + why);
    // The child draws on the X server; it enters its network before Qt starts.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const QByteArray previous = qgetenv("DISPLAY");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("DISPLAY", display->Name().toUtf8());
    const auto result = varkel::programtest::PrivateNetwork::Run({QStringLiteral("endToEndInside")});
    qputenv("QT_QPA_PLATFORM", platform);
    qputenv("DISPLAY", previous);
    if (result.outcome == varkel::programtest::PrivateNetwork::Outcome::Skipped)
        VARKEL_QTEST_MISSING(QStringLiteral("user and network namespaces:\n") + result.output);
    QVERIFY2(result.outcome == varkel::programtest::PrivateNetwork::Outcome::Passed, qPrintable(result.output));
}

void PallixTest::endToEndInside()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        VARKEL_QTEST_ELSEWHERE("on the X server only");
    constexpr int kPort = 9401;
    auto camera = LoopbackCamera::StartAt("127.0.0.1");
    QVERIFY(camera != nullptr);
    ServeTrigger(*camera, LocalTrigger(kPort));

    // No window manager: the window sits at the top left as placed.
    window_->setGeometry(0, 0, 640, 480);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->Address()->setText(camera->Address());
    QCOMPARE(window_->Start(), QStringLiteral("Pallix: Success to start trigger server!"));

    // The line the image adds is the block after the report's last one.
    QPlainTextEdit* log = window_->LogEdit();
    const auto lineArea = [&] {
        QTextBlock block = log->document()->lastBlock();
        if (block.text().isEmpty() && block.previous().isValid())
            block = block.previous();
        QRect r = log->cursorRect(QTextCursor(block));
        r.setLeft(0);
        r.setWidth(log->viewport()->width());
        return QRect(log->viewport()->mapToGlobal(r.topLeft()), r.size());
    };
    const QRect emptyLine = lineArea().translated(0, lineArea().height());
    const auto screen = [] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); };
    QCOMPARE(varkel::programtest::InkPixels(screen(), emptyLine), 0);

    const std::vector<uint8_t> yuv = TwoToneYuv(64, 48);
    QVERIFY(PushAndWaitForLog(*window_, kPort, "Cap64x48_0001.yuv", yuv));
    QVERIFY(window_->Log().endsWith(QStringLiteral("Save Trigger File : 127.0.0.1 Cap64x48_0001.yuv\n")));
    QCOMPARE(lineArea(), emptyLine);
    QImage shot;
    QVERIFY(varkel::programs::test::SpinUntil([&] {
        shot = screen();
        return varkel::programtest::InkPixels(shot, emptyLine) > 40;
    }, std::chrono::seconds(10)));

    // The BMP decodes to the pushed picture: light grey above, red below.
    const QImage picture(QDir(DataFolder()).filePath(QStringLiteral("127.0.0.1_Cap64x48_0001.yuv.bmp")), "BMP");
    QCOMPARE(picture.size(), QSize(64, 48));
    const auto near = [](QRgb c, int r, int g, int b) {
        return qAbs(qRed(c) - r) <= 2 && qAbs(qGreen(c) - g) <= 2 && qAbs(qBlue(c) - b) <= 2;
    };
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 23), QPoint(30, 10)})
        QVERIFY2(near(picture.pixel(p), 200, 200, 200), qPrintable(QString::number(picture.pixel(p), 16)));
    for (const QPoint p : {QPoint(0, 24), QPoint(63, 47), QPoint(30, 40)})
        QVERIFY2(near(picture.pixel(p), 238, 14, 14), qPrintable(QString::number(picture.pixel(p), 16)));
}

} // namespace

VARKEL_PROGRAM_TEST_MAIN(PallixTest)
#include "PallixTest.moc"
