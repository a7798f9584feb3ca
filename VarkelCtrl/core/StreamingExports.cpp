// The streaming exports: each passes its call to the STREAM_* export of the
// same role and maps its result into the kit's codes. The create calls add
// the HTTP codec 1 (Motion JPEG) and wait for VARKEL_InitStreaming.
#include "ExportFrame.h"
#include "VarkelCtrl.h"
#include "VarkelStreamer.h"

#include <atomic>

namespace {

// Set by VARKEL_InitStreaming, cleared by VARKEL_UninitStreaming.
std::atomic<bool> g_streamingReady{false};

constexpr int32_t kMjpegHttpCodec = 1;

// The common mapping: 1 (not live or failed) gives INVALID_SERVER_HANDLE.
VARKEL_RESULT MapStream(STREAM_RESULT r) noexcept
{
    // An engine code not listed here also reads as a bad handle, an ambiguity that
    // VARKEL_StartStreaming has to resolve afterwards.
    switch (r) {
    case STREAM_OK: return VARKEL_SUCCESS;
    case STREAM_NO_FRAME: return VARKEL_NODATA;
    case STREAM_BUFFER_TOO_SMALL: return VARKEL_BUFFER_TOO_SMALL;
    case STREAM_STOP_TIMEOUT: return VARKEL_FAILED_WAIT_RESPONSE;
    default: return VARKEL_INVALID_SERVER_HANDLE;
    }
}

// Tests for null before the call runs, so the engine function in the lambda is not reached with a
// null handle. The call is passed as a lambda so that it runs inside Guarded. MapStream has no
// path to VARKEL_FAIL, so that code coming out of here means an exception was caught.
template <typename F>
VARKEL_RESULT PassThrough(void* stream, F&& call) noexcept
{
    if (stream == nullptr)
        return VARKEL_INVALID_SERVER_HANDLE;
    return varkel::ctrl::Guarded<VARKEL_RESULT>(VARKEL_FAIL, [&] { return MapStream(call()); });
}

} // namespace

extern "C" {

VARKEL_API void VARKEL_InitStreaming(void)
{
    g_streamingReady.store(true);
    STREAM_InitStreaming();
}

// The ready flag is a switch, not a count: one call here turns the create exports off again,
// however many times VARKEL_InitStreaming ran. The other exports do not look at the flag and still
// pass existing handles to the engine.
VARKEL_API void VARKEL_UninitStreaming(void)
{
    STREAM_UninitStreaming();
    g_streamingReady.store(false);
}

VARKEL_API void* VARKEL_CreateStreamingHandle(VK_HWND window, VK_HANDLE event, const char* url, const char* user,
                                              const char* password, int32_t method, int32_t output,
                                              int32_t channel, int32_t port)
{
    // Before VARKEL_InitStreaming the caller gets null and the engine never sees the arguments.
    if (!g_streamingReady.load())
        return nullptr;
    // The codec goes in between channel and port. All three are plain integers, so swapping them
    // would still compile.
    return STREAM_CreateStreamingHandle(window, event, url, user, password, method, output, channel,
                                        kMjpegHttpCodec, port);
}

// The callback form: userValue and callback take the places of the window and event, and the
// readiness rule and fixed codec are the same as in VARKEL_CreateStreamingHandle.
VARKEL_API void* VARKEL_CreateStreamingHandleEx(uintptr_t userValue, VARKEL_FRAME_CALLBACK callback,
                                                const char* url, const char* user, const char* password,
                                                int32_t method, int32_t output, int32_t channel, int32_t port)
{
    if (!g_streamingReady.load())
        return nullptr;
    return STREAM_CreateStreamingHandleEx(userValue, callback, url, user, password, method, output, channel,
                                          kMjpegHttpCodec, port);
}

VARKEL_API VARKEL_RESULT VARKEL_DestroyStreamingHandle(void* stream)
{
    return PassThrough(stream, [&] { return STREAM_DestroyStreamingHandle(stream); });
}

// Only the handle is checked at this level; a null output pointer reaches the engine as it is, and
// the engine's answer is what gets mapped. The other getters below work the same way.
VARKEL_API VARKEL_RESULT VARKEL_GetStreamingParameter(void* stream, char* url, char* user, char* password,
                                                      int32_t* method, int32_t* channel, int32_t* httpCodec,
                                                      int32_t* port)
{
    return PassThrough(stream, [&] {
        return STREAM_GetStreamingParameter(stream, url, user, password, method, channel, httpCodec, port);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_SetStreamingMethod(void* stream, VK_HWND window, VK_HANDLE event)
{
    return PassThrough(stream, [&] { return STREAM_SetStreamingMethod(stream, window, event); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamingMethod(void* stream, VK_HWND* window, VK_HANDLE* event)
{
    return PassThrough(stream, [&] { return STREAM_GetStreamingMethod(stream, window, event); });
}

VARKEL_API VARKEL_RESULT VARKEL_StartStreaming(void* stream)
{
    const VARKEL_RESULT result = PassThrough(stream, [&] { return STREAM_StartStreaming(stream); });
    // Only INVALID_SERVER_HANDLE is ambiguous, so any other result is final. A null stream got
    // that code from PassThrough without an engine call, and it leaves here so that the probe
    // below is never made with null.
    if (result != VARKEL_INVALID_SERVER_HANDLE || stream == nullptr)
        return result;
    // The engine answers 1 for an unknown handle and for a start that
    // failed; a handle it still knows had its start fail.
    const STREAM_RESULT live = STREAM_GetStreamingMethod(stream, nullptr, nullptr);
    // The probe passes null outputs because only its code matters. Example: a start that fails on
    // a live handle answers 1, which maps to INVALID_SERVER_HANDLE; the probe then answers
    // STREAM_OK and the caller gets VARKEL_FAIL.
    return live == STREAM_OK ? VARKEL_FAIL : VARKEL_INVALID_SERVER_HANDLE;
}

VARKEL_API VARKEL_RESULT VARKEL_StopStreaming(void* stream)
{
    return PassThrough(stream, [&] { return STREAM_StopStreaming(stream); });
}

// If the engine answers STREAM_STOP_TIMEOUT, the caller sees VARKEL_FAILED_WAIT_RESPONSE, which is
// distinct from the code for a bad handle.
VARKEL_API VARKEL_RESULT VARKEL_StopStreamingEx(void* stream, uint32_t waitMs)
{
    return PassThrough(stream, [&] { return STREAM_StopStreamingEx(stream, waitMs); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetStreamingTimeout(void* stream, uint32_t seconds)
{
    return PassThrough(stream, [&] { return STREAM_SetTimeout(stream, seconds); });
}

// A polling caller should tell the codes apart: VARKEL_NODATA means no frame this time,
// VARKEL_BUFFER_TOO_SMALL that the buffer must grow, and VARKEL_INVALID_SERVER_HANDLE that polling
// on is pointless.
VARKEL_API VARKEL_RESULT VARKEL_GetFrameData(void* stream, uint32_t* type, uint32_t* size, uint8_t* buffer,
                                             uint8_t* isAudio)
{
    return PassThrough(stream, [&] { return STREAM_GetFrameData(stream, type, size, buffer, isAudio); });
}

// No lock is held in this layer between this call and a later VARKEL_GetFrameData, so with several
// readers the size may belong to a frame that another one has taken.
VARKEL_API VARKEL_RESULT VARKEL_GetFrameSize(void* stream, uint32_t* type, uint32_t* size)
{
    return PassThrough(stream, [&] { return STREAM_GetFrameSize(stream, type, size); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetResolution(void* stream, uint32_t* width, uint32_t* height)
{
    return PassThrough(stream, [&] { return STREAM_GetResolution(stream, width, height); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetQueuedFrameCount(void* stream, uint32_t* count)
{
    return PassThrough(stream, [&] { return STREAM_GetQueuedFrameCount(stream, count); });
}

VARKEL_API VARKEL_RESULT VARKEL_FlushQueuedFrames(void* stream)
{
    return PassThrough(stream, [&] { return STREAM_FlushQueuedFrames(stream); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetH264SPIFrameMerge(void* stream, uint8_t on)
{
    return PassThrough(stream, [&] { return STREAM_SetH264SPIFrameMerge(stream, on); });
}

VARKEL_API VARKEL_RESULT VARKEL_StartAVIWrite(void* stream, const char* fileName)
{
    return PassThrough(stream, [&] { return STREAM_StartAVIWrite(stream, fileName); });
}

VARKEL_API VARKEL_RESULT VARKEL_StopAVIWrite(void* stream)
{
    return PassThrough(stream, [&] { return STREAM_StopAVIWrite(stream); });
}

// Answers yes or no instead of a result code, so it does not use PassThrough: a null handle reads
// as not writing, and any nonzero engine answer is folded to 1.
VARKEL_API uint8_t VARKEL_IsAVIWriting(void* stream)
{
    if (stream == nullptr)
        return 0;
    return STREAM_IsAVIWriting(stream) != 0 ? 1 : 0;
}

} // extern "C"
