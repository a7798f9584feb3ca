#include "StreamPump.h"

#include <algorithm>
#include <system_error>

namespace varkel::programs {
namespace {

constexpr uint32_t kStreamEventResolution = 200;
constexpr uint32_t kStreamEventDisconnect = 201;
constexpr uint32_t kStreamEventOverflow = 202;
constexpr int32_t kOutputRaw = 255;

bool IsVideo(uint32_t type)
{
    return type >= 1 && type <= 7;
}

bool IsAudioType(uint32_t type)
{
    return type == 0 || (type >= 100 && type <= 102);
}

} // namespace

StreamPump::StreamPump(Settings settings, StreamPumpClient& client, StreamApi& api)
    : settings_(std::move(settings)), client_(client), api_(api)
{
}

StreamPump::~StreamPump()
{
    RequestStop();
    Join();
    if (stop_ != nullptr)
        VkCloseHandle(stop_);
    if (frame_ != nullptr)
        VkCloseHandle(frame_);
}

bool StreamPump::Start()
{
    if (thread_.joinable() || stop_ != nullptr)
        return false;
    stop_ = VkCreateEvent(0, 0);
    frame_ = VkCreateEvent(1, 0);
    if (stop_ == nullptr || frame_ == nullptr)
        return false;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void StreamPump::RequestStop() noexcept
{
    if (stop_ != nullptr)
        VkSetEvent(stop_);
}

void StreamPump::Join()
{
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

void StreamPump::Run()
{
    stream_ = api_.Create(frame_, settings_.url.c_str(), settings_.user.c_str(), settings_.password.c_str(),
                          settings_.method, settings_.output, settings_.channel, settings_.port);
    if (stream_ != nullptr && api_.Start(stream_) == 0) {
        client_.StreamStarted();
        const VK_HANDLE handles[2] = {stop_, frame_};
        // A failed wait (a closed handle) ends the loop like a stop.
        while (VkWaitForMultipleObjects(2, handles, 0, VK_INFINITE) == VK_WAIT_OBJECT_0 + 1)
            OnFrameSignalled();
    }
    DestroyStream();
    client_.StreamEnded();
    finished_.store(true, std::memory_order_release);
}

void StreamPump::OnFrameSignalled()
{
    if (ReadOne())
        return;
    VkResetEvent(frame_);
    // The engine sets the event after it queues a frame; one queued between
    // the empty read and the reset would otherwise wait for the next frame,
    // and a lost stream (201) for ever. Look again after the reset.
    uint32_t queued = 0;
    if (stream_ != nullptr && api_.GetQueuedFrameCount(stream_, &queued) == 0 && queued > 0 && ReadOne())
        VkSetEvent(frame_);   // more may wait behind it
}

bool StreamPump::ReadOne()
{
    if (stream_ == nullptr)
        return false;
    if (width_ == 0 || height_ == 0)
        api_.GetResolution(stream_, &width_, &height_);
    uint32_t type = 0;
    uint32_t size = 0;
    if (api_.GetFrameSize(stream_, &type, &size) != 0)
        return false;
    if (settings_.maxFrameBytes != 0 && size > settings_.maxFrameBytes) {
        api_.FlushQueuedFrames(stream_);
        return true;
    }
    // Zeroed padding behind every frame lets the converter read past the
    // last row without a copy.
    buffer_.resize(size_t{size} + kFramePadding);
    std::fill(buffer_.end() - kFramePadding, buffer_.end(), 0);
    uint8_t isAudio = 0;
    if (api_.GetFrameData(stream_, &type, &size, size == 0 ? nullptr : buffer_.data(), &isAudio) != 0 ||
        size > buffer_.size() - kFramePadding)
        return false;
    Dispatch(type, size == 0 ? nullptr : buffer_.data(), size, isAudio != 0);
    return true;
}

void StreamPump::Dispatch(uint32_t type, uint8_t* data, uint32_t size, bool isAudio)
{
    if (IsVideo(type)) {
        const FrameLayout layout = LayoutOfOutput(settings_.output);
        // A frame decoded before a size change was read is sized for the old
        // picture: drawing or saving it with the new size would read past it.
        if (settings_.output != kOutputRaw &&
            (width_ == 0 || height_ == 0 || FrameBytes(layout, width_, height_) != size))
            return;
        client_.VideoFrame(PumpFrame{type, data, size, buffer_.size(), width_, height_, layout});
    } else if (IsAudioType(type)) {
        client_.AudioFrame(type, data, size, isAudio);
    } else if (type == kStreamEventResolution) {
        width_ = 0;
        height_ = 0;
        api_.GetResolution(stream_, &width_, &height_);
        client_.PictureSizeChanged(width_, height_);
    } else if (type == kStreamEventDisconnect) {
        DestroyStream();
        client_.StreamLost();
    } else if (type == kStreamEventOverflow) {
        uint32_t queued = 0;
        api_.GetQueuedFrameCount(stream_, &queued);
        api_.FlushQueuedFrames(stream_);
    }
}

void StreamPump::DestroyStream()
{
    if (stream_ == nullptr)
        return;
    api_.Stop(stream_);
    api_.Destroy(stream_);
    stream_ = nullptr;
}

} // namespace varkel::programs
