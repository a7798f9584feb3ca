// The RTSP client of one player session: carries the exchange from OPTIONS
// to PLAY through its answer handlers, gives every received subsession a
// frame sink, keeps the session alive while frames arrive, adds the audio
// back channel's Require header, and tears everything down at stop.
#pragma once

#include "KambriTimings.h"
#include "StreamClientState.h"
#include "rtsp/RtspClient.h"

#include <memory>
#include <string>

class CKambriSession;

class ourRTSPClient final : public kambri::rtsp::RtspClient {
public:
    static constexpr const char* kApplicationName = "Kambri/1.0";
    static constexpr const char* kBackChannelRequire = "www.onvif.org/ver20/backchannel";
    static constexpr int kVideoReceiveBuffer = 2000000;
    static constexpr int kAudioReceiveBuffer = 100000;
    static constexpr int64_t kReorderThresholdUs = 2000000;
    static constexpr uint16_t kBackChannelUdpPort = 8888;

    static std::unique_ptr<ourRTSPClient> createNew(kambri::rtsp::UsageEnvironment& env, const std::string& url,
                                                    CKambriSession* session, bool backChannel, bool useTcp);
    ~ourRTSPClient() override;

    // Sends OPTIONS; 0 when it could not be sent (the caller was signalled).
    unsigned SendOptions(kambri::rtsp::Authenticator* authenticator);
    // GET_PARAMETER when no keep-alive went out for KeepAliveIntervalMs.
    static void KeepAliveCheck(CKambriSession& session);
    // The keep-alive period: the timings' keep-alive time, or half the
    // session time-out the server announced when that is shorter, never
    // below the timings' minimum.
    static int64_t KeepAliveIntervalMs(uint32_t announcedTimeoutSeconds, const KambriTimings& timings) noexcept;
    // On the caller's thread once the loop has ended: closes the sinks,
    // sends TEARDOWN when anything played, and frees the client.
    static void Shutdown(std::unique_ptr<ourRTSPClient> client);
    // Nothing more comes (the loop ends): every video stream ends.
    void EndStreams();

    StreamClientState scs;
    CKambriSession* session;
    bool backChannel;
    bool useTcp;
    std::string url;
    std::string serverAddress;
    bool playing = false;
    bool lossReported = false;   // the lost connection has been reported once

protected:
    bool setRequestFields(const RequestRecord& request, std::string& cmdUrl, std::string& extraHeaders) override;

private:
    ourRTSPClient(kambri::rtsp::UsageEnvironment& env, const std::string& url, CKambriSession* session,
                  bool backChannel, bool useTcp);

    static void continueAfterOPTIONS(kambri::rtsp::RtspClient* client, int resultCode, std::string resultString);
    static void continueAfterDESCRIBE(kambri::rtsp::RtspClient* client, int resultCode, std::string resultString);
    static void continueAfterSETUP(kambri::rtsp::RtspClient* client, int resultCode, std::string resultString);
    static void continueAfterPLAY(kambri::rtsp::RtspClient* client, int resultCode, std::string resultString);
    static void subsessionAfterPlaying(void* clientData);
    static void streamTimerHandler(void* clientData);
    static void connectionLost(void* clientData);
    static void serverTeardown(void* clientData);
    void setupNextSubsession();
    // Sets the caller event for a failed request; once the connection is
    // gone, only the first failure is reported.
    void ReportFailure();
    void closeSink(kambri::rtsp::MediaSubsession& subsession);
    // The subsession's stream has ended: it says so, and its sink closes.
    void endSubsession(kambri::rtsp::MediaSubsession& subsession);
    // The back channel's sender, routed over the connection or UDP; null
    // for a codec it cannot send.
    std::unique_ptr<kambri::rtsp::MediaSink> MakeBackChannelSink(kambri::rtsp::MediaSubsession& subsession);
};
