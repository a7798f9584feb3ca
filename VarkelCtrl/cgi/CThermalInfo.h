// The thermal camera's controls, correction, whole-picture alarm, regions and
// region temperatures (the thermal CGI page). Keeps nothing between calls.
#pragma once

#include "CHttpClient.h"
#include "VarkelCtrl.h"

#include <string_view>

class CThermalInfo {
public:
    explicit CThermalInfo(CHttpClient* client) : client_(client) {}
    CThermalInfo(const CThermalInfo&) = delete;
    CThermalInfo& operator=(const CThermalInfo&) = delete;

    bool GetThermalCtrlInfo(ST_VARKEL_THERMAL_CTRL_INFO* info);
    bool GetThermalCtrlValue(ST_VARKEL_THERMAL_CTRL_VALUE_INFO* value);
    bool SetThermalCtrlValue(const ST_VARKEL_THERMAL_CTRL_VALUE_INFO& value);
    bool GetThermalCorrectInfo(ST_VARKEL_THERMAL_CORRECT_INFO* info);
    bool SetThermalCorrectInfo(const ST_VARKEL_THERMAL_CORRECT_INFO& info);
    bool ExeThermalNUC();
    bool GetThermalEntireRegionAlarm(ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO* alarm);
    bool SetThermalEntireRegionAlarm(const ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO& alarm);
    bool GetThermalRegionInfo(ST_VARKEL_THERMAL_REGION_LIST_INFO* list);
    bool SetThermalRegion(const ST_VARKEL_THERMAL_REGION_INFO& region);
    bool GetThermalRegionTemp(ST_VARKEL_THERMAL_REGION_TEMP_INFO* temp);

    // The record a control-value read starts from.
    static ST_VARKEL_THERMAL_CTRL_VALUE_INFO DefaultCtrlValue();

private:
    CHttpClient* client_;
};
