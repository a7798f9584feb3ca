/*
 * Shows the camera's digital inputs and outputs in two lists and writes changes back one entry at
 * a time. Opening reads both records into inputs_ and outputs_; a row carries just an index into
 * them, so selecting a row fills the edits from the held copy without asking the camera. A save
 * sends a complete entry, copies it into the held record once the camera has accepted it, and
 * redraws the edits and the row from there. Execute and Set Toggle act on the row selected in the
 * output list.
 */
#include "CDigitalIOInfoDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTreeWidget>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "TrellanControls.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// The records hold five entries whatever total the camera reports.
constexpr int kEntries = 5;
// Row item data: the entry's place in the held record.
constexpr int kEntryRole = Qt::UserRole;

// A nonzero value of whatever size counts as enabled, as it does when the handlers turn the same
// field into combo index 1.
QString EnableText(int32_t enable) { return enable != 0 ? QStringLiteral("enable") : QStringLiteral("disable"); }
QString ActiveText(int32_t active) { return active != 0 ? QStringLiteral("active") : QStringLiteral("inactive"); }

// The held entry a list's selected row points at, or -1.
int SelectedEntry(const QTreeWidget* list)
{
    const QList<QTreeWidgetItem*> rows = list->selectedItems();
    if (rows.isEmpty())
        return -1;
    bool ok = false;
    // ok turns false when the item data does not convert to a number, so such a row gives -1
    // instead of passing for entry 0.
    const int entry = rows.front()->data(0, kEntryRole).toInt(&ok);
    return ok ? HeldIndex(entry, kEntries) : -1;
}

// One row per reported entry (at most the five held), each pointing at its
// entry; row 0 selected.
template <typename Entry, typename ShowRow>
void AddRows(QTreeWidget* list, int32_t total, Entry (&entries)[kEntries], ShowRow showRow)
{
    // The total comes from the camera, so both limits are needed: a total of 8 gives five rows, a
    // total of 2 gives two, and zero or a negative total gives none.
    for (int i = 0; i < kEntries && i < total; ++i) {
        auto* row = new QTreeWidgetItem(list);
        row->setData(0, kEntryRole, i);
        showRow(row, entries[i]);
    }
    // The constructor connects itemSelectionChanged before the lists are filled, so this selection
    // also loads entry 0 into the edits.
    if (list->topLevelItemCount() > 0)
        list->topLevelItem(0)->setSelected(true);
}

} // namespace

// Creates the controls, connects them and reads the camera, in that order: AddRows selects a row,
// and the handler that answers uses the edits and needs its connection in place.
CDigitalIOInfoDlg::CDigitalIOInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Digital IO Info."));
    DialogLayout form(this);
    DialogLayout inputRows = form.Group("Digital Input");
    QWidget* input = inputRows.Frame();
    inputList_ = MakeList(1107, {{"ID", 0, "00"}, {"Enable", 0, "disable"}, {"Active", 0, "inactive"}});
    inputRows.Grow(inputList_);
    inputId_ = MakeEdit(input, 1108, true);
    inputEnable_ = MakeCombo(input, 1109, {"disable", "enable"});
    inputActive_ = MakeCombo(input, 1110, {"inactive", "active"});
    saveInput_ = MakeButton(input, 1115, QStringLiteral("Save"));
    inputRows.Row(1108, "ID", inputId_);
    inputRows.Row(1109, "Enable", inputEnable_);
    inputRows.Row(1110, "Active", inputActive_);
    inputRows.AtRight(1115, saveInput_);

    DialogLayout outputRows = form.Beside().Group("Digital Output");
    QWidget* output = outputRows.Frame();
    outputList_ = MakeList(
        1111, {{"ID", 0, "00"}, {"Enable", 0, "disable"}, {"Active", 0, "inactive"}, {"Duration", 0, "00000"}});
    outputRows.Grow(outputList_);
    outputId_ = MakeEdit(output, 1112, true);
    outputEnable_ = MakeCombo(output, 1113, {"disable", "enable"});
    outputActive_ = MakeCombo(output, 1114, {"inactive", "active"});
    durationEdit_ = MakeEdit(output, 1117);
    saveOutput_ = MakeButton(output, 1116, QStringLiteral("Save"));
    auto* execute = MakeButton(output, 1122, QStringLiteral("Execute"));
    outputRows.Row(1112, "ID", outputId_);
    outputRows.Row(1113, "Enable", outputEnable_);
    outputRows.Row(1114, "Active", outputActive_);
    outputRows.Row(1117, "Duration\n(0~10000)", durationEdit_);
    outputRows.Line(nullptr, {saveOutput_, execute});

    DialogLayout toggleRows = form.Beside().Group("Toggle");
    QWidget* toggle = toggleRows.Frame();
    toggleId_ = MakeEdit(toggle, 1120, true);
    toggleEnable_ = MakeCombo(toggle, 1118, {"disable", "enable"});
    intervalEdit_ = MakeEdit(toggle, 1119);
    maxDurationEdit_ = MakeEdit(toggle, 1121);
    auto* setToggle = MakeButton(toggle, 1126, QStringLiteral("Set Toggle"));
    toggleRows.Row(1120, "ID", toggleId_);
    toggleRows.Row(1118, "Enable", toggleEnable_);
    toggleRows.Row(1119, "Interval\n(200~5000)", intervalEdit_);
    toggleRows.Row(1121, "Max Duration\n(1~86400)", maxDurationEdit_);
    toggleRows.AtRight(1126, setToggle);

    // Digit edits, as the class library's: a sign cannot be typed.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // One validator, owned by the dialog, serves all three edits. Its pattern also accepts an
    // empty text and a number of unlimited length, so the ranges are left to ReadEdits.
    for (QLineEdit* edit : {durationEdit_, intervalEdit_, maxDurationEdit_})
        edit->setValidator(digits);
    // The members start at 0, 200 and 1, the low ends of the ranges in ReadEdits, so values the
    // user leaves alone pass the check.
    durationEdit_->setText(QString::number(duration_));
    intervalEdit_->setText(QString::number(toggleInterval_));
    maxDurationEdit_->setText(QString::number(toggleMaxDuration_));

    connect(inputList_, &QTreeWidget::itemSelectionChanged, this, &CDigitalIOInfoDlg::OnInputItemChanged);
    connect(outputList_, &QTreeWidget::itemSelectionChanged, this, &CDigitalIOInfoDlg::OnOutputItemChanged);
    connect(saveInput_, &QPushButton::clicked, this, &CDigitalIOInfoDlg::OnSaveInput);
    connect(saveOutput_, &QPushButton::clicked, this, &CDigitalIOInfoDlg::OnSaveOutput);
    connect(execute, &QPushButton::clicked, this, &CDigitalIOInfoDlg::OnExecute);
    connect(setToggle, &QPushButton::clicked, this, &CDigitalIOInfoDlg::OnSetToggle);
    connect(toggleEnable_, &QComboBox::activated, this, &CDigitalIOInfoDlg::OnSelchangeToggleEnable);

    OnInitDialog();
}

// The two reads are independent: a failed input read disables the input Save button and the
// outputs are still read.
void CDigitalIOInfoDlg::OnInitDialog()
{
    // Nothing here reads a toggling state from the camera; the box simply starts at enable.
    // Setting the index in code does not emit activated, so OnSelchangeToggleEnable does not run,
    // and the interval edit stays open as enable requires.
    toggleEnable_->setCurrentIndex(1);
    inputs_ = {};
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_GetDigitalInput(CurrentCameraHandle(), &inputs_); }) !=
        VARKEL_SUCCESS) {
        saveInput_->setEnabled(false);
    } else {
        AddRows(inputList_, inputs_.total, inputs_.inputs,
                [this](QTreeWidgetItem* row, const ST_VARKEL_DIGITAL_INPUT_INFO& input) { ShowInputRow(row, input); });
    }
    outputs_ = {};
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_GetDigitalOutput(CurrentCameraHandle(), &outputs_); }) !=
        VARKEL_SUCCESS) {
        saveOutput_->setEnabled(false);
        // The output list stays empty here, so Execute and Set Toggle, which remain enabled, find
        // no selected output and send nothing.
        return;
    }
    AddRows(outputList_, outputs_.total, outputs_.outputs,
            [this](QTreeWidgetItem* row, const ST_VARKEL_DIGITAL_OUTPUT_INFO& output) { ShowOutputRow(row, output); });
}

// The column numbers follow the headings given to MakeList in the constructor, so the two must
// change together.
void CDigitalIOInfoDlg::ShowInputRow(QTreeWidgetItem* row, const ST_VARKEL_DIGITAL_INPUT_INFO& input)
{
    row->setText(0, QString::number(input.id));
    row->setText(1, EnableText(input.enable));
    row->setText(2, ActiveText(input.active));
}

void CDigitalIOInfoDlg::ShowOutputRow(QTreeWidgetItem* row, const ST_VARKEL_DIGITAL_OUTPUT_INFO& output)
{
    row->setText(0, QString::number(output.id));
    row->setText(1, EnableText(output.enable));
    row->setText(2, ActiveText(output.active));
    row->setText(3, QString::number(output.duration));
}

// The pointer leads into inputs_ itself, which lets OnSaveInput update the held record by
// assigning through it.
ST_VARKEL_DIGITAL_INPUT_INFO* CDigitalIOInfoDlg::SelectedInput()
{
    const int entry = SelectedEntry(inputList_);
    return entry < 0 ? nullptr : &inputs_.inputs[entry];
}

// Points into outputs_ in the same way; OnExecute changes a single field through it, OnSaveOutput
// the whole entry.
ST_VARKEL_DIGITAL_OUTPUT_INFO* CDigitalIOInfoDlg::SelectedOutput()
{
    const int entry = SelectedEntry(outputList_);
    return entry < 0 ? nullptr : &outputs_.outputs[entry];
}

void CDigitalIOInfoDlg::OnInputItemChanged()
{
    const ST_VARKEL_DIGITAL_INPUT_INFO* input = SelectedInput();
    // With no row selected the edits keep the values of the last entry shown.
    if (input == nullptr)
        return;
    inputId_->setText(QString::number(input->id));
    inputEnable_->setCurrentIndex(input->enable != 0 ? 1 : 0);
    inputActive_->setCurrentIndex(input->active != 0 ? 1 : 0);
}

// Runs on a new selection and again after OnSaveOutput, to show the entry as it was stored.
void CDigitalIOInfoDlg::OnOutputItemChanged()
{
    const ST_VARKEL_DIGITAL_OUTPUT_INFO* output = SelectedOutput();
    if (output == nullptr)
        return;
    outputId_->setText(QString::number(output->id));
    // The toggle group has no list of its own: its ID follows the selected output, which is also
    // the one OnSetToggle sends.
    toggleId_->setText(QString::number(output->id));
    outputEnable_->setCurrentIndex(output->enable != 0 ? 1 : 0);
    outputActive_->setCurrentIndex(output->active != 0 ? 1 : 0);
    // This replaces what was typed but leaves duration_ alone; that member changes when ReadEdits
    // next runs.
    durationEdit_->setText(QString::number(output->duration));
}

// The three numbers are checked together whichever button was pressed, so an interval of 100 also
// holds back the saving of an output. The accepted values land in the members the callers then
// send.
bool CDigitalIOInfoDlg::ReadEdits()
{
    DataExchange dx(this);
    dx.Integer(durationEdit_, duration_, 0, 10000)
        .Integer(intervalEdit_, toggleInterval_, 200, 5000)
        .Integer(maxDurationEdit_, toggleMaxDuration_, 1, 86400);
    return dx.Ok();
}

void CDigitalIOInfoDlg::OnSaveInput()
{
    ST_VARKEL_DIGITAL_INPUT_INFO* input = SelectedInput();
    if (input == nullptr)
        return;
    // The id is taken from the held entry, not from its edit. Combo index 1 is sent as 1; index 0,
    // or -1 for no choice, is sent as 0.
    const ST_VARKEL_DIGITAL_INPUT_INFO changed{input->id, inputEnable_->currentIndex() == 1 ? 1 : 0,
                                               inputActive_->currentIndex() == 1 ? 1 : 0};
    // A refused change returns before the assignment below, so the record and the list keep the
    // old values while the edits keep the user's.
    if (!ReportChange(this, varkel::programs::UnderWaitCursor(
                                [&] { return VARKEL_SetDigitalInput(CurrentCameraHandle(), changed); })))
        return;
    *input = changed;
    OnInputItemChanged();
    // front() needs a selected row; SelectedInput having found an entry shows there is one.
    ShowInputRow(inputList_->selectedItems().front(), *input);
}

void CDigitalIOInfoDlg::OnSaveOutput()
{
    // This has to come first, because the entry built below takes its duration from duration_,
    // which ReadEdits fills.
    if (!ReadEdits())
        return;
    ST_VARKEL_DIGITAL_OUTPUT_INFO* output = SelectedOutput();
    if (output == nullptr)
        return;
    const ST_VARKEL_DIGITAL_OUTPUT_INFO changed{output->id, outputEnable_->currentIndex() == 1 ? 1 : 0,
                                                outputActive_->currentIndex() == 1 ? 1 : 0, duration_};
    if (!ReportChange(this, varkel::programs::UnderWaitCursor(
                                [&] { return VARKEL_SetDigitalOutput(CurrentCameraHandle(), changed); })))
        return;
    *output = changed;
    OnOutputItemChanged();
    ShowOutputRow(outputList_->selectedItems().front(), *output);
}

// Drives the selected output with the active state from the combo. The enable choice and the typed
// numbers are neither checked nor sent.
void CDigitalIOInfoDlg::OnExecute()
{
    ST_VARKEL_DIGITAL_OUTPUT_INFO* output = SelectedOutput();
    if (output == nullptr)
        return;
    const int32_t active = outputActive_->currentIndex() == 1 ? 1 : 0;
    if (!ReportChange(this, varkel::programs::UnderWaitCursor(
                                [&] { return VARKEL_ExeDigitalOutput(CurrentCameraHandle(), output->id, active); })))
        return;
    // Just this field and its column are updated, so an unsaved enable choice or duration stays in
    // the edits.
    output->active = active;
    outputList_->selectedItems().front()->setText(2, ActiveText(active));
}

// The result is reported and nothing else follows: no held record or list row changes with the
// toggling.
void CDigitalIOInfoDlg::OnSetToggle()
{
    if (!ReadEdits())
        return;
    const ST_VARKEL_DIGITAL_OUTPUT_INFO* output = SelectedOutput();
    if (output == nullptr)
        return;
    // The combo is read when the lambda is created; the interval and maximum duration are the
    // members ReadEdits has just filled.
    ReportChange(this, varkel::programs::UnderWaitCursor([&, value1 = toggleEnable_->currentIndex() == 1 ? 1 : 0] {
                     return VARKEL_SetDigitalOutputToggling(CurrentCameraHandle(), output->id, value1, toggleInterval_,
                                                            toggleMaxDuration_);
                 }));
}

// Only the interval edit follows the choice. Its last accepted value is still sent along with a
// disable, and the maximum duration stays editable.
void CDigitalIOInfoDlg::OnSelchangeToggleEnable()
{
    intervalEdit_->setEnabled(toggleEnable_->currentIndex() == 1);
}
