/*
 * Turns texts into pixel widths and applies them to line edits and to the columns of lists. A text
 * is measured in the widget's own font, then the widget's style adds what it draws around such
 * contents. The edit functions all go through WidthToShow; for a list, cell widths become section
 * sizes, and their sum becomes the list's minimum width. No result is kept, so a later change of
 * font or style needs a new call.
 */
#include "EditWidth.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeView>

#include <algorithm>

namespace varkel::programs {
namespace {

// The line edit keeps two pixels each side of its text; the cursor takes
// one after it, and the laid-out text may round one wider than measured.
constexpr int kInnerMargins = 2 * 2;
constexpr int kCursorAndRounding = 2;

QString Digits(int characters)
{
    return QString(characters, QLatin1Char('0'));
}

} // namespace

int WidthToShow(const QLineEdit* edit, const QString& text)
{
    const QMargins margins = edit->textMargins() + edit->contentsMargins();
    const int inner = edit->fontMetrics().horizontalAdvance(text) + kInnerMargins + kCursorAndRounding +
                      margins.left() + margins.right();
    // Filled by hand because QLineEdit's own initStyleOption is protected. A text 100 pixels wide
    // in an edit without margins asks the style for 100 + 4 + 2 = 106 pixels of contents.
    QStyleOptionFrame frame;
    frame.initFrom(edit);
    frame.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, edit) : 0;
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    frame.features = QStyleOptionFrame::None;
    const QSize contents(inner, edit->fontMetrics().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &frame, contents, edit).width();
}

void WidenToText(QLineEdit* edit)
{
    const QString widest = Digits(kWidestEditCharacters);
    // Replaces an earlier minimum, even a larger one, while WidenToValue and WidenToCharacters
    // only raise it; called after them, this would undo their widening. The cap compares pixels,
    // not character counts.
    edit->setMinimumWidth(std::min(WidthToShow(edit, edit->text()), WidthToShow(edit, widest)));
}

void WidenToValue(QLineEdit* edit, const char* widest)
{
    const QString held = QString::fromLatin1(widest).left(edit->maxLength());
    edit->setMinimumWidth(std::max(edit->minimumWidth(), WidthToShow(edit, held)));
}

void WidenToCharacters(QLineEdit* edit, int characters)
{
    const QString held = Digits(std::min(characters, edit->maxLength()));
    edit->setMinimumWidth(std::max(edit->minimumWidth(), WidthToShow(edit, held)));
}

void FitToCharacters(QLineEdit* edit, int characters)
{
    edit->setFixedWidth(WidthToShow(edit, Digits(characters)));
}

QString WidestText(int characters)
{
    return Digits(characters);
}

int CellWidthToShow(const QAbstractItemView* list, const QString& text, bool bold, bool withImage)
{
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.font.setBold(bold);
    // Made after setBold, or a bold text would be measured with the regular font's narrower
    // figures.
    option.fontMetrics = QFontMetrics(option.font);
    option.features = QStyleOptionViewItem::HasDisplay;
    if (withImage) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        option.decorationSize = list->iconSize();
    }
    option.text = text;
    const int cell = list->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), list).width();
    // A table's grid line takes a pixel of each cell.
    const auto* table = qobject_cast<const QTableView*>(list);
    return table != nullptr && table->showGrid() ? cell + 1 : cell;
}

// For 300 pixels of columns, a frame of 1 and a scroll bar of 16, the result is 318.
int ListWidthFor(const QAbstractScrollArea* list, int columns)
{
    return columns + 2 * list->frameWidth() + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
}

namespace {

QHeaderView* ColumnsOf(QAbstractItemView* list)
{
    if (auto* tree = qobject_cast<QTreeView*>(list))
        return tree->header();
    if (auto* table = qobject_cast<QTableView*>(list))
        return table->horizontalHeader();
    return nullptr;
}

} // namespace

void WidenColumnsToValues(QAbstractItemView* list, const QStringList& widest)
{
    QHeaderView* header = ColumnsOf(list);
    if (header == nullptr)
        return;
    // Texts beyond the last column are ignored; columns without a text keep their size.
    for (int column = 0; column < widest.size() && column < header->count(); ++column) {
        // Starting from the present size means a column never shrinks. A hidden header's titles
        // need no room, so its size hint is left out.
        int width = header->isHidden() ? header->sectionSize(column)
                                       : std::max(header->sectionSize(column), header->sectionSizeHint(column));
        if (!widest[column].isEmpty())
            width = std::max(width, CellWidthToShow(list, widest[column]));
        header->resizeSection(column, width);
    }
    // Sums every column, also those past the end of `widest`, after the resizing above; hidden
    // ones add nothing.
    int columns = 0;
    for (int i = 0; i < header->count(); ++i)
        columns += header->isSectionHidden(i) ? 0 : header->sectionSize(i);
    if (auto* table = qobject_cast<QTableView*>(list); table != nullptr && !table->verticalHeader()->isHidden())
        columns += table->verticalHeader()->sizeHint().width();
    list->setMinimumWidth(std::max(list->minimumWidth(), ListWidthFor(list, columns)));
}

} // namespace varkel::programs
