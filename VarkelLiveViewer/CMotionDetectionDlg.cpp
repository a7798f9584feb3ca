/*
 * Shows a camera's motion detector settings and regions, and sends the changes back. The
 * constructor builds and connects the controls, then loads the camera's record into motion_, which
 * is not changed afterwards and so keeps telling which fields the camera reported. The user's
 * entries pass through ReadControls into values_ and the other held members, and the Put methods
 * write those back to the edits. Handlers that rewrite edits from held values read the controls
 * first, or entries not yet taken over would be lost. The detector goes out as one record on
 * Modify, while regions are added, changed and deleted by calls of their own.
 */
#include "CMotionDetectionDlg.h"

#include "DataExchange.h"
#include "DialogHelpers.h"
#include "EditWidth.h"
#include "NumberText.h"
#include "ResultTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>

namespace viewer {

using varkel::programkit::DataExchange;
using varkel::programkit::LeadingInteger;
using varkel::programkit::ShowMessage;

namespace {

using MotionRegion = ST_VARKEL_MOTION_REGION_INFO;

// A 32-bit detector field's mark of a value the camera did not report.

struct ValueControl {
    int id;
    const char* label;
    // Null for a value shown without a unit.
    const char* unit;
};

// The edits of the detector's 32-bit values, in the dialog's value order.
constexpr ValueControl kValueControls[] = {
    {1061, "Sampling Interval", "frames"},
    {1062, "Start trigger time", "ms"},
    {1063, "End trigger time", "ms"},
    {1065, "min number of pixels per object", nullptr},
    {1066, "max number of pixels per object", nullptr},
    {1069, "Row Granularity", nullptr},
    {1070, "Column Granularity", nullptr},
    {1071, "Min Hor. Resolution", nullptr},
    {1072, "Min Vert. Resolution", nullptr},
};

// Digits of the detector's longest values (trigger times in milliseconds,
// object sizes in pixels).
constexpr int kValueDigits = 5;

// The record's fields are unaligned: they are read and written by value.
uint32_t GetField(const ST_VARKEL_MOTION_INFO& motion, int which)
{
    // The case numbers are the positions in the dialog's Value enumeration, which also index
    // kValueControls, edits_ and values_. A value added or moved in one place has to move in all
    // of them and in SetField.
    switch (which) {
    case 0: return motion.samplingInterval;
    case 1: return motion.startTriggerTime;
    case 2: return motion.endTriggerTime;
    case 3: return motion.minObjectSize;
    case 4: return motion.maxObjectSize;
    case 5: return motion.rowGranularity;
    case 6: return motion.columnGranularity;
    case 7: return motion.minHorizontalResolution;
    default: return motion.minVerticalResolution;
    }
}

// Mirrors GetField number for number. OnOK tests a field through GetField and writes it here by
// the same index, so a mismatch would put a value into the wrong field.
void SetField(ST_VARKEL_MOTION_INFO& motion, int which, uint32_t value)
{
    switch (which) {
    case 0: motion.samplingInterval = value; break;
    case 1: motion.startTriggerTime = value; break;
    case 2: motion.endTriggerTime = value; break;
    case 3: motion.minObjectSize = value; break;
    case 4: motion.maxObjectSize = value; break;
    case 5: motion.rowGranularity = value; break;
    case 6: motion.columnGranularity = value; break;
    case 7: motion.minHorizontalResolution = value; break;
    default: motion.minVerticalResolution = value; break;
    }
}

// A 16-bit region field: its check shows and enables it when reported.
void ShowCheck(QCheckBox* check, uint16_t field)
{
    // An unreported field greys the check but leaves its mark as it was, so the state of a
    // disabled check says nothing about the camera.
    check->setEnabled(!IsNotReported(field));
    if (!IsNotReported(field))
        check->setChecked(field != 0);
}

} // namespace

CMotionDetectionDlg::CMotionDetectionDlg(CCameraItem* camera, int32_t method, int32_t decodeFormat, QWidget* parent)
    : CRegionDialog(camera, method, decodeFormat, 1085, parent)
{
    setWindowTitle(QStringLiteral("Motion Detection"));
    // Made in the order the focus moves through them; laid out below.
    motionId_ = NewValueCombo(this, 1059);
    motionEnable_ = Named(new QCheckBox(QStringLiteral("Enable"), this), 1060);
    for (int v = 0; v < kValues; ++v) {
        edits_[v] = Named(new QLineEdit(this), kValueControls[v].id);
        DialogLayout::DigitsOnly(edits_[v]);
        // Beside the region group the rows are squeezed otherwise.
        varkel::programs::WidenToCharacters(edits_[v], kValueDigits);
    }
    direction_ = NewValueCombo(this, 1064);
    grid_ = Named(new QRadioButton(QStringLiteral("Grid"), this), 1067);
    roi_ = Named(new QRadioButton(QStringLiteral("ROI"), this), 1068);

    DialogLayout detector(this);
    detector.RowWith(1059, "Motion ID", motionId_, motionEnable_);
    // The direction combo sits between the trigger times and the sizes.
    for (int v = kSamplingInterval; v <= kEndTriggerTime; ++v)
        detector.Row(kValueControls[v].id, kValueControls[v].label, edits_[v], kValueControls[v].unit);
    detector.Row(1064, "Direction Sensitivity", direction_);
    for (int v = kEndTriggerTime + 1; v <= kMaxObjectSize; ++v)
        detector.Row(kValueControls[v].id, kValueControls[v].label, edits_[v], kValueControls[v].unit);
    detector.Group("Region type").Line(nullptr, {grid_, roi_});
    for (int v = kRowGranularity; v <= kMinVerticalResolution; ++v)
        detector.Row(kValueControls[v].id, kValueControls[v].label, edits_[v]);

    // The region controls get a widget and layout of their own, so they can be handed as one block
    // to the region group beside the detector's rows.
    auto* regionControls = new QWidget(this);
    DialogLayout region(regionControls);
    maskEnable_ = region.Check(1076, "Mask Enable");
    sensitivityEdit_ = region.DigitEdit(1077, "Sensitivity Level ( 0 ~ 100 )");
    thresholdEdit_ = region.DigitEdit(1078, "Direction Threshold ( 0 ~ 100 )");

    detector.Beside().Grow(NewRegionGroup(regionControls));
    QPushButton* modify = detector.ModifyCancel();

    connect(modify, &QPushButton::clicked, this, &CMotionDetectionDlg::OnOK);
    // The checks and radios use clicked, which setChecked does not emit. Code can therefore set
    // them, as PutDetectorValues and ShowCheck do, without starting these handlers again.
    connect(motionEnable_, &QCheckBox::clicked, this, &CMotionDetectionDlg::OnEnable);
    connect(grid_, &QRadioButton::clicked, this, &CMotionDetectionDlg::OnRegionType);
    connect(roi_, &QRadioButton::clicked, this, &CMotionDetectionDlg::OnRegionType);
    connect(regionEnable_, &QCheckBox::clicked, this, &CMotionDetectionDlg::OnRegionEnable);
    connect(modifyRegion_, &QPushButton::clicked, this, &CMotionDetectionDlg::OnModifyRegion);
    // Unlike clicked, textChanged also fires for setText, so PutDetectorValues runs
    // OnGranularityEdited too whenever it changes one of these two texts.
    for (Value v : {kRowGranularity, kColumnGranularity})
        connect(edits_[v], &QLineEdit::textChanged, this, [this, v] { OnGranularityEdited(v); });

    // Comes last because loading fills the controls created above and relies on the granularity
    // connections being in place.
    loaded_ = OnInitDialog();
}

bool CMotionDetectionDlg::OnInitDialog()
{
    // The numbers are the camera's codes: OnEnable finds the entry by its code and OnOK sends the
    // code of the chosen entry, so "up-down" goes out as 2.
    AddEntries(direction_, {{"left-right", 0}, {"right-left", 1}, {"up-down", 2}, {"down-up", 3}});
    // The edits need numbers before OnEnable runs, since it begins with ReadControls, which
    // refuses an edit without an integer. The zeros of values_ serve for this, and the two
    // granularities turn from 0 to 1 through OnGranularityEdited.
    PutDetectorValues();
    PutRegionValues();
    // On failure the regions are not loaded and the preview is not started; the constructor keeps
    // the result in loaded_.
    if (CameraCall(camera_, [&](void* handle) { return VARKEL_GetMotionInfo(handle, &motion_); }) != VARKEL_SUCCESS)
        return false;

    // The reported id is the single entry added here. The combo is not read back: OnOK sends the
    // id that is already in the record.
    motionId_->addItem(FieldString(motion_.id));
    motionId_->setCurrentIndex(0);
    // Has to precede OnEnable, which takes the state of this check to decide what may be edited.
    ShowCheck(motionEnable_, motion_.enabled);
    OnEnable();
    ReadMaxResolution();
    LoadRegions<MotionRegion>(
        [](void* handle) { return VARKEL_GetMotionRegionCount(handle); },
        [](void* handle, int32_t i, MotionRegion* region) {
            return VARKEL_GetMotionRegionInfo(handle, i, region);
        });
    StartPreview();
    return true;
}

uint32_t CMotionDetectionDlg::CameraValue(Value which) const
{
    return GetField(motion_, which);
}

// Asks the camera's record, not values_, so the answer stays the same whatever the user types.
bool CMotionDetectionDlg::Reported(Value which) const
{
    return !IsNotReported(CameraValue(which));
}

bool CMotionDetectionDlg::ReadControls()
{
    // With neither radio checked the held type stays as it is.
    if (grid_->isChecked())
        regionType_ = kGrid;
    else if (roi_->isChecked())
        regionType_ = kRoi;
    // The two levels are 16-bit members, so they are exchanged through 32-bit locals and stored
    // once the whole exchange has succeeded. After a refused edit both members still hold their
    // old values.
    int32_t sensitivity = sensitivityLevel_;
    int32_t threshold = detectionThreshold_;
    DataExchange dx(this);
    for (int v = 0; v < kValues; ++v)
        dx.Integer(edits_[v], values_[v]);
    dx.Integer(sensitivityEdit_, sensitivity, INT16_MIN, INT16_MAX)
        .Integer(thresholdEdit_, threshold, INT16_MIN, INT16_MAX);
    ExchangeCoordinates(dx);
    if (!dx.Ok())
        return false;
    // The limits given to the exchange are those of int16_t, so the casts lose nothing.
    sensitivityLevel_ = static_cast<int16_t>(sensitivity);
    detectionThreshold_ = static_cast<int16_t>(threshold);
    return true;
}

// Writing a granularity below 1 does not leave it so: the text change calls OnGranularityEdited,
// which raises both the held value and the edit to 1.
void CMotionDetectionDlg::PutDetectorValues()
{
    for (int v = 0; v < kValues; ++v)
        edits_[v]->setText(QString::number(values_[v]));
    grid_->setChecked(regionType_ == kGrid);
    roi_->setChecked(regionType_ == kRoi);
}

void CMotionDetectionDlg::PutRegionValues()
{
    sensitivityEdit_->setText(QString::number(sensitivityLevel_));
    thresholdEdit_->setText(QString::number(detectionThreshold_));
    PutCoordinates();
}

void CMotionDetectionDlg::OnEnable()
{
    // PutDetectorValues rewrites all the edits below. Reading them first preserves what was typed
    // for values the camera did not report; with an unreadable edit nothing changes.
    if (!ReadControls())
        return;
    const bool on = motionEnable_->isChecked();
    // A click restores what the camera reported.
    for (int v = 0; v < kValues; ++v) {
        const auto which = static_cast<Value>(v);
        // If the camera reported 12 and the user typed 20, a click on Enable brings back 12,
        // whether it turns the detector on or off.
        if (Reported(which))
            values_[v] = static_cast<int32_t>(CameraValue(which));
        edits_[v]->setEnabled(Reported(which) && on);
    }
    if (!IsNotReported(motion_.directionSensitivity))
        direction_->setCurrentIndex(FindValue(direction_, motion_.directionSensitivity));
    direction_->setEnabled(!IsNotReported(motion_.directionSensitivity) && on);
    // Any other code, an unreported one included, keeps the type just read from the radios.
    if (motion_.regionType == 0)
        regionType_ = kGrid;
    else if (motion_.regionType == 1)
        regionType_ = kRoi;
    grid_->setEnabled(on);
    roi_->setEnabled(on);
    // The radios must show regionType_ before OnRegionType runs, because that method reads them
    // back and would otherwise restore the previous choice.
    PutDetectorValues();
    // The loop above enabled both the grid and the ROI edits; this call disables the pair that
    // does not belong to the chosen type and publishes the overlay.
    OnRegionType();
}

void CMotionDetectionDlg::OnRegionType()
{
    if (grid_->isChecked())
        regionType_ = kGrid;
    else if (roi_->isChecked())
        regionType_ = kRoi;
    const bool on = motionEnable_->isChecked();
    // The granularities count for a grid and the minimum resolutions for an ROI, so one pair at
    // most is open for editing.
    for (Value v : {kRowGranularity, kColumnGranularity})
        edits_[v]->setEnabled(Reported(v) && on && regionType_ == kGrid);
    for (Value v : {kMinHorizontalResolution, kMinVerticalResolution})
        edits_[v]->setEnabled(Reported(v) && on && regionType_ == kRoi);
    PublishOverlay();
}

void CMotionDetectionDlg::OnGranularityEdited(Value which)
{
    values_[which] = LeadingInteger(edits_[which]->text().toStdString());
    // The grid keeps at least one row and one column, and the preview's drag takes no cells from a
    // smaller count.
    if (values_[which] < 1) {
        values_[which] = 1;
        // This setText enters the handler a second time. The nested call reads 1, passes the test
        // and publishes, so the recursion ends there.
        edits_[which]->setText(QStringLiteral("1"));
    }
    PublishOverlay();
}

void CMotionDetectionDlg::OnSelchangeRegion()
{
    // Without a current region the controls keep what they last showed.
    const auto region = CurrentRecord<MotionRegion>();
    if (!region)
        return;
    ShowRegion(*region);
    ShowCheck(maskEnable_, region->maskEnabled);
    sensitivityEdit_->setEnabled(!IsNotReported(region->sensitivityLevel));
    // A field this region does not report leaves the earlier value in its disabled edit.
    if (!IsNotReported(region->sensitivityLevel))
        sensitivityLevel_ = static_cast<int16_t>(region->sensitivityLevel);
    thresholdEdit_->setEnabled(!IsNotReported(region->detectionThreshold));
    if (!IsNotReported(region->detectionThreshold))
        detectionThreshold_ = static_cast<int16_t>(region->detectionThreshold);
    PutRegionValues();
    // Runs last, as it narrows the enabling done above: a control stays open when its field is
    // reported and the region's Enable is checked.
    OnRegionEnable();
}

void CMotionDetectionDlg::OnRegionEnable()
{
    const auto region = CurrentRecord<MotionRegion>();
    if (!region)
        return;
    const bool on = regionEnable_->isChecked();
    maskEnable_->setEnabled(!IsNotReported(region->maskEnabled) && on);
    sensitivityEdit_->setEnabled(!IsNotReported(region->sensitivityLevel) && on);
    thresholdEdit_->setEnabled(!IsNotReported(region->detectionThreshold) && on);
    EnableCoordinates(!IsNotReported(region->coordinateCount) && on);
}

void CMotionDetectionDlg::OnModifyRegion()
{
    if (!ReadControls())
        return;
    ModifyCurrentRegion<MotionRegion>(
        [this](MotionRegion& region) {
            // Fields the camera did not report go back with their mark untouched, here and in the
            // two tests below.
            if (!IsNotReported(region.maskEnabled))
                region.maskEnabled = maskEnable_->isChecked() ? 1 : 0;
            if (!IsNotReported(region.sensitivityLevel))
                region.sensitivityLevel = static_cast<uint16_t>(sensitivityLevel_);
            if (!IsNotReported(region.detectionThreshold))
                region.detectionThreshold = static_cast<uint16_t>(detectionThreshold_);
        },
        [](void* handle, const MotionRegion& region) { return VARKEL_SetMotionRegionInfo(handle, region); });
}

void CMotionDetectionDlg::OnPreviewSelection(quint32 wParam, quint32 lParam)
{
    // The edits are checked before the question, so the user is not asked about a region that
    // could not be built from them.
    if (!ReadControls() || !AskInsertRegion())
        return;
    const std::optional<int> id = NextRegionId();
    // Without an id for the new region the drag is dropped.
    if (!id)
        return;
    auto region = NewRegion<MotionRegion>(*id, wParam, lParam);
    const PreviewOverlay::Rect corners = CornersOf(region);
    // The minimums bind an ROI; a grid drag is measured in cells, so they do not apply to it. With
    // a minimum width of 48, a region 40 wide is refused and one exactly 48 wide is accepted.
    if (regionType_ == kRoi && (corners.right - corners.left < values_[kMinHorizontalResolution] ||
                                corners.bottom - corners.top < values_[kMinVerticalResolution])) {
        ShowMessage(this, QStringLiteral("Could not insert region info (min Hor/Vert resolution)"));
        return;
    }
    // A new region has no earlier report to respect, so these fields are filled from the controls
    // without the tests OnModifyRegion makes.
    region.maskEnabled = maskEnable_->isChecked() ? 1 : 0;
    region.sensitivityLevel = static_cast<uint16_t>(sensitivityLevel_);
    region.detectionThreshold = static_cast<uint16_t>(detectionThreshold_);
    InsertRegion(*id, region, [](void* handle, const MotionRegion& r) { return VARKEL_AddMotionRegionInfo(handle, r); });
}

void CMotionDetectionDlg::OnOK()
{
    if (!ReadControls())
        return;
    // The changes go into a copy, so motion_ still holds the camera's report if the call fails.
    ST_VARKEL_MOTION_INFO motion = motion_;
    if (!IsNotReported(motion.enabled))
        motion.enabled = motionEnable_->isChecked() ? 1 : 0;
    for (int v = 0; v < kValues; ++v)
        if (Reported(static_cast<Value>(v)))
            SetField(motion, v, static_cast<uint32_t>(values_[v]));
    // An index of -1 means no direction is selected; the reported code is then sent back
    // unchanged.
    if (!IsNotReported(motion.directionSensitivity) && direction_->currentIndex() >= 0)
        motion.directionSensitivity = static_cast<uint16_t>(direction_->currentData().toInt());
    // Sent whether or not the camera reported a region type.
    motion.regionType = regionType_ == kRoi ? 1 : 0;
    EndOrReport(this, CameraCall(camera_, [&](void* handle) { return VARKEL_SetMotionInfo(handle, motion); }),
                QStringLiteral("Could not modify motion info"));
}

// The base class holds the regions as QVariant; this and StoredId unpack the motion record for it.
PreviewOverlay::Rect CMotionDetectionDlg::StoredRect(const QVariant& region) const
{
    return RectOf<MotionRegion>(region);
}

int32_t CMotionDetectionDlg::StoredId(const QVariant& region) const
{
    return IdOf<MotionRegion>(region);
}

void CMotionDetectionDlg::OverlayMode(PreviewOverlay& overlay) const
{
    // The preview takes 0 as a grid, snapping a drag to cells, and anything else as a free
    // rectangle in camera coordinates. Rows and columns are handed over for both types.
    overlay.regionType = regionType_ == kRoi ? 1 : 0;
    overlay.rows = values_[kRowGranularity];
    overlay.columns = values_[kColumnGranularity];
}

VARKEL_RESULT CMotionDetectionDlg::DeleteOnCamera(int32_t id)
{
    return CameraCall(camera_, [&](void* handle) { return VARKEL_DeleteMotionRegionInfo(handle, id); });
}

} // namespace viewer
