// The stream object's queues, merge rule and frame thread, on a stream whose
// frames the test pushes.
#include "CDiagnosticLog.h"
#include "CFramePool.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>

#include <cstring>

namespace varkel::streamer::test {
namespace {

// Exercises one stream object without a network: the test thread pushes frames into the raw queue,
// and the frame thread moves them to the delivered queue or hands them to a callback, where the
// test reads them back. Frames pushed before Start stay in the raw queue, which lets a test fill
// it exactly. Once the thread runs, counts are only checked after waiting for it to catch up.
// State that a callback writes is guarded by a mutex and declared before the stream, so that it
// outlives the frame thread. The last tests cover the pool that recycles frame records.
std::string Frame(char fill, size_t n) { return std::string(n, fill); }

TEST(StreamQueue, RawQueueKeepsTheNewest51AndTracesEachDrop)
{
    TraceCapture trace;
    FakeStream s;
    // The stream is not started, so nothing leaves the raw queue: of the 60 frames, tags 0 to 8
    // are dropped, one trace line each, and tags 9 to 59 remain.
    for (int i = 0; i < 60; ++i) {
        const uint8_t tag = static_cast<uint8_t>(i);
        s.PushFrame(kFrameMjpeg, {ByteSpan(&tag, 1)});
    }
    EXPECT_EQ(s.RawCount(), 51u);
    EXPECT_EQ(trace.Count("Full frame info\n"), 9u);
    // The frame thread then delivers them in order, starting at the 10th.
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WaitUntil([&] { return s.RawCount() == 0 && s.DeliveredCount() == 51; }));
    uint8_t got = 0;
    // The size goes in as the capacity of the buffer, here one byte.
    uint32_t size = 1;
    ASSERT_EQ(s.GetFrameData(nullptr, &size, &got, nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(got, 9);
}

TEST(StreamQueue, DeliveredQueueDropsItsOldestBeyond50)
{
    TraceCapture trace;
    FakeStream s;
    ASSERT_TRUE(s.Start());
    for (int i = 0; i < 55; ++i) {
        const uint8_t tag = static_cast<uint8_t>(i);
        s.PushFrame(kFramePcmu, {ByteSpan(&tag, 1)});
        // Waiting after each push keeps the raw queue from filling up, so any drop happens in the
        // delivered queue. It holds 51, so 55 pushes drop tags 0 to 3 and leave 4 as the oldest.
        ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
    }
    EXPECT_EQ(s.DeliveredCount(), 51u);
    EXPECT_EQ(trace.Count("Full result info\n"), 4u);
    uint8_t got = 0;
    uint32_t size = 1;
    ASSERT_EQ(s.GetFrameData(nullptr, &size, &got, nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(got, 4);
}

// A trace receiver as slow as a stalled file: it holds the frame thread in
// the first drop's trace line until the caller has taken a frame.
struct SlowTrace {
    std::mutex lock;
    // Serves both directions of the handshake, inside and taken, so each side waits with its own
    // condition.
    std::condition_variable changed;
    bool inside = false;
    bool taken = false;
    bool waited = false;   // the caller did not get through
};
// The trace receiver is handed nothing but the line, so it finds its state through this pointer,
// which must be set before the receiver is installed.
SlowTrace* g_slowTrace = nullptr;

void HoldInFirstDrop(const char* line)
{
    if (std::strstr(line, "Full result info") == nullptr)
        return;
    SlowTrace& t = *g_slowTrace;
    std::unique_lock<std::mutex> lock(t.lock);
    // inside is never cleared, so only the first drop is held and later ones pass straight
    // through.
    if (t.inside)
        return;
    t.inside = true;
    t.changed.notify_all();
    // The wait gives up the lock, which lets the test set taken. If that does not happen within 20
    // seconds the wait returns false and waited records that the caller was blocked.
    t.waited = !t.changed.wait_for(lock, std::chrono::seconds(20), [&] { return t.taken; });
}

TEST(StreamQueue, ATraceLineThatTakesLongHoldsNoQueue)
{
    SlowTrace trace;
    g_slowTrace = &trace;
    CDiagnosticLog::SetTraceSink(HoldInFirstDrop);
    {
        FakeStream s;
        ASSERT_TRUE(s.Start());
        for (int i = 0; i < 52; ++i) {
            const uint8_t tag = static_cast<uint8_t>(i);
            s.PushFrame(kFramePcmu, {ByteSpan(&tag, 1)});
            // Tags 0 to 50 fill the queue to its 51 frames and settle. The last push causes the
            // first drop and parks the frame thread in the trace, so waiting for it to settle here
            // would only run into the timeout.
            if (i < 51) {
                ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
            }
        }
        {
            std::unique_lock<std::mutex> lock(trace.lock);
            ASSERT_TRUE(trace.changed.wait_for(lock, std::chrono::seconds(20), [&] { return trace.inside; }));
        }
        // The frame thread is in the trace: the caller still takes frames.
        uint8_t got = 0;
        uint32_t size = 1;
        EXPECT_EQ(s.GetFrameData(nullptr, &size, &got, nullptr, nullptr, nullptr), STREAM_OK);
        // Tag 0 is already gone although its trace line has not returned, so the drop is complete
        // before the line is written.
        EXPECT_EQ(got, 1);
        {
            std::lock_guard<std::mutex> lock(trace.lock);
            trace.taken = true;
        }
        trace.changed.notify_all();
        ASSERT_TRUE(WaitUntil([&] { return s.Settled(); }));
    }
    // The receiver is removed after the stream has gone out of scope, and before the state it
    // points to disappears.
    CDiagnosticLog::SetTraceSink(nullptr);
    g_slowTrace = nullptr;
    EXPECT_FALSE(trace.waited);
}

// One row of the table: the frame that waits, what the caller offers for it, and whether the call
// takes it off the queue.
struct GetCase {
    const char* name;
    uint32_t frameType;
    size_t frameSize;      // 0: an event without data
    bool giveBuffer;
    uint32_t capacity;
    STREAM_RESULT result;
    bool consumed;
};

void PrintTo(const GetCase& c, std::ostream* os) { *os << c.name; }

class GetFrameDataTable : public ::testing::TestWithParam<GetCase> {};

TEST_P(GetFrameDataTable, ResultAndWhetherTheFrameStays)
{
    const GetCase& c = GetParam();
    FakeStream s;
    if (c.frameSize == 0)
        s.PushEmpty(c.frameType);
    else
        s.PushFrame(c.frameType, {Bytes(Frame('x', c.frameSize))}, 8000, 1234);
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WaitUntil([&] { return s.DeliveredCount() == 1; }));

    // The 16 extra bytes stand guard behind the stated capacity. They also give the row with
    // capacity 0 a real pointer, so that its refusal comes from the size and not from a missing
    // buffer.
    std::vector<uint8_t> buffer(c.capacity + 16, 0xEE);
    uint32_t type = 0;
    uint32_t size = c.capacity;
    uint8_t audio = 0xFF;
    uint32_t clock = 0;
    uint32_t stamp = 0;
    EXPECT_EQ(s.GetFrameData(&type, &size, c.giveBuffer ? buffer.data() : nullptr, &audio, &clock, &stamp),
              c.result);
    // Type, size and audio flag are filled in even when the frame is refused, so the caller can
    // allocate the reported size and ask again.
    EXPECT_EQ(type, c.frameType);
    EXPECT_EQ(size, c.frameSize);
    EXPECT_EQ(audio, IsAudio(c.frameType) ? 1 : 0);
    // Events are pushed without a clock or time stamp, so these are compared for real frames only.
    if (c.frameSize != 0) {
        EXPECT_EQ(clock, 8000u);
        EXPECT_EQ(stamp, 1234u);
    }
    EXPECT_EQ(s.DeliveredCount(), c.consumed ? 0u : 1u);
    // Nothing is written past what the caller said the buffer holds.
    EXPECT_EQ(buffer[c.capacity], 0xEE);
    if (c.result == STREAM_OK && c.frameSize != 0) {
        // The last byte of the frame shows that the copy ran to its end.
        EXPECT_EQ(buffer[c.frameSize - 1], 'x');
    }
}

// The name of each row becomes part of the test name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetFrameDataTable,
    ::testing::Values(GetCase{"fits", kFrameMjpeg, 150, true, 150, STREAM_OK, true},
                      GetCase{"roomy", kFramePcmu, 150, true, 400, STREAM_OK, true},
                      GetCase{"tooSmall", kFrameMjpeg, 150, true, 100, STREAM_BUFFER_TOO_SMALL, false},
                      GetCase{"zeroCapacityIsNotTrusted", kFrameMjpeg, 150, true, 0, STREAM_BUFFER_TOO_SMALL,
                              false},
                      GetCase{"noBuffer", kFrameMjpeg, 150, false, 150, STREAM_BUFFER_TOO_SMALL, false},
                      GetCase{"eventWithoutBuffer", kEventResolution, 0, false, 0, STREAM_OK, true},
                      GetCase{"eventWithBuffer", kEventDisconnect, 0, true, 10, STREAM_OK, true}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(StreamQueue, TooSmallThenRightSizeTakesTheSameFrame)
{
    FakeStream s;
    s.PushFrame(kFrameMjpeg, {Bytes(Frame('a', 150))});
    // The second frame has another size, so the peeks below can tell which frame is at the front.
    s.PushFrame(kFrameMjpeg, {Bytes(Frame('b', 10))});
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WaitUntil([&] { return s.DeliveredCount() == 2; }));
    std::vector<uint8_t> buf(150);
    uint32_t type = 0;
    uint32_t size = 100;
    ASSERT_EQ(s.GetFrameData(&type, &size, buf.data(), nullptr, nullptr, nullptr), STREAM_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, 150u);
    uint32_t peekType = 0;
    uint32_t peekSize = 0;
    // Peeking does not remove the frame either, so the retry with 150 bytes still gets the first
    // one.
    ASSERT_EQ(s.GetFrameSize(&peekType, &peekSize), STREAM_OK);
    EXPECT_EQ(peekSize, 150u);
    size = 150;
    ASSERT_EQ(s.GetFrameData(&type, &size, buf.data(), nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(buf[149], 'a');
    ASSERT_EQ(s.GetFrameSize(&peekType, &peekSize), STREAM_OK);
    EXPECT_EQ(peekSize, 10u);
}

TEST(StreamQueue, EmptyQueueWritesNothing)
{
    FakeStream s;
    // Values the stream would not produce here, so any write on an empty queue would show.
    uint32_t type = 77;
    uint32_t size = 88;
    uint8_t audio = 99;
    EXPECT_EQ(s.GetFrameData(&type, &size, nullptr, &audio, nullptr, nullptr), STREAM_NO_FRAME);
    EXPECT_EQ(s.GetFrameSize(&type, &size), STREAM_NO_FRAME);
    EXPECT_EQ(type, 77u);
    EXPECT_EQ(size, 88u);
    EXPECT_EQ(audio, 99);
}

TEST(StreamQueue, CountCoversBothQueuesAndFlushEmptiesThem)
{
    FakeStream s;
    for (int i = 0; i < 3; ++i)
        s.PushFrame(kFramePcma, {Bytes("abc")});
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WaitUntil([&] { return s.DeliveredCount() == 3; }));
    // The stop waits for the thread to end, so the next two frames stay in the raw queue and the
    // total is 3 delivered plus 2 raw.
    ASSERT_TRUE(s.Stop(CStreamCtrl::kInfinite));
    s.PushFrame(kFramePcma, {Bytes("abc")});
    s.PushFrame(kFramePcma, {Bytes("abc")});
    EXPECT_EQ(s.GetQueuedFrameCount(), 5u);
    s.FlushQueues();
    EXPECT_EQ(s.GetQueuedFrameCount(), 0u);
}

// A size not known yet (a source that has not parsed one, 0 x 0) keeps the
// last one known and queues nothing.
TEST(StreamQueue, SameResolutionTwiceQueuesOneEvent)
{
    FakeStream s;
    // The first call queues an event, the repeat does not, and the change to 1280 x 720 queues the
    // second. The last two calls each have a zero side and change nothing.
    s.UpdateResolution(640, 480);
    s.UpdateResolution(640, 480);
    s.UpdateResolution(1280, 720);
    s.UpdateResolution(0, 0);
    s.UpdateResolution(0, 720);
    EXPECT_EQ(s.RawCount(), 2u);
    uint32_t w = 0;
    uint32_t h = 0;
    s.GetResolution(&w, &h);
    EXPECT_EQ(w, 1280u);
    EXPECT_EQ(h, 720u);
}

// Takes every delivered frame as (type, bytes).
std::vector<std::pair<uint32_t, std::string>> Drain(FakeStream& s, size_t expected)
{
    // Accepting more than the expected number lets surplus frames reach the result, where the
    // comparison in the test exposes them.
    EXPECT_TRUE(WaitUntil([&] { return s.DeliveredCount() >= expected && s.RawCount() == 0; }));
    std::vector<std::pair<uint32_t, std::string>> out;
    for (;;) {
        std::vector<uint8_t> buf(4096);
        uint32_t type = 0;
        uint32_t size = static_cast<uint32_t>(buf.size());
        // An empty queue ends the loop, but so would a frame above 4096 bytes, so tests that use
        // this must push small frames.
        if (s.GetFrameData(&type, &size, buf.data(), nullptr, nullptr, nullptr) != STREAM_OK)
            break;
        out.emplace_back(type, std::string(buf.begin(), buf.begin() + size));
    }
    return out;
}

// Units as a camera sends them: the NAL header byte (SPS, PPS, IDR slice
// and P slice with first_mb_in_slice 0), then a mark of the test's own.
const std::string kSps1 = "\x67S1", kPps1 = "\x68P1", kI1 = "\x65\x88I1", kP1 = "\x41\x9Ap", kP2 = "\x41\x9Aq";
const std::string kSps2 = "\x67S2", kPps2 = "\x68P2", kI2 = "\x65\x88I2";

TEST(StreamMerge, SpsAndPpsTravelInFrontOfEachIFrame)
{
    FakeStream s;
    s.SetMerge(true);
    ASSERT_TRUE(s.Start());
    const std::vector<std::pair<uint32_t, std::string>> camera = {
        {kFrameSps, kSps1}, {kFramePps, kPps1}, {kFrameI, kI1}, {kFrameP, kP1},
        {kFrameP, kP2},     {kFrameSps, kSps2}, {kFramePps, kPps2}, {kFrameI, kI2}};
    for (const auto& [type, bytes] : camera) {
        // Each unit is offered for storing and then pushed, whatever its type. The expected result
        // shows that slices are not kept as parameter sets and that, with merging on, SPS and PPS
        // are not delivered on their own: eight units become four frames.
        s.StoreParameterSet(type, {Bytes(bytes)});
        s.PushSourceFrame(type, {Bytes(bytes)}, 0, 0);
    }
    const auto got = Drain(s, 4);
    const std::vector<std::pair<uint32_t, std::string>> want = {
        {kFrameI, kSps1 + kPps1 + kI1}, {kFrameP, kP1}, {kFrameP, kP2}, {kFrameI, kSps2 + kPps2 + kI2}};
    EXPECT_EQ(got, want);
}

TEST(StreamMerge, OffDeliversEverythingAndStoredSetsSurviveAToggle)
{
    FakeStream s;
    ASSERT_TRUE(s.Start());
    s.SetMerge(true);
    s.StoreParameterSet(kFrameSps, {Bytes(kSps1)});
    s.StoreParameterSet(kFramePps, {Bytes(kPps1)});
    s.SetMerge(false);
    // While merging is off nothing is stored, so this must not replace the SPS kept above.
    s.StoreParameterSet(kFrameSps, {Bytes("ignored")});
    s.PushSourceFrame(kFrameSps, {Bytes(kSps2)}, 0, 0);
    s.PushSourceFrame(kFrameI, {Bytes(kI1)}, 0, 0);
    s.SetMerge(true);
    s.PushSourceFrame(kFrameI, {Bytes(kI2)}, 0, 0);
    const auto got = Drain(s, 3);
    const std::vector<std::pair<uint32_t, std::string>> want = {
        {kFrameSps, kSps2}, {kFrameI, kI1}, {kFrameI, kSps1 + kPps1 + kI2}};
    EXPECT_EQ(got, want);
}

TEST(StreamMerge, IFrameWithoutStoredSetsIsQueuedUnchanged)
{
    FakeStream s;
    s.SetMerge(true);
    ASSERT_TRUE(s.Start());
    s.PushSourceFrame(kFrameI, {Bytes("I")}, 0, 0);
    const auto got = Drain(s, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], std::make_pair(uint32_t{kFrameI}, std::string("I")));
}

TEST(FrameThread, InternalRecordsNeverReachTheCaller)
{
    FakeStream s;
    // Both internal records are queued ahead of the real frame, so the frame thread has to get
    // past them to deliver it.
    s.PushEmpty(kInternalLost, 500);
    s.PushEmpty(kInternalEmpty);
    s.PushFrame(kFrameP, {Bytes("raw bytes")});
    ASSERT_TRUE(s.Start());
    const auto got = Drain(s, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, uint32_t{kFrameP});
    EXPECT_EQ(got[0].second, "raw bytes");   // raw mode: unchanged
}

// Filled on the frame thread and read by the test, so both lists are used only under mu.
struct CallbackLog {
    std::mutex mu;
    std::vector<ST_VARKEL_FRAME_INFO> infos;
    std::vector<std::string> data;
};

int32_t Record(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
{
    auto* log = reinterpret_cast<CallbackLog*>(user);
    std::lock_guard<std::mutex> lock(log->mu);
    log->infos.push_back(*info);
    // The bytes are copied during the call because frame blocks are reused afterwards; the pointer
    // kept in infos must not be followed later. An event has no data and is logged as an empty
    // string, which keeps both lists the same length.
    log->data.emplace_back(info->data != nullptr ? std::string(reinterpret_cast<char*>(info->data), info->dataSize)
                                                 : std::string());
    return 0;
}

TEST(FrameThread, CallbackGetsOneFilledRecordPerDelivery)
{
    CallbackLog log;
    FakeStream s(255, Record, reinterpret_cast<uintptr_t>(&log));
    // Queues a resolution event, which is why two records are awaited although one frame is
    // pushed.
    s.UpdateResolution(320, 240);
    s.PushFrame(kFramePcmu, {Bytes("tone")});
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(log.mu);
        return log.infos.size() == 2;
    }));
    std::lock_guard<std::mutex> lock(log.mu);
    EXPECT_EQ(log.infos[0].size, 40u);
    EXPECT_EQ(log.infos[0].type, uint32_t{kEventResolution});
    EXPECT_EQ(log.infos[0].data, nullptr);
    EXPECT_EQ(log.infos[1].type, uint32_t{kFramePcmu});
    EXPECT_EQ(log.infos[1].isAudio, 1u);
    // An audio record carries the stream's last known picture size too.
    EXPECT_EQ(log.infos[1].width, 320u);
    EXPECT_EQ(log.infos[1].height, 240u);
    EXPECT_EQ(log.infos[1].reserved1, 0u);
    EXPECT_EQ(log.infos[1].reserved2, 0u);
    EXPECT_EQ(log.data[1], "tone");
    // With a callback set, records are handed over and not left for GetFrameData.
    EXPECT_EQ(s.DeliveredCount(), 0u);
}

TEST(FrameThread, WindowAndEventAreNotifiedOncePerDelivery)
{
    VK_HWND window = VkCreateMessageWindow(nullptr, nullptr);
    VK_HANDLE event = VkCreateEvent(0, 0);
    ASSERT_NE(window, nullptr);
    FakeStream s;
    s.SetNotify(window, event);
    ASSERT_TRUE(s.Start());
    s.PushFrame(kFramePcma, {Bytes("a")});
    s.PushEmpty(kEventDisconnect);
    for (int i = 0; i < 2; ++i) {
        VK_MSG msg{};
        ASSERT_EQ(VkGetMessage(window, &msg, 5000), 1);
        EXPECT_EQ(msg.message, uint32_t{WM_STREAM_FRAME});
        // The message carries the address of the CStreamCtrl part. The cast matters because a base
        // class need not lie at the same address as the whole object.
        EXPECT_EQ(msg.wParam, reinterpret_cast<uintptr_t>(static_cast<CStreamCtrl*>(&s)));
        EXPECT_EQ(msg.lParam, 0);
    }
    EXPECT_EQ(VkWaitForSingleObject(event, 0), VK_WAIT_OBJECT_0);
    // A destroyed window gets nothing; the event is still set.
    VkDestroyWindow(window);
    // Clears the earlier signal, so the next wait can only be ended by the new delivery.
    VkResetEvent(event);
    s.PushFrame(kFramePcma, {Bytes("b")});
    EXPECT_EQ(VkWaitForSingleObject(event, 5000), VK_WAIT_OBJECT_0);
    // The thread must have ended before the event is closed, or it could still signal a closed
    // handle.
    ASSERT_TRUE(s.Stop(CStreamCtrl::kInfinite));
    VkCloseHandle(event);
}

TEST(FrameThread, CallbackModeHandsOverTheOldestWaitingRecord)
{
    CallbackLog log;
    FakeStream s(255, Record, reinterpret_cast<uintptr_t>(&log));
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(s.Stop(CStreamCtrl::kInfinite));
    // Stopped: records that reach the delivered queue are not handed over.
    s.PushFrame(kFramePcma, {Bytes("1")});
    ASSERT_TRUE(s.Start());
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(log.mu);
        return log.data.size() == 1;
    }));
    std::lock_guard<std::mutex> lock(log.mu);
    EXPECT_EQ(log.data[0], "1");
}

TEST(FrameThread, StopWithNoWaitOnABusyCallbackReportsNotFinished)
{
    std::mutex gate;
    // Held from the outset, so the callback blocks as soon as it is entered.
    std::unique_lock<std::mutex> hold(gate);
    std::atomic<bool> inCallback{false};
    struct Ctx {
        std::mutex* gate;
        std::atomic<bool>* in;
    } ctx{&gate, &inCallback};
    auto blocking = [](uintptr_t user, ST_VARKEL_FRAME_INFO*) -> int32_t {
        auto* c = reinterpret_cast<Ctx*>(user);
        // Set before the gate is tried, which tells the test that the frame thread is now inside
        // the callback.
        c->in->store(true);
        std::lock_guard<std::mutex> wait(*c->gate);
        return 0;
    };
    FakeStream s(255, blocking, reinterpret_cast<uintptr_t>(&ctx));
    ASSERT_TRUE(s.Start());
    s.PushFrame(kFramePcma, {Bytes("x")});
    ASSERT_TRUE(WaitUntil([&] { return inCallback.load(); }));
    // With a wait of 0 the stop returns at once and reports false, since the thread cannot end
    // until the gate opens.
    EXPECT_FALSE(s.Stop(0));
    hold.unlock();
    EXPECT_TRUE(s.Start());   // collects the old thread once it has ended
}

TEST(FrameThread, TwoUnsupportedEventsRunOneRestart)
{
    FakeStream s;
    std::atomic<bool> release{false};
    // Keeps the first restart running until release is set, so the second event is sure to arrive
    // in the middle of it.
    s.onRestart = [&] {
        while (!release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    ASSERT_TRUE(s.Start());
    s.PushEmpty(kEventUnsupported);
    ASSERT_TRUE(WaitUntil([&] { return s.restarts.load() == 1; }));
    s.PushEmpty(kEventUnsupported);
    // Both events are delivered while the restart is still held, so a restart does not block the
    // frame thread.
    ASSERT_TRUE(WaitUntil([&] { return s.DeliveredCount() == 2; }));
    release = true;
    // Allows time for a second restart to show itself, if one had been put off until the first
    // ended.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(s.restarts.load(), 1);
    // Both events reached the caller.
    uint32_t type = 0;
    // An event has no data, so it can be taken without a size or a buffer.
    EXPECT_EQ(s.GetFrameData(&type, nullptr, nullptr, nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kEventUnsupported});
}

TEST(FrameThread, DestroyDuringARestartWaitsForIt)
{
    // Lives outside the inner block because it is read after the stream is gone.
    std::atomic<bool> restarted{false};
    {
        FakeStream s;
        s.onRestart = [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            restarted = true;
        };
        ASSERT_TRUE(s.Start());
        s.PushEmpty(kEventUnsupported);
        // The restart count goes up before the hook finishes, so the block is left while the hook
        // is still sleeping.
        ASSERT_TRUE(WaitUntil([&] { return s.restarts.load() == 1; }));
    }
    EXPECT_TRUE(restarted.load());
}

// Records and their blocks are reused, within both bounds, and a reused
// block never shows a caller the bytes of an earlier frame.
TEST(FramePool, ReusesWithinItsBounds)
{
    // The first row gives back more records than the count limit keeps, the second holds 64 MB in
    // few records to reach the byte limit, and the third stays below both.
    const struct {
        size_t given;
        size_t bytes;
        size_t kept;
    } cases[] = {
        {40, 64 * 1024, CFramePool::kKeptFrames},
        {8, 8 * 1024 * 1024, CFramePool::kKeptBytes / (8 * 1024 * 1024)},
        {3, 100, 3},
    };
    for (const auto& c : cases) {
        CFramePool pool;
        std::vector<FramePtr> out;
        for (size_t i = 0; i < c.given; ++i) {
            // All records are taken before any is given back, so the pool cannot satisfy one from
            // another and the number given is exact.
            out.push_back(pool.Take(c.bytes));
            ASSERT_TRUE(out.back());
            ASSERT_GE(out.back()->capacity, c.bytes);
        }
        for (FramePtr& f : out)
            pool.Give(std::move(f));
        EXPECT_EQ(pool.KeptCount(), c.kept) << c.bytes;
        // A smaller frame takes a kept block; a larger one gets a new block.
        FramePtr again = pool.Take(c.bytes / 2);
        ASSERT_TRUE(again);
        // A recycled record comes back blank, with no type or size left over from its last frame.
        EXPECT_EQ(again->type, uint32_t{kInternalEmpty});
        EXPECT_EQ(again->size, 0u);
        EXPECT_EQ(pool.KeptCount(), c.kept - 1) << c.bytes;
        // Four times the size plus 4096 is more than any kept block is expected to hold, for
        // example 4496 against 100. The pool must allocate, and its kept count stays the same.
        FramePtr larger = pool.Take(c.bytes * 4 + 4096);
        ASSERT_TRUE(larger);
        EXPECT_GE(larger->capacity, c.bytes * 4 + 4096);
        EXPECT_EQ(pool.KeptCount(), c.kept - 1) << c.bytes;
    }
}

struct Seen {
    std::mutex lock;
    std::vector<std::string> frames;
};

int32_t CollectFrameBytes(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
{
    auto* seen = reinterpret_cast<Seen*>(user);
    std::lock_guard<std::mutex> lock(seen->lock);
    // No null check is needed because this test pushes frames with data only.
    seen->frames.emplace_back(reinterpret_cast<const char*>(info->data), info->dataSize);
    return 0;
}

TEST(FramePool, DeliveryReusesRecordsAndEachFrameKeepsItsBytes)
{
    Seen seen;
    FakeStream s(STREAM_OUTPUT_RAW, &CollectFrameBytes, reinterpret_cast<uintptr_t>(&seen));
    ASSERT_TRUE(s.Start());
    std::vector<std::string> sent;
    for (int i = 0; i < 40; ++i) {
        // Sizes go up and down, so shorter frames land in longer blocks.
        sent.push_back(Frame(static_cast<char>('a' + i % 26), (i % 3 == 0 ? 70000 : 300) + static_cast<size_t>(i)));
        s.PushFrame(kFrameMjpeg, {Bytes(sent.back())});
        // Waiting after every fourth push limits how many records are in use at once. The last
        // wait falls on i = 39, so all 40 frames have arrived before the comparison.
        if (i % 4 == 3) {
            ASSERT_TRUE(WaitUntil([&] {
                std::lock_guard<std::mutex> lock(seen.lock);
                return seen.frames.size() == sent.size();
            }));
        }
    }
    std::lock_guard<std::mutex> lock(seen.lock);
    EXPECT_EQ(seen.frames, sent);
    EXPECT_GE(s.SpareRecords(), 1u);
    EXPECT_LE(s.SpareRecords(), 8u);   // never more than were in flight at once
}

} // namespace
} // namespace varkel::streamer::test
