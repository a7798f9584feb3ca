/*
 * Reads and writes the video input channels' picture settings, and the text overlays and privacy
 * mask of the first channel held. Each entry in cache_ owns its overlays and, once read, its mask
 * with the regions, so rereading the channel list drops those as well. Overlay and mask calls
 * start at GetFirstChannel, which loads the list only when nothing is held; region calls go on
 * through GetPrivacyMask, which reads the mask when it is missing. Pointers from both lead into
 * the cache and last only until the part they point to is read again.
 */
#include "CVideoInputInfo.h"

#include "RecordConverters.h"

#include <vector>

using namespace varkel::psia;

namespace {

constexpr const char* kVideoInputChannelsPath = "/PSIA/System/Video/inputs/channels";
constexpr size_t kVideoInputIdWidth = sizeof(ST_VARKEL_FEATURE_INFO::id);

// These adapters fix the library parsers' middle argument at 0. ParseMask fills a bare number
// instead of a record, because only the switch is taken from the mask document; the regions are
// read through their own list.
int32_t ParseChannel(const char* text, _DVL_VIDEO_INPUT_CHANNEL* r) { return DVL_ParseVideoInputChannelWithBuffer(text, 0, r); }
int32_t ParseOverlay(const char* text, _DVL_TEXT_OVERLAY* r) { return DVL_ParseTextOverlay(text, 0, r); }
int32_t ParseRegion(const char* text, _DVL_PRIVACY_MASK_REGION* r) { return DVL_ParsePrivacyMaskRegion(text, 0, r); }
int32_t ParseMask(const char* text, uint16_t* enabled) { return DVL_ParsePrivacyMask(text, 0, enabled); }

int32_t MakeUpVideoInputChannel(const _DVL_VIDEO_INPUT_CHANNEL& r, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpVideoInputChannelToBuffer(r, buffer, capacity, length);
}
int32_t MakeUpOverlay(const _DVL_TEXT_OVERLAY& r, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpTextOverlay(r, buffer, capacity, length);
}
int32_t MakeUpRegion(const _DVL_PRIVACY_MASK_REGION& r, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpPrivacyMaskRegion(r, buffer, capacity, length);
}

// The channel's own path. The overlay list and the mask documents are
// reached through the id the channel document states, items through the
// list's id (the two differ on some cameras).
std::string ChannelPath(std::string_view id) { return ItemPath(kVideoInputChannelsPath, id); }
// If the list gives a channel the id 1 and its document says 01, the overlay list is asked for
// under 01 and each overlay under 1.
std::string OwnIdPath(const VideoInputEntry& channel) { return ChannelPath(FieldText(channel.feature.id)); }

} // namespace

// Only the settings are overwritten as raw bytes. The overlays and the mask are objects that
// manage their own memory, so they are released through their own calls.
void ReleaseEntry(VideoInputEntry& entry) noexcept
{
    entry.overlays.Clear();
    entry.privacyMask.reset();
    varkel::SecureWipe(&entry.feature, sizeof(entry.feature));
}

bool CVideoInputInfo::GetFeatureInfo(ST_VARKEL_FEATURE_INFO* out)
{
    // The count is ignored; what matters is that cache_ is refilled, and the first entry tells
    // whether a channel was found.
    CountById<_DVL_VIDEO_INPUT_CHANNEL>(List(kVideoInputChannelsPath), kVideoInputIdWidth, DVL_GetNumVideoInputChannels,
                                        DVL_GetIDVideoInputChannels, ParseChannel, FeatureInfoFromDVL);
    const VideoInputEntry* first = cache_.First();
    // A null out gives false even when channels were loaded, so GetFirstChannel, which passes
    // null, ignores the result and looks at the cache.
    if (first == nullptr || out == nullptr)
        return false;
    *out = first->feature;
    return true;
}

bool CVideoInputInfo::SetFeatureInfo(const ST_VARKEL_FEATURE_INFO* record, int32_t* status)
{
    // The loader is empty, so writing the settings does not reread the channel list through
    // GetFeatureInfo, which would drop the overlays and masks held.
    return WriteItem<_DVL_VIDEO_INPUT_CHANNEL>(List(kVideoInputChannelsPath), *record, status, [] {}, NoReread{},
                                               FeatureInfoToDVL, MakeUpVideoInputChannel, NoNewEntry{});
}

VideoInputEntry* CVideoInputInfo::GetFirstChannel(std::string& listId)
{
    if (cache_.Empty())
        GetFeatureInfo(nullptr);
    // listId receives the key the entry is held under, which may differ from the id inside its
    // record. Keys are ordered as text, so 10 comes before 2.
    listId.assign(cache_.FirstKey());
    return cache_.First();
}

// --- Text overlays ----------------------------------------------------------

void CVideoInputInfo::LoadTextOverlays(VideoInputEntry& channel, const std::string& listId, uint32_t count)
{
    const std::string listPath = ChannelPath(listId) + "/overlays/text";
    bool complete = true;
    // Overlays are asked for by position from 0: a count of 3 reads /0, /1 and /2 below listPath.
    // Each is then held under the id its own document states, not under its position.
    for (uint32_t n = 0; n < count; ++n) {
        _DVL_TEXT_OVERLAY library{};
        std::string id;
        if (!ReadLibraryRecord(Client(), listPath + "/" + std::to_string(n), library, ParseOverlay) ||
            !IdFromLibraryField(library.id, kVideoInputIdWidth, id)) {
            // One unreadable overlay, or one without a usable id, does not stop the rest from
            // being read, but the list no longer counts as whole.
            complete = false;
            continue;
        }
        auto record = std::make_unique<ST_VARKEL_TEXT_INFO>();
        TextInfoFromDVL(InitTextInfo(record.get()), &library);
        if (channel.overlays.Insert(std::move(id), std::move(record)) == nullptr)
            complete = false;
    }
    // Set once every position has been tried. With a count of 3 and position 1 unreadable, at most
    // two overlays are held, the list is marked partial and GetTextOverlayCount still returns 3.
    channel.overlays.SetComplete(complete);
}

int32_t CVideoInputInfo::GetTextOverlayCount()
{
    std::string listId;
    VideoInputEntry* channel = GetFirstChannel(listId);
    if (channel == nullptr)
        return 0;
    // Cleared before the request, so a failed read returns 0 and leaves no overlays from an
    // earlier list.
    channel->overlays.Clear();
    std::string text;
    uint32_t count = 0;
    if (!GetDocument(Client(), OwnIdPath(*channel) + "/overlays/text", text) ||
        DVL_GetNumTextOverlayList(text.c_str(), &count) != DVL_OK)
        return 0;
    LoadTextOverlays(*channel, listId, count);
    return static_cast<int32_t>(count);
}

VARKEL_RESULT CVideoInputInfo::GetTextOverlayInfo(int32_t overlayId, ST_VARKEL_TEXT_INFO* out)
{
    std::string listId;
    VideoInputEntry* channel = GetFirstChannel(listId);
    if (channel == nullptr)
        return VARKEL_FAILED_FIND_INDEX;
    // The loader may refill the overlays while channel is in use. That works because cache_ is not
    // empty here, so its own GetFirstChannel call finds the same entry and does not reread the
    // channels.
    const ST_VARKEL_TEXT_INFO* overlay = FindItem(channel->overlays, overlayId, [this] { GetTextOverlayCount(); });
    if (overlay == nullptr)
        return VARKEL_FAILED_FIND_INDEX;
    if (out == nullptr)
        return VARKEL_FAIL;
    *out = *overlay;
    return VARKEL_SUCCESS;
}

bool CVideoInputInfo::SetTextOverlayInfo(const ST_VARKEL_TEXT_INFO* record, int32_t* status)
{
    *status = 0;
    std::string listId;
    VideoInputEntry* channel = GetFirstChannel(listId);
    if (channel == nullptr)
        return false;
    // Loaded first so the id can be checked against the camera's list. If this read fails the list
    // stays empty, and a record with an id is refused below.
    if (channel->overlays.Empty())
        GetTextOverlayCount();
    // Overlays are changed, never created: the camera names them.
    const std::string_view id = FieldText(record->id);
    // An empty id is not refused here but left to WriteItem. A refusal returns false with *status
    // still 0, as nothing was sent.
    if (!id.empty() && channel->overlays.Find(id) == nullptr)
        return false;
    return WriteItem<_DVL_TEXT_OVERLAY>(ItemList<ST_VARKEL_TEXT_INFO>{Client(), channel->overlays,
                                                                      ChannelPath(listId) + "/overlays/text"},
                                        *record, status, [] {}, NoReread{}, TextInfoToDVL, MakeUpOverlay,
                                        NoNewEntry{});
}

bool CVideoInputInfo::DeleteTextOverlayInfo(int32_t overlayId)
{
    std::string listId;
    VideoInputEntry* channel = GetFirstChannel(listId);
    if (channel == nullptr)
        return false;
    return DeleteItem(ItemList<ST_VARKEL_TEXT_INFO>{Client(), channel->overlays, ChannelPath(listId) + "/overlays/text"},
                      overlayId, [this] { GetTextOverlayCount(); });
}

// --- Privacy mask -------------------------------------------------------------

bool CVideoInputInfo::GetPrivacyMaskInfo(uint16_t* enabled)
{
    std::string listId;
    VideoInputEntry* channel = GetFirstChannel(listId);
    if (channel == nullptr)
        return false;
    // This drops the regions along with the switch, so they have to be listed again after every
    // read of the mask. A failed read leaves no mask held.
    channel->privacyMask.reset();
    uint16_t value = 0;
    if (!ReadLibraryRecord(Client(), OwnIdPath(*channel) + "/privacyMask", value, ParseMask))
        return false;
    channel->privacyMask = std::make_unique<PrivacyMaskEntry>();
    channel->privacyMask->enabled = value;
    if (enabled != nullptr)
        *enabled = value;
    return true;
}

PrivacyMaskEntry* CVideoInputInfo::GetPrivacyMask(VideoInputEntry*& channel, std::string& listId)
{
    channel = GetFirstChannel(listId);
    if (channel == nullptr)
        return nullptr;
    // Read only when missing, because GetPrivacyMaskInfo replaces the entry: reading on each call
    // would lose the regions and leave callers' mask pointers dangling.
    if (!channel->privacyMask)
        GetPrivacyMaskInfo(nullptr);
    // Null here means the mask could not be read, although channel is set.
    return channel->privacyMask.get();
}

int32_t CVideoInputInfo::GetPrivacyMaskRegionCount()
{
    VideoInputEntry* channel = nullptr;
    std::string listId;
    PrivacyMaskEntry* mask = GetPrivacyMask(channel, listId);
    if (mask == nullptr)
        return 0;
    return CountById<_DVL_PRIVACY_MASK_REGION>(
        ItemList<ST_VARKEL_PRIVACY_MASK_REGION_INFO>{Client(), mask->regions, OwnIdPath(*channel) + "/privacyMask/regions"},
        kVideoInputIdWidth, DVL_GetNumPrivacyMaskRegionList, DVL_GetIDPrivacyMaskRegionList, ParseRegion,
        PrivacyMaskRegionInfoFromDVL);
}

bool CVideoInputInfo::GetPrivacyMaskRegionInfo(int32_t regionId, ST_VARKEL_PRIVACY_MASK_REGION_INFO* out)
{
    VideoInputEntry* channel = nullptr;
    std::string listId;
    PrivacyMaskEntry* mask = GetPrivacyMask(channel, listId);
    if (mask == nullptr)
        return false;
    // The loader reaches the mask through GetPrivacyMask again, which finds it held and leaves it
    // in place, so mask->regions stays valid while it is refilled.
    return LookUpItem(mask->regions, regionId, out, [this] { GetPrivacyMaskRegionCount(); });
}

bool CVideoInputInfo::SetPrivacyMaskRegionInfo(const ST_VARKEL_PRIVACY_MASK_REGION_INFO* record, int32_t* status)
{
    *status = 0;
    VideoInputEntry* channel = nullptr;
    std::string listId;
    PrivacyMaskEntry* mask = GetPrivacyMask(channel, listId);
    if (mask == nullptr)
        return false;
    // Unlike the overlays, a region whose id is not listed is not turned away here, and
    // KeepCallerRecord takes the place of NoNewEntry.
    return WriteItem<_DVL_PRIVACY_MASK_REGION>(
        ItemList<ST_VARKEL_PRIVACY_MASK_REGION_INFO>{Client(), mask->regions, ChannelPath(listId) + "/privacyMask/regions"},
        *record, status, [this] { GetPrivacyMaskRegionCount(); }, NoReread{}, PrivacyMaskRegionInfoToDVL,
        MakeUpRegion, KeepCallerRecord{});
}

bool CVideoInputInfo::DeletePrivacyMaskRegionInfo(int32_t regionId)
{
    VideoInputEntry* channel = nullptr;
    std::string listId;
    PrivacyMaskEntry* mask = GetPrivacyMask(channel, listId);
    if (mask == nullptr)
        return false;
    return DeleteItem(
        ItemList<ST_VARKEL_PRIVACY_MASK_REGION_INFO>{Client(), mask->regions, ChannelPath(listId) + "/privacyMask/regions"},
        regionId, [this] { GetPrivacyMaskRegionCount(); });
}

bool CVideoInputInfo::SetPrivacyMaskInfo(uint16_t enabled, int32_t* status)
{
    *status = 0;
    VideoInputEntry* channel = nullptr;
    std::string listId;
    PrivacyMaskEntry* mask = GetPrivacyMask(channel, listId);
    if (mask == nullptr)
        return false;
    // The document replaces the camera's regions: never from a partial list.
    if (!EnsureWholeList(mask->regions, [this] { GetPrivacyMaskRegionCount(); })) {
        *status = kStatusNotParsed;
        return false;
    }
    // Sized before the loop, so the index stays in range as ForEach hands over each held region.
    std::vector<_DVL_PRIVACY_MASK_REGION> regions(mask->regions.Size());
    size_t i = 0;
    bool converted = true;
    mask->regions.ForEach([&](std::string_view, const ST_VARKEL_PRIVACY_MASK_REGION_INFO& region) {
        // The conversion stands left of &&, so it runs even after an earlier failure and the index
        // keeps step. If the second of three regions fails, the third is still converted, but
        // converted stays false and nothing is sent.
        converted = PrivacyMaskRegionInfoToDVL(&region, &regions[i++]) && converted;
    });
    if (!converted) {
        *status = kStatusInvalidItem;
        return false;
    }
    const bool sent = PutDocument(Client(), OwnIdPath(*channel) + "/privacyMask", status,
                                  [&](char* buffer, uint32_t capacity, uint32_t* length) {
                                      return DVL_MakeUpPrivacyMask(enabled, regions.data(),
                                                                   static_cast<uint32_t>(regions.size()), buffer,
                                                                   capacity, length);
                                  });
    // The held switch follows only when the status allows it. The regions were sent as held, so
    // they need no update.
    if (sent && StatusUpdatesCache(*status))
        mask->enabled = enabled;
    return sent;
}
