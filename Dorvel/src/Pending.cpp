// Exports whose documents are not implemented yet. Each one returns
// DVL_ERR_MISSING and writes nothing, so the library links and callers see a
// plain failure. When a family's own file implements an export, delete its
// line here.
#include "Dorvel.h"

namespace {
// Provides placeholder definitions for the PTZ and event alert exports, which share this one
// result code and look at none of their arguments. A null pointer or a bad index therefore gets
// the same answer as a correct call. The code is not unique to these placeholders:
// ReadPrivacyMaskRegion also fails with it for a region without corners, so callers cannot tell
// the two cases apart by the number alone.
constexpr int32_t kNotImplemented = DVL_ERR_MISSING;
}  // namespace


// PTZ channel, data and status documents
int32_t DVL_GetNumPTZChannelList(const char*, uint32_t*) { return kNotImplemented; }
// The record is left untouched, so a caller must look at the result before reading it. The same
// holds for count and length in the other exports here.
int32_t DVL_ParsePTZChannelList(const char*, int32_t, _DVL_PTZ_CHANNEL*) { return kNotImplemented; }
int32_t DVL_MakeUpPTZChannelList(const _DVL_PTZ_CHANNEL*, uint32_t, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_ParsePTZChannel(const char*, _DVL_PTZ_CHANNEL*) { return kNotImplemented; }
// Records taken by value need their full definition even in a placeholder, so Dorvel.h has to
// define these types and not just declare them.
int32_t DVL_MakeUpPTZChannel(_DVL_PTZ_CHANNEL, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_MakeUpContinuousPTZData(_DVL_PTZ_CONTINUOUS, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_MakeUpMomentaryPTZData(_DVL_PTZ_DATA, char*, uint32_t, uint32_t*) { return kNotImplemented; }
// The relative and digital make-ups take the same record type, so only the export called tells
// which document is wanted.
int32_t DVL_MakeUpRelativePTZData(_DVL_PTZ_POSITION, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_MakeUpAbsolutePTZData(_DVL_PTZ_ABSOLUTE, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_MakeUpDigitalPTZData(_DVL_PTZ_POSITION, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_ParsePTZStatus(const char*, _DVL_PTZ_STATUS*) { return kNotImplemented; }

// PTZ preset and patrol documents
int32_t DVL_GetNumPTZPresetList(const char*, uint32_t*) { return kNotImplemented; }
int32_t DVL_ParsePTZPresetList(const char*, int32_t, _DVL_PTZ_PRESET*) { return kNotImplemented; }
// If this line stayed after a real definition was added elsewhere, the library would define the
// function twice and fail to link.
int32_t DVL_MakeUpPTZPresetList(const _DVL_PTZ_PRESET*, uint32_t, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_ParsePTZPreset(const char*, _DVL_PTZ_PRESET*) { return kNotImplemented; }
int32_t DVL_MakeUpPTZPreset(_DVL_PTZ_PRESET, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_GetNumPTZPatrolList(const char*, uint32_t*) { return kNotImplemented; }
int32_t DVL_ParsePTZPatrolList(const char*, int32_t, _DVL_PTZ_PATROL*) { return kNotImplemented; }
int32_t DVL_MakeUpPTZPatrolList(const _DVL_PTZ_PATROL*, uint32_t, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_ParsePTZPatrol(const char*, _DVL_PTZ_PATROL*) { return kNotImplemented; }
int32_t DVL_MakeUpPTZPatrol(_DVL_PTZ_PATROL, char*, uint32_t, uint32_t*) { return kNotImplemented; }
int32_t DVL_GetNumPTZPatrolStatusList(const char*, uint32_t*) { return kNotImplemented; }
// The patrol status has count and parse exports here but no make-up.
int32_t DVL_ParsePTZPatrolStatusList(const char*, int32_t, _DVL_PTZ_PATROL_STATUS*) { return kNotImplemented; }
int32_t DVL_ParsePTZPatrolStatus(const char*, _DVL_PTZ_PATROL_STATUS*) { return kNotImplemented; }

// Event notification alert document
int32_t DVL_ParseEventNotificationAlertStream(const char*, int32_t, _DVL_EVENT_NOTIFICATION_ALERT*) { return kNotImplemented; }
// Takes its record by value, so the caller's copy is unaffected.
int32_t DVL_MakeUpEventNotificationAlertStream(_DVL_EVENT_NOTIFICATION_ALERT, char*, uint32_t, uint32_t*) { return kNotImplemented; }
