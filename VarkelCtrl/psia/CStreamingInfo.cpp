/*
 * Keeps one entry per streaming channel and answers reads from it, with GetStreamCount as the
 * loader handed to every lookup. Transport, video and audio settings are byte ranges of a single
 * channel record: a getter copies its range out, and a setter goes through SetSlice, which patches
 * a copy of the cached record and passes it whole to SetStreamInfo. Capability values are served
 * through CapaList, which checks the channel and the position before a CapaValue overload picks a
 * number or a text.
 */
#include "CStreamingInfo.h"

#include "RecordConverters.h"

#include <cstring>
#include <string_view>

using namespace varkel::psia;

namespace {

constexpr const char* kStreamingChannelsPath = "/PSIA/Streaming/channels";
constexpr size_t kStreamIdWidth = sizeof(ST_VARKEL_STREAM_INFO::id);

// The slices are byte ranges of the channel record, field for field.
template <typename Slice>
constexpr bool SameLayout(size_t first, size_t last)
{
    // Compares sizes only: transport must fill 150 - 62 = 88 bytes and video 202 - 150 = 52. Field
    // positions inside a slice are sampled by the offset asserts further down.
    return last - first == sizeof(Slice);
}
constexpr size_t kTransportOffset = offsetof(ST_VARKEL_STREAM_INFO, rtspPortNo);
constexpr size_t kVideoOffset = offsetof(ST_VARKEL_STREAM_INFO, videoInputChannelID);
constexpr size_t kAudioOffset = offsetof(ST_VARKEL_STREAM_INFO, audioInputChannelID);
// A field added or resized ahead of one of these marks moves it and stops the build, before a
// slice copy can hit the wrong bytes.
static_assert(kTransportOffset == 62 && kVideoOffset == 150 && kAudioOffset == 202);
static_assert(SameLayout<ST_VARKEL_STREAM_TRANSPORT_INFO>(kTransportOffset, kVideoOffset));
static_assert(SameLayout<ST_VARKEL_STREAM_VIDEO_INFO>(kVideoOffset, kAudioOffset));
static_assert(SameLayout<ST_VARKEL_STREAM_AUDIO_INFO>(kAudioOffset, sizeof(ST_VARKEL_STREAM_INFO)));
// Two fields swapped within a slice could keep its size, so single fields are also compared by
// their distance from the start of the slice.
static_assert(offsetof(ST_VARKEL_STREAM_INFO, interfaceID) - kTransportOffset ==
              offsetof(ST_VARKEL_STREAM_TRANSPORT_INFO, interfaceID));
static_assert(offsetof(ST_VARKEL_STREAM_INFO, securityEnabled) - kTransportOffset ==
              offsetof(ST_VARKEL_STREAM_TRANSPORT_INFO, securityEnabled));
static_assert(offsetof(ST_VARKEL_STREAM_INFO, videoResolutionWidth) - kVideoOffset ==
              offsetof(ST_VARKEL_STREAM_VIDEO_INFO, videoResolutionWidth));
static_assert(offsetof(ST_VARKEL_STREAM_INFO, snapShotImageType) - kVideoOffset ==
              offsetof(ST_VARKEL_STREAM_VIDEO_INFO, snapShotImageType));
static_assert(offsetof(ST_VARKEL_STREAM_INFO, audioResolution) - kAudioOffset ==
              offsetof(ST_VARKEL_STREAM_AUDIO_INFO, audioResolution));

// A capabilities record whose option texts are released however it is left,
// also after a partial read.
class CapabilitiesRecord {
public:
    CapabilitiesRecord() = default;
    ~CapabilitiesRecord() { DVL_ReleaseStreamingCapabilities(&record_); }
    // A copy would hold the same option texts, and both destructors would release them.
    CapabilitiesRecord(const CapabilitiesRecord&) = delete;
    CapabilitiesRecord& operator=(const CapabilitiesRecord&) = delete;
    _DVL_STREAMING_CAPABILITIES* get() noexcept { return &record_; }

private:
    // Starts zeroed, because the destructor releases it even when nothing was read into it.
    _DVL_STREAMING_CAPABILITIES record_{};
};

// A null entry means an unknown channel and gives false; a null out only asks whether the channel
// exists.
template <typename Slice>
bool CopySlice(const StreamEntry* entry, size_t offset, Slice* out)
{
    if (entry == nullptr)
        return false;
    // Offsets such as 62 and 150 are not multiples of 4, so the range is copied as bytes and not
    // read through a Slice pointer.
    if (out != nullptr)
        std::memcpy(static_cast<void*>(out), reinterpret_cast<const char*>(&entry->settings) + offset, sizeof(Slice));
    return true;
}

} // namespace

void ReleaseEntry(StreamEntry& entry) noexcept
{
    entry.settings = {};
    entry.ranges = {};
    for (auto& list : entry.lists)
        list = {};
}

int32_t CStreamingInfo::GetStreamCount()
{
    return CountById<_DVL_STREAMING_CHANNEL>(
        List(kStreamingChannelsPath), kStreamIdWidth, DVL_GetNumStreamingChannels, DVL_GetIDStreamingChannels,
        DVL_ParseStreamingChannelWhole, StreamInfoFromDVL,
        [this](StreamEntry& entry, const std::string& channelPath, const _DVL_STREAMING_CHANNEL&) {
            // No result is passed back, so a failed capabilities read does not by itself keep the
            // channel out of the list.
            LoadStreamCapabilities(entry, channelPath);
        });
}

void CStreamingInfo::LoadStreamCapabilities(StreamEntry& entry, const std::string& channelPath)
{
    std::string text;
    if (!GetDocument(Client(), channelPath + "/capabilities", text))
        return;
    CapabilitiesRecord capabilities;
    if (DVL_GetStreamingCapabilities(text.c_str(), 0, capabilities.get()) != DVL_OK)
        return;
    // Both copies must be made before capabilities goes out of scope, as its destructor releases
    // the option texts.
    CopyStreamCapaRangeFromDVL(&entry.ranges, capabilities.get());
    ReadStreamCapaLists(*capabilities.get(), entry.lists);
}

StreamEntry* CStreamingInfo::FindStream(int32_t channel)
{
    return FindItem(cache_, channel, [this] { GetStreamCount(); });
}

bool CStreamingInfo::GetStreamInfo(int32_t channel, ST_VARKEL_STREAM_INFO* out)
{
    return LookUpItem(cache_, channel, out, [this] { GetStreamCount(); });
}

bool CStreamingInfo::SetStreamInfo(const ST_VARKEL_STREAM_INFO* record, int32_t* status)
{
    auto channels = List(kStreamingChannelsPath);
    return WriteItem<_DVL_STREAMING_CHANNEL>(
        channels, *record, status, [this] { GetStreamCount(); },
        RereadItemTexts<_DVL_STREAMING_CHANNEL>(channels, DVL_ParseStreamingChannelWhole, StreamInfoFromDVL),
        StreamInfoToDVL, DVL_MakeUpStreamingChannelWhole, NoNewEntry{});
}

bool CStreamingInfo::GetStreamTransportInfo(int32_t channel, ST_VARKEL_STREAM_TRANSPORT_INFO* out)
{
    return CopySlice(FindStream(channel), kTransportOffset, out);
}

bool CStreamingInfo::GetStreamVideoInfo(int32_t channel, ST_VARKEL_STREAM_VIDEO_INFO* out)
{
    return CopySlice(FindStream(channel), kVideoOffset, out);
}

bool CStreamingInfo::GetStreamAudioInfo(int32_t channel, ST_VARKEL_STREAM_AUDIO_INFO* out)
{
    return CopySlice(FindStream(channel), kAudioOffset, out);
}

bool CStreamingInfo::SetSlice(int32_t channel, size_t offset, const void* slice, size_t size, int32_t* status)
{
    *status = 0;
    const StreamEntry* entry = FindStream(channel);
    if (entry == nullptr) {
        *status = kStatusInvalidItem;
        return false;
    }
    // The id inside the copy, not the channel number, names the written channel.
    ST_VARKEL_STREAM_INFO record = entry->settings;
    // Only bytes [offset, offset + size) change: the video slice replaces bytes 150 to 201, and
    // the first 62 bytes lie in no slice. The patch is made on a copy, so the cached settings are
    // not altered here; updating them is left to SetStreamInfo.
    std::memcpy(reinterpret_cast<char*>(&record) + offset, slice, size);
    return SetStreamInfo(&record, status);
}

bool CStreamingInfo::SetStreamTransportInfo(int32_t channel, const ST_VARKEL_STREAM_TRANSPORT_INFO* slice,
                                            int32_t* status)
{
    return SetSlice(channel, kTransportOffset, slice, sizeof *slice, status);
}

bool CStreamingInfo::SetStreamVideoInfo(int32_t channel, const ST_VARKEL_STREAM_VIDEO_INFO* slice, int32_t* status)
{
    return SetSlice(channel, kVideoOffset, slice, sizeof *slice, status);
}

bool CStreamingInfo::SetStreamAudioInfo(int32_t channel, const ST_VARKEL_STREAM_AUDIO_INFO* slice, int32_t* status)
{
    return SetSlice(channel, kAudioOffset, slice, sizeof *slice, status);
}

bool CStreamingInfo::GetStreamingURL(int32_t channel, char* url, size_t capacity)
{
    const StreamEntry* entry = FindStream(channel);
    if (entry == nullptr)
        return false;
    std::string host;
    // Only the host comes from the connection; the port is the channel's own rtspPortNo.
    Client().GetConnectParameter(&host, nullptr, nullptr, nullptr);
    if (!CHttpClient::IsSafeHost(host))
        return false;
    const std::string text = "rtsp://" + host + ":" + std::to_string(entry->settings.rtspPortNo) +
                             kStreamingChannelsPath + "/" + std::to_string(channel);
    // Equality is refused too, because the zero needs a byte: host cam, port 554 and channel 1
    // make 40 characters, so capacity must be at least 41.
    if (url == nullptr || text.size() >= capacity)
        return false;
    std::memcpy(url, text.c_str(), text.size() + 1);
    return true;
}

bool CStreamingInfo::GetStreamCapabilityRangeInfo(int32_t channel, ST_VARKEL_STREAM_CAPA_RANGE_INFO* out)
{
    const StreamEntry* entry = FindStream(channel);
    // Unlike in the slice getters, a null out fails here even when the channel is known.
    if (entry == nullptr || out == nullptr)
        return false;
    *out = entry->ranges;
    return true;
}

int32_t CStreamingInfo::CapaCount(StreamCapaList list, int32_t channel)
{
    const StreamEntry* entry = FindStream(channel);
    // Zero stands for an unknown channel as well as for an empty list.
    return entry == nullptr ? 0 : static_cast<int32_t>(entry->lists[static_cast<size_t>(list)].Size());
}

const StreamCapaValues* CStreamingInfo::CapaList(StreamCapaList list, int32_t channel, int32_t position)
{
    const StreamEntry* entry = FindStream(channel);
    if (entry == nullptr)
        return nullptr;
    const StreamCapaValues& values = entry->lists[static_cast<size_t>(list)];
    // Positions count from 0: with three values 0 to 2 pass, while -1 and 3 give null.
    if (position < 0 || static_cast<size_t>(position) >= values.Size())
        return nullptr;
    return &values;
}

bool CStreamingInfo::CapaValue(StreamCapaList list, int32_t channel, int32_t position, int32_t* value)
{
    const StreamCapaValues* values = CapaList(list, channel, position);
    // CapaList compared the position with Size(), not with numbers itself, so this test keeps the
    // index inside the vector when a list holds no numbers.
    if (values == nullptr || value == nullptr || static_cast<size_t>(position) >= values->numbers.size())
        return false;
    *value = values->numbers[static_cast<size_t>(position)];
    return true;
}

bool CStreamingInfo::CapaValue(StreamCapaList list, int32_t channel, int32_t position, char* value)
{
    const StreamCapaValues* values = CapaList(list, channel, position);
    if (values == nullptr || value == nullptr || static_cast<size_t>(position) >= values->texts.size())
        return false;
    const std::string& text = values->texts[static_cast<size_t>(position)];
    // A text one character shorter than VARKEL_STREAM_CHANNEL_ID_SIZE is the longest that fits
    // with its zero.
    if (text.size() >= VARKEL_STREAM_CHANNEL_ID_SIZE)
        return false;
    std::memcpy(value, text.c_str(), text.size() + 1);
    return true;
}
