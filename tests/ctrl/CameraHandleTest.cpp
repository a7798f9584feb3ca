#include "CCameraInfo.h"
#include "CTalkNotifyDispatcher.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using varkel::test::Reply;
using varkel::test::SimCamera;

namespace {
bool DispatcherRunning()
{
    return CTalkNotifyDispatcher::Instance().IsRunning();
}
} // namespace

TEST(CameraHandle, DispatcherFollowsTheLiveHandleCount)
{
    ASSERT_EQ(CCameraInfo::LiveHandleCount(), 0);
    ASSERT_FALSE(DispatcherRunning());
    void* a = VARKEL_CreateCameraHandle("127.0.0.1", 80, "u", "p");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(DispatcherRunning());
    void* b = VARKEL_CreateCameraHandle(nullptr, 80, nullptr, nullptr);
    ASSERT_NE(b, nullptr);   // a null address still gives a handle
    EXPECT_EQ(VARKEL_DestroyCameraHandle(a), VARKEL_SUCCESS);
    EXPECT_TRUE(DispatcherRunning()) << "stopped at the first of two destructions";
    EXPECT_EQ(VARKEL_DestroyCameraHandle(b), VARKEL_SUCCESS);
    EXPECT_FALSE(DispatcherRunning());

    void* c = VARKEL_CreateCameraHandle("127.0.0.1", 80, "u", "p");
    EXPECT_TRUE(DispatcherRunning()) << "restarted by a new first handle";
    VARKEL_DestroyCameraHandle(c);
    EXPECT_FALSE(DispatcherRunning());
    EXPECT_EQ(VARKEL_DestroyCameraHandle(nullptr), VARKEL_INVALID_CAMERA_HANDLE);
}

TEST(CameraHandle, ConnectParametersRoundTrip)
{
    struct Case { int32_t port; int32_t expected; };
    for (const Case c : {Case{70000, 4464}, Case{40000, 40000}, Case{443, 443}}) {
        void* h = VARKEL_CreateCameraHandle("10.1.2.3", c.port, "admin", "pw");
        char address[32], user[16], password[16];
        int32_t port = -1;
        EXPECT_EQ(VARKEL_GetCameraConnectParameter(h, address, &port, user, password), VARKEL_SUCCESS);
        EXPECT_STREQ(address, "10.1.2.3");
        EXPECT_EQ(port, c.expected);
        EXPECT_STREQ(user, "admin");
        EXPECT_STREQ(password, "pw");
        EXPECT_EQ(VARKEL_GetCameraConnectParameter(h, nullptr, nullptr, nullptr, nullptr), VARKEL_SUCCESS);
        VARKEL_DestroyCameraHandle(h);
    }
    EXPECT_EQ(VARKEL_GetCameraConnectParameter(nullptr, nullptr, nullptr, nullptr, nullptr),
              VARKEL_INVALID_CAMERA_HANDLE);
}

TEST(CameraHandle, IsConnectable)
{
    EXPECT_EQ(VARKEL_IsConnectable(nullptr, 3), VARKEL_INVALID_CAMERA_HANDLE);

    SimCamera cam;
    cam.SetCredentials("admin", "right");
    cam.Route("GET", "/PSIA/System/deviceInfo", Reply::Xml("<DeviceInfo/>"));
    void* good = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "right");
    void* bad = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "wrong");
    EXPECT_EQ(VARKEL_IsConnectable(good, 3), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_IsConnectable(bad, 3), VARKEL_FAILED_AUTH_USER);
    const uint16_t port = cam.port();
    cam.Stop();
    EXPECT_EQ(VARKEL_IsConnectable(good, 1), VARKEL_FAILED_CONNECT);
    VARKEL_DestroyCameraHandle(good);
    VARKEL_DestroyCameraHandle(bad);

    void* evil = VARKEL_CreateCameraHandle("127.0.0.1/x?", port, "a", "b");
    EXPECT_EQ(VARKEL_IsConnectable(evil, 1), VARKEL_FAILED_CONNECT);
    VARKEL_DestroyCameraHandle(evil);
}

TEST(CameraHandle, CopyAssignmentReturnsItsOwnObject)
{
    CVarkelCtrl a, b;
    EXPECT_EQ(&(a = b), &a);
}
