// A camera's connection: the camera-control handle, opened on first use and
// checked with a device-information probe, and the camera's event handle.
#pragma once

#include "VarkelPlatform.h"

#include <string>

namespace viewer {

class CCameraConnection {
public:
    // The texts belong to the camera item and outlive the connection.
    CCameraConnection(const std::string* address, const std::string* user, const std::string* password);
    ~CCameraConnection();
    CCameraConnection(const CCameraConnection&) = delete;
    CCameraConnection& operator=(const CCameraConnection&) = delete;

    // 1 when the camera handle is (now) open and the camera answered; 0 when
    // it did not (the new handle is closed again, nothing is kept).
    int Open();
    // Stops and destroys the event handle, destroys the camera handle.
    void Close();
    // Opens the camera's event receiver, notifying `window`; 1 when it runs.
    int StartEvents(VK_HWND window);
    // Stops and destroys the event handle, if any.
    void StopEvents() { DestroyEvents(); }

    void* CameraHandle() const { return camera_; }
    void* EventHandle() const { return event_; }

    // The camera's fixed HTTP port; the viewer opens every camera on it.
    static constexpr int kHttpPort = 80;

private:
    void DestroyEvents();

    const std::string* address_;
    const std::string* user_;
    const std::string* password_;
    void* camera_ = nullptr;
    void* event_ = nullptr;
};

} // namespace viewer
