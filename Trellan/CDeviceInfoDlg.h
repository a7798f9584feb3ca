// "Camera Info": the current camera's identity, read when the dialog opens,
// with its name the one thing that can be changed.
#pragma once

#include <QDialog>

#include "VarkelCtrl.h"

class QLineEdit;

class CDeviceInfoDlg : public QDialog {
    Q_OBJECT
public:
    // Reads the identity at once (a failure is shown and leaves the edits
    // empty; the dialog stays usable).
    explicit CDeviceInfoDlg(QWidget* parent = nullptr);

    void OnModify();

private:
    void OnInitDialog();

    ST_VARKEL_DEVICE_INFO info_{};
    QLineEdit* name_;
    QLineEdit* id_;
    QLineEdit* model_;
    QLineEdit* serial_;
    QLineEdit* mac_;
    QLineEdit* firmware_;
};
