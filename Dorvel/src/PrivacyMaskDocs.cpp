// PrivacyMask (the channel's switch and its regions), PrivacyMaskRegion and
// the region list.
#include <algorithm>
#include <iterator>
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Reads and writes a channel's privacy mask: the on/off switch, single regions and the region
// list. A region is an id, a switch and a list of corners, and this small reader handles one
// corner, with both coordinates required. One item writer produces the region lines for the mask,
// the single region and the list. No record joins the switch with the regions, so the mask is
// parsed for its switch alone and made up from separate arguments.
const auto ReadCorner = [](FieldReader& f, auto& e) {
    f.Number("positionX", e.positionX, Need::Required);
    f.Number("positionY", e.positionY, Need::Required);
};

void ReadPrivacyMaskRegion(FieldReader& f, _DVL_PRIVACY_MASK_REGION& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    // List runs ReadCorner on the entries and sets both the array and coordinateCount. Required
    // covers a missing list element; the test below covers a list that is there but empty.
    f.List("RegionCoordinatesList", "RegionCoordinates", r.coordinateCount, r.coordinates, ReadCorner,
           Need::Required);
    // A region without a corner hides nothing: refused.
    if (r.coordinateCount == 0) f.Fail(DVL_ERR_MISSING);
}

void WritePrivacyMaskRegionItem(DocumentWriter& w, const _DVL_PRIVACY_MASK_REGION& r) {
    w.Indent("").Open("PrivacyMaskRegion").Indent(" ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Start("RegionCoordinatesList");
    // The count comes from the caller and may exceed the array, so the smaller number wins: with
    // room for 4 corners, a count of 9 writes 4. The explicit size_t gives std::min two arguments
    // of one type.
    const size_t corners = std::min<size_t>(r.coordinateCount, std::size(r.coordinates));
    for (size_t i = 0; i < corners; ++i) {
        w.Indent("  ").Start("RegionCoordinates").Indent("   ");
        w.Number("positionX", r.coordinates[i].positionX);
        w.Number("positionY", r.coordinates[i].positionY);
        w.Indent("  ").End("RegionCoordinates");
    }
    w.Indent(" ").End("RegionCoordinatesList");
    // The indent goes back to the margin before the closing tag, unlike in the overlay and
    // notification items. The list writers below rely on this and close their element without a
    // reset.
    w.Indent("").End("PrivacyMaskRegion");
}

void WritePrivacyMask(DocumentWriter& w, uint16_t enabled, std::span<const _DVL_PRIVACY_MASK_REGION> regions) {
    w.Declaration().Open("PrivacyMask");
    w.Boolean("enabled", enabled);
    w.Start("PrivacyMaskRegionList");
    // An empty span writes no regions but keeps the list element, so a mask can be switched on or
    // off without any region.
    for (const _DVL_PRIVACY_MASK_REGION& region : regions) WritePrivacyMaskRegionItem(w, region);
    w.End("PrivacyMaskRegionList").End("PrivacyMask");
}

void WritePrivacyMaskRegion(DocumentWriter& w, const _DVL_PRIVACY_MASK_REGION& r) {
    // The declaration is written here and not in the item writer, which would otherwise repeat it
    // inside lists.
    w.Declaration();
    WritePrivacyMaskRegionItem(w, r);
}

void WritePrivacyMaskRegionList(DocumentWriter& w, std::span<const _DVL_PRIVACY_MASK_REGION> regions) {
    w.Declaration().Open("PrivacyMaskRegionList");
    for (const _DVL_PRIVACY_MASK_REGION& region : regions) WritePrivacyMaskRegionItem(w, region);
    w.End("PrivacyMaskRegionList");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParsePrivacyMask(const char* text, int32_t, uint16_t* enabled) {
    // The pointer is checked here because it reaches ParseInPlace only inside the lambda, which
    // writes through it.
    if (enabled == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "PrivacyMask",
                        [enabled](FieldReader& f) { f.Boolean("enabled", *enabled, Need::Required); });
}

int32_t DVL_MakeUpPrivacyMask(uint16_t enabled, const _DVL_PRIVACY_MASK_REGION* regions, uint32_t count, char* buffer,
                              uint32_t capacity, uint32_t* length) {
    // MakeUpItems gives its writer only the document and the items, so the lambda carries the
    // switch along.
    return MakeUpItems(regions, count, buffer, capacity, length,
                       [enabled](DocumentWriter& w, auto items) { WritePrivacyMask(w, enabled, items); });
}

int32_t DVL_GetNumPrivacyMaskRegionList(const char* text, uint32_t* count) {
    return CountList(text, "PrivacyMaskRegionList", "PrivacyMaskRegion", count);
}

int32_t DVL_GetIDPrivacyMaskRegionList(const char* text, int32_t index, char* id, uint32_t idSize) {
    // Takes the item's id without going through ReadPrivacyMaskRegion, so that reader's corner
    // check plays no part.
    return ListItemId(text, "PrivacyMaskRegionList", "PrivacyMaskRegion", index, id, idSize);
}

int32_t DVL_ParsePrivacyMaskRegion(const char* text, int32_t, _DVL_PRIVACY_MASK_REGION* region) {
    // The unnamed number is ignored; the text must hold a single region as its root.
    return ParseText(text, "PrivacyMaskRegion", region, ReadPrivacyMaskRegion);
}

int32_t DVL_MakeUpPrivacyMaskRegion(_DVL_PRIVACY_MASK_REGION region, char* buffer, uint32_t capacity,
                                    uint32_t* length) {
    return MakeUpToBuffer(WritePrivacyMaskRegion, region, buffer, capacity, length);
}

int32_t DVL_MakeUpPrivacyMaskRegionList(const _DVL_PRIVACY_MASK_REGION* regions, uint32_t count, char* buffer,
                                        uint32_t capacity, uint32_t* length) {
    // The writer is passed as it is, since it already takes the span of items and writes its own
    // declaration.
    return MakeUpItems(regions, count, buffer, capacity, length, WritePrivacyMaskRegionList);
}
