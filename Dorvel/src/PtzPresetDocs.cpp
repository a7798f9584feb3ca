// PTZPreset and PTZPatrol (alone and as lists) and PTZPatrolStatus (alone
// and as a list).
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"
#include "TextOverlayItems.h"

namespace dorvel {
namespace {

// A list that is there must hold an item.
template <class Count, class Entry, size_t N, class ReadItem>
void NonEmptyList(FieldReader& f, const char* listName, const char* itemName, Count& count, Entry (&entries)[N],
                  ReadItem readItem) {
    // List has to run first, because it fills the count tested after it. When it reports no list,
    // nothing is failed here, so a record without the list can still be read. The array is taken
    // by reference so that N, the room in the record, comes from the field itself.
    if (f.List(listName, itemName, count, entries, readItem) && count == 0) f.Fail(DVL_ERR_MISSING);
}

// Id and name must be there, but the overlay list may be missing as a whole. A failure inside one
// overlay fails the preset, and the caller's record then stays as it was.
void ReadPreset(FieldReader& f, _DVL_PTZ_PRESET& r) {
    f.Text("id", r.id, Need::Required);
    f.Text("presetName", r.presetName, Need::Required);
    NonEmptyList(f, "TextOverlayList", "TextOverlay", r.textOverlayCount, r.textOverlays, ReadTextOverlay);
}

void ReadPatrol(FieldReader& f, _DVL_PTZ_PATROL& r) {
    f.Text("id", r.id, Need::Required);
    f.Text("patrolName", r.patrolName, Need::Required);
    // These numbers are the values callers see in resumType. WritePatrolItem turns them back into
    // words through the kResumType table, so the pairs here and that table must agree.
    f.Choose("resumType", r.resumType, {{"relative", 0}, {"absolute", 1}}, Need::Optional);
    NonEmptyList(f, "PatrolSequenceList", "PatrolSequence", r.sequenceCount, r.patrolSequence,
                 [](FieldReader& item, auto& step) {
                     // The field is read under the name presetID, while WritePatrolItem puts it
                     // out as id, so the two sides do not share a name.
                     item.Text("presetID", step.presetID, Need::Required);
                     item.Number("delay", step.delay, Need::Required);
                 });
}

// A status is only read here, never made up, so the numbers 0, 1 and 2 have no writer to match;
// they are what callers compare against.
void ReadPatrolStatus(FieldReader& f, _DVL_PTZ_PATROL_STATUS& r) {
    f.Text("patrolID", r.patrolID, Need::Required);
    f.Choose("patrolStatus", r.patrolStatus, {{"running", 0}, {"stopped", 1}, {"paused", 2}}, Need::Required);
}

// The root start tag one blank in, alone and in the list.
void WritePresetItem(DocumentWriter& w, const _DVL_PTZ_PRESET& r) {
    // The indent is set again at the start and before the closing tag because it is state of the
    // writer: it stays as last set, including by the item written before in a list.
    w.Indent(" ").Open("PTZPreset").Indent("  ");
    w.Text("id", r.id);
    w.Text("presetName", r.presetName);
    w.Start("TextOverlayList");
    for (const auto& overlay : Entries(r.textOverlays, r.textOverlayCount)) {
        // The three indents are the 3, 4 and 3 blanks that WritePatrolItem uses for a step's start
        // tag, its elements and its closing tag.
        WriteTextOverlayItem(w, overlay, {"   ", "    ", "   "});
    }
    w.Indent("  ").End("TextOverlayList");
    w.Indent(" ").End("PTZPreset");
}

// Each step's preset id is written under the name `id`.
void WritePatrolItem(DocumentWriter& w, const _DVL_PTZ_PATROL& r) {
    w.Indent(" ").Open("PTZPatrol").Indent("  ");
    w.Text("id", r.id);
    w.Text("patrolName", r.patrolName);
    // The number goes through a word table, so 0 and 1 are written as words that ReadPatrol knows.
    w.Word("resumType", r.resumType, kResumType);
    w.Start("PatrolSequenceList");
    for (const auto& step : Entries(r.patrolSequence, r.sequenceCount)) {
        w.Indent("   ").Open("PatrolSequence").Indent("    ");
        w.Text("id", step.presetID);
        w.Number("delay", step.delay);
        w.Indent("   ").End("PatrolSequence");
    }
    // The last step left the indent at three blanks; without this reset the list's closing tag
    // would stand deeper than its start tag.
    w.Indent("  ").End("PatrolSequenceList");
    w.Indent(" ").End("PTZPatrol");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumPTZPresetList(const char* text, uint32_t* count) {
    return CountList(text, "PTZPresetList", "PTZPreset", count);
}

// The whole preset is built in a heap record before it reaches the caller, so a loop over the list
// can reuse one record: a failed item does not mix its fields with those of the item before.
int32_t DVL_ParsePTZPresetList(const char* text, int32_t index, _DVL_PTZ_PRESET* preset) {
    return ParseListItem(text, "PTZPresetList", "PTZPreset", index, preset, ReadPreset);
}

int32_t DVL_MakeUpPTZPresetList(const _DVL_PTZ_PRESET* presets, uint32_t count, char* buffer, uint32_t capacity,
                                uint32_t* length) {
    return MakeUpItems(presets, count, buffer, capacity, length,
                       ListWriter<_DVL_PTZ_PRESET, WritePresetItem>("PTZPresetList"));
}

int32_t DVL_ParsePTZPreset(const char* text, _DVL_PTZ_PRESET* preset) {
    return ParseText(text, "PTZPreset", preset, ReadPreset);
}

// WritePresetItem serves both this call and the list make-up, so a change to its layout shows in
// both documents.
int32_t DVL_MakeUpPTZPreset(_DVL_PTZ_PRESET preset, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_PTZ_PRESET, WritePresetItem>, preset, buffer, capacity, length);
}

int32_t DVL_GetNumPTZPatrolList(const char* text, uint32_t* count) {
    return CountList(text, "PTZPatrolList", "PTZPatrol", count);
}

int32_t DVL_ParsePTZPatrolList(const char* text, int32_t index, _DVL_PTZ_PATROL* patrol) {
    return ParseListItem(text, "PTZPatrolList", "PTZPatrol", index, patrol, ReadPatrol);
}

int32_t DVL_MakeUpPTZPatrolList(const _DVL_PTZ_PATROL* patrols, uint32_t count, char* buffer, uint32_t capacity,
                                uint32_t* length) {
    return MakeUpItems(patrols, count, buffer, capacity, length,
                       ListWriter<_DVL_PTZ_PATROL, WritePatrolItem>("PTZPatrolList"));
}

int32_t DVL_ParsePTZPatrol(const char* text, _DVL_PTZ_PATROL* patrol) {
    return ParseText(text, "PTZPatrol", patrol, ReadPatrol);
}

int32_t DVL_MakeUpPTZPatrol(_DVL_PTZ_PATROL patrol, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_PTZ_PATROL, WritePatrolItem>, patrol, buffer, capacity, length);
}

// The count gives the range for DVL_ParsePTZPatrolStatusList: a count of 2 means indexes 0 and 1.
// A text without the list root gives DVL_ERR_ROOT and leaves the count untouched.
int32_t DVL_GetNumPTZPatrolStatusList(const char* text, uint32_t* count) {
    return CountList(text, "PTZPatrolStatusList", "PTZPatrolStatus", count);
}

int32_t DVL_ParsePTZPatrolStatusList(const char* text, int32_t index, _DVL_PTZ_PATROL_STATUS* status) {
    return ParseListItem(text, "PTZPatrolStatusList", "PTZPatrolStatus", index, status, ReadPatrolStatus);
}

// This takes a document whose root is one PTZPatrolStatus; a status list goes through the two list
// calls above.
int32_t DVL_ParsePTZPatrolStatus(const char* text, _DVL_PTZ_PATROL_STATUS* status) {
    return ParseText(text, "PTZPatrolStatus", status, ReadPatrolStatus);
}
