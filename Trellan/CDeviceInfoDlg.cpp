/*
 * Reads the camera's device record into info_, shows six of its texts and lets the user change the
 * name. OnModify puts the edited name into the same record and sends that field. The name's limit
 * is in UTF-8 bytes, so the edit is checked at each change of its text.
 */
#include "CDeviceInfoDlg.h"

#include "EditWidth.h"

#include <QLineEdit>
#include <QPushButton>

#include <cstring>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "SettingsFields.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// Read-only and not disabled, so that the user can still select and copy the text.
QLineEdit* ReadOnlyEdit(int id)
{
    auto* edit = Named(new QLineEdit, id);
    edit->setReadOnly(true);
    return edit;
}

// A name goes to the camera whole up to the 99 bytes the record holds
// (VARKEL_SetDeviceName): the edit takes no more, so that what it shows is
// what is sent.
constexpr qsizetype kStoredNameBytes = sizeof(ST_VARKEL_DEVICE_INFO::deviceName) - 1;

void HoldToStoredName(QLineEdit* edit)
{
    QString text = edit->text();
    if (text.toUtf8().size() <= kStoredNameBytes)
        return;
    // Drops from the end until the UTF-8 form fits: 50 times "é" is 100 bytes, so one goes and 98
    // bytes remain. The setText below emits textChanged and leads back here once; the check above
    // ends that second pass.
    while (text.toUtf8().size() > kStoredNameBytes)
        text.chop(1);
    edit->setText(text);
}

void ShowAsRead(QLineEdit* edit, std::string_view text)
{
    edit->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

CDeviceInfoDlg::CDeviceInfoDlg(QWidget* parent)
    : QDialog(parent), name_(Named(new QLineEdit, 1011)), id_(ReadOnlyEdit(1163)), model_(ReadOnlyEdit(1321)),
      serial_(ReadOnlyEdit(1322)), mac_(ReadOnlyEdit(1066)), firmware_(ReadOnlyEdit(1067))
{
    setWindowTitle(QStringLiteral("Camera Info"));
    DialogLayout form(this);
    DialogLayout group = form.Group("Device Info");
    group.Row(1011, "Name", name_);
    group.Row(1163, "ID", id_);
    group.Row(1321, "Model", model_);
    group.Row(1322, "Serial Number", serial_);
    group.Row(1066, "Mac Address", mac_);
    group.Row(1067, "Firmware Version", firmware_);
    auto* modify = MakeButton("Modify", 1021);
    group.AtRight(1021, modify);
    connect(modify, &QPushButton::clicked, this, &CDeviceInfoDlg::OnModify);
    // This limit counts characters, the handler below bytes: a plain ASCII name is stopped here, a
    // name with longer characters by the handler.
    name_->setMaxLength(static_cast<int>(kStoredNameBytes));
    connect(name_, &QLineEdit::textChanged, this, [this] { HoldToStoredName(name_); });
    OnInitDialog();
}

void CDeviceInfoDlg::OnInitDialog()
{
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetDeviceInfo(CurrentCameraHandle(), &info_); });
    if (!ReportRead(this, result)) {
        // Clears whatever a failed read may have left in the record; the edits stay empty.
        std::memset(&info_, 0, sizeof info_);
        return;
    }
    ShowAsRead(name_, FieldText(info_.deviceName));
    ShowAsRead(id_, FieldText(info_.deviceID));
    ShowAsRead(model_, FieldText(info_.model));
    ShowAsRead(serial_, FieldText(info_.serialNumber));
    ShowAsRead(mac_, FieldText(info_.macAddress));
    ShowAsRead(firmware_, FieldText(info_.firmwareVersion));
    // The camera's texts show whole (an ID is a 36-character UUID).
    for (QLineEdit* edit : {name_, id_, model_, serial_, mac_, firmware_})
        varkel::programs::WidenToText(edit);
}

void CDeviceInfoDlg::OnModify()
{
    CopyStringToBuffer(name_->text().toStdString(), info_.deviceName);
    // Measured in the record's field after the copy, so that the length fits the bytes sent. It
    // counts bytes and not characters: "Tür" gives 4.
    const auto length = static_cast<int32_t>(FieldText(info_.deviceName).size());
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetDeviceName(CurrentCameraHandle(), info_.deviceName, length); });
    if (result != 0)
        ShowFailure(this, result);
    else
        ShowMessage(this, QStringLiteral("Success!"));
}
