#include "CFramePool.h"

#include <new>

namespace varkel::streamer {
namespace {

// New blocks are rounded up, so frames that grow a little still fit.
constexpr size_t kBlockGrain = 4096;

} // namespace

FramePtr CFramePool::Take(size_t bytes) noexcept
{
    FramePtr frame;
    if (bytes != 0) {
        std::lock_guard<std::mutex> lock(lock_);
        // The smallest block that fits; of equal ones the last given, whose
        // bytes are most likely still in the cache.
        size_t best = kept_.size();
        for (size_t i = kept_.size(); i-- > 0;) {
            if (kept_[i]->capacity >= bytes && (best == kept_.size() || kept_[i]->capacity < kept_[best]->capacity))
                best = i;
        }
        if (best != kept_.size()) {
            frame = std::move(kept_[best]);
            kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
            keptBytes_ -= frame->capacity;
        }
    }
    try {
        if (!frame) {
            frame = std::make_unique<StreamFrame>();
            if (bytes != 0) {
                const size_t capacity = bytes > SIZE_MAX - kBlockGrain ? bytes : (bytes + kBlockGrain - 1) / kBlockGrain * kBlockGrain;
                frame->data = std::make_unique_for_overwrite<uint8_t[]>(capacity);
                frame->capacity = capacity;
            }
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    frame->type = kInternalEmpty;
    frame->size = 0;
    frame->rtpClockRate = 0;
    frame->rtpTimestamp = 0;
    frame->unit = 0;
    frame->picture = false;
    frame->key = false;
    return frame;
}

void CFramePool::Give(FramePtr frame) noexcept
{
    if (!frame || !frame->data || frame->capacity == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(lock_);
        if (kept_.size() < kKeptFrames && frame->capacity <= kKeptBytes - keptBytes_) {
            try {
                keptBytes_ += frame->capacity;
                kept_.push_back(std::move(frame));
                return;
            } catch (const std::bad_alloc&) {
                keptBytes_ -= frame->capacity;
            }
        }
    }
    // frame is freed here, outside the lock
}

size_t CFramePool::KeptCount() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return kept_.size();
}

} // namespace varkel::streamer
