/*
 * Builds the controls, fills them from the camera and writes one group back at a time. The
 * constructor ends with OnInitDialog, which reads AutoClip through ReadAutoClip and the other
 * settings in one run into a CustomReads, then sets the controls from it. Each handler takes its
 * values from the widgets, makes its camera call under the wait cursor and reports the result.
 * Several combos send their index as the camera value, so the order of their entries is part of
 * the protocol with the library.
 */
#include "CCustomCtrlDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "NumberText.h"
#include "TrellanControls.h"
#include "VarkelCtrl.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

// Creates the controls group by group, reusing `grid` for the group at hand, and connects the
// buttons on the way. OnInitDialog comes last because it sets and greys controls that must exist
// by then.
CCustomCtrlDlg::CCustomCtrlDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("CustomCtrl"));
    // Two columns of groups: the dialog fits a 1366x768 screen.
    DialogLayout form(this);
    auto* dlg = static_cast<QWidget*>(this);
    // Adds a button in a row without a label and returns it, so that the caller can connect it
    // and, where OnInitDialog has to grey it, keep it in a member.
    const auto modify = [&](DialogLayout& grid, int id, const char* text = "Modify") {
        auto* button = MakeButton(dlg, id, QString::fromLatin1(text));
        grid.Row(id, nullptr, button);
        return button;
    };

    DialogLayout grid = form.Group("AutoClip Setting");
    autoClipMode_ = MakeCombo(dlg, 1029, {"disable", "enable"});
    nightClip_ = MakeEdit(dlg, 1030);
    grid.Row(1029, "AutoClip Mode", autoClipMode_);
    grid.Row(1030, "NightClip Value", nightClip_, "(0 ~ 127)");
    connect(modify(grid, 1031), &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifyAutoClip);

    grid = form.Group("Sensor Up");
    sensorUpEnable_ = MakeCombo(dlg, 1058, {"Disable", "Enable"});
    // Starts empty: OnInitDialog adds the maxima the camera lists.
    sensorUpMax_ = MakeCombo(dlg, 1033, {});
    // Editable, so that a maximum missing from the list can be shown and typed. OnModifySensorUp
    // relies on it too: lineEdit() is null for a combo that is not editable.
    sensorUpMax_->setEditable(true);
    grid.Row(1058, "Enable", sensorUpEnable_);
    grid.Row(1033, "Max Value", sensorUpMax_);
    sensorUpModify_ = modify(grid, 1034);
    connect(sensorUpModify_, &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifySensorUp);

    grid = form.Group("Multi Channel");
    channelCountEdit_ = MakeEdit(dlg, 1063, true);
    channelCountEdit_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), dlg));
    // The index is the value sent: 0 for "All", 3 for "Ch 3". An entry put in between would shift
    // the channels after it.
    channelView_ = MakeCombo(dlg, 1064, {"All", "Ch 1", "Ch 2", "Ch 3", "Ch 4"});
    grid.Row(1063, "Count", channelCountEdit_);
    grid.Row(1064, nullptr, channelView_);
    channelModify_ = modify(grid, 1035);
    channelSync_ = modify(grid, 1036, "Sync.");
    connect(channelModify_, &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifyChannelView);
    connect(channelSync_, &QPushButton::clicked, this, &CCustomCtrlDlg::OnSync);

    grid = form.Group("Video out");
    videoOutEnable_ = MakeCombo(dlg, 1059, {"disable", "enable"});
    videoType_ = MakeCombo(dlg, 1037, {"NTSC", "PAL"});
    grid.Row(1059, "Enable", videoOutEnable_);
    grid.Row(1037, "Video Type", videoType_);
    connect(modify(grid, 1038), &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifyVideoOut);

    // The second column: the groups from here on are made from `right`, not from `form`.
    DialogLayout right = form.Beside();
    grid = right.Group("Defog");
    // Entries stand in the order of the camera's values, 0 for "off" to 3 for "high", since the
    // index is both set from and sent as the value.
    defog_ = MakeCombo(dlg, 1060, {"off", "low", "middle", "high"});
    grid.Row(1060, "Defog", defog_);
    connect(modify(grid, 1040), &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifyDefog);

    grid = right.Group("Auto Gain Control");
    gainControl_ = MakeCombo(dlg, 1061, {"off", "low", "middle", "high"});
    grid.Row(1061, "AGC", gainControl_);
    connect(modify(grid, 1041), &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifyGainControl);

    grid = right.Group("Pre-Post Record");
    prePostEnable_ = MakeCombo(dlg, 1062, {"disable", "enable"});
    recordType_ = MakeCombo(dlg, 1039, {"video", "image"});
    grid.Row(1062, "Enable", prePostEnable_);
    grid.Row(1039, "Record Type", recordType_);
    connect(modify(grid, 1042), &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifyPrePostRecord);

    grid = right.Group("Strobe");
    nightOnly_ = MakeCombo(dlg, 1065, {"disable", "enable"});
    grid.Row(1065, "Night Only", nightOnly_);
    connect(modify(grid, 1044), &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifyNightOnly);
    // Unlike the other combos, this one goes by its text: the entries start at 1 and the index at
    // 0.
    strength_ = MakeCombo(dlg, 1043, {"1", "2", "3", "4"});
    grid.Row(1043, "Strength", strength_);
    connect(modify(grid, 1045), &QPushButton::clicked, this, &CCustomCtrlDlg::OnModifyStrength);

    OnInitDialog();
}

// Reads the AutoClip record and shows it. Apart from the opening, it runs after a successful
// OnModifyAutoClip, so that the group then shows what the camera reports and not what was typed.
void CCustomCtrlDlg::ReadAutoClip()
{
    ST_VARKEL_CUSTOM_AUTO_CLIP_INFO clip{};
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_GetCustomAutoClip(CurrentCameraHandle(), &clip); }) !=
        VARKEL_SUCCESS) {
        // A failed read leaves no old value standing: the combo shows no entry, the edit is empty,
        // and both are greyed.
        autoClipMode_->setCurrentIndex(-1);
        autoClipMode_->setEnabled(false);
        nightClip_->clear();
        nightClip_->setEnabled(false);
        return;
    }
    // Any value but 0 shows as "enable", but the combo can be changed only for 0 and 1. A 2, for
    // example, shows as "enable" and greyed.
    autoClipMode_->setCurrentIndex(clip.enabled != 0 ? 1 : 0);
    autoClipMode_->setEnabled(clip.enabled == 0 || clip.enabled == 1);
    nightClip_->setText(QString::number(clip.nightClipValue));
    nightClip_->setEnabled(true);
}

namespace {

// What the dialog shows besides AutoClip, read in one run off the UI thread.
struct CustomReads {
    // The library writes at most VARKEL_SENSOR_UP_MAX_VALUES values, the room given here.
    int32_t maxCount = 0;
    int32_t maxValues[VARKEL_SENSOR_UP_MAX_VALUES] = {};
    // Each flag covers the values between it and the flag before; they count only when it is true.
    // The zeros they start with are no camera values.
    bool listRead = false;
    uint8_t sensorUpOn = 0;
    int32_t maximum = 0;
    bool infoRead = false;
    int32_t channels = 0;
    bool channelsRead = false;
    int32_t videoEnabled = 0;
    int32_t pal = 0;
    bool videoRead = false;
    int32_t defog = 0;
    bool defogRead = false;
    int32_t gain = 0;
    bool gainRead = false;
    int32_t record = 0;
    int32_t recordType = 0;
    bool recordRead = false;
    int32_t nightOnly = 0;
    bool nightOnlyRead = false;
    int32_t strength = 0;
    bool strengthRead = false;
};

// Makes the nine reads with one handle, noting the success of each by itself, so that a setting
// the camera refuses does not keep the later ones from being read. It touches no widget, as Qt
// allows that on the UI thread alone, and returns its results by value.
CustomReads ReadCustomSettings()
{
    void* camera = CurrentCameraHandle();
    CustomReads r;
    r.listRead = VARKEL_GetSensorUpMaxList(camera, &r.maxCount, r.maxValues) == VARKEL_SUCCESS;
    r.infoRead = VARKEL_GetSensorUpInfo(camera, &r.sensorUpOn, &r.maximum) == VARKEL_SUCCESS;
    r.channelsRead = VARKEL_GetMultiChannelCount(camera, &r.channels) == VARKEL_SUCCESS;
    r.videoRead = VARKEL_GetVideoOutput(camera, &r.videoEnabled, &r.pal) == VARKEL_SUCCESS;
    r.defogRead = VARKEL_GetDefog(camera, &r.defog) == VARKEL_SUCCESS;
    r.gainRead = VARKEL_GetAutoGainCtrl(camera, &r.gain) == VARKEL_SUCCESS;
    r.recordRead = VARKEL_GetPrePostRecord(camera, &r.record, &r.recordType) == VARKEL_SUCCESS;
    r.nightOnlyRead = VARKEL_GetStrobeNightOnly(camera, &r.nightOnly) == VARKEL_SUCCESS;
    r.strengthRead = VARKEL_GetStrobeStrength(camera, &r.strength) == VARKEL_SUCCESS;
    return r;
}

} // namespace

// Puts the camera's values into the controls and greys those whose read failed. The waiting is
// over once both reads are back; from there on the method works on the copy in `r`.
void CCustomCtrlDlg::OnInitDialog()
{
    ReadAutoClip();
    const CustomReads r = varkel::programs::UnderWaitCursor(ReadCustomSettings);

    // Bounded by the reported count and by the array's size, so that a count above the room never
    // reads past maxValues. A failed list adds no entry.
    for (int32_t i = 0; r.listRead && i < r.maxCount && i < VARKEL_SENSOR_UP_MAX_VALUES; ++i)
        sensorUpMax_->addItem(QString::number(r.maxValues[i]));
    // The group needs both reads: the list for its choices and the info for its present state. If
    // one fails, its three controls are greyed together.
    const bool sensorUpRead = r.listRead && r.infoRead;
    if (sensorUpRead) {
        SelectOrNone(sensorUpEnable_, r.sensorUpOn);
        // Set as text and not by index, so that the present maximum shows even when the list does
        // not hold it.
        sensorUpMax_->setEditText(QString::number(r.maximum));
    }
    for (QWidget* control : std::initializer_list<QWidget*>{sensorUpEnable_, sensorUpMax_, sensorUpModify_})
        control->setEnabled(sensorUpRead);

    channelView_->setCurrentIndex(0); // a choice of the user's, not a camera value
    // A failed read counts as 0 channels. With 0 or 1 there is nothing to choose between, so the
    // view, its Modify and Sync. are greyed; from 2 on they are open.
    channelCount_ = r.channelsRead ? r.channels : 0;
    channelCountEdit_->setText(QString::number(channelCount_));
    for (QWidget* control : std::initializer_list<QWidget*>{channelView_, channelModify_, channelSync_})
        control->setEnabled(channelCount_ > 1);

    if (r.videoRead) {
        // Both numbers are taken as yes or no: any nonzero one picks the second entry, so a `pal`
        // of 1 shows "PAL" and 0 shows "NTSC".
        videoOutEnable_->setCurrentIndex(r.videoEnabled != 0 ? 1 : 0);
        videoType_->setCurrentIndex(r.pal != 0 ? 1 : 0);
    } else {
        videoOutEnable_->setEnabled(false);
        videoType_->setEnabled(false);
    }

    if (r.defogRead)
        SelectOrNone(defog_, r.defog);
    else
        defog_->setEnabled(false);

    // Manual gain (4) shows as "high": the dialog offers no manual entry.
    if (r.gainRead)
        SelectOrNone(gainControl_, r.gain == 4 ? 3 : r.gain);
    else
        gainControl_->setEnabled(false);

    if (r.recordRead) {
        prePostEnable_->setCurrentIndex(r.record != 0 ? 1 : 0);
        recordType_->setCurrentIndex(r.recordType != 0 ? 1 : 0);
    } else {
        prePostEnable_->setEnabled(false);
        recordType_->setEnabled(false);
    }

    if (r.nightOnlyRead)
        nightOnly_->setCurrentIndex(r.nightOnly != 0 ? 1 : 0);
    else
        nightOnly_->setEnabled(false);

    // Looked up by text: a strength of 3 finds "3" at index 2. A failed read or a strength outside
    // 1 to 4 gives -1, which clears the choice and greys the combo.
    const int entry = r.strengthRead ? strength_->findText(QString::number(r.strength)) : -1;
    strength_->setCurrentIndex(entry);
    strength_->setEnabled(entry >= 0);
}

// Reads the record afresh, changes the two values shown here and writes it back whole, so that
// anything else in it returns as the camera just gave it. When that read fails nothing is written.
void CCustomCtrlDlg::OnModifyAutoClip()
{
    ST_VARKEL_CUSTOM_AUTO_CLIP_INFO clip{};
    const VARKEL_RESULT read =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetCustomAutoClip(CurrentCameraHandle(), &clip); });
    if (read != VARKEL_SUCCESS) {
        ShowFailure(this, read);
        return;
    }
    const int mode = ChosenIndex(autoClipMode_);
    // Without a choice the mode stays as just read, and the clip value can still be changed.
    if (mode >= 0)
        clip.enabled = mode;
    DataExchange dx(this);
    // The value just read is passed along with the edit; nothing is sent unless the exchange ends
    // in order.
    clip.nightClipValue = dx.Value(nightClip_, clip.nightClipValue);
    if (!dx.Ok())
        return;
    // Read back only after a reported success; after a failure the user's entries stay in the
    // controls.
    if (ReportChange(this, varkel::programs::UnderWaitCursor(
                               [&] { return VARKEL_SetCustomAutoClip(CurrentCameraHandle(), clip); })))
        ReadAutoClip();
}

// Sends the switch and the maximum in one call, and nothing at all if either cannot be taken from
// its control.
void CCustomCtrlDlg::OnModifySensorUp()
{
    if (ChosenIndex(sensorUpEnable_) < 0)
        return;
    DataExchange dx(this);
    // Taken from the edit line and not from the current index, because the maximum may have been
    // typed.
    const int32_t maximum = dx.Value(sensorUpMax_->lineEdit(), int32_t{0});
    if (!dx.Ok())
        return;
    // The combo is read in the lambda's capture list, which is evaluated here on the UI thread,
    // before UnderWaitCursor runs the body. The other handlers that send a combo's value do the
    // same; reading the widget inside the body would move that access off the UI thread.
    ReportChange(this, varkel::programs::UnderWaitCursor([&, value1 = ChosenIndex(sensorUpEnable_) != 0 ? 1 : 0] {
                     return VARKEL_SetSensorUpInfo(CurrentCameraHandle(), value1, maximum);
                 }));
}

void CCustomCtrlDlg::OnModifyChannelView()
{
    if (ChosenIndex(channelView_) < 0)
        return;
    // The index goes out unchanged, 0 for all channels or the channel's number. A failure gets
    // this dialog's own text, without the result code.
    if (varkel::programs::UnderWaitCursor([&, value1 = channelView_->currentIndex()] {
            return VARKEL_SetMultiChannelView(CurrentCameraHandle(), value1);
        }) == VARKEL_SUCCESS)
        ShowSuccess(this);
    else
        ShowMessage(this, QStringLiteral("Failed channel modify."));
}

// Takes no value from the dialog. Its button is open only when OnInitDialog found more than one
// channel.
void CCustomCtrlDlg::OnSync()
{
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_SetMultiChannelSync(CurrentCameraHandle()); }) ==
        VARKEL_SUCCESS)
        ShowSuccess(this);
    else
        ShowMessage(this, QStringLiteral("Failed channel sync."));
}

void CCustomCtrlDlg::OnModifyVideoOut()
{
    // One call sets both values, so both need a choice; sending one alone would mean making up the
    // other.
    if (ChosenIndex(videoOutEnable_) < 0 || ChosenIndex(videoType_) < 0)
        return;
    ReportChange(this, varkel::programs::UnderWaitCursor([&, value1 = videoOutEnable_->currentIndex() == 1 ? 1 : 0,
                                                          value2 = videoType_->currentIndex() != 0 ? 1 : 0] {
                     return VARKEL_SetVideoOutput(CurrentCameraHandle(), value1, value2);
                 }));
}

void CCustomCtrlDlg::OnModifyDefog()
{
    if (ChosenIndex(defog_) < 0)
        return;
    // Sends the index as the defog value: "middle" goes out as 2.
    ReportChange(this, varkel::programs::UnderWaitCursor([&, value1 = defog_->currentIndex()] {
                     return VARKEL_SetDefog(CurrentCameraHandle(), value1);
                 }));
}

void CCustomCtrlDlg::OnModifyGainControl()
{
    if (ChosenIndex(gainControl_) < 0)
        return;
    // Sends 0 to 3. A gain of 4, shown as "high", therefore goes back as 3 if Modify is pressed
    // with the entry unchanged.
    ReportChange(this, varkel::programs::UnderWaitCursor([&, value1 = gainControl_->currentIndex()] {
                     return VARKEL_SetAutoGainCtrl(CurrentCameraHandle(), value1);
                 }));
}

void CCustomCtrlDlg::OnModifyPrePostRecord()
{
    if (ChosenIndex(prePostEnable_) < 0 || ChosenIndex(recordType_) < 0)
        return;
    // As with the video output, one call carries both: "enable" with "image" sends 1 and 1,
    // "enable" with "video" sends 1 and 0.
    ReportChange(this, varkel::programs::UnderWaitCursor([&, value1 = prePostEnable_->currentIndex() == 1 ? 1 : 0,
                                                          value2 = recordType_->currentIndex() != 0 ? 1 : 0] {
                     return VARKEL_SetPrePostRecord(CurrentCameraHandle(), value1, value2);
                 }));
}

void CCustomCtrlDlg::OnModifyNightOnly()
{
    if (ChosenIndex(nightOnly_) < 0)
        return;
    // Sends 1 for "enable" and 0 for "disable".
    ReportChange(this, varkel::programs::UnderWaitCursor([&, value1 = nightOnly_->currentIndex() == 1 ? 1 : 0] {
                     return VARKEL_SetStrobeNightOnly(CurrentCameraHandle(), value1);
                 }));
}

void CCustomCtrlDlg::OnModifyStrength()
{
    if (ChosenIndex(strength_) < 0)
        return;
    // Sends the number in the entry's text, the counterpart of the lookup by text in OnInitDialog:
    // "3" sends 3, where its index would send 2.
    ReportChange(
        this, varkel::programs::UnderWaitCursor([&, value1 = LeadingInteger(strength_->currentText().toStdString())] {
            return VARKEL_SetStrobeStrength(CurrentCameraHandle(), value1);
        }));
}
