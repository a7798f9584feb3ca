#include "ScreenFit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace varkel::programtest {

void UseSmallScreen()
{
    UseScreen(kSmallScreen);
}

void UseScreen(QSize screen)
{
    // The platform reads its screens from a file; kept until the process ends.
    static QTemporaryFile screens(QDir::tempPath() + QStringLiteral("/varkel-screen-XXXXXX.json"));
    if (!screens.open()) {
        std::fprintf(stderr, "cannot write the screen's description\n");
        std::exit(1);
    }
    screens.write(QStringLiteral("{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                 "\"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                      .arg(screen.width())
                      .arg(screen.height())
                      .toUtf8());
    screens.flush();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens.fileName()));
}

namespace {

// A rectangle as "WxH at (X, Y)" in device pixels.
std::string Pixels(const QRect& rect, qreal ratio)
{
    const auto px = [ratio](int v) { return std::to_string(std::lround(v * ratio)); };
    return px(rect.width()) + "x" + px(rect.height()) + " at (" + px(rect.x()) + ", " + px(rect.y()) + ")";
}

std::string Name(const QWidget* widget)
{
    const QString name = widget->objectName();
    std::string text = widget->metaObject()->className();
    if (!name.isEmpty())
        text += " " + name.toStdString();
    return text;
}

// The scroll area whose view `widget` is, or null.
QScrollArea* ScrollAreaOfView(QWidget* widget)
{
    auto* area = widget->parentWidget() != nullptr ? qobject_cast<QScrollArea*>(widget->parentWidget()) : nullptr;
    return area != nullptr && area->viewport() == widget ? area : nullptr;
}

// What the user works with: a widget that takes the focus (buttons, edits,
// lists, ...), not the scroll areas that only hold them or a part inside
// another control (a combo box's edit).
bool IsControl(QWidget* widget, QWidget* window)
{
    if (widget->focusPolicy() == Qt::NoFocus || qobject_cast<QScrollArea*>(widget) != nullptr)
        return false;
    for (QWidget* up = widget->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
        if (up->focusPolicy() != Qt::NoFocus && qobject_cast<QScrollArea*>(up) == nullptr &&
            ScrollAreaOfView(up) == nullptr)
            return false;
    return true;
}

// Scrolls one way as far as the bar goes to bring [start, end) into a view
// of `view` pixels at `at`: its start when it is longer than the view.
void ScrollTo(QScrollBar* bar, int at, int view, int start, int end)
{
    if (end - start > view || start < at)
        bar->setValue(start);
    else if (end > at + view)
        bar->setValue(end - view);
}

// Scrolls each scroll area around `control` (the innermost first) as the
// user would to see it whole. (The area's own ensureWidgetVisible brings
// only an edit's cursor or a list's current row into view.)
void ScrollToControl(QWidget* control, QWidget* window)
{
    for (QWidget* up = control->parentWidget(); up != nullptr && up != window; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (area == nullptr || area->widget() == nullptr)
            continue;
        const QRect rect(control->mapTo(area->widget(), QPoint(0, 0)), control->size());
        const QPoint at = -area->widget()->pos();
        const QSize view = area->viewport()->size();
        ScrollTo(area->horizontalScrollBar(), at.x(), view.width(), rect.left(), rect.right() + 1);
        ScrollTo(area->verticalScrollBar(), at.y(), view.height(), rect.top(), rect.bottom() + 1);
    }
}

// The part of `control` the window shows, in the window: what each widget
// around it and the screen leave of it. `cut`, when given, is what views too
// small for the control leave of it.
QRect ShownPart(QWidget* control, QWidget* window, QRect* cut = nullptr)
{
    const QRect whole(control->mapTo(window, QPoint(0, 0)), control->size());
    QRect shown = whole;
    if (cut != nullptr)
        *cut = whole;
    for (QWidget* up = control->parentWidget(); up != nullptr; up = up->parentWidget()) {
        const QRect area(up == window ? QPoint(0, 0) : up->mapTo(window, QPoint(0, 0)), up->size());
        shown &= area;
        if (cut != nullptr && ScrollAreaOfView(up) != nullptr) {
            if (whole.width() > area.width()) {
                cut->setLeft(std::max(cut->left(), area.left()));
                cut->setRight(std::min(cut->right(), area.right()));
            }
            if (whole.height() > area.height()) {
                cut->setTop(std::max(cut->top(), area.top()));
                cut->setBottom(std::min(cut->bottom(), area.bottom()));
            }
        }
        if (up == window)
            break;
    }
    const QRect screen = window->screen()->geometry();
    return shown & QRect(window->mapFromGlobal(screen.topLeft()), screen.size());
}

// Why `control` is not seen whole: `shown` of it.
std::string ShownFault(QWidget* control, QWidget* window, const QRect& shown)
{
    const qreal ratio = window->devicePixelRatioF();
    return Name(control) + " " + Pixels(QRect(control->mapTo(window, QPoint(0, 0)), control->size()), ratio) +
           " shows " + (shown.isEmpty() ? "nothing" : Pixels(shown, ratio));
}

// Empty when `control` can be seen whole once every scroll area around it
// has scrolled to it (only a view too small for it may cut it); else why not.
std::string ReachFault(QWidget* control, QWidget* window)
{
    ScrollToControl(control, window);
    QRect cut;
    const QRect shown = ShownPart(control, window, &cut);
    return !shown.isEmpty() && shown == cut ? std::string() : ShownFault(control, window, shown);
}

// Shows `window` as its program does; empty when it did.
std::string Show(QWidget* window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return "the window did not show";
    // What the window posted on showing (a layout request, a close).
    QApplication::processEvents();
    return window->isVisible() ? std::string() : "the window closed itself";
}

// The enabled controls `window` shows.
std::vector<QWidget*> Controls(QWidget* window)
{
    std::vector<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (widget->isVisibleTo(window) && widget->isEnabled() && IsControl(widget, window))
            controls.push_back(widget);
    return controls;
}

} // namespace

std::vector<std::string> ScreenFitFaults(QWidget* window)
{
    if (const std::string fault = Show(window); !fault.empty())
        return {fault};
    std::vector<std::string> faults;
    const qreal ratio = window->devicePixelRatioF();
    const QRect frame = window->frameGeometry();
    const QRect screen = window->screen()->geometry();
    if (!screen.contains(frame))
        faults.push_back("frame " + Pixels(frame, ratio) + " leaves the screen " + Pixels(screen, ratio));
    for (QWidget* control : Controls(window))
        if (const std::string fault = ReachFault(control, window); !fault.empty())
            faults.push_back(fault);
    window->hide();
    return faults;
}

std::vector<std::string> ScrollBarFaults(QWidget* window)
{
    if (const std::string fault = Show(window); !fault.empty())
        return {fault};
    std::vector<std::string> faults;
    // The areas that scroll a window's content, not a list's own view.
    for (const QScrollArea* area : window->findChildren<QScrollArea*>())
        if (area->inherits("varkel::programkit::ScreenFitArea")) {
            if (area->horizontalScrollBar()->isVisible())
                faults.push_back("the window's content scrolls across");
            if (area->verticalScrollBar()->isVisible())
                faults.push_back("the window's content scrolls down");
        }
    window->hide();
    return faults;
}

std::vector<std::string> InViewFaults(QWidget* window, const std::function<bool(const QWidget*)>& which)
{
    if (const std::string fault = Show(window); !fault.empty())
        return {fault};
    std::vector<std::string> faults;
    for (QWidget* control : Controls(window)) {
        if (!which(control))
            continue;
        const QRect shown = ShownPart(control, window);
        if (shown != QRect(control->mapTo(window, QPoint(0, 0)), control->size()))
            faults.push_back(ShownFault(control, window, shown));
        // A button's caption whole.
        const int caption = control->sizeHint().width();
        if (qobject_cast<const QAbstractButton*>(control) != nullptr && control->width() < caption) {
            const qreal ratio = window->devicePixelRatioF();
            faults.push_back(Name(control) + " is " + std::to_string(std::lround(control->width() * ratio)) +
                             " px wide, its caption " + std::to_string(std::lround(caption * ratio)));
        }
    }
    window->hide();
    return faults;
}

} // namespace varkel::programtest
