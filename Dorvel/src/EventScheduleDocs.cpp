// EventSchedule with its time blocks, and the stand-alone TimeBlockList.
// The schedule's blocks are looked up by their day of the week
// (DVL_ParseTimeBlock) or by their position (DVL_ParseTimeBlockAt): two blocks
// of the same day are both reachable only by position.
#include <algorithm>
#include <cstring>
#include <span>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The schedule's texts have no "NA": an absent one stays empty.
void ReadEventSchedule(FieldReader& f, _DVL_EVENT_SCHEDULE& r) {
    FieldReader range = f.Group("DateTimeRange", Need::Required);
    range.Text("beginDateTime", r.beginDateTime, Need::Keep);
    range.Text("endDateTime", r.endDateTime, Need::Keep);
    f.CountItems("TimeBlockList", "TimeBlock", r.timeBlockCount, Need::Required);
}

// A block's fields besides its day, none required.
void ReadTimeBlockFields(FieldReader& f, _DVL_TIME_BLOCK& r) {
    f.Text("bitString", r.bitString, Need::Keep);
    FieldReader range = f.Group("TimeRange");
    range.Text("beginTime", r.beginTime, Need::Keep);
    range.Text("endTime", r.endTime, Need::Keep);
}

// The day of a block: false when the block has no dayOfWeek or it has no text.
bool DayOfWeek(const TiXmlElement* block, uint32_t& day) {
    const char* text = ElementText(block->FirstChildElement("dayOfWeek"));
    if (text == nullptr) return false;
    day = StoreNumber<uint32_t>(LeadingDecimal(text));
    return true;
}

// The schedule's TimeBlockList, or the code that says why there is none.
struct BlockList {
    const TiXmlElement* list = nullptr;
    int32_t code = DVL_OK;
};

BlockList ScheduleBlocks(const Document& document) {
    const TiXmlElement* root = document.Root("EventSchedule");
    if (root == nullptr) return {nullptr, DVL_ERR_ROOT};
    const TiXmlElement* list = root->FirstChildElement("TimeBlockList");
    return list != nullptr ? BlockList{list, DVL_OK} : BlockList{nullptr, DVL_ERR_MISSING};
}

// The same list, read one block a call.
constexpr ListPlace kScheduleBlocks{{"EventSchedule", "TimeBlockList"}, 2, "TimeBlock"};

// Why a schedule holds no block list, as ScheduleBlocks says it.
int32_t BlockListCode(const FoundItem& found) { return found.depth == 0 ? DVL_ERR_ROOT : DVL_ERR_MISSING; }

// Reads a schedule block whose day is known into a zeroed record of its own
// and hands it to the caller.
int32_t DeliverBlock(const TiXmlElement* block, uint32_t day, _DVL_TIME_BLOCK* out) {
    return ReadInto(block, out, [day](FieldReader& f, _DVL_TIME_BLOCK& r) {
        r.dayOfWeek = day;
        ReadTimeBlockFields(f, r);
    });
}

void WriteEventSchedule(DocumentWriter& w, const _DVL_EVENT_SCHEDULE& r, std::span<const _DVL_TIME_BLOCK> blocks) {
    w.Declaration().Open("EventSchedule");
    w.Indent(" ").Start("DateTimeRange").Indent("  ");
    w.Text("beginDateTime", r.beginDateTime);
    w.Text("endDateTime", r.endDateTime);
    w.Indent(" ").End("DateTimeRange").Raw("\n").Start("TimeBlockList");
    for (const _DVL_TIME_BLOCK& block : blocks) {
        w.Indent("  ").Start("TimeBlock").Indent("   ");
        w.Number("dayOfWeek", block.dayOfWeek);
        // A block carries its bit string or its time range, never both.
        if (!FieldText(block.bitString, sizeof block.bitString).empty()) {
            w.Text("bitString", block.bitString);
        } else {
            w.Start("TimeRange").Indent("    ");
            w.Text("beginTime", block.beginTime);
            w.Text("endTime", block.endTime);
            w.Indent("   ").End("TimeRange");
        }
        w.Indent("  ").End("TimeBlock").Raw("\n");
    }
    w.Indent(" ").End("TimeBlockList").Raw("\n").Indent("").End("EventSchedule");
}

void WriteTimeBlockList(DocumentWriter& w, std::span<const _DVL_TIME_BLOCK> blocks) {
    w.Declaration().Open("TimeBlockList");
    for (const _DVL_TIME_BLOCK& block : blocks) {
        w.Indent(" ").Start("TimeBlock").Indent("  ");
        w.Number("dayOfWeek", block.dayOfWeek);
        w.Start("TimeRange").Indent("   ");
        w.Text("beginTime", block.beginTime);
        w.Text("endTime", block.endTime);
        w.Indent("  ").End("TimeRange").Indent(" ").End("TimeBlock");
    }
    w.Indent("").End("TimeBlockList");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseEventSchedule(const char* text, int32_t, _DVL_EVENT_SCHEDULE* schedule) {
    return ParseText(text, "EventSchedule", schedule, ReadEventSchedule);
}

int32_t DVL_GetDayofWeekTimeBlock(const char* text, int32_t index, uint32_t* dayOfWeek) {
    if (dayOfWeek == nullptr) return DVL_ERR_ARGUMENT;
    // As for ids: an index of 0 or less names the first block.
    const FoundItem found = ParsedListItem(text, kScheduleBlocks, std::max(index, 0));
    if (!found.list) return BlockListCode(found);
    const TiXmlElement* block = found.element.get();
    if (block == nullptr) return DVL_ERR_MISSING;
    if (block->FirstChildElement("dayOfWeek") == nullptr) return DVL_ERR_NO_ID;
    DayOfWeek(block, *dayOfWeek);  // an empty dayOfWeek leaves the caller's value
    return DVL_OK;
}

int32_t DVL_ParseTimeBlock(const char* text, int32_t dayOfWeek, _DVL_TIME_BLOCK* block) {
    if (block == nullptr) return DVL_ERR_ARGUMENT;
    Document document;
    document.Parse(text);
    const BlockList blocks = ScheduleBlocks(document);
    if (blocks.list == nullptr) return blocks.code;
    // The first block of that day; blocks without a day are passed over.
    for (const TiXmlElement* item = blocks.list->FirstChildElement("TimeBlock"); item != nullptr;
         item = item->NextSiblingElement("TimeBlock")) {
        uint32_t day = 0;
        if (DayOfWeek(item, day) && day == static_cast<uint32_t>(dayOfWeek)) return DeliverBlock(item, day, block);
    }
    return DVL_ERR_ITEM;
}

int32_t DVL_ParseTimeBlockAt(const char* text, int32_t index, _DVL_TIME_BLOCK* block) {
    if (block == nullptr) return DVL_ERR_ARGUMENT;
    const FoundItem found = ParsedListItem(text, kScheduleBlocks, index);
    if (!found.list) return BlockListCode(found);
    const TiXmlElement* item = found.element.get();
    if (item == nullptr) return DVL_ERR_MISSING;
    // The same block the by-day read gives: one without a day is none.
    uint32_t day = 0;
    if (!DayOfWeek(item, day)) return DVL_ERR_ITEM;
    return DeliverBlock(item, day, block);
}

int32_t DVL_MakeUpEventSchedule(_DVL_EVENT_SCHEDULE schedule, const _DVL_TIME_BLOCK* blocks, uint32_t blockCount,
                                char* buffer, uint32_t capacity, uint32_t* length) {
    // The record's count says how many blocks to write; it never reaches
    // past the array the caller gave.
    const uint32_t count = std::min(schedule.timeBlockCount, blockCount);
    return MakeUpItems(blocks, count, buffer, capacity, length,
                       [&schedule](DocumentWriter& w, auto items) { WriteEventSchedule(w, schedule, items); });
}

int32_t DVL_GetNumTimeBlockList(const char* text, uint32_t* count) {
    return CountList(text, "TimeBlockList", "TimeBlock", count, ListCodes{DVL_ERR_MISSING});
}

int32_t DVL_ParseTimeBlockList(const char* text, uint32_t index, _DVL_TIME_BLOCK* block) {
    if (block == nullptr) return DVL_ERR_ARGUMENT;
    // This reader clears the caller's record first, whatever follows.
    std::memset(static_cast<void*>(block), 0, sizeof *block);
    const FoundItem found = ParsedListItem(text, "TimeBlockList", "TimeBlock", index);
    if (!found.list) return DVL_ERR_ROOT;
    // An index that names no block leaves the record all zero.
    if (found.element == nullptr) return DVL_OK;
    ReadOutcome outcome;
    FieldReader f(found.element.get(), outcome);
    f.Number("dayOfWeek", block->dayOfWeek, Need::Keep);
    FieldReader range = f.Group("TimeRange");
    range.Text("beginTime", block->beginTime, Need::Keep);
    range.Text("endTime", block->endTime, Need::Keep);
    return DVL_OK;
}

int32_t DVL_MakeUpTimeBlockList(const _DVL_TIME_BLOCK* blocks, uint32_t count, char* buffer, uint32_t capacity,
                                uint32_t* length) {
    return MakeUpItems(blocks, count, buffer, capacity, length, WriteTimeBlockList);
}
