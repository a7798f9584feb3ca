/*
 * Hands the title, version line and window icon to the shared helper that lays out the box.
 */
#include "CAboutDlg.h"

#include "DialogHelpers.h"

namespace trellan {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    varkel::programkit::LayOutAboutBox(this, QStringLiteral("About Trellan"), QStringLiteral("Trellan, Version 1.0"),
                                       windowIcon());
}

} // namespace trellan
