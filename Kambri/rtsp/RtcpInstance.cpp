/*
 * Builds and sends the periodic reports of one stream and takes in those of the server. UseUdp or
 * UseInterleaved chooses the way out and starts a timer that renews itself: ReportTask builds a
 * report, sends it and schedules the next. BuildReport writes a sender or receiver report, and
 * BuildTrailer adds the SDES and an optional BYE. Incoming packets go through HandlePacket, which
 * stores sender report times in the source's statistics, where a later receiver report reads them
 * back. The source must outlive this object, whose destructor may build a last report.
 */
#include "RtcpInstance.h"

#include "RtpSink.h"
#include "RtpSource.h"
#include "UsageEnvironment.h"

#include <sys/socket.h>

#include <cstring>
#include <ctime>
#include <random>

namespace kambri::rtsp {
namespace {

constexpr uint8_t kSenderReport = 200;
constexpr uint8_t kReceiverReport = 201;
constexpr uint8_t kSdes = 202;
constexpr uint8_t kBye = 203;

uint32_t Get32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

uint8_t* Put32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
    return p + 4;
}

// The length field counts 32-bit words less one, so a sender report of 28 bytes stores 6. The
// packet has to end on a word boundary before this is called.
void PutLength(uint8_t* packetStart, const uint8_t* end)
{
    const size_t words = static_cast<size_t>(end - packetStart) / 4 - 1;
    packetStart[2] = static_cast<uint8_t>(words >> 8);
    packetStart[3] = static_cast<uint8_t>(words);
}

// Wall-clock time as a 64-bit NTP timestamp (seconds since 1900, 32.32).
uint64_t NtpNow()
{
    constexpr uint64_t kNtpEpochOffset = 2208988800u;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t seconds = static_cast<uint64_t>(now.tv_sec) + kNtpEpochOffset;
    // Scales nanoseconds to units of 2^-32 second: 500000000 becomes 0x80000000. The shifted value
    // stays below 2^62, so it cannot overflow.
    const uint64_t fraction = (static_cast<uint64_t>(now.tv_nsec) << 32) / 1000000000u;
    return (seconds << 32) | fraction;
}

uint32_t RandomU32()
{
    std::random_device rd;
    return (static_cast<uint32_t>(rd()) << 16) ^ static_cast<uint32_t>(rd());
}

} // namespace

// The CNAME is cut to 255 bytes because its length is sent in a single byte.
RtcpInstance::RtcpInstance(UsageEnvironment& env, RtpSource* source, std::string_view cname)
    : env_(env), source_(source), cname_(cname.substr(0, 255)), ssrc_(RandomU32())
{
}

RtcpInstance::~RtcpInstance()
{
    // The scheduler holds a bare pointer to this object, so the pending task and, below, the
    // socket handler must be withdrawn before it is gone.
    env_.taskScheduler().UnscheduleDelayedTask(reportTask_);
    // Without a transport no report was sent, so there is nothing to say goodbye for.
    if (sending_) {
        uint8_t buf[kMaxPacket];
        const size_t n = BuildReport(buf, sizeof buf, true);
        Send(buf, n);
    }
    if (socket_ >= 0)
        env_.taskScheduler().DisableBackgroundHandling(socket_);
}

void RtcpInstance::UseUdp(int socket, const sockaddr_in& dest)
{
    socket_ = socket;
    dest_ = dest;
    send_ = nullptr;
    sending_ = true;
    env_.taskScheduler().SetBackgroundHandling(socket_, TaskScheduler::kReadable, &IncomingHandler, this);
    // The first report comes after 2.5 seconds on average, later ones after 5.
    ScheduleReport(2500000);
}

void RtcpInstance::UseInterleaved(SendFunc send, void* context, uint8_t channel)
{
    channel_ = channel;
    // Stops watching the UDP socket when the transport changes to the RTSP connection; the socket
    // itself is left open for its owner.
    if (socket_ >= 0)
        env_.taskScheduler().DisableBackgroundHandling(socket_);
    socket_ = -1;
    send_ = send;
    sendContext_ = context;
    sending_ = true;
    ScheduleReport(2500000);
}

void RtcpInstance::setByeHandler(ByeHandler handler, void* clientData, bool activeOnly)
{
    byeHandler_ = handler;
    byeClientData_ = clientData;
    byeActiveOnly_ = activeOnly;
}

void RtcpInstance::ScheduleReport(int64_t meanUs)
{
    // RFC 3550: the interval is randomised over [0.5, 1.5] times its mean.
    static thread_local std::minstd_rand rng(RandomU32());
    // A mean of 5000000 gives a delay from 2.5 seconds up to just under 7.5.
    const int64_t delay = meanUs / 2 + static_cast<int64_t>(rng() % static_cast<uint32_t>(meanUs));
    // Cancelling first keeps a single report pending, even when a transport is set twice.
    env_.taskScheduler().UnscheduleDelayedTask(reportTask_);
    reportTask_ = env_.taskScheduler().ScheduleDelayedTask(delay, &ReportTask, this);
}

void RtcpInstance::ReportTask(void* self)
{
    auto* r = static_cast<RtcpInstance*>(self);
    // This task has already fired, so its token is forgotten before ScheduleReport would try to
    // cancel it.
    r->reportTask_ = 0;
    uint8_t buf[kMaxPacket];
    const size_t n = r->BuildReport(buf, sizeof buf, false);
    r->Send(buf, n);
    r->ScheduleReport(5000000);
}

void RtcpInstance::Send(const uint8_t* data, size_t len)
{
    if (len == 0)
        return;
    if (send_ != nullptr) {
        send_(sendContext_, channel_, data, len);
    } else if (socket_ >= 0 && dest_.sin_port != 0) {
        (void)::sendto(socket_, data, len, MSG_DONTWAIT | MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&dest_),
                       sizeof dest_);
    }
}

void RtcpInstance::SetSender(const RtpSink* sender) noexcept
{
    // The old sender is read here, so it must still be alive when it is cleared or replaced.
    // Setting the same one again keeps no copy.
    if (sender_ != nullptr && sender_ != sender)
        sentBefore_ = FiguresOf(*sender_);
    sender_ = sender;
}

RtcpInstance::SentStream RtcpInstance::FiguresOf(const RtpSink& sender) noexcept
{
    return SentStream{sender.SSRC(),          sender.packetCount(), sender.octetCount(),
                      sender.lastTimestamp(), sender.lastSendUs(),  sender.rtpTimestampFrequency()};
}

std::optional<RtcpInstance::SentStream> RtcpInstance::Sent() const noexcept
{
    if (sender_ != nullptr)
        return FiguresOf(*sender_);
    return sentBefore_;
}

uint32_t RtcpInstance::ssrc() const noexcept
{
    const auto sent = Sent();
    return sent ? sent->ssrc : ssrc_;
}

// Building a receiver report with a block also moves the loss interval on: the prior counts are
// overwritten, so a second call covers just the packets since the first.
size_t RtcpInstance::BuildReport(uint8_t* out, size_t cap, bool bye)
{
    // RR with at most one block (8 + 24) or SR (28), SDES (8 + 2 + 255 + 4), BYE (8).
    if (cap < 320)
        return 0;
    const uint32_t self = ssrc();
    uint8_t* p = out;
    if (const auto sent = Sent()) {
        // We only send on this stream: no reception report blocks. The RTP
        // time of "now" runs on from the last packet sent.
        uint8_t* sr = p;
        *p++ = 0x80;
        *p++ = kSenderReport;
        // Leaves room for the length, which PutLength fills in once the end is known.
        p += 2;
        p = Put32(p, self);
        const uint64_t ntp = NtpNow();
        p = Put32(p, static_cast<uint32_t>(ntp >> 32));
        p = Put32(p, static_cast<uint32_t>(ntp));
        uint32_t rtpNow = sent->lastTimestamp;
        if (sent->lastSendUs != 0) {
            // With the last packet sent 20 ms ago at 8000 Hz, 160 units are added. The sum wraps
            // at 32 bits, as RTP timestamps do.
            const int64_t since = MonotonicUs() - sent->lastSendUs;
            rtpNow += static_cast<uint32_t>(since * sent->frequency / 1000000);
        }
        p = Put32(p, rtpNow);
        p = Put32(p, sent->packets);
        p = Put32(p, sent->octets);
        PutLength(sr, p);
        return BuildTrailer(out, p, self, bye);
    }
    uint8_t* rr = p;
    const RtpReceptionStats* s = source_ ? &source_->stats() : nullptr;
    const bool block = s != nullptr && s->haveSource;
    *p++ = static_cast<uint8_t>(0x80 | (block ? 1 : 0));
    *p++ = kReceiverReport;
    p += 2;
    p = Put32(p, self);
    if (block) {
        RtpReceptionStats& st = source_->stats();
        // Both ends count: extended sequence numbers from 100 to 199 make 100 packets expected.
        const uint64_t expected = static_cast<uint64_t>(st.maxExtSeq - st.baseExtSeq) + 1;
        int64_t lost = static_cast<int64_t>(expected) - static_cast<int64_t>(st.packetsReceived);
        // The field is a signed 24-bit number, so the total is held to its range. Duplicates can
        // make it negative, as more packets then arrive than were expected.
        if (lost > 0x7FFFFF)
            lost = 0x7FFFFF;
        if (lost < -0x800000)
            lost = -0x800000;
        const uint64_t expectedInterval = expected - st.expectedPrior;
        const uint64_t receivedInterval = st.packetsReceived - st.receivedPrior;
        st.expectedPrior = expected;
        st.receivedPrior = st.packetsReceived;
        const int64_t lostInterval = static_cast<int64_t>(expectedInterval) - static_cast<int64_t>(receivedInterval);
        uint32_t fraction = 0;
        // The fraction is in 256ths: 100 expected and 95 received give 5 * 256 / 100 = 12. No
        // packets expected, or a surplus from duplicates, leaves 0.
        if (expectedInterval > 0 && lostInterval > 0)
            fraction = static_cast<uint32_t>((static_cast<uint64_t>(lostInterval) << 8) / expectedInterval);
        // A wholly lost interval works out as 256, which would not fit the eight bits.
        if (fraction > 255)
            fraction = 255;
        p = Put32(p, st.ssrc);
        // The mask keeps the low 24 bits of the two's complement, so a total of -1 is sent as
        // 0xFFFFFF.
        p = Put32(p, (fraction << 24) | (static_cast<uint32_t>(lost) & 0xFFFFFF));
        p = Put32(p, st.maxExtSeq);
        p = Put32(p, static_cast<uint32_t>(st.jitter));
        uint32_t dlsr = 0;
        if (st.lastSrArrivalUs != 0) {
            const int64_t since = MonotonicUs() - st.lastSrArrivalUs;
            // The delay since the last sender report is in units of 1/65536 second: 1.5 seconds
            // gives 98304. Until a report has come, this and the field before it are 0.
            dlsr = static_cast<uint32_t>((since * 65536) / 1000000);
        }
        p = Put32(p, st.lastSrArrivalUs != 0 ? st.lastSrNtpMiddle : 0);
        p = Put32(p, dlsr);
    }
    PutLength(rr, p);
    return BuildTrailer(out, p, self, bye);
}

// SDES with our CNAME after the report, then BYE when asked.
size_t RtcpInstance::BuildTrailer(uint8_t* out, uint8_t* p, uint32_t self, bool bye) const
{
    uint8_t* sdes = p;
    *p++ = 0x81;
    *p++ = kSdes;
    p += 2;
    p = Put32(p, self);
    *p++ = 1;   // CNAME
    *p++ = static_cast<uint8_t>(cname_.size());
    std::memcpy(p, cname_.data(), cname_.size());
    p += cname_.size();
    *p++ = 0;   // end of items, then pad to a word
    // Padding is counted from the start of the SDES: a six-byte CNAME makes 17 bytes, filled up to
    // 20.
    while ((p - sdes) % 4 != 0)
        *p++ = 0;
    PutLength(sdes, p);

    if (bye) {
        uint8_t* b = p;
        *p++ = 0x81;
        *p++ = kBye;
        p += 2;
        p = Put32(p, self);
        PutLength(b, p);
    }
    return static_cast<size_t>(p - out);
}

void RtcpInstance::IncomingHandler(void* self, int /*mask*/)
{
    auto* r = static_cast<RtcpInstance*>(self);
    // At most 16 datagrams are read per call, so a busy socket cannot hold up the event loop.
    // Those from other addresses are skipped but count towards the 16.
    for (int i = 0; i < 16 && r->socket_ >= 0; ++i) {
        uint8_t buf[kMaxPacket];
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        const ssize_t n = ::recvfrom(r->socket_, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                                     &fromLen);
        if (n < 0)
            return;
        if (from.sin_addr.s_addr != r->dest_.sin_addr.s_addr)
            continue;
        r->HandlePacket(buf, static_cast<size_t>(n));
    }
}

void RtcpInstance::HandlePacket(const uint8_t* data, size_t len)
{
    size_t pos = 0;
    bool byeSeen = false;
    // Walks the packets of the compound. A wrong version or a length beyond the data ends the
    // whole call, and a BYE seen earlier in it is then not reported.
    while (len - pos >= 4) {
        const uint8_t* h = data + pos;
        if ((h[0] >> 6) != 2)
            return;
        // The inverse of PutLength: a field of 6 means 28 bytes. The size is at least 4, so the
        // loop always moves forward.
        const size_t size = ((static_cast<size_t>(h[2]) << 8) | h[3]) * 4 + 4;
        if (size > len - pos)
            return;
        const uint8_t type = h[1];
        const unsigned count = h[0] & 0x1F;
        if (type == kSenderReport && size >= 28 && source_ != nullptr) {
            RtpReceptionStats& st = source_->stats();
            const uint32_t sender = Get32(h + 4);
            // Before the first RTP packet has fixed the source, a sender report from any SSRC is
            // taken.
            if (!st.haveSource || st.ssrc == sender) {
                // Keeps the middle 32 of the 64 NTP bits: 0x11112222 and 0x33334444 give
                // 0x22223333.
                st.lastSrNtpMiddle = (Get32(h + 8) << 16) | (Get32(h + 12) >> 16);
                st.lastSrArrivalUs = MonotonicUs();
            }
        } else if (type == kBye) {
            // The count comes from the packet, so the size bounds it as well: 8 bytes hold one
            // SSRC whatever the count says.
            for (unsigned i = 0; i < count && 4 + 4 * (i + 1) <= size; ++i) {
                const uint32_t ssrc = Get32(h + 4 + 4 * i);
                const bool active = source_ != nullptr && source_->stats().haveSource && source_->stats().ssrc == ssrc;
                if (active || !byeActiveOnly_)
                    byeSeen = true;
            }
        }
        pos += size;
    }
    if (byeSeen && byeHandler_ != nullptr) {
        // The handler is cleared before it is called, so it runs once and may itself set a new
        // one.
        const ByeHandler handler = byeHandler_;
        void* const clientData = byeClientData_;
        byeHandler_ = nullptr;
        byeClientData_ = nullptr;
        handler(clientData);
    }
}

} // namespace kambri::rtsp
