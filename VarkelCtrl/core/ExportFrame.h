// What every VARKEL_* export shares: handle checks, the result forms, and the
// guard that keeps exceptions from crossing the library boundary.
#pragma once

#include "CCameraInfo.h"
#include "ResultMapping.h"
#include "VarkelCtrl.h"

#include <new>
#include <utility>

namespace varkel::ctrl {

inline CCameraInfo* Camera(void* handle) { return static_cast<CCameraInfo*>(handle); }

// Runs body; any exception becomes onError.
template <typename R, typename F>
R Guarded(R onError, F&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return onError;
    }
}

// Get/Delete form: the area operation returns a boolean.
template <typename F>
VARKEL_RESULT BoolForm(void* handle, F&& op) noexcept
{
    if (handle == nullptr)
        return VARKEL_INVALID_CAMERA_HANDLE;
    return Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] {
        return op(*Camera(handle)) ? VARKEL_SUCCESS : HttpStatusToResult(Camera(handle)->client);
    });
}

// Get form: the Bool form after the output check, so a null handle gives 1
// and then a null output 3, both before any traffic.
template <typename F>
VARKEL_RESULT GetForm(void* handle, const void* out, F&& op) noexcept
{
    if (handle == nullptr)
        return VARKEL_INVALID_CAMERA_HANDLE;
    if (out == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, std::forward<F>(op));
}

// Set form: the area operation takes a status variable that it sets to the
// camera's statusCode (or 5 when nothing could be parsed).
template <typename F>
VARKEL_RESULT SetForm(void* handle, F&& op) noexcept
{
    if (handle == nullptr)
        return VARKEL_INVALID_CAMERA_HANDLE;
    return Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] {
        int32_t status = 0;
        const bool ok = op(*Camera(handle), &status);
        const VARKEL_RESULT mapped = ResponseStatusToResult(status);
        if (ok || mapped != VARKEL_SUCCESS)
            return mapped;
        return HttpStatusToResult(Camera(handle)->client);
    });
}

// Count form: 0 for a null handle, else the area's count.
template <typename F>
int32_t CountForm(void* handle, F&& op) noexcept
{
    if (handle == nullptr)
        return 0;
    return Guarded<int32_t>(0, [&] { return static_cast<int32_t>(op(*Camera(handle))); });
}

// Own-code form: the area's own result.
template <typename F>
VARKEL_RESULT CodeForm(void* handle, F&& op) noexcept
{
    if (handle == nullptr)
        return VARKEL_INVALID_CAMERA_HANDLE;
    return Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] { return static_cast<VARKEL_RESULT>(op(*Camera(handle))); });
}

} // namespace varkel::ctrl
