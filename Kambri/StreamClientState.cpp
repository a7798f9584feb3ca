#include "StreamClientState.h"

#include "rtsp/RtcpInstance.h"

StreamClientState::~StreamClientState()
{
    iter.reset();
    scheduler_.UnscheduleDelayedTask(streamTimerTask);
    // Sinks stop before the subsessions whose sources they read go away.
    if (session) {
        for (const auto& sub : session->subsessions()) {
            sub->sink = nullptr;
            if (sub->rtcpInstance() != nullptr)
                sub->rtcpInstance()->SetSender(nullptr);
        }
    }
    sinks.clear();
    session.reset();
}
