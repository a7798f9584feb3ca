/*
 * Reads the strobe records into strobes_ and adds a list row for each, so that a row's number is
 * also its index there. ShowStrobe fills the editors from the record of the current row. OnModify
 * applies the editors to a copy of that record and sends it, while a new choice in the mode combo
 * goes at once into the stored records of all selected rows, without a camera call. Rows and
 * records must therefore stay in step: nothing may sort the list or drop a row by itself.
 */
#include "CCustomStrobeInfoDlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "DialogLayout.h"
#include "EditWidth.h"
#include "TrellanControls.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// The list's columns from 0, in the order of the header labels, the widths and the texts of a new
// row. OnSelchangeStrobeMode rewrites a cell through kMode, so a column moved in one place has to
// move in all.
enum Column { kIndex, kId, kOnOff, kPolarity, kMode, kDelay, kDuration };

// Values other than 0 and 1 give an empty cell, here and in the next two functions, so that an
// unknown state is not shown as a known one.
QString OnOffText(uint16_t value)
{
    return value == 1 ? QStringLiteral("On") : value == 0 ? QStringLiteral("Off") : QString();
}

// Note the order: 0 is "High" and 1 is "Low", as in the entries of the polarity combo.
QString PolarityText(uint16_t value)
{
    return value == 0 ? QStringLiteral("High") : value == 1 ? QStringLiteral("Low") : QString();
}

QString ModeText(uint16_t value)
{
    return value == 0 ? QStringLiteral("TriggerOnly") : value == 1 ? QStringLiteral("TriggerAndLiveMode") : QString();
}

// The record is packed: its numbers go in and out by value.
uint16_t ChoiceTaken(uint16_t field, const QComboBox* combo)
{
    // A field marked as not reported goes back exactly as it came, whatever the combo shows.
    // Otherwise the combo's choice is taken, with the field's own value as the fallback.
    return IsNotReported(field) ? field : ChosenIndexOr(combo, field);
}

} // namespace

// Builds the list and the editors and connects them before OnInitDialog reads the camera, which
// needs the list to add its rows to.
CCustomStrobeInfoDlg::CCustomStrobeInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Custom Strobe Info"));
    DialogLayout form(this);
    DialogLayout group = form.Group("Strobe");
    list_ = new QTreeWidget(this);
    list_->setObjectName(QStringLiteral("1202"));
    list_->setRootIsDecorated(false);
    // Several rows can be selected, so that one choice of strobe mode can change them together.
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("ID"), QStringLiteral("On/Off"),
                            QStringLiteral("Polarity"), QStringLiteral("Strobe Mode"), QStringLiteral("Delay"),
                            QStringLiteral("Duration")});
    const int widths[] = {50, 50, 100, 80, 100, 60, 70};
    // The 7 matches the widths, the header labels and the entries of Column; a new column needs
    // all of them extended.
    for (int column = 0; column < 7; ++column)
        list_->setColumnWidth(column, widths[column]);
    varkel::programs::WidenColumnsToValues(list_, {QStringLiteral("000"), QStringLiteral("00000"), QStringLiteral("Off"),
                                                   QStringLiteral("High"), QStringLiteral("TriggerAndLiveMode"),
                                                   QStringLiteral("00000"), QStringLiteral("00000")});
    group.Grow(list_);

    id_ = MakeEdit(this, 1163);
    // Greyed for good: the ID tells which port is shown, and OnModify does not read it.
    id_->setEnabled(false);
    onOff_ = MakeCombo(this, 1203, {"Off", "On"});
    polarity_ = MakeCombo(this, 1120, {"High", "Low"});
    mode_ = MakeCombo(this, 1121, {"TriggerOnly", "TriggerAndLiveMode"});
    delayMin_ = MakeEdit(this, 1204);
    delayMax_ = MakeEdit(this, 1063);
    delay_ = MakeEdit(this, 1198);
    duration_ = MakeEdit(this, 1065);
    form.Row(1163, "ID", id_);
    form.Row(1203, "Strobe On/Off", onOff_);
    form.Row(1120, "Polarity", polarity_);
    form.Row(1121, "Strobe Mode", mode_);
    form.Row(1204, "Delay Mininum (us)", delayMin_);
    form.Row(1063, "Delay Maximum (us)", delayMax_);
    form.Row(1198, "Delay (us)", delay_);
    form.Row(1065, "Duration 1 - 200", duration_, "(x250 us)");
    auto* modify = MakeButton(this, 1017, QStringLiteral("Modify"));
    form.Row(1017, nullptr, modify);

    connect(list_, &QTreeWidget::itemClicked, this, &CCustomStrobeInfoDlg::ShowStrobe);
    connect(modify, &QPushButton::clicked, this, &CCustomStrobeInfoDlg::OnModify);
    // `activated` fires for a choice by the user and not when code sets the combo. With
    // currentIndexChanged, ShowStrobe filling the editors would come back into
    // OnSelchangeStrobeMode and change the selected rows.
    connect(mode_, &QComboBox::activated, this, &CCustomStrobeInfoDlg::OnSelchangeStrobeMode);

    OnInitDialog();
}

// Asks for the count, then reads the records one by one. A count of 0 or less leaves the list
// empty.
void CCustomStrobeInfoDlg::OnInitDialog()
{
    strobes_.clear();
    const int32_t count =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetCustomStrobeCount(CurrentCameraHandle()); });
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_STROBE_INFO strobe{};
        // The first failed read is reported and ends the loop, so the user gets one message and
        // not one per port. The ports read before it stay listed and usable.
        if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                                  [&] { return VARKEL_GetCustomStrobeInfo(CurrentCameraHandle(), i, &strobe); })))
            break;
        strobes_.push_back(strobe);
        // The item belongs to the list, which deletes it. The camera counts ports from 0 and the
        // first column from 1: port 0 shows as "1".
        new QTreeWidgetItem(list_, {QString::number(i + 1), FieldString(strobe.id), OnOffText(strobe.strobeOnOff),
                                    PolarityText(strobe.strobePolarity), ModeText(strobe.strobeMode),
                                    QString::number(strobe.strobeDelay), QString::number(strobe.strobeDuration)});
    }
    if (list_->topLevelItemCount() > 0) {
        // Making a row current in code emits no itemClicked, so ShowStrobe is called by hand to
        // fill the editors.
        list_->setCurrentItem(list_->topLevelItem(0));
        ShowStrobe();
    }
}

int CCustomStrobeInfoDlg::MarkedPort() const
{
    QTreeWidgetItem* item = list_->currentItem();
    return HeldIndex(item == nullptr ? -1 : list_->indexOfTopLevelItem(item), strobes_.size());
}

// Shows the stored record of the current row, without asking the camera again; with no such row
// the editors stay as they are.
void CCustomStrobeInfoDlg::ShowStrobe()
{
    const int row = MarkedPort();
    if (row < 0)
        return;
    const ST_VARKEL_STROBE_INFO& strobe = strobes_[static_cast<size_t>(row)];
    id_->setText(FieldString(strobe.id));
    SetEditNumber(delayMin_, static_cast<uint32_t>(strobe.strobeDelayMin));
    SetEditNumber(delayMax_, static_cast<uint32_t>(strobe.strobeDelayMax));
    SetEditNumber(duration_, static_cast<uint32_t>(strobe.strobeDuration));
    SetEditNumber(delay_, static_cast<uint32_t>(strobe.strobeDelay));
    SelectComboItemByData(polarity_, strobe.strobePolarity, false);
    SelectComboItemByData(mode_, strobe.strobeMode, false);
    // The value serves as the index, 0 for "Off" and 1 for "On". With any other value the editors
    // below are greyed after they were filled, so the numbers can still be read; the mode combo is
    // not among them.
    if (strobe.strobeOnOff == 0 || strobe.strobeOnOff == 1) {
        onOff_->setCurrentIndex(strobe.strobeOnOff);
        onOff_->setEnabled(true);
        return;
    }
    // The port's output is not reported: nothing of it can be edited.
    for (QWidget* control : std::initializer_list<QWidget*>{onOff_, delayMin_, delayMax_, delay_, duration_, polarity_})
        control->setEnabled(false);
}

void CCustomStrobeInfoDlg::OnModify()
{
    const int row = MarkedPort();
    if (row < 0)
        return;
    // A copy, so that neither a refused entry nor a failed write changes what the list and the
    // editors are filled from.
    ST_VARKEL_STROBE_INFO strobe = strobes_[static_cast<size_t>(row)];
    strobe.strobeOnOff = ChoiceTaken(strobe.strobeOnOff, onOff_);
    strobe.strobePolarity = ChoiceTaken(strobe.strobePolarity, polarity_);
    strobe.strobeMode = ChoiceTaken(strobe.strobeMode, mode_);
    DataExchange dx(this);
    // One exchange covers the four numbers: if it does not end in order, nothing of the record is
    // sent, not even the choices taken above.
    strobe.strobeDelayMin = dx.Reported(delayMin_, strobe.strobeDelayMin);
    strobe.strobeDelayMax = dx.Reported(delayMax_, strobe.strobeDelayMax);
    strobe.strobeDuration = dx.Reported(duration_, strobe.strobeDuration);
    strobe.strobeDelay = dx.Reported(delay_, strobe.strobeDelay);
    if (!dx.Ok())
        return;
    // The list keeps what was read at opening.
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_SetCustomStrobeInfo(CurrentCameraHandle(), strobe); }));
}

// Puts the chosen mode into the stored record and the list cell of each selected row. The camera
// learns of it through OnModify, which sends the current row alone.
void CCustomStrobeInfoDlg::OnSelchangeStrobeMode()
{
    const auto mode = static_cast<uint16_t>(mode_->currentIndex());
    // Bounded by the rows and by the records, since the row number is used as the index for both.
    for (int row = 0; row < list_->topLevelItemCount() && static_cast<size_t>(row) < strobes_.size(); ++row) {
        QTreeWidgetItem* item = list_->topLevelItem(row);
        if (!item->isSelected())
            continue;
        strobes_[static_cast<size_t>(row)].strobeMode = mode;
        item->setText(kMode, ModeText(mode));
        // Refills the editors from strobes_, so that they agree with the record just changed.
        ShowStrobe();
    }
}
