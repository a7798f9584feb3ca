#include "WaitCursor.h"

#include "ThreadHandOver.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <deque>
#include <exception>
#include <thread>
#include <utility>

namespace varkel::programs {

namespace {

bool OnUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> work;
};

// UI thread only: the calls running under RunWhilePainting (nested ones
// count too) and the work waiting for the outermost to return.
int runningCalls = 0;
std::deque<Deferred> deferred;

void RunDeferred()
{
    // Work that itself calls under the wait cursor leaves the rest to the
    // end of that call, which drains the queue as well.
    while (runningCalls == 0 && !deferred.empty()) {
        Deferred next = std::move(deferred.front());
        deferred.pop_front();
        if (next.context != nullptr)
            next.work();
    }
}

// The longest the held input is let through for before a dialog opens: a
// run of timers never keeps it from opening.
constexpr int kHeldInputMs = 100;

// While it lives, the user's input to any window is dropped; a window's
// close is not input and passes.
class InputDrop : public QObject {
public:
    InputDrop() { QCoreApplication::instance()->installEventFilter(this); }
    ~InputDrop() override { QCoreApplication::instance()->removeEventFilter(this); }
    InputDrop(const InputDrop&) = delete;
    InputDrop& operator=(const InputDrop&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->isInputEvent(); }
};

class CallScope {
public:
    CallScope() { ++runningCalls; }
    ~CallScope() { --runningCalls; }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;
};

} // namespace

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

bool CameraCallRunning()
{
    return OnUiThread() && runningCalls > 0;
}

void AfterCameraCalls(QObject* context, std::function<void()> work)
{
    if (!CameraCallRunning()) {
        work();
        return;
    }
    deferred.push_back({QPointer<QObject>(context), std::move(work)});
}

void RunWhilePainting(const std::function<void()>& work)
{
    if (!OnUiThread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::exception_ptr failure;
    {
        const CallScope running;
        // Joined before the loop goes, so the queued quit never outlives it.
        std::jthread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            // Queued: delivered once exec runs, even when the work ends first.
            InvokeQueued(&loop, [&loop] { loop.quit(); });
        });
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    RunDeferred();
    if (failure)
        std::rethrow_exception(failure);
}

int ExecUnlessClosed(QDialog& dialog, QWidget* owner)
{
    if (OnUiThread() && !CameraCallRunning() && owner != nullptr && owner->isVisible()) {
        {
            const InputDrop drop;
            QCoreApplication::processEvents(QEventLoop::AllEvents, kHeldInputMs);
        }
        if (!owner->isVisible())
            return QDialog::Rejected;
    }
    return dialog.exec();
}

} // namespace varkel::programs
