// The thermal camera's temperature alarm for the whole picture and its ten
// measuring regions, one row each, every row written alone. Rectangles are
// held inside the camera's largest video size; values out of range are
// clamped, shown and sent.
#pragma once

#include "VarkelCtrl.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLineEdit;
class QPushButton;

class CThermalRegionInfoDlg : public QDialog {
    Q_OBJECT
public:
    // `info` is the thermal control dialog's record (kept, not used here).
    explicit CThermalRegionInfoDlg(const ST_VARKEL_THERMAL_CTRL_INFO* info, QWidget* parent = nullptr);

private:
    struct Row {
        QComboBox* regionEnabled = nullptr;
        std::array<QLineEdit*, 4> rect{};  // x, y, width, height
        QComboBox* alarmEnabled = nullptr;
        QComboBox* mode = nullptr;
        QComboBox* condition = nullptr;
        QLineEdit* temperature = nullptr;
        QLineEdit* startDelay = nullptr;
        QLineEdit* stopDelay = nullptr;
        QPushButton* modify = nullptr;
    };

    bool Read();
    void ShowRow(Row& row, const ST_VARKEL_THERMAL_REGION_INFO& item);
    void ApplyRegionEnabled(Row& row);
    void ApplyAlarmEnabled(Row& row);
    void OnEntireModify();
    void OnRegionModify(int region);

    const ST_VARKEL_THERMAL_CTRL_INFO* info_;
    ST_VARKEL_RESOLUTION_INFO largest_{};
    ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO alarm_{};
    ST_VARKEL_THERMAL_REGION_LIST_INFO regions_{};
    std::array<Row, 11> rows_;  // the whole picture, then regions 0 to 9
};
