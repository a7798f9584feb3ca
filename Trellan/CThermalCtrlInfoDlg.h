// The thermal camera's entry dialog: its firmware version and the video
// controls of the thermal picture, each usable only when the camera reports
// the matching capability; writes them back, runs a non-uniformity
// correction and opens the further thermal dialogs.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CThermalCtrlInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CThermalCtrlInfoDlg(QWidget* parent = nullptr);

private:
    void ShowValues();
    void OnGainMode();
    void OnModify();
    void OnSetNuc();
    bool Capable(int bit) const;

    ST_VARKEL_THERMAL_CTRL_INFO info_{};
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO value_{};

    QLineEdit* version_ = nullptr;
    QComboBox* palette_ = nullptr;
    QCheckBox* invert_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QRadioButton* automatic_ = nullptr;
    QLineEdit* gainMin_ = nullptr;
    QLineEdit* gainMax_ = nullptr;
    QLineEdit* brightness_ = nullptr;
    QLineEdit* contrast_ = nullptr;
    QComboBox* temperatureMode_ = nullptr;
    QComboBox* noiseFilter_ = nullptr;
    QComboBox* edgeEnhancement_ = nullptr;
    QComboBox* nucTime_ = nullptr;
    QComboBox* nucAuto_ = nullptr;
    QCheckBox* showCenter_ = nullptr;
    QCheckBox* showIndicator_ = nullptr;
    QCheckBox* showTemperature_ = nullptr;
    QCheckBox* showColorBar_ = nullptr;
    QPushButton* regionAlarm_ = nullptr;
    QPushButton* correction_ = nullptr;
};
