/* The public header must stand alone in a C translation unit. */
#include "VarkelPlatform.h"

static intptr_t Proc(VK_HWND hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user)
{
    (void)hwnd;
    (void)wParam;
    (void)user;
    return (intptr_t)msg + lParam;
}

/* Round trip through the window API from C; returns the procedure's answer. */
intptr_t VarkelPlatformFromC(void)
{
    intptr_t result = -1;
    VK_HWND hwnd = VkCreateMessageWindow(Proc, NULL);
    VK_HANDLE cancel = VkCreateEvent(1, 0);
    if (!VkSendMessageCancelable(hwnd, WM_EVENT_NOTIFY, 0, 1, cancel, &result))
        result = -1;
    VkCloseHandle(cancel);
    VkDestroyWindow(hwnd);
    return result;
}
