// The session's frame queue between the event loop and the delivery thread,
// bounded in frames and bytes. Past a bound whole pictures go, never a part
// of one: the oldest H.264 picture with all its units (the picture whose
// units the delivery thread has begun to take is finished first), then the
// pictures behind it up to the next place a decoder can resume
// (h264::OpensPicture and h264::KeyWait: the rule the streaming library
// uses); while none has come, every picture pushed until one does or the
// bounded wait ends. Other frames (audio, JPEG, MPEG-4, lost frames) go one
// by one, oldest first; they are no part of any picture, so audio between a
// picture's packets neither splits it nor ends the picture being taken.
#pragma once

#include "H264Pictures.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

class CKambriQueue {
public:
    struct Entry {
        uint32_t size = 0;
        std::unique_ptr<uint8_t[]> buffer;   // header and frame; null for a lost frame
        uint64_t unit = 0;                    // H.264 picture, numbered; 0 stands alone
        bool first = false;                   // the picture's first slice
        bool key = false;                     // with first: a decoder can resume there
    };

    CKambriQueue(size_t maxFrames, size_t maxBytes) noexcept : maxFrames_(maxFrames), maxBytes_(maxBytes) {}

    // Applies the bounds, then appends (or drops the frame, when its picture
    // was dropped or a place to resume is awaited). Not thread-safe: the
    // session holds its lock.
    void Push(std::unique_ptr<uint8_t[]> buffer, uint32_t size);
    // The oldest entry; false when empty.
    bool Pop(Entry& out);
    bool Empty() const noexcept { return queue_.empty(); }
    size_t Count() const noexcept { return queue_.size(); }
    size_t Bytes() const noexcept { return bytes_; }
    uint64_t DroppedPictures() const noexcept { return droppedPictures_; }
    void Clear() noexcept;

private:
    bool Full(uint32_t incoming) const noexcept;
    // Numbers the picture of an H.264 frame and marks its first slice.
    void Classify(Entry& e);
    // Drops the oldest picture (and those up to the next key); false when
    // nothing may go.
    bool DropOldest();
    void EraseUnit(size_t from, uint64_t unit);

    const size_t maxFrames_;
    const size_t maxBytes_;
    std::deque<Entry> queue_;
    size_t bytes_ = 0;
    uint64_t taken_ = 0;          // unit of the entry taken last
    uint64_t droppedUnit_ = 0;    // the newest picture dropped
    uint64_t droppedPictures_ = 0;
    varkel::h264::KeyWait wait_;
    // Picture numbering of the H.264 frames (the pushing thread).
    uint64_t units_ = 0;
    bool hasSlice_ = false;
    bool sps_ = false;
    bool recovery_ = false;
    uint32_t time_ = 0;
};
