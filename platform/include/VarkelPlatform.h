/*
 * VarkelPlatform.h - message windows and event handles for the kit's libraries.
 *
 * The kit's libraries tell their callers about frames, pushed images, syslog
 * lines and camera events by posting or sending messages to a caller's
 * "message window", and they stop and wake their threads with event handles.
 * This library provides both on Linux.
 *
 * Handles
 *   VK_HWND and VK_HANDLE are opaque values handed out by a registry; they are
 *   never pointers into memory. A handle that is destroyed, closed, never
 *   issued or of the other kind makes every call fail cleanly (the failure
 *   value of that call); handle values are not reused while the process runs.
 *
 * Threads
 *   Every function may be called from any thread unless its description says
 *   otherwise. A window's owner thread is the thread that created it; only the
 *   owner pumps the window (VkDispatchMessages, VkGetMessage, VkReplyMessage).
 *   No lock of this library is held while a message procedure runs, so a
 *   procedure may call any function here, including on its own window.
 *
 * Time-outs are in milliseconds on the monotonic clock; VK_INFINITE waits
 * without limit.
 */
#ifndef VARKELPLATFORM_H
#define VARKELPLATFORM_H

#include <stddef.h>
#include <stdint.h>

#if defined(VARKELPLATFORM_BUILD)
#define VARKELPLATFORM_API __attribute__((visibility("default")))
#else
#define VARKELPLATFORM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------------ */
/* Types                                                                      */
/* ------------------------------------------------------------------------ */

/** Message window handle. NULL is never a valid window. */
typedef struct VkWindow_* VK_HWND;

/** Event handle. NULL is never a valid event. */
typedef struct VkEvent_* VK_HANDLE;

/**
 * Message procedure of a window, called on the owner thread for each message.
 *   hwnd     the window the message was sent or posted to
 *   msg      message number
 *   wParam   first message value (the kit passes its object's handle here)
 *   lParam   second message value
 *   user     the value given to VkCreateMessageWindow
 * The return value is handed to the sender of a sent message (VkSendMessage's
 * *result) and ignored for posted messages. A procedure must not throw or
 * longjmp out.
 */
typedef intptr_t (*VK_WNDPROC)(VK_HWND hwnd, uint32_t msg, uintptr_t wParam,
                               intptr_t lParam, void* user);

/**
 * One message taken with VkGetMessage. Natural alignment, not packed: it never
 * crosses a wire, and packing would misalign wParam and lParam for every caller
 * that takes their address or binds a reference to them.
 */
typedef struct VK_MSG {
    uint32_t message;   /**< message number */
    uintptr_t wParam;   /**< first message value (at offset sizeof(void*)) */
    intptr_t lParam;    /**< second message value */
} VK_MSG;

#ifdef __cplusplus
static_assert(sizeof(VK_MSG) == 3 * sizeof(void*), "VK_MSG layout");
static_assert(offsetof(VK_MSG, wParam) == sizeof(void*), "VK_MSG.wParam offset");
static_assert(offsetof(VK_MSG, lParam) == 2 * sizeof(void*), "VK_MSG.lParam offset");
#else
_Static_assert(sizeof(VK_MSG) == 3 * sizeof(void*), "VK_MSG layout");
_Static_assert(offsetof(VK_MSG, wParam) == sizeof(void*), "VK_MSG.wParam offset");
_Static_assert(offsetof(VK_MSG, lParam) == 2 * sizeof(void*), "VK_MSG.lParam offset");
#endif

/* ------------------------------------------------------------------------ */
/* Codes                                                                      */
/* ------------------------------------------------------------------------ */

/** A stream frame or stream event is ready; wParam is the stream handle. */
#define WM_STREAM_FRAME 1759
/** The syslog server received a line or failed; wParam is the server handle. */
#define WM_SYSLOG_SERVER_EVENT 1760
/** The trigger-image server received an image or failed; wParam is the server handle. */
#define WM_TRIGGER_SERVER_EVENT 1761
/** A camera event arrived on an event connection; wParam is the event handle. */
#define WM_EVENT_NOTIFY 0x45C

/** Wait result: the object (VK_WAIT_OBJECT_0 + i for index i) is signalled. */
#define VK_WAIT_OBJECT_0 0u
/** Wait result: the time-out passed first. */
#define VK_WAIT_TIMEOUT 258u
/** Wait result: a handle is stale or was closed during the wait, or bad arguments. */
#define VK_WAIT_FAILED 0xFFFFFFFFu
/** Time-out that never expires. */
#define VK_INFINITE 0xFFFFFFFFu
/** Most handles VkWaitForMultipleObjects takes at once. */
#define VK_MAXIMUM_WAIT_OBJECTS 64u
/** Most posted messages a window holds; VkPostMessage fails beyond it. */
#define VK_MAXIMUM_POSTED_MESSAGES 10000u

/* ------------------------------------------------------------------------ */
/* Message windows                                                            */
/* ------------------------------------------------------------------------ */

/**
 * Creates a message window owned by the calling thread.
 *   proc   message procedure, or NULL for a window whose owner takes messages
 *          with VkGetMessage
 *   user   passed unchanged to proc
 * Returns the window, or NULL when out of resources.
 */
VARKELPLATFORM_API VK_HWND VkCreateMessageWindow(VK_WNDPROC proc, void* user);

/**
 * Destroys a window. Messages still queued are dropped without being handled;
 * every sender waiting in VkSendMessage or VkSendMessageCancelable on this
 * window, including one whose message the owner is handling right now or has
 * taken with VkGetMessage, returns 0 at once; an owner waiting in
 * VkDispatchMessages or VkGetMessage returns -1. The window's fd is closed, so
 * stop watching it first. May be called from a procedure on its own window.
 * Returns 1, or 0 for a stale handle.
 */
VARKELPLATFORM_API int32_t VkDestroyWindow(VK_HWND hwnd);

/** Returns 1 while hwnd is a window that has not been destroyed, else 0. */
VARKELPLATFORM_API int32_t VkIsWindow(VK_HWND hwnd);

/**
 * Queues a message and returns without waiting. Messages from one thread are
 * handled in the order they were posted or sent (a send on the owner thread
 * is a direct call and does not queue).
 * Returns 1 when queued; 0 for a stale handle or when
 * VK_MAXIMUM_POSTED_MESSAGES messages already wait (the owner is not pumping).
 */
VARKELPLATFORM_API int32_t VkPostMessage(VK_HWND hwnd, uint32_t msg,
                                         uintptr_t wParam, intptr_t lParam);

/**
 * Sends a message and waits until the owner has handled it.
 * "Handled" means: the window's procedure returned (through
 * VkDispatchMessages); or, for a message taken with VkGetMessage, the owner
 * called VkReplyMessage (result given) or VkGetMessage or VkDispatchMessages
 * again (result 0).
 * Called on the owner thread, the procedure is called directly; on the owner
 * thread of a window without a procedure the call fails (it would wait for
 * itself).
 *   result   receives the procedure's result; set to 0 on failure; may be NULL
 * Returns 1 when handled; 0 for a stale handle or when the window is destroyed
 * before the message was handled. A message whose send failed is never handled
 * later. Caution: when the window is destroyed (or the send cancelled) while
 * the procedure is running for this message, the sender returns before the
 * procedure does; data that lParam points to must stay valid until then
 * (VkSendMessageWithRelease says when that is).
 */
VARKELPLATFORM_API int32_t VkSendMessage(VK_HWND hwnd, uint32_t msg,
                                         uintptr_t wParam, intptr_t lParam,
                                         intptr_t* result);

/**
 * As VkSendMessage, but also returns 0 at once when the event cancel is
 * signalled before or during the wait, or is closed during it: a library
 * thread that is being stopped gets out of a send this way. The event is only
 * looked at, never reset (an auto-reset event stays signalled for its own
 * waiter). A cancelled message that is still queued is removed and never
 * handled; one the owner is handling right now finishes without its sender.
 * A NULL cancel behaves as VkSendMessage; a stale cancel handle fails at once.
 */
VARKELPLATFORM_API int32_t VkSendMessageCancelable(VK_HWND hwnd, uint32_t msg,
                                                   uintptr_t wParam,
                                                   intptr_t lParam,
                                                   VK_HANDLE cancel,
                                                   intptr_t* result);

/**
 * Called when a sent message can no longer be handled; see
 * VkSendMessageWithRelease.
 */
typedef void (*VK_SEND_RELEASE)(void* context);

/**
 * As VkSendMessageCancelable, and tells the sender when data that lParam
 * points to may be freed: release(context) is called exactly once (when
 * release is not NULL), as soon as the message can no longer be handled:
 * after the procedure has returned for it (for a message taken with
 * VkGetMessage: once it is replied to or the owner moves on), or once it is
 * known that it never will be (stale handle, cancelled or dropped while
 * queued). When this call returns first (cancelled, or the window destroyed,
 * while the procedure runs), release is called later, on the thread that ends
 * the handling. release may run while this library holds a lock of its own:
 * it must only free what context holds, never block or call this library.
 */
VARKELPLATFORM_API int32_t VkSendMessageWithRelease(VK_HWND hwnd, uint32_t msg,
                                                    uintptr_t wParam,
                                                    intptr_t lParam,
                                                    VK_HANDLE cancel,
                                                    intptr_t* result,
                                                    VK_SEND_RELEASE release,
                                                    void* context);

/**
 * Returns a file descriptor that is readable while messages (posted or sent)
 * wait in the window's queue, for poll loops and notifiers (Qt:
 * QSocketNotifier, Read). Only poll it: reading from it is not a way to take
 * messages and leaves the fd out of step; VkDispatchMessages and VkGetMessage
 * make it unreadable once the queue is empty. The library owns the fd; it is
 * closed by VkDestroyWindow. Returns -1 for a stale handle.
 */
VARKELPLATFORM_API int VkGetWindowFd(VK_HWND hwnd);

/**
 * Owner thread only: waits up to timeoutMs (0 = no wait, VK_INFINITE) for at
 * least one message, then calls the procedure for every message that was
 * waiting when the wait ended, in arrival order, releasing each sender as its
 * message is handled. Messages queued meanwhile (also by the procedure itself)
 * wait for the next call. A message taken earlier with VkGetMessage and not yet
 * replied is released first with result 0.
 * Returns the number of messages handled (0 on time-out); -1 for a stale
 * handle, a window without a procedure, a call from another thread, or when the
 * window is destroyed during the wait.
 */
VARKELPLATFORM_API int32_t VkDispatchMessages(VK_HWND hwnd, uint32_t timeoutMs);

/**
 * Owner thread only, normally for windows without a procedure: takes the next
 * message, waiting up to timeoutMs for one. A sent message stays unanswered
 * after it is taken: its sender is released by VkReplyMessage (with that
 * result), or with result 0 by the next VkGetMessage or VkDispatchMessages on
 * the window, or with failure by VkDestroyWindow.
 * Returns 1 and fills *out; 0 on time-out; -1 for a stale handle, a NULL out,
 * a call from another thread, or when the window is destroyed during the wait.
 */
VARKELPLATFORM_API int32_t VkGetMessage(VK_HWND hwnd, VK_MSG* out,
                                        uint32_t timeoutMs);

/**
 * Owner thread only: answers the sent message last taken with VkGetMessage;
 * its sender returns 1 with result. Returns 1 when a sender was released; 0
 * when none waits for a reply (the message was posted, already answered, its
 * sender gave up), for a stale handle or a call from another thread.
 */
VARKELPLATFORM_API int32_t VkReplyMessage(VK_HWND hwnd, intptr_t result);

/* ------------------------------------------------------------------------ */
/* Events                                                                     */
/* ------------------------------------------------------------------------ */

/**
 * Creates an event.
 *   manualReset    nonzero: stays signalled until VkResetEvent; zero: a
 *                  successful wait resets it (exactly one waiter takes it)
 *   initialState   nonzero: created signalled
 * Returns the event, or NULL when out of resources.
 */
VARKELPLATFORM_API VK_HANDLE VkCreateEvent(int32_t manualReset,
                                           int32_t initialState);

/** Signals the event and wakes its waiters. Returns 1, or 0 for a stale handle. */
VARKELPLATFORM_API int32_t VkSetEvent(VK_HANDLE event);

/** Makes the event unsignalled. Returns 1, or 0 for a stale handle. */
VARKELPLATFORM_API int32_t VkResetEvent(VK_HANDLE event);

/**
 * Closes the event: every thread waiting for it returns VK_WAIT_FAILED, and
 * its fd is closed (stop watching it first). Returns 1, or 0 for a stale
 * handle.
 */
VARKELPLATFORM_API int32_t VkCloseHandle(VK_HANDLE event);

/**
 * Waits up to timeoutMs (0 = just test, VK_INFINITE) for the event.
 * Returns VK_WAIT_OBJECT_0 (an auto-reset event is reset by this), or
 * VK_WAIT_TIMEOUT, or VK_WAIT_FAILED for a stale handle or when the event is
 * closed during the wait.
 */
VARKELPLATFORM_API uint32_t VkWaitForSingleObject(VK_HANDLE event,
                                                  uint32_t timeoutMs);

/**
 * Waits up to timeoutMs for several events (count 1..VK_MAXIMUM_WAIT_OBJECTS,
 * no handle twice).
 *   waitAll = 0: returns VK_WAIT_OBJECT_0 + i, i the lowest index signalled;
 *                only that event is reset if it is auto-reset.
 *   waitAll != 0: returns VK_WAIT_OBJECT_0 once all are signalled at the same
 *                time; then all auto-reset ones are reset together, and none is
 *                reset before that.
 * Returns VK_WAIT_TIMEOUT on time-out; VK_WAIT_FAILED for bad arguments, a
 * stale handle, or when one of the events is closed during the wait.
 */
VARKELPLATFORM_API uint32_t VkWaitForMultipleObjects(uint32_t count,
                                                     const VK_HANDLE* handles,
                                                     int32_t waitAll,
                                                     uint32_t timeoutMs);

/**
 * Returns a file descriptor that is readable while the event is signalled,
 * for poll loops. Readiness does not consume the event: after poll says
 * readable, call VkWaitForSingleObject(event, 0) to take an auto-reset event
 * (another waiter may have taken it first). Only poll it: reading from it
 * leaves the fd out of step. The library owns the fd; VkCloseHandle closes it.
 * Returns -1 for a stale handle.
 */
VARKELPLATFORM_API int VkGetEventFd(VK_HANDLE event);

#ifdef __cplusplus
}
#endif

#endif /* VARKELPLATFORM_H */
