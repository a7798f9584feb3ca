/*
 * Fills the stream's settings by one of two routes: SetParams leaves the callback untouched,
 * SetParamsEx the window and event.
 */
#include "CBaseStream.h"

namespace varkel::streamer {

void CBaseStream::SetParams(VK_HWND window, VK_HANDLE event, const StreamParams& params)
{
    SetNotify(window, event);
    params_ = params;
}

void CBaseStream::SetParamsEx(uintptr_t userValue, STREAM_FRAME_CALLBACK callback, const StreamParams& params)
{
    userValue_ = userValue;
    callback_ = callback;
    params_ = params;
}

} // namespace varkel::streamer
