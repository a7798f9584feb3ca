// The camera's streaming channels, "/PSIA/Streaming/channels". A count reads
// each listed channel and then its capabilities (".../<id>/capabilities")
// into one stream entry; every other operation works on the entries (the
// count runs first when there are none). A write updates the settings of an
// entry but never adds one, and never touches its capabilities.
#pragma once

#include "CResourceInfo.h"
#include "StreamCapabilities.h"
#include "VarkelCtrl.h"

#include <cstddef>
#include <cstdint>
#include <string>

// One channel: its settings and its capabilities (zero ranges and empty
// lists when the capabilities could not be read). An id or address too long
// for the public record reads "NA" there; the camera's own text is kept
// beside the entry in the cache (CameraTexts.h) and sent back whole in its
// place, as is a channel name cut to the record.
struct StreamEntry {
    ST_VARKEL_STREAM_INFO settings{};
    ST_VARKEL_STREAM_CAPA_RANGE_INFO ranges{};
    varkel::psia::StreamCapaLists lists;
};

// The entry hooks of the area pattern (CResourceInfo.h).
inline ST_VARKEL_STREAM_INFO& EntryRecord(StreamEntry& entry) noexcept { return entry.settings; }
void ReleaseEntry(StreamEntry& entry) noexcept;

class CStreamingInfo : public varkel::psia::CResourceInfo<StreamEntry> {
public:
    // texts: the handle's store, for the channels' camera texts.
    CStreamingInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept
        : CResourceInfo(client, texts)
    {
    }

    int32_t GetStreamCount();
    bool GetStreamInfo(int32_t channel, ST_VARKEL_STREAM_INFO* out);
    bool SetStreamInfo(const ST_VARKEL_STREAM_INFO* record, int32_t* status);

    bool GetStreamTransportInfo(int32_t channel, ST_VARKEL_STREAM_TRANSPORT_INFO* out);
    bool GetStreamVideoInfo(int32_t channel, ST_VARKEL_STREAM_VIDEO_INFO* out);
    bool GetStreamAudioInfo(int32_t channel, ST_VARKEL_STREAM_AUDIO_INFO* out);
    // Send the whole channel with the slice replaced; an unknown channel
    // sends nothing and gives status 6.
    bool SetStreamTransportInfo(int32_t channel, const ST_VARKEL_STREAM_TRANSPORT_INFO* slice, int32_t* status);
    bool SetStreamVideoInfo(int32_t channel, const ST_VARKEL_STREAM_VIDEO_INFO* slice, int32_t* status);
    bool SetStreamAudioInfo(int32_t channel, const ST_VARKEL_STREAM_AUDIO_INFO* slice, int32_t* status);

    // Writes the RTSP URL and its zero into url (capacity bytes); false,
    // writing nothing, for an unknown channel, an unsafe host or a URL that
    // does not fit.
    bool GetStreamingURL(int32_t channel, char* url, size_t capacity);

    bool GetStreamCapabilityRangeInfo(int32_t channel, ST_VARKEL_STREAM_CAPA_RANGE_INFO* out);

    // One count and one value method per capability list, from the table.
    // Values: false for an unknown channel or a position outside the list;
    // a text value goes with its zero into a buffer of
    // VARKEL_STREAM_CHANNEL_ID_SIZE bytes and fails, writing nothing, when it
    // does not fit.
#define VARKEL_CAPA_METHODS(name, type)                                                                 \
    int32_t GetStreamCapa##name##Count(int32_t channel)                                                 \
    {                                                                                                   \
        return CapaCount(varkel::psia::StreamCapaList::name, channel);                                 \
    }                                                                                                   \
    bool GetStreamCapa##name##Info(int32_t channel, int32_t position, type* value)                      \
    {                                                                                                   \
        return CapaValue(varkel::psia::StreamCapaList::name, channel, position, value);                 \
    }
    VARKEL_STREAM_CAPA_LISTS(VARKEL_CAPA_METHODS)
#undef VARKEL_CAPA_METHODS

private:
    StreamEntry* FindStream(int32_t channel);
    // Keeps what a new entry needs besides its record: the capabilities, read
    // from channelPath + "/capabilities".
    void LoadStreamCapabilities(StreamEntry& entry, const std::string& channelPath);
    // Copies the cached settings, overwrites bytes [offset, offset + size)
    // with the slice and writes the result.
    bool SetSlice(int32_t channel, size_t offset, const void* slice, size_t size, int32_t* status);

    int32_t CapaCount(varkel::psia::StreamCapaList list, int32_t channel);
    const varkel::psia::StreamCapaValues* CapaList(varkel::psia::StreamCapaList list, int32_t channel,
                                                   int32_t position);
    bool CapaValue(varkel::psia::StreamCapaList list, int32_t channel, int32_t position, int32_t* value);
    bool CapaValue(varkel::psia::StreamCapaList list, int32_t channel, int32_t position, char* value);
};
