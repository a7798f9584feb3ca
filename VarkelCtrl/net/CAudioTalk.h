// One audio talk session between the PC and one camera. The camera's talk
// mode picks the transport: raw TCP to its talk port (a CAudioCapture in TCP
// mode), or a SIP call whose answer names the port for RTP audio.
#pragma once

#include "CAudioCapture.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

class CAudioTalk {
public:
    // Talk methods of the camera's talk mode.
    static constexpr int32_t kMethodSipRtp = 0;
    static constexpr int32_t kMethodTcpDirect = 1;
    static constexpr int32_t kSipPort = 5060;
    // The talk mode's mark for "no port".
    static constexpr int32_t kNoPort = 0xFFFF;

    // The microphone is a seam for tests; by default ALSA's "default" PCM.
    explicit CAudioTalk(CAudioCapture::Microphone microphone = {});
    virtual ~CAudioTalk();
    CAudioTalk(const CAudioTalk&) = delete;
    CAudioTalk& operator=(const CAudioTalk&) = delete;

    // The port to start a talk with for the camera's talk mode: its own port
    // for raw TCP, the SIP port for any other method.
    static int32_t TalkPort(int32_t method, int32_t modePort);

    // Ends a previous talk, then starts one to host (kept whole) by method:
    // raw TCP to port, or a SIP call to port. audioFormat is the camera's
    // talk format; raw TCP sends 16-bit PCM whatever it says. fileName null
    // or empty talks from the recording device. 0 talking, 1 failed (nothing
    // left running); a raw-TCP target without a port (0 or 0xFFFF) fails
    // without connecting.
    int32_t StartTalking(void* camera, const std::string& host, int32_t method, int32_t port, int32_t audioFormat,
                         uintptr_t notifyUser, VARKEL_TALK_NOTIFY_CALLBACK notifyCallback, const char* fileName);
    // Stops and deletes the capture; nothing when idle. Safe from a talk
    // notification callback.
    void StopTalking();
    // True while a capture of this session runs.
    bool IsTalking() const;

private:
    int32_t StartSipCall();
    void StopLocked();

    CAudioCapture::Microphone microphone_;
    std::unique_ptr<CAudioCapture> capture_;
    void* camera_ = nullptr;
    std::string host_;
    int32_t method_ = kMethodSipRtp;
    int32_t port_ = 0;
    int32_t audioFormat_ = 0;
    uintptr_t notifyUser_ = 0;
    VARKEL_TALK_NOTIFY_CALLBACK notifyCallback_ = nullptr;
    std::string fileName_;
    mutable std::mutex lock_;   // a callback may stop the talk while its owner does
};
