// One media stream of a session (an SDP "m=" section): what the SDP says of
// it, what SETUP negotiated, and once initiated its RTP source and RTCP.
#pragma once

#include "Fd.h"

#include <netinet/in.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace kambri::rtsp {

class MediaSession;
class MediaSink;
class RtcpInstance;
class RtpSource;
class UsageEnvironment;

class MediaSubsession {
public:
    struct Range {
        double start = 0.0;
        double end = 0.0;
        bool hasNpt = false;
        std::string absStart;   // "clock=" times, as sent (only [0-9TZ.])
        std::string absEnd;
    };

    MediaSubsession(MediaSession& parent, int position);
    ~MediaSubsession();
    MediaSubsession(const MediaSubsession&) = delete;
    MediaSubsession& operator=(const MediaSubsession&) = delete;

    MediaSession& parentSession() const noexcept { return parent_; }
    int position() const noexcept { return position_; }   // 0 for the first "m=" line
    const std::string& mediumName() const noexcept { return mediumName_; }
    const std::string& codecName() const noexcept { return codecName_; }   // upper case
    const std::string& protocolName() const noexcept { return protocolName_; }
    uint8_t rtpPayloadFormat() const noexcept { return payloadFormat_; }
    uint32_t rtpTimestampFrequency() const noexcept { return clockRate_; }
    uint32_t numChannels() const noexcept { return channels_; }
    const std::string& controlPath() const noexcept { return controlPath_; }
    uint32_t videoWidth() const noexcept { return videoWidth_; }
    uint32_t videoHeight() const noexcept { return videoHeight_; }
    uint32_t videoFPS() const noexcept { return videoFps_; }
    const Range& range() const noexcept { return range_; }
    // A "a=fmtp:" parameter (name compared case-blind), or null.
    const std::string* FmtpAttribute(std::string_view name) const;

    // Creates the RTP source (and, for UDP, the socket pair). False when the
    // codec cannot be received or no sockets could be made.
    bool Initiate(bool streamUsingTcp);
    RtpSource* rtpSource() const noexcept { return rtpSource_.get(); }
    RtpSource* readSource() const noexcept { return rtpSource_.get(); }
    RtcpInstance* rtcpInstance() const noexcept { return rtcp_.get(); }
    int rtpSocket() const noexcept { return rtpSocket_.get(); }
    uint16_t clientPortNum() const noexcept { return clientPort_; }

    // Negotiated by SETUP.
    void SetServerTransport(in_addr server, uint16_t serverRtpPort);
    void SetInterleavedChannels(uint8_t rtp, uint8_t rtcp) noexcept;
    bool usesInterleaving() const noexcept { return interleaved_; }
    uint8_t rtpChannelId() const noexcept { return rtpChannel_; }
    uint8_t rtcpChannelId() const noexcept { return rtcpChannel_; }
    uint16_t serverPortNum() const noexcept { return serverPort_; }
    std::string sessionId;

    // The sink playing this subsession (not owned) and a spare pointer.
    MediaSink* sink = nullptr;
    void* miscPtr = nullptr;

    // Stops reception and deletes the source and RTCP (sends RTCP BYE).
    void Deinitiate();

private:
    friend class MediaSession;

    MediaSession& parent_;
    int position_;
    std::string mediumName_;
    std::string codecName_;
    std::string protocolName_;
    uint8_t payloadFormat_ = 0;
    uint32_t clockRate_ = 0;
    uint32_t channels_ = 1;
    std::string controlPath_;
    uint32_t videoWidth_ = 0;
    uint32_t videoHeight_ = 0;
    uint32_t videoFps_ = 0;
    Range range_;
    std::map<std::string, std::string> fmtp_;   // keys in lower case

    varkel::Fd rtpSocket_;
    varkel::Fd rtcpSocket_;
    uint16_t clientPort_ = 0;
    bool interleaved_ = false;
    uint8_t rtpChannel_ = 0;
    uint8_t rtcpChannel_ = 1;
    uint16_t serverPort_ = 0;
    std::unique_ptr<RtpSource> rtpSource_;
    std::unique_ptr<RtcpInstance> rtcp_;
};

} // namespace kambri::rtsp
