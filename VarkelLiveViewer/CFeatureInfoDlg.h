// "Feature Info.": a camera's video input settings (image levels, power-line
// frequency, white balance, exposure, day/night filter).
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace viewer {

class CCameraItem;

class CFeatureInfoDlg : public QDialog {
    Q_OBJECT
public:
    CFeatureInfoDlg(CCameraItem* camera, QWidget* parent = nullptr);

    // The sliders in order: gain, brightness, contrast, sharpness,
    // saturation, hue, gamma, white balance.
    enum Level { kGain, kBrightness, kContrast, kSharpness, kSaturation, kHue, kGamma, kWhiteBalance, kLevels };

private:
    void OnInitDialog();
    // The held values into the value labels, exposure and time edits.
    void PutValues();
    void OnHScroll(int level);
    void OnGammaEnable();
    void OnExposureModeChange();
    void OnOK();
    void ShowLevel(int level, uint32_t field);

    CCameraItem* camera_;
    ST_VARKEL_FEATURE_INFO feature_{};
    // Set once the camera's record has been read: only a read record is
    // written back, never the blank one.
    bool read_ = false;
    std::array<QSlider*, kLevels> sliders_{};
    std::array<QLabel*, kLevels> labels_{};
    std::array<int32_t, kLevels> levels_{};
    QCheckBox* gammaEnable_;
    QComboBox* powerLine_;
    QComboBox* whiteBalanceMode_;
    QComboBox* exposureMode_;
    QComboBox* dayNight_;
    QCheckBox* schedule_;
    std::array<QLineEdit*, 3> exposureEdits_{};   // target, auto min, auto max
    std::array<int32_t, 3> exposure_{};
    QLineEdit* beginEdit_;
    QLineEdit* endEdit_;
    QString beginTime_;
    QString endTime_;
};

} // namespace viewer
