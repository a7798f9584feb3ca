/*
 * Edits one strobe output of a camera. The numbers pass through values_: OnSelchangeStrobeId fills
 * it from the selected record, PutValues shows it, and OnOK reads the edits back into it, checks
 * the ranges and only then builds the record to send. Each strobe entry carries its whole record
 * as item data. Delays are signed in the record but unsigned in values_, which is why OnOK checks
 * them in two passes.
 */
#include "CStrobeInfoDlg.h"

#include "DataExchange.h"
#include "DialogControls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <cstdint>

namespace viewer {

using varkel::programkit::DataExchange;

namespace {

// Indexes both values_ and edits_ and is added to 1041 for the control ids, so kDuration gives
// 1044. The three delays must stay first and in this order, because OnOK indexes its array of held
// delays with them.
enum Value { kDelayMin, kDelayMax, kDelay, kDuration };
constexpr uint32_t kShortestDuration = 1;
constexpr uint32_t kLongestDuration = 200;

// Selects the entry of a 16-bit value; without one the combo keeps its selection.
void SelectIfListed(QComboBox* combo, uint16_t value)
{
    if (const int index = FindValue(combo, value); index >= 0)
        combo->setCurrentIndex(index);
}

} // namespace

CStrobeInfoDlg::CStrobeInfoDlg(CCameraItem* camera, QWidget* parent) : CCameraDialog(camera, parent)
{
    setWindowTitle(QStringLiteral("Custom Strobe Info."));
    DialogLayout form(this);
    strobes_ = NewValueCombo(this, 1037);
    form.Row(1037, "Strobe ID", strobes_);
    onOff_ = NewValueCombo(this, 1038);
    form.Row(1038, "On/Off", onOff_);
    polarity_ = NewValueCombo(this, 1039);
    form.Row(1039, "Polarity", polarity_);
    mode_ = NewValueCombo(this, 1040);
    form.Row(1040, "Mode", mode_);
    edits_[kDelayMin] = form.DigitEdit(1041 + kDelayMin, "Delay Mininum (us)");
    edits_[kDelayMax] = form.DigitEdit(1041 + kDelayMax, "Delay Maximum (us)");
    edits_[kDelay] = form.DigitEdit(1041 + kDelay, "Delay (us)");
    edits_[kDuration] = form.DigitEdit(1041 + kDuration, "Duration 1 ~ 200", "(x250 us)");

    QPushButton* modify = form.ModifyCancel();
    connect(modify, &QPushButton::clicked, this, &CStrobeInfoDlg::OnOK);

    // Runs before the connect below, so the first entry added does not start OnSelchangeStrobeId;
    // OnInitDialog calls it once when the list is complete.
    OnInitDialog();
    connect(strobes_, &QComboBox::currentIndexChanged, this, &CStrobeInfoDlg::OnSelchangeStrobeId);
}

void CStrobeInfoDlg::OnInitDialog()
{
    AddEntries(onOff_, {{"Off", 0}, {"On", 1}});
    AddEntries(polarity_, {{"High", 0}, {"Low", 1}});
    AddEntries(mode_, {{"TriggerOnly", 0}, {"TriggerAndLiveMode", 1}});
    // Shows the starting values, three zeros and a duration of 1, which remain when no strobe can
    // be read.
    PutValues();

    const int32_t count = CameraCall(camera_, [](void* handle) { return VARKEL_GetCustomStrobeCount(handle); }, 0);
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_STROBE_INFO strobe{};
        // Looked up by id: a port whose id is not below the count is left out.
        if (CameraCall(camera_, [&](void* handle) { return VARKEL_GetCustomStrobeInfo(handle, i, &strobe); }) ==
            VARKEL_SUCCESS)
            strobes_->addItem(FieldString(strobe.id), QVariant::fromValue(strobe));
    }
    // With an empty list the index is -1, and OnSelchangeStrobeId returns without touching the
    // edits.
    strobes_->setCurrentIndex(strobes_->count() > 0 ? 0 : -1);
    OnSelchangeStrobeId();
}

void CStrobeInfoDlg::PutValues()
{
    for (size_t i = 0; i < edits_.size(); ++i)
        edits_[i]->setText(QString::number(values_[i]));
}

void CStrobeInfoDlg::OnSelchangeStrobeId()
{
    if (strobes_->currentIndex() < 0)
        return;
    const auto strobe = strobes_->currentData().value<ST_VARKEL_STROBE_INFO>();
    SelectIfListed(onOff_, strobe.strobeOnOff);
    SelectIfListed(polarity_, strobe.strobePolarity);
    SelectIfListed(mode_, strobe.strobeMode);
    // The casts keep the bits of a negative delay: -1 is held and shown as 4294967295, and OnOK
    // recognises it by the same cast.
    values_[kDelayMin] = static_cast<uint32_t>(strobe.strobeDelayMin);
    values_[kDelayMax] = static_cast<uint32_t>(strobe.strobeDelayMax);
    values_[kDelay] = static_cast<uint32_t>(strobe.strobeDelay);
    // A duration outside 1 to 200 is not taken over and the held one stays. If the first strobe
    // reports 250, the edit still shows the starting 1.
    if (strobe.strobeDuration >= static_cast<int32_t>(kShortestDuration) &&
        strobe.strobeDuration <= static_cast<int32_t>(kLongestDuration))
        values_[kDuration] = static_cast<uint32_t>(strobe.strobeDuration);
    PutValues();
}

void CStrobeInfoDlg::OnOK()
{
    DataExchange dx(this);
    // The delays get no explicit range in this first pass, because a negative delay shown as a
    // large unsigned number has to come through unchanged.
    dx.Unsigned(edits_[kDelayMin], values_[kDelayMin])
        .Unsigned(edits_[kDelayMax], values_[kDelayMax])
        .Unsigned(edits_[kDelay], values_[kDelay])
        .Unsigned(edits_[kDuration], values_[kDuration], kShortestDuration, kLongestDuration);
    if (!dx.Ok())
        return;
    const int selected = strobes_->currentIndex();
    if (selected < 0) {
        EndOrReport(this, VARKEL_FAILED_UPDATE_CAMERA, QStringLiteral("Could not modify strobe info"));
        return;
    }
    auto strobe = strobes_->itemData(selected).value<ST_VARKEL_STROBE_INFO>();
    // The record's delays are signed 32-bit numbers: a larger one is refused,
    // never wrapped, unless it is the camera's own value going back as read.
    const std::array<int32_t, 3> held{strobe.strobeDelayMin, strobe.strobeDelayMax, strobe.strobeDelay};
    DataExchange fits(this);
    // Only a delay that differs from the record is held to the signed range. With -1 in the
    // record, 4294967295 passes as unchanged, but 3000000000 typed in its place exceeds 2147483647
    // and is refused.
    for (int v : {kDelayMin, kDelayMax, kDelay})
        if (values_[v] != static_cast<uint32_t>(held[v]))
            fits.Unsigned(edits_[v], values_[v], 0, INT32_MAX);
    if (!fits.Ok())
        return;
    strobe.strobeOnOff = static_cast<uint16_t>(SelectedValue(onOff_, strobe.strobeOnOff));
    strobe.strobePolarity = static_cast<uint16_t>(SelectedValue(polarity_, strobe.strobePolarity));
    strobe.strobeMode = static_cast<uint16_t>(SelectedValue(mode_, strobe.strobeMode));
    // Turns an unchanged 4294967295 back into the -1 that was read; other values are at most
    // INT32_MAX here and keep their number.
    strobe.strobeDelayMin = static_cast<int32_t>(values_[kDelayMin]);
    strobe.strobeDelayMax = static_cast<int32_t>(values_[kDelayMax]);
    strobe.strobeDelay = static_cast<int32_t>(values_[kDelay]);
    strobe.strobeDuration = static_cast<int32_t>(values_[kDuration]);
    // The entry keeps the values tried, whether or not the camera takes them.
    strobes_->setItemData(selected, QVariant::fromValue(strobe));
    EndOrReport(this, CameraCall(camera_, [&](void* handle) { return VARKEL_SetCustomStrobeInfo(handle, strobe); }),
                QStringLiteral("Could not modify strobe info"));
}

} // namespace viewer
