#include "StreamPump.h"

#include <algorithm>
#include <system_error>
#include <utility>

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
        thread_ = std::thread([this] { Live(); });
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

bool StreamPump::JoinOrLeave(std::chrono::steady_clock::time_point deadline, std::shared_ptr<void> keep)
{
    RequestStop();
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id())
        return true;
    void* stream = nullptr;
    {
        std::unique_lock lock(lock_);
        const auto ended = [this] { return finished_.load(std::memory_order_relaxed); };
        changed_.wait_until(lock, deadline, ended);
        // A thread in the api (a camera's stop) goes on once the api returns;
        // only a call to the client may never return, so only there is the
        // thread left.
        changed_.wait(lock, [&] { return ended() || inClient_; });
        if (!ended()) {
            stream = std::exchange(stream_, nullptr);
            keep_ = std::move(keep);
            thread_.detach();
        }
    }
    if (!thread_.joinable()) {
        if (stream != nullptr) {
            api_.Stop(stream);
            api_.Destroy(stream);
        }
        return false;
    }
    thread_.join();
    return true;
}

template <typename Call>
void StreamPump::ToClient(Call&& call)
{
    {
        std::lock_guard lock(lock_);
        inClient_ = true;
    }
    changed_.notify_all();
    call();
    std::lock_guard lock(lock_);
    inClient_ = false;
}

void StreamPump::Live()
{
    Run();
    std::shared_ptr<void> keep;
    {
        std::lock_guard lock(lock_);
        finished_.store(true, std::memory_order_release);
        keep = std::move(keep_);
        changed_.notify_all();
    }
    // A left thread's last step: nothing of the pump is touched after it.
    keep.reset();
}

void StreamPump::Run()
{
    stream_ = api_.Create(frame_, settings_.url.c_str(), settings_.user.c_str(), settings_.password.c_str(),
                          settings_.method, settings_.output, settings_.channel, settings_.port);
    if (stream_ != nullptr && api_.Start(stream_) == 0) {
        ToClient([this] { client_.StreamStarted(); });
        const VK_HANDLE handles[2] = {stop_, frame_};
        // A failed wait (a closed handle) ends the loop like a stop.
        while (VkWaitForMultipleObjects(2, handles, 0, VK_INFINITE) == VK_WAIT_OBJECT_0 + 1)
            OnFrameSignalled();
    }
    DestroyStream();
    ToClient([this] { client_.StreamEnded(); });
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
        ToClient([&] { client_.VideoFrame(PumpFrame{type, data, size, buffer_.size(), width_, height_, layout}); });
    } else if (IsAudioType(type)) {
        ToClient([&] { client_.AudioFrame(type, data, size, isAudio); });
    } else if (type == kStreamEventResolution) {
        width_ = 0;
        height_ = 0;
        api_.GetResolution(stream_, &width_, &height_);
        ToClient([this] { client_.PictureSizeChanged(width_, height_); });
    } else if (type == kStreamEventDisconnect) {
        DestroyStream();
        ToClient([this] { client_.StreamLost(); });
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
