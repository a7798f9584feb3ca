/*
 * Loads the thermal controls of the current camera into a form and writes the changes back. The
 * constructor builds and connects the controls, then reads info_, with the version and the
 * capability flags, and after it value_, which ShowValues turns into control states by means of
 * those flags. For the lists and switches, being enabled also decides the way back: OnModify takes
 * the value of an enabled control and keeps the reported field of a greyed one. When the write
 * fails, the earlier record is restored and shown again. The correction and region dialogs get a
 * pointer to the same info_.
 */
#include "CThermalCtrlInfoDlg.h"

#include "CThermalCorrectionInfoDlg.h"
#include "CThermalRegionInfoDlg.h"
#include "CThermalTempInfoDlg.h"
#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "RecordControls.h"
#include "DialogLayout.h"
#include "ResultTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>

#include <initializer_list>
#include <utility>

using namespace varkel::programkit;

namespace {

// Capability bits of the camera's flags.
enum Bit {
    // These are positions in info_.apiEnabled, not masks: ColorBar stands for entry 2. The array
    // fixes the numbers, so the gaps must stay; entry 10, for one, is tested by the correction
    // dialog.
    ColorBar = 2, TemperatureDisplay = 3, Indicator = 4, CenterMark = 5, NucAutoMode = 7, NucTime = 8,
    TemperatureMode = 9, NoiseReduction = 11, EdgeEnhancement = 12, ColorInvert = 13, GainControl = 16,
    Palette = 17, TemperatureCorrection = 18
};

using Items = std::initializer_list<std::pair<const char*, int>>;

// Each item carries the number that the camera's field holds, so the record depends on the data
// and not on an item's place in the list. The list starts without a selection, so nothing looks
// chosen before a value is read.
QComboBox* DataList(int id, Items items)
{
    auto* combo = Named(new QComboBox, id);
    for (const auto& [text, data] : items)
        combo->addItem(QString::fromLatin1(text), data);
    combo->setCurrentIndex(-1);
    return combo;
}

// A one-based field: its item, usable when the camera has the capability
// and reported the value.
void ShowOneBased(QComboBox* combo, int32_t field, bool capable)
{
    // Zero counts as not reported and greys the list whatever the capability says. A noise filter
    // of 3 selects Middle, for example.
    SelectData(combo, field);
    combo->setEnabled(capable && field != 0);
}

void ShowSwitch(QCheckBox* box, int32_t field, bool capable)
{
    // The field is 0 when not reported, 1 for off and 2 for on, so only 2 ticks the box.
    box->setChecked(field == 2);
    box->setEnabled(capable && field != 0);
}

// The records are byte-packed: fields are passed and returned by value.
int32_t TakeOneBased(const QComboBox* combo, int32_t field)
{
    // A greyed list, or one without a selection, hands back the field as it was, so Modify does
    // not invent a value for a control the camera does not offer.
    return combo->isEnabled() && combo->currentIndex() >= 0 ? combo->currentData().toInt() : field;
}

int32_t TakeSwitch(const QCheckBox* box, int32_t field)
{
    // The reverse of ShowSwitch: 2 when ticked, 1 when not. A greyed box keeps the field, so an
    // unreported 0 does not turn into 1.
    return box->isEnabled() ? (box->isChecked() ? 2 : 1) : field;
}

// At namespace scope the list's items live as long as the program, so three lists can be filled
// from it.
const Items kOffToHigh = {{"Off", 1}, {"Low", 2}, {"Middle", 3}, {"High", 4}};

} // namespace

CThermalCtrlInfoDlg::CThermalCtrlInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("1289"));
    setWindowTitle(QStringLiteral("Thermal Ctrl Info"));
    DialogLayout form(this);
    // This limits only what can be typed, and an empty edit or a lone minus still passes. The
    // ranges are given in OnModify.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this);
    auto edit = [&](int id) {
        auto* e = Named(new QLineEdit, id);
        e->setValidator(digits);
        return e;
    };

    version_ = Named(new QLineEdit, 1127);
    version_->setReadOnly(true);
    form.Row(DialogLayout::kUnnamed, "Thermal Ver", version_);
    palette_ = DataList(1128, {{"Grey", 0}, {"Iron", 1}, {"Rainbow", 2}, {"GreyRed", 3}, {"Glowbow", 4}, {"Yellow", 5},
                           {"MidGrey", 6}});
    form.Row(DialogLayout::kUnnamed, "Palette", palette_);
    invert_ = Named(new QCheckBox(QStringLiteral("Color Invert")), 1021);
    form.Row(DialogLayout::kUnnamed, nullptr, invert_);
    manual_ = Named(new QRadioButton(QStringLiteral("Manual")), 1129);
    automatic_ = Named(new QRadioButton(QStringLiteral("Auto")), 1130);
    // One exclusive group, so checking either button in ShowValues unchecks the other.
    auto* gainGroup = new QButtonGroup(this);
    gainGroup->addButton(manual_, 0);
    gainGroup->addButton(automatic_, 1);
    form.Line("Gain Control", {manual_, automatic_});
    gainMin_ = edit(1131);
    form.Row(DialogLayout::kUnnamed, "Manual Gain Min ( 0 ~ 16383 )", gainMin_);
    gainMax_ = edit(1132);
    form.Row(DialogLayout::kUnnamed, "Manual Gain Max ( 0 ~ 16383 )", gainMax_);
    brightness_ = edit(1133);
    form.Row(DialogLayout::kUnnamed, "Brightness ( 0 ~ 100 )", brightness_);
    contrast_ = edit(1529);
    form.Row(DialogLayout::kUnnamed, "contrast ( 0 ~ 100 )", contrast_);
    temperatureMode_ = DataList(1134, {{"Normal", 1}, {"High", 2}});
    form.Row(DialogLayout::kUnnamed, "Temperature Mode", temperatureMode_);
    noiseFilter_ = DataList(1135, kOffToHigh);
    form.Row(DialogLayout::kUnnamed, "Noise Reduction Filter", noiseFilter_);
    edgeEnhancement_ = DataList(1138, kOffToHigh);
    form.Row(DialogLayout::kUnnamed, "Edge Enhancement", edgeEnhancement_);
    nucTime_ = DataList(1136, {{"Off", 1}, {"1 min", 2}, {"2 min", 3}, {"3 min", 4}, {"4 min", 5}, {"5 min", 6},
                           {"10 min", 7}, {"20 min", 8}, {"30 min", 9}, {"60 min", 10}});
    form.Row(DialogLayout::kUnnamed, "NUC Time", nucTime_);
    nucAuto_ = DataList(1137, kOffToHigh);
    form.Row(DialogLayout::kUnnamed, "NUC Auto(Sensitivity)", nucAuto_);
    showCenter_ = Named(new QCheckBox(QStringLiteral("Show Center")), 1025);
    showIndicator_ = Named(new QCheckBox(QStringLiteral("Show Indicator")), 1026);
    showTemperature_ = Named(new QCheckBox(QStringLiteral("Show Temperature")), 1023);
    showColorBar_ = Named(new QCheckBox(QStringLiteral("Show Color Bar")), 1024);
    for (QCheckBox* box : {showCenter_, showIndicator_, showTemperature_, showColorBar_})
        form.Row(DialogLayout::kUnnamed, nullptr, box);

    auto button = [&](int id, const char* text) {
        auto* b = Named(new QPushButton(QString::fromLatin1(text)), id);
        // Keeps Enter in an edit from pressing a button, which could send a command to the camera.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* modify = button(1530, "Modify");
    QPushButton* nuc = button(1630, "Set NUC");
    regionAlarm_ = button(1531, "Set Region/Alarm");
    correction_ = button(1532, "Thermal Correction");
    QPushButton* temperatures = button(1572, "Show Region Info.");
    form.ButtonRow({modify, nuc, regionAlarm_, correction_, temperatures}, {});
    connect(modify, &QPushButton::clicked, this, &CThermalCtrlInfoDlg::OnModify);
    connect(nuc, &QPushButton::clicked, this, &CThermalCtrlInfoDlg::OnSetNuc);
    // clicked is not emitted by setChecked, which is why ShowValues calls OnGainMode itself.
    connect(manual_, &QRadioButton::clicked, this, &CThermalCtrlInfoDlg::OnGainMode);
    connect(automatic_, &QRadioButton::clicked, this, &CThermalCtrlInfoDlg::OnGainMode);
    // The dialog lives only for this click and borrows info_, so it judges the capabilities by the
    // flags already read.
    connect(correction_, &QPushButton::clicked, this, [this] {
        CThermalCorrectionInfoDlg dialog(&info_, this);
        varkel::programs::ExecUnlessClosed(dialog, this);
    });
    connect(temperatures, &QPushButton::clicked, this, [this] {
        CThermalTempInfoDlg dialog(this);
        varkel::programs::ExecUnlessClosed(dialog, this);
    });
    connect(regionAlarm_, &QPushButton::clicked, this, [this] {
        CThermalRegionInfoDlg dialog(&info_, this);
        varkel::programs::ExecUnlessClosed(dialog, this);
    });

    // The record carries its own size, filled in before the call receives it.
    info_.size = sizeof info_;
    const VARKEL_RESULT infoRead =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetThermalCtrlInfo(CurrentCameraHandle(), &info_); });
    // Without the flags ShowValues could not decide what is usable, so the values are not read
    // either and the form stays as built.
    if (infoRead != VARKEL_SUCCESS) {
        ShowMessage(this, QStringLiteral("Could not get thermal ctrl info"));
        return;
    }
    version_->setText(QString::fromStdString(std::string(FieldText(info_.thermalVersion))));
    // Set before the second read, so the button follows the capability even when the values cannot
    // be read.
    correction_->setEnabled(Capable(TemperatureCorrection));
    const VARKEL_RESULT valueRead =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetThermalCtrlValue(CurrentCameraHandle(), &value_); });
    if (valueRead != VARKEL_SUCCESS) {
        ShowMessage(this, QStringLiteral("Could not get thermal ctrl value"));
        return;
    }
    ShowValues();
}

bool CThermalCtrlInfoDlg::Capable(int bit) const
{
    // The index is not checked here: callers must pass a position inside apiEnabled, as the Bit
    // constants are meant for.
    return info_.apiEnabled[bit] != 0;
}

void CThermalCtrlInfoDlg::ShowValues()
{
    const ST_VARKEL_THERMAL_CTRL_VALUE_INFO& v = value_;
    // The palette counts from zero, where 0 is Grey and a real choice. It therefore has no test
    // for zero, and the capability alone enables it.
    SelectData(palette_, v.palette);
    palette_->setEnabled(Capable(Palette));
    invert_->setChecked(v.invert == 2);
    invert_->setEnabled(Capable(ColorInvert) && v.invert != 0);

    (v.gainMode == 1 ? automatic_ : manual_)->setChecked(true);
    // A gain mode of 1 is Auto and 2 is Manual. An unreported 0 shows as Manual with both buttons
    // greyed.
    const bool gainUsable = Capable(GainControl) && v.gainMode != 0;
    manual_->setEnabled(gainUsable);
    automatic_->setEnabled(gainUsable);
    gainMin_->setText(QString::number(v.manualGainMin));
    gainMax_->setText(QString::number(v.manualGainMax));
    brightness_->setText(QString::number(v.brightness));
    contrast_->setText(QString::number(v.contrast));
    // Must follow the setChecked above, since it reads the button to decide on the gain edits.
    OnGainMode();

    ShowOneBased(temperatureMode_, v.temperatureMode, Capable(TemperatureMode));
    ShowOneBased(noiseFilter_, v.noiseFilter, Capable(NoiseReduction));
    ShowOneBased(edgeEnhancement_, v.edgeEnhancement, Capable(EdgeEnhancement));
    ShowOneBased(nucTime_, v.nucTime, Capable(NucTime));
    ShowOneBased(nucAuto_, v.nucAutoLevel, Capable(NucAutoMode));

    ShowSwitch(showCenter_, v.showCenter, Capable(CenterMark));
    ShowSwitch(showIndicator_, v.showIndicator, Capable(Indicator));
    ShowSwitch(showTemperature_, v.showTemperature, Capable(TemperatureDisplay));
    ShowSwitch(showColorBar_, v.showPalette, Capable(ColorBar));
}

void CThermalCtrlInfoDlg::OnGainMode()
{
    // The gain limits belong to Manual; brightness and contrast are left alone in both modes.
    const bool manual = manual_->isChecked();
    gainMin_->setEnabled(manual);
    gainMax_->setEnabled(manual);
}

void CThermalCtrlInfoDlg::OnModify()
{
    int32_t gainMin = 0, gainMax = 0, brightness = 0, contrast = 0;
    DataExchange dx(this);
    // Reads into locals, so value_ is still untouched if the entries do not pass. The bounds match
    // the labels of the form.
    dx.Integer(gainMin_, gainMin, 0, 16383)
        .Integer(gainMax_, gainMax, 0, 16383)
        .Integer(brightness_, brightness, 0, 100)
        .Integer(contrast_, contrast, 0, 100);
    if (!dx.Ok())
        return;

    // A full copy, because the fields below are changed in place before the camera has accepted
    // them.
    const ST_VARKEL_THERMAL_CTRL_VALUE_INFO saved = value_;
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO& v = value_;
    // This works for the zero-based palette too, as the helper returns the item's data: Iron gives
    // 1 and Grey gives 0.
    v.palette = TakeOneBased(palette_, v.palette);
    if (invert_->isEnabled())
        v.invert = invert_->isChecked() ? 2 : 1;
    // ShowValues enables or greys both buttons together, so asking one of them is enough.
    if (automatic_->isEnabled())
        v.gainMode = manual_->isChecked() ? 2 : 1;
    // The limits are stored in Auto as well, not only when Manual is chosen.
    v.manualGainMin = gainMin;
    v.manualGainMax = gainMax;
    if (brightness_->isEnabled())
        v.brightness = brightness;
    if (contrast_->isEnabled())
        v.contrast = contrast;
    v.temperatureMode = TakeOneBased(temperatureMode_, v.temperatureMode);
    v.noiseFilter = TakeOneBased(noiseFilter_, v.noiseFilter);
    v.edgeEnhancement = TakeOneBased(edgeEnhancement_, v.edgeEnhancement);
    v.nucTime = TakeOneBased(nucTime_, v.nucTime);
    v.nucAutoLevel = TakeOneBased(nucAuto_, v.nucAutoLevel);
    v.showCenter = TakeSwitch(showCenter_, v.showCenter);
    v.showIndicator = TakeSwitch(showIndicator_, v.showIndicator);
    v.showTemperature = TakeSwitch(showTemperature_, v.showTemperature);
    v.showPalette = TakeSwitch(showColorBar_, v.showPalette);

    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor([&] { return VARKEL_SetThermalCtrlValue(CurrentCameraHandle(), v); });
    if (!ReportChange(this, result)) {
        // The next Modify then starts again from the record as it was before the failed write, and
        // the form shows that record.
        value_ = saved;
        ShowValues();
    }
}

void CThermalCtrlInfoDlg::OnSetNuc()
{
    // A command without settings: value_ is neither read nor changed, and only the result is
    // reported.
    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor([&] { return VARKEL_ExeThermalNUC(CurrentCameraHandle()); });
    ReportChange(this, result);
}
