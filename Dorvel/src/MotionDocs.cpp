// MotionDetection and MotionDetectionRegion, and their lists. A detection's
// record only counts its regions; its make-up takes them as an array.
#include <algorithm>
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// A group whose children are required when it is there and read as absent
// when it is not.
Need RequiredInPresentGroup(const FieldReader& group) {
    // Ask this of the group's own reader, not of its parent: it is what makes a half-filled group
    // an error while a missing one is fine.
    return group.Present() ? Need::Required : Need::Optional;
}

// Fills the record from one MotionDetection element. The regions themselves are not kept, only
// their number; their content is read through DVL_ParseMotionDetectRegion.
void ReadMotionDetection(FieldReader& f, _DVL_MOTION_DETECTION& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Number("samplingInterval", r.samplingInterval, Need::Required);
    f.Number("startTriggerTime", r.startTriggerTime, Need::Required);
    f.Number("endTriggerTime", r.endTriggerTime, Need::Required);
    // These two read an unknown word as absent, unlike other enumerations.
    f.Word("directionSensitivity", r.directionSensitivity, kDirectionSensitivity, Need::Optional, Unmatched::Absent);
    f.Word("regionType", r.regionType, kRegionType, Need::Optional, Unmatched::Absent);
    f.Number("minObjectSize", r.minObjectSize, Need::Optional);
    f.Number("maxObjectSize", r.maxObjectSize, Need::Optional);
    FieldReader grid = f.Group("Grid");
    // A Grid with a row but no column value fails, and no Grid at all reads both as absent. The
    // two fields are therefore present or absent together, and WriteMotionDetection relies on that
    // when it tests the row alone.
    grid.Number("rowGranularity", r.rowGranularity, RequiredInPresentGroup(grid));
    grid.Number("columnGranularity", r.columnGranularity, RequiredInPresentGroup(grid));
    FieldReader roi = f.Group("ROI");
    // The same pairing as for Grid: minHorizontalResolution later stands for both ROI fields.
    roi.Number("minHorizontalResolution", r.minHorizontalResolution, RequiredInPresentGroup(roi));
    roi.Number("minVerticalResolution", r.minVerticalResolution, RequiredInPresentGroup(roi));
    // The list element must be there, though its items are only counted. DVL_MakeUpMotionDetection
    // uses this count to limit the regions it writes.
    f.CountItems("MotionDetectionRegionList", "MotionDetectionRegion", r.regionCount, Need::Required);
}

void ReadMotionDetectionRegion(FieldReader& f, _DVL_MOTION_DETECTION_REGION& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Boolean("maskEnabled", r.maskEnabled, Need::Optional);
    f.Number("sensitivityLevel", r.sensitivityLevel, Need::Required);
    f.Number("detectionThreshold", r.detectionThreshold, Need::Required);
    // Fills the coordinates and their count in one go. Each corner needs both positions. The check
    // for an empty region comes after this call because it depends on the count set here.
    f.List("RegionCoordinatesList", "RegionCoordinates", r.coordinateCount, r.coordinates,
           [](FieldReader& item, auto& point) {
               item.Number("positionX", point.positionX, Need::Required);
               item.Number("positionY", point.positionY, Need::Required);
           },
           Need::Required);
    // A region needs at least one corner.
    if (f.Active() && r.coordinateCount == 0) f.Fail(DVL_ERR_MISSING);
}

// The region's lines after the declaration; its tags at the margin.
void WriteRegionItem(DocumentWriter& w, const _DVL_MOTION_DETECTION_REGION& r) {
    // The indent is cleared first because the caller may have left another one: inside a
    // MotionDetection document it is one blank at the first region.
    w.Indent("").Open("MotionDetectionRegion").Indent(" ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.OptBoolean("maskEnabled", r.maskEnabled);
    w.Number("sensitivityLevel", r.sensitivityLevel);
    w.Number("detectionThreshold", r.detectionThreshold);
    w.Start("RegionCoordinatesList");
    // The count comes from the caller's record and may be larger than the array, so it is cut to
    // the array's size before it is used as a length. A count of 0 gives an empty list element.
    const size_t corners = std::min<size_t>(r.coordinateCount, std::size(r.coordinates));
    for (const auto& point : std::span(r.coordinates).first(corners)) {
        // Each nesting level adds one blank: two for the corner's tags, three for its positions.
        // The indent is set back before the closing tag so that it lines up with the opening one.
        w.Indent("  ").Start("RegionCoordinates").Indent("   ");
        w.Number("positionX", point.positionX);
        w.Number("positionY", point.positionY);
        w.Indent("  ").End("RegionCoordinates");
    }
    w.Indent(" ").End("RegionCoordinatesList");
    w.Indent("").End("MotionDetectionRegion");
}

// Takes the regions as a span and never looks at r.regionCount, so the caller has to settle
// beforehand how many are to be written.
void WriteMotionDetection(DocumentWriter& w, const _DVL_MOTION_DETECTION& r,
                          std::span<const _DVL_MOTION_DETECTION_REGION> regions) {
    w.Declaration().Open("MotionDetection").Indent(" ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Number("samplingInterval", r.samplingInterval);
    w.Number("startTriggerTime", r.startTriggerTime);
    w.Number("endTriggerTime", r.endTriggerTime);
    w.OptWord("directionSensitivity", r.directionSensitivity, kDirectionSensitivity);
    w.Word("regionType", r.regionType, kRegionType);
    w.OptNumber("minObjectSize", r.minObjectSize);
    w.OptNumber("maxObjectSize", r.maxObjectSize);
    // All bits set marks an absent number. The row decides for the whole group, so a record filled
    // by hand must set both fields or neither.
    if (r.rowGranularity != AllOnes<int32_t>()) {
        w.Start("Grid").Indent("  ");
        w.Number("rowGranularity", r.rowGranularity);
        w.Number("columnGranularity", r.columnGranularity);
        w.Indent(" ").End("Grid");
    }
    // As with Grid, one field speaks for the pair, and an absent ROI leaves no empty element
    // behind.
    if (r.minHorizontalResolution != AllOnes<int32_t>()) {
        w.Start("ROI").Indent("  ");
        w.Number("minHorizontalResolution", r.minHorizontalResolution);
        w.Number("minVerticalResolution", r.minVerticalResolution);
        w.Indent(" ").End("ROI");
    }
    w.Start("MotionDetectionRegionList");
    for (const auto& region : regions) WriteRegionItem(w, region);
    // WriteRegionItem leaves the indent empty, so the single blank must be set again before the
    // list is closed.
    w.Indent(" ").End("MotionDetectionRegionList");
    w.Indent("").End("MotionDetection");
}

void WriteMotionDetectionRegion(DocumentWriter& w, const _DVL_MOTION_DETECTION_REGION& r) {
    w.Declaration();
    WriteRegionItem(w, r);
}

// With no regions this still makes a valid document: the list's two tags with nothing between
// them.
void WriteMotionDetectionRegionList(DocumentWriter& w, std::span<const _DVL_MOTION_DETECTION_REGION> regions) {
    w.Declaration().Open("MotionDetectionRegionList");
    for (const auto& region : regions) WriteRegionItem(w, region);
    w.Indent("").End("MotionDetectionRegionList");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumMotionDetectionList(const char* text, uint32_t* count) {
    return CountList(text, "MotionDetectionList", "MotionDetection", count);
}

int32_t DVL_GetIDMotionDetectionList(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "MotionDetectionList", "MotionDetection", index, id, idSize);
}

// The unnamed number is part of the published signature but has no effect on the result.
int32_t DVL_ParseMotionDetection(const char* text, int32_t, _DVL_MOTION_DETECTION* detection) {
    return ParseText(text, "MotionDetection", detection, ReadMotionDetection);
}

// Writes the smaller of the two counts: with a regionCount of 3 and an array of 2, two regions go
// out; with 2 and 5, the first two. A null array is accepted only when that smaller count is 0.
int32_t DVL_MakeUpMotionDetection(_DVL_MOTION_DETECTION detection, const _DVL_MOTION_DETECTION_REGION* regions,
                                  uint32_t regionArrayCount, char* buffer, uint32_t capacity, uint32_t* length) {
    // The record's count says how many regions to write; it never reaches
    // past the array the caller gave.
    const uint32_t count = std::min<uint32_t>(detection.regionCount, regionArrayCount);
    return MakeUpItems(regions, count, buffer, capacity, length, [&detection](DocumentWriter& w, auto items) {
        WriteMotionDetection(w, detection, items);
    });
}

// The parameters are unnamed because none is used. The buffer and the length stay as they were, so
// a caller must not take DVL_OK to mean that the length was set.
int32_t DVL_MakeUpMotionDetectionList(const _DVL_MOTION_DETECTION*, uint32_t, char*, uint32_t, uint32_t*) {
    // Published, but there is no such document to make: nothing is written.
    return DVL_OK;
}

int32_t DVL_GetIDMotionDetectRegionList(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "MotionDetectionRegionList", "MotionDetectionRegion", index, id, idSize);
}

int32_t DVL_ParseMotionDetectRegion(const char* text, int32_t, _DVL_MOTION_DETECTION_REGION* region) {
    return ParseText(text, "MotionDetectionRegion", region, ReadMotionDetectionRegion);
}

// Writes a single region as a document of its own, with the same lines it would have inside a
// list.
int32_t DVL_MakeUpMotionDetecRegion(_DVL_MOTION_DETECTION_REGION region, char* buffer, uint32_t capacity,
                                    uint32_t* length) {
    return MakeUpToBuffer(WriteMotionDetectionRegion, region, buffer, capacity, length);
}

int32_t DVL_MakeUpMotionDetectRegionList(const _DVL_MOTION_DETECTION_REGION* regions, uint32_t count, char* buffer,
                                         uint32_t capacity, uint32_t* length) {
    // Here nothing but count limits the array, so it must be the array's true length. A null array
    // with a count above 0 returns DVL_ERR_ARGUMENT.
    return MakeUpItems(regions, count, buffer, capacity, length, WriteMotionDetectionRegionList);
}
