// VarkelCtrl's VARKEL_Event_* exports: the pass-through to the event library,
// the result mapping and the two record copies, through the shared libraries.
#include "SimCamera.h"
#include "SimEventPort.h"
#include "TcpListener.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using varkel::test::CgiReply;
using varkel::test::ClosedPort;
using varkel::test::SimCamera;
using varkel::test::SimEventPort;

namespace {

// Drives the exported calls against a simulated camera and a simulated event port, and checks the
// result codes, the bytes written to the caller's buffers and the window message.
// ConnectedWithItems does the shared set-up: it serves the port number over HTTP, starts the
// handle, accepts its connection, sends the messages and waits through WaitForQueue until they are
// queued. A test then reads the notification from the window, takes an item with
// VARKEL_Event_GetEventStatus and after that fetches its data with VARKEL_Event_GetAttachFileData.
// The first three tests start no event connection and look at null handles, missing pointers and
// the setup record.
constexpr const char* kPortPage = "/cgi-bin/httpapi/custom.cgi?svc=portChange&action=gets";

// Polls every five milliseconds until n items wait or five seconds have passed. A failing call
// ends the loop at once and the last count read decides: if the first call fails without writing
// count, it is still 0, so an n above 0 gives false without the long wait.
bool WaitForQueue(void* handle, int32_t n)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int32_t count = 0;
    while (VARKEL_Event_GetQueueCount(handle, &count) == VARKEL_SUCCESS && count < n) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return count >= n;
}

// An event handle connected to the camera's event port, notifying window,
// with `copies` items of message m queued.
void* ConnectedWithItems(SimCamera& cam, SimEventPort& port, VK_HWND window, const SimEventPort::Message& m,
                         int copies)
{
    // The route must exist before VARKEL_Event_Start, since this page tells the handle which port
    // to connect to.
    cam.Route("GET", kPortPage, CgiReply({{"eventPortNum", std::to_string(port.port())}}));
    void* h = VARKEL_Event_CreateHandle("127.0.0.1", cam.port(), "u", "p");
    // EXPECT, because gtest's fatal ASSERT cannot be used in a function that returns a value. A
    // failed step therefore does not stop the set-up, and callers check the returned handle for
    // null themselves.
    EXPECT_NE(h, nullptr);
    EXPECT_EQ(VARKEL_Event_Start(h, window, nullptr), VARKEL_SUCCESS);
    EXPECT_TRUE(port.Accept());
    for (int i = 0; i < copies; ++i)
        EXPECT_TRUE(port.Send(SimEventPort::Encode(m)));
    // A finished send does not mean the item is queued yet, hence the wait. It takes one message
    // for one item, so m may carry at most one attachment; with two, each message would queue two
    // items.
    EXPECT_TRUE(WaitForQueue(h, copies));
    return h;
}

} // namespace

TEST(EventPassThrough, NullHandleGivesInvalidEventHandle)
{
    ST_VARKEL_EVENT_SETUP_INFO s{};
    ST_VARKEL_EVENT_NOTIFY_INFO n{};
    ST_VARKEL_EVENT_CAPTURE_OFFSET o{};
    ST_VARKEL_EVENT_POLLING_INFO p{};
    ST_VARKEL_EVENT_INFO info{};
    // A size the status call accepts, so the result below is down to the handle and not to the
    // record.
    info.size = 529;
    int32_t v = 0;
    uint8_t buf[4];
    char text[8];
    const VARKEL_RESULT bad = VARKEL_INVALID_EVENT_HANDLE;
    // Creation reports failure through a null pointer, as it has no result code to return.
    EXPECT_EQ(VARKEL_Event_CreateHandle("", 80, "u", "p"), nullptr);
    EXPECT_EQ(VARKEL_Event_CreateHandle(nullptr, 80, "u", "p"), nullptr);
    EXPECT_EQ(VARKEL_Event_DestroyHandle(nullptr), bad);
    EXPECT_EQ(VARKEL_Event_GetParameter(nullptr, text, &v, text, text), bad);
    EXPECT_EQ(VARKEL_Event_SetParameter(nullptr, "127.0.0.1", 80, "u", "p"), bad);
    EXPECT_EQ(VARKEL_Event_GetEventPortNumber(nullptr, &v), bad);
    EXPECT_EQ(VARKEL_Event_SetEventPortNumber(nullptr, 1), bad);
    EXPECT_EQ(VARKEL_Event_GetSetupCount(nullptr, &v), bad);
    EXPECT_EQ(VARKEL_Event_GetSetupInfo(nullptr, 0, &s), bad);
    EXPECT_EQ(VARKEL_Event_SetSetupInfo(nullptr, s), bad);
    EXPECT_EQ(VARKEL_Event_AddSetupInfo(nullptr, s), bad);
    EXPECT_EQ(VARKEL_Event_DeleteSetupInfo(nullptr, 1), bad);
    EXPECT_EQ(VARKEL_Event_SetSetupNotify(nullptr, 1, n), bad);
    EXPECT_EQ(VARKEL_Event_AddSetupNotify(nullptr, 1, n), bad);
    EXPECT_EQ(VARKEL_Event_DeleteSetupNotify(nullptr, 1, 2), bad);
    EXPECT_EQ(VARKEL_Event_Start(nullptr, nullptr, nullptr), bad);
    EXPECT_EQ(VARKEL_Event_Stop(nullptr), bad);
    EXPECT_EQ(VARKEL_Event_GetEventStatus(nullptr, &v, &info), bad);
    EXPECT_EQ(VARKEL_Event_GetAttachFileData(nullptr, buf), bad);
    EXPECT_EQ(VARKEL_Event_GetQueueCount(nullptr, &v), bad);
    EXPECT_EQ(VARKEL_Event_FlushQueue(nullptr), bad);
    EXPECT_EQ(VARKEL_Event_GetTriggerCaptureInfo(nullptr, &o, &o, &o), bad);
    EXPECT_EQ(VARKEL_Event_SetTriggerCaptureInfo(nullptr, o, o, o), bad);
    EXPECT_EQ(VARKEL_Event_SetTriggerCaptureEvent(nullptr, 1), bad);
    EXPECT_EQ(VARKEL_Event_GetEventPolling(nullptr, &p), bad);
    EXPECT_EQ(VARKEL_Event_GetPollingData(nullptr, buf, 4), bad);
}

TEST(EventPassThrough, MissingArgumentsMapToNullArgument)
{
    // Nothing listens on this port, yet the handle is made: creating it does not contact the
    // camera. The null pointers below are thus tested on a valid handle.
    void* h = VARKEL_Event_CreateHandle("127.0.0.1", ClosedPort(), "u", "p");
    ASSERT_NE(h, nullptr);
    int32_t v = 0;
    ST_VARKEL_EVENT_CAPTURE_OFFSET o{};
    EXPECT_EQ(VARKEL_Event_GetSetupCount(h, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_Event_GetQueueCount(h, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_Event_GetAttachFileData(h, nullptr), VARKEL_NULL_ARGUMENT);
    // One missing pointer out of three is enough to refuse the call.
    EXPECT_EQ(VARKEL_Event_GetTriggerCaptureInfo(h, &o, nullptr, &o), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_Event_GetEventPolling(h, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_Event_GetPollingData(h, nullptr, 4), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_Event_GetEventStatus(h, &v, nullptr), VARKEL_NULL_ARGUMENT);
    // A camera that does not answer: the event library's failure.
    EXPECT_EQ(VARKEL_Event_GetEventPortNumber(h, &v), VARKEL_INVALID_EVENT_HANDLE);
    // Destroying a live handle gives the same value as destroying a null one, so this result
    // cannot tell whether the handle existed.
    EXPECT_EQ(VARKEL_Event_DestroyHandle(h), VARKEL_INVALID_EVENT_HANDLE);
}

// The export fills a record of its own and copies it to the caller on success and on failure
// alike. The 0x55 pattern makes that copy visible: bytes left alone would still read 0x55.
TEST(EventPassThrough, SetupInfoCopiesTheOwnRecordWhateverTheOutcome)
{
    SimCamera cam;
    cam.Route("GET", kPortPage, CgiReply({{"eventPortNum", "5000"}}));
    cam.Route("GET", "/cgi-bin/httpapi/custom.cgi?svc=events&action=gets",
              varkel::test::Reply::Text("total=1\n3;IO;1;door;4;email;0;5\n"));
    void* h = VARKEL_Event_CreateHandle("127.0.0.1", cam.port(), "u", "p");
    ASSERT_NE(h, nullptr);
    ST_VARKEL_EVENT_SETUP_INFO s;
    std::memset(&s, 0x55, sizeof s);
    ASSERT_EQ(VARKEL_Event_GetSetupInfo(h, 0, &s), VARKEL_SUCCESS);
    EXPECT_EQ(+s.eId, 3);
    EXPECT_STREQ(s.eventDescription, "door");
    std::memset(&s, 0x55, sizeof s);
    // Indexes start at 0 and the page lists one entry, so 1 is past the end. The caller's record
    // is not kept in that case but comes back as zeros throughout.
    EXPECT_EQ(VARKEL_Event_GetSetupInfo(h, 1, &s), VARKEL_NULL_ARGUMENT);
    const std::vector<uint8_t> zero(sizeof s, 0);
    EXPECT_EQ(std::memcmp(&s, zero.data(), sizeof s), 0);
    // A null record is no error here, unlike the null pointers in the test before: the call
    // succeeds and there is nothing to copy to.
    EXPECT_EQ(VARKEL_Event_GetSetupInfo(h, 0, nullptr), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_Event_DestroyHandle(h), VARKEL_INVALID_EVENT_HANDLE);
}

TEST(EventPassThrough, EventsEndToEndInBothLayouts)
{
    SimCamera cam;
    SimEventPort port;
    VK_HWND window = VkCreateMessageWindow(nullptr, nullptr);
    SimEventPort::Message m;
    m.code = SimEventPort::kThermalAlarm;
    m.param2 = 0x0102;
    m.attachments = {{"t.jpg", "thermal"}};
    // Three items, one for each layout case below, so that the queue is empty after the loop.
    void* h = ConnectedWithItems(cam, port, window, m, 3);
    ASSERT_NE(h, nullptr);
    VK_MSG msg;
    ASSERT_EQ(VkGetMessage(window, &msg, 0), 1);
    EXPECT_EQ(msg.message, static_cast<uint32_t>(WM_EVENT_NOTIFY));
    // The message carries the handle itself in wParam, which is how a window procedure knows which
    // handle to ask.
    EXPECT_EQ(msg.wParam, reinterpret_cast<uintptr_t>(h));

    struct Case {
        uint32_t size;
        bool full;
    };
    // Sizes of 529 and above get the full record, and 527 the short one without param2. Here 600
    // counts as full, while CEventQueue used directly gives the short layout for it, so the two
    // rules must not be merged.
    for (const Case c : {Case{600, true}, Case{529, true}, Case{527, false}}) {
        SCOPED_TRACE(c.size);
        ST_VARKEL_EVENT_INFO record;
        std::memset(&record, 0xCC, sizeof record);
        record.size = c.size;
        int32_t status = -1;
        ASSERT_EQ(VARKEL_Event_GetEventStatus(h, &status, &record), VARKEL_SUCCESS);
        EXPECT_EQ(status, STATUS_EVENT);
        EXPECT_EQ(+record.code, SimEventPort::kThermalAlarm);
        EXPECT_STREQ(record.text, "t.jpg");
        if (c.full) {
            EXPECT_EQ(+record.size, 529u);
            // 0x0102 has two different bytes, so a swapped byte order would show as 0x0201.
            EXPECT_EQ(+record.param2, 0x0102);
        } else {
            EXPECT_EQ(+record.size, 527u);       // a reused record keeps asking for 527
            EXPECT_EQ(+record.param2, 0xCCCC);   // the caller's bytes behind 527 stay
        }
        // The buffer is sized from the record just taken, because the data call gets no length:
        // "thermal" needs 7 bytes. The status call has to come first, as it selects the item whose
        // data is fetched.
        std::vector<uint8_t> data(record.dataLength);
        ASSERT_EQ(VARKEL_Event_GetAttachFileData(h, data.data()), VARKEL_SUCCESS);
        EXPECT_EQ(std::string(data.begin(), data.end()), "thermal");
        // The data is handed out once per item; a second request fails although the item is still
        // the one taken last.
        EXPECT_EQ(VARKEL_Event_GetAttachFileData(h, data.data()), VARKEL_INVALID_EVENT_HANDLE);
    }
    // Nothing waits: 17, and the caller's record receives the zeroed own record.
    ST_VARKEL_EVENT_INFO record;
    std::memset(&record, 0xCC, sizeof record);
    record.size = 529;
    int32_t status = -1;
    EXPECT_EQ(VARKEL_Event_GetEventStatus(h, &status, &record), VARKEL_INVALID_EVENT_HANDLE);
    EXPECT_EQ(+record.size, 529u);
    EXPECT_EQ(+record.code, 0);
    // The queue is empty here as well, yet the missing record decides the result, not the lack of
    // an item.
    EXPECT_EQ(VARKEL_Event_GetEventStatus(h, &status, nullptr), VARKEL_NULL_ARGUMENT);

    EXPECT_EQ(VARKEL_Event_Stop(h), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_Event_DestroyHandle(h), VARKEL_INVALID_EVENT_HANDLE);
    // The window goes last, after the handle that posts to it has been stopped and destroyed.
    VkDestroyWindow(window);
}

// A notification is posted, so it can be pumped after its handle was stopped
// and destroyed. The handle it carries then finds nothing: every call on it
// gives 17, also once a new handle exists (which never takes the old value).
TEST(EventCtrl, ANotificationPumpedAfterDestroyCarriesAStaleHandle)
{
    SimCamera cam;
    SimEventPort port;
    VK_HWND window = VkCreateMessageWindow(nullptr, nullptr);
    SimEventPort::Message m;
    m.attachments = {{"late.jpg", "late"}};
    void* h = ConnectedWithItems(cam, port, window, m, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(VARKEL_Event_Stop(h), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_Event_DestroyHandle(h), VARKEL_INVALID_EVENT_HANDLE);

    // Made before the message is pumped, so that a reused handle value would let the stale calls
    // below reach this new handle.
    void* fresh = VARKEL_Event_CreateHandle("127.0.0.1", cam.port(), "u", "p");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, h);

    VK_MSG msg;
    ASSERT_EQ(VkGetMessage(window, &msg, 0), 1);
    EXPECT_EQ(msg.message, static_cast<uint32_t>(WM_EVENT_NOTIFY));
    void* stale = reinterpret_cast<void*>(msg.wParam);
    EXPECT_EQ(stale, h);
    ST_VARKEL_EVENT_INFO record;
    std::memset(&record, 0, sizeof record);
    record.size = sizeof record;
    // STATUS_EVENT, STATUS_BUFFER_FULL and STATUS_DISCONNECTED are 0, 1 and 2, so a status still
    // at -1 proves that the failed call wrote nothing. The count below works the same way.
    int32_t status = -1;
    // Larger than the four bytes of "late", so a copy made by mistake would fail the test without
    // overrunning the buffer.
    uint8_t data[16] = {};
    int32_t count = -1;
    EXPECT_EQ(VARKEL_Event_GetEventStatus(stale, &status, &record), VARKEL_INVALID_EVENT_HANDLE);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(VARKEL_Event_GetAttachFileData(stale, data), VARKEL_INVALID_EVENT_HANDLE);
    EXPECT_EQ(VARKEL_Event_GetQueueCount(stale, &count), VARKEL_INVALID_EVENT_HANDLE);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(VARKEL_Event_FlushQueue(stale), VARKEL_INVALID_EVENT_HANDLE);
    EXPECT_EQ(VARKEL_Event_Stop(stale), VARKEL_INVALID_EVENT_HANDLE);
    EXPECT_EQ(VARKEL_Event_DestroyHandle(stale), VARKEL_INVALID_EVENT_HANDLE);
    // The new handle is untouched by all that.
    EXPECT_EQ(VARKEL_Event_GetQueueCount(fresh, &count), VARKEL_SUCCESS);
    // The item queued for the old handle has not moved to the new one.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(VARKEL_Event_DestroyHandle(fresh), VARKEL_INVALID_EVENT_HANDLE);
    VkDestroyWindow(window);
}
