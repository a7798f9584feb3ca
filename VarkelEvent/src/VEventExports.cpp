// The VEvent_* exports: argument checks and results; the work lies in
// CEventCtrl (CGI) and CVarkelEventSock (connection and queue).
#include "CEventCtrl.h"
#include "VarkelEvent.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

using varkel::event::CEventCtrl;

namespace {

// kFailed covers a bad handle and a refused or failed operation. kMissing stands for a null
// pointer the call needs, a setup that GetSetupInfo does not give, or a polled image that is not
// held.
constexpr int32_t kOk = 0;
constexpr int32_t kFailed = 1;
constexpr int32_t kMissing = 2;

// The handle is only a number to look up and is not dereferenced here, which is why a stale one
// can be refused.
uintptr_t Value(void* handle)
{
    return reinterpret_cast<uintptr_t>(handle);
}

// Building a std::string from a null pointer is undefined, so null becomes an empty text.
std::string Text(const char* s)
{
    return s ? std::string(s) : std::string();
}

// Runs body for a live handle (a null, stale or forged one gives 1); no
// exception leaves the library, and running out of memory is a failure like
// any other.
template <typename F>
int32_t WithHandle(void* handle, F&& body) noexcept
{
    try {
        // This shared_ptr keeps the object alive until body returns, even if another thread
        // destroys the handle meanwhile.
        const std::shared_ptr<CEventCtrl> ctrl = CEventCtrl::Find(Value(handle));
        if (ctrl == nullptr)
            return kFailed;
        return body(*ctrl);
    } catch (...) {
        return kFailed;
    }
}

// A change of the event setup: on OK the list is read again, whatever that gives.
template <typename F>
int32_t SetupChange(void* handle, F&& request) noexcept
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // A refused change returns before the list is read again.
        if (!request(c))
            return kFailed;
        c.ReadSetupList();
        return kOk;
    });
}

void CopyText(char* out, const std::string& text)
{
    if (out != nullptr)
        std::memcpy(out, text.c_str(), text.size() + 1);
}

} // namespace

extern "C" {

VEVENT_API void* VEvent_CreateHandle(const char* address, int32_t port, const char* user, const char* password)
{
    if (address == nullptr || address[0] == '\0')
        return nullptr;
    try {
        void* handle = reinterpret_cast<void*>(CEventCtrl::Register(std::make_shared<CEventCtrl>()));
        // The result is not looked at: a camera whose event port cannot be read still yields a
        // handle, and VEvent_SetParameter can be called on it again later. That call is noexcept
        // inside, so the handle just registered is not lost to an exception.
        VEvent_SetParameter(handle, address, port, user, password);
        return handle;
    } catch (...) {
        return nullptr;
    }
}

VEVENT_API int32_t VEvent_DestroyHandle(void* handle)
{
    // Freed once the last call still running on it returns.
    CEventCtrl::Unregister(Value(handle));
    return kFailed;   // 1 in every case, as callers know it
}

// Answers from the values stored in the client, without asking the camera. Each out pointer may be
// null and is then skipped.
VEVENT_API int32_t VEvent_GetParameter(void* handle, char* address, int32_t* port, char* user, char* password)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        CopyText(address, c.cgiClient.Host());
        if (port != nullptr)
            *port = c.cgiClient.Port();
        CopyText(user, c.cgiClient.User());
        CopyText(password, c.cgiClient.Password());
        return kOk;
    });
}

VEVENT_API int32_t VEvent_SetParameter(void* handle, const char* address, int32_t port, const char* user,
                                       const char* password)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // Only the low 16 bits of port are kept, so 65616 becomes 80. The client holds the new
        // values from here on, also when reading the event port fails.
        c.cgiClient.SetConnectParameter(Text(address), static_cast<uint16_t>(port & 0xFFFF), Text(user),
                                        Text(password));
        if (!c.ReadEventPort())
            return kFailed;
        // This is the address VEvent_Start connects to; it changes only after the event port was
        // read.
        c.address = Text(address);
        return kOk;
    });
}

VEVENT_API int32_t VEvent_GetEventPortNumber(void* handle, int32_t* port)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // Read anew on each call. A null port is allowed and still refreshes c.eventPort, which
        // VEvent_Start uses.
        if (!c.ReadEventPort())
            return kFailed;
        if (port != nullptr)
            *port = c.eventPort;
        return kOk;
    });
}

VEVENT_API int32_t VEvent_SetEventPortNumber(void* handle, int32_t port)
{
    return WithHandle(handle, [&](CEventCtrl& c) { return c.WriteEventPort(port) ? kOk : kFailed; });
}

VEVENT_API int32_t VEvent_GetSetupCount(void* handle, int32_t* count)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // Tested before the list is read, so a null count costs no request. A bad handle is found
        // earlier still and gives 1, not 2.
        if (count == nullptr)
            return kMissing;
        if (!c.ReadSetupList())
            return kFailed;
        *count = static_cast<int32_t>(c.setupList.size());
        return kOk;
    });
}

VEVENT_API int32_t VEvent_GetSetupInfo(void* handle, int32_t index, ST_VARKEL_EVENT_SETUP_INFO* setup)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        if (setup == nullptr)
            return kMissing;
        // A refusal gives 2, the same result as a null setup, so callers cannot tell the two
        // apart.
        return c.GetSetupInfo(index, setup) ? kOk : kMissing;
    });
}

VEVENT_API int32_t VEvent_SetSetupInfo(void* handle, ST_VARKEL_EVENT_SETUP_INFO setup)
{
    return SetupChange(handle, [&](CEventCtrl& c) { return c.SendEventSetup(setup); });
}

// Sends the same request as VEvent_SetSetupInfo; whatever tells an addition from a change must lie
// in setup itself.
VEVENT_API int32_t VEvent_AddSetupInfo(void* handle, ST_VARKEL_EVENT_SETUP_INFO setup)
{
    return SetupChange(handle, [&](CEventCtrl& c) { return c.SendEventSetup(setup); });
}

VEVENT_API int32_t VEvent_DeleteSetupInfo(void* handle, int32_t eventId)
{
    return SetupChange(handle, [&](CEventCtrl& c) { return c.DeleteEventSetup(eventId); });
}

VEVENT_API int32_t VEvent_SetSetupNotify(void* handle, int32_t eventId, ST_VARKEL_EVENT_NOTIFY_INFO notify)
{
    return SetupChange(handle, [&](CEventCtrl& c) { return c.SendNotifySetup(eventId, notify); });
}

// Shares SendNotifySetup with VEvent_SetSetupNotify in the same way.
VEVENT_API int32_t VEvent_AddSetupNotify(void* handle, int32_t eventId, ST_VARKEL_EVENT_NOTIFY_INFO notify)
{
    return SetupChange(handle, [&](CEventCtrl& c) { return c.SendNotifySetup(eventId, notify); });
}

VEVENT_API int32_t VEvent_DeleteSetupNotify(void* handle, int32_t eventId, int32_t notifyId)
{
    return SetupChange(handle, [&](CEventCtrl& c) { return c.DeleteNotifySetup(eventId, notifyId); });
}

VEVENT_API int32_t VEvent_GetTriggerCaptureInfo(void* handle, ST_VARKEL_EVENT_CAPTURE_OFFSET* offset0,
                                                ST_VARKEL_EVENT_CAPTURE_OFFSET* offset1,
                                                ST_VARKEL_EVENT_CAPTURE_OFFSET* offset2)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // All three are required: one null pointer gives 2 before anything is read.
        if (offset0 == nullptr || offset1 == nullptr || offset2 == nullptr)
            return kMissing;
        ST_VARKEL_EVENT_CAPTURE_OFFSET* pairs[3] = {offset0, offset1, offset2};
        return c.ReadCaptureOffsets(pairs) ? kOk : kFailed;
    });
}

VEVENT_API int32_t VEvent_SetTriggerCaptureInfo(void* handle, ST_VARKEL_EVENT_CAPTURE_OFFSET offset0,
                                                ST_VARKEL_EVENT_CAPTURE_OFFSET offset1,
                                                ST_VARKEL_EVENT_CAPTURE_OFFSET offset2)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        const ST_VARKEL_EVENT_CAPTURE_OFFSET pairs[3] = {offset0, offset1, offset2};
        return c.WriteCaptureOffsets(pairs) ? kOk : kFailed;
    });
}

VEVENT_API int32_t VEvent_SetTriggerCaptureEvent(void* handle, int32_t captureId)
{
    return WithHandle(handle, [&](CEventCtrl& c) { return c.ExecCaptureEvent(captureId) ? kOk : kFailed; });
}

VEVENT_API int32_t VEvent_Start(void* handle, VK_HWND window, VK_HANDLE event)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // 0 means that the receiver thread was started, not that the camera was reached:
        // connecting happens on that thread, and a failed connect is not announced. A receiver
        // already running is stopped first.
        return c.eventSock.Start(c.address, c.eventPort, Value(handle), window, event) ? kOk : kFailed;
    });
}

VEVENT_API int32_t VEvent_Stop(void* handle)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // Waits for the receiver thread to end. Items already queued stay and can still be taken
        // afterwards.
        c.eventSock.Stop();
        return kOk;
    });
}

VEVENT_API int32_t VEvent_GetEventStatus(void* handle, int32_t* status, ST_VARKEL_EVENT_INFO* info)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        if (status == nullptr || info == nullptr)
            return kMissing;
        // 1 stands for nothing taken as well as for a bad handle.
        return c.eventSock.Queue().TakeNext(status, info) ? kOk : kFailed;
    });
}

VEVENT_API int32_t VEvent_GetAttachFileData(void* handle, uint8_t* buffer)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        if (buffer == nullptr)
            return kMissing;
        return c.eventSock.Queue().TakeAttachData(buffer) ? kOk : kFailed;
    });
}

// The number is a snapshot: the receiver thread may queue another item before the caller looks at
// it.
VEVENT_API int32_t VEvent_GetQueueCount(void* handle, int32_t* count)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        if (count == nullptr)
            return kMissing;
        *count = static_cast<int32_t>(c.eventSock.Queue().Count());
        return kOk;
    });
}

VEVENT_API int32_t VEvent_FlushQueue(void* handle)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // The connection is left alone, so a running receiver goes on queueing new items.
        c.eventSock.Queue().Flush();
        return kOk;
    });
}

VEVENT_API int32_t VEvent_GetPollingEvent(void* handle, ST_VARKEL_EVENT_POLLING_INFO* polling)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        if (polling == nullptr)
            return kMissing;
        return c.PollEvent(polling) ? kOk : kFailed;
    });
}

VEVENT_API int32_t VEvent_GetPollingData(void* handle, uint8_t* buffer, int32_t size)
{
    return WithHandle(handle, [&](CEventCtrl& c) {
        // Noted before the reset below, which would otherwise make each call look as if no image
        // were held.
        const bool held = c.hasPollImage;
        // Taken out before buffer is checked, so a call with a null buffer uses the image up and
        // the next call gives 2.
        std::vector<uint8_t> image = std::move(c.pollImage);
        // A moved-from vector has unspecified contents; clearing makes it certainly empty.
        c.pollImage.clear();
        c.hasPollImage = false;   // fetched once, copied or not
        if (buffer == nullptr || !held)
            return kMissing;
        // A negative size would turn into a huge size_t in the cast. Zero or less copies nothing
        // and still returns 0.
        if (size > 0) {
            // An image of 5000 bytes with size 4096 is cut to 4096, and the rest cannot be fetched
            // later.
            const size_t n = std::min(image.size(), static_cast<size_t>(size));
            std::memcpy(buffer, image.data(), n);
        }
        return kOk;
    });
}

} // extern "C"
