// The vendor's small switches under "/PSIA/Custom/MiscCommand/" (aspect
// ratio, link speed, night colour suppression, auto clip, de-impulse,
// de-noise, capture JPEG quality), none of them kept, and the talk mode,
// kept after each read for the talk start.
#pragma once

#include "CHttpClient.h"
#include "CachedDocument.h"
#include "VarkelCtrl.h"

#include <cstdint>

class CMiscCommandInfo {
public:
    explicit CMiscCommandInfo(CHttpClient* client) noexcept : client_(client) {}
    CMiscCommandInfo(const CMiscCommandInfo&) = delete;
    CMiscCommandInfo& operator=(const CMiscCommandInfo&) = delete;

    bool GetCustomAspectRatio(int32_t* method);
    bool SetCustomAspectRatio(int32_t method, int32_t* status);
    bool GetCustomLinkSpeed(int32_t* speedDuplex);
    bool SetCustomLinkSpeed(int32_t speedDuplex, int32_t* status);
    bool GetCustomSuppressColorNightMode(uint8_t* enabled);
    bool SetCustomSuppressColorNightMode(uint8_t enabled, int32_t* status);
    bool GetCustomAutoClip(ST_VARKEL_CUSTOM_AUTO_CLIP_INFO* out);
    bool SetCustomAutoClip(const ST_VARKEL_CUSTOM_AUTO_CLIP_INFO* record, int32_t* status);
    bool GetCustomDeimpulse(uint8_t* enabled);
    bool SetCustomDeimpulse(uint8_t enabled, int32_t* status);
    // Only the record's type is written on a read; the other bytes stay.
    bool GetCustomDenoise(ST_VARKEL_CUSTOM_DENOISE_INFO* out);
    bool SetCustomDenoise(const ST_VARKEL_CUSTOM_DENOISE_INFO* record, int32_t* status);
    bool GetCustomJPGQuality(int32_t* quality);
    bool SetCustomJPGQuality(int32_t quality, int32_t* status);

    // Talk mode: read-one form, kept; a write reads first when none is kept.
    bool GetTalkInfo(ST_VARKEL_TALK_INFO* out);
    bool SetTalkInfo(const ST_VARKEL_TALK_INFO* record, int32_t* status);

    // Where a talk start speaks to: the kept talk mode (read when none is
    // kept; false when it cannot be read), its method, and the port - the
    // camera's TCP port for raw TCP (1), the SIP port 5060 otherwise.
    bool GetTalkTarget(uint16_t* method, uint16_t* port);

private:
    CHttpClient* client_;
    // Talk members, in this order: the kept talk mode, then the running
    // session (a CAudioTalk, added with the talk start and stop), then the
    // notification user value and callback VARKEL_SetTalkNotify stores.
    varkel::psia::CachedDocument<ST_VARKEL_TALK_INFO, _DVL_AUDIO_TALK_MODE> talkMode_;
    // talk session goes here
    uintptr_t talkNotifyUser_ = 0;
    VARKEL_TALK_NOTIFY_CALLBACK talkNotifyCallback_ = nullptr;
};
