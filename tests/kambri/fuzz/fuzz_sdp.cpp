// Fuzz target: SDP into a media session, and what the client reads of it.
#include "MediaSession.h"
#include "UsageEnvironment.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static kambri::rtsp::TaskScheduler scheduler;
    static kambri::rtsp::UsageEnvironment env(scheduler);
    auto session = kambri::rtsp::MediaSession::CreateNew(
        env, std::string_view(reinterpret_cast<const char*>(data), size));
    if (!session)
        return 0;
    (void)session->playEndTime();
    (void)session->absStartTime();
    for (const auto& sub : session->subsessions()) {
        (void)sub->FmtpAttribute("sprop-parameter-sets");
        (void)sub->codecName();
    }
    return 0;
}
