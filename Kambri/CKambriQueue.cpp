#include "CKambriQueue.h"

#include "Kambri.h"

#include <cstring>

namespace {

constexpr size_t kNalAt = sizeof(KAMBRI_FRAME_HEADER) + 4;   // header, start code

} // namespace

void CKambriQueue::Classify(Entry& e)
{
    // Only H.264 frames are numbered, and only they move the numbering:
    // audio between a picture's packets must not split the picture.
    KAMBRI_FRAME_HEADER header{};
    if (!e.buffer || e.size <= kNalAt)
        return;
    std::memcpy(&header, e.buffer.get(), sizeof header);
    if (header.frameType > KAMBRI_FRAME_H264_P)
        return;
    const varkel::h264::Nal nal(e.buffer.get() + kNalAt, e.size - kNalAt);
    const bool timed = header.clockRate != 0;
    const bool begins = units_ == 0 || (timed && header.rtpTimestamp != time_) ||
                        (hasSlice_ && (varkel::h264::OpensPicture(nal) || varkel::h264::LeadsPicture(nal)));
    if (begins) {
        ++units_;
        hasSlice_ = false;
        sps_ = false;
        recovery_ = false;
    }
    time_ = header.rtpTimestamp;
    const int type = varkel::h264::NalType(nal);
    sps_ = sps_ || type == 7;
    recovery_ = recovery_ || varkel::h264::HasRecoveryPoint(nal);
    e.unit = units_;
    if (varkel::h264::IsSlice(nal) && !hasSlice_) {
        hasSlice_ = true;
        e.first = true;
        // An I slice of type 1 is typed I by the sink.
        e.key = type == 5 || (sps_ && header.frameType == KAMBRI_FRAME_H264_I) || recovery_;
    }
}

bool CKambriQueue::Full(uint32_t incoming) const noexcept
{
    return queue_.size() >= maxFrames_ || bytes_ + incoming > maxBytes_;
}

void CKambriQueue::EraseUnit(size_t from, uint64_t unit)
{
    if (unit > droppedUnit_)
        droppedUnit_ = unit;   // its frames still to come go on arrival
    for (size_t i = from; i < queue_.size();) {
        if (queue_[i].unit != unit) {
            ++i;
            continue;
        }
        bytes_ -= queue_[i].buffer ? queue_[i].size : 0;
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool CKambriQueue::DropOldest()
{
    if (queue_.empty())
        return false;
    size_t victim = 0;
    if (taken_ != 0) {
        // The delivery thread has part of this picture: it gets the rest.
        while (victim < queue_.size() && queue_[victim].unit == taken_)
            ++victim;
        if (victim == queue_.size())
            victim = 0;   // one picture fills the queue: it is no picture
    }
    const uint64_t unit = queue_[victim].unit;
    if (unit == 0) {
        bytes_ -= queue_[victim].buffer ? queue_[victim].size : 0;
        queue_.erase(queue_.begin() + static_cast<std::ptrdiff_t>(victim));
        return true;
    }
    EraseUnit(victim, unit);
    ++droppedPictures_;
    // What followed may refer to the dropped picture: up to the next key.
    for (size_t i = victim; i < queue_.size();) {
        const Entry& e = queue_[i];
        if (!e.first) {
            ++i;   // frames of no picture, and the headers of pictures yet to begin
        } else if (e.key) {
            wait_.End();
            return true;
        } else {
            ++droppedPictures_;
            EraseUnit(0, e.unit);
            i = victim;
        }
    }
    wait_.Begin();
    return true;
}

void CKambriQueue::Push(std::unique_ptr<uint8_t[]> buffer, uint32_t size)
{
    Entry e;
    e.size = size;
    e.buffer = std::move(buffer);
    Classify(e);
    const uint32_t bytes = e.buffer ? e.size : 0;
    while (!queue_.empty() && Full(bytes) && DropOldest()) {
    }
    if (e.unit != 0 && e.unit == droppedUnit_)
        return;   // the rest of a picture dropped
    if (e.first && wait_.Waiting()) {
        KAMBRI_FRAME_HEADER header{};
        std::memcpy(&header, e.buffer.get(), sizeof header);
        if (!wait_.Resume(e.key, header.clockRate, header.rtpTimestamp)) {
            ++droppedPictures_;
            EraseUnit(0, e.unit);   // its headers queued go with it
            return;
        }
    }
    bytes_ += bytes;
    queue_.push_back(std::move(e));
}

bool CKambriQueue::Pop(Entry& out)
{
    if (queue_.empty())
        return false;
    out = std::move(queue_.front());
    queue_.pop_front();
    bytes_ -= out.buffer ? out.size : 0;
    if (out.unit != 0)
        taken_ = out.unit;   // audio taken in between leaves the picture under way
    return true;
}

void CKambriQueue::Clear() noexcept
{
    queue_.clear();
    bytes_ = 0;
    taken_ = 0;
    droppedUnit_ = 0;
    wait_.End();
}
