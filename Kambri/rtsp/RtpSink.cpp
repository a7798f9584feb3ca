/*
 * Packs payloads into RTP packets and sends them by one of two transports. SendToUdp and
 * SendInterleaved each switch the other off, and until one is called SendPacket fails. The
 * counters it updates are what RtcpInstance reads for sender reports.
 */
#include "RtpSink.h"

#include "RtspClient.h"
#include "TaskScheduler.h"

#include <sys/socket.h>

#include <cstring>
#include <random>

namespace kambri::rtsp {

// The payload type is cut to seven bits because the marker shares its byte.
RtpSink::RtpSink(UsageEnvironment& env, Kind kind, uint8_t payloadType, uint32_t frequency, uint32_t channels)
    : MediaSink(env, kind), payloadType_(static_cast<uint8_t>(payloadType & 0x7F)),
      frequency_(frequency == 0 ? 8000 : frequency), channels_(channels == 0 ? 1 : channels)
{
    // Random starting points, so a receiver can tell this stream from any
    // earlier one of the same session.
    std::random_device random;
    seqNo_ = static_cast<uint16_t>(random());
    ssrc_ = static_cast<uint32_t>(random());
    timestampBase_ = static_cast<uint32_t>(random());
}

uint32_t RtpSink::convertToRTPTimestamp(int64_t presentationUs) const noexcept
{
    const uint64_t us = static_cast<uint64_t>(presentationUs);
    // Whole seconds and the rest are scaled apart, which keeps the products small: 1500000 at
    // 90000 Hz gives 90000 + 45000 = 135000. The result wraps at 32 bits.
    const uint64_t units = (us / 1000000) * frequency_ + (us % 1000000) * frequency_ / 1000000;
    return timestampBase_ + static_cast<uint32_t>(units);
}

void RtpSink::SendToUdp(int udpSocket, const sockaddr_in& dest) noexcept
{
    client_ = nullptr;
    udpSocket_ = udpSocket;
    dest_ = dest;
}

void RtpSink::SendInterleaved(RtspClient& client, uint8_t channel) noexcept
{
    udpSocket_ = -1;
    client_ = &client;
    channel_ = channel;
}

bool RtpSink::SendPacket(const uint8_t* payload, size_t length, uint32_t timestamp, bool marker)
{
    // The buffer is reused, so its data pointer is taken after the resize, which may move it.
    packet_.resize(kHeaderBytes + length);
    uint8_t* p = packet_.data();
    p[0] = 0x80;   // version 2, no padding, extension or contributing sources
    p[1] = static_cast<uint8_t>((marker ? 0x80 : 0x00) | payloadType_);
    p[2] = static_cast<uint8_t>(seqNo_ >> 8);
    p[3] = static_cast<uint8_t>(seqNo_);
    for (int i = 0; i < 4; ++i) {
        p[4 + i] = static_cast<uint8_t>(timestamp >> (24 - 8 * i));
        p[8 + i] = static_cast<uint8_t>(ssrc_ >> (24 - 8 * i));
    }
    if (length > 0)
        std::memcpy(p + kHeaderBytes, payload, length);

    bool sent = false;
    if (client_ != nullptr) {
        sent = client_->sendInterleaved(channel_, p, packet_.size());
    } else if (udpSocket_ >= 0) {
        sent = ::sendto(udpSocket_, p, packet_.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&dest_), sizeof dest_) ==
               static_cast<ssize_t>(packet_.size());
    }
    // A failed packet leaves the sequence number as it was, so the next one takes it and the
    // receiver sees no gap.
    if (sent) {
        ++packetCount_;
        ++seqNo_;
        octetCount_ += static_cast<uint32_t>(length);
        lastTimestamp_ = timestamp;
        lastSendUs_ = MonotonicUs();
    }
    return sent;
}

} // namespace kambri::rtsp
