// The docking pane "Camera list": the camera tree, the cameras that
// discovery hands over, and the camera commands of its context menu.
#pragma once

#include "CCameraTree.h"
#include "DiscoveredCamera.h"

#include <QDockWidget>
#include <QPointer>

#include <map>
#include <memory>

class QMenu;

namespace viewer {

class CVarkelLiveViewerView;

class CCameraView : public QDockWidget {
    Q_OBJECT
public:
    explicit CCameraView(QWidget* parent = nullptr);

    CCameraTree* Tree() const { return tree_; }
    // The frame's view: the motion and privacy mask previews stream with its
    // protocol and decode format; without one they do not open.
    void SetLiveView(CVarkelLiveViewerView* view);
    // The pane's command actions, by command id.
    QAction* Action(int command) const;

    // Builds the context menu for a point of the tree's viewport, selecting
    // the item there first; a keyboard request has no point.
    std::unique_ptr<QMenu> BuildContextMenu(QPoint viewportPos, bool fromKeyboard);

public slots:
    // A camera found by discovery: listed, and the camera count updated.
    void OnAddCamera(const viewer::DiscoveredCamera& found);

signals:
    // Text of the frame's camera count: the number of listed cameras.
    void cameraCountChanged(int count);
    // The frame's discovery command, asked for from the pane's menu.
    void discoveryRequested();
    // A settings dialog command for the selected camera (and channel id, 0
    // for a camera item); the dialogs answer it.
    void cameraDialogRequested(int command, viewer::CCameraItem* camera, uint32_t channelId);

private:
    QAction* AddAction(int command, const QString& text);
    void ShowContextMenu(QPoint viewportPos, bool fromKeyboard);
    void OnDialogCommand(int command);
    // Runs the settings dialog of a command for the camera, modal.
    void OnCameraDialog(int command, viewer::CCameraItem* camera, uint32_t channelId);
    // Runs a camera dialog modally, made with `args` and the frame; its
    // result, Rejected when the frame was closed before it showed.
    template <typename Dialog, typename... Args>
    int OpenDialog(Args&&... args);
    void OnWebViewer();

    CCameraTree* tree_;
    QPointer<CVarkelLiveViewerView> liveView_;
    std::map<int, QAction*> actions_;
};

} // namespace viewer
