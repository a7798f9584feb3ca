/*
 * Shows a camera's video input settings and sends the user's changes back. The constructor builds
 * and connects the controls, then the camera's record is read once into feature_, from which
 * ShowFeatureInfo fills the form. Slider moves and a newly picked exposure mode go into feature_
 * at once; the other controls are read only when Modify is pressed. Modify lays the controls over
 * a copy of feature_ and sends it as one record, so nothing reaches the camera earlier.
 */
#include "CFeatureInfoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "ResultTexts.h"
#include "TrellanControls.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// Greying matters beyond looks: OnModify takes a time only from an enabled edit, so a text cleared
// here is not sent.
void Empty(QLineEdit* edit)
{
    edit->clear();
    edit->setEnabled(false);
}

} // namespace

CFeatureInfoDlg::CFeatureInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Feature Info"));
    // The exposure and the filter beside the adjustments: the dialog fits a
    // 1366x768 screen.
    DialogLayout form(this);
    DialogLayout feature = form.Group("Video Feature");
    id_ = MakeEdit(this, 1163, true);
    inputPort_ = MakeEdit(this, 1172, true);
    feature.Row(1163, "ID", id_);
    feature.Row(1172, "Input Port", inputPort_);

    DialogLayout adjust = form.Group("Video Adjustment");
    adjust.Row(DialogLayout::kUnnamed, nullptr,
               new QLabel(QStringLiteral("( gain : enable when exposure mode 'manual' )"), this));
    // Ties a slider and its number to one record field through a member pointer, so the loops can
    // treat all levels alike. A new level also needs a place in the lists of the constructor,
    // OnInitDialog and ShowFeatureInfo, and a line in OnModify.
    const auto level = [&](Level& l, const char* label, int sliderId, int editId,
                           uint32_t ST_VARKEL_FEATURE_INFO::*field) {
        l.slider = MakeSlider(this, sliderId);
        l.edit = MakeEdit(this, editId, true);
        l.field = field;
        adjust.RowWith(sliderId, label, l.slider, l.edit);
    };
    level(gain_, "gain", 1033, 1081, &ST_VARKEL_FEATURE_INFO::gainLevel);
    level(brightness_, "brightness", 1026, 1133, &ST_VARKEL_FEATURE_INFO::brightnessLevel);
    level(contrast_, "contrast", 1028, 1529, &ST_VARKEL_FEATURE_INFO::contrastLevel);
    level(sharpness_, "sharpness", 1029, 1079, &ST_VARKEL_FEATURE_INFO::sharpnessLevel);
    level(saturation_, "saturation", 1060, 1080, &ST_VARKEL_FEATURE_INFO::saturationLevel);
    level(hue_, "hue", 1027, 1077, &ST_VARKEL_FEATURE_INFO::hueLevel);
    gammaEnable_ = MakeCheck(this, 1021, QStringLiteral("enable"));
    adjust.Row(1021, "gamma enable", gammaEnable_);
    level(gamma_, "gamma", 1040, 1082, &ST_VARKEL_FEATURE_INFO::gammaCorrectionLevel);
    powerLine_ = MakeCombo(this, 1023, {});
    adjust.Row(1023, "power line frequency", powerLine_, "hz");
    whiteBalanceMode_ = MakeCombo(this, 1024, {});
    adjust.Row(1024, "white balance mode ", whiteBalanceMode_);
    whiteBalanceLevel_ = MakeEdit(this, 1025);
    adjust.Row(1025, "white balance level  ( 0 .. 100 ) ", whiteBalanceLevel_);

    DialogLayout right = form.Beside();
    DialogLayout exposure = right.Group("Exposure");
    exposureMode_ = MakeCombo(this, 266, {});
    exposureTarget_ = MakeEdit(this, 1030);
    exposureAutoMin_ = MakeEdit(this, 1031);
    exposureAutoMax_ = MakeEdit(this, 1032);
    exposure.Row(266, "exposure mode", exposureMode_);
    exposure.Row(1030, "exposure target ", exposureTarget_, "micro sec");
    exposure.Row(1031, "exposure auto min", exposureAutoMin_, "micro sec");
    exposure.Row(1032, "exposure auto max", exposureAutoMax_, "micro sec");
    // Only these two take digits alone, as their class library edits do.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    whiteBalanceLevel_->setValidator(digits);
    exposureTarget_->setValidator(digits);

    DialogLayout dayNight = right.Group("DayNight filter");
    dayNight_ = MakeCombo(this, 1041, {});
    schedule_ = MakeCheck(this, 1042, QStringLiteral("switch schedule"));
    beginTime_ = MakeEdit(this, 1043);
    endTime_ = MakeEdit(this, 1046);
    dayNight.Row(1041, "DayNight Filter Type", dayNight_);
    dayNight.Row(1042, nullptr, schedule_);
    dayNight.Row(1043, "begin time", beginTime_);
    dayNight.Row(1046, "end time", endTime_);

    QPushButton* modify = form.BottomButton(1017, "Modify");

    // The lambda copies a pointer to the Level member, so it stays valid as long as the dialog.
    // valueChanged also fires when code moves a slider, unlike the clicked and activated signals
    // below, so such code has to block it.
    for (const Level* l : {&gain_, &brightness_, &contrast_, &sharpness_, &saturation_, &hue_, &gamma_})
        connect(l->slider, &QSlider::valueChanged, this, [this, l] { OnHScroll(*l); });
    connect(gammaEnable_, &QCheckBox::clicked, this, &CFeatureInfoDlg::OnGammaEnable);
    connect(exposureMode_, &QComboBox::activated, this, &CFeatureInfoDlg::OnExposureModeChange);
    connect(modify, &QPushButton::clicked, this, &CFeatureInfoDlg::OnModify);

    OnInitDialog();
}

void CFeatureInfoDlg::OnInitDialog()
{
    // An item's position is the number OnModify sends: "outdoor", the fourth item, puts 3 into the
    // white balance mode. Reordering a list changes what the camera is told.
    const auto fill = [](QComboBox* combo, std::initializer_list<const char*> items) {
        combo->clear();
        for (const char* item : items)
            combo->addItem(QString::fromLatin1(item));
        combo->setCurrentIndex(0);
    };
    fill(powerLine_, {"50", "60"});
    fill(whiteBalanceMode_, {"manual", "auto", "indoor", "outdoor"});
    fill(exposureMode_, {"manual", "auto"});
    fill(dayNight_, {"day", "night", "auto"});
    schedule_->setChecked(false);
    for (const Level* l : {&gain_, &brightness_, &contrast_, &sharpness_, &saturation_, &hue_, &gamma_}) {
        const QSignalBlocker quiet(l->slider);
        l->slider->setValue(0);
    }
    gammaEnable_->setChecked(false);

    readResult_ =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetFeatureInfo(CurrentCameraHandle(), &feature_); });
    if (ReportRead(this, readResult_))
        ShowFeatureInfo();
}

// Order counts: the loop enables each slider by its own level, then OnGammaEnable and the auto
// exposure case narrow that for gamma and gain. This also runs after a change of exposure mode,
// where the loop gives the gain slider back once manual is picked.
void CFeatureInfoDlg::ShowFeatureInfo()
{
    id_->setText(FieldString(feature_.id));
    ShowText(inputPort_, feature_.inputPort);

    for (const Level* l : {&gain_, &gamma_, &brightness_, &contrast_, &sharpness_, &saturation_, &hue_}) {
        const uint32_t value = feature_.*(l->field);
        // Two marks stand for an unreported level. 65535 fails the first test; 0xFFFFFFFF is -1 as
        // a signed number, passes it and is caught only by the second. A level of 40 passes both.
        const bool present = static_cast<int32_t>(value) < 65535 && value != 0xFFFFFFFFu;
        // Unblocked, a moved slider would call OnHScroll and write its value into the record: an
        // unreported level, shown as 0, would lose its mark and pass for a real 0.
        const QSignalBlocker quiet(l->slider);
        l->slider->setValue(present ? static_cast<int>(value) : 0);
        l->slider->setEnabled(present);
    }
    gammaEnable_->setChecked(feature_.gammaCorrectionEnabled == 1);
    // setChecked sends no clicked signal, so the slider is brought in line by hand, once the box
    // has its state.
    OnGammaEnable();
    for (const Level* l : {&gamma_, &hue_, &saturation_, &sharpness_, &gain_, &brightness_, &contrast_})
        SetEditNumber(l->edit, feature_.*(l->field));

    // Narrowing to 16 bits turns 0xFFFFFFFF into 65535, so both marks reach the helper as the same
    // number.
    SelectComboItemByData(powerLine_, static_cast<uint16_t>(feature_.powerLineFrequencyMode), false);
    SelectComboItemByData(whiteBalanceMode_, static_cast<uint16_t>(feature_.whiteBalanceMode), false);
    SelectComboItemByData(exposureMode_, static_cast<uint16_t>(feature_.exposureMode), false);
    SetEditNumber(whiteBalanceLevel_, feature_.whiteBalanceLevel);
    SetEditNumber(exposureTarget_, feature_.exposureTarget);
    SetEditNumber(exposureAutoMin_, feature_.exposureAutoMin);
    SetEditNumber(exposureAutoMax_, feature_.exposureAutoMax);
    // Manual exposure works with the target, auto with min and max. Each case sets all three
    // edits, because the mode shown before may have left them otherwise.
    switch (feature_.exposureMode) {
    case 0:
        exposureTarget_->setEnabled(!IsNotReported(feature_.exposureTarget));
        exposureAutoMin_->setEnabled(false);
        exposureAutoMax_->setEnabled(false);
        break;
    case 1:
        exposureTarget_->setEnabled(false);
        exposureAutoMin_->setEnabled(!IsNotReported(feature_.exposureAutoMin));
        exposureAutoMax_->setEnabled(!IsNotReported(feature_.exposureAutoMax));
        gain_.slider->setEnabled(false);
        break;
    default:
        exposureTarget_->setEnabled(false);
        exposureAutoMin_->setEnabled(false);
        exposureAutoMax_->setEnabled(false);
        break;
    }

    SelectComboItemByData(dayNight_, static_cast<uint16_t>(feature_.dayNightFilterType), false);
    const bool filterReported = static_cast<int32_t>(feature_.dayNightFilterType) < 65535;
    const bool scheduleReported = static_cast<int32_t>(feature_.switchScheduleEnabled) < 65535;
    // The times are shown only with the schedule on. With it off the box stays usable but the
    // times are emptied; without a reported filter type or schedule the box is greyed too.
    if (filterReported && scheduleReported) {
        schedule_->setEnabled(true);
        schedule_->setChecked(feature_.switchScheduleEnabled == 1);
        if (feature_.switchScheduleEnabled == 1) {
            ShowText(beginTime_, feature_.beginTime);
            ShowText(endTime_, feature_.endTime);
        } else {
            Empty(beginTime_);
            Empty(endTime_);
        }
    } else {
        schedule_->setEnabled(false);
        schedule_->setChecked(false);
        Empty(beginTime_);
        Empty(endTime_);
    }
}

// The value goes into the record first and is shown from there. The move therefore survives a
// refill of the form, and OnModify finds the same number in the edit.
void CFeatureInfoDlg::OnHScroll(const Level& level)
{
    feature_.*(level.field) = static_cast<uint32_t>(level.slider->value());
    SetEditNumber(level.edit, feature_.*(level.field));
}

void CFeatureInfoDlg::OnGammaEnable()
{
    // A level the camera did not report stays greyed: moving the slider
    // would send a level the camera never had.
    gamma_.slider->setEnabled(gammaEnable_->isChecked() && !IsNotReported(feature_.gammaCorrectionLevel));
}

void CFeatureInfoDlg::OnExposureModeChange()
{
    // Stored before the refill, since ShowFeatureInfo chooses the edits to enable from the record,
    // not the combo. Picking "auto" stores 1 and so leads to its case 1.
    feature_.exposureMode = static_cast<uint32_t>(exposureMode_->currentIndex());
    ShowFeatureInfo();
}

void CFeatureInfoDlg::OnModify()
{
    if (readResult_ != VARKEL_SUCCESS) {
        ShowFailure(this, readResult_);
        return;
    }
    ST_VARKEL_FEATURE_INFO copy = feature_;
    TakeText(copy.inputPort, inputPort_);
    copy.gammaCorrectionEnabled = gammaEnable_->isChecked() ? 1 : 0;
    DataExchange dx(this);
    const auto number = [&dx](uint32_t& field, QLineEdit* edit) { field = dx.Reported(edit, field); };
    number(copy.gammaCorrectionLevel, gamma_.edit);
    number(copy.hueLevel, hue_.edit);
    number(copy.saturationLevel, saturation_.edit);
    number(copy.sharpnessLevel, sharpness_.edit);
    number(copy.gainLevel, gain_.edit);
    number(copy.brightnessLevel, brightness_.edit);
    number(copy.contrastLevel, contrast_.edit);
    number(copy.whiteBalanceLevel, whiteBalanceLevel_);
    // Writes the chosen position only over a reported setting. With "indoor" chosen, a reported
    // white balance mode becomes 2, while an unreported one keeps its mark.
    const auto choice = [](uint32_t& field, const QComboBox* combo) {
        const int index = ChosenIndex(combo);
        if (!IsNotReported(field) && index >= 0)
            field = static_cast<uint32_t>(index);
    };
    choice(copy.powerLineFrequencyMode, powerLine_);
    choice(copy.whiteBalanceMode, whiteBalanceMode_);
    choice(copy.exposureMode, exposureMode_);
    number(copy.exposureTarget, exposureTarget_);
    number(copy.exposureAutoMin, exposureAutoMin_);
    number(copy.exposureAutoMax, exposureAutoMax_);
    choice(copy.dayNightFilterType, dayNight_);
    // One test covers all the numbers read through dx. Leaving here drops the copy, so feature_
    // and the camera stay as they were.
    if (!dx.Ok())
        return;
    // Times the dialog emptied (schedule off or not reported) go back as the
    // camera gave them.
    if (beginTime_->isEnabled())
        TakeText(copy.beginTime, beginTime_);
    if (endTime_->isEnabled())
        TakeText(copy.endTime, endTime_);
    // An unreported schedule shows as an unticked box; without this test its mark would be
    // overwritten with 0.
    if (!IsNotReported(copy.switchScheduleEnabled))
        copy.switchScheduleEnabled = schedule_->isChecked() ? 1 : 0;
    ReportChange(this,
                 varkel::programs::UnderWaitCursor([&] { return VARKEL_SetFeatureInfo(CurrentCameraHandle(), copy); }));
}
