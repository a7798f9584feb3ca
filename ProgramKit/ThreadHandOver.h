// Hands a call from another thread (a worker, a stream pump) to the thread
// of a QObject through its event loop. Qt orders the post before the call,
// and the call before the last release of the call object it holds, with
// locks ThreadSanitizer cannot see (Qt is not instrumented). The wrapper
// tells ThreadSanitizer so at the call object's own address: what the
// poster wrote before posting happens before the call, and the call before
// whichever thread destroys the call object. Without ThreadSanitizer it is
// the call alone.
#pragma once

#include <QMetaObject>
#include <QObject>

#include <QThread>

#include <future>
#include <type_traits>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#define VARKEL_PROGRAMS_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VARKEL_PROGRAMS_TSAN 1
#endif
#endif

#if defined(VARKEL_PROGRAMS_TSAN)
#include <sanitizer/tsan_interface.h>
#endif

namespace varkel::programs {

template <typename Work>
class HandedOverCall {
public:
    explicit HandedOverCall(Work work) : work_(std::move(work)) { Release(); }
    // Qt moves the call into the object it posts: the last move is at the
    // address the receiving thread calls and destroys.
    HandedOverCall(HandedOverCall&& other) noexcept(std::is_nothrow_move_constructible_v<Work>)
        : work_(std::move(other.work_))
    {
        Release();
    }
    HandedOverCall(const HandedOverCall&) = delete;
    HandedOverCall& operator=(const HandedOverCall&) = delete;
    HandedOverCall& operator=(HandedOverCall&&) = delete;
    ~HandedOverCall() { Acquire(); }

    void operator()()
    {
        Acquire();   // before anything of the call is read
        work_();
        Release();
    }

private:
    void Release()
    {
#if defined(VARKEL_PROGRAMS_TSAN)
        __tsan_release(this);
#endif
    }
    void Acquire()
    {
#if defined(VARKEL_PROGRAMS_TSAN)
        __tsan_acquire(this);
#endif
    }

    Work work_;
};

// Runs `work` on context's thread from its event loop and returns at once.
// Not run when context is destroyed first. False when Qt refused the call.
template <typename Work>
bool InvokeQueued(QObject* context, Work&& work)
{
    return QMetaObject::invokeMethod(context, HandedOverCall<std::decay_t<Work>>(std::forward<Work>(work)),
                                     Qt::QueuedConnection);
}

// Runs `work` on context's thread and returns once it has run: true, or
// false when it did not run (context was destroyed first, or Qt refused the
// call). On context's own thread it runs at once. (Not Qt's blocking
// connection: that reads the caller's stack after the call, where nothing
// orders it before the caller goes on.)
template <typename Work>
bool InvokeBlocking(QObject* context, Work&& work)
{
    if (context != nullptr && context->thread() == QThread::currentThread()) {
        work();
        return true;
    }
    std::promise<void> done;
    std::future<void> ran = done.get_future();
    if (!InvokeQueued(context, [&work, done = std::move(done)]() mutable {
            work();
            done.set_value();
        }))
        return false;
    try {
        ran.get();   // a call dropped unrun breaks the promise
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}

} // namespace varkel::programs
