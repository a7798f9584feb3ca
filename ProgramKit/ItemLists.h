// Lists of camera items (users, servers, regions, tables) as the settings
// dialogs show them: a report-style list whose current row marks the item
// being edited, and new items named by the smallest free number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include "ResultTexts.h"

class QLineEdit;
class QTreeWidget;

namespace varkel::programkit {

// The smallest k = 0, 1, 2, ... whose decimal text is none of `ids` (texts
// compared exactly, so "01" does not take 1).
std::string NextFreeId(const std::vector<std::string>& ids);
// The same for the ids of records.
template <typename Record>
std::string NextFreeRecordId(const std::vector<Record>& rows)
{
    std::vector<std::string> ids;
    for (const Record& row : rows)
        ids.emplace_back(FieldText(row.id));
    return NextFreeId(ids);
}

// A new list item: a copy of the first row (so the markers of unreported
// fields come from the camera's first item), or zeros for an empty list,
// with the smallest id not yet in use.
template <typename Record>
Record NewListItem(const std::vector<Record>& rows)
{
    Record record{};
    if (!rows.empty())
        record = rows.front();
    CopyStringToBuffer(NextFreeRecordId(rows), record.id);
    return record;
}

// Sets the edit's text to the empty text and disables it.
void EmptyAndDisable(QLineEdit* edit);

// A list column: its title, its width, and its widest value (empty: the
// title is the widest); the column is widened to show either whole.
struct ListColumn {
    const char* title;
    int width;
    QString widest = {};
};

// A report-style list named by its id: one selectable row at a time, whole
// rows selected, the given columns, and room for every column beside the
// vertical scroll bar.
QTreeWidget* MakeList(int id, const std::vector<ListColumn>& columns);
// The list's selection mark (the current row) when it is below `records`
// (the rows the dialog holds records for), else -1.
int SelectedRecord(const QTreeWidget* list, size_t records);
// Sets the selection mark to `row` and selects it (when there is such a row).
void SetSelectionMark(QTreeWidget* list, int row);

} // namespace varkel::programkit
