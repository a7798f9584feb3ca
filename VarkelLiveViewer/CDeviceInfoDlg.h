// "Device Info.": a camera's identity, and renaming the camera.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <array>

class QLineEdit;

namespace viewer {

class CCameraItem;

class CDeviceInfoDlg : public QDialog {
    Q_OBJECT
public:
    CDeviceInfoDlg(CCameraItem* camera, QWidget* parent = nullptr);

    // False when the camera could not be read: the dialog then closes as
    // soon as it is shown, without a message.
    bool Loaded() const { return loaded_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool OnInitDialog();
    void OnOK();

    CCameraItem* camera_;
    ST_VARKEL_DEVICE_INFO device_{};
    // Name, id, model, serial number, MAC address, firmware version.
    std::array<QLineEdit*, 6> edits_{};
    bool loaded_ = false;
};

} // namespace viewer
