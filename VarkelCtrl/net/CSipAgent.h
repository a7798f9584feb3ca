// A small SIP user agent for one outgoing audio call to a camera, over
// libosip2's message and SDP parsing and building: its own UDP socket on a
// port the system picks, the INVITE with a PCMU offer, the INVITE and
// non-INVITE client transactions with their retransmission timers, ACK,
// CANCEL and BYE, and the answers a user agent owes to requests in its call.
// Only the camera may speak to it: a datagram from any other address, or one
// that does not belong to the call, is dropped.
//
// Every method may be called from any thread; they serialise on one lock,
// which Wait does not hold while it sleeps. Arming a transaction or timer
// from another thread wakes a Wait in progress, so a retransmission is never
// later than its timer because the waiting thread slept on an older time-out.
#pragma once

#include "Fd.h"
#include "WakeFd.h"

#include <netinet/in.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

class CSipAgent {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr const char* kUserAgent = "vobrin test sip";
    static constexpr const char* kFromUser = "pelmo";
    static constexpr const char* kSubject = "quenta audio talk";
    // The call's one media line of our offer and answers, with its payload.
    static constexpr const char* kAudioMedia = "m=audio 8000 RTP/AVP 0\r\na=rtpmap:0 PCMU/8000\r\n";
    // RFC 3261 timer values.
    static constexpr int kT1Ms = 500;
    static constexpr int kT2Ms = 4000;
    static constexpr int kTransactionLimitMs = 64 * kT1Ms;

    enum class EventType {
        Ringing,    // a 180
        Answered,   // the first 2xx to the INVITE (already acknowledged)
        Closed,     // the camera's BYE (already answered), or its answer in an ACK that moved the audio,
                    // or no ACK of our 200 to its re-INVITE (our BYE sent)
        Failure,    // a final status of 300 or more, or no answer at all (status 408)
    };
    struct Event {
        EventType type = EventType::Failure;
        int status = 0;          // the response's status; 0 for a request
        int32_t audioPort = 0;   // Answered: the first media line's port, 0 when there is no usable one
    };

    CSipAgent();
    ~CSipAgent();
    CSipAgent(const CSipAgent&) = delete;
    CSipAgent& operator=(const CSipAgent&) = delete;

    // Opens the socket for a call to host (an IPv4 address text) at port.
    // False when the host or port is not usable or the socket cannot be made.
    bool Open(const std::string& host, int32_t port);
    // Sends the INVITE and starts its transaction. False when not open or
    // already sent.
    bool SendInvite();
    // Handles datagrams and timers until an event comes, the call is
    // finished, timeoutMs passes or wakeFd (-1: none) becomes readable.
    // In a confirmed call the camera's re-INVITE is answered here: 200 when
    // its offer keeps the call's PCMU audio where it goes (same address and
    // port) and wants to hear it (recvonly is answered sendonly), or when it
    // has no offer; every other offered line is answered refused (port 0).
    // Any other offer gets 488. The call goes on either way. A re-INVITE
    // without an offer gets the call's audio as our offer, and the camera's
    // ACK of it carries the answer: one held to the same rules changes
    // nothing (as does an ACK without a body); any other answer (a new
    // address or port, no PCMU, sendonly or inactive audio, or no SDP
    // document) ends the call with our BYE and gives Closed. The 200 goes
    // again from T1, doubling up to T2, until its ACK, and to the same
    // re-INVITE again; another re-INVITE meanwhile gets 500 with a
    // Retry-After of 0 to 10 s. Without the ACK by 64*T1 the call ends with
    // our BYE and gives Closed.
    std::optional<Event> Wait(int timeoutMs, int wakeFd);
    // Ends the call: CANCEL while it rings, BYE once answered; nothing when
    // it has not been answered provisionally yet (retransmissions stop).
    void Terminate();
    // True when the call has ended and no transaction of it waits for an
    // answer any more.
    bool Finished() const;

    // The handling of one datagram from `from` (the socket's receive path;
    // a seam for tests and fuzzing). Open must have succeeded.
    std::optional<Event> HandleDatagram(const char* data, size_t length, const sockaddr_in& from);
    // Retransmissions and transaction time-outs due at `now`.
    std::optional<Event> RunTimers(Clock::time_point now);

    std::string LocalAddress() const;
    uint16_t LocalPort() const;
    // What the call is known by (empty before Open or SendInvite).
    std::string CallId() const;
    std::string LocalTag() const;
    std::string InviteBranch() const;
    // The SDP offer of the INVITE for a local address.
    static std::string OfferSdp(const std::string& localAddress);
    // The port of the first media line of an SDP body; 0 when there is no
    // body, no media line, or its port is not in 1..65535.
    static int32_t FirstMediaPort(const std::string& sdp);

private:
    struct Transaction {
        std::string method;
        std::string branch;
        std::string wire;    // the request (or our 200) as sent
        uint32_t cseq = 0;   // of the camera's re-INVITE that our 200 answers
        bool active = false;
        bool retransmit = false;
        bool invite = false;   // Timer A: doubles without the T2 cap
        int intervalMs = kT1Ms;
        Clock::time_point nextSend;
        Clock::time_point deadline;
    };
    enum class CallState { Idle, Calling, Proceeding, Confirmed, Ended };

    struct Parsed;
    std::optional<Event> HandleResponse(const Parsed& message);
    std::optional<Event> HandleInviteResponse(const Parsed& message);
    std::optional<Event> HandleRequest(const Parsed& message);
    std::optional<Event> HandleDatagramLocked(const char* data, size_t length, const sockaddr_in& from);
    std::optional<Event> RunTimersLocked(Clock::time_point now);
    // A response to the camera's request; empty when it cannot be built.
    // retryAfterS, when not negative, is sent as Retry-After.
    std::string BuildResponse(const Parsed& request, int status, const char* reason, const std::string& sdp = {},
                              int retryAfterS = -1) const;
    void Reply(const Parsed& request, int status, const char* reason, const std::string& sdp = {},
               int retryAfterS = -1);
    std::optional<Event> HandleReInvite(const Parsed& message);
    std::optional<Event> HandleAck(const Parsed& message);
    // The answer to a re-INVITE's offer; nothing when it cannot be met.
    std::optional<std::string> AnswerReOffer(const std::string& offer);
    std::string SessionAnswer(const std::string& media);
    static std::string SessionSdp(const std::string& localAddress, uint64_t version, const std::string& media);
    void StartTransaction(Transaction& transaction, const std::string& method, const std::string& branch,
                          std::string wire, bool invite);
    bool SendRaw(const std::string& wire);
    std::string BuildRequest(const std::string& method, const std::string& branch, uint32_t cseq,
                             bool withRemoteTag, const std::string& body) const;
    void SendAck(const std::string& branch);
    void SendBye();
    void SendCancel();
    void TerminateLocked();
    bool FinishedLocked() const;
    std::optional<Clock::time_point> NextTimer() const;

    mutable std::mutex lock_;
    varkel::Fd socket_;
    varkel::WakeFd armed_;   // set when a transaction starts: Wait takes its new timer
    sockaddr_in camera_{};
    std::string host_;
    int32_t port_ = 0;
    std::string localAddress_;
    uint16_t localPort_ = 0;

    std::string callId_;
    std::string localTag_;
    std::string remoteTag_;
    std::string remoteTarget_;   // the camera's Contact from its answer
    bool failed_ = false;        // a final failure was acknowledged
    uint32_t inviteCseq_ = 20;
    uint32_t nextCseq_ = 21;
    CallState state_ = CallState::Idle;
    bool terminating_ = false;
    Transaction invite_;
    Transaction nonInvite_;   // the CANCEL or the BYE
    // Our 200 to the camera's re-INVITE, sent again until its ACK; active
    // while that ACK is awaited, which holds off any other re-INVITE.
    Transaction reInviteOk_;
    std::string ackBranch_;   // the 2xx's ACK: a transaction of its own
    // The answer's audio (port and connection address of its first media
    // line), which the RTP goes to; a re-INVITE must keep it.
    int32_t remoteAudioPort_ = 0;
    std::string remoteAudioAddress_;
    // The awaited ACK carries the camera's answer: its re-INVITE had no
    // offer, so our 200 made one.
    bool answerAwaitedInAck_ = false;
    // Our session description's version and media lines as last sent.
    uint64_t sdpVersion_ = 0;
    std::string lastSdpMedia_ = kAudioMedia;
};
