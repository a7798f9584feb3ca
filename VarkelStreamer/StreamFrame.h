// One queued frame or stream event, and the frame-type classes every part of
// the engine shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace varkel::streamer {

// Zero bytes behind every pushed frame: libavcodec may read this far past the
// end of its input.
inline constexpr size_t kInputPadding = 64;
// More than this many entries in a queue and the oldest is dropped (with the
// rest of the picture it belongs to).
inline constexpr size_t kQueueBound = 50;
// The delivered queue also holds at most this many bytes of frame data, but
// keeps the newest kDeliveredPictures pictures whatever their size: a 4K or
// 12 MP BGR picture is near the byte bound alone.
inline constexpr size_t kDeliveredByteBound = 24u * 1024 * 1024;
inline constexpr size_t kDeliveredPictures = 3;
// Records of one picture beyond this count are not a picture: a queue may cut
// such a run rather than let it grow.
inline constexpr size_t kMaxUnitRecords = 4 * kQueueBound;
// Video frames above this size are logged as suspicious.
inline constexpr uint32_t kLargeFrame = 1000000;

enum : uint32_t {
    kFrameAudio = 0,
    kFrameMjpeg = 1,
    kFrameSps = 2,
    kFramePps = 3,
    kFrameI = 4,
    kFrameP = 5,
    kFrameVos = 6,
    kFrameVop = 7,
    kFramePcma = 100,
    kFramePcmu = 101,
    kFrameAudioOther = 102,
    kEventResolution = 200,
    kEventDisconnect = 201,
    kEventReserved = 202,
    kEventUnsupported = 203,
    kInternalLost = 204,
    kInternalEmpty = 205,
    // The source's video ended: the picture under way is complete. Never delivered.
    kInternalEnd = 206,
};

inline bool IsVideo(uint32_t type) noexcept { return type >= 1 && type <= 7; }
inline bool IsAudio(uint32_t type) noexcept { return type == 0 || (type >= 100 && type <= 102); }
inline bool IsStreamEvent(uint32_t type) noexcept { return type >= 200 && type <= 203; }

using ByteSpan = std::span<const uint8_t>;

struct StreamFrame {
    uint32_t type = kInternalEmpty;
    uint32_t size = 0;                  // data bytes (the block may be longer)
    std::unique_ptr<uint8_t[]> data;    // null for events and lost frames
    size_t capacity = 0;                // bytes of the block at data
    uint32_t rtpClockRate = 0;
    uint32_t rtpTimestamp = 0;
    // The source marked the record as the last of its picture (the RTP
    // marker bit); whether that is so is judged where pictures are gathered.
    bool marked = false;
    // The picture (access unit) the record belongs to, numbered per stream;
    // 0 for records that stand alone (audio, events, lost frames).
    uint64_t unit = 0;
    // The record holds the first slice (VOP, JPEG) of its picture; key: of a
    // picture a decoder can start from. Set where the records are inspected
    // (frame thread); the delivered queue drops up to the next key picture.
    bool picture = false;
    bool key = false;

    ByteSpan Bytes() const noexcept { return data ? ByteSpan(data.get(), size) : ByteSpan(); }
};

using FramePtr = std::unique_ptr<StreamFrame>;

} // namespace varkel::streamer
