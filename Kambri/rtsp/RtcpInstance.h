// RTCP of one subsession (RFC 3550): receiver reports with SDES at
// randomised intervals, sender reports taken in for the reports' LSR/DLSR,
// and the sender's BYE handed to a handler. A subsession we send on (the
// audio back channel) reports as its sender instead: sender reports under
// the stream's own SSRC. Sent by UDP to the server's RTCP port, or
// interleaved on the RTSP connection.
#pragma once

#include "TaskScheduler.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kambri::rtsp {

class RtpSink;
class RtpSource;
class UsageEnvironment;

class RtcpInstance {
public:
    using SendFunc = void (*)(void* context, uint8_t channel, const uint8_t* data, size_t len);
    using ByeHandler = void (*)(void* clientData);

    static constexpr size_t kMaxPacket = 1500;

    RtcpInstance(UsageEnvironment& env, RtpSource* source, std::string_view cname);
    // Sends BYE when reports were being sent.
    ~RtcpInstance();
    RtcpInstance(const RtcpInstance&) = delete;
    RtcpInstance& operator=(const RtcpInstance&) = delete;

    // Reports go to `dest` from this UDP socket (not owned), which also
    // receives the server's RTCP (from the server's address only).
    void UseUdp(int socket, const sockaddr_in& dest);
    // Reports go out through `send` (the RTSP connection's interleaving).
    void UseInterleaved(SendFunc send, void* context, uint8_t channel);
    // An RTCP compound packet from the server.
    void HandlePacket(const uint8_t* data, size_t len);

    // Called once for a BYE; with activeOnly, only for the SSRC we receive.
    void setByeHandler(ByeHandler handler, void* clientData, bool activeOnly = true);
    void unsetByeHandler() { setByeHandler(nullptr, nullptr); }

    // The stream this subsession sends (not owned; null: none). Its owner
    // clears it before the sink goes away; the stream's last figures are
    // kept, so that later reports and the BYE still speak for it.
    void SetSender(const RtpSink* sender) noexcept;

    // Our report with SDES (and BYE when asked): a sender report once a
    // sender was set, else a receiver report; returns its length.
    size_t BuildReport(uint8_t* out, size_t cap, bool bye);
    // The SSRC our reports carry: the sender's once one was set.
    uint32_t ssrc() const noexcept;

private:
    // What a sender report tells of the stream sent.
    struct SentStream {
        uint32_t ssrc = 0;
        uint32_t packets = 0;
        uint32_t octets = 0;
        uint32_t lastTimestamp = 0;
        int64_t lastSendUs = 0;
        uint32_t frequency = 0;
    };
    static SentStream FiguresOf(const RtpSink& sender) noexcept;
    // The sender's figures, or those it left when it was cleared.
    std::optional<SentStream> Sent() const noexcept;

    static void ReportTask(void* self);
    static void IncomingHandler(void* self, int mask);
    void ScheduleReport(int64_t meanUs);
    size_t BuildTrailer(uint8_t* out, uint8_t* p, uint32_t self, bool bye) const;
    void Send(const uint8_t* data, size_t len);

    UsageEnvironment& env_;
    RtpSource* source_;
    const RtpSink* sender_ = nullptr;
    std::optional<SentStream> sentBefore_;   // the last sender's, once cleared
    std::string cname_;
    uint32_t ssrc_;
    int socket_ = -1;
    sockaddr_in dest_{};
    SendFunc send_ = nullptr;
    void* sendContext_ = nullptr;
    uint8_t channel_ = 1;
    bool sending_ = false;
    TaskToken reportTask_ = 0;
    ByeHandler byeHandler_ = nullptr;
    void* byeClientData_ = nullptr;
    bool byeActiveOnly_ = true;
};

} // namespace kambri::rtsp
