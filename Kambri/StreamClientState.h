// State of one session's RTSP exchange: the media session from DESCRIBE, the
// walk over its subsessions during SETUP, the stream timer, and the frame
// sinks (owned here; a subsession only points at its sink).
#pragma once

#include "rtsp/MediaSession.h"
#include "rtsp/MediaSink.h"
#include "rtsp/TaskScheduler.h"

#include <memory>
#include <vector>

class StreamClientState {
public:
    explicit StreamClientState(kambri::rtsp::TaskScheduler& scheduler) : scheduler_(scheduler) {}
    virtual ~StreamClientState();
    StreamClientState(const StreamClientState&) = delete;
    StreamClientState& operator=(const StreamClientState&) = delete;

    std::unique_ptr<kambri::rtsp::MediaSubsessionIterator> iter;
    std::unique_ptr<kambri::rtsp::MediaSession> session;
    kambri::rtsp::MediaSubsession* subsession = nullptr;
    kambri::rtsp::TaskToken streamTimerTask = 0;
    double duration = 0.0;
    // Every sink made; a closed sink stays here (no longer playing) until
    // the exchange ends, so what the queries handed out stays valid.
    std::vector<std::unique_ptr<kambri::rtsp::MediaSink>> sinks;

private:
    kambri::rtsp::TaskScheduler& scheduler_;
};
