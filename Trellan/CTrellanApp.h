// The test program's application object: it holds the current camera handle
// that every dialog works on. Dialogs read it at each call they make and
// never keep a copy; the main window replaces it on each camera selection.
#pragma once

class CTrellanApp {
public:
    CTrellanApp();
    ~CTrellanApp();
    CTrellanApp(const CTrellanApp&) = delete;
    CTrellanApp& operator=(const CTrellanApp&) = delete;

    // The one instance while it lives (the program's, or a test's); null
    // otherwise. GUI thread only.
    static CTrellanApp* Instance();

    // The current camera handle; null while no camera is open.
    void* CameraHandle() const { return cameraHandle_; }
    // Takes over handle; the previous one is not destroyed here (the main
    // window destroys it first, as the selection requires).
    void SetCameraHandle(void* handle) { cameraHandle_ = handle; }

    // The program: starts the library's streaming, runs the main window
    // until it closes, then tears down what it started (the camera, the
    // servers, streaming). Returns the program's exit code.
    int InitInstance();
    // Takes the current camera handle out of use and destroys it, when
    // there is one; while a camera call runs under the wait cursor, only
    // after that call has returned (AfterCameraCalls).
    void CloseCamera();

private:
    void* cameraHandle_ = nullptr;
};

// The current camera handle of the running instance, or null.
void* CurrentCameraHandle();
