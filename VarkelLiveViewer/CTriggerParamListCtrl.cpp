/*
 * Shows trigger table records as rows of four text columns, each row holding its own copy of the
 * record its texts came from. Callers handle rows as plain tree items; a dynamic cast to the
 * private row class leads back to the record, so an item of another kind, or null, reads as having
 * none and is left alone on a write. Sorting compares the shown texts through the row's own
 * less-than operator.
 */
#include "CTriggerParamListCtrl.h"

#include "DialogControls.h"
#include "EditWidth.h"

#include <QHeaderView>

#include <algorithm>

namespace viewer {

class CTriggerParamListCtrl::Row : public QTreeWidgetItem {
public:
    explicit Row(const ST_VARKEL_TRIGGER_PARAM_INFO& record) : record_(record) { ShowRecord(true); }

    const ST_VARKEL_TRIGGER_PARAM_INFO& Record() const { return record_; }
    void SetRecord(const ST_VARKEL_TRIGGER_PARAM_INFO& record)
    {
        record_ = record;
        ShowRecord(false);
    }

    // Qt's sort calls this for each pair of rows, with the sorted column taken from the tree. A
    // row outside a tree has no such column and compares by id.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
        return OnCompareItems(text(column), other.text(column));
    }

private:
    // The id text is written only when the row is made, so a row given a new record keeps showing
    // its first id.
    void ShowRecord(bool withId)
    {
        if (withId)
            setText(0, FieldString(record_.id));
        setText(1, QString::number(record_.gain));
        setText(2, QString::number(record_.shutter));
        setText(3, QString::number(record_.increment));
    }

    ST_VARKEL_TRIGGER_PARAM_INFO record_;
};

CTriggerParamListCtrl::CTriggerParamListCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setColumnCount(4);
    setHeaderLabels({QStringLiteral("ID"), QStringLiteral("Gain"), QStringLiteral("Shutter"),
                     QStringLiteral("Increment")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setUniformRowHeights(true);
    header()->setSectionsClickable(true);
    header()->setStretchLastSection(false);
    header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Four equal columns (see resizeEvent), each wide enough for its title
    // and the widest value of any: an id, a gain, a shutter time, an
    // increment.
    int column = 0;
    int index = 0;
    // The widest need counts for all four columns: if the seven-digit sample needs 60 pixels and
    // the rest less, the list asks for room for 4 * 60 = 240.
    for (const char* widest : {"00000", "000", "0000000", "00000"}) {
        column = std::max({column, header()->sectionSizeHint(index++),
                           varkel::programs::CellWidthToShow(this, QString::fromLatin1(widest))});
    }
    setMinimumWidth(varkel::programs::ListWidthFor(this, 4 * column));
    connect(header(), &QHeaderView::sectionClicked, this, &CTriggerParamListCtrl::OnHeaderClicked);
}

QTreeWidgetItem* CTriggerParamListCtrl::AppendRow(const ST_VARKEL_TRIGGER_PARAM_INFO& record)
{
    auto* row = new Row(record);
    // The tree owns the row from here on; the returned pointer and its record last until the row
    // is deleted.
    addTopLevelItem(row);
    return row;
}

const ST_VARKEL_TRIGGER_PARAM_INFO* CTriggerParamListCtrl::RecordOf(const QTreeWidgetItem* row)
{
    const auto* ours = dynamic_cast<const Row*>(row);
    return ours != nullptr ? &ours->Record() : nullptr;
}

void CTriggerParamListCtrl::SetRecord(QTreeWidgetItem* row, const ST_VARKEL_TRIGGER_PARAM_INFO& record)
{
    if (auto* ours = dynamic_cast<Row*>(row))
        ours->SetRecord(record);
}

bool CTriggerParamListCtrl::OnCompareItems(const QString& left, const QString& right)
{
    return left < right;
}

void CTriggerParamListCtrl::resizeEvent(QResizeEvent* event)
{
    QTreeWidget::resizeEvent(event);
    // Whole pixels only: a 403-pixel viewport gives columns of 100 and leaves 3 pixels empty at
    // the right.
    const int quarter = viewport()->width() / 4;
    for (int column = 0; column < 4; ++column)
        setColumnWidth(column, quarter);
}

void CTriggerParamListCtrl::OnHeaderClicked(int column)
{
    // A second click on the same column turns the order round.
    const Qt::SortOrder order = header()->isSortIndicatorShown() && header()->sortIndicatorSection() == column &&
                                        header()->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(column, order);
    sortItems(column, order);
}

} // namespace viewer
