/*
 * Moves the camera's event triggers, their notifications and the weekly schedule between caller
 * records, Dorvel's library records and the documents on the wire. Listing the triggers fills the
 * inherited cache, and each entry there holds a second cache for its own notifications, so a
 * notification call first finds its trigger. A trigger write sends trigger and notifications as
 * one document and then brings the cached entry in line with it. The schedule lives apart in
 * schedule_, which is either null or a fully built entry; the time block calls read it on demand.
 */
#include "CEventInfo.h"

#include "RecordConverters.h"
#include "SecureWipe.h"

#include <string>

using namespace varkel::psia;

namespace {

constexpr const char* kTriggersPath = "/PSIA/Custom/Event/triggers";
constexpr const char* kSchedulePath = "/PSIA/Custom/Event/schedule";
// Both widths are taken from the records' own id arrays, so the limit given to the list walk
// follows when a struct changes.
constexpr size_t kTriggerIdWidth = sizeof(ST_VARKEL_EVENT_TRIGGER_INFO::id);
constexpr size_t kNotifyIdWidth = sizeof(ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO::id);
// Highest day a block may carry to be kept on a read: 7 is kept, 8 is left out.
constexpr uint32_t kLastDayOfWeek = 7;

// Fixes the index argument at 0 to get the two-argument reader that CountById is handed for
// notifications.
int32_t ParseNotification(const char* text, _DVL_EVENT_TRIGGER_NOTIFICATION* notification)
{
    return DVL_ParseEventNotification(text, 0, notification);
}

int32_t MakeUpNotification(const _DVL_EVENT_TRIGGER_NOTIFICATION& notification, char* buffer, uint32_t capacity,
                           uint32_t* length)
{
    return DVL_MakeUpEventNotification(notification, buffer, capacity, length);
}

} // namespace

// Only the plain record is overwritten as raw bytes. The notification cache is a live object, so
// it is emptied through Clear; wiping the whole entry would destroy the state its destructor
// relies on.
void ReleaseEntry(EventTriggerEntry& entry) noexcept
{
    entry.notifications.Clear();
    varkel::SecureWipe(&entry.record, sizeof(entry.record));
}

// --- Triggers ----------------------------------------------------------------

int32_t CEventInfo::GetEventTriggerCount()
{
    // Does more than count: it fills the trigger cache, which is why lookups, deletes and the
    // trigger write below call it for its effect and ignore the number.
    return CountById<_DVL_EVENT_TRIGGER>(List(kTriggersPath), kTriggerIdWidth, DVL_GetNumEventTrigger,
                                         DVL_GetIDEventTrigger, DVL_ParseEventTriggerWhole, EventTriggerInfoFromDVL);
}

// The pointer leads into an entry the cache owns. Callers here use it within their own call and do
// not store it.
EventTriggerEntry* CEventInfo::FindTrigger(int32_t triggerId)
{
    return FindItem(cache_, triggerId, [this] { GetEventTriggerCount(); });
}

bool CEventInfo::GetEventTriggerInfo(int32_t triggerId, ST_VARKEL_EVENT_TRIGGER_INFO* out)
{
    return LookUpItem(cache_, triggerId, out, [this] { GetEventTriggerCount(); });
}

bool CEventInfo::SetEventTriggerInfo(const ST_VARKEL_EVENT_TRIGGER_INFO* record, int32_t count,
                                     const ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* notifications, int32_t* status)
{
    *status = 0;
    const std::string id(FieldText(record->id));
    // Checked before the vector is sized below, where a negative count would turn into a huge
    // size_t. A null list is accepted only with count 0. Status stays 0 on this refusal.
    if (count < 0 || (count > 0 && notifications == nullptr))
        return false;
    auto triggers = List(kTriggersPath);
    // An empty id names no trigger whose camera texts could be restored, so the step is skipped
    // and the conversion check below refuses the record.
    if (!id.empty() &&
        !RestoreTexts(cache_, id,
                      RereadItemTexts<_DVL_EVENT_TRIGGER>(triggers, DVL_ParseEventTriggerWhole, EventTriggerInfoFromDVL),
                      status))
        return false;
    _DVL_EVENT_TRIGGER trigger{};
    // Declared outside the send because the make-up gets the address of the hooks taken from it;
    // both must live until PutDocument has returned.
    LibraryTexts whole;
    std::vector<_DVL_EVENT_TRIGGER_NOTIFICATION> library(static_cast<size_t>(count));
    bool names = !id.empty() && EventTriggerInfoToDVL(record, &trigger, cache_.FindTexts(id), &whole);
    // The conversion stands left of &&, so each notification is converted even after an earlier
    // one failed, and one failure is enough to refuse the whole write.
    for (int32_t i = 0; i < count; ++i)
        names = EventTriggerNotifyInfoToDVL(&notifications[i], &library[static_cast<size_t>(i)]) && names;
    if (!names) {
        *status = kStatusInvalidItem;
        return false;
    }
    const _DVL_WHOLE_TEXTS hooks = whole.Hooks();
    const bool sent = PutDocument(Client(), ItemPath(kTriggersPath, id), status,
                                  [&](char* buffer, uint32_t capacity, uint32_t* length) {
                                      return DVL_MakeUpEventTriggerWhole(&trigger, library.data(),
                                                                         static_cast<uint32_t>(count), &hooks, buffer,
                                                                         capacity, length);
                                  });
    // A sent write whose status does not update the cache still returns true, so callers must look
    // at status as well as at the result.
    if (!sent || !StatusUpdatesCache(*status))
        return sent;
    // With nothing listed yet there is no entry to update, so the triggers are listed first.
    if (cache_.Empty())
        GetEventTriggerCount();
    EventTriggerEntry* entry = cache_.Find(id);
    // The write itself went through, so a trigger without a cached entry is still a success.
    if (entry == nullptr)
        return true;
    // Emptied before the refill, or notifications left out of the new list would stay visible.
    entry->notifications.Clear();
    entry->record = *record;
    // Follows the assignment so that it is given the record just stored and not the previous one.
    cache_.RetainTexts(id, &entry->record);
    // Rebuilt from the library records that went into the document, not from the caller's array,
    // so the cache shows what was sent.
    for (const auto& sentNotification : library) {
        auto cached = std::make_unique<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO>();
        EventTriggerNotifyInfoFromDVL(InitEventTriggerNotifyInfo(cached.get()), &sentNotification);
        entry->notifications.Insert(std::string(FieldText(sentNotification.id)), std::move(cached));
    }
    // Also right for count 0: the trigger then has a known, empty list rather than an unread one.
    entry->notifications.SetComplete(true);
    return true;
}

bool CEventInfo::DeleteEventTriggerInfo(int32_t triggerId)
{
    return DeleteItem(List(kTriggersPath), triggerId, [this] { GetEventTriggerCount(); });
}

// --- Notifications of a trigger -----------------------------------------------

ItemList<ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO> CEventInfo::Notifications(EventTriggerEntry& entry, int32_t triggerId)
{
    return {Client(), entry.notifications, ItemPath(kTriggersPath, DecimalKey(triggerId)) + "/notifications"};
}

int32_t CEventInfo::GetEventTriggerNotifyCount(int32_t triggerId)
{
    // An unknown trigger gives 0, the same answer as a trigger without notifications.
    EventTriggerEntry* entry = FindTrigger(triggerId);
    if (entry == nullptr)
        return 0;
    return CountById<_DVL_EVENT_TRIGGER_NOTIFICATION>(Notifications(*entry, triggerId), kNotifyIdWidth,
                                                      DVL_GetNumEventNotification, DVL_GetIDEventNotification,
                                                      ParseNotification, EventTriggerNotifyInfoFromDVL);
}

bool CEventInfo::GetEventTriggerNotifyInfo(int32_t triggerId, int32_t notifyId,
                                           ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* out)
{
    EventTriggerEntry* entry = FindTrigger(triggerId);
    return entry != nullptr &&
           LookUpItem(entry->notifications, notifyId, out, [&] { GetEventTriggerNotifyCount(triggerId); });
}

bool CEventInfo::SetEventTriggerNotifyInfo(int32_t triggerId, const ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* record,
                                           int32_t* status)
{
    *status = 0;
    EventTriggerEntry* entry = FindTrigger(triggerId);
    if (entry == nullptr) {
        *status = kStatusInvalidItem;
        return false;
    }
    return WriteItem<_DVL_EVENT_TRIGGER_NOTIFICATION>(
        Notifications(*entry, triggerId), *record, status, [&] { GetEventTriggerNotifyCount(triggerId); },
        NoReread{}, EventTriggerNotifyInfoToDVL, MakeUpNotification, KeepCallerRecord{});
}

bool CEventInfo::DeleteEventTriggerNotifyInfo(int32_t triggerId, int32_t notifyId)
{
    EventTriggerEntry* entry = FindTrigger(triggerId);
    return entry != nullptr &&
           DeleteItem(Notifications(*entry, triggerId), notifyId, [&] { GetEventTriggerNotifyCount(triggerId); });
}

// --- Schedule ------------------------------------------------------------------

bool CEventInfo::GetEventScheduleInfo(ST_VARKEL_EVENT_SCHEDULE_INFO* out)
{
    // Dropped before the request, so a failed read leaves no older schedule to be taken for the
    // current one.
    ClearEventSchedule();
    std::string text;
    _DVL_EVENT_SCHEDULE schedule{};
    if (!GetDocument(Client(), kSchedulePath, text) || DVL_ParseEventSchedule(text.c_str(), 0, &schedule) != DVL_OK)
        return false;
    auto entry = std::make_unique<EventScheduleEntry>();
    EventScheduleInfoFromDVL(&entry->record, &schedule);
    // Blocks by position: the camera's count bounds the walk, the document's
    // end stops it.
    for (uint32_t p = 0; p < entry->record.timeBlockCount; ++p) {
        _DVL_TIME_BLOCK block{};
        const int32_t code = DVL_ParseTimeBlockAt(text.c_str(), static_cast<int32_t>(p), &block);
        // With a stated count of 10 and three blocks in the document, positions 0 to 2 are read
        // and position 3 ends the walk.
        if (code == DVL_ERR_MISSING)
            break;
        // A skipped block moves the later ones up: if position 1 of three is skipped, the third
        // block is cached at position 1. The record's timeBlockCount keeps the camera's 3 while
        // the time count gives 2.
        if (code != DVL_OK || block.dayOfWeek > kLastDayOfWeek)
            continue;
        ST_VARKEL_EVENT_SCHEDULE_TIME_INFO info{};
        EventScheduleTimeInfoFromDVL(&info, &block);
        entry->blocks.push_back(info);
    }
    // Must come before the move below, which leaves entry null. Callers that only want the cache
    // filled pass null.
    if (out != nullptr)
        *out = entry->record;
    schedule_ = std::move(entry);
    return true;
}

bool CEventInfo::SetEventScheduleInfo(const ST_VARKEL_EVENT_SCHEDULE_INFO* record, int32_t count,
                                      const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks, int32_t* status)
{
    *status = 0;
    if (count < 0 || (count > 0 && blocks == nullptr))
        return false;
    _DVL_EVENT_SCHEDULE schedule{};
    EventScheduleInfoToDVL(record, &schedule);
    // The count argument overrides the record's own field: a record saying 5 with count 2 is sent,
    // and later cached, with 2.
    schedule.timeBlockCount = static_cast<uint32_t>(count);
    std::vector<_DVL_TIME_BLOCK> library(static_cast<size_t>(count));
    bool names = true;
    for (int32_t i = 0; i < count; ++i)
        names = EventScheduleTimeInfoToDVL(&blocks[i], &library[static_cast<size_t>(i)]) && names;
    if (!names) {
        *status = kStatusInvalidItem;
        return false;
    }
    const bool sent = PutDocument(Client(), kSchedulePath, status,
                                  [&](char* buffer, uint32_t capacity, uint32_t* length) {
                                      return DVL_MakeUpEventSchedule(schedule, library.data(),
                                                                     static_cast<uint32_t>(count), buffer, capacity,
                                                                     length);
                                  });
    // Dropped whatever the outcome, since after a failed write the old entry may no longer match
    // the camera.
    ClearEventSchedule();
    if (sent && StatusUpdatesCache(*status)) {
        auto entry = std::make_unique<EventScheduleEntry>();
        EventScheduleInfoFromDVL(&entry->record, &schedule);
        entry->blocks.assign(blocks, blocks + count);
        schedule_ = std::move(entry);
    }
    return sent;
}

int32_t CEventInfo::GetEventScheduleTimeCount()
{
    if (!schedule_)
        GetEventScheduleInfo(nullptr);
    return schedule_ ? static_cast<int32_t>(schedule_->blocks.size()) : 0;
}

bool CEventInfo::GetEventScheduleTimeInfo(int32_t position, ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* out)
{
    if (!schedule_)
        GetEventScheduleInfo(nullptr);
    // The negative test must precede the cast, which would turn -1 into a huge index. With two
    // blocks, positions 0 and 1 succeed and 2 gives false.
    if (!schedule_ || out == nullptr || position < 0 || static_cast<size_t>(position) >= schedule_->blocks.size())
        return false;
    *out = schedule_->blocks[static_cast<size_t>(position)];
    return true;
}

bool CEventInfo::SetEventScheduleTimeInfo(int32_t count, const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks,
                                          int32_t* status)
{
    *status = 0;
    if (!schedule_)
        GetEventScheduleInfo(nullptr);
    if (!schedule_)
        return false;
    // A copy, because the call below resets schedule_ and would free the record a pointer led to.
    const ST_VARKEL_EVENT_SCHEDULE_INFO record = schedule_->record;
    // Blocks are written by sending the whole schedule again, with the kept settings and the new
    // blocks in place of all old ones.
    return SetEventScheduleInfo(&record, count, blocks, status);
}
