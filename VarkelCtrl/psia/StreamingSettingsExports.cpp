// Exports of the audio channels, the streaming channels with their slices
// and RTSP URL, and the channels' capabilities.
#include "ExportFrame.h"

using varkel::ctrl::CountForm;
using varkel::ctrl::GetForm;
using varkel::ctrl::SetForm;

extern "C" {

// --- Audio channels ----------------------------------------------------------

VARKEL_API int32_t VARKEL_GetAudioCount(void* handle)
{
    // The count is the return value itself, so CountForm gets no output pointer, just the handle
    // and the call.
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Audio().GetAudioCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetAudioInfo(void* handle, int32_t audioId, ST_VARKEL_AUDIO_INFO* info)
{
    // No null test is made here: info goes to GetForm as well as into the lambda that has it
    // filled, so a check on it is left to the frame. audioId is passed on as given.
    return GetForm(handle, info, [&](CCameraInfo& camera) { return camera.Audio().GetAudioInfo(audioId, info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetAudioInfo(void* handle, ST_VARKEL_AUDIO_INFO info)
{
    // info is this call's own copy and the lambda holds it by reference, so the lambda must run
    // before SetForm returns and nothing may keep &info afterwards. SetForm supplies status, which
    // gives SetAudioInfo a second way to report beside its return value. No id is passed
    // separately, so the record alone can say which channel is meant.
    return SetForm(handle,
                   [&](CCameraInfo& camera, int32_t* status) { return camera.Audio().SetAudioInfo(&info, status); });
}

// --- Streaming channels ------------------------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_GetStreamingURL(void* handle, int32_t channel, char* url)
{
    return GetForm(handle, url, [&](CCameraInfo& camera) {
        // The caller states no buffer size, so the bound passed on is the constant: url must have
        // room for VARKEL_STREAMING_URL_SIZE bytes, however short the URL is. Callers that size
        // their buffers by the constant must be rebuilt if it grows.
        return camera.Streaming().GetStreamingURL(channel, url, VARKEL_STREAMING_URL_SIZE);
    });
}

VARKEL_API int32_t VARKEL_GetStreamCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Streaming().GetStreamCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_INFO* info)
{
    // The channel is not range-checked at this level; GetStreamInfo receives it as the caller gave
    // it.
    return GetForm(handle, info,
                   [&](CCameraInfo& camera) { return camera.Streaming().GetStreamInfo(channel, info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetStreamInfo(void* handle, ST_VARKEL_STREAM_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        // Unlike the slice setters below, this passes no channel beside the record, so the channel
        // to write must be found from info itself.
        return camera.Streaming().SetStreamInfo(&info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamTransportInfo(void* handle, int32_t channel,
                                                       ST_VARKEL_STREAM_TRANSPORT_INFO* transport)
{
    return GetForm(handle, transport, [&](CCameraInfo& camera) {
        return camera.Streaming().GetStreamTransportInfo(channel, transport);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_SetStreamTransportInfo(void* handle, int32_t channel,
                                                       ST_VARKEL_STREAM_TRANSPORT_INFO transport)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        // The channel travels beside the slice. &transport points to this call's copy, so a change
        // made through it does not reach the caller's record.
        return camera.Streaming().SetStreamTransportInfo(channel, &transport, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamVideoInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_VIDEO_INFO* video)
{
    return GetForm(handle, video,
                   [&](CCameraInfo& camera) { return camera.Streaming().GetStreamVideoInfo(channel, video); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetStreamVideoInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_VIDEO_INFO video)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Streaming().SetStreamVideoInfo(channel, &video, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetStreamAudioInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_AUDIO_INFO* audio)
{
    return GetForm(handle, audio,
                   [&](CCameraInfo& camera) { return camera.Streaming().GetStreamAudioInfo(channel, audio); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetStreamAudioInfo(void* handle, int32_t channel, ST_VARKEL_STREAM_AUDIO_INFO audio)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        // The audio slice of a streaming channel is written through Streaming(), not through
        // Audio(), which serves the audio channel exports above.
        return camera.Streaming().SetStreamAudioInfo(channel, &audio, status);
    });
}

// --- Capabilities ------------------------------------------------------------

VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapabilityRangeInfo(void* handle, int32_t channel,
                                                             ST_VARKEL_STREAM_CAPA_RANGE_INFO* range)
{
    return GetForm(handle, range, [&](CCameraInfo& camera) {
        return camera.Streaming().GetStreamCapabilityRangeInfo(channel, range);
    });
}

// A count and a value export per capability list, from the table.
#define VARKEL_CAPA_EXPORTS(name, type)                                                                     \
    VARKEL_API int32_t VARKEL_GetStreamCapa##name##Count(void* handle, int32_t channel)                     \
    {                                                                                                       \
        return CountForm(handle,                                                                            \
                         [&](CCameraInfo& camera) { return camera.Streaming().GetStreamCapa##name##Count(channel); }); \
    }                                                                                                       \
    VARKEL_API VARKEL_RESULT VARKEL_GetStreamCapa##name##Info(void* handle, int32_t channel, int32_t position, \
                                                              type* value)                                  \
    {                                                                                                       \
        return GetForm(handle, value, [&](CCameraInfo& camera) {                                            \
            return camera.Streaming().GetStreamCapa##name##Info(channel, position, value);                 \
        });                                                                                                 \
    }
// Each (name, type) entry of the list becomes two functions. An entry (Foo, T) would give
// VARKEL_GetStreamCapaFooCount and VARKEL_GetStreamCapaFooInfo, the second filling a T*. The
// pasted name is also the method called on Streaming(), so a new entry does not build until both
// methods exist there, and renaming an entry renames its exported symbols.
VARKEL_STREAM_CAPA_LISTS(VARKEL_CAPA_EXPORTS)
#undef VARKEL_CAPA_EXPORTS

} // extern "C"
