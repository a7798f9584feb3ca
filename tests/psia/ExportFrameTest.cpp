// What every export of these areas shares: handle and argument checks before
// any traffic, and the time-outs of each kind of request.
#include "HttpTransport.h"
#include "PsiaTestSupport.h"

#include <cstring>
#include <functional>

using namespace psiatest;

// Runs exports of several areas from tables of closures and checks what they share: a null handle
// is turned away first, then a null output or bad name, in both cases by return value. The
// null-handle cases need no camera; the others use the camera fixture, whose request log proves
// that a refused call sent nothing. The last case lets calls through and records the time-outs of
// each request through a client hook.
TEST(PsiaExports, NullHandle)
{
    // The wide return type lets result codes, counts and byte lengths share one table. Calls that
    // return a result code expect 1, while counts and the file data length expect 0, since they
    // have no code to give.
    struct Case { const char* name; std::function<int64_t()> call; int64_t expected; };
    ST_VARKEL_DEVICE_INFO device{};
    ST_VARKEL_USER_ACCOUNT_INFO user{};
    ST_VARKEL_NTP_SERVER_INFO ntp{};
    ST_VARKEL_SYSLOG_SERVER_INFO syslog{};
    ST_VARKEL_IP_FILTER_ADDRESS_INFO address{};
    ST_VARKEL_SERIAL_PORT_INFO port{};
    char buffer[16];
    // The other arguments are usable, so the handle alone is at fault. The exception is
    // SetDeviceName, which also gets a null name and must still answer as for a null handle, so
    // the handle is checked before the name.
    const Case cases[] = {
        {"GetDeviceInfo", [&] { return VARKEL_GetDeviceInfo(nullptr, &device); }, 1},
        {"SetDeviceName null name", [&] { return VARKEL_SetDeviceName(nullptr, nullptr, 0); }, 1},
        {"Reboot", [&] { return VARKEL_Reboot(nullptr); }, 1},
        {"SetSerialPortInfo", [&] { return VARKEL_SetSerialPortInfo(nullptr, port); }, 1},
        {"GetUserAccountCount", [&] { return VARKEL_GetUserAccountCount(nullptr); }, 0},
        {"AddUserAccountInfo", [&] { return VARKEL_AddUserAccountInfo(nullptr, user); }, 1},
        {"DeleteUserAccountInfo", [&] { return VARKEL_DeleteUserAccountInfo(nullptr, 1); }, 1},
        {"GetTimeNTPServerCount", [&] { return VARKEL_GetTimeNTPServerCount(nullptr); }, 0},
        {"AddTimeNTPServerInfo", [&] { return VARKEL_AddTimeNTPServerInfo(nullptr, ntp); }, 1},
        {"GetNetworkCount", [&] { return VARKEL_GetNetworkCount(nullptr); }, 0},
        {"GetNetworkSyslogServerCount", [&] { return VARKEL_GetNetworkSyslogServerCount(nullptr, 1); }, 0},
        {"AddNetworkSyslogServerInfo", [&] { return VARKEL_AddNetworkSyslogServerInfo(nullptr, 1, syslog); }, 1},
        {"GetNetworkIPFilterAddressCount", [&] { return VARKEL_GetNetworkIPFilterAddressCount(nullptr, 1); }, 0},
        {"AddNetworkIPFilterAddressInfo", [&] { return VARKEL_AddNetworkIPFilterAddressInfo(nullptr, 1, address); }, 1},
        {"DeleteNetworkIPFilterAddressInfo", [&] { return VARKEL_DeleteNetworkIPFilterAddressInfo(nullptr, 1, 1); }, 1},
        {"GetStorageVolumeCount", [&] { return VARKEL_GetStorageVolumeCount(nullptr); }, 0},
        {"GetStorageVolumeFileCount", [&] { return VARKEL_GetStorageVolumeFileCount(nullptr, 1); }, 0},
        {"GetStorageVolumeFileData",
         [&] { return static_cast<int64_t>(VARKEL_GetStorageVolumeFileData(nullptr, 1, 1, buffer, sizeof buffer)); }, 0},
        {"DeleteStorageVolumeFile", [&] { return VARKEL_DeleteStorageVolumeFile(nullptr, 1, 1); }, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), c.expected) << c.name;
}

// Adds nothing to the camera fixture but a suite name of its own, because GoogleTest does not let
// TEST and TEST_F share a suite.
class PsiaArguments : public CameraFixture {};

TEST_F(PsiaArguments, NullOutputsAndBadNamesSendNothing)
{
    struct Case { const char* name; std::function<VARKEL_RESULT()> call; };
    // No documents are stored and no counts taken beforehand, so ids such as 1 are unknown to the
    // library. Getting the argument error anyway shows that the check comes before any look-up. A
    // name with length 0 or -1 is treated like a null name.
    const Case cases[] = {
        {"GetDeviceInfo", [&] { return VARKEL_GetDeviceInfo(handle, nullptr); }},
        {"SetDeviceName null", [&] { return VARKEL_SetDeviceName(handle, nullptr, 4); }},
        {"SetDeviceName length 0", [&] { return VARKEL_SetDeviceName(handle, "name", 0); }},
        {"SetDeviceName length -1", [&] { return VARKEL_SetDeviceName(handle, "name", -1); }},
        {"GetSerialPortInfo", [&] { return VARKEL_GetSerialPortInfo(handle, nullptr); }},
        {"GetUserAccountInfo", [&] { return VARKEL_GetUserAccountInfo(handle, 1, nullptr); }},
        {"GetTimeInfo", [&] { return VARKEL_GetTimeInfo(handle, nullptr); }},
        {"GetTimeNTPServerInfo", [&] { return VARKEL_GetTimeNTPServerInfo(handle, 1, nullptr); }},
        {"GetNetworkInfo", [&] { return VARKEL_GetNetworkInfo(handle, 1, nullptr); }},
        {"GetNetworkIPAddrInfo", [&] { return VARKEL_GetNetworkIPAddrInfo(handle, 1, nullptr); }},
        {"GetNetworkDiscoveryInfo", [&] { return VARKEL_GetNetworkDiscoveryInfo(handle, 1, nullptr); }},
        {"GetNetworkSyslogInfo", [&] { return VARKEL_GetNetworkSyslogInfo(handle, 1, nullptr); }},
        {"GetNetworkSyslogServerInfo", [&] { return VARKEL_GetNetworkSyslogServerInfo(handle, 1, 1, nullptr); }},
        {"GetNetworkIPFilterInfo", [&] { return VARKEL_GetNetworkIPFilterInfo(handle, 1, nullptr); }},
        {"GetNetworkIPFilterAddressInfo", [&] { return VARKEL_GetNetworkIPFilterAddressInfo(handle, 1, 1, nullptr); }},
        {"GetStorageVolumeInfo", [&] { return VARKEL_GetStorageVolumeInfo(handle, 1, nullptr); }},
        {"GetStorageVolumeStatus", [&] { return VARKEL_GetStorageVolumeStatus(handle, 1, nullptr); }},
        {"GetStorageVolumeFileInfo", [&] { return VARKEL_GetStorageVolumeFileInfo(handle, 1, 1, nullptr); }},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.call(), VARKEL_NULL_ARGUMENT) << c.name;
    // Checked once after the whole table, so it covers the calls together.
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(PsiaArguments, ReadsAndDeletesWaitThreeSecondsWritesUseTheDefaults)
{
    // The users have ids 1 and 3, so the calls below must go by id and not by position: 3 is
    // changed and 1 is deleted.
    Serve("/PSIA/Security/AAA/users", "users.xml");
    Serve("/PSIA/Security/AAA/users/1", "user_1.xml");
    Serve("/PSIA/Security/AAA/users/3", "user_3.xml");
    Serve("/PSIA/System/Storage/volumes", "volumes.xml");
    Serve("/PSIA/System/Storage/volumes/1/files", "files.xml");
    // The five letters of this body are the 5 that the file data call must return as its length.
    cam.Route("GET", "/PSIA/System/Storage/volumes/1/files/2/data", Reply::Text("bytes"));
    cam.Route("PUT", "/PSIA/System/reboot", Reply::Xml("<ResponseStatus><statusCode>1</statusCode></ResponseStatus>"));

    struct Seen { std::string method; int connectMs; int receiveMs; };
    std::vector<Seen> seen;
    CHttpClient::TestHooks hooks;
    // Copies the values as each request passes, because the client's time-outs change from one
    // kind of request to the next. The list is captured by reference and so must outlive the
    // requests made below.
    hooks.observer = [&](const varkel::http::Request& r) {
        seen.push_back({r.method, r.connectTimeoutMs, r.receiveTimeoutMs});
    };
    Camera().client.SetTestHooks(hooks);
    // A previous request's time-outs never leak into the next kind.
    Camera().client.SetTimeouts(9, 9);

    // Loads the user list, so that the change and the delete that follow find their ids in it.
    ASSERT_EQ(VARKEL_GetUserAccountCount(handle), 2);
    ST_VARKEL_USER_ACCOUNT_INFO user{};
    std::strcpy(user.id, "3");
    ASSERT_EQ(VARKEL_SetUserAccountInfo(handle, user), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_DeleteUserAccountInfo(handle, 1), VARKEL_SUCCESS);
    char data[16];
    ASSERT_EQ(VARKEL_GetStorageVolumeFileData(handle, 1, 2, data, sizeof data), 5u);
    ASSERT_EQ(VARKEL_Reboot(handle), VARKEL_SUCCESS);

    // Without this, a hook that saw nothing would let the loop below pass with no checks made.
    ASSERT_FALSE(seen.empty());
    for (const Seen& s : seen) {
        if (s.method == "PUT") {
            // The client's defaults, never the transport's minute to connect.
            EXPECT_EQ(s.connectMs, CHttpClient::kDefaultConnectSeconds * 1000);
            EXPECT_EQ(s.receiveMs, CHttpClient::kDefaultReceiveSeconds * 1000);
        } else {
            // This branch takes the GETs and the DELETE alike; the method is printed on failure to
            // tell which kind was wrong.
            EXPECT_EQ(s.connectMs, 3000) << s.method;
            EXPECT_EQ(s.receiveMs, 3000) << s.method;
        }
    }
    // Confirms that both branches above had something to check: the two PUTs are the user change
    // and the reboot, and the one DELETE is the user removal.
    size_t puts = 0, deletes = 0;
    for (const Seen& s : seen) {
        puts += s.method == "PUT";
        deletes += s.method == "DELETE";
    }
    EXPECT_EQ(puts, 2u);
    EXPECT_EQ(deletes, 1u);
}
