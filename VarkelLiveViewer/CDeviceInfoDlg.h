// "Device Info.": a camera's identity, and renaming the camera.
#pragma once

#include "VarkelCtrl.h"

#include "CCameraDialog.h"

#include <array>

class QLineEdit;

namespace viewer {

class CDeviceInfoDlg : public CCameraDialog {
    Q_OBJECT
public:
    CDeviceInfoDlg(CCameraItem* camera, QWidget* parent = nullptr);

private:
    bool OnInitDialog();
    void OnOK();

    ST_VARKEL_DEVICE_INFO device_{};
    // Name, id, model, serial number, MAC address, firmware version.
    std::array<QLineEdit*, 6> edits_{};
};

} // namespace viewer
