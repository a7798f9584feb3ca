#include "CAudioTalk.h"

#include <new>

CAudioTalk::CAudioTalk(CAudioCapture::Microphone microphone) : microphone_(std::move(microphone)) {}

CAudioTalk::~CAudioTalk()
{
    StopTalking();
}

int32_t CAudioTalk::TalkPort(int32_t method, int32_t modePort)
{
    return method == kMethodTcpDirect ? modePort : kSipPort;
}

int32_t CAudioTalk::StartTalking(void* camera, const std::string& host, int32_t method, int32_t port,
                                 int32_t audioFormat, uintptr_t notifyUser, VARKEL_TALK_NOTIFY_CALLBACK notifyCallback,
                                 const char* fileName)
{
    std::lock_guard<std::mutex> guard(lock_);
    StopLocked();
    camera_ = camera;
    host_ = host;
    method_ = method;
    port_ = port;
    audioFormat_ = audioFormat;
    notifyUser_ = notifyUser;
    notifyCallback_ = notifyCallback;
    fileName_ = fileName != nullptr ? fileName : "";
    if (method_ != kMethodTcpDirect)
        return StartSipCall();
    // A talk mode without a port names none: never guess one.
    if (port_ <= 0 || port_ >= kNoPort)
        return 1;
    try {
        capture_ = std::make_unique<CAudioCapture>(microphone_);
    } catch (const std::bad_alloc&) {
        return 1;
    }
    const int32_t result = capture_->Start(camera_, host_, port_, CAudioCapture::kModeTcp, notifyUser_,
                                           notifyCallback_, fileName_);
    if (result != 0)
        capture_.reset();
    return result;
}

// The SIP side (the call, then a capture in RTP mode towards the audio port
// of the camera's answer) plugs in here; until it does, such a talk fails.
int32_t CAudioTalk::StartSipCall()
{
    return 1;
}

void CAudioTalk::StopTalking()
{
    std::lock_guard<std::mutex> guard(lock_);
    StopLocked();
}

void CAudioTalk::StopLocked()
{
    if (capture_) {
        capture_->Stop();
        capture_.reset();
    }
}

bool CAudioTalk::IsTalking() const
{
    std::lock_guard<std::mutex> guard(lock_);
    return capture_ && capture_->IsRunning();
}
