/*
 * Hosts the tiles control over its whole client area and holds the settings the viewers use. The
 * control gets pointers to those settings, so it sees a setter's change the next time it reads
 * them.
 */
#include "CVarkelLiveViewerView.h"

#include "CSnapShotPathDlg.h"
#include "CVarkelUITilesCtrl.h"
#include "ProgramFolders.h"

namespace viewer {

CVarkelLiveViewerView::CVarkelLiveViewerView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LiveView"));
    // Snapshots go to the per-user data folder until the user picks another.
    options_.SetFolder(varkel::programs::ProgramFolders().DataFolder().toStdString());
    tiles_ = new CVarkelUITilesCtrl(&protocol_, &decodeFormat_, &options_, this);
    tiles_->setGeometry(rect());
    setFocusProxy(tiles_);
}

CVarkelLiveViewerView::~CVarkelLiveViewerView()
{
    // The child control is deleted only by the QWidget destructor, after options_ has gone, so the
    // streams are stopped here first.
    OnStopAll();
}

void CVarkelLiveViewerView::OnPlayAll()
{
    tiles_->RestartAll();
}

void CVarkelLiveViewerView::OnStopAll()
{
    tiles_->StopAll();
}

void CVarkelLiveViewerView::OnSnapShotPath()
{
    CSnapShotPathDlg dialog(SnapshotFolder(), this);
    if (dialog.exec() == QDialog::Accepted)
        SetSnapshotFolder(dialog.GetPath());
}

void CVarkelLiveViewerView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    tiles_->setGeometry(rect());
}

void CVarkelLiveViewerView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    tiles_->setFocus();
}

} // namespace viewer
