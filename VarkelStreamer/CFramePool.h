// A stream's spare frame records with their data blocks. Reusing them keeps
// the allocator from returning the freed top of the heap (or a large block's
// mapping) to the system after every frame, only to fault the pages back in
// for the next one. Bounded in records and bytes; any thread.
#pragma once

#include "StreamFrame.h"

#include <mutex>
#include <vector>

namespace varkel::streamer {

class CFramePool {
public:
    static constexpr size_t kKeptFrames = 32;
    static constexpr size_t kKeptBytes = 32u * 1024 * 1024;

    CFramePool() = default;
    CFramePool(const CFramePool&) = delete;
    CFramePool& operator=(const CFramePool&) = delete;

    // A fresh record (type 205, size 0) whose block holds at least `bytes`
    // bytes, or no block for 0. Null when memory runs out.
    FramePtr Take(size_t bytes) noexcept;
    // Keeps the record and its block for a later Take while the bounds allow;
    // frees it otherwise.
    void Give(FramePtr frame) noexcept;

    size_t KeptCount() const;

private:
    mutable std::mutex lock_;
    std::vector<FramePtr> kept_;
    size_t keptBytes_ = 0;
};

} // namespace varkel::streamer
