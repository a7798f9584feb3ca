// "Motion Detection": the camera's motion detector (its settings, written by
// Modify) and its regions over a live preview of channel 0; a drag on the
// preview offers a new region.
#pragma once

#include "CRegionDialog.h"

#include <QMetaType>

class QCheckBox;
class QComboBox;
class QRadioButton;

Q_DECLARE_METATYPE(ST_VARKEL_MOTION_REGION_INFO)

namespace viewer {

class CMotionDetectionDlg : public CRegionDialog {
    Q_OBJECT
public:
    // `method` and `decodeFormat` are the preview's stream settings.
    CMotionDetectionDlg(CCameraItem* camera, int32_t method, int32_t decodeFormat, QWidget* parent = nullptr);

    // Radio index of the region type.
    enum RegionType { kGrid = 0, kRoi = 1 };

private:
    // The detector's 32-bit values, in the order of their edits.
    enum Value {
        kSamplingInterval,
        kStartTriggerTime,
        kEndTriggerTime,
        kMinObjectSize,
        kMaxObjectSize,
        kRowGranularity,
        kColumnGranularity,
        kMinHorizontalResolution,
        kMinVerticalResolution,
        kValues
    };

    bool OnInitDialog();
    // The edits, checks and radios into the held values; false (after the
    // prompt) on the first edit that is not an integer.
    bool ReadControls();
    void PutDetectorValues();
    void PutRegionValues();
    void OnEnable();
    void OnRegionType();
    void OnGranularityEdited(Value which);
    void OnRegionEnable();
    void OnModifyRegion();
    void OnOK();

    PreviewOverlay::Rect StoredRect(const QVariant& region) const override;
    int32_t StoredId(const QVariant& region) const override;
    void OverlayMode(PreviewOverlay& overlay) const override;
    VARKEL_RESULT DeleteOnCamera(int32_t id) override;
    void OnSelchangeRegion() override;
    void OnPreviewSelection(quint32 wParam, quint32 lParam) override;

    // The camera's field of a value, and whether it reported it.
    uint32_t CameraValue(Value which) const;
    bool Reported(Value which) const;

    ST_VARKEL_MOTION_INFO motion_{};
    std::array<int32_t, kValues> values_{};
    int16_t sensitivityLevel_ = 0;
    int16_t detectionThreshold_ = 0;
    int regionType_ = kRoi;

    QComboBox* motionId_;
    QCheckBox* motionEnable_;
    std::array<QLineEdit*, kValues> edits_{};
    QComboBox* direction_;
    QRadioButton* grid_;
    QRadioButton* roi_;
    QCheckBox* maskEnable_;
    QLineEdit* sensitivityEdit_;
    QLineEdit* thresholdEdit_;
};

} // namespace viewer
