#include "CTrellanApp.h"

namespace {
CTrellanApp* instance = nullptr;
}

CTrellanApp::CTrellanApp()
{
    instance = this;
}

CTrellanApp::~CTrellanApp()
{
    if (instance == this)
        instance = nullptr;
}

CTrellanApp* CTrellanApp::Instance()
{
    return instance;
}

void* CurrentCameraHandle()
{
    return instance != nullptr ? instance->CameraHandle() : nullptr;
}
