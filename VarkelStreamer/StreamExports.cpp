// The STREAM_* exports: each checks its handle, takes the manager lock and
// runs one operation of the stream. No exception leaves an export.
#include "CStreamMgr.h"
#include "CameraEndpoint.h"
#include "VarkelStreamer.h"

#include <cstring>

using varkel::streamer::CStreamCtrl;
using varkel::streamer::CStreamMgr;
using varkel::streamer::StreamParams;

namespace {

// Runs body and hands back its result, or onError if anything at all is thrown. The exports are
// called through a C interface, where an exception has no way to travel. R is named explicitly by
// callers because onError may have another type: nullptr alone would not deduce void*.
template <typename R, typename Fn>
R Guarded(R onError, Fn&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        return onError;
    }
}

// Runs op on a live stream; 1 for a missing manager or a handle that is not live.
template <typename Fn>
STREAM_RESULT OnStream(void* handle, Fn&& op) noexcept
{
    return Guarded<STREAM_RESULT>(STREAM_FAIL, [&] {
        CStreamMgr* manager = CStreamMgr::Instance();
        if (manager == nullptr)
            return STREAM_FAIL;
        return manager->WithStream<STREAM_RESULT>(handle, STREAM_FAIL, op);
    });
}

// Leaves room for the terminating zero: with a limit of 1024, a text of 1023 bytes passes and one
// of 1024 is refused. Null passes because user and password may be left out; Create refuses a null
// url before it gets here.
bool TextFits(const char* text) noexcept
{
    return text == nullptr || std::strlen(text) < STREAM_MAX_TEXT;
}

// Both create calls: checks, makes the object and sets its parameters, then
// makes it live.
template <typename SetFn>
void* Create(const char* url, const char* user, const char* password, int32_t method, int32_t output,
             int32_t channel, int32_t httpCodec, int32_t port, SetFn&& setParams) noexcept
{
    // The return type is spelled out because the body returns both nullptr and a handle, which
    // would not deduce to one type.
    return Guarded<void*>(nullptr, [&]() -> void* {
        CStreamMgr* manager = CStreamMgr::Instance();
        // The order matters: url is tested for null before its first character is read, and the
        // method range is settled before MakeStream picks an object by it.
        if (manager == nullptr || url == nullptr || url[0] == '\0' || method < 0 || method > 2)
            return nullptr;
        if (!TextFits(url) || !TextFits(user) || !TextFits(password))
            return nullptr;
        // An HTTP stream's address becomes the host of its request URL; one
        // that would reshape it is refused here, not left to a silent stream.
        if (method == STREAM_METHOD_HTTP && !varkel::CameraEndpoint::IsSafeHost(url))
            return nullptr;
        std::unique_ptr<CStreamCtrl> stream = CStreamMgr::MakeStream(method);
        if (!stream)
            return nullptr;
        StreamParams params;
        params.url = url;
        // A std::string must not be built from a null pointer, so a missing user or password
        // becomes the empty text.
        params.user = user != nullptr ? user : "";
        params.password = password != nullptr ? password : "";
        params.method = method;
        params.output = output;
        params.channel = channel;
        params.httpCodec = httpCodec;
        params.port = port;
        // Parameters go in before Add, while this call is still the only owner, so no other thread
        // can reach a stream that is half set up. If setParams throws, the unique_ptr frees the
        // object and the caller gets NULL.
        setParams(*stream, params);
        return manager->Add(std::move(stream));
    });
}

void CopyText(char* out, const std::string& text) noexcept
{
    // Copies the text with its terminating zero and no bound of its own. It relies on TextFits at
    // creation: at most 1023 bytes plus the zero fill a buffer of STREAM_MAX_TEXT exactly.
    if (out != nullptr)
        std::memcpy(out, text.c_str(), text.size() + 1);
}

} // namespace

extern "C" {

STREAM_API void STREAM_InitStreaming(void)
{
    // Guarded needs a value to return, so the lambda yields a 0 that nobody reads; a void export
    // cannot report a failure.
    Guarded<int>(0, [] {
        CStreamMgr::Init();
        return 0;
    });
}

STREAM_API void STREAM_UninitStreaming(void)
{
    Guarded<int>(0, [] {
        CStreamMgr::Uninit();
        return 0;
    });
}

STREAM_API void* STREAM_CreateStreamingHandle(VK_HWND window, VK_HANDLE event, const char* url, const char* user,
                                              const char* password, int32_t method, int32_t output,
                                              int32_t channel, int32_t httpCodec, int32_t port)
{
    // Capturing by reference is fine here, because Create calls the lambda before it returns.
    return Create(url, user, password, method, output, channel, httpCodec, port,
                  [&](CStreamCtrl& s, const StreamParams& p) { s.SetParams(window, event, p); });
}

STREAM_API void* STREAM_CreateStreamingHandleEx(uintptr_t userValue, STREAM_FRAME_CALLBACK callback,
                                                const char* url, const char* user, const char* password,
                                                int32_t method, int32_t output, int32_t channel,
                                                int32_t httpCodec, int32_t port)
{
    return Create(url, user, password, method, output, channel, httpCodec, port,
                  [&](CStreamCtrl& s, const StreamParams& p) { s.SetParamsEx(userValue, callback, p); });
}

STREAM_API STREAM_RESULT STREAM_DestroyStreamingHandle(void* handle)
{
    return Guarded<STREAM_RESULT>(STREAM_FAIL, [&] {
        CStreamMgr* manager = CStreamMgr::Instance();
        // The null test comes first and short-circuits, so Remove is reached only with a manager.
        return manager != nullptr && manager->Remove(handle) ? STREAM_OK : STREAM_FAIL;
    });
}

STREAM_API STREAM_RESULT STREAM_GetStreamingParameter(void* handle, char* url, char* user, char* password,
                                                      int32_t* method, int32_t* channel, int32_t* httpCodec,
                                                      int32_t* port)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        // The reference is used only inside the operation, while the stream is held live; the
        // texts are copied out rather than pointed to.
        const StreamParams& p = s.Params();
        CopyText(url, p.url);
        CopyText(user, p.user);
        CopyText(password, p.password);
        if (method != nullptr)
            *method = p.method;
        if (channel != nullptr)
            *channel = p.channel;
        if (httpCodec != nullptr)
            *httpCodec = p.httpCodec;
        if (port != nullptr)
            *port = p.port;
        return STREAM_OK;
    });
}

STREAM_API STREAM_RESULT STREAM_SetStreamingMethod(void* handle, VK_HWND window, VK_HANDLE event)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        s.SetNotify(window, event);
        return STREAM_OK;
    });
}

STREAM_API STREAM_RESULT STREAM_GetStreamingMethod(void* handle, VK_HWND* window, VK_HANDLE* event)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        if (window != nullptr)
            *window = s.Window();
        if (event != nullptr)
            *event = s.Event();
        return STREAM_OK;
    });
}

STREAM_API STREAM_RESULT STREAM_StartStreaming(void* handle)
{
    return OnStream(handle, [&](CStreamCtrl& s) { return s.Start() ? STREAM_OK : STREAM_FAIL; });
}

STREAM_API STREAM_RESULT STREAM_StopStreaming(void* handle)
{
    // A false from Stop becomes 6, while 1 can come only from OnStream, so the two outcomes stay
    // distinct.
    return OnStream(handle,
                    [&](CStreamCtrl& s) { return s.Stop(CStreamCtrl::kInfinite) ? STREAM_OK : STREAM_STOP_TIMEOUT; });
}

STREAM_API STREAM_RESULT STREAM_StopStreamingEx(void* handle, uint32_t waitMs)
{
    // The library lock is held during this wait, so a large waitMs also delays calls on other
    // streams.
    return OnStream(handle, [&](CStreamCtrl& s) { return s.Stop(waitMs) ? STREAM_OK : STREAM_STOP_TIMEOUT; });
}

STREAM_API STREAM_RESULT STREAM_GetFrameData(void* handle, uint32_t* type, uint32_t* size, uint8_t* buffer,
                                             uint8_t* isAudio)
{
    // Shares GetFrameData with the Ex variant, passing null for the RTP outputs; its own code,
    // such as 3 or 5, goes through unchanged.
    return OnStream(handle,
                    [&](CStreamCtrl& s) { return s.GetFrameData(type, size, buffer, isAudio, nullptr, nullptr); });
}

STREAM_API STREAM_RESULT STREAM_GetFrameDataEx(void* handle, uint32_t* type, uint32_t* size, uint8_t* buffer,
                                               uint8_t* isAudio, uint32_t* rtpClockRate, uint32_t* rtpTimestamp)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        return s.GetFrameData(type, size, buffer, isAudio, rtpClockRate, rtpTimestamp);
    });
}

STREAM_API STREAM_RESULT STREAM_GetFrameSize(void* handle, uint32_t* type, uint32_t* size)
{
    return OnStream(handle, [&](CStreamCtrl& s) { return s.GetFrameSize(type, size); });
}

STREAM_API STREAM_RESULT STREAM_GetResolution(void* handle, uint32_t* width, uint32_t* height)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        s.GetResolution(width, height);
        return STREAM_OK;
    });
}

STREAM_API STREAM_RESULT STREAM_GetQueuedFrameCount(void* handle, uint32_t* count)
{
    // Checked up front because OnStream answers 1 for a missing manager and a dead handle alike,
    // and only the second is to count as success.
    if (CStreamMgr::Instance() == nullptr || handle == nullptr)
        return STREAM_FAIL;
    uint32_t n = 0;
    const STREAM_RESULT r = OnStream(handle, [&](CStreamCtrl& s) {
        n = s.GetQueuedFrameCount();
        return STREAM_OK;
    });
    if (count != nullptr)
        *count = n;   // 0 for a handle that is not live
    // For a handle already destroyed, OnStream gives 1 and n stays 0, so the caller gets count 0
    // and result 0.
    return r == STREAM_FAIL ? STREAM_OK : r;
}

STREAM_API STREAM_RESULT STREAM_FlushQueuedFrames(void* handle)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        s.FlushQueues();
        return STREAM_OK;
    });
}

STREAM_API STREAM_RESULT STREAM_StartAVIWrite(void* handle, const char* fileName)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        s.StartAVIWrite(fileName);
        return STREAM_OK;
    });
}

STREAM_API STREAM_RESULT STREAM_StopAVIWrite(void* handle)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        s.StopAVIWrite();
        return STREAM_OK;
    });
}

STREAM_API uint8_t STREAM_IsAVIWriting(void* handle)
{
    // Does not use OnStream, whose failure code 1 would read here as a recording under way;
    // failure must be 0.
    return Guarded<uint8_t>(0, [&]() -> uint8_t {
        CStreamMgr* manager = CStreamMgr::Instance();
        if (manager == nullptr)
            return 0;
        return manager->WithStream<uint8_t>(handle, 0, [](CStreamCtrl& s) -> uint8_t { return s.IsAVIWriting() ? 1 : 0; });
    });
}

STREAM_API STREAM_RESULT STREAM_SetH264SPIFrameMerge(void* handle, uint8_t on)
{
    // Any nonzero value turns merging on.
    return OnStream(handle, [&](CStreamCtrl& s) { return s.SetMerge(on != 0) ? STREAM_OK : STREAM_FAIL; });
}

STREAM_API STREAM_RESULT STREAM_SetTimeout(void* handle, uint32_t seconds)
{
    return OnStream(handle, [&](CStreamCtrl& s) {
        s.SetTimeoutSeconds(seconds);
        return STREAM_OK;
    });
}

} // extern "C"
