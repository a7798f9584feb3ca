/*
 * Edits the camera's privacy mask, which is one switch for the whole mask plus a list of regions
 * with corners and a flag of their own. Load reads the switch and then the regions, filling
 * regions_ and the combo box in step so that a combo index is also a vector index. ShowRegion
 * moves the selected record into the controls and TakeRegion moves the controls into a record, for
 * both changing and adding. The handlers end a completed camera call on a region with a fresh
 * Load.
 */
#include "CPrivacyMaskInfoDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

CPrivacyMaskInfoDlg::CPrivacyMaskInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Privacy Mask  Info"));
    DialogLayout form(this);
    DialogLayout rows = form.Group("Video Privacy Mask Region");
    QWidget* group = rows.Frame();
    maskEnable_ = MakeCheck(group, 1323, QStringLiteral("Enable"));
    rows.Row(1323, nullptr, maskEnable_);
    regionCombo_ = MakeCombo(group, 1522, {});
    rows.Row(1522, "ID", regionCombo_);

    DialogLayout regionRows = rows.Group("Region Info");
    QWidget* region = regionRows.Frame();
    regionEnable_ = MakeCheck(region, 1324, QStringLiteral("Enable"));
    regionRows.Row(1324, nullptr, regionEnable_);
    // The corners' own grid: each x and y edit after its label.
    auto* coordinates = new QGroupBox(QStringLiteral("Coordinate Info"), region);
    corners_ = MakeCorners(coordinates, {1334, 1335, 1206, 1065, 1207, 1066, 1208, 1067});
    regionRows.Row(DialogLayout::kUnnamed, nullptr, coordinates);
    resolution_ = new QLabel(QStringLiteral("* Resolution : 1024 x 768"), region);
    regionRows.Row(1523, nullptr, resolution_);

    modify_ = MakeButton(this, 1021, QStringLiteral("Modify"));
    add_ = MakeButton(this, 1290, QStringLiteral("Add Region"));
    delete_ = MakeButton(this, 1291, QStringLiteral("Delete Region"));
    form.ButtonRow({modify_, add_, delete_}, {});

    // activated fires when the user picks an entry, not when code sets the index, which is why
    // Load calls ShowRegion itself.
    connect(regionCombo_, &QComboBox::activated, this, &CPrivacyMaskInfoDlg::ShowRegion);
    connect(modify_, &QPushButton::clicked, this, &CPrivacyMaskInfoDlg::OnModify);
    connect(add_, &QPushButton::clicked, this, &CPrivacyMaskInfoDlg::OnAddRegion);
    connect(delete_, &QPushButton::clicked, this, &CPrivacyMaskInfoDlg::OnDeleteRegion);

    Load();
}

void CPrivacyMaskInfoDlg::Load()
{
    // Both are emptied before the first read, so a failure there leaves no selectable region, and
    // CurrentRegion then gives -1.
    regionCombo_->clear();
    regions_.clear();
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetPrivacyMaskInfo(CurrentCameraHandle(), &maskEnabled_); })))
        return;
    add_->setEnabled(true);
    delete_->setEnabled(true);
    if (maskEnabled_ == 1) {
        regionCombo_->setEnabled(true);
        maskEnable_->setEnabled(true);
        maskEnable_->setChecked(true);
    } else {
        maskEnable_->setChecked(false);
        // Tells a mask that is switched off from a state that is not known. With 0 the controls
        // stay usable so the mask can be switched on; with 0xFFFF the switch, the combo box and
        // Modify are greyed.
        const bool off = maskEnabled_ == 0;
        modify_->setEnabled(off);
        regionCombo_->setEnabled(off);
        maskEnable_->setEnabled(off);
    }
    const int32_t count =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetPrivacyMaskRegionCount(CurrentCameraHandle()); });
    // A region that cannot be read ends the loop, since skipping it would shift later entries away
    // from the camera's own index, which OnDeleteRegion sends.
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_PRIVACY_MASK_REGION_INFO region{};
        if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                                  [&] { return VARKEL_GetPrivacyMaskRegionInfo(CurrentCameraHandle(), i, &region); })))
            break;
        regions_.push_back(region);
        regionCombo_->addItem(FieldString(region.id));
    }
    regionCombo_->setCurrentIndex(regions_.empty() ? -1 : 0);
    ShowRegion();
}

int CPrivacyMaskInfoDlg::CurrentRegion() const
{
    return HeldIndex(regionCombo_->currentIndex(), regions_.size());
}

void CPrivacyMaskInfoDlg::ShowRegion()
{
    const int index = CurrentRegion();
    if (index < 0)
        return;
    const ST_VARKEL_PRIVACY_MASK_REGION_INFO& region = regions_[static_cast<size_t>(index)];
    ShowCorners(corners_, region.coordinates);
    resolution_->clear();
    ShowFlag(regionEnable_, region.enabled);
}

bool CPrivacyMaskInfoDlg::TakeRegion(ST_VARKEL_PRIVACY_MASK_REGION_INFO& region)
{
    DataExchange dx(this);
    // The corners are written into the caller's record before the check, so after a false return
    // the record may be partly changed and must not be sent. Both callers pass a local record and
    // drop it.
    TakeCorners(region.coordinates, corners_, dx);
    if (!dx.Ok())
        return false;
    if (!IsNotReported(region.enabled))
        region.enabled = regionEnable_->isChecked() ? 1 : 0;
    return true;
}

// Makes two separate writes, the switch first and then the selected region. If the first fails,
// the region is not sent.
void CPrivacyMaskInfoDlg::OnModify()
{
    // Starts from the value last read, so a switch that was not reported is not replaced by the
    // state of its greyed box.
    int32_t maskEnabled = maskEnabled_;
    if (!IsNotReported(maskEnabled_))
        maskEnabled = maskEnable_->isChecked() ? 1 : 0;
    const VARKEL_RESULT switchResult = varkel::programs::UnderWaitCursor(
        [&] { return VARKEL_SetPrivacyMaskInfo(CurrentCameraHandle(), maskEnabled); });
    if (switchResult != VARKEL_SUCCESS) {
        ShowFailure(this, switchResult);
        return;
    }
    // With no region in the list, the work ends after the switch has been written.
    const int index = CurrentRegion();
    if (index < 0)
        return;
    ST_VARKEL_PRIVACY_MASK_REGION_INFO region = regions_[static_cast<size_t>(index)];
    if (!TakeRegion(region))
        return;
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_SetPrivacyMaskRegionInfo(CurrentCameraHandle(), region); }));
    Load();
}

void CPrivacyMaskInfoDlg::OnAddRegion()
{
    // The new record takes its corners and flag from the same controls that show the selected
    // region, so the values on display serve as the starting point.
    ST_VARKEL_PRIVACY_MASK_REGION_INFO region = NewListItem(regions_);
    if (!TakeRegion(region))
        return;
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_AddPrivacyMaskRegionInfo(CurrentCameraHandle(), region); }));
    Load();
}

void CPrivacyMaskInfoDlg::OnDeleteRegion()
{
    const int index = CurrentRegion();
    if (index < 0)
        return;
    // Deletes by position from 0, not by the id shown in the box: the third entry is sent as 2.
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_DeletePrivacyMaskRegionInfo(CurrentCameraHandle(), index); }));
    // Positions after the deleted region may have changed, so the list is read again before
    // another index is used.
    Load();
}
