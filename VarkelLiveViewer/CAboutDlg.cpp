/*
 * Fills the about box entirely within its constructor by handing the window title, the version
 * line and the application icon to a shared layout helper.
 */
#include "CAboutDlg.h"

#include "DialogHelpers.h"
#include "ViewerImages.h"

namespace viewer {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    varkel::programkit::LayOutAboutBox(this, QStringLiteral("About VarkelLiveViewer"),
                                       QStringLiteral("VarkelLiveViewer, Version 3.1.2.0"),
                                       ViewerImages::ApplicationIcon());
}

} // namespace viewer
