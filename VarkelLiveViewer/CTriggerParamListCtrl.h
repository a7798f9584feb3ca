// The trigger dialog's list of gain/shutter tables: one row per table, each
// holding its record; a header click sorts by that column's texts.
#pragma once

#include "VarkelCtrl.h"

#include <QTreeWidget>

namespace viewer {

class CTriggerParamListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CTriggerParamListCtrl(QWidget* parent = nullptr);

    // Appends a row for the table: its id text, gain, shutter and increment.
    QTreeWidgetItem* AppendRow(const ST_VARKEL_TRIGGER_PARAM_INFO& record);
    // The row's record; null for a row without one.
    static const ST_VARKEL_TRIGGER_PARAM_INFO* RecordOf(const QTreeWidgetItem* row);
    // Gives the row a new record and rewrites its gain, shutter and increment.
    static void SetRecord(QTreeWidgetItem* row, const ST_VARKEL_TRIGGER_PARAM_INFO& record);

    // The row order of a header click: the texts compared code unit by code
    // unit, a prefix first; numbers are not read, so "10" comes before "9".
    static bool OnCompareItems(const QString& left, const QString& right);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Row;
    void OnHeaderClicked(int column);
};

} // namespace viewer
