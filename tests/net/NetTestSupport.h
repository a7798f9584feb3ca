// Helpers of the socket-service tests: a message window pumped by its own
// thread that records what the servers announce (reading each record through
// the getters inside its handler, as the programs do), free loopback ports,
// and bounded waits.
#pragma once

#include "VarkelCtrl.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace varkel::nettest {

inline in_addr Loopback()
{
    in_addr a{};
    a.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A port that was free a moment ago (the kernel's choice for type).
inline int32_t FreePort(int type)
{
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr = Loopback();
    ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    socklen_t len = sizeof sa;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len);
    ::close(fd);
    return ntohs(sa.sin_port);
}

// A port that was free a moment ago for UDP and TCP alike, and the next one
// for TCP, for a peer such as a SIP user agent that listens on all three.
// It lies below the kernel's range for ephemeral ports, so the other tests'
// own sockets, which take ports from that range, cannot take it meanwhile.
inline int32_t FreeUdpAndTcpPort()
{
    const auto bindable = [](int type, int32_t port) {
        const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_addr = Loopback();
        sa.sin_port = htons(static_cast<uint16_t>(port));
        const bool free = ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
        ::close(fd);
        return free;
    };
    int32_t low = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    const int32_t first = 10000;
    const int32_t span = std::max<int32_t>(low - 1 - first, 1);
    std::random_device random;
    for (;;) {
        const int32_t port = first + static_cast<int32_t>(random() % static_cast<uint32_t>(span));
        if (bindable(SOCK_DGRAM, port) && bindable(SOCK_STREAM, port) && bindable(SOCK_STREAM, port + 1))
            return port;
    }
}

// True once a UDP socket is bound to the port on this host; given an IPv4
// address, only a socket that keeps that address from binding the port (on
// that address or on all) counts. Reads the kernel's table rather than
// probing with a bind of its own, which could take the port from a server
// that has not bound it yet.
inline bool UdpPortBound(uint16_t port, const char* address = nullptr)
{
    in_addr only{};
    if (address != nullptr && ::inet_pton(AF_INET, address, &only) != 1)
        return true;
    std::ifstream table("/proc/net/udp");
    std::string line;
    char wanted[8];
    std::snprintf(wanted, sizeof wanted, ":%04X", port);
    // The table writes an address as the hex of its 32-bit value in memory.
    char exact[16];
    char any[16];
    std::snprintf(exact, sizeof exact, "%08X%s", only.s_addr, wanted);
    std::snprintf(any, sizeof any, "%08X%s", 0u, wanted);
    std::getline(table, line);   // the column names
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local;
        fields >> slot >> local;
        if (local.size() <= 5 || local.compare(local.size() - 5, 5, wanted) != 0)
            continue;
        if (address == nullptr || local == exact || local == any)
            return true;
    }
    return false;
}

// Polls cond every 5 ms for up to limit; true once it holds.
template <typename Cond>
bool WaitUntil(Cond cond, std::chrono::milliseconds limit = std::chrono::seconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Stops a server, from this thread or another one, and waits (bounded) until
// the clean-up thread has deleted every server of its kind; true once it has.
inline bool StopAndWaitDeleted(void* server, VARKEL_RESULT (*stop)(void*), size_t (*remaining)(),
                               bool fromOtherThread, VARKEL_RESULT* result)
{
    if (fromOtherThread)
        std::thread([&] { *result = stop(server); }).join();
    else
        *result = stop(server);
    return WaitUntil([&] { return remaining() == 0; });
}

// What one message carried, and what the getters gave inside its handler.
struct Announcement {
    uint32_t message = 0;
    uintptr_t server = 0;
    intptr_t code = 0;
    VARKEL_RESULT getterResult = -1;
    std::string address;
    std::string fileName;
    std::vector<uint8_t> data;      // trigger image, fetched with the two-call form
    bool pointerMatches = false;    // GetTriggerPointer gave the same bytes
    int32_t facility = -1;
    int32_t severity = -1;
    std::string text;               // syslog text
};

class WindowRecorder {
public:
    WindowRecorder()
    {
        std::promise<VK_HWND> created;
        auto handle = created.get_future();
        pump_ = std::thread([this, created = std::move(created)]() mutable {
            VK_HWND hwnd = VkCreateMessageWindow(&WindowRecorder::Proc, this);
            created.set_value(hwnd);
            while (hwnd && VkDispatchMessages(hwnd, VK_INFINITE) >= 0) {
            }
        });
        hwnd_ = handle.get();
    }
    ~WindowRecorder()
    {
        Release();
        VkDestroyWindow(hwnd_);
        pump_.join();
    }
    WindowRecorder(const WindowRecorder&) = delete;
    WindowRecorder& operator=(const WindowRecorder&) = delete;

    VK_HWND hwnd() const { return hwnd_; }

    // While held, the handler of the next record message waits for Release
    // before it reads the record.
    void Hold()
    {
        std::lock_guard<std::mutex> lock(mu_);
        held_ = true;
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mu_);
        held_ = false;
        cv_.notify_all();
    }
    // True once a handler is waiting in Hold.
    bool WaitHandlerBlocked()
    {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [this] { return blocked_; });
    }
    // Called inside the handler after the getters ran.
    void OnRecord(std::function<void(const Announcement&)> hook)
    {
        std::lock_guard<std::mutex> lock(mu_);
        hook_ = std::move(hook);
    }

    bool WaitCount(size_t n, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(mu_);
        return cv_.wait_for(lock, limit, [&] { return seen_.size() >= n; });
    }
    std::vector<Announcement> Seen()
    {
        std::lock_guard<std::mutex> lock(mu_);
        return seen_;
    }

private:
    static intptr_t Proc(VK_HWND, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user)
    {
        static_cast<WindowRecorder*>(user)->Handle(msg, wParam, lParam);
        return 0;
    }

    void Handle(uint32_t msg, uintptr_t wParam, intptr_t lParam)
    {
        Announcement a;
        a.message = msg;
        a.server = wParam;
        a.code = lParam;
        std::function<void(const Announcement&)> hook;
        {
            std::unique_lock<std::mutex> lock(mu_);
            if (lParam == VARKEL_SERVER_RECORD && held_) {
                blocked_ = true;
                cv_.notify_all();
                cv_.wait(lock, [this] { return !held_; });
                blocked_ = false;
            }
            hook = hook_;
        }
        void* server = reinterpret_cast<void*>(wParam);
        if (lParam == VARKEL_SERVER_RECORD && msg == WM_TRIGGER_SERVER_EVENT)
            ReadTrigger(server, a);
        if (lParam == VARKEL_SERVER_RECORD && msg == WM_SYSLOG_SERVER_EVENT)
            ReadSyslog(server, a);
        if (hook)
            hook(a);
        std::lock_guard<std::mutex> lock(mu_);
        seen_.push_back(std::move(a));
        cv_.notify_all();
    }

    static void ReadTrigger(void* server, Announcement& a)
    {
        char address[20] = {};
        char name[500] = {};
        int32_t length = -1;
        a.getterResult = VARKEL_GetTriggerImage(server, address, name, &length, nullptr);
        if (a.getterResult != VARKEL_SUCCESS || length < 0)
            return;
        a.address = address;
        a.fileName = name;
        a.data.assign(static_cast<size_t>(length), 0);
        int32_t again = -1;
        VARKEL_GetTriggerImage(server, nullptr, nullptr, &again, a.data.data());
        void* bytes = nullptr;
        int32_t pointerLength = -1;
        VARKEL_GetTriggerPointer(server, nullptr, nullptr, &pointerLength, &bytes);
        a.pointerMatches = again == length && pointerLength == length && bytes != nullptr &&
                           std::equal(a.data.begin(), a.data.end(), static_cast<const uint8_t*>(bytes));
    }

    static void ReadSyslog(void* server, Announcement& a)
    {
        char sender[30] = {};
        int32_t length = -1;
        char* text = nullptr;
        a.getterResult = VARKEL_GetSyslogData(server, sender, &a.facility, &a.severity, &length, &text);
        if (a.getterResult != VARKEL_SUCCESS || text == nullptr || length < 0)
            return;
        a.address = sender;
        a.text.assign(text, static_cast<size_t>(length));
    }

    std::mutex mu_;
    std::condition_variable cv_;
    bool held_ = false;
    bool blocked_ = false;
    std::function<void(const Announcement&)> hook_;
    std::vector<Announcement> seen_;
    std::thread pump_;
    VK_HWND hwnd_ = nullptr;
};

} // namespace varkel::nettest
