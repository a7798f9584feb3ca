// One event connection: the receiver thread that connects to the camera's
// event port, echoes keep-alives, turns event messages into queued items and
// announces each item to the caller's window and event.
#pragma once

#include "CEventQueue.h"
#include "CSockBase.h"
#include "EventMessage.h"
#include "VarkelPlatform.h"
#include "WakeFd.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace varkel::event {

class CVarkelEventSock : public CSockBase {
public:
    static constexpr int32_t kConnectTimeoutMs = 1000;
    // Silence that ends the connection: no byte for this long, also inside
    // a message; and a keep-alive echo the camera takes no byte of for as long.
    static constexpr int kSilenceMs = 10000;
    // Pause after each message, in which a stop is noticed.
    static constexpr int kMessagePauseMs = 100;

    CVarkelEventSock();
    ~CVarkelEventSock();
    CVarkelEventSock(const CVarkelEventSock&) = delete;
    CVarkelEventSock& operator=(const CVarkelEventSock&) = delete;

    // Stops a running receiver, then starts a new one for this address and
    // port; handle is passed as the wParam of WM_EVENT_NOTIFY. False when no
    // thread could be started.
    bool Start(const std::string& address, uint16_t port, uintptr_t handle, VK_HWND window, VK_HANDLE notifyEvent);
    // Ends the receiver and waits for it; nothing is queued by a stop.
    void Stop() noexcept;

    CEventQueue& Queue() noexcept { return queue_; }
    uint16_t LastCode() const noexcept { return lastCode_.load(); }

private:
    void ReceiveLoop() noexcept;
    // A whole message read into message (header included); false when the
    // connection is to end.
    bool ReceiveMessage(std::vector<uint8_t>& message);
    // False when the connection is to end.
    bool HandleMessage(std::vector<uint8_t>& message);
    void PushItem(int32_t status, const ST_VARKEL_EVENT_INFO* record, const uint8_t* data, size_t length);

    uintptr_t handle_ = 0;
    std::string address_;
    uint16_t port_ = 0;
    VK_HWND window_ = nullptr;
    VK_HANDLE notifyEvent_ = nullptr;
    std::thread thread_;
    varkel::WakeFd wake_;
    std::atomic<bool> stopRequested_{false};
    std::atomic<uint16_t> lastCode_{0};
    CEventQueue queue_;
};

} // namespace varkel::event
