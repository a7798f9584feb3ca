// Receives syslog datagrams on a UDP port. Each message becomes a
// SYSLOG_RECORD announced to the window with WM_SYSLOG_SERVER_EVENT.
#pragma once

#include "CRecordServer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#pragma pack(push, 1)
// The queued record: this header, then length bytes of text (no terminator).
struct SYSLOG_RECORD {
    char sender[20];   // dotted IPv4, zero-terminated
    int32_t pri;       // facility * 8 + severity
    int32_t length;    // 0 to 499
};
#pragma pack(pop)
static_assert(sizeof(SYSLOG_RECORD) == 28);

class CSyslogServer : public CRecordServer {
public:
    static constexpr size_t kMaxDatagram = 1024;   // longer datagrams are cut
    static constexpr size_t kMaxText = 499;
    static constexpr size_t kMaxPending = 8192;    // text held while no "<" came

    explicit CSyslogServer(VK_HWND window);
    ~CSyslogServer() override;

    // One datagram's text and sender into the message accumulator; queues a
    // record when a message is complete (exposed for tests).
    void HandleDatagram(std::string_view data, std::string_view sender);

protected:
    void ReceiveLoop() override;

private:
    std::string pending_;   // receive thread only
};
