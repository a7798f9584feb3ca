// "Privacy Mask Info.": the camera's privacy mask switch (written by Modify)
// and its mask regions over a live preview of channel 0; a drag on the
// preview offers a new region.
#pragma once

#include "CRegionDialog.h"

#include <QMetaType>

Q_DECLARE_METATYPE(ST_VARKEL_PRIVACY_MASK_REGION_INFO)

namespace viewer {

class CPrivacyMaskInfoDlg : public CRegionDialog {
    Q_OBJECT
public:
    // `method` and `decodeFormat` are the preview's stream settings.
    CPrivacyMaskInfoDlg(CCameraItem* camera, int32_t method, int32_t decodeFormat, QWidget* parent = nullptr);

private:
    void OnInitDialog();
    void OnRegionEnable();
    void OnModifyRegion();
    void OnOK();

    PreviewOverlay::Rect StoredRect(const QVariant& region) const override;
    int32_t StoredId(const QVariant& region) const override;
    void OverlayMode(PreviewOverlay& overlay) const override;
    VARKEL_RESULT DeleteOnCamera(int32_t id) override;
    void OnSelchangeRegion() override;
    void OnPreviewSelection(quint32 wParam, quint32 lParam) override;

    uint16_t switch_ = 0;       // not reported (IsNotReported): the camera has none
    int32_t aspectRatio_ = 0;   // read only
    // The switch was read and shown: only then does Modify write it.
    bool switchShown_ = false;
    QCheckBox* maskEnable_;
};

} // namespace viewer
