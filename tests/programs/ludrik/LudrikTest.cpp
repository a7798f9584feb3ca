// Ludrik's main window with the simulated camera: the camera's CGI pages on
// port 80 of a loopback address of the test's own, its event port on the
// same address. Events are pushed before the GUI thread looks, so one
// notice must drain them all.
#include "BusyWindowProbe.h"
#include "CEventListDlg.h"
#include "CLudrikDlg.h"
#include "CSetOffsetDlg.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "ProgramFolders.h"
#include "ProgramTestSupport.h"
#include "Reply.h"
#include "SilentCamera.h"
#include "ThreadHandOver.h"
#include "SimEventPort.h"
#include "WindowCloses.h"
#include "WindowManagerPeer.h"

#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <string>
#include <vector>

using varkel::programs::test::SpinUntil;
using varkel::programtest::PaintsWhileCalling;
using varkel::programtest::LoopbackCamera;
using varkel::programtest::MessageBoxAnswerer;
using varkel::programtest::SilentCamera;
using varkel::test::CgiReply;
using varkel::test::Reply;
using varkel::test::SimEventPort;
namespace fs = std::filesystem;

namespace {

// Tests give these strings to Route() on the simulated camera, query included. The fixture routes
// the port and list pages itself. The other three belong to the tests that press the matching
// buttons.
constexpr char kPortPage[] = "/cgi-bin/httpapi/custom.cgi?svc=portChange&action=gets";
constexpr char kListPage[] = "/cgi-bin/httpapi/custom.cgi?svc=events&action=gets";
constexpr char kPollPage[] = "/cgi-bin/httpapi/custom.cgi?svc=eventPolling&action=gets";
constexpr char kImagePage[] = "/cgi-bin/httpapi/storage.cgi?svc=eventImg&action=exec";
constexpr char kOffsetPage[] = "/cgi-bin/httpapi/custom.cgi?svc=captureStreaming&action=gets";

// Reads in binary so that picture bytes compare exactly. A file that cannot be opened gives an
// empty string, so a comparison with expected content fails instead of throwing.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Asks ProgramFolders afresh on each call. The polled image test depends on that: it removes the
// folder, then places a symlink under DataFolder(), which works only if the call leaves the folder
// existing.
fs::path DataFolder()
{
    return varkel::programs::ProgramFolders().DataFolder().toStdString();
}

// Builds an event without an attachment. For motion and thermal alarm events the parameters are
// region bit masks, for an alarm param is the input port, so the default 0 means no region or port
// 0.
SimEventPort::Message Event(uint16_t code, uint16_t param = 0, uint16_t param2 = 0)
{
    SimEventPort::Message m;
    m.code = code;
    m.param = param;
    m.param2 = param2;
    return m;
}

// The windows' controls carry their decimal control id as object name. An unknown id gives null,
// and the callers use the result unchecked.
QPushButton* Button(QWidget* window, int id)
{
    return window->findChild<QPushButton*>(QString::number(id));
}

// Owns one simulated camera, its event port and the window under test. Tests call Start() to
// connect, use Queue() to put events in the receiver's queue while the GUI thread stays out of its
// event loop, then call OnEventNotify() themselves and read the outcome with LogAfterStart().
class LudrikCamera : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        camera_ = LoopbackCamera::Start(&why);
        if (!camera_)
            VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
        // The port object comes before its route because the page has to publish the number this
        // port was given. The window reads that page to learn where to connect for events.
        port_ = std::make_unique<SimEventPort>(camera_->address());
        camera_->Sim().Route("GET", kPortPage, CgiReply({{"eventPortNum", std::to_string(port_->port())}}));
        // Event 5 has no notification fields after its name, so the log is expected to have no
        // line for it; see the list in LogAfterStart(). Events 1 and 7 each carry one
        // notification.
        camera_->Sim().Route("GET", kListPage,
                             Reply::Text("total=3\r\n1;IO;1;Door;2;email;0;10\r\n5;trigger;0;Line\r\n"
                                         "7;motion;0;Hall;4;FTP;0;0\r\n"));
        // Made after the routes, but it connects only when Start is clicked, so a test can still
        // replace a route before that.
        dialog_ = std::make_unique<CLudrikDlg>();
        dialog_->findChild<QLineEdit*>(QStringLiteral("1005"))->setText(camera_->Address());
    }

    // Starts the receiver and waits for its connection.
    void Start()
    {
        // The click runs the whole connect before it returns, so the event handle can be checked
        // at once. On failure the window's own log is the message.
        Button(dialog_.get(), 1000)->click();
        ASSERT_NE(dialog_->EventHandle(), nullptr) << dialog_->LogText().toStdString();
        ASSERT_TRUE(port_->Accept());
    }

    // Sends the bytes and waits until `count` items are queued, without
    // letting the GUI thread look at them.
    void Queue(const std::string& bytes, int count)
    {
        // An ASSERT leaves only this helper, which is why callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(port_->Send(bytes));
        int32_t queued = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Sleeps between looks instead of running the event loop: processing events here would
        // deliver the receiver's notices and the window would drain the queue before the test is
        // ready.
        while (queued < count && std::chrono::steady_clock::now() < deadline) {
            VARKEL_Event_GetQueueCount(dialog_->EventHandle(), &queued);
            if (queued < count)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The loop also ends on too many items or at the deadline, so the exact count is checked
        // here.
        ASSERT_EQ(queued, count);
    }

    // The log from "Connected ..." on, which a Start begins.
    std::string LogAfterStart() const
    {
        // The window's log has to begin with the connect line and the setup list; what follows
        // them is returned, so tests compare just their own lines.
        const std::string log = dialog_->LogText().toStdString();
        const std::string list = "Connected " + camera_->address() +
                                 "\n---\n[eId 1] Event Type : IO    Notification : [nId 2] email\n"
                                 "[eId 7] Event Type : motion    Notification : [nId 4] FTP\n---\n";
        EXPECT_EQ(log.substr(0, list.size()), list);
        // A log shorter than the list has already failed the check above. Returning an empty
        // string avoids substr() throwing on a start past the end.
        return log.size() >= list.size() ? log.substr(list.size()) : std::string();
    }

    std::unique_ptr<LoopbackCamera> camera_;
    std::unique_ptr<SimEventPort> port_;
    std::unique_ptr<CLudrikDlg> dialog_;
};

// EventText() needs no window or camera, so the wording of each event code is checked straight
// from a record.
TEST(LudrikTexts, EventLinesAndRegionLists)
{
    struct Case {
        uint16_t code;
        uint16_t param;
        uint16_t param2;
        std::string line;
    };
    // Bit n of a mask stands for region n: 0x8001 has bits 0 and 15 set and gives [0, 15], 0x4000
    // gives [14]. An empty mask still prints its brackets. Port 65535 must print unsigned, and an
    // unknown code prints in decimal, so 0x1700 becomes 5888.
    const std::vector<Case> cases{
        {0x1100, 0, 0, "Get EVENT TRIGGER\n"},
        {0x1200, 0x8001, 0, "Get EVENT MOTION, Region ID [0, 15]\n"},
        {0x1200, 0x0005, 0, "Get EVENT MOTION, Region ID [0, 2]\n"},
        {0x1200, 0, 0, "Get EVENT MOTION, Region ID []\n"},
        {0x1300, 3, 0, "Get EVENT ALARM : input port 3\n"},
        {0x1300, 65535, 0, "Get EVENT ALARM : input port 65535\n"},
        {0x1500, 0, 0, "Get EVENT FAIL to RECORD\n"},
        {0x1600, 0, 2, "Get EVENT THERMAL ALARM, Start Region ID [] / Stop Region ID [1]\n"},
        {0x1600, 0xFFFF, 0x4000, "Get EVENT THERMAL ALARM, Start Region ID [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "
                                 "12, 13, 14, 15] / Stop Region ID [14]\n"},
        {0x2000, 0, 0, "TCP connection limit exceeded\n"},
        {0x1700, 0, 0, "undefined event code : 5888\n"},
        {0x1000, 0, 0, "undefined event code : 4096\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The empty braces zero the fields the cases do not set.
        ST_VARKEL_EVENT_INFO record{};
        record.code = c.code;
        record.param = c.param;
        record.param2 = c.param2;
        EXPECT_EQ(CLudrikDlg::EventText(record), c.line);
    }
}

TEST(LudrikPresets, AddressAndLoginAreSettingsInThePrivateFileWrittenOnce)
{
    const varkel::programs::ProgramFolders folders;
    // Without the file the first dialog has to fall back on its presets and write them; a file
    // left by another run would hide that.
    QFile::remove(folders.SettingsFile());
    {
        CLudrikDlg dialog;
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1006"))->text(), QStringLiteral("kwem"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1007"))->text(), QStringLiteral("kwem"));
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1005"))->text(), QStringLiteral("192.168.0.100"));
        // Not connected: only Start.
        EXPECT_TRUE(Button(&dialog, 1000)->isEnabled());
        // The same ids are expected enabled once connected, in
        // StartListsTheSetupAndStopDisconnects. A new button that needs a connection belongs in
        // both lists.
        for (int id : {1001, 1003, 1004, 1008, 1017, 1018, 1020})
            EXPECT_FALSE(Button(&dialog, id)->isEnabled()) << id;
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folders.SettingsFile()).constData(), &st), 0);
    // The mask drops the file type bits from st_mode. Owner read and write is all that may remain,
    // since the file holds the password in readable form.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    {
        QSettings settings(folders.SettingsFile(), QSettings::IniFormat);
        // Reading the preset back from the file shows that the first dialog wrote it there and did
        // not just display it.
        EXPECT_EQ(settings.value(QStringLiteral("Camera/Password")).toString(), QStringLiteral("kwem"));
        // Values that differ from every preset, so the second dialog can show them only by reading
        // the file. The block ends the QSettings object first, which writes the changes out.
        settings.setValue(QStringLiteral("Camera/Address"), QStringLiteral("10.1.2.3"));
        settings.setValue(QStringLiteral("Camera/User"), QStringLiteral("operator"));
        settings.setValue(QStringLiteral("Camera/Password"), QStringLiteral("s3cret"));
    }
    CLudrikDlg dialog;
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1005"))->text(), QStringLiteral("10.1.2.3"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1006"))->text(), QStringLiteral("operator"));
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1007"))->text(), QStringLiteral("s3cret"));
    // Other tests make dialogs that expect the preset login, so the edited values must not stay
    // behind.
    QFile::remove(folders.SettingsFile());
}

TEST(LudrikLog, KeepsEveryLinePastTenThousandCharacters)
{
    CLudrikDlg dialog;
    // With its line end the first entry is 10241 characters, already past the ten thousand on its
    // own. The two short lines after it must neither push it out nor be refused.
    const std::string full(10240, 'a');
    dialog.AddLog(full + "\n");
    dialog.AddLog(std::string("b\n"));
    dialog.AddLog(std::string("c\n"));
    EXPECT_EQ(dialog.LogText().toStdString(), full + "\nb\nc\n");
}

// A flood of events keeps the newest lines up to the log's limit, dropping
// the oldest first; up to the limit every line stays.
TEST(LudrikLog, KeepsTheNewestLinesUpToItsLimit)
{
    // firstKept is the number of the oldest line expected to survive, which equals the number of
    // lines dropped.
    struct Case {
        const char* name;
        int lines;
        int firstKept;
    };
    // With kLogLines entries nothing is dropped and the first line is event 0. With 700 more,
    // events 0 to 699 go and event 700 comes first.
    const Case cases[] = {
        {"at the limit", CLudrikDlg::kLogLines, 0},
        {"a flood past it", CLudrikDlg::kLogLines + 700, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLudrikDlg dialog;
        for (int i = 0; i < c.lines; ++i)
            dialog.AddLog(QStringLiteral("event %1\n").arg(i));
        const QStringList lines = dialog.LogText().split(QLatin1Char('\n'));
        // The text ends with a line break, so the split yields one extra empty piece: kLogLines +
        // 1 pieces, the last of them empty and the newest event just before it.
        ASSERT_EQ(lines.size(), CLudrikDlg::kLogLines + 1);
        EXPECT_EQ(lines.front(), QStringLiteral("event %1").arg(c.firstKept));
        EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("event %1").arg(c.lines - 1));
        EXPECT_EQ(lines.back(), QString());
    }
}

TEST(LudrikWindow, OpensAtANaturalSizeThatFitsA1366x768Screen)
{
    CLudrikDlg dialog;
    // A 1366x768 screen less a window manager's frame and title bar.
    EXPECT_LE(dialog.sizeHint().width(), 1366 - 16);
    // The limits come to 1350 by 708 pixels. sizeHint() gives the natural size without showing the
    // window, so the result does not depend on the screen the test runs on.
    EXPECT_LE(dialog.sizeHint().height(), 740 - 32);
}

TEST(LudrikStart, ACameraWithoutEventPortIsNotConnected)
{
    CLudrikDlg dialog;
    // Nothing answers on this address, so the read of the event port fails and Start has to give
    // up.
    const std::string address = LoopbackCamera::UnusedAddress();
    dialog.findChild<QLineEdit*>(QStringLiteral("1005"))->setText(QString::fromStdString(address));
    // The whole log is compared below, so this password appearing anywhere in it would fail the
    // test.
    dialog.findChild<QLineEdit*>(QStringLiteral("1007"))->setText(QStringLiteral("never-logged"));
    dialog.OnStart();
    EXPECT_EQ(dialog.LogText().toStdString(), "Not connect " + address + "\n");
    // A failed Start must leave neither handle behind, and the buttons as they were before it.
    EXPECT_EQ(dialog.CameraHandle(), nullptr);
    EXPECT_EQ(dialog.EventHandle(), nullptr);
    EXPECT_TRUE(Button(&dialog, 1000)->isEnabled());
    EXPECT_FALSE(Button(&dialog, 1001)->isEnabled());
}

// A camera that accepts and never answers: the window keeps painting under
// the wait cursor while Start waits for it, and the cursor is back after.
TEST(LudrikStart, ASilentCameraLeavesTheWindowPaintingUnderTheWaitCursor)
{
    QString why;
    std::unique_ptr<SilentCamera> silent = SilentCamera::Start(&why);
    if (!silent)
        VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
    CLudrikDlg dialog;
    dialog.findChild<QLineEdit*>(QStringLiteral("1005"))->setText(silent->Address());
    // OnStart() blocks its caller until the camera is given up, so the probe makes the call itself
    // and watches the window meanwhile.
    EXPECT_TRUE(PaintsWhileCalling(&dialog, *silent, [&dialog] { dialog.OnStart(); }));
    // Qt keeps override cursors on a stack for the whole application; null means each one set
    // during the call was also taken back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The same line as for an address where nothing listens: to the user a silent camera is simply
    // not connected.
    EXPECT_EQ(dialog.LogText().toStdString(), "Not connect " + silent->address() + "\n");
    EXPECT_EQ(dialog.EventHandle(), nullptr);
}

// One way of opening an event dialog. The functions below only construct the dialog and let it go,
// so the camera reads under test are those made by its constructor.
struct EventDialogOpening {
    const char* name;
    std::function<void(void* eventHandle, QWidget* parent)> open;
};

class LudrikSilentEventDialog : public ::testing::TestWithParam<EventDialogOpening> {};

// The event setup dialogs on a silent camera, as Start above.
TEST_P(LudrikSilentEventDialog, KeepsTheWindowPaintingUnderTheWaitCursor)
{
    QString why;
    std::unique_ptr<SilentCamera> silent = SilentCamera::Start(&why);
    if (!silent)
        VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
    // Waits out the read of the event port; the handle is made all the same.
    void* event = VARKEL_Event_CreateHandle(silent->address().c_str(), 80, "admin", "");
    ASSERT_NE(event, nullptr);
    // Made before the call, because a message box opened during the reads would otherwise wait for
    // a user. The texts are not checked here.
    MessageBoxAnswerer boxes(QMessageBox::Ok, true);
    QWidget window;
    // A plain widget takes the main window's place as parent, so the painting observed does not
    // depend on CLudrikDlg.
    window.resize(320, 200);
    EXPECT_TRUE(PaintsWhileCalling(&window, *silent, [&] { GetParam().open(event, &window); }));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // The test created the handle and must destroy it, after the dialog that used it has gone out
    // of scope inside open().
    VARKEL_Event_DestroyHandle(event);
}

// The last argument names each test after its case, so a failure reads EventList or CaptureOffset
// instead of a number.
INSTANTIATE_TEST_SUITE_P(
    Ludrik, LudrikSilentEventDialog,
    ::testing::Values(EventDialogOpening{"EventList", [](void* event, QWidget* parent) { CEventListDlg dialog(event, parent); }},
                      EventDialogOpening{"CaptureOffset",
                                         [](void* event, QWidget* parent) { CSetOffsetDlg dialog(event, parent); }}),
    [](const ::testing::TestParamInfo<EventDialogOpening>& param) { return std::string(param.param.name); });

TEST_F(LudrikCamera, StartListsTheSetupAndStopDisconnects)
{
    Start();
    EXPECT_EQ(LogAfterStart(), "");
    EXPECT_FALSE(Button(dialog_.get(), 1000)->isEnabled());
    for (int id : {1001, 1003, 1004, 1008, 1017, 1018, 1020})
        EXPECT_TRUE(Button(dialog_.get(), id)->isEnabled()) << id;
    // User and password share this preset, so one search shows that neither reached the log.
    EXPECT_FALSE(dialog_->LogText().contains(QStringLiteral("kwem")));

    Button(dialog_.get(), 1001)->click();
    // Stop adds its line to the existing log: the list from Start is still in front, or
    // LogAfterStart() would fail.
    EXPECT_EQ(LogAfterStart(), "Close Connect------------\n");
    EXPECT_EQ(dialog_->EventHandle(), nullptr);
    EXPECT_EQ(dialog_->CameraHandle(), nullptr);
    // Seen from the camera's end: dropping the handles must also close the socket.
    EXPECT_TRUE(port_->ClientClosed());
    EXPECT_TRUE(Button(dialog_.get(), 1000)->isEnabled());
    EXPECT_FALSE(Button(dialog_.get(), 1003)->isEnabled());

    // An empty list says so.
    camera_->Sim().Route("GET", kListPage, CgiReply({{"total", "0"}}));
    // A second Start on the same window. The full text is compared because the log has to begin
    // anew, without the list and the close line of the first connection.
    Start();
    EXPECT_EQ(dialog_->LogText().toStdString(),
              "Connected " + camera_->address() + "\n---\nno event setup info\n---\n");
}

TEST_F(LudrikCamera, CameraTextInTheSetupListStaysOnItsLine)
{
    // ESC and vertical tab are placed inside the type and notification names. Each must show as a
    // backslash, an x and two hex digits, so text from the camera cannot break or disturb the
    // log's lines.
    camera_->Sim().Route("GET", kListPage,
                         Reply::Text("total=1\r\n1;IO\x1b[2J;1;Door;2;e\x0bmail;0;10\r\n"));
    Button(dialog_.get(), 1000)->click();
    ASSERT_NE(dialog_->EventHandle(), nullptr) << dialog_->LogText().toStdString();
    EXPECT_EQ(dialog_->LogText().toStdString(),
              "Connected " + camera_->address() +
                  "\n---\n[eId 1] Event Type : IO\\x1b[2J    Notification : [nId 2] e\\x0bmail\n---\n");
}

TEST_F(LudrikCamera, OneNoticeLogsEveryQueuedEvent)
{
    Start();
    std::string burst;
    // The burst mixes codes and both thermal masks, so order and parameters are checked together:
    // 0x8001 gives regions 0 and 15, a stop mask of 2 gives region 1, and 0x0003 gives regions 0
    // and 1.
    burst += SimEventPort::Encode(Event(SimEventPort::kMotion, 0x8001));
    burst += SimEventPort::Encode(Event(SimEventPort::kThermalAlarm, 0, 2));
    burst += SimEventPort::Encode(Event(SimEventPort::kThermalAlarm, 0x0003, 0));
    burst += SimEventPort::Encode(Event(SimEventPort::kAlarm, 2));
    burst += SimEventPort::Encode(Event(SimEventPort::kTrigger));
    ASSERT_NO_FATAL_FAILURE(Queue(burst, 5));
    // Called directly with the handle as its value, the form a posted notice takes. This single
    // call must log all five events.
    dialog_->OnEventNotify(reinterpret_cast<uintptr_t>(dialog_->EventHandle()));
    const std::string drained = LogAfterStart();
    EXPECT_EQ(drained, "Get EVENT MOTION, Region ID [0, 15]\n"
                               "Get EVENT THERMAL ALARM, Start Region ID [] / Stop Region ID [1]\n"
                               "Get EVENT THERMAL ALARM, Start Region ID [0, 1] / Stop Region ID []\n"
                               "Get EVENT ALARM : input port 2\n"
                               "Get EVENT TRIGGER\n");
    // Starts at -1 so that a count call which fails and writes nothing cannot pass as an empty
    // queue.
    int32_t queued = -1;
    VARKEL_Event_GetQueueCount(dialog_->EventHandle(), &queued);
    EXPECT_EQ(queued, 0);
    // The notices of the drained items find nothing more.
    QCoreApplication::processEvents();
    EXPECT_EQ(LogAfterStart(), drained);

    // A notice for a handle that is not the window's is ignored.
    dialog_->OnEventNotify(reinterpret_cast<uintptr_t>(this));
    // Zero matters on its own: after a disconnect the window's handle is null, and a notice
    // carrying 0 must not match by accident.
    dialog_->OnEventNotify(0);
    EXPECT_EQ(LogAfterStart(), drained);
}

TEST_F(LudrikCamera, ConnectionLimitStopsTheDrainingAndDisconnects)
{
    Start();
    std::string burst;
    burst += SimEventPort::Encode(Event(SimEventPort::kTrigger));
    // Placed in the middle on purpose: the trigger before it is logged, while the record failure
    // after it must not be, because the connection ends here.
    burst += SimEventPort::Encode(Event(SimEventPort::kConnectionLimit));
    burst += SimEventPort::Encode(Event(SimEventPort::kRecordFail));
    ASSERT_NO_FATAL_FAILURE(Queue(burst, 3));
    dialog_->OnEventNotify(reinterpret_cast<uintptr_t>(dialog_->EventHandle()));
    EXPECT_EQ(LogAfterStart(), "Get EVENT TRIGGER\nTCP connection limit exceeded\nClose Connect------------\n");
    // The handles go while OnEventNotify() is still in its draining loop, so that loop must not
    // touch the event handle again after this event.
    EXPECT_EQ(dialog_->EventHandle(), nullptr);
    EXPECT_EQ(dialog_->CameraHandle(), nullptr);
    EXPECT_TRUE(Button(dialog_.get(), 1000)->isEnabled());
    // Notices posted for the three items may still be waiting and carry the handle just closed.
    // They must add nothing to the log.
    QCoreApplication::processEvents();
    EXPECT_EQ(LogAfterStart(), "Get EVENT TRIGGER\nTCP connection limit exceeded\nClose Connect------------\n");
}

TEST_F(LudrikCamera, TheCameraClosingIsStatusDisconnected)
{
    Start();
    port_->CloseConnection();
    // The drop reaches the window as a notice through its event loop, so the test waits for the
    // handle to go instead of checking at once.
    ASSERT_TRUE(SpinUntil([&] { return dialog_->EventHandle() == nullptr; }));
    // The window closes its connection first and names the reason after it. A Stop by the user
    // logs the first line alone.
    EXPECT_EQ(LogAfterStart(), "Close Connect------------\nSTATUS_DISCONNECTED\n");
    EXPECT_TRUE(Button(dialog_.get(), 1000)->isEnabled());
}

// The camera drops the event connection when the software trigger arrives
// and answers the trigger a moment later: the disconnect the notice starts
// waits for the call (the event handle still works when the answer goes),
// and the handles are closed once the call has returned.
TEST_F(LudrikCamera, ADisconnectNoticedDuringACallWaitsUntilTheCallReturns)
{
    Start();
    // Kept in a local because the request hook below runs outside the GUI thread and should not
    // ask the dialog, whose own handle may be cleared meanwhile.
    void* const event = dialog_->EventHandle();
    // Written by the hook and read by the GUI thread, hence atomic. It stays at -1 if the trigger
    // request never arrives.
    std::atomic<int> handleWhenAnswered{-1};
    // Unhooked before what it reads goes.
    const auto unhook = qScopeGuard([&] { camera_->Sim().OnRequest(nullptr); });
    // The hook sees other requests too, so it acts on the trigger's path alone.
    camera_->Sim().OnRequest([&](const varkel::test::RecordedRequest& request) {
        if (request.Path() != "/PSIA/Custom/Trigger/softwareTrigger")
            return;
        // The event port belongs to the GUI thread, which runs its loop meanwhile.
        varkel::programs::InvokeQueued(qApp, [this] { port_->CloseConnection(); });
        // Holds the answer back long enough for the GUI thread to close the port and receive the
        // disconnect notice while the trigger call is still open.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        int32_t queued = 0;
        handleWhenAnswered = VARKEL_Event_GetQueueCount(event, &queued);
    });
    MessageBoxAnswerer outcome(QMessageBox::Ok);
    // Has to run the event loop while it waits: the queued CloseConnection() runs on this thread,
    // and otherwise would not happen until after the answer.
    dialog_->OnSoftwareTrigger();
    // Zero is the library's success code, so the handle was still usable 1.5 seconds into the
    // call, after the connection had dropped.
    EXPECT_EQ(handleWhenAnswered.load(), 0);
    EXPECT_EQ(outcome.Text(), QStringLiteral("Success."));
    EXPECT_EQ(dialog_->EventHandle(), nullptr);
    EXPECT_EQ(dialog_->CameraHandle(), nullptr);
    // The same two lines as for a drop while idle: the disconnect was put off, not lost, and ran
    // once.
    EXPECT_EQ(LogAfterStart(), "Close Connect------------\nSTATUS_DISCONNECTED\n");
    EXPECT_TRUE(Button(dialog_.get(), 1000)->isEnabled());
}

TEST_F(LudrikCamera, AttachmentsAreSavedInTheDataFolderByTheirNames)
{
    Start();
    const fs::path folder = DataFolder();
    ASSERT_FALSE(folder.empty());
    const std::string prefix = camera_->address() + "_";
    const std::string jpeg("\xFF\xD8\xFF\xE0 picture \xFF\xD9", 14);
    // 64 by 48 in YUV 4:2:0 is 3072 luma bytes and 1536 chroma bytes, 4608 in all. Chroma at 0x80
    // is neutral, so the picture is grey.
    std::string yuv(64 * 48 * 3 / 2, '\x80');
    std::fill(yuv.begin(), yuv.begin() + 64 * 24, '\xEB');   // top half of the luma bright
    std::string burst;
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("0001.jpg", jpeg));
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("snap.jpg", jpeg));
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("Cap64x48_0002.yuv", yuv));
    // A raw picture can be converted only if its name gives the size, and this one has none, so an
    // error is expected.
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("0003.yuv", yuv));
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("Cap99999x48.yuv", yuv));
    // Fewer bytes than the picture its name gives: no bitmap of it at all.
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("Cap16384x16384_big.yuv", std::string(1000, '\x80')));
    // One byte short, 4607 of 4608: the size check has to be exact, not approximate.
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("Cap64x48_short.yuv", yuv.substr(1)));
    // Names that would climb out of the data folder. Each slash is to become an underscore, which
    // leaves a plain file name inside it.
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("../x", "up"));
    burst += SimEventPort::Encode(SimEventPort::WithAttachment("9/../../y", "up"));
    ASSERT_NO_FATAL_FAILURE(Queue(burst, 9));
    dialog_->OnEventNotify(reinterpret_cast<uintptr_t>(dialog_->EventHandle()));

    const std::string f = folder.string() + "/";
    // Each attachment logs its event and then its own result, so a failed save does not stop the
    // ones after it. Names starting with a digit are kept as they are, while the others get the
    // camera's address in front.
    EXPECT_EQ(LogAfterStart(), "Get EVENT TRIGGER\nSave Attach File Data: " + f + "0001.jpg\n"
                               "Get EVENT TRIGGER\nSave Attach File Data: " + f + prefix + "snap.jpg\n"
                               "Get EVENT TRIGGER\nSave Attach File Data: " + f + prefix + "Cap64x48_0002.yuv.bmp\n"
                               "Get EVENT TRIGGER\nSave error\n"
                               "Get EVENT TRIGGER\nSave error\n"
                               "Get EVENT TRIGGER\nSave error\n"
                               "Get EVENT TRIGGER\nSave error\n"
                               "Get EVENT TRIGGER\nSave Attach File Data: " + f + prefix + ".._x\n"
                               "Get EVENT TRIGGER\nSave Attach File Data: " + f + "9_.._.._y\n");
    EXPECT_EQ(ReadFile(folder / "0001.jpg"), jpeg);
    EXPECT_EQ(ReadFile(folder / (prefix + "snap.jpg")), jpeg);
    EXPECT_EQ(ReadFile(folder / (prefix + ".._x")), "up");
    EXPECT_EQ(ReadFile(folder / "9_.._.._y"), "up");
    // A YUV picture only as its bitmap: rows padded, upright when decoded.
    EXPECT_FALSE(fs::exists(folder / (prefix + "Cap64x48_0002.yuv")));
    const fs::path bmp = folder / (prefix + "Cap64x48_0002.yuv.bmp");
    // 54 bytes of headers and 48 rows of 192 bytes. 64 * 3 is already a multiple of four, so no
    // padding is added; the odd width test covers that case.
    EXPECT_EQ(fs::file_size(bmp), 54u + 64u * 3u * 48u);
    QImage picture(QString::fromStdString(bmp.string()));
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(64, 48));
    // Row 5 lies in the bright upper half and row 40 in the darker lower half. A bitmap written
    // without regard to BMP's bottom-up rows would swap them.
    EXPECT_GT(qGray(picture.pixel(32, 5)), 220);
    EXPECT_LT(qGray(picture.pixel(32, 40)), 150);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(folder))
        files += e.is_regular_file();
    // Two JPEGs, one bitmap and the two renamed files. The four failed pictures must leave no
    // partial file.
    EXPECT_EQ(files, 5u);
    // The count above needs a folder without other files, so tests that save files clear it when
    // they are done.
    fs::remove_all(folder);
}

TEST_F(LudrikCamera, APictureOfAnOddWidthIsSavedWithPaddedRows)
{
    Start();
    const fs::path folder = DataFolder();
    // Chroma sizes round up for an odd width: 5 by 4 has 20 luma bytes and two planes of 3 by 2,
    // 32 bytes in all.
    std::string yuv(5 * 4 + 3 * 2 * 2, '\x80');
    // The upper-case ending must be recognised as a picture too, and keeps its case in the saved
    // name.
    ASSERT_NO_FATAL_FAILURE(Queue(SimEventPort::Encode(SimEventPort::WithAttachment("Cap5x4.YUV", yuv)), 1));
    dialog_->OnEventNotify(reinterpret_cast<uintptr_t>(dialog_->EventHandle()));
    const fs::path bmp = folder / (camera_->address() + "_Cap5x4.YUV.bmp");
    // 15 bytes of pixels padded to 16 per row.
    EXPECT_EQ(fs::file_size(bmp), 54u + 16u * 4u);
    const std::string bytes = ReadFile(bmp);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Offset 34 of a BMP holds the image size, lowest byte first. It must count the padding: 4
    // rows of 16 bytes are 64, where unpadded rows would give 60.
    EXPECT_EQ(static_cast<uint8_t>(bytes[34]), 64u);   // image size
    EXPECT_EQ(QImage(QString::fromStdString(bmp.string())).size(), QSize(5, 4));
    fs::remove_all(folder);
}

TEST_F(LudrikCamera, WithThePollingBoxSetEventsStayQueued)
{
    Start();
    {
        // The answerer must exist before the click, which does not return until the message box
        // has been answered.
        MessageBoxAnswerer answer(QMessageBox::Ok);
        dialog_->findChild<QCheckBox*>(QStringLiteral("1021"))->click();
        EXPECT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Text(), QStringLiteral("Push Stop and Start to take effect!."));
    }
    ASSERT_TRUE(dialog_->Polling());
    // Taken after the box is set, so the later comparisons do not depend on whether setting it
    // logged anything.
    const std::string before = LogAfterStart();
    ASSERT_NO_FATAL_FAILURE(Queue(SimEventPort::Encode(Event(SimEventPort::kTrigger)) +
                                      SimEventPort::Encode(Event(SimEventPort::kMotion, 1)),
                                  2));
    // The notices arrive and are ignored.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // Also ignored when called directly, so it is the handler that respects the box, not just the
    // posting of notices.
    dialog_->OnEventNotify(reinterpret_cast<uintptr_t>(dialog_->EventHandle()));
    EXPECT_EQ(LogAfterStart(), before);
    int32_t queued = 0;
    VARKEL_Event_GetQueueCount(dialog_->EventHandle(), &queued);
    // Ignoring a notice must leave the events in place for someone who polls, not discard them.
    EXPECT_EQ(queued, 2);

    MessageBoxAnswerer answer(QMessageBox::Ok);
    dialog_->findChild<QCheckBox*>(QStringLiteral("1021"))->click();
    ASSERT_FALSE(dialog_->Polling());
    // The notices of the two events are used up by now, so a new one is needed. It drains both in
    // order.
    dialog_->OnEventNotify(reinterpret_cast<uintptr_t>(dialog_->EventHandle()));
    EXPECT_EQ(LogAfterStart(), before + "Get EVENT TRIGGER\nGet EVENT MOTION, Region ID [0]\n");
}

TEST_F(LudrikCamera, PolledImagesAreSavedByTheirType)
{
    Start();
    const fs::path folder = DataFolder();
    std::string image(3000, '\0');
    // The pattern holds zero bytes, the very first one included, so a save that treated the image
    // as text would come out short.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 13);
    camera_->Sim().Route("GET", kImagePage, Reply::Text(image));
    struct Case {
        std::vector<std::pair<std::string, std::string>> poll;
        QString box;
        const char* file;
    };
    // imgType 1 is saved as .jpg and 0 as .yuv, both byte for byte: a polled YUV image is not
    // turned into a bitmap as an attachment is. An inactive event saves nothing.
    const std::vector<Case> cases{
        {{{"active", "1"}, {"event", "4"}, {"imgType", "1"}}, QStringLiteral("Event Active... Image is save...!"),
         "PollingEvent.jpg"},
        {{{"active", "1"}, {"event", "4"}, {"imgType", "0"}}, QStringLiteral("Event Active... Image is save...!"),
         "PollingEvent.yuv"},
        {{{"active", "0"}, {"event", "4"}, {"imgType", "1"}}, QStringLiteral("Event Inactive"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        // Each case starts without files, so one left by the case before cannot pass for its
        // result.
        fs::remove_all(folder);
        camera_->Sim().Route("GET", kPollPage, CgiReply(c.poll));
        MessageBoxAnswerer answer(QMessageBox::Ok);
        Button(dialog_.get(), 1020)->click();
        ASSERT_TRUE(answer.Answered());
        EXPECT_EQ(answer.Text(), c.box);
        EXPECT_EQ(answer.Caption(), QStringLiteral("Ludrik"));
        if (c.file != nullptr)
            EXPECT_EQ(ReadFile(DataFolder() / c.file), image);
        else
            EXPECT_FALSE(fs::exists(DataFolder() / "PollingEvent.jpg"));
    }

    // A link in the file's place is not followed.
    const fs::path victim = fs::path(varkel::programs::test::TempDir()) / "victim";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the link to it is made.
    std::ofstream(victim) << "keep";
    fs::remove_all(folder);
    fs::create_symlink(victim, DataFolder() / "PollingEvent.jpg");
    camera_->Sim().Route("GET", kPollPage, CgiReply(cases[0].poll));
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        Button(dialog_.get(), 1020)->click();
        // The save must refuse the link even though its target exists and is writable.
        EXPECT_EQ(answer.Text(), QStringLiteral("Can not create file!"));
    }
    EXPECT_EQ(ReadFile(victim), "keep");

    // A failed poll shows its code and nothing more.
    camera_->Sim().Route("GET", kPollPage, Reply::Text("", 404));
    MessageBoxAnswerer answer(QMessageBox::Ok, true);
    Button(dialog_.get(), 1020)->click();
    // The whole list is compared, so a second box after the failure, such as one about saving,
    // would fail the test.
    EXPECT_EQ(answer.Boxes(), QStringList{QStringLiteral("Ludrik: Failed. return code 17\n")});
    fs::remove_all(folder);
}

TEST_F(LudrikCamera, CaptureEventRunsTheSelectedChannel)
{
    Start();
    // The channel is the combo box's index. The route is for id=2 alone, so sending any other
    // channel would not get the OK.
    const std::string exec = "/cgi-bin/httpapi/custom.cgi?svc=captureStreaming&action=exec&id=2";
    camera_->Sim().Route("GET", exec, Reply::Text("OK"));
    dialog_->findChild<QComboBox*>(QStringLiteral("1016"))->setCurrentIndex(2);
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        Button(dialog_.get(), 1017)->click();
        EXPECT_EQ(answer.Text(), QStringLiteral("Success."));
    }
    // The request itself succeeds this time and just the body refuses, which must still be shown
    // as a failure.
    camera_->Sim().Route("GET", exec, Reply::Text("NG"));
    MessageBoxAnswerer answer(QMessageBox::Ok);
    Button(dialog_.get(), 1017)->click();
    EXPECT_EQ(answer.Text(), QStringLiteral("Failed. return code 17"));
}

// --- A close of the window on the X server -------------------------------------

struct EventDialogButton {
    const char* name;
    // The control id of the main window's button that opens the dialog; Press() clicks it.
    int button;
    // The dialog's window title, by which the close helpers tell it from other windows.
    const char* title;
    // Found by GoogleTest when it prints a parameter, so a failure shows the name instead of the
    // struct's bytes.
    friend void PrintTo(const EventDialogButton& b, std::ostream* out) { *out << b.name; }
};

// The window on the X server with its receiver started, and a window
// manager's part there.
class LudrikWindowClose : public LudrikCamera, public ::testing::WithParamInterface<EventDialogButton> {
protected:
    void SetUp() override
    {
        // Checked before the base SetUp(), so no camera is started on a platform that cannot run
        // the test.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            VARKEL_GTEST_ELSEWHERE("a window close needs the X server (ludrik_close_xvfb)");
        LudrikCamera::SetUp();
        // A skip or failure in the base SetUp() returns from that function alone. Going on would
        // use a camera_ or dialog_ that was not made.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Gives the offset dialog's opening read an answer for three channels. The event list
        // dialog uses the page the base class routes.
        camera_->Sim().Route("GET", kOffsetPage,
                             Reply::Text("horzOffset0=10\r\nvertOffset0=-20\r\nhorzOffset1=30\r\nvertOffset1=40\r\n"
                                         "horzOffset2=50\r\nvertOffset2=60\r\n"));
        QString why;
        manager_ = varkel::programtest::WindowManagerPeer::Connect(&why);
        ASSERT_NE(manager_, nullptr) << why.toStdString();
        dialog_->show();
        // A window manager's close needs a window that is really on the screen, so the test waits
        // until it is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog_.get()));
        // Comes last: the buttons that open the dialogs are disabled until the receiver is
        // connected.
        Start();
    }

    // Handed over as a function because the helpers choose the moment of the click and have to
    // arrange the close around it.
    std::function<void()> Press() const
    {
        return [this] { Button(dialog_.get(), GetParam().button)->click(); };
    }

    // Belongs to the derived class, so it is destroyed before the dialog, port and camera of the
    // base.
    std::unique_ptr<varkel::programtest::WindowManagerPeer> manager_;
};

// The window closed by its user while an event dialog's opening reads are
// held: once the reads have all been made, the window is gone and the
// dialog never shows.
TEST_P(LudrikWindowClose, DuringTheOpeningReadsEndsTheWindowAndNoDialogShows)
{
    // The helper returns a description of what went wrong, empty when all went well; comparing it
    // with an empty string puts that description in the failure message. It gets the simulated
    // camera so that it can hold the reads back.
    EXPECT_EQ(varkel::programtest::CloseDuringOpeningReadsFault(*manager_, dialog_.get(), camera_->Sim(), Press(),
                                                                {QString::fromLatin1(GetParam().title)})
                  .toStdString(),
              "");
}

// The window closed by its user while the dialog shows: the dialog blocks
// it, so the close is dropped; the dialog's own close that follows closes
// the dialog, and the window runs on.
TEST_P(LudrikWindowClose, OnceTheDialogShowsIsIgnoredAsBefore)
{
    // No camera is passed here, since the close comes after the opening reads are finished.
    EXPECT_EQ(varkel::programtest::CloseOnceTheDialogShowsFault(*manager_, dialog_.get(), Press(),
                                                                QString::fromLatin1(GetParam().title))
                  .toStdString(),
              "");
}

// Each id must belong to the button that opens the dialog with that title, or the helpers would
// wait for the wrong window.
INSTANTIATE_TEST_SUITE_P(
    Ludrik, LudrikWindowClose,
    ::testing::Values(EventDialogButton{"EventList", 1004, "Event Setup Info List"},
                      EventDialogButton{"CaptureOffset", 1018, "Capture Image Offset Info"}),
    [](const ::testing::TestParamInfo<EventDialogButton>& param) { return std::string(param.param.name); });

} // namespace
