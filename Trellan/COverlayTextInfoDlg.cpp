/*
 * Lists the camera's text overlays and edits the one picked. Load reads the records into overlays_
 * and adds a tree row for each one it keeps, so a row number doubles as an index into the vector.
 * A click runs ShowOverlay, which spreads the record over the controls; OnModify goes the other
 * way, from the controls into a copy of the record, sends that copy and calls Load again.
 */
#include "COverlayTextInfoDlg.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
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

// The vertical alignment as the record holds it.
constexpr uint16_t kTop = 0;
constexpr uint16_t kBottom = 1;
// The longest text cameras overlay on their picture.
constexpr int kDisplayTextCharacters = 32;
// Enabled first, then the flag: 1 checked, 0 unchecked, else unchecked and greyed.
void ShowOverlayFlag(QCheckBox* check, uint16_t flag)
{
    // Enabling comes first because the same box serves one overlay after another: once a flag of
    // 0xFFFF has greyed it, a following flag of 1 must make it usable again. A flag of 2 is
    // treated like 0xFFFF.
    check->setEnabled(true);
    check->setChecked(flag == 1);
    if (flag != 0 && flag != 1)
        check->setEnabled(false);
}

} // namespace

COverlayTextInfoDlg::COverlayTextInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Overlay Text Info"));
    DialogLayout form(this);
    DialogLayout rows = form.Group("Video Overlay Text");
    QWidget* group = rows.Frame();

    list_ = new QTreeWidget(group);
    list_->setObjectName(QStringLiteral("1019"));
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("ID"), QStringLiteral("Display Text")});
    list_->setColumnWidth(0, 50);
    list_->setColumnWidth(1, 50);
    list_->setColumnWidth(2, 250);
    varkel::programs::WidenColumnsToValues(list_, {QStringLiteral("000"), QStringLiteral("00000"),
                                                   varkel::programs::WidestText(kDisplayTextCharacters)});
    rows.Grow(list_);

    id_ = MakeEdit(group, 1287);
    enable_ = MakeCheck(group, 1302, QStringLiteral("Enable"));
    timeStamp_ = MakeCheck(group, 1303, QStringLiteral("Time Stamp Enable"));
    dateTimeFormat_ = MakeEdit(group, 1304);
    backgroundColor_ = MakeEdit(group, 1305);
    fontColor_ = MakeEdit(group, 1306);
    fontSize_ = MakeEdit(group, 1307);
    displayText_ = MakeEdit(group, 1308);
    backgroundPick_ = MakeButton(group, 1314, QStringLiteral("..."));
    fontPick_ = MakeButton(group, 1315, QStringLiteral("..."));
    rows.Row(1287, "ID", id_);
    rows.Row(1302, "", enable_);
    rows.Row(1303, "", timeStamp_);
    rows.Row(1304, "Date Time Format", dateTimeFormat_);
    rows.RowWith(1305, "Background Color", backgroundColor_, backgroundPick_);
    rows.RowWith(1306, "Font Color", fontColor_, fontPick_);
    rows.Row(1307, "Font Size", fontSize_);
    rows.Row(1308, "Display Text", displayText_);

    DialogLayout horizontalRow = rows.Group("Horizental Align Type");
    QWidget* horizontal = horizontalRow.Frame();
    left_ = MakeRadio(horizontal, 1309, QStringLiteral("left"));
    right_ = MakeRadio(horizontal, 1310, QStringLiteral("right"));
    center_ = MakeRadio(horizontal, 1311, QStringLiteral("center"));
    horizontalRow.Line(nullptr, {left_, right_, center_});
    DialogLayout verticalRow = rows.Group("Vertical Align Type");
    QWidget* vertical = verticalRow.Frame();
    top_ = MakeRadio(vertical, 1312, QStringLiteral("top"));
    bottom_ = MakeRadio(vertical, 1313, QStringLiteral("bottom"));
    verticalRow.Line(nullptr, {top_, bottom_});
    // Each radio of a group unchecks the others when the user picks it.
    const auto exclusive = [](std::initializer_list<QRadioButton*> radios) {
        // The connected handler outlives this call but the array behind an initializer_list does
        // not, so the handler keeps its own vector of the pointers.
        for (QRadioButton* radio : radios)
            QObject::connect(radio, &QRadioButton::clicked, radio, [radio, radios = std::vector(radios)] {
                // setChecked emits toggled but not clicked, so this loop does not set off the
                // handlers of the other radios.
                for (QRadioButton* other : radios)
                    other->setChecked(other == radio);
            });
    };
    exclusive({left_, right_, center_});
    exclusive({top_, bottom_});
    auto* add = MakeButton(this, 1285, QStringLiteral("Add"));
    auto* remove = MakeButton(this, 1286, QStringLiteral("Delete"));
    auto* modify = MakeButton(this, 1288, QStringLiteral("Modify"));
    form.ButtonRow({add, remove, modify}, {});

    connect(list_, &QTreeWidget::itemClicked, this, &COverlayTextInfoDlg::ShowOverlay);
    connect(modify, &QPushButton::clicked, this, &COverlayTextInfoDlg::OnModify);

    // Comes last because it fills the list and the edits, which must exist by then.
    Load();
}

// Empties the tree and the vector together and refills them in step. It also runs after Modify,
// and the selection then returns to the first overlay.
void COverlayTextInfoDlg::Load()
{
    list_->clear();
    overlays_.clear();
    const int32_t count =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetTextOverlayCount(CurrentCameraHandle()); });
    // A count of zero or below reads nothing. A failed read stops the loop and keeps what came
    // before: with three overlays and a failure at i = 1, one row remains, and row 0 still matches
    // element 0.
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_TEXT_INFO overlay{};
        if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                                  [&] { return VARKEL_GetTextOverlayInfo(CurrentCameraHandle(), i, &overlay); })))
            break;
        overlays_.push_back(overlay);
        // The tree passed as parent takes ownership of the item. The index shown counts from 1,
        // while the camera is asked from 0.
        new QTreeWidgetItem(list_, {QString::number(i + 1), FieldString(overlay.id), FieldString(overlay.displayText)});
    }
    if (list_->topLevelItemCount() > 0) {
        // setCurrentItem does not emit itemClicked, so the first overlay has to be shown by a
        // direct call.
        list_->setCurrentItem(list_->topLevelItem(0));
        ShowOverlay();
    }
}

int COverlayTextInfoDlg::CurrentOverlay() const
{
    QTreeWidgetItem* item = list_->currentItem();
    return HeldIndex(item == nullptr ? -1 : list_->indexOfTopLevelItem(item), overlays_.size());
}

void COverlayTextInfoDlg::ShowOverlay()
{
    const int row = CurrentOverlay();
    if (row < 0)
        return;
    const ST_VARKEL_TEXT_INFO& overlay = overlays_[static_cast<size_t>(row)];
    id_->setText(FieldString(overlay.id));
    ShowOverlayFlag(enable_, overlay.enabled);
    ShowOverlayFlag(timeStamp_, overlay.timeStampEnabled);
    ShowText(dateTimeFormat_, overlay.dateTimeFormat);
    ShowText(backgroundColor_, overlay.backgroundColor);
    ShowText(fontColor_, overlay.fontColor);
    ShowText(displayText_, overlay.displayText);
    // Greys the format while time stamps are off. This follows the ShowText call for the same edit
    // so that the greying has the last word.
    if (overlay.timeStampEnabled == 0)
        dateTimeFormat_->setEnabled(false);
    SetEditNumber(fontSize_, overlay.fontSize);
    backgroundPick_->setEnabled(!IsNotReported(overlay.backgroundColor));
    fontPick_->setEnabled(!IsNotReported(overlay.fontColor));

    const uint16_t horizontal = overlay.horizontalAlignType;
    // The value is unsigned, so this test covers exactly 0, 1 and 2. A value of 3 matches none of
    // the radios and greys the three of them.
    const bool horizontalKnown = horizontal <= 2;
    left_->setChecked(horizontal == 0);
    right_->setChecked(horizontal == 1);
    center_->setChecked(horizontal == 2);
    for (QRadioButton* radio : {left_, right_, center_})
        radio->setEnabled(horizontalKnown);

    const uint16_t vertical = overlay.verticalAlignType;
    const bool verticalKnown = vertical == kTop || vertical == kBottom;
    top_->setChecked(vertical == kTop);
    bottom_->setChecked(vertical == kBottom);
    top_->setEnabled(verticalKnown);
    bottom_->setEnabled(verticalKnown);
}

void COverlayTextInfoDlg::OnModify()
{
    const int row = CurrentOverlay();
    if (row < 0)
        return;
    // Works on a copy: leaving early below keeps the record in overlays_ as it was read, and
    // fields not touched here, such as the id, go back unchanged.
    ST_VARKEL_TEXT_INFO overlay = overlays_[static_cast<size_t>(row)];
    if (!IsNotReported(overlay.enabled))
        overlay.enabled = enable_->isChecked() ? 1 : 0;
    if (!IsNotReported(overlay.timeStampEnabled))
        overlay.timeStampEnabled = timeStamp_->isChecked() ? 1 : 0;
    TakeText(overlay.dateTimeFormat, dateTimeFormat_);
    TakeText(overlay.backgroundColor, backgroundColor_);
    TakeText(overlay.fontColor, fontColor_);
    TakeText(overlay.displayText, displayText_);
    if (!IsNotReported(overlay.fontSize)) {
        // A refused font size ends the method before anything is sent.
        DataExchange dx(this);
        overlay.fontSize = dx.Value(fontSize_, overlay.fontSize);
        if (!dx.Ok())
            return;
    }
    // With no radio checked, the value read earlier stays in the record instead of being replaced
    // by a default.
    if (!IsNotReported(overlay.horizontalAlignType)) {
        if (left_->isChecked())
            overlay.horizontalAlignType = 0;
        else if (right_->isChecked())
            overlay.horizontalAlignType = 1;
        else if (center_->isChecked())
            overlay.horizontalAlignType = 2;
    }
    if (!IsNotReported(overlay.verticalAlignType)) {
        if (top_->isChecked())
            overlay.verticalAlignType = kTop;
        else if (bottom_->isChecked())
            overlay.verticalAlignType = kBottom;
    }
    ReportChange(this, varkel::programs::UnderWaitCursor(
                           [&] { return VARKEL_SetTextOverlayInfo(CurrentCameraHandle(), overlay); }));
    // Reloads whether or not the write succeeded, so the dialog shows what the camera reports
    // rather than what was typed.
    Load();
}
