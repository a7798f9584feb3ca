// The event schedule dialog against the simulated camera's schedule
// document: the hours its blocks check, the toggles and what Modify writes.
#include "CEventScheduleInfoDlg.h"
#include "TrellanDialogFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace trellantest;

namespace {

// The tests store a schedule document built by ScheduleXml(), open the dialog and look at its grid
// of seven day rows by 24 hour boxes. CheckedHours() and CheckedCount() turn that grid into
// numbers that can be compared. Writing goes the other way: Modify sends the grid back, and the
// stored document is compared with one from the same builder. The document has to be stored before
// the dialog is opened, because the dialog reads it while being constructed.
const std::string kSchedule = "/PSIA/Custom/Event/schedule";

// One day's entry, given as hour bits, as a time range or as both. Empty times mean that they are
// not supplied.
struct Block {
    // 1 to 7, with 1 shown in the grid's row 0. The tests also use 0 and 8 as days outside the
    // week.
    int day;
    // One character for each hour from midnight; it may be shorter than 24, and the hours beyond
    // its end stay unchecked.
    std::string bits;
    std::string begin;
    std::string end;
};

std::string ScheduleXml(const std::vector<Block>& blocks, const std::string& begin = "2026-01-01T00:00:00",
                        const std::string& end = "2026-12-31T23:59:59")
{
    std::string xml = "<EventSchedule><DateTimeRange><beginDateTime>" + begin + "</beginDateTime><endDateTime>" +
                      end + "</endDateTime></DateTimeRange><TimeBlockList>";
    for (const Block& b : blocks) {
        xml += "<TimeBlock><dayOfWeek>" + std::to_string(b.day) + "</dayOfWeek><bitString>" + b.bits + "</bitString>";
        // One time is enough to write the range, so a begin alone comes with an empty endTime
        // element. The bitString element is written even when empty.
        if (!b.begin.empty() || !b.end.empty())
            xml += "<TimeRange><beginTime>" + b.begin + "</beginTime><endTime>" + b.end + "</endTime></TimeRange>";
        xml += "</TimeBlock>";
    }
    return xml + "</TimeBlockList></EventSchedule>";
}

// The date range and the blocks of a schedule document.
std::string Inner(const std::string& xml)
{
    // Both sides of a comparison go through Compact() first, then the text around the range and
    // blocks is cut away. If a marker is missing the whole text is returned, so a failed
    // comparison shows what was there.
    const std::string compact = Compact(xml);
    const size_t from = compact.find("<DateTimeRange>");
    const size_t to = compact.find("</TimeBlockList>");
    return from == std::string::npos || to == std::string::npos ? compact : compact.substr(from, to - from);
}

class Schedule : public DialogFixture {
protected:
    // The checked hours of day row r, in order.
    static std::vector<int> CheckedHours(QWidget* dlg, int row)
    {
        std::vector<int> hours;
        for (int h = 0; h < 24; ++h)
            if (Control<QCheckBox>(dlg, CEventScheduleInfoDlg::BoxId(row, h))->isChecked())
                hours.push_back(h);
        return hours;
    }
    static int CheckedCount(QWidget* dlg)
    {
        int n = 0;
        // Adds up all seven rows, at most 7 x 24 = 168.
        for (int r = 0; r < 7; ++r)
            n += static_cast<int>(CheckedHours(dlg, r).size());
        return n;
    }
};

TEST_F(Schedule, BlocksCheckTheirHours)
{
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::vector<int> monday;
    } const cases[] = {
        {"10:30 to 12:00", {{1, "", "10:30:00", "12:00:00"}}, {10, 11, 12}},
        {"end 24:00 reaches 23", {{1, "", "21:00:00", "24:00:00"}}, {21, 22, 23}},
        {"begin alone reaches 23", {{1, "", "20:15:00", ""}}, {20, 21, 22, 23}},
        {"twelve-character bits", {{1, "000011110000", "", ""}}, {4, 5, 6, 7}},
        {"two blocks of one day add up", {{1, "1", "", ""}, {1, "", "22:00:00", "23:00:00"}}, {0, 22, 23}},
        {"day 0 and 8 skipped", {{0, "1111", "", ""}, {8, "1111", "", ""}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.Store(kSchedule, ScheduleXml(c.blocks));
        CEventScheduleInfoDlg dlg;
        EXPECT_EQ(CheckedHours(&dlg, 0), c.monday);
        // The total must equal Monday's count, which shows that no other day was touched.
        EXPECT_EQ(CheckedCount(&dlg), static_cast<int>(c.monday.size()));
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(Schedule, TheGridSitsWhereTheDialogPlacesIt)
{
    cam.Store(kSchedule, ScheduleXml({}));
    CEventScheduleInfoDlg dlg;
    EXPECT_EQ(Control<QCheckBox>(&dlg, 321)->geometry(), QRect(85, 110, 18, 18));
    // The last box, row 6 and hour 23: 20 pixels for each hour and 25 for each day put it at 545,
    // 260.
    EXPECT_EQ(Control<QCheckBox>(&dlg, 944)->geometry(), QRect(85 + 20 * 23, 110 + 25 * 6, 18, 18));
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1240)->text(), "2026-01-01T00:00:00");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1241)->text(), "2026-12-31T23:59:59");
}

TEST_F(Schedule, TogglesCoverTheirBoxesAndClearThemAgain)
{
    cam.Store(kSchedule, ScheduleXml({}));
    CEventScheduleInfoDlg dlg;
    struct Case {
        int id;
        int boxes;
    } const cases[] = {{1528, 168}, {1526, 50}, {1527, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        auto* toggle = Control<QPushButton>(&dlg, c.id);
        toggle->click();
        EXPECT_EQ(CheckedCount(&dlg), c.boxes);
        toggle->click();
        EXPECT_EQ(CheckedCount(&dlg), 0);
    }
    Control<QPushButton>(&dlg, 1526)->click();
    // Row 4 is the last day this toggle covers; row 5 stays empty.
    EXPECT_EQ(CheckedHours(&dlg, 4), (std::vector<int>{9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(CheckedHours(&dlg, 5), std::vector<int>{});
}

TEST_F(Schedule, ModifySendsSevenDayBlocksWithoutTimes)
{
    cam.Store(kSchedule, ScheduleXml({{2, "", "08:00:00", "09:00:00"}}));
    CEventScheduleInfoDlg dlg;
    Control<QLineEdit>(&dlg, 1241)->setText("2027-06-30T00:00:00");
    Control<QCheckBox>(&dlg, CEventScheduleInfoDlg::BoxId(6, 23))->setChecked(true);
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1524)->click();
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
    ASSERT_EQ(Targets("PUT"), std::vector<std::string>{kSchedule});
    std::vector<Block> sent;
    // A block is expected for each day, even one without hours, and empty times make the builder
    // leave out the range.
    for (int day = 1; day <= 7; ++day)
        sent.push_back({day, std::string(24, '0'), "", ""});
    // The range 08:00 to 09:00 was read as boxes 8 and 9, so it comes back as ones at positions 8
    // and 9, counted from 0.
    sent[1].bits = "000000001100000000000000";
    // The box ticked by hand, row 6 and hour 23, is the last bit of day 7.
    sent[6].bits = "000000000000000000000001";
    EXPECT_EQ(Inner(*cam.Stored(kSchedule)), Inner(ScheduleXml(sent, "2026-01-01T00:00:00", "2027-06-30T00:00:00")));
}

TEST_F(Schedule, NotReportedDatesAreGreyedAndKept)
{
    cam.Store(kSchedule, ScheduleXml({}, "NA", "NA"));
    CEventScheduleInfoDlg dlg;
    auto* begin = Control<QLineEdit>(&dlg, 1240);
    EXPECT_EQ(begin->text(), "");
    EXPECT_FALSE(begin->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(&dlg, 1241)->isEnabled());
    // setText() works on a disabled edit, so this puts in a text that the write must ignore.
    begin->setText("2030-01-01T00:00:00");
    Control<QPushButton>(&dlg, 1524)->click();
    const std::string stored = Compact(*cam.Stored(kSchedule));
    // Left out of the write, never sent as "NA" nor as the greyed edit's text.
    EXPECT_EQ(stored.find("beginDateTime"), std::string::npos) << stored;
    EXPECT_EQ(stored.find("endDateTime"), std::string::npos) << stored;
}

TEST_F(Schedule, AFailedReadShowsTheCodeAndLeavesTheGridEmpty)
{
    // No document is stored, so the read at opening fails; the dialog still opens, with one box
    // and no hour checked.
    CEventScheduleInfoDlg dlg;
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Failure("NOT_SUPPORTED\t\t\t\t")});
    EXPECT_EQ(CheckedCount(&dlg), 0);
}

} // namespace
