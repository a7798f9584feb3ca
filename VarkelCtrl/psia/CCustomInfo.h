// The vendor's own resources under "/PSIA/Custom": the areas it holds (events
// first) and the forwarding setters through which the exports pass their
// records by value to them.
#pragma once

#include "CCustomTriggerInfo.h"
#include "CEventInfo.h"
#include "CHttpClient.h"
#include "CMiscCommandInfo.h"
#include "CMotionInfo.h"
#include "CachedDocument.h"
#include "IdKeyedCache.h"
#include "ScopedWipe.h"
#include "VarkelCtrl.h"

#include <cstdint>

class CCustomInfo {
public:
    // texts: the handle's store for the camera texts of the event and
    // camera trigger areas.
    CCustomInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept;
    CCustomInfo(const CCustomInfo&) = delete;
    CCustomInfo& operator=(const CCustomInfo&) = delete;

    CEventInfo& Event() noexcept { return event_; }
    CMotionInfo& Motion() noexcept { return motion_; }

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

    // Image and storage settings, product type. ispMisc and the SD-card
    // volume and control are kept after each read; the rest is not kept.
    bool GetCustomMisc(ST_VARKEL_CUSTOM_MISC_INFO* out);
    bool SetCustomMisc(const ST_VARKEL_CUSTOM_MISC_INFO* record, int32_t* status);
    // PUTs the window and reads the camera's brightLevel from the reply (not a
    // ResponseStatus); false also for a reply without one.
    bool GetCustomBright(int32_t horizontalStart, int32_t verticalStart, int32_t horizontalWidth,
                         int32_t verticalWidth, int32_t* level, int32_t receiveTimeoutSeconds);
    bool GetCustomStorageVolume(ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* out);
    bool GetCustomStorageCtrl(ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* out);
    bool SetCustomStorageCtrl(const ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* record, int32_t* status);
    bool GetCustomProductType(ST_VARKEL_PRODUCT_TYPE_INFO* out);
    bool GetCustomAutoExposureArea(ST_VARKEL_CUSTOM_AE_AREA_INFO* out);
    bool SetCustomAutoExposureArea(const ST_VARKEL_CUSTOM_AE_AREA_INFO* record, int32_t* status);
    bool GetCustomISP(ST_VARKEL_CUSTOM_ISP_INFO* out);
    bool SetCustomISP(ST_VARKEL_CUSTOM_ISP_INFO record, int32_t* status);

    // Strobe ports "/PSIA/Custom/Strobe/ports": count, look-up and write forms.
    int32_t GetCustomStrobeCount();
    bool GetCustomStrobeInfo(int32_t portId, ST_VARKEL_STROBE_INFO* out);
    bool SetCustomStrobeInfo(const ST_VARKEL_STROBE_INFO* record, int32_t* status);
    void ClearStrobeCache() noexcept { strobeCache_.Clear(); }

    // The camera-trigger and misc-command areas, and the setters that hand
    // them a record of their own.
    CCustomTriggerInfo& CustomTrigger() noexcept { return customTrigger_; }
    CMiscCommandInfo& MiscCommand() noexcept { return miscCommand_; }
    bool SetCustomTriggerInfo(ST_VARKEL_CUSTOM_TRIGGER_INFO record, int32_t* status)
    {
        return customTrigger_.SetCustomTriggerInfo(&record, status);
    }
    bool SetCustomTriggerParamInfo(ST_VARKEL_TRIGGER_PARAM_INFO record, int32_t* status)
    {
        return customTrigger_.SetCustomTriggerParamInfo(&record, status);
    }
    bool SetCustomAutoClip(ST_VARKEL_CUSTOM_AUTO_CLIP_INFO record, int32_t* status)
    {
        return miscCommand_.SetCustomAutoClip(&record, status);
    }
    bool SetTalkInfo(ST_VARKEL_TALK_INFO record, int32_t* status) { return miscCommand_.SetTalkInfo(&record, status); }
    bool SetCustomDenoise(ST_VARKEL_CUSTOM_DENOISE_INFO record, int32_t* status)
    {
        return miscCommand_.SetCustomDenoise(&record, status);
    }
    bool SetCustomJPGQuality(int32_t quality, int32_t* status) { return miscCommand_.SetCustomJPGQuality(quality, status); }

    // The kept SD-card control (null when none), for tests.
    const ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* CachedStorageCtrl() const noexcept { return storageControl_.Cached(); }

private:
    varkel::psia::ItemList<ST_VARKEL_STROBE_INFO> StrobePorts();

    CHttpClient* client_;
    CMotionInfo motion_{client_};
    varkel::psia::IdKeyedCache<ST_VARKEL_STROBE_INFO> strobeCache_;
    varkel::psia::CachedDocument<ST_VARKEL_CUSTOM_MISC_INFO, _DVL_ISP_MISC> ispMisc_;
    varkel::psia::CachedDocument<ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO, _DVL_CUSTOM_STORAGE_VOLUME> storageVolume_;
    varkel::psia::CachedDocument<ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO, _DVL_STORAGE_CONTROL> storageControl_;
    // The areas below "/PSIA/Custom", in construction order; the camera
    // trigger and misc-command areas follow the event area.
    CEventInfo event_;
    CCustomTriggerInfo customTrigger_;
    CMiscCommandInfo miscCommand_{client_};
};
