/*
 * Opens a camera at the typed address, reads its custom trigger settings and, when their server
 * address belongs to this computer, starts a trigger server that reports to the bridge's message
 * window. Its notices reach OnTriggerServerEvent, which saves an arriving image or winds the
 * server down. The shared state is camera_ and triggerServer_, where null means not open; one
 * button opens or closes, depending on camera_. The trigger server library is initialised in the
 * constructor and released by EndServices once the camera and the server are closed.
 */
#include "CPallixDlg.h"

#include "CAboutDlg.h"
#include "CCustomTriggerInfoDlg.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "LocalAddresses.h"
#include "OneLineText.h"
#include "ProgramFolders.h"
#include "ResultTexts.h"
#include "TriggerImageFiles.h"
#include "WaitCursor.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

#include <string>

using varkel::programkit::DialogLayout;
using varkel::programkit::FieldText;
using varkel::programkit::ShowMessage;
using varkel::programs::OneLineText;

namespace pallix {

namespace {

constexpr int32_t kCameraPort = 80;
constexpr int32_t kSoftwareTriggerTimeoutSeconds = 3;
// A longer log starts afresh with the next image's line.
constexpr qsizetype kMaxLogLength = 10240;
// Limits the addresses compared with the camera's setting, not those printed: with 12 addresses
// the report lists 12, but a match is sought among the first 10.
constexpr qsizetype kMaxAddressRows = 10;

const char* const kAddressKey = "Camera/Address";
const char* const kDefaultAddress = "192.168.0.10";

// A string_view need not end in a null character, so its length is passed along.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A value other than 0 or 1 reads as NA instead of passing for On.
QString OffOn(uint16_t value)
{
    switch (value) {
    case 0: return QStringLiteral("Off");
    case 1: return QStringLiteral("On");
    default: return QStringLiteral("NA");
    }
}

QString SourceText(uint16_t source)
{
    switch (source) {
    case 0: return QStringLiteral("software");
    case 1: return QStringLiteral("hardware");
    case 2: return QStringLiteral("periodic");
    case 3: return QStringLiteral("filterCtrl");
    default: return QStringLiteral("NA");
    }
}

// The settings lines of the report, each ended by a line break.
QString TriggerLines(const ST_VARKEL_CUSTOM_TRIGGER_INFO& trigger)
{
    QString lines = QStringLiteral("Source : ") + SourceText(trigger.triggerSource) + QLatin1Char('\n');
    // Just the software and hardware sources get an image format line, and then only for format 0
    // or 1. For source 2 the report goes from "Source : periodic" straight to the server lines.
    if (trigger.triggerSource == 0 || trigger.triggerSource == 1) {
        if (trigger.triggerImageFormat == 0)
            lines += QStringLiteral("Image Foramt : yuv\n");
        else if (trigger.triggerImageFormat == 1)
            lines += QStringLiteral("Image Format : jpg\n");
    }
    lines += QStringLiteral("Server On/Off : ") + OffOn(trigger.triggerOnOff) + QLatin1Char('\n');
    lines += QStringLiteral("Server Addr : ") + OneLineText(Text(FieldText(trigger.ipAddress))) + QLatin1Char('\n');
    lines += QStringLiteral("Server Port : ") + QString::number(trigger.portNo) + QLatin1Char('\n');
    lines += QStringLiteral("GainShutterTable : ") + OffOn(trigger.triggerGainShutterTableOnOff) + QLatin1Char('\n');
    return lines;
}

QPushButton* NewButton(QWidget* parent, int id, const QString& label)
{
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CPallixDlg::CPallixDlg(QWidget* parent)
    : QDialog(parent),
      bridge_([this](uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
          // This window is the one handed to VARKEL_StartTriggerServer; messages of another kind
          // are answered with 0.
          return message == WM_TRIGGER_SERVER_EVENT ? OnTriggerServerEvent(wParam, lParam) : 0;
      })
{
    setObjectName(QStringLiteral("102"));
    setWindowTitle(QStringLiteral("Pallix"));
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);

    auto* about = new QAction(QStringLiteral("&About Pallix..."), this);
    connect(about, &QAction::triggered, this, &CPallixDlg::OnAbout);
    addAction(about);
    // Under this policy a right click shows the window's own actions, here About, as a menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    DialogLayout form(this);
    address_ = varkel::programkit::NewAddressEdit(this, 1000);
    startButton_ = NewButton(this, 1001, QStringLiteral("Start Trigger Server"));
    connect(startButton_, &QPushButton::clicked, this, &CPallixDlg::OnStartTriggerServer);
    form.RowWith(DialogLayout::kUnnamed, nullptr, address_, startButton_);

    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("1002"));
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    form.Grow(log_);

    softwareTrigger_ = NewButton(this, 1003, QStringLiteral("Set Software Trigger"));
    connect(softwareTrigger_, &QPushButton::clicked, this, &CPallixDlg::OnSetSoftwareTrigger);
    setupTrigger_ = NewButton(this, 1004, QStringLiteral("Setup Trigger Info"));
    connect(setupTrigger_, &QPushButton::clicked, this, &CPallixDlg::OnSetupTriggerInfo);
    form.RowWith(DialogLayout::kUnnamed, nullptr, softwareTrigger_, setupTrigger_);
    // Buttons 1005 and 1007 and the edits 1006 and 1009 have no behaviour.
    form.Row(DialogLayout::kUnnamed, nullptr, NewButton(this, 1005, QStringLiteral("Set 3 Software Trigger")));
    auto* seconds = new QLineEdit(this);
    seconds->setObjectName(QStringLiteral("1006"));
    auto* times = new QLineEdit(this);
    times->setObjectName(QStringLiteral("1009"));
    auto* timer = new QWidget(this);
    DialogLayout timerLine(timer);
    timerLine.Line(nullptr, {seconds, new QLabel(QStringLiteral("sec"), this), times,
                             new QLabel(QStringLiteral("times"), this),
                             new QLabel(QStringLiteral("( -1 : keep sending )"), this)});
    form.RowWith(DialogLayout::kUnnamed, nullptr, timer,
                 NewButton(this, 1007, QStringLiteral("Set Event By Timer")));

    // Made without NewButton, so it keeps the auto-default that Qt gives buttons in a dialog and
    // NewButton turns off.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    connect(ok, &QPushButton::clicked, this, &CPallixDlg::accept);
    auto* cancel = NewButton(this, 2, QStringLiteral("Cancel"));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    form.ButtonRow({}, {ok, cancel});
    resize(560, 480);

    // The flag pairs this call with a single VARKEL_UninitTriggerServer, however often EndServices
    // runs.
    triggerServersInitialised_ = true;
    VARKEL_InitTriggerServer();
    address_->setText(PresetAddress());
    // Neither button has a use without a camera; OnStartTriggerServer enables them once one is
    // open and its settings allow it.
    softwareTrigger_->setEnabled(false);
    setupTrigger_->setEnabled(false);
}

CPallixDlg::~CPallixDlg()
{
    EndServices();
}

// A stored address wins over the default. When the settings cannot be opened, the default is
// returned and nothing is written.
QString CPallixDlg::PresetAddress()
{
    const varkel::programs::ProgramFolders folders;
    auto settings = folders.OpenSettings();
    if (!settings)
        return QString::fromLatin1(kDefaultAddress);
    // Written out once, so the user finds the key to change in the file.
    if (!settings->contains(QLatin1String(kAddressKey))) {
        settings->setValue(QLatin1String(kAddressKey), QLatin1String(kDefaultAddress));
        varkel::programs::ProgramFolders::SaveSettings(*settings);
    }
    return settings->value(QLatin1String(kAddressKey)).toString();
}

// Runs from InitInstance and again from the destructor; null handles and the cleared flag make the
// second run do nothing. The library is released last, after the server that depends on it has
// stopped.
void CPallixDlg::EndServices()
{
    CloseCamera();
    StopTriggerServer();
    if (triggerServersInitialised_) {
        VARKEL_UninitTriggerServer();
        triggerServersInitialised_ = false;
    }
}

void CPallixDlg::StopTriggerServer()
{
    if (triggerServer_ != nullptr) {
        VARKEL_StopTriggerServer(triggerServer_);
        triggerServer_ = nullptr;
    }
}

void CPallixDlg::CloseCamera()
{
    if (camera_ != nullptr) {
        VARKEL_DestroyCameraHandle(camera_);
        camera_ = nullptr;
    }
}

// OK closes both handles before the dialog ends, while Cancel goes to QDialog::reject and leaves
// them open. The helpers set the handles to null, so the later EndServices does not close them a
// second time.
void CPallixDlg::accept()
{
    StopTriggerServer();
    CloseCamera();
    QDialog::accept();
}

void CPallixDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

void CPallixDlg::SetLog(const QString& text)
{
    // Replacing the whole text moves the view back to the top, so the scroll bar is then set to
    // its maximum to keep the newest line in sight.
    log_->setPlainText(text);
    log_->verticalScrollBar()->setValue(log_->verticalScrollBar()->maximum());
}

const CPallixDlg::LocalAddressReport& CPallixDlg::LocalAddresses()
{
    // Gathered on the first call and kept until the program ends, so an address that changes later
    // does not show up here.
    static const LocalAddressReport report = [] {
        LocalAddressReport made;
        const QStringList addresses = varkel::programs::LocalIpv4Addresses();
        QString lines;
        for (qsizetype i = 0; i < addresses.size(); ++i)
            lines += QStringLiteral("[%1] %2\n").arg(i).arg(addresses[i]);
        made.rows = addresses.mid(0, kMaxAddressRows);
        made.text = lines.isEmpty() ? QStringLiteral("Failed to get IP Address on this system.\n\n")
                                    : QStringLiteral("My Computer IP Address is...\n\n") + lines;
        return made;
    }();
    return report;
}

// The button's role depends on camera_: with a camera open a press closes everything and returns,
// with none it opens one. After a settings change the first press therefore closes, and the second
// reads the settings anew.
void CPallixDlg::OnStartTriggerServer()
{
    // Stopping comes first, so no path below can overwrite the handle of a running server.
    StopTriggerServer();
    softwareTrigger_->setEnabled(false);
    setupTrigger_->setEnabled(false);
    if (camera_ != nullptr) {
        startButton_->setText(QStringLiteral("Start Trigger Server"));
        CloseCamera();
        return;
    }

    const std::string address = address_->text().toStdString();
    camera_ = VARKEL_CreateCameraHandle(address.c_str(), kCameraPort, nullptr, nullptr);
    if (camera_ == nullptr) {
        ShowMessage(this, QStringLiteral("Failed to create camera handle"));
        return;
    }
    // From here the camera counts as open even if a later step fails: the label says Stop, and the
    // next press closes it.
    startButton_->setText(QStringLiteral("Stop Trigger Server"));
    setupTrigger_->setEnabled(true);

    QString report = QStringLiteral("* Custom Trigger Info ------------------\n");
    ST_VARKEL_CUSTOM_TRIGGER_INFO trigger{};
    const VARKEL_RESULT read =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetCustomTriggerInfo(camera_, &trigger); });
    // After a failed read the camera stays open with Setup Trigger Info enabled, but no server
    // starts and the software trigger stays disabled.
    if (read != 0) {
        report += QString::fromStdString(
                      varkel::programkit::GetErrorCodeText(read, varkel::programkit::SampleTexts::TriggerImage)) +
                  QLatin1Char('\n');
        ShowMessage(this, report);
        return;
    }
    report += TriggerLines(trigger);
    // Source 0 is software; with another source, button 1003 stays disabled.
    if (trigger.triggerSource == 0)
        softwareTrigger_->setEnabled(true);

    const LocalAddressReport& local = LocalAddresses();
    // The comparison is plain text, so the camera's address must be spelled exactly as the local
    // list spells it.
    if (local.rows.contains(Text(FieldText(trigger.ipAddress)))) {
        report += QStringLiteral("--------\n");
        // SetLog replaces the text, so the report goes in before the server starts; image lines
        // are then appended below it.
        SetLog(report);
        triggerServer_ = VARKEL_StartTriggerServer(bridge_.window(), trigger.portNo);
        ShowMessage(this, triggerServer_ != nullptr ? QStringLiteral("Success to start trigger server!")
                                                    : QStringLiteral("Failed to start trigger server."));
        return;
    }
    // The camera stays open: the user may correct its settings with 1004
    // and press 1001 twice.
    report += QStringLiteral("\n--> Trigger Server IP Address is different with my computer IP.\n\n") + local.text +
              QStringLiteral("\n\nSetup Trigger Info of Camera.\n");
    SetLog(report);
    ShowMessage(this, report);
}

void CPallixDlg::OnSetSoftwareTrigger()
{
    if (camera_ == nullptr)
        return;
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_SetCustomTriggerSoftwareEvent(camera_, kSoftwareTriggerTimeoutSeconds); });
    // Success shows nothing; a box appears only for a non-zero result.
    if (result != 0)
        ShowMessage(this, QStringLiteral("*****************Failed . code %1\n").arg(static_cast<int32_t>(result)));
}

// The dialog gets a function instead of a copied handle, so each call yields the present camera_,
// which is null once CloseCamera has run.
void CPallixDlg::OnSetupTriggerInfo()
{
    if (camera_ == nullptr) {
        ShowMessage(this, QStringLiteral("No Camera Handle"));
        return;
    }
    // Its constructor makes the opening reads; a close of this window
    // during them ends the window instead of opening the dialog.
    varkel::programs::CCustomTriggerInfoDlg dialog(varkel::programs::CCustomTriggerInfoDlg::Variant::TriggerImageSample,
                                                   [this] { return camera_; }, this);
    varkel::programs::ExecUnlessClosed(dialog, this);
}

// wParam carries the server's handle and lParam the kind of notice: 0 announces an image, 1 to 4
// end the server, and other values are ignored. The result is 0 in each case.
intptr_t CPallixDlg::OnTriggerServerEvent(uintptr_t wParam, intptr_t lParam)
{
    void* server = reinterpret_cast<void*>(wParam);
    if (server == nullptr)
        return 0;
    if (lParam == 0) {
        const auto image = varkel::programs::TakeTriggerImage(server);
        if (!image)
            return 0;
        QString log = log_->toPlainText();
        // The length is checked before the new line is added: a log of 10240 characters still
        // grows, while one of 10241 is dropped and the new line stands alone.
        if (log.size() > kMaxLogLength)
            log.clear();
        SetLog(log + QStringLiteral("Save Trigger File : ") + OneLineText(Text(image->address)) + QLatin1Char(' ') +
               OneLineText(Text(image->fileName)) + QLatin1Char('\n'));
        // The name comes from the camera: one path element in the data folder.
        varkel::programs::SaveTriggerImage(this, varkel::programs::ProgramFolders().DataFolder(), *image);
        return 0;
    }
    if (lParam >= 1 && lParam <= 4) {
        // Not under a running call (its camera may be pushing to the server).
        varkel::programs::AfterCameraCalls(this, [this, server] {
            SetLog(log_->toPlainText() + QStringLiteral("Closed Trigger Server\n"));
            VARKEL_StopTriggerServer(server);
            // The member is cleared when it names the server just stopped, so EndServices does not
            // stop that handle again; a different handle is left in place.
            if (server == triggerServer_)
                triggerServer_ = nullptr;
            // camera_ stays open and the start button keeps its Stop label, so the next press
            // closes the camera and the one after it starts over.
            softwareTrigger_->setEnabled(false);
        });
    }
    return 0;
}

} // namespace pallix
