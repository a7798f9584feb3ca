// The pictures stored for overlays (OverlayImageList) and the overlays that
// place them (ImageOverlay, alone and as ImageOverlayList).
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Reads the list of stored overlay pictures, and reads and writes the overlays that place a
// picture on the video. Pictures are only counted and parsed here, while overlays can also be made
// up, alone or as a list. An overlay refers to its picture by imageName, and nothing here checks
// that such a picture exists.
void ReadOverlayImage(FieldReader& f, _DVL_OVERLAY_IMAGE& r) {
    f.Text("id", r.id, Need::Required);
    f.Word("imageType", r.imageType, kSnapShotImageType, Need::Required);
    f.Number("imageWidth", r.imageWidth, Need::Required);
    f.Number("imageHeight", r.imageHeight, Need::Required);
}

void ReadImageOverlay(FieldReader& f, _DVL_IMAGE_OVERLAY& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Text("imageName", r.imageName, Need::Required);
    f.Number("positionX", r.positionX, Need::Optional);
    f.Number("positionY", r.positionY, Need::Optional);
    f.Boolean("transparentColorEnabled", r.transparentColorEnabled, Need::Optional);
    // Keep leaves the field as it was when the element is missing, where Optional would store the
    // absent value. A caller that wants no colour line in the output has to set kAbsent32 itself.
    f.Hex("transparentColor", r.transparentColor, Need::Keep);
}

// From the item's start tag at the margin to its closing tag one blank in.
void WriteImageOverlayItem(DocumentWriter& w, const _DVL_IMAGE_OVERLAY& r) {
    w.Indent("").Open("ImageOverlay").Indent(" ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Text("imageName", r.imageName);
    w.OptNumber("positionX", r.positionX);
    w.OptNumber("positionY", r.positionY);
    w.OptBoolean("transparentColorEnabled", r.transparentColorEnabled);
    // The test is written out because the colour goes through Hex and not through one of the Opt
    // calls. A value other than kAbsent32 is written, even when transparentColorEnabled is off or
    // absent.
    if (r.transparentColor != kAbsent32) w.Hex("transparentColor", r.transparentColor, "");
    w.End("ImageOverlay");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumVideoOverlayImageList(const char* text, uint32_t* count) {
    // Uses the same list and item names as the parse export below, so the count refers to the
    // items that index can pick.
    return CountList(text, "OverlayImageList", "OverlayImage", count);
}

int32_t DVL_ParseVideoOverlayImageList(const char* text, int32_t index, _DVL_OVERLAY_IMAGE* image) {
    return ParseListItem(text, "OverlayImageList", "OverlayImage", index, image, ReadOverlayImage);
}

int32_t DVL_GetNumImageOverlayList(const char* text, uint32_t* count) {
    return CountList(text, "ImageOverlayList", "ImageOverlay", count);
}

int32_t DVL_ParseImageOverlayList(const char* text, int32_t index, _DVL_IMAGE_OVERLAY* overlay) {
    return ParseListItem(text, "ImageOverlayList", "ImageOverlay", index, overlay, ReadImageOverlay);
}

int32_t DVL_MakeUpImageOverlayList(const _DVL_IMAGE_OVERLAY* overlays, uint32_t count, char* buffer,
                                   uint32_t capacity, uint32_t* length) {
    // The list name here must stay equal to the one in the count and parse exports, or a list made
    // up here could not be read back by them.
    return MakeUpItems(overlays, count, buffer, capacity, length,
                       ListWriter<_DVL_IMAGE_OVERLAY, WriteImageOverlayItem>("ImageOverlayList"));
}

int32_t DVL_ParseImageOverlay(const char* text, _DVL_IMAGE_OVERLAY* overlay) {
    return ParseText(text, "ImageOverlay", overlay, ReadImageOverlay);
}

int32_t DVL_MakeUpImageOverlay(_DVL_IMAGE_OVERLAY overlay, char* buffer, uint32_t capacity, uint32_t* length) {
    // The record is handed over directly, without the texts argument that the notification
    // make-ups pass along.
    return MakeUpToBuffer(WriteAlone<_DVL_IMAGE_OVERLAY, WriteImageOverlayItem>, overlay, buffer, capacity, length);
}
