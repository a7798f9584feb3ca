/*
 * Ties a sink to one source, and reports back once if that source closes by itself. A set fSource
 * means playing; stopPlaying drops the handler without calling it, while onSourceClosure calls it.
 */
#include "MediaSink.h"

#include "RtpSource.h"

namespace kambri::rtsp {

MediaSink::~MediaSink()
{
    if (fSource != nullptr)
        fSource->stopGettingFrames();
}

bool MediaSink::startPlaying(RtpSource& source, AfterPlayingFunc afterFunc, void* afterClientData)
{
    if (fSource != nullptr)
        return false;   // already playing
    fSource = &source;
    afterFunc_ = afterFunc;
    afterClientData_ = afterClientData;
    return continuePlaying();
}

void MediaSink::stopPlaying()
{
    onStopPlaying();
    if (fSource != nullptr)
        fSource->stopGettingFrames();
    fSource = nullptr;
    afterFunc_ = nullptr;
    afterClientData_ = nullptr;
}

void MediaSink::onSourceClosure(void* clientData)
{
    auto* sink = static_cast<MediaSink*>(clientData);
    // Handler and data are copied out before the fields are cleared. The call comes last and the
    // sink is not touched after it, so the handler may start the sink again.
    const AfterPlayingFunc fn = sink->afterFunc_;
    void* const data = sink->afterClientData_;
    sink->fSource = nullptr;
    sink->afterFunc_ = nullptr;
    sink->afterClientData_ = nullptr;
    sink->onStopPlaying();
    if (fn != nullptr)
        fn(data);
}

} // namespace kambri::rtsp
