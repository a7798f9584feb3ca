/*
 * Edits the alarm of the whole picture and of up to ten regions in a table of eleven rows. Row 0
 * is the whole picture and row n is region n - 1. The constructor builds and connects the rows,
 * Read fetches the largest resolution and the alarm and region records, and ShowRow fills a row
 * from a record. Usability runs downwards: the region switch governs the rectangle and the alarm
 * switch, which in turn governs the alarm's settings. Each Modify button sends its own row only,
 * after its numbers have been brought into range.
 */
#include "CThermalRegionInfoDlg.h"

#include "CTrellanApp.h"
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "RecordControls.h"
#include "ScreenFitArea.h"
#include "EditWidth.h"
#include "NumberText.h"
#include "WaitCursor.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace varkel::programkit;

namespace {

// Per row: region enable, x, y, width, height, alarm enable, mode,
// condition, temperature, start delay, stop delay, Modify.
constexpr int kRegionRowIds[11][12] = {
    {1161, 1162, 1163, 1167, 1168, 1169, 1170, 1171, 1164, 1166, 1172, 1165},
    {1532, 1533, 1534, 1126, 1561, 1143, 1150, 1160, 1535, 1116, 1127, 1571},
    {1045, 1101, 1104, 1536, 1539, 1048, 1051, 1151, 1562, 1107, 1117, 1060},
    {1046, 1102, 1105, 1537, 1540, 1049, 1052, 1152, 1563, 1108, 1118, 1022},
    {1047, 1103, 1106, 1538, 1541, 1050, 1053, 1153, 1564, 1109, 1119, 1061},
    {1054, 1055, 1056, 1545, 1555, 1137, 1144, 1154, 1565, 1110, 1120, 1062},
    {1057, 1058, 1059, 1546, 1556, 1138, 1145, 1155, 1566, 1111, 1121, 1063},
    {1064, 1077, 1078, 1547, 1557, 1139, 1146, 1156, 1567, 1112, 1122, 1080},
    {1081, 1082, 1083, 1548, 1558, 1140, 1147, 1157, 1568, 1113, 1123, 1085},
    {1086, 1087, 1088, 1549, 1559, 1141, 1148, 1158, 1569, 1114, 1124, 1090},
    {1091, 1092, 1093, 1550, 1560, 1142, 1149, 1159, 1570, 1115, 1125, 1095},
};

// The smallest width or height of a region in pixels. Limit also keeps this much room between a
// position and the far edge.
constexpr int kMinimumSide = 20;
// Characters of the widest value an edit of the table shows (a temperature
// such as "-20.5", a delay of four digits).
constexpr int kValueCharacters = 6;

QComboBox* IndexedList(int id, std::initializer_list<const char*> texts)
{
    auto* combo = Named(new QComboBox, id);
    // An item's place is its value in the record: Center is 0 and Max is 3 in the mode list.
    // Reordering the texts would change what the camera is told.
    int data = 0;
    for (const char* text : texts)
        combo->addItem(QString::fromLatin1(text), data++);
    combo->setCurrentIndex(-1);
    return combo;
}

int SelectedData(const QComboBox* combo)
{
    // A list without a selection reads as 0, which is Disable for the two switches.
    return combo->currentIndex() >= 0 ? combo->currentData().toInt() : 0;
}

// A finite temperature held to the camera's range; "nan" and the like are
// refused (a clamp lets NaN through).
float Temperature(DataExchange& dx, QLineEdit* edit)
{
    double typed = 0;
    dx.LeadingReal(edit, typed);
    // A number out of range is moved to the nearer end and not refused: 700 becomes 650 and -35
    // becomes -20.
    return static_cast<float>(std::clamp(typed, -20.0, 650.0));
}

int32_t Delay(DataExchange& dx, QLineEdit* edit)
{
    // Held to the range in the same way, so 2000 becomes 1800.
    return std::clamp(dx.Value(edit, int32_t{0}), 0, 1800);
}

// A position and size on one axis of `extent` pixels, compared without
// sign so that a negative entry counts as very large.
void Limit(int64_t position, int64_t size, int32_t extent, int32_t& outPosition, int32_t& outSize)
{
    if (extent < kMinimumSide) {
        // Too small for the usual limits: the whole axis.
        outPosition = 0;
        // A negative extent would otherwise come out as a negative size.
        outSize = std::max(extent, 0);
        return;
    }
    // The position stops 20 pixels short of the far edge, so the smallest side always fits behind
    // it. On an axis of 384 a typed 380 becomes 364, and so does -5, which wraps to 4294967291.
    const uint32_t p = std::min(static_cast<uint32_t>(position), static_cast<uint32_t>(extent - kMinimumSide));
    // The position must be settled first, as the room left depends on it. On an axis of 384 with p
    // at 100, a size of 500 is cut to 284 and a size of 10 is raised to 20.
    const uint32_t s = static_cast<uint32_t>(size) < kMinimumSide
                           ? kMinimumSide
                           : std::min(static_cast<uint32_t>(size), static_cast<uint32_t>(extent) - p);
    // Neither value can exceed the extent, so both fit the signed type again.
    outPosition = static_cast<int32_t>(p);
    outSize = static_cast<int32_t>(s);
}

} // namespace

CThermalRegionInfoDlg::CThermalRegionInfoDlg(const ST_VARKEL_THERMAL_CTRL_INFO* info, QWidget* parent)
    : QDialog(parent), info_(info)
{
    setObjectName(QStringLiteral("1291"));
    setWindowTitle(QStringLiteral("Thermal Region/Alarm Info"));
    auto* grid = new QGridLayout(this);
    // Twelve columns and a row's Modify button: scrolled where the screen
    // is too small.
    ScreenFitArea::Around(this);
    const char* const headers[] = {"ID", "Region Enable", "X-coordinate", "Y-coordinate", "Width", "Height",
                                   "Alarm Enable", "Alarm Mode", "Alarm Condition", "Alarm Temperature\n(-20~650)",
                                   "Start Delay\n(0~1800)", "Stop Delay\n(0~1800)"};
    // Twelve titles for thirteen columns: the last column, with the Modify buttons, has none.
    for (int c = 0; c < 12; ++c) {
        auto* header = new QLabel(QString::fromLatin1(headers[c]));
        // A long title wraps where the screen is too narrow for the table.
        ScreenFitArea::GiveWay(header);
        grid->addWidget(header, 0, c);
    }
    // Used for positions, sizes and delays. The temperature edit goes without it, since it needs a
    // minus sign and a decimal point.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (int r = 0; r < 11; ++r) {
        Row& row = rows_[r];
        const int* ids = kRegionRowIds[r];
        const int line = r == 0 ? 1 : r + 2;  // a separator below the whole picture
        auto edit = [&](int id, bool digitsOnly) {
            auto* e = new QLineEdit;
            e->setObjectName(QString::number(id));
            if (digitsOnly)
                e->setValidator(digits);
            // Eleven rows of seven numbers: each edit as wide as its values,
            // so the table fits a 1366x768 screen.
            varkel::programs::FitToCharacters(e, kValueCharacters);
            return e;
        };
        row.regionEnabled = IndexedList(ids[0], {"Disable", "Enable"});
        for (int i = 0; i < 4; ++i)
            row.rect[i] = edit(ids[i + 1], true);
        row.alarmEnabled = IndexedList(ids[5], {"Disable", "Enable"});
        row.mode = IndexedList(ids[6], {"Center", "Average", "Min", "Max"});
        row.condition = IndexedList(ids[7], {"Above", "Below"});
        row.temperature = edit(ids[8], false);
        row.startDelay = edit(ids[9], true);
        row.stopDelay = edit(ids[10], true);
        row.modify = new QPushButton(QStringLiteral("Modify"));
        row.modify->setObjectName(QString::number(ids[11]));
        row.modify->setAutoDefault(false);
        // In the order of the titles, and placed one column to the right because column 0 holds
        // the row's label.
        QWidget* const cells[] = {row.regionEnabled, row.rect[0],   row.rect[1],      row.rect[2],
                                  row.rect[3],       row.alarmEnabled, row.mode,       row.condition,
                                  row.temperature,   row.startDelay, row.stopDelay,   row.modify};
        grid->addWidget(new QLabel(r == 0 ? QStringLiteral("Entire") : QString::number(r - 1)), line, 0);
        for (int c = 0; c < 12; ++c)
            grid->addWidget(cells[c], line, c + 1);
        // The handler keeps the row number by value and looks the row up again, as the local
        // reference ends with this pass of the loop.
        connect(row.alarmEnabled, &QComboBox::currentIndexChanged, this, [this, r] { ApplyAlarmEnabled(rows_[r]); });
        if (r == 0) {
            connect(row.modify, &QPushButton::clicked, this, &CThermalRegionInfoDlg::OnEntireModify);
        } else {
            // Only the region rows need this; the switch of the whole picture stays greyed at
            // Enable.
            connect(row.regionEnabled, &QComboBox::currentIndexChanged, this,
                    [this, r] { ApplyRegionEnabled(rows_[r]); });
            // Row 1 is region 0, the same number that its label shows.
            connect(row.modify, &QPushButton::clicked, this, [this, r] { OnRegionModify(r - 1); });
        }
    }
    auto* separator = new QFrame;
    separator->setFrameShape(QFrame::HLine);
    grid->addWidget(separator, 2, 0, 1, 13);

    // The whole picture has no rectangle of its own.
    Row& entire = rows_[0];
    // Done before the read, so the row looks right even when Read fails.
    SelectData(entire.regionEnabled, 1);
    entire.regionEnabled->setEnabled(false);
    for (QLineEdit* e : entire.rect)
        e->setEnabled(false);

    // The message has been shown by then; the dialog stays open with its rows unfilled.
    if (!Read())
        return;
    // Presents the whole picture as an enabled region at 0, 0 with the largest size, so that
    // ShowRow can serve this row too. The values go by position, and the condition comes last, not
    // after the mode as in the table.
    const ST_VARKEL_THERMAL_REGION_INFO whole{0, 1, 0, 0, largest_.width, largest_.height,
                                              alarm_.enabled, alarm_.mode, alarm_.temperature,
                                              alarm_.startDelay, alarm_.stopDelay, alarm_.condition};
    ShowRow(entire, whole);
    // ShowRow has just enabled the switch and, as the region counts as on, the rectangle; both are
    // greyed again here.
    entire.regionEnabled->setEnabled(false);
    for (QLineEdit* e : entire.rect)
        e->setEnabled(false);
    for (int i = 0; i < 10; ++i) {
        Row& row = rows_[i + 1];
        // With a total of 4, rows 1 to 4 show regions 0 to 3 and the other six are greyed, Modify
        // included.
        if (i < regions_.total) {
            ShowRow(row, regions_.regions[i]);
        } else {
            QWidget* const all[] = {row.regionEnabled, row.rect[0], row.rect[1], row.rect[2], row.rect[3],
                                    row.alarmEnabled,  row.mode,    row.condition, row.temperature,
                                    row.startDelay,    row.stopDelay, row.modify};
            for (QWidget* w : all)
                w->setEnabled(false);
        }
    }
}

// Stops at the first call that fails, with its own message, so true means that all three records
// were read. Limit later depends on the resolution fetched here.
bool CThermalRegionInfoDlg::Read()
{
    void* camera = CurrentCameraHandle();
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_GetStreamCapaMaxResolution(camera, &largest_); }) != VARKEL_SUCCESS) {
        ShowMessage(this, QStringLiteral("Could not get max resolution"));
        return false;
    }
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_GetThermalEntireRegionAlarm(camera, &alarm_); }) != VARKEL_SUCCESS) {
        ShowMessage(this, QStringLiteral("Could not get thermal entire alarm info"));
        return false;
    }
    if (varkel::programs::UnderWaitCursor([&] { return VARKEL_GetThermalRegionInfo(camera, &regions_); }) != VARKEL_SUCCESS) {
        ShowMessage(this, QStringLiteral("Could not get thermal region info"));
        return false;
    }
    return true;
}

void CThermalRegionInfoDlg::ShowRow(Row& row, const ST_VARKEL_THERMAL_REGION_INFO& item)
{
    // Changing these lists can already run the Apply methods while the row is half filled; the
    // call at the end settles the final state.
    SelectData(row.regionEnabled, item.enabled);
    SelectData(row.alarmEnabled, item.alarmEnabled);
    SelectData(row.mode, item.mode);
    SelectData(row.condition, item.condition);
    const int32_t rect[4] = {item.posX, item.posY, item.width, item.height};
    for (int i = 0; i < 4; ++i)
        row.rect[i]->setText(QString::number(rect[i]));
    row.startDelay->setText(QString::number(item.startDelay));
    row.stopDelay->setText(QString::number(item.stopDelay));
    // One decimal, so -20 shows as -20.0, which is within the six characters the edits are sized
    // for.
    row.temperature->setText(QString::fromStdString(FixedText(item.temperature, 1)));
    // The casts give the braced list one element type, which the loop needs.
    for (QWidget* w : {static_cast<QWidget*>(row.regionEnabled), static_cast<QWidget*>(row.modify)})
        w->setEnabled(true);
    ApplyRegionEnabled(row);
}

void CThermalRegionInfoDlg::ApplyRegionEnabled(Row& row)
{
    const bool on = SelectedData(row.regionEnabled) != 0;
    for (QLineEdit* e : row.rect)
        e->setEnabled(on);
    // Must come before ApplyAlarmEnabled, which asks whether this list is enabled.
    row.alarmEnabled->setEnabled(on);
    ApplyAlarmEnabled(row);
}

void CThermalRegionInfoDlg::ApplyAlarmEnabled(Row& row)
{
    // A greyed alarm switch counts as off, so switching a region off greys the alarm settings even
    // while the list still says Enable.
    const bool on = row.alarmEnabled->isEnabled() && SelectedData(row.alarmEnabled) != 0;
    for (QWidget* w : {static_cast<QWidget*>(row.mode), static_cast<QWidget*>(row.condition),
                       static_cast<QWidget*>(row.temperature), static_cast<QWidget*>(row.startDelay),
                       static_cast<QWidget*>(row.stopDelay)})
        w->setEnabled(on);
}

void CThermalRegionInfoDlg::OnEntireModify()
{
    const Row& row = rows_[0];
    DataExchange dx(this);
    // All three entries go through the same exchange, and Ok is asked before anything is sent.
    const float temperature = Temperature(dx, row.temperature);
    const int32_t startDelay = Delay(dx, row.startDelay);
    const int32_t stopDelay = Delay(dx, row.stopDelay);
    if (!dx.Ok())
        return;
    // By position: the delays follow the temperature and the condition comes last, unlike the
    // order of the columns.
    const ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO alarm{SelectedData(row.alarmEnabled), SelectedData(row.mode),
                                                          temperature,                     startDelay,
                                                          stopDelay,                       SelectedData(row.condition)};
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_SetThermalEntireRegionAlarm(CurrentCameraHandle(), alarm); });
    ShowMessage(this, QStringLiteral("Modify result : %1")
                          .arg(result == VARKEL_SUCCESS ? QStringLiteral("success") : QStringLiteral("fail")));
}

void CThermalRegionInfoDlg::OnRegionModify(int region)
{
    // The reverse of the shift made in the constructor: region 0 is in row 1.
    Row& row = rows_[region + 1];
    ST_VARKEL_THERMAL_REGION_INFO item{};
    item.id = region;
    item.enabled = SelectedData(row.regionEnabled);
    item.alarmEnabled = SelectedData(row.alarmEnabled);
    item.mode = SelectedData(row.mode);
    item.condition = SelectedData(row.condition);
    DataExchange dx(this);
    int32_t typed[4] = {};
    // The edits run x, y, width, height, so entries 0 and 2 form the horizontal pair and 1 and 3
    // the vertical one.
    for (size_t i = 0; i < 4; ++i)
        typed[i] = dx.Value(row.rect[i], int32_t{0});
    item.temperature = Temperature(dx, row.temperature);
    item.startDelay = Delay(dx, row.startDelay);
    item.stopDelay = Delay(dx, row.stopDelay);
    if (!dx.Ok())
        return;
    int32_t x = 0, y = 0, width = 0, height = 0;
    // On a picture 384 wide, a typed x of 380 with a width of 50 is sent as 364 and 20.
    Limit(typed[0], typed[2], largest_.width, x, width);
    Limit(typed[1], typed[3], largest_.height, y, height);
    item.posX = x;
    item.posY = y;
    item.width = width;
    item.height = height;
    // Shown before the write, so the row displays the limited numbers that are sent and not the
    // ones typed.
    ShowRow(row, item);

    const VARKEL_RESULT result = varkel::programs::UnderWaitCursor([&] { return VARKEL_SetThermalRegion(CurrentCameraHandle(), item); });
    // The number is the zero-based region, matching the row's label.
    ShowMessage(this, QStringLiteral("[%1] Modify result : %2")
                          .arg(region)
                          .arg(result == VARKEL_SUCCESS ? QStringLiteral("success") : QStringLiteral("fail")));
}
