/*
 * Builds the application's main window and connects its parts: the menus, the camera pane with its
 * count in the status bar, and the live view in the centre. BuildMenus registers actions by
 * command id and ConnectLiveView looks them up to bind them to the view, so the menus must come
 * first. A timer here drives a discovery round: it steps the dialog and deletes it once the worker
 * has ended.
 */
#include "CMainFrame.h"

#include "CAboutDlg.h"
#include "CCameraView.h"
#include "CDiscoveryDlg.h"
#include "CCameraTree.h"
#include "CVarkelLiveViewerView.h"
#include "CVarkelUITilesCtrl.h"
#include "ScreenFitArea.h"
#include "ViewerCommands.h"
#include "ViewerImages.h"

#include <QActionGroup>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QShortcut>
#include <QStatusBar>

#include <functional>

namespace viewer {

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), banner_(ViewerImages::Banner())
{
    setWindowTitle(QStringLiteral("VarkelLiveViewer"));
    setWindowIcon(ViewerImages::ApplicationIcon());
    BuildMenus();

    cameraCount_ = new QLabel(CameraCountText(0), this);
    cameraCount_->setObjectName(QStringLiteral("CameraCount"));
    cameraCount_->setAccessibleName(QStringLiteral("Camera count"));
    cameraCount_->setToolTip(QStringLiteral("Camera count"));
    statusBar()->addWidget(cameraCount_);

    cameraView_ = new CCameraView(this);
    cameraView_->resize(250, 200);
    addDockWidget(Qt::LeftDockWidgetArea, cameraView_);
    connect(cameraView_, &CCameraView::cameraCountChanged, this,
            [this](int count) { cameraCount_->setText(CameraCountText(count)); });
    connect(cameraView_, &CCameraView::discoveryRequested, this, &CMainFrame::OnDiscovery);

    liveView_ = new CVarkelLiveViewerView(this);
    setCentralWidget(liveView_);
    cameraView_->SetLiveView(liveView_);
    ConnectLiveView();

    // The shortcut belongs to the frame, not to a menu action, so it still works while full screen
    // hides the menu bar.
    auto* fullScreenKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Return), this);
    connect(fullScreenKey, &QShortcut::activated, this, &CMainFrame::OnFullScreen);

    // Ten ticks a second: at 2 per tick the bar takes about five seconds from 0 to 100.
    discoveryTimer_.setInterval(100);
    connect(&discoveryTimer_, &QTimer::timeout, this, &CMainFrame::DiscoveryTimerTick);
    // Within the room of a small screen.
    resize(QSize(1024, 720).boundedTo(varkel::programkit::ScreenFitArea::ScreenRoom(this)));
}

// Qt deletes the remaining children, the pane among them, only after this body, so the explicit
// deletes fix the order. If a round still runs, even one whose dialog was cancelled, deleting the
// dialog blocks until the worker ends.
CMainFrame::~CMainFrame()
{
    discoveryTimer_.stop();
    // Viewers reach their camera records: they go before the tree.
    delete liveView_;
    liveView_ = nullptr;
    // The worker posts to the pane: it must end before the pane goes.
    delete discovery_;
    discovery_ = nullptr;
}

QString CMainFrame::CameraCountText(int count)
{
    return QStringLiteral("Camera : %1").arg(count);
}

// Each command id is meant for one action: a second one with the same id would replace the first
// in actions_, and Action would no longer find it.
QAction* CMainFrame::AddAction(QMenu* menu, int command, const QString& text)
{
    QAction* action = menu->addAction(ViewerImages::CommandIcon(command), text);
    action->setData(command);
    actions_[command] = action;
    return action;
}

QAction* CMainFrame::Action(int command) const
{
    // An unknown id gives null. ConnectLiveView uses the result without a test, so each id it
    // names has to be added in BuildMenus.
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void CMainFrame::BuildMenus()
{
    QMenu* app = menuBar()->addMenu(QStringLiteral("App"));
    QAction* discovery = AddAction(app, kCmdDiscovery, QStringLiteral("Discovery"));
    discovery->setStatusTip(QStringLiteral("Discovery quenta camera."));
    discovery->setToolTip(QStringLiteral("Discovery"));
    connect(discovery, &QAction::triggered, this, &CMainFrame::OnDiscovery);
    app->addSeparator();
    connect(AddAction(app, kCmdExit, QStringLiteral("E&xit")), &QAction::triggered, this, &QWidget::close);

    // The live view answers these commands.
    QMenu* streaming = menuBar()->addMenu(QStringLiteral("Streaming"));
    AddAction(streaming, kCmdPlayStreamingAll, QStringLiteral("Play Streaming All"));
    AddAction(streaming, kCmdStopStreamingAll, QStringLiteral("Stop Streaming All"));
    QMenu* protocol = streaming->addMenu(QStringLiteral("Streaming Protocol"));
    AddAction(protocol, kCmdProtocolRtspTcp, QStringLiteral("RTSP/TCP"));
    AddAction(protocol, kCmdProtocolRtspUdp, QStringLiteral("RTSP/UDP"));
    AddAction(protocol, kCmdProtocolHttp, QStringLiteral("HTTP (mjpeg only)"));
    QMenu* decode = streaming->addMenu(QStringLiteral("Dec Format"));
    AddAction(decode, kCmdDecodeYuv420, QStringLiteral("YUV420"));
    AddAction(decode, kCmdDecodeRgb24, QStringLiteral("RGB24"));

    QMenu* snapshot = menuBar()->addMenu(QStringLiteral("SnapShot"));
    AddAction(snapshot, kCmdSnapshotSetPath, QStringLiteral("Set Path"));
    QMenu* format = snapshot->addMenu(QStringLiteral("Set Format"));
    AddAction(format, kCmdSnapshotBitmap, QStringLiteral("Bitmap"));
    AddAction(format, kCmdSnapshotJpeg, QStringLiteral("Jpeg"));

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    connect(AddAction(help, kCmdAbout, QStringLiteral("&About VarkelLiveViewer")), &QAction::triggered, this,
            &CMainFrame::OnAbout);
}

void CMainFrame::ConnectLiveView()
{
    CVarkelUITilesCtrl* tiles = liveView_->Tiles();
    tiles->SetCameraTree(cameraView_->Tree());
    // A camera's viewers close before its record goes.
    connect(cameraView_->Tree(), &CCameraTree::cameraDeleting, tiles, &CVarkelUITilesCtrl::RemoveCameraTiles);
    connect(Action(kCmdPlayStreamingAll), &QAction::triggered, liveView_, &CVarkelLiveViewerView::OnPlayAll);
    connect(Action(kCmdStopStreamingAll), &QAction::triggered, liveView_, &CVarkelLiveViewerView::OnStopAll);
    connect(Action(kCmdSnapshotSetPath), &QAction::triggered, liveView_, &CVarkelLiveViewerView::OnSnapShotPath);

    // Each choice sets one of the view's values; the marks follow it.
    const auto choices = [this](std::initializer_list<std::pair<int, int>> commands, int current,
                                const std::function<void(int)>& set) {
        // The group is exclusive, so checking one action clears the others. The marks start from
        // the view's current value; setChecked does not emit triggered, so no setter runs here.
        auto* group = new QActionGroup(this);
        for (const auto& [command, value] : commands) {
            QAction* action = Action(command);
            action->setCheckable(true);
            action->setChecked(value == current);
            group->addAction(action);
            // The setter is captured by copy, since the reference parameter ends with this call
            // while the connection stays.
            connect(action, &QAction::triggered, this, [set, value = value] { set(value); });
        }
    };
    // The numbers are the view's values, not menu positions: Protocol() returning 1 checks
    // RTSP/TCP, and picking HTTP calls SetProtocol(2).
    choices({{kCmdProtocolRtspTcp, 1}, {kCmdProtocolRtspUdp, 0}, {kCmdProtocolHttp, 2}}, liveView_->Protocol(),
            [this](int v) { liveView_->SetProtocol(v); });
    choices({{kCmdDecodeYuv420, 0}, {kCmdDecodeRgb24, 1}}, liveView_->DecodeFormat(),
            [this](int v) { liveView_->SetDecodeFormat(v); });
    choices({{kCmdSnapshotBitmap, 0}, {kCmdSnapshotJpeg, 1}}, static_cast<int>(liveView_->SnapshotFormat()),
            [this](int v) { liveView_->SetSnapshotFormat(static_cast<uint32_t>(v)); });
}

void CMainFrame::OnAbout()
{
    CAboutDlg about(this);
    about.exec();
}

// The list is emptied only after the user agrees, and before a new round starts, so that no camera
// the new round delivers is removed with the old ones.
void CMainFrame::OnDiscovery()
{
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Discovery"),
        QStringLiteral("Discovery cameras?\n\nStop all cameras streaming and It takes a few minutes."),
        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    if (answer != QMessageBox::Ok)
        return;
    // Deleting a camera stops everything that shows it.
    cameraView_->Tree()->DeleteAllItems();

    if (discovery_ != nullptr) {
        // A round still runs: show its dialog again; no second worker.
        discovery_->show();
        discovery_->raise();
        discovery_->activateWindow();
        return;
    }
    discovery_ = new CDiscoveryDlg(cameraView_, banner_, this);
    discovery_->show();
    discovery_->StartDiscovery();   // without a worker the first tick removes the dialog
    discoveryTimer_.start();
}

// A tick finds one of three states: no dialog, and the timer stops; a running worker, and the bar
// may step; or an ended worker, and the dialog is deleted. Deleting it earlier would block the GUI
// thread in the dialog's destructor.
void CMainFrame::DiscoveryTimerTick()
{
    if (discovery_ == nullptr) {
        discoveryTimer_.stop();
        return;
    }
    if (discovery_->WorkerRunning()) {
        // A cancelled dialog is hidden but kept until its worker ends, so OnDiscovery can show it
        // again.
        if (discovery_->isVisible())
            discovery_->StepIt();
        return;
    }
    discoveryTimer_.stop();
    delete discovery_;   // the worker has ended: nothing to wait for
    discovery_ = nullptr;
}

void CMainFrame::OnFullScreen()
{
    if (!fullScreen_) {
        menuBar()->hide();
        cameraView_->hide();
        statusBar()->hide();
        // Geometry and state are saved before showFullScreen; taken later, they would describe the
        // full-screen window.
        savedGeometry_ = saveGeometry();
        savedStates_ = windowState();
        fullScreen_ = true;
        showFullScreen();
        return;
    }
    fullScreen_ = false;
    menuBar()->show();
    cameraView_->show();
    statusBar()->show();
    // The full-screen bit is masked out and the rest of the saved state applied. That is enough
    // for a window that was maximized; any other also gets its saved geometry back.
    setWindowState(savedStates_ & ~Qt::WindowFullScreen);
    if (!(savedStates_ & Qt::WindowMaximized))
        restoreGeometry(savedGeometry_);
    show();
}

} // namespace viewer
