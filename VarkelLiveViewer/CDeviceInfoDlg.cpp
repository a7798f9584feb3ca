/*
 * Shows a camera's identity record in six edits and sends a changed name back to the camera. The
 * constructor builds the edits and then reads the record once through CameraCall. One index ties a
 * label, an edit and a record field together, so their orders must agree. OnOK checks the name and
 * passes the result of the write to EndOrReport.
 */
#include "CDeviceInfoDlg.h"

#include "CCameraItem.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "EditWidth.h"

#include <QLineEdit>
#include <QPushButton>

namespace viewer {

using varkel::programkit::ShowMessage;

namespace {

constexpr int kNameLength = 99;

} // namespace

CDeviceInfoDlg::CDeviceInfoDlg(CCameraItem* camera, QWidget* parent) : CCameraDialog(camera, parent)
{
    setWindowTitle(QStringLiteral("Device Info."));
    setSizeGripEnabled(true);

    // The edits widen with the dialog; the buttons stay in the bottom-right corner.
    DialogLayout form(this);
    DialogLayout group = form.Group(nullptr, 1009);
    const char* const labels[] = {"Name", "ID", "Model", "Serial Number", "Mac Address", "Firmware Version"};
    for (int i = 0; i < 6; ++i) {
        edits_[i] = group.Edit(1003 + i, labels[i]);
        // Only the name, index 0, can be edited; the other five edits just show what the camera
        // reports.
        edits_[i]->setEnabled(i == 0);
    }

    QPushButton* modify = form.ModifyCancel();
    connect(modify, &QPushButton::clicked, this, &CDeviceInfoDlg::OnOK);

    loaded_ = OnInitDialog();
}

bool CDeviceInfoDlg::OnInitDialog()
{
    // When the read fails, no edit is filled and the constructor stores false in loaded_.
    if (CameraCall(camera_, [this](void* handle) { return VARKEL_GetDeviceInfo(handle, &device_); }) != VARKEL_SUCCESS)
        return false;
    const QString texts[] = {FieldString(device_.deviceName),   FieldString(device_.deviceID),
                             FieldString(device_.model),        FieldString(device_.serialNumber),
                             FieldString(device_.macAddress),   FieldString(device_.firmwareVersion)};
    for (size_t i = 0; i < edits_.size(); ++i) {
        edits_[i]->setText(texts[i]);
        // Each text shows whole (an ID is a 36-character UUID).
        varkel::programs::WidenToText(edits_[i]);
    }
    edits_[0]->setMaxLength(kNameLength);
    return true;
}

void CDeviceInfoDlg::OnOK()
{
    const QString name = edits_[0]->text();
    if (name.isEmpty()) {
        ShowMessage(this, QStringLiteral("Incorrect device name"));
        return;
    }
    // The length passed on is in UTF-8 bytes, not characters: "é" is one character but counts 2.
    const QByteArray bytes = name.toUtf8();
    EndOrReport(this, CameraCall(camera_, [&](void* handle) {
                    return VARKEL_SetDeviceName(handle, bytes.constData(), static_cast<int32_t>(bytes.size()));
                }),
                QStringLiteral("Could not modify device name"));
}

} // namespace viewer
