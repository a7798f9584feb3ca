// The fourteen KAMBRI_* exports. Handles are session addresses, checked for
// null only; no exception leaves an export.
#include "Kambri.h"

#include "BackChannelSink.h"
#include "CKambriSession.h"
#include "DummySink.h"
#include "ourRTSPClient.h"
#include "rtsp/MediaSession.h"

#include <memory>
#include <mutex>
#include <new>

// Kambri.h promises these limits to callers, so changing a number on one side alone stops the
// build.
static_assert(kambri::rtsp::MediaSession::kMaxLines == KAMBRI_SDP_MAX_LINES, "the SDP limits are documented");
static_assert(kambri::rtsp::MediaSession::kMaxSubsessions == KAMBRI_SDP_MAX_MEDIA, "the SDP limits are documented");

namespace {

// Held only while a session is destroyed.
std::mutex g_disconnectLock;

// The cast must name the very type KAMBRI_ConnectEx turned into a void pointer; nothing here can
// detect a handle of another kind.
CKambriSession* Session(KAMBRI_SESSION handle)
{
    return static_cast<CKambriSession*>(handle);
}

// The first subsession (SDP order) whose sink plays H.264, JPEG or MPEG-4.
// Caller holds the session's info lock.
DummySink* FirstVideoSink(CKambriSession& session)
{
    ourRTSPClient* client = session.rtspClient();
    // Both can be absent while the handle is valid, for instance before the DESCRIBE answer, so
    // this counts as no video stream.
    if (client == nullptr || !client->scs.session)
        return nullptr;
    for (const auto& sub : client->scs.session->subsessions()) {
        DummySink* sink = DummySink::From(sub->sink);
        if (sink != nullptr && sink->IsVideoKind())
            return sink;
    }
    return nullptr;
}

// Runs fn on every back-channel sink of the session (under the info lock,
// so no sink goes away meanwhile); false when there is none.
template <typename Fn>
bool ForEachBackChannelSink(KAMBRI_SESSION handle, Fn fn)
{
    // The null test has to come before the lock, because the lock is a member of the session.
    if (handle == nullptr)
        return false;
    CKambriSession& session = *Session(handle);
    // The lock stays held while fn runs. It is not recursive, so fn must not call anything that
    // takes infoLock again.
    std::lock_guard<std::mutex> lock(session.infoLock);
    ourRTSPClient* client = session.rtspClient();
    if (client == nullptr || !client->scs.session)
        return false;
    // Tells only that a sink exists, not whether fn succeeded; callers that need fn's result carry
    // it out through a captured variable.
    bool found = false;
    for (const auto& sub : client->scs.session->subsessions()) {
        if (BackChannelSink* sink = BackChannelSink::From(sub->sink)) {
            found = true;
            fn(*sink);
        }
    }
    return found;
}

} // namespace

KAMBRI_API KAMBRI_SESSION KAMBRI_Connect(VK_HANDLE event, bool useTcp, const char* url, const char* user,
                                         const char* password, bool reserved)
{
    return KAMBRI_ConnectEx(event, useTcp, url, user, password, reserved ? 1 : 0, 0);
}

KAMBRI_API KAMBRI_SESSION KAMBRI_ConnectEx(VK_HANDLE event, bool useTcp, const char* url, const char* user,
                                           const char* password, int32_t reserved, int32_t /*backChannel*/)
{
    try {
        // Owns the session until it is connected, so a refused Connect or an exception destroys it
        // on the way out.
        std::unique_ptr<CKambriSession> session(new CKambriSession());
        if (!session->Connect(event, useTcp, url, user, password, reserved))
            return nullptr;
        // Ownership passes to the caller here; KAMBRI_Disconnect is the matching delete.
        return session.release();
    } catch (...) {
        return nullptr;
    }
}

KAMBRI_API bool KAMBRI_Disconnect(KAMBRI_SESSION handle)
{
    // One lock serves the whole process, so sessions are destroyed one at a time, and a slow
    // teardown holds up the disconnects of other sessions.
    std::lock_guard<std::mutex> lock(g_disconnectLock);
    if (handle == nullptr)
        return false;
    delete Session(handle);
    return true;
}

KAMBRI_API bool KAMBRI_StartStream(KAMBRI_SESSION handle, KAMBRI_FRAME_CALLBACK callback, uintptr_t user)
{
    if (handle == nullptr)
        return false;
    try {
        return Session(handle)->Start(callback, user);
    } catch (...) {
        return false;
    }
}

KAMBRI_API bool KAMBRI_StopStream(KAMBRI_SESSION handle)
{
    if (handle == nullptr)
        return false;
    try {
        // An exception from Stop is swallowed, so true means the handle was not null, not that
        // each step of the stop went through.
        Session(handle)->Stop();
    } catch (...) {
    }
    return true;
}

KAMBRI_API bool KAMBRI_SetTimeout(KAMBRI_SESSION handle, uint32_t seconds)
{
    if (handle == nullptr)
        return false;
    Session(handle)->SetTimeout(seconds);
    return true;
}

KAMBRI_API bool KAMBRI_GetStreamInfo(KAMBRI_SESSION handle, float* frameRate, uint32_t* width, uint32_t* height)
{
    if (handle == nullptr)
        return false;
    // A constant, not a measurement: it is written without the lock and even when no video stream
    // is found.
    if (frameRate != nullptr)
        *frameRate = 30.0f;
    CKambriSession& session = *Session(handle);
    std::lock_guard<std::mutex> lock(session.infoLock);
    // Width and height are read under one hold of the lock, and without a sink the caller's values
    // stay as they were.
    if (DummySink* sink = FirstVideoSink(session)) {
        if (width != nullptr)
            *width = sink->width();
        if (height != nullptr)
            *height = sink->height();
    }
    return true;
}

KAMBRI_API bool KAMBRI_GetReceivedFrameCount(KAMBRI_SESSION handle, int32_t* frames, int32_t* bytes)
{
    if (handle == nullptr)
        return false;
    Session(handle)->TakeCounts(frames, bytes);
    return true;
}

KAMBRI_API bool KAMBRI_GetMediaInfo(KAMBRI_SESSION handle, char* text)
{
    if (handle == nullptr)
        return false;
    return Session(handle)->CopyMediaText(text);
}

KAMBRI_API bool KAMBRI_GetLastError(KAMBRI_SESSION handle, char* /*text*/)
{
    // Only the handle is tested; the text buffer is never touched, so a caller must not read it
    // expecting a terminated string.
    return handle != nullptr;
}

KAMBRI_API bool KAMBRI_GetSprop(KAMBRI_SESSION handle, unsigned char*& sps, uint32_t& spsLength, unsigned char*& pps,
                                uint32_t& ppsLength)
{
    // Cleared ahead of the null test, so every failing return leaves the caller with null pointers
    // and zero lengths.
    sps = nullptr;
    pps = nullptr;
    spsLength = 0;
    ppsLength = 0;
    if (handle == nullptr)
        return false;
    CKambriSession& session = *Session(handle);
    std::lock_guard<std::mutex> lock(session.infoLock);
    ourRTSPClient* client = session.rtspClient();
    if (client == nullptr || !client->scs.session)
        return false;
    for (const auto& sub : client->scs.session->subsessions()) {
        DummySink* sink = DummySink::From(sub->sink);
        // Stricter than FirstVideoSink: a video stream still lacking its parameter sets is passed
        // over, so the second stream can answer when the first has none.
        if (sink != nullptr && sink->IsVideoKind() && sink->HasParameterSets()) {
            // The lock is released on return while the caller keeps the pointers, so they must
            // refer to storage that later parameter sets do not overwrite.
            sink->PublishParameterSets(sps, spsLength, pps, ppsLength);
            return true;
        }
    }
    return false;
}

KAMBRI_API bool KAMBRI_AudioTalkOnvifOn(KAMBRI_SESSION handle)
{
    try {
        bool started = false;
        // ForEachBackChannelSink reports only that a sink was found, so the outcome of CaptureOn
        // comes back through started.
        const bool found = ForEachBackChannelSink(handle, [&](BackChannelSink& sink) { started = sink.CaptureOn(); });
        return found && started;
    } catch (...) {
        return false;
    }
}

KAMBRI_API bool KAMBRI_AudioTalkOnvifOff(KAMBRI_SESSION handle)
{
    try {
        // True means a back channel exists, whether or not a capture was running.
        return ForEachBackChannelSink(handle, [](BackChannelSink& sink) { sink.CaptureOff(); });
    } catch (...) {
        return false;
    }
}

KAMBRI_API bool KAMBRI_AudioTalkOnvifFile(KAMBRI_SESSION handle, char* path)
{
    if (path == nullptr)
        return false;
    try {
        bool queued = false;
        // QueueFile stands left of the || on purpose: the other way round, the first success would
        // short-circuit and later sinks would never get the file. One success is enough for true.
        ForEachBackChannelSink(handle, [&](BackChannelSink& sink) { queued = sink.QueueFile(path) || queued; });
        return queued;
    } catch (...) {
        return false;
    }
}
