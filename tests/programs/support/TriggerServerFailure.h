// For a camera that holds a call's request: the trigger server's failure
// reported to a program's window in the middle of the call.
#pragma once

#include "VarkelCtrl.h"

namespace varkel::programtest {

// Sends the failure (lParam 1) for `server` to `window` and waits until the
// window has handled it; then the server's state: 0 while it still runs, 13
// once stopped, -1 when the message could not be sent.
inline int SendTriggerServerFailure(VK_HWND window, void* server)
{
    if (VkSendMessage(window, WM_TRIGGER_SERVER_EVENT, reinterpret_cast<uintptr_t>(server),
                      VARKEL_SERVER_RECEIVE_FAILED, nullptr) != 1)
        return -1;
    int32_t port = 0;
    return VARKEL_GetTriggerPortNumber(server, &port);
}

} // namespace varkel::programtest
