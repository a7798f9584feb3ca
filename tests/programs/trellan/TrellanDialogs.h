// Every dialog of Trellan, each opened as the main window opens it.
#pragma once

#include "ProgramWindow.h"
#include "VarkelCtrl.h"

#include <functional>
#include <vector>

namespace varkel::programtest {

// The dialogs on the program's current camera (CTrellanApp's), the custom
// trigger dialog on the one `camera` gives, the thermal dialogs on
// `thermal` (which outlives them).
std::vector<ProgramWindow> TrellanDialogs(const std::function<void*()>& camera,
                                          const ST_VARKEL_THERMAL_CTRL_INFO* thermal);

} // namespace varkel::programtest
