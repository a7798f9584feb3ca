// The wait cursor over a camera call made from the UI thread (the kit bounds
// each call); restored when the scope ends, so boxes shown after it get the
// normal cursor.
#pragma once

#include <functional>
#include <optional>
#include <type_traits>

class QDialog;
class QObject;
class QWidget;

namespace varkel::programs {

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Runs `work` on a worker thread while this thread waits in a local event
// loop that paints and runs timers but takes no user input, so a camera that
// accepts and never answers leaves the window painted instead of frozen.
// Off the UI thread (or without an application) `work` runs in place.
// Exceptions from `work` are passed on to the caller.
void RunWhilePainting(const std::function<void()>& work);

// Closing, destroying or replacing a camera handle, stream or server goes
// through here: while a call runs under RunWhilePainting, its local event
// loop may run notice handlers, and what they close may be in use by the
// call. `work` runs at once when no such call runs (or off the UI thread);
// else it waits until the outermost call has returned and runs then, in the
// order given, before that call's result reaches its caller. It is dropped
// when `context` is destroyed first.
void AfterCameraCalls(QObject* context, std::function<void()> work);

// True on the UI thread while a call runs under RunWhilePainting.
bool CameraCallRunning();

// Runs `dialog` modally once its opening reads (calls under the wait cursor
// made before it shows) have ended, unless `owner` was closed meanwhile.
// Those calls hold the user's input back; it is let through here, before the
// dialog blocks its owner, as it is when the calls of a handler that opens no
// dialog end: a close of the owner among it is honoured and the dialog never
// shows. The clicks and keys of that time are dropped, as the dialog about to
// open would drop them. Returns the dialog's result, QDialog::Rejected when
// it did not show.
int ExecUnlessClosed(QDialog& dialog, QWidget* owner);

// Runs one camera call (or a run of them) under the wait cursor, with the
// window painting meanwhile, and returns its result. The call must not touch
// widgets: it runs on a worker thread.
template <typename Call>
auto UnderWaitCursor(Call&& call)
{
    WaitCursor wait;
    using Result = std::invoke_result_t<Call&>;
    if constexpr (std::is_void_v<Result>) {
        RunWhilePainting([&call] { call(); });
    } else {
        std::optional<Result> result;
        RunWhilePainting([&call, &result] { result.emplace(call()); });
        return std::move(*result);
    }
}

} // namespace varkel::programs
