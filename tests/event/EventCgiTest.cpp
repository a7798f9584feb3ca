// The event setup over the camera's CGI pages, through the VEvent_* exports
// against the simulated camera: the queries sent, the replies read and the
// OK rule.
#include "CEventCtrl.h"
#include "CHttpClient.h"
#include "EventTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using event_test::ServeEventPort;
using varkel::test::CgiReply;
using varkel::test::RecordedRequest;
using varkel::test::Reply;
using varkel::test::SimCamera;

namespace {

// The tests compare whole targets, query included, so the order of the parameters in these strings
// is part of what is checked.
constexpr const char* kCustom = "/cgi-bin/httpapi/custom.cgi";
const std::string kListPage = std::string(kCustom) + "?svc=events&action=gets";
const std::string kPollPage = std::string(kCustom) + "?svc=eventPolling&action=gets";
const std::string kImagePage = "/cgi-bin/httpapi/storage.cgi?svc=eventImg&action=exec";
const std::string kCapturePage = std::string(kCustom) + "?svc=captureStreaming&action=gets";

// Gives inputIOPortID a value of 9 while the expected queries carry 0, which shows that the
// caller's value is not sent. The zeroed record and the copy of one byte less than the field keep
// both texts terminated.
ST_VARKEL_EVENT_SETUP_INFO MakeSetup(int32_t eId, const char* type, const char* description)
{
    ST_VARKEL_EVENT_SETUP_INFO s;
    std::memset(&s, 0, sizeof s);
    s.eId = eId;
    std::strncpy(s.eventType, type, sizeof s.eventType - 1);
    s.inputIOPortID = 9;
    std::strncpy(s.eventDescription, description, sizeof s.eventDescription - 1);
    return s;
}

// Works like MakeSetup: outputIOPortID is 5 here, yet the expected queries carry outputIOPortID=0.
ST_VARKEL_EVENT_NOTIFY_INFO MakeNotify(int32_t nId, const char* method, int32_t interval)
{
    ST_VARKEL_EVENT_NOTIFY_INFO n;
    std::memset(&n, 0, sizeof n);
    n.nId = nId;
    std::strncpy(n.notificationMethod, method, sizeof n.notificationMethod - 1);
    n.outputIOPortID = 5;
    n.notificationInterval = interval;
    return n;
}

// Gives each test its own simulated camera and a handle connected to it. Tests route the replies
// they need on the camera, call the exports on the handle, and then look at both the results and
// the recorded requests.
class EventCgi : public testing::Test {
protected:
    void SetUp() override
    {
        cam.SetCredentials("admin", "secret");
        // The port page is routed before the handle is made, so a port read during creation is
        // answered.
        ServeEventPort(cam, 5000);
        handle = VEvent_CreateHandle("127.0.0.1", cam.port(), "admin", "secret");
        ASSERT_NE(handle, nullptr);
        // Drops whatever was sent while the handle was made, so tests can count their own requests
        // from zero.
        cam.ClearRequests();
    }
    // Destroying gives 1, unlike the other exports, where 0 is success. A null handle gives 1 as
    // well, so this result does not tell the two apart.
    void TearDown() override { EXPECT_EQ(VEvent_DestroyHandle(handle), 1); }

    std::vector<std::string> Targets() const
    {
        std::vector<std::string> out;
        for (const RecordedRequest& r : cam.Requests())
            out.push_back(r.target);
        return out;
    }

    // The camera is a member, so it is still there when TearDown destroys the handle; the
    // fixture's members go after TearDown.
    SimCamera cam;
    void* handle = nullptr;
};

TEST_F(EventCgi, RequestsAreHttp10GetsWithTheAgentAndBasicHeader)
{
    int32_t port = 0;
    ASSERT_EQ(VEvent_GetEventPortNumber(handle, &port), 0);
    const auto requests = cam.Requests();
    // A single request also shows that the credentials go out at once, without waiting for a
    // refusal first.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].version, "HTTP/1.0");
    EXPECT_EQ(requests[0].target, event_test::kPortPage);
    EXPECT_EQ(requests[0].Header("User-Agent").value_or(""), "quenta-tech");
    EXPECT_EQ(requests[0].Header("Authorization").value_or(""), "Basic YWRtaW46c2VjcmV0");
}

// Runs each of the nine changes against each of the ten answers. A change must send exactly its
// target first, return 0 or 1 by the reply alone, and fetch the setup list again only where it
// altered that list and was accepted.
TEST_F(EventCgi, ChangesSendTheirQueryAndFollowTheOkRule)
{
    const std::string custom = kCustom;
    struct Call {
        const char* name;
        std::function<int32_t(void*)> call;
        std::string target;
        // Set for the calls that alter the setup list; after an accepted change, a second request
        // for kListPage is expected.
        bool rereadsList;
    };
    // Set and add use the same action=sets and differ by the ids given. The description is
    // percent-encoded, with space as %20, & as %26 and = as %3D, so a text cannot split the query
    // into further parameters. Negative numbers go out with their sign.
    const std::vector<Call> calls = {
        {"event port", [](void* h) { return VEvent_SetEventPortNumber(h, 50000); },
         custom + "?svc=portChange&action=sets&eventPortNum=50000", false},
        {"set setup",
         [](void* h) { return VEvent_SetSetupInfo(h, MakeSetup(7, "IO", "front door & gate=1")); },
         custom + "?svc=events&action=sets&eId=7&eventType=IO&inputIOPortID=0&eventDescription=front%20door%20%26%20gate%3D1",
         true},
        {"add setup", [](void* h) { return VEvent_AddSetupInfo(h, MakeSetup(8, "trigger", "x")); },
         custom + "?svc=events&action=sets&eId=8&eventType=trigger&inputIOPortID=0&eventDescription=x", true},
        {"delete setup", [](void* h) { return VEvent_DeleteSetupInfo(h, -3); },
         custom + "?svc=events&action=dels&eId=-3", true},
        {"set notify", [](void* h) { return VEvent_SetSetupNotify(h, 7, MakeNotify(2, "email", 60)); },
         custom + "?svc=events&action=sets&eId=7&nId=2&notificationMethod=email&outputIOPortID=0&notificationInterval=60",
         true},
        {"add notify", [](void* h) { return VEvent_AddSetupNotify(h, 7, MakeNotify(3, "FTP", 0)); },
         custom + "?svc=events&action=sets&eId=7&nId=3&notificationMethod=FTP&outputIOPortID=0&notificationInterval=0",
         true},
        {"delete notify", [](void* h) { return VEvent_DeleteSetupNotify(h, 7, 2); },
         custom + "?svc=events&action=dels&eId=7&nId=2", true},
        {"capture offsets",
         [](void* h) { return VEvent_SetTriggerCaptureInfo(h, {1, -2}, {3, 4}, {-5, 6}); },
         custom + "?svc=captureStreaming&action=sets&horzOffset0=1&vertOffset0=-2&horzOffset1=3&vertOffset1=4"
                  "&horzOffset2=-5&vertOffset2=6",
         false},
        {"capture event", [](void* h) { return VEvent_SetTriggerCaptureEvent(h, 2); },
         custom + "?svc=captureStreaming&action=exec&id=2", false},
    };
    struct Answer {
        Reply reply;
        int32_t result;
    };
    // The OK rule by example: case does not matter and whole CR LF pairs around the word are
    // dropped, but a lone CR or LF, or further text, makes it a refusal. An OK with status 500 is
    // refused too, so status and body must both agree.
    const std::vector<Answer> answers = {
        {Reply::Text("OK"), 0},
        {Reply::Text("ok"), 0},
        {Reply::Text("OK\r\n"), 0},
        {Reply::Text("\r\nOk\r\n\r\n"), 0},
        {Reply::Text("OK\n"), 1},
        {Reply::Text("OK\r"), 1},
        {Reply::Text("OK done"), 1},
        {Reply::Text("NG"), 1},
        {Reply::Text(""), 1},
        {Reply::Text("OK", 500), 1},
    };
    for (const Call& c : calls) {
        for (const Answer& a : answers) {
            SCOPED_TRACE(testing::Message() << c.name << " answered \"" << a.reply.body << "\" " << a.reply.status);
            // Routes are cleared for each answer, so a reply routed for an earlier call cannot
            // satisfy this one.
            cam.ClearRoutes();
            cam.ClearRequests();
            cam.Route("GET", c.target, a.reply);
            // This list has a total but no entry lines. An accepted change must still return 0, so
            // its result cannot depend on what the second read finds.
            cam.Route("GET", kListPage, CgiReply({{"total", "1"}}));
            EXPECT_EQ(c.call(handle), a.result);
            const auto targets = Targets();
            ASSERT_FALSE(targets.empty());
            EXPECT_EQ(targets[0], c.target);
            // For example, "delete setup" answered "OK" gives 2 requests, answered "NG" gives 1,
            // and "event port" gives 1 either way.
            const size_t expected = (a.result == 0 && c.rereadsList) ? 2 : 1;
            // Stops here on a mismatch, because targets[1] below exists only when two requests
            // were made.
            ASSERT_EQ(targets.size(), expected);
            if (expected == 2) {
                EXPECT_EQ(targets[1], kListPage);
            }
        }
    }
}

TEST_F(EventCgi, TextsAreReadOnlyWithinTheirFields)
{
    // Fields filled to their last byte, without a terminating zero.
    ST_VARKEL_EVENT_SETUP_INFO s;
    // Every byte is nonzero, so a text read that ran past its field would pick up bytes of its
    // neighbours and show in the query. inputIOPortID stays filled as well, yet 0 is expected for
    // it.
    std::memset(&s, 'A', sizeof s);
    s.eId = 1;
    std::memset(s.eventType, 'T', sizeof s.eventType);
    std::memset(s.eventDescription, 'D', sizeof s.eventDescription);
    EXPECT_EQ(VEvent_SetSetupInfo(handle, s), 1);   // not routed: the camera answers 404
    const auto targets = Targets();
    ASSERT_FALSE(targets.empty());
    // All 30 and 256 bytes are sent. Sending needs no room for a terminator, whereas texts read
    // from the list are cut to 29 and 255.
    EXPECT_EQ(targets[0], std::string(kCustom) + "?svc=events&action=sets&eId=1&eventType=" + std::string(30, 'T') +
                              "&inputIOPortID=0&eventDescription=" + std::string(256, 'D'));
}

TEST_F(EventCgi, EventPortReplies)
{
    struct Case {
        const char* name;
        Reply reply;
        int32_t result;
        int32_t port;
    };
    // The number is read past leading blanks up to the first other character, then cut to its low
    // 16 bits: 70000 becomes 70000 - 65536 = 4464. A missing key, an empty value or an error
    // status fails the read, even when the body of the error reply holds a valid port.
    const Case cases[] = {
        {"plain", CgiReply({{"eventPortNum", "5000"}}), 0, 5000},
        {"above 32767 stays unsigned", CgiReply({{"eventPortNum", "50000"}}), 0, 50000},
        {"kept to 16 bits", CgiReply({{"eventPortNum", "70000"}}), 0, 70000 & 0xFFFF},
        {"first line wins", Reply::Text("a=1\r\neventPortNum=7000\r\neventPortNum=8000\r\n"), 0, 7000},
        {"digits up to the first other character", Reply::Text("eventPortNum= 6001x\n"), 0, 6001},
        {"empty value", CgiReply({{"eventPortNum", ""}}), 1, 0},
        {"no such key", CgiReply({{"eventport", "5000"}}), 1, 0},
        {"not found", Reply::Text("eventPortNum=5000", 404), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.Route("GET", event_test::kPortPage, c.reply);
        // A start value that no case yields, so a failed read that wrote the output would show.
        int32_t port = -1;
        EXPECT_EQ(VEvent_GetEventPortNumber(handle, &port), c.result);
        EXPECT_EQ(port, c.result == 0 ? c.port : -1);
        // VEvent_SetParameter reads the event port with the new values, so it succeeds or fails
        // with the same reply.
        EXPECT_EQ(VEvent_SetParameter(handle, "127.0.0.1", cam.port(), "admin", "secret"), c.result);
    }
    // A null output is skipped.
    ServeEventPort(cam, 5000);
    // The page is still read and decides the result; the slow camera test below relies on that.
    EXPECT_EQ(VEvent_GetEventPortNumber(handle, nullptr), 0);
}

TEST_F(EventCgi, ParametersAreKeptAndReturned)
{
    // A failed port read still replaces the CGI values.
    const uint16_t closed = event_test::ClosedPort();
    // The port is passed with a bit above the low 16 set. If the closed port were 40000, the call
    // would get 105536 and keep 40000. Nothing listens there, hence the 1.
    EXPECT_EQ(VEvent_SetParameter(handle, "127.0.0.1", 0x10000 + closed, "operator", "pw"), 1);
    // The export is given no buffer sizes, so the caller must provide room for the texts that were
    // set.
    char address[64] = {}, user[64] = {}, password[64] = {};
    int32_t port = 0;
    EXPECT_EQ(VEvent_GetParameter(handle, address, &port, user, password), 0);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, closed);   // the low 16 bits
    EXPECT_STREQ(user, "operator");
    EXPECT_STREQ(password, "pw");
    EXPECT_EQ(VEvent_GetParameter(handle, nullptr, nullptr, nullptr, nullptr), 0);
    // NULL texts are empty; the camera then refuses the credentials.
    EXPECT_EQ(VEvent_SetParameter(handle, "127.0.0.1", cam.port(), nullptr, nullptr), 1);
    EXPECT_EQ(VEvent_GetParameter(handle, address, &port, user, password), 0);
    EXPECT_STREQ(user, "");
    // Empty credentials still produce an Authorization header rather than leaving it out.
    EXPECT_EQ(cam.Requests().back().Header("Authorization").value_or(""), "Basic Og==");
}

TEST_F(EventCgi, SetupListEntries)
{
    // Entries start after a total line that has a value: "total=" does not count, so
    // "ignored;line" after it is skipped. The three lines then cover an entry with more than eight
    // fields, one that ends early, and one with overlong texts and odd numbers.
    cam.Route("GET", kListPage,
              Reply::Text("junk=1\r\ntotal=\r\nignored;line\r\ntotal=2\r\n"
                          "1;IO;1;Door opened;2;email;3;10;extra;fields\r\n"
                          "5;IO;1\r\n"
                          "+12;" + std::string(40, 't') + ";x;" + std::string(300, 'd') + ";;" +
                          std::string(35, 'm') + ";-4; 77z\r\n"));
    int32_t count = 0;
    ASSERT_EQ(VEvent_GetSetupCount(handle, &count), 0);
    // Three, although the total says 2: the entry lines are counted, not the number the camera
    // reports.
    ASSERT_EQ(count, 3);
    ST_VARKEL_EVENT_SETUP_INFO s;
    ASSERT_EQ(VEvent_GetSetupInfo(handle, 0, &s), 0);
    // The unary plus hands EXPECT_EQ a promoted copy instead of a reference to the field, which a
    // packed record would not allow.
    EXPECT_EQ(+s.eId, 1);
    EXPECT_STREQ(s.eventType, "IO");
    EXPECT_EQ(+s.inputIOPortID, 1);
    EXPECT_STREQ(s.eventDescription, "Door opened");
    EXPECT_EQ(+s.nId, 2);
    EXPECT_STREQ(s.notificationMethod, "email");
    EXPECT_EQ(+s.outputIOPortID, 3);
    EXPECT_EQ(+s.notificationInterval, 10);

    // The same record is reused, so the fields this short entry lacks must be written as zero or
    // empty; otherwise "Door opened" and "email" from entry 0 would remain.
    ASSERT_EQ(VEvent_GetSetupInfo(handle, 1, &s), 0);
    EXPECT_EQ(+s.eId, 5);
    EXPECT_STREQ(s.eventType, "IO");
    EXPECT_EQ(+s.inputIOPortID, 1);
    EXPECT_STREQ(s.eventDescription, "");
    EXPECT_EQ(+s.nId, 0);
    EXPECT_STREQ(s.notificationMethod, "");
    EXPECT_EQ(+s.notificationInterval, 0);

    // Texts are cut to leave room for the terminator: 40 characters become 29, 300 become 255 and
    // 35 become 29. Numbers follow the same lenient reading as the port: "+12" gives 12, " 77z"
    // gives 77, and "x" or an empty field gives 0.
    ASSERT_EQ(VEvent_GetSetupInfo(handle, 2, &s), 0);
    EXPECT_EQ(+s.eId, 12);
    EXPECT_EQ(std::string(s.eventType), std::string(29, 't'));
    EXPECT_EQ(+s.inputIOPortID, 0);
    EXPECT_EQ(std::string(s.eventDescription), std::string(255, 'd'));
    EXPECT_EQ(+s.nId, 0);
    EXPECT_EQ(std::string(s.notificationMethod), std::string(29, 'm'));
    EXPECT_EQ(+s.outputIOPortID, -4);
    EXPECT_EQ(+s.notificationInterval, 77);

    // An index equal to the count or below 0 gives 2, kept apart from the 1 of a failed request.
    EXPECT_EQ(VEvent_GetSetupInfo(handle, 3, &s), 2);
    EXPECT_EQ(VEvent_GetSetupInfo(handle, -1, &s), 2);
    // A list that is held is not read again.
    const size_t before = cam.Requests().size();
    EXPECT_EQ(VEvent_GetSetupInfo(handle, 0, &s), 0);
    EXPECT_EQ(cam.Requests().size(), before);
}

TEST_F(EventCgi, ListWithoutEntriesIsAFailedRead)
{
    cam.Route("GET", kListPage, CgiReply({{"total", "0"}}));
    int32_t count = 99;
    EXPECT_EQ(VEvent_GetSetupCount(handle, &count), 1);
    // A failed read leaves the caller's count as it was.
    EXPECT_EQ(count, 99);
    ST_VARKEL_EVENT_SETUP_INFO s;
    EXPECT_EQ(VEvent_GetSetupInfo(handle, 0, &s), 2);
    // A null count reads nothing.
    cam.ClearRequests();
    EXPECT_EQ(VEvent_GetSetupCount(handle, nullptr), 2);
    EXPECT_TRUE(cam.Requests().empty());
}

TEST_F(EventCgi, HugeListIsBounded)
{
    std::string body = "total=99999\n";
    // The number of lines must stay above kMaxSetupEntries, or the cap is not reached and the test
    // fails.
    for (int i = 0; i < 6000; ++i)
        body += std::to_string(i) + ";IO\n";
    cam.Route("GET", kListPage, Reply::Text(body));
    int32_t count = 0;
    ASSERT_EQ(VEvent_GetSetupCount(handle, &count), 0);
    EXPECT_EQ(count, static_cast<int32_t>(varkel::event::CEventCtrl::kMaxSetupEntries));
}

// After an accepted change the held list is out of date. If the second read fails, the list must
// end up empty rather than old, so that the next access reads it again.
TEST_F(EventCgi, FailedRereadAfterAChangeEmptiesTheList)
{
    cam.Route("GET", kListPage, Reply::Text("total=1\n4;IO\n"));
    int32_t count = 0;
    ASSERT_EQ(VEvent_GetSetupCount(handle, &count), 0);
    cam.Route("GET", std::string(kCustom) + "?svc=events&action=dels&eId=4", Reply::Text("OK"));
    cam.Route("GET", kListPage, Reply::Text("gone", 500));
    EXPECT_EQ(VEvent_DeleteSetupInfo(handle, 4), 0);   // the change worked
    cam.Route("GET", kListPage, Reply::Text("total=1\n6;IO\n"));
    ST_VARKEL_EVENT_SETUP_INFO s;
    ASSERT_EQ(VEvent_GetSetupInfo(handle, 0, &s), 0);   // read again, since empty
    // Id 4 here would mean that the old list had survived the failed read.
    EXPECT_EQ(+s.eId, 6);
}

TEST_F(EventCgi, CaptureOffsets)
{
    // Offset 0 is complete, offset 1 has an empty vertical value, and offset 2 gives its
    // horizontal value twice.
    cam.Route("GET", kCapturePage,
              Reply::Text("horzOffset0=10\nvertOffset0=-20\nhorzOffset1=5\nvertOffset1=\n"
                          "horzOffset2=1\nvertOffset2=2\nhorzOffset2=3\n"));
    // Distinct start values show which outputs were written and which were left alone.
    ST_VARKEL_EVENT_CAPTURE_OFFSET p0{111, 222}, p1{333, 444}, p2{555, 666};
    ASSERT_EQ(VEvent_GetTriggerCaptureInfo(handle, &p0, &p1, &p2), 0);
    EXPECT_EQ(+p0.horizontal, 10);
    EXPECT_EQ(+p0.vertical, -20);
    EXPECT_EQ(+p1.horizontal, 333);   // not reported with both values: left alone
    EXPECT_EQ(+p1.vertical, 444);
    EXPECT_EQ(+p2.horizontal, 3);     // a later line replaces an earlier one
    EXPECT_EQ(+p2.vertical, 2);

    cam.Route("GET", kCapturePage, Reply::Text("nothing=here"));
    // A reply with none of the keys still counts as a successful read and changes no output.
    EXPECT_EQ(VEvent_GetTriggerCaptureInfo(handle, &p0, &p1, &p2), 0);
    EXPECT_EQ(+p0.horizontal, 10);
    cam.Route("GET", kCapturePage, Reply::Text("", 401));
    EXPECT_EQ(VEvent_GetTriggerCaptureInfo(handle, &p0, &p1, &p2), 1);
    cam.ClearRequests();
    // One null pointer among the three is enough to refuse the call before a request is sent.
    EXPECT_EQ(VEvent_GetTriggerCaptureInfo(handle, &p0, nullptr, &p2), 2);
    EXPECT_TRUE(cam.Requests().empty());
}

TEST_F(EventCgi, PollingWithoutAnActiveEventFetchesNoImage)
{
    cam.Route("GET", kPollPage, CgiReply({{"active", "0"}, {"event", "3"}, {"imgType", "1"}}));
    // The size starts at 777 to show that a poll without an active event leaves it untouched.
    ST_VARKEL_EVENT_POLLING_INFO p{-1, -1, -1, 777};
    ASSERT_EQ(VEvent_GetPollingEvent(handle, &p), 0);
    EXPECT_EQ(+p.active, 0);
    EXPECT_EQ(+p.event, 3);
    EXPECT_EQ(+p.imgType, 1);
    EXPECT_EQ(+p.imageSize, 777);
    EXPECT_EQ(Targets(), std::vector<std::string>{kPollPage});
    uint8_t buf[16];
    // No image is held after such a poll, so there is nothing to hand out.
    EXPECT_EQ(VEvent_GetPollingData(handle, buf, sizeof buf), 2);
    EXPECT_EQ(VEvent_GetPollingEvent(handle, nullptr), 2);
}

TEST_F(EventCgi, PolledImageIsFetchedOnce)
{
    std::string image(5000, '\0');
    // Keeps the low 8 bits of i * 7, so index 37 gives 259 - 256 = 3. As 7 is odd, every byte
    // value occurs, zeros and line ends included; handling the image as text would cut or change
    // it.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<char>(i * 7);
    cam.Route("GET", kPollPage, CgiReply({{"active", "1"}, {"event", "4"}, {"imgType", "0"}}));
    cam.Route("GET", kImagePage, Reply::Text(image));
    ST_VARKEL_EVENT_POLLING_INFO p{};
    ASSERT_EQ(VEvent_GetPollingEvent(handle, &p), 0);
    EXPECT_EQ(+p.active, 1);
    EXPECT_EQ(+p.event, 4);
    EXPECT_EQ(+p.imageSize, 5000);
    // The buffer is larger than the image and filled with a marker, so a write past the 5000 bytes
    // shows.
    std::vector<uint8_t> buf(8000, 0xEE);
    ASSERT_EQ(VEvent_GetPollingData(handle, buf.data(), static_cast<int32_t>(buf.size())), 0);
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + 5000), image);
    EXPECT_EQ(buf[5000], 0xEE);   // only the image is copied
    // Taking the image releases it, so a second call finds none until the next poll.
    EXPECT_EQ(VEvent_GetPollingData(handle, buf.data(), static_cast<int32_t>(buf.size())), 2);

    // A smaller buffer takes the first bytes; a NULL buffer drops the image too.
    ASSERT_EQ(VEvent_GetPollingEvent(handle, &p), 0);
    std::vector<uint8_t> small(100, 0xEE);
    ASSERT_EQ(VEvent_GetPollingData(handle, small.data(), 10), 0);
    EXPECT_EQ(std::string(small.begin(), small.begin() + 10), image.substr(0, 10));
    EXPECT_EQ(small[10], 0xEE);
    ASSERT_EQ(VEvent_GetPollingEvent(handle, &p), 0);
    EXPECT_EQ(VEvent_GetPollingData(handle, nullptr, 10), 2);
    // The buffer is valid this time; the 2 comes from the image having been dropped by the null
    // call.
    EXPECT_EQ(VEvent_GetPollingData(handle, buf.data(), 10), 2);

    // A new poll drops an image not taken.
    ASSERT_EQ(VEvent_GetPollingEvent(handle, &p), 0);
    cam.Route("GET", kPollPage, CgiReply({{"active", "0"}}));
    ASSERT_EQ(VEvent_GetPollingEvent(handle, &p), 0);
    EXPECT_EQ(VEvent_GetPollingData(handle, buf.data(), 10), 2);
}

// The poll reply itself is good and active in each case, so the failure comes from the image page.
// The image is accepted only when its length is declared, fully delivered, above zero and within
// the cap.
TEST_F(EventCgi, BrokenImageRepliesFailThePoll)
{
    struct Case {
        const char* name;
        Reply reply;
    };
    Reply noLength = Reply::Text("jpegjpeg");
    noLength.omitContentLength = true;
    Reply shortBody = Reply::Text("jpegjpeg");
    // Promises 100 bytes while the body has 8.
    shortBody.contentLengthOverride = 100;
    Reply empty = Reply::Text("");
    // One byte above the cap, the smallest size that must be refused.
    Reply huge = Reply::Text(std::string(varkel::event::CHttpClient::kMaxImage + 1, 'j'));
    const Case cases[] = {
        {"no Content-Length", noLength},
        {"ends before Content-Length", shortBody},
        {"empty", empty},
        {"above the size cap", huge},
        {"not found", Reply::Text("x", 404)},
    };
    cam.Route("GET", kPollPage, CgiReply({{"active", "1"}, {"event", "4"}}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.Route("GET", kImagePage, c.reply);
        // The size must keep this value, as no image was accepted.
        ST_VARKEL_EVENT_POLLING_INFO p{0, 0, 0, 555};
        EXPECT_EQ(VEvent_GetPollingEvent(handle, &p), 1);
        EXPECT_EQ(+p.imageSize, 555);
        uint8_t buf[8];
        EXPECT_EQ(VEvent_GetPollingData(handle, buf, sizeof buf), 2);
    }
}

TEST_F(EventCgi, ASlowCameraFailsWithinTheReceiveLimit)
{
    Reply slow = CgiReply({{"eventPortNum", "5000"}});
    // The reply is valid, so only the wait can fail the read. The delay has to stay longer than
    // the client's receive limit for the test to hold.
    slow.delayMs = 4500;
    cam.Route("GET", event_test::kPortPage, slow);
    EXPECT_EQ(VEvent_GetEventPortNumber(handle, nullptr), 1);
}

TEST(EventCgiUnit, UrlsFollowThePort)
{
    struct Case {
        uint16_t port;
        const char* url;
    };
    // The port picks the scheme: 443 gives https and the others http. The two default ports, 80
    // and 443, are left out of the URL.
    const Case cases[] = {
        {80, "http://cam.local/p?q=1"},
        {443, "https://cam.local/p?q=1"},
        {8080, "http://cam.local:8080/p?q=1"},
        {50000, "http://cam.local:50000/p?q=1"},
    };
    for (const Case& c : cases) {
        varkel::event::CHttpClient client;
        client.SetConnectParameter("cam.local", c.port, "u", "p");
        EXPECT_EQ(client.MakeUrl("/p?q=1"), c.url);
    }
    varkel::event::CHttpClient client;
    // An empty host, or one with a slash, @, space or question mark, would change how the URL is
    // split, so the result is an empty URL.
    for (const char* host : {"", "evil.example/x", "a@b", "a b", "x?y"}) {
        client.SetConnectParameter(host, 80, "u", "p");
        EXPECT_EQ(client.MakeUrl("/p"), "") << host;
    }
}

TEST(EventCgiUnit, HttpsVerifiesTheCamerasCertificate)
{
    SimCamera cam(SimCamera::Options{.tls = true});
    ServeEventPort(cam, 4321);
    varkel::event::CEventCtrl ctrl;
    // Port 443 is what makes the client use https; the camera itself listens on another port.
    ctrl.cgiClient.SetConnectParameter("127.0.0.1", 443, "admin", "secret");
    varkel::event::CHttpClient::TestHooks hooks;
    hooks.connectTo = {"127.0.0.1:443:127.0.0.1:" + std::to_string(cam.port())};
    ctrl.cgiClient.SetTestHooks(hooks);
    // Without the camera's certificate as a trusted one the read must fail. The CA file is the
    // sole difference from the read below that succeeds, so the refusal is down to verification.
    EXPECT_FALSE(ctrl.ReadEventPort());

    // The process id keeps test processes running at the same time from sharing one file.
    const auto pem = std::filesystem::temp_directory_path() / ("varkel-event-cert-" + std::to_string(::getpid()) + ".pem");
    ASSERT_TRUE(cam.WriteCertificatePem(pem.string()));
    hooks.caFile = pem.string();
    ctrl.cgiClient.SetTestHooks(hooks);
    EXPECT_TRUE(ctrl.ReadEventPort());
    EXPECT_EQ(ctrl.eventPort, 4321);
    std::filesystem::remove(pem);
}

// A null handle gives 1 from each export called here, whatever the other arguments are. On a real
// handle, a null output that the call needs gives 2, while 1 stands for a failed request or an
// empty queue.
TEST(EventExports, NullHandleAndNullPointers)
{
    // No address, null or empty, means no handle, whereas an address that does not answer still
    // gives one, as shown further down.
    EXPECT_EQ(VEvent_CreateHandle(nullptr, 80, "u", "p"), nullptr);
    EXPECT_EQ(VEvent_CreateHandle("", 80, "u", "p"), nullptr);

    ST_VARKEL_EVENT_SETUP_INFO s{};
    ST_VARKEL_EVENT_NOTIFY_INFO n{};
    ST_VARKEL_EVENT_CAPTURE_OFFSET o{};
    ST_VARKEL_EVENT_INFO info = event_test::FreshRecord();
    ST_VARKEL_EVENT_POLLING_INFO poll{};
    int32_t v = 0;
    uint8_t buf[4];
    char text[8];
    EXPECT_EQ(VEvent_DestroyHandle(nullptr), 1);
    EXPECT_EQ(VEvent_GetParameter(nullptr, text, &v, text, text), 1);
    EXPECT_EQ(VEvent_SetParameter(nullptr, "127.0.0.1", 80, "u", "p"), 1);
    EXPECT_EQ(VEvent_GetEventPortNumber(nullptr, &v), 1);
    EXPECT_EQ(VEvent_SetEventPortNumber(nullptr, 1), 1);
    EXPECT_EQ(VEvent_GetSetupCount(nullptr, &v), 1);
    EXPECT_EQ(VEvent_GetSetupInfo(nullptr, 0, &s), 1);
    EXPECT_EQ(VEvent_SetSetupInfo(nullptr, s), 1);
    EXPECT_EQ(VEvent_AddSetupInfo(nullptr, s), 1);
    EXPECT_EQ(VEvent_DeleteSetupInfo(nullptr, 1), 1);
    EXPECT_EQ(VEvent_SetSetupNotify(nullptr, 1, n), 1);
    EXPECT_EQ(VEvent_AddSetupNotify(nullptr, 1, n), 1);
    EXPECT_EQ(VEvent_DeleteSetupNotify(nullptr, 1, 1), 1);
    EXPECT_EQ(VEvent_GetTriggerCaptureInfo(nullptr, &o, &o, &o), 1);
    EXPECT_EQ(VEvent_SetTriggerCaptureInfo(nullptr, o, o, o), 1);
    EXPECT_EQ(VEvent_SetTriggerCaptureEvent(nullptr, 1), 1);
    EXPECT_EQ(VEvent_Start(nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(VEvent_Stop(nullptr), 1);
    EXPECT_EQ(VEvent_GetEventStatus(nullptr, &v, &info), 1);
    EXPECT_EQ(VEvent_GetAttachFileData(nullptr, buf), 1);
    EXPECT_EQ(VEvent_GetQueueCount(nullptr, &v), 1);
    EXPECT_EQ(VEvent_FlushQueue(nullptr), 1);
    EXPECT_EQ(VEvent_GetPollingEvent(nullptr, &poll), 1);
    EXPECT_EQ(VEvent_GetPollingData(nullptr, buf, 4), 1);

    // A handle whose camera does not answer; its pointer checks give 2.
    void* h = VEvent_CreateHandle("127.0.0.1", event_test::ClosedPort(), "u", "p");
    ASSERT_NE(h, nullptr);
    // The pointers are checked before the queue: it is empty here, yet the result is 2 and not 1.
    EXPECT_EQ(VEvent_GetEventStatus(h, nullptr, &info), 2);
    EXPECT_EQ(VEvent_GetEventStatus(h, &v, nullptr), 2);
    EXPECT_EQ(VEvent_GetEventStatus(h, &v, &info), 1);   // nothing queued
    EXPECT_EQ(VEvent_GetAttachFileData(h, nullptr), 2);
    EXPECT_EQ(VEvent_GetAttachFileData(h, buf), 1);
    EXPECT_EQ(VEvent_GetQueueCount(h, nullptr), 2);
    EXPECT_EQ(VEvent_GetQueueCount(h, &v), 0);
    EXPECT_EQ(v, 0);
    EXPECT_EQ(VEvent_GetSetupInfo(h, 0, nullptr), 2);
    EXPECT_EQ(VEvent_GetSetupCount(h, &v), 1);
    EXPECT_EQ(VEvent_FlushQueue(h), 0);
    // Flushing and stopping succeed on a handle that was never started.
    EXPECT_EQ(VEvent_Stop(h), 0);
    EXPECT_EQ(VEvent_DestroyHandle(h), 1);
}

} // namespace
