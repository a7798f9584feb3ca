/*
 * Sets up and tears down reception of one media stream. Initiate chooses a depacketizer from the
 * medium and codec names, binds a UDP port pair unless TCP is used, then creates the RTP source
 * and the RTCP instance that reads its statistics. SetServerTransport connects both to the server
 * and so has to follow Initiate, while SetInterleavedChannels just records the channel numbers.
 */
#include "MediaSubsession.h"

#include "H264RtpDepacketizer.h"
#include "JpegRtpDepacketizer.h"
#include "MediaSession.h"
#include "Mpeg4RtpDepacketizer.h"
#include "RtcpInstance.h"
#include "RtpSource.h"
#include "SimpleRtpDepacketizer.h"
#include "Socket.h"
#include "Text.h"
#include "UsageEnvironment.h"

#include <fcntl.h>
#include <sys/socket.h>

namespace kambri::rtsp {
namespace {

using varkel::text::EqualsNoCase;

// Width and height matter to JPEG alone here. Anything that is not video, audio included, gets the
// simple depacketizer.
std::unique_ptr<RtpDepacketizer> MakeDepacketizer(const std::string& medium, const std::string& codec,
                                                  unsigned width, unsigned height)
{
    if (EqualsNoCase(medium, "video")) {
        if (EqualsNoCase(codec, "H264"))
            return std::make_unique<H264RtpDepacketizer>();
        if (EqualsNoCase(codec, "JPEG"))
            return std::make_unique<JpegRtpDepacketizer>(width, height);
        // MP4V-ES and any other video: frames end at the marker bit.
        return std::make_unique<Mpeg4RtpDepacketizer>();
    }
    return std::make_unique<SimpleRtpDepacketizer>();
}

// An even/odd UDP port pair for RTP and RTCP.
bool BindPortPair(varkel::Fd& rtp, varkel::Fd& rtcp, uint16_t& rtpPort)
{
    in_addr any{};
    any.s_addr = htonl(INADDR_ANY);
    std::vector<varkel::Fd> odd;   // kept until we are done so they are not offered again
    for (int attempt = 0; attempt < 32; ++attempt) {
        int err = 0;
        varkel::Fd a = varkel::net::BindUdp4(any, 0, &err);
        if (!a)
            return false;
        const uint16_t port = varkel::net::LocalPort(a.get());
        // The system picks the port, and RTP needs an even one with the next port free for RTCP:
        // 50000 gives the pair 50000 and 50001, while 50001 is set aside and another is asked for.
        if (port == 0 || (port & 1) != 0 || port == 65534) {
            odd.push_back(std::move(a));
            continue;
        }
        varkel::Fd b = varkel::net::BindUdp4(any, static_cast<uint16_t>(port + 1), &err);
        if (!b)
            continue;
        varkel::net::SetNonBlocking(a.get(), true);
        varkel::net::SetNonBlocking(b.get(), true);
        rtp = std::move(a);
        rtcp = std::move(b);
        rtpPort = port;
        return true;
    }
    return false;
}

} // namespace

MediaSubsession::MediaSubsession(MediaSession& parent, int position) : parent_(parent), position_(position) {}

MediaSubsession::~MediaSubsession()
{
    Deinitiate();
}

const std::string* MediaSubsession::FmtpAttribute(std::string_view name) const
{
    for (const auto& [key, value] : fmtp_)
        if (EqualsNoCase(key, name))
            return &value;
    return nullptr;
}

bool MediaSubsession::Initiate(bool streamUsingTcp)
{
    if (rtpSource_)
        return true;
    // An RTP payload type has seven bits, so a value above 127 could not match a packet.
    if (protocolName_ != "RTP" || payloadFormat_ > 127)
        return false;
    if (!streamUsingTcp && !BindPortPair(rtpSocket_, rtcpSocket_, clientPort_))
        return false;
    // Without a rate from the SDP, video gets 90000 Hz and everything else 8000 Hz.
    if (clockRate_ == 0)
        clockRate_ = EqualsNoCase(mediumName_, "video") ? 90000 : 8000;
    rtpSource_ = std::make_unique<RtpSource>(
        parent_.env(), MakeDepacketizer(mediumName_, codecName_, videoWidth_, videoHeight_), payloadFormat_, clockRate_);
    rtcp_ = std::make_unique<RtcpInstance>(parent_.env(), rtpSource_.get(), "kambri");
    return true;
}

void MediaSubsession::SetServerTransport(in_addr server, uint16_t serverRtpPort)
{
    serverPort_ = serverRtpPort;
    interleaved_ = false;
    if (rtpSource_ && rtpSocket_)
        rtpSource_->ReceiveFrom(rtpSocket_.get(), server);
    if (rtcp_ && rtcpSocket_) {
        sockaddr_in dest{};
        dest.sin_family = AF_INET;
        dest.sin_addr = server;
        // RTCP goes to the port after the RTP one, so 6970 gives 6971. An unknown port stays 0,
        // which RtcpInstance::Send takes as nowhere to send by UDP.
        dest.sin_port = htons(static_cast<uint16_t>(serverRtpPort == 0 ? 0 : serverRtpPort + 1));
        rtcp_->UseUdp(rtcpSocket_.get(), dest);
    }
}

void MediaSubsession::SetInterleavedChannels(uint8_t rtp, uint8_t rtcp) noexcept
{
    interleaved_ = true;
    rtpChannel_ = rtp;
    rtcpChannel_ = rtcp;
}

void MediaSubsession::Deinitiate()
{
    // The order matters: the RTCP destructor may still read the source's statistics and send its
    // BYE through rtcpSocket_, so it goes before both. The source in turn goes before the socket
    // it receives from.
    rtcp_.reset();
    rtpSource_.reset();
    rtpSocket_.reset();
    rtcpSocket_.reset();
}

} // namespace kambri::rtsp
