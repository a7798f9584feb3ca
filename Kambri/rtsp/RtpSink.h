// Base of the sinks that send RTP: keeps the stream's payload type, clock
// rate, sequence number, SSRC and random timestamp base, turns presentation
// times into RTP timestamps, and sends each packet through the subsession's
// UDP socket or interleaved on the RTSP connection.
#pragma once

#include "MediaSink.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kambri::rtsp {

class RtspClient;

class RtpSink : public MediaSink {
public:
    static constexpr size_t kHeaderBytes = 12;

    uint8_t rtpPayloadType() const noexcept { return payloadType_; }
    uint32_t rtpTimestampFrequency() const noexcept { return frequency_; }
    uint32_t numChannels() const noexcept { return channels_; }
    uint16_t currentSeqNo() const noexcept { return seqNo_; }
    uint32_t SSRC() const noexcept { return ssrc_; }
    uint32_t packetCount() const noexcept { return packetCount_; }
    // Payload bytes sent, and the timestamp and monotonic time (microseconds)
    // of the last packet sent (0 before any): what a sender report tells.
    uint32_t octetCount() const noexcept { return octetCount_; }
    uint32_t lastTimestamp() const noexcept { return lastTimestamp_; }
    int64_t lastSendUs() const noexcept { return lastSendUs_; }
    // The random base plus the time (microseconds) in clock-rate units.
    uint32_t convertToRTPTimestamp(int64_t presentationUs) const noexcept;

    // Where packets go: a datagram to dest from udpSocket (not owned), or
    // interleaved on the client's connection under channel.
    void SendToUdp(int udpSocket, const sockaddr_in& dest) noexcept;
    void SendInterleaved(RtspClient& client, uint8_t channel) noexcept;

protected:
    RtpSink(UsageEnvironment& env, Kind kind, uint8_t payloadType, uint32_t frequency, uint32_t channels);

    // One packet: header (the marker as given), then the payload. The
    // sequence number and packet count advance only when it was sent.
    bool SendPacket(const uint8_t* payload, size_t length, uint32_t timestamp, bool marker);

private:
    uint8_t payloadType_;
    uint32_t frequency_;
    uint32_t channels_;
    uint16_t seqNo_;
    uint32_t ssrc_;
    uint32_t timestampBase_;
    uint32_t packetCount_ = 0;
    uint32_t octetCount_ = 0;
    uint32_t lastTimestamp_ = 0;
    int64_t lastSendUs_ = 0;
    int udpSocket_ = -1;
    sockaddr_in dest_{};
    RtspClient* client_ = nullptr;
    uint8_t channel_ = 0;
    std::vector<uint8_t> packet_;   // kept: no allocation per packet
};

} // namespace kambri::rtsp
