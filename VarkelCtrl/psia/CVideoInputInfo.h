// The video input channels, "/PSIA/System/Video/inputs/channels": each
// channel's picture settings (the feature record), its text overlays and its
// privacy mask with the mask's regions. Overlays and the mask always belong
// to the first channel held (least id as text).
#pragma once

#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <memory>
#include <string>

// The privacy-mask switch and its regions, keyed by the region list's ids.
struct PrivacyMaskEntry {
    uint16_t enabled = 0;
    varkel::psia::IdKeyedCache<ST_VARKEL_PRIVACY_MASK_REGION_INFO> regions;
};

// A channel: its settings, its overlays keyed by their own ids, and the
// privacy mask once read.
struct VideoInputEntry {
    ST_VARKEL_FEATURE_INFO feature{};
    varkel::psia::IdKeyedCache<ST_VARKEL_TEXT_INFO> overlays;
    std::unique_ptr<PrivacyMaskEntry> privacyMask;
};

inline ST_VARKEL_FEATURE_INFO& EntryRecord(VideoInputEntry& entry) noexcept { return entry.feature; }
void ReleaseEntry(VideoInputEntry& entry) noexcept;

class CVideoInputInfo : public varkel::psia::CResourceInfo<VideoInputEntry> {
public:
    explicit CVideoInputInfo(CHttpClient* client) noexcept : CResourceInfo(client) {}

    // Reads the channel list afresh (dropping every overlay and mask held)
    // and copies the first channel's settings.
    bool GetFeatureInfo(ST_VARKEL_FEATURE_INFO* out);
    // Writes a channel under the record's id; a held channel of that id is updated.
    bool SetFeatureInfo(const ST_VARKEL_FEATURE_INFO* record, int32_t* status);

    // The number of overlays the list states; the overlays are read by
    // position and held under their own ids.
    int32_t GetTextOverlayCount();
    // 0, 5 when no channel or no such overlay, 12 when found but out is null.
    VARKEL_RESULT GetTextOverlayInfo(int32_t overlayId, ST_VARKEL_TEXT_INFO* out);
    // Changes a listed overlay; an id not listed sends nothing (no creation).
    bool SetTextOverlayInfo(const ST_VARKEL_TEXT_INFO* record, int32_t* status);
    bool DeleteTextOverlayInfo(int32_t overlayId);

    bool GetPrivacyMaskInfo(uint16_t* enabled);
    // The switch goes with every held region; sent only from a whole region list.
    bool SetPrivacyMaskInfo(uint16_t enabled, int32_t* status);
    int32_t GetPrivacyMaskRegionCount();
    bool GetPrivacyMaskRegionInfo(int32_t regionId, ST_VARKEL_PRIVACY_MASK_REGION_INFO* out);
    bool SetPrivacyMaskRegionInfo(const ST_VARKEL_PRIVACY_MASK_REGION_INFO* record, int32_t* status);
    bool DeletePrivacyMaskRegionInfo(int32_t regionId);

private:
    // The first channel with its list id; null when the camera lists none.
    VideoInputEntry* GetFirstChannel(std::string& listId);
    // The first channel's privacy-mask part, read when not held.
    PrivacyMaskEntry* GetPrivacyMask(VideoInputEntry*& channel, std::string& listId);
    void LoadTextOverlays(VideoInputEntry& channel, const std::string& listId, uint32_t count);
};
