// The camera handle: one HTTP client and one object per settings area, each
// sending its requests through that client, and the store of the camera
// texts the areas keep beside their records. Opens no connection of its own.
#pragma once

#include "CHttpApiInfo.h"
#include "CameraTextsStore.h"
#include "CCustomInfo.h"
#include "CHttpClient.h"
#include "CStreamingInfo.h"
#include "CThermalInfo.h"
#include "CSystemInfo.h"
#include "CUserAccountInfo.h"

#include <cstdint>
#include <string>

class CCameraInfo {
public:
    CCameraInfo();
    virtual ~CCameraInfo();
    CCameraInfo(const CCameraInfo&) = delete;
    CCameraInfo& operator=(const CCameraInfo&) = delete;

    void SetConnectParameter(const std::string& host, uint16_t port, const std::string& user,
                             const std::string& password)
    {
        client.SetConnectParameter(host, port, user, password);
    }
    void GetConnectParameter(std::string* host, uint16_t* port, std::string* user, std::string* password) const
    {
        client.GetConnectParameter(host, port, user, password);
    }
    bool IsConnectable(int32_t receiveTimeoutSeconds);

    // Live camera handles in the process.
    static int32_t LiveHandleCount();

    // Forwarding: each export family reaches the area that serves it.
    CSystemInfo& System() noexcept { return system; }
    CTimeInfo& Time() noexcept { return system.Time(); }
    CNetworkInfo& Network() noexcept { return system.Network(); }
    CStorageInfo& Storage() noexcept { return system.Storage(); }
    CVideoInputInfo& VideoInput() noexcept { return system.VideoInput(); }
    CAudioInfo& Audio() noexcept { return system.Audio(); }
    CCustomInfo& Custom() noexcept { return custom; }
    CEventInfo& Event() noexcept { return custom.Event(); }
    CNotificationInfo& Notification() noexcept { return custom.Event().Notification(); }
    CCustomTriggerInfo& CustomTrigger() noexcept { return custom.CustomTrigger(); }
    CMiscCommandInfo& MiscCommand() noexcept { return custom.MiscCommand(); }
    CStreamingInfo& Streaming() noexcept { return streaming; }
    CUserAccountInfo& UserAccounts() noexcept { return userAccount; }
    CHttpApiInfo& HttpApi() noexcept { return cgi; }
    CThermalInfo& Thermal() noexcept { return thermal; }

    // Members in construction order; the settings areas follow the client
    // and the texts store, each with a pointer to the client and those that
    // keep camera texts with one to the store, which outlives them.
    varkel::psia::CameraTextsStore texts;
    CHttpClient client;
    CSystemInfo system{&client, &texts};
    CCustomInfo custom{&client, &texts};
    CStreamingInfo streaming{&client, &texts};
    CHttpApiInfo cgi{&client};
    CThermalInfo thermal{&client};
    CUserAccountInfo userAccount{&client, &texts};
};
