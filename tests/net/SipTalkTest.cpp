// SIP talk end to end on loopback: SIPp plays the camera's SIP side from the
// scenario files in tests/net/sip, a raw UDP socket covers what a scenario
// cannot (ignored INVITEs, forged answers), and the camera's audio port is an
// RTP receiver owned by the test.
#include "CAudioTalk.h"
#include "CSipAgent.h"
#include "NetTestSupport.h"
#include "RtpReceiver.h"
#include "SipPeers.h"
#include "TalkTestSupport.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using namespace varkel::talktest;
using varkel::siptest::Header;
using varkel::siptest::Method;
using varkel::siptest::RawSipPeer;
using varkel::siptest::ResponseTo;
using varkel::siptest::SippCamera;
using varkel::test::RtpReceiver;

// RTP data packets only (the session's RTCP goes to the next port anyway).
std::vector<RtpReceiver::Packet> MediaPackets(const RtpReceiver& receiver)
{
    std::vector<RtpReceiver::Packet> packets;
    for (const auto& p : receiver.Packets()) {
        if (p.bytes.size() >= 12 && (static_cast<uint8_t>(p.bytes[0]) & 0xC0) == 0x80 && p.payloadType() == 0)
            packets.push_back(p);
    }
    return packets;
}

// One talk stream: payload type 0, one synchronisation source, timestamps
// from 0 advancing by the 512 samples of each block.
void ExpectOneStreamFromTheStart(const std::vector<RtpReceiver::Packet>& packets)
{
    ASSERT_FALSE(packets.empty());
    for (size_t i = 0; i < packets.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(packets[i].payloadType(), 0);
        EXPECT_EQ(packets[i].ssrc(), packets[0].ssrc());
        EXPECT_EQ(packets[i].timestamp(), 512u * i);
        EXPECT_EQ(packets[i].bytes.size(), 12u + 512u);
    }
}

std::string Sdp(uint16_t audioPort)
{
    return "v=0\r\no=cam 1 1 IN IP4 127.0.0.1\r\ns=talk\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\nm=audio " +
           std::to_string(audioPort) + " RTP/AVP 0\r\n";
}

// A request of the camera's side in the call that `answer` (to `invite`)
// set up, sent from port; body and its Content-Length text as given.
std::string CameraRequest(const std::string& method, int cseq, const std::string& invite, const std::string& answer,
                          uint16_t port, const std::string& callId, const std::string& body = {},
                          const std::string& length = "0")
{
    return method + " sip:pelmo@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + std::to_string(port) +
           ";branch=z9hG4bK" + method + std::to_string(cseq) + "\r\nFrom: " + Header(answer, "To") + "\r\nTo: " +
           Header(invite, "From") + "\r\nCall-ID: " + callId + "\r\nCSeq: " + std::to_string(cseq) + " " + method +
           "\r\nContact: <sip:cam@127.0.0.1:" + std::to_string(port) + ">\r\n" +
           (body.empty() ? "" : "Content-Type: application/sdp\r\n") + "Content-Length: " + length + "\r\n\r\n" +
           body;
}

// A SIPp camera that the test steps on (SippCamera::Step), with its audio
// port and the new port that the answer in its last ACK names.
struct SteppedCamera {
    explicit SteppedCamera(const std::string& scenario)
        : sipp(scenario, {{"rtpport", std::to_string(receiver.port())}, {"newport", std::to_string(moved.port())}})
    {
    }
    RtpReceiver receiver;
    RtpReceiver moved;
    SippCamera sipp;
};

class SipTalkTest : public TalkFixture {
protected:
    int32_t Call(CAudioTalk& talk, uint16_t port)
    {
        return talk.StartTalking(camera_, "127.0.0.1", CAudioTalk::kMethodSipRtp, port, 0, notes_.user(),
                                 &Notes::Callback, nullptr);
    }

    // Calls the stepped camera; the call's Call-ID once the start has
    // returned, empty when the call did not start.
    std::string StartStepped(CAudioTalk& talk, SteppedCamera& camera)
    {
        EXPECT_EQ(Call(talk, camera.sipp.port()), 0) << camera.sipp.Log();
        const auto callId = camera.sipp.WaitMarker(".call");
        EXPECT_TRUE(callId.has_value()) << camera.sipp.Log();
        return callId ? callId->substr(0, callId->find('\n')) : std::string();
    }

    // The camera's last ACK answered with the new port: the kit hung up,
    // told the camera's end once, and sent not one packet there.
    void ExpectHungUpOnTheNewPort(CAudioTalk& talk, SteppedCamera& camera)
    {
        ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_CAMERA_ENDED)) << camera.sipp.Log();
        EXPECT_FALSE(talk.IsTalking());
        EXPECT_EQ(camera.sipp.Finish(), 0) << camera.sipp.Log();   // the BYE came and was answered
        talk.StopTalking();
        EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CAMERA_ENDED}));
        EXPECT_EQ(MediaPackets(camera.moved).size(), 0u);
        ExpectOneStreamFromTheStart(MediaPackets(camera.receiver));
    }

    // One call to the raw peer: `ignored` INVITEs pass unanswered, then a
    // 200 (with extra header lines) names audioPort. Empty fields when a step
    // did not happen.
    struct RawCall {
        std::vector<std::string> invites;
        std::string answer;
        std::string ack;
        sockaddr_in agent{};
        int32_t result = -1;
    };
    RawCall AnswerRaw(CAudioTalk& talk, RawSipPeer& peer, uint16_t audioPort, int ignored = 0,
                      const std::string& extra = {})
    {
        RawCall call;
        auto started = std::async(std::launch::async, [&] { return Call(talk, peer.port()); });
        while (static_cast<int>(call.invites.size()) <= ignored) {
            const auto invite = peer.Receive(3s, &call.agent);
            if (!invite)
                break;
            call.invites.push_back(*invite);
        }
        if (static_cast<int>(call.invites.size()) <= ignored) {
            ADD_FAILURE() << "no INVITE";
            return call;
        }
        call.answer = ResponseTo(call.invites.back(), "200 OK", "cam1", extra, Sdp(audioPort));
        peer.SendTo(call.answer, call.agent);
        call.result = started.get();
        if (const auto ack = NextAfterInvites(peer, call.invites))
            call.ack = *ack;
        return call;
    }

    // The next message that is not one of the call's INVITEs again: a
    // loaded machine may answer after the agent has sent it a second time.
    static std::optional<std::string> NextAfterInvites(RawSipPeer& peer, const std::vector<std::string>& invites)
    {
        for (;;) {
            auto message = peer.Receive(3s);
            if (!message || std::find(invites.begin(), invites.end(), *message) == invites.end())
                return message;
        }
    }
};

TEST_F(SipTalkTest, RingingStartsTheTalkTheAnswerStartsRtpToItsPortAndStopSaysBye)
{
    RtpReceiver receiver;
    SippCamera sipp("answer.xml", {{"rtpport", std::to_string(receiver.port())}});
    CAudioTalk talk(PacedSilence());
    ASSERT_EQ(Call(talk, sipp.port()), 0) << sipp.Log();
    // RTP goes to the camera's host at the answer's port, not to the SDP's
    // connection address.
    ASSERT_TRUE(receiver.WaitPackets(4)) << sipp.Log();
    EXPECT_TRUE(talk.IsTalking());
    talk.StopTalking();
    EXPECT_FALSE(talk.IsTalking());
    ExpectOneStreamFromTheStart(MediaPackets(receiver));
    // SIPp checked the INVITE and saw the ACK and the BYE.
    EXPECT_EQ(sipp.Finish(), 0) << sipp.Log();
    EXPECT_TRUE(notes_.Drained().empty());
}

TEST_F(SipTalkTest, ABusyCameraFailsTheStartAtOnce)
{
    SippCamera sipp("busy.xml", {});
    CAudioTalk talk(PacedSilence());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call(talk, sipp.port()), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
    EXPECT_FALSE(talk.IsTalking());
    EXPECT_EQ(sipp.Finish(), 0) << sipp.Log();   // the 486 was acknowledged
    EXPECT_TRUE(notes_.Drained().empty());
}

TEST_F(SipTalkTest, StopWhileRingingCancelsAndAcknowledgesThe487)
{
    SippCamera sipp("ring_cancel.xml", {});
    CAudioTalk talk(PacedSilence());
    // The camera never answers: the 180 alone makes the start succeed.
    ASSERT_EQ(Call(talk, sipp.port()), 0) << sipp.Log();
    EXPECT_FALSE(talk.IsTalking());
    talk.StopTalking();
    EXPECT_EQ(sipp.Finish(), 0) << sipp.Log();
    EXPECT_TRUE(notes_.Drained().empty());
}

TEST_F(SipTalkTest, TheCamerasByeStopsTheSendingAndIsPostedOnce)
{
    RtpReceiver receiver;
    SippCamera sipp("answer_then_bye.xml", {{"rtpport", std::to_string(receiver.port())}});
    CAudioTalk talk(PacedSilence());
    ASSERT_EQ(Call(talk, sipp.port()), 0) << sipp.Log();
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_CAMERA_ENDED)) << sipp.Log();
    EXPECT_FALSE(talk.IsTalking());
    EXPECT_EQ(sipp.Finish(), 0) << sipp.Log();   // the BYE was answered
    talk.StopTalking();
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CAMERA_ENDED}));
}

// A re-INVITE without SDP gets the kit's offer in the 200, and the camera
// answers in its ACK, which the kit holds to the call's audio as it holds an
// offer: an answer that keeps the port changes nothing, the audio goes on to
// it from the same stream; one that names a new port ends the call with the
// kit's BYE, told once as the camera's end, and no audio goes to the new
// port.
TEST_F(SipTalkTest, AnAnswerInTheAckKeepsTheAudioOrEndsTheCall)
{
    SteppedCamera camera("reinvite_without_sdp.xml");
    CAudioTalk talk(PacedSilence());
    const std::string id = StartStepped(talk, camera);
    ASSERT_FALSE(id.empty());
    camera.sipp.Step(id);

    // The same port: the camera's OPTIONS after the ACK was answered.
    ASSERT_TRUE(camera.sipp.WaitMarker(".1").has_value()) << camera.sipp.Log();
    const size_t before = MediaPackets(camera.receiver).size();
    ASSERT_TRUE(camera.receiver.WaitPackets(before + 3)) << before;
    EXPECT_TRUE(talk.IsTalking());
    EXPECT_TRUE(notes_.Drained().empty());

    // A new port.
    camera.sipp.Step(id);
    ExpectHungUpOnTheNewPort(talk, camera);
}

// One re-INVITE at a time: a second one while the first's 200 waits for its
// ACK is refused with 500 and a Retry-After of 0 to 10 s (SIPp checks both),
// and the first stays the one its ACK answers: that answer names a new port,
// so the kit hangs up, and not one packet goes to the new port.
TEST_F(SipTalkTest, AReInviteWhileAnotherAwaitsItsAckIsRefusedAndTheFirstAcksAnswerHolds)
{
    SteppedCamera camera("reinvite_while_pending.xml");
    CAudioTalk talk(PacedSilence());
    const std::string id = StartStepped(talk, camera);
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(camera.receiver.WaitPackets(2)) << camera.sipp.Log();
    camera.sipp.Step(id);
    ExpectHungUpOnTheNewPort(talk, camera);
}

// After a ringing start, an end on the camera's side or an answer that
// cannot carry audio is posted once; the call is acknowledged or hung up.
struct LateEnd {
    const char* name;
    const char* scenario;
    const char* rtpPort;
    int32_t code;
};

class SipLateEndTest : public SipTalkTest, public ::testing::WithParamInterface<LateEnd> {};

TEST_P(SipLateEndTest, IsPostedOnceAndLeavesNothingSending)
{
    const LateEnd& c = GetParam();
    SippCamera sipp(c.scenario, {{"rtpport", c.rtpPort}});
    CAudioTalk talk(PacedSilence());
    ASSERT_EQ(Call(talk, sipp.port()), 0) << sipp.Log();
    ASSERT_TRUE(notes_.WaitCode(c.code)) << sipp.Log();
    EXPECT_FALSE(talk.IsTalking());
    EXPECT_EQ(sipp.Finish(), 0) << sipp.Log();
    talk.StopTalking();
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{c.code}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SipLateEndTest,
    ::testing::Values(LateEnd{"DeclinedAfterRinging", "ring_then_fail.xml", "0", VARKEL_TALK_NOTIFY_CAMERA_ENDED},
                      LateEnd{"AnswerWithoutSdp", "answer_without_sdp.xml", "0", VARKEL_TALK_NOTIFY_CONNECT_FAILED},
                      LateEnd{"AnswerWithPortZero", "answer.xml", "0", VARKEL_TALK_NOTIFY_CONNECT_FAILED},
                      LateEnd{"AnswerWithPortBeyondRange", "answer.xml", "70000",
                              VARKEL_TALK_NOTIFY_CONNECT_FAILED}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SipTalkTest, AnIgnoredInviteIsRetransmittedAndItsAnswerStartsTheTalk)
{
    RawSipPeer peer;
    RtpReceiver receiver;
    CAudioTalk talk(PacedSilence());
    const RawCall call = AnswerRaw(talk, peer, receiver.port(), 1);
    ASSERT_EQ(call.invites.size(), 2u);
    EXPECT_EQ(Method(call.invites[0]), "INVITE");
    EXPECT_EQ(call.invites[1], call.invites[0]);   // Timer A
    ASSERT_EQ(call.result, 0);
    EXPECT_EQ(Method(call.ack), "ACK");
    EXPECT_NE(Header(call.ack, "To").find("tag=cam1"), std::string::npos) << call.ack;
    ASSERT_TRUE(receiver.WaitPackets(2));
    talk.StopTalking();
    const auto bye = peer.Receive(3s);
    ASSERT_TRUE(bye.has_value());
    EXPECT_EQ(Method(*bye), "BYE");
}

// SIPp takes the ACK of a repeated 200 for a repeated ACK and answers it
// again without end, so the raw fixture repeats the answer.
TEST_F(SipTalkTest, ARepeatedAnswerIsAcknowledgedAgainAndStartsOneCapture)
{
    RawSipPeer peer;
    RtpReceiver receiver;
    CAudioTalk talk(PacedSilence());
    const RawCall call = AnswerRaw(talk, peer, receiver.port(), 0, "Contact: <sip:cam@127.0.0.1>\r\n");
    ASSERT_EQ(call.result, 0);
    const std::string& invite = call.invites.at(0);
    const std::string& answer = call.answer;
    const sockaddr_in& agent = call.agent;
    EXPECT_EQ(call.ack.substr(0, call.ack.find("\r\n")), "ACK sip:cam@127.0.0.1 SIP/2.0");   // the camera's Contact
    ASSERT_TRUE(receiver.WaitPackets(2));
    peer.SendTo(answer, agent);
    const auto again = NextAfterInvites(peer, call.invites);
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(*again, call.ack);
    // The camera hangs up: its BYE is answered, and only then are the
    // packets counted, so a second capture would have shown by now.
    std::string bye = "BYE sip:pelmo@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" + std::to_string(peer.port()) +
                      ";branch=z9hG4bKbye1\r\nFrom: " + Header(answer, "To") + "\r\nTo: " + Header(invite, "From") +
                      "\r\nCall-ID: " + Header(invite, "Call-ID") + "\r\nCSeq: 1 BYE\r\nContent-Length: 0\r\n\r\n";
    peer.SendTo(bye, agent);
    const auto ok = peer.Receive(3s);
    ASSERT_TRUE(ok.has_value());
    EXPECT_EQ(ok->substr(0, ok->find("\r\n")), "SIP/2.0 200 OK");
    EXPECT_EQ(Header(*ok, "CSeq"), "1 BYE");
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_CAMERA_ENDED));
    EXPECT_FALSE(talk.IsTalking());
    ExpectOneStreamFromTheStart(MediaPackets(receiver));
    talk.StopTalking();
    EXPECT_FALSE(peer.Receive(0ms).has_value());   // nothing more: the call had ended
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CAMERA_ENDED}));
}

// Requests of the call other than BYE get the agent's own answer; a request
// of another call is dropped.
TEST_F(SipTalkTest, OtherRequestsOfTheCallAreAnsweredAndStrangersDropped)
{
    RawSipPeer peer;
    RtpReceiver receiver;
    CAudioTalk talk(PacedSilence());
    const RawCall call = AnswerRaw(talk, peer, receiver.port());
    ASSERT_EQ(call.result, 0);
    ASSERT_EQ(Method(call.ack), "ACK");
    const std::string& invite = call.invites.at(0);
    const std::string& answer = call.answer;
    const sockaddr_in& agent = call.agent;
    const auto request = [&](const std::string& method, const std::string& callId, int cseq) {
        return CameraRequest(method, cseq, invite, answer, peer.port(), callId);
    };
    const std::string callId = Header(invite, "Call-ID");
    struct Case {
        std::string method;
        std::string callId;
        const char* status;   // null: dropped
    };
    const Case cases[] = {{"BYE", "other-call", nullptr}, {"OPTIONS", callId, "SIP/2.0 200 OK"},
                          {"INFO", callId, "SIP/2.0 501 Not Implemented"}, {"INVITE", callId, "SIP/2.0 200 OK"}};
    int cseq = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.callId);
        peer.SendTo(request(c.method, c.callId, cseq), agent);
        if (c.status == nullptr) {
            // A marker that is answered shows the dropped one got no answer.
            peer.SendTo(request("OPTIONS", callId, 100 + cseq), agent);
            const auto reply = peer.Receive(3s);
            ASSERT_TRUE(reply.has_value());
            EXPECT_EQ(Header(*reply, "CSeq"), std::to_string(100 + cseq) + " OPTIONS");
        } else {
            const auto reply = peer.Receive(3s);
            ASSERT_TRUE(reply.has_value());
            EXPECT_EQ(reply->substr(0, reply->find("\r\n")), c.status);
            EXPECT_EQ(Header(*reply, "CSeq"), std::to_string(cseq) + " " + c.method);
            if (c.method == "INVITE")
                peer.SendTo(request("ACK", callId, cseq), agent);   // else its 200 comes again
        }
        ++cseq;
    }
    EXPECT_TRUE(talk.IsTalking());
    talk.StopTalking();
    const auto bye = peer.Receive(3s);
    ASSERT_TRUE(bye.has_value());
    EXPECT_EQ(Method(*bye), "BYE");
    EXPECT_TRUE(notes_.Drained().empty());
}

// Timer A from the INVITE that went out: +500 ms, then +1,000 ms. The event
// thread already waits when the INVITE is sent, so it must take the new timer.
TEST_F(SipTalkTest, TheInviteIsRepeatedAtTimerAIntervalsFromItsSending)
{
    RawSipPeer peer;
    CAudioTalk talk(PacedSilence());
    auto started = std::async(std::launch::async, [&] { return Call(talk, peer.port()); });
    sockaddr_in agent{};
    std::vector<std::chrono::steady_clock::time_point> arrivals;
    std::string first;
    for (int i = 0; i < 3; ++i) {
        const auto invite = peer.Receive(3s, &agent);
        ASSERT_TRUE(invite.has_value()) << i;
        arrivals.push_back(std::chrono::steady_clock::now());
        if (i == 0)
            first = *invite;
        EXPECT_EQ(*invite, first);
    }
    peer.SendTo(ResponseTo(first, "486 Busy Here", "cam1"), agent);
    EXPECT_EQ(started.get(), 1);
    const auto gapMs = [&](size_t i) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i] - arrivals[i - 1]).count();
    };
    EXPECT_NEAR(gapMs(1), CSipAgent::kT1Ms, 150);
    EXPECT_NEAR(gapMs(2), 2 * CSipAgent::kT1Ms, 150);
}

// The audio is opened before the camera is called: a microphone or file
// that cannot open fails the start at once, and the camera never rings.
TEST_F(SipTalkTest, AudioThatCannotOpenFailsBeforeTheInvite)
{
    struct Case {
        const char* name;
        CAudioCapture::Microphone microphone;
        const char* file;
    };
    const Case cases[] = {
        {"no recording device", CAudioCapture::AlsaMicrophone({"nosuchpcm", "pcm.other { type null }"}), nullptr},
        {"no such file", PacedSilence(), "/nonexistent/talk.raw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawSipPeer peer;
        CAudioTalk talk(c.microphone);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(talk.StartTalking(camera_, "127.0.0.1", CAudioTalk::kMethodSipRtp, peer.port(), 0, notes_.user(),
                                    &Notes::Callback, c.file),
                  1);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
        EXPECT_FALSE(talk.IsTalking());
        EXPECT_FALSE(peer.Receive(300ms).has_value());   // nothing was sent to the camera
    }
    EXPECT_TRUE(notes_.Drained().empty());
}

// A stop from another thread while the start waits for the camera's answer
// is not held up by the start: it hangs up, and the start gives 1 at once.
TEST_F(SipTalkTest, AStopEndsAStartThatWaitsForTheAnswer)
{
    RawSipPeer peer;
    CAudioTalk talk(PacedSilence());
    const auto begin = std::chrono::steady_clock::now();
    auto started = std::async(std::launch::async, [&] { return Call(talk, peer.port()); });
    ASSERT_TRUE(peer.Receive(3s).has_value());
    talk.StopTalking();
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_EQ(started.get(), 1);
    EXPECT_LT(stopped - begin, 2s);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 2s);
    EXPECT_FALSE(talk.IsTalking());
    EXPECT_TRUE(notes_.Drained().empty());
}

// In a confirmed call the camera may offer the session anew: an offer that
// keeps the call's PCMU audio where it goes (or no offer) gets 200, every
// offered line answered in its place (others refused with port 0, recvonly
// audio answered sendonly, the version raised when the answer changes);
// anything else gets 488, and the call goes on sending to where it did
// either way. A request whose Content-Length runs past its datagram (or
// that ends before its empty line) gets 400 and is not acted on: a cut BYE
// ends nothing.
TEST_F(SipTalkTest, ReInvitesAreAnsweredAndACutRequestIsRefusedWhileTheCallGoesOn)
{
    RawSipPeer peer;
    RtpReceiver receiver;
    CAudioTalk talk(PacedSilence());
    const RawCall call = AnswerRaw(talk, peer, receiver.port());
    ASSERT_EQ(call.result, 0);
    ASSERT_EQ(Method(call.ack), "ACK");
    const std::string& invite = call.invites.at(0);
    const sockaddr_in& agent = call.agent;
    const auto request = [&](const std::string& method, int cseq, const std::string& body,
                             const std::string& length) {
        return CameraRequest(method, cseq, invite, call.answer, peer.port(), Header(invite, "Call-ID"), body, length);
    };
    const auto reInvite = [&](int cseq, const std::string& body) {
        return request("INVITE", cseq, body, std::to_string(body.size()));
    };
    // A BYE whose datagram ends right after a Content-Length of 10, with or
    // without a Content-Type before it: no empty line, no body.
    const auto cutBeforeEmptyLine = [&](int cseq, bool typed) {
        std::string bye = request("BYE", cseq, "", "10");
        bye.resize(bye.size() - 2);
        if (typed)
            bye.insert(bye.find("Content-Length"), "Content-Type: application/sdp\r\n");
        return bye;
    };
    const std::string port = std::to_string(receiver.port());
    const auto offer = [](const std::string& session, const std::string& media) {
        return "v=0\r\no=cam 1 9 IN IP4 127.0.0.1\r\ns=talk\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n" + session + media;
    };
    const std::string pcmuOffer = Sdp(receiver.port());
    const std::string audio = CSipAgent::kAudioMedia;
    const std::string refusedVideo = "m=video 0 RTP/AVP 96\r\n";
    const auto audioOffer = [&](const std::string& session, const std::string& media) {
        return offer(session, "m=audio " + port + " RTP/AVP 0\r\n" + media);
    };
    struct Case {
        const char* name;
        std::string message;
        const char* status;
        std::optional<std::string> media;   // the answer's media lines; none: no SDP
        int version;                        // the answer's session version
    };
    const Case cases[] = {
        {"PCMU offer", reInvite(2, pcmuOffer), "SIP/2.0 200 OK", audio, 0},
        {"PCMA only", reInvite(3, offer("", "m=audio " + port + " RTP/AVP 8\r\n")),
         "SIP/2.0 488 Not Acceptable Here", std::nullopt, 0},
        {"audio refused", reInvite(4, offer("", "m=audio 0 RTP/AVP 0\r\n")), "SIP/2.0 488 Not Acceptable Here",
         std::nullopt, 0},
        {"no offer", request("INVITE", 5, "", "0"), "SIP/2.0 200 OK", audio, 0},
        {"audio and video",
         reInvite(6, offer("", "m=audio " + port + " RTP/AVP 0 8\r\nm=video 5004 RTP/AVP 96 97\r\n"
                               "a=rtpmap:96 H264/90000\r\n")),
         "SIP/2.0 200 OK", audio + "m=video 0 RTP/AVP 96 97\r\n", 1},
        {"video first", reInvite(7, offer("", "m=video 5004 RTP/AVP 96\r\nm=audio " + port + " RTP/AVP 0\r\n")),
         "SIP/2.0 200 OK", refusedVideo + audio, 2},
        {"audio recvonly", reInvite(8, audioOffer("", "a=recvonly\r\n")), "SIP/2.0 200 OK",
         audio + "a=sendonly\r\n", 3},
        {"session recvonly", reInvite(9, audioOffer("a=recvonly\r\n", "")), "SIP/2.0 200 OK",
         audio + "a=sendonly\r\n", 3},
        {"audio sendrecv", reInvite(10, audioOffer("a=recvonly\r\n", "a=sendrecv\r\n")), "SIP/2.0 200 OK", audio,
         4},
        {"audio sendonly", reInvite(11, audioOffer("", "a=sendonly\r\n")), "SIP/2.0 488 Not Acceptable Here",
         std::nullopt, 0},
        {"audio inactive", reInvite(12, audioOffer("a=inactive\r\n", "")), "SIP/2.0 488 Not Acceptable Here",
         std::nullopt, 0},
        {"new audio port", reInvite(13, Sdp(static_cast<uint16_t>(receiver.port() + 2))),
         "SIP/2.0 488 Not Acceptable Here", std::nullopt, 0},
        {"new audio address", reInvite(14, audioOffer("", "c=IN IP4 127.0.0.2\r\n")),
         "SIP/2.0 488 Not Acceptable Here", std::nullopt, 0},
        {"BYE longer than its datagram", request("BYE", 15, "", "500"), "SIP/2.0 400 Bad Request", std::nullopt,
         0},
        {"BYE cut before its empty line", cutBeforeEmptyLine(16, false), "SIP/2.0 400 Bad Request", std::nullopt,
         0},
        {"typed BYE cut before its empty line", cutBeforeEmptyLine(17, true), "SIP/2.0 400 Bad Request",
         std::nullopt, 0},
        {"re-INVITE cut short", request("INVITE", 18, pcmuOffer, std::to_string(pcmuOffer.size() + 40)),
         "SIP/2.0 400 Bad Request", std::nullopt, 0},
    };
    const std::string ourOffer = CSipAgent::OfferSdp("127.0.0.1");
    const std::string ourSession = ourOffer.substr(0, ourOffer.find("m="));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer.SendTo(c.message, agent);
        const auto reply = peer.Receive(3s);
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->substr(0, reply->find("\r\n")), c.status);
        EXPECT_EQ(Header(*reply, "CSeq"), Header(c.message, "CSeq"));
        if (c.media) {
            EXPECT_EQ(Header(*reply, "Content-Type"), "application/sdp");
            std::string expected = ourSession;
            expected.replace(expected.find(" 0 0 IN"), 7, " 0 " + std::to_string(c.version) + " IN");
            EXPECT_EQ(reply->substr(reply->find("\r\n\r\n") + 4), expected + *c.media);
            EXPECT_NE(Header(*reply, "Contact").find("sip:pelmo@127.0.0.1:"), std::string::npos) << *reply;
            peer.SendTo(request("ACK", std::stoi(Header(c.message, "CSeq")), "", "0"), agent);
        } else {
            EXPECT_EQ(reply->find("m=audio"), std::string::npos) << *reply;
        }
        // The call goes on: packets keep coming to the answer's port, nothing is posted.
        const size_t before = MediaPackets(receiver).size();
        ASSERT_TRUE(receiver.WaitPackets(before + 2)) << before;
        EXPECT_TRUE(talk.IsTalking());
    }
    EXPECT_TRUE(notes_.Drained().empty());
    talk.StopTalking();
    const auto bye = peer.Receive(3s);
    ASSERT_TRUE(bye.has_value());
    EXPECT_EQ(Method(*bye), "BYE");
    ExpectOneStreamFromTheStart(MediaPackets(receiver));
}

// The camera's answer in the ACK of a 200 that carried the kit's offer (its
// re-INVITE had none) is held to the call's audio as an offer is: kept
// where it goes and heard, the call goes on sending there; anything else
// cannot be refused as an offer is, so the kit hangs up and tells the
// camera's end. An ACK without a body, or one after a re-INVITE that
// carried the offer itself, answers nothing.
struct AckAnswer {
    const char* name;
    bool offerInInvite;                   // the re-INVITE carried the camera's offer
    std::string (*body)(uint16_t port);   // the ACK's body for the call's audio port
    bool ends;                            // the kit hangs up
};

void PrintTo(const AckAnswer& c, std::ostream* os)
{
    *os << c.name;
}

class SipAckAnswerTest : public SipTalkTest, public ::testing::WithParamInterface<AckAnswer> {};

TEST_P(SipAckAnswerTest, KeepsTheCallsAudioOrEndsTheCall)
{
    const AckAnswer& c = GetParam();
    RawSipPeer peer;
    RtpReceiver receiver;
    CAudioTalk talk(PacedSilence());
    const RawCall call = AnswerRaw(talk, peer, receiver.port());
    ASSERT_EQ(call.result, 0);
    ASSERT_EQ(Method(call.ack), "ACK");
    ASSERT_TRUE(receiver.WaitPackets(2));   // the audio goes to the answer's port
    const std::string& invite = call.invites.at(0);
    const auto request = [&](const std::string& method, int cseq, const std::string& body) {
        return CameraRequest(method, cseq, invite, call.answer, peer.port(), Header(invite, "Call-ID"), body,
                             std::to_string(body.size()));
    };
    peer.SendTo(request("INVITE", 2, c.offerInInvite ? Sdp(receiver.port()) : ""), call.agent);
    const auto ok = peer.Receive(3s);
    ASSERT_TRUE(ok.has_value());
    ASSERT_EQ(ok->substr(0, ok->find("\r\n")), "SIP/2.0 200 OK");
    EXPECT_EQ(ok->substr(ok->find("\r\n\r\n") + 4), CSipAgent::OfferSdp("127.0.0.1"));
    peer.SendTo(request("ACK", 2, c.body(receiver.port())), call.agent);
    // Answered once the ACK before it was taken.
    peer.SendTo(request("OPTIONS", 3, ""), call.agent);
    auto next = peer.Receive(3s);
    ASSERT_TRUE(next.has_value());
    if (c.ends) {
        ASSERT_EQ(Method(*next), "BYE") << *next;
        EXPECT_EQ(Header(*next, "Call-ID"), Header(invite, "Call-ID"));
        peer.SendTo(ResponseTo(*next, "200 OK", {}), call.agent);
        ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_CAMERA_ENDED));
        EXPECT_FALSE(talk.IsTalking());
        next = peer.Receive(3s);
        ASSERT_TRUE(next.has_value());
    }
    EXPECT_EQ(next->substr(0, next->find("\r\n")), "SIP/2.0 200 OK");
    EXPECT_EQ(Header(*next, "CSeq"), "3 OPTIONS");
    if (!c.ends) {
        const size_t before = MediaPackets(receiver).size();
        ASSERT_TRUE(receiver.WaitPackets(before + 2)) << before;
        EXPECT_TRUE(talk.IsTalking());
    }
    talk.StopTalking();
    if (!c.ends) {
        const auto bye = peer.Receive(3s);
        ASSERT_TRUE(bye.has_value());
        EXPECT_EQ(Method(*bye), "BYE");
    }
    EXPECT_EQ(notes_.Drained(),
              c.ends ? std::vector<int32_t>{VARKEL_TALK_NOTIFY_CAMERA_ENDED} : std::vector<int32_t>{});
    ExpectOneStreamFromTheStart(MediaPackets(receiver));
}

std::string AtAddress(std::string sdp, const std::string& address)
{
    for (size_t at = sdp.find("IN IP4 127.0.0.1"); at != std::string::npos; at = sdp.find("IN IP4 127.0.0.1", at))
        sdp.replace(at, 16, "IN IP4 " + address);
    return sdp;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SipAckAnswerTest,
    ::testing::Values(
        AckAnswer{"SamePort", false, +[](uint16_t port) { return Sdp(port); }, false},
        AckAnswer{"NoBody", false, +[](uint16_t) { return std::string(); }, false},
        AckAnswer{"Recvonly", false, +[](uint16_t port) { return Sdp(port) + "a=recvonly\r\n"; }, false},
        AckAnswer{"AfterAnOffer", true, +[](uint16_t port) { return Sdp(static_cast<uint16_t>(port + 2)); },
                  false},
        AckAnswer{"NewPort", false, +[](uint16_t port) { return Sdp(static_cast<uint16_t>(port + 2)); }, true},
        AckAnswer{"NewAddress", false, +[](uint16_t port) { return AtAddress(Sdp(port), "127.0.0.2"); }, true},
        AckAnswer{"PortZero", false, +[](uint16_t) { return Sdp(0); }, true},
        AckAnswer{"PcmaOnly", false,
                  +[](uint16_t port) {
                      std::string sdp = Sdp(port);
                      sdp.replace(sdp.rfind(" 0\r\n"), 2, " 8");
                      return sdp;
                  },
                  true},
        AckAnswer{"Sendonly", false, +[](uint16_t port) { return Sdp(port) + "a=sendonly\r\n"; }, true},
        AckAnswer{"Inactive", false, +[](uint16_t port) { return Sdp(port) + "a=inactive\r\n"; }, true},
        AckAnswer{"NotSdp", false, +[](uint16_t) { return std::string("audio please\r\n"); }, true}),
    [](const auto& param) { return std::string(param.param.name); });

// In a SIP call a recording device that fails mid-talk is told once (code 0)
// and the call stays up without audio: the camera's re-INVITE is still
// answered in the call, and only the stop hangs up.
TEST_F(SipTalkTest, AMicrophoneThatFailsMidCallIsToldOnceAndTheCallStaysUp)
{
    RawSipPeer peer;
    RtpReceiver receiver;
    CAudioTalk talk(FailsAfter(3));
    const RawCall call = AnswerRaw(talk, peer, receiver.port());
    ASSERT_EQ(call.result, 0);
    ASSERT_EQ(Method(call.ack), "ACK");
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_CONNECT_FAILED));
    ASSERT_TRUE(receiver.WaitPackets(3));

    const std::string& invite = call.invites.at(0);
    const std::string offer = Sdp(receiver.port());
    peer.SendTo(CameraRequest("INVITE", 2, invite, call.answer, peer.port(), Header(invite, "Call-ID"), offer,
                              std::to_string(offer.size())),
                call.agent);
    const auto reply = peer.Receive(3s);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->substr(0, reply->find("\r\n")), "SIP/2.0 200 OK");
    EXPECT_EQ(Header(*reply, "CSeq"), "2 INVITE");
    peer.SendTo(CameraRequest("ACK", 2, invite, call.answer, peer.port(), Header(invite, "Call-ID")), call.agent);

    talk.StopTalking();
    const auto bye = peer.Receive(3s);
    ASSERT_TRUE(bye.has_value());
    EXPECT_EQ(Method(*bye), "BYE");
    EXPECT_EQ(MediaPackets(receiver).size(), 3u);
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CONNECT_FAILED}));
}

// The 200 to a re-INVITE goes again from T1, doubling up to T2, until its
// ACK: within 11 T1 of the re-INVITE come the 200 and its repeats at 1, 3
// and 7 T1 (the next is due at 15 T1). Without an ACK by 64 T1 the kit
// hangs up and tells the camera's end.
TEST_F(SipTalkTest, AReInvitesAnswerIsRepeatedUntilItsAckAndWithoutOneTheCallEnds)
{
    RawSipPeer peer;
    RtpReceiver receiver;
    CAudioTalk talk(PacedSilence());
    const RawCall call = AnswerRaw(talk, peer, receiver.port());
    ASSERT_EQ(call.result, 0);
    ASSERT_EQ(Method(call.ack), "ACK");
    const std::string& invite = call.invites.at(0);
    const auto sent = std::chrono::steady_clock::now();
    peer.SendTo(CameraRequest("INVITE", 2, invite, call.answer, peer.port(), Header(invite, "Call-ID")), call.agent);

    const auto window = sent + std::chrono::milliseconds(11 * CSipAgent::kT1Ms);
    std::vector<std::string> answers;
    for (auto now = sent; now < window; now = std::chrono::steady_clock::now()) {
        if (const auto message = peer.Receive(std::chrono::ceil<std::chrono::milliseconds>(window - now)))
            answers.push_back(*message);
    }
    ASSERT_EQ(answers.size(), 4u);
    EXPECT_EQ(answers[0].substr(0, answers[0].find("\r\n")), "SIP/2.0 200 OK");
    EXPECT_EQ(Header(answers[0], "CSeq"), "2 INVITE");
    for (const std::string& again : answers)
        EXPECT_EQ(again, answers[0]);

    std::optional<std::string> bye;
    const auto limit = sent + std::chrono::milliseconds(CSipAgent::kTransactionLimitMs) + 20s;
    for (auto now = std::chrono::steady_clock::now(); !bye && now < limit; now = std::chrono::steady_clock::now()) {
        const auto message = peer.Receive(std::chrono::ceil<std::chrono::milliseconds>(limit - now));
        if (message && Method(*message) == "BYE") {
            bye = message;
        } else if (message) {
            EXPECT_EQ(*message, answers[0]);
        }
    }
    ASSERT_TRUE(bye.has_value());
    EXPECT_GE(std::chrono::steady_clock::now() - sent, std::chrono::milliseconds(CSipAgent::kTransactionLimitMs));
    EXPECT_EQ(Header(*bye, "Call-ID"), Header(invite, "Call-ID"));
    peer.SendTo(ResponseTo(*bye, "200 OK", {}), call.agent);
    ASSERT_TRUE(notes_.WaitCode(VARKEL_TALK_NOTIFY_CAMERA_ENDED));
    EXPECT_FALSE(talk.IsTalking());
    talk.StopTalking();
    EXPECT_FALSE(peer.Receive(0ms).has_value());
    EXPECT_EQ(notes_.Drained(), (std::vector<int32_t>{VARKEL_TALK_NOTIFY_CAMERA_ENDED}));
}

TEST_F(SipTalkTest, NoAnswerFailsAfterTheAnswerWait)
{
    RawSipPeer peer;
    CAudioTalk talk(PacedSilence());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Call(talk, peer.port()), 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 5s);
    // The INVITE went out and was repeated unchanged while nobody answered.
    const auto first = peer.Receive(0ms);
    ASSERT_TRUE(first.has_value());
    int copies = 0;
    while (const auto next = peer.Receive(0ms)) {
        EXPECT_EQ(*next, *first);
        ++copies;
    }
    EXPECT_GE(copies, 3);
    EXPECT_TRUE(notes_.Drained().empty());
}

TEST_F(SipTalkTest, AnAnswerFromAnotherAddressIsDropped)
{
    RawSipPeer peer;
    RawSipPeer forger("127.0.0.2");
    RtpReceiver receiver;
    CAudioTalk talk(PacedSilence());
    auto started = std::async(std::launch::async, [&] { return Call(talk, peer.port()); });
    sockaddr_in agent{};
    const auto invite = peer.Receive(3s, &agent);
    ASSERT_TRUE(invite.has_value());
    // The forged answer arrives first and would start the microphone.
    forger.SendTo(ResponseTo(*invite, "200 OK", "forged", {}, Sdp(receiver.port())), agent);
    peer.SendTo(ResponseTo(*invite, "180 Ringing", "cam1"), agent);
    ASSERT_EQ(started.get(), 0);
    EXPECT_FALSE(talk.IsTalking());
    talk.StopTalking();
    // Still ringing for the kit: no ACK went out, the stop cancels.
    const auto next = NextAfterInvites(peer, {*invite});
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(Method(*next), "CANCEL");
    EXPECT_TRUE(MediaPackets(receiver).empty());
}

} // namespace

namespace {

// baresip as the camera: listening on loopback with a configuration of its
// own, answering every call automatically, playing what it hears to nothing.
class BaresipCamera {
public:
    BaresipCamera()
    {
        char dir[] = "/tmp/varkel-baresip-XXXXXX";
        if (::mkdtemp(dir) == nullptr)
            throw std::runtime_error("no temporary folder for baresip");
        dir_ = dir;
        // baresip also listens on TCP with the same port number.
        port_ = static_cast<uint16_t>(varkel::nettest::FreeUdpAndTcpPort());
        Write("config", "poll_method poll\n"
                        "sip_listen 127.0.0.1:" + std::to_string(port_) + "\n"
                        "sip_transports udp\n"
                        "net_interface 127.0.0.1\n"
                        "module_path /usr/lib/baresip/modules\n"
                        "module g711.so\n"
                        
                        "module aubridge.so\n"
                        "module_app account.so\n"
                        "module_app menu.so\n"
                        "audio_player aubridge,nil\n"
                        "audio_source aubridge,nil\n"
                        "audio_alert aubridge,nil\n");
        Write("accounts", "<sip:@127.0.0.1>;regint=0;answermode=auto;audio_codecs=PCMU\n");
        child_ = std::make_unique<varkel::test::ChildProcess>(std::vector<std::string>{"/usr/bin/baresip", "-f", dir_});
        if (!WaitFor("baresip is ready"))
            throw std::runtime_error("baresip did not start: " + log_);
    }
    ~BaresipCamera()
    {
        child_.reset();
        for (const char* name : {"config", "accounts", "contacts", "uuid", "current_contact"})
            std::remove((dir_ + "/" + name).c_str());
        ::rmdir(dir_.c_str());
    }
    uint16_t port() const { return port_; }
    const std::string& log() const { return log_; }
    // True once a line of baresip's output holds text.
    bool WaitFor(const std::string& text)
    {
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (std::chrono::steady_clock::now() < end) {
            const auto line = child_->ReadLine(1s);
            if (!line)
                continue;
            log_ += *line + "\n";
            if (line->find(text) != std::string::npos)
                return true;
        }
        return false;
    }

private:
    void Write(const char* name, const std::string& text)
    {
        std::ofstream(dir_ + "/" + name) << text;
    }

    std::string dir_;
    uint16_t port_ = 0;
    std::unique_ptr<varkel::test::ChildProcess> child_;
    std::string log_;
};

TEST_F(SipTalkTest, BaresipAnswersTheCallAndHearsItsEnd)
{
    BaresipCamera baresip;
    CAudioTalk talk(PacedSilence());
    ASSERT_EQ(Call(talk, baresip.port()), 0) << baresip.log();
    EXPECT_TRUE(baresip.WaitFor("established")) << baresip.log();
    // The capture starts right after the ACK that established the call.
    EXPECT_TRUE(varkel::nettest::WaitUntil([&] { return talk.IsTalking(); }));
    talk.StopTalking();
    EXPECT_TRUE(baresip.WaitFor("session closed")) << baresip.log();
    EXPECT_TRUE(notes_.Drained().empty());
}

} // namespace

namespace {

// A camera that answers every INVITE at once (180, then 200 naming the audio
// port), answers CANCEL and BYE, and hangs up itself after every other ACK.
class AnsweringCamera {
public:
    explicit AnsweringCamera(uint16_t audioPort) : audioPort_(audioPort), thread_([this] { Run(); }) {}
    ~AnsweringCamera()
    {
        stop_ = true;
        thread_.join();
    }
    uint16_t port() const { return peer_.port(); }

private:
    void Run()
    {
        int acks = 0;
        std::string invite;
        while (!stop_) {
            sockaddr_in from{};
            const auto message = peer_.Receive(20ms, &from);
            if (!message)
                continue;
            const std::string method = Method(*message);
            if (method == "INVITE") {
                invite = *message;
                peer_.SendTo(ResponseTo(invite, "180 Ringing", "cam"), from);
                peer_.SendTo(ResponseTo(invite, "200 OK", "cam", {}, Sdp(audioPort_)), from);
            } else if (method == "CANCEL" || method == "BYE") {
                peer_.SendTo(ResponseTo(*message, "200 OK", {}), from);
            } else if (method == "ACK" && ++acks % 2 == 0) {
                peer_.SendTo("BYE sip:pelmo@127.0.0.1 SIP/2.0\r\nVia: SIP/2.0/UDP 127.0.0.1:" +
                                 std::to_string(peer_.port()) + ";branch=z9hG4bKb" + std::to_string(acks) +
                                 "\r\nFrom: " + Header(*message, "To") + "\r\nTo: " + Header(*message, "From") +
                                 "\r\nCall-ID: " + Header(*message, "Call-ID") +
                                 "\r\nCSeq: 1 BYE\r\nContent-Length: 0\r\n\r\n",
                             from);
            }
        }
    }

    RawSipPeer peer_;
    uint16_t audioPort_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Stops race the SIP event thread as it starts captures on answers and ends
// calls on the camera's BYE, and race the starts waiting for the answer,
// which they end (run under TSan too).
TEST_F(SipTalkTest, StopsRacingTheEventThreadLeaveNothingRunning)
{
    RtpReceiver receiver;
    AnsweringCamera camera(receiver.port());
    CAudioTalk talk(PacedSilence());
    // Unraced, the camera's answer starts the talk.
    ASSERT_EQ(Call(talk, camera.port()), 0);
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        for (int i = 0; !done; ++i) {
            talk.StopTalking();
            // Stops at every phase: in the answer wait, at the answer, later.
            std::this_thread::sleep_for(std::chrono::milliseconds(i * 7 % 40));
        }
    });
    for (int i = 0; i < 8; ++i) {
        const int32_t result = Call(talk, camera.port());
        EXPECT_TRUE(result == 0 || result == 1) << result;
    }
    done = true;
    stopper.join();
    talk.StopTalking();
    EXPECT_FALSE(talk.IsTalking());
    // Every end is posted at most once per call, and only as a camera's end.
    for (int32_t code : notes_.Drained())
        EXPECT_EQ(code, VARKEL_TALK_NOTIFY_CAMERA_ENDED);
}

} // namespace

namespace {

// The audio port is taken from the answer's first media line; anything that
// is not a port there means "no usable answer".
TEST(SipAgentTest, TheFirstMediaLinesPortOrNothing)
{
    const std::string head = "v=0\r\no=cam 1 1 IN IP4 127.0.0.1\r\ns=t\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\n";
    const struct {
        std::string media;
        int32_t port;
    } cases[] = {
        {"m=audio 40000 RTP/AVP 0\r\n", 40000},
        {"m=audio 65535 RTP/AVP 0\r\n", 65535},
        {"m=audio 49170/2 RTP/AVP 0\r\n", 49170},
        {"m=video 5000 RTP/AVP 96\r\nm=audio 6000 RTP/AVP 0\r\n", 5000},
        {"m=audio 0 RTP/AVP 0\r\n", 0},
        {"m=audio 65536 RTP/AVP 0\r\n", 0},
        {"m=audio 99999999999 RTP/AVP 0\r\n", 0},
        {"m=audio -5 RTP/AVP 0\r\n", 0},
        {"m=audio 12ab RTP/AVP 0\r\n", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.media);
        EXPECT_EQ(CSipAgent::FirstMediaPort(head + c.media), c.port);
    }
    EXPECT_EQ(CSipAgent::FirstMediaPort(""), 0);
    EXPECT_EQ(CSipAgent::FirstMediaPort("m=audio 4000 RTP/AVP 0\r\n"), 0);   // not an SDP document
}

// The agent alone, its timers run by the test at the times it names: a call
// the raw peer answered (audio port 4000), then the camera's re-INVITEs.
class SipAgentReInviteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(agent_.Open("127.0.0.1", peer_.port()));
        ASSERT_TRUE(agent_.SendInvite());
        const auto invite = peer_.Receive(3s);
        ASSERT_TRUE(invite.has_value());
        invite_ = *invite;
        answer_ = ResponseTo(invite_, "200 OK", "cam1", {}, Sdp(4000));
        const auto answered = Feed(answer_);
        ASSERT_TRUE(answered.has_value());
        ASSERT_EQ(answered->type, CSipAgent::EventType::Answered);
        const auto ack = peer_.Receive(3s);
        ASSERT_TRUE(ack.has_value());
        ASSERT_EQ(Method(*ack), "ACK");
    }

    std::optional<CSipAgent::Event> Feed(const std::string& message)
    {
        sockaddr_in camera{};
        camera.sin_family = AF_INET;
        camera.sin_port = htons(peer_.port());
        camera.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return agent_.HandleDatagram(message.data(), message.size(), camera);
    }
    std::string Request(const std::string& method, int cseq, const std::string& body = {}) const
    {
        return CameraRequest(method, cseq, invite_, answer_, peer_.port(), Header(invite_, "Call-ID"), body,
                             std::to_string(body.size()));
    }
    // What the agent sent since the ACK, in order.
    std::vector<std::string> Sent()
    {
        std::vector<std::string> sent;
        while (auto message = peer_.Receive(200ms))
            sent.push_back(*message);
        return sent;
    }
    static std::string StatusLine(const std::string& message) { return message.substr(0, message.find("\r\n")); }

    RawSipPeer peer_;
    CSipAgent agent_;
    std::string invite_;
    std::string answer_;
};

// RFC 3261 13.3.1.4: the 2xx goes again at T1, 3 T1, 7 T1, then every T2,
// until its ACK; with none by 64 T1 the agent hangs up (BYE) and gives
// Closed, once. An ACK stops the repeats, and the call goes on.
struct AnswerRepeats {
    const char* name;
    std::optional<int> ackAtMs;   // after the re-INVITE; none: never
    size_t repeats;
    bool ends;
};

void PrintTo(const AnswerRepeats& c, std::ostream* os)
{
    *os << c.name;
}

class SipAgentAnswerRepeatTest : public SipAgentReInviteTest, public ::testing::WithParamInterface<AnswerRepeats> {};

TEST_P(SipAgentAnswerRepeatTest, UntilItsAckOrTheCallEndsAt64T1)
{
    const AnswerRepeats& c = GetParam();
    using Clock = CSipAgent::Clock;
    const auto before = Clock::now();
    ASSERT_FALSE(Feed(Request("INVITE", 2)).has_value());
    const auto after = Clock::now();
    std::optional<Clock::time_point> closedAt;
    for (int ms = 0; !closedAt && ms <= CSipAgent::kTransactionLimitMs + 1000; ++ms) {
        if (c.ackAtMs && ms == *c.ackAtMs) {
            EXPECT_FALSE(Feed(Request("ACK", 2)).has_value());
        }
        const auto at = before + std::chrono::milliseconds(ms);
        if (const auto event = agent_.RunTimers(at)) {
            EXPECT_EQ(event->type, CSipAgent::EventType::Closed);
            closedAt = at;
        }
    }
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1 + c.repeats + (c.ends ? 1 : 0));
    EXPECT_EQ(StatusLine(sent[0]), "SIP/2.0 200 OK");
    EXPECT_EQ(Header(sent[0], "CSeq"), "2 INVITE");
    for (size_t i = 1; i <= c.repeats; ++i)
        EXPECT_EQ(sent[i], sent[0]) << i;
    if (!c.ends) {
        EXPECT_FALSE(closedAt.has_value());
        EXPECT_FALSE(agent_.Finished());
        return;
    }
    ASSERT_TRUE(closedAt.has_value());
    const auto limit = std::chrono::milliseconds(CSipAgent::kTransactionLimitMs);
    EXPECT_GE(*closedAt, before + limit);
    EXPECT_LE(*closedAt, after + limit + 1ms);
    ASSERT_EQ(Method(sent.back()), "BYE");
    EXPECT_FALSE(agent_.Finished());
    EXPECT_FALSE(Feed(ResponseTo(sent.back(), "200 OK", {})).has_value());
    EXPECT_TRUE(agent_.Finished());
}

INSTANTIATE_TEST_SUITE_P(Cases, SipAgentAnswerRepeatTest,
                         ::testing::Values(AnswerRepeats{"NoAck", std::nullopt, 10, true},
                                           AnswerRepeats{"AckAfterTwoRepeats", 5 * CSipAgent::kT1Ms, 2, false},
                                           AnswerRepeats{"AckAtOnce", 0, 0, false}),
                         [](const auto& param) { return std::string(param.param.name); });

// While a re-INVITE's 200 waits for its ACK, that re-INVITE again (same
// branch and CSeq) gets the same 200; any other gets 500 with a Retry-After
// of 0 to 10 s, chosen at random, and is not taken. Once the ACK came, the
// next re-INVITE is answered again. So whether or not the first carried an
// offer.
TEST_F(SipAgentReInviteTest, AnotherReInviteWhileOneAwaitsItsAckIsRefusedAndItsRepeatAnsweredAgain)
{
    int cseq = 2;
    for (const std::string& offer : {std::string(), Sdp(4000)}) {
        SCOPED_TRACE(offer.empty() ? "no offer" : "an offer");
        const int first = cseq++;
        const std::string reInvite = Request("INVITE", first, offer);
        ASSERT_FALSE(Feed(reInvite).has_value());
        ASSERT_FALSE(Feed(reInvite).has_value());
        std::string sameCseq = reInvite;
        sameCseq.replace(sameCseq.find("branch=z9hG4bK") + 14, 6, "other2");
        ASSERT_FALSE(Feed(sameCseq).has_value());
        constexpr int kRefused = 30;
        for (int i = 0; i < kRefused; ++i)
            ASSERT_FALSE(Feed(Request("INVITE", cseq + i)).has_value());
        const auto sent = Sent();
        ASSERT_EQ(sent.size(), 3u + kRefused);
        EXPECT_EQ(StatusLine(sent[0]), "SIP/2.0 200 OK");
        EXPECT_EQ(Header(sent[0], "CSeq"), std::to_string(first) + " INVITE");
        EXPECT_EQ(sent[1], sent[0]);
        std::vector<int> retryAfter;
        for (size_t i = 2; i < sent.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(StatusLine(sent[i]), "SIP/2.0 500 Server Internal Error");
            EXPECT_EQ(Header(sent[i], "CSeq"), std::to_string(i == 2 ? first : cseq + static_cast<int>(i) - 3) +
                                                   " INVITE");
            EXPECT_EQ(sent[i].find("m=audio"), std::string::npos);
            const std::string value = Header(sent[i], "Retry-After");
            ASSERT_FALSE(value.empty());
            ASSERT_EQ(value.find_first_not_of("0123456789"), std::string::npos) << value;
            retryAfter.push_back(std::stoi(value));
            EXPECT_LE(retryAfter.back(), 10);
        }
        const auto [low, high] = std::minmax_element(retryAfter.begin(), retryAfter.end());
        EXPECT_LT(*low, *high);   // chosen anew each time
        cseq += kRefused;
        EXPECT_FALSE(Feed(Request("ACK", first)).has_value());
        const int next = cseq++;
        ASSERT_FALSE(Feed(Request("INVITE", next)).has_value());
        const auto answered = Sent();
        ASSERT_EQ(answered.size(), 1u);
        EXPECT_EQ(StatusLine(answered[0]), "SIP/2.0 200 OK");
        EXPECT_EQ(Header(answered[0], "CSeq"), std::to_string(next) + " INVITE");
        EXPECT_FALSE(Feed(Request("ACK", next)).has_value());
    }
    EXPECT_FALSE(agent_.Finished());
}

} // namespace
