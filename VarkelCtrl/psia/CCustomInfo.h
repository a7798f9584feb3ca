// The vendor's own resources under "/PSIA/Custom": the areas it holds (events
// first) and the forwarding setters through which the exports pass their
// records by value to them.
#pragma once

#include "CEventInfo.h"
#include "CHttpClient.h"
#include "ScopedWipe.h"
#include "VarkelCtrl.h"

#include <cstdint>

class CCustomInfo {
public:
    explicit CCustomInfo(CHttpClient* client) noexcept;
    CCustomInfo(const CCustomInfo&) = delete;
    CCustomInfo& operator=(const CCustomInfo&) = delete;

    CEventInfo& Event() noexcept { return event_; }

    // Forwarding setters: the exports' records, passed by value, reach the
    // event and notification areas as copies.
    bool SetEventTriggerInfo(ST_VARKEL_EVENT_TRIGGER_INFO record, int32_t count,
                             const ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* notifications, int32_t* status)
    {
        return event_.SetEventTriggerInfo(&record, count, notifications, status);
    }
    bool SetEventTriggerNotifyInfo(int32_t triggerId, ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO record, int32_t* status)
    {
        return event_.SetEventTriggerNotifyInfo(triggerId, &record, status);
    }
    bool SetEventScheduleInfo(ST_VARKEL_EVENT_SCHEDULE_INFO record, int32_t count,
                              const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks, int32_t* status)
    {
        return event_.SetEventScheduleInfo(&record, count, blocks, status);
    }
    bool SetNotificationInfo(ST_VARKEL_NOTIFICATION_INFO record, int32_t* status)
    {
        return event_.Notification().SetNotificationInfo(&record, status);
    }
    bool SetNotificationMailingInfo(ST_VARKEL_NOTIFICATION_MAILING_INFO record, int32_t* status)
    {
        varkel::psia::ScopedWipe wipe(record);
        return event_.Notification().SetNotificationMailingInfo(&record, status);
    }
    bool SetNotificationFTPInfo(ST_VARKEL_NOTIFICATION_FTP_INFO record, int32_t* status)
    {
        varkel::psia::ScopedWipe wipe(record);
        return event_.Notification().SetNotificationFTPInfo(&record, status);
    }
    bool SetNotificationHTTPInfo(ST_VARKEL_NOTIFICATION_HTTP_INFO record, int32_t* status)
    {
        varkel::psia::ScopedWipe wipe(record);
        return event_.Notification().SetNotificationHTTPInfo(&record, status);
    }

private:
    CHttpClient* client_;
    // The areas below "/PSIA/Custom", in construction order; the camera
    // trigger and misc-command areas follow the event area.
    CEventInfo event_;
};
