// The common body of every stream: the two frame queues, H.264 parameter-set
// merging, the recorder, the frame thread that decodes and delivers, and the
// restart that a source may ask for. The sources derive from it.
//
// A source implements Start, Stop, Restart and TeardownSource, and calls
// Destroy() first thing in its own destructor, while it is still whole.
//
// Locks: the raw and delivered queues each have their own lock, held only for
// the queue operation; the recorder lock guards the recorder; the control lock
// (recursive) keeps Start, Stop, Restart and destruction from overlapping.
// No lock of the stream is held while it decodes or calls the caller.
#pragma once

#include "CBaseStream.h"
#include "CCodecMgr.h"
#include "CFramePool.h"
#include "CFrameQueue.h"
#include "CKeyPictureGate.h"
#include "CWorkerThread.h"
#include "CWriteAVI.h"
#include "StreamFrame.h"

#include <atomic>
#include <condition_variable>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <vector>

namespace varkel::streamer {

class CStreamCtrl : public CBaseStream {
public:
    static constexpr uint32_t kInfinite = CWorkerThread::kInfinite;
    using Gather = std::initializer_list<ByteSpan>;

    CStreamCtrl();
    ~CStreamCtrl() override;

    void SetParams(VK_HWND window, VK_HANDLE event, const StreamParams& params) override;
    void SetParamsEx(uintptr_t userValue, STREAM_FRAME_CALLBACK callback, const StreamParams& params) override;

    // The source's operations. Start and Stop hold the control lock.
    virtual bool Start() = 0;
    // False when a thread it stops did not end within ms (kInfinite: no limit).
    virtual bool Stop(uint32_t ms) = 0;
    // Runs on the restart thread with the control lock held.
    virtual void Restart() = 0;

    // Everything of destruction that needs the source alive: stops the source,
    // the recorder, the frame thread and a restart under way. Each source's
    // destructor calls it; later calls do nothing.
    void Destroy();

    bool SetMerge(bool on) noexcept;
    bool Merging() const noexcept { return merge_.load(std::memory_order_relaxed); }
    void SetTimeoutSeconds(uint32_t seconds) noexcept { timeout_.store(seconds, std::memory_order_relaxed); }
    uint32_t TimeoutSeconds() const noexcept { return timeout_.load(std::memory_order_relaxed); }

    // The source's side (its own thread). marked: the source marks the
    // record as its picture's last (the RTP marker bit).
    void PushFrame(uint32_t type, std::span<const ByteSpan> parts, uint32_t rtpClockRate = 0,
                   uint32_t rtpTimestamp = 0, bool marked = false);
    void PushFrame(uint32_t type, Gather parts, uint32_t rtpClockRate = 0, uint32_t rtpTimestamp = 0,
                   bool marked = false)
    {
        PushFrame(type, std::span<const ByteSpan>(parts.begin(), parts.size()), rtpClockRate, rtpTimestamp, marked);
    }
    // A record without data: a stream event, or a lost frame of the given size.
    void PushEmpty(uint32_t type, uint32_t size = 0);
    // Applies the merge rule, then PushFrame: with merging on, the kept SPS
    // and PPS go in front of the first I record of each picture.
    void PushSourceFrame(uint32_t type, Gather parts, uint32_t rtpClockRate, uint32_t rtpTimestamp,
                         bool marked = false);
    // Keeps a copy of an SPS (type 2) or PPS (type 3) while merging is on.
    void StoreParameterSet(uint32_t type, Gather parts);
    // Queues event 200 when the size differs from the stored one; a size
    // with a 0 in it is not known yet and changes nothing.
    void UpdateResolution(uint32_t width, uint32_t height);

    // The caller's side (under the manager lock).
    STREAM_RESULT GetFrameData(uint32_t* type, uint32_t* size, uint8_t* buffer, uint8_t* isAudio,
                               uint32_t* rtpClockRate, uint32_t* rtpTimestamp);
    STREAM_RESULT GetFrameSize(uint32_t* type, uint32_t* size);
    uint32_t GetQueuedFrameCount() const;
    void FlushQueues();
    void GetResolution(uint32_t* width, uint32_t* height) const noexcept;

    void StartAVIWrite(const char* fileName);
    void StopAVIWrite();
    bool IsAVIWriting();

    bool RunningFlag() const noexcept { return running_.load(std::memory_order_acquire); }
    size_t RawCount() const { return raw_.Count(); }
    // Tests: every record pushed so far has been handed on; an empty raw
    // queue alone may still have its last record in the frame thread.
    bool Settled() const { return raw_.Count() == 0 && threadWaiting_.load(); }
    size_t DeliveredCount() const { return delivered_.Count(); }
    size_t DeliveredBytes() const { return delivered_.Bytes(); }
    // Pictures the raw and delivered queues dropped.
    uint64_t DroppedPictures() const { return raw_.DroppedPictures() + delivered_.DroppedPictures(); }
    // Tests: the clock the next recording's sample positions come from.
    void SetRecorderClock(CAVIFile::Clock clock) noexcept { recorderClock_ = clock; }
    // Tests: records kept for reuse.
    size_t SpareRecords() const { return pool_.KeptCount(); }

protected:
    bool StartFrameThread();
    bool StopFrameThread(uint32_t ms);
    // The source's own teardown (destruction step 2).
    virtual void TeardownSource() = 0;
    std::recursive_mutex& ControlLock() noexcept { return control_; }
    bool Closing() const noexcept { return closing_.load(std::memory_order_acquire); }
    void ClearRunning() noexcept { running_.store(false, std::memory_order_release); }
    uint32_t HandleValue() const noexcept { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)); }

private:
    void FrameThread();
    // Moves one raw record on; the number of records delivered.
    size_t Process(FramePtr frame);
    // Hands a video or end record to the decoder manager; the pictures delivered.
    size_t Decode(FramePtr frame);
    void LogDecodeFailure(uint32_t type, uint32_t size) const;
    // PushFrame with lead in front of the record when it is the first of its
    // picture to get one, and no slice of the picture came before it.
    void PushRecord(uint32_t type, std::span<const ByteSpan> lead, std::span<const ByteSpan> parts,
                    uint32_t rtpClockRate, uint32_t rtpTimestamp, bool marked);
    // Appends to the raw queue and wakes the frame thread if it sleeps.
    void Queue(FramePtr frame);
    // The picture number of a video record the source pushes (source thread).
    uint64_t PictureUnit(uint32_t type, ByteSpan data, uint32_t rtpClockRate, uint32_t rtpTimestamp);
    void Notify();
    void RequestRestart();
    void RestartBody();

    std::atomic<uint64_t> resolution_{0};   // width in the high half, height in the low
    CFramePool pool_;                        // outlives the queues' records
    CFrameQueue raw_{"frame", {kQueueBound, SIZE_MAX, 1, false}, HandleValue()};
    CFrameQueue delivered_{"result", {kQueueBound, kDeliveredByteBound, kDeliveredPictures, true}, HandleValue()};
    std::unique_ptr<CCodecMgr> codec_;       // used by the frame thread only
    CKeyPictureGate gate_;                   // raw output; frame thread only
    // Frame thread: the raw queue dropped pictures after gapUnit_ (0: it cut
    // the picture under way); the decoder and gate resynchronise at the next
    // picture.
    bool resyncPending_ = false;
    uint64_t gapUnit_ = 0;
    uint64_t lastUnit_ = 0;   // picture of the last record taken

    // Picture numbering of the source's records (source thread only): records
    // of one RTP time up to the next that h264::OpensPicture names, or an
    // untimed run up to and including a picture.
    uint64_t unitCount_ = 0;
    bool unitTimed_ = false;
    bool unitHasPicture_ = false;
    uint32_t unitTime_ = 0;
    uint32_t unitCodec_ = 0;
    uint64_t leadUnit_ = 0;   // the last picture merged parameter sets went in front of

    std::mutex recorderLock_;
    std::unique_ptr<CWriteAVI> recorder_;
    // The latest H.264 parameter sets pushed (in band or from the SDP), for
    // a recording started mid-stream; under the recorder lock.
    std::vector<uint8_t> latestSps_;
    std::vector<uint8_t> latestPps_;
    CAVIFile::Clock recorderClock_ = nullptr;

    CWorkerThread frameThread_;
    std::mutex wakeLock_;
    std::condition_variable wake_;
    bool stopSignal_ = false;    // auto-reset: taken by the ending frame thread's stop
    // Manual-reset: set per push, cleared when the raw queue runs dry. A push
    // takes no lock and notifies only a frame thread that sleeps (the two
    // flags are written and read in the opposite order on either side).
    std::atomic<bool> frameSignal_{false};
    std::atomic<bool> threadWaiting_{false};
    std::atomic<bool> running_{false};

    CWorkerThread restartThread_;
    std::recursive_mutex control_;
    std::atomic<bool> closing_{false};
    bool destroyed_ = false;

    std::atomic<bool> merge_{false};
    std::atomic<uint32_t> timeout_{10};
    std::mutex parameterLock_;
    std::vector<uint8_t> sps_;
    std::vector<uint8_t> pps_;
};

} // namespace varkel::streamer
