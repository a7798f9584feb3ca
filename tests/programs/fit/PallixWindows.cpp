/*
 * Prepares the Pallix windows for a test that opens them one by one. A camera handle is created
 * first and returned as the context, and each window comes as a function that builds it when
 * called.
 */
#include "ProgramWindows.h"

#include "ProgramKit/CCustomTriggerInfoDlg.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"
#include "samples/Pallix/CAboutDlg.h"
#include "samples/Pallix/CPallixDlg.h"

namespace varkel::programtest {

ProgramWindows PallixWindows(varkel::test::SimCamera& camera)
{
    // The camera the custom trigger dialog works on.
    const std::shared_ptr<void> opened(VARKEL_CreateCameraHandle(camera.address().c_str(), 80, "admin", "pw"),
                                       [](void* handle) {
                                           // This deleter also runs when creation returned null.
                                           if (handle != nullptr)
                                               VARKEL_DestroyCameraHandle(handle);
                                       });
    // Copying the raw pointer adds no owner; the context must outlive the dialog that uses it.
    void* handle = opened.get();
    using Trigger = varkel::programs::CCustomTriggerInfoDlg;
    return {opened,
            {
                {"main window", [] { return std::make_unique<pallix::CPallixDlg>(); }},
                {"About", [] { return std::make_unique<pallix::CAboutDlg>(); }},
                {"Custom Trigger",
                 [handle] {
                     // The dialog takes a function that yields the handle, not the handle itself.
                     return std::make_unique<Trigger>(Trigger::Variant::TriggerImageSample,
                                                      [handle] { return handle; });
                 }},
            }};
}

} // namespace varkel::programtest
