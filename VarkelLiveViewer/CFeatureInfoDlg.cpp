/*
 * Edits a camera's video settings through one record, read when the dialog is built and written
 * back when the user confirms. Levels, exposure times and switch times pass from feature_ into
 * held copies and from there into the controls; OnOK puts them into a copy of the record. Fields
 * marked as not reported are mostly shown disabled and keep their marker on the way back. Slider
 * signals are blocked during loading, so that positioning a slider does not overwrite a held
 * value.
 */
#include "CFeatureInfoDlg.h"

#include "CCameraItem.h"
#include "DataExchange.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "EditWidth.h"
#include "ResultTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

namespace viewer {

using varkel::programkit::CopyStringToBuffer;
using varkel::programkit::DataExchange;
using varkel::programkit::FieldText;
using varkel::programkit::ShowMessage;

CFeatureInfoDlg::CFeatureInfoDlg(CCameraItem* camera, QWidget* parent) : QDialog(parent), camera_(camera)
{
    setWindowTitle(QStringLiteral("Feature Info."));

    // One index ties a slider, its value label and its held number together; the slot captures it
    // by value because the connection outlives this call. The label's minimum width fits five
    // digits, so the row does not shift as the number grows.
    auto addSlider = [this](DialogLayout& rows, int level, const char* label, int sliderId, int labelId) {
        sliders_[level] = new QSlider(Qt::Horizontal, this);
        sliders_[level]->setTickPosition(QSlider::NoTicks);
        labels_[level] = Named(new QLabel(QStringLiteral("100"), this), labelId);
        labels_[level]->setMinimumWidth(labels_[level]->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
        rows.RowWith(sliderId, label, sliders_[level], labels_[level]);
        connect(sliders_[level], &QSlider::valueChanged, this, [this, level] { OnHScroll(level); });
    };

    DialogLayout form(this);
    DialogLayout image = form.Group("Image adjustment");
    addSlider(image, kGain, "gain", 1012, 1020);
    addSlider(image, kBrightness, "brightness", 1013, 1021);
    addSlider(image, kContrast, "contrast", 1014, 1022);
    addSlider(image, kSharpness, "sharpness", 1015, 1023);
    addSlider(image, kSaturation, "saturation", 1016, 1024);
    addSlider(image, kHue, "hue", 1017, 1025);
    gammaEnable_ = image.Check(1018, "enable gamma");
    addSlider(image, kGamma, "gamma", 1019, 1026);
    powerLine_ = NewValueCombo(this, 1027);
    image.Row(1027, "Power line frequency", powerLine_);
    image.Row(DialogLayout::kUnnamed, nullptr,
              new QLabel(QStringLiteral("( gain : enable when exposure mode 'manual' )"), this));

    DialogLayout right = form.Beside();
    DialogLayout white = right.Group("White balance");
    whiteBalanceMode_ = NewValueCombo(this, 1030);
    white.Row(1030, "white balance mode", whiteBalanceMode_);
    addSlider(white, kWhiteBalance, "value", 1028, 1029);

    DialogLayout exposure = right.Group("Exposure");
    exposureMode_ = NewValueCombo(this, 1031);
    exposure.Row(1031, "exposure mode", exposureMode_);
    const char* const exposureLabels[] = {"exposure target", "exposure auto min", "exposure auto max"};
    // Exposure times run to five digits of microseconds; the unit beside the
    // edit squeezes it otherwise.
    constexpr int kExposureDigits = 5;
    // The index order is target, auto min, auto max, matching exposure_; the ids run from 1032 to
    // 1034.
    for (int i = 0; i < 3; ++i) {
        exposureEdits_[i] = exposure.DigitEdit(1032 + i, exposureLabels[i], "micro sec");
        varkel::programs::WidenToCharacters(exposureEdits_[i], kExposureDigits);
    }

    DialogLayout filter = right.Group("Day/Night filter");
    dayNight_ = NewValueCombo(this, 1035);
    filter.Row(1035, "Day/Night filter type", dayNight_);
    schedule_ = filter.Check(1036, "switch schedule");
    beginEdit_ = filter.Edit(1058, "Begin time");
    endEdit_ = filter.Edit(1059, "end time");

    QPushButton* modify = form.ModifyCancel();
    connect(modify, &QPushButton::clicked, this, &CFeatureInfoDlg::OnOK);
    // setChecked does not emit clicked, so OnInitDialog sets the gamma slider's state itself.
    connect(gammaEnable_, &QCheckBox::clicked, this, &CFeatureInfoDlg::OnGammaEnable);
    connect(exposureMode_, &QComboBox::currentIndexChanged, this, &CFeatureInfoDlg::OnExposureModeChange);

    // Comes last because it fills the controls created above.
    OnInitDialog();
}

// An unreported level leaves its held value at 0 and its slider disabled. A reported one is held
// as it came, even when the slider cannot show it: 150 puts the slider at 100 but stays 150 in
// levels_, and OnOK sends 150 unless the slider is moved.
void CFeatureInfoDlg::ShowLevel(int level, uint32_t field)
{
    if (IsNotReported(field)) {
        sliders_[level]->setEnabled(false);
        return;
    }
    levels_[level] = static_cast<int32_t>(field);
    sliders_[level]->setValue(levels_[level]);
}

void CFeatureInfoDlg::OnInitDialog()
{
    for (QSlider* slider : sliders_) {
        const QSignalBlocker quiet(slider);
        slider->setRange(0, 100);
    }
    if (CameraCall(camera_, [this](void* handle) { return VARKEL_GetFeatureInfo(handle, &feature_); }) !=
        VARKEL_SUCCESS) {
        // A failed call may have filled part of the record, so it is blanked again. read_ stays
        // false, which makes OnOK refuse to write.
        feature_ = ST_VARKEL_FEATURE_INFO{};
        return;
    }
    read_ = true;
    // Positions only: the labels show the held values, which may lie outside the range.
    for (QSlider* slider : sliders_)
        slider->blockSignals(true);
    // Gain does not go through ShowLevel: whether its slider is enabled follows from the exposure
    // mode, which OnExposureModeChange applies at the end.
    levels_[kGain] = static_cast<int32_t>(feature_.gainLevel);
    sliders_[kGain]->setValue(levels_[kGain]);
    ShowLevel(kBrightness, feature_.brightnessLevel);
    ShowLevel(kContrast, feature_.contrastLevel);
    ShowLevel(kSharpness, feature_.sharpnessLevel);
    ShowLevel(kSaturation, feature_.saturationLevel);
    ShowLevel(kHue, feature_.hueLevel);
    // The level decides for the box too. When it is not reported, the box stays unchecked and
    // disabled, so the isChecked test further down also keeps the gamma slider off.
    if (!IsNotReported(feature_.gammaCorrectionLevel))
        gammaEnable_->setChecked(feature_.gammaCorrectionEnabled != 0);
    else
        gammaEnable_->setEnabled(false);
    ShowLevel(kGamma, feature_.gammaCorrectionLevel);
    ShowLevel(kWhiteBalance, feature_.whiteBalanceLevel);
    for (QSlider* slider : sliders_)
        slider->blockSignals(false);

    AddEntries(powerLine_, {{"50 Hz", 0}, {"60 Hz", 1}}, true);
    powerLine_->setCurrentIndex(FindValue(powerLine_, static_cast<int>(feature_.powerLineFrequencyMode)));
    AddEntries(whiteBalanceMode_, {{"manual", 0}, {"auto", 1}, {"indoor", 2}, {"outdoor", 3}}, true);
    whiteBalanceMode_->setCurrentIndex(FindValue(whiteBalanceMode_, static_cast<int>(feature_.whiteBalanceMode)));
    {
        // The first entry added to an empty combo becomes current and emits a change. It is
        // blocked here, since OnExposureModeChange runs at the end with the final mode.
        const QSignalBlocker quiet(exposureMode_);
        AddEntries(exposureMode_, {{"manual", 0}, {"auto", 1}}, true);
        exposureMode_->setCurrentIndex(FindValue(exposureMode_, static_cast<int>(feature_.exposureMode)));
    }
    // The target alone decides for all three exposure edits; OnOK uses the same test.
    if (IsNotReported(feature_.exposureTarget)) {
        for (QLineEdit* edit : exposureEdits_)
            edit->setEnabled(false);
    } else {
        exposure_ = {static_cast<int32_t>(feature_.exposureTarget), static_cast<int32_t>(feature_.exposureAutoMin),
                     static_cast<int32_t>(feature_.exposureAutoMax)};
    }

    AddEntries(dayNight_, {{"day", 0}, {"night", 1}, {"auto", 2}}, true);
    dayNight_->setCurrentIndex(FindValue(dayNight_, static_cast<int>(feature_.dayNightFilterType)));
    if (!IsNotReported(feature_.switchScheduleEnabled))
        schedule_->setChecked(feature_.switchScheduleEnabled != 0);
    else
        schedule_->setEnabled(false);
    if (IsNotReported(feature_.beginTime))
        beginEdit_->setEnabled(false);
    else
        beginTime_ = FieldString(feature_.beginTime);
    if (IsNotReported(feature_.endTime))
        endEdit_->setEnabled(false);
    else
        endTime_ = FieldString(feature_.endTime);

    // The blocked sliders updated no labels, so the held values are written out here.
    PutValues();
    sliders_[kGamma]->setEnabled(gammaEnable_->isChecked());
    OnExposureModeChange();
}

void CFeatureInfoDlg::PutValues()
{
    for (int level = 0; level < kLevels; ++level)
        labels_[level]->setText(QString::number(levels_[level]));
    for (size_t i = 0; i < exposureEdits_.size(); ++i)
        exposureEdits_[i]->setText(QString::number(exposure_[i]));
    beginEdit_->setText(beginTime_);
    endEdit_->setText(endTime_);
}

void CFeatureInfoDlg::OnHScroll(int level)
{
    // From the first move on, the held value lies within the slider's 0 to 100.
    levels_[level] = sliders_[level]->value();
    PutValues();
}

void CFeatureInfoDlg::OnGammaEnable()
{
    sliders_[kGamma]->setEnabled(gammaEnable_->isChecked());
}

void CFeatureInfoDlg::OnExposureModeChange()
{
    // Gain can be set only in manual mode, value 0; auto, value 1, disables the slider. With no
    // mode selected the slider keeps its state.
    if (exposureMode_->currentIndex() >= 0)
        sliders_[kGain]->setEnabled(SelectedValue(exposureMode_, 0) == 0);
}

void CFeatureInfoDlg::OnOK()
{
    if (!read_) {
        ShowMessage(this, QStringLiteral("Could not modify feature info"));
        return;
    }
    DataExchange dx(this);
    for (size_t i = 0; i < exposureEdits_.size(); ++i)
        dx.Integer(exposureEdits_[i], exposure_[i]);
    // An edit that does not convert ends the attempt here, before anything is sent, and the dialog
    // stays open.
    if (!dx.Ok())
        return;
    beginTime_ = beginEdit_->text();
    endTime_ = endEdit_->text();

    // The changes go into a copy, so feature_ keeps what the camera reported: a failed write can
    // be tried again from the same base, and fields without a control go back as read.
    ST_VARKEL_FEATURE_INFO copy = feature_;
    // An unreported field keeps its marker; otherwise the held 0 would be sent as a real level.
    auto level = [this](uint32_t& field, int which) {
        if (!IsNotReported(field))
            field = static_cast<uint32_t>(levels_[which]);
    };
    copy.gainLevel = static_cast<uint32_t>(levels_[kGain]);
    level(copy.brightnessLevel, kBrightness);
    level(copy.contrastLevel, kContrast);
    level(copy.sharpnessLevel, kSharpness);
    level(copy.saturationLevel, kSaturation);
    level(copy.hueLevel, kHue);
    level(copy.gammaCorrectionLevel, kGamma);
    level(copy.whiteBalanceLevel, kWhiteBalance);
    if (!IsNotReported(copy.gammaCorrectionEnabled))
        copy.gammaCorrectionEnabled = gammaEnable_->isChecked() ? 1 : 0;
    // A combo without a selection leaves the field as read, so the fallback 0 is not written in
    // place of the camera's own value.
    auto choice = [](uint32_t& field, const QComboBox* combo) {
        if (!IsNotReported(field) && combo->currentIndex() >= 0)
            field = static_cast<uint32_t>(SelectedValue(combo, 0));
    };
    choice(copy.powerLineFrequencyMode, powerLine_);
    choice(copy.whiteBalanceMode, whiteBalanceMode_);
    choice(copy.exposureMode, exposureMode_);
    choice(copy.dayNightFilterType, dayNight_);
    if (!IsNotReported(copy.exposureTarget)) {
        copy.exposureTarget = static_cast<uint32_t>(exposure_[0]);
        copy.exposureAutoMin = static_cast<uint32_t>(exposure_[1]);
        copy.exposureAutoMax = static_cast<uint32_t>(exposure_[2]);
    }
    if (!IsNotReported(copy.switchScheduleEnabled))
        copy.switchScheduleEnabled = schedule_->isChecked() ? 1 : 0;
    if (!IsNotReported(feature_.beginTime))
        CopyStringToBuffer(beginTime_.toUtf8().toStdString(), copy.beginTime);
    if (!IsNotReported(feature_.endTime))
        CopyStringToBuffer(endTime_.toUtf8().toStdString(), copy.endTime);
    EndOrReport(this, CameraCall(camera_, [&](void* handle) { return VARKEL_SetFeatureInfo(handle, copy); }),
                QStringLiteral("Could not modify feature info"));
}

} // namespace viewer
