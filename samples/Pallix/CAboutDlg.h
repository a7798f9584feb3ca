// "About Pallix": the icon, the program's name and version, and OK.
#pragma once

#include <QDialog>

namespace pallix {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace pallix
