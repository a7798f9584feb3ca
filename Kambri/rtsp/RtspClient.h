// Asynchronous RTSP client over one TCP connection, driven by the session's
// task scheduler: OPTIONS, DESCRIBE, SETUP, PLAY, GET_PARAMETER and TEARDOWN,
// each answered through a response handler with result 0, the RTSP status,
// or a negative errno. Authenticates after a 401 (Basic or Digest) and keeps
// doing so; routes interleaved RTP/RTCP to the subsessions; answers requests
// the server sends. Request URIs never carry credentials.
//
// Every request hears exactly once: its answer, or a failure when the
// connection fails or ends, when its answer is too large to take in
// (-EMSGSIZE), when it cannot be queued, or when no answer comes within the
// reply time-out (-ETIMEDOUT). The connection is opened once, by the first
// request; once it is gone, requests fail at once (-ENOTCONN).
#pragma once

#include "RtspMessage.h"
#include "RtspUrl.h"
#include "TaskScheduler.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kambri::rtsp {

class Authenticator;
class MediaSession;
class MediaSubsession;
class UsageEnvironment;

class RtspClient {
public:
    using responseHandler = void (*)(RtspClient* client, int resultCode, std::string resultString);
    using ConnectionLostFunc = void (*)(void* clientData);

    static constexpr size_t kMaxInput = 1024 * 1024;
    static constexpr size_t kMaxOutput = 1024 * 1024;
    static constexpr int64_t kDefaultReplyTimeoutUs = 30000000;

    // verbosity is kept for symmetry with the caller's logging and unused;
    // the application name goes into every request's User-Agent.
    RtspClient(UsageEnvironment& env, std::string_view rtspUrl, int verbosityLevel, std::string_view applicationName);
    virtual ~RtspClient();
    RtspClient(const RtspClient&) = delete;
    RtspClient& operator=(const RtspClient&) = delete;

    // Each returns the request's CSeq, or 0 when it could not be sent (the
    // handler has then been called with a negative errno already).
    unsigned sendOptionsCommand(responseHandler handler, Authenticator* authenticator = nullptr);
    unsigned sendDescribeCommand(responseHandler handler, Authenticator* authenticator = nullptr);
    unsigned sendSetupCommand(MediaSubsession& subsession, responseHandler handler, bool streamOutgoing = false,
                              bool streamUsingTCP = false, bool forceMulticastOnUnspecified = false,
                              Authenticator* authenticator = nullptr);
    unsigned sendPlayCommand(MediaSession& session, responseHandler handler, double start = 0.0, double end = -1.0,
                             float scale = 1.0f, Authenticator* authenticator = nullptr);
    unsigned sendPlayCommand(MediaSession& session, responseHandler handler, std::string_view absStartTime,
                             std::string_view absEndTime, float scale = 1.0f, Authenticator* authenticator = nullptr);
    unsigned sendGetParameterCommand(MediaSession& session, responseHandler handler, std::string_view parameterName,
                                     Authenticator* authenticator = nullptr);
    unsigned sendTeardownCommand(MediaSession& session, responseHandler handler,
                                 Authenticator* authenticator = nullptr);

    UsageEnvironment& envir() const noexcept { return env_; }
    // The base URL for relative control paths (the DESCRIBE answer's
    // Content-Base once known), without credentials.
    const std::string& url() const noexcept { return baseUrl_; }
    void setBaseURL(std::string_view url);
    int socketNum() const noexcept { return socket_; }
    in_addr serverAddress() const noexcept { return serverAddr_; }
    bool connected() const noexcept { return connected_; }
    // How long a request waits for its answer (and for the connection).
    void setReplyTimeoutUs(int64_t us) noexcept { replyTimeoutUs_ = us > 0 ? us : kDefaultReplyTimeoutUs; }
    // The "timeout=" of the Session header of the SETUP answers, in seconds;
    // 0 while none was announced.
    uint32_t sessionTimeoutSeconds() const noexcept { return sessionTimeoutSeconds_; }

    // RTP/RTCP interleaved on the connection under a channel id.
    bool sendInterleaved(uint8_t channel, const uint8_t* data, size_t len);
    // Called when the connection ends after it was established.
    void setConnectionLostHandler(ConnectionLostFunc func, void* clientData);
    // Called when the server sends TEARDOWN (RTSP 2.0 lets it end the session).
    void setTeardownHandler(ConnectionLostFunc func, void* clientData);
    // Writes what is still queued, without waiting (used at shut-down).
    void flushOutput();

protected:
    struct RequestRecord {
        unsigned cseq = 0;
        std::string command;
        responseHandler handler = nullptr;
        MediaSession* session = nullptr;
        MediaSubsession* subsession = nullptr;
        std::string body;
        double start = 0.0;
        double end = -1.0;
        float scale = 1.0f;
        std::string absStart;
        std::string absEnd;
        bool absolute = false;
        bool streamUsingTcp = false;
        bool streamOutgoing = false;
        int authAttempts = 0;
        int64_t deadlineUs = 0;   // monotonic; the request fails when it passes
    };

    // Composes the request URL and the extra header lines (each ending in
    // CR LF) of a request. Subclasses may add to what the base made.
    virtual bool setRequestFields(const RequestRecord& request, std::string& cmdUrl, std::string& extraHeaders);

private:
    unsigned SendRequest(RequestRecord request, Authenticator* authenticator);
    bool OpenConnection(int& error);
    // False when the request failed here (its handler has been called).
    bool WriteRequest(RequestRecord& request);
    bool QueueOutput(const void* data, size_t len);
    void Fail(RequestRecord& request, int error);
    void FailDropped(const RtspMessage& msg);
    void ArmReplyTimer();
    static void ReplyTimeout(void* self);
    void TryWrite();
    void UpdateHandlerMask();
    void FailAll(int error);
    void CloseConnection();
    static void SocketHandler(void* self, int mask);
    void OnConnectComplete();
    void OnReadable();
    void HandleMessage(const RtspMessage& msg);
    void HandleResponse(const RtspMessage& msg);
    void HandleServerRequest(const RtspMessage& msg);
    void HandleInterleaved(uint8_t channel, const uint8_t* data, size_t len);
    static void SendRtcpInterleaved(void* self, uint8_t channel, const uint8_t* data, size_t len);
    bool HandleSetupResponse(RequestRecord& request, const RtspMessage& msg);
    std::string SessionUrl(const MediaSession& session) const;
    std::string SubsessionUrl(const MediaSubsession& subsession) const;
    const std::string* SessionIdFor(const RequestRecord& request) const;

    UsageEnvironment& env_;
    RtspUrl parsedUrl_;
    bool urlOk_ = false;
    std::string baseUrl_;
    std::string userAgent_;
    in_addr serverAddr_{};
    int socket_ = -1;
    bool connecting_ = false;
    bool connected_ = false;
    bool wasConnected_ = false;
    bool connectTried_ = false;   // the one connection has been asked for
    int64_t replyTimeoutUs_ = kDefaultReplyTimeoutUs;
    TaskToken replyTimer_ = 0;
    uint32_t sessionTimeoutSeconds_ = 0;
    unsigned nextCSeq_ = 1;
    uint8_t nextChannel_ = 0;
    std::deque<RequestRecord> awaitingConnection_;
    std::list<RequestRecord> awaitingResponse_;
    std::unique_ptr<uint8_t[]> input_;   // kMaxInput + one read; unread bytes at [start, end)
    size_t inputStart_ = 0;
    size_t inputEnd_ = 0;
    std::string output_;
    Authenticator* authenticator_ = nullptr;
    std::string sessionId_;
    std::vector<MediaSubsession*> interleavedSubsessions_;
    ConnectionLostFunc lostFunc_ = nullptr;
    void* lostClientData_ = nullptr;
    ConnectionLostFunc teardownFunc_ = nullptr;
    void* teardownClientData_ = nullptr;
};

} // namespace kambri::rtsp
