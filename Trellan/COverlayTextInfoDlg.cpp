#include "COverlayTextInfoDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "TrellanControls.h"

using namespace varkel::programkit;
using namespace varkel::trellan;

namespace {

// The vertical alignment as the record holds it.
constexpr uint16_t kTop = 0;
constexpr uint16_t kBottom = 1;
// Enabled first, then the flag: 1 checked, 0 unchecked, else unchecked and greyed.
void ShowOverlayFlag(QCheckBox* check, uint16_t flag)
{
    check->setEnabled(true);
    check->setChecked(flag == 1);
    if (flag != 0 && flag != 1)
        check->setEnabled(false);
}

} // namespace

COverlayTextInfoDlg::COverlayTextInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Overlay Text Info"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Video Overlay Text"), this);
    auto* grid = new QGridLayout(group);

    list_ = new QTreeWidget(group);
    list_->setObjectName(QStringLiteral("1019"));
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setHeaderLabels({QStringLiteral("Index"), QStringLiteral("ID"), QStringLiteral("Display Text")});
    list_->setColumnWidth(0, 50);
    list_->setColumnWidth(1, 50);
    list_->setColumnWidth(2, 250);
    grid->addWidget(list_, 0, 0, 1, 3);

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
    AddRow(grid, QStringLiteral("ID"), id_);
    grid->addWidget(enable_, grid->rowCount(), 1);
    grid->addWidget(timeStamp_, grid->rowCount(), 1);
    AddRow(grid, QStringLiteral("Date Time Format"), dateTimeFormat_);
    AddRow(grid, QStringLiteral("Background Color"), backgroundColor_, backgroundPick_);
    AddRow(grid, QStringLiteral("Font Color"), fontColor_, fontPick_);
    AddRow(grid, QStringLiteral("Font Size"), fontSize_);
    AddRow(grid, QStringLiteral("Display Text"), displayText_);

    auto* horizontal = new QGroupBox(QStringLiteral("Horizental Align Type"), group);
    auto* horizontalRow = new QHBoxLayout(horizontal);
    left_ = MakeRadio(horizontal, 1309, QStringLiteral("left"));
    right_ = MakeRadio(horizontal, 1310, QStringLiteral("right"));
    center_ = MakeRadio(horizontal, 1311, QStringLiteral("center"));
    for (QRadioButton* radio : {left_, right_, center_})
        horizontalRow->addWidget(radio);
    auto* vertical = new QGroupBox(QStringLiteral("Vertical Align Type"), group);
    auto* verticalRow = new QHBoxLayout(vertical);
    top_ = MakeRadio(vertical, 1312, QStringLiteral("top"));
    bottom_ = MakeRadio(vertical, 1313, QStringLiteral("bottom"));
    verticalRow->addWidget(top_);
    verticalRow->addWidget(bottom_);
    grid->addWidget(horizontal, grid->rowCount(), 0, 1, 3);
    grid->addWidget(vertical, grid->rowCount(), 0, 1, 3);
    // Each radio of a group unchecks the others when the user picks it.
    const auto exclusive = [](std::initializer_list<QRadioButton*> radios) {
        for (QRadioButton* radio : radios)
            QObject::connect(radio, &QRadioButton::clicked, radio, [radio, radios = std::vector(radios)] {
                for (QRadioButton* other : radios)
                    other->setChecked(other == radio);
            });
    };
    exclusive({left_, right_, center_});
    exclusive({top_, bottom_});
    layout->addWidget(group);

    auto* buttons = new QHBoxLayout;
    auto* add = MakeButton(this, 1285, QStringLiteral("Add"));
    auto* remove = MakeButton(this, 1286, QStringLiteral("Delete"));
    auto* modify = MakeButton(this, 1288, QStringLiteral("Modify"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addWidget(modify);
    layout->addLayout(buttons);

    connect(list_, &QTreeWidget::itemClicked, this, &COverlayTextInfoDlg::ShowOverlay);
    connect(modify, &QPushButton::clicked, this, &COverlayTextInfoDlg::OnModify);

    Load();
}

void COverlayTextInfoDlg::Load()
{
    list_->clear();
    overlays_.clear();
    const int32_t count =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetTextOverlayCount(CurrentCameraHandle()); });
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_TEXT_INFO overlay{};
        if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                                  [&] { return VARKEL_GetTextOverlayInfo(CurrentCameraHandle(), i, &overlay); })))
            break;
        overlays_.push_back(overlay);
        new QTreeWidgetItem(list_, {QString::number(i + 1), FieldString(overlay.id), FieldString(overlay.displayText)});
    }
    if (list_->topLevelItemCount() > 0) {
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
    if (overlay.timeStampEnabled == 0)
        dateTimeFormat_->setEnabled(false);
    SetEditNumber(fontSize_, overlay.fontSize);
    backgroundPick_->setEnabled(!IsNotReported(overlay.backgroundColor));
    fontPick_->setEnabled(!IsNotReported(overlay.fontColor));

    const uint16_t horizontal = overlay.horizontalAlignType;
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
        DataExchange dx(this);
        overlay.fontSize = dx.Value(fontSize_, overlay.fontSize);
        if (!dx.Ok())
            return;
    }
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
    Load();
}
