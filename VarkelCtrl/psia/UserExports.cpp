// Exports of the user accounts. The by-value copies of a record hold a
// password: they are wiped before the export returns.
#include "ExportFrame.h"
#include "ScopedWipe.h"

using varkel::ctrl::BoolForm;
using varkel::ctrl::CountForm;
using varkel::ctrl::SetForm;
using varkel::psia::ScopedWipe;

extern "C" {

VARKEL_API int32_t VARKEL_GetUserAccountCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.UserAccounts().GetUserAccountCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetUserAccountInfo(void* handle, int32_t userId, ST_VARKEL_USER_ACCOUNT_INFO* user)
{
    // As in the other getters built on BoolForm, the pointer is tested only for a non-null handle.
    if (handle != nullptr && user == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.UserAccounts().GetUserAccountInfo(userId, user); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetUserAccountInfo(void* handle, ST_VARKEL_USER_ACCOUNT_INFO user)
{
    // Declared before the SetForm call, so its destructor runs after the write has used &user and
    // the result is made, and also if an exception leaves the function.
    ScopedWipe wipe(user);
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.UserAccounts().SetUserAccountInfo(&user, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_AddUserAccountInfo(void* handle, ST_VARKEL_USER_ACCOUNT_INFO user)
{
    ScopedWipe wipe(user);
    // Passing user by value makes a second copy, which the setter's own ScopedWipe covers. The one
    // above covers this function's copy, so both are needed.
    return VARKEL_SetUserAccountInfo(handle, user);
}

VARKEL_API VARKEL_RESULT VARKEL_DeleteUserAccountInfo(void* handle, int32_t userId)
{
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.UserAccounts().DeleteUserAccountInfo(userId); });
}

} // extern "C"
