// Camera handle exports.
#include "ExportFrame.h"
#include "Text.h"

#include <cstring>
#include <memory>

using varkel::ctrl::Camera;
using varkel::ctrl::Guarded;
using varkel::text::View;

extern "C" {

// The returned handle is the CCameraInfo itself, owned by the caller until
// VARKEL_DestroyCameraHandle deletes it. It must not be used after that, nor destroyed twice.
VARKEL_API void* VARKEL_CreateCameraHandle(const char* address, int32_t port, const char* user,
                                           const char* password)
{
    return Guarded<void*>(nullptr, [&]() -> void* {
        auto camera = std::make_unique<CCameraInfo>();
        // Only the low 16 bits of the port are kept, so 65616 is stored as 80. Should this call
        // throw, the unique_ptr still frees the object.
        camera->SetConnectParameter(std::string(View(address)), static_cast<uint16_t>(port & 0xFFFF),
                                    std::string(View(user)), std::string(View(password)));
        return camera.release();
    });
}

VARKEL_API VARKEL_RESULT VARKEL_DestroyCameraHandle(void* handle)
{
    if (handle == nullptr)
        return VARKEL_INVALID_CAMERA_HANDLE;
    delete Camera(handle);
    return VARKEL_SUCCESS;
}

VARKEL_API VARKEL_RESULT VARKEL_GetCameraConnectParameter(void* handle, char* address, int32_t* port,
                                                          char* user, char* password)
{
    if (handle == nullptr)
        return VARKEL_INVALID_CAMERA_HANDLE;
    std::string host, name, secret;
    uint16_t p = 0;
    // The values are fetched into locals first, so each output pointer can be null on its own and
    // is then skipped. The port reported is the stored 16-bit one.
    Camera(handle)->GetConnectParameter(&host, &p, &name, &secret);
    // The caller sized each buffer for the text it gave at creation.
    if (address) std::memcpy(address, host.c_str(), host.size() + 1);
    if (port) *port = p;
    if (user) std::memcpy(user, name.c_str(), name.size() + 1);
    if (password) std::memcpy(password, secret.c_str(), secret.size() + 1);
    return VARKEL_SUCCESS;
}

VARKEL_API VARKEL_RESULT VARKEL_IsConnectable(void* handle, int32_t receiveTimeoutSeconds)
{
    // BoolForm receives the raw handle and supplies the camera reference, so no cast is made here.
    return varkel::ctrl::BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.IsConnectable(receiveTimeoutSeconds);
    });
}

} // extern "C"
