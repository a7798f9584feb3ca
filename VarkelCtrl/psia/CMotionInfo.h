// The vendor's motion detection, "/PSIA/Custom/MotionDetection": the
// detections, each with its regions under "<id>/regions". Every region
// operation acts on the first detection held (least id as text); the
// settings write acts on the detection its record names.
#pragma once

#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <string>

// A detection's settings and its regions, keyed by the region list's ids.
struct MotionEntry {
    ST_VARKEL_MOTION_INFO settings{};
    varkel::psia::IdKeyedCache<ST_VARKEL_MOTION_REGION_INFO> regions;
};

inline ST_VARKEL_MOTION_INFO& EntryRecord(MotionEntry& entry) noexcept { return entry.settings; }
void ReleaseEntry(MotionEntry& entry) noexcept;

class CMotionInfo : public varkel::psia::CResourceInfo<MotionEntry> {
public:
    explicit CMotionInfo(CHttpClient* client) noexcept : CResourceInfo(client) {}

    // Reads the detections afresh (regions are read by the count) and copies the first.
    bool GetMotionInfo(ST_VARKEL_MOTION_INFO* out);
    // Writes the settings with the regions of the detection the record names,
    // only from its whole region list (none for a detection the camera does
    // not list); at most the held regions go whatever regionCount says.
    bool SetMotionInfo(const ST_VARKEL_MOTION_INFO* record, int32_t* status);
    // Reads the first detection's regions afresh, at most its regionCount.
    int32_t GetMotionRegionCount();
    bool GetMotionRegionInfo(int32_t regionId, ST_VARKEL_MOTION_REGION_INFO* out);
    bool SetMotionRegionInfo(const ST_VARKEL_MOTION_REGION_INFO* record, int32_t* status);
    bool DeleteMotionRegionInfo(int32_t regionId);

private:
    // The first detection and its id; null when the camera lists none.
    MotionEntry* GetFirstMotion(std::string& id);
    // Reads the regions of one detection afresh into its entry.
    int32_t CountRegions(MotionEntry& motion, const std::string& id);
};
