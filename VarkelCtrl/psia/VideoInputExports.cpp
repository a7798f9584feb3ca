// Exports of the video input channel, its text overlays and privacy mask,
// and of the motion detection.
#include "ExportFrame.h"

using varkel::ctrl::BoolForm;
using varkel::ctrl::CodeForm;
using varkel::ctrl::CountForm;
using varkel::ctrl::GetForm;
using varkel::ctrl::SetForm;

extern "C" {

VARKEL_API VARKEL_RESULT VARKEL_GetFeatureInfo(void* handle, ST_VARKEL_FEATURE_INFO* info)
{
    // The pointer goes to GetForm and into the lambda alike; this export does not test it itself.
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.VideoInput().GetFeatureInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetFeatureInfo(void* handle, ST_VARKEL_FEATURE_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.VideoInput().SetFeatureInfo(&info, status);
    });
}

VARKEL_API int32_t VARKEL_GetTextOverlayCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.VideoInput().GetTextOverlayCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetTextOverlayInfo(void* handle, int32_t overlayId, ST_VARKEL_TEXT_INFO* info)
{
    // CodeForm is not given the info pointer as GetForm is, so the null test has to be made here.
    // It is skipped for a null handle, which CodeForm then answers for.
    if (handle != nullptr && info == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return CodeForm(handle, [&](CCameraInfo& camera) { return camera.VideoInput().GetTextOverlayInfo(overlayId, info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetTextOverlayInfo(void* handle, ST_VARKEL_TEXT_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.VideoInput().SetTextOverlayInfo(&info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetPrivacyMaskInfo(void* handle, uint16_t* enabled)
{
    // The switch is read as a uint16_t, while the setter below takes an int32_t. A value read as
    // 65535 therefore arrives there as 65535, or as -1 if the caller held it in a signed 16-bit
    // variable.
    return GetForm(handle, enabled, [&](CCameraInfo& camera) { return camera.VideoInput().GetPrivacyMaskInfo(enabled); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetPrivacyMaskInfo(void* handle, int32_t enabled)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        // 65535 (or -1) is a switch the camera never reported: the write
        // leaves it out, so the camera keeps its own instead of turning on.
        const uint16_t flag = (enabled == 0xFFFF || enabled == -1) ? 0xFFFF : (enabled != 0 ? 1 : 0);
        // flag has one of three values: 0 gives 0, both 65535 and -1 give 0xFFFF, and any other
        // number gives 1, so 2 and -5 both turn the mask on. The choice is made on the full 32
        // bits: narrowing first would turn 65536 into 0, and so on into off.
        return camera.VideoInput().SetPrivacyMaskInfo(flag, status);
    });
}

VARKEL_API int32_t VARKEL_GetPrivacyMaskRegionCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.VideoInput().GetPrivacyMaskRegionCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetPrivacyMaskRegionInfo(void* handle, int32_t regionId,
                                                         ST_VARKEL_PRIVACY_MASK_REGION_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) {
        return camera.VideoInput().GetPrivacyMaskRegionInfo(regionId, info);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_SetPrivacyMaskRegionInfo(void* handle, ST_VARKEL_PRIVACY_MASK_REGION_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        // No region id is passed beside the record, so the region to write must be found from
        // info. The getter and the delete take regionId as an argument instead.
        return camera.VideoInput().SetPrivacyMaskRegionInfo(&info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_AddPrivacyMaskRegionInfo(void* handle, ST_VARKEL_PRIVACY_MASK_REGION_INFO info)
{
    const ST_VARKEL_PRIVACY_MASK_REGION_INFO copy = info;
    // Add and set are one request: the record goes unchanged to the setter, whose result is
    // returned. Any difference between a new region and an existing one has to come from the
    // record or from the camera side.
    return VARKEL_SetPrivacyMaskRegionInfo(handle, copy);
}

VARKEL_API VARKEL_RESULT VARKEL_DeletePrivacyMaskRegionInfo(void* handle, int32_t regionId)
{
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.VideoInput().DeletePrivacyMaskRegionInfo(regionId); });
}

// --- Motion detection ----------------------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_GetMotionInfo(void* handle, ST_VARKEL_MOTION_INFO* info)
{
    // Motion detection is reached through Custom().Motion(), not through VideoInput() as the
    // exports above are.
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Custom().Motion().GetMotionInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetMotionInfo(void* handle, ST_VARKEL_MOTION_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        // &info is this call's copy, held by reference in the lambda, so it must not be used once
        // the export has returned.
        return camera.Custom().Motion().SetMotionInfo(&info, status);
    });
}

VARKEL_API int32_t VARKEL_GetMotionRegionCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Custom().Motion().GetMotionRegionCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetMotionRegionInfo(void* handle, int32_t regionId, ST_VARKEL_MOTION_REGION_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& camera) {
        // regionId is handed on without a range check at this level.
        return camera.Custom().Motion().GetMotionRegionInfo(regionId, info);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_SetMotionRegionInfo(void* handle, ST_VARKEL_MOTION_REGION_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Custom().Motion().SetMotionRegionInfo(&info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_AddMotionRegionInfo(void* handle, ST_VARKEL_MOTION_REGION_INFO info)
{
    const ST_VARKEL_MOTION_REGION_INFO copy = info;
    // Like the privacy mask regions, a motion region is added by the setter itself, so both
    // exports share its checks and results.
    return VARKEL_SetMotionRegionInfo(handle, copy);
}

VARKEL_API VARKEL_RESULT VARKEL_DeleteMotionRegionInfo(void* handle, int32_t regionId)
{
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.Custom().Motion().DeleteMotionRegionInfo(regionId); });
}

} // extern "C"

// C++ linkage, as the kit has always exported these two.
VARKEL_API long VARKEL_AddTextOverlayInfo(void* handle, ST_VARKEL_TEXT_INFO info)
{
    // This function stands outside the extern "C" block, so its parameter types are part of the
    // exported symbol name. Moving it into the block, or changing a parameter type, would give it
    // another symbol and callers already linked to it would not find it.
    const ST_VARKEL_TEXT_INFO copy = info;
    // The work and the result are those of the extern "C" setter; only the return type differs,
    // the code being converted to long.
    return VARKEL_SetTextOverlayInfo(handle, copy);
}

VARKEL_API long VARKEL_DeleteTextOverlayInfo(void* handle, int overlayId)
{
    // The overlay is named by its id alone, and BoolForm's result is converted to long on return,
    // as in the add above.
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.VideoInput().DeleteTextOverlayInfo(overlayId); });
}
