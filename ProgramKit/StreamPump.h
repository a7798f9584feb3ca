// Plays one camera stream on a thread of its own, with no window: creates and
// starts the stream with a frame event, then reads one frame per wake and
// hands it to its client by type. Stopping only signals; the pump stops and
// destroys its own stream, so the caller (a window thread) never waits for a
// camera, and a new pump may start while an old one is still ending.
//
// A stop reaches the thread only between calls to its client. A client that
// never returns (a sound device that takes nothing) would keep a join waiting
// for ever: its owner leaves such a thread to end alone instead (JoinOrLeave).
#pragma once

#include "StreamApi.h"
#include "StreamPumpClient.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varkel::programs {

class StreamPump {
public:
    struct Settings {
        std::string url;        // RTSP URL, or the camera's address for method 2
        std::string user;
        std::string password;
        int32_t method = 1;     // 0 RTSP over UDP, 1 RTSP over TCP, 2 HTTP multipart
        int32_t output = 0;     // 0 planar YUV 4:2:0, 1 bottom-up BGR24
        int32_t channel = 0;
        int32_t port = 80;
        // Frames larger than this many bytes are not read: the queue is
        // flushed instead. 0: no bound.
        uint32_t maxFrameBytes = 0;
    };

    // The client and the api must outlive the pump.
    StreamPump(Settings settings, StreamPumpClient& client, StreamApi& api = KitStreamApi());
    // Asks the thread to stop and waits for it.
    ~StreamPump();
    StreamPump(const StreamPump&) = delete;
    StreamPump& operator=(const StreamPump&) = delete;

    // Starts the thread; false when its events or the thread cannot be made.
    // Once only.
    bool Start();
    // Signals the thread to stop and returns at once; any thread, any time.
    void RequestStop() noexcept;
    // Waits until the thread has ended (returns at once when none runs).
    void Join();
    // Asks the thread to stop and waits as Join does; but once `deadline` has
    // passed with the thread in a call to its client, leaves it to end alone
    // instead: stops and destroys its stream here (the camera's wait a join
    // would have had), and detaches the thread, which calls the api no more
    // and holds `keep` (whatever it still uses: its client, this pump) until
    // it leaves. True when joined.
    bool JoinOrLeave(std::chrono::steady_clock::time_point deadline, std::shared_ptr<void> keep);
    // True once the thread has destroyed its stream and left.
    bool Finished() const noexcept { return finished_.load(std::memory_order_acquire); }

private:
    // The thread's whole life: Run, then its end told to a waiter, or
    // `keep` released when it was left.
    void Live();
    void Run();
    // Makes one call to the client, marked as such for JoinOrLeave.
    template <typename Call>
    void ToClient(Call&& call);
    void OnFrameSignalled();
    bool ReadOne();
    void Dispatch(uint32_t type, uint8_t* data, uint32_t size, bool isAudio);
    void DestroyStream();

    const Settings settings_;
    StreamPumpClient& client_;
    StreamApi& api_;
    VK_HANDLE stop_ = nullptr;    // auto-reset
    VK_HANDLE frame_ = nullptr;   // manual-reset, set by the engine
    std::thread thread_;
    std::atomic<bool> finished_{false};   // written under lock_
    std::mutex lock_;
    std::condition_variable changed_;   // finished_ or inClient_ changed
    bool inClient_ = false;              // guarded
    std::shared_ptr<void> keep_;         // guarded; set when the thread is left
    // The pump thread's own state; stream_ is taken under lock_ by a
    // JoinOrLeave while the thread is in its client.
    void* stream_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    std::vector<uint8_t> buffer_;
};

} // namespace varkel::programs
