// The camera's Trigger, TriggerGainShutterTable and StrobePort documents and
// their lists: readers, make-ups, golden documents and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

using CameraTrigger = _DVL_CUSTOM_TRIGGER;
using Table = _DVL_TRIGGER_GAIN_SHUTTER_TABLE;
using Strobe = _DVL_STROBE_PORT;

// Ties a make-up to one record, leaving the three buffer arguments to whoever runs the golden
// check. The lambda captures the record by value, so the call stays good after a temporary such as
// AbsentTrigger() is gone. R is deduced from the function and from the record, so a record of the
// wrong type does not compile.
template <class R>
MakeUpCall Call(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const R& r) {
    return [makeUp, r](char* b, uint32_t c, uint32_t* l) { return makeUp(r, b, c, l); };
}

// What the reader gives when only the required elements are there. Starting from 0xFF bytes makes
// every field not named below all ones, which is how absent switches and numbers are held; the
// named ones are the exceptions.
CameraTrigger AbsentTrigger() {
    auto t = Patterned<CameraTrigger>(0xFF);
    SetText(t.ipAddress, "r");
    // The delay has to be 65535 and not the pattern's -1: the make-up writes 65535 as a number but
    // leaves an all-ones delay out, so the golden document would lose its triggerDelay line.
    t.portNo = 0, t.triggerOnOff = 1, t.triggerDelay = 65535, t.reserved = 0;  // the reader's absent delay
    return t;
}

// A record with every optional field present. The 16-bit numbers step down from 65534, since 65535
// stands for absent, and they differ from each other so that two swapped elements show up.
// Polarity 3 is written as "falling", which the reader does not know, so the round trip has to
// allow for it.
CameraTrigger FullTrigger() {
    CameraTrigger t{};
    FillFull(t.ipAddress);
    t.portNo = 65535, t.triggerOnOff = 1, t.triggerDelay = 2147483647, t.triggerPolarity = 3, t.triggerSource = 3;
    t.triggerMode = 65534, t.triggerParameter = 65533, t.triggerNoiseFilter = 65532, t.capturedFileSaving = 2;
    t.periodicInterval = 65531, t.triggerImageFormat = 1, t.triggerGainShutterTableOnOff = 1;
    return t;
}

// Gain and shutter sit at the two ends of a signed 32-bit number. The lower end is spelled
// -2147483647 - 1 because the literal 2147483648 does not fit an int. All of this record survives
// a round trip.
Table FullTable() {
    Table t{};
    FillFull(t.id);
    t.increment = 65534, t.gain = -2147483647 - 1, t.shutter = 2147483647;
    return t;
}

// Equals what the reader makes of a StrobePort root with nothing in it: id "NA", switches 0xFFFF,
// delays and duration -1. It serves both as input for the golden document and as the expected
// record in the round trip, so a change to the reader's defaults must be made here too.
Strobe AbsentStrobe() {
    auto s = Patterned<Strobe>(0xFF);
    SetText(s.id, "NA");
    // The reader clears reserved, and SameBytes compares it as well, so the 0xFF pattern must not
    // stay there.
    s.reserved = 0;
    return s;
}

// Polarity 2 is written as "pulse" and reads back as 0; the other fields return unchanged. The
// minimum and maximum delay take the ends of the signed range.
Strobe FullStrobe() {
    Strobe s{};
    FillFull(s.id);
    s.strobeOnOff = 1, s.strobePolarity = 2, s.strobeMode = 1;
    s.strobeDelayMin = -2147483647 - 1, s.strobeDelayMax = 2147483647, s.strobeDelay = 500, s.strobeDuration = 1000;
    return s;
}

// Three states for each of the three documents: all bytes zero, the reader's absent values, and
// every field filled. Zeroed and absent are kept apart because 0 is a real value with a word or
// number of its own, while an absent switch is left out.
std::vector<GoldenDoc> TriggerGoldens() {
    // Begins from zero, not from the 0xFF pattern, because a table's absent gain and shutter are
    // the number 65535 and not all ones. Only reserved keeps its zero; the other fields are set
    // below.
    Table absentTable{};
    SetText(absentTable.id, "NA");
    absentTable.increment = 0xFFFF, absentTable.gain = 65535, absentTable.shutter = 65535;
    return {
        {"Trigger.zeroed.xml", Call(DVL_MakeUpCustomTrigger, Zeroed<CameraTrigger>())},
        {"Trigger.absent.xml", Call(DVL_MakeUpCustomTrigger, AbsentTrigger())},
        {"Trigger.full.xml", Call(DVL_MakeUpCustomTrigger, FullTrigger())},
        {"TriggerGainShutterTable.zeroed.xml", Call(DVL_MakeUpTriggerGainShutterTable, Zeroed<Table>())},
        {"TriggerGainShutterTable.absent.xml", Call(DVL_MakeUpTriggerGainShutterTable, absentTable)},
        {"TriggerGainShutterTable.full.xml", Call(DVL_MakeUpTriggerGainShutterTable, FullTable())},
        {"StrobePort.zeroed.xml", Call(DVL_MakeUpCustomStrobePorts, Zeroed<Strobe>())},
        {"StrobePort.absent.xml", Call(DVL_MakeUpCustomStrobePorts, AbsentStrobe())},
        {"StrobePort.full.xml", Call(DVL_MakeUpCustomStrobePorts, FullStrobe())},
    };
}

// The camera's lists report every failure as 1.
void ExpectCameraListRules(const char* root, const char* item, int32_t (*count)(const char*, uint32_t*),
                           int32_t (*id)(const char*, uint32_t, char*, uint32_t)) {
    // Three lists share these checks, so the trace is what tells which of them a failing line
    // belongs to.
    SCOPED_TRACE(root);
    for (const auto& [what, text] : NotDocuments(root)) {
        SCOPED_TRACE(what);
        // 77 and "keep" are marks: a failed call must leave both the count and the buffer as they
        // were.
        uint32_t n = 77;
        char buffer[8] = "keep";
        EXPECT_EQ(count(text.c_str(), &n), DVL_ERR_MISSING);
        EXPECT_EQ(n, 77u);
        EXPECT_EQ(id(text.c_str(), 0, buffer, sizeof buffer), DVL_ERR_MISSING);
        EXPECT_STREQ(buffer, "keep");
    }
    const std::string i = item;
    // Three items: one with the id "a", one with an empty id and one with no id at all. The count
    // must be 3, since it counts items and not ids.
    const std::string list = std::string("<") + root + "><" + i + "><id>a</id></" + i + "><" + i + "><id/></" + i +
                             "><" + i + "/></" + root + ">";
    uint32_t n = 0;
    EXPECT_EQ(count(list.c_str(), &n), DVL_OK);
    EXPECT_EQ(n, 3u);
    // One buffer goes through all the calls below, and "keep" has to outlast the failures and the
    // empty id. The call that really writes "a" therefore comes last; moved up, it would spoil the
    // later check for "keep".
    char buffer[8] = "keep";
    EXPECT_EQ(id(list.c_str(), 2, buffer, sizeof buffer), DVL_ERR_MISSING);  // no id element
    EXPECT_EQ(id(list.c_str(), 3, buffer, sizeof buffer), DVL_ERR_MISSING);  // no item
    EXPECT_EQ(id(list.c_str(), 1, buffer, sizeof buffer), DVL_OK);           // an empty id leaves the buffer
    EXPECT_STREQ(buffer, "keep");
    // "a" needs two bytes with its terminator, so a capacity of 1 is too small. The id must not be
    // cut to fit, and not even an empty string may be stored.
    EXPECT_EQ(id(list.c_str(), 0, buffer, 1), DVL_ERR_CAPACITY);
    EXPECT_STREQ(buffer, "keep");
    EXPECT_EQ(id(list.c_str(), 0, buffer, sizeof buffer), DVL_OK);
    EXPECT_STREQ(buffer, "a");
}

// Without its root a camera reader gives 1 and writes nothing.
template <class R>
void ExpectCameraNoRoot(const char* root, int32_t (*parse)(const char*, int32_t, R*)) {
    SCOPED_TRACE(root);
    for (const auto& [what, text] : NotDocuments(root)) {
        SCOPED_TRACE(what);
        // The pattern shows any write at all. A reader that filled in its absent values before
        // looking for the root would return the right code and still fail the byte comparison.
        R record = Patterned<R>();
        EXPECT_EQ(parse(text.c_str(), 0, &record), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(record, Patterned<R>()));
    }
}

// The shortest text the trigger reader accepts in these tests; cases add their optional elements
// behind it. Leaving out ipAddress or triggerOnOff gives DVL_ERR_MISSING.
const std::string kTriggerRequired = "<ipAddress>192.0.2.30</ipAddress><portNo>9000</portNo><triggerOnOff>on</triggerOnOff>";

}  // namespace

// The root and item names must fit the functions passed beside them, as the helpers build their
// texts from these names. With a wrong name the list checks would count no items.
TEST(CameraTriggerFamily, EveryFailureIsOne) {
    ExpectCameraNoRoot("Trigger", DVL_ParseCustomTrigger);
    ExpectCameraNoRoot("TriggerGainShutterTable", DVL_ParseTriggerGainShutterTable);
    ExpectCameraNoRoot("StrobePort", DVL_ParseCustomStrobePorts);
    ExpectCameraListRules("TriggerList", "Trigger", DVL_GetNumCustomTrigger, DVL_GetIDCustomTrigger);
    ExpectCameraListRules("TriggerGainShutterTableList", "TriggerGainShutterTable", DVL_GetNumTriggerGainShutterTable,
                          DVL_GetIDTriggerGainShutterTable);
    ExpectCameraListRules("StrobePortList", "StrobePort", DVL_GetNumCustomStrobePorts, DVL_GetIDCustomStrobePorts);
}

// Successful cases carry a check of the record; those that expect an error pass nullptr instead.
TEST(CameraTrigger, ReaderCases) {
    RunCases<CameraTrigger>(
        DVL_ParseCustomTrigger,
        {
            {"required only", Doc("Trigger", kTriggerRequired), DVL_OK,
             [](const CameraTrigger& r) {
                 EXPECT_EQ(Field(r.ipAddress), "192.0.2.30");
                 EXPECT_EQ(r.portNo, 9000);
                 EXPECT_EQ(r.triggerOnOff, 1);
                 // A document that really says 65535 gives the same record as one without the
                 // element, so a caller cannot tell the two apart.
                 EXPECT_EQ(r.triggerDelay, 65535);  // not all ones
                 // 0xFFFF means that the element was not there. A word that is there but unknown
                 // gives 0 instead, as the case with capitals shows.
                 EXPECT_EQ(r.triggerPolarity, 0xFFFF);
                 EXPECT_EQ(r.triggerSource, 0xFFFF);
                 EXPECT_EQ(r.triggerMode, 0xFFFF);
                 EXPECT_EQ(r.capturedFileSaving, 0xFFFF);
                 EXPECT_EQ(r.triggerImageFormat, 0xFFFF);
                 EXPECT_EQ(r.triggerGainShutterTableOnOff, 0xFFFF);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"every element",
             Doc("Trigger", kTriggerRequired + "<triggerDelay>20</triggerDelay><triggerPolarity>low</triggerPolarity>"
                                               "<triggerSource>periodic</triggerSource><triggerMode>1</triggerMode>"
                                               "<triggerParameter>2</triggerParameter><triggerNoiseFilter>3"
                                               "</triggerNoiseFilter><capturedFileSaving>sdStorageWithCyclic"
                                               "</capturedFileSaving><periodicInterval>500</periodicInterval>"
                                               "<triggerImageFormat>jpg</triggerImageFormat>"
                                               "<triggerGainShutterTableOnOff>on</triggerGainShutterTableOnOff>"),
             DVL_OK,
             [](const CameraTrigger& r) {
                 EXPECT_EQ(r.triggerDelay, 20);
                 // Words are stored as small numbers: "low" is 1, "periodic" is 2, and
                 // "sdStorageWithCyclic" and "jpg" are 1 each. The make-up must turn the same
                 // numbers back into these words.
                 EXPECT_EQ(r.triggerPolarity, 1);
                 EXPECT_EQ(r.triggerSource, 2);
                 EXPECT_EQ(r.triggerNoiseFilter, 3);
                 EXPECT_EQ(r.capturedFileSaving, 1);
                 EXPECT_EQ(r.periodicInterval, 500);
                 EXPECT_EQ(r.triggerImageFormat, 1);
                 EXPECT_EQ(r.triggerGainShutterTableOnOff, 1);
             }},
            {"capitals and edge words read as 0",
             Doc("Trigger", "<ipAddress>a</ipAddress><portNo>1</portNo><triggerOnOff>ON</triggerOnOff>"
                            "<triggerPolarity>rising</triggerPolarity>"),
             DVL_OK,
             [](const CameraTrigger& r) {
                 // An unknown word is not an error. "ON" is not "on", so the call succeeds and the
                 // trigger is held as switched off.
                 EXPECT_EQ(r.triggerOnOff, 0);
                 EXPECT_EQ(r.triggerPolarity, 0);  // the reader knows two levels only
             }},
            {"without ipAddress", Doc("Trigger", "<portNo>1</portNo><triggerOnOff>on</triggerOnOff>"), DVL_ERR_MISSING,
             nullptr},
            {"without triggerOnOff", Doc("Trigger", "<ipAddress>a</ipAddress><portNo>1</portNo>"), DVL_ERR_MISSING,
             nullptr},
        });
}

// Nothing is required inside this root: an empty one is read with DVL_OK and yields the absent
// values, where a Trigger without its ipAddress is refused.
TEST(TriggerGainShutterTable, ReaderCases) {
    RunCases<Table>(DVL_ParseTriggerGainShutterTable,
                    {
                        {"the root alone", Doc("TriggerGainShutterTable", ""), DVL_OK,
                         [](const Table& r) {
                             EXPECT_EQ(Field(r.id), "NA");
                             EXPECT_EQ(r.increment, 0xFFFF);
                             // The absent gain and shutter are 65535 and not -1. Gain is signed,
                             // and a negative one such as the -6 below is an ordinary value.
                             EXPECT_EQ(r.gain, 65535);
                             EXPECT_EQ(r.shutter, 65535);
                             EXPECT_EQ(r.reserved, 0);
                         }},
                        {"every element",
                         Doc("TriggerGainShutterTable", "<id>3</id><increment>2</increment><gain>-6</gain>"
                                                        "<shutter>20000</shutter>"),
                         DVL_OK,
                         [](const Table& r) {
                             EXPECT_EQ(Field(r.id), "3");
                             EXPECT_EQ(r.increment, 2);
                             EXPECT_EQ(r.gain, -6);
                             EXPECT_EQ(r.shutter, 20000);
                         }},
                    });
}

// The strobe's switch follows another rule than the trigger's. Text other than "off" turns it on,
// so "flash" gives 1, and only "off" or no text gives 0; the trigger's reader takes an unknown
// word such as "ON" as 0. The two readers cannot share one word lookup without changing a result
// here.
TEST(StrobePort, ReaderCases) {
    // Builds a document with the switch as its only element, so the five cases that use it differ
    // in nothing but its text.
    const auto onOff = [](const char* word) {
        return Doc("StrobePort", std::string("<strobeOnOff>") + word + "</strobeOnOff>");
    };
    RunCases<Strobe>(DVL_ParseCustomStrobePorts,
                     {
                         {"the root alone", Doc("StrobePort", ""), DVL_OK,
                          [](const Strobe& r) {
                              EXPECT_EQ(Field(r.id), "NA");
                              EXPECT_EQ(r.strobeOnOff, 0xFFFF);
                              EXPECT_EQ(r.strobePolarity, 0xFFFF);
                              EXPECT_EQ(r.strobeMode, 0xFFFF);
                              // Absent numbers are -1 here, unlike the 65535 of the trigger's
                              // delay and of the table's gain and shutter.
                              EXPECT_EQ(r.strobeDelayMin, -1);
                              EXPECT_EQ(r.strobeDuration, -1);
                          }},
                         {"on", onOff("on"), DVL_OK, [](const Strobe& r) { EXPECT_EQ(r.strobeOnOff, 1); }},
                         {"1", onOff("1"), DVL_OK, [](const Strobe& r) { EXPECT_EQ(r.strobeOnOff, 1); }},
                         {"any other text", onOff("flash"), DVL_OK, [](const Strobe& r) { EXPECT_EQ(r.strobeOnOff, 1); }},
                         {"off", onOff("off"), DVL_OK, [](const Strobe& r) { EXPECT_EQ(r.strobeOnOff, 0); }},
                         {"no text", onOff(""), DVL_OK, [](const Strobe& r) { EXPECT_EQ(r.strobeOnOff, 0); }},
                         {"every element",
                          Doc("StrobePort", "<id>1</id><strobeOnOff>on</strobeOnOff><strobePolarity>low"
                                            "</strobePolarity><strobeMode>triggerAndLiveMode</strobeMode>"
                                            "<strobeDelayMin>0</strobeDelayMin><strobeDelayMax>1000</strobeDelayMax>"
                                            "<strobeDelay>10</strobeDelay><strobeDuration>200</strobeDuration>"),
                          DVL_OK,
                          [](const Strobe& r) {
                              EXPECT_EQ(r.strobePolarity, 1);
                              EXPECT_EQ(r.strobeMode, 1);
                              EXPECT_EQ(r.strobeDelayMax, 1000);
                              EXPECT_EQ(r.strobeDuration, 200);
                          }},
                         {"pulse is no level the reader knows",
                          Doc("StrobePort", "<strobePolarity>pulse</strobePolarity>"), DVL_OK,
                          [](const Strobe& r) { EXPECT_EQ(r.strobePolarity, 0); }},
                     });
}

// The goldens are passed as calls and not as finished strings, which leaves the buffer and its
// capacity to ExpectGoldens.
TEST(CameraTriggerFamily, GoldenMakeUps) {
    ExpectGoldens(TriggerGoldens());
}

TEST(CameraTriggerFamily, RoundTripsAndTheirAsymmetries) {
    // A trigger read without a delay is written with 65535 and reads back so;
    // an all-ones delay is left out.
    auto trigger = Zeroed<CameraTrigger>();
    ASSERT_EQ(DVL_ParseCustomTrigger(Doc("Trigger", kTriggerRequired).c_str(), 0, &trigger), DVL_OK);
    std::string made = MakeUp(DVL_MakeUpCustomTrigger, trigger);
    // Searching with the line break included also fixes that the element ends its line.
    EXPECT_NE(made.find("<triggerDelay>65535</triggerDelay>\n"), std::string::npos);
    // The first record was read over zeros and this one over a pattern. A byte the reader never
    // sets would differ between them, so SameBytes checks that it fills the whole record.
    auto back = Patterned<CameraTrigger>();
    ASSERT_EQ(DVL_ParseCustomTrigger(made.c_str(), 0, &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, trigger));
    trigger.triggerDelay = -1;
    // The bare name is searched for, without brackets, so neither an opening nor a closing tag may
    // be left.
    EXPECT_EQ(MakeUp(DVL_MakeUpCustomTrigger, trigger).find("triggerDelay"), std::string::npos);
    // Capitals read as "off" and are written so; a switch outside the table
    // is left out.
    ASSERT_EQ(DVL_ParseCustomTrigger(
                  Doc("Trigger", "<ipAddress>a</ipAddress><portNo>1</portNo><triggerOnOff>ON</triggerOnOff>").c_str(), 0,
                  &trigger),
              DVL_OK);
    EXPECT_NE(MakeUp(DVL_MakeUpCustomTrigger, trigger).find("<triggerOnOff>off</triggerOnOff>"), std::string::npos);
    // Such a document cannot be read back: triggerOnOff is required, and without it the reader
    // answers DVL_ERR_MISSING.
    trigger.triggerOnOff = 0xFFFF;
    EXPECT_EQ(MakeUp(DVL_MakeUpCustomTrigger, trigger).find("triggerOnOff"), std::string::npos);

    // A full trigger comes back but for its polarity: "falling" is written
    // but only "high" and "low" are read.
    trigger = FullTrigger();
    ASSERT_EQ(DVL_ParseCustomTrigger(MakeUp(DVL_MakeUpCustomTrigger, trigger).c_str(), 0, &back), DVL_OK);
    // The expected record is adjusted, not the one read: 3 went out as "falling" and came back as
    // 0. With that one field changed, every other byte must match.
    trigger.triggerPolarity = 0;
    EXPECT_TRUE(SameBytes(back, trigger));

    // Starts from the pattern, while FullTable() has zero in reserved, so the reader must clear
    // that field itself.
    auto table = Patterned<Table>();
    ASSERT_EQ(DVL_ParseTriggerGainShutterTable(MakeUp(DVL_MakeUpTriggerGainShutterTable, FullTable()).c_str(), 0, &table),
              DVL_OK);
    EXPECT_TRUE(SameBytes(table, FullTable()));

    // The strobe's absent switches are left out and read back absent; its
    // absent numbers are written as -1 and read back as all ones.
    auto strobe = Patterned<Strobe>();
    ASSERT_EQ(DVL_ParseCustomStrobePorts(MakeUp(DVL_MakeUpCustomStrobePorts, AbsentStrobe()).c_str(), 0, &strobe),
              DVL_OK);
    EXPECT_TRUE(SameBytes(strobe, AbsentStrobe()));
    auto full = FullStrobe();
    ASSERT_EQ(DVL_ParseCustomStrobePorts(MakeUp(DVL_MakeUpCustomStrobePorts, full).c_str(), 0, &strobe), DVL_OK);
    full.strobePolarity = 0;  // "pulse" is written but not read
    EXPECT_TRUE(SameBytes(strobe, full));
}

// Reads stored documents instead of texts built here. Each call that later lines depend on uses
// ASSERT, so a failed read ends the test before its results are compared.
TEST(CameraTriggerFamily, CorpusDocumentsReadAndRoundTrip) {
    uint32_t count = 0;
    const std::string triggers = ReadFile(DataPath("corpus/TriggerList/one-trigger.xml"));
    ASSERT_EQ(DVL_GetNumCustomTrigger(triggers.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 1u);
    auto trigger = Zeroed<CameraTrigger>();
    ASSERT_EQ(DVL_ParseCustomTrigger(ReadFile(DataPath("corpus/Trigger/hardware.xml")).c_str(), 0, &trigger), DVL_OK);
    EXPECT_EQ(trigger.triggerSource, 1);
    EXPECT_EQ(trigger.capturedFileSaving, 1);
    auto back = Patterned<CameraTrigger>();
    ASSERT_EQ(DVL_ParseCustomTrigger(MakeUp(DVL_MakeUpCustomTrigger, trigger).c_str(), 0, &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, trigger));

    const std::string tables = ReadFile(DataPath("corpus/TriggerGainShutterTableList/three-steps.xml"));
    ASSERT_EQ(DVL_GetNumTriggerGainShutterTable(tables.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 3u);
    char id[16];
    // Item numbers start at 0, so 2 is the last of the three tables. The id buffer has no initial
    // value and may only be looked at after this call has succeeded.
    ASSERT_EQ(DVL_GetIDTriggerGainShutterTable(tables.c_str(), 2, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "3");
    auto table = Zeroed<Table>();
    ASSERT_EQ(DVL_ParseTriggerGainShutterTable(ReadFile(DataPath("corpus/TriggerGainShutterTable/step-1.xml")).c_str(),
                                               0, &table),
              DVL_OK);
    EXPECT_EQ(table.shutter, 10000);

    const std::string ports = ReadFile(DataPath("corpus/StrobePortList/two-ports.xml"));
    ASSERT_EQ(DVL_GetNumCustomStrobePorts(ports.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    auto strobe = Zeroed<Strobe>();
    ASSERT_EQ(DVL_ParseCustomStrobePorts(ReadFile(DataPath("corpus/StrobePort/port-1.xml")).c_str(), 0, &strobe),
              DVL_OK);
    EXPECT_EQ(strobe.strobeMode, 0);
    // A different starting fill from strobe's zeros, so that a field left unset by the reader
    // cannot match by chance.
    auto strobeBack = Patterned<Strobe>();
    ASSERT_EQ(DVL_ParseCustomStrobePorts(MakeUp(DVL_MakeUpCustomStrobePorts, strobe).c_str(), 0, &strobeBack), DVL_OK);
    EXPECT_TRUE(SameBytes(strobeBack, strobe));
}
