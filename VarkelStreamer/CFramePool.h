// A stream's spare frame records with their data blocks. Reusing them keeps
// the allocator from returning the freed top of the heap (or a large block's
// mapping) to the system after every frame, only to fault the pages back in
// for the next one. Bounded in records and bytes; any thread.
//
// Decoded pictures have spares of their own: blocks of the stream's current
// picture size, as many as the delivered queue keeps whatever their size, so
// that 4K and 12 MP pictures (beyond the byte bound alone) are reused too.
// The pool only keeps blocks that were in use at once, so it never raises the
// stream's peak; a new picture size frees the spares of the old one.
#pragma once

#include "StreamFrame.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace varkel::streamer {

class CFramePool {
public:
    static constexpr size_t kKeptFrames = 32;
    static constexpr size_t kKeptBytes = 32u * 1024 * 1024;
    // Picture spares: at most this many blocks, and these bytes together.
    static constexpr size_t kKeptPictures = kDeliveredPictures;
    static constexpr size_t kKeptPictureBytes = 128u * 1024 * 1024;

    CFramePool() = default;
    CFramePool(const CFramePool&) = delete;
    CFramePool& operator=(const CFramePool&) = delete;

    // A fresh record (type 205, size 0) whose block holds at least `bytes`
    // bytes, or no block for 0. Null when memory runs out.
    FramePtr Take(size_t bytes) noexcept;
    // A fresh record for a decoded picture: a spare picture block, else a
    // block of the current picture size (none while that is not known).
    FramePtr TakePicture() noexcept;
    // Keeps the record and its block for a later Take while the bounds allow;
    // frees it otherwise.
    void Give(FramePtr frame) noexcept;
    // The size of the stream's decoded pictures now. A change frees the
    // spares of the old size.
    void SetPictureBytes(size_t bytes) noexcept;
    // Frees every spare (the stream stopped).
    void Release() noexcept;

    size_t KeptCount() const;
    size_t KeptPictures() const;
    // TakePicture calls that found no spare.
    uint64_t PictureMisses() const;

private:
    // The smallest kept block of at least `bytes` (not a picture spare), or null.
    FramePtr TakeLocked(size_t bytes) noexcept;
    // A block that holds one picture of the current size and no more than
    // Take would have made for it.
    bool PictureBlockLocked(size_t capacity) const noexcept;

    mutable std::mutex lock_;
    std::vector<FramePtr> kept_;
    size_t keptBytes_ = 0;
    std::vector<FramePtr> pictures_;
    size_t pictureBytes_ = 0;
    uint64_t pictureMisses_ = 0;
};

} // namespace varkel::streamer
