/*
 * Names the dialog 100 and leaves its layout to the shared LayOutAboutBox, passing title, version
 * line and icon.
 */
#include "CAboutDlg.h"

#include "DialogHelpers.h"

namespace pallix {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    varkel::programkit::LayOutAboutBox(this, QStringLiteral("About Pallix"), QStringLiteral("Pallix, Version 1.0"),
                                       windowIcon());
}

} // namespace pallix
