/*
 * Builds the About box by handing the title, version line and window icon to the shared layout
 * helper.
 */
#include "CAboutDlg.h"

#include "DialogHelpers.h"

namespace ludrik {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("100"));
    varkel::programkit::LayOutAboutBox(this, QStringLiteral("About Ludrik"), QStringLiteral("Ludrik, Version 1.0"),
                                       windowIcon());
}

} // namespace ludrik
