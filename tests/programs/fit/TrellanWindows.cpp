/*
 * Prepares the Trellan windows around one shared program object, which holds the application, its
 * camera handle and the thermal data the dialogs are given. The main window comes first and the
 * dialogs follow.
 */
#include "ProgramWindows.h"

#include "SimCamera.h"
#include "Trellan/CTrellanApp.h"
#include "Trellan/CTrellanDlg.h"
#include "TrellanDialogs.h"
#include "VarkelCtrl.h"

namespace varkel::programtest {
namespace {

// The application object with a handle on the camera as the current one.
struct Trellan {
    explicit Trellan(const std::string& address)
        : handle(VARKEL_CreateCameraHandle(address.c_str(), 80, "admin", "pw"))
    {
        app.SetCameraHandle(handle);
    }
    ~Trellan()
    {
        // The application lets go of the handle before it is destroyed.
        app.SetCameraHandle(nullptr);
        if (handle != nullptr)
            VARKEL_DestroyCameraHandle(handle);
    }
    CTrellanApp app;
    void* handle;
    // Zeroed, and kept here because the dialogs receive its address.
    const ST_VARKEL_THERMAL_CTRL_INFO thermal{};
};

} // namespace

ProgramWindows TrellanWindows(varkel::test::SimCamera& camera)
{
    auto program = std::make_shared<Trellan>(camera.address());
    void* handle = program->handle;
    ProgramWindows windows{program, {{"main window", [] { return std::make_unique<::trellan::CTrellanDlg>(); }}}};
    // The openers are moved out of the returned list, which lasts until the loop ends.
    for (ProgramWindow& dialog : TrellanDialogs([handle] { return handle; }, &program->thermal))
        windows.windows.push_back(std::move(dialog));
    return windows;
}

} // namespace varkel::programtest
