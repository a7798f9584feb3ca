#include "BusyWindowProbe.h"

#include "SilentCamera.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTest>

namespace varkel::programtest {

BusyWindowProbe::BusyWindowProbe(QWidget* window, std::function<void()> onSeen)
    : window_(window), onSeen_(std::move(onSeen))
{
    window->installEventFilter(this);
    timer_.setInterval(20);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (window_ != nullptr && WaitCursorShown())
            window_->update();
    });
    timer_.start();
}

BusyWindowProbe::~BusyWindowProbe()
{
    if (window_ != nullptr)
        window_->removeEventFilter(this);
}

bool BusyWindowProbe::WaitCursorShown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
}

bool BusyWindowProbe::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Paint && WaitCursorShown()) {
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
