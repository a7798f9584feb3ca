// The event connection through the VEvent_* exports against the simulated
// camera's event port: records, attachments, keep-alives, the ways a
// connection ends, the overflow items and the notifications.
#include "EventTestSupport.h"
#include "VarkelPlatform.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using event_test::FreshRecord;
using event_test::ServeEventPort;
using event_test::WaitForQueue;
using varkel::test::SimCamera;
using varkel::test::SimEventPort;
using namespace std::chrono_literals;

namespace {

// One item as Take() read it from the queue. The status starts at -1, so a call that never writes
// it can't pass for one of the expected statuses, and data stays empty unless the item is an event
// with dataLength above 0.
struct Taken {
    int32_t status = -1;
    ST_VARKEL_EVENT_INFO record{};
    std::string data;
};

// Gives each test a receiver that is already connected to the simulated camera, with a window and
// an event to notify. The queue starts empty, so a test can compare counts with exact numbers.
class EventConnection : public testing::Test {
protected:
    void SetUp() override
    {
        // The camera has to know the event port before VEvent_Start, because the client learns
        // from the camera where to connect.
        ServeEventPort(cam, port.port());
        handle = VEvent_CreateHandle("127.0.0.1", cam.port(), "admin", "secret");
        ASSERT_NE(handle, nullptr);
        window = VkCreateMessageWindow(nullptr, nullptr);
        notify = VkCreateEvent(0, 0);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(notify, nullptr);
        ASSERT_EQ(VEvent_Start(handle, window, notify), 0);
        // VEvent_Start returning 0 doesn't prove a connection, since it also returns 0 when the
        // connect fails later. Accepting the client here does, and gives the port the connection
        // that Send() then writes to.
        ASSERT_TRUE(port.Accept());
    }
    void TearDown() override
    {
        // The handle goes first, because its receiver posts to the window and signals the event
        // until it has ended. Success is 1 here, while the other VEvent_* calls return 0.
        EXPECT_EQ(VEvent_DestroyHandle(handle), 1);
        VkDestroyWindow(window);
        VkCloseHandle(notify);
    }

    // Restarts the receiver on a fresh connection.
    void Restart()
    {
        // A failed ASSERT leaves only this helper, so the calling test runs on after it.
        ASSERT_EQ(VEvent_Start(handle, window, notify), 0);
        ASSERT_TRUE(port.Accept());
    }

    // Removes the oldest item from the queue and fetches its data at once, because the attachment
    // call refers to the item taken last. EXPECT is used instead of ASSERT since gtest's ASSERT
    // macros need a function that returns void.
    Taken Take()
    {
        Taken t;
        t.record = FreshRecord();
        EXPECT_EQ(VEvent_GetEventStatus(handle, &t.status, &t.record), 0);
        if (t.status == STATUS_EVENT && t.record.dataLength != 0) {
            // Eight guard bytes follow the data. For the 6 bytes of "abcdef" the buffer has 14,
            // and bytes 6 to 13 must still be 0xA5 after the call.
            std::vector<uint8_t> buf(t.record.dataLength + 8, 0xA5);
            EXPECT_EQ(VEvent_GetAttachFileData(handle, buf.data()), 0);
            for (size_t i = t.record.dataLength; i < buf.size(); ++i)
                EXPECT_EQ(buf[i], 0xA5) << "written past dataLength";
            t.data.assign(buf.begin(), buf.begin() + t.record.dataLength);
        }
        return t;
    }

    // Takes every item that arrives until `n` are taken.
    std::vector<Taken> TakeAll(int32_t n, std::chrono::milliseconds timeout = 5s)
    {
        // A timeout is recorded but doesn't stop the helper, which returns whatever has come.
        // Callers therefore assert the size before they index the result.
        EXPECT_TRUE(WaitForQueue(handle, n, timeout)) << "expected " << n << " items";
        std::vector<Taken> out;
        int32_t count = 0;
        VEvent_GetQueueCount(handle, &count);
        // Takes everything counted and not just `n`, so that a surplus item shows up: TakeAll(1)
        // on a queue of two returns two items and the caller's size check fails. The count is read
        // once, so items that arrive during the loop stay queued.
        for (int32_t i = 0; i < count; ++i)
            out.push_back(Take());
        return out;
    }

    // The count starts at -1 so that a call which leaves it unwritten isn't mistaken for an empty
    // queue.
    int32_t QueueCount()
    {
        int32_t count = -1;
        EXPECT_EQ(VEvent_GetQueueCount(handle, &count), 0);
        return count;
    }

    // Messages posted to the window so far, each checked to be ours.
    int PostedNotifications()
    {
        int n = 0;
        VK_MSG msg;
        // The zero timeout makes this a drain without waiting. Messages are removed as they are
        // counted, so a later call sees only those posted since.
        while (VkGetMessage(window, &msg, 0) == 1) {
            EXPECT_EQ(msg.message, static_cast<uint32_t>(WM_EVENT_NOTIFY));
            EXPECT_EQ(msg.wParam, reinterpret_cast<uintptr_t>(handle));
            EXPECT_EQ(msg.lParam, 0);
            ++n;
        }
        return n;
    }

    // Messages posted until `n` have come or the limit passed: the queue
    // count can show an item a moment before its message is posted.
    int PostedNotifications(int n, std::chrono::milliseconds limit = 5s)
    {
        int got = 0;
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            got += PostedNotifications();
            // The check follows a drain, so messages already posted are counted even when the
            // limit has passed. The result can exceed `n`, which lets callers notice a surplus
            // that was already there.
            if (got >= n || std::chrono::steady_clock::now() >= end)
                return got;
            std::this_thread::sleep_for(5ms);
        }
    }

    // gtest runs TearDown before it destroys these members, so the camera and its event port
    // outlive the handle that is connected to them.
    SimCamera cam;
    SimEventPort port;
    void* handle = nullptr;
    VK_HWND window = nullptr;
    VK_HANDLE notify = nullptr;
};

// Seven messages without attachments give seven items in the order sent. That stays below the
// eleven waiting items at which a further event brings an overflow item with it.
TEST_F(EventConnection, EachCodeIsQueuedWithItsFields)
{
    struct Case {
        uint16_t code;
        uint16_t param;
        uint16_t param2;
    };
    const Case cases[] = {
        {SimEventPort::kTrigger, 0, 0},
        {SimEventPort::kMotion, 0x8001, 0},
        {SimEventPort::kAlarm, 3, 0},
        {SimEventPort::kRecordFail, 0, 0},
        {SimEventPort::kThermalAlarm, 0x0005, 0x000A},
        {0x7777, 0xFFFF, 0xFFFF},   // unknown codes are queued as they come
        {SimEventPort::kConnectionLimit, 0, 0},
    };
    uint8_t second = 0;
    for (const Case& c : cases) {
        SimEventPort::Message m;
        m.code = c.code;
        m.param = c.param;
        m.param2 = c.param2;
        // The second doubles as a sequence number, compared with the item's index below, so a
        // swapped pair would be found even if its codes were alike.
        m.second = second++;
        ASSERT_TRUE(port.Send(SimEventPort::Encode(m)));
    }
    const auto items = TakeAll(std::size(cases));
    ASSERT_EQ(items.size(), std::size(cases));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const ST_VARKEL_EVENT_INFO& r = items[i].record;
        EXPECT_EQ(items[i].status, STATUS_EVENT);
        // The unary plus passes EXPECT_EQ a copy of the field instead of a reference into a record
        // of odd size, where fields need not be aligned. It also makes byte fields print as
        // numbers.
        EXPECT_EQ(+r.size, 529u);
        EXPECT_EQ(+r.code, cases[i].code);
        EXPECT_EQ(+r.param, cases[i].param);
        EXPECT_EQ(+r.param2, cases[i].param2);
        // The test sets only the second, so the other date and time values are the defaults of
        // SimEventPort::Message.
        EXPECT_EQ(+r.year, 2024);
        EXPECT_EQ(+r.month, 5);
        EXPECT_EQ(+r.day, 17);
        EXPECT_EQ(+r.hour, 13);
        EXPECT_EQ(+r.minute, 45);
        EXPECT_EQ(+r.second, i);
        EXPECT_EQ(+r.attachCount, 0);
        EXPECT_EQ(+r.attachIndex, 0);
        EXPECT_EQ(+r.attachFlag, 0);
        EXPECT_EQ(+r.dataLength, 0u);
        EXPECT_EQ(+r.text[0], '\0');
    }
}

// One message with three attachments becomes three items that repeat the event's code and param
// and differ in index, flag, text and data.
TEST_F(EventConnection, EveryAttachmentIsAnItemOfItsOwn)
{
    std::string big(300000, '\0');   // spans many TCP segments
    // The period of 251 doesn't divide the usual power-of-two block sizes, so a lost or repeated
    // block shifts the pattern: byte 256 is 5, not 0 again.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i % 251);
    SimEventPort::Message m;
    m.code = SimEventPort::kMotion;
    m.param = 0x0003;
    // This value must not leak into the records: attachCount is expected to be 3 and the flags 1,
    // 2 and 1.
    m.flagCount = 0x85;
    m.count = 3;
    m.attachments = {{"cam1_001.jpg", "first picture"}, {"cam1_002.jpg", big, 1}, {std::string(600, 'n'), "third"}};
    ASSERT_TRUE(port.Send(SimEventPort::Encode(m)));

    const auto items = TakeAll(3);
    ASSERT_EQ(items.size(), 3u);
    const char* texts[] = {"cam1_001.jpg", "cam1_002.jpg", nullptr};
    const std::string data[] = {"first picture", big, "third"};
    // The second attachment is built with a third value of 1 and is reported with flag 2. The two
    // that leave it at its default are reported with 1.
    const uint8_t flags[] = {1, 2, 1};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ST_VARKEL_EVENT_INFO& r = items[i].record;
        EXPECT_EQ(+r.code, SimEventPort::kMotion);
        EXPECT_EQ(+r.param, 3);
        EXPECT_EQ(+r.attachCount, 3);
        EXPECT_EQ(+r.attachIndex, i);
        EXPECT_EQ(+r.attachFlag, flags[i]);
        EXPECT_EQ(+r.dataLength, data[i].size());
        // EXPECT_TRUE on the comparison keeps a failure from printing 300000 bytes.
        EXPECT_TRUE(items[i].data == data[i]);
        if (texts[i]) {
            EXPECT_STREQ(r.text, texts[i]);
        } else {
            // A name of 600 characters is cut to 499 and still ends with a terminator.
            EXPECT_EQ(std::string(r.text), std::string(499, 'n'));
        }
    }
    // The data of an item can be fetched once.
    uint8_t buf[8];
    // Take() has already fetched the third item's data, so this second call for the same item
    // returns 1.
    EXPECT_EQ(VEvent_GetAttachFileData(handle, buf), 1);
}

TEST_F(EventConnection, KeepAlivesAreEchoedAndNeverQueued)
{
    // The sizes cover a keep-alive without a body, a small one, and one whose length doesn't fit
    // in 16 bits (70000 is above 65535).
    for (size_t body : {size_t{0}, size_t{40}, size_t{70000}}) {
        std::string why;
        EXPECT_TRUE(port.KeepAliveEchoed(body, &why)) << body << ": " << why;
    }
    EXPECT_EQ(QueueCount(), 0);
    EXPECT_EQ(PostedNotifications(), 0);
    // A connection limit before the keep-alives still holds for the end.
    SimEventPort::Message limit;
    limit.code = SimEventPort::kConnectionLimit;
    ASSERT_TRUE(port.Send(SimEventPort::Encode(limit)));
    ASSERT_TRUE(port.KeepAliveEchoed());
    SimEventPort::Message close;
    close.code = SimEventPort::kClose;
    ASSERT_TRUE(port.Send(SimEventPort::Encode(close)));
    ASSERT_TRUE(port.ClientClosed());   // the receiver closes last, after queuing
    const auto items = TakeAll(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(+items[0].record.code, SimEventPort::kConnectionLimit);
    EXPECT_EQ(QueueCount(), 0);
}

TEST_F(EventConnection, ConnectionLimitThenCloseQueuesNoDisconnect)
{
    SimEventPort::Message limit;
    limit.code = SimEventPort::kConnectionLimit;
    ASSERT_TRUE(port.Send(SimEventPort::Encode(limit)));
    SimEventPort::Message close;
    close.code = SimEventPort::kClose;
    ASSERT_TRUE(port.Send(SimEventPort::Encode(close)));
    // The client hangs up once the receiver has ended.
    EXPECT_TRUE(port.ClientClosed());
    // Since the client has already hung up, a disconnected item would be in the queue by now, and
    // TakeAll would return two items.
    const auto items = TakeAll(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].status, STATUS_EVENT);
    EXPECT_EQ(+items[0].record.code, SimEventPort::kConnectionLimit);
    EXPECT_EQ(QueueCount(), 0);
}

// Every row sends one valid event and then ends the connection in its own way. The result has to
// be the same each time: the event, then exactly one disconnected item.
TEST_F(EventConnection, EndsOfTheConnectionQueueDisconnected)
{
    struct Case {
        const char* name;
        std::string bytes;
        bool camera_closes;
    };
    SimEventPort::Message close;
    close.code = SimEventPort::kClose;
    SimEventPort::Message badMagic;
    badMagic.magic = 0xFF00FF01;
    SimEventPort::Message tooShort;
    // One byte less than the 24-byte header, so the length can't even cover what has been read.
    tooShort.totalLength = 23;
    SimEventPort::Message negative;
    // Read as a signed 32-bit number this is negative, so a signed comparison with the upper limit
    // would let it through.
    negative.totalLength = 0x80000000u;
    SimEventPort::Message oversized;   // only its header is ever sent
    // One byte above 32 MiB. The row sends 24 bytes only, so the length must be refused from the
    // header, without waiting for a body.
    oversized.totalLength = 32u * 1024 * 1024 + 1;
    SimEventPort::Message truncated;
    truncated.attachments = {{"a.jpg", std::string(500, 'x')}};
    // The attachment alone has 500 bytes, so a cut at 200 is certain to fall inside the message.
    const std::string partial = SimEventPort::Encode(truncated).substr(0, 200);
    const Case cases[] = {
        {"close code", SimEventPort::Encode(close), false},
        {"wrong magic", SimEventPort::Encode(badMagic), false},
        {"length below the header", SimEventPort::Encode(tooShort), false},
        {"length of 2^31", SimEventPort::Encode(negative), false},
        {"length above the cap", SimEventPort::Encode(oversized).substr(0, 24), false},
        {"camera closes inside a message", partial, true},
        {"camera closes between messages", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An event first, so that the end comes after a queued item.
        ASSERT_TRUE(port.Send(SimEventPort::Encode(SimEventPort::Message{})));
        ASSERT_TRUE(port.Send(c.bytes));
        // When the bytes alone end the connection, the client has to hang up by itself. The 5 s
        // are half the silence limit of 10 s, so a receiver that merely waited for more data would
        // fail here.
        if (c.camera_closes)
            port.CloseConnection();
        else
            EXPECT_TRUE(port.ClientClosed(5s));   // at once, not after the silence limit
        const auto items = TakeAll(2);
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].status, STATUS_EVENT);
        EXPECT_EQ(items[1].status, STATUS_DISCONNECTED);
        // Starts again on the same handle without a stop in between, which also shows that a
        // connection that ended by itself leaves the handle usable.
        Restart();
    }
}

TEST_F(EventConnection, DisconnectedItemLeavesTheRecordAlone)
{
    port.CloseConnection();
    ASSERT_TRUE(WaitForQueue(handle, 1));
    ST_VARKEL_EVENT_INFO record;
    // The pattern fills the whole record and only size gets a real value, so the comparison below
    // catches a write to any byte.
    std::memset(&record, 0x3C, sizeof record);
    record.size = 529;
    const ST_VARKEL_EVENT_INFO before = record;
    int32_t status = -1;
    ASSERT_EQ(VEvent_GetEventStatus(handle, &status, &record), 0);
    EXPECT_EQ(status, STATUS_DISCONNECTED);
    EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
    uint8_t buf[4] = {9, 9, 9, 9};
    EXPECT_EQ(VEvent_GetAttachFileData(handle, buf), 0);   // held, without data
    EXPECT_EQ(buf[0], 9);
}

// TCP keeps no message boundaries, so the receiver must collect a header over several reads. The
// pauses make it likely that each piece is read on its own.
TEST_F(EventConnection, ASplitHeaderIsWaitedFor)
{
    SimEventPort::Message m;
    m.code = SimEventPort::kAlarm;
    m.param = 7;
    m.attachments = {{"split.jpg", "abcdef"}};
    const std::string bytes = SimEventPort::Encode(m);
    ASSERT_TRUE(port.Send(bytes.substr(0, 10)));
    std::this_thread::sleep_for(300ms);
    // Bytes 10 to 39: the last 14 of the 24 header bytes and the first 16 of the body.
    ASSERT_TRUE(port.Send(bytes.substr(10, 30)));   // the rest of the header and part of the body
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(port.Send(bytes.substr(40)));
    const auto items = TakeAll(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].status, STATUS_EVENT);
    EXPECT_EQ(+items[0].record.param, 7);
    EXPECT_EQ(items[0].data, "abcdef");
    // Still connected.
    EXPECT_TRUE(port.KeepAliveEchoed());
    EXPECT_EQ(QueueCount(), 0);
}

// A broken entry costs the entries from there on, but neither the event nor the connection. Four
// attachments in two messages therefore give two items.
TEST_F(EventConnection, UnsoundAttachmentsKeepTheConnection)
{
    SimEventPort::Message m;
    m.attachments = {{"good.jpg", "good"}, {"bad.jpg", "bad"}, {"lost.jpg", "lost"}};
    // Close enough to 2^32 that a 32-bit sum wraps: adding 0x20 gives 0x10, which would pass a
    // simple check against the end of the message. With this length unusable there is no way to
    // find the next entry, so "lost.jpg" isn't reported either.
    m.attachments[1].entryLength = 0xFFFFFFF0u;
    ASSERT_TRUE(port.Send(SimEventPort::Encode(m)));
    SimEventPort::Message inconsistent;
    inconsistent.code = SimEventPort::kAlarm;
    inconsistent.attachments = {{"t.jpg", "data"}};
    inconsistent.attachments[0].textLength = 200;   // text longer than its entry
    ASSERT_TRUE(port.Send(SimEventPort::Encode(inconsistent)));

    const auto items = TakeAll(2);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_STREQ(items[0].record.text, "good.jpg");
    EXPECT_EQ(items[0].data, "good");
    EXPECT_EQ(+items[1].record.code, SimEventPort::kAlarm);   // the event, without its broken entry
    EXPECT_EQ(+items[1].record.dataLength, 0u);
    // The echo shows that the receiver still finds the start of the next message after both broken
    // ones.
    EXPECT_TRUE(port.KeepAliveEchoed());
}

// The eleventh event arrives while ten are waiting and is queued plainly. From the twelfth on,
// each event is preceded by an overflow item, and the event itself is still kept.
TEST_F(EventConnection, BufferFullPastTenWaitingItems)
{
    for (int i = 0; i < 11; ++i)
        ASSERT_TRUE(port.Send(SimEventPort::Encode(SimEventPort::Message{})));
    ASSERT_TRUE(WaitForQueue(handle, 11));
    // Takes all eleven messages out of the window, so that the counts of 2 below belong to one
    // sent event each.
    EXPECT_EQ(PostedNotifications(11), 11);
    SimEventPort::Message motion;
    motion.code = SimEventPort::kMotion;
    ASSERT_TRUE(port.Send(SimEventPort::Encode(motion)));
    // One motion event raises the count from 11 to 13, because the overflow item and the event are
    // separate items with a notification each.
    ASSERT_TRUE(WaitForQueue(handle, 13));
    EXPECT_EQ(PostedNotifications(2), 2);
    ASSERT_TRUE(port.Send(SimEventPort::Encode(motion)));
    ASSERT_TRUE(WaitForQueue(handle, 15));
    EXPECT_EQ(PostedNotifications(2), 2);

    std::vector<int32_t> statuses;
    int32_t count = QueueCount();
    for (int32_t i = 0; i < count; ++i)
        statuses.push_back(Take().status);
    // Positions 0 to 10 are the plain events. The overflow items (1) stand at 11 and 13, directly
    // ahead of the motion events at 12 and 14.
    const std::vector<int32_t> expect = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0};
    EXPECT_EQ(statuses, expect);
}

TEST_F(EventConnection, NotificationsReachTheWindowAndTheEvent)
{
    // The event must be unsignalled beforehand, or the wait below would prove nothing.
    EXPECT_EQ(VkWaitForSingleObject(notify, 0), VK_WAIT_TIMEOUT);
    ASSERT_TRUE(port.Send(SimEventPort::Encode(SimEventPort::Message{})));
    VK_MSG msg;
    ASSERT_EQ(VkGetMessage(window, &msg, 5000), 1);
    EXPECT_EQ(msg.message, static_cast<uint32_t>(WM_EVENT_NOTIFY));
    EXPECT_EQ(msg.wParam, reinterpret_cast<uintptr_t>(handle));
    EXPECT_EQ(msg.lParam, 0);
    EXPECT_EQ(VkWaitForSingleObject(notify, 5000), VK_WAIT_OBJECT_0);
    // Announced after queuing: the item is there when the message is.
    EXPECT_EQ(QueueCount(), 1);
}

// The caller's size field selects the layout. With 527 the record ends just before param2, whose
// two bytes complete the 529 of the full layout. Two equal messages are sent so that each layout
// can read one.
TEST_F(EventConnection, OlderRecordLayoutGets527Bytes)
{
    SimEventPort::Message m;
    m.code = SimEventPort::kThermalAlarm;
    m.param2 = 0x1234;
    ASSERT_TRUE(port.Send(SimEventPort::Encode(m)));
    ASSERT_TRUE(port.Send(SimEventPort::Encode(m)));
    ASSERT_TRUE(WaitForQueue(handle, 2));
    ST_VARKEL_EVENT_INFO record;
    // The fill makes an unwritten param2 read as 0xCCCC, which differs from the 0x1234 that was
    // sent.
    std::memset(&record, 0xCC, sizeof record);
    record.size = 527;
    int32_t status = -1;
    ASSERT_EQ(VEvent_GetEventStatus(handle, &status, &record), 0);
    EXPECT_EQ(+record.code, SimEventPort::kThermalAlarm);
    EXPECT_EQ(+record.size, 527u);
    EXPECT_EQ(+record.param2, 0xCCCC);   // the two bytes behind the old layout are untouched
    record.size = 529;
    ASSERT_EQ(VEvent_GetEventStatus(handle, &status, &record), 0);
    EXPECT_EQ(+record.param2, 0x1234);
}

TEST_F(EventConnection, StopEndsTheConnectionWithoutAnItemAndKeepsTheQueue)
{
    ASSERT_TRUE(port.Send(SimEventPort::Encode(SimEventPort::Message{})));
    ASSERT_TRUE(WaitForQueue(handle, 1));
    EXPECT_EQ(VEvent_Stop(handle), 0);
    EXPECT_TRUE(port.ClientClosed());
    // The client has already hung up, so a count of 1 means that the stop queued no disconnected
    // item beside the waiting event.
    EXPECT_EQ(QueueCount(), 1);
    EXPECT_EQ(VEvent_Stop(handle), 0);   // again: nothing to do

    // A restart keeps the waiting item; a second start replaces the connection.
    Restart();
    // No stop comes first. The old connection must close, which is checked before Accept() turns
    // the port to the new one.
    ASSERT_EQ(VEvent_Start(handle, window, notify), 0);
    EXPECT_TRUE(port.ClientClosed());
    ASSERT_TRUE(port.Accept());
    ASSERT_TRUE(port.Send(SimEventPort::Encode(SimEventPort::Message{})));
    // One item from before the stop and one from the new connection. A disconnected item from the
    // stop or from the replaced connection would make it three.
    ASSERT_TRUE(WaitForQueue(handle, 2));
    EXPECT_EQ(VEvent_FlushQueue(handle), 0);
    EXPECT_EQ(QueueCount(), 0);
}

TEST_F(EventConnection, SilenceEndsTheConnection)
{
    // The clock starts after the connection was accepted, so the receiver's own 10 s may have
    // begun slightly earlier. The lower bound of 9 s leaves room for that.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(port.ClientClosed(20s));
    // Not before the limit of 10 s without a byte.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 9s);
    const auto items = TakeAll(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].status, STATUS_DISCONNECTED);
}

// Having received part of a message doesn't suspend the limit. The unfinished message yields no
// event, only the disconnected item.
TEST_F(EventConnection, TheSilenceLimitAlsoHoldsInsideAMessage)
{
    SimEventPort::Message m;
    m.attachments = {{"a.jpg", std::string(1000, 'a')}};
    ASSERT_TRUE(port.Send(SimEventPort::Encode(m).substr(0, 500)));
    ASSERT_TRUE(port.ClientClosed(20s));
    const auto items = TakeAll(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].status, STATUS_DISCONNECTED);
}

// A camera that sends a keep-alive and then reads nothing: the echo cannot
// go out, and after 10 s without room the connection ends like a silent one.
TEST_F(EventConnection, AnEchoTheCameraNeverReadsEndsTheConnection)
{
    // Larger than what the two socket buffers hold together. The kit may end
    // the connection before all of it is sent, so the send can fail.
    port.Send(SimEventPort::KeepAlive(size_t{24} << 20));
    // The 30 s cover the transfer as well as the 10 s without room. At 24 MiB the keep-alive stays
    // below the length refused in EndsOfTheConnectionQueueDisconnected, so the stuck echo is what
    // ends the connection.
    ASSERT_TRUE(WaitForQueue(handle, 1, 30s));
    const auto items = TakeAll(1);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].status, STATUS_DISCONNECTED);
}

// These tests do without the fixture, whose SetUp requires a connection that succeeds. A
// disconnected item is only due once a connection existed, so a failed connect leaves the queue
// empty.
TEST(EventConnectionStart, AFailedConnectQueuesNothing)
{
    SimCamera cam;
    ServeEventPort(cam, event_test::ClosedPort());
    void* handle = VEvent_CreateHandle("127.0.0.1", cam.port(), "u", "p");
    ASSERT_NE(handle, nullptr);
    // The start still returns 0, because the connect happens after the call and its failure isn't
    // reported through the return value.
    EXPECT_EQ(VEvent_Start(handle, nullptr, nullptr), 0);
    std::this_thread::sleep_for(1500ms);
    int32_t count = -1;
    EXPECT_EQ(VEvent_GetQueueCount(handle, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(VEvent_DestroyHandle(handle), 1);

    // A camera that never answered its event port: no address to connect to.
    void* unreachable = VEvent_CreateHandle("127.0.0.1", event_test::ClosedPort(), "u", "p");
    ASSERT_NE(unreachable, nullptr);
    EXPECT_EQ(VEvent_Start(unreachable, nullptr, nullptr), 0);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(VEvent_GetQueueCount(unreachable, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(VEvent_DestroyHandle(unreachable), 1);
}

TEST(EventConnectionStart, AStopWhileConnectingQueuesNothing)
{
    // A listener whose backlog is full: further connects hang unanswered.
    int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    // The port is left at 0, so bind() picks a free one and getsockname() below reads it back.
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so that connect() returns at once even when it can't complete; its result
        // is ignored on purpose. The sockets stay open until the end of the test to keep the
        // backlog occupied.
        int c = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        ::connect(c, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        fillers.push_back(c);
    }
    std::this_thread::sleep_for(100ms);

    SimCamera cam;
    ServeEventPort(cam, ntohs(sa.sin_port));
    void* handle = VEvent_CreateHandle("127.0.0.1", cam.port(), "u", "p");
    ASSERT_NE(handle, nullptr);
    VK_HANDLE notify = VkCreateEvent(1, 0);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(VEvent_Start(handle, nullptr, notify), 0);
        // Stops after 50, 150 and 250 ms, each time with the connect still pending. VEvent_Stop
        // has to end the attempt instead of waiting for the system's connect timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(50 + 100 * round));
        EXPECT_EQ(VEvent_Stop(handle), 0);
    }
    // The same event is used in both halves and must remain unsignalled through all the starts and
    // stops.
    EXPECT_EQ(VkWaitForSingleObject(notify, 0), VK_WAIT_TIMEOUT);
    int32_t count = -1;
    EXPECT_EQ(VEvent_GetQueueCount(handle, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(VEvent_DestroyHandle(handle), 1);

    // Against a port that answers at once the stop falls anywhere around the
    // connect; it never leaves an item either.
    SimEventPort port;
    ServeEventPort(cam, port.port());
    handle = VEvent_CreateHandle("127.0.0.1", cam.port(), "u", "p");
    ASSERT_NE(handle, nullptr);
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(VEvent_Start(handle, nullptr, notify), 0);
        // Even rounds stop immediately, odd ones after 1, 3, 5 and so on up to 19 ms, which
        // spreads the stop over the moments before, during and after the connect.
        if (round % 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(round));
        EXPECT_EQ(VEvent_Stop(handle), 0);
        port.Accept(std::chrono::milliseconds(0));   // keep the backlog free
    }
    EXPECT_EQ(VkWaitForSingleObject(notify, 0), VK_WAIT_TIMEOUT);
    EXPECT_EQ(VEvent_GetQueueCount(handle, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(VEvent_DestroyHandle(handle), 1);
    VkCloseHandle(notify);
    for (int c : fillers)
        ::close(c);
    ::close(listener);
}

TEST(EventConnectionStart, DestroyWhileConnectedEndsEverything)
{
    SimCamera cam;
    SimEventPort port;
    ServeEventPort(cam, port.port());
    void* handle = VEvent_CreateHandle("127.0.0.1", cam.port(), "u", "p");
    ASSERT_NE(handle, nullptr);
    // Neither a window nor an event is given, and items are queued all the same.
    ASSERT_EQ(VEvent_Start(handle, nullptr, nullptr), 0);
    ASSERT_TRUE(port.Accept());
    SimEventPort::Message m;
    m.attachments = {{"a.jpg", "data"}};
    ASSERT_TRUE(port.Send(SimEventPort::Encode(m)));
    ASSERT_TRUE(WaitForQueue(handle, 1));
    // Destroyed with an item waiting and the receiver running: nothing leaks.
    EXPECT_EQ(VEvent_DestroyHandle(handle), 1);
    // Destroying the handle also closes its connection, without a VEvent_Stop before it.
    EXPECT_TRUE(port.ClientClosed());
}

} // namespace
