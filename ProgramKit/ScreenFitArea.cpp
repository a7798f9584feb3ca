#include "ScreenFitArea.h"

#include "GiveWayParts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace varkel::programkit {
namespace {

// What a window manager's frame and title bar take around a window.
constexpr QSize kWindowFrame{16, 32};

// The area in its window's layout: it grows the ways its content grows (a
// list or a log that takes the spare room), as the content did before it
// was put into the area.
class AreaItem : public QWidgetItem {
public:
    explicit AreaItem(ScreenFitArea* area) : QWidgetItem(area), area_(area) {}
    Qt::Orientations expandingDirections() const override
    {
        const QLayout* content = area_->Content()->layout();
        return isEmpty() || content == nullptr ? Qt::Orientations() : content->expandingDirections();
    }

private:
    ScreenFitArea* area_;
};

} // namespace

ScreenFitArea::ScreenFitArea(QWidget* window) : QScrollArea(window)
{
    setFrameShape(QFrame::NoFrame);
    // Not a stop of its own: moving the focus scrolls to the control.
    setFocusPolicy(Qt::NoFocus);
    setWidgetResizable(true);
    setWidget(new QWidget);
}

ScreenFitArea* ScreenFitArea::AddTo(QBoxLayout* layout)
{
    auto* area = new ScreenFitArea(layout->parentWidget());
    layout->addItem(new AreaItem(area));
    return area;
}

ScreenFitArea* ScreenFitArea::Around(QWidget* window)
{
    QLayout* content = window->layout();
    // The window's own margins, fixed before the layout leaves the window.
    content->setContentsMargins(content->contentsMargins());
    auto* area = new ScreenFitArea(window);
    area->Content()->setLayout(content);
    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addItem(new AreaItem(area));
    return area;
}

void ScreenFitArea::GiveWay(QWidget* part)
{
    GiveWayParts::Name(part);
}

QSize ScreenFitArea::ScreenRoom(const QWidget* window)
{
    const QScreen* screen = window->screen();
    if (screen == nullptr)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return (screen->availableGeometry().size() - kWindowFrame).expandedTo({0, 0});
}

QSize ScreenFitArea::Room() const
{
    const QWidget* window = this->window();
    QSize room = ScreenRoom(window);
    const QLayout* layout = parentWidget() != nullptr ? parentWidget()->layout() : nullptr;
    if (layout == nullptr)
        return room;
    const QMargins margins = layout->contentsMargins();
    room -= QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
    if (const auto* box = qobject_cast<const QBoxLayout*>(layout)) {
        const bool down = box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop;
        // Without a spacing of its own the layout takes the style's.
        const int spacing =
            box->spacing() >= 0 ? box->spacing()
                                : style()->layoutSpacing(QSizePolicy::DefaultType, QSizePolicy::DefaultType,
                                                         down ? Qt::Vertical : Qt::Horizontal);
        for (int i = 0; i < box->count(); ++i) {
            QLayoutItem* item = box->itemAt(i);
            if (item->widget() == this || item->isEmpty())
                continue;
            const QSize least = item->minimumSize();
            if (down)
                room.rheight() -= least.height() + spacing;
            else
                room.rwidth() -= least.width() + spacing;
        }
    }
    return room.expandedTo({0, 0});
}

void ScreenFitArea::Fit()
{
    const int edges = 2 * frameWidth();
    const QSize room = Room() - QSize(edges, edges);
    const QSize least = Content()->minimumSizeHint().expandedTo(Content()->minimumSize());
    // Where the screen has room for the content, nothing gives way.
    if (least.width() <= room.width() && least.height() <= room.height())
        return;
    GiveWayParts parts(Content());
    if (parts.empty())
        return;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // Down first. Where even the parts' floors do not fit one way, the
    // scroll bar that then shows takes its breadth from the other.
    QSize fits = room;
    for (int pass = 0; pass < 2; ++pass) {
        if (!parts.GiveWayAlong(Qt::Vertical, fits))
            fits.setWidth(room.width() - bar);
        if (!parts.GiveWayAlong(Qt::Horizontal, fits))
            fits.setHeight(room.height() - bar);
    }
    parts.ContentLeast(fits.width());
    updateGeometry();
    // The window takes its size anew (the scroll bar it was sized for may
    // no longer show), unless its program gave it one.
    QWidget* window = this->window();
    if (!window->testAttribute(Qt::WA_Resized)) {
        window->adjustSize();
        window->setAttribute(Qt::WA_Resized, false);
    }
}

bool ScreenFitArea::event(QEvent* event)
{
    // Once the window is laid out to show: a window that fits is left as
    // it was.
    if (event->type() == QEvent::Show && !event->spontaneous())
        Fit();
    return QScrollArea::event(event);
}

QSize ScreenFitArea::sizeHint() const
{
    const int edges = 2 * frameWidth();
    QSize hint = widget()->sizeHint();
    // A wrapped caption's lines at the width the area will have.
    if (widget()->hasHeightForWidth())
        hint.setHeight(
            std::max(hint.height(), widget()->heightForWidth(std::min(hint.width(), Room().width() - edges))));
    return hint + QSize(edges, edges);
}

QSize ScreenFitArea::minimumSizeHint() const
{
    const int edges = 2 * frameWidth();
    QSize least = widget()->minimumSizeHint().expandedTo(widget()->minimumSize());
    // At its least width a wrapped caption takes the most lines.
    if (widget()->hasHeightForWidth())
        least.setHeight(std::max(least.height(), widget()->heightForWidth(least.width())));
    least += QSize(edges, edges);
    const QSize room = Room();
    // A scroll bar takes its breadth from the other side; that side may then
    // need a bar of its own.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    bool across = false;
    bool down = false;
    for (int pass = 0; pass < 2; ++pass) {
        if (!down && least.height() > room.height()) {
            down = true;
            least.rwidth() += bar;
        }
        if (!across && least.width() > room.width()) {
            across = true;
            least.rheight() += bar;
        }
    }
    return least.boundedTo(room);
}

bool ScreenFitArea::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QScrollArea::viewportEvent(event);
}

} // namespace varkel::programkit
