#include "MessageWindowBridge.h"

#include <QSocketNotifier>

namespace varkel::programs {

MessageWindowBridge::MessageWindowBridge(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), window_(VkCreateMessageWindow(&Procedure, this))
{
    if (window_ == nullptr)
        return;
    const int fd = VkGetWindowFd(window_);
    if (fd < 0)
        return;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &MessageWindowBridge::Dispatch);
}

MessageWindowBridge::~MessageWindowBridge()
{
    // The fd closes with the window: stop watching it first.
    if (notifier_ != nullptr)
        notifier_->setEnabled(false);
    delete notifier_;
    if (window_ != nullptr)
        VkDestroyWindow(window_);
}

void MessageWindowBridge::Dispatch()
{
    // Handles what waits now; later arrivals make the fd readable again. A
    // handler that runs a nested event loop may re-enter here, which the
    // platform allows.
    VkDispatchMessages(window_, 0);
}

intptr_t MessageWindowBridge::Procedure(VK_HWND, uint32_t message, uintptr_t wParam, intptr_t lParam, void* user)
{
    auto* self = static_cast<MessageWindowBridge*>(user);
    if (!self->handler_)
        return 0;
    try {
        return self->handler_(message, wParam, lParam);
    } catch (...) {
        return 0;   // nothing may unwind into the platform library
    }
}

} // namespace varkel::programs
