/*
 * Runs one RTSP exchange as a chain of answer handlers: the handler of each step sends the next
 * request, from OPTIONS over DESCRIBE and one SETUP at a time to PLAY. Between the handlers, scs
 * holds the media session, the place in the walk over its subsessions, and the sinks. The owning
 * session's infoLock guards replacing the media session and attaching or closing a sink, because
 * queries read them. A stream ends through its source, a BYE, a server TEARDOWN or a lost
 * interleaved connection. Shutdown comes last and takes everything apart in a fixed order.
 */
#include "ourRTSPClient.h"

#include "BackChannelSink.h"
#include "CKambriSession.h"
#include "DummySink.h"
#include "rtsp/Authenticator.h"
#include "rtsp/MediaSubsession.h"
#include "rtsp/RtcpInstance.h"
#include "rtsp/RtpSource.h"
#include "rtsp/UsageEnvironment.h"

#include "Clock.h"
#include "Socket.h"
#include "Text.h"

#include <sys/socket.h>

#include <algorithm>
#include <mutex>

using kambri::rtsp::MediaSession;
using kambri::rtsp::MediaSubsession;
using kambri::rtsp::MediaSubsessionIterator;
using kambri::rtsp::RtspClient;
using kambri::rtsp::UsageEnvironment;
using varkel::text::EqualsNoCase;

std::unique_ptr<ourRTSPClient> ourRTSPClient::createNew(UsageEnvironment& env, const std::string& url,
                                                        CKambriSession* session, bool backChannel, bool useTcp)
{
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<ourRTSPClient>(new ourRTSPClient(env, url, session, backChannel, useTcp));
}

// The base class gets the URL as given, while the member url is a copy without credentials. The
// members url and serverAddress hide the base's functions of the same names, so calls to those
// must be written with RtspClient:: in front.
ourRTSPClient::ourRTSPClient(UsageEnvironment& env, const std::string& rtspUrl, CKambriSession* owner,
                             bool withBackChannel, bool overTcp)
    : RtspClient(env, rtspUrl, 0, kApplicationName), scs(env.taskScheduler()), session(owner),
      backChannel(withBackChannel), useTcp(overTcp), url(kambri::rtsp::RtspUrl::StripCredentials(rtspUrl))
{
    if (!RtspClient::url().empty())
        serverAddress = varkel::net::FormatIpv4(RtspClient::serverAddress());
    setConnectionLostHandler(&ourRTSPClient::connectionLost, this);
    setTeardownHandler(&ourRTSPClient::serverTeardown, this);
}

ourRTSPClient::~ourRTSPClient() = default;

unsigned ourRTSPClient::SendOptions(kambri::rtsp::Authenticator* authenticator)
{
    return sendOptionsCommand(&ourRTSPClient::continueAfterOPTIONS, authenticator);
}

bool ourRTSPClient::setRequestFields(const RequestRecord& request, std::string& cmdUrl, std::string& extraHeaders)
{
    // The base fills extraHeaders first and the Require line is then put in front of its result,
    // which keeps what the base wrote. Other commands, such as OPTIONS and GET_PARAMETER, go out
    // without the line.
    const bool result = RtspClient::setRequestFields(request, cmdUrl, extraHeaders);
    const std::string& cmd = request.command;
    if (backChannel && (cmd == "DESCRIBE" || cmd == "SETUP" || cmd == "PLAY" || cmd == "TEARDOWN"))
        extraHeaders = std::string("Require: ") + kBackChannelRequire + "\r\n" + extraHeaders;
    return result;
}

void ourRTSPClient::continueAfterOPTIONS(RtspClient* base, int resultCode, std::string /*resultString*/)
{
    auto* client = static_cast<ourRTSPClient*>(base);
    if (resultCode != 0) {
        client->ReportFailure();
        return;
    }
    client->sendDescribeCommand(&ourRTSPClient::continueAfterDESCRIBE);
}

void ourRTSPClient::continueAfterDESCRIBE(RtspClient* base, int resultCode, std::string resultString)
{
    auto* client = static_cast<ourRTSPClient*>(base);
    if (resultCode != 0) {
        client->ReportFailure();
        return;
    }
    std::unique_ptr<MediaSession> media = MediaSession::CreateNew(client->envir(), resultString);
    if (!media || !media->hasSubsessions()) {
        // Nothing to play: no request, no signal, no frames.
        std::lock_guard<std::mutex> lock(client->session->infoLock);
        // media may be null here. Shutdown, serverTeardown, EndStreams and KeepAliveCheck all test
        // scs.session for that case.
        client->scs.session = std::move(media);
        return;
    }
    {
        // The lock is released before the walk starts, because continueAfterSETUP and closeSink
        // take the same mutex and a std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(client->session->infoLock);
        client->scs.session = std::move(media);
    }
    client->scs.iter = std::make_unique<MediaSubsessionIterator>(*client->scs.session);
    client->setupNextSubsession();
}

void ourRTSPClient::setupNextSubsession()
{
    while (MediaSubsession* sub = scs.iter->next()) {
        // The SETUP answer does not say which subsession it belongs to, so continueAfterSETUP
        // reads it from here. This holds because only one SETUP is under way at a time.
        scs.subsession = sub;
        if (EqualsNoCase(sub->codecName(), "VND.ONVIF.METADATA"))
            continue;
        // Has to come before the socket and the RTP source are used below. A subsession that
        // cannot be initiated is passed over without a failure being reported.
        if (!sub->Initiate(useTcp))
            continue;
        const bool isBackChannel = backChannel && EqualsNoCase(sub->controlPath(), "audiobackchannel");
        if (!isBackChannel && sub->rtpSocket() >= 0) {
            int size = 0;
            if (sub->mediumName() == "audio")
                size = kAudioReceiveBuffer;
            else if (sub->mediumName() == "video")
                size = kVideoReceiveBuffer;
            // A medium other than audio or video leaves size at 0 and keeps the system's default
            // buffer.
            if (size > 0) {
                // The kernel caps the value at its limit; that is good enough.
                (void)::setsockopt(sub->rtpSocket(), SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
            }
        }
        if (sub->rtpSource() != nullptr)
            sub->rtpSource()->setPacketReorderingThresholdTime(kReorderThresholdUs);
        // Set before the SETUP is sent, so that the request is built with it. Nothing in this walk
        // sets the old base URL back.
        if (isBackChannel)
            setBaseURL(url);
        sendSetupCommand(*sub, &ourRTSPClient::continueAfterSETUP, false, useTcp, false);
        return;
    }

    // Every subsession has been set up (or skipped): play.
    MediaSession& media = *scs.session;
    // With an absolute start time scs.duration stays 0, so continueAfterPLAY starts no timer.
    if (!media.absStartTime().empty()) {
        sendPlayCommand(media, &ourRTSPClient::continueAfterPLAY, media.absStartTime(), media.absEndTime(), 1.0f);
    } else {
        // A range of 0 to 30 gives 30; a stream with no end time, where both are 0, gives 0 and no
        // timer.
        scs.duration = media.playEndTime() - media.playStartTime();
        sendPlayCommand(media, &ourRTSPClient::continueAfterPLAY, 0.0, -1.0, 1.0f);
    }
}

void ourRTSPClient::continueAfterSETUP(RtspClient* base, int resultCode, std::string /*resultString*/)
{
    // The failure is reported before the connection is tested. If the connection is gone, the walk
    // stops here and no PLAY follows.
    auto* client = static_cast<ourRTSPClient*>(base);
    MediaSubsession* sub = client->scs.subsession;
    if (resultCode != 0) {
        client->ReportFailure();
        // A refused stream is skipped; without the connection the exchange ends.
        if (client->connected())
            client->setupNextSubsession();
        return;
    }
    const bool isBackChannel = client->backChannel && EqualsNoCase(sub->controlPath(), "audiobackchannel");
    std::unique_ptr<kambri::rtsp::MediaSink> sink;
    if (isBackChannel)
        sink = client->MakeBackChannelSink(*sub);
    else
        sink = DummySink::createNew(client->envir(), *sub, client->RtspClient::url(), client->session);
    // Without a sink or a source the subsession stays without a sink, and one already made is
    // freed on return. The walk still goes on to the next subsession.
    if (sink && sub->readSource() != nullptr) {
        kambri::rtsp::MediaSink* raw = sink.get();
        {
            // Owner and borrowed pointer are set under one lock, so a query holding it never sees
            // one without the other. raw was taken before the move, which leaves sink null.
            std::lock_guard<std::mutex> lock(client->session->infoLock);
            client->scs.sinks.push_back(std::move(sink));
            sub->sink = raw;
        }
        // Must be set before startPlaying: subsessionAfterPlaying gets only the subsession and
        // finds the client through this pointer.
        sub->miscPtr = client;
        raw->startPlaying(*sub->readSource(), &ourRTSPClient::subsessionAfterPlaying, sub);
        if (sub->rtcpInstance() != nullptr) {
            sub->rtcpInstance()->setByeHandler(&ourRTSPClient::subsessionAfterPlaying, sub, true);
            // The back channel only sends: its reports are sender reports.
            if (isBackChannel)
                sub->rtcpInstance()->SetSender(static_cast<BackChannelSink*>(raw));
        }
    }
    client->setupNextSubsession();
}

std::unique_ptr<kambri::rtsp::MediaSink> ourRTSPClient::MakeBackChannelSink(MediaSubsession& sub)
{
    auto sink = BackChannelSink::createNew(envir(), sub.rtpPayloadFormat(), sub.rtpTimestampFrequency(),
                                           sub.codecName(), sub.numChannels(), session->backChannelClock,
                                           session->microphone);
    // A null result makes continueAfterSETUP leave the subsession without a sink and carry on.
    if (!sink)
        return nullptr;
    if (useTcp) {
        sink->SendInterleaved(*this, sub.rtpChannelId());
    } else {
        // Port 8888 of the server is where the camera listens for talk,
        // whatever server port the SETUP answer named.
        sockaddr_in dest{};
        dest.sin_family = AF_INET;
        dest.sin_addr = RtspClient::serverAddress();
        dest.sin_port = htons(kBackChannelUdpPort);
        sink->SendToUdp(sub.rtpSocket(), dest);
    }
    return sink;
}

void ourRTSPClient::continueAfterPLAY(RtspClient* base, int resultCode, std::string /*resultString*/)
{
    auto* client = static_cast<ourRTSPClient*>(base);
    if (resultCode != 0) {
        client->ReportFailure();
        return;
    }
    // From here on connectionLost acts on a lost connection; before, it leaves the report to the
    // failed request.
    client->playing = true;
    if (client->scs.duration > 0) {
        // Two seconds of slack are added, so a duration of 30 schedules 32,000,000 microseconds.
        // The cap of 1e6 seconds keeps the product at 1e12, well inside int64_t, however long a
        // range the server names.
        const double seconds = client->scs.duration + 2.0;
        const double capped = seconds > 1e6 ? 1e6 : seconds;
        client->scs.streamTimerTask = client->envir().taskScheduler().ScheduleDelayedTask(
            static_cast<int64_t>(capped * 1000000), &ourRTSPClient::streamTimerHandler, client);
    }
}

// StreamClientState's destructor hands this token to UnscheduleDelayedTask; clearing it keeps the
// token from naming a task that has already run.
void ourRTSPClient::streamTimerHandler(void* clientData)
{
    // The stream is not ended by the timer; it only forgets its task.
    static_cast<ourRTSPClient*>(clientData)->scs.streamTimerTask = 0;
}

// May be called again for the same subsession: the first call clears sub.sink and later ones
// return at once. This matters because the end of the source and a BYE both lead here.
void ourRTSPClient::closeSink(MediaSubsession& sub)
{
    kambri::rtsp::MediaSink* sink = sub.sink;
    if (sink == nullptr)
        return;
    {
        std::lock_guard<std::mutex> lock(session->infoLock);
        sub.sink = nullptr;
    }
    // The sink object stays in scs.sinks until the exchange ends, so what
    // KAMBRI_GetSprop handed out stays valid; it no longer plays.
    sink->stopPlaying();
    if (sub.rtcpInstance() != nullptr) {
        // Unset so that a later BYE does not call back for a stream already closed.
        sub.rtcpInstance()->unsetByeHandler();
        sub.rtcpInstance()->SetSender(nullptr);
    }
}

void ourRTSPClient::endSubsession(MediaSubsession& sub)
{
    // Has to precede closeSink, which clears sub.sink, the only way to the DummySink here.
    if (DummySink* sink = DummySink::From(sub.sink))
        sink->EndOfStream();
    closeSink(sub);
}

void ourRTSPClient::subsessionAfterPlaying(void* clientData)
{
    auto* sub = static_cast<MediaSubsession*>(clientData);
    auto* client = static_cast<ourRTSPClient*>(sub->miscPtr);
    if (client != nullptr)
        client->endSubsession(*sub);
}

void ourRTSPClient::serverTeardown(void* clientData)
{
    // The server ended the session: as a BYE on each of its streams.
    auto* client = static_cast<ourRTSPClient*>(clientData);
    // The handler is registered in the constructor, so it can run before DESCRIBE has made a
    // session.
    if (!client->scs.session)
        return;
    // Closing each sink here also means that Shutdown finds none left, and so sends no TEARDOWN to
    // a server that has already ended the session.
    for (const auto& sub : client->scs.session->subsessions())
        client->endSubsession(*sub);
}

// Only announces the end and leaves the sinks open, unlike endSubsession. Shutdown therefore still
// finds them and sends TEARDOWN if the connection stands.
void ourRTSPClient::EndStreams()
{
    if (!scs.session)
        return;
    for (const auto& sub : scs.session->subsessions()) {
        if (DummySink* sink = DummySink::From(sub->sink))
            sink->EndOfStream();
    }
}

void ourRTSPClient::ReportFailure()
{
    // While connected, every failure signals the caller, for instance two refused SETUPs signal
    // twice.
    if (!connected()) {
        if (lossReported)
            return;
        lossReported = true;
    }
    session->SignalCaller();
}

void ourRTSPClient::connectionLost(void* clientData)
{
    auto* client = static_cast<ourRTSPClient*>(clientData);
    // Before PLAY, the failed request has reported it already. A session
    // outlives its control connection: over UDP the media go on and the data
    // time-out decides; interleaved media ended with the connection.
    if (!client->playing || !client->useTcp)
        return;
    // Cleared first, so a second call returns above. The streams then end before the caller is
    // signalled, and the loop is told to stop last.
    client->playing = false;
    client->EndStreams();
    client->ReportFailure();
    client->session->EndLoop();
}

// With a keep-alive time of 30 s and a minimum of 5 s, an announced 40 s gives 20,000 ms, an
// announced 4 s is raised from 2,000 to 5,000 ms, and 0 (nothing announced) gives 30,000 ms. The
// outer min means the result never exceeds the keep-alive time, even if the minimum is larger.
// Widening to int64_t before multiplying avoids overflow with large time-outs.
int64_t ourRTSPClient::KeepAliveIntervalMs(uint32_t announcedTimeoutSeconds, const KambriTimings& t) noexcept
{
    int64_t interval = int64_t{t.keepAliveSeconds} * t.msPerSecond;
    if (announcedTimeoutSeconds > 0) {
        const int64_t half = int64_t{announcedTimeoutSeconds} * t.msPerSecond / 2;
        const int64_t floor = int64_t{t.minKeepAliveSeconds} * t.msPerSecond;
        interval = std::min(interval, std::max(half, floor));
    }
    return interval;
}

void ourRTSPClient::KeepAliveCheck(CKambriSession& session)
{
    ourRTSPClient* client = session.rtspClient();
    if (client == nullptr || !client->scs.session)
        return;
    const int64_t now = varkel::MonotonicMs();
    if (now - session.lastKeepAliveMs > KeepAliveIntervalMs(client->sessionTimeoutSeconds(), session.timings)) {
        client->sendGetParameterCommand(*client->scs.session, nullptr, "");
        // Counted from the sending, not from an answer; no answer handler is given.
        session.lastKeepAliveMs = now;
    }
}

void ourRTSPClient::Shutdown(std::unique_ptr<ourRTSPClient> client)
{
    if (!client)
        return;
    if (client->scs.session) {
        bool anySink = false;
        for (const auto& sub : client->scs.session->subsessions()) {
            if (sub->sink != nullptr) {
                // Closing clears sub->sink, so whether anything was open has to be noted in
                // anySink during the loop.
                client->closeSink(*sub);
                anySink = true;
            }
        }
        // Without the connection there is no one to tell: no new one is made.
        if (anySink && client->connected()) {
            client->sendTeardownCommand(*client->scs.session, nullptr);
            client->flushOutput();
        }
    }
    {
        // The queries must not see the media session go away under them.
        std::lock_guard<std::mutex> lock(client->session->infoLock);
        // The iterator walks the media session, so it goes first.
        client->scs.iter.reset();
        client->scs.subsession = nullptr;
    }
    CKambriSession* owner = client->session;
    std::unique_ptr<MediaSession> media;
    {
        std::lock_guard<std::mutex> lock(owner->infoLock);
        // Moved out under the lock but destroyed after it: queries find a null session from here
        // on, and the lock is not held during the teardown.
        media = std::move(client->scs.session);
    }
    // Sinks first, then the media session (its RTCP says BYE over the still
    // open connection), then the client.
    if (media) {
        // Cleared before the sinks are freed, so no subsession is left pointing at a destroyed
        // one.
        for (const auto& sub : media->subsessions())
            sub->sink = nullptr;
    }
    client->scs.sinks.clear();
    media.reset();
    // Pushes out what destroying the media session has queued, while the connection still exists.
    client->flushOutput();
    client.reset();
}
