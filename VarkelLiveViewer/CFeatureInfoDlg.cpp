#include "CFeatureInfoDlg.h"

#include "CCameraItem.h"
#include "DataExchange.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "ResultTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace viewer {

using varkel::programkit::CopyStringToBuffer;
using varkel::programkit::DataExchange;
using varkel::programkit::FieldText;
using varkel::programkit::ShowMessage;

CFeatureInfoDlg::CFeatureInfoDlg(CCameraItem* camera, QWidget* parent) : QDialog(parent), camera_(camera)
{
    setWindowTitle(QStringLiteral("Feature Info."));

    auto addSlider = [this](QGridLayout* grid, int row, int level, const char* label, int sliderId, int labelId) {
        QWidget* owner = grid->parentWidget();
        sliders_[level] = Named(new QSlider(Qt::Horizontal, owner), sliderId);
        sliders_[level]->setTickPosition(QSlider::NoTicks);
        labels_[level] = Named(new QLabel(QStringLiteral("100"), owner), labelId);
        labels_[level]->setMinimumWidth(labels_[level]->fontMetrics().horizontalAdvance(QStringLiteral("00000")));
        grid->addWidget(new QLabel(QString::fromLatin1(label), owner), row, 0);
        grid->addWidget(sliders_[level], row, 1);
        grid->addWidget(labels_[level], row, 2);
        connect(sliders_[level], &QSlider::valueChanged, this, [this, level] { OnHScroll(level); });
    };

    auto* image = new QGroupBox(QStringLiteral("Image adjustment"), this);
    auto* imageGrid = new QGridLayout(image);
    addSlider(imageGrid, 0, kGain, "gain", 1012, 1020);
    addSlider(imageGrid, 1, kBrightness, "brightness", 1013, 1021);
    addSlider(imageGrid, 2, kContrast, "contrast", 1014, 1022);
    addSlider(imageGrid, 3, kSharpness, "sharpness", 1015, 1023);
    addSlider(imageGrid, 4, kSaturation, "saturation", 1016, 1024);
    addSlider(imageGrid, 5, kHue, "hue", 1017, 1025);
    gammaEnable_ = Named(new QCheckBox(QStringLiteral("enable gamma"), image), 1018);
    imageGrid->addWidget(gammaEnable_, 6, 0, 1, 3);
    addSlider(imageGrid, 7, kGamma, "gamma", 1019, 1026);
    powerLine_ = NewValueCombo(image, 1027);
    imageGrid->addWidget(new QLabel(QStringLiteral("Power line frequency"), image), 8, 0);
    imageGrid->addWidget(powerLine_, 8, 1, 1, 2);
    imageGrid->addWidget(new QLabel(QStringLiteral("( gain : enable when exposure mode 'manual' )"), image), 9, 0, 1, 3);

    auto* white = new QGroupBox(QStringLiteral("White balance"), this);
    auto* whiteGrid = new QGridLayout(white);
    whiteBalanceMode_ = NewValueCombo(white, 1030);
    whiteGrid->addWidget(new QLabel(QStringLiteral("white balance mode"), white), 0, 0);
    whiteGrid->addWidget(whiteBalanceMode_, 0, 1, 1, 2);
    addSlider(whiteGrid, 1, kWhiteBalance, "value", 1028, 1029);

    auto* exposure = new QGroupBox(QStringLiteral("Exposure"), this);
    auto* exposureGrid = new QGridLayout(exposure);
    exposureMode_ = NewValueCombo(exposure, 1031);
    exposureGrid->addWidget(new QLabel(QStringLiteral("exposure mode"), exposure), 0, 0);
    exposureGrid->addWidget(exposureMode_, 0, 1, 1, 2);
    const char* const exposureLabels[] = {"exposure target", "exposure auto min", "exposure auto max"};
    for (int i = 0; i < 3; ++i) {
        exposureEdits_[i] = NewDigitEdit(exposure, 1032 + i);
        exposureGrid->addWidget(new QLabel(QString::fromLatin1(exposureLabels[i]), exposure), i + 1, 0);
        exposureGrid->addWidget(exposureEdits_[i], i + 1, 1);
        exposureGrid->addWidget(new QLabel(QStringLiteral("micro sec"), exposure), i + 1, 2);
    }

    auto* filter = new QGroupBox(QStringLiteral("Day/Night filter"), this);
    auto* filterGrid = new QGridLayout(filter);
    dayNight_ = NewValueCombo(filter, 1035);
    schedule_ = Named(new QCheckBox(QStringLiteral("switch schedule"), filter), 1036);
    beginEdit_ = Named(new QLineEdit(filter), 1058);
    endEdit_ = Named(new QLineEdit(filter), 1059);
    filterGrid->addWidget(new QLabel(QStringLiteral("Day/Night filter type"), filter), 0, 0);
    filterGrid->addWidget(dayNight_, 0, 1);
    filterGrid->addWidget(schedule_, 1, 0, 1, 2);
    filterGrid->addWidget(new QLabel(QStringLiteral("Begin time"), filter), 2, 0);
    filterGrid->addWidget(beginEdit_, 2, 1);
    filterGrid->addWidget(new QLabel(QStringLiteral("end time"), filter), 3, 0);
    filterGrid->addWidget(endEdit_, 3, 1);

    QPushButton* modify = nullptr;
    QBoxLayout* buttons = NewModifyCancelRow(this, &modify);
    connect(modify, &QPushButton::clicked, this, &CFeatureInfoDlg::OnOK);
    connect(gammaEnable_, &QCheckBox::clicked, this, &CFeatureInfoDlg::OnGammaEnable);
    connect(exposureMode_, &QComboBox::currentIndexChanged, this, &CFeatureInfoDlg::OnExposureModeChange);

    auto* right = new QVBoxLayout;
    right->addWidget(white);
    right->addWidget(exposure);
    right->addWidget(filter);
    auto* columns = new QHBoxLayout;
    columns->addWidget(image);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);

    OnInitDialog();
}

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
        feature_ = ST_VARKEL_FEATURE_INFO{};
        return;
    }
    read_ = true;
    // Positions only: the labels show the held values, which may lie outside the range.
    for (QSlider* slider : sliders_)
        slider->blockSignals(true);
    levels_[kGain] = static_cast<int32_t>(feature_.gainLevel);
    sliders_[kGain]->setValue(levels_[kGain]);
    ShowLevel(kBrightness, feature_.brightnessLevel);
    ShowLevel(kContrast, feature_.contrastLevel);
    ShowLevel(kSharpness, feature_.sharpnessLevel);
    ShowLevel(kSaturation, feature_.saturationLevel);
    ShowLevel(kHue, feature_.hueLevel);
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
        const QSignalBlocker quiet(exposureMode_);
        AddEntries(exposureMode_, {{"manual", 0}, {"auto", 1}}, true);
        exposureMode_->setCurrentIndex(FindValue(exposureMode_, static_cast<int>(feature_.exposureMode)));
    }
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
    levels_[level] = sliders_[level]->value();
    PutValues();
}

void CFeatureInfoDlg::OnGammaEnable()
{
    sliders_[kGamma]->setEnabled(gammaEnable_->isChecked());
}

void CFeatureInfoDlg::OnExposureModeChange()
{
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
    if (!dx.Ok())
        return;
    beginTime_ = beginEdit_->text();
    endTime_ = endEdit_->text();

    ST_VARKEL_FEATURE_INFO copy = feature_;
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
