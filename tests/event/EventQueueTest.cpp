// The event queue on its own: overflow items, the memory bound, the two
// record layouts and the life of the item taken last.
#include "CEventQueue.h"
#include "EventTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using varkel::event::CEventQueue;

namespace {

ST_VARKEL_EVENT_INFO Event(uint16_t code, uint32_t dataLength = 0)
{
    ST_VARKEL_EVENT_INFO r = event_test::FreshRecord();
    r.code = code;
    r.param2 = 0xBEEF;
    r.dataLength = dataLength;
    std::strcpy(r.text, "name.jpg");
    return r;
}

std::vector<int32_t> Drain(CEventQueue& q)
{
    std::vector<int32_t> statuses;
    int32_t status = -1;
    ST_VARKEL_EVENT_INFO out = event_test::FreshRecord();
    while (q.TakeNext(&status, &out))
        statuses.push_back(status);
    return statuses;
}

} // namespace

TEST(EventQueue, PastTenWaitingEveryItemIsPrecededByBufferFull)
{
    CEventQueue q;
    for (int i = 0; i < 11; ++i) {
        const ST_VARKEL_EVENT_INFO r = Event(0x1100);
        EXPECT_EQ(q.Push(STATUS_EVENT, &r, nullptr, 0), 1u);
    }
    const ST_VARKEL_EVENT_INFO r = Event(0x1200);
    EXPECT_EQ(q.Push(STATUS_EVENT, &r, nullptr, 0), 2u);
    EXPECT_EQ(q.Push(STATUS_DISCONNECTED, nullptr, nullptr, 0), 2u);
    EXPECT_EQ(q.Count(), 15u);
    const std::vector<int32_t> expect = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 2};
    EXPECT_EQ(Drain(q), expect);
}

TEST(EventQueue, MemoryBoundDropsEventsAndMarksTheGapOnce)
{
    const size_t bound = 4 * CEventQueue::kItemCost + 10000;
    CEventQueue q(bound);
    const std::vector<uint8_t> big(7000, 0x5A);
    const ST_VARKEL_EVENT_INFO r = Event(0x1100, 7000);
    EXPECT_EQ(q.Push(STATUS_EVENT, &r, big.data(), big.size()), 1u);
    // The second attachment no longer fits: a marker instead, and only one
    // for any number of dropped events.
    EXPECT_EQ(q.Push(STATUS_EVENT, &r, big.data(), big.size()), 1u);
    EXPECT_EQ(q.Push(STATUS_EVENT, &r, big.data(), big.size()), 0u);
    EXPECT_LE(q.WaitingBytes(), bound);
    // The end of the connection is always told.
    EXPECT_EQ(q.Push(STATUS_DISCONNECTED, nullptr, nullptr, 0), 1u);

    int32_t status = -1;
    ST_VARKEL_EVENT_INFO out = event_test::FreshRecord();
    ASSERT_TRUE(q.TakeNext(&status, &out));
    EXPECT_EQ(status, STATUS_EVENT);
    std::vector<uint8_t> got(out.dataLength);
    ASSERT_TRUE(q.TakeAttachData(got.data()));
    EXPECT_EQ(got, big);
    EXPECT_EQ(Drain(q), (std::vector<int32_t>{STATUS_BUFFER_FULL, STATUS_DISCONNECTED}));

    // Draining makes room again.
    EXPECT_EQ(q.WaitingBytes(), 0u);
    EXPECT_EQ(q.Push(STATUS_EVENT, &r, big.data(), big.size()), 1u);
}

TEST(EventQueue, RecordLayoutFollowsTheCallersSize)
{
    struct Case {
        uint32_t size;
        bool full;
    };
    for (const Case c : {Case{529, true}, Case{527, false}, Case{0, false}, Case{600, false}}) {
        SCOPED_TRACE(c.size);
        CEventQueue q;
        const ST_VARKEL_EVENT_INFO r = Event(0x1300);
        q.Push(STATUS_EVENT, &r, nullptr, 0);
        // The caller's record, with guard bytes where param2 would be.
        ST_VARKEL_EVENT_INFO out;
        std::memset(&out, 0xCC, sizeof out);
        out.size = c.size;
        int32_t status = -1;
        ASSERT_TRUE(q.TakeNext(&status, &out));
        EXPECT_EQ(+out.code, 0x1300);
        EXPECT_STREQ(out.text, "name.jpg");
        if (c.full) {
            EXPECT_EQ(+out.size, 529u);
            EXPECT_EQ(+out.param2, 0xBEEF);
        } else {
            // 527 bytes only, and the size stays as set, so a reused record
            // never asks for more than it holds.
            EXPECT_EQ(+out.size, c.size);
            EXPECT_EQ(+out.param2, 0xCCCC);
        }
    }
}

TEST(EventQueue, StatusItemsLeaveTheRecordAlone)
{
    CEventQueue q;
    q.Push(STATUS_DISCONNECTED, nullptr, nullptr, 0);
    ST_VARKEL_EVENT_INFO out;
    std::memset(&out, 0x77, sizeof out);
    out.size = 529;
    const ST_VARKEL_EVENT_INFO before = out;
    int32_t status = -1;
    ASSERT_TRUE(q.TakeNext(&status, &out));
    EXPECT_EQ(status, STATUS_DISCONNECTED);
    EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
    uint8_t buf[4] = {1, 2, 3, 4};
    EXPECT_TRUE(q.TakeAttachData(buf));   // held, with no data
    EXPECT_EQ(buf[0], 1);
}

TEST(EventQueue, TheItemTakenLastLivesUntilTheNextCall)
{
    CEventQueue q;
    const std::string data = "jpeg bytes";
    const ST_VARKEL_EVENT_INFO r = Event(0x1100, static_cast<uint32_t>(data.size()));
    q.Push(STATUS_EVENT, &r, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    q.Push(STATUS_EVENT, &r, reinterpret_cast<const uint8_t*>(data.data()), data.size());

    uint8_t buf[32] = {};
    EXPECT_FALSE(q.TakeAttachData(buf));   // nothing taken yet
    int32_t status = -1;
    ST_VARKEL_EVENT_INFO out = event_test::FreshRecord();
    ASSERT_TRUE(q.TakeNext(&status, &out));
    EXPECT_EQ(q.Count(), 1u);   // the item taken is not counted
    ASSERT_TRUE(q.TakeAttachData(buf));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), data.size()), data);
    EXPECT_FALSE(q.TakeAttachData(buf));   // once only

    // Taking the next item frees the one before with its data.
    ASSERT_TRUE(q.TakeNext(&status, &out));
    ASSERT_FALSE(q.TakeNext(&status, &out));
    EXPECT_FALSE(q.TakeAttachData(buf));

    q.Push(STATUS_EVENT, &r, nullptr, 0);
    ASSERT_TRUE(q.TakeNext(&status, &out));
    q.Push(STATUS_EVENT, &r, nullptr, 0);
    q.Flush();
    EXPECT_EQ(q.Count(), 0u);
    EXPECT_FALSE(q.TakeAttachData(buf));
}
