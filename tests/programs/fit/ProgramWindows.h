// The windows of the four programs, each opened as its program opens it,
// on a camera that serves the canned documents.
#pragma once

#include "ProgramWindow.h"

#include <memory>
#include <vector>

namespace varkel::test {
class SimCamera;
}

namespace varkel::programtest {

// A program's windows and what they work on while they are open (its
// application object, its camera handles); the windows go first.
struct ProgramWindows {
    std::shared_ptr<void> context;
    std::vector<ProgramWindow> windows;
};

// Every window of the program, on the camera (serving port 80) with the
// canned documents; a program's own pages are added here.
ProgramWindows TrellanWindows(varkel::test::SimCamera& camera);
ProgramWindows ViewerWindows(varkel::test::SimCamera& camera);
ProgramWindows PallixWindows(varkel::test::SimCamera& camera);
ProgramWindows LudrikWindows(varkel::test::SimCamera& camera);

} // namespace varkel::programtest
