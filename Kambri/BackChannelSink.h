// Sender of the audio back channel: takes 16-bit PCM from the microphone
// (a capture thread of its own) or from raw PCM files, encodes it as G.711
// in the law the subsession names (A-law for PCMA, mu-law for PCMU) and sends
// one RTP packet per entry on the session's event-loop thread. The loop
// sleeps until the head entry is due or an entry is queued.
//
// The stream keeps the audio's own time: each packet is due one packet's
// duration after the one before it (never before the time its audio was
// queued for), and its RTP timestamp is the previous one plus the samples
// sent, plus the samples of any pause in which nothing was left to send. A
// device that delivers periods in a burst, or faster than real time, is
// still sent at the audio's pace.
//
// Files are read as they play, a few pieces ahead, so a file of any size
// costs no more memory than a short one; files queued while another plays go
// after it. At most kMaxQueuedFiles files wait (the playing one included):
// QueueFile refuses more until one has played. Microphone audio waits in a
// queue of at most kMaxQueuedEntries packets (ten seconds); past that a
// period is dropped, as a device drops what nobody reads.
#pragma once

#include "AlsaCaptureSource.h"
#include "rtsp/RtpSink.h"
#include "rtsp/TaskScheduler.h"

#include "WakeFd.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class BackChannelSink final : public kambri::rtsp::RtpSink {
public:
    enum class EntryKind : int32_t { Audio = 0, EndOfFile = 1 };
    // Microseconds on the clock the due times are compared on.
    using Clock = int64_t (*)() noexcept;

    static constexpr uint32_t kPacketMs = 20;
    static constexpr size_t kFilePieceBytes = 320;   // 20 ms at 8,000 Hz, one channel
    static constexpr int64_t kFilePieceUs = 20000;
    static constexpr size_t kMaxQueuedFiles = 8;
    static constexpr size_t kMaxQueuedEntries = 500;
    static constexpr size_t kFileReadAhead = 10;     // pieces of a file queued ahead of their time

    // Null for a codec other than PCMA or PCMU, or when the wake-up cannot
    // be made. clock null: the monotonic clock.
    static std::unique_ptr<BackChannelSink> createNew(kambri::rtsp::UsageEnvironment& env, uint8_t payloadType,
                                                      uint32_t frequency, const std::string& codecName,
                                                      uint32_t channels, Clock clock,
                                                      varkel::audio::AlsaDevice microphone);
    static BackChannelSink* From(kambri::rtsp::MediaSink* sink) noexcept
    {
        return sink != nullptr && sink->kind() == Kind::BackChannel ? static_cast<BackChannelSink*>(sink) : nullptr;
    }
    ~BackChannelSink() override;

    // Any thread. Encodes bytes / 2 samples and queues them, to go out no
    // earlier than notBeforeUs and after everything queued before; returns
    // the number of entries queued after this one, 0 when it was dropped
    // (the queue is full).
    size_t QueueAudio(const uint8_t* pcm, size_t bytes, int64_t notBeforeUs, EntryKind kind);
    // Caller's thread: queues a raw PCM file to play in 20 ms pieces, the
    // first due 20 ms from now or after the files already queued, then the
    // end of the file. False when it cannot be opened or kMaxQueuedFiles
    // files are already queued.
    bool QueueFile(const char* path);
    // Caller's thread: (re)opens the microphone and starts capturing; false
    // when it cannot be opened. Off stops and closes it (idempotent).
    bool CaptureOn();
    void CaptureOff();

    bool fileTalk() const noexcept { return fileTalk_.load(); }
    bool aLaw() const noexcept { return aLaw_; }
    int64_t Now() const noexcept { return clock_(); }

private:
    struct Entry {
        std::vector<uint8_t> data;   // G.711 codes
        int64_t notBeforeUs;
        EntryKind kind;
    };
    struct QueuedFile {
        std::unique_ptr<varkel::audio::AudioSource> file;
        int64_t notBeforeUs;   // of its first piece
        bool started = false;
    };

    BackChannelSink(kambri::rtsp::UsageEnvironment& env, uint8_t payloadType, uint32_t frequency, uint32_t channels,
                    bool aLaw, Clock clock, varkel::audio::AlsaDevice microphone);
    bool continuePlaying() override;
    void onStopPlaying() override;
    static void SendStep(void* self);
    static void QueuedHandler(void* self, int mask);
    void SendDue();
    void ReadFilesAhead();   // under queueLock_
    void CaptureLoop(std::unique_ptr<varkel::audio::AudioSource> source, size_t blockBytes);
    void StopSending();
    void JoinCapture();   // under captureLock_

    const bool aLaw_;
    const Clock clock_;
    const varkel::audio::AlsaDevice microphone_;

    std::mutex queueLock_;
    std::deque<Entry> queue_;
    std::deque<QueuedFile> files_;           // under queueLock_; the front one plays
    size_t filesQueued_ = 0;                 // under queueLock_: queued or playing, until its end is sent
    std::atomic<bool> fileTalk_{false};      // filesQueued_ > 0
    // The stream's clock (loop thread only): when the next packet is due at
    // the earliest, and its RTP timestamp.
    bool streamStarted_ = false;
    int64_t streamNextUs_ = 0;
    uint32_t nextTimestamp_ = 0;
    varkel::WakeFd queued_;                   // wakes the loop when an entry is queued
    bool sending_ = false;                    // loop thread only
    kambri::rtsp::TaskToken sendTask_ = 0;    // loop thread only

    std::mutex captureLock_;                  // serialises on and off
    varkel::WakeFd captureStop_;
    std::thread captureThread_;
};
