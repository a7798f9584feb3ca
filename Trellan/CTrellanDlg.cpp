/*
 * Runs the main window: it finds cameras on the network, opens the one clicked in the list, shows
 * a report on it and offers buttons for settings dialogs, files, snapshots and a preview. The
 * search thread hands its results to DiscoveryEnded; a click in the list replaces the
 * application's current camera handle, which the button handlers then read through
 * CurrentCameraHandle. Camera calls made here mostly run under UnderWaitCursor, and server events
 * arrive through bridge_. At the end StopPreview must come before the camera is closed, and
 * StopServices after it.
 */
#include "CTrellanDlg.h"

#include "CAboutDlg.h"
#include "CCustomCtrlDlg.h"
#include "CCustomStrobeInfoDlg.h"
#include "CCustomTriggerInfoDlg.h"
#include "CDeviceInfoDlg.h"
#include "CDigitalIOInfoDlg.h"
#include "CDynamicDNSInfoDlg.h"
#include "CEventScheduleInfoDlg.h"
#include "CEventTriggerInfoDlg.h"
#include "CFeatureInfoDlg.h"
#include "CMotionInfoDlg.h"
#include "CNetworkIPAddrInfoDlg.h"
#include "CNetworkIPFilterInfoDlg.h"
#include "CNotifyMailingInfoDlg.h"
#include "COverlayTextInfoDlg.h"
#include "CPPPoEInfoDlg.h"
#include "CPrivacyMaskInfoDlg.h"
#include "CSNMPInfoDlg.h"
#include "CSerialPortInfoDlg.h"
#include "CStreamInfoDlg.h"
#include "CStreamROIInfoDlg.h"
#include "CThermalCtrlInfoDlg.h"
#include "CTimeInfoDlg.h"
#include "CTrellanApp.h"
#include "CUserInfoDlg.h"
#include "CameraReports.h"
#include "EditWidth.h"
#include "DialogHelpers.h"
#include "LocalAddresses.h"
#include "PictureFiles.h"
#include "ThreadHandOver.h"
#include "StreamApi.h"
#include "ProgramFolders.h"
#include "ResultTexts.h"
#include "ScreenFitArea.h"
#include "TriggerImageFiles.h"
#include "WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <new>
#include <utility>

using varkel::programkit::FieldString;
using varkel::programkit::FieldText;
using varkel::programkit::GetErrorCodeText;
using varkel::programkit::ShowMessage;

namespace trellan {

namespace {

constexpr uint32_t kDiscoveryTimeoutMs = 100;
// Must match the header labels and DiscoveryEnded, since SelectedAddress reads the camera's
// address back from this cell's text.
constexpr int kAddressColumn = 2;
// Characters of a report line the report shows without wrapping.
constexpr int kReportColumns = 72;
// Columns of the buttons beside the list and the report; at most this
// many on a short screen.
constexpr int kButtonColumns = 2;
constexpr int kMostButtonColumns = 4;
// SelectedAddress cuts a longer cell text to this length before it is used as a host or in a file
// name.
constexpr size_t kMaxAddressLength = 49;
constexpr int32_t kCameraPort = 80;
// The largest configuration and still image the window takes; the library
// refuses a longer reply (code 19) rather than overrun.
constexpr int32_t kExportCapacity = 30720;
constexpr int32_t kSnapShotCapacity = 36000000;

const char* const kUserKey = "Camera/User";
const char* const kPasswordKey = "Camera/Password";
const char* const kDefaultUser = "kwem";
const char* const kDefaultPassword = "kelv";

} // namespace

// Flags may be combined, and each name brings its own trailing space: UPnP with ONVIF gives "upnp
// onvif ". No known flag gives an empty text. The constructor passes 0xFF to get the longest text
// for the column width.
QString CTrellanDlg::ProtocolText(uint8_t flags)
{
    QString text;
    if (flags & VARKEL_DISCOVERY_UPNP)
        text += QStringLiteral("upnp ");
    if (flags & VARKEL_DISCOVERY_BONJOUR)
        text += QStringLiteral("bonjour ");
    if (flags & VARKEL_DISCOVERY_ONVIF)
        text += QStringLiteral("onvif ");
    return text;
}

// Sets up everything that lasts as long as the window: the message bridge, the widgets, the
// library's two server parts and the search that starts with the wait dialog. No camera is opened
// here.
CTrellanDlg::CTrellanDlg(QWidget* parent)
    : QDialog(parent),
      bridge_([this](uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
          // Server events reach the window as numbered messages; the bridge sends the two known
          // ones to their handlers and answers 0 to others.
          if (message == WM_TRIGGER_SERVER_EVENT)
              return OnTriggerServerEvent(wParam, lParam);
          if (message == WM_SYSLOG_SERVER_EVENT)
              return OnSyslogServerEvent(wParam, lParam);
          return 0;
      }),
      wait_(this)
{
    setObjectName(QStringLiteral("102"));
    setWindowTitle(varkel::programkit::ProgramCaption());
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);

    auto* about = new QAction(QStringLiteral("&About Trellan..."), this);
    connect(about, &QAction::triggered, this, &CTrellanDlg::OnAbout);
    addAction(about);
    // With this policy a right click on the window lists its actions, which is how About is
    // reached.
    setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* layout = new QHBoxLayout(this);
    // Scrolled where the screen is too small for the list, the report and
    // both columns of buttons.
    varkel::programkit::ScreenFitArea::Around(this);
    auto* left = new QVBoxLayout;
    auto* grid = new QGridLayout;
    layout->addLayout(left, 3);
    layout->addLayout(grid, 2);

    auto* discovery = new QPushButton(QStringLiteral("Discovery Camera"), this);
    discovery->setObjectName(QStringLiteral("1000"));
    connect(discovery, &QPushButton::clicked, this, &CTrellanDlg::OnDiscoveryCamera);
    discovery->setAutoDefault(false);
    left->addWidget(discovery, 0, Qt::AlignLeft);

    cameraList_ = new QTreeWidget(this);
    cameraList_->setObjectName(QStringLiteral("1002"));
    cameraList_->setRootIsDecorated(false);
    cameraList_->setSelectionMode(QAbstractItemView::SingleSelection);
    cameraList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    cameraList_->setHeaderLabels({QStringLiteral("index"), QStringLiteral("vendor name"), QStringLiteral("ip address"),
                                  QStringLiteral("model name"), QStringLiteral("mac address"),
                                  QStringLiteral("discovery protocol")});
    const int widths[] = {50, 100, 100, 100, 100, 120};
    for (int column = 0; column < 6; ++column)
        cameraList_->setColumnWidth(column, widths[column]);
    // Each value whole: the widest address and MAC address ("D" is the
    // widest hexadecimal figure), a model name of 16 characters, every
    // protocol.
    varkel::programs::WidenColumnsToValues(
        cameraList_, {QStringLiteral("000"), QString(), QLatin1String(varkel::programs::kWidestIPv4),
                      varkel::programs::WidestText(varkel::programs::kModelNameCharacters),
                      QStringLiteral("DD:DD:DD:DD:DD:DD"), ProtocolText(0xFF)});
    connect(cameraList_, &QTreeWidget::itemClicked, this, [this] { OnCameraListClick(); });
    left->addWidget(cameraList_, 1);

    report_ = new QPlainTextEdit(this);
    report_->setObjectName(QStringLiteral("1003"));
    report_->setReadOnly(true);
    report_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Wide enough for a report line and the list's columns, so neither
    // wraps nor scrolls when the window opens.
    const int listWidth = cameraList_->minimumWidth();
    // The frame and the document margin count twice, once for each side. The scroll bar counts
    // once and is always shown, so its width is always taken.
    const int reportWidth = report_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * kReportColumns +
                            2 * report_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                            2 * static_cast<int>(report_->document()->documentMargin());
    report_->setMinimumWidth(std::max(listWidth, reportWidth));
    left->addWidget(report_, 2);

    // Each entry becomes one button. The id is turned into the object name, and the order of the
    // table, not of the ids, gives the place in the grid.
    struct Button {
        int id;
        const char* label;
        void (CTrellanDlg::*handler)();
    };
    const Button buttons[] = {
        {1006, "Device Info", &CTrellanDlg::OnDeviceInfo},
        {1007, "Feature Info", &CTrellanDlg::OnFeatureInfo},
        {1008, "Motion Info", &CTrellanDlg::OnMotionInfo},
        {1009, "Overlay Text", &CTrellanDlg::OnOverlayText},
        {1010, "Privacy Mask", &CTrellanDlg::OnPrivacyMask},
        {1011, "Stream Info", &CTrellanDlg::OnStreamInfo},
        {1015, "Stream ROI Info", &CTrellanDlg::OnStreamRoi},
        {1012, "Time Info", &CTrellanDlg::OnTimeInfo},
        {1013, "User Info", &CTrellanDlg::OnUserInfo},
        {1014, "Network IP Address", &CTrellanDlg::OnNetworkIpAddress},
        {1016, "Network IP Filter", &CTrellanDlg::OnNetworkIpFilter},
        {1031, "Dynamic DNS", &CTrellanDlg::OnDynamicDns},
        {1035, "SNMP", &CTrellanDlg::OnSnmp},
        {1036, "PPPoE", &CTrellanDlg::OnPppoe},
        {1017, "Notification Mailing", &CTrellanDlg::OnNotifyMailing},
        {1018, "Event Trigger", &CTrellanDlg::OnEventTrigger},
        {1019, "Event Schedule", &CTrellanDlg::OnEventSchedule},
        {1020, "Custom Trigger", &CTrellanDlg::OnCustomTrigger},
        {1021, "Custom Strobe", &CTrellanDlg::OnCustomStrobe},
        {1024, "Custom Ctrl (AutoClip / SensorUp / etc...)", &CTrellanDlg::OnCustomCtrl},
        {1029, "Thermal Ctrl", &CTrellanDlg::OnThermalCtrl},
        {1030, "Digital IO", &CTrellanDlg::OnDigitalIo},
        {1033, "Serial Port Connect", &CTrellanDlg::OnSerialPort},
        {1022, "Storage", &CTrellanDlg::OnStorage},
        {1023, "Custom Storage", &CTrellanDlg::OnCustomStorage},
        {1025, "Start Streaming", &CTrellanDlg::OnStartStreaming},
        {1026, "Reboot", &CTrellanDlg::OnReboot},
        {1027, "Export cfg from Camera", &CTrellanDlg::OnExportConfig},
        {1028, "Import cfg into Camera", &CTrellanDlg::OnImportConfig},
        {1032, "SnapShot", &CTrellanDlg::OnSnapShot},
        {1034, "Ch.SnapShot", &CTrellanDlg::OnChannelSnapShot},
    };
    for (const Button& b : buttons)
        AddButton(b.id, QString::fromLatin1(b.label), b.handler);
    // AddButton made the window the parent, so the button can be found by its name. The entry with
    // id 1025 has to stay in the table, because OnStartStreaming uses this pointer without testing
    // it.
    streamButton_ = findChild<QPushButton*>(QStringLiteral("1025"));
    channels_ = new QComboBox(this);
    channels_->setObjectName(QStringLiteral("1044"));
    // Sorted drop-down list of the channels "1" to "4", "1" selected.
    for (int i = 0; i < 4; ++i)
        channels_->insertItem(i, QString::number(i + 1));
    channels_->setCurrentIndex(0);
    // Two columns of buttons, the channels last, and OK and Cancel below
    // them; more columns where the screen is too short for those rows, so
    // every button stays in view.
    std::vector<QWidget*> items(buttons_.begin(), buttons_.end());
    // The channel box joins as the last item, after the 31 buttons, so 32 items are laid out.
    items.push_back(channels_);
    int line = 0;
    // The tallest item sets the height assumed for every row, so the estimate does not come out
    // too low for mixed controls.
    for (const QWidget* item : items)
        line = std::max(line, item->sizeHint().height());
    const QMargins margins = layout->contentsMargins();
    const int room = varkel::programkit::ScreenFitArea::ScreenRoom(this).height() - margins.top() - margins.bottom();
    const auto height = [&](int columns) {
        // Rounds up to whole rows and adds one for OK and Cancel. The 32 items need 16 + 1 = 17
        // rows in two columns, 11 + 1 = 12 in three and 8 + 1 = 9 in four.
        const int rows = (static_cast<int>(items.size()) + columns - 1) / columns + 1;
        return rows * line + (rows - 1) * grid->verticalSpacing();
    };
    int columns = kButtonColumns;
    // Stops at four columns even when those are still too tall; the scroll area takes care of the
    // rest.
    while (columns < kMostButtonColumns && height(columns) > room)
        ++columns;
    int row = 0;
    int column = 0;
    for (QWidget* item : items) {
        grid->addWidget(item, row, column);
        // Fills row by row, so neighbours in the table stand side by side. After a full last row,
        // row already points one past it.
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
    // OK keeps the automatic default that buttons in a QDialog have, while the other buttons made
    // here give it up, so Enter goes to OK.
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The extra 1 keeps clear of a last row that is only partly filled. In three columns, 32 items
    // end with two in row 10, and OK goes to row 11.
    grid->addWidget(ok, row + 1, 0);
    grid->addWidget(cancel, row + 1, 1);
    // The empty row below takes the spare height, which keeps the buttons together at the top.
    grid->setRowStretch(row + 2, 1);

    // Each flag pairs one Init with one Uninit, so StopServices can be called again without
    // closing the library's part twice.
    triggerServersInitialised_ = true;
    VARKEL_InitTriggerServer();
    syslogServersInitialised_ = true;
    VARKEL_InitSyslogServer();

    // The search begins with the wait dialog's signal because exec() in OnDiscoveryCamera does not
    // return until that dialog closes. The joinable test matters: assigning to a std::thread that
    // is still joinable ends the program.
    connect(&wait_, &CWaitDlg::started, this, [this] {
        if (discovery_.joinable())
            return;
        // The thread only runs the exports; the GUI thread fills the list.
        discovery_ = std::thread([this] {
            void* reserved = nullptr;
            VARKEL_InitDiscovery(&reserved, kDiscoveryTimeoutMs);
            const int32_t count = VARKEL_GetDiscoveryCameraCount();
            // The results are collected in a local vector of plain texts, so the thread shares no
            // data with the window while it works.
            std::vector<Discovered> cameras;
            for (int32_t i = 0; i < count; ++i) {
                ST_VARKEL_DISCOVERY_INFO info{};
                VARKEL_GetDiscoveryCameraInfo(i, &info);
                cameras.push_back({FieldString(info.vendorName), FieldString(info.ipAddress),
                                   FieldString(info.modelName), FieldString(info.macAddress),
                                   ProtocolText(info.discoveryProtocol)});
            }
            // Widgets may be touched on the GUI thread alone, so the list is passed there by a
            // queued call. The lambda is mutable because a captured value is const otherwise and
            // could not be moved on.
            varkel::programs::InvokeQueued(this, [this, found = std::move(cameras)]() mutable {
                DiscoveryEnded(std::move(found));
            });
        });
    });
}

// The search thread uses this window, so it is joined before any member goes away; destroying a
// joinable std::thread would also end the program. The join waits as long as the search still
// needs.
CTrellanDlg::~CTrellanDlg()
{
    if (discovery_.joinable())
        discovery_.join();
    if (preview_ != nullptr)
        preview_->StopStreaming();
}

// Turning off autoDefault keeps Enter from pressing a button that merely has the focus, such as
// Reboot. Buttons are also kept in buttons_ in the order of the calls, which the constructor uses
// for the grid.
void CTrellanDlg::AddButton(int id, const QString& label, void (CTrellanDlg::*handler)())
{
    auto* button = new QPushButton(label, this);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    buttons_.push_back(button);
}

// Runs at each camera click, so the login is looked up anew for every selection. Without a
// settings file the built-in values are used and nothing is written.
CTrellanDlg::Login CTrellanDlg::CameraLogin()
{
    const varkel::programs::ProgramFolders folders;
    auto settings = folders.OpenSettings();
    if (!settings)
        return {kDefaultUser, kDefaultPassword};
    // Written out once, so the user finds the keys to change in the file.
    if (!settings->contains(QLatin1String(kUserKey)) || !settings->contains(QLatin1String(kPasswordKey))) {
        // The keys are tested one by one, so a user name already in the file is kept when the
        // password alone is missing.
        if (!settings->contains(QLatin1String(kUserKey)))
            settings->setValue(QLatin1String(kUserKey), QLatin1String(kDefaultUser));
        if (!settings->contains(QLatin1String(kPasswordKey)))
            settings->setValue(QLatin1String(kPasswordKey), QLatin1String(kDefaultPassword));
        varkel::programs::ProgramFolders::SaveSettings(*settings);
    }
    return {settings->value(QLatin1String(kUserKey)).toString().toStdString(),
            settings->value(QLatin1String(kPasswordKey)).toString().toStdString()};
}

// Asks the preview to stop and then waits for its pumps, in that order. InitInstance calls this
// before it closes the camera. Without a preview it does nothing.
void CTrellanDlg::StopPreview()
{
    if (preview_ != nullptr) {
        preview_->StopStreaming();
        preview_->WaitForPumps();
    }
}

// Stops each server before shutting down the library part it belongs to. Pointers and flags are
// cleared on the way, so a second call finds nothing left to do for them.
void CTrellanDlg::StopServices()
{
    StopPreview();
    if (triggerServer_ != nullptr) {
        VARKEL_StopTriggerServer(triggerServer_);
        triggerServer_ = nullptr;
    }
    if (triggerServersInitialised_) {
        VARKEL_UninitTriggerServer();
        triggerServersInitialised_ = false;
    }
    if (syslogServer_ != nullptr) {
        VARKEL_StopSyslogServer(syslogServer_);
        syslogServer_ = nullptr;
    }
    if (syslogServersInitialised_) {
        VARKEL_UninitSyslogServer();
        syslogServersInitialised_ = false;
    }
}

void CTrellanDlg::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

// --- Discovery -------------------------------------------------------------

void CTrellanDlg::OnDiscoveryCamera()
{
    // The thread stays joinable from its start until DiscoveryEnded joins it, so this test also
    // covers a search that has finished but whose results are still queued.
    if (discovery_.joinable()) {
        ShowMessage(this, QStringLiteral("Discovery is running..."));
        return;
    }
    wait_.exec();
}

// Runs on the GUI thread as the search thread's last act. The join therefore waits very little,
// and it makes discovery_ free for the next search.
void CTrellanDlg::DiscoveryEnded(std::vector<Discovered> cameras)
{
    if (discovery_.joinable())
        discovery_.join();
    wait_.CloseSoon();
    // Clearing the list also drops the selection, but the current camera handle stays. Handlers
    // that go through CameraAndRow then do nothing until a row is clicked.
    cameraList_->clear();
    int index = 0;
    for (const Discovered& c : cameras) {
        auto* item = new QTreeWidgetItem(cameraList_);
        item->setText(0, QString::number(++index));
        item->setText(1, c.vendor);
        item->setText(2, c.address);
        item->setText(3, c.model);
        item->setText(4, c.mac);
        item->setText(5, c.protocols);
    }
    ShowMessage(this, QStringLiteral("Total Discovered Camera Count : %1").arg(cameras.size()));
}

// --- Camera selection --------------------------------------------------------

std::optional<QString> CTrellanDlg::SelectedAddress() const
{
    // An item can be current without being selected, for instance after a Ctrl+click on it, so
    // both are checked.
    const QTreeWidgetItem* item = cameraList_->currentItem();
    if (item == nullptr || !item->isSelected())
        return std::nullopt;
    return item->text(kAddressColumn).left(static_cast<qsizetype>(kMaxAddressLength));
}

// The length is passed along, so the text is not cut at a zero byte. Line ends are reduced to
// single line feeds for the text box.
void CTrellanDlg::ShowReport(const std::string& report)
{
    QString text = QString::fromUtf8(report.data(), static_cast<qsizetype>(report.size()));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    report_->setPlainText(text);
}

// Replaces the current camera: closes the old handle, opens a new one with the login from the
// settings, then builds and shows the report. When opening fails, the report box says so and no
// camera is current.
void CTrellanDlg::OnCameraListClick()
{
    const auto address = SelectedAddress();
    if (!address)
        return;
    CTrellanApp* app = CTrellanApp::Instance();
    if (app == nullptr)
        return;
    // Has to come before the new handle is set, because SetCameraHandle does not destroy the one
    // it replaces. From here until then the dialogs and buttons find no camera.
    app->CloseCamera();
    const Login login = CameraLogin();
    // Kept in a variable of its own so that c_str() stays valid for the call and the report below
    // can use the same host.
    const std::string host = address->toStdString();
    // The reads run off the UI thread, so a camera that never answers leaves
    // the window painting under the wait cursor.
    void* camera = varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_CreateCameraHandle(host.c_str(), kCameraPort, login.user.c_str(), login.password.c_str()); });
    // Stored even when it is null, which is the state the other handlers test for.
    app->SetCameraHandle(camera);
    if (camera == nullptr) {
        report_->setPlainText(QStringLiteral("Failed to create camera handle"));
        return;
    }
    // The report is built away from the GUI thread, but the callback comes back to it and waits
    // there, so trigger can be passed by reference. This relies on the GUI thread still handling
    // events under the wait cursor; if it were simply blocked, both would wait for each other.
    const std::string report = varkel::programs::UnderWaitCursor([&] {
        return varkel::trellan::BuildCameraReport(camera, host, [this](const ST_VARKEL_CUSTOM_TRIGGER_INFO& trigger) {
            // The server belongs to the window: started on its thread, in the report's order.
            varkel::programs::InvokeBlocking(this, [this, &trigger] { CheckTriggerServer(trigger); });
        });
    });
    ShowReport(report);
}

QStringList CTrellanDlg::LocalAddresses()
{
    return varkel::programs::LocalIpv4Addresses();
}

// Starts the trigger server when the camera sends its triggers to this computer. There is at most
// one: while triggerServer_ is set, a second camera's trigger starts nothing, even with another
// port.
void CTrellanDlg::CheckTriggerServer(const ST_VARKEL_CUSTOM_TRIGGER_INFO& trigger)
{
    // The addresses are read once and kept for the life of the window. Ten at most are considered,
    // so an eleventh would not match.
    if (!addressesRead_) {
        addresses_ = LocalAddresses().mid(0, 10);
        addressesRead_ = true;
    }
    const QString server = FieldString(trigger.ipAddress);
    if (!addresses_.contains(server) || triggerServer_ != nullptr)
        return;
    // The server reports to this window; the library needs nothing more.
    triggerServer_ = VARKEL_StartTriggerServer(bridge_.window(), trigger.portNo);
}

// --- Buttons on the selected camera ----------------------------------------

std::optional<QString> CTrellanDlg::CameraAndRow(const QString& withoutCamera)
{
    // The two missing conditions differ: without a camera the given text is shown, unless it is
    // empty, while a camera without a selected row gives an empty result and no message.
    if (CurrentCameraHandle() == nullptr) {
        if (!withoutCamera.isEmpty())
            ShowMessage(this, withoutCamera);
        return std::nullopt;
    }
    return SelectedAddress();
}

// The text may contain a file path or an address from the list. Plain format shows it literally,
// where the default would look for markup in it. Closing the box without Yes counts as No.
bool CTrellanDlg::Ask(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Yes;
}

void CTrellanDlg::OnReboot()
{
    const auto address = CameraAndRow(QStringLiteral("Select camera to reboot."));
    // The order of the test matters: the question uses the address, so it is asked only when there
    // is one.
    if (!address || !Ask(QStringLiteral("Reboot Camera %1 ?").arg(*address), QStringLiteral("Reboot")))
        return;
    const VARKEL_RESULT code = varkel::programs::UnderWaitCursor([&] { return VARKEL_Reboot(CurrentCameraHandle()); });
    if (code != 0)
        ShowMessage(this, GetErrorCodeText(code), QStringLiteral("Failed to reboot."));
    else
        ShowMessage(this, QStringLiteral("Reboot success. \n\nCamera will be accessable after complete to reboot."));
}

QString CTrellanDlg::DataFile(const QString& name) const
{
    return varkel::programs::FolderFile(varkel::programs::ProgramFolders().DataFolder(), name);
}

// Export passes noFollow as false for a path the user has picked, snapshots pass true for a path
// the program has put together.
bool CTrellanDlg::WriteFile(const QString& path, const uint8_t* data, size_t size, bool noFollow)
{
    return varkel::programs::SaveFile(this, path, data, size, noFollow);
}

QString CTrellanDlg::ChooseSaveFile(const QString& proposed)
{
    return QFileDialog::getSaveFileName(this, {}, proposed, QStringLiteral("*.*(*.*)"));
}

QString CTrellanDlg::ChooseOpenFile()
{
    return QFileDialog::getOpenFileName(this, {}, varkel::programs::ProgramFolders().DataFolder(),
                                        QStringLiteral("cfg file (*.*)"));
}

// The camera is read before the file is chosen, so a failed export does not ask for a name.
// Cancelling the file dialog drops the data without a message.
void CTrellanDlg::OnExportConfig()
{
    const auto address = CameraAndRow(QStringLiteral("Select camera to export configuration."));
    if (!address || !Ask(QStringLiteral("Export Config of Camera %1 ?").arg(*address), QStringLiteral("Export")))
        return;
    std::vector<uint8_t> buffer;
    try {
        buffer.resize(kExportCapacity);
    } catch (const std::bad_alloc&) {
        return;
    }
    // Goes in as the room in the buffer and comes back as the length received, which is why the
    // file is written with size bytes and not with the whole 30720.
    int32_t size = kExportCapacity;
    const VARKEL_RESULT code = varkel::programs::UnderWaitCursor([&] {
        return VARKEL_ExportConfig(CurrentCameraHandle(), &size, buffer.data());
    });
    if (code != 0) {
        ShowMessage(this, GetErrorCodeText(code), QStringLiteral("Failed to export."));
        return;
    }
    const QString path = ChooseSaveFile(DataFile(*address + QStringLiteral("_cfg.dat")));
    if (path.isEmpty())
        return;
    if (WriteFile(path, buffer.data(), static_cast<size_t>(size), false))
        ShowMessage(this, QStringLiteral("Success to export : ") + QFileInfo(path).absoluteFilePath());
}

// Goes from file to question to camera: the file is opened before the question, so an unreadable
// one is reported at once, and nothing is sent until the user agrees.
void CTrellanDlg::OnImportConfig()
{
    const auto address = CameraAndRow(QStringLiteral("Select camera to be imported configuration."));
    if (!address)
        return;
    const QString path = ChooseOpenFile();
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(this, QStringLiteral("The file is not exist. : %1").arg(path));
        return;
    }
    if (!Ask(QStringLiteral("Import the cfg file below into camera %1?\n\n%2").arg(*address, path),
             QStringLiteral("Import config")))
        return;
    // The library takes a 32-bit size: a larger file is refused as the
    // library refuses a bad size.
    if (file.size() > INT32_MAX) {
        ShowMessage(this, GetErrorCodeText(VARKEL_RESULT{3}), QStringLiteral("Failed to import."));
        return;
    }
    // Read after the size test, so the length is at most 2147483647 and the cast to 32 bits below
    // cannot cut it. Running out of memory ends the import without a message.
    QByteArray bytes;
    try {
        bytes = file.readAll();
    } catch (const std::bad_alloc&) {
        return;
    }
    // The contents are in memory now, so the file need not stay open during a camera call that may
    // take long.
    file.close();
    const VARKEL_RESULT code = varkel::programs::UnderWaitCursor([&] {
        return VARKEL_ImportConfig(CurrentCameraHandle(), static_cast<int32_t>(bytes.size()), bytes.constData());
    });
    if (code != 0)
        ShowMessage(this, GetErrorCodeText(code), QStringLiteral("Failed to import."));
    else
        ShowMessage(this, QStringLiteral("Success to import."));
}

void CTrellanDlg::OnSnapShot()
{
    SaveSnapShot(std::nullopt);
}

void CTrellanDlg::OnChannelSnapShot()
{
    // A box without a selection has index -1, which would otherwise ask for channel 0. Index 0
    // stands for channel 1.
    if (channels_->currentIndex() < 0)
        return;
    SaveSnapShot(channels_->currentIndex() + 1);
}

// Serves both snapshot buttons: without a channel it makes the camera-wide call, with one the call
// for that channel. Buffer and size work as in OnExportConfig.
void CTrellanDlg::SaveSnapShot(std::optional<int32_t> channel)
{
    const auto address = CameraAndRow(QStringLiteral("Select camera."));
    if (!address)
        return;
    std::vector<uint8_t> buffer;
    try {
        // Takes the full 36000000 bytes up front, since the length of the picture is known only
        // after the call. If the memory cannot be had, the handler gives up silently.
        buffer.resize(kSnapShotCapacity);
    } catch (const std::bad_alloc&) {
        return;
    }
    int32_t size = kSnapShotCapacity;
    const VARKEL_RESULT code = varkel::programs::UnderWaitCursor([&] {
        return channel ? VARKEL_GetChannelSnapShotImage(CurrentCameraHandle(), &size, buffer.data(), *channel)
                       : VARKEL_GetSnapShotImage(CurrentCameraHandle(), &size, buffer.data());
    });
    if (code != 0) {
        ShowMessage(this, GetErrorCodeText(code), QStringLiteral("Fail"));
        return;
    }
    // The name depends on the address alone, so pictures of channels 2 and 3 of one camera get the
    // same path. No file dialog is shown; the message names the path instead.
    const QString path = DataFile(*address + QStringLiteral("_Snapshot.jpg"));
    if (WriteFile(path, buffer.data(), static_cast<size_t>(size), true))
        ShowMessage(this, QStringLiteral("SnapShot saved!!\n") + path);
}

// Shares the report box with the camera report and replaces its text; the selection in the list is
// not changed.
void CTrellanDlg::OnStorage()
{
    const std::string report = varkel::programs::UnderWaitCursor([&] {
        return varkel::trellan::BuildStorageReport(CurrentCameraHandle());
    });
    ShowReport(report);
}

void CTrellanDlg::OnCustomStorage()
{
    const std::string report = varkel::programs::UnderWaitCursor([&] {
        return varkel::trellan::BuildSdCardReport(CurrentCameraHandle());
    });
    ShowReport(report);
}

// --- Preview -----------------------------------------------------------------

void CTrellanDlg::OnStartStreaming()
{
    // One button both starts and stops. The preview's closeRequested signal leads here too, so
    // closing its window while it streams asks the same question.
    if (preview_ != nullptr && preview_->Streaming()) {
        if (!Ask(QStringLiteral("Stop Streaming?"), QStringLiteral("Streaming")))
            return;
        preview_->StopStreaming();
        // The window is hidden, not destroyed, and the next start uses it again.
        preview_->hide();
        streamButton_->setText(QStringLiteral("Start Streaming"));
        return;
    }
    void* camera = CurrentCameraHandle();
    if (camera == nullptr) {
        ShowMessage(this, QStringLiteral("Select camera to play stream"));
        return;
    }
    // Filled with zeros first because success is judged by the text alone: if the call writes
    // nothing, the address is empty and the failure message follows.
    char url[varkel::programs::kStreamingUrlBufferSize] = {};
    varkel::programs::UnderWaitCursor([&] { VARKEL_GetStreamingURL(camera, 0, url); });
    const std::string text(FieldText(url));
    if (text.empty()) {
        ShowMessage(this, QStringLiteral("Failed to get url address."));
        return;
    }
    // Created at the first start and kept. The connections are made in the same block because
    // repeating them at a later start would run each slot twice.
    if (preview_ == nullptr) {
        preview_ = new CStreamingDlg(this);
        // A separate window over the main one, as a modeless dialog is.
        preview_->setWindowFlag(Qt::Window);
        connect(preview_, &CStreamingDlg::closeRequested, this, &CTrellanDlg::OnStartStreaming);
        connect(preview_, &CStreamingDlg::disconnected, this,
                [this] { streamButton_->setText(QStringLiteral("Start Streaming")); });
        // Handles a start that fails later, after StartStreaming has already returned true. The
        // button then reads "Stop Streaming" and must be set back.
        connect(preview_, &CStreamingDlg::startFailed, this, [this] {
            preview_->hide();
            streamButton_->setText(QStringLiteral("Start Streaming"));
            ShowMessage(this, QStringLiteral("Failed to start streaming."));
        });
    }
    preview_->show();
    if (preview_->StartStreaming(text)) {
        streamButton_->setText(QStringLiteral("Stop Streaming"));
        return;
    }
    // Handles a start refused at once. The button text has not been changed yet, so only the
    // preview has to be put away.
    preview_->StopStreaming();
    preview_->hide();
    ShowMessage(this, QStringLiteral("Failed to start streaming."));
}

// --- Server messages -----------------------------------------------------------

intptr_t CTrellanDlg::OnTriggerServerEvent(uintptr_t wParam, intptr_t lParam)
{
    // wParam carries the server handle and lParam the event: 0 means data has arrived, 1 to 4 lead
    // to stopping the server, and other values are ignored.
    void* server = reinterpret_cast<void*>(wParam);
    if (server == nullptr)
        return 0;
    if (lParam >= 1 && lParam <= 4) {
        // Not under a running call: the camera report may be starting it.
        varkel::programs::AfterCameraCalls(this, [this, server] {
            int32_t port = 0;
            VARKEL_GetTriggerPortNumber(server, &port);
            VARKEL_StopTriggerServer(server);
            // This may run well after the event, so the handle is compared again here; a different
            // server stored in the meantime is not forgotten.
            if (server == triggerServer_)
                triggerServer_ = nullptr;
        });
        return 0;
    }
    if (lParam != 0)
        return 0;
    // The name comes from the camera: one path element in the data folder.
    if (const auto image = varkel::programs::TakeTriggerImage(server); image && !image->data.empty())
        varkel::programs::SaveTriggerImage(this, varkel::programs::ProgramFolders().DataFolder(), *image);
    return 0;
}

// Uses the same event codes as the trigger server: 0 fetches the data, 1 to 4 stop the server. The
// stop is likewise put off until no camera call is running under the wait cursor.
intptr_t CTrellanDlg::OnSyslogServerEvent(uintptr_t wParam, intptr_t lParam)
{
    void* server = reinterpret_cast<void*>(wParam);
    if (server == nullptr)
        return 0;
    if (lParam == 0) {
        char sender[30] = {};
        int32_t facility = 0;
        int32_t severity = 0;
        int32_t length = 0;
        char* text = nullptr;
        VARKEL_GetSyslogData(server, sender, &facility, &severity, &length, &text);
    } else if (lParam >= 1 && lParam <= 4) {
        varkel::programs::AfterCameraCalls(this, [this, server] {
            int32_t port = 0;
            VARKEL_GetSyslogPortNumber(server, &port);
            VARKEL_StopSyslogServer(server);
            if (server == syslogServer_)
                syslogServer_ = nullptr;
        });
    }
    return 0;
}

// --- Settings dialogs ----------------------------------------------------------
// Each handler checks what its dialog needs and opens it modally on the
// current camera.

template <typename Dialog, typename... Args>
void CTrellanDlg::OpenDialog(Args&&... args)
{
    // Its constructor makes the opening reads; a close of this window
    // during them ends the window instead of opening the dialog.
    Dialog dialog(std::forward<Args>(args)..., this);
    // The dialog lives on the stack and is gone when this returns, so its handler cannot leave one
    // open. The window is passed as the last argument and becomes its parent.
    varkel::programs::ExecUnlessClosed(dialog, this);
}

void CTrellanDlg::OnDeviceInfo()
{
    // Without a camera the button does nothing and gives no message. The other handlers with this
    // bare test behave the same, and none of them needs a selected row.
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CDeviceInfoDlg>();
}

void CTrellanDlg::OnFeatureInfo()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CFeatureInfoDlg>();
}

void CTrellanDlg::OnMotionInfo()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CMotionInfoDlg>();
}

void CTrellanDlg::OnOverlayText()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<COverlayTextInfoDlg>();
}

void CTrellanDlg::OnPrivacyMask()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CPrivacyMaskInfoDlg>();
}

void CTrellanDlg::OnStreamInfo()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CStreamInfoDlg>();
}

void CTrellanDlg::OnTimeInfo()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CTimeInfoDlg>();
}

void CTrellanDlg::OnUserInfo()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CUserInfoDlg>();
}

void CTrellanDlg::OnNetworkIpAddress()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CNetworkIPAddrInfoDlg>();
}

void CTrellanDlg::OnNetworkIpFilter()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CNetworkIPFilterInfoDlg>();
}

void CTrellanDlg::OnNotifyMailing()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CNotifyMailingInfoDlg>();
}

void CTrellanDlg::OnEventTrigger()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CEventTriggerInfoDlg>();
}

void CTrellanDlg::OnEventSchedule()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CEventScheduleInfoDlg>();
}

void CTrellanDlg::OnCustomTrigger()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    // Passes the function itself and not the handle it returns, so the dialog can ask for the
    // current camera whenever it needs it.
    OpenDialog<varkel::programs::CCustomTriggerInfoDlg>(varkel::programs::CCustomTriggerInfoDlg::Variant::TestProgram,
                                                         &CurrentCameraHandle);
}

void CTrellanDlg::OnCustomStrobe()
{
    if (CurrentCameraHandle() == nullptr)
        return;
    OpenDialog<CCustomStrobeInfoDlg>();
}

void CTrellanDlg::OnCustomCtrl()
{
    // Needs an open camera but no selected row, so it still works after a new search has emptied
    // the selection. Unlike the handlers above, it tells the user what is missing.
    if (CurrentCameraHandle() == nullptr) {
        ShowMessage(this, QStringLiteral("Select camera to setup custom ctrl info."));
        return;
    }
    OpenDialog<CCustomCtrlDlg>();
}

void CTrellanDlg::OnSerialPort()
{
    if (CurrentCameraHandle() == nullptr) {
        ShowMessage(this, QStringLiteral("Select camera to connect serial port."));
        return;
    }
    OpenDialog<CSerialPortInfoDlg>();
}

void CTrellanDlg::OnStreamRoi()
{
    // Stricter than a test of the handle: a row must be selected as well. With a camera open but
    // no row selected, nothing opens and no message appears.
    if (!CameraAndRow(QStringLiteral("Select camera.")))
        return;
    OpenDialog<CStreamROIInfoDlg>();
}

void CTrellanDlg::OnThermalCtrl()
{
    if (!CameraAndRow(QStringLiteral("Select camera.")))
        return;
    OpenDialog<CThermalCtrlInfoDlg>();
}

void CTrellanDlg::OnDigitalIo()
{
    if (!CameraAndRow(QStringLiteral("Select camera.")))
        return;
    OpenDialog<CDigitalIOInfoDlg>();
}

void CTrellanDlg::OnDynamicDns()
{
    // Only the presence of an address is tested. Its text is not passed on, since the dialog works
    // on the current camera.
    if (!CameraAndRow(QStringLiteral("Select camera.")))
        return;
    OpenDialog<CDynamicDNSInfoDlg>();
}

void CTrellanDlg::OnSnmp()
{
    if (!CameraAndRow(QStringLiteral("Select camera.")))
        return;
    OpenDialog<CSNMPInfoDlg>();
}

void CTrellanDlg::OnPppoe()
{
    if (!CameraAndRow(QStringLiteral("Select camera.")))
        return;
    OpenDialog<CPPPoEInfoDlg>();
}

} // namespace trellan
