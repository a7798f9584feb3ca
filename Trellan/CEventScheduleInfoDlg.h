// The camera's event schedule: a date range and a grid of 7 days by 24
// hours. Modify writes the whole grid back as seven day blocks.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <array>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;

class CEventScheduleInfoDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDays = 7;
    static constexpr int kHours = 24;

    explicit CEventScheduleInfoDlg(QWidget* parent = nullptr);

    // The grid's box id of day row r (0 Monday) and hour h.
    static constexpr int BoxId(int row, int hour) { return 321 + 100 * row + hour; }

private:
    void CreateGrid();
    void OnInitDialog();
    // Checks the hours one time block marks in its day's row.
    void ShowBlock(const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO& block);
    // Gives the boxes of rows [firstRow, lastRow] and hours [firstHour, lastHour] the toggle's state.
    void Toggle(QPushButton* toggle, int firstRow, int lastRow, int firstHour, int lastHour);
    void OnModifySchedule();

    QLineEdit* beginDate_;
    QLineEdit* endDate_;
    ST_VARKEL_EVENT_SCHEDULE_INFO schedule_{};
    std::vector<ST_VARKEL_EVENT_SCHEDULE_TIME_INFO> blocks_;
    std::array<std::array<QCheckBox*, kHours>, kDays> grid_{};
};
