// Camera texts that read "NA" in a record (too long for the record, or not
// reported) never reach the camera as "NA" or as an empty text when the
// record is written back with another field changed: the camera's own text
// goes back where the kit holds it, else the element is left out. Texts cut
// to fit the record go back whole while the caller leaves them alone. After
// a write the kit holds the texts written, so an older copy of the record
// written later never brings a replaced camera text back. Each case is one
// converter whose element Dorvel's make-up always writes.
#include "PsiaTestSupport.h"

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

using namespace psiatest;

namespace {

// The discovery case stores its document under "/1/discovery" below this path, and that is also
// the target its PUT must have.
const std::string kInterfaces = "/PSIA/System/Network/interfaces";

// A 70-character URL and mail address: they fit Dorvel's fields, not the records'.
const std::string kLongUrl = "/notify/" + std::string(62, 'u');
// 61 + 9 = 70 characters. The cases expect a URL or mail address that is too long to read "NA" in
// the record, while paths, file names, subjects and descriptions are expected as a cut prefix.
const std::string kLongMail = std::string(61, 'm') + "@cam.test";
// 16 characters fill Dorvel's field: Dorvel hands them over whole beside it.
const std::string kFullPassword = "pw-16-characters";
// Descriptive texts that fit Dorvel's fields and are cut to the records'.
const std::string kLongPath = "/upload/" + std::string(70, 'p');            // 78 characters, record 64
// A 64-byte field holds 63 characters and the terminator, so the record shows "snapshot-" and 54
// of the 66 b's.
const std::string kLongBase = "snapshot-" + std::string(66, 'b');           // 75 characters, record 64
// 7 + 66 = 73 characters, of which 69 fit beside the terminator.
const std::string kLongSubject = "Alarm: " + std::string(66, 's');          // 73 characters, record 70
// 46 characters. The record keeps the first 29, ending in the middle of "loading", so a cut text
// cannot be mistaken for the whole one.
const std::string kLongDescription = "Door contact on the north loading bay, gate 12";  // record 30

// Builds the one FTP entry, id 1. The texts go in unescaped, here and in the builders below, so
// they must not contain characters such as & or <. Port 21 is the value that the cases change to
// 2121.
std::string FtpItem(const std::string& password)
{
    return "<FTPNotification><id>1</id><addressingFormatType>hostname</addressingFormatType>"
           "<hostName>ftp</hostName><portNo>21</portNo><userName>u</userName><password>" +
           password + "</password><uploadPath>" + kLongPath + "</uploadPath><baseFileName>" + kLongBase +
           "</baseFileName></FTPNotification>";
}

// The interval of 3 is what the cases change to 9, so the write has a difference that has nothing
// to do with the description.
std::string Trigger()
{
    return "<EventTrigger><id>1</id><eventType>IO</eventType><eventDescription>" + kLongDescription +
           "</eventDescription><inputIOPortID>1</inputIOPortID><intervalBetweenEvents>3</intervalBetweenEvents>"
           "<EventTriggerNotificationList></EventTriggerNotificationList></EventTrigger>";
}

// Port 80 is the value that the cases change to 8080 while they leave the URL alone.
std::string HttpItem(const std::string& url)
{
    return "<HttpHostNotification><id>1</id><url>" + url +
           "</url><protocolType>HTTP</protocolType><parameterFormatType>XML</parameterFormatType>"
           "<addressingFormatType>hostname</addressingFormatType><hostName>h</hostName><portNo>80</portNo>"
           "<httpAuthenticationMethod>none</httpAuthenticationMethod></HttpHostNotification>";
}

// ftp and http are complete entry elements that are placed inside their lists as they stand;
// receiver is plain text. The subject is always the overlong one, so each case served from here
// can also check that it is cut.
std::string Methods(const std::string& ftp, const std::string& http, const std::string& receiver)
{
    return "<EventNotificationMethods><MailingNotificationList/>"
           "<FTPNotificationList>" + ftp + "</FTPNotificationList>"
           "<HttpHostNotificationList>" + http + "</HttpHostNotificationList>"
           "<EmailFormat><senderEmailAddress>cam@cam.test</senderEmailAddress><receiverEmailAddress>" +
           receiver + "</receiverEmailAddress><subject>" + kLongSubject + "</subject></EmailFormat>"
           "<MediaFormat><snapShotImageType>JPEG</snapShotImageType></MediaFormat></EventNotificationMethods>";
}

// One row of the table: serve fills the simulated camera, rewrite drives the kit through a handle,
// and the remaining fields say what the last PUT must look like. Rows are brace-initialized by
// position, so the order of the fields matters.
struct Case {
    const char* name;
    // Runs before the case's handle is created, so the kit finds these documents from its first
    // request on.
    std::function<void(SimCamera&)> serve;
    // Reads the record, changes a field that is no name, writes it back.
    std::function<VARKEL_RESULT(void* handle)> rewrite;
    // Compared with the whole request target, so a write that goes to the list instead of the
    // entry fails the case.
    const char* putPath;
    // Steps are separated by slashes. "password" is a direct child of the root, while
    // "EmailFormat/subject" lies one level deeper.
    const char* element;                    // path below the PUT document's root
    // A text here must match in full, so a cut text sent in place of the camera's own fails the
    // case.
    std::optional<std::string> expected;    // nullopt: the element is left out
    // An exact count: a write more or less fails the case. Rows that write a changed record and
    // then an older copy set it to 2.
    size_t puts = 1;                        // writes made; the last one is checked
};

// The same FTP and HTTP entries are served inside the methods document and as lists of their own,
// so the kit meets the same texts whichever of them it reads.
void ServeNotification(SimCamera& cam)
{
    cam.Store(kMethods, Methods(FtpItem(kFullPassword), HttpItem(kLongUrl), kLongMail));
    cam.Store(kFtp, "<FTPNotificationList>" + FtpItem(kFullPassword) + "</FTPNotificationList>");
    cam.Store(kHttp, "<HttpHostNotificationList>" + HttpItem(kLongUrl) + "</HttpHostNotificationList>");
}

// Changes only the capture length and does not ask for the FTP or HTTP entries. The cases built on
// it thus check that a methods write carries the nested passwords, URLs and paths back without the
// caller having seen them.
VARKEL_RESULT RewriteMethods(void* handle)
{
    ST_VARKEL_NOTIFICATION_INFO info{};
    // GoogleTest's ASSERT macros need a void function, so a failed read is returned as a failure,
    // and the ASSERT_EQ in the test loop stops on it.
    if (VARKEL_GetNotificationInfo(handle, &info) != VARKEL_SUCCESS)
        return VARKEL_FAIL;
    EXPECT_STREQ(info.receiverEmailAddress, "NA");
    // "Alarm: " and 62 of the 66 s's: 69 characters.
    EXPECT_EQ(std::string(info.subject), kLongSubject.substr(0, 69));
    info.postCaptureLength = 7;
    return VARKEL_SetNotificationInfo(handle, info);
}

// Reads the FTP entry, lets change() alter it and writes it back.
VARKEL_RESULT RewriteFtp(void* handle, const std::function<void(ST_VARKEL_NOTIFICATION_FTP_INFO&)>& change)
{
    ST_VARKEL_NOTIFICATION_FTP_INFO ftp{};
    EXPECT_EQ(VARKEL_GetNotificationFTPCount(handle), 1);
    EXPECT_EQ(VARKEL_GetNotificationFTPInfo(handle, 1, &ftp), VARKEL_SUCCESS);
    // "/upload/" and 55 of the 70 p's: 63 characters. This proves that the record really holds a
    // cut text before the write is tested.
    EXPECT_EQ(std::string(ftp.uploadPath), kLongPath.substr(0, 63));
    EXPECT_EQ(std::string(ftp.baseFileName), kLongBase.substr(0, 63));
    // Called after the checks and before the write, so a case can copy the record here while it
    // still shows the camera's cut texts.
    change(ftp);
    return VARKEL_SetNotificationFTPInfo(handle, ftp);
}

// The trigger is served both in the list and as an entry of its own, with the same content.
void ServeTrigger(SimCamera& cam)
{
    cam.Store(kTriggers, "<EventTriggerList>" + Trigger() + "</EventTriggerList>");
    cam.Store(kTriggers + "/1", Trigger());
}

// Reads the trigger, lets change() alter it and writes it back.
VARKEL_RESULT RewriteTrigger(void* handle, const std::function<void(ST_VARKEL_EVENT_TRIGGER_INFO&)>& change)
{
    ST_VARKEL_EVENT_TRIGGER_INFO trigger{};
    EXPECT_EQ(VARKEL_GetEventTriggerCount(handle), 1);
    EXPECT_EQ(VARKEL_GetEventTriggerInfo(handle, 1, &trigger), VARKEL_SUCCESS);
    // The first 29 of 46 characters. Without this check a case could pass although the text had
    // never been cut.
    EXPECT_EQ(std::string(trigger.eventDescription), "Door contact on the north loa");
    change(trigger);
    return VARKEL_SetEventTriggerInfo(handle, trigger, 0, nullptr);
}

// The table is built during static initialization, in the order of definition within this file.
// The texts that it copies into the expected values must therefore stay defined above it.
const Case kCases[] = {
    {"FTP password filling Dorvel's field, FTP write",
     ServeNotification,
     [](void* handle) {
         ST_VARKEL_NOTIFICATION_FTP_INFO ftp{};
         EXPECT_EQ(VARKEL_GetNotificationFTPCount(handle), 1);
         EXPECT_EQ(VARKEL_GetNotificationFTPInfo(handle, 1, &ftp), VARKEL_SUCCESS);
         // All 16 characters must arrive in the record, with no "NA" and no lost last character;
         // the PUT must then carry them again.
         EXPECT_EQ(std::string(ftp.password), kFullPassword);
         ftp.portNo = 2121;
         return VARKEL_SetNotificationFTPInfo(handle, ftp);
     },
     "/PSIA/Custom/Event/notification/ftp/1", "password", kFullPassword},
    {"HTTP host URL longer than the record, HTTP write",
     ServeNotification,
     [](void* handle) {
         ST_VARKEL_NOTIFICATION_HTTP_INFO http{};
         EXPECT_EQ(VARKEL_GetNotificationHTTPCount(handle), 1);
         EXPECT_EQ(VARKEL_GetNotificationHTTPInfo(handle, 1, &http), VARKEL_SUCCESS);
         // The 70-character URL shows as the mark. The caller leaves the mark in place, and the
         // PUT must still carry the full URL.
         EXPECT_STREQ(http.url, "NA");
         http.portNo = 8080;
         return VARKEL_SetNotificationHTTPInfo(handle, http);
     },
     "/PSIA/Custom/Event/notification/httpHost/1", "url", kLongUrl},
    {"FTP password, methods write", ServeNotification, RewriteMethods, "/PSIA/Custom/Event/notification",
     "FTPNotificationList/FTPNotification/password", kFullPassword},
    {"HTTP host URL, methods write", ServeNotification, RewriteMethods, "/PSIA/Custom/Event/notification",
     "HttpHostNotificationList/HttpHostNotification/url", kLongUrl},
    {"mail receiver longer than the record, methods write", ServeNotification, RewriteMethods,
     "/PSIA/Custom/Event/notification", "EmailFormat/receiverEmailAddress", kLongMail},
    {"FTP upload path cut to the record, FTP write", ServeNotification,
     [](void* handle) { return RewriteFtp(handle, [](auto& ftp) { ftp.portNo = 2121; }); },
     "/PSIA/Custom/Event/notification/ftp/1", "uploadPath", kLongPath},
    {"FTP base file name cut to the record, FTP write", ServeNotification,
     [](void* handle) { return RewriteFtp(handle, [](auto& ftp) { ftp.portNo = 2121; }); },
     "/PSIA/Custom/Event/notification/ftp/1", "baseFileName", kLongBase},
    {"FTP upload path changed by the caller, FTP write", ServeNotification,
     [](void* handle) { return RewriteFtp(handle, [](auto& ftp) { std::strcpy(ftp.uploadPath, "/new"); }); },
     "/PSIA/Custom/Event/notification/ftp/1", "uploadPath", "/new"},
    {"FTP upload path, methods write", ServeNotification, RewriteMethods, "/PSIA/Custom/Event/notification",
     "FTPNotificationList/FTPNotification/uploadPath", kLongPath},
    {"FTP base file name, methods write", ServeNotification, RewriteMethods, "/PSIA/Custom/Event/notification",
     "FTPNotificationList/FTPNotification/baseFileName", kLongBase},
    {"mail subject cut to the record, methods write", ServeNotification, RewriteMethods,
     "/PSIA/Custom/Event/notification", "EmailFormat/subject", kLongSubject},
    {"trigger description cut to the record, trigger write", ServeTrigger,
     [](void* handle) { return RewriteTrigger(handle, [](auto& trigger) { trigger.intervalBetweenEvents = 9; }); },
     "/PSIA/Custom/Event/triggers/1", "eventDescription", kLongDescription},
    {"trigger description changed by the caller", ServeTrigger,
     [](void* handle) {
         // The new text differs from the cut one that was read, so it counts as the caller's
         // change and must replace the camera's 46 characters.
         return RewriteTrigger(handle, [](auto& trigger) { std::strcpy(trigger.eventDescription, "gate"); });
     },
     "/PSIA/Custom/Event/triggers/1", "eventDescription", "gate"},
    // Change, write, then write an older copy: the older copy's mark or cut
    // text is the caller's, no longer the camera's.
    {"HTTP host URL changed, then an older copy written", ServeNotification,
     [](void* handle) {
         // Keeps "NA" as its URL throughout, because the change below is made on a separate copy.
         ST_VARKEL_NOTIFICATION_HTTP_INFO older{};
         EXPECT_EQ(VARKEL_GetNotificationHTTPCount(handle), 1);
         EXPECT_EQ(VARKEL_GetNotificationHTTPInfo(handle, 1, &older), VARKEL_SUCCESS);
         ST_VARKEL_NOTIFICATION_HTTP_INFO changed = older;
         std::strcpy(changed.url, "http://new.example/cb");
         // The first PUT. From here on the camera's 70-character URL is replaced, so the "NA" in
         // the older copy no longer stands for it.
         EXPECT_EQ(VARKEL_SetNotificationHTTPInfo(handle, changed), VARKEL_SUCCESS);
         older.portNo = 8080;
         // The second PUT, the one that is checked. It has neither a text of the caller's nor a
         // camera text to restore, so the url element must be missing.
         return VARKEL_SetNotificationHTTPInfo(handle, older);
     },
     "/PSIA/Custom/Event/notification/httpHost/1", "url", std::nullopt, 2},
    {"mail receiver changed, then an older copy written", ServeNotification,
     [](void* handle) {
         ST_VARKEL_NOTIFICATION_INFO older{};
         EXPECT_EQ(VARKEL_GetNotificationInfo(handle, &older), VARKEL_SUCCESS);
         ST_VARKEL_NOTIFICATION_INFO changed = older;
         // Replaces the mark with a real address in the copy only; the older record still reads
         // "NA" when it is written second.
         std::strcpy(changed.receiverEmailAddress, "ops@site.test");
         EXPECT_EQ(VARKEL_SetNotificationInfo(handle, changed), VARKEL_SUCCESS);
         older.postCaptureLength = 7;
         return VARKEL_SetNotificationInfo(handle, older);
     },
     "/PSIA/Custom/Event/notification", "EmailFormat/receiverEmailAddress", std::nullopt, 2},
    {"FTP upload path changed, then an older copy written", ServeNotification,
     [](void* handle) {
         ST_VARKEL_NOTIFICATION_FTP_INFO older{};
         EXPECT_EQ(RewriteFtp(handle, [&older](auto& ftp) {
                       // The copy must be taken before the strcpy, or it would hold "/new" and the
                       // second write would test nothing.
                       older = ftp;
                       std::strcpy(ftp.uploadPath, "/new");
                   }),
                   VARKEL_SUCCESS);
         older.portNo = 2121;
         // Unlike "NA", the cut path is a usable text. With "/new" written in between, it no
         // longer matches what the kit holds, so its 63 characters are sent as they are instead of
         // being completed to 78.
         return VARKEL_SetNotificationFTPInfo(handle, older);
     },
     "/PSIA/Custom/Event/notification/ftp/1", "uploadPath", kLongPath.substr(0, 63), 2},
    {"trigger description changed, then an older copy written", ServeTrigger,
     [](void* handle) {
         ST_VARKEL_EVENT_TRIGGER_INFO older{};
         EXPECT_EQ(RewriteTrigger(handle, [&older](auto& trigger) {
                       // Taken before the change as well, so this copy keeps the 29-character
                       // description.
                       older = trigger;
                       std::strcpy(trigger.eventDescription, "gate");
                   }),
                   VARKEL_SUCCESS);
         older.intervalBetweenEvents = 9;
         // The expected text is the cut description itself: after "gate" was written, the kit must
         // not extend the older text to the camera's former 46 characters.
         return VARKEL_SetEventTriggerInfo(handle, older, 0, nullptr);
     },
     "/PSIA/Custom/Event/triggers/1", "eventDescription", "Door contact on the north loa", 2},
    {"custom trigger address filling Dorvel's field",
     [](SimCamera& cam) {
         cam.Store("/PSIA/Custom/Trigger", "<Trigger><ipAddress>trigger-host.lan</ipAddress><portNo>9000</portNo>"
                                           "<triggerOnOff>on</triggerOnOff></Trigger>");
     },
     [](void* handle) {
         ST_VARKEL_CUSTOM_TRIGGER_INFO trigger{};
         EXPECT_EQ(VARKEL_GetCustomTriggerInfo(handle, &trigger), VARKEL_SUCCESS);
         // Exactly 16 characters, a host name in the address field. It must be read whole and go
         // back whole when only the port changes.
         EXPECT_STREQ(trigger.ipAddress, "trigger-host.lan");
         trigger.portNo = 9001;
         return VARKEL_SetCustomTriggerInfo(handle, trigger);
     },
     "/PSIA/Custom/Trigger", "ipAddress", "trigger-host.lan"},
    {"user whose password the camera does not report",
     [](SimCamera& cam) {
         // Neither the list nor the entry has a password element, so the kit has no camera text
         // that it could send back.
         cam.Store(kUsers, "<UserList><User><id>1</id><userName>admin</userName></User></UserList>");
         cam.Store(kUsers + "/1", "<User><id>1</id><userName>admin</userName></User>");
     },
     [](void* handle) {
         ST_VARKEL_USER_ACCOUNT_INFO user{};
         EXPECT_EQ(VARKEL_GetUserAccountCount(handle), 1);
         EXPECT_EQ(VARKEL_GetUserAccountInfo(handle, 1, &user), VARKEL_SUCCESS);
         // A password that is not reported shows as an empty text here, not as "NA". Written back,
         // it must not become an empty password element.
         EXPECT_STREQ(user.password, "");
         std::strcpy(user.protocolID, "http");
         return VARKEL_SetUserAccountInfo(handle, user);
     },
     "/PSIA/Security/AAA/users/1", "password", std::nullopt},
    {"user password filling Dorvel's field",
     [](SimCamera& cam) {
         cam.Store(kUsers, "<UserList><User><id>1</id><userName>admin</userName></User></UserList>");
         cam.Store(kUsers + "/1", "<User><id>1</id><userName>admin</userName><password>" + kFullPassword +
                                      "</password></User>");
     },
     [](void* handle) {
         ST_VARKEL_USER_ACCOUNT_INFO user{};
         EXPECT_EQ(VARKEL_GetUserAccountCount(handle), 1);
         EXPECT_EQ(VARKEL_GetUserAccountInfo(handle, 1, &user), VARKEL_SUCCESS);
         EXPECT_EQ(std::string(user.password), kFullPassword);
         // The record goes back with no field changed; the write must still be made and carry the
         // full password.
         return VARKEL_SetUserAccountInfo(handle, user);
     },
     "/PSIA/Security/AAA/users/1", "password", kFullPassword},
    {"discovery without an IPv6 address",
     [](SimCamera& cam) {
         cam.Store(kInterfaces, Document("interfaces.xml"));
         cam.Store(kInterfaces + "/1/discovery", Document("discovery.xml"));
     },
     [](void* handle) {
         ST_VARKEL_NETWORK_DISCOVERY_INFO discovery{};
         EXPECT_EQ(VARKEL_GetNetworkDiscoveryInfo(handle, 1, &discovery), VARKEL_SUCCESS);
         // The missing address shows as the mark, and since there is no camera text behind it, the
         // PUT must leave the element out.
         EXPECT_STREQ(discovery.ipv6Address, "NA");
         discovery.ttl = 8;
         return VARKEL_SetNetworkDiscoveryInfo(handle, 1, discovery);
     },
     "/PSIA/System/Network/interfaces/1/discovery", "MulticastDiscovery/ipv6Address", std::nullopt},
};

// Adds nothing to the fixture, which supplies cam and handle; it gives these tests a suite name of
// their own.
class AbsentTexts : public CameraFixture {};


TEST_F(AbsentTexts, NeverReachTheCameraAsNAOrEmpty)
{
    // A failed ASSERT ends the whole loop, so the cases after it do not run, while a failed EXPECT
    // lets them go on. The trace names the case in either message.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        c.serve(cam);
        // A fresh handle: nothing cached from the case before.
        VARKEL_DestroyCameraHandle(handle);
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
        // Drops whatever was recorded before the rewrite, so the PUT count below covers this
        // case's writes alone.
        cam.ClearRequests();
        ASSERT_EQ(c.rewrite(handle), VARKEL_SUCCESS);
        const std::vector<RecordedRequest> puts = Requests("PUT");
        // Also guards puts.back() below, which must not be called on an empty vector.
        ASSERT_EQ(puts.size(), c.puts);
        const RecordedRequest& put = puts.back();
        EXPECT_EQ(put.target, c.putPath);
        Xml sent(put.body);
        ASSERT_TRUE(sent.Ok()) << put.body;
        EXPECT_EQ(sent.Text(c.element), c.expected) << put.body;
        // Searches the whole body, so a mark that slipped into an element other than the case's
        // own is found too.
        EXPECT_EQ(put.body.find(">NA<"), std::string::npos) << put.body;
        EXPECT_EQ(put.body.find("<password></password>"), std::string::npos) << put.body;
    }
}

// A caller's record that never held the camera's text (a new entry) leaves
// the element out rather than sending "NA", and an empty password is one the
// caller did not set.
TEST_F(AbsentTexts, ANewRecordShowingNALeavesTheElementOut)
{
    ServeNotification(cam);
    // The camera holds one entry of each kind, id 1. The records added below use id 2, so no text
    // of the camera's belongs to them.
    ASSERT_EQ(VARKEL_GetNotificationFTPCount(handle), 1);
    ASSERT_EQ(VARKEL_GetNotificationHTTPCount(handle), 1);

    // Zeroed, so the password is an empty text that the caller did not fill in.
    ST_VARKEL_NOTIFICATION_FTP_INFO ftp{};
    std::strcpy(ftp.id, "2");
    std::strcpy(ftp.hostName, "ftp2");
    // The caller's own "NA", not one that came from a read; it must be treated as no text.
    std::strcpy(ftp.userName, "NA");
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_AddNotificationFTPInfo(handle, ftp), VARKEL_SUCCESS);
    Xml sentFtp(Only("PUT").body);
    EXPECT_EQ(sentFtp.Text("userName"), std::nullopt);
    EXPECT_EQ(sentFtp.Text("password"), std::nullopt);
    // Shows that the PUT does carry the record's other texts, so the two missing elements were
    // left out on purpose and not lost with the whole entry.
    EXPECT_EQ(sentFtp.Text("hostName"), "ftp2");

    ST_VARKEL_NOTIFICATION_HTTP_INFO host{};
    std::strcpy(host.id, "2");
    std::strcpy(host.url, "NA");
    std::strcpy(host.hostName, "h");
    // Removes the FTP write from the record of requests, so that the PUT picked out below is the
    // HTTP one.
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_AddNotificationHTTPInfo(handle, host), VARKEL_SUCCESS);
    Xml sentHttp(Only("PUT").body);
    EXPECT_EQ(sentHttp.Text("url"), std::nullopt);
    EXPECT_EQ(sentHttp.Text("hostName"), "h");
}

} // namespace
