/*
 * Builds a read-only table of thermal measurements, with one row for the whole picture and ten for
 * its regions, and fills it from the current camera. The constructor creates the widgets, names
 * them by number from kTemperatureRowIds, keeps pointers to them in rows_ and calls Load once; the
 * button calls Load again later. Load fetches one record under the wait cursor and writes it into
 * the kept widgets, so rows_ must be complete before its first run.
 */
#include "CThermalTempInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "NumberText.h"
#include "ScreenFitArea.h"
#include "VarkelCtrl.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace varkel::programkit;

namespace {

// Per row: valid, alarm, centre, min, max, average, min x, min y, max x, max y.
constexpr int kTemperatureRowIds[11][10] = {
    {1632, 1674, 1573, 1574, 1575, 1576, 1577, 1578, 1579, 1580},
    {1631, 1675, 1581, 1582, 1583, 1584, 1585, 1586, 1587, 1588},
    {1633, 1676, 1589, 1590, 1591, 1592, 1593, 1594, 1595, 1596},
    {1634, 1677, 1597, 1598, 1599, 1600, 1601, 1602, 1603, 1604},
    {1635, 1678, 1605, 1606, 1607, 1608, 1609, 1610, 1611, 1612},
    {1636, 1679, 1613, 1614, 1615, 1616, 1617, 1618, 1619, 1620},
    {1669, 1680, 1621, 1622, 1623, 1624, 1625, 1626, 1627, 1628},
    {1670, 1681, 1637, 1638, 1639, 1640, 1641, 1642, 1643, 1644},
    {1671, 1682, 1645, 1646, 1647, 1648, 1649, 1650, 1651, 1652},
    {1672, 1683, 1653, 1654, 1655, 1656, 1657, 1658, 1659, 1660},
    {1673, 1684, 1661, 1662, 1663, 1664, 1665, 1666, 1667, 1668},
};

// The four temperatures of a row are written through here and so share one format; the coordinates
// are integers and go straight through QString::number.
QString Degrees(float value)
{
    return QString::fromStdString(FixedText(value, 1));
}

} // namespace

CThermalTempInfoDlg::CThermalTempInfoDlg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("137"));
    setWindowTitle(QStringLiteral("Thermal Temperature Info"));
    auto* grid = new QGridLayout(this);
    // Eleven columns of values: scrolled where the screen is too small.
    ScreenFitArea::Around(this);
    const char* const headers[] = {"ID", "Valid", "Alarm", "Temperature Center", "Temperature Minimum",
                                   "Temperature Maximum", "Temperature Average", "Min Temp. X-coordinate",
                                   "Min Temp. Y-coordinate", "Max Temp. X-coordinate", "Max Temp. Y-coordinate"};
    for (int c = 0; c < 11; ++c) {
        auto* header = new QLabel(QString::fromLatin1(headers[c]));
        // A long title wraps where the screen is too narrow for the table.
        ScreenFitArea::GiveWay(header);
        grid->addWidget(header, 0, c);
    }
    // Grid row 0 holds the titles, so rows_[r] sits in grid row r + 1. Region labels count from 0:
    // r = 3 is labelled "2" and stands in grid row 4.
    for (int r = 0; r < 11; ++r) {
        Row& row = rows_[r];
        grid->addWidget(new QLabel(r == 0 ? QStringLiteral("Entire") : QString::number(r - 1)), r + 1, 0);
        row.valid = new QLabel(QStringLiteral("X"));
        row.valid->setObjectName(QString::number(kTemperatureRowIds[r][0]));
        row.alarm = new QLabel(QStringLiteral("Off"));
        row.alarm->setObjectName(QString::number(kTemperatureRowIds[r][1]));
        grid->addWidget(row.valid, r + 1, 1);
        grid->addWidget(row.alarm, r + 1, 2);
        // Edit i takes id entry i + 2 and column i + 3, because the two labels use id entries 0
        // and 1 and the first three columns are taken. The last edit, i = 7, gets id entry 9 and
        // column 10.
        for (int i = 0; i < 8; ++i) {
            auto* edit = new QLineEdit;
            edit->setObjectName(QString::number(kTemperatureRowIds[r][i + 2]));
            edit->setReadOnly(true);
            edit->setAlignment(Qt::AlignCenter);
            grid->addWidget(edit, r + 1, i + 3);
            row.edits[i] = edit;
        }
        // Only the whole picture has a centre temperature.
        row.edits[0]->setHidden(r != 0);
    }
    auto* load = new QPushButton(QStringLiteral("Load Info."));
    load->setObjectName(QStringLiteral("1629"));
    load->setAutoDefault(false);
    // Row 12 is the first one free below the titles (row 0) and the eleven value rows (1 to 11).
    grid->addWidget(load, 12, 0, 1, 11, Qt::AlignRight);
    connect(load, &QPushButton::clicked, this, &CThermalTempInfoDlg::Load);
    Load();
}

void CThermalTempInfoDlg::Load()
{
    ST_VARKEL_THERMAL_REGION_TEMP_INFO temps{};
    const VARKEL_RESULT result =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetThermalRegionTemp(CurrentCameraHandle(), &temps); });
    if (result != VARKEL_SUCCESS)
        return;
    for (size_t r = 0; r < rows_.size(); ++r) {
        // The picture's own record comes first, so the region index is one less than the row: r =
        // 10 reads regions[9].
        const ST_VARKEL_THERMAL_TEMP_INFO& t = r == 0 ? temps.entire : temps.regions[r - 1];
        Row& row = rows_[r];
        row.valid->setText(t.valid != 0 ? QStringLiteral("O") : QStringLiteral("X"));
        row.alarm->setText(t.alarmStatus != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
        // The order here and in points below must follow the column titles: edits 0 to 3 are
        // temperatures, edits 4 to 7 coordinates.
        const float degrees[4] = {t.centerTemp, t.minTemp, t.maxTemp, t.avgTemp};
        for (int i = 0; i < 4; ++i)
            row.edits[i]->setText(Degrees(degrees[i]));
        const int32_t points[4] = {t.minTempX, t.minTempY, t.maxTempX, t.maxTempY};
        for (int i = 0; i < 4; ++i)
            row.edits[i + 4]->setText(QString::number(points[i]));
    }
}
