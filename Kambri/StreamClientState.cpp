#include "StreamClientState.h"

StreamClientState::~StreamClientState()
{
    iter.reset();
    scheduler_.UnscheduleDelayedTask(streamTimerTask);
    // Sinks stop before the subsessions whose sources they read go away.
    if (session) {
        for (const auto& sub : session->subsessions())
            sub->sink = nullptr;
    }
    sinks.clear();
    session.reset();
}
