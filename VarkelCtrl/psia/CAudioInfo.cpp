/*
 * Serves the camera's audio channels by handing library functions, wrapped in small adapters where
 * needed, to the shared list templates. The count walks the channel list document; look-ups read
 * cache_ and take the count as their loading callback, as writes do, so all three methods meet in
 * one list and one cache.
 */
#include "CAudioInfo.h"

#include "RecordConverters.h"

#include <memory>

using namespace varkel::psia;

namespace {

constexpr const char* kAudioChannelsPath = "/PSIA/System/Audio/channels";
constexpr size_t kAudioIdWidth = sizeof(ST_VARKEL_AUDIO_INFO::id);

int32_t ParseChannelAt(const char* text, uint32_t index, _DVL_AUDIO_CHANNEL* channel)
{
    return DVL_ParseAudioChannelList(text, static_cast<int32_t>(index), channel);
}

int32_t MakeUpAudioChannel(const _DVL_AUDIO_CHANNEL& channel, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpAudioChannel(channel, buffer, capacity, length);
}

std::unique_ptr<ST_VARKEL_AUDIO_INFO> NewChannel(const _DVL_AUDIO_CHANNEL& library)
{
    auto info = std::make_unique<ST_VARKEL_AUDIO_INFO>();
    // InitAudioInfo runs first, as an argument of the conversion, so the conversion always gets an
    // initialised record.
    AudioInfoFromDVL(InitAudioInfo(info.get()), &library);
    return info;
}

} // namespace

int32_t CAudioInfo::GetAudioCount()
{
    return CountByItems<_DVL_AUDIO_CHANNEL>(List(kAudioChannelsPath), kAudioIdWidth, DVL_GetNumAudioChannelList,
                                            ParseChannelAt, NewChannel);
}

bool CAudioInfo::GetAudioInfo(int32_t audioId, ST_VARKEL_AUDIO_INFO* out)
{
    return LookUpItem(cache_, audioId, out, [this] { GetAudioCount(); });
}

bool CAudioInfo::SetAudioInfo(const ST_VARKEL_AUDIO_INFO* record, int32_t* status)
{
    // record must not be null, since it is dereferenced before WriteItem is entered.
    return WriteItem<_DVL_AUDIO_CHANNEL>(List(kAudioChannelsPath), *record, status, [this] { GetAudioCount(); },
                                         NoReread{}, AudioInfoToDVL, MakeUpAudioChannel, KeepCallerRecord{});
}
