// One audio talk session between the PC and one camera. The camera's talk
// mode picks the transport: raw TCP to its talk port (a CAudioCapture in TCP
// mode), or a SIP call whose answer names the port for RTP audio.
#pragma once

#include "CAudioCapture.h"
#include "CSipAgent.h"
#include "VarkelCtrl.h"
#include "WakeFd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CAudioTalk {
public:
    // Talk methods of the camera's talk mode.
    static constexpr int32_t kMethodSipRtp = 0;
    static constexpr int32_t kMethodTcpDirect = 1;
    static constexpr int32_t kSipPort = 5060;
    // The talk mode's mark for "no port".
    static constexpr int32_t kNoPort = 0xFFFF;
    // The SIP call: a pause for the event thread to settle before the
    // INVITE, the longest wait for a ringing or answer, one event wait, and
    // the longest the call's end may wait for the camera's last answers.
    static constexpr int kInviteDelayMs = 100;
    static constexpr int kAnswerWaitMs = 5000;
    static constexpr int kEventWaitMs = 1000;
    static constexpr int kHangUpWaitMs = 1000;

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
    // or empty talks from the recording device, which is opened first in
    // either mode: one that cannot open fails at once, before any connect or
    // call. 0 talking, 1 failed (nothing left running); a raw-TCP target
    // without a port (0 or 0xFFFF) fails without connecting. The session's
    // lock is not held while the camera's SIP answer is awaited, so a stop
    // from another thread (a talk callback) ends the wait at once and the
    // start gives 1. The object must outlive every call in progress.
    int32_t StartTalking(void* camera, const std::string& host, int32_t method, int32_t port, int32_t audioFormat,
                         uintptr_t notifyUser, VARKEL_TALK_NOTIFY_CALLBACK notifyCallback, const char* fileName);
    // Stops and deletes the capture and ends a SIP call (CANCEL or BYE),
    // waiting for the SIP event thread; nothing when idle. Safe from a talk
    // notification callback.
    void StopTalking();
    // As StopTalking, and for good: every later start gives 1 at once. An
    // owner's stop so wins over a start on another thread that has not
    // begun yet, as it does over one that waits for the answer.
    void Close();
    // True while a capture of this session runs.
    bool IsTalking() const;
    // CPU time in nanoseconds that the last finished SIP event thread used
    // (0 before any); for measurements.
    int64_t SipThreadCpuNs() const { return sipThreadCpuNs_; }

private:
    int32_t StartSipCall(std::unique_lock<std::mutex>& guard);
    bool InitSip();
    void SendInvite();
    void EventLoop();
    void OnAnswered(int32_t audioPort);
    void EndCall(int32_t code, bool hangUp);
    void StopCapture();
    void StopLocked();
    void Notify(int32_t code) const;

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
    uint64_t generation_ = 0;   // under lock_: each stop ends the start that waits
    bool closed_ = false;       // under lock_: Close was called

    // The SIP call. The event thread never takes lock_: StopTalking holds it
    // while it waits for that thread.
    std::unique_ptr<CSipAgent> sip_;
    std::thread eventThread_;
    std::atomic<bool> run_{false};
    std::atomic<int64_t> sipThreadCpuNs_{0};
    varkel::WakeFd stopWake_;
    std::mutex stateLock_;                 // guards the three below
    std::condition_variable answerEvent_;
    bool answerSignalled_ = false;         // auto-reset: cleared by each start
    bool connected_ = false;               // a 180 or a usable answer came
    bool reported_ = false;                // StartTalking gave 0: later ends are posted
    mutable std::mutex captureLock_;       // capture_ is shared with the event thread
    // The call's audio, opened before the INVITE, taken by the answer's capture.
    std::unique_ptr<varkel::audio::AudioSource> pendingSource_;
};
