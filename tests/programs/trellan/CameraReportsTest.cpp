// Trellan's camera, storage and SD card reports as whole texts, against the
// simulated camera serving the canned camera in camera/ (or failing).
#include "CameraReports.h"

#include "ServeDirectory.h"
#include "SimCamera.h"
#include "TcpListener.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace varkel::trellan;
using varkel::test::SimCamera;

namespace {

// A camera handle on the simulated camera, which serves the canned camera
// when asked to.
class Reports : public ::testing::Test {
protected:
    // Runs after a failed assertion too. The body ends before the members are destroyed, so the
    // simulated camera is still there while the handle is taken down.
    ~Reports() override
    {
        if (handle != nullptr)
            VARKEL_DestroyCameraHandle(handle);
    }

    // gtest's fatal assertions need a function returning void, so the handle goes into the
    // fixture's field instead of being returned.
    void Open(uint16_t port, const char* password = "pw")
    {
        handle = VARKEL_CreateCameraHandle("127.0.0.1", port, "admin", password);
        ASSERT_NE(handle, nullptr);
    }
    // Any text in `errors` fails the test, even when ServeDirectory() reports success, so a canned
    // file that was complained about does not go unnoticed.
    void OpenCannedCamera()
    {
        std::ostringstream errors;
        ASSERT_TRUE(varkel::test::ServeDirectory(cam, VARKEL_CANNED_CAMERA, errors)) << errors.str();
        ASSERT_EQ(errors.str(), "");
        Open(cam.port());
    }
    // Keeps the order in which the camera lists its requests; the trigger check below relies on
    // the last entry being the latest one.
    std::vector<std::string> RequestedPaths() const
    {
        std::vector<std::string> paths;
        for (const auto& request : cam.Requests())
            paths.push_back(request.Path());
        return paths;
    }

    SimCamera cam;
    void* handle = nullptr;
};

// The camera report of a camera whose every call fails with `failure`.
std::string FailingCameraReport(const std::string& failure)
{
    // Values read one by one each show the failure in their own place, while the two counted
    // lists, streams and parameters, just come out as 0. The headings stay whatever fails.
    return "Camera Info of 127.0.0.1\r\n\r\n"
           "* Device Info ------------------\r\n"
           "device info : " + failure + "\r\n"
           "\r\n* Stream Info ------------------\r\n"
           "Stream Count : 0\r\n"
           "\r\n* Time Info ------------------\r\n"
           "time info : " + failure + "\r\n"
           "\r\n* Custom Info ------------------\r\n"
           "aspect ratio : " + failure + "\r\n\r\n"
           "link speed : " + failure + "\r\n\r\n"
           "suppress color night mode : " + failure + "\r\n\r\n"
           "* Custom Trigger Info ------------------\r\n" +
           failure + "\r\n"
           "\r\n"
           "Param Count : 0\r\n"
           "\r\n";
}

// Three ways to fail at different depths: no connection, a refused login, and a login that works
// on a camera with no pages. Each must give the same full skeleton, differing only in the failure
// text.
TEST_F(Reports, ACameraFailingEveryCallStillGivesTheWholeReport)
{
    struct Case {
        const char* name;
        uint16_t port;
        const char* password;
        // Compared as part of the whole report, so the tabs inside and after these texts count as
        // well.
        std::string failure;
    } const cases[] = {
        {"nothing listens", varkel::test::ClosedPort(), "pw", "FAILED_CONNECT\t(or disconnected)"},
        {"wrong password", cam.port(), "wrong",
         "FAILED_AUTH_USER\t(not authorized user info. check user id & password)"},
        {"nothing served", cam.port(), "pw", "NOT_SUPPORTED\t\t\t\t"},
    };
    // Holds for all cases: the first never reaches this camera, the second is turned away by it,
    // and the third gets past the login and finds nothing routed.
    cam.SetCredentials("admin", "pw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Open() overwrites the field, so the previous case's handle has to go first. The last one
        // is left to the fixture's destructor.
        if (handle != nullptr)
            VARKEL_DestroyCameraHandle(handle);
        Open(c.port, c.password);
        int triggerChecks = 0;
        const std::string report =
            BuildCameraReport(handle, "127.0.0.1", [&](const ST_VARKEL_CUSTOM_TRIGGER_INFO&) { ++triggerChecks; });
        EXPECT_EQ(report, FailingCameraReport(c.failure));
        // With no trigger settings read there is no server to check, so the callback must not be
        // called.
        EXPECT_EQ(triggerChecks, 0);
    }
}

// Compares the report in one piece, so a changed line order, blank line or line ending fails too.
// The name's literal is split after \xBC because the "d" that follows is itself a hex digit and
// would be taken into the escape.
TEST_F(Reports, TheCannedCamerasReportLineByLine)
{
    OpenCannedCamera();
    std::vector<std::string> pathsAtTriggerCheck;
    ST_VARKEL_CUSTOM_TRIGGER_INFO checked{};
    int triggerChecks = 0;
    const std::string report =
        BuildCameraReport(handle, "127.0.0.1", [&](const ST_VARKEL_CUSTOM_TRIGGER_INFO& trigger) {
            ++triggerChecks;
            checked = trigger;
            // Copied during the callback, because the reads that follow add to the camera's list
            // and the moment could not be told afterwards.
            pathsAtTriggerCheck = RequestedPaths();
        });

    // Stream and table lines count from 1, the ids asked for from 0.
    // Channel 0 sends codec 3GP, which the report calls "unknown".
    EXPECT_EQ(report,
              "Camera Info of 127.0.0.1\r\n\r\n"
              "* Device Info ------------------\r\n"
              "name : Tor 3 \xE2\x80\x93 S\xC3\xBC" "d\r\n"
              "model name : VK-3120-B\r\n"
              "serial number : VK3120B-01942\r\n"
              "mac address : 02:6e:19:a4:3c:d7\r\n"
              "firmware version : 1.8.12\r\n"
              "\r\n* Stream Info ------------------\r\n"
              "Stream Count : 3\r\n"
              "Stream [1] unknown( 1280 x 720 ) stream url : rtsp://127.0.0.1:554/PSIA/Streaming/channels/0\r\n"
              "Stream [2] mpeg4( 640 x 480 ) stream url : rtsp://127.0.0.1:8554/PSIA/Streaming/channels/1\r\n"
              "Stream [3] h.264( 1920 x 1080 ) stream url : rtsp://127.0.0.1:554/PSIA/Streaming/channels/2\r\n"
              "\r\n* Time Info ------------------\r\n"
              "local time : 2026-02-17T06:41:09\r\n"
              "time zone : CST6CDT,M3.2.0,M11.1.0\r\n"
              "\r\n* Custom Info ------------------\r\n"
              "aspect ratio : squeezing\r\n\r\n"
              "link speed : 100M half\r\n\r\n"
              "suppress color night mode : enable\r\n\r\n"
              "* Custom Trigger Info ------------------\r\n"
              "Source : periodic\r\n"
              "Delay : 20\r\n"
              "Polarity : low\r\n"
              "Noise Filter : 3\r\n"
              "Server On/Off : On\r\n"
              "Server Addr : 127.0.0.1\r\n"
              "Server Port : 9021\r\n"
              "\r\n"
              "Param Count : 2\r\n"
              "Param [1] Gain : 0\r\nShutter : 10000\r\nIncrement : 1\r\n\r\n"
              "Param [2] Gain : 6\r\nShutter : 5000\r\nIncrement : 2\r\n\r\n"
              "\r\n");

    // The trigger server check ran once, with the settings read, right after
    // the trigger was read and before the tables were.
    EXPECT_EQ(triggerChecks, 1);
    EXPECT_STREQ(checked.ipAddress, "127.0.0.1");
    // The unary plus makes the port a plain int for the comparison and the failure message.
    EXPECT_EQ(+checked.portNo, 9021);
    // Fatal, since back() on an empty vector is undefined.
    ASSERT_FALSE(pathsAtTriggerCheck.empty());
    EXPECT_EQ(pathsAtTriggerCheck.back(), "/PSIA/Custom/Trigger");
    // The tables' path begins with the trigger's own path, so the check looks for the longer one.
    for (const std::string& path : pathsAtTriggerCheck)
        EXPECT_EQ(path.find("/PSIA/Custom/Trigger/tables"), std::string::npos) << path;
}

// The canned camera's user list serves the user exports: read, add, delete.
TEST_F(Reports, TheCannedCamerasUsersAreReadAddedAndDeleted)
{
    OpenCannedCamera();
    // Two accounts to begin with, among them the ids 0 and 1 used below.
    ASSERT_EQ(VARKEL_GetUserAccountCount(handle), 2);
    ST_VARKEL_USER_ACCOUNT_INFO user{};
    ASSERT_EQ(VARKEL_GetUserAccountInfo(handle, 1, &user), VARKEL_SUCCESS);
    EXPECT_STREQ(user.id, "1");
    EXPECT_STREQ(user.userName, "viewer");
    EXPECT_STREQ(user.protocolID, "https");

    // Zeroed first, so the fields not filled in below are sent as empty rather than as leftovers.
    ST_VARKEL_USER_ACCOUNT_INFO added{};
    std::strcpy(added.id, "5");
    std::strcpy(added.userName, "operator");
    std::strcpy(added.password, "op-secret");
    std::strcpy(added.protocolID, "http");
    ASSERT_EQ(VARKEL_AddUserAccountInfo(handle, added), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_GetUserAccountCount(handle), 3);
    ST_VARKEL_USER_ACCOUNT_INFO read{};
    // The number is the account's id and not its place in the list: with three accounts, 5 still
    // finds the new one.
    ASSERT_EQ(VARKEL_GetUserAccountInfo(handle, 5, &read), VARKEL_SUCCESS);
    EXPECT_STREQ(read.userName, "operator");

    // Goes from three accounts back to two. The read of id 0 afterwards shows that the right one
    // went, which the count alone would not.
    ASSERT_EQ(VARKEL_DeleteUserAccountInfo(handle, 0), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_GetUserAccountCount(handle), 2);
    EXPECT_NE(VARKEL_GetUserAccountInfo(handle, 0, &read), VARKEL_SUCCESS);
}

TEST_F(Reports, StorageWithAndWithoutACamera)
{
    // A null handle stands for having no camera and gives a normal report with a count of 0, not a
    // failure text.
    EXPECT_EQ(BuildStorageReport(nullptr), "Storage Volume Count : 0\r\n");

    OpenCannedCamera();
    EXPECT_EQ(BuildStorageReport(handle),
              "Storage Volume Count : 2\r\n"
              "[1] Name : sd0, Type : microSD, Desc : Card slot\r\n"
              "[2] Name : nas, Type : NAS, Desc : Recording share\r\n");
}

TEST_F(Reports, SdCardWithAndWithoutACamera)
{
    // The report has two halves, card state and recording settings, split by a blank line. Each
    // has its own failure text, so without a camera it appears twice.
    EXPECT_EQ(BuildSdCardReport(nullptr), "Failed to get info\r\n\r\nFailed to get info\r\n");

    OpenCannedCamera();
    // The first three lines come from the card's volume and the last five from the recording
    // settings, the half that the next test takes away.
    EXPECT_EQ(BuildSdCardReport(handle),
              "Status : writeProtected\r\n"
              "Capacity 29.72 MB, Free 17.39 MB, Used 12.33 MB (41.50%)\r\n"
              "\r\n"
              "Prefix : gate3_\r\n"
              "Cyclic : Enable\r\n"
              "Recording : Off\r\n"
              "Audio Recording : On\r\n"
              "Save Time (5 ~ 300) : 300 (seconds)\r\n");
}

TEST_F(Reports, SdCardStatesAndOneHalfReadable)
{
    OpenCannedCamera();
    // The status word is expected in the report just as the camera sends it.
    struct Case {
        const char* status;
        const char* line;
    } const cases[] = {
        {"SD_OK", "Status : SD_OK\r\n"},
        {"detached", "Status : detached\r\n"},
        {"storageFull", "Status : storageFull\r\n"},
        {"unMounted", "Status : unMounted\r\n"},
    };
    // Without the recording settings, only their half fails.
    cam.Route("GET", "/PSIA/Custom/Storage/control", varkel::test::Reply::Text("gone\n", 404));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // Replaces the volume document while the handle stays the same. The report has to read the
        // camera afresh on each call, or the second round would still show SD_OK.
        cam.Store("/PSIA/Custom/Storage/volume",
                  std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<StorageVolume version=\"1.0\" xmlns=\"urn:psialliance-org\">\n<status>") +
                      c.status +
                      "</status>\n<capacity>14.84</capacity>\n<freeSize>0.004</freeSize>\n"
                      "<usedSize>14.836</usedSize>\n<usePercentage>99.995</usePercentage>\n</StorageVolume>\n");
        // Figures are rounded to two decimals: 0.004 shows as 0.00 and 14.836 as 14.84. The
        // percentage is the camera's own 99.995, shown as 100.00; worked out from the sizes,
        // 14.836 of 14.84 would give 99.97.
        EXPECT_EQ(BuildSdCardReport(handle), std::string(c.line) +
                                                 "Capacity 14.84 MB, Free 0.00 MB, Used 14.84 MB (100.00%)\r\n"
                                                 "\r\n"
                                                 "Failed to get info\r\n");
    }
}

} // namespace
