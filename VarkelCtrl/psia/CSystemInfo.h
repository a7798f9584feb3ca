// "/PSIA/System": the device identity, its name, restart and the serial
// ports, and the areas below it (video input, audio, time, network, storage).
#pragma once

#include "CAudioInfo.h"
#include "CNetworkInfo.h"
#include "CResourceInfo.h"
#include "CStorageInfo.h"
#include "CTimeInfo.h"
#include "CVideoInputInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <memory>

class CSystemInfo {
public:
    // texts: the handle's store for the camera texts this area and the
    // time and network areas keep.
    CSystemInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept
        : client_(client), texts_(texts), videoInput_(client), audio_(client), time_(client, texts),
          network_(client, texts), storage_(client)
    {
    }
    CSystemInfo(const CSystemInfo&) = delete;
    CSystemInfo& operator=(const CSystemInfo&) = delete;

    // The areas below "/PSIA/System".
    CVideoInputInfo& VideoInput() noexcept { return videoInput_; }
    CAudioInfo& Audio() noexcept { return audio_; }
    CTimeInfo& Time() noexcept { return time_; }
    CNetworkInfo& Network() noexcept { return network_; }
    CStorageInfo& Storage() noexcept { return storage_; }

    // Reads the identity afresh; the cached copy is dropped first.
    bool GetDeviceInfo(ST_VARKEL_DEVICE_INFO* out);
    // Writes the cached identity (read first when none) with a new name.
    // length is not read: the name ends at its zero.
    bool SetDeviceName(const char* name, int32_t length, int32_t* status);
    bool Reboot();

    // Reads the port list afresh and copies the first port (least id).
    bool GetSerialPortInfo(ST_VARKEL_SERIAL_PORT_INFO* out);
    bool SetSerialPortInfo(const ST_VARKEL_SERIAL_PORT_INFO* record, int32_t* status);
    void ClearSerialPortCache() noexcept { serialPorts_.Clear(); }

private:
    CHttpClient* client_;
    varkel::psia::CameraTextsStore* texts_;
    CVideoInputInfo videoInput_;
    CAudioInfo audio_;
    CTimeInfo time_;
    CNetworkInfo network_;
    CStorageInfo storage_;
    std::unique_ptr<ST_VARKEL_DEVICE_INFO> device_;
    varkel::psia::KeptTexts deviceTexts_;   // the camera's texts behind device_ (CameraTexts.h)
    varkel::psia::IdKeyedCache<ST_VARKEL_SERIAL_PORT_INFO> serialPorts_;
};
