/*
 * Implements the StreamApi interface by passing each call on to the VARKEL streaming functions and
 * returning their results unchanged. It holds no state of its own: the stream pointer from Create
 * goes into each later call, so one shared object can serve many streams.
 */
#include "StreamApi.h"

namespace varkel::programs {
namespace {

class VarkelStreamApi final : public StreamApi {
public:
    void* Create(VK_HANDLE event, const char* url, const char* user, const char* password, int32_t method,
                 int32_t output, int32_t channel, int32_t port) override
    {
        // The library's first argument is fixed to null here, so callers of this interface cannot
        // set it.
        return VARKEL_CreateStreamingHandle(nullptr, event, url, user, password, method, output, channel, port);
    }
    int32_t Start(void* stream) override { return VARKEL_StartStreaming(stream); }
    int32_t Stop(void* stream) override { return VARKEL_StopStreaming(stream); }
    int32_t Destroy(void* stream) override { return VARKEL_DestroyStreamingHandle(stream); }
    int32_t GetResolution(void* stream, uint32_t* width, uint32_t* height) override
    {
        return VARKEL_GetResolution(stream, width, height);
    }
    int32_t GetFrameSize(void* stream, uint32_t* type, uint32_t* size) override
    {
        return VARKEL_GetFrameSize(stream, type, size);
    }
    int32_t GetFrameData(void* stream, uint32_t* type, uint32_t* size, uint8_t* buffer, uint8_t* isAudio) override
    {
        return VARKEL_GetFrameData(stream, type, size, buffer, isAudio);
    }
    int32_t GetQueuedFrameCount(void* stream, uint32_t* count) override
    {
        return VARKEL_GetQueuedFrameCount(stream, count);
    }
    int32_t FlushQueuedFrames(void* stream) override { return VARKEL_FlushQueuedFrames(stream); }
};

} // namespace

// The static local is built on the first call, and C++ guarantees that happens once even when
// several threads call together.
StreamApi& KitStreamApi()
{
    // Never destroyed: a pump left to end alone may outlive main.
    static auto* api = new VarkelStreamApi;
    return *api;
}

} // namespace varkel::programs
