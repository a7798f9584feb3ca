/*
 * Hands out frame records and takes them back, so that their blocks are reused. Take searches the
 * general spares, TakePicture tries the picture spares before those, and Give puts a returned
 * record in one list or the other, or lets it go. SetPictureBytes sets which blocks count as
 * picture spares. One mutex guards both lists and their counters; new blocks are allocated after
 * it is released.
 */
#include "CFramePool.h"

#include <new>
#include <utility>

namespace varkel::streamer {
namespace {

// New blocks are rounded up, so frames that grow a little still fit.
constexpr size_t kBlockGrain = 4096;

size_t RoundedBlock(size_t bytes) noexcept
{
    // Rounds 5000 up to 8192 and leaves 4096 as it is; near SIZE_MAX the sum would wrap, so the
    // size is returned unrounded.
    return bytes > SIZE_MAX - kBlockGrain ? bytes : (bytes + kBlockGrain - 1) / kBlockGrain * kBlockGrain;
}

// The record as new, with a block of `bytes` made for it when it has none.
FramePtr Fresh(FramePtr frame, size_t bytes) noexcept
{
    try {
        if (!frame) {
            frame = std::make_unique<StreamFrame>();
            if (bytes != 0) {
                const size_t capacity = RoundedBlock(bytes);
                frame->data = std::make_unique_for_overwrite<uint8_t[]>(capacity);
                frame->capacity = capacity;
            }
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // A reused record keeps its block with the old bytes in it; only the fields describing them
    // are reset.
    frame->type = kInternalEmpty;
    frame->size = 0;
    frame->rtpClockRate = 0;
    frame->rtpTimestamp = 0;
    frame->marked = false;
    frame->unit = 0;
    frame->picture = false;
    frame->key = false;
    return frame;
}

} // namespace

FramePtr CFramePool::TakeLocked(size_t bytes) noexcept
{
    if (bytes == 0)
        return nullptr;
    // The smallest block that fits; of equal ones the last given, whose
    // bytes are most likely still in the cache.
    size_t best = kept_.size();
    for (size_t i = kept_.size(); i-- > 0;) {
        if (kept_[i]->capacity >= bytes && (best == kept_.size() || kept_[i]->capacity < kept_[best]->capacity))
            best = i;
    }
    if (best == kept_.size())
        return nullptr;
    FramePtr frame = std::move(kept_[best]);
    kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
    keptBytes_ -= frame->capacity;
    return frame;
}

FramePtr CFramePool::Take(size_t bytes) noexcept
{
    FramePtr frame;
    {
        std::lock_guard<std::mutex> lock(lock_);
        frame = TakeLocked(bytes);
    }
    return Fresh(std::move(frame), bytes);
}

FramePtr CFramePool::TakePicture() noexcept
{
    FramePtr frame;
    size_t bytes = 0;
    {
        std::lock_guard<std::mutex> lock(lock_);
        bytes = pictureBytes_;
        if (!pictures_.empty()) {
            frame = std::move(pictures_.back());
            pictures_.pop_back();
        } else {
            frame = TakeLocked(bytes);
        }
        if (!frame)
            ++pictureMisses_;
    }
    return Fresh(std::move(frame), bytes);
}

bool CFramePool::PictureBlockLocked(size_t capacity) const noexcept
{
    // For pictures of 3110400 bytes this accepts capacities from 3110400 to 3112960, which is 760
    // grains.
    return pictureBytes_ != 0 && capacity >= pictureBytes_ && capacity <= RoundedBlock(pictureBytes_);
}

void CFramePool::Give(FramePtr frame) noexcept
{
    if (!frame || !frame->data || frame->capacity == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(lock_);
        try {
            // The byte bound is checked as if all the spares had this capacity: a block of
            // 36000000 bytes passes it with two kept (134217728 / 3 = 44739242) but not with three
            // (33554432).
            if (PictureBlockLocked(frame->capacity) && pictures_.size() < kKeptPictures &&
                frame->capacity <= kKeptPictureBytes / (pictures_.size() + 1)) {
                pictures_.push_back(std::move(frame));
                return;
            }
            // keptBytes_ never exceeds kKeptBytes, so the subtraction cannot wrap.
            if (kept_.size() < kKeptFrames && frame->capacity <= kKeptBytes - keptBytes_) {
                kept_.push_back(std::move(frame));
                // Added after the push, so a push that throws leaves the total right; frame is
                // empty by now, hence back().
                keptBytes_ += kept_.back()->capacity;
                return;
            }
        } catch (const std::bad_alloc&) {
        }
    }
    // frame is freed here, outside the lock
}

void CFramePool::SetPictureBytes(size_t bytes) noexcept
{
    std::vector<FramePtr> old;   // freed outside the lock
    std::lock_guard<std::mutex> lock(lock_);
    if (bytes == pictureBytes_)
        return;
    // Blocks of the old size still in use are judged against the new one when they reach Give.
    pictureBytes_ = bytes;
    old.swap(pictures_);
}

void CFramePool::Release() noexcept
{
    // Declared before the lock, so the blocks are freed after it is released; pictureBytes_ stays,
    // and later pictures can be kept again.
    std::vector<FramePtr> kept;
    std::vector<FramePtr> pictures;
    std::lock_guard<std::mutex> lock(lock_);
    kept.swap(kept_);
    pictures.swap(pictures_);
    keptBytes_ = 0;
}

size_t CFramePool::KeptCount() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return kept_.size() + pictures_.size();
}

size_t CFramePool::KeptPictures() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return pictures_.size();
}

uint64_t CFramePool::PictureMisses() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return pictureMisses_;
}

} // namespace varkel::streamer
