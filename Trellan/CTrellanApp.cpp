#include "CTrellanApp.h"

#include "CTrellanDlg.h"

#include "VarkelCtrl.h"

namespace {
CTrellanApp* instance = nullptr;
}

CTrellanApp::CTrellanApp()
{
    instance = this;
}

CTrellanApp::~CTrellanApp()
{
    CloseCamera();
    if (instance == this)
        instance = nullptr;
}

CTrellanApp* CTrellanApp::Instance()
{
    return instance;
}

void CTrellanApp::CloseCamera()
{
    // Only from a click or at exit, never from a notice: no call on the
    // handle runs under the wait cursor then.
    if (cameraHandle_ != nullptr) {
        VARKEL_DestroyCameraHandle(cameraHandle_);
        cameraHandle_ = nullptr;
    }
}

int CTrellanApp::InitInstance()
{
    // A failed start shows when a preview is started.
    VARKEL_InitStreaming();
    {
        trellan::CTrellanDlg dialog;
        dialog.exec();
        // The preview goes first, then the camera, then the servers, and
        // streaming last.
        dialog.StopPreview();
        CloseCamera();
        dialog.StopServices();
    }
    VARKEL_UninitStreaming();
    return 0;
}

void* CurrentCameraHandle()
{
    return instance != nullptr ? instance->CameraHandle() : nullptr;
}
