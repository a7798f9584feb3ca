// The parameters a stream keeps from its create call. The window and event
// may be replaced while the stream delivers, so they are atomic.
#pragma once

#include "VarkelStreamer.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace varkel::streamer {

struct StreamParams {
    std::string url;
    std::string user;
    std::string password;
    int32_t method = -1;
    int32_t output = 255;
    int32_t channel = 0;
    int32_t httpCodec = 3;
    int32_t port = 0;
};

class CBaseStream {
public:
    CBaseStream() = default;
    virtual ~CBaseStream() = default;
    CBaseStream(const CBaseStream&) = delete;
    CBaseStream& operator=(const CBaseStream&) = delete;

    // Stores the parameters and the window and event to notify.
    virtual void SetParams(VK_HWND window, VK_HANDLE event, const StreamParams& params);
    // Stores the parameters and the callback that receives every delivery.
    virtual void SetParamsEx(uintptr_t userValue, STREAM_FRAME_CALLBACK callback, const StreamParams& params);

    const StreamParams& Params() const noexcept { return params_; }
    void SetNotify(VK_HWND window, VK_HANDLE event) noexcept
    {
        window_.store(window, std::memory_order_relaxed);
        event_.store(event, std::memory_order_relaxed);
    }
    VK_HWND Window() const noexcept { return window_.load(std::memory_order_relaxed); }
    VK_HANDLE Event() const noexcept { return event_.load(std::memory_order_relaxed); }
    uintptr_t UserValue() const noexcept { return userValue_; }
    STREAM_FRAME_CALLBACK Callback() const noexcept { return callback_; }

protected:
    StreamParams params_;   // set once by the create call, before any thread runs

private:
    std::atomic<VK_HWND> window_{nullptr};
    std::atomic<VK_HANDLE> event_{nullptr};
    uintptr_t userValue_ = 0;
    STREAM_FRAME_CALLBACK callback_ = nullptr;
};

} // namespace varkel::streamer
