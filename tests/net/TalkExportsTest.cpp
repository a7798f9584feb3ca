// The talk exports on a camera handle: the simulated camera serves the talk
// mode, a raw-TCP talk peer or SIPp plays the camera's talk side, and the
// handle's recording device is paced silence (no sound card needed).
#include "CCameraInfo.h"
#include "CTalkNotifyDispatcher.h"
#include "NetTestSupport.h"
#include "RtpReceiver.h"
#include "SimCamera.h"
#include "SipPeers.h"
#include "TalkPeer.h"
#include "TalkTestSupport.h"
#include "TcpListener.h"
#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace varkel::talktest;
using varkel::siptest::Method;
using varkel::test::Reply;
using varkel::test::RtpReceiver;
using varkel::test::SimCamera;
using varkel::test::TalkPeer;

constexpr char kTalkModePath[] = "/PSIA/Custom/MiscCommand/audioTalkMode";

std::string TalkModeDocument(const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<audioTalkMode version=\"1.0\" "
           "xmlns=\"urn:psialliance-org\">\n" +
           inner + "</audioTalkMode>\n";
}

std::string RawTcpMode(uint16_t port)
{
    return TalkModeDocument("<method>tcpDirect</method>\n<portNo>" + std::to_string(port) +
                            "</portNo>\n<audioFormat>pcmUncompressed</audioFormat>\n");
}

class TalkExportsTest : public ::testing::Test {
protected:
    void SetUp() override { handle_ = NewHandle(); }
    void TearDown() override
    {
        if (handle_ != nullptr)
            VARKEL_DestroyCameraHandle(handle_);
    }

    // A handle on the simulated camera whose recording device is paced silence.
    void* NewHandle()
    {
        void* handle = VARKEL_CreateCameraHandle("127.0.0.1", cam_.port(), "", "");
        if (handle != nullptr)
            static_cast<CCameraInfo*>(handle)->MiscCommand().SetMicrophone(PacedSilence());
        return handle;
    }

    size_t TalkModeReads() const
    {
        size_t n = 0;
        for (const auto& r : cam_.Requests())
            n += r.method == "GET" && r.Path() == kTalkModePath;
        return n;
    }

    void SetHook(Notes& notes, std::function<void(int32_t)> hook)
    {
        std::lock_guard<std::mutex> lock(notes.mu);
        notes.onCode = std::move(hook);
    }

    SimCamera cam_;
    void* handle_ = nullptr;
    Notes notes_;
};

// A simulated camera whose talk mode is a SIP call, the raw SIP peer on its
// port 5060, on a loopback address of the test's own so that the SIP port is
// surely free, and a handle on it (its recording device paced silence,
// telling notes_).
class TalkExportsSipTest : public TalkExportsTest {
protected:
    void SetUp() override
    {
        TalkExportsTest::SetUp();
        for (int attempt = 0; attempt < 5 && !sip_; ++attempt) {
            SimCamera::Options options;
            options.address = "127.40." + std::to_string(1 + (::getpid() + attempt) % 250) + "." +
                              std::to_string(1 + (attempt * 37 + ::getpid() / 250) % 250);
            try {
                sipCam_ = std::make_unique<SimCamera>(options);
                sip_ = std::make_unique<varkel::siptest::RawSipPeer>(options.address.c_str(), 5060);
            } catch (const std::runtime_error&) {
                sip_.reset();
            }
        }
        if (!sip_)
            VARKEL_GTEST_MISSING("a loopback address with a free SIP port");
        sipCam_->Store(kTalkModePath, TalkModeDocument("<method>sipRtp</method>\n"));
        sipHandle_ = VARKEL_CreateCameraHandle(sipCam_->address().c_str(), sipCam_->port(), "", "");
        ASSERT_NE(sipHandle_, nullptr);
        static_cast<CCameraInfo*>(sipHandle_)->MiscCommand().SetMicrophone(PacedSilence());
        ASSERT_EQ(VARKEL_SetTalkNotify(sipHandle_, notes_.user(), &Notes::Callback), VARKEL_SUCCESS);
    }
    void TearDown() override
    {
        DestroySipHandle();
        TalkExportsTest::TearDown();
    }
    void DestroySipHandle()
    {
        if (sipHandle_ != nullptr)
            VARKEL_DestroyCameraHandle(sipHandle_);
        sipHandle_ = nullptr;
    }

    std::unique_ptr<SimCamera> sipCam_;
    std::unique_ptr<varkel::siptest::RawSipPeer> sip_;
    void* sipHandle_ = nullptr;
};

TEST_F(TalkExportsTest, NullHandlesGiveOneAndAnIdleStopGivesZeroWithoutTraffic)
{
    EXPECT_EQ(VARKEL_StartTalking(nullptr), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_StartFileTalking(nullptr, "x.raw"), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_StopTalking(nullptr), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_SetTalkNotify(nullptr, notes_.user(), &Notes::Callback), VARKEL_INVALID_CAMERA_HANDLE);

    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_SetTalkNotify(handle_, 0, nullptr), VARKEL_SUCCESS);
    EXPECT_TRUE(cam_.Requests().empty());
}

// Every way a start can fail gives 12 with nothing left connected and
// nothing posted.
TEST_F(TalkExportsTest, FailedStartsGiveTwelveAndLeaveNothing)
{
    struct Case {
        const char* name;
        std::function<void(SimCamera&)> serve;
    };
    const Case cases[] = {
        {"talk mode not found", [](SimCamera& c) { c.Route("GET", kTalkModePath, Reply::Text("gone\n", 404)); }},
        {"another document",
         [](SimCamera& c) { c.Route("GET", kTalkModePath, Reply::Xml("<other/>")); }},
        {"no answer",
         [](SimCamera& c) {
             Reply hangUp;
             hangUp.closeWithoutReply = true;
             c.Route("GET", kTalkModePath, hangUp);
         }},
        {"raw TCP without a port",
         [](SimCamera& c) { c.Store(kTalkModePath, TalkModeDocument("<method>tcpDirect</method>\n")); }},
        {"raw TCP to a closed port",
         [](SimCamera& c) { c.Store(kTalkModePath, RawTcpMode(varkel::test::ClosedPort())); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam_.ClearRoutes();
        c.serve(cam_);
        for (bool file : {false, true}) {
            void* handle = NewHandle();
            ASSERT_NE(handle, nullptr);
            ASSERT_EQ(VARKEL_SetTalkNotify(handle, notes_.user(), &Notes::Callback), VARKEL_SUCCESS);
            TempFile pcm(Pattern(4096));
            EXPECT_EQ(file ? VARKEL_StartFileTalking(handle, pcm.path().c_str()) : VARKEL_StartTalking(handle),
                      VARKEL_FAIL);
            EXPECT_EQ(VARKEL_StopTalking(handle), VARKEL_SUCCESS);
            VARKEL_DestroyCameraHandle(handle);
        }
    }
    EXPECT_TRUE(notes_.Drained().empty());
}

TEST_F(TalkExportsTest, AnUnreadableTalkModeLeavesARunningTalkAlone)
{
    TalkPeer peer;
    cam_.Store(kTalkModePath, RawTcpMode(peer.port()));
    ASSERT_EQ(VARKEL_StartTalking(handle_), VARKEL_SUCCESS);
    ASSERT_TRUE(peer.WaitBytes(1024));

    // A failed read forgets the kept mode, so the next start must read it.
    cam_.Route("GET", kTalkModePath, Reply::Text("gone\n", 404));
    ST_VARKEL_TALK_INFO mode{};
    ASSERT_EQ(VARKEL_GetTalkInfo(handle_, &mode), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(VARKEL_StartTalking(handle_), VARKEL_FAIL);

    const size_t sent = peer.Received().size();
    EXPECT_TRUE(peer.WaitBytes(sent + 2048));
    EXPECT_FALSE(peer.ClosedByTalker());
    EXPECT_EQ(peer.Connections(), 1u);
    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);
    EXPECT_TRUE(peer.WaitClosedByTalker());
}

TEST_F(TalkExportsTest, FileTalkOverRawTcpSendsTheFileAndReportsItsEndWithTheHandle)
{
    TalkPeer peer;
    cam_.Store(kTalkModePath, RawTcpMode(peer.port()));
    const std::string bytes = Pattern(2500);
    TempFile file(bytes);
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, notes_.user(), &Notes::Callback), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartFileTalking(handle_, file.path().c_str()), VARKEL_SUCCESS);
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_FILE_END));
    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);
    ASSERT_TRUE(peer.WaitClosedByTalker());
    EXPECT_EQ(peer.Received(), bytes + std::string(572, '\0'));
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
    EXPECT_EQ(notes_.cameras.front(), handle_);

    // The kept mode serves the next start without asking the camera again.
    ASSERT_EQ(VARKEL_StartTalking(handle_), VARKEL_SUCCESS);
    ASSERT_TRUE(peer.WaitConnections(2));
    EXPECT_TRUE(peer.WaitBytes(1024, 1));
    EXPECT_EQ(TalkModeReads(), 1u);
}

TEST_F(TalkExportsTest, TwoStartsLeaveOneSession)
{
    TalkPeer first, second;
    cam_.Store(kTalkModePath, RawTcpMode(first.port()));
    ASSERT_EQ(VARKEL_StartTalking(handle_), VARKEL_SUCCESS);
    ASSERT_TRUE(first.WaitBytes(1024));

    // A written mode is kept and used by the next start.
    ASSERT_EQ(VARKEL_SetTalkInfo(handle_, ST_VARKEL_TALK_INFO{1, second.port(), 1}), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartTalking(handle_), VARKEL_SUCCESS);
    EXPECT_TRUE(first.WaitClosedByTalker());
    EXPECT_TRUE(second.WaitBytes(1024));
    EXPECT_EQ(first.Connections(), 1u);
    EXPECT_EQ(second.Connections(), 1u);
    EXPECT_FALSE(second.ClosedByTalker());

    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);
    EXPECT_TRUE(second.WaitClosedByTalker());
    EXPECT_EQ(TalkModeReads(), 1u);
}

TEST_F(TalkExportsTest, ACallbackReplacedWhileTalkingAppliesFromTheNextStart)
{
    TalkPeer peer;
    cam_.Store(kTalkModePath, RawTcpMode(peer.port()));
    TempFile file(Pattern(1024));
    Notes before, after;
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, before.user(), &Notes::Callback), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartFileTalking(handle_, file.path().c_str()), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, after.user(), &Notes::Callback), VARKEL_SUCCESS);
    ASSERT_TRUE(before.WaitCode(VARKEL_TALK_NOTIFY_FILE_END));

    ASSERT_EQ(VARKEL_StartFileTalking(handle_, file.path().c_str()), VARKEL_SUCCESS);
    ASSERT_TRUE(after.WaitCode(VARKEL_TALK_NOTIFY_FILE_END));

    // A null callback: the next talk tells nobody.
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, after.user(), nullptr), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartFileTalking(handle_, file.path().c_str()), VARKEL_SUCCESS);
    ASSERT_TRUE(peer.WaitConnections(3));
    ASSERT_TRUE(peer.WaitBytes(1024, 2));
    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);

    EXPECT_EQ(before.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
    EXPECT_EQ(after.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
}

TEST_F(TalkExportsTest, DestroyingTheHandleWhileTalkingEndsTheTalk)
{
    void* other = NewHandle();   // keeps the notification thread running
    ASSERT_NE(other, nullptr);
    TalkPeer peer;
    cam_.Store(kTalkModePath, RawTcpMode(peer.port()));
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, notes_.user(), &Notes::Callback), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartTalking(handle_), VARKEL_SUCCESS);
    ASSERT_TRUE(peer.WaitBytes(1024));
    ASSERT_EQ(VARKEL_DestroyCameraHandle(handle_), VARKEL_SUCCESS);
    handle_ = nullptr;
    EXPECT_TRUE(peer.WaitClosedByTalker());
    // The talker closed first, so the camera's side closing now tells nobody.
    peer.CloseCurrent();
    EXPECT_TRUE(notes_.Drained().empty());
    VARKEL_DestroyCameraHandle(other);
}

// The callback restarts the talk at the file's first end and stops it at the
// second, all on the notification thread.
TEST_F(TalkExportsTest, TheCallbackMayStartAndStopTheTalk)
{
    TalkPeer peer;
    cam_.Store(kTalkModePath, RawTcpMode(peer.port()));
    TempFile file(Pattern(1024));
    std::atomic<int> ends{0};
    std::atomic<int32_t> restarted{-1}, stopped{-1};
    SetHook(notes_, [&](int32_t code) {
        if (code != VARKEL_TALK_NOTIFY_FILE_END)
            return;
        if (++ends == 1)
            restarted = VARKEL_StartFileTalking(handle_, file.path().c_str());
        else
            stopped = VARKEL_StopTalking(handle_);
    });
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, notes_.user(), &Notes::Callback), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartFileTalking(handle_, file.path().c_str()), VARKEL_SUCCESS);
    ASSERT_TRUE(varkel::nettest::WaitUntil([&] { return stopped.load() != -1; }));
    EXPECT_EQ(restarted.load(), VARKEL_SUCCESS);
    EXPECT_EQ(stopped.load(), VARKEL_SUCCESS);
    ASSERT_TRUE(peer.WaitConnections(2));
    EXPECT_TRUE(peer.WaitClosedByTalker(0));
    EXPECT_TRUE(peer.WaitClosedByTalker(1));
    EXPECT_EQ(peer.Received(1), Pattern(1024));
    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END, VARKEL_TALK_NOTIFY_FILE_END}));
}

// The callback's stop and the owner's stop meet on one session.
TEST_F(TalkExportsTest, TheCallbackAndTheOwnerStopTogether)
{
    TalkPeer peer;
    cam_.Store(kTalkModePath, RawTcpMode(peer.port()));
    TempFile file(Pattern(1024));
    std::atomic<bool> inCallback{false}, go{false};
    std::atomic<int32_t> stopped{-1};
    SetHook(notes_, [&](int32_t) {
        inCallback = true;
        while (!go)
            std::this_thread::yield();
        stopped = VARKEL_StopTalking(handle_);
    });
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, notes_.user(), &Notes::Callback), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartFileTalking(handle_, file.path().c_str()), VARKEL_SUCCESS);
    ASSERT_TRUE(varkel::nettest::WaitUntil([&] { return inCallback.load(); }));
    go = true;
    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);
    ASSERT_TRUE(varkel::nettest::WaitUntil([&] { return stopped.load() != -1; }));
    EXPECT_EQ(stopped.load(), VARKEL_SUCCESS);
    EXPECT_TRUE(peer.WaitClosedByTalker());
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
}

TEST_F(TalkExportsTest, TheCallbackMayDestroyTheLastHandle)
{
    ASSERT_EQ(CCameraInfo::LiveHandleCount(), 1);
    TalkPeer peer;
    cam_.Store(kTalkModePath, RawTcpMode(peer.port()));
    TempFile file(Pattern(1024));
    std::atomic<int32_t> destroyed{-1};
    SetHook(notes_, [&](int32_t code) {
        if (code == VARKEL_TALK_NOTIFY_FILE_END && destroyed == -1)
            destroyed = VARKEL_DestroyCameraHandle(handle_);
    });
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, notes_.user(), &Notes::Callback), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartFileTalking(handle_, file.path().c_str()), VARKEL_SUCCESS);
    ASSERT_TRUE(varkel::nettest::WaitUntil([&] { return destroyed.load() != -1; }));
    handle_ = nullptr;
    EXPECT_EQ(destroyed.load(), VARKEL_SUCCESS);
    EXPECT_TRUE(peer.WaitClosedByTalker());
    EXPECT_EQ(CCameraInfo::LiveHandleCount(), 0);
    EXPECT_FALSE(CTalkNotifyDispatcher::Instance().IsRunning());

    // A new first handle brings the notification thread back.
    handle_ = NewHandle();
    ASSERT_NE(handle_, nullptr);
    SetHook(notes_, nullptr);
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
}

// Queued notifications of a handle that goes away are never delivered: the
// notification thread is held in a callback while the handle's end is queued.
TEST_F(TalkExportsTest, ADestroyedHandlesQueuedNotificationsAreDropped)
{
    void* other = NewHandle();
    ASSERT_NE(other, nullptr);
    std::mutex gate;
    std::unique_lock<std::mutex> held(gate);
    std::atomic<bool> inCallback{false};
    Notes blocker;
    SetHook(blocker, [&](int32_t) {
        inCallback = true;
        std::lock_guard<std::mutex> wait(gate);
    });
    CTalkNotifyDispatcher::PostCode(blocker.user(), &Notes::Callback, other, 7);
    ASSERT_TRUE(varkel::nettest::WaitUntil([&] { return inCallback.load(); }));

    for (int32_t code : {VARKEL_TALK_NOTIFY_CONNECT_FAILED, VARKEL_TALK_NOTIFY_FILE_END})
        CTalkNotifyDispatcher::PostCode(notes_.user(), &Notes::Callback, handle_, code);
    CTalkNotifyDispatcher::PostCode(notes_.user(), &Notes::Callback, other, VARKEL_TALK_NOTIFY_CAMERA_ENDED);
    ASSERT_EQ(VARKEL_DestroyCameraHandle(handle_), VARKEL_SUCCESS);
    handle_ = nullptr;
    held.unlock();

    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CAMERA_ENDED}));
    EXPECT_EQ(notes_.cameras, (std::vector<void*>{other, nullptr}));   // the marker has no handle
    VARKEL_DestroyCameraHandle(other);
}

// A camera whose talk mode is a SIP call is called at the SIP port whatever
// its port says; the answer starts RTP and the stop hangs up.
TEST_F(TalkExportsTest, ASipCameraIsCalledAtTheSipPortAndHungUpByTheStop)
{
    constexpr uint16_t kSipPort = 5060;
    // SIPp takes the port on 127.0.0.1 only: other tests may hold it on
    // loopback addresses of their own meanwhile.
    if (varkel::nettest::UdpPortBound(kSipPort, "127.0.0.1"))
        VARKEL_GTEST_MISSING("UDP port 5060 free on 127.0.0.1");
    RtpReceiver receiver;
    varkel::siptest::SippCamera sipp("answer.xml", {{"rtpport", std::to_string(receiver.port())}}, 1, kSipPort);
    cam_.Store(kTalkModePath, TalkModeDocument("<method>sipRtp</method>\n<portNo>6000</portNo>\n"));
    ASSERT_EQ(VARKEL_SetTalkNotify(handle_, notes_.user(), &Notes::Callback), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_StartTalking(handle_), VARKEL_SUCCESS) << sipp.Log();
    ASSERT_TRUE(receiver.WaitPackets(4)) << sipp.Log();
    EXPECT_EQ(VARKEL_StopTalking(handle_), VARKEL_SUCCESS);
    EXPECT_EQ(sipp.Finish(), 0) << sipp.Log();   // INVITE checked, ACK and BYE seen
    size_t media = 0;
    for (const auto& p : receiver.Packets())
        media += p.bytes.size() == 12u + 512u && p.payloadType() == 0;
    EXPECT_GE(media, 4u);
    EXPECT_TRUE(notes_.Drained().empty());
}

// While a SIP start waits for the camera's answer, a talk callback (on the
// one notification thread) may set the notification and stop the talk of
// that handle without waiting for the answer: the stop ends the start,
// which gives 12 at once.
TEST_F(TalkExportsSipTest, ACallbackIsNotHeldByAStartWaitingForTheSipAnswer)
{
    void* handle = sipHandle_;
    const auto& sip = sip_;
    const auto begin = std::chrono::steady_clock::now();
    auto started = std::async(std::launch::async, [&] { return VARKEL_StartTalking(handle); });
    ASSERT_TRUE(sip->Receive(5s).has_value());   // the camera is being called
    std::atomic<bool> done{false};
    Notes other;
    SetHook(other, [&](int32_t) {
        EXPECT_EQ(VARKEL_SetTalkNotify(handle, 0, nullptr), VARKEL_SUCCESS);
        EXPECT_EQ(VARKEL_StopTalking(handle), VARKEL_SUCCESS);
        done = true;
    });
    CTalkNotifyDispatcher::PostCode(other.user(), &Notes::Callback, handle, 7);
    ASSERT_TRUE(varkel::nettest::WaitUntil([&] { return done.load(); }));
    const auto callbackDone = std::chrono::steady_clock::now();
    EXPECT_EQ(started.get(), VARKEL_FAIL);
    // Well before the 5 s the start would wait for an answer.
    EXPECT_LT(callbackDone - begin, 2s);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    DestroySipHandle();
    EXPECT_TRUE(notes_.Drained().empty());
}

// A stop that comes while a restart still hangs up the old call (whose BYE
// the camera never answers, so the hang-up waits its full time) wins: the
// restart returns 12 and leaves nothing talking, nothing is posted.
TEST_F(TalkExportsSipTest, AStopWhileARestartHangsUpTheOldCallWins)
{
    void* handle = sipHandle_;
    const auto& sip = sip_;
    const auto& cam = sipCam_;
    const std::string sdp = "v=0\r\no=cam 1 1 IN IP4 " + cam->address() + "\r\ns=talk\r\nc=IN IP4 " +
                            cam->address() + "\r\nt=0 0\r\nm=audio 40000 RTP/AVP 0\r\n";
    // Every INVITE gets 200; what else comes is kept unanswered.
    size_t invites = 0;
    const auto take = [&](std::chrono::milliseconds limit) -> std::optional<std::string> {
        sockaddr_in agent{};
        auto message = sip->Receive(limit, &agent);
        if (message && Method(*message) == "INVITE") {
            ++invites;
            sip->SendTo(varkel::siptest::ResponseTo(*message, "200 OK", "cam1", {}, sdp),
                        agent);
        }
        return message;
    };

    auto first = std::async(std::launch::async, [&] { return VARKEL_StartTalking(handle); });
    while (invites == 0 && take(5s)) {
    }
    ASSERT_EQ(invites, 1u);
    ASSERT_EQ(first.get(), VARKEL_SUCCESS);

    auto restart = std::async(std::launch::async, [&] { return VARKEL_StartTalking(handle); });
    bool bye = false;
    while (!bye) {
        const auto message = take(5s);
        ASSERT_TRUE(message.has_value());
        bye = Method(*message) == "BYE";
    }
    EXPECT_EQ(VARKEL_StopTalking(handle), VARKEL_SUCCESS);
    while (restart.wait_for(0ms) != std::future_status::ready)
        take(20ms);
    EXPECT_EQ(restart.get(), VARKEL_FAIL);
    DestroySipHandle();
    EXPECT_TRUE(notes_.Drained().empty());
}

} // namespace
