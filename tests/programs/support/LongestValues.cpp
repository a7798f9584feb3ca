/*
 * Puts long values into a dialog's edits, lists and combo boxes and measures, with each widget's
 * own font and style, whether they show whole. A check returns an empty string when all is well,
 * otherwise a text with the widget and usually the pixels it has and needs. LongestValueFaults
 * runs the checks in order: combo choices first, then the dialog is shown, then edits, cells and
 * combo boxes are measured. Widgets are found by object name, which is their number in decimal.
 */
#include "LongestValues.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace varkel::programtest {

// With a contents rectangle 100 px wide, a 2 px frame and no text margins, the room is 100 - 4 - 4
// = 92 px.
int TextRoom(const QLineEdit* edit)
{
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    const int line = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    const QMargins margins = edit->textMargins();
    return edit->contentsRect().width() - 2 * line - margins.left() - margins.right() - 2 * 2;
}

std::string LongestValueFault(QWidget* dialog, int id, const char* value)
{
    const std::string edit_name = "edit " + std::to_string(id);
    auto* edit = dialog->findChild<QLineEdit*>(QString::number(id));
    if (edit == nullptr)
        return edit_name + " missing";
    edit->setText(QString::fromLatin1(value));
    // An edit holds no more than its field: the value cut to that.
    const QString held = QString::fromLatin1(value).left(edit->maxLength());
    if (edit->text() != held)
        return edit_name + " holds \"" + edit->text().toStdString() + "\" of \"" + value + "\"";
    const int text = edit->fontMetrics().horizontalAdvance(held);
    // The extra pixel is for the cursor behind the text: in a room of 92 px a text of 91 px passes
    // and one of 92 px is a fault.
    if (text + 1 > TextRoom(edit))
        return edit_name + " shows " + std::to_string(TextRoom(edit)) + " px of \"" + value + "\" (" +
               std::to_string(text + 1) + " px)";
    return {};
}

namespace {

std::string Quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// The header and the view of a tree or table widget, with `value` put into
// `column` of its first row; null when the widget is neither.
QHeaderView* PutIntoFirstRow(QWidget* list, int column, const QString& value)
{
    if (auto* tree = qobject_cast<QTreeWidget*>(list)) {
        if (tree->topLevelItemCount() == 0)
            tree->addTopLevelItem(new QTreeWidgetItem);
        tree->topLevelItem(0)->setText(column, value);
        // The column's size hint is taken from the rows in view and a limited number of others, so
        // the filled row is brought into view before it is measured.
        tree->scrollToTop();
        return tree->header();
    }
    if (auto* table = qobject_cast<QTableWidget*>(list)) {
        if (table->rowCount() == 0)
            table->setRowCount(1);
        // A table cell has no item until one is set, even in a row that exists, so one is made
        // here; the table owns it from then on.
        if (table->item(0, column) == nullptr)
            table->setItem(0, column, new QTableWidgetItem);
        table->item(0, column)->setText(value);
        table->scrollToTop();
        return table->horizontalHeader();
    }
    return nullptr;
}

} // namespace

std::string ColumnFault(QWidget* dialog, const Cell& cell)
{
    const std::string name = "list " + std::to_string(cell.list);
    auto* list = dialog->findChild<QAbstractItemView*>(QString::number(cell.list));
    if (list == nullptr)
        return name + " missing";
    // The other overload does the measuring and knows only the column; the list's number is put in
    // front of its fault, as in "list 7 column 2 is 80 px for ...".
    const std::string fault = ColumnFault(list, cell.column, cell.value);
    return fault.empty() ? fault : name + " " + fault;
}

std::string ColumnFault(QAbstractItemView* list, int column, const char* value)
{
    const std::string name = "column " + std::to_string(column);
    const QString text = QString::fromUtf8(value);
    QHeaderView* header = PutIntoFirstRow(list, column, text);
    if (header == nullptr)
        return name + ": not a tree or table";
    if (column >= header->count())
        return name + " missing";
    // What the item's delegate asks for: the text, its margins, any icon.
    const int needed = list->sizeHintForColumn(column);
    const int width = header->sectionSize(column);
    if (needed > width)
        return name + " is " + std::to_string(width) + " px for " + Quoted(text) + " (" + std::to_string(needed) +
               " px)";
    // A column can be wide enough and still end outside the view: one that starts at 200 px and is
    // 150 px wide ends at 350 px, which is a fault in a viewport of 340 px.
    const int right = header->sectionPosition(column) + width;
    if (right > list->viewport()->width())
        return name + " ends at " + std::to_string(right) + " px, the list shows " +
               std::to_string(list->viewport()->width()) + " px";
    return {};
}

std::string ComboFault(QWidget* dialog, int id, const char* value)
{
    const std::string name = "combo " + std::to_string(id);
    auto* combo = dialog->findChild<QComboBox*>(QString::number(id));
    if (combo == nullptr)
        return name + " missing";
    // Null leaves the items as they are; LongestValueFaults relies on this, as it has added the
    // choices before the dialog was shown.
    if (value != nullptr)
        combo->addItem(QString::fromUtf8(value));
    // The field the style draws the chosen item's text in, one pixel off
    // each side, against each item's text.
    QStyleOptionComboBox option;
    // The option is filled by hand because the combo box's own initStyleOption is protected.
    // Editable and frame must match the widget, since the style may place the text field
    // differently for them.
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        int needed = combo->fontMetrics().horizontalAdvance(text) + 2;
        // The icon counts at the combo's icon size plus a gap of 4 px: a text of 100 px with a 16
        // px icon needs 100 + 2 + 16 + 4 = 122 px.
        if (!combo->itemIcon(i).isNull())
            needed += combo->iconSize().width() + 4;
        if (needed > field.width())
            return name + " shows " + std::to_string(field.width()) + " px of " + Quoted(text) + " (" +
                   std::to_string(needed) + " px)";
    }
    return {};
}

std::vector<std::string> LongestValueFaults(QWidget* dialog, const Longest& longest)
{
    std::vector<std::string> faults;
    const auto note = [&faults](std::string fault) {
        if (!fault.empty())
            faults.push_back(std::move(fault));
    };
    // The camera's choices are there before the dialog first shows, as a
    // dialog reads them at its start.
    for (const Filled& choice : longest.choices) {
        if (auto* combo = dialog->findChild<QComboBox*>(QString::number(choice.id)))
            combo->addItem(QString::fromUtf8(choice.value));
        else
            faults.push_back("combo " + std::to_string(choice.id) + " missing");
    }
    dialog->show();
    // Layout requests and resizes are delivered as events; without this turn of the loop the
    // checks could measure widths from before the layout.
    QCoreApplication::processEvents();
    for (const Filled& filled : longest.edits)
        note(LongestValueFault(dialog, filled.id, filled.value));
    for (const Cell& cell : longest.cells)
        note(ColumnFault(dialog, cell));
    // This goes through the dialog's combo boxes, not the given choices, so those without an added
    // choice are checked too. Ones hidden within the dialog, such as on a tab page that is not
    // current, are passed over.
    for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(dialog))
            continue;
        bool named = false;
        const int id = combo->objectName().toInt(&named);
        note(named ? ComboFault(dialog, id) : "a combo box without a number");
    }
    return faults;
}

} // namespace varkel::programtest
