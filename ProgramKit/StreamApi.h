// The streaming exports a stream pump calls, behind an interface so that
// tests can put a scripted stream in the engine's place. KitStreamApi() is
// the camera-control library's VARKEL_* exports.
#pragma once

#include "VarkelCtrl.h"

#include <cstddef>
#include <cstdint>

namespace varkel::programs {

class StreamApi {
public:
    StreamApi() = default;
    virtual ~StreamApi() = default;
    StreamApi(const StreamApi&) = delete;
    StreamApi& operator=(const StreamApi&) = delete;

    virtual void* Create(VK_HANDLE event, const char* url, const char* user, const char* password, int32_t method,
                         int32_t output, int32_t channel, int32_t port) = 0;
    virtual int32_t Start(void* stream) = 0;
    virtual int32_t Stop(void* stream) = 0;
    virtual int32_t Destroy(void* stream) = 0;
    virtual int32_t GetResolution(void* stream, uint32_t* width, uint32_t* height) = 0;
    virtual int32_t GetFrameSize(void* stream, uint32_t* type, uint32_t* size) = 0;
    virtual int32_t GetFrameData(void* stream, uint32_t* type, uint32_t* size, uint8_t* buffer, uint8_t* isAudio) = 0;
    virtual int32_t GetQueuedFrameCount(void* stream, uint32_t* count) = 0;
    virtual int32_t FlushQueuedFrames(void* stream) = 0;
};

// The library's exports; stateless, shared by every pump.
StreamApi& KitStreamApi();

// The buffer the programs give VARKEL_GetStreamingURL: larger than the
// longest URL the library makes.
inline constexpr size_t kStreamingUrlBufferSize = 500;
static_assert(kStreamingUrlBufferSize >= VARKEL_STREAMING_URL_SIZE);

} // namespace varkel::programs
