#include "CDeviceInfoDlg.h"

#include "CCameraItem.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "EditWidth.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace viewer {

using varkel::programkit::ShowMessage;

namespace {

constexpr int kNameLength = 99;

} // namespace

CDeviceInfoDlg::CDeviceInfoDlg(CCameraItem* camera, QWidget* parent) : CCameraDialog(camera, parent)
{
    setWindowTitle(QStringLiteral("Device Info."));
    setSizeGripEnabled(true);

    auto* group = Named(new QGroupBox(this), 1009);
    auto* grid = new QGridLayout(group);
    const char* const labels[] = {"Name", "ID", "Model", "Serial Number", "Mac Address", "Firmware Version"};
    for (int i = 0; i < 6; ++i) {
        edits_[i] = Named(new QLineEdit(group), 1003 + i);
        edits_[i]->setEnabled(i == 0);
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i]), group), i, 0);
        grid->addWidget(edits_[i], i, 1);
    }
    grid->setColumnStretch(1, 1);

    QPushButton* modify = nullptr;
    QBoxLayout* buttons = NewModifyCancelRow(this, &modify);
    connect(modify, &QPushButton::clicked, this, &CDeviceInfoDlg::OnOK);

    // The edits widen with the dialog; the buttons stay in the bottom-right corner.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
    layout->addLayout(buttons);

    loaded_ = OnInitDialog();
}

bool CDeviceInfoDlg::OnInitDialog()
{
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
    const QByteArray bytes = name.toUtf8();
    EndOrReport(this, CameraCall(camera_, [&](void* handle) {
                    return VARKEL_SetDeviceName(handle, bytes.constData(), static_cast<int32_t>(bytes.size()));
                }),
                QStringLiteral("Could not modify device name"));
}

} // namespace viewer
