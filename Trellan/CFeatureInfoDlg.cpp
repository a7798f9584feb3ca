#include "CFeatureInfoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "ResultTexts.h"
#include "TrellanControls.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

void Empty(QLineEdit* edit)
{
    edit->clear();
    edit->setEnabled(false);
}

} // namespace

CFeatureInfoDlg::CFeatureInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Feature Info"));
    auto* layout = new QVBoxLayout(this);

    auto* feature = new QGroupBox(QStringLiteral("Video Feature"), this);
    auto* featureGrid = new QGridLayout(feature);
    id_ = MakeEdit(feature, 1163, true);
    inputPort_ = MakeEdit(feature, 1172, true);
    AddRow(featureGrid, QStringLiteral("ID"), id_);
    AddRow(featureGrid, QStringLiteral("Input Port"), inputPort_);
    layout->addWidget(feature);

    auto* adjust = new QGroupBox(QStringLiteral("Video Adjustment"), this);
    auto* adjustGrid = new QGridLayout(adjust);
    adjustGrid->addWidget(new QLabel(QStringLiteral("( gain : enable when exposure mode 'manual' )"), adjust), 0, 0,
                          1, 3);
    const auto level = [&](Level& l, const char* label, int sliderId, int editId,
                           uint32_t ST_VARKEL_FEATURE_INFO::*field) {
        l.slider = MakeSlider(adjust, sliderId);
        l.edit = MakeEdit(adjust, editId, true);
        l.field = field;
        AddRow(adjustGrid, QString::fromLatin1(label), l.slider, l.edit);
    };
    level(gain_, "gain", 1033, 1081, &ST_VARKEL_FEATURE_INFO::gainLevel);
    level(brightness_, "brightness", 1026, 1133, &ST_VARKEL_FEATURE_INFO::brightnessLevel);
    level(contrast_, "contrast", 1028, 1529, &ST_VARKEL_FEATURE_INFO::contrastLevel);
    level(sharpness_, "sharpness", 1029, 1079, &ST_VARKEL_FEATURE_INFO::sharpnessLevel);
    level(saturation_, "saturation", 1060, 1080, &ST_VARKEL_FEATURE_INFO::saturationLevel);
    level(hue_, "hue", 1027, 1077, &ST_VARKEL_FEATURE_INFO::hueLevel);
    gammaEnable_ = MakeCheck(adjust, 1021, QStringLiteral("enable"));
    AddRow(adjustGrid, QStringLiteral("gamma enable"), gammaEnable_);
    level(gamma_, "gamma", 1040, 1082, &ST_VARKEL_FEATURE_INFO::gammaCorrectionLevel);
    powerLine_ = MakeCombo(adjust, 1023, {});
    AddRow(adjustGrid, QStringLiteral("power line frequency"), powerLine_, new QLabel(QStringLiteral("hz"), adjust));
    whiteBalanceMode_ = MakeCombo(adjust, 1024, {});
    AddRow(adjustGrid, QStringLiteral("white balance mode "), whiteBalanceMode_);
    whiteBalanceLevel_ = MakeEdit(adjust, 1025);
    AddRow(adjustGrid, QStringLiteral("white balance level  ( 0 .. 100 ) "), whiteBalanceLevel_);
    layout->addWidget(adjust);

    auto* exposure = new QGroupBox(QStringLiteral("Exposure"), this);
    auto* exposureGrid = new QGridLayout(exposure);
    exposureMode_ = MakeCombo(exposure, 266, {});
    exposureTarget_ = MakeEdit(exposure, 1030);
    exposureAutoMin_ = MakeEdit(exposure, 1031);
    exposureAutoMax_ = MakeEdit(exposure, 1032);
    AddRow(exposureGrid, QStringLiteral("exposure mode"), exposureMode_);
    AddRow(exposureGrid, QStringLiteral("exposure target "), exposureTarget_,
           new QLabel(QStringLiteral("micro sec"), exposure));
    AddRow(exposureGrid, QStringLiteral("exposure auto min"), exposureAutoMin_,
           new QLabel(QStringLiteral("micro sec"), exposure));
    AddRow(exposureGrid, QStringLiteral("exposure auto max"), exposureAutoMax_,
           new QLabel(QStringLiteral("micro sec"), exposure));
    layout->addWidget(exposure);
    // Only these two take digits alone, as their class library edits do.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    whiteBalanceLevel_->setValidator(digits);
    exposureTarget_->setValidator(digits);

    auto* dayNight = new QGroupBox(QStringLiteral("DayNight filter"), this);
    auto* dayNightGrid = new QGridLayout(dayNight);
    dayNight_ = MakeCombo(dayNight, 1041, {});
    schedule_ = MakeCheck(dayNight, 1042, QStringLiteral("switch schedule"));
    beginTime_ = MakeEdit(dayNight, 1043);
    endTime_ = MakeEdit(dayNight, 1046);
    AddRow(dayNightGrid, QStringLiteral("DayNight Filter Type"), dayNight_);
    dayNightGrid->addWidget(schedule_, dayNightGrid->rowCount(), 0, 1, 2);
    AddRow(dayNightGrid, QStringLiteral("begin time"), beginTime_);
    AddRow(dayNightGrid, QStringLiteral("end time"), endTime_);
    layout->addWidget(dayNight);

    auto* modify = MakeButton(this, 1017, QStringLiteral("Modify"));
    layout->addWidget(modify);

    for (const Level* l : {&gain_, &brightness_, &contrast_, &sharpness_, &saturation_, &hue_, &gamma_})
        connect(l->slider, &QSlider::valueChanged, this, [this, l] { OnHScroll(*l); });
    connect(gammaEnable_, &QCheckBox::clicked, this, &CFeatureInfoDlg::OnGammaEnable);
    connect(exposureMode_, &QComboBox::activated, this, &CFeatureInfoDlg::OnExposureModeChange);
    connect(modify, &QPushButton::clicked, this, &CFeatureInfoDlg::OnModify);

    OnInitDialog();
}

void CFeatureInfoDlg::OnInitDialog()
{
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

void CFeatureInfoDlg::ShowFeatureInfo()
{
    id_->setText(FieldString(feature_.id));
    ShowText(inputPort_, feature_.inputPort);

    for (const Level* l : {&gain_, &gamma_, &brightness_, &contrast_, &sharpness_, &saturation_, &hue_}) {
        const uint32_t value = feature_.*(l->field);
        const bool present = static_cast<int32_t>(value) < 65535 && value != 0xFFFFFFFFu;
        const QSignalBlocker quiet(l->slider);
        l->slider->setValue(present ? static_cast<int>(value) : 0);
        l->slider->setEnabled(present);
    }
    gammaEnable_->setChecked(feature_.gammaCorrectionEnabled == 1);
    OnGammaEnable();
    for (const Level* l : {&gamma_, &hue_, &saturation_, &sharpness_, &gain_, &brightness_, &contrast_})
        SetEditNumber(l->edit, feature_.*(l->field));

    SelectComboItemByData(powerLine_, static_cast<uint16_t>(feature_.powerLineFrequencyMode), false);
    SelectComboItemByData(whiteBalanceMode_, static_cast<uint16_t>(feature_.whiteBalanceMode), false);
    SelectComboItemByData(exposureMode_, static_cast<uint16_t>(feature_.exposureMode), false);
    SetEditNumber(whiteBalanceLevel_, feature_.whiteBalanceLevel);
    SetEditNumber(exposureTarget_, feature_.exposureTarget);
    SetEditNumber(exposureAutoMin_, feature_.exposureAutoMin);
    SetEditNumber(exposureAutoMax_, feature_.exposureAutoMax);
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
    if (!dx.Ok())
        return;
    // Times the dialog emptied (schedule off or not reported) go back as the
    // camera gave them.
    if (beginTime_->isEnabled())
        TakeText(copy.beginTime, beginTime_);
    if (endTime_->isEnabled())
        TakeText(copy.endTime, endTime_);
    if (!IsNotReported(copy.switchScheduleEnabled))
        copy.switchScheduleEnabled = schedule_->isChecked() ? 1 : 0;
    ReportChange(this,
                 varkel::programs::UnderWaitCursor([&] { return VARKEL_SetFeatureInfo(CurrentCameraHandle(), copy); }));
}
