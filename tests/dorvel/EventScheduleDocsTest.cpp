// EventSchedule and its time blocks, and TimeBlockList: readers (by day and
// by position), make-ups, golden documents and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

using Block = _DVL_TIME_BLOCK;

// Checks event schedules and the stand-alone time block list, where the same block record is read
// by several functions with different rules. A schedule read gives the date range and a block
// count; blocks are then fetched one at a time, by day or by position. Text helpers nest into each
// other to form the reader input, and the call wrappers turn records into deferred make-ups for
// the golden and round-trip tests. Much of the checking concerns where the readers disagree: on
// missing roots, negative positions, blocks without a usable day, and whether a failed read
// touches the record.
Block MakeBlock(uint32_t day, const std::string& bits, const std::string& begin, const std::string& end) {
    auto b = Zeroed<Block>();
    b.dayOfWeek = day;
    SetText(b.bitString, bits), SetText(b.beginTime, begin), SetText(b.endTime, end);
    return b;
}

// Without bits the bit string stays empty and the block has only its time range. The day is stored
// as given, with no range check, so a test can pass any 32-bit value.
Block FullBlock(uint32_t day, bool withBits) {
    auto b = Zeroed<Block>();
    b.dayOfWeek = day;
    if (withBits) FillFull(b.bitString);
    FillFull(b.beginTime), FillFull(b.endTime);
    return b;
}

// The schedule and the blocks are captured by value, so the array handed to the make-up is still
// there when the call runs later, even if the caller passed a temporary. The record's own count
// and the array's length are passed separately and may differ.
MakeUpCall Schedule(_DVL_EVENT_SCHEDULE schedule, const std::vector<Block>& blocks) {
    return [schedule, blocks](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpEventSchedule(schedule, blocks.data(), static_cast<uint32_t>(blocks.size()), b, c, l);
    };
}

// There is no schedule record here, so the array's length is the only count the make-up gets. The
// blocks are copied into the lambda, as in Schedule.
MakeUpCall BlockList(const std::vector<Block>& blocks) {
    return [blocks](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpTimeBlockList(blocks.data(), static_cast<uint32_t>(blocks.size()), b, c, l);
    };
}

// The count is set without regard to any array, which lets tests pair it with fewer or more blocks
// than it names.
_DVL_EVENT_SCHEDULE ScheduleRecord(uint32_t count) {
    auto s = Zeroed<_DVL_EVENT_SCHEDULE>();
    s.timeBlockCount = count;
    return s;
}

std::vector<GoldenDoc> EventScheduleGoldens() {
    auto full = ScheduleRecord(2);
    FillFull(full.beginDateTime), FillFull(full.endDateTime);
    // One block has bits and times, the other only times and the largest 32-bit day. The schedule
    // and the list are both made from this pair, so their golden documents show how each treats
    // the same input.
    const std::vector<Block> fullBlocks = {FullBlock(7, true), FullBlock(0xFFFFFFFF, false)};
    return {
        {"EventSchedule.zeroed.xml", Schedule(ScheduleRecord(1), {Zeroed<Block>()})},
        // The record's count decides: blocks past it are not written.
        {"EventSchedule.absent.xml", Schedule(ScheduleRecord(0), {FullBlock(1, false)})},
        {"EventSchedule.full.xml", Schedule(full, fullBlocks)},
        {"TimeBlockList.zeroed.xml", BlockList({Zeroed<Block>()})},
        {"TimeBlockList.absent.xml", BlockList({})},
        {"TimeBlockList.full.xml", BlockList(fullBlocks)},
    };
}

// The date range is always included because the schedule reader refuses a document without it.
// Passing an empty string gives a schedule that has a block list with nothing in it.
std::string Blocks(const std::string& blocks) {
    return Doc("EventSchedule", "<DateTimeRange><beginDateTime>2024-01-01T00:00:00</beginDateTime><endDateTime>"
                                "2024-12-31T23:59:59</endDateTime></DateTimeRange><TimeBlockList>" +
                                    blocks + "</TimeBlockList>");
}

// The day is text, not a number, so that a test can write a day such as "3x".
std::string TimeBlock(const std::string& day, const std::string& rest = "") {
    return "<TimeBlock><dayOfWeek>" + day + "</dayOfWeek>" + rest + "</TimeBlock>";
}

std::string Range(const std::string& begin, const std::string& end) {
    return "<TimeRange><beginTime>" + begin + "</beginTime><endTime>" + end + "</endTime></TimeRange>";
}

// Two blocks of day 3, one of day 5, one without a day and one with an empty day.
const std::string kSchedule =
    Blocks(TimeBlock("3", Range("08:00", "12:00")) + TimeBlock("3", Range("13:00", "17:00")) +
           TimeBlock("5", "<bitString>111100001111</bitString>") + "<TimeBlock><bitString>1</bitString></TimeBlock>" +
           "<TimeBlock><dayOfWeek/></TimeBlock>" + TimeBlock("3x", Range("20:00", "21:00")));

}  // namespace

TEST(EventScheduleFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("EventSchedule", DVL_ParseEventSchedule));
    for (const auto& [what, text] : NotDocuments("EventSchedule")) {
        SCOPED_TRACE(what);
        uint32_t day = 77;
        EXPECT_EQ(DVL_GetDayofWeekTimeBlock(text.c_str(), 0, &day), DVL_ERR_ROOT);
        EXPECT_EQ(day, 77u);
        // Both block readers get the same patterned record, and the comparison after them shows
        // that neither wrote to it.
        auto block = Patterned<Block>();
        EXPECT_EQ(DVL_ParseTimeBlock(text.c_str(), 3, &block), DVL_ERR_ROOT);
        EXPECT_EQ(DVL_ParseTimeBlockAt(text.c_str(), 0, &block), DVL_ERR_ROOT);
        EXPECT_TRUE(SameBytes(block, Patterned<Block>()));
        uint32_t count = 77;
        EXPECT_EQ(DVL_GetNumTimeBlockList(text.c_str(), &count), DVL_ERR_MISSING);  // 1 here, not 3
        EXPECT_EQ(count, 77u);
    }
    uint32_t day = 0;
    EXPECT_EQ(DVL_GetDayofWeekTimeBlock(kSchedule.c_str(), 0, nullptr), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_ParseTimeBlock(kSchedule.c_str(), 3, nullptr), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_ParseTimeBlockAt(kSchedule.c_str(), 0, nullptr), DVL_ERR_ARGUMENT);
    // The root of this text is EventSchedule, not TimeBlockList, yet the null record is what
    // decides the code.
    EXPECT_EQ(DVL_ParseTimeBlockList(kSchedule.c_str(), 0, nullptr), DVL_ERR_ARGUMENT);
    // The same text succeeds once there is somewhere to put the day, so the errors above come from
    // the null pointers.
    EXPECT_EQ(DVL_GetDayofWeekTimeBlock(kSchedule.c_str(), 0, &day), DVL_OK);
}

TEST(EventSchedule, ReaderCases) {
    RunCases<_DVL_EVENT_SCHEDULE>(
        DVL_ParseEventSchedule,
        {
            {"range and blocks counted uncapped", kSchedule, DVL_OK,
             [](const _DVL_EVENT_SCHEDULE& r) {
                 EXPECT_EQ(Field(r.beginDateTime), "2024-01-01T00:00:00");
                 EXPECT_EQ(Field(r.endDateTime), "2024-12-31T23:59:59");
                 // All six TimeBlock elements count, including the one without a day and the one
                 // with an empty day. A caller looping up to this count must expect that some
                 // positions cannot be read as blocks.
                 EXPECT_EQ(r.timeBlockCount, 6u);
             }},
            {"absent texts stay empty", Doc("EventSchedule", "<DateTimeRange/><TimeBlockList/>"), DVL_OK,
             [](const _DVL_EVENT_SCHEDULE& r) {
                 // RunCases fills the record with 0xAB first, so an empty text here means the
                 // reader cleared the field and did not merely skip it.
                 EXPECT_EQ(Field(r.beginDateTime), "");
                 EXPECT_EQ(Field(r.endDateTime), "");
                 EXPECT_EQ(r.timeBlockCount, 0u);
             }},
            {"without DateTimeRange", Doc("EventSchedule", "<TimeBlockList>" + TimeBlock("1") + "</TimeBlockList>"),
             DVL_ERR_MISSING, nullptr},
            {"without TimeBlockList", Doc("EventSchedule", "<DateTimeRange/>"), DVL_ERR_MISSING, nullptr},
        });
}

// The rows follow the order of kSchedule: positions 0 and 1 are day 3, 2 is day 5, 3 has no day
// element, 4 has an empty one and 5 holds "3x". Position -1 succeeds with 3, the day of the first
// block, while 6 is past the end.
TEST(EventSchedule, DayOfABlockByPosition) {
    struct Case {
        int32_t index;
        int32_t code;
        uint32_t day;  // 77 before the call
    } const cases[] = {
        {0, DVL_OK, 3},  {1, DVL_OK, 3}, {2, DVL_OK, 5},  {-1, DVL_OK, 3}, {3, DVL_ERR_NO_ID, 77},
        {4, DVL_OK, 77},  // an empty day leaves the caller's value
        {5, DVL_OK, 3},   // "3x" reads as 3
        {6, DVL_ERR_MISSING, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The variable is set anew for each row because a success does not guarantee a write:
        // position 4 returns DVL_OK and leaves 77. A caller has to initialise the day to notice
        // this.
        uint32_t day = 77;
        EXPECT_EQ(DVL_GetDayofWeekTimeBlock(kSchedule.c_str(), c.index, &day), c.code);
        EXPECT_EQ(day, c.day);
    }
    uint32_t day = 77;
    // A schedule without a block list and one with an empty list give the same code, so the code
    // does not tell which of the two it was.
    EXPECT_EQ(DVL_GetDayofWeekTimeBlock(Doc("EventSchedule", "<DateTimeRange/>").c_str(), 0, &day), DVL_ERR_MISSING);
    EXPECT_EQ(DVL_GetDayofWeekTimeBlock(Doc("EventSchedule", "<TimeBlockList/>").c_str(), 0, &day), DVL_ERR_MISSING);
}

TEST(EventSchedule, BlockByDayGivesTheFirstOfThatDay) {
    // The lambda fixes the day at 3 to fit the two-argument form of the table. In the cases, a
    // list without a matching block gives DVL_ERR_ITEM, but a schedule without any list gives
    // DVL_ERR_MISSING.
    RunAnyCases<Block>([](const char* t, Block* b) { return DVL_ParseTimeBlock(t, 3, b); },
                       {
                           {"the first block of day 3", kSchedule, DVL_OK,
                            [](const Block& r) {
                                EXPECT_EQ(r.dayOfWeek, 3u);
                                EXPECT_EQ(Field(r.beginTime), "08:00");
                                EXPECT_EQ(Field(r.endTime), "12:00");
                                // The block has a time range and no bitString element, so the bit
                                // string comes back empty.
                                EXPECT_EQ(Field(r.bitString), "");
                            }},
                           {"no block of that day", Blocks(TimeBlock("4")), DVL_ERR_ITEM, nullptr},
                           {"no blocks at all", Blocks(""), DVL_ERR_ITEM, nullptr},
                           {"without TimeBlockList", Doc("EventSchedule", "<DateTimeRange/>"), DVL_ERR_MISSING,
                            nullptr},
                           {"a block with a leading-number day",
                            Blocks("<TimeBlock><dayOfWeek/></TimeBlock>" + TimeBlock("3x", Range("1", "2"))), DVL_OK,
                            [](const Block& r) {
                                // The block with the empty day comes first and is passed over; the
                                // search goes on to "3x", which matches 3 by its leading number,
                                // and 3 is what the record gets.
                                EXPECT_EQ(r.dayOfWeek, 3u);
                                EXPECT_EQ(Field(r.beginTime), "1");
                            }},
                       });
    auto block = Zeroed<Block>();
    ASSERT_EQ(DVL_ParseTimeBlock(kSchedule.c_str(), 5, &block), DVL_OK);
    EXPECT_EQ(Field(block.bitString), "111100001111");
    // This is the opposite case: the day 5 block has bits and no range, so the times are empty and
    // the read still succeeds.
    EXPECT_EQ(Field(block.beginTime), "");
    EXPECT_EQ(DVL_ParseTimeBlock(kSchedule.c_str(), 0, &block), DVL_ERR_ITEM);  // the empty day is never found
}

TEST(EventSchedule, BlockByPositionReachesEveryBlock) {
    // The by-day read gives the first day-3 block twice; by position the
    // second one is there too.
    RunAnyCases<Block>([](const char* t, Block* b) { return DVL_ParseTimeBlockAt(t, 1, b); },
                       {
                           {"the second block of day 3", kSchedule, DVL_OK,
                            [](const Block& r) {
                                EXPECT_EQ(r.dayOfWeek, 3u);
                                EXPECT_EQ(Field(r.beginTime), "13:00");
                                EXPECT_EQ(Field(r.endTime), "17:00");
                            }},
                           {"past the end", Blocks(TimeBlock("3")), DVL_ERR_MISSING, nullptr},
                           {"without TimeBlockList", Doc("EventSchedule", "<DateTimeRange/>"), DVL_ERR_MISSING,
                            nullptr},
                       });
    // Two rows differ from the day-only read of the same text: the empty day at position 4 is an
    // error here and a success there, and -1 is refused here but gives the first block there.
    // DVL_ERR_ITEM means that the block exists without a usable day, DVL_ERR_MISSING that there is
    // no block at that position.
    struct Case {
        int32_t index;
        int32_t code;
        uint32_t day;
    } const cases[] = {{0, DVL_OK, 3}, {2, DVL_OK, 5}, {3, DVL_ERR_ITEM, 0}, {4, DVL_ERR_ITEM, 0},
                       {5, DVL_OK, 3}, {6, DVL_ERR_MISSING, 0}, {-1, DVL_ERR_MISSING, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto block = Patterned<Block>();
        EXPECT_EQ(DVL_ParseTimeBlockAt(kSchedule.c_str(), c.index, &block), c.code);
        if (c.code == DVL_OK) {
            EXPECT_EQ(block.dayOfWeek, c.day);
        } else {
            // The day column is 0 in the failing rows and is not compared; what counts there is
            // that the record was left alone.
            EXPECT_TRUE(SameBytes(block, Patterned<Block>()));
        }
    }
    // Every block read by position is the block the by-day read gives when
    // its day is unique.
    auto byDay = Zeroed<Block>();
    auto byPosition = Zeroed<Block>();
    ASSERT_EQ(DVL_ParseTimeBlock(kSchedule.c_str(), 5, &byDay), DVL_OK);
    ASSERT_EQ(DVL_ParseTimeBlockAt(kSchedule.c_str(), 2, &byPosition), DVL_OK);
    EXPECT_TRUE(SameBytes(byDay, byPosition));
}

// The list reader zeroes the record before it looks at the text, so even DVL_ERR_ROOT leaves zeros
// behind, unlike the schedule's block readers, which keep the caller's bytes on failure. A
// position past the end returns DVL_OK with a zeroed record, so a caller must take the end from
// the count and not from the code.
TEST(TimeBlockList, ReaderClearsTheRecordFirst) {
    // The first block carries a bit string on purpose: the loop expects the field to be empty all
    // the same.
    const std::string list = "<TimeBlockList><TimeBlock><dayOfWeek>2</dayOfWeek><bitString>11</bitString>" +
                             Range("06:00", "07:00") + "</TimeBlock>" + TimeBlock("6", Range("a", "b")) +
                             "</TimeBlockList>";
    struct Case {
        const char* name;
        std::string text;
        uint32_t index;
        int32_t code;
        uint32_t day;
        const char* begin;
    } const cases[] = {
        {"first", list, 0, DVL_OK, 2, "06:00"},
        {"second", list, 1, DVL_OK, 6, "a"},
        {"past the end: all zero", list, 5, DVL_OK, 0, ""},
        {"no root: all zero", "<Other/>", 0, DVL_ERR_ROOT, 0, ""},
        {"empty text: all zero", "", 0, DVL_ERR_ROOT, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from 0xAB bytes makes the clearing visible; from a zeroed record the last three
        // cases would prove nothing.
        auto block = Patterned<Block>();
        EXPECT_EQ(DVL_ParseTimeBlockList(c.text.c_str(), c.index, &block), c.code);
        EXPECT_EQ(block.dayOfWeek, c.day);
        EXPECT_EQ(Field(block.beginTime), c.begin);
        EXPECT_EQ(Field(block.bitString), "");  // never read here
        // No block in the list has day 0, so day 0 picks out the rows where nothing was read. In
        // those the whole record must be zero, not just the fields checked above.
        if (c.day == 0) {
            EXPECT_TRUE(SameBytes(block, Zeroed<Block>()));
        }
    }
    uint32_t count = 0;
    EXPECT_EQ(DVL_GetNumTimeBlockList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
}

TEST(EventScheduleFamily, GoldenMakeUps) {
    ExpectGoldens(EventScheduleGoldens());
}

// The number written is the smaller of the record's count and the array's length: 7 and 2 give 2
// here, and the golden document made from a count of 0 and one block covers the other side.
TEST(EventScheduleFamily, TheBlockCountNeverReachesPastTheArray) {
    // The record says 7 blocks, the caller gives 2: 2 are written.
    const std::vector<Block> blocks = {MakeBlock(1, "", "08:00", "09:00"), MakeBlock(2, "", "10:00", "11:00")};
    const std::string made = Made(Schedule(ScheduleRecord(7), blocks));
    auto schedule = Zeroed<_DVL_EVENT_SCHEDULE>();
    ASSERT_EQ(DVL_ParseEventSchedule(made.c_str(), 0, &schedule), DVL_OK) << made;
    EXPECT_EQ(schedule.timeBlockCount, 2u);
    char buffer[1024];
    uint32_t length = 0;
    // The array length of 3 promises blocks that a null pointer cannot supply, hence the error.
    // With a length of 0 the null pointer is accepted, though the record still says 3, and nothing
    // is written for the blocks.
    EXPECT_EQ(DVL_MakeUpEventSchedule(ScheduleRecord(3), nullptr, 3, buffer, sizeof buffer, &length),
              DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpEventSchedule(ScheduleRecord(3), nullptr, 0, buffer, sizeof buffer, &length), DVL_OK);
    EXPECT_EQ(DVL_MakeUpTimeBlockList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(EventScheduleFamily, RoundTripsAndTheirAsymmetries) {
    // A block carries its bit string or its time range in the schedule; the
    // stand-alone list always carries the range and never the bits.
    const std::vector<Block> blocks = {MakeBlock(3, "", "08:00", "12:00"), MakeBlock(3, "", "13:00", "17:00"),
                                       MakeBlock(5, "1111000011110000", "", ""), MakeBlock(0, "", "<a>", "&b")};
    // The count has to equal the number of blocks, because the record is compared whole after the
    // round trip and the reader sets the count from the elements it finds.
    auto schedule = ScheduleRecord(4);
    SetText(schedule.beginDateTime, "2024-01-01T00:00:00"), SetText(schedule.endDateTime, "2024-12-31T23:59:59");
    const std::string made = Made(Schedule(schedule, blocks));
    auto back = Patterned<_DVL_EVENT_SCHEDULE>();
    ASSERT_EQ(DVL_ParseEventSchedule(made.c_str(), 0, &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, schedule));
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        auto block = Patterned<Block>();
        // The block with day 0 must be read like the others: a written 0 is a usable day, in
        // contrast to the empty day element that this reader rejects.
        ASSERT_EQ(DVL_ParseTimeBlockAt(made.c_str(), static_cast<int32_t>(i), &block), DVL_OK);
        EXPECT_TRUE(SameBytes(block, blocks[i]));
    }
    // Read by day, the second day-3 block comes back as the first.
    auto second = Zeroed<Block>();
    ASSERT_EQ(DVL_ParseTimeBlock(made.c_str(), 3, &second), DVL_OK);
    EXPECT_TRUE(SameBytes(second, blocks[0]));

    const std::string list = Made(BlockList(blocks));
    auto fromList = Patterned<Block>();
    ASSERT_EQ(DVL_ParseTimeBlockList(list.c_str(), 2, &fromList), DVL_OK);
    EXPECT_TRUE(SameBytes(fromList, MakeBlock(5, "", "", "")));  // the bits are not in the list
    // The record is reused without a reset. That works because the list reader clears it first, so
    // nothing of the day 5 block remains in the comparison.
    ASSERT_EQ(DVL_ParseTimeBlockList(list.c_str(), 3, &fromList), DVL_OK);
    EXPECT_TRUE(SameBytes(fromList, blocks[3]));
}

TEST(EventScheduleFamily, CorpusDocumentsReadAndRoundTrip) {
    const std::string text = ReadFile(DataPath("corpus/EventSchedule/weekdays.xml"));
    auto schedule = Zeroed<_DVL_EVENT_SCHEDULE>();
    ASSERT_EQ(DVL_ParseEventSchedule(text.c_str(), 0, &schedule), DVL_OK);
    // The count is asserted before the loop because blocks[5] is read by index below.
    ASSERT_EQ(schedule.timeBlockCount, 6u);
    std::vector<Block> blocks;
    // The schedule reader supplies only the count, so the blocks have to be fetched one by one.
    // Reading by position is needed here: by day, the second block of day 1 could not be reached.
    for (uint32_t i = 0; i < schedule.timeBlockCount; ++i) {
        auto block = Zeroed<Block>();
        ASSERT_EQ(DVL_ParseTimeBlockAt(text.c_str(), static_cast<int32_t>(i), &block), DVL_OK);
        blocks.push_back(block);
    }
    EXPECT_EQ(blocks[0].dayOfWeek, 1u);
    EXPECT_EQ(blocks[1].dayOfWeek, 1u);  // Monday has two blocks
    EXPECT_EQ(Field(blocks[1].beginTime), "13:00:00");
    EXPECT_EQ(Field(blocks[5].bitString), "000000001111111111110000");
    // Written back and read again, the schedule and its blocks are the same.
    const std::string made = Made(Schedule(schedule, blocks));
    // Making the schedule needs both the record and the collected blocks. The dates and count are
    // compared first, then each block at its position, so a change in the order of blocks would
    // show as well.
    auto back = Zeroed<_DVL_EVENT_SCHEDULE>();
    ASSERT_EQ(DVL_ParseEventSchedule(made.c_str(), 0, &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, schedule));
    for (uint32_t i = 0; i < schedule.timeBlockCount; ++i) {
        auto block = Zeroed<Block>();
        ASSERT_EQ(DVL_ParseTimeBlockAt(made.c_str(), static_cast<int32_t>(i), &block), DVL_OK);
        EXPECT_TRUE(SameBytes(block, blocks[i]));
    }

    const std::string list = ReadFile(DataPath("corpus/TimeBlockList/nights.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumTimeBlockList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    auto night = Zeroed<Block>();
    // Since this reader also returns DVL_OK past the end, the code alone would not show that a
    // second block exists; the day and end time checked next do.
    ASSERT_EQ(DVL_ParseTimeBlockList(list.c_str(), 1, &night), DVL_OK);
    EXPECT_EQ(night.dayOfWeek, 7u);
    EXPECT_EQ(Field(night.endTime), "06:00:00");
}
