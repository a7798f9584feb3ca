/*
 * Shows one camera channel inside a tile and turns menu choices into player, camera and tile
 * calls. SetStreamSource() comes before InitDialog(), which does nothing until a camera is set and
 * then builds the caption and starts the stream. A right click builds a fresh menu, and the chosen
 * entry's id goes to OnCommand(). Audio and snapshot requests travel through atomics whose
 * addresses the player got at construction. Event notices arrive through a message window and make
 * OnEventNotify() empty the camera's queue.
 */
#include "CViewerDlg.h"

#include "AttachmentFile.h"
#include "CCameraItem.h"
#include "CMainFrame.h"
#include "CPlayStatic.h"
#include "CSetupTalkDlg.h"
#include "CVarkelUITile.h"
#include "CVarkelUITilesCtrl.h"
#include "DialogControls.h"
#include "MessageWindowBridge.h"
#include "ProgramFolders.h"
#include "ResultTexts.h"
#include "ViewerImages.h"
#include "WaitCursor.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>

#include <new>
#include <vector>

using varkel::programkit::FieldText;
using varkel::programs::MessageWindowBridge;

namespace viewer {

namespace {

QAction* AddCommand(QMenu* menu, int command, const QString& text, bool marked, QActionGroup* group = nullptr)
{
    QAction* action = menu->addAction(ViewerImages::CommandIcon(command), text);
    action->setData(command);
    action->setCheckable(true);
    action->setChecked(marked);
    if (group != nullptr)
        group->addAction(action);
    return action;
}

} // namespace

CViewerDlg::CViewerDlg(const varkel::programs::SnapshotOptions* options, CVarkelUITilesCtrl* tiles)
    : QWidget(tiles), options_(options), tiles_(tiles)
{
    setObjectName(QStringLiteral("312"));
    hide();
    player_ = new CPlayStatic(&playing_, &audio_, &snapshot_, options_, this);
    player_->setObjectName(QStringLiteral("1000"));
    bridge_ = std::make_unique<MessageWindowBridge>([this](uint32_t message, uintptr_t, intptr_t) -> intptr_t {
        if (message == WM_EVENT_NOTIFY)
            OnEventNotify();
        return 0;
    });
}

// The stream has to stop here, while the members still exist: the child player is deleted later,
// by the QWidget destructor, when the atomics it was given are already gone.
CViewerDlg::~CViewerDlg()
{
    if (talking_ != 0 && camera_ != nullptr && camera_->Connection().Open() != 0 &&
        VARKEL_StopTalking(camera_->Connection().CameraHandle()) == VARKEL_SUCCESS)
        talking_ = 0;
    if (eventsOn_ != 0)
        StopEvents();
    player_->StopStreaming();
    // No message reaches a half-destroyed viewer.
    bridge_.reset();
}

VK_HWND CViewerDlg::EventWindow() const
{
    return bridge_->window();
}

// Stores the caption as mark, address, mark, space, label, the layout InitDialog() splits again.
// Without a camera the address is empty and the player gets no login. Nothing starts yet.
void CViewerDlg::SetStreamSource(CVarkelUITile* tile, const std::string& url, CCameraItem* camera,
                                 const QString& label, int32_t protocol, int32_t decodeFormat)
{
    tile_ = tile;
    camera_ = camera;
    const QString address = camera != nullptr ? QString::fromStdString(camera->address) : QString();
    caption_ = QChar(0x08) + address + QChar(0x08) + QLatin1Char(' ') + label;
    player_->SetSettings(camera != nullptr ? PlayerSettings::ForChannel(url, camera->address, camera->user,
                                                                        camera->password, protocol, decodeFormat)
                                           : PlayerSettings::ForChannel(url, {}, {}, {}, protocol, decodeFormat));
}

void CViewerDlg::InitDialog()
{
    if (camera_ == nullptr)
        return;
    // The part between the two 0x08 marks (the address) is drawn bold.
    const QStringList parts = caption_.split(QChar(0x08));
    QString html;
    // Address A and label Door split into an empty piece, A and Door with its leading space, at
    // indexes 0, 1 and 2, so the odd index is the bold one. Escaping comes first, because the
    // label shows rich text and would read a < in a name as a tag.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString escaped = parts[i].toHtmlEscaped();
        html += i % 2 == 1 ? QStringLiteral("<b>%1</b>").arg(escaped) : escaped;
    }
    captionBar_ = new QLabel(this);
    captionBar_->setObjectName(QStringLiteral("CaptionBar"));
    captionBar_->setTextFormat(Qt::RichText);
    captionBar_->setText(html);
    captionBar_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    captionBar_->setAutoFillBackground(true);
    captionBar_->setContentsMargins(4, 1, 4, 1);
    captionBar_->setGeometry(0, 0, width(), captionBar_->sizeHint().height());
    captionBar_->show();
    // Adding the bar changes no size, so the layout is run by hand to move the player below it
    // before streaming starts.
    resizeEvent(nullptr);
    player_->StartStreaming();
}

void CViewerDlg::resizeEvent(QResizeEvent* event)
{
    if (event != nullptr)
        QWidget::resizeEvent(event);
    int barHeight = 0;
    if (captionBar_ != nullptr) {
        barHeight = captionBar_->sizeHint().height();
        captionBar_->setGeometry(0, 0, width(), barHeight);
    }
    player_->setGeometry(0, barHeight, width(), std::max(0, height() - barHeight));
}

// The test on tile_ matters when nothing is zoomed: ZoomedTile() is then null and would equal the
// null tile of a viewer not yet bound.
bool CViewerDlg::TileZoomed() const
{
    return tiles_ != nullptr && tile_ != nullptr && tiles_->ZoomedTile() == tile_;
}

std::unique_ptr<QMenu> CViewerDlg::CreateOperationMenu()
{
    auto menu = std::make_unique<QMenu>(QStringLiteral("Operation"));
    // The groups enforce no single mark; the states passed to AddCommand() decide what is marked.
    // Each group is a child of the menu and is deleted with it.
    const auto group = [&menu] {
        auto* g = new QActionGroup(menu.get());
        g->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        return g;
    };
    QMenu* streaming = menu->addMenu(QStringLiteral("Streaming"));
    QActionGroup* g = group();
    AddCommand(streaming, kCmdStreamPlay, QStringLiteral("Play"), Playing(), g);
    AddCommand(streaming, kCmdStreamStop, QStringLiteral("Stop"), !Playing(), g);
    QMenu* audio = menu->addMenu(QStringLiteral("Audio"));
    g = group();
    AddCommand(audio, kCmdAudioPlay, QStringLiteral("Play"), AudioOn(), g);
    AddCommand(audio, kCmdAudioStop, QStringLiteral("Stop"), !AudioOn(), g);
    QMenu* talk = menu->addMenu(QStringLiteral("Talking"));
    // Setup has no state to show, so it bypasses AddCommand() and stays uncheckable, but
    // contextMenuEvent() still needs its id as data.
    talk->addAction(ViewerImages::CommandIcon(kCmdTalkSetup), QStringLiteral("Setup"))->setData(int(kCmdTalkSetup));
    talk->addSeparator();
    g = group();
    AddCommand(talk, kCmdTalkStart, QStringLiteral("Start"), Talking(), g);
    AddCommand(talk, kCmdTalkStop, QStringLiteral("Stop"), !Talking(), g);
    QMenu* events = menu->addMenu(QStringLiteral("Event Receiver"));
    g = group();
    AddCommand(events, kCmdEventsStart, QStringLiteral("Start"), EventsOn(), g);
    AddCommand(events, kCmdEventsStop, QStringLiteral("Stop"), !EventsOn(), g);
    menu->addSeparator();
    QMenu* size = menu->addMenu(QStringLiteral("Size"));
    // A viewer without a tile counts as Regular. Zoom overrides the stored kind: a Double tile
    // that is zoomed marks Full alone.
    const int kind = tile_ != nullptr ? tile_->SizeKind() : CVarkelUITile::kRegular;
    const bool zoomed = TileZoomed();
    g = group();
    AddCommand(size, kCmdSizeRegular, QStringLiteral("Regular"), kind == CVarkelUITile::kRegular && !zoomed, g);
    AddCommand(size, kCmdSizeDouble, QStringLiteral("Double"), kind == CVarkelUITile::kDouble && !zoomed, g);
    AddCommand(size, kCmdSizeFull, QStringLiteral("Full"), zoomed, g);
    auto* frame = qobject_cast<CMainFrame*>(window());
    QAction* fullScreen = AddCommand(menu.get(), kCmdFullScreen, QStringLiteral("Full Screen"),
                                     frame != nullptr && frame->IsFullScreenMode());
    fullScreen->setEnabled(frame != nullptr);
    menu->addSeparator();
    menu->addAction(ViewerImages::CommandIcon(kCmdSnapShot), QStringLiteral("SnapShot"))->setData(int(kCmdSnapShot));
    return menu;
}

// exec() returns when the menu closes, with null if it was dismissed. The chosen action belongs to
// the menu, so the menu must live until the id has been read.
void CViewerDlg::contextMenuEvent(QContextMenuEvent* event)
{
    const std::unique_ptr<QMenu> menu = CreateOperationMenu();
    QAction* chosen = menu->exec(event->globalPos());
    event->accept();
    if (chosen != nullptr && chosen->data().isValid())
        OnCommand(chosen->data().toInt());
}

void CViewerDlg::OnCommand(int command)
{
    switch (command) {
    case kCmdStreamPlay: player_->StartStreaming(); break;
    case kCmdStreamStop: player_->StopStreaming(); break;
    case kCmdAudioPlay: audio_.store(1); break;
    case kCmdAudioStop: audio_.store(0); break;
    case kCmdTalkSetup: OnTalkSetup(); break;
    case kCmdTalkStart: OnTalkStart(); break;
    case kCmdTalkStop: OnTalkStop(); break;
    case kCmdEventsStart: OnEventsStart(); break;
    case kCmdEventsStop: OnEventsStop(); break;
    case kCmdSnapShot: snapshot_.store(1); break;
    case kCmdSizeRegular: OnSize(CVarkelUITile::kRegular); break;
    case kCmdSizeDouble: OnSize(CVarkelUITile::kDouble); break;
    case kCmdSizeFull: OnFull(); break;
    case kCmdFullScreen:
        // Queued, so the frame changes mode from the event loop and not in the middle of this
        // handler.
        if (auto* frame = qobject_cast<CMainFrame*>(window()))
            QMetaObject::invokeMethod(frame, &CMainFrame::OnFullScreen, Qt::QueuedConnection);
        break;
    default: break;
    }
}

// The kind is stored before the control is touched, so the tiles are arranged with the new size.
// Choosing a size while this tile is zoomed also ends the zoom.
void CViewerDlg::OnSize(int kind)
{
    if (tile_ == nullptr || tiles_ == nullptr)
        return;
    tile_->SetSizeKind(kind);
    if (TileZoomed())
        tiles_->CloseZoom();
    else
        tiles_->Relayout();
}

// Acts as a toggle for the whole control: if any tile is zoomed, even another viewer's, that zoom
// closes and this tile is not opened in its place.
void CViewerDlg::OnFull()
{
    if (tiles_ == nullptr)
        return;
    if (tiles_->ZoomedTile() != nullptr)
        tiles_->CloseZoom();
    else
        tiles_->OpenZoom(tile_);
}

void CViewerDlg::OnTalkSetup()
{
    if (camera_ == nullptr)
        return;
    // Its constructor makes the opening read; a close of the frame during it
    // ends the frame instead of opening the dialog.
    CSetupTalkDlg dialog(camera_, this);
    varkel::programs::ExecUnlessClosed(dialog, window());
}

// talking_ becomes 1 only when the camera accepts the start. Without a camera, or when
// CameraCall() cannot open the connection, it ends at 0.
void CViewerDlg::OnTalkStart()
{
    talking_ = camera_ != nullptr && CameraCall(camera_, [](void* handle) { return VARKEL_StartTalking(handle); }) ==
                                         VARKEL_SUCCESS
                   ? 1
                   : 0;
}

// After a failed stop the flag stays 1, so Stop can be chosen again and the destructor still makes
// its own attempt.
void CViewerDlg::OnTalkStop()
{
    if (talking_ == 0 || camera_ == nullptr)
        return;
    if (CameraCall(camera_, [](void* handle) { return VARKEL_StopTalking(handle); }) == VARKEL_SUCCESS)
        talking_ = 0;
}

void CViewerDlg::OnEventsStart()
{
    const VK_HWND window = EventWindow();
    if (camera_ == nullptr || window == nullptr) {
        eventsOn_ = 0;
        return;
    }
    // Opening the camera and its event port waits for the camera: off the UI thread.
    CCameraConnection& connection = camera_->Connection();
    eventsOn_ = varkel::programs::UnderWaitCursor([&connection, window] { return connection.StartEvents(window); });
}

// Callers test eventsOn_ first. The connection is shared by the camera's viewers, so one that did
// not start the receiver must not stop it for the others.
void CViewerDlg::StopEvents()
{
    if (camera_ != nullptr)
        camera_->Connection().StopEvents();
    eventsOn_ = 0;
}

void CViewerDlg::OnEventsStop()
{
    if (eventsOn_ != 0)
        StopEvents();
}

std::string CViewerDlg::AttachmentFolder()
{
    return varkel::programs::ProgramFolders().DataFolder().toStdString();
}

// Handles one record per round, by its status, until the event handle is null or the status call
// no longer succeeds. One notice can thus deal with several records.
void CViewerDlg::OnEventNotify()
{
    if (camera_ == nullptr)
        return;
    // Under a call running with the wait cursor (which may be opening this
    // connection on its worker) the queue is left until the call has
    // returned: a lost connection then closes nothing the call uses.
    if (varkel::programs::CameraCallRunning()) {
        // Several notices during a call collapse into one waiting drain. The flag is cleared
        // before the retry, so the retry can wait again if another call is running by then.
        if (!drainWaiting_) {
            drainWaiting_ = true;
            varkel::programs::AfterCameraCalls(this, [this] {
                drainWaiting_ = false;
                OnEventNotify();
            });
        }
        return;
    }
    ST_VARKEL_EVENT_INFO record{};
    for (;;) {
        // Fetched anew each round, because StopEvents() below can take the handle away in the
        // middle of the drain.
        void* handle = camera_->Connection().EventHandle();
        if (handle == nullptr)
            return;
        record.size = 0;   // the 527-byte layout
        int32_t status = 0;
        if (VARKEL_Event_GetEventStatus(handle, &status, &record) != VARKEL_SUCCESS)
            return;
        if (status == STATUS_EVENT) {
            // An event without data has nothing to save. Otherwise the buffer is sized from this
            // record, as the call that fills it is given no length.
            if (record.dataLength == 0)
                continue;
            std::vector<uint8_t> data;
            try {
                data.assign(record.dataLength, 0);
            } catch (const std::bad_alloc&) {
                continue;
            }
            if (camera_->Connection().EventHandle() != nullptr)
                VARKEL_Event_GetAttachFileData(camera_->Connection().EventHandle(), data.data());
            SaveAttachFileData(AttachmentFolder(), camera_->address, record, data.data());
        } else if (status == STATUS_BUFFER_FULL) {
            int32_t count = 0;
            VARKEL_Event_GetQueueCount(handle, &count);
            VARKEL_Event_FlushQueue(handle);
        } else if (status == STATUS_DISCONNECTED) {
            if (eventsOn_ != 0)
                StopEvents();
        }
    }
}

// Address A and event name door.jpg give the text A_door.jpg. The name is a view and data must
// hold record.dataLength bytes, so both have to stay valid until the save returns.
std::string CViewerDlg::SaveAttachFileData(const std::string& folder, const std::string& address,
                                           const ST_VARKEL_EVENT_INFO& record, const uint8_t* data)
{
    const std::string_view name = FieldText(record.text);
    const QString text = QString::fromStdString(address) + QLatin1Char('_') +
                         QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    return varkel::programs::SaveAttachmentFile(QString::fromStdString(folder), text, name, data, record.dataLength);
}

} // namespace viewer
