/*
 * Holds two handles for one camera, one for control and one for events, both made from the same
 * address, port and credentials. StartEvents goes through Open, so events start only on a camera
 * whose control handle passed the probe. Close takes the event handle down before the control
 * handle, and the destructor relies on it.
 */
#include "CCameraConnection.h"

#include "VarkelCtrl.h"

namespace viewer {

CCameraConnection::CCameraConnection(const std::string* address, const std::string* user,
                                     const std::string* password)
    : address_(address), user_(user), password_(password)
{
}

CCameraConnection::~CCameraConnection()
{
    Close();
}

int CCameraConnection::Open()
{
    if (camera_ != nullptr)
        return 1;
    camera_ = VARKEL_CreateCameraHandle(address_->c_str(), kHttpPort, user_->c_str(), password_->c_str());
    if (camera_ == nullptr)
        return 0;
    ST_VARKEL_DEVICE_INFO probe{};
    if (VARKEL_GetDeviceInfo(camera_, &probe) == VARKEL_SUCCESS)
        return 1;
    Close();
    return 0;
}

void CCameraConnection::DestroyEvents()
{
    if (event_ == nullptr)
        return;
    // Stopped before it is destroyed; the null afterwards lets Close and StartEvents call this
    // again without effect.
    VARKEL_Event_Stop(event_);
    VARKEL_Event_DestroyHandle(event_);
    event_ = nullptr;
}

void CCameraConnection::Close()
{
    DestroyEvents();
    if (camera_ != nullptr) {
        VARKEL_DestroyCameraHandle(camera_);
        camera_ = nullptr;
    }
}

int CCameraConnection::StartEvents(VK_HWND window)
{
    // A repeated start replaces the earlier receiver, so at most one event handle exists.
    DestroyEvents();
    if (Open() == 0)
        return 0;
    event_ = VARKEL_Event_CreateHandle(address_->c_str(), kHttpPort, user_->c_str(), password_->c_str());
    if (event_ == nullptr)
        return 0;
    int32_t port = 0;
    if (VARKEL_Event_GetEventPortNumber(event_, &port) != VARKEL_SUCCESS)
        return 0;   // the handle stays until the next start or Close
    return VARKEL_Event_Start(event_, window, nullptr) == VARKEL_SUCCESS ? 1 : 0;
}

} // namespace viewer
