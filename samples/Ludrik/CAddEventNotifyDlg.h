// Asks for a new notification of an event: its id, method, output port and
// interval. The record it fills is sent by the opener.
#pragma once

#include <QDialog>

#include "VarkelCtrl.h"

class QComboBox;
class QLineEdit;

class CAddEventNotifyDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAddEventNotifyDlg(QWidget* parent = nullptr);

    // Zeroed until OK took the controls.
    const ST_VARKEL_EVENT_NOTIFY_INFO& Record() const { return record_; }

private:
    void OnOK();

    QLineEdit* notifyId_;
    QComboBox* method_;
    QComboBox* outputPort_;
    QLineEdit* interval_;
    ST_VARKEL_EVENT_NOTIFY_INFO record_{};
};
