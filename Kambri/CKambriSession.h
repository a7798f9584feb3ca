// One player session: the RTSP client of one URL, the event-loop thread that
// runs it, the frame queue and the delivery thread that hands frames to the
// caller's callback.
#pragma once

#include "AlsaCaptureSource.h"
#include "CKambriQueue.h"
#include "Kambri.h"
#include "KambriTimings.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace kambri::rtsp {
class Authenticator;
class TaskScheduler;
class UsageEnvironment;
} // namespace kambri::rtsp

class ourRTSPClient;

class CKambriSession {
public:
    // The frame queue is bounded: past either limit the oldest picture goes
    // whole (CKambriQueue).
    static constexpr size_t kMaxQueuedFrames = 1000;
    static constexpr size_t kMaxQueuedBytes = 64u * 1024 * 1024;

    CKambriSession();
    ~CKambriSession();
    CKambriSession(const CKambriSession&) = delete;
    CKambriSession& operator=(const CKambriSession&) = delete;

    // The connect call's work; false when the session cannot be used.
    bool Connect(VK_HANDLE event, bool useTcp, const char* url, const char* user, const char* password,
                 int32_t reserved);
    bool Start(KAMBRI_FRAME_CALLBACK callback, uintptr_t user);
    void Stop();

    // Used by the frame sinks and the RTSP client, on the event-loop thread.
    bool PushFrame(std::unique_ptr<uint8_t[]> buffer, uint32_t size, uint32_t payloadSize);
    // A stream's KAMBRI_FRAME_END: queued behind its frames, counted as none.
    void PushEnd(std::unique_ptr<uint8_t[]> buffer, uint32_t size);
    void SignalCaller() const;
    void EndLoop() noexcept { loopEnded_ = true; }
    void AppendMediaLine(const std::string& line);
    KambriTimings timings;                     // set before Connect
    // The back channel's microphone and the clock its due times are read
    // on (null: the monotonic clock); set before Connect.
    varkel::audio::AlsaDevice microphone;
    int64_t (*backChannelClock)() noexcept = nullptr;
    std::atomic<int64_t> lastVideoMs{0};       // 0 while no video frame came
    int64_t lastKeepAliveMs = 0;               // event-loop thread only
    // Guards what the caller's queries read while the loop writes it: the
    // media session pointer, the subsessions' sink pointers, the sinks'
    // picture sizes and parameter sets.
    std::mutex infoLock;

    // Queries of the exports.
    ourRTSPClient* rtspClient() const noexcept { return rtspClient_.get(); }
    kambri::rtsp::Authenticator* authenticator() const noexcept { return authenticator_.get(); }
    void SetTimeout(uint32_t seconds) noexcept { timeoutSeconds_ = seconds; }
    void TakeCounts(int32_t* frames, int32_t* bytes) noexcept;
    bool CopyMediaText(char* out);

private:
    void LoopThread();
    void DeliveryThread();
    void StopThreads();
    void FreeQueue();
    void Queue(std::unique_ptr<uint8_t[]> buffer, uint32_t size);

    VK_HANDLE callerEvent_ = nullptr;
    bool useTcp_ = false;
    std::string url_;
    std::string user_;
    std::string password_;
    int32_t reserved_ = 0;
    std::unique_ptr<kambri::rtsp::TaskScheduler> scheduler_;
    std::unique_ptr<kambri::rtsp::UsageEnvironment> environment_;
    std::unique_ptr<kambri::rtsp::Authenticator> authenticator_;
    std::unique_ptr<ourRTSPClient> rtspClient_;
    bool stopped_ = false;

    std::thread loopThread_;
    std::atomic<bool> loopStop_{false};
    std::atomic<bool> loopEnded_{false};
    std::thread deliveryThread_;
    bool deliveryStop_ = false;   // under queueLock_

    std::mutex queueLock_;
    std::condition_variable dataCv_;
    CKambriQueue queue_{kMaxQueuedFrames, kMaxQueuedBytes};   // under queueLock_
    std::atomic<KAMBRI_FRAME_CALLBACK> callback_{nullptr};
    std::atomic<uintptr_t> userValue_{0};

    std::mutex mediaTextLock_;
    std::string mediaText_;
    std::atomic<int32_t> frameCount_{0};
    std::atomic<int32_t> byteCount_{0};
    std::atomic<uint32_t> timeoutSeconds_{10};
};
