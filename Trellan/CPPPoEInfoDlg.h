// The camera's PPPoE account: the user name is read at start, the name and
// a typed password are written by Modify.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class CPPPoEInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPPPoEInfoDlg(QWidget* parent = nullptr);

private:
    void OnInitDialog();
    void OnModify();

    QLineEdit* userName_;
    QLineEdit* password_;
    QPushButton* modify_;
};
