// Exports of the key=value CGI area: configuration, still images, the serial
// command, picture sizes, network services, digital I/O, image and stream
// settings and the thermal spots.
#include "ExportFrame.h"
#include "ScopedWipe.h"

#include <cstddef>
#include <utility>

using varkel::ctrl::BoolForm;
using varkel::ctrl::CountForm;
using varkel::ctrl::GetForm;

extern "C" {

// Returns the count itself, not a VARKEL_RESULT, so callers must not compare it with the result
// codes.
VARKEL_API int32_t VARKEL_GetStreamCapaResolutionCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.HttpApi().GetStreamCapaResolutionCount(); });
}

// The position is handed on as it came; only the resolution pointer is offered to GetForm for its
// check.
VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaResolutionInfo(void* handle, int32_t position,
                                                            ST_VARKEL_RESOLUTION_INFO* resolution)
{
    return GetForm(handle, resolution, [&](CCameraInfo& camera) {
        return camera.HttpApi().GetStreamCapaResolutionInfo(position, resolution);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapaMaxResolution(void* handle, ST_VARKEL_RESOLUTION_INFO* resolution)
{
    return GetForm(handle, resolution,
                   [&](CCameraInfo& camera) { return camera.HttpApi().GetStreamCapaMaxResolution(resolution); });
}

} // extern "C"

namespace {

using RawCall = CHttpApiInfo::RawResult (*)(CCameraInfo&, int32_t*, void*, size_t, int32_t);

// The raw reads: the size is in-out, the caller's capacity going in.
VARKEL_RESULT RawForm(void* handle, int32_t* size, void* buffer, int32_t channel, RawCall call) noexcept
{
    // The handle is tested before the other arguments, so a call with both a null handle and a
    // null buffer reports the handle.
    if (handle == nullptr)
        return VARKEL_INVALID_CAMERA_HANDLE;
    // The size pointer must be tested before it is read. A capacity of zero or less counts as a
    // missing argument, which also keeps the cast to size_t below from turning -1 into a huge
    // capacity.
    if (size == nullptr || buffer == nullptr || *size <= 0)
        return VARKEL_NULL_ARGUMENT;
    // RawForm is noexcept, so an exception leaving it would end the program; the work runs inside
    // Guarded, with VARKEL_FAIL as the result handed to it for that case.
    return varkel::ctrl::Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] {
        CCameraInfo& camera = *varkel::ctrl::Camera(handle);
        // The capacity is copied out of *size before the call. With *size at 65536 the read gets
        // 65536 as its limit, and that limit stands even when the read then writes another number
        // through the same pointer.
        switch (call(camera, size, buffer, static_cast<size_t>(*size), channel)) {
        case CHttpApiInfo::RawResult::Ok: return VARKEL_SUCCESS;
        // A buffer that is too small has its own code, so a caller can tell it from a failed
        // request and try again with more room.
        case CHttpApiInfo::RawResult::TooSmall: return VARKEL_BUFFER_TOO_SMALL;
        case CHttpApiInfo::RawResult::Failed: break;
        }
        // Reached only for Failed, as the other two cases return. The result is taken from the
        // client, so no other request on it may come between the call and this line.
        return HttpStatusToResult(camera.client);
    });
}

// The Get form for calls with more than one pointer to check: 3 when
// `missing`, after the handle check and before any request.
template <typename F>
VARKEL_RESULT ReadForm(void* handle, bool missing, F&& op) noexcept
{
    // A null handle passes over this test and is left to BoolForm, so it takes precedence over
    // missing pointers. The caller works out `missing` before the handle is looked at, so that
    // expression may compare pointers but must not read through them.
    if (handle != nullptr && missing)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, std::forward<F>(op));
}

} // namespace

extern "C" {

VARKEL_API VARKEL_RESULT VARKEL_ExportConfig(void* handle, int32_t* size, void* buffer)
{
    // RawCall is a plain function pointer, so this lambda must not capture anything; whatever it
    // needs arrives as a parameter. The 0 only fills the channel slot, which the lambda ignores.
    return RawForm(handle, size, buffer, 0, [](CCameraInfo& c, int32_t* s, void* b, size_t cap, int32_t) {
        return c.HttpApi().ExportConfig(s, b, cap);
    });
}

// A size of 0 or below is refused with VARKEL_NULL_ARGUMENT even when data points somewhere, so an
// empty configuration is not sent.
VARKEL_API VARKEL_RESULT VARKEL_ImportConfig(void* handle, int32_t size, const void* data)
{
    return ReadForm(handle, size <= 0 || data == nullptr,
                    [&](CCameraInfo& c) { return c.HttpApi().ImportConfig(size, data); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetSnapShotImage(void* handle, int32_t* size, void* buffer)
{
    return RawForm(handle, size, buffer, 0, [](CCameraInfo& c, int32_t* s, void* b, size_t cap, int32_t) {
        return c.HttpApi().GetSnapShotImage(s, b, cap);
    });
}

// The channel travels through RawForm as an argument because the lambda cannot capture it. Its
// range is not checked on the way.
VARKEL_API VARKEL_RESULT VARKEL_GetChannelSnapShotImage(void* handle, int32_t* size, void* buffer, int32_t channel)
{
    return RawForm(handle, size, buffer, channel, [](CCameraInfo& c, int32_t* s, void* b, size_t cap, int32_t ch) {
        return c.HttpApi().GetChannelSnapShotImage(s, b, cap, ch);
    });
}

// Uses the Get form although it writes: the form is chosen for its check of a single pointer, here
// the command text.
VARKEL_API VARKEL_RESULT VARKEL_SetSerialPortCommand(void* handle, const char* command)
{
    return GetForm(handle, command,
                    [&](CCameraInfo& c) { return c.HttpApi().SetSerialPortCommand(command); });
}

// Both outputs are required. No length goes along with protocol, so the caller must provide a
// buffer with room for the whole protocol text and its end.
VARKEL_API VARKEL_RESULT VARKEL_GetRS485Info(void* handle, int32_t* address, char* protocol)
{
    return ReadForm(handle, address == nullptr || protocol == nullptr,
                    [&](CCameraInfo& c) { return c.HttpApi().GetRS485Info(address, protocol); });
}

// The protocol text is the one pointer here, hence the Get form for a write; the address is passed
// on without a range check.
VARKEL_API VARKEL_RESULT VARKEL_SetRS485Info(void* handle, int32_t address, const char* protocol)
{
    return GetForm(handle, protocol,
                    [&](CCameraInfo& c) { return c.HttpApi().SetRS485Info(address, protocol); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetDDNS(void* handle, ST_VARKEL_DDNS_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& c) { return c.HttpApi().GetDDNS(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetDDNS(void* handle, ST_VARKEL_DDNS_INFO info)
{
    // The record came by value, so this wipes the export's own copy when the function ends, after
    // BoolForm has finished with it. The caller's record is untouched and remains the caller's to
    // wipe.
    varkel::psia::ScopedWipe wipe(info);
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetDDNS(info); });
}

// Hands back the user name alone; there is no output for the password, although the matching write
// takes both.
VARKEL_API VARKEL_RESULT VARKEL_GetPPPoE(void* handle, char* userName)
{
    return GetForm(handle, userName, [&](CCameraInfo& c) { return c.HttpApi().GetPPPoE(userName); });
}

// BoolForm is given no pointer to check, so what a null user name or password means is for
// SetPPPoE to decide.
VARKEL_API VARKEL_RESULT VARKEL_SetPPPoE(void* handle, const char* userName, const char* password)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetPPPoE(userName, password); });
}

// One null output among the three refuses the whole read, so a caller that wants a single value
// must still supply all of them.
VARKEL_API VARKEL_RESULT VARKEL_GetSNMP(void* handle, int32_t* enabled, int32_t* trapEnabled, char* trapAddress)
{
    return ReadForm(handle, enabled == nullptr || trapEnabled == nullptr || trapAddress == nullptr,
                    [&](CCameraInfo& c) { return c.HttpApi().GetSNMP(enabled, trapEnabled, trapAddress); });
}

// Both switches go on as plain numbers and are not reduced to 0 or 1 here; the trap address is
// likewise passed as given.
VARKEL_API VARKEL_RESULT VARKEL_SetSNMP(void* handle, int32_t enabled, int32_t trapEnabled, const char* trapAddress)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetSNMP(enabled, trapEnabled, trapAddress); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetDigitalInput(void* handle, ST_VARKEL_DIGITAL_INPUT_LIST_INFO* list)
{
    return GetForm(handle, list, [&](CCameraInfo& c) { return c.HttpApi().GetDigitalInput(list); });
}

// Takes one input's record, while the matching read fills a list; changing two inputs takes two
// calls.
VARKEL_API VARKEL_RESULT VARKEL_SetDigitalInput(void* handle, ST_VARKEL_DIGITAL_INPUT_INFO input)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetDigitalInput(input); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetDigitalOutput(void* handle, ST_VARKEL_DIGITAL_OUTPUT_LIST_INFO* list)
{
    return GetForm(handle, list, [&](CCameraInfo& c) { return c.HttpApi().GetDigitalOutput(list); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetDigitalOutput(void* handle, ST_VARKEL_DIGITAL_OUTPUT_INFO output)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetDigitalOutput(output); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetDigitalOutputToggling(void* handle, int32_t id, int32_t enabled, int32_t intervalMs,
                                                        int32_t maxSeconds)
{
    return BoolForm(handle, [&](CCameraInfo& c) {
        // Any non-zero number switches toggling on, so 1, 2 and -1 all arrive as true. The
        // interval is in milliseconds but the limit is in seconds.
        return c.HttpApi().SetDigitalOutputToggling(id, enabled != 0, intervalMs, maxSeconds);
    });
}

// Unlike the enabled flag of the toggling call, active is passed on as the number given, without
// being reduced to true or false.
VARKEL_API VARKEL_RESULT VARKEL_ExeDigitalOutput(void* handle, int32_t id, int32_t active)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().ExeDigitalOutput(id, active); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetSensorUpMaxList(void* handle, int32_t* count, int32_t* values)
{
    return ReadForm(handle, count == nullptr || values == nullptr, [&](CCameraInfo& c) {
        // The limit is the constant, not what *count holds on entry, so the caller's array must
        // have room for VARKEL_SENSOR_UP_MAX_VALUES numbers, however few the camera reports.
        return c.HttpApi().GetSensorUpMaxList(count, values, VARKEL_SENSOR_UP_MAX_VALUES);
    });
}

// The flag is a single byte here but an int32_t in the matching write, so a caller keeping it in
// an int32_t must convert rather than pass that variable's address.
VARKEL_API VARKEL_RESULT VARKEL_GetSensorUpInfo(void* handle, uint8_t* enabled, int32_t* maximum)
{
    return ReadForm(handle, enabled == nullptr || maximum == nullptr,
                    [&](CCameraInfo& c) { return c.HttpApi().GetSensorUpInfo(enabled, maximum); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetSensorUpInfo(void* handle, int32_t enabled, int32_t maximum)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetSensorUpInfo(enabled != 0, maximum); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetMultiChannelCount(void* handle, int32_t* count)
{
    // Goes through CodeForm instead of GetForm, so count is not offered for a pointer check here
    // and reaches GetMultiChannelCount as it came.
    return varkel::ctrl::CodeForm(handle, [&](CCameraInfo& c) { return c.HttpApi().GetMultiChannelCount(count); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetMultiChannelView(void* handle, int32_t view)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetMultiChannelView(view); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetMultiChannelSync(void* handle)
{
    return BoolForm(handle, [](CCameraInfo& c) { return c.HttpApi().SetMultiChannelSync(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamROI(void* handle, ST_VARKEL_STREAM_ROI_LIST_INFO* list)
{
    return GetForm(handle, list, [&](CCameraInfo& c) { return c.HttpApi().GetStreamROI(list); });
}

// Writes one region's record, whereas the read fills a list, so several regions are set one call
// at a time.
VARKEL_API VARKEL_RESULT VARKEL_SetStreamROI(void* handle, ST_VARKEL_STREAM_ROI_INFO roi)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetStreamROI(roi); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetVideoOutput(void* handle, int32_t* enabled, int32_t* pal)
{
    return ReadForm(handle, enabled == nullptr || pal == nullptr,
                    [&](CCameraInfo& c) { return c.HttpApi().GetVideoOutput(enabled, pal); });
}

// Both values are passed on as numbers; neither is reduced to 0 or 1 as SetSensorUpInfo does with
// its flag.
VARKEL_API VARKEL_RESULT VARKEL_SetVideoOutput(void* handle, int32_t enabled, int32_t pal)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetVideoOutput(enabled, pal); });
}

// Here size is purely an output as far as this function goes: unlike in the raw reads, its value
// on entry is not tested.
VARKEL_API VARKEL_RESULT VARKEL_GetResolutionChange(void* handle, int32_t* size)
{
    return GetForm(handle, size, [&](CCameraInfo& c) { return c.HttpApi().GetResolutionChange(size); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetResolutionChange(void* handle, int32_t size)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetResolutionChange(size); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetDefog(void* handle, int32_t* level)
{
    return GetForm(handle, level, [&](CCameraInfo& c) { return c.HttpApi().GetDefog(level); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetDefog(void* handle, int32_t level)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetDefog(level); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetIFrameItv(void* handle, int32_t* i0, int32_t* i1, int32_t* i2, int32_t* i3)
{
    // Refused only when all four pointers are null. A caller may ask for the second value alone
    // with null, &b, null, null, so GetIFrameItv has to skip the null ones.
    return ReadForm(handle, !i0 && !i1 && !i2 && !i3,
                    [&](CCameraInfo& c) { return c.HttpApi().GetIFrameItv(i0, i1, i2, i3); });
}

// The read may leave values out through null pointers, but this call carries four plain numbers
// each time, so a caller changing one must also decide what to pass for the other three.
VARKEL_API VARKEL_RESULT VARKEL_SetIFrameItv(void* handle, int32_t i0, int32_t i1, int32_t i2, int32_t i3)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetIFrameItv(i0, i1, i2, i3); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetAutoGainCtrl(void* handle, int32_t* level)
{
    return GetForm(handle, level, [&](CCameraInfo& c) { return c.HttpApi().GetAutoGainCtrl(level); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetAutoGainCtrl(void* handle, int32_t level)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetAutoGainCtrl(level); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetPrePostRecord(void* handle, int32_t* record, int32_t* type)
{
    return ReadForm(handle, record == nullptr || type == nullptr,
                    [&](CCameraInfo& c) { return c.HttpApi().GetPrePostRecord(record, type); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetPrePostRecord(void* handle, int32_t record, int32_t type)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetPrePostRecord(record, type); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStrobeNightOnly(void* handle, int32_t* on)
{
    return GetForm(handle, on, [&](CCameraInfo& c) { return c.HttpApi().GetStrobeNightOnly(on); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetStrobeNightOnly(void* handle, int32_t on)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetStrobeNightOnly(on); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStrobeStrength(void* handle, int32_t* strength)
{
    return GetForm(handle, strength,
                    [&](CCameraInfo& c) { return c.HttpApi().GetStrobeStrength(strength); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetStrobeStrength(void* handle, int32_t strength)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetStrobeStrength(strength); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetThermalSpotInfo(void* handle, ST_VARKEL_THERMAL_SPOT_LIST_INFO* list)
{
    return GetForm(handle, list, [&](CCameraInfo& c) { return c.HttpApi().GetThermalSpotInfo(list); });
}

// Spots are served by HttpApi(), while the thermal exports below go to the separate object behind
// Thermal().
VARKEL_API VARKEL_RESULT VARKEL_SetThermalSpot(void* handle, ST_VARKEL_THERMAL_SPOT_INFO spot)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.HttpApi().SetThermalSpot(spot); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetThermalCtrlInfo(void* handle, ST_VARKEL_THERMAL_CTRL_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& c) { return c.Thermal().GetThermalCtrlInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetThermalCtrlValue(void* handle, ST_VARKEL_THERMAL_CTRL_VALUE_INFO* value)
{
    return GetForm(handle, value, [&](CCameraInfo& c) { return c.Thermal().GetThermalCtrlValue(value); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetThermalCtrlValue(void* handle, ST_VARKEL_THERMAL_CTRL_VALUE_INFO value)
{
    // SetThermalCtrlValue takes a reference to this function's own copy, so changes the caller
    // makes to its record meanwhile cannot reach the request.
    return BoolForm(handle, [&](CCameraInfo& c) { return c.Thermal().SetThermalCtrlValue(value); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetThermalEntireRegionAlarm(void* handle, ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO* alarm)
{
    return GetForm(handle, alarm,
                    [&](CCameraInfo& c) { return c.Thermal().GetThermalEntireRegionAlarm(alarm); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetThermalEntireRegionAlarm(void* handle, ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO alarm)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.Thermal().SetThermalEntireRegionAlarm(alarm); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetThermalRegionInfo(void* handle, ST_VARKEL_THERMAL_REGION_LIST_INFO* list)
{
    return GetForm(handle, list, [&](CCameraInfo& c) { return c.Thermal().GetThermalRegionInfo(list); });
}

// Writes a single region; GetThermalRegionInfo is the call that reads them as a list.
VARKEL_API VARKEL_RESULT VARKEL_SetThermalRegion(void* handle, ST_VARKEL_THERMAL_REGION_INFO region)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.Thermal().SetThermalRegion(region); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetThermalRegionTemp(void* handle, ST_VARKEL_THERMAL_REGION_TEMP_INFO* temp)
{
    return GetForm(handle, temp, [&](CCameraInfo& c) { return c.Thermal().GetThermalRegionTemp(temp); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetThermalCorrectInfo(void* handle, ST_VARKEL_THERMAL_CORRECT_INFO* info)
{
    return GetForm(handle, info, [&](CCameraInfo& c) { return c.Thermal().GetThermalCorrectInfo(info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetThermalCorrectInfo(void* handle, ST_VARKEL_THERMAL_CORRECT_INFO info)
{
    return BoolForm(handle, [&](CCameraInfo& c) { return c.Thermal().SetThermalCorrectInfo(info); });
}

// There is no argument to check or record to fill, so the outcome rests on the handle and on what
// ExeThermalNUC returns.
VARKEL_API VARKEL_RESULT VARKEL_ExeThermalNUC(void* handle)
{
    return BoolForm(handle, [](CCameraInfo& c) { return c.Thermal().ExeThermalNUC(); });
}

} // extern "C"
