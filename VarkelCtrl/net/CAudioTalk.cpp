#include "CAudioTalk.h"

#include "CTalkNotifyDispatcher.h"
#include "Thread.h"

#include <time.h>

#include <chrono>
#include <new>
#include <system_error>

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
    std::unique_lock<std::mutex> guard(lock_);
    if (closed_)
        return 1;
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
        return StartSipCall(guard);
    // A talk mode without a port names none: never guess one.
    if (port_ <= 0 || port_ >= kNoPort)
        return 1;
    std::lock_guard<std::mutex> captureGuard(captureLock_);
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

// Calls the camera; talking starts with its answer. A ringing camera already
// counts as success. The audio is opened first: a call whose audio cannot
// start must not ring the camera.
int32_t CAudioTalk::StartSipCall(std::unique_lock<std::mutex>& guard)
{
    auto source = CAudioCapture::OpenSource(microphone_, CAudioCapture::kModeRtp, fileName_);
    if (!source)
        return 1;
    {
        std::lock_guard<std::mutex> captureGuard(captureLock_);
        pendingSource_ = std::move(source);
    }
    {
        std::lock_guard<std::mutex> state(stateLock_);
        answerSignalled_ = false;
        connected_ = false;
        reported_ = false;
    }
    if (!InitSip()) {
        StopLocked();
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kInviteDelayMs));
    SendInvite();
    // The wait is the camera's, not ours: a stop may come meanwhile.
    const uint64_t call = generation_;
    guard.unlock();
    bool talking = false;
    {
        std::unique_lock<std::mutex> state(stateLock_);
        answerEvent_.wait_for(state, std::chrono::milliseconds(kAnswerWaitMs), [this] { return answerSignalled_; });
        answerSignalled_ = false;
        talking = connected_ && run_;
    }
    guard.lock();
    if (generation_ != call)
        return 1;   // stopped or restarted meanwhile: that cleaned up
    if (talking) {
        std::lock_guard<std::mutex> state(stateLock_);
        if (connected_ && run_) {
            reported_ = true;
            return 0;
        }
    }
    StopLocked();
    return 1;
}

bool CAudioTalk::InitSip()
{
    if (!stopWake_.valid())
        return false;
    stopWake_.Clear();
    try {
        sip_ = std::make_unique<CSipAgent>();
        if (!sip_->Open(host_, port_)) {
            sip_.reset();
            return false;
        }
        run_ = true;
        eventThread_ = std::thread(&CAudioTalk::EventLoop, this);
    } catch (const std::exception&) {
        run_ = false;
        sip_.reset();
        return false;
    }
    return true;
}

void CAudioTalk::SendInvite()
{
    if (!sip_->SendInvite()) {
        run_ = false;
        stopWake_.Signal();
    }
}

void CAudioTalk::EventLoop()
{
    varkel::SetCurrentThreadName("varkel-sip");
    while (run_) {
        const auto event = sip_->Wait(kEventWaitMs, stopWake_.fd());
        if (!run_ || !event)
            continue;
        switch (event->type) {
        case CSipAgent::EventType::Ringing: {
            std::lock_guard<std::mutex> state(stateLock_);
            connected_ = true;
            answerSignalled_ = true;
            answerEvent_.notify_all();
            break;
        }
        case CSipAgent::EventType::Answered:
            OnAnswered(event->audioPort);
            break;
        case CSipAgent::EventType::Closed:
            // The camera's BYE, or its answer that moved the audio (the agent hung up).
            EndCall(VARKEL_TALK_NOTIFY_CAMERA_ENDED, false);
            break;
        case CSipAgent::EventType::Failure:
            // A 487 answers our own CANCEL: nobody waits for it.
            EndCall(VARKEL_TALK_NOTIFY_CAMERA_ENDED, false);
            break;
        }
    }
    // The call's end: CANCEL or BYE, then the camera's last answers are
    // taken (and a 487 acknowledged) for a short while.
    sip_->Terminate();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangUpWaitMs);
    while (!sip_->Finished()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        sip_->Wait(static_cast<int>(left.count()), -1);
    }
    timespec used{};
    if (::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) == 0)
        sipThreadCpuNs_ = int64_t{used.tv_sec} * 1000000000 + used.tv_nsec;
}

void CAudioTalk::OnAnswered(int32_t audioPort)
{
    // An answer without a usable audio port would send to port 0: a failed
    // call, as is a capture that cannot start.
    bool started = false;
    if (audioPort > 0) {
        std::lock_guard<std::mutex> captureGuard(captureLock_);
        if (capture_) {
            capture_->Stop();
            capture_.reset();
        }
        try {
            auto source = std::move(pendingSource_);
            if (!source)
                source = CAudioCapture::OpenSource(microphone_, CAudioCapture::kModeRtp, fileName_);
            capture_ = std::make_unique<CAudioCapture>(microphone_);
            started = capture_->Start(camera_, host_, audioPort, CAudioCapture::kModeRtp, notifyUser_,
                                      notifyCallback_, std::move(source), !fileName_.empty()) == 0;
        } catch (const std::bad_alloc&) {
        }
        if (!started)
            capture_.reset();
    }
    if (!started) {
        EndCall(VARKEL_TALK_NOTIFY_CONNECT_FAILED, true);
        return;
    }
    std::lock_guard<std::mutex> state(stateLock_);
    connected_ = true;
    answerSignalled_ = true;
    answerEvent_.notify_all();
}

// The call ended on the camera's side or could not carry audio: sending
// stops, and a caller already told 0 learns of it by code.
void CAudioTalk::EndCall(int32_t code, bool hangUp)
{
    bool post = false;
    {
        std::lock_guard<std::mutex> state(stateLock_);
        run_ = false;
        post = reported_;
        reported_ = false;
        answerSignalled_ = true;
        answerEvent_.notify_all();
    }
    if (hangUp)
        sip_->Terminate();
    StopCapture();
    if (post)
        Notify(code);
}

void CAudioTalk::Notify(int32_t code) const
{
    CTalkNotifyDispatcher::PostCode(notifyUser_, notifyCallback_, camera_, code);
}

void CAudioTalk::StopCapture()
{
    std::lock_guard<std::mutex> captureGuard(captureLock_);
    if (capture_) {
        capture_->Stop();
        capture_.reset();
    }
    pendingSource_.reset();
}

void CAudioTalk::StopTalking()
{
    std::lock_guard<std::mutex> guard(lock_);
    StopLocked();
}

void CAudioTalk::Close()
{
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    StopLocked();
}

void CAudioTalk::StopLocked()
{
    ++generation_;
    {
        // A start waiting for the answer gives up now.
        std::lock_guard<std::mutex> state(stateLock_);
        answerSignalled_ = true;
        answerEvent_.notify_all();
    }
    run_ = false;
    StopCapture();
    if (eventThread_.joinable()) {
        stopWake_.Signal();
        eventThread_.join();
        // The thread may have started a capture on an answer meanwhile.
        StopCapture();
    }
    sip_.reset();
    std::lock_guard<std::mutex> state(stateLock_);
    reported_ = false;
}

bool CAudioTalk::IsTalking() const
{
    std::lock_guard<std::mutex> captureGuard(captureLock_);
    return capture_ && capture_->IsRunning();
}
