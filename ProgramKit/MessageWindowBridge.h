// Brings a VarkelPlatform message window into Qt's event loop: the window is
// made on the thread that constructs the bridge (the GUI thread), a socket
// notifier on its fd dispatches waiting messages, and the handler's result
// answers sent messages. Library threads post or send to window().
#pragma once

#include "VarkelPlatform.h"

#include <QObject>

#include <cstdint>
#include <functional>

class QSocketNotifier;

namespace varkel::programs {

class MessageWindowBridge : public QObject {
    Q_OBJECT
public:
    // Called on the owner thread for each message; the result answers a sent
    // message and is ignored for a posted one.
    using Handler = std::function<intptr_t(uint32_t message, uintptr_t wParam, intptr_t lParam)>;

    explicit MessageWindowBridge(Handler handler, QObject* parent = nullptr);
    // Destroys the window: queued messages are dropped and waiting senders
    // return at once. Never delete the bridge from its own handler (use
    // deleteLater).
    ~MessageWindowBridge() override;
    MessageWindowBridge(const MessageWindowBridge&) = delete;
    MessageWindowBridge& operator=(const MessageWindowBridge&) = delete;

    // Null when the window could not be made.
    VK_HWND window() const { return window_; }

private:
    static intptr_t Procedure(VK_HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam, void* user);
    void Dispatch();

    Handler handler_;
    VK_HWND window_ = nullptr;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace varkel::programs
