// The plain-text reports of the main window: the camera report written when
// a camera is selected, the storage report and the SD card report. Each is
// built whole, every failing call adding its own line at its place, with
// "\r\n" line ends (the window shows them as "\n").
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "VarkelCtrl.h"

namespace varkel::trellan {

// Called while the camera report is built, right after the trigger lines,
// when the camera's trigger settings were read: the main window checks
// there whether the trigger server address is one of this PC's.
using TriggerInfoRead = std::function<void(const ST_VARKEL_CUSTOM_TRIGGER_INFO&)>;

// Device, streams with their URLs, time, image settings, trigger and its
// gain/shutter tables of the camera at `address`.
std::string BuildCameraReport(void* camera, std::string_view address, const TriggerInfoRead& onTriggerInfo = {});
// The storage volumes; a null handle gives a count of 0.
std::string BuildStorageReport(void* camera);
// The SD card's state and its recording settings.
std::string BuildSdCardReport(void* camera);

} // namespace varkel::trellan
