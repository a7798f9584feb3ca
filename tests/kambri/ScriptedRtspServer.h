// A small RTSP server of the tests' own on 127.0.0.1 for what a real server
// will not do on demand: refuse one SETUP, offer a metadata stream, check
// request headers, split interleaved frames across writes, send RTCP BYE.
// One connection at a time; a script answers each request on the server's
// thread, and the test thread sends media once PLAY was seen.
#pragma once

#include "KambriTestSupport.h"
#include "StopSignal.h"
#include "TcpListener.h"
#include "UniqueFd.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kambri::test {

using Bytes = std::vector<uint8_t>;

class ScriptedRtspServer {
public:
    struct Request {
        std::string method;
        std::string uri;
        std::string raw;   // request line and headers
        long cseq = -1;
        std::string Header(const std::string& name) const;   // "" when absent
    };
    using Script = std::function<void(ScriptedRtspServer&, const Request&)>;

    explicit ScriptedRtspServer(Script script);
    ~ScriptedRtspServer();
    uint16_t port() const { return listener_.port(); }
    std::string Url(const std::string& path) const;

    // From the script or the test thread.
    void Reply(const Request& request, int status, const std::string& headers = "", const std::string& body = "");
    // Writes bytes; with chunk > 0 in pieces of that size, a little apart.
    void Send(const std::string& bytes, size_t chunk = 0);
    void SendInterleaved(uint8_t channel, const Bytes& packet, size_t chunk = 0);
    void CloseConnection();
    // How a server ends a stream: it falls silent, sends an RTCP BYE for
    // ssrc on the interleaved channel rtcpChannel, sends a TEARDOWN request
    // of its own (RTSP 2.0 lets it), or closes the connection.
    enum class StreamEnd { kSilence, kBye, kTeardown, kClose };
    void EndStream(StreamEnd end, uint8_t rtcpChannel, uint32_t ssrc = 0x11223344);

    std::vector<Request> Requests();
    // The first number after key in the Transport header of the first SETUP
    // for track ("interleaved=": its RTP channel; "client_port=": its RTP
    // port); -1 when there is none.
    int SetupNumber(const std::string& track, const std::string& key = "interleaved=");
    // Interleaved packets the client sent on a channel, in order; waits
    // until there are at least count of them (false on time-out).
    bool WaitForInterleaved(uint8_t channel, size_t count, std::chrono::milliseconds limit);
    std::vector<Bytes> Interleaved(uint8_t channel);
    // Every interleaved packet with its channel, in the order they came.
    std::vector<std::pair<uint8_t, Bytes>> InterleavedInOrder();
    bool WaitFor(const std::string& method, std::chrono::milliseconds limit);
    // The TCP connections clients opened so far. Call it once the client's
    // connection is closed: a probe connection of its own, accepted after
    // every earlier one, makes the count complete (the probe not counted).
    int Connections();

    // A standard answer for every method: the SDP for DESCRIBE, the
    // client's own interleaved channels for SETUP, 200 for the rest.
    static void Standard(ScriptedRtspServer& server, const Request& request, const std::string& sdp);

private:
    void Run();

    varkel::test::StopSignal stop_;
    varkel::test::TcpListener listener_;
    Script script_;
    std::mutex lock_;
    std::condition_variable cv_;
    std::vector<Request> requests_;
    std::vector<std::pair<uint8_t, Bytes>> interleaved_;   // under lock_
    std::mutex writeLock_;
    int fd_ = -1;   // the current connection, under writeLock_
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

// The scripted server answering every request the standard way with one SDP,
// and a session playing it over TCP; ready once PLAY came.
struct StandardPlayback {
    explicit StandardPlayback(const std::string& sdp);
    ScriptedRtspServer server;
    EventCounter events;
    FrameCollector collector;
    Player player;
    bool ready = false;
};

// An RTP packet (version 2, SSRC 0x11223344 unless given).
Bytes RtpPacketBytes(uint8_t payloadType, uint16_t seq, uint32_t timestamp, bool marker, const Bytes& payload,
                     uint32_t ssrc = 0x11223344);
// An RTCP BYE for that SSRC.
Bytes RtcpBye(uint32_t ssrc = 0x11223344);

} // namespace kambri::test
