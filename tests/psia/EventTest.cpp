// Event triggers with their notifications, the event schedule and the
// notification methods with their destination lists, against the simulated
// camera's PSIA store.
#include "PsiaTestSupport.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace psiatest;

namespace {

// Drives the camera library's event exports through a handle and checks both what they return and
// which requests reach the simulated camera. Free functions at the top build the two sides of an
// exchange: XML documents to store on the camera, and records to pass to the exports. The cases
// mostly follow one order: store documents, make a count or read so the library's cache is filled,
// clear the request log, act, then look at the logged requests and read back. That order matters,
// because look-ups, deletes and several writes work from what an earlier read has cached.
const std::string kSchedule = "/PSIA/Custom/Event/schedule";
const std::string kMailing = kMethods + "/mailing";

// The default interval of 5 is the value the look-up case expects back from the stored
// notification, while records built by Notify carry other intervals, so a read-back shows which
// side it came from.
std::string NotificationXml(const std::string& id, int interval = 5)
{
    return "<EventTriggerNotification><id>" + id +
           "</id><notificationMethod>email</notificationMethod><notificationRecurrence>beginning"
           "</notificationRecurrence><notificationInterval>" +
           std::to_string(interval) + "</notificationInterval></EventTriggerNotification>";
}

// The embedded notification list is left empty; a trigger's stored notifications live in a
// separate document under the trigger's path, which the fixture fills.
std::string TriggerXml(const std::string& id)
{
    return "<EventTrigger><id>" + id + "</id><eventType>IO</eventType><eventDescription>door</eventDescription>"
           "<inputIOPortID>1</inputIOPortID><intervalBetweenEvents>3</intervalBetweenEvents>"
           "<EventTriggerNotificationList></EventTriggerNotificationList></EventTrigger>";
}

// With no items the result is still an element, such as <TimeBlockList></TimeBlockList>, so an
// empty list can be told from a missing one.
std::string Wrap(const std::string& root, const std::vector<std::string>& items)
{
    std::string text = "<" + root + ">";
    for (const auto& item : items)
        text += item;
    return text + "</" + root + ">";
}

// The day is a plain int with no range check, so a schedule can be written with days the library
// is expected to drop, such as 8.
struct Block {
    int day;
    std::string bits;
};

// Blocks share the same 08:00 to 17:00 range, so the bit string is what tells one block from
// another when they are read back.
std::string ScheduleXml(const std::vector<Block>& blocks)
{
    std::vector<std::string> items;
    for (const auto& b : blocks)
        items.push_back("<TimeBlock><dayOfWeek>" + std::to_string(b.day) + "</dayOfWeek><bitString>" + b.bits +
                        "</bitString><TimeRange><beginTime>08:00</beginTime><endTime>17:00</endTime></TimeRange>"
                        "</TimeBlock>");
    return "<EventSchedule><DateTimeRange><beginDateTime>2026-01-01T00:00:00</beginDateTime><endDateTime>"
           "2026-12-31T23:59:59</endDateTime></DateTimeRange>" +
           Wrap("TimeBlockList", items) + "</EventSchedule>";
}

// The refused-writes case uses an item that has nothing but an id as one the library cannot read,
// so dropping further elements here may make these items unreadable too.
std::string MailingXml(const std::string& id)
{
    return "<MailingNotification><id>" + id + "</id><authenticationMode>none</authenticationMode>"
           "<addressingFormatType>hostname</addressingFormatType><hostName>mail</hostName></MailingNotification>";
}
std::string FtpXml(const std::string& id)
{
    return "<FTPNotification><id>" + id + "</id><addressingFormatType>hostname</addressingFormatType>"
           "<hostName>ftp</hostName><userName>u</userName><password>p</password></FTPNotification>";
}
// The full methods write finds the text <url>/in</url> in this item and replaces exactly its 14
// characters, so a change to the url here must be made there as well.
std::string HttpXml(const std::string& id)
{
    return "<HttpHostNotification><id>" + id + "</id><url>/in</url><protocolType>HTTP</protocolType>"
           "<parameterFormatType>XML</parameterFormatType><addressingFormatType>hostname</addressingFormatType>"
           "<hostName>h</hostName><httpAuthenticationMethod>none</httpAuthenticationMethod></HttpHostNotification>";
}

// Ids run from 1 to n, and n of 0 gives an empty list. The plain function pointer accepts builders
// with a single string parameter; NotificationXml does not fit, since its default argument is not
// part of its type.
std::vector<std::string> Items(std::string (*make)(const std::string&), int n)
{
    std::vector<std::string> items;
    for (int i = 1; i <= n; ++i)
        items.push_back(make(std::to_string(i)));
    return items;
}

// The methods document lists its destinations; the lists live at their own paths.
std::string MethodsXml(int mailing, int ftp, int http)
{
    // The numbers here say how many entries the methods document lists. They are independent of
    // the documents stored at the lists' own paths, which lets a case make the two disagree.
    return "<EventNotificationMethods>" + Wrap("MailingNotificationList", Items(MailingXml, mailing)) +
           Wrap("FTPNotificationList", Items(FtpXml, ftp)) + Wrap("HttpHostNotificationList", Items(HttpXml, http)) +
           "<MediaFormat><snapShotImageType>JPEG</snapShotImageType></MediaFormat></EventNotificationMethods>";
}

// Fields not set here stay zero from the braces. The interval is the value the cases read back to
// recognise which record was kept.
ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO Notify(const std::string& id, uint32_t interval)
{
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO n{};
    Set(n.id, id);
    Set(n.outputIOPortID, "2");
    n.notificationMethod = 2;
    n.notificationInterval = interval;
    return n;
}

// The record holds no notifications; they go to the trigger exports as a separate count and array.
// The description matches TriggerXml, so a read gives "door" for a written trigger as for a stored
// one.
ST_VARKEL_EVENT_TRIGGER_INFO Trigger(const std::string& id)
{
    ST_VARKEL_EVENT_TRIGGER_INFO t{};
    Set(t.id, id);
    Set(t.eventDescription, "door");
    Set(t.inputIOPortID, "1");
    return t;
}

// Record counterpart of one TimeBlock element in ScheduleXml, with the same times, so again the
// bit string identifies the block.
ST_VARKEL_EVENT_SCHEDULE_TIME_INFO TimeBlock(uint32_t day, const std::string& bits)
{
    ST_VARKEL_EVENT_SCHEDULE_TIME_INFO b{};
    b.dayOfWeek = day;
    Set(b.bitString, bits);
    Set(b.beginTime, "08:00");
    Set(b.endTime, "17:00");
    return b;
}

// Starts each case with one trigger, id 1, that has one notification, also id 1. Schedule and
// destination lists are not stored here, so cases that need them store their own.
class Events : public CameraFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the stores below use the camera it provides.
        CameraFixture::SetUp();
        // Trigger 1 is stored in the list and again at its own path, and its notification
        // likewise, so that a list read and a single-item read or delete both find it.
        cam.Store(kTriggers, Wrap("EventTriggerList", {TriggerXml("1")}));
        cam.Store(kTriggers + "/1", TriggerXml("1"));
        cam.Store(kTriggers + "/1/notifications", Wrap("EventTriggerNotificationList", {NotificationXml("1")}));
        cam.Store(kTriggers + "/1/notifications/1", NotificationXml("1"));
    }

    // The ids of the notifications a trigger PUT carried, in order.
    static std::vector<std::string> SentNotificationIds(const RecordedRequest& put)
    {
        Xml sent(put.body);
        std::vector<std::string> ids;
        // A notification without an id adds an empty string instead of being skipped, so the
        // result has as many entries as the request had notifications.
        for (const TiXmlElement* e : sent.Children("EventTriggerNotificationList", "EventTriggerNotification"))
            ids.push_back(sent.Text("id", e).value_or(""));
        return ids;
    }
};


// --- Triggers ------------------------------------------------------------------

TEST_F(Events, ATriggerWriteSendsExactlyItsNotificationsAndCachesThem)
{
    // The count reads the trigger list into the cache; an id that no count has listed is answered
    // with VARKEL_NOT_SUPPORTED.
    ASSERT_EQ(VARKEL_GetEventTriggerCount(handle), 1);
    // Ids 4 and 6 differ from the stored notification 1, so a write that merged with the camera's
    // list instead of replacing it would show three ids.
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO notes[] = {Notify("4", 40), Notify("6", 60)};
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetEventTriggerInfo(handle, Trigger("1"), 2, notes), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, kTriggers + "/1");
    EXPECT_EQ(SentNotificationIds(put), (std::vector<std::string>{"4", "6"}));

    cam.ClearRequests();
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO back{};
    ASSERT_EQ(VARKEL_GetEventTriggerNotifyInfo(handle, 1, 6, &back), VARKEL_SUCCESS);
    EXPECT_EQ(uint32_t{back.notificationInterval}, 60u);
    EXPECT_EQ(VARKEL_GetEventTriggerNotifyInfo(handle, 1, 1, &back), VARKEL_NOT_SUPPORTED) << "the list was replaced";
    // Covers both look-ups above: the hit on 6 and the miss on 1 are answered from the list the
    // write left in the cache, without asking the camera.
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(Events, ATriggerWriteWithNoNotificationsEmptiesTheList)
{
    ASSERT_EQ(VARKEL_GetEventTriggerCount(handle), 1);
    // Loads the stored notification first, so that the empty list in the PUT means something was
    // dropped and not that nothing was known.
    ASSERT_EQ(VARKEL_GetEventTriggerNotifyCount(handle, 1), 1);
    cam.ClearRequests();
    // A null array is accepted when the count is 0, while RefusedWritesSendNothing shows it
    // refused with a count of 2. The add also names a trigger that exists already, and still goes
    // out as a PUT.
    ASSERT_EQ(VARKEL_AddEventTriggerInfo(handle, Trigger("1"), 0, nullptr), VARKEL_SUCCESS);
    EXPECT_TRUE(SentNotificationIds(Only("PUT")).empty());
    ST_VARKEL_EVENT_TRIGGER_INFO back{};
    ASSERT_EQ(VARKEL_GetEventTriggerInfo(handle, 1, &back), VARKEL_SUCCESS);
    EXPECT_STREQ(back.eventDescription, "door");
}

TEST_F(Events, RepeatedNotificationIdsAreBothSentAndTheFirstIsKept)
{
    ASSERT_EQ(VARKEL_GetEventTriggerCount(handle), 1);
    // The two records share an id and differ in interval, so the interval read back tells which
    // one the look-up found: 70 for the first, 71 for the second.
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO notes[] = {Notify("7", 70), Notify("7", 71)};
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetEventTriggerInfo(handle, Trigger("1"), 2, notes), VARKEL_SUCCESS);
    EXPECT_EQ(SentNotificationIds(Only("PUT")), (std::vector<std::string>{"7", "7"}));
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO back{};
    ASSERT_EQ(VARKEL_GetEventTriggerNotifyInfo(handle, 1, 7, &back), VARKEL_SUCCESS);
    EXPECT_EQ(uint32_t{back.notificationInterval}, 70u);
}

TEST_F(Events, ATriggerNewToTheCacheIsListedByTheNextCount)
{
    ASSERT_EQ(VARKEL_GetEventTriggerCount(handle), 1);
    ASSERT_EQ(VARKEL_AddEventTriggerInfo(handle, Trigger("9"), 0, nullptr), VARKEL_SUCCESS);
    ST_VARKEL_EVENT_TRIGGER_INFO info{};
    // The add succeeded, yet a look-up by id still works from the list as last counted, which held
    // one trigger. Taking the count again gives 2 and makes id 9 known.
    EXPECT_EQ(VARKEL_GetEventTriggerInfo(handle, 9, &info), VARKEL_NOT_SUPPORTED);
    ASSERT_EQ(VARKEL_GetEventTriggerCount(handle), 2);
    ASSERT_EQ(VARKEL_GetEventTriggerInfo(handle, 9, &info), VARKEL_SUCCESS);
    EXPECT_STREQ(info.id, "9");
    EXPECT_STREQ(info.eventDescription, "door");
}

TEST_F(Events, ANotificationLookUpFetchesItsListOnce)
{
    ASSERT_EQ(VARKEL_GetEventTriggerCount(handle), 1);
    cam.ClearRequests();
    ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO back{};
    ASSERT_EQ(VARKEL_GetEventTriggerNotifyInfo(handle, 1, 1, &back), VARKEL_SUCCESS);
    EXPECT_EQ(uint32_t{back.notificationInterval}, 5u);
    const auto gets = Requests("GET");
    // The first look-up costs two GETs, beginning with the notification list. The repeat below
    // costs none, so both the list and the item must have been kept.
    ASSERT_EQ(gets.size(), 2u);
    EXPECT_EQ(gets[0].target, kTriggers + "/1/notifications");
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_GetEventTriggerNotifyInfo(handle, 1, 1, &back), VARKEL_SUCCESS);
    EXPECT_EQ(RequestCount(), 0u);
}

// A trigger and a trigger's notification are deleted alike: only a listed
// one, by its own path, and the cache follows.
TEST_F(Events, DeletesUseTheDeleteShape)
{
    // Wraps the two kinds of delete in the same shape so one loop checks both; path is where the
    // DELETE for id 1 must go.
    struct Case {
        const char* name;
        std::function<int32_t()> count;
        std::function<VARKEL_RESULT(int32_t id)> remove;
        std::string path;
    };
    // The notification comes first because its delete needs trigger 1, which the second case
    // removes.
    const Case cases[] = {
        {"notification", [&] { return VARKEL_GetEventTriggerNotifyCount(handle, 1); },
         [&](int32_t id) { return VARKEL_DeleteEventTriggerNotifyInfo(handle, 1, id); }, kTriggers + "/1/notifications/1"},
        {"trigger", [&] { return VARKEL_GetEventTriggerCount(handle); },
         [&](int32_t id) { return VARKEL_DeleteEventTriggerInfo(handle, id); }, kTriggers + "/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Besides checking the start state, the count fills the cache that the delete consults to
        // decide whether an id is listed.
        ASSERT_EQ(c.count(), 1);
        cam.ClearRequests();
        EXPECT_EQ(c.remove(5), VARKEL_NOT_SUPPORTED);
        EXPECT_EQ(RequestCount(), 0u) << "an item not listed sends nothing";
        ASSERT_EQ(c.remove(1), VARKEL_SUCCESS);
        EXPECT_EQ(Only("DELETE").target, c.path);
    }
    // With no handle there is no list to consult, so the answer is the handle error and not
    // VARKEL_NOT_SUPPORTED.
    EXPECT_EQ(VARKEL_DeleteEventTriggerInfo(nullptr, 1), VARKEL_INVALID_CAMERA_HANDLE);
}

// --- Schedule ------------------------------------------------------------------

TEST_F(Events, ScheduleBlocksAreReadByPosition)
{
    // Days 0 and 8 lie on either side of 1 to 7, and day 3 appears twice. The letters follow
    // document order, with x marking the block that is to be dropped.
    cam.Store(kSchedule, ScheduleXml({{0, "a"}, {1, "b"}, {2, "c"}, {8, "x"}, {3, "d"}, {3, "e"}, {7, "f"}}));
    ST_VARKEL_EVENT_SCHEDULE_INFO info{};
    ASSERT_EQ(VARKEL_GetEventScheduleInfo(handle, &info), VARKEL_SUCCESS);
    // The schedule record reports the 7 blocks in the document, while the time count below gives
    // the 6 that can be read, so the two numbers must not be used for each other.
    EXPECT_EQ(uint32_t{info.timeBlockCount}, 7u);
    ASSERT_EQ(VARKEL_GetEventScheduleTimeCount(handle), 6) << "day 8 is left out, day 0 kept";
    std::vector<std::string> bits;
    // Positions run from 0 and close up over the dropped block: position 2 is "c" and position 3
    // is "d", although "x" stands between them in the document. A position is therefore not a day
    // number.
    for (int p = 0; p < 6; ++p) {
        ST_VARKEL_EVENT_SCHEDULE_TIME_INFO block{};
        ASSERT_EQ(VARKEL_GetEventScheduleTimeInfo(handle, p, &block), VARKEL_SUCCESS);
        bits.emplace_back(block.bitString);
    }
    EXPECT_EQ(bits, (std::vector<std::string>{"a", "b", "c", "d", "e", "f"})) << "two blocks of day 3 both come back";
}

TEST_F(Events, AScheduleWriteSendsTheBlocksGivenAndCachesThem)
{
    ST_VARKEL_EVENT_SCHEDULE_INFO info{};
    Set(info.beginDateTime, "2026-01-01T00:00:00");
    // Deliberately at odds with the 3 blocks passed below. The number of blocks sent and cached
    // follows the count argument, not this field.
    info.timeBlockCount = 7;
    ST_VARKEL_EVENT_SCHEDULE_TIME_INFO blocks[] = {TimeBlock(1, "a"), TimeBlock(1, "b"), TimeBlock(5, "c")};
    ASSERT_EQ(VARKEL_SetEventScheduleInfo(handle, info, 3, blocks), VARKEL_SUCCESS);
    Xml sent(Only("PUT").body);
    EXPECT_EQ(sent.Children("TimeBlockList", "TimeBlock").size(), 3u);
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_GetEventScheduleTimeCount(handle), 3);
    ST_VARKEL_EVENT_SCHEDULE_TIME_INFO back{};
    // Position 1 is the second of the two blocks for day 1, so reading "b" shows that a repeated
    // day does not overwrite the earlier block.
    ASSERT_EQ(VARKEL_GetEventScheduleTimeInfo(handle, 1, &back), VARKEL_SUCCESS);
    EXPECT_STREQ(back.bitString, "b");
    EXPECT_EQ(RequestCount(), 0u);
    // Made after the request check, so this read is free to go to the camera. It replaces the 7
    // set above with the 3 blocks actually written.
    ASSERT_EQ(VARKEL_GetEventScheduleInfo(handle, &info), VARKEL_SUCCESS);
    EXPECT_EQ(uint32_t{info.timeBlockCount}, 3u);
}

TEST_F(Events, ARefusedScheduleWriteLeavesNoScheduleCached)
{
    cam.Store(kSchedule, ScheduleXml({{1, "a"}, {2, "b"}}));
    ASSERT_EQ(VARKEL_GetEventScheduleTimeCount(handle), 2);
    // From here the camera refuses writes to the schedule path, while reads still return the two
    // stored blocks.
    cam.SetPutStatus(kSchedule, 4);
    ST_VARKEL_EVENT_SCHEDULE_TIME_INFO blocks[] = {TimeBlock(3, "c")};
    EXPECT_EQ(VARKEL_SetEventScheduleTimeInfo(handle, 1, blocks), VARKEL_FAILED_UPDATE_CAMERA);
    cam.ClearRequests();
    // A result of 1 would mean the refused block had been cached. The GET checked next shows that
    // 2 is not just the old cached value, so a failed write drops the cache and forces a new read.
    EXPECT_EQ(VARKEL_GetEventScheduleTimeCount(handle), 2) << "the camera's schedule, read again";
    EXPECT_EQ(Only("GET").target, kSchedule);
}

// --- Notification methods ------------------------------------------------------

struct ListedCase {
    // Entries embedded in the methods document, reported as mailingCount.
    int listed;
    // Entries in the mailing list's own document, which may be more or fewer than the methods
    // list.
    int inDocument;
    // Expected result of the mailing count, the smaller of the two numbers above.
    int count;
};

TEST_F(Events, AListIsReadUpToTheCountTheMethodsGive)
{
    // With 3 listed and 2 present the count is 2; with 3 listed and 4 present the fourth is
    // ignored; with none listed the 2 present are not counted. The last round expects 0 after two
    // rounds of 3, so a stale methods read would fail it.
    for (const ListedCase c : {ListedCase{3, 2, 2}, ListedCase{3, 4, 3}, ListedCase{0, 2, 0}}) {
        SCOPED_TRACE(std::to_string(c.listed) + " listed, " + std::to_string(c.inDocument) + " in the document");
        cam.Store(kMethods, MethodsXml(c.listed, 0, 0));
        cam.Store(kMailing, Wrap("MailingNotificationList", Items(MailingXml, c.inDocument)));
        ASSERT_EQ(VARKEL_GetNotificationInfo(handle, nullptr), VARKEL_NULL_ARGUMENT);
        ST_VARKEL_NOTIFICATION_INFO info{};
        ASSERT_EQ(VARKEL_GetNotificationInfo(handle, &info), VARKEL_SUCCESS);
        // The plus makes a plain value of the record's field, because EXPECT_EQ takes its
        // arguments by reference.
        EXPECT_EQ(+info.mailingCount, c.listed);
        EXPECT_EQ(VARKEL_GetNotificationMailingCount(handle), c.count);
    }
}

TEST_F(Events, AnAddedHostRaisesTheCount)
{
    cam.Store(kMethods, MethodsXml(0, 0, 1));
    cam.Store(kHttp, Wrap("HttpHostNotificationList", {HttpXml("1")}));
    // This first count settles the limit at one host, as given by the methods document. If the add
    // did not raise that limit, the later count would stop at one and miss host 2.
    ASSERT_EQ(VARKEL_GetNotificationHTTPCount(handle), 1);
    ST_VARKEL_NOTIFICATION_HTTP_INFO host{};
    Set(host.id, "2");
    Set(host.url, "/added");
    ASSERT_EQ(VARKEL_AddNotificationHTTPInfo(handle, host), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_GetNotificationHTTPCount(handle), 2) << "the next count reads one item more";
    ST_VARKEL_NOTIFICATION_HTTP_INFO back{};
    ASSERT_EQ(VARKEL_GetNotificationHTTPInfo(handle, 2, &back), VARKEL_SUCCESS);
    EXPECT_STREQ(back.url, "/added");
}

TEST_F(Events, AnIdDifferingOnlyInCaseUpdates)
{
    cam.Store(kMethods, MethodsXml(0, 0, 1));
    cam.Store(kHttp, Wrap("HttpHostNotificationList", {HttpXml("Cam")}));
    ST_VARKEL_NOTIFICATION_INFO info{};
    ASSERT_EQ(VARKEL_GetNotificationInfo(handle, &info), VARKEL_SUCCESS);
    ST_VARKEL_NOTIFICATION_HTTP_INFO host{};
    // The stored id is "Cam". An exact comparison would take "cam" for a new host and leave two
    // entries in the cache.
    Set(host.id, "cam");
    Set(host.url, "/changed");
    ASSERT_EQ(VARKEL_SetNotificationHTTPInfo(handle, host), VARKEL_SUCCESS);
    // The methods write carries every cached host: still one, now changed.
    info.httpHostCount = 16;
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetNotificationInfo(handle, info), VARKEL_SUCCESS);
    Xml sent(Only("PUT").body);
    const auto hosts = sent.Children("HttpHostNotificationList", "HttpHostNotification");
    ASSERT_EQ(hosts.size(), 1u);
    EXPECT_EQ(sent.Text("url", hosts[0]), "/changed");
}

TEST_F(Events, TheMethodsWriteCarriesAtMostTheCachedEntries)
{
    cam.Store(kMethods, MethodsXml(2, 2, 0));
    cam.Store(kMailing, Wrap("MailingNotificationList", Items(MailingXml, 2)));
    cam.Store(kFtp, Wrap("FTPNotificationList", Items(FtpXml, 2)));
    ST_VARKEL_NOTIFICATION_INFO info{};
    ASSERT_EQ(VARKEL_GetNotificationInfo(handle, &info), VARKEL_SUCCESS);
    // Nine asked for with two cached gives two sent, so the count in the record is an upper limit
    // and not a promise that the entries exist.
    info.mailingCount = 9;   // more than are cached
    info.ftpCount = 0;
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetNotificationInfo(handle, info), VARKEL_SUCCESS);
    Xml sent(Only("PUT").body);
    EXPECT_EQ(sent.Children("MailingNotificationList", "MailingNotification").size(), 2u) << "clamped";
    // A count of 0 still sends the list element, only without entries, even though two FTP servers
    // are cached. The element has to be looked for separately, since a missing one would also have
    // no children.
    ASSERT_NE(sent.Find("FTPNotificationList"), nullptr);
    EXPECT_TRUE(sent.Children("FTPNotificationList", "FTPNotification").empty());
}

// One document carries at most 16 entries a list: with 20 mail servers on
// the camera a write would delete four of them, so it is refused whole.
TEST_F(Events, TheMethodsWriteRefusesAListLongerThanOneDocumentCarries)
{
    // The refusal depends on the 20 servers held and not on the number asked for. Even 16 or 1,
    // which would fit in a document, must fail, because the other servers would be left out of the
    // write.
    for (const int asked : {20, 16, 1}) {
        SCOPED_TRACE(asked);
        cam.Store(kMethods, MethodsXml(20, 0, 0));
        cam.Store(kMailing, Wrap("MailingNotificationList", Items(MailingXml, 20)));
        ST_VARKEL_NOTIFICATION_INFO info{};
        ASSERT_EQ(VARKEL_GetNotificationInfo(handle, &info), VARKEL_SUCCESS);
        // Reading is not held to the 16 entries of a write: all 20 are counted, and this read puts
        // them in the cache before the write is tried.
        ASSERT_EQ(VARKEL_GetNotificationMailingCount(handle), 20);
        info.mailingCount = static_cast<uint16_t>(asked);
        cam.ClearRequests();
        EXPECT_EQ(VARKEL_SetNotificationInfo(handle, info), VARKEL_FAILED_PARSING_RESPONSE);
        EXPECT_TRUE(Requests("PUT").empty()) << "mail servers would be lost";
    }
}

// A full methods write carries every destination in one 20,000-byte
// document: 16 of each list with 200-byte paths (19,951 bytes) fits and goes
// whole; with 1,000-byte paths it cannot fit and nothing is sent.
TEST_F(Events, AFullMethodsWriteGoesWholeOrNotAtAll)
{
    struct Case {
        size_t pathBytes;
        VARKEL_RESULT result;
    };
    for (const Case c : {Case{200, VARKEL_SUCCESS}, Case{1000, VARKEL_FAILED_PARSING_RESPONSE}}) {
        SCOPED_TRACE(c.pathBytes);
        // The path appears in 16 FTP items and, with a leading slash, in 16 HTTP items. At 200
        // bytes that makes 6,416 bytes of paths, leaving room for the markup; at 1,000 bytes it
        // makes 32,016, already past the limit.
        const std::string path(c.pathBytes, 'p');
        std::vector<std::string> ftp;
        std::vector<std::string> http;
        for (int i = 1; i <= 16; ++i) {
            std::string f = FtpXml(std::to_string(i));
            // Inserted just before the closing tag, so the upload path becomes the last element of
            // the item that FtpXml built.
            f.insert(f.find("</FTPNotification>"), "<uploadPath>" + path + "</uploadPath>");
            ftp.push_back(f);
            std::string h = HttpXml(std::to_string(i));
            h.replace(h.find("<url>/in</url>"), 14, "<url>/" + path + "</url>");
            http.push_back(h);
        }
        // The items embedded here have short paths; the long ones come from the three list
        // documents stored below, and those are what the write must carry.
        cam.Store(kMethods, MethodsXml(16, 16, 16));
        cam.Store(kMailing, Wrap("MailingNotificationList", Items(MailingXml, 16)));
        cam.Store(kFtp, Wrap("FTPNotificationList", ftp));
        cam.Store(kHttp, Wrap("HttpHostNotificationList", http));
        ST_VARKEL_NOTIFICATION_INFO info{};
        ASSERT_EQ(VARKEL_GetNotificationInfo(handle, &info), VARKEL_SUCCESS);
        // These three counts also load the lists. The write sends cached entries, so without them
        // it would not have the long paths to send.
        ASSERT_EQ(VARKEL_GetNotificationMailingCount(handle), 16);
        ASSERT_EQ(VARKEL_GetNotificationFTPCount(handle), 16);
        ASSERT_EQ(VARKEL_GetNotificationHTTPCount(handle), 16);
        info.mailingCount = info.ftpCount = info.httpHostCount = 16;
        cam.ClearRequests();
        EXPECT_EQ(VARKEL_SetNotificationInfo(handle, info), c.result);
        // The refused round ends here, since there is no sent document to parse.
        if (c.result != VARKEL_SUCCESS) {
            EXPECT_TRUE(Requests("PUT").empty());
            continue;
        }
        Xml sent(Only("PUT").body);
        EXPECT_EQ(sent.Children("MailingNotificationList", "MailingNotification").size(), 16u);
        const auto ftpSent = sent.Children("FTPNotificationList", "FTPNotification");
        const auto httpSent = sent.Children("HttpHostNotificationList", "HttpHostNotification");
        ASSERT_EQ(ftpSent.size(), 16u);
        ASSERT_EQ(httpSent.size(), 16u);
        for (size_t i = 0; i < 16; ++i) {
            // Comparing whole strings catches a path cut short to make the document fit, which the
            // entry counts above would miss.
            EXPECT_EQ(sent.Text("uploadPath", ftpSent[i]), path);
            EXPECT_EQ(sent.Text("url", httpSent[i]), "/" + path);
        }
    }
}


// The five exports of one destination list, on a handle.
struct DestinationList {
    const char* name;
    std::string path;
    std::function<int32_t()> count;
    std::function<VARKEL_RESULT(int32_t id, uint16_t* port)> get;   // the port read
    std::function<VARKEL_RESULT(const char* id, uint16_t port)> set;
    std::function<VARKEL_RESULT(const char* id, uint16_t port)> add;
    std::function<VARKEL_RESULT(int32_t id)> remove;
};

// Hides the record type behind ids and ports, so one loop can drive lists whose exports take
// different structs. The closures capture by value, which keeps the handle, function pointers and
// record builder usable after this function returns.
template <typename Record>
DestinationList Destinations(const char* name, std::string path, void* handle, int32_t (*count)(void*),
                             VARKEL_RESULT (*get)(void*, int32_t, Record*), VARKEL_RESULT (*set)(void*, Record),
                             VARKEL_RESULT (*add)(void*, Record), VARKEL_RESULT (*remove)(void*, int32_t))
{
    auto record = [](const char* id, uint16_t port) {
        Record r{};
        // Copies at most one byte less than the field holds; the zeroed record then supplies the
        // terminator, even for an id that is too long.
        std::strncpy(r.id, id, sizeof r.id - 1);
        r.portNo = port;
        return r;
    };
    return {name,
            std::move(path),
            [=] { return count(handle); },
            [=](int32_t id, uint16_t* port) {
                Record r{};
                // The port is copied out whatever the result, so a caller must check the result
                // before relying on it.
                const VARKEL_RESULT result = get(handle, id, &r);
                *port = r.portNo;
                return result;
            },
            [=](const char* id, uint16_t port) { return set(handle, record(id, port)); },
            [=](const char* id, uint16_t port) { return add(handle, record(id, port)); },
            [=](int32_t id) { return remove(handle, id); }};
}


// Every destination list goes through the same count, read, change, add and
// delete exports, each on its own path.
TEST_F(Events, EachDestinationListIsCountedReadWrittenAddedAndDeleted)
{
    const DestinationList lists[] = {
        Destinations<ST_VARKEL_NOTIFICATION_FTP_INFO>(
            "FTP", kFtp, handle, VARKEL_GetNotificationFTPCount, VARKEL_GetNotificationFTPInfo,
            VARKEL_SetNotificationFTPInfo, VARKEL_AddNotificationFTPInfo, VARKEL_DeleteNotificationFTPInfo),
        Destinations<ST_VARKEL_NOTIFICATION_HTTP_INFO>(
            "HTTP", kHttp, handle, VARKEL_GetNotificationHTTPCount, VARKEL_GetNotificationHTTPInfo,
            VARKEL_SetNotificationHTTPInfo, VARKEL_AddNotificationHTTPInfo, VARKEL_DeleteNotificationHTTPInfo),
        Destinations<ST_VARKEL_NOTIFICATION_MAILING_INFO>(
            "mailing", kMailing, handle, VARKEL_GetNotificationMailingCount, VARKEL_GetNotificationMailingInfo,
            VARKEL_SetNotificationMailingInfo, VARKEL_AddNotificationMailingInfo,
            VARKEL_DeleteNotificationMailingInfo),
    };
    for (const DestinationList& list : lists) {
        SCOPED_TRACE(list.name);
        cam.Store(kMethods, MethodsXml(2, 2, 2));
        cam.Store(kMailing, Wrap("MailingNotificationList", Items(MailingXml, 2)));
        cam.Store(kFtp, Wrap("FTPNotificationList", Items(FtpXml, 2)));
        cam.Store(kHttp, Wrap("HttpHostNotificationList", Items(HttpXml, 2)));
        // The lists are stored afresh for each round, but the library would still hold what the
        // previous round read and changed, so its cache is emptied to make the count start from 2
        // again.
        Camera().Notification().ClearCache();
        ASSERT_EQ(list.count(), 2);
        uint16_t port = 0;
        EXPECT_EQ(list.get(3, &port), VARKEL_NOT_SUPPORTED);

        cam.ClearRequests();
        ASSERT_EQ(list.set("2", 2121), VARKEL_SUCCESS);
        EXPECT_EQ(Only("PUT").target, list.path + "/2");
        ASSERT_EQ(list.get(2, &port), VARKEL_SUCCESS);
        EXPECT_EQ(port, 2121);

        cam.ClearRequests();
        // An add goes out as a PUT to the new id's own path, just like a change. Id 3 was refused
        // by the read before it, so finding it afterwards comes from the add; unlike a new
        // trigger, it can be read without another count.
        ASSERT_EQ(list.add("3", 3131), VARKEL_SUCCESS);
        EXPECT_EQ(Only("PUT").target, list.path + "/3");
        ASSERT_EQ(list.get(3, &port), VARKEL_SUCCESS);
        EXPECT_EQ(port, 3131);

        cam.ClearRequests();
        // An unlisted id is turned away from the cached list, without a request. The delete of 1
        // then has to drop the entry as well, or the last read would still succeed.
        EXPECT_EQ(list.remove(9), VARKEL_NOT_SUPPORTED);
        EXPECT_EQ(RequestCount(), 0u);
        ASSERT_EQ(list.remove(1), VARKEL_SUCCESS);
        EXPECT_EQ(Only("DELETE").target, list.path + "/1");
        EXPECT_EQ(list.get(1, &port), VARKEL_NOT_SUPPORTED);
    }
}

// --- Refused writes ---------------------------------------------------------------

TEST_F(Events, RefusedWritesSendNothing)
{
    cam.Store(kMethods, MethodsXml(1, 0, 0));
    cam.Store(kMailing, Wrap("MailingNotificationList", Items(MailingXml, 1)));
    cam.Store(kSchedule, ScheduleXml({{1, "a"}}));
    // These counts fill the caches up front, so a write in the table is refused for its own bad
    // input and does not need a read first, which the request check would report.
    ASSERT_EQ(VARKEL_GetEventTriggerCount(handle), 1);
    ASSERT_EQ(VARKEL_GetEventScheduleTimeCount(handle), 1);
    ASSERT_EQ(VARKEL_GetNotificationMailingCount(handle), 1);

    struct Case {
        const char* name;
        std::function<VARKEL_RESULT()> write;
        VARKEL_RESULT result;
    };
    // Values too long to send give VARKEL_FAILED_UPDATE_CAMERA, a null array with a count gives
    // VARKEL_NULL_ARGUMENT, and a list that cannot be read in full gives
    // VARKEL_FAILED_PARSING_RESPONSE. The last case replaces the stored mailing list, so it stays
    // at the end.
    const std::vector<Case> cases = {
        {"mail server id of 25 characters",
         [&] {
             ST_VARKEL_NOTIFICATION_MAILING_INFO m{};
             Set(m.id, std::string(25, '1'));
             return VARKEL_AddNotificationMailingInfo(handle, m);
         },
         VARKEL_FAILED_UPDATE_CAMERA},
        {"bit string of 33 characters",
         [&] {
             ST_VARKEL_EVENT_SCHEDULE_TIME_INFO b[] = {TimeBlock(1, std::string(33, '1'))};
             return VARKEL_SetEventScheduleTimeInfo(handle, 1, b);
         },
         VARKEL_FAILED_UPDATE_CAMERA},
        {"null notification array with count 2",
         [&] { return VARKEL_SetEventTriggerInfo(handle, Trigger("1"), 2, nullptr); }, VARKEL_NULL_ARGUMENT},
        {"null block array with count 2",
         [&] { return VARKEL_SetEventScheduleTimeInfo(handle, 2, nullptr); }, VARKEL_NULL_ARGUMENT},
        {"methods with a mailing list read only in part",
         [&] {
             // An item without its required words cannot be read.
             cam.Store(kMailing, Wrap("MailingNotificationList", {"<MailingNotification><id>1</id></MailingNotification>"}));
             ST_VARKEL_NOTIFICATION_INFO info{};
             info.mailingCount = 1;
             Camera().Notification().GetNotificationInfo(nullptr);
             cam.ClearRequests();
             const VARKEL_RESULT r = VARKEL_SetNotificationInfo(handle, info);
             // Only PUTs are checked here, because this write may need GETs to find out that the
             // list is unreadable. The log is then cleared so that those reads do not trip the
             // loop's check for no requests.
             EXPECT_EQ(Requests("PUT").size(), 0u);
             cam.ClearRequests();
             return r;
         },
         VARKEL_FAILED_PARSING_RESPONSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cam.ClearRequests();
        EXPECT_EQ(c.write(), c.result);
        EXPECT_EQ(RequestCount(), 0u);
    }
}

} // namespace
