// The event handle: the camera's CGI client and what it read (event port,
// event list, polled image), and the event connection with its queue.
#pragma once

#include "CHttpClient.h"
#include "CVarkelEventSock.h"
#include "VarkelEvent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varkel::event {

class CEventCtrl {
public:
    static constexpr int32_t kCgiTimeoutMs = 3000;
    // Most entries kept from one event list; the rest of a longer list is
    // ignored so that a camera cannot fill memory with it.
    static constexpr size_t kMaxSetupEntries = 4096;

    CEventCtrl() = default;
    CEventCtrl(const CEventCtrl&) = delete;
    CEventCtrl& operator=(const CEventCtrl&) = delete;

    // The handles given to callers: values from a registry, never addresses,
    // so a destroyed or forged handle finds nothing. A found handle stays
    // alive while the caller holds it.
    static uintptr_t Register(std::shared_ptr<CEventCtrl> ctrl);
    static std::shared_ptr<CEventCtrl> Find(uintptr_t handle);
    static std::shared_ptr<CEventCtrl> Unregister(uintptr_t handle);

    // CGI requests; each sets the client's time-outs first.
    bool ReadEventPort();
    bool WriteEventPort(int32_t port);
    bool ReadSetupList();
    bool GetSetupInfo(int32_t index, ST_VARKEL_EVENT_SETUP_INFO* setup);
    bool SendEventSetup(const ST_VARKEL_EVENT_SETUP_INFO& setup);
    bool DeleteEventSetup(int32_t eventId);
    bool SendNotifySetup(int32_t eventId, const ST_VARKEL_EVENT_NOTIFY_INFO& notify);
    bool DeleteNotifySetup(int32_t eventId, int32_t notifyId);
    bool ReadCaptureOffsets(ST_VARKEL_EVENT_CAPTURE_OFFSET* pairs[3]);
    bool WriteCaptureOffsets(const ST_VARKEL_EVENT_CAPTURE_OFFSET pairs[3]);
    bool ExecCaptureEvent(int32_t captureId);
    bool PollEvent(ST_VARKEL_EVENT_POLLING_INFO* polling);
    bool FetchEventImage(ST_VARKEL_EVENT_POLLING_INFO* polling);

    std::string address;   // event connection host; set only by a good port read
    uint16_t eventPort = 0;
    CHttpClient cgiClient;
    std::vector<ST_VARKEL_EVENT_SETUP_INFO> setupList;
    std::vector<uint8_t> pollImage;
    bool hasPollImage = false;
    CVarkelEventSock eventSock;   // last: stopped before the rest goes

private:
    bool Read(const std::string& pathAndQuery, std::string& reply);
    bool Change(const std::string& pathAndQuery);
};

} // namespace varkel::event
