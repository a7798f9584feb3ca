// Helpers shared by the message window and event tests.
#pragma once

#include <poll.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "VarkelPlatform.h"

namespace varkel::test {

struct WindowDestroyer {
    void operator()(VkWindow_* hwnd) const { VkDestroyWindow(hwnd); }
};
using WindowPtr = std::unique_ptr<VkWindow_, WindowDestroyer>;

struct EventCloser {
    void operator()(VkEvent_* event) const { VkCloseHandle(event); }
};
using EventPtr = std::unique_ptr<VkEvent_, EventCloser>;

inline EventPtr MakeEvent(bool manualReset, bool initialState)
{
    return EventPtr(VkCreateEvent(manualReset ? 1 : 0, initialState ? 1 : 0));
}

inline bool Readable(int fd, int timeoutMs = 0)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN) != 0;
}

// Waits (bounded, so a fault fails instead of hanging) until fd is readable.
inline bool WaitReadable(int fd) { return Readable(fd, 10000); }

// A window created and pumped by its own owner thread until it is destroyed.
class PumpThread {
public:
    PumpThread(VK_WNDPROC proc, void* user)
    {
        std::promise<VK_HWND> created;
        std::future<VK_HWND> handle = created.get_future();
        thread_ = std::thread([proc, user, created = std::move(created)]() mutable {
            VK_HWND hwnd = VkCreateMessageWindow(proc, user);
            created.set_value(hwnd);
            while (hwnd && VkDispatchMessages(hwnd, VK_INFINITE) >= 0) {
            }
        });
        hwnd_ = handle.get();
    }
    ~PumpThread()
    {
        VkDestroyWindow(hwnd_);
        thread_.join();
    }
    PumpThread(const PumpThread&) = delete;
    PumpThread& operator=(const PumpThread&) = delete;

    VK_HWND hwnd() const { return hwnd_; }

private:
    std::thread thread_;
    VK_HWND hwnd_ = nullptr;
};

// Names parameterised cases after their `name` field.
struct CaseNameFn {
    template <class Info>
    std::string operator()(const Info& param) const { return param.param.name; }
};
inline constexpr CaseNameFn CaseName{};

inline std::chrono::milliseconds ElapsedSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

} // namespace varkel::test
