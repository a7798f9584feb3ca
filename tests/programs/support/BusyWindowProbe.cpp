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
    if (watched == window_ && event->type() == QEvent::Paint && !seen_ && WaitCursorShown()) {
        seen_ = true;
        if (onSeen_)
            onSeen_();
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
        BusyWindowProbe probe(window, [&silent] { silent.Release(); });
        call();
        painted = probe.PaintedUnderWaitCursor();
    }
    return painted;
}

} // namespace varkel::programtest
