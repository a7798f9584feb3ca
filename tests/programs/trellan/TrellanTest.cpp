// Trellan's main window and live preview, offscreen: camera selection and
// login, reboot, configuration export and import, still images and the
// reports against the simulated camera on port 80; discovery, the trigger
// server on a local address and pushed images inside a private network.
#include "CStreamingDlg.h"
#include "CTrellanApp.h"
#include "CTrellanDlg.h"
#include "CameraReports.h"
#include "BusyWindowProbe.h"
#include "DiscoveryResponder.h"
#include "LongestValues.h"
#include "LoopbackCamera.h"
#include "PrivateNetwork.h"
#include "ProgramFolders.h"
#include "ProgramTestSupport.h"
#include "Prerequisites.h"
#include "ProgramTestMain.h"
#include "ResultTexts.h"
#include "ServeDirectory.h"
#include "SilentCamera.h"
#include "TriggerPusher.h"
#include "TriggerServerFailure.h"
#include "VarkelCtrl.h"
#include "WaitCursor.h"
#include "WindowCloses.h"
#include "WindowManagerPeer.h"

#include <QScopeGuard>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QXmlStreamReader>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <future>
#include <memory>
#include <optional>
#include <sstream>

// The library calls that end the program, seen on their way to the library
// while `recordEndCalls` is set: the order in which the program tears down
// is observed at the calls themselves.
namespace {
bool recordEndCalls = false;
QStringList endCalls;

// Notes the call (its name without "VARKEL_") and passes it on.
template <typename Result, typename... Args>
Result PassOn(const char* name, Args... args)
{
    if (recordEndCalls)
        endCalls.append(QLatin1String(name + std::strlen("VARKEL_")));
    return reinterpret_cast<Result (*)(Args...)>(dlsym(RTLD_NEXT, name))(args...);
}
} // namespace

VARKEL_RESULT VARKEL_DestroyCameraHandle(void* handle)
{
    return PassOn<VARKEL_RESULT>("VARKEL_DestroyCameraHandle", handle);
}

VARKEL_RESULT VARKEL_StopTriggerServer(void* server)
{
    return PassOn<VARKEL_RESULT>("VARKEL_StopTriggerServer", server);
}

VARKEL_RESULT VARKEL_StopSyslogServer(void* server)
{
    return PassOn<VARKEL_RESULT>("VARKEL_StopSyslogServer", server);
}

void VARKEL_UninitTriggerServer(void) { PassOn<void>("VARKEL_UninitTriggerServer"); }
void VARKEL_UninitSyslogServer(void) { PassOn<void>("VARKEL_UninitSyslogServer"); }
void VARKEL_UninitStreaming(void) { PassOn<void>("VARKEL_UninitStreaming"); }

using trellan::CTrellanDlg;
using varkel::programs::test::PushWhileSpinning;
using varkel::programtest::LoopbackCamera;

namespace {

// Answers every message box: Yes where there is one (or No when told so),
// else OK; records caption and text in order.
class BoxLog : public QObject {
public:
    explicit BoxLog(bool yes = true) : yes_(yes)
    {
        timer_.setInterval(10);
        connect(&timer_, &QTimer::timeout, this, &BoxLog::Look);
        timer_.start();
    }
    QStringList boxes;   // "caption|text"

private:
    void Look()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box == nullptr || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            QAbstractButton* button = box->button(yes_ ? QMessageBox::Yes : QMessageBox::No);
            if (button == nullptr)
                button = box->button(QMessageBox::Ok);
            if (button != nullptr)
                button->click();
        }
    }

    bool yes_;
    QTimer timer_;
};

// The main window with the user's file choices and the PC's addresses
// given by the test.
class Window : public CTrellanDlg {
public:
    QString saveAnswer;
    QString openAnswer;
    QString proposed;
    bool realAddresses = false;
    QStringList addresses;

    QTreeWidget* List() const { return findChild<QTreeWidget*>(QStringLiteral("1002")); }
    QString Report() const { return findChild<QPlainTextEdit*>(QStringLiteral("1003"))->toPlainText(); }
    QPushButton* Button(int id) const { return findChild<QPushButton*>(QString::number(id)); }

    // A row as discovery adds it, selected.
    void AddRow(const QString& address)
    {
        auto* item = new QTreeWidgetItem(List());
        item->setText(0, QString::number(List()->topLevelItemCount()));
        item->setText(2, address);
        List()->setCurrentItem(item);
        item->setSelected(true);
    }
    void Select(const QString& address)
    {
        AddRow(address);
        OnCameraListClick();
    }

protected:
    QString ChooseSaveFile(const QString& p) override
    {
        proposed = p;
        return saveAnswer;
    }
    QString ChooseOpenFile() override { return openAnswer; }
    QStringList LocalAddresses() override
    {
        return realAddresses ? CTrellanDlg::LocalAddresses() : addresses;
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

QString CodeText(uint32_t code)
{
    return QString::fromStdString(varkel::programkit::GetErrorCodeText(code));
}

std::string Bytes(size_t n, uint32_t seed)
{
    const auto p = varkel::nettest::Pattern(n, seed);
    return std::string(p.begin(), p.end());
}

QString CannedCamera()
{
    return QStringLiteral(VARKEL_CANNED_CAMERA);
}

// The canned camera on port 80 of `camera`, its trigger server address and
// port replaced.
void ServeCannedCamera(LoopbackCamera& camera, const std::string& triggerAddress = "127.0.0.1",
                       int triggerPort = 9021)
{
    std::ostringstream errors;
    QVERIFY(varkel::test::ServeDirectory(camera.Sim(), VARKEL_CANNED_CAMERA, errors));
    QCOMPARE(QString::fromStdString(errors.str()), QString());
    QString trigger = QString::fromUtf8(ReadFile(CannedCamera() + QStringLiteral("/PSIA/Custom/Trigger/_index.xml")));
    trigger.replace(QStringLiteral("<ipAddress>127.0.0.1</ipAddress>"),
                    QStringLiteral("<ipAddress>%1</ipAddress>").arg(QString::fromStdString(triggerAddress)));
    trigger.replace(QStringLiteral("<portNo>9021</portNo>"), QStringLiteral("<portNo>%1</portNo>").arg(triggerPort));
    camera.Sim().Store("/PSIA/Custom/Trigger", trigger.toStdString());
}

} // namespace

Q_DECLARE_METATYPE(std::function<void(Window*)>)

namespace {

class TrellanTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("Trellan")); }
    void init();
    void cleanup();

    void protocolColumnJoinsTheFlagsInOrder_data();
    void protocolColumnJoinsTheFlagsInOrder();
    void waitDialogDotsRestartAfterThirtyOne();
    void theWindowOpensWithAReportLineWideAndFitsTheScreen();
    void theCameraListAndTheChannelsShowEveryValueWhole();
    void buttonsWithoutACameraOrRowShowTheirTextOrNothing();
    void selectionOpensTheCameraWithTheStoredLogin();
    void aNewSelectionReplacesTheCameraAndItsReport();
    void aCameraReplacedDuringACallIsDestroyedAfterIt();
    void aSilentCameraLeavesTheWindowPaintingUnderTheWaitCursor();
    void commandsOnASilentCameraLeaveTheWindowPainting_data();
    void commandsOnASilentCameraLeaveTheWindowPainting();
    void rebootAsksAndReportsTheOutcome();
    void exportWritesExactlyTheServedBytes();
    void exportFailuresShowTheirCodes();
    void importSendsTheFileAndReportsFailures();
    void stillImagesAreSavedInTheDataFolder();
    void storageReportsWithAndWithoutACamera();
    void everyButtonWorksOnTheShippedCamera();
    void theShippedCameraListsHoldTheirItemsWhole();
    void triggerMessagesOfOtherServersAndCodes();
    void previewWithoutUrlShowsNoWindow();
    void previewOfARefusedStreamFailsToStart();
    void aCloseDuringOpeningReadsEndsTheWindowAndNoDialogShows_data();
    void aCloseDuringOpeningReadsEndsTheWindowAndNoDialogShows();
    void aCloseOnceTheDialogShowsIsIgnoredAsBefore_data();
    void aCloseOnceTheDialogShowsIsIgnoredAsBefore();

    void inPrivateNetwork();
    void discoveryListsTheCamerasAndCountsThem();
    void localTriggerAddressStartsOneServerThatSavesImages();
    void aServerFailureDuringACallWaitsUntilTheCallReturns();
    void inPrivateNetworkTheProgramEnds();
    void theProgramClosesItsCameraBeforeItsServers();

private:
    void ShowWithCamera(LoopbackCamera& camera, std::unique_ptr<varkel::programtest::WindowManagerPeer>& manager);

    std::unique_ptr<CTrellanApp> app_;
    std::unique_ptr<Window> window_;
};

void TrellanTest::init()
{
    app_ = std::make_unique<CTrellanApp>();
    window_ = std::make_unique<Window>();
    QDir(DataFolder()).removeRecursively();
}

void TrellanTest::cleanup()
{
    window_->StopServices();
    window_.reset();
    app_.reset();
    QFile::remove(varkel::programs::ProgramFolders().SettingsFile());
}

#define START_CAMERA(var) VARKEL_START_LOOPBACK_CAMERA(var)

void TrellanTest::protocolColumnJoinsTheFlagsInOrder_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "";
    QTest::newRow("upnp") << 1 << "upnp ";
    QTest::newRow("bonjour") << 2 << "bonjour ";
    QTest::newRow("upnp onvif") << 5 << "upnp onvif ";
    QTest::newRow("all") << 7 << "upnp bonjour onvif ";
    QTest::newRow("other bits") << 0xF8 << "";
}

void TrellanTest::protocolColumnJoinsTheFlagsInOrder()
{
    QFETCH(int, flags);
    QFETCH(QString, text);
    QCOMPARE(CTrellanDlg::ProtocolText(static_cast<uint8_t>(flags)), text);
}

void TrellanTest::theWindowOpensWithAReportLineWideAndFitsTheScreen()
{
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    auto* report = window_->findChild<QPlainTextEdit*>(QStringLiteral("1003"));
    QVERIFY(report != nullptr);
    const int line = report->fontMetrics().horizontalAdvance(QString(72, QLatin1Char('0')));
    QVERIFY2(report->viewport()->width() >= line,
             qPrintable(QStringLiteral("%1 < %2").arg(report->viewport()->width()).arg(line)));
    auto* list = window_->findChild<QTreeWidget*>(QStringLiteral("1002"));
    QVERIFY(list != nullptr);
    QVERIFY(list->viewport()->width() >= 570);
    QVERIFY2(window_->frameGeometry().width() <= 1366 && window_->frameGeometry().height() <= 768,
             qPrintable(QStringLiteral("%1 x %2").arg(window_->width()).arg(window_->height())));
}

// The camera list's columns at their longest (the vendor name the kit
// gives, the widest address, a model name of 16 characters, every protocol)
// and the channel combo show whole in the window as it opens.
void TrellanTest::theCameraListAndTheChannelsShowEveryValueWhole()
{
    using namespace varkel::programtest;
    const Longest longest{{},
                          {{1002, 0, "999"},
                           {1002, 1, "Quenta-Vare"},
                           {1002, 2, kIPv4},
                           {1002, 3, "VK-3120-B-IR-PTZ"},
                           {1002, 4, "00:1A:2B:3C:4D:5E"},
                           {1002, 5, "upnp bonjour onvif "}}};
    QCOMPARE(QString::fromStdString(
                 [&] {
                     std::string all;
                     for (const std::string& fault : LongestValueFaults(window_.get(), longest))
                         all += fault + "; ";
                     return all;
                 }()),
             QString());
}

void TrellanTest::waitDialogDotsRestartAfterThirtyOne()
{
    trellan::CWaitDlg& wait = window_->WaitDialog();
    QCOMPARE(wait.windowTitle(), QStringLiteral("Discovery"));
    for (int i = 0; i < 31; ++i)
        wait.Tick();
    QCOMPARE(wait.Dots(), QString(31, QLatin1Char('.')));
    wait.Tick();
    QCOMPARE(wait.Dots(), QStringLiteral("..."));
}

void TrellanTest::buttonsWithoutACameraOrRowShowTheirTextOrNothing()
{
    struct Case {
        void (CTrellanDlg::*handler)();
        const char* withoutCamera;
    };
    const Case cases[] = {
        {&CTrellanDlg::OnReboot, "Select camera to reboot."},
        {&CTrellanDlg::OnExportConfig, "Select camera to export configuration."},
        {&CTrellanDlg::OnImportConfig, "Select camera to be imported configuration."},
        {&CTrellanDlg::OnSnapShot, "Select camera."},
        {&CTrellanDlg::OnChannelSnapShot, "Select camera."},
        {&CTrellanDlg::OnStartStreaming, "Select camera to play stream"},
        {&CTrellanDlg::OnCustomCtrl, "Select camera to setup custom ctrl info."},
        {&CTrellanDlg::OnSerialPort, "Select camera to connect serial port."},
        {&CTrellanDlg::OnStreamRoi, "Select camera."},
        {&CTrellanDlg::OnPppoe, "Select camera."},
        {&CTrellanDlg::OnDeviceInfo, nullptr},
    };
    for (const Case& c : cases) {
        BoxLog log;
        (window_.get()->*c.handler)();
        QTest::qWait(30);
        const QStringList expected = c.withoutCamera != nullptr
                                         ? QStringList{QStringLiteral("Trellan|") + QLatin1String(c.withoutCamera)}
                                         : QStringList{};
        QCOMPARE(log.boxes, expected);
    }
    // A camera but no row: the camera buttons do nothing at all.
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    window_->Select(camera->Address());
    window_->List()->clearSelection();
    window_->List()->setCurrentItem(nullptr);
    camera->Sim().ClearRequests();
    for (auto handler : {&CTrellanDlg::OnReboot, &CTrellanDlg::OnExportConfig, &CTrellanDlg::OnImportConfig,
                         &CTrellanDlg::OnSnapShot, &CTrellanDlg::OnChannelSnapShot}) {
        BoxLog log;
        (window_.get()->*handler)();
        QTest::qWait(30);
        QCOMPARE(log.boxes, QStringList{});
    }
    QCOMPARE(camera->Sim().Requests().size(), size_t{0});
}

void TrellanTest::selectionOpensTheCameraWithTheStoredLogin()
{
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    camera->Sim().SetCredentials("kwem", "kelv");
    window_->Select(camera->Address());
    QVERIFY(CurrentCameraHandle() != nullptr);
    // The report as the reports build it, "\r\n" shown as "\n".
    void* check = VARKEL_CreateCameraHandle(camera->address().c_str(), 80, "kwem", "kelv");
    QString expected = QString::fromStdString(varkel::trellan::BuildCameraReport(check, camera->address()));
    VARKEL_DestroyCameraHandle(check);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(window_->Report(), expected);
    QVERIFY(window_->Report().contains(QStringLiteral("* Device Info")));
    QVERIFY(!window_->Report().contains(CodeText(8)));

    // The defaults are in the private settings file, for the user to change.
    const QString file = varkel::programs::ProgramFolders().SettingsFile();
    QFileInfo info(file);
    QVERIFY(info.exists());
    QCOMPARE(info.permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    const QByteArray ini = ReadFile(file);
    QVERIFY(ini.contains("User=kwem"));
    QVERIFY(ini.contains("Password=kelv"));

    // A changed login is used at the next selection; the password is never shown.
    {
        auto settings = varkel::programs::ProgramFolders().OpenSettings();
        settings->setValue(QStringLiteral("Camera/Password"), QStringLiteral("s3cr3t-pw"));
        QVERIFY(varkel::programs::ProgramFolders::SaveSettings(*settings));
    }
    window_->OnCameraListClick();
    QVERIFY(window_->Report().contains(CodeText(8)));
    camera->Sim().SetCredentials("kwem", "s3cr3t-pw");
    window_->OnCameraListClick();
    QVERIFY(!window_->Report().contains(CodeText(8)));
    // The changed login reads the whole report, as the first one did.
    QCOMPARE(window_->Report(), expected);
    QVERIFY(!window_->Report().contains(QStringLiteral("s3cr3t-pw")));
}

void TrellanTest::aNewSelectionReplacesTheCameraAndItsReport()
{
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    window_->Select(camera->Address());
    void* first = CurrentCameraHandle();
    QVERIFY(first != nullptr);
    // A click in the list without a selection changes nothing.
    window_->List()->clearSelection();
    window_->List()->setCurrentItem(nullptr);
    window_->OnCameraListClick();
    QCOMPARE(CurrentCameraHandle(), first);
    // An address where nothing answers: a new handle and a report of failures.
    window_->Select(QString::fromStdString(LoopbackCamera::UnusedAddress()));
    QVERIFY(CurrentCameraHandle() != nullptr);
    QVERIFY(window_->Report().startsWith(QStringLiteral("Camera Info of 127.")));
    QVERIFY(window_->Report().contains(QStringLiteral("device info : ") + CodeText(16)));
    // The canned camera's trigger address is loopback, never a PC address.
    QCOMPARE(window_->TriggerServer(), nullptr);
}

// Replacing the camera while a call on it runs under the wait cursor (its
// loop runs timers and notices) takes it out of use at once but destroys it
// only once that call has returned.
void TrellanTest::aCameraReplacedDuringACallIsDestroyedAfterIt()
{
    varkel::test::SimCamera sim;
    std::ostringstream errors;
    QVERIFY(varkel::test::ServeDirectory(sim, VARKEL_CANNED_CAMERA, errors));
    void* camera = VARKEL_CreateCameraHandle("127.0.0.1", sim.port(), "admin", "pw");
    QVERIFY(camera != nullptr);
    app_->SetCameraHandle(camera);
    endCalls.clear();
    recordEndCalls = true;
    auto stopRecording = qScopeGuard([] { recordEndCalls = false; });
    std::promise<void> replaced;
    bool outOfUse = false;
    QTimer::singleShot(0, this, [&] {
        app_->CloseCamera();
        outOfUse = CurrentCameraHandle() == nullptr;
        replaced.set_value();
    });
    QStringList callsBeforeTheCallEnded;
    VARKEL_RESULT result = VARKEL_FAILED_CONNECT;
    ST_VARKEL_DEVICE_INFO device{};
    varkel::programs::RunWhilePainting([&] {
        replaced.get_future().wait();
        callsBeforeTheCallEnded = endCalls;
        if (!callsBeforeTheCallEnded.contains(QStringLiteral("DestroyCameraHandle")))
            result = VARKEL_GetDeviceInfo(camera, &device);
    });
    QVERIFY(outOfUse);
    QCOMPARE(callsBeforeTheCallEnded, QStringList{});
    QCOMPARE(result, VARKEL_SUCCESS);
    QCOMPARE(QByteArray(device.model), QByteArray("VK-3120-B"));
    QCOMPARE(endCalls, QStringList{QStringLiteral("DestroyCameraHandle")});
}

void TrellanTest::aSilentCameraLeavesTheWindowPaintingUnderTheWaitCursor()
{
    QString why;
    auto silent = varkel::programtest::SilentCamera::Start(&why);
    if (!silent)
        VARKEL_QTEST_MISSING(QStringLiteral("port 80 on a loopback address: ") + why);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Once the window painted under the wait cursor, the camera lets go, so
    // the remaining reads fail at once instead of waiting out their limits.
    varkel::programtest::BusyWindowProbe probe(window_.get(), [&silent] { silent->Release(); });
    window_->Select(silent->Address());
    QVERIFY(probe.PaintedUnderWaitCursor());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QVERIFY(CurrentCameraHandle() != nullptr);
    QVERIFY(window_->Report().startsWith(QStringLiteral("Camera Info of ") + silent->Address()));
    QVERIFY(window_->Report().contains(QStringLiteral("device info : ")));
}

void TrellanTest::commandsOnASilentCameraLeaveTheWindowPainting_data()
{
    QTest::addColumn<std::function<void(Window*)>>("command");
    QTest::newRow("reboot") << std::function<void(Window*)>([](Window* w) { w->OnReboot(); });
    QTest::newRow("export") << std::function<void(Window*)>([](Window* w) { w->OnExportConfig(); });
    QTest::newRow("snapshot") << std::function<void(Window*)>([](Window* w) { w->OnSnapShot(); });
    QTest::newRow("storage") << std::function<void(Window*)>([](Window* w) { w->OnStorage(); });
    QTest::newRow("sd card") << std::function<void(Window*)>([](Window* w) { w->OnCustomStorage(); });
}

// The main window's camera commands on a camera that never answers: the
// window keeps painting under the wait cursor, and the cursor is back after.
void TrellanTest::commandsOnASilentCameraLeaveTheWindowPainting()
{
    QFETCH(std::function<void(Window*)>, command);
    QString why;
    auto silent = varkel::programtest::SilentCamera::Start(&why);
    if (!silent)
        VARKEL_QTEST_MISSING(QStringLiteral("port 80 on a loopback address: ") + why);
    // The camera is open and its row selected, without the reads a
    // selection makes.
    app_->SetCameraHandle(VARKEL_CreateCameraHandle(silent->address().c_str(), 80, "admin", "pw"));
    QVERIFY(CurrentCameraHandle() != nullptr);
    window_->AddRow(silent->Address());
    BoxLog boxes;
    QVERIFY(varkel::programtest::PaintsWhileCalling(window_.get(), *silent, [&] { command(window_.get()); }));
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

void TrellanTest::rebootAsksAndReportsTheOutcome()
{
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    camera->Sim().Route("PUT", "/PSIA/System/reboot",
                        varkel::test::Reply::Xml("<ResponseStatus><statusCode>1</statusCode></ResponseStatus>"));
    window_->Select(camera->Address());
    {
        BoxLog no(false);
        camera->Sim().ClearRequests();
        window_->OnReboot();
        QCOMPARE(no.boxes, QStringList{QStringLiteral("Reboot|Reboot Camera %1 ?").arg(camera->Address())});
        QCOMPARE(camera->Sim().Requests().size(), size_t{0});
    }
    {
        BoxLog yes;
        window_->OnReboot();
        QCOMPARE(yes.boxes, (QStringList{QStringLiteral("Reboot|Reboot Camera %1 ?").arg(camera->Address()),
                                         QStringLiteral("Trellan|Reboot success. \n\nCamera will be accessable after "
                                                        "complete to reboot.")}));
    }
    camera->Sim().SetCredentials("someone", "else");
    BoxLog refused;
    window_->OnReboot();
    QCOMPARE(refused.boxes.value(1), QStringLiteral("Failed to reboot.|") + CodeText(8));
}

void TrellanTest::exportWritesExactlyTheServedBytes()
{
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    const std::string config = std::string("\0\x01" "cfg\r\n", 7) + Bytes(30720 - 7, 3);
    camera->Sim().Cgi().SetRaw("storage", "cfgData", config);
    window_->Select(camera->Address());
    const QString target = QDir(DataFolder()).filePath(QStringLiteral("saved.dat"));
    window_->saveAnswer = target;
    {
        BoxLog log;
        window_->OnExportConfig();
        QCOMPARE(window_->proposed, QDir(DataFolder()).filePath(camera->Address() + QStringLiteral("_cfg.dat")));
        QCOMPARE(log.boxes, (QStringList{QStringLiteral("Export|Export Config of Camera %1 ?").arg(camera->Address()),
                                         QStringLiteral("Trellan|Success to export : ") + target}));
        QCOMPARE(ReadFile(target), QByteArray::fromStdString(config));
    }

    // A file that cannot be written: the path and the reason.
    window_->saveAnswer = QStringLiteral("/nonexistent-folder/x.dat");
    {
        BoxLog failed;
        window_->OnExportConfig();
        QVERIFY2(failed.boxes.size() == 2, qPrintable(failed.boxes.join(QLatin1Char(';'))));
        QVERIFY(failed.boxes[1].contains(QStringLiteral("/nonexistent-folder/x.dat")));
        QVERIFY(failed.boxes[1].contains(QStringLiteral("No such file or directory")));
    }

    // Cancelled: nothing written, no further box.
    window_->saveAnswer.clear();
    QFile::remove(target);
    BoxLog cancelled;
    window_->OnExportConfig();
    QCOMPARE(cancelled.boxes.size(), 1);
    QVERIFY(!QFile::exists(target));
}

void TrellanTest::exportFailuresShowTheirCodes()
{
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    window_->Select(camera->Address());
    window_->saveAnswer = QDir(DataFolder()).filePath(QStringLiteral("never.dat"));
    struct Case {
        const char* name;
        std::function<void()> arrange;
        uint32_t code;
    };
    varkel::test::SimCgiStore::Override gone;
    gone.status = 404;
    const Case cases[] = {
        {"no such service (404)", [&] { camera->Sim().Cgi().SetOverride("storage", "cfgData", gone); }, 9},
        {"one byte over the capacity",
         [&] {
             camera->Sim().Cgi().ClearOverride("storage", "cfgData");
             camera->Sim().Cgi().SetRaw("storage", "cfgData", Bytes(30721, 1));
         },
         19},
        {"refused login (401)", [&] { camera->Sim().SetCredentials("someone", "else"); }, 8},
    };
    for (const Case& c : cases) {
        c.arrange();
        BoxLog log;
        window_->OnExportConfig();
        QVERIFY2(log.boxes.size() == 2, c.name);
        QCOMPARE(log.boxes[1], QStringLiteral("Failed to export.|") + CodeText(c.code));
        QVERIFY(!QFile::exists(window_->saveAnswer));
    }
}

void TrellanTest::importSendsTheFileAndReportsFailures()
{
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    camera->Sim().Cgi().Set("storage", "cfgData", {});
    window_->Select(camera->Address());
    const std::string config = std::string("\0\x01" "config\r\nbinary\xFF", 17);
    const QString file = QDir(DataFolder()).filePath(QStringLiteral("in.cfg"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(config.data(), static_cast<qint64>(config.size()));
    }
    window_->openAnswer = file;
    {
        BoxLog log;
        window_->OnImportConfig();
        QCOMPARE(log.boxes, (QStringList{QStringLiteral("Import config|Import the cfg file below into camera %1?\n\n%2")
                                             .arg(camera->Address(), file),
                                         QStringLiteral("Trellan|Success to import.")}));
        const auto bodies = camera->Sim().Cgi().PostBodies("storage", "cfgData");
        QCOMPARE(bodies.size(), size_t{1});
        QCOMPARE(QByteArray::fromStdString(bodies[0]), QByteArray::fromStdString(config));
    }
    {
        window_->openAnswer = QDir(DataFolder()).filePath(QStringLiteral("missing.cfg"));
        BoxLog log;
        window_->OnImportConfig();
        QCOMPARE(log.boxes, QStringList{QStringLiteral("Trellan|The file is not exist. : ") + window_->openAnswer});
    }
    {
        window_->openAnswer = file;
        camera->Sim().SetCredentials("someone", "else");
        BoxLog log;
        window_->OnImportConfig();
        QCOMPARE(log.boxes.value(1), QStringLiteral("Failed to import.|") + CodeText(8));
    }
}

void TrellanTest::stillImagesAreSavedInTheDataFolder()
{
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    const std::string image = "\xFF\xD8\xFF\xE0" + Bytes(5000, 9) + "\xFF\xD9";
    camera->Sim().Cgi().SetRaw("storage", "stillImage", image);
    window_->Select(camera->Address());
    const QString path = QDir(DataFolder()).filePath(camera->Address() + QStringLiteral("_Snapshot.jpg"));
    for (auto handler : {&CTrellanDlg::OnSnapShot, &CTrellanDlg::OnChannelSnapShot}) {
        QFile::remove(path);
        BoxLog log;
        (window_.get()->*handler)();
        QCOMPARE(log.boxes, QStringList{QStringLiteral("Trellan|SnapShot saved!!\n") + path});
        QCOMPARE(ReadFile(path), QByteArray::fromStdString(image));
    }
    // The channel chosen in the combo, counted from 1.
    window_->findChild<QComboBox*>(QStringLiteral("1044"))->setCurrentIndex(2);
    {
        BoxLog log;
        camera->Sim().ClearRequests();
        window_->OnChannelSnapShot();
        const auto requests = camera->Sim().Requests();
        QCOMPARE(requests.size(), size_t{1});
        QVERIFY2(requests[0].target.find("channels=ch3") != std::string::npos, requests[0].target.c_str());
    }
    // Refused and missing: the code's text under "Fail", no file.
    QFile::remove(path);
    camera->Sim().SetCredentials("someone", "else");
    {
        BoxLog log;
        window_->OnSnapShot();
        QCOMPARE(log.boxes, QStringList{QStringLiteral("Fail|") + CodeText(8)});
    }
    camera->Sim().ClearCredentials();
    varkel::test::SimCgiStore::Override gone;
    gone.status = 404;
    camera->Sim().Cgi().SetOverride("storage", "stillImage", gone);
    {
        BoxLog log;
        window_->OnSnapShot();
        QCOMPARE(log.boxes, QStringList{QStringLiteral("Fail|") + CodeText(9)});
    }
    QVERIFY(!QFile::exists(path));
}

void TrellanTest::storageReportsWithAndWithoutACamera()
{
    const auto shown = [](const std::string& report) {
        return QString::fromStdString(report).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    window_->OnStorage();
    QCOMPARE(window_->Report(), shown(varkel::trellan::BuildStorageReport(nullptr)));
    window_->OnCustomStorage();
    QCOMPARE(window_->Report(), shown(varkel::trellan::BuildSdCardReport(nullptr)));
    START_CAMERA(camera);
    ServeCannedCamera(*camera);
    window_->Select(camera->Address());
    window_->OnStorage();
    QCOMPARE(window_->Report(), shown(varkel::trellan::BuildStorageReport(CurrentCameraHandle())));
    QVERIFY(!window_->Report().contains(QLatin1Char('\r')));
    window_->OnCustomStorage();
    QCOMPARE(window_->Report(), shown(varkel::trellan::BuildSdCardReport(CurrentCameraHandle())));
}

// The camera folder shipped for trying the programs by hand serves what
// every button asks: the report, each settings dialog's reads (also those of
// the dialogs the thermal dialog opens), the storage reports, still images,
// export, import and reboot, without a failure text and without a request
// the folder has no answer for; and each dialog's Modify, pressed on what
// the dialog read, says "Success." and sends the camera a write. (The
// preview needs an RTSP server, discovery a network: neither is the
// folder's.)
void TrellanTest::everyButtonWorksOnTheShippedCamera()
{
    START_CAMERA(camera);
    {
        std::ostringstream errors;
        QVERIFY(varkel::test::ServeDirectory(camera->Sim(), VARKEL_CANNED_CAMERA, errors));
        QCOMPARE(QString::fromStdString(errors.str()), QString());
    }
    QStringList failures;
    // Texts the programs show for a failed call, in boxes and reports.
    const auto failed = [](const QString& text) {
        for (uint32_t code = 1; code < 64; ++code) {
            const QString codeText = CodeText(code).trimmed();
            if (!codeText.isEmpty() && text.contains(codeText))
                return true;
        }
        return text.contains(QStringLiteral("Fail")) || text.contains(QStringLiteral("fail")) ||
               text.contains(QStringLiteral("Could not"));
    };
    // What the walk presses in a dialog once its reads are done, in order:
    // the buttons that write what the dialog shows, then those that open a
    // dialog of their own (the thermal dialog's). A Modify that closes its
    // dialog on success comes last.
    struct Press {
        int id;
        // The box a write shows (empty: none); nothing for a button that
        // opens a dialog.
        std::optional<QString> shows = QStringLiteral("Success.");
    };
    const std::optional<QString> opens;
    const std::map<QString, std::vector<Press>> presses = {
        {QStringLiteral("Camera Info"), {{1021, QStringLiteral("Success!")}}},
        {QStringLiteral("Feature Info"), {{1017}}},
        {QStringLiteral("Motion Info"), {{1020}, {1021}}},
        {QStringLiteral("Overlay Text Info"), {{1288}}},
        {QStringLiteral("Privacy Mask  Info"), {{1021}}},
        {QStringLiteral("Stream Info"), {{1021}, {1119}, {1120}}},
        {QStringLiteral("Time Info"), {{1011}, {1010}}},
        {QStringLiteral("User Info"), {{1017}}},
        {QStringLiteral("Network IP Address Info"), {{1503}, {1504}}},
        {QStringLiteral("Network IP Filter Info"), {{1023}, {1528}}},
        {QStringLiteral("Notification Mailing Info"), {{1022}, {1021}}},
        {QStringLiteral("Event Trigger Info"), {{1018}, {1525}}},
        {QStringLiteral("Event Schedule Info"), {{1524}}},
        {QStringLiteral("Custom Trigger Info"), {{1018}, {1019}}},
        {QStringLiteral("Custom Strobe Info"), {{1017}}},
        {QStringLiteral("CustomCtrl"),
         {{1031}, {1034}, {1035}, {1038}, {1040}, {1041}, {1042}, {1044}, {1045}}},
        // Its Modify reports only a failure.
        {QStringLiteral("Serial Port Info"), {{1021, QString()}, {1022, QStringLiteral("Success")}}},
        {QStringLiteral("Stream ROI Info"), {{1060}, {1022}, {1061}}},
        {QStringLiteral("Thermal Ctrl Info"), {{1530}, {1531, opens}, {1532, opens}, {1572, opens}}},
        {QStringLiteral("Thermal Region/Alarm Info"),
         {{1165, QStringLiteral("Modify result : success")}, {1571, QStringLiteral("[0] Modify result : success")}}},
        {QStringLiteral("Thermal Correction Info"), {{1530}}},
        {QStringLiteral("Digital IO Info."), {{1115}, {1116}}},
        {QStringLiteral("Dynamic DNS Info."), {{1115}}},
        {QStringLiteral("SNMP Info."), {{1021}}},
        {QStringLiteral("PPPoE Info."), {{1021}}},
    };
    BoxLog boxes;
    // A write the camera was sent: anything but a GET, or a CGI "sets".
    const auto wrote = [](const std::vector<varkel::test::RecordedRequest>& requests, size_t from) {
        for (size_t r = from; r < requests.size(); ++r) {
            if (requests[r].method != "GET" || requests[r].Query().find("action=sets") != std::string::npos)
                return true;
        }
        return false;
    };
    // The presses of one dialog, one after another as a user's clicks, each
    // once the one before has returned (the dialogs a press opens are walked
    // meanwhile); then the dialog is closed.
    const auto walk = [&](QDialog* dialog) {
        const QString title = dialog->windowTitle();
        const auto found = presses.find(title);
        for (const Press& press : found != presses.end() ? found->second : std::vector<Press>{}) {
            if (!dialog->isVisible())
                break;
            auto* button = dialog->findChild<QPushButton*>(QString::number(press.id));
            const QString name = title + QStringLiteral(": ") + QString::number(press.id);
            if (button == nullptr || !button->isEnabled()) {
                failures << name + QLatin1String(button == nullptr ? " missing" : " disabled");
                continue;
            }
            const qsizetype seen = boxes.boxes.size();
            const size_t sent = camera->Sim().Requests().size();
            button->click();
            if (!press.shows)
                continue;
            const QStringList shown = boxes.boxes.mid(seen);
            const QStringList expected =
                press.shows->isEmpty() ? QStringList{} : QStringList{QStringLiteral("Trellan|") + *press.shows};
            if (shown != expected)
                failures << name + QStringLiteral(" showed ") + shown.join(QStringLiteral("; "));
            if (!wrote(camera->Sim().Requests(), sent))
                failures << name + QStringLiteral(" sent no write");
        }
        if (dialog->isVisible())
            dialog->reject();
    };
    QStringList opened;
    QTimer closer;
    closer.setInterval(10);
    connect(&closer, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || dialog == window_.get() || qobject_cast<QMessageBox*>(dialog) != nullptr ||
            varkel::programs::CameraCallRunning() || dialog->property("walked").toBool())
            return;
        dialog->setProperty("walked", true);
        opened << dialog->windowTitle();
        // Not from the timer itself: a dialog a press opens is walked by
        // the timer too.
        QTimer::singleShot(0, dialog, [&walk, dialog] { walk(dialog); });
    });
    closer.start();
    // The report's lines that tell of a failure, each named by its report.
    const auto reportFailures = [&](const QString& report) {
        for (const QString& line : window_->Report().split(QLatin1Char('\n'))) {
            if (failed(line))
                failures << report + QStringLiteral(": ") + line;
        }
    };
    camera->Sim().ClearRequests();
    window_->Select(camera->Address());
    reportFailures(QStringLiteral("camera report"));
    const QString saved = QDir(DataFolder()).filePath(QStringLiteral("walked_cfg.dat"));
    window_->saveAnswer = saved;
    window_->openAnswer = saved;
    const std::pair<const char*, void (CTrellanDlg::*)()> buttons[] = {
        {"Device Info", &CTrellanDlg::OnDeviceInfo},
        {"Feature Info", &CTrellanDlg::OnFeatureInfo},
        {"Motion Info", &CTrellanDlg::OnMotionInfo},
        {"Overlay Text", &CTrellanDlg::OnOverlayText},
        {"Privacy Mask", &CTrellanDlg::OnPrivacyMask},
        {"Stream Info", &CTrellanDlg::OnStreamInfo},
        {"Time Info", &CTrellanDlg::OnTimeInfo},
        {"User Info", &CTrellanDlg::OnUserInfo},
        {"Network IP Address", &CTrellanDlg::OnNetworkIpAddress},
        {"Network IP Filter", &CTrellanDlg::OnNetworkIpFilter},
        {"Notification Mailing", &CTrellanDlg::OnNotifyMailing},
        {"Event Trigger", &CTrellanDlg::OnEventTrigger},
        {"Event Schedule", &CTrellanDlg::OnEventSchedule},
        {"Custom Trigger", &CTrellanDlg::OnCustomTrigger},
        {"Custom Strobe", &CTrellanDlg::OnCustomStrobe},
        {"Custom Ctrl", &CTrellanDlg::OnCustomCtrl},
        {"Serial Port Connect", &CTrellanDlg::OnSerialPort},
        {"Stream ROI Info", &CTrellanDlg::OnStreamRoi},
        {"Thermal Ctrl", &CTrellanDlg::OnThermalCtrl},
        {"Digital IO", &CTrellanDlg::OnDigitalIo},
        {"Dynamic DNS", &CTrellanDlg::OnDynamicDns},
        {"SNMP", &CTrellanDlg::OnSnmp},
        {"PPPoE", &CTrellanDlg::OnPppoe},
        {"Storage", &CTrellanDlg::OnStorage},
        {"Custom Storage", &CTrellanDlg::OnCustomStorage},
        {"SnapShot", &CTrellanDlg::OnSnapShot},
        {"Ch.SnapShot", &CTrellanDlg::OnChannelSnapShot},
        {"Export cfg from Camera", &CTrellanDlg::OnExportConfig},
        {"Import cfg into Camera", &CTrellanDlg::OnImportConfig},
        {"Reboot", &CTrellanDlg::OnReboot},
    };
    for (const auto& [name, handler] : buttons) {
        const qsizetype seen = boxes.boxes.size();
        (window_.get()->*handler)();
        QTest::qWait(30);
        for (const QString& box : boxes.boxes.mid(seen)) {
            if (failed(box))
                failures << QLatin1String(name) + QStringLiteral(": ") + box;
        }
        if (name == std::string_view("Storage") || name == std::string_view("Custom Storage"))
            reportFailures(QLatin1String(name));
    }
    // The commands said what they did.
    for (const QString& done :
         {QStringLiteral("Trellan|SnapShot saved!!\n") + QDir(DataFolder()).filePath(camera->Address() + QStringLiteral("_Snapshot.jpg")),
          QStringLiteral("Trellan|Success to export : ") + saved, QStringLiteral("Trellan|Success to import."),
          QStringLiteral("Trellan|Reboot success. \n\nCamera will be accessable after complete to reboot.")}) {
        if (!boxes.boxes.contains(done))
            failures << QStringLiteral("missing: ") + done;
    }
    for (const std::string& request : camera->Sim().Unserved())
        failures << QStringLiteral("not served: ") + QString::fromStdString(request);
    for (const QString& failure : failures)
        qWarning("%s", qPrintable(failure));
    QCOMPARE(failures.size(), 0);
    QCOMPARE(opened.size(), 26);
}

namespace {

// An element of a document as its name, its text and its child elements;
// attributes and the blanks between elements left out.
struct Element {
    QString name;
    QString text;
    std::vector<Element> children;
    bool operator==(const Element&) const = default;

    const Element* Child(const QString& childName) const
    {
        for (const Element& child : children) {
            if (child.name == childName)
                return &child;
        }
        return nullptr;
    }
};

Element ReadElement(QXmlStreamReader& xml)
{
    Element element{xml.name().toString(), {}, {}};
    while (xml.readNext() != QXmlStreamReader::EndElement && !xml.atEnd()) {
        if (xml.isStartElement())
            element.children.push_back(ReadElement(xml));
        else if (xml.isCharacters() && !xml.isWhitespace())
            element.text += xml.text();
    }
    return element;
}

// The document at `path`; nothing when it is not well-formed XML.
std::optional<Element> ReadDocument(const QString& path)
{
    QXmlStreamReader xml(ReadFile(path));
    while (!xml.atEnd() && !xml.isStartElement())
        xml.readNext();
    if (!xml.isStartElement())
        return std::nullopt;
    Element root = ReadElement(xml);
    if (xml.hasError())
        return std::nullopt;
    return root;
}

bool IsList(const Element& element)
{
    return element.name.endsWith(QLatin1String("List"));
}

} // namespace

// The shipped camera's lists are whole: each list document holds every item
// document served below it, element for element, and nothing more; and a
// list inside another document (the notification methods' mail servers, a
// trigger's notifications, a motion area's regions) holds what the list
// document below that document's path holds.
void TrellanTest::theShippedCameraListsHoldTheirItemsWhole()
{
    // Every document by the path it is served at.
    std::map<QString, Element> documents;
    QStringList faults;
    const QDir folder(CannedCamera());
    QDirIterator files(folder.filePath(QStringLiteral("PSIA")), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        QString served = QLatin1Char('/') + folder.relativeFilePath(file);
        served.remove(QRegularExpression(QStringLiteral("/_index\\.xml$")));
        if (auto document = ReadDocument(file))
            documents.emplace(served, std::move(*document));
        else
            faults << served + QStringLiteral(": not XML");
    }
    QVERIFY(documents.size() > 40);
    int lists = 0;
    for (const auto& [path, root] : documents) {
        if (!IsList(root))
            continue;
        ++lists;
        int served = 0;
        for (const auto& [itemPath, item] : documents) {
            if (itemPath.startsWith(path + QLatin1Char('/')) && !itemPath.mid(path.size() + 1).contains('/') &&
                !IsList(item))
                ++served;
        }
        for (const Element& item : root.children) {
            const Element* id = item.Child(QStringLiteral("id"));
            // A list read only as a whole (the storage volumes) has no item
            // documents; its items are more than their ids.
            if (served == 0) {
                if (item.children.size() < 2)
                    faults << path + QStringLiteral(": an item holds only its id");
                continue;
            }
            const auto document = documents.find(path + QLatin1Char('/') + (id != nullptr ? id->text : QString()));
            if (document == documents.end() || !(document->second == item))
                faults << path + QStringLiteral(": item ") + (id != nullptr ? id->text : QStringLiteral("without id")) +
                              QStringLiteral(" is not its document");
        }
        if (served > 0 && served != static_cast<int>(root.children.size()))
            faults << path + QStringLiteral(": %1 items, %2 served").arg(root.children.size()).arg(served);
    }
    QCOMPARE(lists, 17);
    // Lists inside documents, each against the one list document of its
    // name below the document's path.
    std::function<void(const QString&, const Element&)> nested = [&](const QString& path, const Element& element) {
        for (const Element& child : element.children) {
            if (IsList(child)) {
                std::vector<const Element*> below;
                for (const auto& [listPath, list] : documents) {
                    if (listPath.startsWith(path + QLatin1Char('/')) && list.name == child.name)
                        below.push_back(&list);
                }
                if (below.size() == 1 && below[0]->children != child.children)
                    faults << path + QStringLiteral(": its ") + child.name + QStringLiteral(" is not the list's");
            }
            nested(path, child);
        }
    };
    for (const auto& [path, root] : documents)
        nested(path, root);
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QCOMPARE(faults, QStringList{});
}

void TrellanTest::triggerMessagesOfOtherServersAndCodes()
{
    // A zero server, codes outside 0..4 and an unknown server's image
    // change nothing and write nothing.
    QCOMPARE(window_->OnTriggerServerEvent(0, 0), intptr_t{0});
    int dummy = 0;
    const auto server = reinterpret_cast<uintptr_t>(&dummy);
    for (intptr_t code : {intptr_t{5}, intptr_t{-1}, intptr_t{0}})
        QCOMPARE(window_->OnTriggerServerEvent(server, code), intptr_t{0});
    QCOMPARE(window_->OnSyslogServerEvent(server, 0), intptr_t{0});
    QCOMPARE(window_->OnSyslogServerEvent(server, 3), intptr_t{0});
    QVERIFY(QDir(DataFolder()).entryList(QDir::Files).isEmpty());
}

void TrellanTest::previewWithoutUrlShowsNoWindow()
{
    START_CAMERA(camera);
    camera->ServeDeviceInfo();   // no channel list: no URL
    window_->Select(camera->Address());
    BoxLog log;
    window_->OnStartStreaming();
    QCOMPARE(log.boxes, QStringList{QStringLiteral("Trellan|Failed to get url address.")});
    QVERIFY(window_->Preview() == nullptr || !window_->Preview()->isVisible());
    QCOMPARE(window_->Button(1025)->text(), QStringLiteral("Start Streaming"));
}

void TrellanTest::previewOfARefusedStreamFailsToStart()
{
    START_CAMERA(camera);
    camera->ServeDeviceInfo();
    // The RTSP port where nothing listens: the stream cannot start.
    camera->ServeChannels({{"0", 320, 240, "H.264", 1}, {"1", 320, 240, "H.264", 1}});
    window_->Select(camera->Address());
    BoxLog log;
    window_->OnStartStreaming();
    QVERIFY(window_->Preview() != nullptr);
    QVERIFY(QTest::qWaitFor([&] { return log.boxes.size() == 1; }, 20000));
    QCOMPARE(log.boxes[0], QStringLiteral("Trellan|Failed to start streaming."));
    QCOMPARE(window_->Button(1025)->text(), QStringLiteral("Start Streaming"));
    QVERIFY(!window_->Preview()->Streaming());
    QVERIFY(!window_->Preview()->isVisible());
}

// --- A close of the window on the X server -------------------------------------

// The window shown on the X server with the canned camera selected, and a
// window manager's part there.
void TrellanTest::ShowWithCamera(LoopbackCamera& camera,
                                 std::unique_ptr<varkel::programtest::WindowManagerPeer>& manager)
{
    ServeCannedCamera(camera);
    QString why;
    manager = varkel::programtest::WindowManagerPeer::Connect(&why);
    QVERIFY2(manager != nullptr, qPrintable(why));
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->Select(camera.Address());
}

void TrellanTest::aCloseDuringOpeningReadsEndsTheWindowAndNoDialogShows_data()
{
    QTest::addColumn<std::function<void(Window*)>>("command");
    QTest::addColumn<QStringList>("opened");   // the dialogs it opens undisturbed
    QTest::newRow("camera report") << std::function<void(Window*)>([](Window* w) { w->OnCameraListClick(); })
                                   << QStringList{};
    QTest::newRow("custom ctrl") << std::function<void(Window*)>([](Window* w) { w->OnCustomCtrl(); })
                                 << QStringList{QStringLiteral("CustomCtrl")};
    QTest::newRow("notification mailing") << std::function<void(Window*)>([](Window* w) { w->OnNotifyMailing(); })
                                          << QStringList{QStringLiteral("Notification Mailing Info")};
    QTest::newRow("thermal ctrl") << std::function<void(Window*)>([](Window* w) { w->OnThermalCtrl(); })
                                  << QStringList{QStringLiteral("Thermal Ctrl Info")};
}

// The window closed by its user while the reads a button makes are held
// (the report, or a settings dialog's opening reads): once the reads have
// all been made, the window is gone and no dialog has shown.
void TrellanTest::aCloseDuringOpeningReadsEndsTheWindowAndNoDialogShows()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        VARKEL_QTEST_ELSEWHERE(QStringLiteral("a window close needs the X server (trellan_close_xvfb)"));
    QFETCH(std::function<void(Window*)>, command);
    QFETCH(QStringList, opened);
    START_CAMERA(camera);
    std::unique_ptr<varkel::programtest::WindowManagerPeer> manager;
    ShowWithCamera(*camera, manager);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(varkel::programtest::CloseDuringOpeningReadsFault(*manager, window_.get(), camera->Sim(),
                                                               [&] { command(window_.get()); }, opened),
             QString());
    QCOMPARE(window_->result(), int(QDialog::Rejected));
}

void TrellanTest::aCloseOnceTheDialogShowsIsIgnoredAsBefore_data()
{
    QTest::addColumn<std::function<void(Window*)>>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("custom ctrl") << std::function<void(Window*)>([](Window* w) { w->OnCustomCtrl(); })
                                 << QStringLiteral("CustomCtrl");
    QTest::newRow("notification mailing") << std::function<void(Window*)>([](Window* w) { w->OnNotifyMailing(); })
                                          << QStringLiteral("Notification Mailing Info");
}

// The window closed by its user while its dialog shows: the dialog blocks
// it, so the close is dropped; the dialog's own close that follows closes
// the dialog, and the window runs on.
void TrellanTest::aCloseOnceTheDialogShowsIsIgnoredAsBefore()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        VARKEL_QTEST_ELSEWHERE(QStringLiteral("a window close needs the X server (trellan_close_xvfb)"));
    QFETCH(std::function<void(Window*)>, command);
    QFETCH(QString, title);
    START_CAMERA(camera);
    std::unique_ptr<varkel::programtest::WindowManagerPeer> manager;
    ShowWithCamera(*camera, manager);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(varkel::programtest::CloseOnceTheDialogShowsFault(*manager, window_.get(),
                                                               [&] { command(window_.get()); }, title),
             QString());
}

// --- In a private network ------------------------------------------------------

void TrellanTest::inPrivateNetwork()
{
    VARKEL_RUN_IN_PRIVATE_NETWORK(QStringLiteral("discoveryListsTheCamerasAndCountsThem"),
                                  QStringLiteral("localTriggerAddressStartsOneServerThatSavesImages"),
                                  QStringLiteral("aServerFailureDuringACallWaitsUntilTheCallReturns"));
}

void TrellanTest::discoveryListsTheCamerasAndCountsThem()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    varkel::nettest::DiscoveryResponder responder(in_addr{htonl(INADDR_ANY)}, 4079);
    QVERIFY(responder.ok());
    using varkel::nettest::CameraReply;
    const CameraReply a{{0x02, 0, 0, 0, 0, 0x0A}, "10.213.8.20", "", "", "QV-10", "", "ten"};
    responder.Script({{varkel::nettest::MakeReply(a), false}});

    auto log = std::make_unique<BoxLog>();
    bool secondClickRefused = false;
    QTimer::singleShot(200, this, [&] {
        secondClickRefused = window_->DiscoveryRunning();
        window_->OnDiscoveryCamera();
    });
    window_->OnDiscoveryCamera();   // returns when the wait dialog has closed
    QVERIFY(secondClickRefused);
    QCOMPARE(log->boxes, (QStringList{QStringLiteral("Trellan|Discovery is running..."),
                                      QStringLiteral("Trellan|Total Discovered Camera Count : 1")}));
    log.reset();
    QVERIFY(!window_->DiscoveryRunning());
    QTreeWidget* list = window_->List();
    QCOMPARE(list->topLevelItemCount(), 1);
    QStringList row;
    for (int c = 0; c < 6; ++c)
        row << list->topLevelItem(0)->text(c);
    QCOMPARE(row, (QStringList{"1", "Quenta-Vare", "10.213.8.20", "QV-10", "02:00:00:00:00:0A", ""}));

    // A round with no camera empties the list.
    responder.Script({});
    BoxLog none;
    window_->OnDiscoveryCamera();
    QCOMPARE(none.boxes, QStringList{QStringLiteral("Trellan|Total Discovered Camera Count : 0")});
    QCOMPARE(list->topLevelItemCount(), 0);
}

// The trigger server's failure arrives (sent, so handled before the camera
// goes on) while a reboot waits for the camera: the server is stopped only
// once the call has returned.
void TrellanTest::aServerFailureDuringACallWaitsUntilTheCallReturns()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    QString why;
    auto camera = LoopbackCamera::StartAt("127.0.0.1", &why);
    QVERIFY2(camera != nullptr, qPrintable(why));
    ServeCannedCamera(*camera, varkel::programtest::PrivateNetwork::kAdapterAddress, 9401);
    camera->Sim().Route("PUT", "/PSIA/System/reboot",
                        varkel::test::Reply::Xml("<ResponseStatus><statusCode>1</statusCode></ResponseStatus>"));
    window_->realAddresses = true;
    window_->Select(camera->Address());
    void* server = window_->TriggerServer();
    QVERIFY(server != nullptr);
    const VK_HWND messages = window_->MessageWindow();
    std::atomic<int> runningWhenAnswered{-1};
    // Unhooked before what it reads goes.
    const auto unhook = qScopeGuard([&] { camera->Sim().OnRequest(nullptr); });
    camera->Sim().OnRequest([&](const varkel::test::RecordedRequest& request) {
        if (request.Path() == "/PSIA/System/reboot")
            runningWhenAnswered = varkel::programtest::SendTriggerServerFailure(messages, server);
    });
    {
        BoxLog yes;
        window_->OnReboot();
        QCOMPARE(yes.boxes.size(), qsizetype{2});
    }
    QCOMPARE(runningWhenAnswered.load(), 0);
    QVERIFY(window_->TriggerServer() == nullptr);
    int32_t port = 0;
    QCOMPARE(VARKEL_GetTriggerPortNumber(server, &port), VARKEL_RESULT{13});
}

void TrellanTest::localTriggerAddressStartsOneServerThatSavesImages()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    QString why;
    auto camera = LoopbackCamera::StartAt("127.0.0.1", &why);
    QVERIFY2(camera != nullptr, qPrintable(why));
    constexpr int kPort = 9400;
    ServeCannedCamera(*camera, varkel::programtest::PrivateNetwork::kAdapterAddress, kPort);
    window_->realAddresses = true;
    window_->Select(camera->Address());
    void* server = window_->TriggerServer();
    QVERIFY(server != nullptr);
    // A second selection starts no second server.
    window_->OnCameraListClick();
    QCOMPARE(window_->TriggerServer(), server);

    const QDir data(DataFolder());
    // A YUV picture: saved as pushed, and as a bottom-up BMP of its pixels.
    const std::vector<uint8_t> yuv = varkel::nettest::Pattern(640 * 480 * 3 / 2, 5);
    QVERIFY(PushWhileSpinning(kPort, "Cap640x480_x.yuv", yuv));
    const QString raw = data.filePath(QStringLiteral("127.0.0.1_Cap640x480_x.yuv"));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(raw + QStringLiteral(".bmp")); }, 10000));
    QCOMPARE(ReadFile(raw), QByteArray(reinterpret_cast<const char*>(yuv.data()), static_cast<qsizetype>(yuv.size())));
    const QByteArray bmp = ReadFile(raw + QStringLiteral(".bmp"));
    QCOMPARE(bmp.size(), 54 + 640 * 480 * 3);
    std::vector<uint8_t> rgb(640 * 480 * 3);
    QCOMPARE(VARKEL_ConvertYUV420ToRGB24(yuv.data(), static_cast<int32_t>(yuv.size()), 640, 480, rgb.data()), 0);
    QVERIFY(bmp.mid(54) == QByteArray(reinterpret_cast<const char*>(rgb.data()), static_cast<qsizetype>(rgb.size())));

    // A width whose rows need padding: a valid BMP, no overrun.
    const std::vector<uint8_t> odd = varkel::nettest::Pattern(7 * 5 * 3 / 2, 6);
    QVERIFY(PushWhileSpinning(kPort, "Cap7x5.yuv", odd));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(data.filePath("127.0.0.1_Cap7x5.yuv.bmp")); }, 10000));
    QCOMPARE(ReadFile(data.filePath("127.0.0.1_Cap7x5.yuv.bmp")).size(), 54 + 24 * 5);

    // JPEG, names without a usable size and hostile names: saved raw only,
    // each as one file of the data folder.
    struct Case {
        std::string pushed;
        QString saved;
    };
    const Case cases[] = {
        {"Cap_shot.jpg", "127.0.0.1_Cap_shot.jpg"},
        {"Cap_noSize.yuv", "127.0.0.1_Cap_noSize.yuv"},
        {"Cap0x480.yuv", "127.0.0.1_Cap0x480.yuv"},
        {"Cap99999x2.yuv", "127.0.0.1_Cap99999x2.yuv"},
        // Fewer bytes than the picture the name gives (100 here).
        {"Cap16384x16384_big.yuv", "127.0.0.1_Cap16384x16384_big.yuv"},
        {"Cap10x10.yuv", "127.0.0.1_Cap10x10.yuv"},
        {"Cap/../../escape.yuv", "127.0.0.1_Cap_.._.._escape.yuv"},
        {"Cap..\\evil.jpg", "127.0.0.1_Cap.._evil.jpg"},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> bytes = varkel::nettest::Pattern(100, 7);
        QVERIFY(PushWhileSpinning(kPort, c.pushed, bytes));
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(data.filePath(c.saved)); }, 10000), c.pushed.c_str());
        QCOMPARE(ReadFile(data.filePath(c.saved)).size(), 100);
        QVERIFY(!QFile::exists(data.filePath(c.saved + QStringLiteral(".bmp"))));
    }
    QCOMPARE(data.entryList(QDir::Files | QDir::Hidden).size(), 4 + int(std::size(cases)));
    QVERIFY(!QFile::exists(data.filePath(QStringLiteral("../escape.yuv"))));

    // A link put where a pushed image goes is not followed.
    const QString outside = QDir::temp().filePath(QStringLiteral("trellan-link-target"));
    QFile::remove(outside);
    QVERIFY(QFile::link(outside, data.filePath(QStringLiteral("127.0.0.1_Cap_linked.jpg"))));
    {
        BoxLog log;
        QVERIFY(PushWhileSpinning(kPort, "Cap_linked.jpg", varkel::nettest::Pattern(10, 1)));
        QVERIFY(QTest::qWaitFor([&] { return log.boxes.size() == 1; }, 10000));
        QVERIFY(log.boxes[0].contains(QStringLiteral("127.0.0.1_Cap_linked.jpg")));
    }
    QVERIFY(!QFile::exists(outside));

    // Codes 1 to 4 stop the server and clear the window's handle.
    window_->OnTriggerServerEvent(reinterpret_cast<uintptr_t>(server), 5);
    QCOMPARE(window_->TriggerServer(), server);
    window_->OnTriggerServerEvent(reinterpret_cast<uintptr_t>(server), 2);
    QCOMPARE(window_->TriggerServer(), nullptr);
    int32_t port = 0;
    QCOMPARE(VARKEL_GetTriggerPortNumber(server, &port), VARKEL_RESULT{13});
}

void TrellanTest::inPrivateNetworkTheProgramEnds()
{
    VARKEL_RUN_IN_PRIVATE_NETWORK(QStringLiteral("theProgramClosesItsCameraBeforeItsServers"));
}

// The whole program with a camera selected whose trigger address is local:
// once its window closes, the camera handle goes first, then the trigger
// server and the servers' services, and streaming last.
void TrellanTest::theProgramClosesItsCameraBeforeItsServers()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    QString why;
    auto camera = LoopbackCamera::StartAt("127.0.0.1", &why);
    QVERIFY2(camera != nullptr, qPrintable(why));
    ServeCannedCamera(*camera, varkel::programtest::PrivateNetwork::kAdapterAddress, 9401);
    bool serving = false;
    QTimer look;
    look.setInterval(10);
    connect(&look, &QTimer::timeout, this, [&] {
        auto* program = qobject_cast<CTrellanDlg*>(QApplication::activeModalWidget());
        if (program == nullptr || program == window_.get())
            return;
        look.stop();
        auto* list = program->findChild<QTreeWidget*>(QStringLiteral("1002"));
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QStringLiteral("1"));
        item->setText(2, camera->Address());
        list->setCurrentItem(item);
        item->setSelected(true);
        emit list->itemClicked(item, 0);
        serving = CTrellanApp::Instance()->CameraHandle() != nullptr && program->TriggerServer() != nullptr;
        endCalls.clear();
        recordEndCalls = true;
        program->accept();
    });
    look.start();
    const int code = app_->InitInstance();
    recordEndCalls = false;
    QCOMPARE(code, 0);
    QVERIFY(serving);
    QCOMPARE(app_->CameraHandle(), nullptr);
    QCOMPARE(endCalls, (QStringList{"DestroyCameraHandle", "StopTriggerServer", "UninitTriggerServer",
                                    "UninitSyslogServer", "UninitStreaming"}));
}

} // namespace

VARKEL_PROGRAM_TEST_MAIN(TrellanTest)
#include "TrellanTest.moc"
