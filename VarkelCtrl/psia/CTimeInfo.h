// The camera's clock, "/PSIA/System/time" (not cached), and its NTP servers,
// "/PSIA/System/time/ntpServers". A written server is cached as the caller
// sent it.
#pragma once

#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>

class CTimeInfo : public varkel::psia::CResourceInfo<ST_VARKEL_NTP_SERVER_INFO> {
public:
    // texts: the handle's store, for the NTP servers' camera texts.
    CTimeInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept : CResourceInfo(client, texts) {}

    bool GetTimeInfo(ST_VARKEL_TIME_INFO* out);
    bool SetTimeInfo(const ST_VARKEL_TIME_INFO* record, int32_t* status);

    int32_t GetTimeNTPServerCount();
    bool GetTimeNTPServerInfo(int32_t serverId, ST_VARKEL_NTP_SERVER_INFO* out);
    // Serves Set and Add.
    bool SetTimeNTPServerInfo(const ST_VARKEL_NTP_SERVER_INFO* record, int32_t* status);
    bool DeleteTimeNTPServerInfo(int32_t serverId);
};
