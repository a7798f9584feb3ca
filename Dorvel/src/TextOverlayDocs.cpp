// TextOverlay and its list.
#include <span>
#include <string_view>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"
#include "TextOverlayItems.h"

namespace dorvel {

// Reads a text overlay into its struct and writes it back, alone or as part of a list. The reader
// and the item writer stay outside the unnamed namespace because TextOverlayItems.h declares them
// for other callers; the writers for whole documents wrap the item writer and add the declaration
// or the list tags. The item writer takes its three indents from the caller and leaves the last
// one in force.
void ReadTextOverlay(FieldReader& f, _DVL_TEXT_OVERLAY& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Boolean("timeStampEnabled", r.timeStampEnabled, Need::Optional);
    f.Text("dateTimeFormat", r.dateTimeFormat, Need::Optional);
    // The colours and the caption keep their terminator: longer texts are cut.
    f.TextTerminated("backgroundColor", r.backgroundColor, Need::Optional);
    f.TextTerminated("fontColor", r.fontColor, Need::Optional);
    f.Number("fontSize", r.fontSize, Need::Optional);
    f.TextTerminated("displayText", r.displayText, Need::Required);
    // An alignment of no known word is as good as none.
    f.Choose("horizontalAlignType", r.horizontalAlignType, {{"left", 0}, {"right", 1}, {"center", 2}}, Need::Optional,
             Unmatched::Absent);
    // Only two words count here. "bottom" gives 1, while "center", good for the horizontal field,
    // matches nothing and leaves this one absent.
    f.Choose("verticalAlignType", r.verticalAlignType, {{"top", 0}, {"bottom", 1}}, Need::Optional,
             Unmatched::Absent);
}

void WriteTextOverlayItem(DocumentWriter& w, const _DVL_TEXT_OVERLAY& r, const ItemIndents& indents) {
    w.Indent(indents.start).Open("TextOverlay").Indent(indents.fields);
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.OptBoolean("timeStampEnabled", r.timeStampEnabled);
    w.OptText("dateTimeFormat", r.dateTimeFormat);
    w.OptText("backgroundColor", r.backgroundColor);
    w.OptText("fontColor", r.fontColor);
    w.OptNumber("fontSize", r.fontSize);
    w.Text("displayText", r.displayText);
    // The alignments are written as their numbers, not as the words read.
    w.OptNumber("horizontalAlignType", r.horizontalAlignType);
    // The struct's number goes out unchanged: an overlay read with "bottom" holds 1 and is written
    // with 1.
    w.OptNumber("verticalAlignType", r.verticalAlignType);
    w.Indent(indents.end).End("TextOverlay");
}

namespace {

void WriteTextOverlay(DocumentWriter& w, const _DVL_TEXT_OVERLAY& r) {
    w.Declaration();
    WriteTextOverlayItem(w, r, {"", " ", ""});
}

void WriteTextOverlayList(DocumentWriter& w, std::span<const _DVL_TEXT_OVERLAY> overlays) {
    w.Declaration().Open("TextOverlayList");
    // The third indent is empty for the sake of the list: the last item leaves the margin set, so
    // the list's end tag needs no Indent call of its own. A change to it would move that tag too.
    for (const _DVL_TEXT_OVERLAY& overlay : overlays) WriteTextOverlayItem(w, overlay, {" ", " ", ""});
    w.End("TextOverlayList");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumTextOverlayList(const char* text, uint32_t* count) {
    return CountList(text, "TextOverlayList", "TextOverlay", count);
}

int32_t DVL_GetIDTextOverlayList(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "TextOverlayList", "TextOverlay", index, id, idSize);
}

int32_t DVL_ParseTextOverlay(const char* text, int32_t, _DVL_TEXT_OVERLAY* overlay) {
    return ParseText(text, "TextOverlay", overlay, ReadTextOverlay);
}

int32_t DVL_MakeUpTextOverlay(_DVL_TEXT_OVERLAY overlay, char* buffer, uint32_t capacity, uint32_t* length) {
    // The struct itself is passed, not its address as in the calls that take texts; MakeUpToBuffer
    // accepts both.
    return MakeUpToBuffer(WriteTextOverlay, overlay, buffer, capacity, length);
}

int32_t DVL_MakeUpTextOverlayList(const _DVL_TEXT_OVERLAY* overlays, uint32_t count, char* buffer, uint32_t capacity,
                                  uint32_t* length) {
    return MakeUpItems(overlays, count, buffer, capacity, length, WriteTextOverlayList);
}
