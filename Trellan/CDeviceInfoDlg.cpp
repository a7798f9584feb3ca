#include "CDeviceInfoDlg.h"

#include "EditWidth.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "SettingsFields.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

QLineEdit* ReadOnlyEdit(int id)
{
    auto* edit = Named(new QLineEdit, id);
    edit->setReadOnly(true);
    return edit;
}

// The camera keeps the first 31 bytes of a name (VARKEL_SetDeviceName): the
// edit takes no more, so that what it shows is what is kept.
constexpr qsizetype kStoredNameBytes = 31;

void HoldToStoredName(QLineEdit* edit)
{
    QString text = edit->text();
    if (text.toUtf8().size() <= kStoredNameBytes)
        return;
    while (text.toUtf8().size() > kStoredNameBytes)
        text.chop(1);
    edit->setText(text);
}

void ShowText(QLineEdit* edit, std::string_view text)
{
    edit->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

} // namespace

CDeviceInfoDlg::CDeviceInfoDlg(QWidget* parent)
    : QDialog(parent), name_(Named(new QLineEdit, 1011)), id_(ReadOnlyEdit(1163)), model_(ReadOnlyEdit(1321)),
      serial_(ReadOnlyEdit(1322)), mac_(ReadOnlyEdit(1066)), firmware_(ReadOnlyEdit(1067))
{
    setWindowTitle(QStringLiteral("Camera Info"));
    auto* group = new QGroupBox(QStringLiteral("Device Info"));
    auto* grid = new QGridLayout(group);
    AddRow(grid, 0, "Name", name_);
    AddRow(grid, 1, "ID", id_);
    AddRow(grid, 2, "Model", model_);
    AddRow(grid, 3, "Serial Number", serial_);
    AddRow(grid, 4, "Mac Address", mac_);
    AddRow(grid, 5, "Firmware Version", firmware_);
    auto* modify = MakeButton("Modify", 1021);
    grid->addWidget(modify, 6, 1, Qt::AlignRight);
    connect(modify, &QPushButton::clicked, this, &CDeviceInfoDlg::OnModify);
    name_->setMaxLength(static_cast<int>(kStoredNameBytes));
    connect(name_, &QLineEdit::textChanged, this, [this] { HoldToStoredName(name_); });
    (new QVBoxLayout(this))->addWidget(group);
    OnInitDialog();
}

void CDeviceInfoDlg::OnInitDialog()
{
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetDeviceInfo(CurrentCameraHandle(), &info_); });
    if (!ReportRead(this, result)) {
        std::memset(&info_, 0, sizeof info_);
        return;
    }
    ShowText(name_, FieldText(info_.deviceName));
    ShowText(id_, FieldText(info_.deviceID));
    ShowText(model_, FieldText(info_.model));
    ShowText(serial_, FieldText(info_.serialNumber));
    ShowText(mac_, FieldText(info_.macAddress));
    ShowText(firmware_, FieldText(info_.firmwareVersion));
    // The camera's texts show whole (an ID is a 36-character UUID).
    for (QLineEdit* edit : {name_, id_, model_, serial_, mac_, firmware_})
        varkel::programs::WidenToText(edit);
}

void CDeviceInfoDlg::OnModify()
{
    CopyStringToBuffer(EditText(name_), info_.deviceName);
    const auto length = static_cast<int32_t>(FieldText(info_.deviceName).size());
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetDeviceName(CurrentCameraHandle(), info_.deviceName, length); });
    if (result != 0)
        ShowFailure(this, result);
    else
        ShowMessage(this, QStringLiteral("Success!"));
}
