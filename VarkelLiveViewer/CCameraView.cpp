/*
 * Hosts the camera tree in a dock pane and runs the commands that act on the tree's current item.
 * Each command has one QAction, made in the constructor and looked up by number when a context
 * menu is built. A right click first makes the item under it current; a chosen dialog command then
 * travels from OnDialogCommand through the cameraDialogRequested signal to OnCameraDialog, which
 * opens the dialog. The motion and privacy mask dialogs also need the view given to SetLiveView.
 */
#include "CCameraView.h"

#include "CDeviceInfoDlg.h"
#include "CFeatureInfoDlg.h"
#include "CMotionDetectionDlg.h"
#include "CPrivacyMaskInfoDlg.h"
#include "CStreamInfoDlg.h"
#include "CStrobeInfoDlg.h"
#include "CTriggerInfoDlg.h"
#include "CVarkelLiveViewerView.h"
#include "CameraWebPage.h"
#include "ViewerCommands.h"
#include "ViewerImages.h"
#include "WaitCursor.h"

#include <QMenu>

#include <utility>

namespace viewer {

CCameraView::CCameraView(QWidget* parent) : QDockWidget(QStringLiteral("Camera list"), parent)
{
    setObjectName(QStringLiteral("CameraList"));
    // Docked on the left for good: it can neither float nor be closed.
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setWindowIcon(ViewerImages::TreeImage(CCameraTree::kImageCamera));
    tree_ = new CCameraTree(this);
    tree_->setObjectName(QStringLiteral("CameraTree"));
    setWidget(tree_);
    // Focus given to the pane lands in the tree, so its keys work at once.
    setFocusProxy(tree_);

    AddAction(kCmdDiscovery, QStringLiteral("Discovery"));
    AddAction(kCmdRefreshChannelList, QStringLiteral("Refresh Channel List"));
    AddAction(kCmdDeviceInfo, QStringLiteral("Device Info"));
    AddAction(kCmdFeature, QStringLiteral("Feature"));
    AddAction(kCmdStream, QStringLiteral("Stream"));
    AddAction(kCmdTrigger, QStringLiteral("Trigger"));
    AddAction(kCmdStrobe, QStringLiteral("Strobe"));
    AddAction(kCmdMotion, QStringLiteral("Motion"));
    AddAction(kCmdPrivacyMask, QStringLiteral("PrivacyMask"));
    AddAction(kCmdWebViewer, QStringLiteral("Web Viewer"));
    AddAction(kCmdDeleteCamera, QStringLiteral("Delete Camera"));

    // The frame's command, asked for after the menu has closed.
    connect(Action(kCmdDiscovery), &QAction::triggered, this, &CCameraView::discoveryRequested,
            Qt::QueuedConnection);
    connect(Action(kCmdRefreshChannelList), &QAction::triggered, tree_, &CCameraTree::RefreshChannels);
    connect(Action(kCmdDeleteCamera), &QAction::triggered, tree_, &CCameraTree::DeleteSelectedCamera);
    connect(Action(kCmdWebViewer), &QAction::triggered, this, &CCameraView::OnWebViewer);
    // One handler serves the seven dialogs; the lambda copies `command`, since the loop variable
    // is gone by the time an action fires.
    for (int command : {kCmdDeviceInfo, kCmdFeature, kCmdStream, kCmdTrigger, kCmdStrobe, kCmdMotion, kCmdPrivacyMask})
        connect(Action(command), &QAction::triggered, this, [this, command] { OnDialogCommand(command); });
    connect(tree_, &CCameraTree::contextMenuWanted, this, &CCameraView::ShowContextMenu);
    connect(this, &CCameraView::cameraDialogRequested, this, &CCameraView::OnCameraDialog);
}

void CCameraView::SetLiveView(CVarkelLiveViewerView* view)
{
    liveView_ = view;
}

QAction* CCameraView::AddAction(int command, const QString& text)
{
    auto* action = new QAction(ViewerImages::CommandIcon(command), text, this);
    action->setData(command);
    // The map only finds the action again; `this` owns it as its parent, so it outlives each menu
    // that shows it.
    actions_[command] = action;
    return action;
}

QAction* CCameraView::Action(int command) const
{
    const auto it = actions_.find(command);
    return it == actions_.end() ? nullptr : it->second;
}

void CCameraView::OnAddCamera(const DiscoveredCamera& found)
{
    tree_->AddCamera(std::make_unique<CCameraItem>(found));
    // Sent after the insertion, so the count includes the new camera.
    emit cameraCountChanged(tree_->RootCount());
}

std::unique_ptr<QMenu> CCameraView::BuildContextMenu(QPoint viewportPos, bool fromKeyboard)
{
    // The commands read the tree's current item, so the clicked one has to become current before
    // any of them can run. A click on empty space leaves the selection as it was.
    if (!fromKeyboard) {
        if (QTreeWidgetItem* under = tree_->itemAt(viewportPos))
            tree_->setCurrentItem(under);
    }
    tree_->setFocus();

    auto menu = std::make_unique<QMenu>(QStringLiteral("Operation2"));
    // From the keyboard no item counts as hit, so that menu offers Discovery alone, like a click
    // on empty space.
    const QTreeWidgetItem* under = fromKeyboard ? nullptr : tree_->itemAt(viewportPos);
    if (under == nullptr) {
        menu->addAction(Action(kCmdDiscovery));
        return menu;
    }
    // A camera whose read gave no channels gets only Discovery, Refresh Channel List and Delete
    // Camera.
    const bool shortMenu = CCameraTree::ImageOf(tree_->currentItem()) == CCameraTree::kImageCameraNoChannels;
    menu->addAction(Action(kCmdDiscovery));
    menu->addAction(Action(kCmdRefreshChannelList));
    if (!shortMenu) {
        menu->addSeparator();
        menu->addAction(Action(kCmdDeviceInfo));
        QMenu* setup = menu->addMenu(QStringLiteral("Setup"));
        for (int command : {kCmdFeature, kCmdStream, kCmdTrigger, kCmdStrobe, kCmdMotion, kCmdPrivacyMask})
            setup->addAction(Action(command));
        menu->addSeparator();
        menu->addAction(Action(kCmdWebViewer));
        menu->addSeparator();
    }
    menu->addAction(Action(kCmdDeleteCamera));
    return menu;
}

void CCameraView::ShowContextMenu(QPoint viewportPos, bool fromKeyboard)
{
    auto menu = BuildContextMenu(viewportPos, fromKeyboard);
    // Returns once the menu has closed; the menu is then destroyed, while the actions stay with
    // the pane. A keyboard request opens it at the viewport's top left corner.
    menu->exec(tree_->viewport()->mapToGlobal(fromKeyboard ? QPoint(0, 0) : viewportPos));
}

void CCameraView::OnDialogCommand(int command)
{
    // Stays 0 when a camera rather than a channel is selected. Without a current item no request
    // is sent.
    uint32_t channelId = 0;
    if (CCameraItem* camera = tree_->GetSelectedCameraItem(&channelId))
        emit cameraDialogRequested(command, camera, channelId);
}

template <typename Dialog, typename... Args>
int CCameraView::OpenDialog(Args&&... args)
{
    // Its constructor makes the opening reads; a close of the frame during
    // them ends the frame instead of opening the dialog.
    Dialog dialog(std::forward<Args>(args)..., window());
    return varkel::programs::ExecUnlessClosed(dialog, window());
}

void CCameraView::OnCameraDialog(int command, CCameraItem* camera, uint32_t channelId)
{
    switch (command) {
    case kCmdDeviceInfo:
        OpenDialog<CDeviceInfoDlg>(camera);
        break;
    case kCmdFeature:
        OpenDialog<CFeatureInfoDlg>(camera);
        break;
    case kCmdStream:
        // The channel list shows codecs and sizes: read it again after a write.
        if (OpenDialog<CStreamInfoDlg>(camera, channelId) == QDialog::Accepted)
            QMetaObject::invokeMethod(Action(kCmdRefreshChannelList), &QAction::trigger, Qt::QueuedConnection);
        break;
    case kCmdTrigger:
        OpenDialog<CTriggerInfoDlg>(camera);
        break;
    case kCmdStrobe:
        OpenDialog<CStrobeInfoDlg>(camera);
        break;
    case kCmdMotion:
        // Both picture dialogs take over the live view's current protocol and decode format; with
        // no live view set, the command does nothing.
        if (liveView_ != nullptr)
            OpenDialog<CMotionDetectionDlg>(camera, liveView_->Protocol(), liveView_->DecodeFormat());
        break;
    case kCmdPrivacyMask:
        if (liveView_ != nullptr)
            OpenDialog<CPrivacyMaskInfoDlg>(camera, liveView_->Protocol(), liveView_->DecodeFormat());
        break;
    default:
        break;
    }
}

void CCameraView::OnWebViewer()
{
    // The address came from the network: only a dotted IPv4 address opens.
    if (CCameraItem* camera = tree_->GetSelectedCameraItem())
        varkel::programs::OpenCameraWebPage(QString::fromStdString(camera->address));
}

} // namespace viewer
