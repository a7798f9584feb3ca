// Exports of the key=value CGI area: configuration, still images, the serial
// command, picture sizes, network services, digital I/O, image and stream
// settings and the thermal spots.
#include "ExportFrame.h"

using varkel::ctrl::BoolForm;
using varkel::ctrl::CountForm;

extern "C" {

VARKEL_API int32_t VARKEL_GetStreamCapaResolutionCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.HttpApi().GetStreamCapaResolutionCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaResolutionInfo(void* handle, int32_t position,
                                                            ST_VARKEL_RESOLUTION_INFO* resolution)
{
    if (handle != nullptr && resolution == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.HttpApi().GetStreamCapaResolutionInfo(position, resolution);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaMaxResolution(void* handle, ST_VARKEL_RESOLUTION_INFO* resolution)
{
    if (handle != nullptr && resolution == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle,
                    [&](CCameraInfo& camera) { return camera.HttpApi().GetStreamCapaMaxResolution(resolution); });
}

} // extern "C"
