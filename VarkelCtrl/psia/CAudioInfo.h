// The camera's audio channels, "/PSIA/System/Audio/channels". The list
// document carries its channels in full (no request per channel), and a
// written channel is cached as the caller sent it, also when the list did
// not hold it.
#pragma once

#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>

class CAudioInfo : public varkel::psia::CResourceInfo<ST_VARKEL_AUDIO_INFO> {
public:
    explicit CAudioInfo(CHttpClient* client) noexcept : CResourceInfo(client) {}

    int32_t GetAudioCount();
    bool GetAudioInfo(int32_t audioId, ST_VARKEL_AUDIO_INFO* out);
    bool SetAudioInfo(const ST_VARKEL_AUDIO_INFO* record, int32_t* status);
};
