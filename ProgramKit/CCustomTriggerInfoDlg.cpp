/*
 * Shows a camera's custom trigger settings and its list of gain and shutter tables, and sends
 * changes back. Refresh reads the settings into held_, and ShowTriggerInfo fills the controls from
 * there, then reads the tables into tables_, whose order the list rows follow. Choosing in some
 * combos changes held_ at once, while edits are taken only when a Modify or Add button sends a
 * record; each of those sends is followed by a Refresh, so that the dialog shows what the camera
 * holds. The variant picks between the sample's and the test program's display rules.
 */
#include "CCustomTriggerInfoDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "ItemLists.h"
#include "NumberText.h"
#include "RecordControls.h"
#include "ResultTexts.h"
#include "WaitCursor.h"

namespace varkel::programs {

using programkit::ChosenIndexOr;
using programkit::CopyStringToBuffer;
using programkit::DataExchange;
using programkit::EmptyAndDisable;
using programkit::FieldText;
using programkit::IsNotReported;
using programkit::Named;
using programkit::SelectComboItemByData;
using programkit::SetEditNumber;
using programkit::ShowText;

namespace {

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

QPushButton* MakeButton(int id, const char* text)
{
    auto* button = Named(new QPushButton(QString::fromUtf8(text)), id);
    // The dialog has no default button.
    button->setAutoDefault(false);
    return button;
}

// The decimal text of a signed value, enabling the edit.
void ShowNumber(QLineEdit* edit, int64_t value)
{
    edit->setText(QString::fromStdString(programkit::DecimalText(value)));
    edit->setEnabled(true);
}

// The combo rule of the sample: a reported value selects its entry (none
// past the last) and enables the combo; one not reported leaves it without
// a selection, disabled.
void SelectIndex(QComboBox* combo, uint16_t value)
{
    const bool reported = !IsNotReported(value);
    programkit::SelectOrNone(combo, reported ? value : -1);
    combo->setEnabled(reported);
}

// The record is packed: its fields go in and out by value. A combo without
// a selection, or one the user cannot use, gives the field back.
uint16_t Taken(uint16_t field, const QComboBox* combo)
{
    // A field not reported is kept whatever the combo shows, so the camera gets its own marker
    // back instead of an index.
    return IsNotReported(field) ? field : ChosenIndexOr(combo, field);
}

} // namespace

// Builds the controls, lays them out, connects them and only then calls OnInitDialog, which fills
// the combos and reads the camera. That order matters: the first read already writes into the
// controls, and a failed read is reported while the constructor is still running.
CCustomTriggerInfoDlg::CCustomTriggerInfoDlg(Variant variant, std::function<void*()> camera,
                                             QWidget* parent)
    : QDialog(parent), variant_(variant), camera_(std::move(camera))
{
    setWindowTitle(QStringLiteral("Custom Trigger Info"));

    source_ = Named(new QComboBox, 1121);
    imageFormat_ = Named(new QComboBox, 1128);
    fileSaving_ = Named(new QComboBox, 1127);
    interval_ = Named(new QLineEdit, 1203);
    polarity_ = Named(new QComboBox, 1120);
    noiseFilter_ = Named(new QLineEdit, 1202);
    parameter_ = Named(new QLineEdit, 1119);
    delay_ = Named(new QLineEdit, 1198);
    softwareTrigger_ = MakeButton(1208, "Set Software Trigger");
    onOff_ = Named(new QComboBox, 1197);
    address_ = programkit::NewAddressEdit(nullptr, Sample() ? 1000 : 1013);
    port_ = Named(new QLineEdit, 1014);
    tableOnOff_ = Named(new QComboBox, 1129);
    auto* modifyTrigger = MakeButton(1018, "Modify");
    list_ = programkit::MakeList(1122, {{"Index", 50, "000"},
                                        {"ID", 40, "00000"},
                                        {"Gain", 50, "000"},
                                        {"Shutter", 60, "0000000"},
                                        {"Increment", 70, "00000"}});
    list_->setAllColumnsShowFocus(true);
    // At least 300 wide, and never narrower than its columns need.
    list_->setMinimumWidth(std::max(list_->minimumWidth(), 300));
    // Read only, since TakeParamEdits never takes an ID: it stays as the table has it.
    tableId_ = Named(new QLineEdit, 1123);
    tableId_->setReadOnly(true);
    gain_ = Named(new QLineEdit, 1124);
    shutter_ = Named(new QLineEdit, 1125);
    increment_ = Named(new QLineEdit, 1126);
    auto* addParam = MakeButton(1020, "Add");
    auto* modifyParam = MakeButton(1019, "Modify");

    programkit::DialogLayout form(this);
    programkit::DialogLayout trigger = form.Group("Trigger");
    trigger.Row(1121, "Source", source_);
    trigger.Row(1128, "Capture File Format", imageFormat_);
    trigger.Row(1127, "Capture File Saving", fileSaving_);
    trigger.Row(1203, "Periodic Interval (1 .. 1200)", interval_, "seconds");
    trigger.Row(1120, "Polarity", polarity_);
    trigger.Row(1202, "Noise Filter ( 0 .. 1023 )", noiseFilter_, "/ us");
    trigger.Row(1119, "Parameter ( 0 .. 3 )", parameter_);
    trigger.Row(1198, "Delay ( 0 .. 4000 us )", delay_);
    trigger.AtRight(1208, softwareTrigger_);
    programkit::DialogLayout server = trigger.Group("Trigger Server");
    server.Row(1197, Sample() ? "Trigger On/Off" : "Trigger Server ", onOff_);
    server.Row(programkit::DialogLayout::kUnnamed, "Server IP Address", address_);
    server.Row(1014, "Server Port", port_);
    WidenToCharacters(port_, kPortDigits);
    trigger.Row(1129, "GainShutterTable On/Off", tableOnOff_, "( OFF : Disable Parameter List )");
    trigger.AtRight(1018, modifyTrigger);

    programkit::DialogLayout list = form.Beside().Group("Parameter List");
    list.Grow(list_);
    programkit::DialogLayout param = list.Group("Parameter");
    param.Row(1123, "ID", tableId_);
    param.Row(1124, "Gain (0 - 100)", gain_, "%");
    param.Row(1125, "Shutter", shutter_, "us");
    param.Row(1126, "Increment", increment_);
    list.Line(nullptr, {addParam, modifyParam});

    connect(list_, &QTreeWidget::itemClicked, this, &CCustomTriggerInfoDlg::ShowParam);
    connect(softwareTrigger_, &QPushButton::clicked, this, &CCustomTriggerInfoDlg::OnSetSoftwareTrigger);
    connect(modifyTrigger, &QPushButton::clicked, this, &CCustomTriggerInfoDlg::OnModifyTrigger);
    connect(modifyParam, &QPushButton::clicked, this, &CCustomTriggerInfoDlg::OnModifyParam);
    connect(addParam, &QPushButton::clicked, this, &CCustomTriggerInfoDlg::OnAddParam);
    // Each of these combos writes its selection into the held settings, which
    // are then shown again. Only the sample follows the server's switch.
    const auto onSelchange = [this](QComboBox* combo, auto store) {
        // The activated signal is sent only for a choice by the user, so the selections
        // ShowTriggerInfo sets do not come back here. The display is filled again from held_, so
        // numbers typed but not yet sent can be replaced by the held ones.
        connect(combo, &QComboBox::activated, this, [this, store](int index) {
            store(held_, static_cast<uint16_t>(index));
            ShowTriggerInfo();
        });
    };
    onSelchange(source_, [](auto& held, uint16_t index) { held.triggerSource = index; });
    onSelchange(imageFormat_, [](auto& held, uint16_t index) { held.triggerImageFormat = index; });
    onSelchange(fileSaving_, [](auto& held, uint16_t index) { held.capturedFileSaving = index; });
    onSelchange(tableOnOff_, [](auto& held, uint16_t index) { held.triggerGainShutterTableOnOff = index; });
    // The test program's switch is not stored here; OnModifyTrigger takes it from the combo when
    // it sends.
    if (Sample())
        onSelchange(onOff_, [](auto& held, uint16_t index) { held.triggerOnOff = index; });

    OnInitDialog();
}

CCustomTriggerInfoDlg::~CCustomTriggerInfoDlg() = default;

std::string CCustomTriggerInfoDlg::ResultText(VARKEL_RESULT code) const
{
    const auto value = static_cast<uint32_t>(code);
    return Sample() ? programkit::GetErrorCodeText(value, programkit::SampleTexts::TriggerImage)
                    : programkit::GetErrorCodeText(value);
}

void CCustomTriggerInfoDlg::ShowFailure(VARKEL_RESULT code, const QString& caption)
{
    programkit::ShowMessage(this, ResultText(code), caption);
}

void CCustomTriggerInfoDlg::ReportChange(VARKEL_RESULT code)
{
    if (code == VARKEL_SUCCESS)
        programkit::ShowSuccess(this);
    else
        ShowFailure(code, QStringLiteral("Fail"));
}

void CCustomTriggerInfoDlg::OnInitDialog()
{
    const auto fill = [](QComboBox* combo, std::initializer_list<const char*> items) {
        combo->clear();
        for (const char* item : items)
            combo->addItem(QString::fromUtf8(item));
        // Adding the first entry to an empty combo selects it, so the selection is taken away
        // again; nothing is chosen until a reported value arrives.
        combo->setCurrentIndex(-1);
    };
    // An entry's position is the value of its field: "periodic", the third, is 2, the case
    // DisableBySource uses for it. Reordering or inserting an entry would change what is sent.
    fill(source_, {"software", "hardware", "periodic", "filterCtrl"});
    fill(imageFormat_, {"yuv", "jpg"});
    fill(fileSaving_, {"network", "SD Storage with Cyclic", "SD Storage without Cyclic"});
    fill(polarity_, {"high", "low"});
    fill(onOff_, {"Off", "On"});
    fill(tableOnOff_, {"Off", "On"});
    Refresh();
}

// Empties the tables first, so that after a failed read no old table remains in the list to be
// modified. held_ and read_ change only on success: after a later failure the last good settings
// stay held.
void CCustomTriggerInfoDlg::Refresh()
{
    tables_.clear();
    list_->clear();
    ST_VARKEL_CUSTOM_TRIGGER_INFO read{};
    // Camera() is called while the lambda is built, on the calling thread; the work itself only
    // gets the handle.
    const VARKEL_RESULT code =
        UnderWaitCursor([&, camera = Camera()] { return VARKEL_GetCustomTriggerInfo(camera, &read); });
    if (code != VARKEL_SUCCESS) {
        ShowFailure(code, Sample() ? QStringLiteral("Fail") : QStringLiteral("Fail VARKEL_GetCustomTriggerInfo"));
        return;
    }
    held_ = read;
    read_ = true;
    ShowTriggerInfo();
}

// The order counts. The first steps enable controls according to what is reported, and
// DisableBySource then takes away those the source has no use for; run earlier, its work would be
// undone. ShowParam comes last because it needs the reloaded tables and the mark on the first row.
void CCustomTriggerInfoDlg::ShowTriggerInfo()
{
    ShowTriggerEdits();
    ShowTriggerCombos();
    softwareTrigger_->setEnabled(true);
    ShowTriggerServer();
    DisableBySource();
    LoadParamList();
    programkit::SetSelectionMark(list_, 0);
    ShowParam();
}

void CCustomTriggerInfoDlg::ShowTriggerEdits()
{
    SetEditNumber(parameter_, held_.triggerParameter);
    // The delay is 32 bits wide; 65535 marks it not reported too. The sample
    // shows all ones as the signed value it is.
    const auto delay = static_cast<uint32_t>(held_.triggerDelay);
    if (Sample() && delay == kAllOnes)
        ShowNumber(delay_, held_.triggerDelay);
    else
        SetEditNumber(delay_, delay);
    SetEditNumber(noiseFilter_, held_.triggerNoiseFilter);
    SetEditNumber(interval_, held_.periodicInterval);
}

void CCustomTriggerInfoDlg::ShowTriggerCombos()
{
    if (!Sample()) {
        SelectComboItemByData(imageFormat_, held_.triggerImageFormat, false);
        SelectComboItemByData(fileSaving_, held_.capturedFileSaving, false);
        SelectComboItemByData(tableOnOff_, held_.triggerGainShutterTableOnOff, false);
        SelectComboItemByData(polarity_, held_.triggerPolarity, false);
        SelectComboItemByData(source_, held_.triggerSource, false);
        return;
    }
    SelectIndex(imageFormat_, held_.triggerImageFormat);
    SelectIndex(fileSaving_, held_.capturedFileSaving);
    SelectIndex(tableOnOff_, held_.triggerGainShutterTableOnOff);
    SelectIndex(polarity_, held_.triggerPolarity);
    SelectIndex(source_, held_.triggerSource);
}

void CCustomTriggerInfoDlg::ShowTriggerServer()
{
    const bool switchReported = held_.triggerOnOff == 0 || held_.triggerOnOff == 1;
    if (switchReported)
        onOff_->setCurrentIndex(held_.triggerOnOff);
    // The test program shows the server only with its switch; the sample
    // shows it whatever the switch holds.
    if (!switchReported && !Sample())
        return;
    ShowText(address_, held_.ipAddress);
    SetEditNumber(port_, held_.portNo);
}

// Only ever disables; enabling is left to the steps that run before it in ShowTriggerInfo. A
// source outside 0 to 3 takes nothing away.
void CCustomTriggerInfoDlg::DisableBySource()
{
    std::vector<QWidget*> unused;
    switch (held_.triggerSource) {
    case 0: // software
        unused = {polarity_, noiseFilter_, delay_};
        break;
    case 1: // hardware
        unused = {softwareTrigger_};
        break;
    case 2: // periodic
        unused = {imageFormat_, polarity_, delay_, softwareTrigger_, parameter_, noiseFilter_};
        break;
    case 3: // filterCtrl; nothing enables the server's switch again
        unused = {imageFormat_, fileSaving_, delay_, softwareTrigger_, interval_, parameter_, noiseFilter_, onOff_,
                  address_, port_};
        break;
    default:
        break;
    }
    for (QWidget* control : unused)
        control->setEnabled(false);
}

void CCustomTriggerInfoDlg::LoadParamList()
{
    list_->clear();
    tables_.clear();
    // The tables are read off the UI thread; the list is filled after.
    void* camera = Camera();
    // The work writes tables_ while the caller waits for its result; the list is filled only after
    // it has returned.
    const VARKEL_RESULT code = UnderWaitCursor([this, camera] {
        const int32_t count = VARKEL_GetCustomTriggerParamCount(camera);
        for (int32_t g = 0; g < count; ++g) {
            ST_VARKEL_TRIGGER_PARAM_INFO table{};
            // The first failure ends the loop but keeps what was read: if index 2 of 5 fails, the
            // failure is shown and the list still gets two rows.
            if (const VARKEL_RESULT failure = VARKEL_GetCustomTriggerParamInfo(camera, g, &table);
                failure != VARKEL_SUCCESS)
                return failure;
            tables_.push_back(table);
        }
        return VARKEL_RESULT{VARKEL_SUCCESS};
    });
    if (code != VARKEL_SUCCESS)
        ShowFailure(code, QStringLiteral("Fail"));
    for (size_t g = 0; g < tables_.size(); ++g) {
        const ST_VARKEL_TRIGGER_PARAM_INFO& table = tables_[g];
        const std::string_view id = FieldText(table.id);
        // The item adds itself to the tree, which owns it from then on. Rows go in the order of
        // tables_, so row 0, shown as 1, is tables_[0]; ShowParam and OnModifyParam rely on that.
        new QTreeWidgetItem(list_, {QString::number(g + 1),
                                    QString::fromUtf8(id.data(), static_cast<qsizetype>(id.size())),
                                    QString::number(table.gain), QString::number(table.shutter),
                                    QString::number(table.increment)});
    }
}

// Fills the edits from the selected table. SelectedRecord gets the number of tables as a bound,
// and a negative answer means there is no row to show: the sample then empties the edits, the test
// program leaves them as they are.
void CCustomTriggerInfoDlg::ShowParam()
{
    const int row = programkit::SelectedRecord(list_, tables_.size());
    if (row < 0) {
        if (Sample())
            for (QLineEdit* edit : {tableId_, gain_, shutter_, increment_})
                EmptyAndDisable(edit);
        return;
    }
    const ST_VARKEL_TRIGGER_PARAM_INFO& table = tables_[static_cast<size_t>(row)];
    ShowText(tableId_, table.id);
    // Gain and shutter share one rule. With 65535 the sample writes the number out, while the test
    // program hands it to SetEditNumber, which treats it as not reported.
    for (const auto& [edit, value] : {std::pair{gain_, int32_t{table.gain}}, std::pair{shutter_, int32_t{table.shutter}}}) {
        // The sample blanks only all ones; 65535 is a gain or shutter to it.
        if (Sample() && value != -1)
            ShowNumber(edit, value);
        else
            SetEditNumber(edit, static_cast<uint32_t>(value));
    }
    SetEditNumber(increment_, table.increment);
}

// Each Reported call reads one edit, with the present field as the fallback for a value not
// reported, and dx is asked once at the end. The table may already be partly changed when the
// result is false, so callers pass a copy and drop it.
bool CCustomTriggerInfoDlg::TakeParamEdits(ST_VARKEL_TRIGGER_PARAM_INFO& table)
{
    // A gain or shutter of 65535 or all ones goes back unchanged, in both
    // variants (the test program once wrote its blanked 65535 as 0).
    DataExchange dx(this);
    table.gain = dx.Reported(gain_, table.gain);
    table.shutter = dx.Reported(shutter_, table.shutter);
    table.increment = dx.Reported(increment_, table.increment);
    return dx.Ok();
}

void CCustomTriggerInfoDlg::OnSetSoftwareTrigger()
{
    // The camera gets 3 seconds to answer.
    ReportChange(UnderWaitCursor([&, camera = Camera()] { return VARKEL_SetCustomTriggerSoftwareEvent(camera, 3); }));
}

void CCustomTriggerInfoDlg::OnModifyTrigger()
{
    // Until one read has succeeded, held_ has nothing from the camera, and sending it would
    // overwrite the camera's settings with defaults.
    if (!read_)
        return;
    // Starts from the held record, so fields not taken below, such as the file format and saving
    // that the combos have already stored in held_, go along as they are. Changes made here reach
    // held_ only through the Refresh at the end.
    ST_VARKEL_CUSTOM_TRIGGER_INFO trigger = held_;
    // Numbers that do not fit their field are refused, never wrapped (a port
    // of 70000 was once sent as 4464).
    DataExchange dx(this);
    trigger.portNo = dx.Reported(port_, trigger.portNo);
    trigger.triggerParameter = dx.Reported(parameter_, trigger.triggerParameter);
    trigger.triggerNoiseFilter = dx.Reported(noiseFilter_, trigger.triggerNoiseFilter);
    trigger.periodicInterval = dx.Reported(interval_, trigger.periodicInterval);
    trigger.triggerDelay = dx.Reported(delay_, trigger.triggerDelay);
    // The address is checked in a string of its own and copied into the record only when all
    // entries have passed. One not reported is neither checked nor copied, so its marker returns
    // untouched.
    std::string address(FieldText(trigger.ipAddress));
    if (!IsNotReported(address))
        dx.Address(address_, address, "Server IP Address");
    if (!dx.Ok())
        return;
    if (!IsNotReported(FieldText(trigger.ipAddress)))
        CopyStringToBuffer(address, trigger.ipAddress);
    // With a periodic source polarity_ is disabled, so the held polarity is sent back whatever the
    // combo shows.
    trigger.triggerOnOff = Taken(trigger.triggerOnOff, onOff_);
    trigger.triggerPolarity = Taken(trigger.triggerPolarity, polarity_);
    trigger.triggerSource = Taken(trigger.triggerSource, source_);
    ReportChange(UnderWaitCursor([&, camera = Camera()] { return VARKEL_SetCustomTriggerInfo(camera, trigger); }));
    Refresh();
}

void CCustomTriggerInfoDlg::OnModifyParam()
{
    const int row = programkit::SelectedRecord(list_, tables_.size());
    if (row < 0)
        return;
    // A copy: a refused edit then leaves tables_ in step with the list. Its id is not edited, so
    // it goes back as it was read.
    ST_VARKEL_TRIGGER_PARAM_INFO table = tables_[static_cast<size_t>(row)];
    if (!TakeParamEdits(table))
        return;
    ReportChange(UnderWaitCursor([&, camera = Camera()] { return VARKEL_SetCustomTriggerParamInfo(camera, table); }));
    Refresh();
}

void CCustomTriggerInfoDlg::OnAddParam()
{
    // NewListItem makes the starting record from the present tables; only gain, shutter and
    // increment are then taken from the edits, so a selected row can lend its values but is not
    // changed itself.
    ST_VARKEL_TRIGGER_PARAM_INFO table = programkit::NewListItem(tables_);
    if (!TakeParamEdits(table))
        return;
    ReportChange(UnderWaitCursor([&, camera = Camera()] { return VARKEL_AddCustomTriggerParamInfo(camera, table); }));
    Refresh();
}

} // namespace varkel::programs
