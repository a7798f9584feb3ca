#include "GiveWayParts.h"

#include "EditWidth.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QVariant>

#include <algorithm>

namespace varkel::programkit {
namespace {

// What a list or a text box keeps in view where it gives way: this many
// figures of a line and lines of text, besides its scroll bars.
constexpr int kLeastFigures = 24;
constexpr int kLeastLines = 4;
// Marks a part a window lets give way.
constexpr const char* kNamed = "varkelGiveWay";

int Along(QSize size, Qt::Orientation along)
{
    return along == Qt::Horizontal ? size.width() : size.height();
}

bool IsPart(const QWidget* widget)
{
    return qobject_cast<const QAbstractScrollArea*>(widget) != nullptr || widget->property(kNamed).toBool();
}

// Drops the sizes `layout` and the layouts inside it hold from their last
// reckoning.
void Invalidate(QLayout* layout)
{
    if (layout == nullptr)
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->layout() != nullptr)
            Invalidate(item->layout());
        else
            item->invalidate();
    }
    layout->invalidate();
}

// The height of a list's header above its lines, when it shows one.
int HeaderHeight(const QAbstractScrollArea* view)
{
    const QHeaderView* header = nullptr;
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        header = tree->header();
    else if (const auto* table = qobject_cast<const QTableView*>(view))
        header = table->horizontalHeader();
    return header != nullptr && !header->isHidden() ? header->sizeHint().height() : 0;
}

// A few lines of a few figures beside and above a view's scroll bars.
QSize ViewFloor(const QAbstractScrollArea* view)
{
    const QFontMetrics metrics = view->fontMetrics();
    const int bar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    return {varkel::programs::ListWidthFor(view, kLeastFigures * metrics.horizontalAdvance(QLatin1Char('0'))),
            HeaderHeight(view) + kLeastLines * metrics.lineSpacing() + 2 * view->frameWidth() + bar};
}

} // namespace

GiveWayParts::GiveWayParts(QWidget* content) : content_(content)
{
    Find();
}

void GiveWayParts::Name(QWidget* part)
{
    part->setProperty(kNamed, true);
}

void GiveWayParts::Find()
{
    const QWidget* window = content_->window();
    for (QWidget* widget : content_->findChildren<QWidget*>()) {
        // Not a combo box's drop-down list, nor a part the window hides.
        if (!IsPart(widget) || widget->window() != window || !widget->isVisibleTo(content_))
            continue;
        // Nor a part of a part (a list's header).
        bool inPart = false;
        for (QWidget* up = widget->parentWidget(); up != content_ && !inPart; up = up->parentWidget())
            inPart = IsPart(up);
        if (inPart)
            continue;
        const bool named = widget->property(kNamed).toBool();
        Part part{widget,
                  QWidgetItem(widget).minimumSize(),
                  {},
                  widget->minimumSize(),
                  named ? qobject_cast<QLabel*>(widget) : nullptr,
                  false,
                  named ? qobject_cast<QBoxLayout*>(widget->layout()) : nullptr};
        if (part.caption != nullptr) {
            // As narrow as its longest word.
            part.wraps = part.caption->wordWrap();
            part.caption->setWordWrap(true);
            part.floor = QSize(part.caption->minimumSizeHint().width(), part.least.height());
            part.caption->setWordWrap(part.wraps);
        } else if (const auto* view = qobject_cast<const QAbstractScrollArea*>(widget)) {
            part.floor = ViewFloor(view);
        } else if (part.stack != nullptr) {
            // It turns; it does not shrink.
            part.floor = part.least;
        } else {
            part.floor = part.least / 2;
        }
        part.floor = part.floor.boundedTo(part.least);
        parts_.push_back(part);
    }
}

void GiveWayParts::By(Qt::Orientation along, int by)
{
    for (const Part& part : parts_) {
        if (Along(part.floor, along) >= Along(part.least, along))
            continue;
        const int least =
            by == 0 ? Along(part.given, along) : std::max(Along(part.floor, along), Along(part.least, along) - by);
        if (along == Qt::Vertical) {
            part.widget->setMinimumHeight(least);
            continue;
        }
        const bool wraps = by > 0 || part.wraps;
        if (part.caption != nullptr && part.caption->wordWrap() != wraps)
            part.caption->setWordWrap(wraps);
        part.widget->setMinimumWidth(least);
    }
}

void GiveWayParts::Turn(bool turned)
{
    for (const Part& part : parts_)
        if (part.stack != nullptr)
            part.stack->setDirection(turned ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

QSize GiveWayParts::ContentLeast(int width)
{
    // A part's new least size reaches the layouts around it now, not once
    // its window next lays them out.
    for (const Part& part : parts_)
        for (QWidget* up = part.widget; up != nullptr && up != content_; up = up->parentWidget()) {
            up->updateGeometry();
            Invalidate(up->layout());
        }
    Invalidate(content_->layout());
    QSize least = content_->minimumSizeHint().expandedTo(content_->minimumSize());
    // Wrapped captions take the lines their width leaves them.
    if (content_->hasHeightForWidth())
        least.setHeight(std::max(least.height(), content_->heightForWidth(std::max(width, least.width()))));
    return least;
}

int GiveWayParts::LeastAlong(Qt::Orientation along, QSize room, int by)
{
    By(along, by);
    return Along(ContentLeast(room.width()), along);
}

bool GiveWayParts::Shrink(Qt::Orientation along, QSize room)
{
    const int wanted = Along(room, along);
    const int natural = LeastAlong(along, room, 0);
    if (natural <= wanted)
        return true;
    int most = 0;
    for (const Part& part : parts_)
        most = std::max(most, Along(part.least, along) - Along(part.floor, along));
    // Where even the floors are too large, as far as that makes the content
    // smaller: a part that does not bound the content keeps its size.
    const int least = LeastAlong(along, room, most);
    if (least >= natural) {
        By(along, 0);
        return false;
    }
    const int target = std::max(wanted, least);
    // `fails` is too little, `fits` enough.
    int fails = 0;
    int fits = most;
    while (fits - fails > 1) {
        const int by = fails + (fits - fails) / 2;
        (LeastAlong(along, room, by) <= target ? fits : fails) = by;
    }
    By(along, fits);
    return least <= wanted;
}

bool GiveWayParts::GiveWayAlong(Qt::Orientation along, QSize room)
{
    const bool stacks = std::any_of(parts_.begin(), parts_.end(), [](const Part& part) { return part.stack != nullptr; });
    if (along != Qt::Vertical || !stacks)
        return Shrink(along, room);
    Turn(false);
    if (Shrink(along, room))
        return true;
    // A turned stack may not widen the content past the room (or past what
    // it was).
    const int width = ContentLeast(room.width()).width();
    Turn(true);
    if (ContentLeast(room.width()).width() > std::max(width, room.width()))
        Turn(false);
    return Shrink(along, room);
}

} // namespace varkel::programkit
