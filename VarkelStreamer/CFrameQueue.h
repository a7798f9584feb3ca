// A first-in first-out queue of stream frames under a lock of its own,
// bounded in records and bytes by dropping from the oldest end.
//
// Records of one picture share a unit number, and the bound drops whole
// pictures: the oldest picture goes with all its records, never a part of
// it. The picture whose records the consumer has begun to take (audio or
// events taken in between notwithstanding) is finished first, so the next
// one goes instead (only a run of more than kMaxUnitRecords records of one
// picture is cut). Records of no picture
// (audio, events) are dropped one by one. Each drop is traced with the
// running count of dropped pictures and the stream's handle, after the lock
// is released: a slow trace file never holds the queue.
//
// A queue made with skipToKey also drops the pictures behind a dropped one
// up to the next record marked key, and while none has come, every picture
// pushed until one does (or the bounded wait of h264::KeyWait ends): what
// the consumer takes after a drop starts where a decoder can start. A queue without it tells the consumer of the drop
// through Pop, and the consumer skips itself.
#pragma once

#include "H264Pictures.h"
#include "StreamFrame.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

namespace varkel::streamer {

class CFrameQueue {
public:
    struct Limits {
        size_t records = kQueueBound;   // more than this many wait and the oldest goes before a push
        size_t bytes = SIZE_MAX;        // more data than this and the oldest goes...
        size_t keepPictures = 1;        // ...while more pictures than this wait, whatever their size
        bool skipToKey = false;
    };
    // What happened since the consumer's last Pop.
    struct Gap {
        bool dropped = false;   // pictures were dropped
        bool cut = false;       // the picture being taken lost its rest
    };
    // The queue as a WithLock function sees it.
    class Locked {
    public:
        bool Empty() const noexcept { return q_.queue_.empty(); }
        const StreamFrame& Front() const noexcept { return *q_.queue_.front(); }
        FramePtr TakeFront() { return q_.TakeFrontLocked(); }

    private:
        friend class CFrameQueue;
        explicit Locked(CFrameQueue& q) noexcept : q_(q) {}
        CFrameQueue& q_;
    };

    // name: how the trace calls the queue ("frame", "result"); handle: the
    // stream's, as the trace prints it.
    CFrameQueue(const char* name, Limits limits, uint32_t handle) noexcept
        : name_(name), limits_(limits), handle_(handle)
    {
    }

    // Applies the bound, then appends.
    void Push(FramePtr frame);
    FramePtr Pop(Gap* gap = nullptr);
    size_t Count() const;
    size_t Bytes() const;
    uint64_t DroppedPictures() const;
    // Empties the queue; what was being taken and the wait for a key picture
    // are forgotten.
    void Clear();
    // Runs fn(Locked&) with the lock held; fn takes no other lock.
    template <typename Fn>
    auto WithLock(Fn&& fn)
    {
        std::lock_guard<std::mutex> lock(mu_);
        Locked locked(*this);
        return fn(locked);
    }

private:
    // What one push dropped: freed and traced once the lock is released.
    struct Drops {
        struct Line {
            bool full;           // a bound's drop, not a picture left out while waiting for a key
            uint64_t pictures;   // pictures it took
            uint64_t inAll;      // the running count
        };
        std::deque<FramePtr> records;
        std::vector<Line> lines;
    };
    void PushLocked(FramePtr frame, Drops& drops);
    void Trace(const Drops& drops) const;
    // Drops the oldest picture (and, with skipToKey, those up to the next key
    // record) into `out`; false when nothing may go.
    bool DropOldestLocked(Drops& out);
    // Moves every record of `unit` from position `from` on into `out`.
    void EraseUnitLocked(size_t from, uint64_t unit, std::deque<FramePtr>& out);
    FramePtr TakeFrontLocked();
    // Pictures (video records of distinct units, or lone video records) queued.
    size_t PicturesLocked() const noexcept;

    const char* name_;
    const Limits limits_;
    const uint32_t handle_;
    mutable std::mutex mu_;
    std::deque<FramePtr> queue_;
    size_t bytes_ = 0;
    uint64_t taken_ = 0;          // picture of the last picture record the consumer took
    h264::KeyWait wait_;          // skipToKey: pictures are dropped until a key record
    uint64_t droppedUnit_ = 0;    // the newest picture dropped
    Gap gap_;
    uint64_t droppedPictures_ = 0;
};

} // namespace varkel::streamer
