// The camera's video input settings: levels on sliders with their numbers
// beside them, white balance, exposure and the day/night filter.
#pragma once

#include <QDialog>

#include "VarkelCtrl.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;

class CFeatureInfoDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFeatureInfoDlg(QWidget* parent = nullptr);

private:
    // A level: its slider, its read-only number and its record field.
    struct Level {
        QSlider* slider = nullptr;
        QLineEdit* edit = nullptr;
        uint32_t ST_VARKEL_FEATURE_INFO::*field = nullptr;
    };

    void OnInitDialog();
    void ShowFeatureInfo();
    void OnHScroll(const Level& level);
    void OnGammaEnable();
    void OnExposureModeChange();
    void OnModify();

    // The camera's record as read, changed by the sliders and the exposure mode.
    ST_VARKEL_FEATURE_INFO feature_{};
    // The last read's failure; Modify sends nothing until a read succeeded,
    // so a failed read never writes the defaults over the camera's settings.
    VARKEL_RESULT readResult_ = VARKEL_FAIL;

    QLineEdit* id_;
    QLineEdit* inputPort_;
    Level gain_, brightness_, contrast_, sharpness_, saturation_, hue_, gamma_;
    QCheckBox* gammaEnable_;
    QComboBox* powerLine_;
    QComboBox* whiteBalanceMode_;
    QLineEdit* whiteBalanceLevel_;
    QComboBox* exposureMode_;
    QLineEdit* exposureTarget_;
    QLineEdit* exposureAutoMin_;
    QLineEdit* exposureAutoMax_;
    QComboBox* dayNight_;
    QCheckBox* schedule_;
    QLineEdit* beginTime_;
    QLineEdit* endTime_;
};
