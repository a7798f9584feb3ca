// The C exports: handle look-up and argument checks around the objects. No
// exception leaves here.
#include "VarkelPlatform.h"

#include <array>
#include <memory>
#include <new>

#include "EventObject.h"
#include "HandleRegistry.h"
#include "MessageWindow.h"

using varkel::EventObject;
using varkel::HandleRegistry;
using varkel::MessageWindow;

namespace {

// The tables live for the whole process: library threads may still post or
// set events while static destructors run at exit.
HandleRegistry<MessageWindow>& Windows()
{
    // Initialised once, even when several threads make the first call together. The table is never
    // deleted, so no destructor runs for it at exit.
    static auto* table = new HandleRegistry<MessageWindow>(0x5);
    return *table;
}

HandleRegistry<EventObject>& Events()
{
    static auto* table = new HandleRegistry<EventObject>(0x9);
    return *table;
}

std::shared_ptr<MessageWindow> FindWindow(VK_HWND hwnd)
{
    return Windows().Find(reinterpret_cast<uintptr_t>(hwnd));
}

std::shared_ptr<EventObject> FindEvent(VK_HANDLE event)
{
    return Events().Find(reinterpret_cast<uintptr_t>(event));
}

// Runs body and turns any exception, such as a failed allocation, into the caller's failure value.
// R is named explicitly at each call, so a plain 0 or 1 from a lambda converts to the export's
// return type.
template <class R, class F>
R Guarded(R failure, F&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return failure;
    }
}

} // namespace

extern "C" {

VK_HWND VkCreateMessageWindow(VK_WNDPROC proc, void* user)
{
    return Guarded<VK_HWND>(nullptr, [&]() -> VK_HWND {
        // The constructor records the calling thread as owner, so the thread that creates a window
        // is the one that can dispatch, get and reply on it.
        auto window = std::make_shared<MessageWindow>(proc, user);
        if (!window->Valid())
            return nullptr;
        return reinterpret_cast<VK_HWND>(Windows().Add(std::move(window)));
    });
}

int32_t VkDestroyWindow(VK_HWND hwnd)
{
    return Guarded<int32_t>(0, [&] {
        // The handle goes first, so later look-ups fail. Calls that already hold the window keep
        // it alive and see it as destroyed, even when a procedure destroys its own window in the
        // middle of a dispatch.
        auto window = Windows().Remove(reinterpret_cast<uintptr_t>(hwnd));
        if (!window)
            return 0;
        window->Destroy();
        return 1;
    });
}

int32_t VkIsWindow(VK_HWND hwnd)
{
    return Guarded<int32_t>(0, [&] { return FindWindow(hwnd) ? 1 : 0; });
}

int32_t VkPostMessage(VK_HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam)
{
    return Guarded<int32_t>(0, [&] {
        auto window = FindWindow(hwnd);
        // Post also refuses when the window is destroyed or already holds
        // VK_MAXIMUM_POSTED_MESSAGES posted messages.
        return window && window->Post(msg, wParam, lParam) ? 1 : 0;
    });
}

int32_t VkSendMessage(VK_HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, intptr_t* result)
{
    return VkSendMessageCancelable(hwnd, msg, wParam, lParam, nullptr, result);
}

int32_t VkSendMessageCancelable(VK_HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                VK_HANDLE cancel, intptr_t* result)
{
    return VkSendMessageWithRelease(hwnd, msg, wParam, lParam, cancel, result, nullptr, nullptr);
}

int32_t VkSendMessageWithRelease(VK_HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam,
                                 VK_HANDLE cancel, intptr_t* result, VK_SEND_RELEASE release, void* context)
{
    if (result)
        *result = 0;
    // Until Send has taken it over, release is ours to call.
    bool handedOver = false;
    const int32_t sent = Guarded<int32_t>(0, [&] {
        auto window = FindWindow(hwnd);
        if (!window)
            return 0;
        // Keeps the event alive for the whole of Send, which gets only a raw pointer. A non-null
        // cancel handle that is not found fails the call instead of sending without a way to
        // cancel.
        std::shared_ptr<EventObject> cancelEvent;
        if (cancel) {
            cancelEvent = FindEvent(cancel);
            if (!cancelEvent)
                return 0;
        }
        // Set before the call, not after: Send sees to release on every path, even when it throws,
        // so a later assignment could make release run twice. With an unknown hwnd this line is
        // never reached, and release runs once below.
        handedOver = true;
        return window->Send(hwnd, msg, wParam, lParam, cancelEvent.get(), result, release, context) ? 1 : 0;
    });
    if (!handedOver && release)
        release(context);
    return sent;
}

int VkGetWindowFd(VK_HWND hwnd)
{
    return Guarded<int>(-1, [&] {
        auto window = FindWindow(hwnd);
        return window ? window->Fd() : -1;
    });
}

int32_t VkDispatchMessages(VK_HWND hwnd, uint32_t timeoutMs)
{
    return Guarded<int32_t>(-1, [&] {
        auto window = FindWindow(hwnd);
        // Gives the number of messages handled, 0 when the wait ran out, or -1 for an unknown or
        // destroyed window, a null procedure or a thread that is not the owner.
        return window ? window->Dispatch(hwnd, timeoutMs) : -1;
    });
}

int32_t VkGetMessage(VK_HWND hwnd, VK_MSG* out, uint32_t timeoutMs)
{
    return Guarded<int32_t>(-1, [&] {
        auto window = FindWindow(hwnd);
        // Gives 1 for a message, 0 on timeout and -1 on failure. The sender of a sent message
        // taken here stays blocked until VkReplyMessage, or until the owner's next get or dispatch
        // answers it with 0.
        return window ? window->GetMessage(out, timeoutMs) : -1;
    });
}

int32_t VkReplyMessage(VK_HWND hwnd, intptr_t result)
{
    return Guarded<int32_t>(0, [&] {
        auto window = FindWindow(hwnd);
        // Succeeds only on the owner thread while a sent message taken by VkGetMessage is still
        // unanswered, so a second reply to it returns 0.
        return window && window->Reply(result) ? 1 : 0;
    });
}

VK_HANDLE VkCreateEvent(int32_t manualReset, int32_t initialState)
{
    return Guarded<VK_HANDLE>(nullptr, [&]() -> VK_HANDLE {
        auto event = std::make_shared<EventObject>(manualReset != 0, initialState != 0);
        if (!event->Valid())
            return nullptr;
        return reinterpret_cast<VK_HANDLE>(Events().Add(std::move(event)));
    });
}

int32_t VkSetEvent(VK_HANDLE handle)
{
    return Guarded<int32_t>(0, [&] {
        auto event = FindEvent(handle);
        return event && event->Set() ? 1 : 0;
    });
}

int32_t VkResetEvent(VK_HANDLE handle)
{
    return Guarded<int32_t>(0, [&] {
        auto event = FindEvent(handle);
        return event && event->Reset() ? 1 : 0;
    });
}

int32_t VkCloseHandle(VK_HANDLE handle)
{
    return Guarded<int32_t>(0, [&] {
        // Only the event table is searched; windows end through VkDestroyWindow. Threads waiting
        // on the event hold their own references, wake on Close and return VK_WAIT_FAILED.
        auto event = Events().Remove(reinterpret_cast<uintptr_t>(handle));
        if (!event)
            return 0;
        event->Close();
        return 1;
    });
}

uint32_t VkWaitForSingleObject(VK_HANDLE handle, uint32_t timeoutMs)
{
    // With one event, waiting for any and waiting for all mean the same, so success is
    // VK_WAIT_OBJECT_0 either way.
    return VkWaitForMultipleObjects(1, &handle, 0, timeoutMs);
}

uint32_t VkWaitForMultipleObjects(uint32_t count, const VK_HANDLE* handles, int32_t waitAll,
                                  uint32_t timeoutMs)
{
    const varkel::WaitLimit limit = varkel::WaitLimitFromTimeout(timeoutMs);
    // The upper bound must hold before the loop below, which indexes arrays of exactly
    // VK_MAXIMUM_WAIT_OBJECTS entries.
    if (!handles || count == 0 || count > VK_MAXIMUM_WAIT_OBJECTS)
        return VK_WAIT_FAILED;
    return Guarded<uint32_t>(VK_WAIT_FAILED, [&]() -> uint32_t {
        // Held for the whole wait, so closing a handle cannot free its object
        // under us: Close marks it and wakes us instead.
        std::array<std::shared_ptr<EventObject>, VK_MAXIMUM_WAIT_OBJECTS> held;
        std::array<EventObject*, VK_MAXIMUM_WAIT_OBJECTS> events{};
        for (uint32_t i = 0; i < count; ++i) {
            // One unknown handle fails the call before any waiting starts, so no event has been
            // consumed.
            held[i] = FindEvent(handles[i]);
            if (!held[i])
                return VK_WAIT_FAILED;
            events[i] = held[i].get();
        }
        // Only the filled part is passed on: a count of 3 covers events[0] to events[2], never the
        // null entries after them. A handle listed twice gives the same pointer twice, which
        // WaitMany rejects.
        return EventObject::WaitMany(std::span<EventObject* const>(events.data(), count),
                                     waitAll != 0, limit);
    });
}

int VkGetEventFd(VK_HANDLE handle)
{
    return Guarded<int>(-1, [&] {
        auto event = FindEvent(handle);
        // Polling this fd consumes nothing: an auto-reset event stays readable until a wait takes
        // it or it is reset or closed.
        return event ? event->Fd() : -1;
    });
}

} // extern "C"
