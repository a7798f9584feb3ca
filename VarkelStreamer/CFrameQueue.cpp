#include "CFrameQueue.h"

#include "CDiagnosticLog.h"

namespace varkel::streamer {

void CFrameQueue::EraseUnitLocked(size_t from, uint64_t unit, std::deque<FramePtr>& out)
{
    if (unit > droppedUnit_)
        droppedUnit_ = unit;   // its records still to come are dropped on arrival
    for (size_t i = from; i < queue_.size();) {
        if (queue_[i]->unit != unit) {
            ++i;
            continue;
        }
        bytes_ -= queue_[i]->size;
        out.push_back(std::move(queue_[i]));
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool CFrameQueue::DropOldestLocked(Drops& out)
{
    if (queue_.empty())
        return false;
    size_t victim = 0;
    bool cut = false;
    if (taken_ != 0 && queue_.front()->unit == taken_) {
        // The consumer has part of this picture: it gets the rest.
        while (victim < queue_.size() && queue_[victim]->unit == taken_)
            ++victim;
        if (victim == queue_.size()) {
            if (queue_.size() <= kMaxUnitRecords && bytes_ <= limits_.bytes)
                return false;
            victim = 0;
            cut = true;
        }
    }
    const uint64_t unit = queue_[victim]->unit;
    const bool picture = IsVideo(queue_[victim]->type);
    uint64_t pictures = picture ? 1 : 0;
    if (unit == 0) {
        bytes_ -= queue_[victim]->size;
        out.records.push_back(std::move(queue_[victim]));
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(victim));
    } else {
        EraseUnitLocked(victim, unit, out.records);
    }
    if (picture && limits_.skipToKey) {
        // What followed the dropped picture may refer to it: everything up to
        // the next key record goes too.
        bool found = false;
        for (size_t i = victim; i < queue_.size() && !found;) {
            const StreamFrame& f = *queue_[i];
            if (!IsVideo(f.type) || !f.picture) {
                ++i;   // audio, events, and headers of pictures yet to be judged
            } else if (f.key) {
                found = true;
            } else {
                ++pictures;
                EraseUnitLocked(0, f.unit, out.records);
                i = victim;
            }
        }
        if (found)
            wait_.End();
        else
            wait_.Begin();
    }
    if (cut)
        gap_.cut = true;
    if (pictures != 0) {
        gap_.dropped = true;
        droppedPictures_ += pictures;
    }
    out.lines.push_back({true, pictures, droppedPictures_});
    return true;
}

void CFrameQueue::Trace(const Drops& drops) const
{
    for (const Drops::Line& line : drops.lines) {
        if (line.full)
            CDiagnosticLog::TraceToDebugger("Full %s info\n", name_);
        CDiagnosticLog::TraceToDebugger("Dropped %s pictures : %llu, in all : %llu, handle : 0x%08x\n", name_,
                                        static_cast<unsigned long long>(line.pictures),
                                        static_cast<unsigned long long>(line.inAll), handle_);
    }
}

void CFrameQueue::Push(FramePtr frame)
{
    Drops drops;
    {
        std::lock_guard<std::mutex> lock(mu_);
        PushLocked(std::move(frame), drops);
    }
    Trace(drops);
}

void CFrameQueue::PushLocked(FramePtr frame, Drops& drops)
{
    // The bound goes first: its drops may take this record's picture or
    // begin a wait for a key picture, and the record obeys both.
    while (queue_.size() > limits_.records && DropOldestLocked(drops)) {
    }
    if (frame->unit != 0 && frame->unit == droppedUnit_) {
        drops.records.push_back(std::move(frame));   // the rest of a picture dropped
        return;
    }
    if (wait_.Waiting() && frame->picture) {
        if (!wait_.Resume(frame->key, frame->rtpClockRate, frame->rtpTimestamp)) {
            // Its headers already queued go with it.
            EraseUnitLocked(0, frame->unit, drops.records);
            ++droppedPictures_;
            drops.lines.push_back({false, 1, droppedPictures_});
            drops.records.push_back(std::move(frame));
            return;
        }
    }
    bytes_ += frame->size;
    queue_.push_back(std::move(frame));
    while (bytes_ > limits_.bytes && PicturesLocked() > limits_.keepPictures && DropOldestLocked(drops)) {
    }
}

size_t CFrameQueue::PicturesLocked() const noexcept
{
    size_t pictures = 0;
    uint64_t unit = 0;
    for (const FramePtr& f : queue_) {
        if (!IsVideo(f->type)) {
            continue;
        } else if (f->unit == 0) {
            ++pictures;   // a decoded picture or a lone record
        } else if (f->unit != unit) {
            ++pictures;
            unit = f->unit;
        }
    }
    return pictures;
}

FramePtr CFrameQueue::TakeFrontLocked()
{
    if (queue_.empty())
        return nullptr;
    FramePtr front = std::move(queue_.front());
    queue_.pop_front();
    bytes_ -= front->size;
    if (front->unit != 0)
        taken_ = front->unit;   // audio or an event taken in between leaves the picture under way
    return front;
}

FramePtr CFrameQueue::Pop(Gap* gap)
{
    std::lock_guard<std::mutex> lock(mu_);
    if (gap != nullptr) {
        *gap = gap_;
        gap_ = Gap{};
    }
    return TakeFrontLocked();
}

size_t CFrameQueue::Count() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return queue_.size();
}

size_t CFrameQueue::Bytes() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return bytes_;
}

uint64_t CFrameQueue::DroppedPictures() const
{
    std::lock_guard<std::mutex> lock(mu_);
    return droppedPictures_;
}

void CFrameQueue::Clear()
{
    std::deque<FramePtr> old;
    {
        std::lock_guard<std::mutex> lock(mu_);
        old.swap(queue_);
        bytes_ = 0;
        taken_ = 0;
        wait_.End();
        droppedUnit_ = 0;
        gap_ = Gap{};
    }
}

} // namespace varkel::streamer
