// Owning wrapper of a VarkelPlatform event handle.
#pragma once

#include "VarkelPlatform.h"

#include <stdexcept>

class CVkEvent {
public:
    explicit CVkEvent(bool manualReset) : handle_(VkCreateEvent(manualReset ? 1 : 0, 0))
    {
        if (handle_ == nullptr)
            throw std::runtime_error("no event handle");
    }
    ~CVkEvent() { VkCloseHandle(handle_); }
    CVkEvent(const CVkEvent&) = delete;
    CVkEvent& operator=(const CVkEvent&) = delete;

    VK_HANDLE get() const noexcept { return handle_; }
    void Set() const noexcept { VkSetEvent(handle_); }
    // Readable while signalled; owned by the event.
    int Fd() const noexcept { return VkGetEventFd(handle_); }

private:
    VK_HANDLE handle_;
};
