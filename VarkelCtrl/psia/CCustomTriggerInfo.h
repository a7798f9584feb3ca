// The camera trigger: its settings "/PSIA/Custom/Trigger" (kept after each
// read), the software trigger, and the gain/shutter tables
// "/PSIA/Custom/Trigger/tables" (the area's list cache).
#pragma once

#include "CResourceInfo.h"
#include "CachedDocument.h"
#include "VarkelCtrl.h"

#include <cstdint>

class CCustomTriggerInfo : public varkel::psia::CResourceInfo<ST_VARKEL_TRIGGER_PARAM_INFO> {
public:
    // texts: the handle's store, for the settings' camera texts.
    CCustomTriggerInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept
        : CResourceInfo(client), settings_(texts)
    {
    }

    // PUT without a body; the connect time-out is left to the transport.
    bool SetCustomTriggerSoftwareEvent(int32_t receiveTimeoutSeconds, int32_t* status);

    bool GetCustomTriggerInfo(ST_VARKEL_CUSTOM_TRIGGER_INFO* out);
    bool SetCustomTriggerInfo(const ST_VARKEL_CUSTOM_TRIGGER_INFO* record, int32_t* status);

    int32_t GetCustomTriggerParamCount();
    bool GetCustomTriggerParamInfo(int32_t tableId, ST_VARKEL_TRIGGER_PARAM_INFO* out);
    // Serves Set and Add.
    bool SetCustomTriggerParamInfo(const ST_VARKEL_TRIGGER_PARAM_INFO* record, int32_t* status);
    bool DeleteCustomTriggerParamInfo(int32_t tableId);
    void ClearParamCache() noexcept { ClearCache(); }
    // The kept settings (null when none), for tests.
    const ST_VARKEL_CUSTOM_TRIGGER_INFO* CachedTriggerInfo() const noexcept { return settings_.Cached(); }

private:
    varkel::psia::CachedDocument<ST_VARKEL_CUSTOM_TRIGGER_INFO, _DVL_CUSTOM_TRIGGER> settings_;
};
