#include "CTrellanApp.h"

#include "CTrellanDlg.h"

#include "VarkelCtrl.h"
#include "WaitCursor.h"

#include <QCoreApplication>

#include <utility>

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
    // Out of use at once; destroyed only after a call that may be running on
    // it under the wait cursor has returned.
    void* camera = std::exchange(cameraHandle_, nullptr);
    if (camera != nullptr)
        varkel::programs::AfterCameraCalls(QCoreApplication::instance(),
                                           [camera] { VARKEL_DestroyCameraHandle(camera); });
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
