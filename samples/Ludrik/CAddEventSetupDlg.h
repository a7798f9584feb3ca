// Asks for a new event of the camera: its id, type, input port and
// description. The record it fills is sent by the opener.
#pragma once

#include <QDialog>

#include "VarkelCtrl.h"

class QComboBox;
class QLineEdit;

class CAddEventSetupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAddEventSetupDlg(QWidget* parent = nullptr);

    // Zeroed until OK took the controls.
    const ST_VARKEL_EVENT_SETUP_INFO& Record() const { return record_; }

private:
    void OnOK();

    QLineEdit* eventId_;
    QComboBox* eventType_;
    QComboBox* inputPort_;
    QLineEdit* description_;
    ST_VARKEL_EVENT_SETUP_INFO record_{};
};
