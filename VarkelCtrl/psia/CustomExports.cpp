// Exports of the vendor settings: image and storage settings, product type,
// camera trigger and its tables, strobe ports, misc commands, talk mode and talk.
#include "ExportFrame.h"

using varkel::ctrl::BoolForm;
using varkel::ctrl::CodeForm;
using varkel::ctrl::CountForm;
using varkel::ctrl::GetForm;
using varkel::ctrl::SetForm;

extern "C" {

// --- Camera trigger and gain/shutter tables ------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_SetCustomTriggerSoftwareEvent(void* handle, int32_t receiveTimeoutSeconds)
{
    // The lambda captures the parameters by reference, so it must finish before this function
    // returns; the same holds for each [&] lambda below. The status pointer comes from SetForm,
    // and the caller sees only the returned VARKEL_RESULT.
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.CustomTrigger().SetCustomTriggerSoftwareEvent(receiveTimeoutSeconds, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomTriggerInfo(void* handle, ST_VARKEL_CUSTOM_TRIGGER_INFO* info)
{
    // info goes in twice: to GetForm, which so has the output pointer before the read runs, and
    // through the capture to the getter itself.
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.CustomTrigger().GetCustomTriggerInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomTriggerInfo(void* handle, ST_VARKEL_CUSTOM_TRIGGER_INFO info)
{
    // The write goes through Custom(), though the read above goes through CustomTrigger(): a
    // change to how this record is handled has to look at both.
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Custom().SetCustomTriggerInfo(info, status);
    });
}

VARKEL_API int32_t VARKEL_GetCustomTriggerParamCount(void* handle)
{
    // The answer is a plain int32_t, not a VARKEL_RESULT, so a failure can only be told within
    // that number.
    return CountForm(handle, [](CCameraInfo& camera) { return camera.CustomTrigger().GetCustomTriggerParamCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomTriggerParamInfo(void* handle, int32_t tableId, ST_VARKEL_TRIGGER_PARAM_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) {
        return camera.CustomTrigger().GetCustomTriggerParamInfo(tableId, info);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomTriggerParamInfo(void* handle, ST_VARKEL_TRIGGER_PARAM_INFO info)
{
    // Unlike the read and the delete, the write takes no tableId: the setter has nothing but the
    // record to tell which table is meant.
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Custom().SetCustomTriggerParamInfo(info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_AddCustomTriggerParamInfo(void* handle, ST_VARKEL_TRIGGER_PARAM_INFO info)
{
    // Adding is the same call as setting, so whether the table is new or replaces one is not told
    // apart here, and a change to the set changes the add as well.
    return VARKEL_SetCustomTriggerParamInfo(handle, info);
}

VARKEL_API VARKEL_RESULT VARKEL_DeleteCustomTriggerParamInfo(void* handle, int32_t tableId)
{
    // The lambda gets no status pointer, unlike those given to SetForm: the delete reports through
    // its return value.
    return BoolForm(handle,
                    [&](CCameraInfo& camera) { return camera.CustomTrigger().DeleteCustomTriggerParamInfo(tableId); });
}

// --- Strobe ports ------------------------------------------------------------------

VARKEL_API int32_t VARKEL_GetCustomStrobeCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Custom().GetCustomStrobeCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomStrobeInfo(void* handle, int32_t portId, ST_VARKEL_STROBE_INFO* info)
{
    // portId picks the port for the read, while the write below learns the port only from its
    // record.
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Custom().GetCustomStrobeInfo(portId, info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomStrobeInfo(void* handle, ST_VARKEL_STROBE_INFO info)
{
    // The setter takes a pointer and is given the address of the by-value parameter. That address
    // is valid only until this function returns, so it must not be kept, and whatever is written
    // through it stays in this copy and never reaches the caller's record.
    return SetForm(handle,
                   [&](CCameraInfo& camera, int32_t* status) { return camera.Custom().SetCustomStrobeInfo(&info, status); });
}

// --- Image and storage settings, product type --------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_GetCustomMisc(void* handle, ST_VARKEL_CUSTOM_MISC_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Custom().GetCustomMisc(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomMisc(void* handle, ST_VARKEL_CUSTOM_MISC_INFO info)
{
    return SetForm(handle,
                   [&](CCameraInfo& camera, int32_t* status) { return camera.Custom().SetCustomMisc(&info, status); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomBright(void* handle, int32_t horizontalStart, int32_t verticalStart,
                                                int32_t horizontalWidth, int32_t verticalWidth, int32_t* level,
                                                int32_t receiveTimeoutSeconds)
{
    // level is the one output, so it alone goes to GetForm. The four area values and the timeout
    // are all int32_t, so a wrong order would still compile: both starts come first, then both
    // widths, with level before the timeout.
    return GetForm(handle, level, [&](CCameraInfo& camera) {
        return camera.Custom().GetCustomBright(horizontalStart, verticalStart, horizontalWidth, verticalWidth, level,
                                               receiveTimeoutSeconds);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomStorageVolume(void* handle, ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Custom().GetCustomStorageVolume(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomStorageCtrl(void* handle, ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Custom().GetCustomStorageCtrl(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomStorageCtrl(void* handle, ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        // As with the strobe record, the pointer is to this call's own copy of info.
        return camera.Custom().SetCustomStorageCtrl(&info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomProductType(void* handle, ST_VARKEL_PRODUCT_TYPE_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Custom().GetCustomProductType(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomAutoExposureArea(void* handle, ST_VARKEL_CUSTOM_AE_AREA_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Custom().GetCustomAutoExposureArea(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomAutoExposureArea(void* handle, ST_VARKEL_CUSTOM_AE_AREA_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Custom().SetCustomAutoExposureArea(&info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomISP(void* handle, ST_VARKEL_CUSTOM_ISP_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Custom().GetCustomISP(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomISP(void* handle, ST_VARKEL_CUSTOM_ISP_INFO info)
{
    // This setter takes the record itself, not its address as the exposure area's does.
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) { return camera.Custom().SetCustomISP(info, status); });
}

// --- Misc commands and talk mode -------------------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_GetCustomAspectRatio(void* handle, int32_t* method)
{
    return GetForm(handle, method, [&](CCameraInfo& camera) { return camera.MiscCommand().GetCustomAspectRatio(method); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomAspectRatio(void* handle, int32_t method)
{
    // Read and write both go through MiscCommand() here, unlike the clip, denoise, JPG quality and
    // talk records further down, which are read there but written through Custom().
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.MiscCommand().SetCustomAspectRatio(method, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomLinkSpeed(void* handle, int32_t* speedDuplex)
{
    return GetForm(handle, speedDuplex,
                   [&](CCameraInfo& camera) { return camera.MiscCommand().GetCustomLinkSpeed(speedDuplex); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomLinkSpeed(void* handle, int32_t speedDuplex)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.MiscCommand().SetCustomLinkSpeed(speedDuplex, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomSuppressColorNightMode(void* handle, uint8_t* enabled)
{
    // The flag is a uint8_t rather than a bool, which fixes its size at one byte for callers in
    // other languages.
    return GetForm(handle, enabled,
                   [&](CCameraInfo& camera) { return camera.MiscCommand().GetCustomSuppressColorNightMode(enabled); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomSuppressColorNightMode(void* handle, uint8_t enabled)
{
    // The flag is handed on as given: a 2 is not folded to 1 at this level.
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.MiscCommand().SetCustomSuppressColorNightMode(enabled, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomAutoClip(void* handle, ST_VARKEL_CUSTOM_AUTO_CLIP_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.MiscCommand().GetCustomAutoClip(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomAutoClip(void* handle, ST_VARKEL_CUSTOM_AUTO_CLIP_INFO info)
{
    return SetForm(handle,
                   [&](CCameraInfo& camera, int32_t* status) { return camera.Custom().SetCustomAutoClip(info, status); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomDeimpulse(void* handle, uint8_t* enabled)
{
    return GetForm(handle, enabled, [&](CCameraInfo& camera) { return camera.MiscCommand().GetCustomDeimpulse(enabled); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomDeimpulse(void* handle, uint8_t enabled)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.MiscCommand().SetCustomDeimpulse(enabled, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomDenoise(void* handle, ST_VARKEL_CUSTOM_DENOISE_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.MiscCommand().GetCustomDenoise(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomDenoise(void* handle, ST_VARKEL_CUSTOM_DENOISE_INFO info)
{
    return SetForm(handle,
                   [&](CCameraInfo& camera, int32_t* status) { return camera.Custom().SetCustomDenoise(info, status); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetCustomJPGQuality(void* handle, int32_t* quality)
{
    return GetForm(handle, quality, [&](CCameraInfo& camera) { return camera.MiscCommand().GetCustomJPGQuality(quality); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetCustomJPGQuality(void* handle, int32_t quality)
{
    // No range is tested at this level; the quality goes to the setter as the caller gave it.
    return SetForm(handle,
                   [&](CCameraInfo& camera, int32_t* status) { return camera.Custom().SetCustomJPGQuality(quality, status); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetTalkInfo(void* handle, ST_VARKEL_TALK_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.MiscCommand().GetTalkInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetTalkInfo(void* handle, ST_VARKEL_TALK_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) { return camera.Custom().SetTalkInfo(info, status); });
}

// --- Talk --------------------------------------------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_StartTalking(void* handle)
{
    // The null file name is what sets this call apart from VARKEL_StartFileTalking. The camera's
    // own address goes along, so the camera has to stay alive for as long as the talk uses it.
    return CodeForm(handle, [](CCameraInfo& camera) { return camera.MiscCommand().StartTalking(&camera, nullptr); });
}

VARKEL_API VARKEL_RESULT VARKEL_StartFileTalking(void* handle, const char* fileName)
{
    // A null fileName makes exactly the call of VARKEL_StartTalking. CodeForm is not given the
    // name and cannot tell the two apart, so a caller who means a file must pass one.
    return CodeForm(handle,
                    [&](CCameraInfo& camera) { return camera.MiscCommand().StartTalking(&camera, fileName); });
}

VARKEL_API VARKEL_RESULT VARKEL_StopTalking(void* handle)
{
    // CodeForm takes its code from the lambda, and nothing from StopTalking is used for it:
    // VARKEL_SUCCESS here says that the call came back, not that a talk was running.
    return CodeForm(handle, [](CCameraInfo& camera) {
        camera.MiscCommand().StopTalking();
        return VARKEL_SUCCESS;
    });
}

VARKEL_API VARKEL_RESULT VARKEL_SetTalkNotify(void* handle, uintptr_t user, VARKEL_TALK_NOTIFY_CALLBACK callback)
{
    // user is an integer wide enough for a pointer, so a caller can pass an object's address; that
    // object must then outlive the callbacks that use it. The callback is handed on as given, null
    // included, and the code is VARKEL_SUCCESS either way.
    return CodeForm(handle, [&](CCameraInfo& camera) {
        camera.MiscCommand().SetTalkNotify(user, callback);
        return VARKEL_SUCCESS;
    });
}

} // extern "C"
