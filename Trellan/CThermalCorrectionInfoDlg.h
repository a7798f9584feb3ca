// The thermal camera's radiometric correction: emissivity, transmission,
// atmosphere temperature, zero offset and distance correction.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

class CThermalCorrectionInfoDlg : public QDialog {
    Q_OBJECT
public:
    // `info` (the thermal control dialog's, valid while this one runs) tells
    // whether the camera has distance correction.
    explicit CThermalCorrectionInfoDlg(const ST_VARKEL_THERMAL_CTRL_INFO* info, QWidget* parent = nullptr);

private:
    void ShowRecord();
    void ApplyEnable();
    void OnModify();

    const ST_VARKEL_THERMAL_CTRL_INFO* info_;
    ST_VARKEL_THERMAL_CORRECT_INFO correct_{};
    QCheckBox* enabled_ = nullptr;
    QLineEdit* emissivity_ = nullptr;
    QLineEdit* transmission_ = nullptr;
    QLineEdit* atmosphere_ = nullptr;
    QLineEdit* zeroOffset_ = nullptr;
    QLineEdit* distance_ = nullptr;
};
