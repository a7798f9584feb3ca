/*
 * Supplies the shared region dialog with the privacy mask's record type and camera calls. The
 * constructor builds the controls and then loads in a fixed order: switch, aspect ratio, largest
 * resolution, regions, preview. Picking an entry, ticking its check or dragging on the preview
 * ends in a handler here, which leaves the record work to the base's templates; the base calls
 * back through the overrides for an entry's rectangle, its id and its deletion. Region changes go
 * to the camera at once, while the mask switch waits for OnOK.
 */
#include "CPrivacyMaskInfoDlg.h"

#include "DataExchange.h"
#include "DialogHelpers.h"
#include "NumberText.h"
#include "ResultTexts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace viewer {

using varkel::programkit::DataExchange;
using varkel::programkit::ShowMessage;

namespace {

using MaskRegion = ST_VARKEL_PRIVACY_MASK_REGION_INFO;

} // namespace

CPrivacyMaskInfoDlg::CPrivacyMaskInfoDlg(CCameraItem* camera, int32_t method, int32_t decodeFormat,
                                         QWidget* parent)
    : CRegionDialog(camera, method, decodeFormat, 1087, parent)
{
    setWindowTitle(QStringLiteral("Privacy Mask Info."));
    DialogLayout form(this);
    maskEnable_ = form.Check(1086, "Enable Privacy Mask");
    form.Grow(NewRegionGroup(nullptr));
    QPushButton* modify = form.ModifyCancel();

    connect(modify, &QPushButton::clicked, this, &CPrivacyMaskInfoDlg::OnOK);
    connect(regionEnable_, &QCheckBox::clicked, this, &CPrivacyMaskInfoDlg::OnRegionEnable);
    connect(modifyRegion_, &QPushButton::clicked, this, &CPrivacyMaskInfoDlg::OnModifyRegion);

    // Runs last because it fills the controls made above, and the edits' change signals end in
    // PublishOverlay, which calls this class's overrides. The base constructor could not do this:
    // they are pure virtual there.
    OnInitDialog();
}

void CPrivacyMaskInfoDlg::OnInitDialog()
{
    PutCoordinates();
    // Nothing further loads, and no preview starts, without both.
    if (CameraCall(camera_, [&](void* handle) { return VARKEL_GetPrivacyMaskInfo(handle, &switch_); }) !=
        VARKEL_SUCCESS)
        return;
    if (CameraCall(camera_, [&](void* handle) { return VARKEL_GetCustomAspectRatio(handle, &aspectRatio_); }) !=
        VARKEL_SUCCESS)
        return;

    if (IsNotReported(switch_))
        maskEnable_->setEnabled(false);
    else
        maskEnable_->setChecked(switch_ != 0);
    switchShown_ = true;
    // Must come before the regions and the preview: the limit bounds the coordinates that
    // LoadRegions shows, and StartPreview copies it as the overlay's coordinate space.
    ReadMaxResolution();
    LoadRegions<MaskRegion>(
        [](void* handle) { return VARKEL_GetPrivacyMaskRegionCount(handle); },
        [](void* handle, int32_t i, MaskRegion* region) {
            return VARKEL_GetPrivacyMaskRegionInfo(handle, i, region);
        });
    StartPreview();
}

void CPrivacyMaskInfoDlg::OnSelchangeRegion()
{
    const auto region = CurrentRecord<MaskRegion>();
    if (!region)
        return;
    // The order matters: ShowRegion sets the values and the check, PutCoordinates turns the values
    // into text, and OnRegionEnable reads the check. setChecked emits no clicked signal, so the
    // handler has to be called here.
    ShowRegion(*region);
    PutCoordinates();
    OnRegionEnable();
}

void CPrivacyMaskInfoDlg::OnRegionEnable()
{
    const auto region = CurrentRecord<MaskRegion>();
    if (!region)
        return;
    EnableCoordinates(!IsNotReported(region->coordinateCount) && regionEnable_->isChecked());
}

void CPrivacyMaskInfoDlg::OnModifyRegion()
{
    DataExchange dx(this);
    ExchangeCoordinates(dx);
    if (!dx.Ok())
        return;
    // The fill step is empty because the check and the corners, which the base applies itself, are
    // all this dialog edits in a record.
    ModifyCurrentRegion<MaskRegion>([](MaskRegion&) {}, [](void* handle, const MaskRegion& region) {
        return VARKEL_SetPrivacyMaskRegionInfo(handle, region);
    });
}

// The words carry the drag's corners: wParam 0x00640032 is left 50, top 100, and lParam 0x00C80096
// is right 150, bottom 200. The id is looked up after the question, so the "full" message appears
// only once the user has agreed.
void CPrivacyMaskInfoDlg::OnPreviewSelection(quint32 wParam, quint32 lParam)
{
    if (!AskInsertRegion())
        return;
    // Any size is taken, even one unit.
    if (const std::optional<int> id = NextRegionId())
        InsertRegion(*id, NewRegion<MaskRegion>(*id, wParam, lParam),
                     [](void* handle, const MaskRegion& region) { return VARKEL_AddPrivacyMaskRegionInfo(handle, region); });
}

void CPrivacyMaskInfoDlg::OnOK()
{
    DataExchange dx(this);
    ExchangeCoordinates(dx);
    if (!dx.Ok())
        return;
    const QString failure = QStringLiteral("Could not modify privacy mask info");
    // A switch the dialog never showed is not overwritten.
    if (!switchShown_) {
        ShowMessage(this, failure);
        return;
    }
    const int32_t enabled = maskEnable_->isChecked() ? 1 : 0;
    EndOrReport(this, CameraCall(camera_, [&](void* handle) { return VARKEL_SetPrivacyMaskInfo(handle, enabled); }),
                failure);
}

PreviewOverlay::Rect CPrivacyMaskInfoDlg::StoredRect(const QVariant& region) const
{
    return RectOf<MaskRegion>(region);
}

int32_t CPrivacyMaskInfoDlg::StoredId(const QVariant& region) const
{
    return IdOf<MaskRegion>(region);
}

void CPrivacyMaskInfoDlg::OverlayMode(PreviewOverlay& overlay) const
{
    // Always ROI: grid size is not used.
    overlay.regionType = 1;
    overlay.rows = 0;
    overlay.columns = 0;
}

// The result decides what the base does next: OnDeleteRegion drops the list entry only on
// VARKEL_SUCCESS.
VARKEL_RESULT CPrivacyMaskInfoDlg::DeleteOnCamera(int32_t id)
{
    return CameraCall(camera_, [&](void* handle) { return VARKEL_DeletePrivacyMaskRegionInfo(handle, id); });
}

} // namespace viewer
