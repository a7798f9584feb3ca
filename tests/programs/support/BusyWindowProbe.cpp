#include "BusyWindowProbe.h"

#include "SilentCamera.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QTest>

namespace varkel::programtest {

BusyWindowProbe::BusyWindowProbe(QWidget* window, std::function<void()> onSeen)
    : window_(window), onSeen_(std::move(onSeen))
{
    // The window's own paints and its widgets': content that covers the
    // window whole (a scroll area of its rows) paints in its place.
    QCoreApplication::instance()->installEventFilter(this);
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (window_ == nullptr || !WaitCursorShown())
            return;
        // Each widget: a window its opaque content covers whole paints
        // nothing of its own.
        window_->update();
        for (QWidget* widget : window_->findChildren<QWidget*>())
            if (widget->window() == window_)
                widget->update();
    });
    timer_.start();
}

BusyWindowProbe::~BusyWindowProbe()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool BusyWindowProbe::WaitCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

bool BusyWindowProbe::eventFilter(QObject* watched, QEvent* event)
{
    const auto* widget = event->type() == QEvent::Paint ? qobject_cast<const QWidget*>(watched) : nullptr;
    if (widget != nullptr && window_ != nullptr && widget->window() == window_ && WaitCursorShown()) {
        ++paints_;
        if (!seen_) {
            seen_ = true;
            if (onSeen_)
                onSeen_();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool PaintsWhileCalling(QWidget* window, SilentCamera& silent, const std::function<void()>& call)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    bool painted = false;
    {
        BusyWindowProbe probe(window, nullptr);
        silent.HoldUntilPainted(&probe.Paints());
        call();
        // The camera lets go before the count it reads goes.
        silent.Release();
        painted = probe.PaintedUnderWaitCursor();
    }
    if (!painted)
        qWarning("the window never painted under the wait cursor");
    if (silent.Unpainted() > 0)
        qWarning("%d of %d requests were held %lld ms without the window painting", silent.Unpainted(), silent.Held(),
                 static_cast<long long>(SilentCamera::kLongestHold.count()));
    return painted && silent.Unpainted() == 0;
}

} // namespace varkel::programtest
