// The camera's event configuration under "/PSIA/Custom/Event": its triggers,
// each with its list of notifications, its weekly schedule and (through
// CNotificationInfo) its notification methods.
//
// Where this area leaves the shapes of CResourceInfo.h:
//  - A trigger entry owns the cache of its notifications, read by the
//    trigger's own notification count and by nothing else.
//  - A trigger write sends the trigger with its whole notification list and,
//    on status 0 or 1, replaces the cached list with what was sent (a
//    repeated id keeps the first). A trigger new to the cache is not added:
//    the next count lists it.
//  - The schedule is one cached entry with its time blocks, read by position
//    (two blocks of one day are two blocks). A write rebuilds it from what
//    was sent on status 0 or 1 and drops it otherwise, so the next read asks
//    the camera.
#pragma once

#include "CNotificationInfo.h"
#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <memory>
#include <vector>

struct EventTriggerEntry {
    ST_VARKEL_EVENT_TRIGGER_INFO record{};
    varkel::psia::IdKeyedCache<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO> notifications;
};
inline ST_VARKEL_EVENT_TRIGGER_INFO& EntryRecord(EventTriggerEntry& entry) noexcept { return entry.record; }
void ReleaseEntry(EventTriggerEntry& entry) noexcept;

struct EventScheduleEntry {
    ST_VARKEL_EVENT_SCHEDULE_INFO record{};
    std::vector<ST_VARKEL_EVENT_SCHEDULE_TIME_INFO> blocks;
};

class CEventInfo : public varkel::psia::CResourceInfo<EventTriggerEntry> {
public:
    // texts: the handle's store for the camera texts of the triggers and
    // the notification methods.
    CEventInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept
        : CResourceInfo(client, texts), notification_(client, texts)
    {
    }

    CNotificationInfo& Notification() noexcept { return notification_; }

    int32_t GetEventTriggerCount();
    bool GetEventTriggerInfo(int32_t triggerId, ST_VARKEL_EVENT_TRIGGER_INFO* out);
    // Serves Set and Add. count must be 0 or more and notifications hold count records.
    bool SetEventTriggerInfo(const ST_VARKEL_EVENT_TRIGGER_INFO* record, int32_t count,
                             const ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* notifications, int32_t* status);
    bool DeleteEventTriggerInfo(int32_t triggerId);

    int32_t GetEventTriggerNotifyCount(int32_t triggerId);
    bool GetEventTriggerNotifyInfo(int32_t triggerId, int32_t notifyId, ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* out);
    bool SetEventTriggerNotifyInfo(int32_t triggerId, const ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* record,
                                   int32_t* status);
    bool DeleteEventTriggerNotifyInfo(int32_t triggerId, int32_t notifyId);

    bool GetEventScheduleInfo(ST_VARKEL_EVENT_SCHEDULE_INFO* out);
    // count must be 0 or more and blocks hold count records.
    bool SetEventScheduleInfo(const ST_VARKEL_EVENT_SCHEDULE_INFO* record, int32_t count,
                              const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks, int32_t* status);
    int32_t GetEventScheduleTimeCount();
    bool GetEventScheduleTimeInfo(int32_t position, ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* out);
    bool SetEventScheduleTimeInfo(int32_t count, const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks, int32_t* status);
    void ClearEventSchedule() noexcept { schedule_.reset(); }

private:
    EventTriggerEntry* FindTrigger(int32_t triggerId);
    varkel::psia::ItemList<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO> Notifications(EventTriggerEntry& entry,
                                                                              int32_t triggerId);

    std::unique_ptr<EventScheduleEntry> schedule_;
    CNotificationInfo notification_;
};
