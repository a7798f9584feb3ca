// "About VarkelLiveViewer": the application icon, name and version.
#pragma once

#include <QDialog>

namespace viewer {

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

} // namespace viewer
