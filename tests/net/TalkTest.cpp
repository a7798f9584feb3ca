// Talk sessions end to end on loopback: a raw-TCP talk peer and a UDP RTP
// receiver stand in for the camera; the microphone is a generated source or
// an ALSA file PCM, so no sound card is needed.
#include "CAudioCapture.h"
#include "CAudioTalk.h"
#include "CTalkNotifyDispatcher.h"
#include "ChildProcess.h"
#include "G711.h"
#include "NetTestSupport.h"
#include "NullSource.h"
#include "PacedSource.h"
#include "RawFileSource.h"
#include "RtpReceiver.h"
#include "TalkPeer.h"
#include "TalkTestSupport.h"
#include "TcpListener.h"
#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using varkel::test::ChildProcess;
using varkel::test::RtpReceiver;
using varkel::test::TalkPeer;
using namespace std::chrono_literals;
using namespace varkel::talktest;

// Builds the ALSA configuration for a "file" PCM laid over a null slave: playback is written to
// /dev/null and capture reads its raw bytes from inputPath. The name becomes part of the key, so
// the device opened must have that same name.
std::string FilePcm(const std::string& name, const std::string& inputPath)
{
    return "pcm." + name + " { type file slave { pcm { type null } } file \"/dev/null\" infile \"" + inputPath +
           "\" format \"raw\" }";
}

// True when nothing connected to the listener (a finished connect sits in its
// backlog, so this needs no waiting).
bool NothingConnected(const varkel::test::TcpListener& listener)
{
    // The flags apply to the accepted descriptor only. Whether this call itself returns at once
    // depends on the listener's own descriptor being non-blocking.
    const int fd = ::accept4(listener.fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // A connection that is found is taken off the backlog here, so a second call on the same
    // listener doesn't report it again.
    if (fd >= 0)
        ::close(fd);
    return fd < 0;
}

// Context switches so far of this process's thread with that name; -1 when
// there is none.
long ThreadSwitches(const std::string& name)
{
    // Walks the process's threads, matches each by its comm file and sums the counters in its
    // status file. The result is a running total, so callers compare two readings.
    DIR* tasks = ::opendir("/proc/self/task");
    if (tasks == nullptr)
        return -1;
    long found = -1;
    while (const dirent* entry = ::readdir(tasks)) {
        const std::string dir = std::string("/proc/self/task/") + entry->d_name;
        std::string comm;
        std::getline(std::ifstream(dir + "/comm"), comm);
        // The name asked for is cut in the same way before comparing: "varkel-talkreply" has 16
        // characters and is looked up as "varkel-talkrepl". An entry without a readable comm file
        // leaves comm empty and is passed over.
        if (comm != name.substr(0, 15))   // the kernel keeps 15 characters
            continue;
        std::ifstream status(dir + "/status");
        long total = 0;
        for (std::string line; std::getline(status, line);) {
            // The text matches both the voluntary and the nonvoluntary line of the status file, so
            // total is the sum of the two.
            if (line.find("ctxt_switches:") != std::string::npos)
                total += std::stol(line.substr(line.find(':') + 1));
        }
        // With several threads of the same name, the last one listed wins; their counts are not
        // added up.
        found = total;
    }
    ::closedir(tasks);
    return found;
}

class TalkTest : public TalkFixture {
protected:
    // Starts a raw-TCP talk to loopback that posts its codes to the fixture's notes_. A null file
    // selects the source given to the CAudioTalk constructor. A test that needs separate notes per
    // run has to call StartTalking itself.
    int32_t StartTcp(CAudioTalk& talk, uint16_t port, const char* file = nullptr)
    {
        return talk.StartTalking(camera_, "127.0.0.1", CAudioTalk::kMethodTcpDirect, port, 1, notes_.user(),
                                 &Notes::Callback, file);
    }
};

TEST_F(TalkTest, FileTalkSendsPaddedBlocksThenReportsTheEndOnce)
{
    TalkPeer peer;
    // 2,500 is not a multiple of 1,024, which forces a short last block: 2,500 - 2 * 1,024 = 452
    // bytes.
    const std::string bytes = Pattern(2500);
    TempFile file(bytes);
    CAudioTalk talk(PacedSilence());
    ASSERT_EQ(StartTcp(talk, peer.port(), file.path().c_str()), 0);
    // The stop must come after this code, because stopping earlier could cut off blocks still to
    // be sent.
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_FILE_END));
    EXPECT_TRUE(talk.IsTalking());   // the threads run until the talk is stopped
    talk.StopTalking();
    ASSERT_TRUE(peer.WaitClosedByTalker());
    // Three 1,024-byte blocks: the last holds 452 bytes of the file and 572 zeros.
    EXPECT_EQ(peer.Received(), bytes + std::string(572, '\0'));
    // Comparing the whole list, rather than looking for one code, also catches a code posted twice
    // or an unexpected extra one.
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
    EXPECT_EQ(notes_.cameras.front(), camera_);
    EXPECT_FALSE(talk.IsTalking());
}

TEST_F(TalkTest, OnlyTheLimitFrameEndsTheTalkAndOnlyOnce)
{
    const std::string limit = TalkPeer::ReplyFrame(0x2000);
    struct Case {
        const char* name;
        std::vector<std::string> chunks;   // what the camera sends, in order
    };
    // Each row holds one complete limit frame, so every run must end with the same single code.
    // The rows before it vary what surrounds that frame: other codes, the right code under a wrong
    // magic, a split after 10 bytes, and repeats.
    const Case cases[] = {
        {"limit frame", {limit}},
        {"another code first", {TalkPeer::ReplyFrame(0x1000), TalkPeer::ReplyFrame(0x0000), limit}},
        {"wrong magic first", {TalkPeer::ReplyFrame(0x2000, 0xFF00FF01), limit}},
        {"frame in two pieces", {limit.substr(0, 10), limit.substr(10)}},
        {"more after the limit frame", {limit, limit, TalkPeer::ReplyFrame(0x2000)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Notes notes;
        TalkPeer peer;
        CAudioTalk talk(PacedSilence());
        ASSERT_EQ(talk.StartTalking(camera_, "127.0.0.1", CAudioTalk::kMethodTcpDirect, peer.port(), 1, notes.user(),
                                    &Notes::Callback, nullptr),
                  0);
        // A first block received proves that the connection is up, so the peer has a current
        // connection to send on.
        ASSERT_TRUE(peer.WaitBytes(1024));
        for (const std::string& chunk : c.chunks) {
            ASSERT_TRUE(peer.Send(chunk));
            std::this_thread::sleep_for(20ms);   // lets pieces arrive apart
        }
        ASSERT_TRUE(notes.WaitCode(VARKEL_TALK_NOTIFY_CAMERA_ENDED));
        peer.CloseCurrent();   // the reader has left: no code 0 follows
        talk.StopTalking();
        EXPECT_EQ(notes.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CAMERA_ENDED}));
    }
}

TEST_F(TalkTest, ThePeerClosingReportsALostConnectionOnce)
{
    TalkPeer peer;
    CAudioTalk talk(PacedSilence());
    ASSERT_EQ(StartTcp(talk, peer.port()), 0);
    // Two full blocks have to arrive first, so the close hits a talk that is already running and
    // not one still starting.
    ASSERT_TRUE(peer.WaitBytes(2048));
    peer.CloseCurrent();
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_CONNECT_FAILED));
    talk.StopTalking();
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CONNECT_FAILED}));
}

TEST_F(TalkTest, AClosedPortFailsTheStartWithNothingRunningAndNothingPosted)
{
    CAudioTalk talk(PacedSilence());
    // A failed start is told through the return value 1 alone; the callback list must stay empty,
    // or the caller would hear of the failure twice.
    EXPECT_EQ(StartTcp(talk, varkel::test::ClosedPort()), 1);
    EXPECT_FALSE(talk.IsTalking());
    EXPECT_TRUE(notes_.Drained().empty());
}

TEST_F(TalkTest, ARawTcpModeWithoutAPortConnectsNowhere)
{
    // 0xFFFF is what the camera's talk mode reads as when it names no port.
    std::unique_ptr<varkel::test::TcpListener> at65535;
    // Without a listener on 65535 a connect to that port would normally be refused and also return
    // 1. Holding the port open is what tells "never tried" from "tried and refused".
    try {
        at65535 = std::make_unique<varkel::test::TcpListener>(0xFFFF);
    } catch (const std::runtime_error&) {
        // the port is taken on this machine: the result is still checked
    }
    for (int32_t port : {0, 0xFFFF}) {
        SCOPED_TRACE(port);
        CAudioTalk talk(PacedSilence());
        EXPECT_EQ(StartTcp(talk, static_cast<uint16_t>(port)), 1);
        EXPECT_FALSE(talk.IsTalking());
        if (at65535) {
            EXPECT_TRUE(NothingConnected(*at65535));
        }
    }
}

TEST_F(TalkTest, TheHostIsKeptWhole)
{
    // Longer than the 31 and 51 characters an older form copied.
    const std::string host = "127.0.0.1" + std::string(50, '0');
    // The host is 9 + 50 = 59 characters and no valid address, so the start fails with 1, yet
    // Host() must still return all of it. The listener shows that no shortened form was used to
    // reach loopback.
    varkel::test::TcpListener listener;
    CAudioCapture capture(PacedSilence());
    EXPECT_EQ(capture.Start(camera_, host, listener.port(), CAudioCapture::kModeTcp, 0, nullptr, ""), 1);
    EXPECT_EQ(capture.Host(), host);
    EXPECT_TRUE(NothingConnected(listener));
}

TEST_F(TalkTest, ASecondStartEndsTheFirstTalk)
{
    TalkPeer first, second;
    CAudioTalk talk(PacedSilence());
    ASSERT_EQ(StartTcp(talk, first.port()), 0);
    ASSERT_TRUE(first.WaitBytes(1024));
    // The same object is started again without a stop in between; the new start has to close the
    // first connection itself. The empty list at the end shows that neither this replacement nor a
    // plain stop posts a code.
    ASSERT_EQ(StartTcp(talk, second.port()), 0);
    EXPECT_TRUE(first.WaitClosedByTalker());
    EXPECT_TRUE(second.WaitBytes(1024));
    EXPECT_EQ(first.Connections(), 1u);
    talk.StopTalking();
    EXPECT_TRUE(second.WaitClosedByTalker());
    EXPECT_TRUE(notes_.Drained().empty());
}

TEST_F(TalkTest, TheMicrophoneIsAnAlsaFilePcmCapturedInOrder)
{
    const std::string bytes = varkel::talktest::Pattern(5 * 1024, 3);
    TempFile input(bytes);
    TalkPeer peer;
    // "talkin" appears twice on purpose: once as the device to open and once as the name that the
    // configuration text defines.
    CAudioTalk talk(CAudioCapture::AlsaMicrophone({"talkin", FilePcm("talkin", input.path())}));
    ASSERT_EQ(StartTcp(talk, peer.port()), 0);
    ASSERT_TRUE(peer.WaitBytes(bytes.size()));
    talk.StopTalking();
    // Capture goes on until the stop, so more than the five expected blocks may have arrived; only
    // the leading 5,120 bytes are compared.
    EXPECT_EQ(peer.Received().substr(0, bytes.size()), bytes);
}

TEST_F(TalkTest, AMicrophoneThatCannotOpenFailsTheStartWithNothingLeft)
{
    varkel::test::TcpListener listener;
    // The configuration defines only "other", so opening "nosuchpcm" fails. The backlog check then
    // proves an order: a start that connected before opening its source would leave a connection
    // there.
    CAudioTalk talk(CAudioCapture::AlsaMicrophone({"nosuchpcm", "pcm.other { type null }"}));
    EXPECT_EQ(StartTcp(talk, listener.port()), 1);
    EXPECT_FALSE(talk.IsTalking());
    EXPECT_TRUE(NothingConnected(listener));
    // The same object is tried again with a file path, which covers the other source that can fail
    // to open.
    EXPECT_EQ(StartTcp(talk, listener.port(), "/nonexistent/talk.raw"), 1);
    EXPECT_TRUE(NothingConnected(listener));
    EXPECT_TRUE(notes_.Drained().empty());
}

// Part of a reply frame waits for the rest on the socket: the reader sleeps
// through its 500 ms waits instead of polling every millisecond, and the
// frame completed later still counts.
TEST_F(TalkTest, APartialReplyFrameIsAwaitedWithoutSpinning)
{
    TalkPeer peer;
    CAudioTalk talk(PacedSilence());
    ASSERT_EQ(StartTcp(talk, peer.port()), 0);
    ASSERT_TRUE(peer.WaitBytes(1024));
    const std::string limit = TalkPeer::ReplyFrame(0x2000);
    ASSERT_TRUE(peer.Send(limit.substr(0, 3)));
    // Gives the reader time to notice the three bytes, so that the counting starts once it is
    // already waiting for the rest.
    std::this_thread::sleep_for(100ms);
    const long before = ThreadSwitches("varkel-talkreply");
    // -1 would mean that no thread has this name, and the difference taken below would then pass
    // without measuring anything.
    ASSERT_GE(before, 0);
    std::this_thread::sleep_for(1s);
    const long after = ThreadSwitches("varkel-talkreply");
    // About two wake-ups a second when waiting; a 1 ms poll gives ~1,000.
    EXPECT_LT(after - before, 20);
    ASSERT_TRUE(peer.Send(limit.substr(3)));
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_CAMERA_ENDED));
    peer.CloseCurrent();
    talk.StopTalking();
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CAMERA_ENDED}));
}

// A recording device that fails mid-talk ends the talk: code 0 once, and the
// camera's connection is closed (TCP) or its packets stop (RTP).
TEST_F(TalkTest, AMicrophoneThatFailsMidTalkIsReportedOnceAndClosesTheTalk)
{
    {
        SCOPED_TRACE("raw TCP");
        Notes notes;
        TalkPeer peer;
        CAudioCapture capture(FailsAfter(3));
        ASSERT_EQ(capture.Start(camera_, "127.0.0.1", peer.port(), CAudioCapture::kModeTcp, notes.user(),
                                &Notes::Callback, ""),
                  0);
        ASSERT_TRUE(notes.WaitCode(VARKEL_TALK_NOTIFY_CONNECT_FAILED));
        EXPECT_TRUE(peer.WaitClosedByTalker());
        // Exact equality means that the three blocks captured before the failure were all sent,
        // and that nothing was added after them.
        EXPECT_EQ(peer.Received(), std::string(3 * 1024, '\0'));
        capture.Stop();
        EXPECT_EQ(notes.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CONNECT_FAILED}));
    }
    {
        SCOPED_TRACE("RTP");
        Notes notes;
        RtpReceiver receiver;
        CAudioCapture capture(FailsAfter(3));
        ASSERT_EQ(capture.Start(camera_, "127.0.0.1", receiver.port(), CAudioCapture::kModeRtp, notes.user(),
                                &Notes::Callback, ""),
                  0);
        ASSERT_TRUE(notes.WaitCode(VARKEL_TALK_NOTIFY_CONNECT_FAILED));
        // UDP has no close to wait for, so this pause leaves time for any further packet to show
        // up before the count is checked.
        std::this_thread::sleep_for(200ms);
        capture.Stop();
        EXPECT_EQ(receiver.Packets().size(), 3u);
        EXPECT_EQ(notes.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CONNECT_FAILED}));
    }
}

// A file read faster than the camera takes it is held back by the full send
// queue, not cut: every byte arrives, in order, after the camera stalled.
TEST_F(TalkTest, AFileOutrunningTheCameraArrivesWhole)
{
    // The file has to be larger than the socket buffers and the send queue together, or the stall
    // would never hold the reader back. At 4,096 whole blocks it also needs no padding, so the
    // sizes must match exactly.
    const std::string bytes = varkel::talktest::Pattern(4 * 1024 * 1024, 9);
    TempFile file(bytes);
    TalkPeer peer;
    peer.PauseReading(true);
    CAudioCapture capture(PacedSilence());
    ASSERT_EQ(capture.Start(camera_, "127.0.0.1", peer.port(), CAudioCapture::kModeTcp, notes_.user(),
                            &Notes::Callback, varkel::audio::RawFileSource::Open(file.path()), true),
              0);
    ASSERT_TRUE(peer.WaitConnections(1));
    std::this_thread::sleep_for(300ms);   // the socket buffers and the queue fill
    peer.PauseReading(false);
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_FILE_END, 60s));
    // The end code doesn't prove that the peer has read everything, so the bytes are awaited
    // before the stop, which could drop what is still on its way.
    ASSERT_TRUE(peer.WaitBytes(bytes.size()));
    capture.Stop();
    const std::string received = peer.Received();
    ASSERT_EQ(received.size(), bytes.size());
    // A plain boolean check keeps a mismatch from printing two 4 MiB strings.
    EXPECT_TRUE(received == bytes);
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
}

TEST(TalkPortTest, RawTcpUsesTheModesPortAndEveryOtherMethodTheSipPort)
{
    EXPECT_EQ(CAudioTalk::TalkPort(CAudioTalk::kMethodTcpDirect, 6000), 6000);
    EXPECT_EQ(CAudioTalk::TalkPort(CAudioTalk::kMethodSipRtp, 6000), 5060);
    // 7 is neither of the named methods; it stands for any other value and must also get 5060, the
    // standard SIP port.
    EXPECT_EQ(CAudioTalk::TalkPort(7, 6000), 5060);
}

// RTP mode: one mu-law packet per 1,024-byte mono block.
void ExpectRtpFileTalk(void* camera, Notes& notes, uint32_t* ssrc)
{
    // The ASSERT macros return from this helper only, not from the calling test. On an early
    // return *ssrc is left as it was, so callers set it to 0 first.
    const std::string bytes = varkel::talktest::Pattern(3 * 1024, 5);
    TempFile file(bytes);
    RtpReceiver receiver;
    CAudioCapture capture(PacedSilence());
    ASSERT_EQ(capture.Start(camera, "127.0.0.1", receiver.port(), CAudioCapture::kModeRtp, notes.user(),
                            &Notes::Callback, file.path()),
              0);
    ASSERT_TRUE(receiver.WaitPackets(3));
    ASSERT_TRUE(notes.WaitCode(VARKEL_TALK_NOTIFY_FILE_END));
    capture.Stop();
    std::vector<RtpReceiver::Packet> packets;
    for (const auto& p : receiver.Packets()) {
        // Keeps datagrams with a full 12-byte RTP header, version 2 in the top two bits (0x80
        // under the mask 0xC0) and payload type 0, which is PCMU.
        if (p.bytes.size() >= 12 && (static_cast<uint8_t>(p.bytes[0]) & 0xC0) == 0x80 && p.payloadType() == 0)
            packets.push_back(p);   // leaves out RTCP
    }
    ASSERT_EQ(packets.size(), 3u);
    std::string expected = bytes;
    // Two bytes of 16-bit audio become one mu-law byte, so the 3,072 bytes shrink to 1,536 at the
    // front of the string. Its size stays the same and what follows is not used: for i = 2 the
    // slice covers bytes 1,024 to 1,535.
    varkel::g711::MuLawInPlace(reinterpret_cast<uint8_t*>(expected.data()), expected.size());
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packets[i].bytes.size(), 12u + 512u);
        // Timestamps count samples from 0, giving 0, 512 and 1,024. Sequence numbers may start
        // anywhere, and the cast below lets them wrap from 65535 to 0.
        EXPECT_EQ(packets[i].timestamp(), 512u * i);
        EXPECT_EQ(packets[i].sequence(), static_cast<uint16_t>(packets[0].sequence() + i));
        EXPECT_EQ(packets[i].ssrc(), packets[0].ssrc());
        EXPECT_EQ(packets[i].payload(), expected.substr(512 * i, 512));
    }
    *ssrc = packets[0].ssrc();
    // No reply reader in RTP mode, so never a lost-connection code.
    EXPECT_EQ(notes.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
}

TEST_F(TalkTest, RtpModeSendsPcmuPacketsWithTimestampsAdvancingBySamples)
{
    uint32_t ssrc = 0;
    ExpectRtpFileTalk(camera_, notes_, &ssrc);
}

// Runs only in the child process started below, with "SSRC" set.
TEST_F(TalkTest, RtpSsrcChild)
{
    const char* wanted = std::getenv("SSRC");
    // This test has to come before std::stoul, which must not be given a null pointer.
    if (wanted == nullptr)
        VARKEL_GTEST_ELSEWHERE("in a child process with SSRC set");
    uint32_t ssrc = 0;
    ExpectRtpFileTalk(camera_, notes_, &ssrc);
    // std::stoul reads decimal here, so the parent has to pass the number in decimal and within 32
    // bits.
    EXPECT_EQ(ssrc, std::stoul(wanted));
}

TEST_F(TalkTest, TheEnvironmentsSsrcNamesTheSynchronisationSource)
{
    char self[4096] = {};
    // readlink adds no terminator; the zeroed buffer and the byte held back by sizeof self - 1
    // supply it.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // Going through env in a new process sets SSRC for the child alone and leaves this process's
    // environment untouched. --gtest_brief=0 keeps the per-test OK line, which is checked below,
    // in the output.
    const auto run = ChildProcess::Run({"/usr/bin/env", "SSRC=3735928559", self,
                                        "--gtest_filter=TalkTest.RtpSsrcChild", "--gtest_brief=0"},
                                       std::chrono::seconds(60));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Exit code 0 is not enough, since a skipped test or a filter that matches nothing can also
    // give it. The OK line shows that the child's test really ran.
    EXPECT_NE(run.out.find("[       OK ] TalkTest.RtpSsrcChild"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("SKIPPED"), std::string::npos) << run.out;
}

// Stop and destruction races (run under TSan too).
TEST_F(TalkTest, TheCallbackStopsTheTalkWhileItsOwnerStopsAndDeletesIt)
{
    TalkPeer peer;
    TempFile file(Pattern(1024));
    auto talk = std::make_unique<CAudioTalk>(PacedSilence());
    std::atomic<bool> stoppedInCallback{false};
    CAudioTalk* raw = talk.get();
    {
        // The hook is set under the notes' mutex and before the start, so it is in place for the
        // first code.
        std::lock_guard<std::mutex> lock(notes_.mu);
        notes_.onCode = [&](int32_t) {
            // This stop is made from inside the notification, so StopTalking must not wait for
            // that same callback to return; doing so would deadlock.
            raw->StopTalking();
            stoppedInCallback = true;
        };
    }
    ASSERT_EQ(StartTcp(*talk, peer.port(), file.path().c_str()), 0);
    // The hook uses raw and a local flag by reference. The object may be deleted only after the
    // flag shows that the call through raw has returned.
    ASSERT_TRUE(varkel::nettest::WaitUntil([&] { return stoppedInCallback.load(); }));
    talk->StopTalking();
    talk.reset();
    EXPECT_TRUE(peer.WaitClosedByTalker());
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_FILE_END}));
}

TEST_F(TalkTest, ConcurrentStopsAndRestartsLeaveNothingRunning)
{
    TalkPeer peer;
    CAudioTalk talk(PacedSilence());
    std::atomic<bool> done{false};
    std::vector<std::thread> stoppers;
    for (int i = 0; i < 2; ++i) {
        // Two threads keep stopping while the main thread starts 20 times, so a stop can land at
        // any point of a start. Each start must still return 0, even if its talk is ended straight
        // away.
        stoppers.emplace_back([&] {
            while (!done)
                talk.StopTalking();
        });
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(StartTcp(talk, peer.port()), 0);
    done = true;
    for (auto& t : stoppers)
        t.join();
    // The stoppers may have left before the last start finished, so one more stop is needed before
    // checking that nothing runs.
    talk.StopTalking();
    EXPECT_FALSE(talk.IsTalking());
    // All 20 connections must exist before they are checked by index; each has to be closed,
    // including those replaced or stopped early.
    ASSERT_TRUE(peer.WaitConnections(20));
    for (size_t i = 0; i < 20; ++i)
        EXPECT_TRUE(peer.WaitClosedByTalker(i)) << i;
}

TEST_F(TalkTest, StopEndsASendThatTheCameraStalls)
{
    TalkPeer peer;
    // Reading is paused before the start, so the peer takes nothing in and the talker's sends can
    // back up.
    peer.PauseReading(true);
    CAudioTalk talk(FloodingSilence());
    ASSERT_EQ(StartTcp(talk, peer.port()), 0);
    ASSERT_TRUE(peer.WaitConnections(1));
    std::this_thread::sleep_for(100ms);   // lets the socket buffers fill
    talk.StopTalking();
    EXPECT_FALSE(talk.IsTalking());
    // Reading resumes only after StopTalking has returned, so the stop can't have been helped by
    // the camera draining data. The peer then has to read through what is buffered to see the
    // close.
    peer.PauseReading(false);
    EXPECT_TRUE(peer.WaitClosedByTalker());
}

} // namespace
