/*
 * Builds the item lists, picks free ids for new items, and reads or sets the current row, which
 * serves as the selection mark. MakeList sets up the columns and the selection rules; the two
 * selection functions then work on the list by row number.
 */
#include "ItemLists.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <limits>

#include "EditWidth.h"
#include "NumberText.h"

namespace varkel::programkit {

// Ends after at most ids.size() + 1 tries, since an id can block one number at most: "0", "1", "3"
// give "2".
std::string NextFreeId(const std::vector<std::string>& ids)
{
    for (int64_t k = 0;; ++k) {
        std::string text = DecimalText(k);
        if (std::find(ids.begin(), ids.end(), text) == ids.end())
            return text;
    }
}

void EmptyAndDisable(QLineEdit* edit)
{
    edit->setText(QString());
    edit->setEnabled(false);
}

QTreeWidget* MakeList(int id, const std::vector<ListColumn>& columns)
{
    auto* list = new QTreeWidget;
    list->setObjectName(QString::number(id));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    QStringList labels;
    QStringList widest;
    for (const ListColumn& column : columns) {
        labels << QString::fromUtf8(column.title);
        widest << column.widest;
    }
    // Sets the column count, so it must come before the sections are sized.
    list->setHeaderLabels(labels);
    for (size_t i = 0; i < columns.size(); ++i)
        list->header()->resizeSection(static_cast<int>(i), columns[i].width);
    varkel::programs::WidenColumnsToValues(list, widest);
    return list;
}

int SelectedRecord(const QTreeWidget* list, size_t records)
{
    const QModelIndex current = list->currentIndex();
    return current.isValid() && static_cast<size_t>(current.row()) < records ? current.row() : -1;
}

void SetSelectionMark(QTreeWidget* list, int row)
{
    if (QTreeWidgetItem* item = list->topLevelItem(row))
        list->setCurrentItem(item);
}

} // namespace varkel::programkit
