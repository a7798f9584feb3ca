// "About Ludrik": the icon, the program's name and version, and OK.
#pragma once

#include <QDialog>

namespace ludrik {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace ludrik
