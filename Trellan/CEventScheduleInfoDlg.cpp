/*
 * Shows the camera's event schedule as check boxes at fixed pixel positions, a row for a day and a
 * column for an hour. Opening reads the schedule record and then its time blocks, whose marks add
 * up when several blocks name the same day. The range buttons change boxes and nothing else.
 * Modify Schedule is the one path that writes: it starts from the schedule record as read,
 * replaces the dates, and builds its day blocks from the grid instead of from the blocks that were
 * read.
 */
#include "CEventScheduleInfoDlg.h"

#include "CTrellanApp.h"
#include "WaitCursor.h"
#include "DialogHelpers.h"
#include "RecordControls.h"
#include "ResultTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

using namespace varkel::programkit;

namespace {

// Pixel origin and steps of the grid. Hour 9 on Wednesday, row 2, sits at x = 85 + 20 * 9 = 265
// and y = 110 + 25 * 2 = 160.
constexpr int kGridLeft = 85;
constexpr int kGridTop = 110;
constexpr int kColumnStep = 20;
constexpr int kRowStep = 25;
constexpr int kBoxSize = 18;
constexpr int kLastHour = CEventScheduleInfoDlg::kHours - 1;

// The order is that of the rows in grid_; a block's dayOfWeek is one higher, so MON is row 0 and
// day 1.
constexpr const char* kDayLabels[CEventScheduleInfoDlg::kDays] = {"MON", "TUE", "WED", "THU", "FRI", "SAT", "SUN"};

// The first number of an "h:m:s" time; 0 when it starts with none.
int LeadingHour(std::string_view time)
{
    // Takes blanks, one sign and then digits, stopping at the first other character: " 9:30:00"
    // gives 9 and "-1:00:00" gives -1.
    size_t at = 0;
    while (at < time.size() && (time[at] == ' ' || time[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < time.size() && (time[at] == '-' || time[at] == '+'))
        negative = time[at++] == '-';
    // The cap keeps this at 100000 or less, so the next step reaches at most 1000009, which a long
    // holds.
    long hour = 0;
    for (; at < time.size() && time[at] >= '0' && time[at] <= '9'; ++at)
        hour = std::min(hour * 10 + (time[at] - '0'), 100000L); // a day has no more; stops overflow
    return static_cast<int>(negative ? -hour : hour);
}

} // namespace

CEventScheduleInfoDlg::CEventScheduleInfoDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Event Schedule Info"));
    // With 24 columns this is 85 + 20 * 24 = 565, which makes the dialog 585 wide and 110 + 25 * 7
    // + 60 = 345 high.
    const int gridRight = kGridLeft + kColumnStep * kHours;
    setFixedSize(gridRight + 20, kGridTop + kRowStep * kDays + 60);

    auto* frame = new QGroupBox(QStringLiteral("Event Schedule"), this);
    frame->setGeometry(10, 5, gridRight, kGridTop + kRowStep * kDays - 5);
    // The other controls are children of the dialog, not of this box, so it has to lie beneath
    // them to leave them visible and clickable.
    frame->lower();

    auto label = [this](const QString& text, int x, int y, int w) {
        auto* l = new QLabel(text, this);
        l->setGeometry(x, y, w, 18);
    };
    label(QStringLiteral("begin date"), 20, 25, 70);
    beginDate_ = new QLineEdit(this);
    beginDate_->setObjectName(QStringLiteral("1240"));
    beginDate_->setGeometry(95, 25, 170, 20);
    label(QStringLiteral("end date"), 280, 25, 60);
    endDate_ = new QLineEdit(this);
    endDate_->setObjectName(QStringLiteral("1241"));
    endDate_->setGeometry(345, 25, 170, 20);

    // Both ends of the row and hour ranges are included: rows 0 to 4 with hours 9 to 18 are Monday
    // to Friday, ten boxes a day.
    struct ToggleSpec {
        int id;
        const char* text;
        int firstRow, lastRow, firstHour, lastHour;
    } const toggles[] = {
        {1528, "All", 0, kDays - 1, 0, kLastHour},
        {1526, "Bussiness Day", 0, 4, 9, 18},
        {1527, "Weekend", 5, 6, 0, kLastHour},
    };
    int x = 20;
    for (const ToggleSpec& t : toggles) {
        auto* toggle = new QPushButton(QString::fromLatin1(t.text), this);
        toggle->setObjectName(QString::number(t.id));
        toggle->setCheckable(true);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a date
        // edit could then press one.
        toggle->setAutoDefault(false);
        toggle->setGeometry(x, 55, 110, 24);
        x += 120;
        // t is captured by value because the array is gone when the button is clicked. clicked
        // comes after the checked state has changed, so Toggle sees the new state.
        connect(toggle, &QPushButton::clicked, this,
                [this, toggle, t] { Toggle(toggle, t.firstRow, t.lastRow, t.firstHour, t.lastHour); });
    }
    auto* modify = new QPushButton(QStringLiteral("Modify Schedule"), this);
    modify->setObjectName(QStringLiteral("1524"));
    modify->setAutoDefault(false);
    modify->setGeometry(x + 20, 55, 130, 24);
    connect(modify, &QPushButton::clicked, this, &CEventScheduleInfoDlg::OnModifySchedule);

    label(QStringLiteral("Hour"), 20, kGridTop - 22, 50);
    for (int h = 0; h < kHours; ++h)
        label(QString::number(h), kGridLeft + kColumnStep * h, kGridTop - 22, kColumnStep);
    for (int r = 0; r < kDays; ++r)
        label(QString::fromLatin1(kDayLabels[r]), 40, kGridTop + kRowStep * r, 40);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setGeometry(gridRight - 200, kGridTop + kRowStep * kDays + 20, 200, 30);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    OnInitDialog();
}

void CEventScheduleInfoDlg::CreateGrid()
{
    // With the hours outside, boxes are created down the days of one hour first, and the default
    // tab order follows creation. The object names run from 321 for Monday hour 0 to 321 + 600 +
    // 23 = 944 for Sunday hour 23.
    for (int h = 0; h < kHours; ++h)
        for (int r = 0; r < kDays; ++r) {
            auto* box = new QCheckBox(this);
            box->setObjectName(QString::number(BoxId(r, h)));
            box->setGeometry(kGridLeft + kColumnStep * h, kGridTop + kRowStep * r, kBoxSize, kBoxSize);
            grid_[r][h] = box;
        }
}

void CEventScheduleInfoDlg::OnInitDialog()
{
    // The boxes must exist before ShowBlock marks them, and they are made even if the read fails,
    // since Toggle and OnModifySchedule go through grid_ without a null check.
    CreateGrid();
    blocks_.clear();
    if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                              [&] { return VARKEL_GetEventScheduleInfo(CurrentCameraHandle(), &schedule_); })))
        return;
    ShowText(beginDate_, schedule_.beginDateTime);
    ShowText(endDate_, schedule_.endDateTime);
    const int32_t count =
        varkel::programs::UnderWaitCursor([&] { return VARKEL_GetEventScheduleTimeCount(CurrentCameraHandle()); });
    // A negative count skips the loop. The first block that cannot be read is reported and ends
    // it, and the marks made so far stay.
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_EVENT_SCHEDULE_TIME_INFO block{};
        if (!ReportRead(this, varkel::programs::UnderWaitCursor(
                                  [&] { return VARKEL_GetEventScheduleTimeInfo(CurrentCameraHandle(), i, &block); })))
            break;
        blocks_.push_back(block);
        ShowBlock(block);
    }
}

void CEventScheduleInfoDlg::ShowBlock(const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO& block)
{
    // Days run from 1 to 7; another value would index outside grid_.
    if (block.dayOfWeek < 1 || block.dayOfWeek > kDays)
        return;
    auto& row = grid_[block.dayOfWeek - 1];
    const std::string_view bits = FieldText(block.bitString);
    // A bit string may be shorter than the day; the hours it lacks are left as they are, and
    // characters past the 24th are ignored.
    for (size_t h = 0; h < std::min<size_t>(kHours, bits.size()); ++h)
        if (bits[h] == '1')
            row[h]->setChecked(true);
    const std::string_view begin = FieldText(block.beginTime);
    if (begin.empty())
        return;
    const std::string_view end = FieldText(block.endTime);
    // A negative begin hour starts the day; hours past the day's end stop at 23.
    const int first = std::max(0, LeadingHour(begin));
    // The end hour is included: "9:00:00" to "17:00:00" checks boxes 9 to 17. Without an end the
    // range runs to 23, and an end before the begin checks nothing.
    const int last = end.empty() ? kLastHour : std::min(kLastHour, LeadingHour(end));
    for (int h = first; h <= last; ++h)
        row[h]->setChecked(true);
}

// Releasing the button unchecks its whole range, including hours that were loaded from the camera
// or checked by hand.
void CEventScheduleInfoDlg::Toggle(QPushButton* toggle, int firstRow, int lastRow, int firstHour, int lastHour)
{
    for (int r = firstRow; r <= lastRow; ++r)
        for (int h = firstHour; h <= lastHour; ++h)
            grid_[r][h]->setChecked(toggle->isChecked());
}

void CEventScheduleInfoDlg::OnModifySchedule()
{
    // Editing a copy sends the fields that have no control back as read and leaves schedule_
    // unchanged.
    ST_VARKEL_EVENT_SCHEDULE_INFO schedule = schedule_;
    TakeText(schedule.beginDateTime, beginDate_);
    TakeText(schedule.endDateTime, endDate_);
    ST_VARKEL_EVENT_SCHEDULE_TIME_INFO blocks[kDays] = {};
    for (int r = 0; r < kDays; ++r) {
        // Begin and end time stay zeroed, so the bit string alone describes the day; all seven
        // days are sent, also those with no hour checked.
        blocks[r].dayOfWeek = static_cast<uint32_t>(r + 1);
        for (int h = 0; h < kHours; ++h)
            blocks[r].bitString[h] = grid_[r][h]->isChecked() ? '1' : '0';
    }
    schedule.timeBlockCount = kDays;
    ReportChange(this, varkel::programs::UnderWaitCursor([&] {
                     return VARKEL_SetEventScheduleInfo(CurrentCameraHandle(), schedule, kDays, blocks);
                 }));
}
