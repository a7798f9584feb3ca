// The vendor's small switches under "/PSIA/Custom/MiscCommand/" (aspect
// ratio, link speed, night colour suppression, auto clip, de-impulse,
// de-noise, capture JPEG quality), none of them kept, and the talk mode,
// kept after each read for the talk start, with the handle's one talk session.
#pragma once

#include "CAudioTalk.h"
#include "CHttpClient.h"
#include "CachedDocument.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <memory>
#include <mutex>

class CMiscCommandInfo {
public:
    explicit CMiscCommandInfo(CHttpClient* client) noexcept : client_(client) {}
    ~CMiscCommandInfo();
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

    // Ends a running talk session, then starts a new one by the kept talk
    // mode (read when none is kept) to the camera's host, from the recording
    // device (fileName null) or a raw PCM file, with the notification user
    // value and callback stored last. 0 talking; 12 when the mode cannot be
    // read (a running session is then left alone) or the session fails, or
    // when a stop or another start came before this one returned (nothing
    // is then left running).
    VARKEL_RESULT StartTalking(void* camera, const char* fileName);
    // Stops and deletes the running session, if any; a start that has not
    // returned yet then gives 12.
    bool StopTalking();
    // Used from the next start on; a running session keeps its own.
    void SetTalkNotify(uintptr_t user, VARKEL_TALK_NOTIFY_CALLBACK callback);
    // The recording device of later sessions (tests); empty: ALSA's default.
    void SetMicrophone(CAudioCapture::Microphone microphone);

private:
    // The kept talk mode, read first when none is kept; null when unreadable.
    const ST_VARKEL_TALK_INFO* KeptTalkMode();

    CHttpClient* client_;
    // Talk members, in this order: the kept talk mode, then the running
    // session (kept after a failed start until the next start or stop), then
    // the notification user value and callback VARKEL_SetTalkNotify stores.
    varkel::psia::CachedDocument<ST_VARKEL_TALK_INFO, _DVL_AUDIO_TALK_MODE> talkMode_;
    // Shared with a start in progress, which runs outside talkLock_: a stop
    // meanwhile ends that start and must not free the session under it.
    std::shared_ptr<CAudioTalk> talk_;
    uintptr_t talkNotifyUser_ = 0;
    VARKEL_TALK_NOTIFY_CALLBACK talkNotifyCallback_ = nullptr;
    CAudioCapture::Microphone microphone_;
    // Guards the session, the notification values and the microphone: a talk
    // callback may stop the talk or set the notification on the notification
    // thread while the handle's own thread starts or stops it.
    std::mutex talkLock_;
};
