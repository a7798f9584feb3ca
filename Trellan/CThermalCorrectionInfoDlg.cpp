/*
 * Shows the current camera's correction record and writes changes back. The constructor builds the
 * form and reads the record into correct_, ShowRecord copies it to the controls, and ApplyEnable
 * then settles which edits are usable. OnModify goes the other way: it collects the typed values,
 * puts them in correct_ and sends that, keeping the former record so that a failed write can
 * restore both record and form.
 */
#include "CThermalCorrectionInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "NumberText.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace varkel::programkit;

namespace {

// An index into apiEnabled; a nonzero entry there means that the camera has the feature.
constexpr int kDistanceCorrectionBit = 10;

QLineEdit* Edit(int id)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::number(id));
    return edit;
}

// The class library shows a float member with up to six significant digits.
QString FloatText(float value)
{
    // Six digits hide the rounding of a float: 0.95 is held as 0.949999988 and still shows as
    // 0.95.
    return QString::fromStdString(GeneralText(value, 6));
}

} // namespace

CThermalCorrectionInfoDlg::CThermalCorrectionInfoDlg(const ST_VARKEL_THERMAL_CTRL_INFO* info, QWidget* parent)
    : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("1290"));
    setWindowTitle(QStringLiteral("Thermal Correction Info"));
    DialogLayout form(this);
    enabled_ = new QCheckBox(QStringLiteral("Enable"));
    enabled_->setObjectName(QStringLiteral("1331"));
    form.Row(DialogLayout::kUnnamed, nullptr, enabled_);
    emissivity_ = Edit(1531);
    form.Row(DialogLayout::kUnnamed, "Emissivity ( 0.00 ~ 1.00 )", emissivity_);
    transmission_ = Edit(1532);
    form.Row(DialogLayout::kUnnamed, "Transmission ( 0.00 ~ 1.00 )", transmission_);
    atmosphere_ = Edit(1533);
    form.Row(DialogLayout::kUnnamed, "Atmosphere ( -50.0 ~ 100.0 )", atmosphere_);
    zeroOffset_ = Edit(1535);
    form.Row(DialogLayout::kUnnamed, "Zero Offset ( -20.0 ~ 20.0 )", zeroOffset_);
    distance_ = Edit(1534);
    form.Row(DialogLayout::kUnnamed, "Distance Correction ( 0 ~ 100 )", distance_);
    auto* modify = new QPushButton(QStringLiteral("Modify"));
    modify->setObjectName(QStringLiteral("1530"));
    // Otherwise Enter in one of the edits could press Modify and write to the camera.
    modify->setAutoDefault(false);
    form.Row(DialogLayout::kUnnamed, nullptr, modify);
    // clicked comes from the user only, not from setChecked, so code that calls ShowRecord must
    // call ApplyEnable itself afterwards.
    connect(enabled_, &QCheckBox::clicked, this, &CThermalCorrectionInfoDlg::ApplyEnable);
    connect(modify, &QPushButton::clicked, this, &CThermalCorrectionInfoDlg::OnModify);

    // A null info_ counts as a camera without distance correction.
    distance_->setEnabled(info_ != nullptr && info_->apiEnabled[kDistanceCorrectionBit] != 0);
    ShowRecord();  // the zeros until the camera answers
    const VARKEL_RESULT read =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetThermalCorrectInfo(CurrentCameraHandle(), &correct_); });
    if (read != VARKEL_SUCCESS) {
        // Drops whatever the failed read may have left, so the record matches the zeros already on
        // the form.
        correct_ = {};
        ShowMessage(this, QStringLiteral("Could not get thermal correct info"));
        return;
    }
    ShowRecord();
    ApplyEnable();
}

void CThermalCorrectionInfoDlg::ShowRecord()
{
    enabled_->setChecked(correct_.enabled != 0);
    emissivity_->setText(FloatText(correct_.emissivity));
    transmission_->setText(FloatText(correct_.transmission));
    atmosphere_->setText(FloatText(correct_.atmosphere));
    zeroOffset_->setText(FloatText(correct_.zeroOffset));
    distance_->setText(QString::number(correct_.distCorrection));
}

void CThermalCorrectionInfoDlg::ApplyEnable()
{
    const bool on = enabled_->isChecked();
    for (QLineEdit* edit : {emissivity_, transmission_, atmosphere_, zeroOffset_})
        edit->setEnabled(on);
    // Needs both the tick and the capability: with entry 10 at zero the edit stays grey even when
    // the box is ticked.
    distance_->setEnabled(on && info_ != nullptr && info_->apiEnabled[kDistanceCorrectionBit] != 0);
}

void CThermalCorrectionInfoDlg::OnModify()
{
    // The record is byte-packed: the exchange works on aligned copies.
    float emissivity = 0, transmission = 0, atmosphere = 0, zeroOffset = 0;
    int32_t distance = 0;
    DataExchange dx(this);
    // The bounds repeat those in the labels, so the two must change together. Ok is asked once
    // after all five, before correct_ is touched.
    dx.Number(emissivity_, emissivity, 0.0f, 1.0f)
        .Number(transmission_, transmission, 0.0f, 1.0f)
        .Number(atmosphere_, atmosphere, -50.0f, 100.0f)
        .Number(zeroOffset_, zeroOffset, -20.0f, 20.0f)
        .Integer(distance_, distance, 0, 100);
    if (!dx.Ok())
        return;
    // Filled by position, so the values must follow the member order of the record; two floats
    // swapped here would still compile.
    const ST_VARKEL_THERMAL_CORRECT_INFO typed{enabled_->isChecked() ? 1 : 0, emissivity, transmission, atmosphere,
                                               zeroOffset, distance};

    // Kept for the failure path below, as correct_ already holds the new values when the write is
    // made.
    const ST_VARKEL_THERMAL_CORRECT_INFO saved = correct_;
    correct_ = typed;
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetThermalCorrectInfo(CurrentCameraHandle(), correct_); });
    if (!ReportChange(this, result)) {
        correct_ = saved;
        ShowRecord();
        // The restored tick may differ from the one the user had set, so the edits are enabled or
        // greyed anew.
        ApplyEnable();
    }
}
