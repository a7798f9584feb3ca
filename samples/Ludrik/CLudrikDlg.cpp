/*
 * Connects to a camera, logs the events it reports and offers calls for triggers, event setup and
 * polling. OnStart copies the controls, closes an earlier connection and lets Connect make a
 * camera handle and an event handle; the receiver is then started on the window of bridge_, whose
 * messages lead to OnEventNotify. Camera calls made from the buttons run under the wait cursor off
 * the UI thread, while event notices are handled and the log is written on it. Since a notice can
 * come in while such a call runs, the handles are closed through DisconnectFor, and event_ and
 * disconnecting_ decide whether a notice still counts.
 */
#include "CLudrikDlg.h"

#include "AttachmentFile.h"
#include "CAboutDlg.h"
#include "CEventListDlg.h"
#include "CSetOffsetDlg.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "ImageWriter.h"
#include "OneLineText.h"
#include "ProgramFolders.h"
#include "ResultTexts.h"
#include "WaitCursor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <cstdio>
#include <new>
#include <vector>

using varkel::programkit::DialogLayout;
using varkel::programkit::FieldText;
using varkel::programkit::GetErrorCodeText;
using varkel::programkit::SampleTexts;
using varkel::programkit::ShowMessage;
using varkel::programs::OneLineText;
using varkel::programs::UnderWaitCursor;

namespace {

constexpr int32_t kCameraPort = 80;
// The camera waits this many seconds for the software trigger's answer.
constexpr int32_t kSoftwareTriggerTimeout = 3;

const char* const kAddressKey = "Camera/Address";
const char* const kUserKey = "Camera/User";
const char* const kPasswordKey = "Camera/Password";
const char* const kDefaultAddress = "192.168.0.100";
const char* const kDefaultUser = "kwem";
const char* const kDefaultPassword = "kwem";

// The length comes with the view, so the text needs no terminating zero.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The format must hold exactly one %d. The longest line built here, the alarm text with an
// 11-character number, takes 41 characters, so it fits the 64 bytes; a longer one would be cut by
// snprintf, not overrun the buffer.
std::string Format(const char* format, int value)
{
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    return line;
}

} // namespace

CLudrikDlg::CLudrikDlg(QWidget* parent)
    : QDialog(parent),
      bridge_([this](uint32_t message, uintptr_t wParam, intptr_t) -> intptr_t {
          // Messages other than the event notice are answered with 0.
          return message == WM_EVENT_NOTIFY ? OnEventNotify(wParam) : 0;
      })
{
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("Ludrik - VarkelCtrl API Sample"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);

    auto* about = new QAction(QStringLiteral("&About Ludrik..."), this);
    connect(about, &QAction::triggered, this, &CLudrikDlg::OnAbout);
    addAction(about);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    DialogLayout form(this);
    // The validator's pattern also fits an address that is still being typed: "192.168." and an
    // empty field pass, while "256" cannot be entered.
    addressEdit_ = form.Edit(1005, "ip address");
    // Four dotted numbers, as an address control takes them.
    addressEdit_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^(([01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])\\.){0,3}"
                                          "([01]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])?$")),
        addressEdit_));
    userEdit_ = form.Edit(1006, "user id");
    passwordEdit_ = form.Edit(1007, "pw");
    passwordEdit_->setEchoMode(QLineEdit::Password);
    channel_ = new QComboBox(this);
    channel_->setObjectName(QStringLiteral("1016"));
    // OnCaptureEvent sends the position in this list as the channel, so the items must stay in
    // number order from 0.
    channel_->addItems({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")});
    channel_->setCurrentIndex(0);
    form.Row(1016, "Channel", channel_);

    // The buttons two by two.
    DialogLayout left = form.Columns();
    DialogLayout right = left.Beside();
    struct Button {
        int id;
        const char* label;
        void (CLudrikDlg::*handler)();
    };
    // The order here sets the places: even positions go to the left column and odd ones to the
    // right. Start at 0 is top left and Stop at 1 is next to it.
    const Button list[] = {
        {1000, "Start", &CLudrikDlg::OnStart},
        {1001, "Stop", &CLudrikDlg::Disconnect},
        {1003, "Get Event OnOff", &CLudrikDlg::PrintEventSetupList},
        {1004, "Set Event OnOff", &CLudrikDlg::OnSetEventOnOff},
        {1008, "Set Software Trigger", &CLudrikDlg::OnSoftwareTrigger},
        {1017, "Set Capture Event", &CLudrikDlg::OnCaptureEvent},
        {1018, "Set Capture Img Offset", &CLudrikDlg::OnCaptureOffset},
        {1020, "Get PollingEvent", &CLudrikDlg::OnGetPollingEvent},
    };
    int index = 0;
    for (const Button& b : list) {
        QPushButton* button = AddButton(b.id, QString::fromLatin1(b.label), b.handler);
        (index % 2 == 0 ? left : right).Row(b.id, nullptr, button);
        ++index;
        // Start is kept apart because it is enabled exactly when the others are disabled.
        if (b.id == 1000)
            startButton_ = button;
        else
            connectedButtons_.push_back(button);
    }
    // After the eight buttons index is 8, so the box lands in the left column. It is not among
    // connectedButtons_ and can be used without a connection.
    pollingBox_ = new QCheckBox(QStringLiteral("Event Polling"), this);
    pollingBox_->setObjectName(QStringLiteral("1021"));
    // The clicked signal comes from the user's action only; setting the box from code would not
    // bring up the message.
    connect(pollingBox_, &QCheckBox::clicked, this, &CLudrikDlg::OnPollingCheck);
    (index % 2 == 0 ? left : right).Row(1021, nullptr, pollingBox_);

    log_ = new QTextEdit(this);
    log_->setObjectName(QStringLiteral("1023"));
    log_->setReadOnly(true);
    log_->setAcceptRichText(false);
    // An event flood must not grow the program: the oldest lines go (the
    // block after the last line's end counts as one).
    log_->document()->setMaximumBlockCount(kLogLines + 1);
    log_->setMinimumSize(480, 240);
    form.Grow(log_);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    form.ButtonRow({}, {ok});

    const Presets presets = CameraPresets();
    addressEdit_->setText(presets.address);
    userEdit_->setText(presets.user);
    passwordEdit_->setText(presets.password);
    // No handle exists yet, so only Start is offered among the camera buttons.
    EnableControls(false);
}

CLudrikDlg::~CLudrikDlg()
{
    // Runs while the members still exist, so the receiver is ended before the window of bridge_
    // that it reports to.
    DestroyHandles();
}

QPushButton* CLudrikDlg::AddButton(int id, const QString& label, void (CLudrikDlg::*handler)())
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(QString::number(id));
    // Buttons in a QDialog are auto-default otherwise, and Enter in one of the edits could then
    // set off a camera call.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

// Falls back to the built-in values when no settings can be opened. Otherwise only missing keys
// are added, so a value the user has changed, even to an empty one, is kept.
CLudrikDlg::Presets CLudrikDlg::CameraPresets()
{
    const varkel::programs::ProgramFolders folders;
    auto settings = folders.OpenSettings();
    if (!settings)
        return {QLatin1String(kDefaultAddress), QLatin1String(kDefaultUser), QLatin1String(kDefaultPassword)};
    // Written out once, so the user finds the keys to change in the file.
    bool added = false;
    for (const auto& [key, value] : {std::pair{kAddressKey, kDefaultAddress}, std::pair{kUserKey, kDefaultUser},
                                     std::pair{kPasswordKey, kDefaultPassword}}) {
        if (!settings->contains(QLatin1String(key))) {
            settings->setValue(QLatin1String(key), QLatin1String(value));
            added = true;
        }
    }
    // Saves only when a key was added; with a complete file, reading the presets writes nothing.
    if (added)
        varkel::programs::ProgramFolders::SaveSettings(*settings);
    return {settings->value(QLatin1String(kAddressKey)).toString(), settings->value(QLatin1String(kUserKey)).toString(),
            settings->value(QLatin1String(kPasswordKey)).toString()};
}

void CLudrikDlg::EnableControls(bool connected)
{
    startButton_->setEnabled(!connected);
    for (QPushButton* button : connectedButtons_)
        button->setEnabled(connected);
}

// Takes copies of the controls on the UI thread. Connect's worker reads these strings and so does
// not touch a widget, and the address also goes into the names of saved attachments.
void CLudrikDlg::ReadControls()
{
    polling_ = pollingBox_->isChecked();
    address_ = addressEdit_->text().toStdString();
    user_ = userEdit_->text().toStdString();
    password_ = passwordEdit_->text().toStdString();
}

QString CLudrikDlg::LogText() const
{
    return log_->toPlainText();
}

// Adds the text as it is, without a line end: callers bring their own newline.
void CLudrikDlg::AddLog(const QString& text)
{
    // A cursor of its own at the end of the document is used, because the user may have clicked or
    // selected somewhere else in the log.
    QTextCursor cursor(log_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    // Moving the widget's cursor to the end is what makes the next call scroll to the new text.
    log_->setTextCursor(cursor);
    log_->ensureCursorVisible();
}

void CLudrikDlg::AddLog(const std::string& text)
{
    AddLog(Text(text));
}

void CLudrikDlg::DestroyHandles()
{
    // The receiver ends with its handle; notices still queued for it are
    // ignored, as they name a handle that is no longer ours.
    if (event_ != nullptr) {
        VARKEL_Event_DestroyHandle(event_);
        // Cleared so that a further call finds nothing to destroy: a failed OnStart, a disconnect
        // and the destructor can follow one another.
        event_ = nullptr;
    }
    if (camera_ != nullptr) {
        VARKEL_DestroyCameraHandle(camera_);
        camera_ = nullptr;
    }
}

void CLudrikDlg::Disconnect()
{
    DisconnectFor(QString());
}

void CLudrikDlg::DisconnectFor(const QString& reason)
{
    // A notice can arrive while a call on the handles runs under the wait
    // cursor: they are closed once it has returned, and until then the
    // notices of the event handle are left alone.
    disconnecting_ = true;
    // The reason is copied into the closure, since the closing may run after the caller's string
    // is gone. The flag is cleared in the same step that destroys the handles, and by then event_
    // is null and late notices fail the handle check instead.
    varkel::programs::AfterCameraCalls(this, [this, reason] {
        disconnecting_ = false;
        DestroyHandles();
        EnableControls(false);
        AddLog(QStringLiteral("Close Connect------------\n"));
        if (!reason.isEmpty())
            AddLog(reason);
    });
}

// Connect has three outcomes. A text means failure: it is shown and the handles are dropped. An
// empty text with event_ null means the event port could not be read, which Connect has already
// logged. An empty text with event_ set means the receiver runs, and only then are the other
// buttons enabled.
void CLudrikDlg::OnStart()
{
    ReadControls();
    Disconnect();
    log_->clear();
    const QString failure = Connect();
    if (!failure.isEmpty()) {
        // A failure can leave handles behind: the camera handle when the event handle could not be
        // made, or both when the receiver did not start.
        DestroyHandles();
        ShowMessage(this, failure);
        return;
    }
    if (event_ == nullptr)
        return;   // the camera gave no event port
    EnableControls(true);
    PrintEventSetupList();
}

QString CLudrikDlg::Connect()
{
    // The handles are made and the event port read off the UI thread.
    // The handles are kept once the worker is done: a notice handled
    // meanwhile reads them on the UI thread.
    enum class Step { NoHandle, NoEventPort, Connected };
    // The worker's result travels in this struct, so the members are written only after the worker
    // has returned.
    struct Opened {
        void* camera = nullptr;
        void* event = nullptr;
        Step step = Step::NoHandle;
    };
    const Opened opened = UnderWaitCursor([this] {
        Opened made;
        made.camera = VARKEL_CreateCameraHandle(address_.c_str(), kCameraPort, user_.c_str(), password_.c_str());
        if (made.camera == nullptr)
            return made;
        made.event = VARKEL_Event_CreateHandle(address_.c_str(), kCameraPort, user_.c_str(), password_.c_str());
        // The step is still NoHandle here although the camera handle exists; it goes back in the
        // struct so that it can be destroyed.
        if (made.event == nullptr)
            return made;
        int32_t port = 0;
        // Only the success of the call counts; the port number itself is not used further.
        made.step = VARKEL_Event_GetEventPortNumber(made.event, &port) == VARKEL_SUCCESS ? Step::Connected
                                                                                         : Step::NoEventPort;
        return made;
    });
    // Stored before the outcome is looked at, so that DestroyHandles finds whatever was made on
    // the failure paths too.
    camera_ = opened.camera;
    event_ = opened.event;
    const Step step = opened.step;
    if (step == Step::NoHandle)
        return QStringLiteral("Failed to create handle.");
    if (step == Step::NoEventPort) {
        // Dropping the handles here leaves event_ null, and that together with the empty text
        // tells OnStart to stop without a message box.
        DestroyHandles();
        AddLog("Not connect " + address_ + "\n");
        return QString();
    }
    AddLog("Connected " + address_ + "\n");
    // Fetched before the worker starts, which then only gets the value. event_ is already set as
    // well, so a notice that arrives during the start call passes the handle check.
    const VK_HWND window = bridge_.window();
    const VARKEL_RESULT started = UnderWaitCursor([this, window] { return VARKEL_Event_Start(event_, window, nullptr); });
    if (started != VARKEL_SUCCESS)
        return Text("Failed to start. : " + GetErrorCodeText(started, SampleTexts::EventReceiver));
    return QString();
}

// Lists the numbers of the set bits from the lowest up: 0x0005 gives "0, 2", 0x8001 gives "0, 15",
// and 0 gives an empty text.
std::string CLudrikDlg::RegionList(uint16_t mask)
{
    std::string list;
    for (int bit = 0; bit < 16; ++bit) {
        if ((mask & (1u << bit)) == 0)
            continue;
        if (!list.empty())
            list += ", ";
        list += std::to_string(bit);
    }
    return list;
}

// What param holds depends on the code: a mask of regions for motion and thermal alarms, a port
// number for an input alarm. A thermal alarm with param 3 and param2 4 reads "Start Region ID [0,
// 1] / Stop Region ID [2]". Each text ends its own line, as AddLog adds none.
std::string CLudrikDlg::EventText(const ST_VARKEL_EVENT_INFO& record)
{
    switch (record.code) {
    case EVENT_TRIGGER:
        return "Get EVENT TRIGGER\n";
    case EVENT_MOTION:
        return "Get EVENT MOTION, Region ID [" + RegionList(record.param) + "]\n";
    case EVENT_ALARM:
        return Format("Get EVENT ALARM : input port %d\n", record.param);
    case EVENT_RECORD_FAIL:
        return "Get EVENT FAIL to RECORD\n";
    case EVENT_THERMAL_ALARM:
        return "Get EVENT THERMAL ALARM, Start Region ID [" + RegionList(record.param) + "] / Stop Region ID [" +
               RegionList(record.param2) + "]\n";
    case EVENT_CONNECTION_LIMIT:
        return "TCP connection limit exceeded\n";
    default:
        return Format("undefined event code : %d\n", record.code);
    }
}

intptr_t CLudrikDlg::OnEventNotify(uintptr_t wParam)
{
    // A notice may outlive its handle (a Stop or a new Start came first):
    // only the current handle is asked.
    void* handle = reinterpret_cast<void*>(wParam);
    if (polling_ || handle == nullptr || handle != event_ || disconnecting_)
        return 0;
    ST_VARKEL_EVENT_INFO record;
    // One notice can stand for several queued events, so the handle is asked again until a status
    // call does not succeed or the connection is to be closed.
    for (;;) {
        // Zeroed in each round, so nothing of the previous event remains, and the size is set
        // again before the call.
        record = ST_VARKEL_EVENT_INFO{};
        record.size = sizeof record;
        int32_t status = -1;
        if (VARKEL_Event_GetEventStatus(handle, &status, &record) != VARKEL_SUCCESS)
            return 0;
        if (status == STATUS_EVENT) {
            AddLog(EventText(record));
            if (record.code == EVENT_CONNECTION_LIMIT) {
                Disconnect();
                // The loop must end here: Disconnect may already have destroyed the handle that
                // the next round would ask.
                return 0;
            }
            if (record.dataLength == 0)
                continue;
            std::vector<uint8_t> data;
            try {
                data.assign(record.dataLength, 0);
            } catch (const std::bad_alloc&) {
                // Without memory for the attachment only the file is given up; the event is
                // already in the log and the next one is read.
                continue;
            }
            // Stays empty when the data cannot be fetched as well as when saving yields no path,
            // so both cases log the same error.
            std::string path;
            if (VARKEL_Event_GetAttachFileData(handle, data.data()) == VARKEL_SUCCESS)
                path = SaveAttachFileData(record, data.data());
            AddLog(path.empty() ? QStringLiteral("Save error\n")
                                : QStringLiteral("Save Attach File Data: ") + OneLineText(Text(path)) +
                                      QLatin1Char('\n'));
        } else if (status == STATUS_BUFFER_FULL) {
            int32_t count = 0;
            VARKEL_Event_GetQueueCount(handle, &count);
            VARKEL_Event_FlushQueue(handle);
            AddLog(QStringLiteral("STATUS_BUFFER_FULL\n"));
        } else if (status == STATUS_DISCONNECTED) {
            DisconnectFor(QStringLiteral("STATUS_DISCONNECTED\n"));
            // Same rule as for the connection limit: the handle is not used after a disconnect was
            // asked for.
            return 0;
        } else {
            AddLog(QStringLiteral("Unknown status\n"));
        }
    }
}

// A name such as "01.jpg" is kept, while "clip.jpg" gets the camera's address and an underscore in
// front. An empty name is not numbered either and leaves the address with the underscore. The
// caller takes an empty result as a failed save.
std::string CLudrikDlg::SaveAttachFileData(const ST_VARKEL_EVENT_INFO& record, const uint8_t* data)
{
    const std::string_view name = FieldText(record.text);
    // A numbered name is the file's own; any other goes after the address.
    const bool numbered = !name.empty() && name.front() >= '0' && name.front() <= '9';
    const QString text = numbered ? Text(name) : Text(address_) + QLatin1Char('_') + Text(name);
    return varkel::programs::SaveAttachmentFile(varkel::programs::ProgramFolders().DataFolder(), text, name, data,
                                                record.dataLength);
}

void CLudrikDlg::PrintEventSetupList()
{
    if (event_ == nullptr)
        return;
    // Read off the UI thread; the log is written after.
    const std::vector<ST_VARKEL_EVENT_SETUP_INFO> setups = UnderWaitCursor([this] {
        // Starts at 0 so that a failed count reads no records.
        int32_t count = 0;
        VARKEL_Event_GetSetupCount(event_, &count);
        std::vector<ST_VARKEL_EVENT_SETUP_INFO> read;
        for (int32_t index = 0; index < count; ++index) {
            // A record that cannot be read stays zeroed; its empty method makes the loop below
            // pass over it.
            ST_VARKEL_EVENT_SETUP_INFO setup{};
            VARKEL_Event_GetSetupInfo(event_, index, &setup);
            read.push_back(setup);
        }
        return read;
    });
    AddLog(QStringLiteral("---\n"));
    for (const ST_VARKEL_EVENT_SETUP_INFO& setup : setups) {
        if (FieldText(setup.notificationMethod).empty())
            continue;
        AddLog(QStringLiteral("[eId %1] Event Type : %2    Notification : [nId %3] %4\n")
                   .arg(setup.eId)
                   .arg(OneLineText(Text(FieldText(setup.eventType))))
                   .arg(setup.nId)
                   .arg(OneLineText(Text(FieldText(setup.notificationMethod)))));
    }
    // Looks at what was read, not at what was printed: events that have no notification leave just
    // the two rulers in the log.
    if (setups.empty())
        AddLog(QStringLiteral("no event setup info\n"));
    AddLog(QStringLiteral("---\n"));
}

void CLudrikDlg::OnSetEventOnOff()
{
    OpenEventDialog<CEventListDlg>();
}

void CLudrikDlg::OnSoftwareTrigger()
{
    if (camera_ != nullptr)
        ShowOutcome(UnderWaitCursor([&] { return VARKEL_SetCustomTriggerSoftwareEvent(camera_, kSoftwareTriggerTimeout); }));
}

void CLudrikDlg::OnCaptureEvent()
{
    const int channel = channel_->currentIndex();
    // The index is -1 when nothing is selected in the combo, and no call is made then.
    if (channel >= 0 && event_ != nullptr)
        ShowOutcome(UnderWaitCursor([&] { return VARKEL_Event_SetTriggerCaptureEvent(event_, channel); }));
}

void CLudrikDlg::OnCaptureOffset()
{
    OpenEventDialog<CSetOffsetDlg>();
}

// Shared by the dialogs that work on the event handle. A Dialog type needs a constructor taking
// the handle and the parent, and without a connection nothing opens.
template <typename Dialog>
void CLudrikDlg::OpenEventDialog()
{
    if (event_ == nullptr)
        return;
    // Its constructor makes the opening reads; a close of this window
    // during them ends the window instead of opening the dialog.
    Dialog dialog(event_, this);
    varkel::programs::ExecUnlessClosed(dialog, this);
}

void CLudrikDlg::ShowOutcome(VARKEL_RESULT result)
{
    ShowMessage(this, result == VARKEL_SUCCESS ? std::string("Success.") : Format("Failed. return code %d", result));
}

// Works in two calls: the first gives the state and the size of the image, the second fills a
// buffer of just that size.
void CLudrikDlg::OnGetPollingEvent()
{
    if (event_ == nullptr)
        return;
    ST_VARKEL_EVENT_POLLING_INFO polling{};
    const VARKEL_RESULT result = UnderWaitCursor([&] { return VARKEL_Event_GetEventPolling(event_, &polling); });
    if (result != VARKEL_SUCCESS) {
        ShowMessage(this, Format("Failed. return code %d\n", result));
        return;
    }
    if (polling.active == 0) {
        ShowMessage(this, QStringLiteral("Event Inactive"));
        return;
    }
    // An active event without an image ends here. The test must stay ahead of the cast below,
    // where a negative size would turn into a huge one.
    if (polling.imageSize <= 0)
        return;
    std::vector<uint8_t> image;
    try {
        image.assign(static_cast<size_t>(polling.imageSize), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    if (UnderWaitCursor([&] { return VARKEL_Event_GetPollingData(event_, image.data(), polling.imageSize); }) !=
        VARKEL_SUCCESS)
        return;
    const QString folder = varkel::programs::ProgramFolders().DataFolder();
    // The name depends only on the image type, so a later poll of the same type aims at the same
    // file.
    const QString file = polling.imgType != 0 ? QStringLiteral("PollingEvent.jpg") : QStringLiteral("PollingEvent.yuv");
    // An empty folder counts as a failure before any path is built; QDir would take it as the
    // working directory and the file would end up there.
    const bool written = !folder.isEmpty() &&
                         varkel::programs::WriteDataFile(QFile::encodeName(QDir(folder).filePath(file)).toStdString(),
                                                         image.data(), image.size());
    ShowMessage(this, written ? QStringLiteral("Event Active... Image is save...!")
                              : QStringLiteral("Can not create file!"));
}

void CLudrikDlg::OnPollingCheck()
{
    ReadControls();
    ShowMessage(this, QStringLiteral("Push Stop and Start to take effect!."));
}

void CLudrikDlg::OnAbout()
{
    ludrik::CAboutDlg about(this);
    about.exec();
}
