// The VARKEL_Event_* exports: each passes its arguments to the event
// library's export of the same role and maps the result. The event handle is
// the event library's; it is not checked here.
#include "ExportFrame.h"
#include "ResultMapping.h"
#include "VarkelCtrl.h"
#include "VarkelEvent.h"

#include <cstring>

namespace {

// Shared path of the exports that return a VARKEL_RESULT: it runs the event library's call inside
// Guarded, with VARKEL_FAIL as the fallback, and translates the library's own result code. The
// lambdas may capture by reference because the call has finished before Pass returns.
template <typename F>
VARKEL_RESULT Pass(F&& call) noexcept
{
    return varkel::ctrl::Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] { return EventResultToResult(call()); });
}

} // namespace

extern "C" {

VARKEL_API void* VARKEL_Event_CreateHandle(const char* address, int32_t port, const char* user, const char* password)
{
    // Returns a pointer, not a result code, so it goes round Pass and has neither the mapping nor
    // the Guarded frame. The handle is released through VARKEL_Event_DestroyHandle.
    return VEvent_CreateHandle(address, port, user, password);
}

VARKEL_API VARKEL_RESULT VARKEL_Event_DestroyHandle(void* eventHandle)
{
    return Pass([&] { return VEvent_DestroyHandle(eventHandle); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_GetParameter(void* eventHandle, char* address, int32_t* port, char* user,
                                                   char* password)
{
    // The output pointers go through as they are; no null check or local copy is made on this
    // side, unlike in VARKEL_Event_GetSetupInfo.
    return Pass([&] { return VEvent_GetParameter(eventHandle, address, port, user, password); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_SetParameter(void* eventHandle, const char* address, int32_t port,
                                                   const char* user, const char* password)
{
    return Pass([&] { return VEvent_SetParameter(eventHandle, address, port, user, password); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_GetEventPortNumber(void* eventHandle, int32_t* port)
{
    return Pass([&] { return VEvent_GetEventPortNumber(eventHandle, port); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_SetEventPortNumber(void* eventHandle, int32_t port)
{
    return Pass([&] { return VEvent_SetEventPortNumber(eventHandle, port); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_GetSetupCount(void* eventHandle, int32_t* count)
{
    return Pass([&] { return VEvent_GetSetupCount(eventHandle, count); });
}

// Selects by index, while the delete and notify calls take an event id. Both are int32_t, so the
// compiler does not catch one passed for the other.
VARKEL_API VARKEL_RESULT VARKEL_Event_GetSetupInfo(void* eventHandle, int32_t index, ST_VARKEL_EVENT_SETUP_INFO* setup)
{
    // The event library fills a record of our own; the caller's gets a copy
    // whatever the outcome, so a failure leaves it zeroed.
    ST_VARKEL_EVENT_SETUP_INFO own;
    // Clears the padding too, so the whole-record copy below carries no leftover stack bytes to
    // the caller.
    std::memset(&own, 0, sizeof own);
    const VARKEL_RESULT result = Pass([&] { return VEvent_GetSetupInfo(eventHandle, index, &own); });
    // A null setup skips only the copy; the library has been called by then and its result is
    // still returned.
    if (setup != nullptr)
        std::memcpy(setup, &own, sizeof own);
    return result;
}

// The record is passed by value, so its size and layout are part of the binary interface: a
// changed struct needs callers rebuilt, and nothing is written back to the caller's record.
VARKEL_API VARKEL_RESULT VARKEL_Event_SetSetupInfo(void* eventHandle, ST_VARKEL_EVENT_SETUP_INFO setup)
{
    return Pass([&] { return VEvent_SetSetupInfo(eventHandle, setup); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_AddSetupInfo(void* eventHandle, ST_VARKEL_EVENT_SETUP_INFO setup)
{
    return Pass([&] { return VEvent_AddSetupInfo(eventHandle, setup); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_DeleteSetupInfo(void* eventHandle, int32_t eventId)
{
    return Pass([&] { return VEvent_DeleteSetupInfo(eventHandle, eventId); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_SetSetupNotify(void* eventHandle, int32_t eventId,
                                                     ST_VARKEL_EVENT_NOTIFY_INFO notify)
{
    return Pass([&] { return VEvent_SetSetupNotify(eventHandle, eventId, notify); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_AddSetupNotify(void* eventHandle, int32_t eventId,
                                                     ST_VARKEL_EVENT_NOTIFY_INFO notify)
{
    return Pass([&] { return VEvent_AddSetupNotify(eventHandle, eventId, notify); });
}

// Takes both ids, the event's and the notification's, in that order; swapped arguments would still
// compile.
VARKEL_API VARKEL_RESULT VARKEL_Event_DeleteSetupNotify(void* eventHandle, int32_t eventId, int32_t notifyId)
{
    return Pass([&] { return VEvent_DeleteSetupNotify(eventHandle, eventId, notifyId); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_Start(void* eventHandle, VK_HWND window, VK_HANDLE event)
{
    return Pass([&] { return VEvent_Start(eventHandle, window, event); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_Stop(void* eventHandle)
{
    return Pass([&] { return VEvent_Stop(eventHandle); });
}

// Fetches the status into a full-size local record, then copies out as much as the caller's layout
// holds. The caller must set info->size before each call, since it decides which layout is
// written. The copy is made whatever the result, so a failed call also overwrites the caller's
// fields.
VARKEL_API VARKEL_RESULT VARKEL_Event_GetEventStatus(void* eventHandle, int32_t* status, ST_VARKEL_EVENT_INFO* info)
{
    // Tested before the library is called, because info->size is read afterwards without another
    // check.
    if (info == nullptr)
        return VARKEL_NULL_ARGUMENT;
    ST_VARKEL_EVENT_INFO own;
    std::memset(&own, 0, sizeof own);
    // Set after the clearing, which would wipe it; the library is thus offered the full layout
    // even when the caller has the older one.
    own.size = sizeof own;
    const VARKEL_RESULT result = Pass([&] { return VEvent_GetEventStatus(eventHandle, status, &own); });
    // The full copy includes the size field, so a caller that passed 600 finds 529 there
    // afterwards. Each size below 529, even 0, takes the other branch, which writes up to byte
    // 527, so the record needs that much room in any case.
    if (info->size >= sizeof own) {
        std::memcpy(info, &own, sizeof own);
    } else {
        // The older 527-byte layout; the caller's size stays, so that a record
        // reused for the next call never asks for 529 bytes.
        constexpr size_t kOldLayout = offsetof(ST_VARKEL_EVENT_INFO, param2);
        // The copy skips the size field at both ends and stops where param2 begins, so it is 527
        // bytes less the width of that field.
        constexpr size_t kSizeField = sizeof own.size;
        std::memcpy(reinterpret_cast<char*>(info) + kSizeField, reinterpret_cast<const char*>(&own) + kSizeField,
                    kOldLayout - kSizeField);
    }
    return result;
}

// No capacity travels with the buffer, so the caller must provide enough room for the whole
// attachment beforehand.
VARKEL_API VARKEL_RESULT VARKEL_Event_GetAttachFileData(void* eventHandle, uint8_t* buffer)
{
    return Pass([&] { return VEvent_GetAttachFileData(eventHandle, buffer); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_GetQueueCount(void* eventHandle, int32_t* count)
{
    return Pass([&] { return VEvent_GetQueueCount(eventHandle, count); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_FlushQueue(void* eventHandle)
{
    return Pass([&] { return VEvent_FlushQueue(eventHandle); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_GetTriggerCaptureInfo(void* eventHandle, ST_VARKEL_EVENT_CAPTURE_OFFSET* offset0,
                                                            ST_VARKEL_EVENT_CAPTURE_OFFSET* offset1,
                                                            ST_VARKEL_EVENT_CAPTURE_OFFSET* offset2)
{
    return Pass([&] { return VEvent_GetTriggerCaptureInfo(eventHandle, offset0, offset1, offset2); });
}

// Takes the three offsets by value, where the getter takes pointers; all three are passed
// together, so changing one means supplying the other two as well.
VARKEL_API VARKEL_RESULT VARKEL_Event_SetTriggerCaptureInfo(void* eventHandle, ST_VARKEL_EVENT_CAPTURE_OFFSET offset0,
                                                            ST_VARKEL_EVENT_CAPTURE_OFFSET offset1,
                                                            ST_VARKEL_EVENT_CAPTURE_OFFSET offset2)
{
    return Pass([&] { return VEvent_SetTriggerCaptureInfo(eventHandle, offset0, offset1, offset2); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_SetTriggerCaptureEvent(void* eventHandle, int32_t captureId)
{
    return Pass([&] { return VEvent_SetTriggerCaptureEvent(eventHandle, captureId); });
}

VARKEL_API VARKEL_RESULT VARKEL_Event_GetEventPolling(void* eventHandle, ST_VARKEL_EVENT_POLLING_INFO* polling)
{
    // The library's name for this call has the last two words the other way round, which matters
    // when searching for it.
    return Pass([&] { return VEvent_GetPollingEvent(eventHandle, polling); });
}

// Unlike VARKEL_Event_GetAttachFileData, this passes a size along with the buffer; it is forwarded
// without a range check here.
VARKEL_API VARKEL_RESULT VARKEL_Event_GetPollingData(void* eventHandle, uint8_t* buffer, int32_t size)
{
    return Pass([&] { return VEvent_GetPollingData(eventHandle, buffer, size); });
}

} // extern "C"
