/*
 * Shows a camera's motion detection settings beside its list of motion regions, and changes both.
 * Load reads everything from the camera and fills the form, with regions_ and the region combo
 * kept in step so that one position serves both. Each change starts from a record, lays the
 * controls over it, sends it and calls Load again, so the form shows what the camera now holds. A
 * number that is refused ends the change before anything is sent.
 */
#include "CMotionInfoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// The record is packed: fields go in and out by value.
uint16_t CheckTaken(uint16_t field, const QCheckBox* check)
{
    // A reported 1 with the box cleared becomes 0. An unreported field is handed back untouched,
    // so the camera is not sent a setting it never gave.
    return IsNotReported(field) ? field : static_cast<uint16_t>(check->isChecked() ? 1 : 0);
}

// A 16-bit level: "%d" and enabled, or empty and greyed when absent.
void ShowLevel(QLineEdit* edit, uint16_t value)
{
    edit->setText(IsNotReported(value) ? QString() : QString::number(value));
    // Set both ways, because the same edit serves one region after another and may have been
    // greyed by the last.
    edit->setEnabled(!IsNotReported(value));
}

} // namespace

CMotionInfoDlg::CMotionInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Motion Info"));
    DialogLayout form(this);
    DialogLayout motionRows = form.Group("Motion Info");
    QWidget* motion = motionRows.Frame();
    enable_ = MakeCheck(motion, 1015, QStringLiteral("Enable"));
    motionRows.Row(1015, nullptr, enable_);
    id_ = MakeEdit(motion, 1163);
    samplingInterval_ = MakeEdit(motion, 1325);
    startTrigger_ = MakeEdit(motion, 1326);
    endTrigger_ = MakeEdit(motion, 1327);
    direction_ = MakeCombo(motion, 275, {});
    minObject_ = MakeEdit(motion, 1328);
    maxObject_ = MakeEdit(motion, 1329);
    motionRows.Row(1163, "ID", id_);
    motionRows.Row(1325, "Sampling Interval : ", samplingInterval_, "frames");
    motionRows.Row(1326, "start trigger time : ", startTrigger_, "ms");
    motionRows.Row(1327, "end trigger time : ", endTrigger_, "ms");
    motionRows.Row(275, "Direction Sensitivity", direction_);
    motionRows.Row(1328, "min number of pixels per object", minObject_);
    motionRows.Row(1329, "max number of pixels per object", maxObject_);
    DialogLayout typeRow = motionRows.Group("Region Type");
    QWidget* type = typeRow.Frame();
    grid_ = MakeRadio(type, 1045, QStringLiteral("Grid"));
    roi_ = MakeRadio(type, 1046, QStringLiteral("ROI"));
    typeRow.Line(nullptr, {grid_, roi_});
    // Each click clears the other button, so OnModifyMotion does not find both set. clicked does
    // not fire for setChecked, so Load can set the pair without coming through here.
    connect(grid_, &QRadioButton::clicked, roi_, [this] { roi_->setChecked(false); });
    connect(roi_, &QRadioButton::clicked, grid_, [this] { grid_->setChecked(false); });
    rowGranularity_ = MakeEdit(motion, 1066);
    columnGranularity_ = MakeEdit(motion, 1067);
    minHorizontal_ = MakeEdit(motion, 1068);
    minVertical_ = MakeEdit(motion, 1069);
    motionRows.Row(1066, "Row Granularity", rowGranularity_);
    motionRows.Row(1067, "Column Granularity", columnGranularity_);
    motionRows.Row(1068, "Min Horizontal Resolution", minHorizontal_);
    motionRows.Row(1069, "Min Vertical Resolution", minVertical_);
    resolution_ = new QLabel(QStringLiteral("1024 x 768"), motion);
    resolution_->setObjectName(QStringLiteral("1523"));
    motionRows.Row(1523, "* Max Resolution :  ", resolution_);
    auto* modifyMotion = MakeButton(motion, 1020, QStringLiteral("Modify"));
    motionRows.Row(1020, "", modifyMotion);

    DialogLayout regionRows = form.Beside().Group("Region Info");
    QWidget* region = regionRows.Frame();
    regionCombo_ = MakeCombo(region, 1515, {});
    regionEnable_ = MakeCheck(region, 1324, QStringLiteral("Enable"));
    maskEnable_ = MakeCheck(region, 1019, QStringLiteral("Mask Enable"));
    sensitivity_ = MakeEdit(region, 1070);
    threshold_ = MakeEdit(region, 1330);
    regionRows.Row(1515, "ID", regionCombo_);
    regionRows.Row(1324, nullptr, regionEnable_);
    regionRows.Row(1019, nullptr, maskEnable_);
    regionRows.Row(1070, "Sensitivity Level ( 0 - 100 )", sensitivity_);
    regionRows.Row(1330, "Direction Threshold ( 0 - 100 )", threshold_, "%");
    // The corners' own grid: each x and y edit after its label.
    auto* coordinates = new QGroupBox(QStringLiteral("Coordinate"), region);
    corners_ = MakeCorners(coordinates, {1516, 1517, 1518, 1519, 1520, 1071, 1521, 1072});
    regionRows.Row(DialogLayout::kUnnamed, nullptr, coordinates);
    modifyRegion_ = MakeButton(region, 1021, QStringLiteral("Modify"));
    add_ = MakeButton(region, 1290, QStringLiteral("Add Region"));
    delete_ = MakeButton(region, 1291, QStringLiteral("Delete Region"));
    regionRows.Line(nullptr, {modifyRegion_, add_, delete_});

    connect(regionCombo_, &QComboBox::activated, this, &CMotionInfoDlg::ShowRegion);
    connect(modifyMotion, &QPushButton::clicked, this, &CMotionInfoDlg::OnModifyMotion);
    connect(modifyRegion_, &QPushButton::clicked, this, &CMotionInfoDlg::OnModifyRegion);
    connect(add_, &QPushButton::clicked, this, &CMotionInfoDlg::OnAddRegion);
    connect(delete_, &QPushButton::clicked, this, &CMotionInfoDlg::OnDeleteRegion);

    // The order is the numbering of the direction field: "up-down", the third item, stands for 2.
    for (const char* item : {"left-right", "right-left", "up-down", "down-up"})
        direction_->addItem(QString::fromLatin1(item));
    direction_->setCurrentIndex(0);
    // Its result is not looked at: a camera without the capability shows 0 x 0.
    ST_VARKEL_RESOLUTION_INFO largest{};
    varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_GetStreamCapaMaxResolution(CurrentCameraHandle(), &largest); });
    // Kept in a member because Load writes it to the label again; it has to be set before the
    // first Load below.
    maxResolution_ = QStringLiteral("%1 x %2").arg(largest.width).arg(largest.height);
    resolution_->setText(maxResolution_);
    Load();
}

// The combo and regions_ are emptied together and before the read. If the read fails, no old
// region is left to pick, and changing or deleting one does nothing until a later Load succeeds.
void CMotionInfoDlg::Load()
{
    regionCombo_->clear();
    regions_.clear();
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetMotionInfo(CurrentCameraHandle(), &motion_); })))
        return;
    id_->setText(FieldString(motion_.id));
    SetEditNumber(samplingInterval_, motion_.samplingInterval);
    SetEditNumber(startTrigger_, motion_.startTriggerTime);
    SetEditNumber(endTrigger_, motion_.endTriggerTime);
    SetEditNumber(minObject_, motion_.minObjectSize);
    SetEditNumber(maxObject_, motion_.maxObjectSize);
    SetEditNumber(rowGranularity_, motion_.rowGranularity);
    SetEditNumber(columnGranularity_, motion_.columnGranularity);
    SetEditNumber(minHorizontal_, motion_.minHorizontalResolution);
    SetEditNumber(minVertical_, motion_.minVerticalResolution);
    SelectComboItemByData(direction_, motion_.directionSensitivity, false);

    // 0 is grid and 1 is ROI. With any other type both buttons are cleared and greyed, and the two
    // tests below grey all four size edits.
    const bool known = motion_.regionType == 0 || motion_.regionType == 1;
    grid_->setEnabled(known);
    roi_->setEnabled(known);
    grid_->setChecked(motion_.regionType == 0);
    roi_->setChecked(motion_.regionType == 1);
    // Runs after the numbers are filled in, so that it has the last word: the minimum resolutions
    // belong to ROI and the granularities to grid. With type 0 only the two minimum resolutions
    // are greyed here.
    if (motion_.regionType != 1) {
        minHorizontal_->setEnabled(false);
        minVertical_->setEnabled(false);
    }
    if (motion_.regionType != 0) {
        rowGranularity_->setEnabled(false);
        columnGranularity_->setEnabled(false);
    }
    // The largest resolution stays in view after every load.
    resolution_->setText(maxResolution_);

    // 0 and 1 both count as usable, so regions can be picked, added and deleted while motion
    // detection is off. Any other value greys those controls.
    const bool usable = motion_.enabled == 0 || motion_.enabled == 1;
    enable_->setChecked(motion_.enabled == 1);
    for (QWidget* control : {static_cast<QWidget*>(enable_), static_cast<QWidget*>(regionCombo_),
                             static_cast<QWidget*>(add_), static_cast<QWidget*>(delete_)})
        control->setEnabled(usable);
    if (motion_.enabled != 1)
        modifyRegion_->setEnabled(usable);

    const int32_t count =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetMotionRegionCount(CurrentCameraHandle()); });
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_MOTION_REGION_INFO region{};
        // A failed read ends the list instead of skipping one region, because OnDeleteRegion sends
        // the position as the camera's index. If region 2 of 0 to 3 fails, 0 and 1 are listed;
        // skipping would put region 3 at position 2 and a delete would name the wrong one.
        if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                                  [&] { return VARKEL_GetMotionRegionInfo(CurrentCameraHandle(), i, &region); })))
            break;
        regions_.push_back(region);
        regionCombo_->addItem(FieldString(region.id));
    }
    // Selecting by code does not fire activated, so ShowRegion is called by hand. An empty list
    // selects -1.
    regionCombo_->setCurrentIndex(regions_.empty() ? -1 : 0);
    ShowRegion();
}

int CMotionInfoDlg::CurrentRegion() const
{
    // The combo's index is checked against the size of regions_. A negative result tells the
    // callers that there is no region to act on, and they return before indexing the vector.
    return HeldIndex(regionCombo_->currentIndex(), regions_.size());
}

void CMotionInfoDlg::ShowRegion()
{
    const int index = CurrentRegion();
    // Without a region the controls keep what they show, and OnAddRegion can still read them.
    if (index < 0)
        return;
    const ST_VARKEL_MOTION_REGION_INFO& region = regions_[static_cast<size_t>(index)];
    ShowCorners(corners_, region.coordinates);
    ShowFlag(maskEnable_, region.maskEnabled);
    ShowFlag(regionEnable_, region.enabled);
    ShowLevel(sensitivity_, region.sensitivityLevel);
    ShowLevel(threshold_, region.detectionThreshold);
}

void CMotionInfoDlg::OnModifyMotion()
{
    // Starting from the record as read sends back fields that are not taken from a control, such
    // as the id, unchanged.
    ST_VARKEL_MOTION_INFO motion = motion_;
    DataExchange dx(this);
    motion.enabled = CheckTaken(motion.enabled, enable_);
    motion.samplingInterval = dx.Reported(samplingInterval_, motion.samplingInterval);
    motion.startTriggerTime = dx.Reported(startTrigger_, motion.startTriggerTime);
    motion.endTriggerTime = dx.Reported(endTrigger_, motion.endTriggerTime);
    motion.minObjectSize = dx.Reported(minObject_, motion.minObjectSize);
    motion.maxObjectSize = dx.Reported(maxObject_, motion.maxObjectSize);
    motion.rowGranularity = dx.Reported(rowGranularity_, motion.rowGranularity);
    motion.columnGranularity = dx.Reported(columnGranularity_, motion.columnGranularity);
    motion.minHorizontalResolution = dx.Reported(minHorizontal_, motion.minHorizontalResolution);
    motion.minVerticalResolution = dx.Reported(minVertical_, motion.minVerticalResolution);
    // Returns before the send and the reload, so the typed texts stay in place to be corrected.
    if (!dx.Ok())
        return;
    if (!IsNotReported(motion.directionSensitivity))
        motion.directionSensitivity = ChosenIndexOr(direction_, motion.directionSensitivity);
    // With neither button set the type stays as read: a type such as 7 shows no choice and goes
    // back as 7.
    if (!IsNotReported(motion.regionType)) {
        if (roi_->isChecked())
            motion.regionType = 1;
        else if (grid_->isChecked())
            motion.regionType = 0;
    }
    ReportChange(
        this, varkel::programs::UnderWaitCursor([&] { return VARKEL_SetMotionInfo(CurrentCameraHandle(), motion); }));
    // Runs whether or not the change succeeded. The region list is rebuilt too, so the selection
    // returns to the first region.
    Load();
}

// The common part of changing and adding a region. On false the record may already be partly
// overwritten, so callers pass a local copy and drop it. The corners are tested first; the last
// test covers the two levels as well.
bool CMotionInfoDlg::TakeRegion(ST_VARKEL_MOTION_REGION_INFO& region)
{
    DataExchange dx(this);
    TakeCorners(region.coordinates, corners_, dx);
    if (!dx.Ok())
        return false;
    region.maskEnabled = CheckTaken(region.maskEnabled, maskEnable_);
    region.enabled = CheckTaken(region.enabled, regionEnable_);
    region.sensitivityLevel = dx.Reported(sensitivity_, region.sensitivityLevel);
    region.detectionThreshold = dx.Reported(threshold_, region.detectionThreshold);
    return dx.Ok();
}

void CMotionInfoDlg::OnModifyRegion()
{
    const int index = CurrentRegion();
    if (index < 0)
        return;
    // The call below gets no index, only this record. TakeRegion leaves the id alone, so the copy
    // still carries the one that was read.
    ST_VARKEL_MOTION_REGION_INFO region = regions_[static_cast<size_t>(index)];
    if (!TakeRegion(region))
        return;
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_SetMotionRegionInfo(CurrentCameraHandle(), region); }));
    Load();
}

void CMotionInfoDlg::OnAddRegion()
{
    // Needs no selected region, unlike changing and deleting, so a first region can be added to an
    // empty list. The new region takes its corners, flags and levels from the controls as they
    // stand.
    ST_VARKEL_MOTION_REGION_INFO region = NewListItem(regions_);
    if (!TakeRegion(region))
        return;
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_AddMotionRegionInfo(CurrentCameraHandle(), region); }));
    Load();
}

void CMotionInfoDlg::OnDeleteRegion()
{
    const int index = CurrentRegion();
    if (index < 0)
        return;
    // Sends the position, not the id, which holds only while regions_ follows the camera's order.
    // The reload afterwards is needed because positions read before a delete may no longer match.
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_DeleteMotionRegionInfo(CurrentCameraHandle(), index); }));
    Load();
}
