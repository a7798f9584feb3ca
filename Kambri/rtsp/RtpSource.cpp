/*
 * Every packet, whether read from the socket or handed in, goes through HandlePacket, which
 * updates the statistics and then releases it, holds it in held_ or drops it. nextSeq_ is the
 * number due next, and nextExt_ is the same position in a 64-bit count that advances along with
 * it, so held_ stays sorted across the 16-bit wrap. Released packets reach the depacketizer
 * through Process, and finished frames come back through FrameComplete to the callback stored by
 * getNextFrame. Each getNextFrame call buys one frame. Everything is driven by the task
 * scheduler's callbacks, and no locks are taken.
 */
#include "RtpSource.h"

#include "RtpPacket.h"
#include "UsageEnvironment.h"

#include <sys/socket.h>

#include <cerrno>
#include <cstdlib>

namespace kambri::rtsp {

RtpSource::RtpSource(UsageEnvironment& env, std::unique_ptr<RtpDepacketizer> depacketizer, uint8_t payloadType,
                     uint32_t clockRate)
    : env_(env), depacketizer_(std::move(depacketizer)), payloadType_(payloadType), clockRate_(clockRate)
{
}

RtpSource::~RtpSource()
{
    StopReceiving();
    env_.taskScheduler().UnscheduleDelayedTask(reorderTask_);
}

void RtpSource::ReceiveFrom(int udpSocket, in_addr peer)
{
    // The earlier socket, if any, must leave the scheduler before socket_ is overwritten, or its
    // handler would stay registered with no record of it here.
    StopReceiving();
    socket_ = udpSocket;
    peer_ = peer;
    datagram_.resize(kMaxDatagram);
    env_.taskScheduler().SetBackgroundHandling(socket_, TaskScheduler::kReadable, &IncomingHandler, this);
}

void RtpSource::StopReceiving()
{
    if (socket_ >= 0)
        env_.taskScheduler().DisableBackgroundHandling(socket_);
    socket_ = -1;
}

void RtpSource::IncomingHandler(void* self, int /*mask*/)
{
    static_cast<RtpSource*>(self)->ReadDatagrams();
}

void RtpSource::ReadDatagrams()
{
    // A bounded batch per wake-up, so one busy socket cannot starve the loop.
    for (int i = 0; i < 64 && socket_ >= 0; ++i) {
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(socket_, datagram_.data(), datagram_.size(), MSG_DONTWAIT,
                                     reinterpret_cast<sockaddr*>(&from), &fromLen);
        // An empty queue under MSG_DONTWAIT ends up here as well as a real error; both just end
        // the batch until the next wake-up.
        if (n < 0)
            return;
        // Only the address is compared, not the port.
        if (peer_.s_addr != INADDR_ANY && from.sin_addr.s_addr != peer_.s_addr)
            continue;   // only the server may feed this stream
        HandlePacket(datagram_.data(), static_cast<size_t>(n));
    }
}

void RtpSource::UpdateStats(const RtpPacket& pkt)
{
    RtpReceptionStats& s = stats_;
    if (!s.haveSource || s.ssrc != pkt.ssrc) {
        const uint32_t lastSr = s.lastSrNtpMiddle;
        const int64_t lastSrAt = s.lastSrArrivalUs;
        const bool sameSsrc = s.haveSource && s.ssrc == pkt.ssrc;
        s = RtpReceptionStats{};
        if (sameSsrc) {
            s.lastSrNtpMiddle = lastSr;
            s.lastSrArrivalUs = lastSrAt;
        }
        s.haveSource = true;
        s.ssrc = pkt.ssrc;
        s.baseExtSeq = pkt.sequenceNumber;
        s.maxExtSeq = pkt.sequenceNumber;
    } else {
        // The low 16 bits of maxExtSeq are the highest number seen, and the signed 16-bit
        // difference tells newer from older across a wrap. With maxExtSeq 65534 and packet 1 the
        // delta is 3, and since 1 < 65534 a cycle is added, giving 65537. A late or repeated
        // packet leaves the maximum alone but is still counted as received.
        const uint16_t maxSeq = static_cast<uint16_t>(s.maxExtSeq);
        const int16_t delta = static_cast<int16_t>(pkt.sequenceNumber - maxSeq);
        if (delta > 0) {
            uint32_t cycles = s.maxExtSeq & 0xFFFF0000u;
            if (pkt.sequenceNumber < maxSeq)
                cycles += 0x10000u;
            s.maxExtSeq = cycles | pkt.sequenceNumber;
        }
    }
    ++s.packetsReceived;
    if (clockRate_ > 0) {
        // Arrival time is converted to timestamp units, so at 90000 Hz one second becomes 90000.
        // The clock's starting point does not matter, because only the change in transit between
        // two packets is used.
        const int64_t arrival = MonotonicUs() * static_cast<int64_t>(clockRate_) / 1000000;
        const int64_t transit = arrival - static_cast<int64_t>(pkt.timestamp);
        if (s.haveTransit) {
            int64_t d = transit - s.lastTransit;
            if (d < 0)
                d = -d;
            // A difference this large comes from a wrapped or restarted timestamp, not from the
            // network, so it is left out of the average. Otherwise each new value moves the jitter
            // by a sixteenth of the gap, as RFC 3550 describes.
            if (d < (int64_t{1} << 31))
                s.jitter += (static_cast<double>(d) - s.jitter) / 16.0;
        }
        s.lastTransit = transit;
        s.haveTransit = true;
    }
}

void RtpSource::HandlePacket(const uint8_t* data, size_t len)
{
    RtpPacket pkt;
    if (!RtpPacket::Parse(data, len, pkt))
        return;
    // Another payload type of the same sender (comfort noise, RFC 4733
    // events, FEC) still takes a sequence number: it is tracked, or the gap
    // it leaves would hold the next packets back as a loss.
    if (pkt.payloadType != payloadType_ && (!stats_.haveSource || pkt.ssrc != stats_.ssrc))
        return;
    // A new SSRC is a new sender (an encoder restarted): its numbers have
    // nothing to do with the old ones, so the order starts afresh with it.
    const bool newSource = stats_.haveSource && pkt.ssrc != stats_.ssrc;
    // newSource has to be worked out before this call, which overwrites the stored SSRC.
    UpdateStats(pkt);

    // The first packet defines the start of the order, so its distance is 0 and it is released at
    // once.
    if (!haveNext_) {
        haveNext_ = true;
        nextSeq_ = pkt.sequenceNumber;
    }
    // The cast keeps the distance right over the wrap: with 65535 due, packet 2 gives -65533,
    // which becomes 3.
    const int distance = static_cast<int16_t>(pkt.sequenceNumber - nextSeq_);
    if (newSource || distance > 3000 || distance < -3000) {
        // A new sender, or a jump far away: the numbering restarted.
        held_.clear();
        env_.taskScheduler().UnscheduleDelayedTask(reorderTask_);
        nextSeq_ = static_cast<uint16_t>(pkt.sequenceNumber + 1);
        // held_ is empty here, so the extended count needs no tie to the new numbering; it only
        // has to keep moving forward.
        ++nextExt_;
        pendingLoss_ = false;
        Process(data, len, pkt, true);
        return;
    }
    if (distance < 0)
        return;   // a duplicate, or later than we could wait for
    if (distance == 0) {
        // The flag and both counters are settled before Process, since that can lead into the
        // sink's callback. Drain then releases held packets that directly follow this one.
        const bool lost = pendingLoss_;
        pendingLoss_ = false;
        ++nextSeq_;
        ++nextExt_;
        Process(data, len, pkt, lost);
        Drain();
        return;
    }
    // With nextExt_ at 10 and number 100 due, packet 103 is held under key 13. A second copy of it
    // finds the key taken and is ignored. The bytes are copied because the caller's buffer is
    // reused for the next datagram.
    const int64_t key = nextExt_ + distance;
    if (held_.count(key) == 0) {
        if (held_.empty())
            heldSinceUs_ = MonotonicUs();
        held_.emplace(key, Held{std::vector<uint8_t>(data, data + len)});
    }
    if (held_.size() > kMaxHeldPackets || MonotonicUs() - heldSinceUs_ > reorderThresholdUs_)
        SkipToHeld();
    else if (reorderTask_ == 0)
        reorderTask_ = env_.taskScheduler().ScheduleDelayedTask(reorderThresholdUs_, &ReorderTimeout, this);
}

void RtpSource::ReorderTimeout(void* self)
{
    auto* s = static_cast<RtpSource*>(self);
    // The task has fired, so its token is cleared first; HandlePacket schedules a new one only
    // while this is 0.
    s->reorderTask_ = 0;
    if (s->held_.empty())
        return;
    if (MonotonicUs() - s->heldSinceUs_ >= s->reorderThresholdUs_)
        s->SkipToHeld();
    else
        s->reorderTask_ = s->env_.taskScheduler().ScheduleDelayedTask(
            s->reorderThresholdUs_ - (MonotonicUs() - s->heldSinceUs_), &ReorderTimeout, s);
}

// Gives up on the missing packets before the first held one.
void RtpSource::SkipToHeld()
{
    if (held_.empty())
        return;
    const int64_t first = held_.begin()->first;
    // Both counters move by the same gap. If 100 is due at position 10 and the first held key is
    // 13, they become 103 and 13, and Drain hands packet 103 on marked as following a loss.
    nextSeq_ = static_cast<uint16_t>(nextSeq_ + (first - nextExt_));
    nextExt_ = first;
    pendingLoss_ = true;
    Drain();
}

void RtpSource::Drain()
{
    while (!held_.empty() && held_.begin()->first <= nextExt_) {
        // Extracting the node takes the entry out of the map while its bytes stay alive for the
        // Process call below.
        auto node = held_.extract(held_.begin());
        // A position already passed is discarded without moving the counters.
        if (node.key() < nextExt_)
            continue;
        const bool lost = pendingLoss_;
        pendingLoss_ = false;
        ++nextSeq_;
        ++nextExt_;
        RtpPacket pkt;
        const std::vector<uint8_t>& data = node.mapped().data;
        if (RtpPacket::Parse(data.data(), data.size(), pkt))
            Process(data.data(), data.size(), pkt, lost);
    }
    if (!held_.empty()) {
        // What remains waits again from now on.
        heldSinceUs_ = MonotonicUs();
    } else {
        env_.taskScheduler().UnscheduleDelayedTask(reorderTask_);
    }
}

void RtpSource::Process(const uint8_t* /*data*/, size_t /*len*/, const RtpPacket& pkt, bool lost)
{
    if (pkt.payloadType != payloadType_) {
        lossCarried_ = lossCarried_ || lost;   // the next own packet hears of it
        return;
    }
    curTimestamp_ = pkt.timestamp;
    depacketizer_->Packet(pkt, lost || lossCarried_, writer_);
    lossCarried_ = false;
}

void RtpSource::getNextFrame(uint8_t* to, unsigned maxSize, AfterGettingFunc afterGetting, void* afterClientData,
                             OnCloseFunc onClose, void* onCloseClientData)
{
    afterGetting_ = afterGetting;
    afterClientData_ = afterClientData;
    onClose_ = onClose;
    onCloseClientData_ = onCloseClientData;
    // The callbacks are stored before the writer gets its target, so FrameComplete finds them
    // whenever it is called.
    writer_.SetTarget(to, maxSize, &FrameComplete, this);
}

void RtpSource::stopGettingFrames()
{
    afterGetting_ = nullptr;
    afterClientData_ = nullptr;
    onClose_ = nullptr;
    onCloseClientData_ = nullptr;
    writer_.ClearTarget();
}

void RtpSource::FrameComplete(void* self, uint32_t size, uint32_t truncated, uint32_t rtpTimestamp, bool marker)
{
    auto* s = static_cast<RtpSource*>(self);
    s->curTimestamp_ = rtpTimestamp;
    s->curMarker_ = marker;
    // The callback is copied and cleared before it runs, so it can ask for the next frame from
    // inside; clearing afterwards would wipe out that new request.
    const AfterGettingFunc fn = s->afterGetting_;
    void* const data = s->afterClientData_;
    s->afterGetting_ = nullptr;
    if (fn == nullptr)
        return;
    // The presentation time is the wall clock at completion, not a value derived from the RTP
    // timestamp, and the duration is passed as 0.
    timeval now{};
    ::gettimeofday(&now, nullptr);
    fn(data, size, truncated, now, 0);
}

void RtpSource::handleClosure()
{
    // stopGettingFrames clears these fields, so they are copied first. No member is touched after
    // the callback.
    const OnCloseFunc fn = onClose_;
    void* const data = onCloseClientData_;
    stopGettingFrames();
    if (fn != nullptr)
        fn(data);
}

} // namespace kambri::rtsp
