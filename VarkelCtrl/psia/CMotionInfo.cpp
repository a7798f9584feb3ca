/*
 * Reads and writes the camera's motion detections and their regions. Listing the detections fills
 * the cache, where each entry holds the settings and a cache of its own regions. The plain read
 * and the region calls work on the first detection, listing again when nothing is cached. A
 * settings write goes instead to the detection its record names and carries that detection's
 * regions along, so they have to be read whole before it is sent.
 */
#include "CMotionInfo.h"

#include "RecordConverters.h"

#include <algorithm>
#include <vector>

using namespace varkel::psia;

namespace {

constexpr const char* kMotionPath = "/PSIA/Custom/MotionDetection";
// Serves as the id width for regions too.
constexpr size_t kMotionIdWidth = sizeof(ST_VARKEL_MOTION_INFO::id);

int32_t ParseMotion(const char* text, _DVL_MOTION_DETECTION* r) { return DVL_ParseMotionDetection(text, 0, r); }
int32_t ParseRegion(const char* text, _DVL_MOTION_DETECTION_REGION* r) { return DVL_ParseMotionDetectRegion(text, 0, r); }

int32_t MakeUpRegion(const _DVL_MOTION_DETECTION_REGION& r, char* buffer, uint32_t capacity, uint32_t* length)
{
    return DVL_MakeUpMotionDetecRegion(r, buffer, capacity, length);
}

std::string RegionsPath(std::string_view motionId) { return ItemPath(kMotionPath, motionId) + "/regions"; }

// The region list has no count of its own: the detection's regionCount
// bounds it, and the list's end (no item at an index) stops it early.
auto RegionCountOf(const ST_VARKEL_MOTION_INFO& settings)
{
    // The limit is copied into the lambda, so the returned function does not depend on the
    // settings staying alive.
    return [limit = uint32_t{settings.regionCount}](const char* text, uint32_t* count) {
        char probe[2];
        // Asked before the loop because with a limit of 0 the loop never looks at the document,
        // and a wrong root would pass as an empty list.
        if (DVL_GetIDMotionDetectRegionList(text, 0, probe, sizeof(probe)) == DVL_ERR_ROOT)
            return DVL_ERR_ROOT;
        // Only "missing" ends the count; any other code counts as an item, so the id need not fit
        // the tiny probe. With a limit of 4 and two regions, index 2 is missing and the count is
        // 2; with a limit of 1 it is 1.
        uint32_t listed = 0;
        while (listed < limit &&
               DVL_GetIDMotionDetectRegionList(text, static_cast<int32_t>(listed), probe, sizeof(probe)) != DVL_ERR_MISSING)
            ++listed;
        *count = listed;
        return DVL_OK;
    };
}

} // namespace

void ReleaseEntry(MotionEntry& entry) noexcept
{
    // The regions are an object and are emptied by their own method; only the plain settings are
    // wiped as bytes.
    entry.regions.Clear();
    varkel::SecureWipe(&entry.settings, sizeof(entry.settings));
}

bool CMotionInfo::GetMotionInfo(ST_VARKEL_MOTION_INFO* out)
{
    // Lists again on each call, even with a filled cache. The returned number is not used; the
    // first cached entry decides the result.
    CountById<_DVL_MOTION_DETECTION>(List(kMotionPath), kMotionIdWidth, DVL_GetNumMotionDetectionList,
                                     DVL_GetIDMotionDetectionList, ParseMotion, MotionInfoFromDVL);
    const MotionEntry* first = cache_.First();
    if (first == nullptr)
        return false;
    if (out != nullptr)
        *out = first->settings;
    return true;
}

MotionEntry* CMotionInfo::GetFirstMotion(std::string& id)
{
    if (cache_.Empty())
        GetMotionInfo(nullptr);
    // Hands out the key with the entry, since the region paths need it. Use it only when the
    // returned pointer is not null.
    id.assign(cache_.FirstKey());
    return cache_.First();
}

int32_t CMotionInfo::GetMotionRegionCount()
{
    std::string id;
    MotionEntry* motion = GetFirstMotion(id);
    if (motion == nullptr)
        return 0;
    return CountRegions(*motion, id);
}

// Takes the detection as an argument, so SetMotionInfo can also load the regions of one that is
// not the first.
int32_t CMotionInfo::CountRegions(MotionEntry& motion, const std::string& id)
{
    return CountById<_DVL_MOTION_DETECTION_REGION>(
        ItemList<ST_VARKEL_MOTION_REGION_INFO>{Client(), motion.regions, RegionsPath(id)}, kMotionIdWidth,
        RegionCountOf(motion.settings), DVL_GetIDMotionDetectRegionList, ParseRegion, MotionRegionInfoFromDVL);
}

bool CMotionInfo::GetMotionRegionInfo(int32_t regionId, ST_VARKEL_MOTION_REGION_INFO* out)
{
    std::string id;
    MotionEntry* motion = GetFirstMotion(id);
    if (motion == nullptr)
        return false;
    // The refill goes through GetMotionRegionCount, which finds the same first detection and fills
    // its regions.
    return LookUpItem(motion->regions, regionId, out, [this] { GetMotionRegionCount(); });
}

bool CMotionInfo::SetMotionRegionInfo(const ST_VARKEL_MOTION_REGION_INFO* record, int32_t* status)
{
    *status = 0;
    std::string id;
    MotionEntry* motion = GetFirstMotion(id);
    if (motion == nullptr)
        return false;
    // The record goes under the first detection's path; it cannot select another one.
    return WriteItem<_DVL_MOTION_DETECTION_REGION>(
        ItemList<ST_VARKEL_MOTION_REGION_INFO>{Client(), motion->regions, RegionsPath(id)}, *record, status,
        [this] { GetMotionRegionCount(); }, NoReread{}, MotionRegionInfoToDVL, MakeUpRegion, KeepCallerRecord{});
}

bool CMotionInfo::DeleteMotionRegionInfo(int32_t regionId)
{
    std::string id;
    MotionEntry* motion = GetFirstMotion(id);
    if (motion == nullptr)
        return false;
    return DeleteItem(ItemList<ST_VARKEL_MOTION_REGION_INFO>{Client(), motion->regions, RegionsPath(id)}, regionId,
                      [this] { GetMotionRegionCount(); });
}

bool CMotionInfo::SetMotionInfo(const ST_VARKEL_MOTION_INFO* record, int32_t* status)
{
    *status = 0;
    std::string firstId;
    // Makes sure the detections are listed, so that the lookup by id below is meaningful. Status
    // stays 0 when there is none.
    if (GetFirstMotion(firstId) == nullptr)
        return false;
    const std::string id(FieldText(record->id));
    if (id.empty()) {
        *status = kStatusInvalidItem;
        return false;
    }
    // The document replaces the regions of the detection it names: they are
    // that detection's own, read whole; a detection the camera does not list
    // has none to carry.
    MotionEntry* target = cache_.Find(id);
    // Sending a partly read list would replace the camera's regions with fewer, so the write is
    // refused instead.
    if (target != nullptr &&
        !EnsureWholeList(target->regions, [this, target, &id] { CountRegions(*target, id); })) {
        *status = kStatusNotParsed;
        return false;
    }
    _DVL_MOTION_DETECTION library{};
    // Sized after the list has been read whole: the loop below fills one slot per cached region
    // without checking the index.
    std::vector<_DVL_MOTION_DETECTION_REGION> regions(target != nullptr ? target->regions.Size() : 0);
    size_t i = 0;
    bool converted = MotionInfoToDVL(record, &library);
    if (target != nullptr)
        target->regions.ForEach([&](std::string_view, const ST_VARKEL_MOTION_REGION_INFO& region) {
            // The conversion stands left of &&, so a failure does not stop the remaining regions
            // from being converted.
            converted = MotionRegionInfoToDVL(&region, &regions[i++]) && converted;
        });
    if (!converted) {
        *status = kStatusInvalidItem;
        return false;
    }
    // The document's count is the regions it carries, never past the held ones.
    library.regionCount = static_cast<uint16_t>(std::min<size_t>(library.regionCount, regions.size()));
    const bool sent = PutDocument(Client(), ItemPath(kMotionPath, id), status,
                                  [&](char* buffer, uint32_t capacity, uint32_t* length) {
                                      return DVL_MakeUpMotionDetection(library, regions.empty() ? nullptr : regions.data(),
                                                                       static_cast<uint32_t>(regions.size()), buffer,
                                                                       capacity, length);
                                  });
    // Only the settings change, since the regions sent were the cached ones. The stored
    // regionCount bounds the next region count.
    if (sent && StatusUpdatesCache(*status) && target != nullptr)
        target->settings = *record;
    return sent;
}
