// The sending half of one talk session: takes 16-bit PCM at 8,000 Hz from the
// recording device or a raw PCM file, cuts it into 1,024-byte blocks and sends
// each either unchanged over TCP to the camera's talk port (TCP mode, with a
// reader of the camera's 24-byte reply frames) or as one G.711 mu-law RTP
// packet (RTP mode). Later events reach the caller through the talk
// notification dispatcher.
#pragma once

#include "AlsaCaptureSource.h"
#include "AudioSource.h"
#include "CKLinkList.h"
#include "CRtpTalkSession.h"
#include "CSockBase.h"
#include "VarkelCtrl.h"
#include "WakeFd.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CAudioCapture {
public:
    static constexpr int32_t kModeRtp = 0;
    static constexpr int32_t kModeTcp = 1;
    static constexpr size_t kBlockBytes = 1024;
    static constexpr int32_t kInitialPort = 4087;
    static constexpr int kReplyFrameBytes = 24;
    static constexpr uint32_t kReplyMagic = 0xFF00FF00u;
    static constexpr uint16_t kReplyCodeLimitExceeded = 0x2000;
    // Blocks waiting for the sender are bounded by this. Past it a
    // microphone's blocks are dropped, as a device drops what nobody reads;
    // a file's reader waits for room instead, so a file arrives whole however
    // long the camera stalls.
    static constexpr uint16_t kMaxQueuedBlocks = 64;

    // Opens the recording device for a format and block size; null when it
    // cannot. The default opens ALSA's "default" PCM.
    using Microphone =
        std::function<std::unique_ptr<varkel::audio::AudioSource>(varkel::audio::PcmFormat, size_t blockBytes)>;
    static Microphone AlsaMicrophone(varkel::audio::AlsaDevice device);

    explicit CAudioCapture(Microphone microphone = {});
    virtual ~CAudioCapture();
    CAudioCapture(const CAudioCapture&) = delete;
    CAudioCapture& operator=(const CAudioCapture&) = delete;

    // Stops what runs, then starts talking to host:port in mode from the
    // recording device (empty fileName) or the raw PCM file fileName at its
    // real-time pace. 0 started, 1 failed (nothing left running).
    int32_t Start(void* camera, const std::string& host, int32_t port, int32_t mode, uintptr_t notifyUser,
                  VARKEL_TALK_NOTIFY_CALLBACK notifyCallback, const std::string& fileName);
    // The same with a source opened beforehand (OpenSource): fileTalk marks
    // a finite source whose end is reported. A null source fails.
    int32_t Start(void* camera, const std::string& host, int32_t port, int32_t mode, uintptr_t notifyUser,
                  VARKEL_TALK_NOTIFY_CALLBACK notifyCallback, std::unique_ptr<varkel::audio::AudioSource> source,
                  bool fileTalk);
    // What a talk in mode reads: the recording device (empty fileName) or
    // the raw PCM file at its real-time pace. Null when it cannot be opened.
    static std::unique_ptr<varkel::audio::AudioSource> OpenSource(const Microphone& microphone, int32_t mode,
                                                                 const std::string& fileName);
    // Ends every thread of the session and closes the connection. Idempotent.
    void Stop();

    // Channels of a mode: 2 for TCP, 1 otherwise; always 8,000 Hz.
    static varkel::audio::PcmFormat FormatOf(int32_t mode);
    static uint8_t LinearToMuLaw(int16_t sample);

    const std::string& Host() const { return host_; }
    int32_t Port() const { return port_; }
    int32_t Mode() const { return mode_; }
    // True while a thread of the session runs.
    bool IsRunning() const;

private:
    int32_t StartLocked(std::unique_ptr<varkel::audio::AudioSource> source);
    bool OpenTransport();
    bool HasTransport() const;
    void CaptureLoop();
    void SendLoop();
    void ReplyLoop();
    // length 0 queues a mark (the file's end or the device's failure).
    bool Enqueue(const uint8_t* block, uint32_t length, uintptr_t mark = 0);
    bool WaitForRoom();
    void SignalSend();
    void ConnectionLost();
    void SendBlock(uint8_t* data, uint32_t length);
    void Notify(int32_t code) const;
    void StopLocked();

    Microphone microphone_;
    std::string host_;
    int32_t port_ = kInitialPort;
    int32_t mode_ = kModeRtp;
    void* camera_ = nullptr;
    uintptr_t notifyUser_ = 0;
    VARKEL_TALK_NOTIFY_CALLBACK notifyCallback_ = nullptr;
    bool fileTalk_ = false;

    std::unique_ptr<varkel::audio::AudioSource> source_;
    CKLinkList queue_;   // item value = block length (or a mark when empty), data = the block
    varkel::Fd tcp_;
    std::atomic<bool> tcpOpen_{false};
    CRtpTalkSession rtp_;
    std::atomic<bool> rtpOpen_{false};
    uint32_t rtpTimestamp_ = 0;
    CSockBase replySocket_;

    varkel::WakeFd stopWake_;   // ends every wait of the three threads
    std::mutex sendLock_;
    std::condition_variable sendEvent_;
    bool sendSignalled_ = false;
    std::condition_variable roomEvent_;   // the sender took a block (under sendLock_)
    std::atomic<bool> lostPosted_{false};  // code 0 goes out once per start

    std::atomic<bool> captureRun_{false};
    std::atomic<bool> sendRun_{false};
    std::atomic<bool> replyRun_{false};
    std::thread captureThread_;
    std::thread sendThread_;
    std::thread replyThread_;
    mutable std::mutex lifecycle_;   // serialises Start, Stop and IsRunning
};
