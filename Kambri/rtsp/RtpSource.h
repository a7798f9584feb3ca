// Receives the RTP packets of one subsession (from its UDP socket, or handed
// over from the RTSP connection when interleaved), puts them back in order
// within the reordering threshold, keeps reception statistics for RTCP and
// lets its depacketiser assemble frames into the buffer a sink asks to fill.
#pragma once

#include "FrameWriter.h"
#include "RtpDepacketizer.h"
#include "TaskScheduler.h"

#include <netinet/in.h>
#include <sys/time.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace kambri::rtsp {

class UsageEnvironment;

struct RtpReceptionStats {
    bool haveSource = false;
    uint32_t ssrc = 0;
    uint32_t baseExtSeq = 0;
    uint32_t maxExtSeq = 0;        // cycles << 16 | highest sequence number
    uint64_t packetsReceived = 0;
    uint64_t expectedPrior = 0;    // for the fraction lost of the next report
    uint64_t receivedPrior = 0;
    double jitter = 0.0;           // in timestamp units
    int64_t lastTransit = 0;
    bool haveTransit = false;
    uint32_t lastSrNtpMiddle = 0;  // middle 32 bits of the last SR's NTP time
    int64_t lastSrArrivalUs = 0;   // 0 while no SR came
};

class RtpSource {
public:
    using AfterGettingFunc = void (*)(void* clientData, unsigned frameSize, unsigned numTruncatedBytes,
                                      timeval presentationTime, unsigned durationInMicroseconds);
    using OnCloseFunc = void (*)(void* clientData);

    static constexpr size_t kMaxDatagram = 65536;
    static constexpr size_t kMaxHeldPackets = 512;

    RtpSource(UsageEnvironment& env, std::unique_ptr<RtpDepacketizer> depacketizer, uint8_t payloadType,
              uint32_t clockRate);
    ~RtpSource();
    RtpSource(const RtpSource&) = delete;
    RtpSource& operator=(const RtpSource&) = delete;

    // Reads RTP from this UDP socket (not owned), accepting datagrams from
    // `peer` only when it is not INADDR_ANY.
    void ReceiveFrom(int udpSocket, in_addr peer);
    void StopReceiving();
    // One RTP packet that arrived by other means (interleaved on RTSP).
    void HandlePacket(const uint8_t* data, size_t len);

    // Asks for the next frame into `to` (at most maxSize bytes).
    void getNextFrame(uint8_t* to, unsigned maxSize, AfterGettingFunc afterGetting, void* afterClientData,
                      OnCloseFunc onClose, void* onCloseClientData);
    void stopGettingFrames();
    bool isCurrentlyAwaitingData() const noexcept { return afterGetting_ != nullptr; }
    // Ends the source: whoever waits for a frame hears of the closure.
    void handleClosure();

    uint32_t curPacketRTPTimestamp() const noexcept { return curTimestamp_; }
    // The frame just completed ends a packet with the RTP marker bit.
    bool curPacketMarkerBit() const noexcept { return curMarker_; }
    void setPacketReorderingThresholdTime(int64_t microseconds) noexcept { reorderThresholdUs_ = microseconds; }
    uint32_t timestampFrequency() const noexcept { return clockRate_; }
    RtpReceptionStats& stats() noexcept { return stats_; }

private:
    struct Held {
        std::vector<uint8_t> data;
    };

    static void IncomingHandler(void* self, int mask);
    static void ReorderTimeout(void* self);
    static void FrameComplete(void* self, uint32_t size, uint32_t truncated, uint32_t rtpTimestamp, bool marker);
    void ReadDatagrams();
    void Process(const uint8_t* data, size_t len, const struct RtpPacket& pkt, bool lost);
    void UpdateStats(const struct RtpPacket& pkt);
    void Drain();
    void SkipToHeld();

    UsageEnvironment& env_;
    std::unique_ptr<RtpDepacketizer> depacketizer_;
    FrameWriter writer_;
    uint8_t payloadType_;
    uint32_t clockRate_;
    int socket_ = -1;
    in_addr peer_{};
    std::vector<uint8_t> datagram_;

    bool haveNext_ = false;
    uint16_t nextSeq_ = 0;
    bool pendingLoss_ = false;
    bool lossCarried_ = false;    // a loss seen on a packet of another payload type
    int64_t nextExt_ = 0;         // nextSeq_ counted without wrapping
    std::map<int64_t, Held> held_; // keyed by extended sequence number
    int64_t heldSinceUs_ = 0;
    int64_t reorderThresholdUs_ = 100000;
    TaskToken reorderTask_ = 0;

    AfterGettingFunc afterGetting_ = nullptr;
    void* afterClientData_ = nullptr;
    OnCloseFunc onClose_ = nullptr;
    void* onCloseClientData_ = nullptr;
    uint32_t curTimestamp_ = 0;
    bool curMarker_ = false;
    RtpReceptionStats stats_;
};

} // namespace kambri::rtsp
