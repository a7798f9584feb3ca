// What a stream pump tells its owner. Every call comes on the pump's own
// thread, one at a time; the data is valid only during the call.
#pragma once

#include "FrameLayout.h"

#include <cstdint>

namespace varkel::programs {

// A decoded picture that fits the stream's current picture size. The data
// is the pump's own buffer: the client may write into it during the call
// (an overlay burnt in before display).
struct PumpFrame {
    uint32_t type = 0;   // 1..7
    uint8_t* data = nullptr;
    uint32_t size = 0;
    size_t readable = 0;   // bytes at data that may be read: size + kFramePadding
    uint32_t width = 0;
    uint32_t height = 0;
    FrameLayout layout = FrameLayout::Yuv420;
};

class StreamPumpClient {
public:
    StreamPumpClient() = default;
    virtual ~StreamPumpClient() = default;
    StreamPumpClient(const StreamPumpClient&) = delete;
    StreamPumpClient& operator=(const StreamPumpClient&) = delete;

    // The stream was created and started: it plays.
    virtual void StreamStarted() {}
    // A decoded picture (types 1..7). Pictures whose size does not fit the
    // picture size the engine reports are never passed on.
    virtual void VideoFrame(const PumpFrame& /*frame*/) {}
    // An audio frame (types 0 and 100..102) with the engine's audio mark.
    virtual void AudioFrame(uint32_t /*type*/, const uint8_t* /*data*/, uint32_t /*size*/, bool /*isAudio*/) {}
    // Event 200: the picture size changed to width x height.
    virtual void PictureSizeChanged(uint32_t /*width*/, uint32_t /*height*/) {}
    // Event 201: the stream is lost; the pump has already stopped and
    // destroyed it and now only waits for its stop.
    virtual void StreamLost() {}
    // Last call: the pump leaves (asked to stop, or the stream could not be
    // created or started); no stream of it exists any more.
    virtual void StreamEnded() {}
};

} // namespace varkel::programs
