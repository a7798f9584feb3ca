#include "CVarkelEventSock.h"

#include "Socket.h"
#include "Thread.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace varkel::event {

namespace {
// A message body is read in pieces of at most this size, so memory grows
// with the bytes that arrive, not with the length the camera announced.
constexpr size_t kReadPiece = 64 * 1024;
} // namespace

CVarkelEventSock::CVarkelEventSock()
{
    if (!wake_.valid())
        throw std::system_error(errno, std::generic_category(), "eventfd");
    SetWakeFd(wake_.fd());
}

CVarkelEventSock::~CVarkelEventSock()
{
    Stop();
}

bool CVarkelEventSock::Start(const std::string& address, uint16_t port, uintptr_t handle, VK_HWND window,
                             VK_HANDLE notifyEvent)
{
    Stop();
    address_ = address;
    port_ = port;
    handle_ = handle;
    window_ = window;
    notifyEvent_ = notifyEvent;
    wake_.Clear();
    // Cleared here, before the thread exists, and never by the thread: a stop
    // that comes while it is still connecting is never forgotten.
    stopRequested_ = false;
    lastCode_ = 0;
    try {
        thread_ = std::thread([this] { ReceiveLoop(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CVarkelEventSock::Stop() noexcept
{
    stopRequested_ = true;
    wake_.Signal();
    if (thread_.joinable())
        thread_.join();
    Close();
    lastCode_ = 0;
}

void CVarkelEventSock::ReceiveLoop() noexcept
{
    varkel::SetCurrentThreadName("VEvent receive");
    if (Connect(address_, port_, kConnectTimeoutMs) != 0)
        return;   // told to nobody: no item ever arrives
    try {
        std::vector<uint8_t> message;
        while (ReceiveMessage(message) && HandleMessage(message)) {
            if (varkel::net::WaitReadable(wake_.fd(), -1, kMessagePauseMs) != varkel::net::WaitResult::Timeout)
                break;
        }
    } catch (const std::bad_alloc&) {
        // Ends the connection like any other failure.
    }
    if (!stopRequested_ && lastCode_ != EVENT_CONNECTION_LIMIT) {
        try {
            PushItem(STATUS_DISCONNECTED, nullptr, nullptr, 0);
        } catch (const std::bad_alloc&) {
        }
    }
    // Closed last, once every item is queued: the camera sees the end at
    // once, and a dead connection left open would count against its limit.
    Close();
}

bool CVarkelEventSock::ReceiveMessage(std::vector<uint8_t>& message)
{
    message.assign(kHeaderSize, 0);
    // A header split across segments is waited for within the silence limit.
    if (ReadExact(message.data(), kHeaderSize, kSilenceMs) != ReadResult::Ok)
        return false;
    const MessageHeader header = DecodeHeader(message.data());
    // A wrong magic or a length out of bounds ends the connection before any
    // memory is taken for the body.
    if (CheckHeader(header) != HeaderCheck::Ok)
        return false;
    const size_t total = header.totalLength;
    while (message.size() < total) {
        const size_t have = message.size();
        const size_t piece = std::min(kReadPiece, total - have);
        message.resize(have + piece);
        if (ReadExact(message.data() + have, piece, kSilenceMs) != ReadResult::Ok)
            return false;
    }
    return true;
}

bool CVarkelEventSock::HandleMessage(std::vector<uint8_t>& message)
{
    const MessageKind kind = ParseMessage(message.data(), message.size(),
                                          [this](const ST_VARKEL_EVENT_INFO& record, const uint8_t* data, size_t n) {
                                              lastCode_ = record.code;
                                              PushItem(STATUS_EVENT, &record, data, n);
                                          });
    switch (kind) {
    case MessageKind::KeepAlive:
        MakeKeepAliveEcho(message.data(), message.size());
        // A camera that stops reading ends the connection by the same rule
        // as one that stops sending.
        return Send(message.data(), static_cast<int32_t>(message.size()), kSilenceMs) > 0;
    case MessageKind::Event: return true;
    case MessageKind::Close:
    case MessageKind::Invalid: return false;
    }
    return false;
}

void CVarkelEventSock::PushItem(int32_t status, const ST_VARKEL_EVENT_INFO* record, const uint8_t* data,
                                size_t length)
{
    const size_t appended = queue_.Push(status, record, data, length);
    // Announced after the lock is released, so a caller that reacts always
    // finds the item. A stale window or event fails harmlessly.
    for (size_t i = 0; i < appended; ++i) {
        if (window_ != nullptr)
            VkPostMessage(window_, WM_EVENT_NOTIFY, handle_, 0);
        if (notifyEvent_ != nullptr)
            VkSetEvent(notifyEvent_);
    }
}

} // namespace varkel::event
