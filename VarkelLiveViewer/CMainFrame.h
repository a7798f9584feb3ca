// The viewer's main window: menus, the status bar with the camera count, the
// "Camera list" pane on the left, the discovery command and full-screen mode.
#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <map>

class QLabel;

namespace viewer {

class CCameraView;
class CVarkelLiveViewerView;
class CDiscoveryDlg;

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CCameraView* CameraView() const { return cameraView_; }
    CVarkelLiveViewerView* LiveView() const { return liveView_; }
    QLabel* CameraCountPane() const { return cameraCount_; }
    // A menu command's action by id; null for an id the frame lacks.
    QAction* Action(int command) const;
    // The dialog of the round in progress (possibly hidden after Cancel).
    CDiscoveryDlg* DiscoveryDialog() const { return discovery_; }
    bool IsFullScreenMode() const { return fullScreen_; }
    const QPixmap& BannerImage() const { return banner_; }

    // Status-bar text of the camera count.
    static QString CameraCountText(int count);

public slots:
    // Asks, empties the camera list and runs a discovery round, or brings
    // back the dialog of the round that still runs.
    void OnDiscovery();
    void OnFullScreen();
    void OnAbout();

private:
    QAction* AddAction(QMenu* menu, int command, const QString& text);
    void BuildMenus();
    void ConnectLiveView();
    void DiscoveryTimerTick();

    QPixmap banner_;
    CCameraView* cameraView_ = nullptr;
    CVarkelLiveViewerView* liveView_ = nullptr;
    QLabel* cameraCount_ = nullptr;
    std::map<int, QAction*> actions_;
    CDiscoveryDlg* discovery_ = nullptr;
    QTimer discoveryTimer_;
    bool fullScreen_ = false;
    QByteArray savedGeometry_;
    Qt::WindowStates savedStates_;
};

} // namespace viewer
