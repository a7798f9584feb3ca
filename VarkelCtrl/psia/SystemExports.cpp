// Exports of the device identity, restart, serial ports, time and storage.
#include "ExportFrame.h"

#include <cmath>
#include <limits>

using varkel::ctrl::BoolForm;
using varkel::ctrl::CountForm;
using varkel::ctrl::Guarded;
using varkel::ctrl::SetForm;

namespace {

// The free space a volume reports, as the whole number the export carries.
int32_t FreeSpaceToInt(float value)
{
    // NaN must be caught first: it compares false with everything, so it would pass both range
    // tests below and reach the cast, where converting it to an integer is undefined.
    if (std::isnan(value))
        return 0;
    // The maximum, 2147483647, has no exact float and rounds up to 2147483648.0f, which no longer
    // fits an int32_t. Hence >= and not >: that value must be clamped too. The next float below
    // it, 2147483520, converts exactly. Positive infinity also ends here.
    if (value >= static_cast<float>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    // The minimum, -2147483648, is exact as a float, so clamping at equality gives the same number
    // as the cast would. Negative infinity ends here.
    if (value <= static_cast<float>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    // The cast drops the fraction toward zero: 12.9 gives 12.
    return static_cast<int32_t>(value);
}

} // namespace

extern "C" {

VARKEL_API VARKEL_RESULT VARKEL_GetDeviceInfo(void* handle, ST_VARKEL_DEVICE_INFO* info)
{
    // A null info is refused only when the handle is not null. With both null the call goes on to
    // BoolForm, so a null handle gets the frame's answer whatever the other arguments are. The
    // getters below that test a pointer keep the same order.
    if (handle != nullptr && info == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.System().GetDeviceInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetDeviceName(void* handle, const char* name, int32_t length)
{
    // A zero or negative length is refused just like a null name. A positive length is passed on
    // as given and is not compared with the text.
    if (handle != nullptr && (name == nullptr || length <= 0))
        return VARKEL_NULL_ARGUMENT;
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.System().SetDeviceName(name, length, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_Reboot(void* handle)
{
    return BoolForm(handle, [](CCameraInfo& camera) { return camera.System().Reboot(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetSerialPortInfo(void* handle, ST_VARKEL_SERIAL_PORT_INFO* port)
{
    if (handle != nullptr && port == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.System().GetSerialPortInfo(port); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetSerialPortInfo(void* handle, ST_VARKEL_SERIAL_PORT_INFO port)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        // &port is the address of this call's by-value copy, valid only until the export returns.
        return camera.System().SetSerialPortInfo(&port, status);
    });
}

// --- Time ----------------------------------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_GetTimeInfo(void* handle, ST_VARKEL_TIME_INFO* time)
{
    if (handle != nullptr && time == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.Time().GetTimeInfo(time); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetTimeInfo(void* handle, ST_VARKEL_TIME_INFO time)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Time().SetTimeInfo(&time, status);
    });
}

VARKEL_API int32_t VARKEL_GetTimeNTPServerCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Time().GetTimeNTPServerCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetTimeNTPServerInfo(void* handle, int32_t serverId, ST_VARKEL_NTP_SERVER_INFO* server)
{
    if (handle != nullptr && server == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.Time().GetTimeNTPServerInfo(serverId, server); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetTimeNTPServerInfo(void* handle, ST_VARKEL_NTP_SERVER_INFO server)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Time().SetTimeNTPServerInfo(&server, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_AddTimeNTPServerInfo(void* handle, ST_VARKEL_NTP_SERVER_INFO server)
{
    const ST_VARKEL_NTP_SERVER_INFO copy = server;
    // Adding is the same write as setting, with the same results. Nothing in the call tells
    // SetTimeNTPServerInfo that a new server was meant, so a change to the setter changes this
    // export too.
    return VARKEL_SetTimeNTPServerInfo(handle, copy);
}

VARKEL_API VARKEL_RESULT VARKEL_DeleteTimeNTPServerInfo(void* handle, int32_t serverId)
{
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.Time().DeleteTimeNTPServerInfo(serverId); });
}

// --- Storage -------------------------------------------------------------

VARKEL_API int32_t VARKEL_GetStorageVolumeCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Storage().GetStorageVolumeCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStorageVolumeInfo(void* handle, int32_t volumeId, ST_VARKEL_STORAGE_VOLUME_INFO* volume)
{
    if (handle != nullptr && volume == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle,
                    [&](CCameraInfo& camera) { return camera.Storage().GetStorageVolumeInfo(volumeId, volume); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStorageVolumeStatus(void* handle, int32_t volumeId, int32_t* status)
{
    if (handle != nullptr && status == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) {
        // What comes back through status is the volume's free space, not a state or error code.
        // The camera call gives a float, so it is read into a local and narrowed by
        // FreeSpaceToInt.
        float freeSpace = 0.0f;
        // On failure the lambda leaves before *status is written, so the caller's value stays as
        // it was.
        if (!camera.Storage().GetStorageVolumeStatus(volumeId, &freeSpace))
            return false;
        *status = FreeSpaceToInt(freeSpace);
        return true;
    });
}

VARKEL_API int32_t VARKEL_GetStorageVolumeFileCount(void* handle, int32_t volumeId)
{
    return CountForm(handle, [&](CCameraInfo& camera) { return camera.Storage().GetStorageVolumeFileCount(volumeId); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStorageVolumeFileInfo(void* handle, int32_t volumeId, int32_t fileId,
                                                         ST_VARKEL_STORAGE_FILE_INFO* file)
{
    if (handle != nullptr && file == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.Storage().GetStorageVolumeFileInfo(volumeId, fileId, file);
    });
}

VARKEL_API uint64_t VARKEL_GetStorageVolumeFileData(void* handle, int32_t volumeId, int32_t fileId, void* buffer,
                                                    uint64_t size)
{
    // The result is a byte count, not a VARKEL_RESULT, so none of the forms is used and the null
    // handle has to be tested here, before Camera(handle) is called.
    if (handle == nullptr)
        return 0;
    // The explicit return type is needed: one return gives an int 0 and the other a uint64_t, and
    // the compiler cannot deduce a single type from both.
    return Guarded<uint64_t>(0, [&]() -> uint64_t {
        uint64_t stored = 0;
        // A failed read returns 0, as do a null handle and a read that stored nothing, so a caller
        // cannot tell these apart. buffer and size go on untested.
        if (!varkel::ctrl::Camera(handle)->Storage().GetStorageVolumeFileData(volumeId, fileId, buffer, size, &stored))
            return 0;
        return stored;
    });
}

VARKEL_API VARKEL_RESULT VARKEL_DeleteStorageVolumeFile(void* handle, int32_t volumeId, int32_t fileId)
{
    return BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.Storage().DeleteStorageVolumeFile(volumeId, fileId);
    });
}

} // extern "C"
