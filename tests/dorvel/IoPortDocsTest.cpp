// IOInputPort, IOOutputPort, IOPortStatus and IOPortData: readers, the
// lists' counts and ids, make-ups against the golden documents, round trips
// and the corpus.
#include <gtest/gtest.h>

#include <string>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Expected result of reading an output port document that holds nothing but its root. ReaderCases
// compares it through SameBytes, so it starts from Zeroed and the fields not named here count as
// well. The narrower fields carry 0xFFFF as their absent mark; pulseDuration needs its own
// 0xFFFFFFFF.
_DVL_IO_OUTPUT_PORT AbsentOutput() {
    auto r = Zeroed<_DVL_IO_OUTPUT_PORT>();
    SetText(r.id, "NA");
    r.defaultState = r.outputState = r.actionMapping = 0xFFFF, r.pulseDuration = 0xFFFFFFFF;
    return r;
}

// Output port with its named fields filled, shared by the golden make-up and the round trip. A
// defaultState of 2 can be written but not read back, so the round trip must lower it first.
_DVL_IO_OUTPUT_PORT FullOutput() {
    auto r = Zeroed<_DVL_IO_OUTPUT_PORT>();
    FillFull(r.id);
    r.defaultState = 2, r.outputState = 2, r.pulseDuration = 2147483647, r.actionMapping = 1;
    return r;
}

}  // namespace

TEST(IoPortFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("IOInputPort", DVL_ParseIOInputPorts));
    ExpectNoRootRule(Reads("IOOutputPort", DVL_ParseIOOutputPorts));
    ExpectNoRootRule(Reads("IOPortStatus", DVL_ParseIOStatus));
    // Each group names the list root, its entry element, the count function and the id function.
    // The four must belong to the same list.
    ExpectListRules({"IOInputPortList", "IOInputPort", DVL_GetNumIOInputPorts, DVL_GetIDIOInputPorts});
    ExpectListRules({"IOOutputPortList", "IOOutputPort", DVL_GetNumIOOutputPorts, DVL_GetIDIOOutputPorts});
}

TEST(IoPortFamily, ReaderCases) {
    RunCases<_DVL_IO_INPUT_PORT>(DVL_ParseIOInputPorts,
                                 {
                                     {"falling", Doc("IOInputPort", "<id>1</id><triggeringType>falling</triggeringType>"),
                                      DVL_OK,
                                      [](const _DVL_IO_INPUT_PORT& r) {
                                          EXPECT_EQ(Field(r.id), "1");
                                          // 3 is the value that "falling" reads as; fullInput in
                                          // GoldenMakeUps uses the same number.
                                          EXPECT_EQ(r.triggeringType, 3);
                                      }},
                                     {"only the root", Doc("IOInputPort", ""), DVL_OK,
                                      [](const _DVL_IO_INPUT_PORT& r) {
                                          EXPECT_EQ(Field(r.id), "NA");
                                          // A missing element reads as 0xFFFF, which keeps it
                                          // apart from a real 0. The reserved field has no such
                                          // mark and is expected to be 0.
                                          EXPECT_EQ(r.triggeringType, 0xFFFF);
                                          EXPECT_EQ(r.reserved, 0);
                                      }},
                                 });
    RunCases<_DVL_IO_OUTPUT_PORT>(
        DVL_ParseIOOutputPorts,
        {
            {"pulse is an output state only",
             Doc("IOOutputPort", "<id>2</id><PowerOnState><defaultState>pulse</defaultState><outputState>pulse"
                                 "</outputState><pulseDuration>500</pulseDuration></PowerOnState><ManualControl>"
                                 "<actionMapping>low</actionMapping></ManualControl>"),
             DVL_OK,
             [](const _DVL_IO_OUTPUT_PORT& r) {
                 // The same word gives two results: outputState knows "pulse" as 2, while
                 // defaultState does not know it and reads 0. That 0 is not the absent mark, since
                 // the element was there.
                 EXPECT_EQ(r.defaultState, 0);
                 EXPECT_EQ(r.outputState, 2);
                 EXPECT_EQ(r.pulseDuration, 500u);
                 EXPECT_EQ(r.actionMapping, 1);
             }},
            {"only the root", Doc("IOOutputPort", ""), DVL_OK,
             [](const _DVL_IO_OUTPUT_PORT& r) { EXPECT_TRUE(SameBytes(r, AbsentOutput())); }},
        });
    RunCases<_DVL_IO_PORT_STATUS>(
        DVL_ParseIOStatus,
        {
            {"an output that is inactive",
             Doc("IOPortStatus", "<ioPortID>o1</ioPortID><ioPortType>output</ioPortType><ioState>inactive</ioState>"),
             DVL_OK,
             [](const _DVL_IO_PORT_STATUS& r) {
                 EXPECT_EQ(Field(r.ioPortID), "o1");
                 EXPECT_EQ(r.ioPortType, 1);
                 EXPECT_EQ(r.ioState, 1);
             }},
            {"a state in another case reads 0", Doc("IOPortStatus", "<ioState>Inactive</ioState>"), DVL_OK,
             [](const _DVL_IO_PORT_STATUS& r) {
                 // An unknown word still succeeds and reads 0, the same value that the corpus
                 // document input-active.xml gives. ioPortType is missing from this text and reads
                 // 0xFFFF, so only absence can be told from the number.
                 EXPECT_EQ(r.ioState, 0);
                 EXPECT_EQ(r.ioPortType, 0xFFFF);
                 EXPECT_EQ(Field(r.ioPortID), "NA");
             }},
        });
}

TEST(IoPortFamily, GoldenMakeUps) {
    auto fullInput = Zeroed<_DVL_IO_INPUT_PORT>();
    FillFull(fullInput.id), fullInput.triggeringType = 3;
    auto absentInput = Zeroed<_DVL_IO_INPUT_PORT>();
    SetText(absentInput.id, "NA"), absentInput.triggeringType = 0xFFFF;
    // The IOPortData rows fill their struct by position, so reordering its fields would change
    // what is written. The middle field stays 0 in the three rows; the absent row marks the first
    // with 0xFFFF and the third with 0xFFFFFFFF.
    ExpectGoldens({
        {"IOInputPort.zeroed.xml", MakeUpOf(DVL_MakeUpIOInputPorts, Zeroed<_DVL_IO_INPUT_PORT>())},
        {"IOInputPort.absent.xml", MakeUpOf(DVL_MakeUpIOInputPorts, absentInput)},
        {"IOInputPort.full.xml", MakeUpOf(DVL_MakeUpIOInputPorts, fullInput)},
        {"IOOutputPort.zeroed.xml", MakeUpOf(DVL_MakeUpIOOutputPorts, Zeroed<_DVL_IO_OUTPUT_PORT>())},
        {"IOOutputPort.absent.xml", MakeUpOf(DVL_MakeUpIOOutputPorts, AbsentOutput())},
        {"IOOutputPort.full.xml", MakeUpOf(DVL_MakeUpIOOutputPorts, FullOutput())},
        {"IOPortData.zeroed.xml", MakeUpOf(DVL_MakeUpIOPortData, _DVL_IO_PORT_DATA{0, 0, 0})},
        {"IOPortData.absent.xml", MakeUpOf(DVL_MakeUpIOPortData, _DVL_IO_PORT_DATA{0xFFFF, 0, 0xFFFFFFFF})},
        {"IOPortData.full.xml", MakeUpOf(DVL_MakeUpIOPortData, _DVL_IO_PORT_DATA{2, 0, 500})},
    });
}

TEST(IoPortFamily, RoundTripsAndCorpus) {
    auto output = FullOutput();
    output.defaultState = 1;  // "pulse" is not read back as a power-on state
    // Starts from a pattern and not from zeros, so that a field the reader fails to write shows up
    // in the comparison.
    auto back = Patterned<_DVL_IO_OUTPUT_PORT>();
    ASSERT_EQ(DVL_ParseIOOutputPorts(MakeUp(DVL_MakeUpIOOutputPorts, output).c_str(), 0, &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, output));

    const std::string list = ReadFile(DataPath("corpus/IOOutputPortList/two-relays.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumIOOutputPorts(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    char id[8] = "";
    // The capacity goes in with the buffer, so id can be resized without touching the call. Index
    // 1 must be within the count of 2 asserted above.
    ASSERT_EQ(DVL_GetIDIOOutputPorts(list.c_str(), 1, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "2");
    auto status = Zeroed<_DVL_IO_PORT_STATUS>();
    // The string from ReadFile is a temporary that lives until the end of this statement, long
    // enough for the call to read through c_str().
    ASSERT_EQ(DVL_ParseIOStatus(ReadFile(DataPath("corpus/IOPortStatus/input-active.xml")).c_str(), 0, &status), DVL_OK);
    EXPECT_EQ(status.ioPortType, 0);
    EXPECT_EQ(status.ioState, 0);
}
