/*
 * Sends one audio stream through oRTP. Open builds the session and a send set holding just that
 * session, then blocks until the scheduler marks it writable; Send passes on each payload with the
 * caller's timestamp. Close frees both, and a closed object can be opened again. No lock guards
 * the two pointers, so Close and Open must not overlap a Send on another thread.
 */
#include "CRtpTalkSession.h"

#include <bctoolbox/logging.h>
#include <ortp/ortp.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The synchronisation source named by "SSRC": decimal digits only, at most
// 32 bits; anything else leaves the library's random choice.
bool SsrcFromEnvironment(uint32_t* ssrc)
{
    const char* text = std::getenv("SSRC");
    if (text == nullptr || *text == '\0')
        return false;
    const char* end = text + std::strlen(text);
    // For "12ab" this stores 12 but the result is false, because parsing stops before the end; the
    // caller may use the value only on true.
    const auto [ptr, ec] = std::from_chars(text, end, *ssrc, 10);
    return ec == std::errc() && ptr == end;
}

void SilenceLogs()
{
    // oRTP logs through bctoolbox under its own domain and the default one.
    bctbx_set_log_level_mask(nullptr, 0);
    bctbx_set_log_level_mask("ortp", 0);
    bctbx_set_log_level_mask("bctbx", 0);
}

} // namespace

bool CRtpTalkSession::EnsureLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        SilenceLogs();
        ortp_init();
        ortp_scheduler_init();
        SilenceLogs();   // the init may have reset the levels
    });
    return true;
}

CRtpTalkSession::~CRtpTalkSession()
{
    Close();
}

bool CRtpTalkSession::Open(const std::string& host, int32_t port)
{
    Close();
    if (port <= 0 || port > 65535 || !EnsureLibrary())
        return false;
    session_ = rtp_session_new(RTP_SESSION_SENDONLY);
    if (session_ == nullptr)
        return false;
    rtp_session_set_scheduling_mode(session_, 1);
    rtp_session_set_blocking_mode(session_, 1);
    uint32_t ssrc = 0;
    if (rtp_session_set_remote_addr(session_, host.c_str(), port) != 0 ||
        rtp_session_set_payload_type(session_, kPayloadPcmu) != 0) {
        Close();
        return false;
    }
    if (SsrcFromEnvironment(&ssrc))
        rtp_session_set_ssrc(session_, ssrc);
    sendSet_ = session_set_new();
    if (sendSet_ == nullptr) {
        Close();
        return false;
    }
    session_set_set(sendSet_, session_);
    // Blocks until the session can send, and leaves in the set only what is ready. Ready reads
    // that mark later.
    session_set_select(nullptr, sendSet_, nullptr);
    return true;
}

bool CRtpTalkSession::Ready() const
{
    return session_ != nullptr && sendSet_ != nullptr && session_set_is_set(sendSet_, session_);
}

int CRtpTalkSession::Send(const uint8_t* payload, int length, uint32_t timestamp)
{
    if (session_ == nullptr)
        return -1;
    return rtp_session_send_with_ts(session_, payload, length, timestamp);
}

void CRtpTalkSession::Close()
{
    // Nulling each pointer lets Open and the destructor call this at any stage, also when only the
    // session was made.
    if (sendSet_ != nullptr) {
        session_set_destroy(sendSet_);
        sendSet_ = nullptr;
    }
    if (session_ != nullptr) {
        rtp_session_destroy(session_);
        session_ = nullptr;
    }
}
