// Exports of the event triggers with their notifications, the event schedule
// with its time blocks, and the notification methods with their destinations.
#include "ExportFrame.h"

using varkel::ctrl::BoolForm;
using varkel::ctrl::CountForm;
using varkel::ctrl::GetForm;
using varkel::ctrl::SetForm;

namespace {

// The write of a record with its array: a NULL array with a positive count is
// a caller's error, reported before anything is sent.
template <typename F>
VARKEL_RESULT SetWithArrayForm(void* handle, int32_t count, const void* array, F&& op) noexcept
{
    // The order decides which error wins: a null handle with count 3 and a null array gives
    // VARKEL_INVALID_CAMERA_HANDLE, not VARKEL_NULL_ARGUMENT. As the function is noexcept, an
    // exception that left it would end the program.
    if (handle == nullptr)
        return VARKEL_INVALID_CAMERA_HANDLE;
    // Only a positive count needs the array: count 0 with a null array goes on to the write, and
    // so does a negative count. The array's real length cannot be seen here, so count must not be
    // more than the caller allocated.
    if (count > 0 && array == nullptr)
        return VARKEL_NULL_ARGUMENT;
    // The forward passes the lambda on without a copy. It refers to the export's own parameters,
    // so it must have run before the export returns.
    return SetForm(handle, std::forward<F>(op));
}

} // namespace

extern "C" {

// --- Event triggers --------------------------------------------------------------

VARKEL_API int32_t VARKEL_GetEventTriggerCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Event().GetEventTriggerCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetEventTriggerInfo(void* handle, int32_t triggerId, ST_VARKEL_EVENT_TRIGGER_INFO* info)
{
    return GetForm(handle, info,
                   [&](CCameraInfo& camera) { return camera.Event().GetEventTriggerInfo(triggerId, info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetEventTriggerInfo(void* handle, ST_VARKEL_EVENT_TRIGGER_INFO info, int32_t count,
                                                    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* notifications)
{
    // info is this call's own copy, but notifications is the caller's array itself and not const:
    // a write through it would show at the caller, who must keep it alive until the call returns.
    // The check and the setter must be given the same count and array, or the check proves
    // nothing.
    return SetWithArrayForm(handle, count, notifications, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Custom().SetEventTriggerInfo(info, count, notifications, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_AddEventTriggerInfo(void* handle, ST_VARKEL_EVENT_TRIGGER_INFO info, int32_t count,
                                                    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* notifications)
{
    // Add and set are one operation, with the same array check and the same write, so both answer
    // alike for the same arguments.
    return VARKEL_SetEventTriggerInfo(handle, info, count, notifications);
}

VARKEL_API VARKEL_RESULT VARKEL_DeleteEventTriggerInfo(void* handle, int32_t triggerId)
{
    // The delete goes through Event(), while the write of a trigger goes through Custom().
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.Event().DeleteEventTriggerInfo(triggerId); });
}

VARKEL_API int32_t VARKEL_GetEventTriggerNotifyCount(void* handle, int32_t triggerId)
{
    return CountForm(handle,
                     [&](CCameraInfo& camera) { return camera.Event().GetEventTriggerNotifyCount(triggerId); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetEventTriggerNotifyInfo(void* handle, int32_t triggerId, int32_t notifyId,
                                                          ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* info)
{
    // A notification is found by two keys, its trigger's id first and then its own. Both are
    // int32_t, so an exchanged order would still compile.
    return GetForm(handle, info, [&](CCameraInfo& camera) {
        return camera.Event().GetEventTriggerNotifyInfo(triggerId, notifyId, info);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_SetEventTriggerNotifyInfo(void* handle, int32_t triggerId,
                                                          ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO info)
{
    // A single record needs no array check, so SetForm is used directly. The trigger is named by
    // triggerId beside the record, as in the read.
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Custom().SetEventTriggerNotifyInfo(triggerId, info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_AddEventTriggerNotifyInfo(void* handle, int32_t triggerId,
                                                          ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO info)
{
    return VARKEL_SetEventTriggerNotifyInfo(handle, triggerId, info);
}

VARKEL_API VARKEL_RESULT VARKEL_DeleteEventTriggerNotifyInfo(void* handle, int32_t triggerId, int32_t notifyId)
{
    return BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.Event().DeleteEventTriggerNotifyInfo(triggerId, notifyId);
    });
}

// --- Event schedule ------------------------------------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_GetEventScheduleInfo(void* handle, ST_VARKEL_EVENT_SCHEDULE_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Event().GetEventScheduleInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetEventScheduleInfo(void* handle, ST_VARKEL_EVENT_SCHEDULE_INFO info, int32_t count,
                                                     ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks)
{
    // The schedule and its blocks go to the setter in one call; count 0 with null blocks passes
    // the check, so the schedule can be sent without any.
    return SetWithArrayForm(handle, count, blocks, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Custom().SetEventScheduleInfo(info, count, blocks, status);
    });
}

VARKEL_API int32_t VARKEL_GetEventScheduleTimeCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Event().GetEventScheduleTimeCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetEventScheduleTimeInfo(void* handle, int32_t position,
                                                         ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* info)
{
    // A block is picked by its position, not by an id as a trigger is, so after a write of the
    // blocks the same position may name another block.
    return GetForm(handle, info,
                   [&](CCameraInfo& camera) { return camera.Event().GetEventScheduleTimeInfo(position, info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetEventScheduleTimeInfo(void* handle, int32_t count,
                                                         const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* blocks)
{
    // Takes the blocks without the schedule record, and through Event() rather than Custom(). The
    // array is const here, unlike the one in VARKEL_SetEventScheduleInfo.
    return SetWithArrayForm(handle, count, blocks, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Event().SetEventScheduleTimeInfo(count, blocks, status);
    });
}

// --- Notification methods and destinations ---------------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_GetNotificationInfo(void* handle, ST_VARKEL_NOTIFICATION_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Notification().GetNotificationInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetNotificationInfo(void* handle, ST_VARKEL_NOTIFICATION_INFO info)
{
    // No id is taken, unlike the destinations below, which are read and deleted by id.
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Custom().SetNotificationInfo(info, status);
    });
}

// Name is pasted into the exported names and the member names alike, so one use gives five
// functions: with Mailing, VARKEL_GetNotificationMailingCount calls GetNotificationMailingCount.
// Each Name therefore needs members of exactly that spelling, the set on Custom() and the count,
// read and delete on Notification(). A // comment inside the body would swallow the rest of it,
// since lines ending in a backslash are joined before comments are removed.
#define VARKEL_DESTINATION_EXPORTS(Name, Record)                                                                     \
    VARKEL_API int32_t VARKEL_GetNotification##Name##Count(void* handle)                                             \
    {                                                                                                                \
        return CountForm(handle,                                                                                     \
                         [](CCameraInfo& camera) { return camera.Notification().GetNotification##Name##Count(); }); \
    }                                                                                                                \
    VARKEL_API VARKEL_RESULT VARKEL_GetNotification##Name##Info(void* handle, int32_t id, Record* info)              \
    {                                                                                                                \
        return GetForm(handle, info, [&](CCameraInfo& camera) {                                                      \
            return camera.Notification().GetNotification##Name##Info(id, info);                                     \
        });                                                                                                          \
    }                                                                                                                \
    VARKEL_API VARKEL_RESULT VARKEL_SetNotification##Name##Info(void* handle, Record info)                           \
    {                                                                                                                \
        return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {                                           \
            return camera.Custom().SetNotification##Name##Info(info, status);                                        \
        });                                                                                                          \
    }                                                                                                                \
    VARKEL_API VARKEL_RESULT VARKEL_AddNotification##Name##Info(void* handle, Record info)                           \
    {                                                                                                                \
        return VARKEL_SetNotification##Name##Info(handle, info);                                                     \
    }                                                                                                                \
    VARKEL_API VARKEL_RESULT VARKEL_DeleteNotification##Name##Info(void* handle, int32_t id)                         \
    {                                                                                                                \
        return BoolForm(handle,                                                                                      \
                        [&](CCameraInfo& camera) { return camera.Notification().DeleteNotification##Name##Info(id); }); \
    }

// Three uses of five functions each make 15 exports. A search for a full name such as
// VARKEL_AddNotificationFTPInfo does not lead here, as it is put together by the macro.
VARKEL_DESTINATION_EXPORTS(Mailing, ST_VARKEL_NOTIFICATION_MAILING_INFO)
VARKEL_DESTINATION_EXPORTS(FTP, ST_VARKEL_NOTIFICATION_FTP_INFO)
VARKEL_DESTINATION_EXPORTS(HTTP, ST_VARKEL_NOTIFICATION_HTTP_INFO)

#undef VARKEL_DESTINATION_EXPORTS

} // extern "C"
