// The stream pump: against a scripted stream for the exact orders of reads,
// resets and events, and against the real engine fed by the simulated
// camera's multipart stream and by GStreamer's RTSP server.
#include "KambriTestSupport.h"
#include "ScriptedStream.h"
#include "SimMultipartStream.h"
#include "PumpSessions.h"
#include "StreamPump.h"
#include "TestMedia.h"
#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using varkel::programs::FrameBytes;
using varkel::programs::FrameLayout;
using varkel::programs::PumpFrame;
using varkel::programs::StreamPump;

// Everything the pump told its client, in order.
class Recorder final : public varkel::programs::StreamPumpClient {
public:
    struct Entry {
        std::string what;   // started, video, audio, size, lost, ended
        uint32_t type = 0;
        uint32_t size = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        FrameLayout layout = FrameLayout::Yuv420;
        std::string head;   // first bytes of the data
    };

    void StreamStarted() override { Add({"started"}); }
    void VideoFrame(const PumpFrame& f) override
    {
        Add({"video", f.type, f.size, f.width, f.height, f.layout,
             std::string(reinterpret_cast<const char*>(f.data), std::min<size_t>(f.size, 4))});
    }
    void AudioFrame(uint32_t type, const uint8_t* data, uint32_t size, bool isAudio) override
    {
        Add({isAudio ? "audio" : "audio-unmarked", type, size, 0, 0, FrameLayout::Yuv420,
             std::string(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4))});
    }
    void PictureSizeChanged(uint32_t width, uint32_t height) override
    {
        Add({"size", 200, 0, width, height});
    }
    void StreamLost() override { Add({"lost"}); }
    void StreamEnded() override { Add({"ended"}); }

    std::vector<Entry> Entries()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return entries_;
    }
    size_t Count(const std::string& what)
    {
        std::lock_guard<std::mutex> lock(lock_);
        return static_cast<size_t>(
            std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.what == what; }));
    }
    // Also for conditions outside the recorder: looks again every 10 ms.
    bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::unique_lock<std::mutex> lock(lock_);
        for (;;) {
            lock.unlock();
            if (done())
                return true;
            lock.lock();
            if (std::chrono::steady_clock::now() >= end)
                return false;
            changed_.wait_for(lock, 10ms);
        }
    }

private:
    void Add(Entry e)
    {
        {
            std::lock_guard<std::mutex> lock(lock_);
            entries_.push_back(std::move(e));
        }
        changed_.notify_all();
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Entry> entries_;
};

using varkel::programs::test::ScriptedStream;

std::string Bytes(uint64_t n, char fill)
{
    return std::string(static_cast<size_t>(n), fill);
}

TEST(StreamPump, PassesOnlyFramesThatFitThePictureSizeAndDispatchesByType)
{
    ScriptedStream stream;
    Recorder client;
    const uint64_t yuv4x2 = FrameBytes(FrameLayout::Yuv420, 4, 2);   // 12
    const uint64_t yuv6x4 = FrameBytes(FrameLayout::Yuv420, 6, 4);   // 36
    stream.Queue({1, Bytes(yuv4x2, 'a')});           // before the size is known: not drawn
    stream.Queue({100, "\xD5\x55", true});
    stream.Queue({101, "\xFF", false});
    stream.Queue({203, ""});                         // other events: nothing
    StreamPump pump({}, client, stream);
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("audio-unmarked") == 1; }));
    stream.SetResolution(4, 2);
    stream.Queue({5, Bytes(yuv4x2 + 1, 'c')});       // one byte too many
    stream.Queue({4, Bytes(yuv4x2, 'b')});           // fits
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("video") == 1; }));
    stream.SetResolution(6, 4);
    stream.Queue({200, ""});                         // now 6 x 4
    stream.Queue({5, Bytes(yuv4x2, 'd')});           // decoded before the change: past its end otherwise
    stream.Queue({5, Bytes(yuv6x4, 'e')});
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("video") == 2; }));
    pump.RequestStop();
    pump.Join();
    const auto entries = client.Entries();
    std::vector<std::string> seen;
    for (const auto& e : entries)
        seen.push_back(e.what + ":" + std::to_string(e.type) + ":" + std::to_string(e.size) + ":" +
                       std::to_string(e.width) + "x" + std::to_string(e.height) + ":" + e.head.substr(0, 1));
    EXPECT_EQ(seen, (std::vector<std::string>{"started:0:0:0x0:", "audio:100:2:0x0:\xD5", "audio-unmarked:101:1:0x0:\xFF",
                                              "video:4:12:4x2:b", "size:200:0:6x4:", "video:5:36:6x4:e",
                                              "ended:0:0:0x0:"}));
    EXPECT_TRUE(pump.Finished());
    EXPECT_EQ(stream.stops, 1);
    EXPECT_EQ(stream.destroys, 1);
}

TEST(StreamPump, ChecksBgrFramesAgainstThreeBytesAPixel)
{
    ScriptedStream stream;
    Recorder client;
    stream.SetResolution(3, 2);
    stream.Queue({1, Bytes(FrameBytes(FrameLayout::Yuv420, 3, 2), 'y')});   // a YUV size: refused
    stream.Queue({1, Bytes(18, 'r')});
    StreamPump::Settings settings;
    settings.output = 1;
    StreamPump pump(settings, client, stream);
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("video") == 1; }));
    const auto video = client.Entries()[1];
    EXPECT_EQ(video.size, 18u);
    EXPECT_EQ(video.layout, FrameLayout::BottomUpBgr24);
    EXPECT_EQ(video.head, "rrrr");
}

TEST(StreamPump, QueueOverflowFlushesWhatWaits)
{
    ScriptedStream stream;
    Recorder client;
    stream.SetResolution(2, 2);
    stream.Queue({202, ""});
    for (int i = 0; i < 5; ++i)
        stream.Queue({1, Bytes(6, 'x')});
    StreamPump pump({}, client, stream);
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return stream.flushes == 1; }));
    stream.Queue({1, Bytes(6, 'z')});   // after the flush: played
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("video") == 1; }));
    EXPECT_EQ(stream.Waiting(), 0u);
    EXPECT_EQ(client.Entries().back().head, "zzzz");
}

// A frame past the owner's bound is never read: the queue is flushed (with
// what waits behind it) and the next frame that fits plays.
TEST(StreamPump, AFramePastTheBoundFlushesTheQueue)
{
    ScriptedStream stream;
    Recorder client;
    stream.SetResolution(4, 2);
    stream.Queue({1, Bytes(17, 'x')});
    stream.Queue({1, Bytes(12, 'y')});
    StreamPump::Settings settings;
    settings.maxFrameBytes = 16;
    StreamPump pump(settings, client, stream);
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return stream.flushes == 1; }));
    stream.Queue({1, Bytes(12, 'z')});
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("video") == 1; }));
    EXPECT_EQ(client.Entries().back().head, "zzzz");
    EXPECT_EQ(stream.flushes, 1);
}

// The engine queued a 201 and set the event just after a read found nothing
// and before the pump reset the event. Resetting without looking again would
// leave the tile "playing" until a frame that never comes.
TEST(StreamPump, ALossQueuedBetweenAnEmptyReadAndTheResetIsSeen)
{
    ScriptedStream stream;
    Recorder client;
    stream.OnFirstEmptyRead([&] { stream.Queue({201, ""}); });
    StreamPump pump({}, client, stream);
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("started") == 1; }));
    stream.Queue({999, ""});   // wakes the pump; its next read finds nothing
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("lost") == 1; }, 10s));
}

TEST(StreamPump, ALostStreamIsDestroyedAndThePumpWaitsForItsStop)
{
    ScriptedStream stream;
    Recorder client;
    stream.Queue({201, ""});
    stream.Queue({100, "\x01", true});   // behind the loss: never read
    StreamPump pump({}, client, stream);
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("lost") == 1; }));
    EXPECT_EQ(stream.stops, 1);
    EXPECT_EQ(stream.destroys, 1);
    EXPECT_FALSE(pump.Finished());
    EXPECT_EQ(client.Count("ended"), 0u);
    pump.RequestStop();
    pump.Join();
    EXPECT_TRUE(pump.Finished());
    EXPECT_EQ(client.Count("audio"), 0u);
    EXPECT_EQ(stream.destroys, 1);   // not twice
    EXPECT_EQ(client.Entries().back().what, "ended");
}

TEST(StreamPump, AStopWhileTheStreamStartsReturnsAtOnce)
{
    ScriptedStream stream;
    Recorder client;
    stream.HoldStart();
    StreamPump pump({}, client, stream);
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(stream.WaitUntilStarting(10s));
    pump.RequestStop();   // the start is still blocked: this must not wait for it
    EXPECT_FALSE(pump.Finished());
    stream.Release();
    pump.Join();
    EXPECT_TRUE(pump.Finished());
    EXPECT_EQ(stream.destroys, 1);
    EXPECT_EQ(client.Entries().back().what, "ended");
}

TEST(StreamPump, AStreamThatCannotBeMadeEndsThePumpWithoutStarting)
{
    ScriptedStream stream;
    stream.FailCreate();
    Recorder client;
    StreamPump pump({}, client, stream);
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return pump.Finished(); }));
    EXPECT_EQ(client.Count("started"), 0u);
    EXPECT_EQ(client.Count("ended"), 1u);
    EXPECT_EQ(stream.destroys, 0);
}

// A client whose audio call blocks until the test lets it go, as one playing
// on a sound device that takes nothing.
class StuckInSound final : public varkel::programs::StreamPumpClient {
public:
    void AudioFrame(uint32_t, const uint8_t*, uint32_t, bool) override
    {
        std::unique_lock<std::mutex> lock(lock_);
        inSound_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, 30s, [&] { return released_; });
    }
    void StreamEnded() override
    {
        std::lock_guard<std::mutex> lock(lock_);
        ended_ = true;
    }
    bool WaitUntilInSound()
    {
        std::unique_lock<std::mutex> lock(lock_);
        return changed_.wait_for(lock, 20s, [&] { return inSound_; });
    }
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(lock_);
            released_ = true;
        }
        changed_.notify_all();
    }
    bool Ended()
    {
        std::lock_guard<std::mutex> lock(lock_);
        return ended_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool inSound_ = false;
    bool released_ = false;
    bool ended_ = false;
};

// A thread stuck in its client past the deadline is left: its stream is
// stopped and destroyed by the caller, and the thread, ending alone once let
// go, calls the stream no more and releases what it was given to keep (here
// the pump itself) as it leaves.
TEST(StreamPump, AThreadStuckInItsClientIsLeftToEndAlone)
{
    ScriptedStream stream;
    StuckInSound client;
    stream.Queue({100, "\xD5", true});
    auto pump = std::make_shared<StreamPump>(StreamPump::Settings{}, client, stream);
    ASSERT_TRUE(pump->Start());
    ASSERT_TRUE(client.WaitUntilInSound());
    const std::weak_ptr<StreamPump> left = pump;
    EXPECT_FALSE(pump->JoinOrLeave(std::chrono::steady_clock::now() + 50ms, pump));
    EXPECT_EQ(stream.stops, 1);
    EXPECT_EQ(stream.destroys, 1);
    pump.reset();
    EXPECT_FALSE(left.expired());   // the thread holds it
    client.Release();
    Recorder waiter;   // for its WaitFor
    ASSERT_TRUE(waiter.WaitFor([&] { return left.expired(); }));
    EXPECT_TRUE(client.Ended());
    EXPECT_EQ(stream.stops, 1);
    EXPECT_EQ(stream.destroys, 1);
}

// Past the deadline, a thread in the stream's own stop (a camera that does
// not answer the teardown) is still waited for: its stream is stopped and
// destroyed once, by the thread itself. (Once out of the stop it may be left
// in its last call to the client, with no stream left to take.)
TEST(StreamPump, AThreadInTheStreamsStopIsWaitedForEvenPastTheDeadline)
{
    ScriptedStream stream;
    Recorder client;
    stream.HoldStop();
    auto pump = std::make_shared<StreamPump>(StreamPump::Settings{}, client, stream);
    ASSERT_TRUE(pump->Start());
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("started") == 1; }));
    pump->RequestStop();
    ASSERT_TRUE(client.WaitFor([&] { return stream.Stopping(); }));
    std::thread ender([&pump, keep = pump] { pump->JoinOrLeave(std::chrono::steady_clock::now(), keep); });
    stream.Release();
    ender.join();
    const std::weak_ptr<StreamPump> ended = pump;
    pump.reset();
    ASSERT_TRUE(client.WaitFor([&] { return ended.expired(); }));
    EXPECT_EQ(stream.stops, 1);
    EXPECT_EQ(stream.destroys, 1);
    EXPECT_EQ(client.Entries().back().what, "ended");
}

// A player's session whose stream's thread is stuck in its sound device
// (which outlives it), over a scripted stream; `alive` counts the sessions
// not yet freed.
class StuckSession final : public varkel::programs::PumpSession {
public:
    StuckSession(StuckInSound& sound, std::shared_ptr<std::atomic<int>> alive)
        : sound_(sound), alive_(std::move(alive)), pump_(StreamPump::Settings{}, *this, stream_)
    {
        ++*alive_;
        stream_.Queue({100, "\xD5", true});
    }
    ~StuckSession() override { --*alive_; }

    StreamPump& pump() override { return pump_; }
    void AudioFrame(uint32_t type, const uint8_t* data, uint32_t size, bool isAudio) override
    {
        sound_.AudioFrame(type, data, size, isAudio);
    }

private:
    StuckInSound& sound_;
    const std::shared_ptr<std::atomic<int>> alive_;
    ScriptedStream stream_;
    StreamPump pump_;   // last: joined before the rest goes
};

// An owner of several players (the viewer's tiles) that stops them all first
// ends them all within one bounded wait, however many are stuck in their
// sound device: each pump's wait counts from its stop, not from its turn.
TEST(PumpSessions, SeveralStuckInTheirSoundAreLeftWithinOneWaitFromTheirStop)
{
    using varkel::programs::PumpSessions;
    constexpr int kPlayers = 3;
    auto alive = std::make_shared<std::atomic<int>>(0);
    std::vector<std::unique_ptr<StuckInSound>> sounds;
    // Whatever happens, no left thread outlives the sound it is stuck in.
    const auto releaseAll = [&] {
        for (auto& sound : sounds)
            sound->Release();
        Recorder waiter;   // for its WaitFor
        return waiter.WaitFor([&] { return alive->load() == 0; });
    };
    struct AtEnd {
        const std::function<bool()> run;
        ~AtEnd() { run(); }
    } atEnd{releaseAll};
    std::vector<std::unique_ptr<PumpSessions>> players;
    for (int i = 0; i < kPlayers; ++i) {
        StuckInSound& sound = *sounds.emplace_back(std::make_unique<StuckInSound>());
        players.push_back(std::make_unique<PumpSessions>());
        ASSERT_TRUE(players.back()->Start([&](uint64_t) { return std::make_unique<StuckSession>(sound, alive); }));
        ASSERT_TRUE(sound.WaitUntilInSound());
    }
    const auto stopped = std::chrono::steady_clock::now();
    for (auto& player : players)
        player->Stop();
    players.clear();
    const auto took = std::chrono::steady_clock::now() - stopped;
    EXPECT_GE(took, PumpSessions::kEndWait);
    EXPECT_LT(took, 2 * PumpSessions::kEndWait) << "waited for each player in turn";
    EXPECT_EQ(alive->load(), kPlayers);   // each held by its left thread
    EXPECT_TRUE(releaseAll());
}

// ---- the real engine ----

class EnginePump : public ::testing::Test {
protected:
    void SetUp() override { VARKEL_InitStreaming(); }
    void TearDown() override { VARKEL_UninitStreaming(); }
};

class MultipartPump : public EnginePump, public ::testing::WithParamInterface<int32_t> {};

// Pictures of 320x240, then 640x480: each size change comes as event 200
// before the frames of the new size, and every frame passed on fits its
// size. (A loaded engine may drop a frame; the order is what matters.)
TEST_P(MultipartPump, FramesFollowThePictureSize)
{
    using varkel::test::SimMultipartStream;
    using varkel::test::TestMedia;
    SimMultipartStream camera;
    SimMultipartStream::Script script;
    for (const auto& jpeg : TestMedia::JpegFrames(320, 240, 3))
        script.chunks.push_back(SimMultipartStream::Part(jpeg));
    for (const auto& jpeg : TestMedia::JpegFrames(640, 480, 3))
        script.chunks.push_back(SimMultipartStream::Part(jpeg));
    script.intervalMs = 20;
    camera.SetScript(script);
    Recorder client;
    StreamPump::Settings settings{"127.0.0.1", "", "", 2, GetParam(), 101, camera.port()};
    StreamPump pump(settings, client, varkel::programs::KitStreamApi());
    ASSERT_TRUE(pump.Start());
    auto seen = [&](const std::string& what, uint32_t width) {
        const auto entries = client.Entries();
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Recorder::Entry& e) { return e.what == what && e.width == width; });
    };
    ASSERT_TRUE(client.WaitFor([&] { return seen("video", 640); }));
    pump.RequestStop();
    pump.Join();
    const FrameLayout layout = varkel::programs::LayoutOfOutput(GetParam());
    std::vector<std::string> order;   // runs of equal frames as one
    for (const auto& e : client.Entries()) {
        if (e.what == "video") {
            EXPECT_EQ(e.size, FrameBytes(layout, e.width, e.height));
            EXPECT_EQ(e.layout, layout);
        }
        if (e.what == "size" || e.what == "video")
            order.push_back(e.what + std::to_string(e.width));
    }
    order.erase(std::unique(order.begin(), order.end()), order.end());
    EXPECT_EQ(order, (std::vector<std::string>{"size320", "video320", "size640", "video640"}));
}

INSTANTIATE_TEST_SUITE_P(Output, MultipartPump, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param == 0 ? std::string("Yuv") : std::string("Bgr"); });

TEST_F(EnginePump, RtspFramesArriveDecodedAtTheirSize)
{
    if (!kambri::test::HaveGstreamer())
        VARKEL_GTEST_MISSING("GStreamer's RTSP server (python3-gi, gir1.2-gst-rtsp-server-1.0)");
    kambri::test::GstServer::Options options;
    options.mounts.push_back({"/live", "videotestsrc is-live=true ! video/x-raw,width=320,height=240,framerate=25/1"
                                       " ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=10"
                                       " ! video/x-h264,profile=baseline ! rtph264pay name=pay0 pt=96 config-interval=-1"});
    kambri::test::GstServer server(options);
    Recorder client;
    StreamPump pump({server.Url("/live"), "", "", 1, 0, 0, 80}, client, varkel::programs::KitStreamApi());
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("video") >= 5; }));
    pump.RequestStop();
    pump.Join();
    for (const auto& e : client.Entries()) {
        if (e.what == "video") {
            EXPECT_EQ(e.width, 320u);
            EXPECT_EQ(e.height, 240u);
            EXPECT_EQ(e.size, 320u * 240u * 3u / 2u);
        }
    }
    EXPECT_EQ(client.Count("lost"), 0u);
}

// No server: the engine reports the loss as 201; the pump destroys the
// stream and stays until stopped.
TEST_F(EnginePump, ARefusedRtspConnectionIsLostAndThePumpStaysUntilStopped)
{
    Recorder client;
    StreamPump pump({"rtsp://127.0.0.1:1/none", "", "", 1, 0, 0, 80}, client, varkel::programs::KitStreamApi());
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(client.WaitFor([&] { return client.Count("lost") == 1; }));
    EXPECT_FALSE(pump.Finished());
    pump.RequestStop();
    pump.Join();
    EXPECT_EQ(client.Entries().back().what, "ended");
}

// A camera that accepts the connection and never answers: the stop is only
// a signal; the pump then ends the stream on its own.
TEST_F(EnginePump, AStopWhileTheCameraIsSilentEndsThePump)
{
    using varkel::test::SimMultipartStream;
    SimMultipartStream camera;
    camera.SetScript({});   // a reply head, then silence
    Recorder client;
    StreamPump pump({"127.0.0.1", "", "", 2, 0, 101, camera.port()}, client, varkel::programs::KitStreamApi());
    ASSERT_TRUE(pump.Start());
    ASSERT_TRUE(camera.WaitForRequests(1, 10s));
    pump.RequestStop();
    pump.Join();
    EXPECT_TRUE(pump.Finished());
    EXPECT_EQ(client.Count("video"), 0u);
    EXPECT_EQ(client.Entries().back().what, "ended");
}

} // namespace
