// One round trip per area: canned documents in, fields out; a change out,
// checked by parsing the document the camera received; later item reads
// served from the cache without a request.
#include "PsiaTestSupport.h"

#include <algorithm>
#include <cstring>

using namespace psiatest;

namespace {

// Cycles through a to z, so a text that was cut or shifted no longer matches. Letters(49), for
// example, starts over at index 26 and ends in 'w', since 48 % 26 is 22.
std::string Letters(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += static_cast<char>('a' + i % 26);
    return s;
}

// A storage file list as cameras send it, files 1 to `files`: some 196
// bytes a file.
std::string StorageFileList(int files)
{
    // The name and the size are derived from the id, which lets a test work out what to expect for
    // a file. File 25000 gets rec_125000.mp4 and the size 25000.
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<StorageFileList version=\"1.0\">\n";
    for (int i = 1; i <= files; ++i)
        list += "  <StorageFile version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>" + std::to_string(i) +
                "</id><fileName>rec_" + std::to_string(100000 + i) + ".mp4</fileName><fileTimeStamp>"
                "2025-03-09T15:00:00</fileTimeStamp><fileSize>" + std::to_string(i) + "</fileSize></StorageFile>\n";
    list += "</StorageFileList>\n";
    return list;
}

} // namespace

// --- System -------------------------------------------------------------------

class DeviceRoundTrip : public CameraFixture {};

// Reading the device info leaves the identity cached, and the rename builds its whole document
// from that. The test checks that the rename sends one PUT, changes the name, and neither drops
// nor invents other fields.
TEST_F(DeviceRoundTrip, ReadThenRenameKeepsTheOtherFieldsOfTheCamera)
{
    Serve("/PSIA/System/deviceInfo", "deviceInfo.xml");
    ST_VARKEL_DEVICE_INFO info{};
    ASSERT_EQ(VARKEL_GetDeviceInfo(handle, &info), VARKEL_SUCCESS);
    EXPECT_STREQ(info.deviceName, "Gate 4 Entrance");
    EXPECT_STREQ(info.deviceID, "a3f0c2d1-7b44-4e6a-9c1e-52d8e0b7f913");
    EXPECT_STREQ(info.model, "DX-4410");
    EXPECT_STREQ(info.serialNumber, "DX4410-00218");
    EXPECT_STREQ(info.macAddress, "02:1b:7c:44:90:e3");
    EXPECT_STREQ(info.firmwareVersion, "3.1.7");

    // Drops the GET of the read above, so the checks below see just what the renames send.
    cam.ClearRequests();
    // A name the record's field could not hold is refused, not cut; one that
    // fills it goes whole, past Dorvel's 31 bytes.
    for (const size_t size : {size_t{100}, size_t{150}}) {
        // 100 characters are the shortest name refused, because the closing zero would need a
        // 101st byte. The 99 characters used further down are the longest accepted.
        const std::string tooLong = Letters(size);
        EXPECT_EQ(VARKEL_SetDeviceName(handle, tooLong.c_str(), static_cast<int32_t>(size)), VARKEL_FAILED_UPDATE_CAMERA);
    }
    // The length is checked before anything goes out, so a refused name costs no request at all.
    EXPECT_EQ(RequestCount(), 0u);
    const std::string name = Letters(99);
    ASSERT_EQ(VARKEL_SetDeviceName(handle, name.c_str(), static_cast<int32_t>(name.size())), VARKEL_SUCCESS);
    EXPECT_TRUE(Requests("GET").empty()) << "the identity read before was used";
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, "/PSIA/System/deviceInfo");
    Xml doc(put.body);
    ASSERT_EQ(doc.RootName(), "DeviceInfo");
    EXPECT_EQ(doc.Text("deviceName"), name);
    EXPECT_EQ(doc.Text("model"), "DX-4410");
    EXPECT_EQ(doc.Text("firmwareVersion"), "3.1.7");
    // Renaming must not blank what the record does not carry.
    EXPECT_EQ(doc.Find("deviceLocation"), nullptr);
    // Find gives null only for a missing element, so an empty systemContact element would fail
    // here as well. An empty one could blank the value on the camera.
    EXPECT_EQ(doc.Find("systemContact"), nullptr);
    EXPECT_EQ(doc.Find("hardwareVersion"), nullptr);
}

// Starts on a camera without deviceInfo, and there is no ClearRequests between the two renames, so
// the counts at the end cover both.
TEST_F(DeviceRoundTrip, RenameReadsTheIdentityFirstAndFailsWithoutIt)
{
    EXPECT_EQ(VARKEL_SetDeviceName(handle, "x", 1), VARKEL_NOT_SUPPORTED);   // 404 on deviceInfo
    // Without the identity there is nothing to build the full document from, so the failed read
    // has to end the rename before the PUT.
    EXPECT_TRUE(Requests("PUT").empty());
    Serve("/PSIA/System/deviceInfo", "deviceInfo.xml");
    EXPECT_EQ(VARKEL_SetDeviceName(handle, "Dock", 4), VARKEL_SUCCESS);
    // One GET belongs to the failed rename and one to the second. The failure is not remembered,
    // and the next call asks the camera again.
    EXPECT_EQ(Requests("GET").size(), 2u);
    EXPECT_EQ(Xml(Only("PUT").body).Text("deviceName"), "Dock");
}

// A restarting camera may cut the connection before it answers, so a missing or unreadable answer
// to the reboot request counts as success. A proper HTTP refusal such as 401 is still reported.
TEST_F(DeviceRoundTrip, Reboot)
{
    struct Case { const char* name; Reply reply; VARKEL_RESULT expected; };
    Reply dropped;
    dropped.closeWithoutReply = true;
    Reply bootLoader;
    // These bytes hold no HTTP status line, so the client cannot read a status from them.
    bootLoader.rawResponse = std::string("U-Boot> \r\n");
    const Case cases[] = {
        {"answered", Reply::Xml("<ResponseStatus><statusCode>1</statusCode></ResponseStatus>"), VARKEL_SUCCESS},
        {"restarts without answering", dropped, VARKEL_SUCCESS},
        {"boot loader answers something not HTTP", bootLoader, VARKEL_SUCCESS},
        {"401", Reply::Text("no\n", 401), VARKEL_FAILED_AUTH_USER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases use the same path, so the loop relies on a later Route taking the place of the
        // earlier one. Clearing the log afterwards keeps Only at a single PUT for the case.
        cam.Route("PUT", "/PSIA/System/reboot", c.reply);
        cam.ClearRequests();
        EXPECT_EQ(VARKEL_Reboot(handle), c.expected);
        const RecordedRequest put = Only("PUT");
        EXPECT_EQ(put.target, "/PSIA/System/reboot");
        // The request carries no document, and so it must not announce a content type either.
        EXPECT_TRUE(put.body.empty());
        EXPECT_FALSE(put.Header("Content-Type").has_value());
    }
}

// The calls take no port number. Two ports are served, 2 and 10, and the write must go to port 10
// and carry its id.
TEST_F(DeviceRoundTrip, SerialPortWrite)
{
    Serve("/PSIA/System/Serial/ports", "serialPorts.xml");
    Serve("/PSIA/System/Serial/ports/2", "serialPort_2.xml");
    Serve("/PSIA/System/Serial/ports/10", "serialPort_10.xml");
    ST_VARKEL_SERIAL_PORT_INFO port{};
    ASSERT_EQ(VARKEL_GetSerialPortInfo(handle, &port), VARKEL_SUCCESS);
    // The unary plus hands EXPECT_EQ a promoted copy of the field. The macro takes its arguments
    // by reference, which a member of a packed record would not allow.
    EXPECT_EQ(+port.enabled, 1);
    EXPECT_EQ(+port.duplexMode, 0);
    EXPECT_EQ(+port.direction, 1);
    EXPECT_EQ(+port.dataBits, 8u);
    EXPECT_EQ(+port.parityType, 1);
    EXPECT_EQ(+port.stopBits, 0);

    cam.ClearRequests();
    // Three fields change and the rest of the record stays as read. The codes become words or
    // numbers in the document: parity 2 is written as "odd" and stop bits 2 as "2".
    port.baudRate = 115200;
    port.parityType = 2;
    port.stopBits = 2;
    EXPECT_EQ(VARKEL_SetSerialPortInfo(handle, port), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, "/PSIA/System/Serial/ports/10");
    Xml doc(put.body);
    ASSERT_EQ(doc.RootName(), "SerialPort");
    EXPECT_EQ(doc.Text("id"), "10");
    EXPECT_EQ(doc.Text("serialPortType"), "RS485");
    EXPECT_EQ(doc.Text("baudRate"), "115200");
    EXPECT_EQ(doc.Text("parityType"), "odd");
    EXPECT_EQ(doc.Text("stopBits"), "2");
}

// --- Users --------------------------------------------------------------------

class UserRoundTrip : public CameraFixture {
protected:
    // The base SetUp creates the handle and must run. The accounts have the ids 1 and 3, and the
    // gap lets the tests tell an id from a position in the list.
    void SetUp() override
    {
        CameraFixture::SetUp();
        Serve("/PSIA/Security/AAA/users", "users.xml");
        Serve("/PSIA/Security/AAA/users/1", "user_1.xml");
        Serve("/PSIA/Security/AAA/users/3", "user_3.xml");
    }
};

// The steps build on one another: the count fills the cache, and the later reads, the add and the
// deletes work on that same cache. Moving a step changes what the request counts after it mean.
TEST_F(UserRoundTrip, ReadWriteAddDelete)
{
    ASSERT_EQ(VARKEL_GetUserAccountCount(handle), 2);
    ST_VARKEL_USER_ACCOUNT_INFO user{};
    ASSERT_EQ(VARKEL_GetUserAccountInfo(handle, 3, &user), VARKEL_SUCCESS);
    EXPECT_STREQ(user.id, "3");
    EXPECT_STREQ(user.userName, "viewer");
    EXPECT_STREQ(user.password, "look-only");
    EXPECT_STREQ(user.protocolID, "rtsp");

    cam.ClearRequests();
    // The cache holds two accounts, so a look-up by position would find one for 2. A look-up by id
    // finds none, and it answers from the filled cache without asking the camera.
    EXPECT_EQ(VARKEL_GetUserAccountInfo(handle, 2, &user), VARKEL_NOT_SUPPORTED) << "not listed";
    EXPECT_EQ(RequestCount(), 0u);

    // A name and a password as long as the record holds, past Dorvel's 23
    // and 15 bytes, go through whole.
    const std::string longName = Letters(49);
    // 49 characters and the closing zero take 50 bytes. Set fails the test if the field is
    // smaller, so a shrunken record shows up here.
    Set(user.userName, longName);
    Set(user.password, "nineteen-characters");
    // The call has no account number of its own: the id inside the record, "3", picks the path of
    // the PUT.
    ASSERT_EQ(VARKEL_SetUserAccountInfo(handle, user), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, "/PSIA/Security/AAA/users/3");
    Xml doc(put.body);
    ASSERT_EQ(doc.RootName(), "User");
    EXPECT_EQ(doc.Text("id"), "3");
    EXPECT_EQ(doc.Text("userName"), longName);
    EXPECT_EQ(doc.Text("password"), "nineteen-characters");
    // The record holds the protocol as a flat field, while the document nests it two levels down,
    // so the write has to rebuild both groups around it.
    EXPECT_EQ(doc.Text("ProtocolList/Protocol/protocolID"), "rtsp");

    // The cache keeps the record as the caller sent it, and answers alone.
    cam.ClearRequests();
    // A fresh, zeroed record is read into, so values left in `user` cannot make the checks below
    // pass.
    ST_VARKEL_USER_ACCOUNT_INFO back{};
    ASSERT_EQ(VARKEL_GetUserAccountInfo(handle, 3, &back), VARKEL_SUCCESS);
    EXPECT_STREQ(back.userName, longName.c_str());
    EXPECT_STREQ(back.password, "nineteen-characters");
    EXPECT_EQ(RequestCount(), 0u);

    // The caller chooses the id of a new account. Adding is a PUT to that id's own path, in the
    // same way as a change.
    ST_VARKEL_USER_ACCOUNT_INFO added{};
    Set(added.id, "7");
    Set(added.userName, "installer");
    Set(added.password, "temp-7");
    Set(added.protocolID, "http");
    ASSERT_EQ(VARKEL_AddUserAccountInfo(handle, added), VARKEL_SUCCESS);
    EXPECT_EQ(Only("PUT").target, "/PSIA/Security/AAA/users/7");
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_GetUserAccountInfo(handle, 7, &back), VARKEL_SUCCESS);
    EXPECT_STREQ(back.userName, "installer");
    EXPECT_EQ(RequestCount(), 0u);

    // The delete also takes account 1 out of the cache. Accounts 3 and 7 remain, which matters
    // below: an empty cache would be filled again and the request count would not stay at zero.
    ASSERT_EQ(VARKEL_DeleteUserAccountInfo(handle, 1), VARKEL_SUCCESS);
    EXPECT_EQ(Only("DELETE").target, "/PSIA/Security/AAA/users/1");
    cam.ClearRequests();
    EXPECT_NE(VARKEL_GetUserAccountInfo(handle, 1, &back), VARKEL_SUCCESS);
    EXPECT_NE(VARKEL_DeleteUserAccountInfo(handle, 1), VARKEL_SUCCESS);
    EXPECT_EQ(RequestCount(), 0u) << "a number that is not cached sends nothing";
}

// No count call comes first, so the look-up has to fetch the list and the accounts by itself.
TEST_F(UserRoundTrip, AnEmptyCacheIsFilledBeforeALookUpOrWrite)
{
    ST_VARKEL_USER_ACCOUNT_INFO user{};
    ASSERT_EQ(VARKEL_GetUserAccountInfo(handle, 1, &user), VARKEL_SUCCESS);
    EXPECT_STREQ(user.password, "Adm1n-secret");
    EXPECT_EQ(Requests("GET").size(), 3u);   // the list and both accounts
}

// --- Time ---------------------------------------------------------------------

class TimeRoundTrip : public CameraFixture {
protected:
    // Serves the clock, the server list, and a document for both listed servers, since the
    // look-ups fetch the items from their own paths.
    void SetUp() override
    {
        CameraFixture::SetUp();
        Serve("/PSIA/System/time", "time.xml");
        Serve("/PSIA/System/time/ntpServers", "ntpServers.xml");
        Serve("/PSIA/System/time/ntpServers/1", "ntpServer_1.xml");
        Serve("/PSIA/System/time/ntpServers/2", "ntpServer_2.xml");
    }
};

// Reads the clock, then switches the mode and sets an overlong zone. Mode 1 must be written as
// "manual", and the local time has to go back as it was read.
TEST_F(TimeRoundTrip, ClockReadAndWrite)
{
    ST_VARKEL_TIME_INFO time{};
    ASSERT_EQ(VARKEL_GetTimeInfo(handle, &time), VARKEL_SUCCESS);
    EXPECT_EQ(+time.timeMode, 0);
    EXPECT_STREQ(time.localTime, "2025-03-09T14:22:05");
    EXPECT_STREQ(time.timeZone, "CET-1CEST,M3.5.0,M10.5.0/3");

    cam.ClearRequests();
    time.timeMode = 1;
    // 80 characters fit the record's field but exceed what is sent, so the cut happens while the
    // document is written and not in Set.
    const std::string zone = Letters(80);
    Set(time.timeZone, zone);
    ASSERT_EQ(VARKEL_SetTimeInfo(handle, time), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, "/PSIA/System/time");
    Xml doc(put.body);
    ASSERT_EQ(doc.RootName(), "Time");
    EXPECT_EQ(doc.Text("timeMode"), "manual");
    EXPECT_EQ(doc.Text("localTime"), "2025-03-09T14:22:05");
    // Unlike an overlong device name, a long zone is cut and not refused. Of the 80 characters the
    // first 63 are sent, the last of them 'k', since 62 % 26 is 10.
    EXPECT_EQ(doc.Text("timeZone"), zone.substr(0, 63));
}

// The document is well-formed and starts with a usable mode, but it cannot be read as a whole. The
// caller's record must then stay untouched, not half filled.
TEST_F(TimeRoundTrip, AFailedReadLeavesTheRecordAlone)
{
    cam.Store("/PSIA/System/time", "<Time><timeMode>NTP</timeMode><localTime>x</localTime></Time>");
    ST_VARKEL_TIME_INFO time{};
    // Fills the record with a pattern that no successful read leaves behind. The mode is two bytes
    // wide, so it reads as 0x5A5A for as long as nothing has written to it.
    std::memset(&time, 0x5A, sizeof time);
    EXPECT_EQ(VARKEL_GetTimeInfo(handle, &time), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(+time.timeMode, 0x5A5A);
}

TEST_F(TimeRoundTrip, NtpServers)
{
    ASSERT_EQ(VARKEL_GetTimeNTPServerCount(handle), 2);
    ST_VARKEL_NTP_SERVER_INFO server{};
    ASSERT_EQ(VARKEL_GetTimeNTPServerInfo(handle, 1, &server), VARKEL_SUCCESS);
    EXPECT_STREQ(server.id, "1");
    EXPECT_EQ(+server.addressingFormatType, 1);
    EXPECT_EQ(+server.portNo, 123);
    EXPECT_STREQ(server.hostName, "time.example.net");
    // "NA" in a text field stands for an element the camera did not send. The write further down
    // turns it back into a missing element.
    EXPECT_STREQ(server.ipAddress, "NA");

    // The copy takes over the port, the addressing type and the "NA" address, so the added server
    // differs from server 1 in just its id and host name.
    ST_VARKEL_NTP_SERVER_INFO added = server;
    Set(added.id, "3");
    // A host name longer than Dorvel's 19 bytes goes whole.
    const std::string host = Letters(49);
    Set(added.hostName, host);
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_AddTimeNTPServerInfo(handle, added), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, "/PSIA/System/time/ntpServers/3");
    Xml doc(put.body);
    ASSERT_EQ(doc.RootName(), "NTPServer");
    EXPECT_EQ(doc.Text("hostName"), host);
    EXPECT_EQ(doc.Text("addressingFormatType"), "hostname");
    EXPECT_EQ(doc.Text("portNo"), "123");
    EXPECT_EQ(doc.Find("ipAddress"), nullptr) << "absent stays absent";

    cam.ClearRequests();
    ASSERT_EQ(VARKEL_GetTimeNTPServerInfo(handle, 3, &server), VARKEL_SUCCESS);
    EXPECT_STREQ(server.hostName, host.c_str()) << "the caller's record is cached";
    EXPECT_EQ(RequestCount(), 0u);

    // Servers 1 and 3 stay cached after this, so the look-up of 2 fails from the cache. With an
    // empty cache it would fetch the list again.
    ASSERT_EQ(VARKEL_DeleteTimeNTPServerInfo(handle, 2), VARKEL_SUCCESS);
    EXPECT_EQ(Only("DELETE").target, "/PSIA/System/time/ntpServers/2");
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_GetTimeNTPServerInfo(handle, 2, &server), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(RequestCount(), 0u);
}

// An empty cache counts as one not read yet. The price is a request for every look-up while the
// camera has no servers, and in return a server added on the camera is found by the next one.
TEST_F(TimeRoundTrip, AnEmptyListIsFetchedAgainByEveryLookUp)
{
    cam.Store("/PSIA/System/time/ntpServers", "<NTPServerList version=\"1.0\"></NTPServerList>");
    EXPECT_EQ(VARKEL_GetTimeNTPServerCount(handle), 0);
    ST_VARKEL_NTP_SERVER_INFO server{};
    cam.ClearRequests();
    EXPECT_NE(VARKEL_GetTimeNTPServerInfo(handle, 1, &server), VARKEL_SUCCESS);
    EXPECT_NE(VARKEL_GetTimeNTPServerInfo(handle, 1, &server), VARKEL_SUCCESS);
    // One GET of the list for each look-up. Server 1 has a document of its own, but it is not
    // listed, and so that path is not asked.
    EXPECT_EQ(Requests("GET").size(), 2u);
}

// --- Network ------------------------------------------------------------------

class NetworkRoundTrip : public CameraFixture {
protected:
    // The resources of interface 1, on which the tests below work. The interface list names two
    // interfaces, but nothing is served under the second one.
    const std::string base = "/PSIA/System/Network/interfaces/1";
    void SetUp() override
    {
        CameraFixture::SetUp();
        Serve("/PSIA/System/Network/interfaces", "interfaces.xml");
        Serve(base + "/ipAddress", "ipAddress.xml");
        Serve(base + "/discovery", "discovery.xml");
        Serve(base + "/syslog", "syslog.xml");
        Serve(base + "/syslog/servers", "syslogServers.xml");
        Serve(base + "/syslog/servers/1", "syslogServer_1.xml");
        Serve(base + "/syslog/servers/2", "syslogServer_2.xml");
        Serve(base + "/ipFilter", "ipFilter.xml");
        Serve(base + "/ipFilter/filterAddresses", "filterAddresses.xml");
        Serve(base + "/ipFilter/filterAddresses/1", "filterAddress_1.xml");
        Serve(base + "/ipFilter/filterAddresses/2", "filterAddress_2.xml");
    }
};

TEST_F(NetworkRoundTrip, InterfacesAndIpAddress)
{
    ASSERT_EQ(VARKEL_GetNetworkCount(handle), 2);
    // The call gets no buffer size, so the caller must provide enough room. The x characters show
    // whether the call writes its own closing zero: without it the text would read "1xxxxxxxxxx".
    char id[12] = "xxxxxxxxxxx";
    EXPECT_EQ(VARKEL_GetNetworkInfo(handle, 1, id), VARKEL_SUCCESS);
    EXPECT_STREQ(id, "1");
    EXPECT_EQ(VARKEL_GetNetworkInfo(handle, 0, id), VARKEL_NOT_SUPPORTED);

    ST_VARKEL_NETWORK_IP_ADDR_INFO ip{};
    ASSERT_EQ(VARKEL_GetNetworkIPAddrInfo(handle, 1, &ip), VARKEL_SUCCESS);
    EXPECT_EQ(+ip.ipVersion, 0);
    EXPECT_EQ(+ip.addressingType, 0);
    EXPECT_STREQ(ip.ipAddress, "192.0.2.40");
    EXPECT_STREQ(ip.subnetMask, "255.255.255.0");
    EXPECT_EQ(+ip.bitMask, 24u);
    EXPECT_STREQ(ip.defaultGatewayIPAddress, "192.0.2.1");
    EXPECT_STREQ(ip.defaultGatewayIPv6Address, "NA");
    EXPECT_STREQ(ip.secondaryDNSIPAddress, "198.51.100.53");

    cam.ClearRequests();
    // One text and one code are changed. The gateway and name servers are not touched and have to
    // come back in the document under their own groups.
    Set(ip.ipAddress, "192.0.2.41");
    ip.addressingType = 1;
    ASSERT_EQ(VARKEL_SetNetworkIPAddrInfo(handle, 1, ip), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, base + "/ipAddress");
    Xml doc(put.body);
    ASSERT_EQ(doc.RootName(), "IPAddress");
    EXPECT_EQ(doc.Text("ipAddress"), "192.0.2.41");
    EXPECT_EQ(doc.Text("addressingType"), "dynamic");
    // The record keeps the gateway and the name servers as flat fields. In the document their
    // addresses share the element name ipAddress, so the group name in the path tells them apart.
    EXPECT_EQ(doc.Text("DefaultGateway/ipAddress"), "192.0.2.1");
    EXPECT_EQ(doc.Text("PrimaryDNS/ipAddress"), "192.0.2.53");
}

// A gateway or name server the camera reports with only an IPv6 address
// goes back with it, whatever else the write changed; one the caller sets
// goes as given.
TEST_F(NetworkRoundTrip, AGatewayWithOnlyAnIpv6AddressGoesBackWithIt)
{
    const std::string gateway = "2001:db8:85a3::8a2e:370:7335";   // 28 characters: Dorvel's field holds 23
    const std::string reported =
        Doc("IPAddress", "<ipVersion>dual</ipVersion><addressingType>static</addressingType>"
                         "<ipAddress>192.0.2.40</ipAddress><subnetMask>255.255.255.0</subnetMask>"
                         "<ipv6Address>2001:db8::28</ipv6Address><bitMask>24</bitMask>"
                         "<DefaultGateway><ipv6Address>" + gateway + "</ipv6Address></DefaultGateway>"
                         "<PrimaryDNS><ipv6Address>2001:db8::35</ipv6Address></PrimaryDNS>"
                         "<SecondaryDNS><ipAddress>198.51.100.53</ipAddress></SecondaryDNS>");
    // Builds the exact text expected in the PUT, with the IPv4 address and the gateway and DNS
    // groups as the parts that vary. Comparing whole texts also catches a stray "NA", an empty
    // element or a changed order, which a look at single paths would miss.
    const auto body = [](const std::string& ipv4, const std::string& groups) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<IPAddress version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
               "<ipVersion>dual</ipVersion>\n<addressingType>static</addressingType>\n<ipAddress>" + ipv4 +
               "</ipAddress>\n<subnetMask>255.255.255.0</subnetMask>\n<ipv6Address>2001:db8::28</ipv6Address>\n"
               "<bitMask>24</bitMask>\n" + groups +
               "<SecondaryDNS>\n<ipAddress>198.51.100.53</ipAddress>\n</SecondaryDNS>\n</IPAddress>";
    };
    const std::string primaryDns = "<PrimaryDNS>\n<ipv6Address>2001:db8::35</ipv6Address>\n</PrimaryDNS>\n";
    // Each case edits the record just read and names the full document that must follow. The
    // lambdas capture nothing, which is what lets them convert to the plain function pointer.
    const struct {
        const char* name;
        void (*change)(ST_VARKEL_NETWORK_IP_ADDR_INFO& ip);
        std::string sent;
    } cases[] = {
        {"unchanged", [](ST_VARKEL_NETWORK_IP_ADDR_INFO&) {},
         body("192.0.2.40", "<DefaultGateway>\n<ipv6Address>" + gateway + "</ipv6Address>\n</DefaultGateway>\n" +
                                primaryDns)},
        {"only the IPv4 address changed", [](ST_VARKEL_NETWORK_IP_ADDR_INFO& ip) { Set(ip.ipAddress, "192.0.2.41"); },
         body("192.0.2.41", "<DefaultGateway>\n<ipv6Address>" + gateway + "</ipv6Address>\n</DefaultGateway>\n" +
                                primaryDns)},
        {"the gateway's IPv6 address set",
         [](ST_VARKEL_NETWORK_IP_ADDR_INFO& ip) { Set(ip.defaultGatewayIPv6Address, "2001:db8::fe"); },
         body("192.0.2.40", "<DefaultGateway>\n<ipv6Address>2001:db8::fe</ipv6Address>\n</DefaultGateway>\n" +
                                primaryDns)},
        {"an IPv4 gateway added",
         [](ST_VARKEL_NETWORK_IP_ADDR_INFO& ip) { Set(ip.defaultGatewayIPAddress, "192.0.2.1"); },
         body("192.0.2.40", "<DefaultGateway>\n<ipAddress>192.0.2.1</ipAddress>\n<ipv6Address>" + gateway +
                                "</ipv6Address>\n</DefaultGateway>\n" + primaryDns)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam.Store(base + "/ipAddress", reported);   // the camera keeps what it was sent
        ST_VARKEL_NETWORK_IP_ADDR_INFO ip{};
        ASSERT_EQ(VARKEL_GetNetworkIPAddrInfo(handle, 1, &ip), VARKEL_SUCCESS);
        EXPECT_STREQ(ip.defaultGatewayIPAddress, "NA");
        EXPECT_EQ(std::string(ip.defaultGatewayIPv6Address), gateway);
        // The edit is made on the record as read, so the gateway field holds the reported IPv6
        // address unless the case replaces it.
        c.change(ip);
        cam.ClearRequests();
        ASSERT_EQ(VARKEL_SetNetworkIPAddrInfo(handle, 1, ip), VARKEL_SUCCESS);
        const RecordedRequest put = Only("PUT");
        EXPECT_EQ(put.target, base + "/ipAddress");
        EXPECT_EQ(put.body, c.sent);
    }
}

// Covers the three discovery switches, including one the camera leaves out.
TEST_F(NetworkRoundTrip, Discovery)
{
    ST_VARKEL_NETWORK_DISCOVERY_INFO discovery{};
    ASSERT_EQ(VARKEL_GetNetworkDiscoveryInfo(handle, 1, &discovery), VARKEL_SUCCESS);
    EXPECT_EQ(+discovery.upnpEnabled, 0);
    EXPECT_EQ(+discovery.zeroconfEnabled, 1) << "an absent switch reads as on";
    EXPECT_EQ(+discovery.multicastDiscoveryEnabled, 1);
    EXPECT_STREQ(discovery.ipAddress, "239.255.255.250");
    EXPECT_EQ(+discovery.portNo, 1900);
    EXPECT_EQ(+discovery.ttl, 4);

    cam.ClearRequests();
    discovery.upnpEnabled = 1;
    discovery.ttl = 8;
    ASSERT_EQ(VARKEL_SetNetworkDiscoveryInfo(handle, 1, discovery), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, base + "/discovery");
    Xml doc(put.body);
    ASSERT_EQ(doc.RootName(), "Discovery");
    EXPECT_EQ(doc.Text("UPnP/enabled"), "true");
    // The switch missing from the camera's document was read as on, and the write now states it
    // outright. Reading and writing back therefore keeps its meaning but adds the element.
    EXPECT_EQ(doc.Text("Zeroconf/enabled"), "true");
    EXPECT_EQ(doc.Text("MulticastDiscovery/ttl"), "8");
}

// Follows the server cache through add, change, delete and a fresh read of the switch. The switch
// document also carries the cached servers, so the earlier steps decide what that PUT must
// contain.
TEST_F(NetworkRoundTrip, SyslogAndItsServers)
{
    // 7 is neither off nor on, so the check below fails if the call succeeds without writing the
    // value.
    uint16_t enabled = 7;
    ASSERT_EQ(VARKEL_GetNetworkSyslogInfo(handle, 1, &enabled), VARKEL_SUCCESS);
    EXPECT_EQ(enabled, 1);
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(handle, 1), 2);
    ST_VARKEL_SYSLOG_SERVER_INFO server{};
    // The first number is the interface and the second the server's id. The calls that write a
    // server take the interface alone and find the id in the record.
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerInfo(handle, 1, 2, &server), VARKEL_SUCCESS);
    EXPECT_EQ(+server.addressingFormatType, 1);
    EXPECT_EQ(+server.portNo, 1514);
    EXPECT_STREQ(server.hostName, "logs.example.net");
    EXPECT_STREQ(server.facilityType, "daemon");
    EXPECT_STREQ(server.severity, "info");

    // Add replaces nothing here: a new id, cached from what the camera got,
    // a host name longer than Dorvel's 19 bytes too.
    ST_VARKEL_SYSLOG_SERVER_INFO added = server;
    // The new id picks the path of the PUT. With the id 2 left in the copy, the add would go to
    // the server it was copied from.
    Set(added.id, "3");
    const std::string host = Letters(49);
    Set(added.hostName, host);
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_AddNetworkSyslogServerInfo(handle, 1, added), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, base + "/syslog/servers/3");
    EXPECT_EQ(Xml(put.body).Text("hostName"), host);
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerInfo(handle, 1, 3, &server), VARKEL_SUCCESS);
    EXPECT_STREQ(server.hostName, host.c_str()) << "cached as the camera received it";
    EXPECT_EQ(RequestCount(), 0u);

    // A change goes to the server's own path and the cache takes it.
    ST_VARKEL_SYSLOG_SERVER_INFO changed{};
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerInfo(handle, 1, 1, &changed), VARKEL_SUCCESS);
    changed.portNo = 10514;
    ASSERT_EQ(VARKEL_SetNetworkSyslogServerInfo(handle, 1, changed), VARKEL_SUCCESS);
    const RecordedRequest change = Only("PUT");
    EXPECT_EQ(change.target, base + "/syslog/servers/1");
    EXPECT_EQ(Xml(change.body).Text("portNo"), "10514");
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerInfo(handle, 1, 1, &server), VARKEL_SUCCESS);
    EXPECT_EQ(+server.portNo, 10514);
    EXPECT_EQ(VARKEL_SetNetworkSyslogServerInfo(handle, 9, changed), VARKEL_FAILED_UPDATE_CAMERA)
        << "an interface the camera does not list";
    // Clears what the changes above sent, so Only finds a single PUT, the one of the switch
    // document.
    cam.ClearRequests();

    // The switch document carries the cached servers.
    ASSERT_EQ(VARKEL_SetNetworkSyslogInfo(handle, 1, 0), VARKEL_SUCCESS);
    const RecordedRequest syslog = Only("PUT");
    EXPECT_EQ(syslog.target, base + "/syslog");
    Xml doc(syslog.body);
    ASSERT_EQ(doc.RootName(), "Syslog");
    EXPECT_EQ(doc.Text("enabled"), "false");
    // Two servers came from the camera and one was added, which makes three. They are listed with
    // id 1 first and the added id 3 last.
    const auto servers = doc.Children("SyslogServerList", "SyslogServer");
    ASSERT_EQ(servers.size(), 3u);
    EXPECT_EQ(doc.Text("id", servers[0]), "1");
    // With an element as its second argument, Text starts from that server and not from the root,
    // so the path is relative to it.
    EXPECT_EQ(doc.Text("ipAddress", servers[0]), "192.0.2.90");
    EXPECT_EQ(doc.Text("id", servers[2]), "3");

    cam.ClearRequests();
    ASSERT_EQ(VARKEL_DeleteNetworkSyslogServerInfo(handle, 1, 2), VARKEL_SUCCESS);
    EXPECT_EQ(Only("DELETE").target, base + "/syslog/servers/2");

    // Reading the switch again drops the server cache: the next look-up fetches.
    ASSERT_EQ(VARKEL_GetNetworkSyslogInfo(handle, 1, &enabled), VARKEL_SUCCESS);
    // Reading the switch sends a request itself. Clearing here leaves just what the look-up
    // fetches.
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerInfo(handle, 1, 1, &server), VARKEL_SUCCESS);
    // Checks that something was fetched, not how many requests it took.
    EXPECT_FALSE(Requests("GET").empty());
}

// Covers the filter switch, its address list and their writes, and checks at the end that deleting
// an address leaves the syslog servers of the same interface alone.
TEST_F(NetworkRoundTrip, IpFilterAndItsAddresses)
{
    // One integer returns two values. 65537 is 0x00010001, a 1 in each 16-bit half.
    int32_t setting = 0;
    ASSERT_EQ(VARKEL_GetNetworkIPFilterInfo(handle, 1, &setting), VARKEL_SUCCESS);
    EXPECT_EQ(setting, 65537) << "enabled in the low half, allow in the high half";
    ASSERT_EQ(VARKEL_GetNetworkIPFilterAddressCount(handle, 1), 2);
    ST_VARKEL_IP_FILTER_ADDRESS_INFO address{};
    ASSERT_EQ(VARKEL_GetNetworkIPFilterAddressInfo(handle, 1, 2, &address), VARKEL_SUCCESS);
    // The two addresses cover both forms. This one is a range with start and end and an "NA" mask,
    // while address 1 below uses a mask with a bit count.
    EXPECT_EQ(+address.permissionType, 0);
    EXPECT_EQ(+address.addressFilterType, 1);
    EXPECT_STREQ(address.startIPAddress, "203.0.113.10");
    EXPECT_STREQ(address.endIPAddress, "203.0.113.20");
    EXPECT_STREQ(address.maskIPAddress, "NA");
    // Address 1 is read last on purpose for the write below, which sends this same record with a
    // new bit count. The id it holds picks the path.
    ASSERT_EQ(VARKEL_GetNetworkIPFilterAddressInfo(handle, 1, 1, &address), VARKEL_SUCCESS);
    EXPECT_STREQ(address.maskIPAddress, "198.51.100.0");
    // The bit count is text in this record, while in the interface's IP address record it is a
    // number.
    EXPECT_STREQ(address.bitMask, "24");

    cam.ClearRequests();
    Set(address.bitMask, "16");
    ASSERT_EQ(VARKEL_SetNetworkIPFilterAddressInfo(handle, 1, address), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, base + "/ipFilter/filterAddresses/1");
    Xml item(put.body);
    ASSERT_EQ(item.RootName(), "IPFilterAddress");
    EXPECT_EQ(item.Text("AddressMask/bitMask"), "16");
    EXPECT_EQ(item.Text("permissionType"), "allow");

    cam.ClearRequests();
    // The high half is 0 here, which gives "deny", and the low half is 1, which gives "true".
    ASSERT_EQ(VARKEL_SetNetworkIPFilterInfo(handle, 1, 0x00000001), VARKEL_SUCCESS);   // enabled, deny
    Xml filter(Only("PUT").body);
    ASSERT_EQ(filter.RootName(), "IPFilter");
    EXPECT_EQ(filter.Text("enabled"), "true");
    EXPECT_EQ(filter.Text("permissionType"), "deny");
    // The filter document carries the addresses as well. Both cached ones must be in it, otherwise
    // the switch write could empty the camera's list.
    EXPECT_EQ(filter.Children("IPFilterAddressList", "IPFilterAddress").size(), 2u);

    // The filter-address delete removes the address, from its own resource.
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(handle, 1), 2);
    // The server count just above has filled the syslog cache. Without it the server look-up near
    // the end would have to fetch, and the final request count would not be zero.
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_DeleteNetworkIPFilterAddressInfo(handle, 1, 1), VARKEL_SUCCESS);
    EXPECT_EQ(Only("DELETE").target, base + "/ipFilter/filterAddresses/1");
    // From here to the end of the test nothing may be sent: the failed look-up, the two good ones
    // and the repeated delete are all answered from the caches. Address 2 keeps the address cache
    // from being empty.
    cam.ClearRequests();
    EXPECT_NE(VARKEL_GetNetworkIPFilterAddressInfo(handle, 1, 1, &address), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_GetNetworkIPFilterAddressInfo(handle, 1, 2, &address), VARKEL_SUCCESS);
    ST_VARKEL_SYSLOG_SERVER_INFO server{};
    EXPECT_EQ(VARKEL_GetNetworkSyslogServerInfo(handle, 1, 1, &server), VARKEL_SUCCESS) << "servers untouched";
    EXPECT_NE(VARKEL_DeleteNetworkIPFilterAddressInfo(handle, 1, 1), VARKEL_SUCCESS);
    EXPECT_EQ(RequestCount(), 0u);
}

// --- Storage ------------------------------------------------------------------

class StorageRoundTrip : public CameraFixture {
protected:
    const std::string volume = "/PSIA/System/Storage/volumes/10";
    std::string data;
    // Serves volume 10 with two listed files, the contents of file 1, and a resource for file 2
    // that can be deleted.
    void SetUp() override
    {
        CameraFixture::SetUp();
        Serve("/PSIA/System/Storage/volumes", "volumes.xml");
        Serve(volume + "/status", "volumeStatus.xml");
        Serve(volume + "/files", "files.xml");
        // 7919 is odd, so any 256 bytes in a row hold each byte value once. The very first byte is
        // 0, so code that treated the contents as a C string would stop at once.
        for (int i = 0; i < 10000; ++i)
            data += static_cast<char>((i * 7919) % 256);
        cam.Route("GET", volume + "/files/1/data", Reply::Text(data));
        cam.Store(volume + "/files/2", "stored file");   // answers the DELETE
    }
};

// Checks which volumes are listed, how missing texts read, and that the free space is asked from
// the volume's own status resource.
TEST_F(StorageRoundTrip, VolumesAndStatus)
{
    // The second listed item lacks its capacity and is left out.
    ASSERT_EQ(VARKEL_GetStorageVolumeCount(handle), 2);
    ST_VARKEL_STORAGE_VOLUME_INFO info{};
    ASSERT_EQ(VARKEL_GetStorageVolumeInfo(handle, 10, &info), VARKEL_SUCCESS);
    EXPECT_STREQ(info.id, "10");
    EXPECT_STREQ(info.volumeName, "nas");
    EXPECT_STREQ(info.volumeDescription, "Recording share");
    EXPECT_STREQ(info.volumePath, "NA");
    EXPECT_FLOAT_EQ(+info.capacity, 512000.0f);
    ASSERT_EQ(VARKEL_GetStorageVolumeInfo(handle, 1, &info), VARKEL_SUCCESS);
    EXPECT_FLOAT_EQ(+info.capacity, 30436.5f);
    EXPECT_STREQ(info.storageType, "microSD");

    cam.ClearRequests();
    // 2 is an id here, not a position. The cached volumes are 1 and 10, so a look-up by position
    // would wrongly find one.
    EXPECT_EQ(VARKEL_GetStorageVolumeInfo(handle, 2, &info), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(RequestCount(), 0u);

    // Starts at -1, a value that cannot be mistaken for the free space expected below.
    int32_t freeSpace = -1;
    ASSERT_EQ(VARKEL_GetStorageVolumeStatus(handle, 10, &freeSpace), VARKEL_SUCCESS);
    EXPECT_EQ(freeSpace, 12288);
    EXPECT_EQ(Only("GET").target, volume + "/status");
}

TEST_F(StorageRoundTrip, FilesDataAndDelete)
{
    ASSERT_EQ(VARKEL_GetStorageVolumeFileCount(handle, 10), 2);
    ST_VARKEL_STORAGE_FILE_INFO file{};
    ASSERT_EQ(VARKEL_GetStorageVolumeFileInfo(handle, 10, 2, &file), VARKEL_SUCCESS);
    EXPECT_STREQ(file.fileName, "20250309_150000.jpg");
    EXPECT_STREQ(file.fileTimeStamp, "2025-03-09T15:00:00");
    EXPECT_FLOAT_EQ(+file.fileSize, 48213.0f);

    // The buffer is 100 bytes larger than the file. The return value has to be the number of bytes
    // stored, 10,000, and not the size of the buffer.
    std::vector<char> buffer(data.size() + 100, '#');
    EXPECT_EQ(VARKEL_GetStorageVolumeFileData(handle, 10, 1, buffer.data(), buffer.size()), data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), buffer.begin())) << "the file's bytes, unchanged";

    // A smaller buffer: never a byte past it, and what arrived is the file's start.
    std::vector<char> small(4096 + 64, '#');
    // The call is told of 4096 bytes while the vector has 64 more. These are a guard area, and any
    // '#' missing from it shows a write past the given size.
    const uint64_t stored = VARKEL_GetStorageVolumeFileData(handle, 10, 1, small.data(), 4096);
    EXPECT_EQ(stored, 4096u);
    EXPECT_TRUE(std::equal(small.begin(), small.begin() + 4096, data.begin()));
    for (size_t i = 4096; i < small.size(); ++i)
        ASSERT_EQ(small[i], '#') << "written past the buffer at " << i;

    cam.ClearRequests();
    // File 9 is not in the list of volume 10, and volume 3 is not among the volumes. Both give 0
    // bytes, the same result as a download that stored nothing.
    EXPECT_EQ(VARKEL_GetStorageVolumeFileData(handle, 10, 9, buffer.data(), buffer.size()), 0u);
    EXPECT_EQ(VARKEL_GetStorageVolumeFileData(handle, 3, 1, buffer.data(), buffer.size()), 0u);
    EXPECT_EQ(RequestCount(), 0u) << "unknown volume or file: nothing asked";

    // File 1 stays in the list, so the failing look-up afterwards is answered from the cache and
    // sends nothing.
    ASSERT_EQ(VARKEL_DeleteStorageVolumeFile(handle, 10, 2), VARKEL_SUCCESS);
    EXPECT_EQ(Only("DELETE").target, volume + "/files/2");
    cam.ClearRequests();
    EXPECT_NE(VARKEL_GetStorageVolumeFileInfo(handle, 10, 2, &file), VARKEL_SUCCESS);
    EXPECT_EQ(RequestCount(), 0u);
}

// The file is 20 MiB. No count call comes first, so the data call has to find the volume and the
// file by itself.
TEST_F(StorageRoundTrip, ABufferOfAnySizeIsFilled)
{
    // Buffers on both sides of the transport's 16 MiB reply cap.
    constexpr size_t kMiB = 1024 * 1024;
    std::string big(20 * kMiB, '\0');
    // The value rises by one about every second byte and the pattern repeats after 65,536 bytes,
    // so a shorter run that is lost or doubled shows in the comparison. Index 100, for example,
    // gives 13100 >> 8, which is 51.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) >> 8);
    cam.Route("GET", volume + "/files/1/data", Reply::Text(big));
    // The reply is larger than either buffer, so both must be filled to the last byte, with the
    // capacity as the result.
    for (const size_t capacity : {15 * kMiB, 17 * kMiB}) {
        SCOPED_TRACE(capacity);
        std::vector<char> buffer(capacity + 16, '#');
        ASSERT_EQ(VARKEL_GetStorageVolumeFileData(handle, 10, 1, buffer.data(), capacity), capacity);
        EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + static_cast<long>(capacity), big.begin()));
        // The last 16 bytes lie beyond the capacity passed in and must all still be '#'.
        EXPECT_EQ(std::count(buffer.begin() + static_cast<long>(capacity), buffer.end(), '#'), 16);
    }
    // A whole file above the cap into a larger buffer.
    std::vector<char> whole(big.size() + 16, '#');
    // The buffer has room to spare this time, so the result is the file's size and not the
    // capacity.
    ASSERT_EQ(VARKEL_GetStorageVolumeFileData(handle, 10, 1, whole.data(), whole.size()), big.size());
    EXPECT_TRUE(std::equal(big.begin(), big.end(), whole.begin()));
}

// A card of a few hundred gigabytes holds tens of thousands of recordings:
// the count reads the whole list, and every file is listed.
TEST_F(StorageRoundTrip, FiftyThousandFilesAreCounted)
{
    // At some 196 bytes a file the list comes to about 9.8 MB, all in one reply.
    cam.Store(volume + "/files", StorageFileList(50000));
    ASSERT_EQ(VARKEL_GetStorageVolumeFileCount(handle, 10), 50000);
    cam.ClearRequests();
    // The first, a middle and the last file. A list that was cut short would lose the last one.
    for (const int id : {1, 25000, 50000}) {
        SCOPED_TRACE(id);
        ST_VARKEL_STORAGE_FILE_INFO file{};
        ASSERT_EQ(VARKEL_GetStorageVolumeFileInfo(handle, 10, id, &file), VARKEL_SUCCESS);
        // The name follows from the id: file 50000 must read rec_150000.mp4.
        EXPECT_EQ(std::string(file.fileName), "rec_" + std::to_string(100000 + id) + ".mp4");
        EXPECT_FLOAT_EQ(+file.fileSize, static_cast<float>(id));
    }
    EXPECT_EQ(RequestCount(), 0u) << "served from the list read";
}

// A download is bounded by silence, not as a whole: 40 MiB at some 4 MB/s
// (over 10 s, beyond connect plus receive time-out) arrive whole. Before, it
// stopped with nothing after 6 s.
TEST_F(StorageRoundTrip, ALongDownloadArrivesWhole)
{
    constexpr size_t kMiB = 1024 * 1024;
    std::string big(40 * kMiB, '\0');
    // The product reaches about 5.5 thousand million for 40 MiB, more than 32 bits hold, so the
    // index must be a 64-bit type.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 131) >> 8);
    // 40 MiB in chunks of 64 KiB are 640 chunks. At 16 ms each the download takes about 10.2 s,
    // while the gap between two chunks stays short.
    Reply paced = Reply::Text(big);
    paced.dripBytesPerChunk = 64 * 1024;
    paced.dripIntervalMs = 16;
    cam.Route("GET", volume + "/files/1/data", paced);
    // Reads the volume and file lists before the slow part, so the data call already knows the
    // file.
    ASSERT_EQ(VARKEL_GetStorageVolumeFileCount(handle, 10), 2);
    std::vector<char> whole(big.size() + 16, '#');
    ASSERT_EQ(VARKEL_GetStorageVolumeFileData(handle, 10, 1, whole.data(), whole.size()), big.size());
    EXPECT_TRUE(std::equal(big.begin(), big.end(), whole.begin()));
    // The buffer is 16 bytes larger than the file, and those bytes must stay untouched.
    EXPECT_EQ(std::count(whole.begin() + static_cast<long>(big.size()), whole.end(), '#'), 16);
}

// A file list comes at the camera's pace: like a download it is bounded by
// silence (3 s) and the rate floor (1 KiB in 3 s once 6 s have passed), not
// as a whole. Before, a list still arriving after 6 s was no answer: the
// 50,000 files at 1 MB/s and the 100 files at 2 KB/s read as none.
struct PacedListCase {
    // Also becomes the last part of the test's name, so it may hold just letters, digits and
    // underscores, and must be unique among the cases.
    const char* name;
    int files;
    size_t chunk;        // chunk bytes every intervalMs (0: all at once)
    int intervalMs;
    size_t stallAfter;   // silent after this many body bytes (0: never)
    // The expected outcome: true when the list must arrive complete, false when the read must fail
    // as a lost connection.
    bool whole;
};

// GoogleTest finds this by argument-dependent lookup and prints the case by its name. Otherwise it
// would print the struct as raw bytes.
void PrintTo(const PacedListCase& c, std::ostream* os)
{
    *os << c.name;
}

// StorageRoundTrip already brings in ::testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base.
class StorageListPace : public StorageRoundTrip, public ::testing::WithParamInterface<PacedListCase> {};

TEST_P(StorageListPace, ReadWholeUnlessSilentOrBelowTheFloor)
{
    const PacedListCase& c = GetParam();
    const std::string list = StorageFileList(c.files);
    Reply paced = Reply::Xml(list);
    // The rate is the chunk size over the interval. 200 bytes every 100 ms give some 6,000 bytes
    // in 3 s, above the floor of 1 KiB, while 10 bytes every 100 ms give 300 and fall below it.
    paced.dripBytesPerChunk = c.chunk;
    paced.dripIntervalMs = c.intervalMs;
    paced.stallAfterBodyBytes = c.stallAfter;
    paced.stallMs = c.stallAfter != 0 ? 20000 : 0;   // the teardown ends it
    // Takes the place of the short list served by SetUp, on the same path.
    cam.Route("GET", volume + "/files", paced);
    ST_VARKEL_STORAGE_FILE_INFO file{};
    // The item read counts the list first: one read of the whole list.
    if (!c.whole) {
        // The failure must show as a lost connection. A result of "not supported" would look like
        // a file that is not on the card.
        EXPECT_EQ(VARKEL_GetStorageVolumeFileInfo(handle, 10, c.files, &file), VARKEL_FAILED_CONNECT);
        return;
    }
    // Asks for the last file, which is in the cache only if the list was read to its end.
    ASSERT_EQ(VARKEL_GetStorageVolumeFileInfo(handle, 10, c.files, &file), VARKEL_SUCCESS);
    EXPECT_EQ(std::string(file.fileName), "rec_" + std::to_string(100000 + c.files) + ".mp4");
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_GetStorageVolumeFileInfo(handle, 10, 1, &file), VARKEL_SUCCESS);
    EXPECT_EQ(std::string(file.fileName), "rec_100001.mp4");
    EXPECT_EQ(RequestCount(), 0u) << "every file came with the one read";
}

// The first name is a prefix, so a test is called, for example,
// StorageRoundTrip/StorageListPace.ReadWholeUnlessSilentOrBelowTheFloor/SilentAfter4KiB. The two
// cases read whole both take some 9.5 s, well past 6 s.
INSTANTIATE_TEST_SUITE_P(
    StorageRoundTrip, StorageListPace,
    ::testing::Values(PacedListCase{"FiftyThousandFilesAt1MBps", 50000, 64 * 1024, 64, 0, true},
                      PacedListCase{"HundredFilesAt2KBps", 100, 200, 100, 0, true},
                      PacedListCase{"HundredFilesAt100BpsBelowTheFloor", 100, 10, 100, 0, false},
                      PacedListCase{"SilentAfter4KiB", 100, 0, 0, 4096, false}),
    [](const ::testing::TestParamInfo<PacedListCase>& paced) { return std::string(paced.param.name); });

// Removes a file on the camera's side between two counts. The second count must replace the cached
// list, not add to it.
TEST_F(StorageRoundTrip, TheFileListIsClearedBeforeItIsRefilled)
{
    ASSERT_EQ(VARKEL_GetStorageVolumeFileCount(handle, 10), 2);
    std::string onlySecond = Document("files.xml");
    // The space after the name matters: without it the search would also match the opening
    // StorageFileList tag. Erasing from the first match to the second removes exactly one item.
    const size_t first = onlySecond.find("<StorageFile ");
    const size_t second = onlySecond.find("<StorageFile ", first + 1);
    onlySecond.erase(first, second - first);
    cam.Store(volume + "/files", onlySecond);
    // The count asks the camera again although a list is cached. Had the new list been merged into
    // the old one, the result would still be 2.
    EXPECT_EQ(VARKEL_GetStorageVolumeFileCount(handle, 10), 1);
    ST_VARKEL_STORAGE_FILE_INFO file{};
    cam.ClearRequests();
    EXPECT_NE(VARKEL_GetStorageVolumeFileInfo(handle, 10, 1, &file), VARKEL_SUCCESS) << "gone from the camera";
    // The record merely serves as a buffer here. For an unlisted file the result is 0 bytes, and
    // nothing is asked because file 2 keeps the cached list from being empty.
    EXPECT_EQ(VARKEL_GetStorageVolumeFileData(handle, 10, 1, &file, sizeof file), 0u);
    EXPECT_EQ(RequestCount(), 0u);
}
