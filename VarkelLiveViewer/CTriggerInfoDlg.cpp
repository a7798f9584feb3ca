/*
 * Edits a camera's trigger settings and, beside them, its list of trigger parameter tables. The
 * settings are read once into trigger_, shown through the value members and PutValues, and sent by
 * OnOK. The tables go to the camera at once when they are added, changed or deleted, so Cancel
 * does not take those changes back. Add/Modify and Modify both go through ReadValues, which checks
 * the number edits of both parts together. Settings that the camera marks as not reported have
 * their controls disabled and are sent back as they were read.
 */
#include "CTriggerInfoDlg.h"

#include "CTriggerParamListCtrl.h"
#include "DataExchange.h"
#include "DialogControls.h"
#include "DialogHelpers.h"
#include "ResultTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>

namespace viewer {

using varkel::programkit::CopyStringToBuffer;
using varkel::programkit::DataExchange;
using varkel::programkit::FieldText;
using varkel::programkit::NewAddressEdit;
using varkel::programkit::ShowMessage;

namespace {

// Fills a combo field: disabled when not reported, else the first entry of
// its value (none when no entry has it).
void ShowChoice(QComboBox* combo, uint16_t field)
{
    if (IsNotReported(field))
        combo->setEnabled(false);
    else
        combo->setCurrentIndex(FindValue(combo, field));
}

void TakeChoice(uint16_t& field, const QComboBox* combo)
{
    // A not-reported field keeps its mark, so the camera gets it back as it was read whatever the
    // disabled combo shows.
    if (!IsNotReported(field))
        field = static_cast<uint16_t>(SelectedValue(combo, field));
}

} // namespace

CTriggerInfoDlg::CTriggerInfoDlg(CCameraItem* camera, QWidget* parent) : CCameraDialog(camera, parent)
{
    setWindowTitle(QStringLiteral("Trigger Info."));

    // Made in the order the focus moves through them; laid out below.
    onOff_ = NewValueCombo(this, 1038);
    source_ = NewValueCombo(this, 1039);
    imageFormat_ = NewValueCombo(this, 1040);
    fileSaving_ = NewValueCombo(this, 1041);
    polarity_ = NewValueCombo(this, 1042);
    tableOnOff_ = NewValueCombo(this, 1047);
    auto digitEdit = [this](int id) {
        auto* edit = Named(new QLineEdit(this), id);
        DialogLayout::DigitsOnly(edit);
        return edit;
    };
    intervalEdit_ = digitEdit(1043);
    parameterEdit_ = digitEdit(1044);
    noiseFilterEdit_ = digitEdit(1045);
    delayEdit_ = digitEdit(1046);
    auto* tables = new QGroupBox(QStringLiteral("Trigger Parameter Info."), this);
    params_ = Named(new CTriggerParamListCtrl(this), 1051);
    tableIdEdit_ = digitEdit(1052);
    gainEdit_ = digitEdit(1053);
    shutterEdit_ = digitEdit(1054);
    incrementEdit_ = digitEdit(1055);
    auto* addModify = Named(new QPushButton(QStringLiteral("Add/Modify"), this), 1056);
    auto* remove = Named(new QPushButton(QStringLiteral("Del"), this), 1057);
    addressEdit_ = NewAddressEdit(this, 1048);
    portEdit_ = digitEdit(1049);
    auto* software = Named(new QPushButton(QStringLiteral("Set software trigger"), this), 1050);

    DialogLayout form(this);
    form.Row(1038, "Trigger On/Off", onOff_);
    form.Row(1039, "Source", source_);
    form.Row(1040, "Capture file format", imageFormat_);
    form.Row(1041, "Capture file saving", fileSaving_);
    form.Row(1043, "Periodic interval (1 ~ 1200)", intervalEdit_, "seconds");
    form.Row(1046, "Delay (0 ~ 4000 us)", delayEdit_);
    form.Row(1042, "Polarity", polarity_);
    form.Row(1045, "Noise filter (0 ~ 1023)", noiseFilterEdit_, "/ us");
    form.Row(1044, "Parameter (0 ~ 3)", parameterEdit_);
    form.Row(1047, "GainShutterTable On/Off\n( Off : Disable parameter list )", tableOnOff_);
    DialogLayout server = form.Group("Trigger Server Info.");
    server.Row(1048, "Server IP", addressEdit_);
    server.Row(1049, "Server Port", portEdit_);

    DialogLayout table(tables);
    table.Grow(params_);
    table.Row(1052, "ID", tableIdEdit_);
    table.Row(1053, "Gain (0 ~ 100)", gainEdit_, "%");
    table.Row(1054, "Shutter", shutterEdit_, "us");
    table.Row(1055, "Increment", incrementEdit_);
    table.Line(nullptr, {addModify, remove});
    form.Beside().Grow(tables);
    QPushButton* modify = form.ModifyCancel(software);

    connect(modify, &QPushButton::clicked, this, &CTriggerInfoDlg::OnOK);
    connect(software, &QPushButton::clicked, this, &CTriggerInfoDlg::OnSetSoftwareTrigger);
    connect(addModify, &QPushButton::clicked, this, &CTriggerInfoDlg::OnAddModifyParam);
    connect(remove, &QPushButton::clicked, this, &CTriggerInfoDlg::OnDeleteParam);
    // Connected before OnInitDialog, because LoadParamList selects the first row and relies on
    // OnParamItemChanged to put that row into the edits.
    connect(params_, &QTreeWidget::itemSelectionChanged, this, &CTriggerInfoDlg::OnParamItemChanged);

    loaded_ = OnInitDialog();
}

bool CTriggerInfoDlg::OnInitDialog()
{
    AddEntries(onOff_, {{"Off", 0}, {"On", 1}});
    AddEntries(source_, {{"software", 0}, {"hardware", 1}, {"periodic", 2}, {"filterCtrl", 3}});
    AddEntries(imageFormat_, {{"yuv", 0}, {"jpg", 1}});
    AddEntries(fileSaving_, {{"network", 0}, {"SD Storage with Cyclic", 1}, {"SD Storage without Cyclic", 2}});
    AddEntries(polarity_, {{"high", 0}, {"low", 1}});
    AddEntries(tableOnOff_, {{"Off", 0}, {"On", 1}});
    // Fills the number edits from the starting values, so they show numbers even when the read
    // below fails.
    PutValues();

    // When the settings cannot be read, the parameter tables are not asked for either and the list
    // stays empty.
    if (CameraCall(camera_, [&](void* handle) { return VARKEL_GetCustomTriggerInfo(handle, &trigger_); }) !=
        VARKEL_SUCCESS)
        return false;
    ShowTriggerInfo();
    LoadParamList();
    return true;
}

void CTriggerInfoDlg::ShowTriggerInfo()
{
    addressEdit_->setText(FieldString(trigger_.ipAddress));
    port_ = trigger_.portNo;
    // The delay is 32 bits wide, but 65535 is its not-reported mark too.
    if (IsNotReported(static_cast<uint32_t>(trigger_.triggerDelay)))
        delayEdit_->setEnabled(false);
    else
        delay_ = trigger_.triggerDelay;
    ShowChoice(onOff_, trigger_.triggerOnOff);
    ShowChoice(polarity_, trigger_.triggerPolarity);
    ShowChoice(source_, trigger_.triggerSource);
    ShowChoice(fileSaving_, trigger_.capturedFileSaving);
    ShowChoice(imageFormat_, trigger_.triggerImageFormat);
    ShowChoice(tableOnOff_, trigger_.triggerGainShutterTableOnOff);
    // A reported 16-bit field is widened into its member. For a not-reported one the member keeps
    // its earlier value, so the mark itself does not appear as a number in the edit.
    auto show = [](uint16_t field, QLineEdit* edit, int32_t& value) {
        if (IsNotReported(field))
            edit->setEnabled(false);
        else
            value = field;
    };
    show(trigger_.triggerParameter, parameterEdit_, parameter_);
    show(trigger_.triggerNoiseFilter, noiseFilterEdit_, noiseFilter_);
    show(trigger_.periodicInterval, intervalEdit_, interval_);
    // Called once at the end, when the members hold everything that was read; the steps above
    // change only the members and not the text of the number edits.
    PutValues();
}

void CTriggerInfoDlg::LoadParamList()
{
    const int32_t count =
        CameraCall(camera_, [](void* handle) { return VARKEL_GetCustomTriggerParamCount(handle); }, 0);
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_TRIGGER_PARAM_INFO table{};
        // Looked up by id: a table whose id is not below the count is left out.
        if (CameraCall(camera_, [&](void* handle) { return VARKEL_GetCustomTriggerParamInfo(handle, i, &table); }) ==
            VARKEL_SUCCESS)
            params_->AppendRow(table);
    }
    // Selecting the first row puts its table into the edits through OnParamItemChanged. With an
    // empty list nothing is selected, and Add/Modify then adds a table.
    if (params_->topLevelItemCount() > 0)
        params_->setCurrentItem(params_->topLevelItem(0));
}

// Sets every number edit from its member, those of the settings and those of the table alike. A
// caller must therefore store what it wants shown in the members first.
void CTriggerInfoDlg::PutValues()
{
    intervalEdit_->setText(QString::number(interval_));
    parameterEdit_->setText(QString::number(parameter_));
    noiseFilterEdit_->setText(QString::number(noiseFilter_));
    delayEdit_->setText(QString::number(delay_));
    portEdit_->setText(QString::number(port_));
    tableIdEdit_->setText(QString::number(tableId_));
    gainEdit_->setText(QString::number(gain_));
    shutterEdit_->setText(QString::number(shutter_));
    incrementEdit_->setText(QString::number(increment_));
}

// Takes all nine number edits into their members and is true only when each one passes. The limits
// for interval, parameter, noise filter, delay and gain repeat those in the labels: an interval of
// 1200 passes and 1201 does not. Callers must not use the members for a send when this returns
// false.
bool CTriggerInfoDlg::ReadValues()
{
    DataExchange dx(this);
    dx.Integer(intervalEdit_, interval_, 1, 1200)
        .Integer(parameterEdit_, parameter_, 0, 3)
        .Integer(noiseFilterEdit_, noiseFilter_, 0, 1023)
        .Integer(delayEdit_, delay_, 0, 4000)
        .Integer(portEdit_, port_, 0, 65535)
        .Integer(tableIdEdit_, tableId_)
        .Integer(gainEdit_, gain_, 0, 100)
        .Integer(shutterEdit_, shutter_)
        .Integer(incrementEdit_, increment_, INT16_MIN, INT16_MAX);
    return dx.Ok();
}

// Null when nothing is selected. OnAddModifyParam uses that to choose between changing a table and
// adding one.
QTreeWidgetItem* CTriggerInfoDlg::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = params_->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void CTriggerInfoDlg::OnParamItemChanged()
{
    const QTreeWidgetItem* row = SelectedRow();
    if (const ST_VARKEL_TRIGGER_PARAM_INFO* table = CTriggerParamListCtrl::RecordOf(row)) {
        tableId_ = LeadingInteger(FieldText(table->id));
        gain_ = table->gain;
        shutter_ = table->shutter;
        increment_ = table->increment;
        // The id tells the camera which table to change, so it is locked while a row is selected;
        // a new id can be typed only with no selection.
        tableIdEdit_->setEnabled(false);
    } else {
        // Without a selected table the edits start from zero and the ID opens, ready for a new
        // table.
        tableId_ = gain_ = shutter_ = increment_ = 0;
        tableIdEdit_->setEnabled(true);
    }
    PutValues();
}

ST_VARKEL_TRIGGER_PARAM_INFO CTriggerInfoDlg::TableFromValues() const
{
    ST_VARKEL_TRIGGER_PARAM_INFO table{};
    // The record holds its id as text, so a tableId_ of 7 is stored as "7"; OnParamItemChanged
    // turns it back into a number.
    CopyStringToBuffer(std::to_string(tableId_), table.id);
    table.gain = gain_;
    table.shutter = shutter_;
    table.increment = static_cast<uint16_t>(increment_);
    return table;
}

// Changes the selected table, or adds a new one when no row is selected. The list follows the
// camera: a row is rewritten or appended only after the camera has accepted the table, and on
// failure the list stays as it was.
void CTriggerInfoDlg::OnAddModifyParam()
{
    if (!ReadValues())
        return;
    const ST_VARKEL_TRIGGER_PARAM_INFO table = TableFromValues();
    const QString failure = QStringLiteral("Could not add/modify trigger param");
    if (QTreeWidgetItem* row = SelectedRow()) {
        if (CameraCall(camera_, [&](void* handle) { return VARKEL_SetCustomTriggerParamInfo(handle, table); }) ==
            VARKEL_SUCCESS)
            CTriggerParamListCtrl::SetRecord(row, table);
        else
            ShowMessage(this, failure);
        return;
    }
    for (int i = 0; i < params_->topLevelItemCount(); ++i) {
        const ST_VARKEL_TRIGGER_PARAM_INFO* held = CTriggerParamListCtrl::RecordOf(params_->topLevelItem(i));
        // Ids are compared as numbers and not as text, so a held "07" counts as a duplicate of a
        // typed 7. A duplicate is reported without a call to the camera.
        if (held != nullptr && LeadingInteger(FieldText(held->id)) == tableId_) {
            ShowMessage(this, QStringLiteral("Duplicated trigger param id"));
            return;
        }
    }
    if (CameraCall(camera_, [&](void* handle) { return VARKEL_AddCustomTriggerParamInfo(handle, table); }) !=
        VARKEL_SUCCESS) {
        ShowMessage(this, failure);
        return;
    }
    // The new row becomes the selected one, which locks its ID through OnParamItemChanged;
    // pressing Add/Modify again then changes this table and adds no second one.
    params_->setCurrentItem(params_->AppendRow(table));
}

void CTriggerInfoDlg::OnDeleteParam()
{
    QTreeWidgetItem* row = SelectedRow();
    const ST_VARKEL_TRIGGER_PARAM_INFO* table = CTriggerParamListCtrl::RecordOf(row);
    if (table == nullptr)
        return;
    // The id comes from the selected row's record and not from the ID edit, so the table deleted
    // is the one the list shows as selected.
    const auto id = LeadingInteger(FieldText(table->id));
    // The row goes only after the camera has deleted its table. Deleting a QTreeWidgetItem also
    // takes it out of its tree, so no separate removal is needed.
    if (CameraCall(camera_, [&](void* handle) { return VARKEL_DeleteCustomTriggerParamInfo(handle, id); }) ==
        VARKEL_SUCCESS)
        delete row;
    else
        ShowMessage(this, QStringLiteral("Could not delete trigger param"));
}

// Sends only the event and nothing from the controls, so choices not yet sent with Modify play no
// part in it. The dialog stays open after either message.
void CTriggerInfoDlg::OnSetSoftwareTrigger()
{
    // The camera gets 3 seconds to answer.
    if (CameraCall(camera_, [](void* handle) { return VARKEL_SetCustomTriggerSoftwareEvent(handle, 3); }) ==
        VARKEL_SUCCESS)
        ShowMessage(this, QStringLiteral("Success trigger software event"), windowTitle());
    else
        ShowMessage(this, QStringLiteral("Could not set trigger software event"));
}

void CTriggerInfoDlg::OnOK()
{
    std::string address(FieldText(trigger_.ipAddress));
    // The numbers are checked first; when one of them fails, the address check does not run.
    if (!ReadValues() || !DataExchange(this).Address(addressEdit_, address, "Server IP").Ok())
        return;
    // Changes go into a copy, so trigger_ stays as the camera reported it and another try after a
    // refusal starts from the same record. Fields without a control are sent back as read.
    ST_VARKEL_CUSTOM_TRIGGER_INFO trigger = trigger_;
    CopyStringToBuffer(address, trigger.ipAddress);
    trigger.portNo = static_cast<uint16_t>(port_);
    // Tests the same mark as ShowTriggerInfo: a delay read as 65535 goes back as 65535, and delay_
    // is used only for a reported one.
    if (!IsNotReported(static_cast<uint32_t>(trigger.triggerDelay)))
        trigger.triggerDelay = delay_;
    TakeChoice(trigger.triggerOnOff, onOff_);
    TakeChoice(trigger.triggerPolarity, polarity_);
    TakeChoice(trigger.triggerSource, source_);
    TakeChoice(trigger.capturedFileSaving, fileSaving_);
    TakeChoice(trigger.triggerImageFormat, imageFormat_);
    TakeChoice(trigger.triggerGainShutterTableOnOff, tableOnOff_);
    // The narrowing loses nothing, since ReadValues has limited these three values to 3, 1023 and
    // 1200 at most. A not-reported field keeps its mark here too.
    auto take = [](uint16_t& field, int32_t value) {
        if (!IsNotReported(field))
            field = static_cast<uint16_t>(value);
    };
    take(trigger.triggerParameter, parameter_);
    take(trigger.triggerNoiseFilter, noiseFilter_);
    take(trigger.periodicInterval, interval_);
    EndOrReport(this, CameraCall(camera_, [&](void* handle) { return VARKEL_SetCustomTriggerInfo(handle, trigger); }),
                QStringLiteral("Could not modify trigger info"));
}

} // namespace viewer
