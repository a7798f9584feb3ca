// Every outcome of a write, on one area (NTP servers): the export's result
// and whether the cache took the record.
#include "PsiaTestSupport.h"

#include <cstring>

using namespace psiatest;

namespace {

// The ways the simulated camera can answer the PUT. Status is the one answer that takes its number
// from the case; the others are fixed replies, and Refused gives no reply at all.
enum class Answer { Status, NoStatusCode, NotAResponseStatus, Empty200, Unauthorized, Refused };

// One row of the outcome table. statusCode is read for Answer::Status alone, so the other rows put
// 0 there, which does not mean a reply with code 0.
struct OutcomeCase {
    const char* name;
    Answer answer;
    int statusCode;
    VARKEL_RESULT expected;
    // Kept apart from expected because success does not imply a cached record: statusCode 7
    // returns VARKEL_SUCCESS, yet the look-up must not find the server.
    bool cached;
};

// Id 3 lies outside the two servers stored for the camera, so finding it in the cache later can
// only be the work of the write.
const char* const kItemPath = "/PSIA/System/time/ntpServers/3";

// Sets up the answer to the coming PUT only. It must run after the cache has been filled, since
// Refused stops the whole camera and the list could not be read any more.
void Arrange(SimCamera& cam, const OutcomeCase& c)
{
    switch (c.answer) {
    case Answer::Status:
        cam.SetPutStatus(kItemPath, c.statusCode);
        break;
    case Answer::NoStatusCode:
        // A proper ResponseStatus that lacks just the statusCode element. The table expects
        // VARKEL_FAIL here, while an explicit code 0 is a success, so a missing code must not be
        // read as 0.
        cam.Route("PUT", kItemPath,
                  Reply::Xml("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<ResponseStatus version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
                             "<requestURL>/PSIA/System/time/ntpServers/3</requestURL>\n"
                             "<statusString>OK</statusString>\n"
                             "</ResponseStatus>\n"));
        break;
    case Answer::NotAResponseStatus:
        // With -1 the camera replies with a document that is not a ResponseStatus.
        cam.SetPutStatus(kItemPath, -1);
        break;
    case Answer::Empty200:
        cam.Route("PUT", kItemPath, Reply::Xml(""));
        break;
    case Answer::Unauthorized:
        cam.Route("PUT", kItemPath, Reply::Text("authorisation required\n", 401));
        break;
    case Answer::Refused:
        cam.Stop();
        break;
    }
}

// The id has to match the last segment of kItemPath, or the PUT would miss the answer set up by
// Arrange. The host name is the value later compared with the cached record; fields not set here
// stay zero.
ST_VARKEL_NTP_SERVER_INFO NewServer()
{
    ST_VARKEL_NTP_SERVER_INFO server{};
    std::strcpy(server.id, "3");
    server.addressingFormatType = 1;
    server.portNo = 123;
    std::strcpy(server.hostName, "ntp3.example.net");
    std::strcpy(server.ipAddress, "NA");
    std::strcpy(server.ipv6Address, "NA");
    return server;
}

} // namespace

TEST(WriteOutcome, ResultAndCacheForEveryAnswer)
{
    const OutcomeCase cases[] = {
        {"statusCode 0", Answer::Status, 0, VARKEL_SUCCESS, true},
        {"statusCode 1", Answer::Status, 1, VARKEL_SUCCESS, true},
        {"statusCode 2", Answer::Status, 2, VARKEL_FAILED_UPDATE_CAMERA, false},
        {"statusCode 4", Answer::Status, 4, VARKEL_FAILED_UPDATE_CAMERA, false},
        {"statusCode 5", Answer::Status, 5, VARKEL_FAILED_PARSING_RESPONSE, false},
        {"statusCode 7", Answer::Status, 7, VARKEL_SUCCESS, false},
        {"no statusCode", Answer::NoStatusCode, 0, VARKEL_FAIL, false},
        {"not a ResponseStatus", Answer::NotAResponseStatus, 0, VARKEL_FAILED_PARSING_RESPONSE, false},
        {"empty 200", Answer::Empty200, 0, VARKEL_NOT_SUPPORTED, false},
        {"401", Answer::Unauthorized, 0, VARKEL_FAILED_AUTH_USER, false},
        {"refused connection", Answer::Refused, 0, VARKEL_FAILED_CONNECT, false},
    };
    for (const OutcomeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own camera and handle: a server cached by an earlier case would
        // otherwise be found in this one, and Refused leaves its camera stopped.
        SimCamera cam;
        cam.Store("/PSIA/System/time/ntpServers", Document("ntpServers.xml"));
        cam.Store("/PSIA/System/time/ntpServers/1", Document("ntpServer_1.xml"));
        cam.Store("/PSIA/System/time/ntpServers/2", Document("ntpServer_2.xml"));
        void* handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        // Counting reads the list into the cache while the camera still answers normally, and
        // confirms that exactly two servers are there before the write.
        ASSERT_EQ(VARKEL_GetTimeNTPServerCount(handle), 2);
        Arrange(cam, c);

        EXPECT_EQ(VARKEL_SetTimeNTPServerInfo(handle, NewServer()), c.expected);

        // The cache is not empty, so this look-up never asks the camera.
        CTimeInfo& time = static_cast<CCameraInfo*>(handle)->Time();
        ST_VARKEL_NTP_SERVER_INFO cached{};
        EXPECT_EQ(time.GetTimeNTPServerInfo(3, &cached), c.cached);
        if (c.cached) {
            EXPECT_STREQ(cached.hostName, "ntp3.example.net");
        }
        // A null target asks only whether the record is present.
        EXPECT_TRUE(time.GetTimeNTPServerInfo(1, nullptr)) << "the other servers stay";
        // The handle goes last because time refers to an object inside the camera it stands for.
        VARKEL_DestroyCameraHandle(handle);
    }
}

class WriteStatus : public CameraFixture {};

// Serial-port cameras answer the write with other documents: such a reply is
// success there, while a ResponseStatus keeps its meaning.
TEST_F(WriteStatus, SerialPortReplyThatIsNotAResponseStatusIsSuccess)
{
    Serve("/PSIA/System/Serial/ports", "serialPorts.xml");
    Serve("/PSIA/System/Serial/ports/2", "serialPort_2.xml");
    Serve("/PSIA/System/Serial/ports/10", "serialPort_10.xml");
    ST_VARKEL_SERIAL_PORT_INFO port{};
    // Reading first fills the record from the camera's own document, so the write below changes
    // only the baud rate of a real port.
    ASSERT_EQ(VARKEL_GetSerialPortInfo(handle, &port), VARKEL_SUCCESS);
    port.baudRate = 115200;
    struct Case {
        const char* name;
        int putStatus;   // -1: a reply that is not a ResponseStatus
        VARKEL_RESULT expected;
    };
    // The first row is where serial ports differ: the same reply to an NTP write gives
    // VARKEL_FAILED_PARSING_RESPONSE. Codes 4 and 5 give the same results as in the NTP table.
    for (const Case c : {Case{"not a ResponseStatus", -1, VARKEL_SUCCESS}, Case{"statusCode 4", 4, VARKEL_FAILED_UPDATE_CAMERA},
                         Case{"statusCode 5", 5, VARKEL_FAILED_PARSING_RESPONSE}}) {
        SCOPED_TRACE(c.name);
        cam.SetPutStatus("/PSIA/System/Serial/ports/10", c.putStatus);
        // Only("PUT") below must see this round's write alone, so the requests of the round before
        // are dropped.
        cam.ClearRequests();
        EXPECT_EQ(VARKEL_SetSerialPortInfo(handle, port), c.expected);
        EXPECT_EQ(Only("PUT").target, "/PSIA/System/Serial/ports/10");
    }
}

TEST_F(WriteStatus, AnItemWithoutIdIsNotSent)
{
    Serve("/PSIA/Security/AAA/users", "users.xml");
    Serve("/PSIA/Security/AAA/users/1", "user_1.xml");
    // Only the user name is set, so the id stays an empty string and there is no item path to
    // write to.
    ST_VARKEL_USER_ACCOUNT_INFO user{};
    std::strcpy(user.userName, "nobody");
    EXPECT_EQ(VARKEL_AddUserAccountInfo(handle, user), VARKEL_FAILED_UPDATE_CAMERA);
    EXPECT_EQ(RequestCount(), 0u) << "a PUT to the list itself could replace every account";
}

TEST_F(WriteStatus, AWriteBelowAnUnlistedInterfaceIsNotSent)
{
    Serve("/PSIA/System/Network/interfaces", "interfaces.xml");
    ST_VARKEL_NETWORK_IP_ADDR_INFO address{};
    std::strcpy(address.ipAddress, "192.0.2.77");
    EXPECT_EQ(VARKEL_SetNetworkIPAddrInfo(handle, 5, address), VARKEL_FAILED_UPDATE_CAMERA);
    EXPECT_EQ(VARKEL_SetNetworkSyslogInfo(handle, 5, 1), VARKEL_FAILED_UPDATE_CAMERA);
    ST_VARKEL_SYSLOG_SERVER_INFO server{};
    // The server gets an id so that the refusal comes from the interface and not from a missing
    // id.
    std::strcpy(server.id, "1");
    EXPECT_EQ(VARKEL_AddNetworkSyslogServerInfo(handle, 5, server), VARKEL_FAILED_UPDATE_CAMERA);
    // Only PUTs are ruled out: looking up interface 5 may well read the interface list with a GET.
    EXPECT_TRUE(Requests("PUT").empty());
}

TEST_F(WriteStatus, ADocumentTooLargeForTheBufferIsNotSent)
{
    // The syslog switch document carries every cached server: 60 servers with
    // long texts make it larger than the 20000-byte document buffer.
    Serve("/PSIA/System/Network/interfaces", "interfaces.xml");
    cam.Store("/PSIA/System/Network/interfaces/1/syslog", Document("syslog.xml"));
    std::string list = "<?xml version=\"1.0\"?><SyslogServerList version=\"1.0\" xmlns=\"urn:psialliance-org\">";
    const std::string item = Document("syslogServer_1.xml");
    for (int i = 1; i <= 60; ++i) {
        list += "<SyslogServer><id>" + std::to_string(i) + "</id></SyslogServer>";
        std::string doc = item;
        // The replaced lengths are those of the searched texts: 10 for the id element, 6 and 7 for
        // the two words below. If the sample document loses one of them, find returns npos and
        // replace throws, so the test fails instead of building a smaller document.
        doc.replace(doc.find("<id>1</id>"), 10, "<id>" + std::to_string(i) + "</id>");
        // Two texts of 95 characters in each of 60 servers make 11400 bytes; tags and the other
        // fields have to bring the rest of the 20000.
        const std::string longText(95, 'f');
        doc.replace(doc.find("local4"), 6, longText);
        doc.replace(doc.find("warning"), 7, longText);
        cam.Store("/PSIA/System/Network/interfaces/1/syslog/servers/" + std::to_string(i), doc);
    }
    list += "</SyslogServerList>";
    cam.Store("/PSIA/System/Network/interfaces/1/syslog/servers", list);
    // All 60 must be cached first. A list read incompletely makes the same write fail with the
    // same result, and the test would then pass without reaching the size limit.
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(handle, 1), 60);
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_SetNetworkSyslogInfo(handle, 1, 0), VARKEL_FAILED_PARSING_RESPONSE);
    EXPECT_TRUE(Requests("PUT").empty());
}
