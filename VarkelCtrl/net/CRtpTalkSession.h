// A send-only oRTP session for talk audio: PCMU (payload type 0), scheduled
// and blocking sends, so each packet leaves at its timestamp's time. The
// library and its scheduler are set up once per process on first use and
// stay up: oRTP 5.1 cannot be set up again after it was torn down, and a
// teardown would break every other session still sending.
#pragma once

#include <cstdint>
#include <string>

typedef struct _RtpSession RtpSession;
typedef struct _SessionSet SessionSet;

class CRtpTalkSession {
public:
    static constexpr int kPayloadPcmu = 0;

    CRtpTalkSession() = default;
    ~CRtpTalkSession();
    CRtpTalkSession(const CRtpTalkSession&) = delete;
    CRtpTalkSession& operator=(const CRtpTalkSession&) = delete;

    // Creates the session towards host:port and waits until it may send.
    // The environment variable "SSRC", when it holds a decimal number, is
    // the synchronisation source. False (nothing kept) on failure.
    bool Open(const std::string& host, int32_t port);
    // True while the session is open and marked ready to send.
    bool Ready() const;
    // Sends one packet with the given timestamp; the library's count of bytes
    // sent (header included), negative on failure.
    int Send(const uint8_t* payload, int length, uint32_t timestamp);
    void Close();

    // The library's set-up, done once per process (its calls cannot fail).
    static bool EnsureLibrary();

private:
    RtpSession* session_ = nullptr;
    SessionSet* sendSet_ = nullptr;
};
