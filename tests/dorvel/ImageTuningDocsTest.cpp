// ispMisc, brightLevel and userSet: readers, make-ups, golden documents and
// the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Tests three pairs of parse and make-up functions from both ends. Reader cases go through
// RunCases, which takes a text, the expected code and a check of the fields, while made-up
// documents are compared with golden files. Other tests chain the two directions and compare
// records as bytes; the target is filled with a pattern first, so a member the reader never wrote
// would show. Filled sets a whole record to one byte, and with 0xFF each 16-bit number becomes
// 0xFFFF, the value for an absent element.
template <class R>
R Filled(unsigned char byte) {
    return Patterned<R>(byte);
}

std::vector<GoldenDoc> ImageTuningGoldens() {
    // The values follow the member order of the struct, so reordering its members would change
    // this record without a compile error. 65534 is the highest number that does not read as
    // absent.
    _DVL_ISP_MISC fullIsp{1, 65534, 3, 4, 5, 6, 4, 1, 7, 8};
    _DVL_USER_SET absentSet = Zeroed<_DVL_USER_SET>();
    // "NA" is the text the reader stores for a missing element, and 0xFFFF is the matching value
    // for the command.
    SetText(absentSet.id, "NA"), SetText(absentSet.currentUserSetLoad, "NA");
    SetText(absentSet.currentUserSetDefault, "NA"), absentSet.userSetCommand = 0xFFFF;
    _DVL_USER_SET fullSet = Zeroed<_DVL_USER_SET>();
    FillFull(fullSet.id), FillFull(fullSet.currentUserSetLoad), FillFull(fullSet.currentUserSetDefault);
    fullSet.userSetCommand = 2;
    return {
        {"ispMisc.zeroed.xml", MakeUpOf(DVL_MakeUpCustomIspMisc, Zeroed<_DVL_ISP_MISC>())},
        {"ispMisc.absent.xml", MakeUpOf(DVL_MakeUpCustomIspMisc, Filled<_DVL_ISP_MISC>(0xFF))},
        {"ispMisc.full.xml", MakeUpOf(DVL_MakeUpCustomIspMisc, fullIsp)},
        {"brightLevel.zeroed.xml", MakeUpOf(DVL_MakeUpCustomBrightLevel, Zeroed<_DVL_BRIGHT_LEVEL>())},
        {"brightLevel.absent.xml", MakeUpOf(DVL_MakeUpCustomBrightLevel, Filled<_DVL_BRIGHT_LEVEL>(0xFF))},
        {"brightLevel.full.xml", MakeUpOf(DVL_MakeUpCustomBrightLevel, _DVL_BRIGHT_LEVEL{10, 1900, 20, 1060, 65534, 77})},
        {"userSet.zeroed.xml", MakeUpOf(DVL_MakeUpCustomUserSet, Zeroed<_DVL_USER_SET>())},
        {"userSet.absent.xml", MakeUpOf(DVL_MakeUpCustomUserSet, absentSet)},
        {"userSet.full.xml", MakeUpOf(DVL_MakeUpCustomUserSet, fullSet)},
    };
}

}  // namespace

TEST(ImageTuningFamily, AMissingRootIsAMissingElementHere) {
    for (const auto& [what, text] : NotDocuments("ispMisc")) {
        SCOPED_TRACE(what);
        // The pattern gives the record known contents, so the byte comparison after the call can
        // prove that a failed read changed nothing in it.
        auto isp = Patterned<_DVL_ISP_MISC>();
        EXPECT_EQ(DVL_ParseCustomIspMisc(text.c_str(), 0, &isp), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(isp, Patterned<_DVL_ISP_MISC>()));
        auto level = Patterned<_DVL_BRIGHT_LEVEL>();
        EXPECT_EQ(DVL_ParseCustomBrightLevel(text.c_str(), 0, &level), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(level, Patterned<_DVL_BRIGHT_LEVEL>()));
        auto set = Patterned<_DVL_USER_SET>();
        EXPECT_EQ(DVL_ParseCustomUserSet(text.c_str(), 0, &set), DVL_ERR_MISSING);
        EXPECT_TRUE(SameBytes(set, Patterned<_DVL_USER_SET>()));
    }
    // Null pointers are an argument error, kept apart from the missing-element code that unusable
    // text gets.
    EXPECT_EQ(DVL_ParseCustomIspMisc(nullptr, 0, nullptr), DVL_ERR_ARGUMENT);
    // The three roots are not interchangeable.
    auto isp = Patterned<_DVL_ISP_MISC>();
    // This document is well formed, but its root has another reader's name, which counts as a
    // missing root.
    EXPECT_EQ(DVL_ParseCustomIspMisc(Doc("brightLevel", "<value>1</value>").c_str(), 0, &isp), DVL_ERR_MISSING);
}

TEST(IspMisc, ReaderCases) {
    RunCases<_DVL_ISP_MISC>(
        DVL_ParseCustomIspMisc,
        {
            {"every element",
             Doc("ispMisc", "<autoGainMin>1</autoGainMin><autoGainMax>40</autoGainMax><autoGainReference>20"
                            "</autoGainReference><rgbGainControl><redGainValue>300</redGainValue><greenGainValue>256"
                            "</greenGainValue><blueGainValue>410</blueGainValue></rgbGainControl><Iris>"
                            "<autoIrisModeOnOff>on</autoIrisModeOnOff><autoIrisModeSelector>auto"
                            "</autoIrisModeSelector><irisTargetValue>50</irisTargetValue><autoIrisSpeedControl>3"
                            "</autoIrisSpeedControl></Iris>"),
             DVL_OK,
             [](const _DVL_ISP_MISC& r) {
                 EXPECT_EQ(r.autoGainMax, 40);
                 EXPECT_EQ(r.blueGainValue, 410);
                 // "on" has index 4 and "off" index 3 in the iris table, so the switch does not
                 // hold 1 and 0 as a boolean would.
                 EXPECT_EQ(r.autoIrisModeOnOff, 4);
                 EXPECT_EQ(r.autoIrisModeSelector, 1);
                 EXPECT_EQ(r.autoIrisSpeedControl, 3);
             }},
            {"without rgbGainControl the gains stay 0, without autoGainMax it is absent",
             Doc("ispMisc", "<autoGainMin>1</autoGainMin><Iris><autoIrisModeOnOff>off</autoIrisModeOnOff></Iris>"),
             DVL_OK,
             [](const _DVL_ISP_MISC& r) {
                 // autoGainMax sits directly under the root, so its absence is recorded as 0xFFFF.
                 EXPECT_EQ(r.autoGainMax, 0xFFFF);
                 // The gains are read only inside their group. Without the group those reads do
                 // not happen, and the fields stay 0 instead of becoming 0xFFFF.
                 EXPECT_EQ(r.redGainValue, 0);
                 EXPECT_EQ(r.greenGainValue, 0);
                 EXPECT_EQ(r.blueGainValue, 0);
                 EXPECT_EQ(r.autoIrisModeOnOff, 3);
                 // Iris itself is present here, so its missing children are read and marked
                 // absent.
                 EXPECT_EQ(r.autoIrisModeSelector, 0xFFFF);
                 EXPECT_EQ(r.irisTargetValue, 0xFFFF);
             }},
            {"an empty gain group reads its gains as absent", Doc("ispMisc", "<rgbGainControl/>"), DVL_OK,
             [](const _DVL_ISP_MISC& r) {
                 // An empty group is still a group: its children are looked up, not found and set
                 // to 0xFFFF. Compare the case above, where the group is missing and the gains
                 // stay 0.
                 EXPECT_EQ(r.redGainValue, 0xFFFF);
                 EXPECT_EQ(r.blueGainValue, 0xFFFF);
             }},
            {"without Iris the reading ends and the iris fields stay 0", Doc("ispMisc", "<autoGainMin>2</autoGainMin>"),
             DVL_OK,
             [](const _DVL_ISP_MISC& r) {
                 EXPECT_EQ(r.autoGainMin, 2);
                 // A missing Iris is no error, as the result is still DVL_OK. Its fields hold 0,
                 // so a caller cannot tell this case from an Iris whose words did not match.
                 EXPECT_EQ(r.autoIrisModeOnOff, 0);
                 EXPECT_EQ(r.autoIrisModeSelector, 0);
                 EXPECT_EQ(r.irisTargetValue, 0);
                 EXPECT_EQ(r.autoIrisSpeedControl, 0);
             }},
            {"iris words in another case read as 0",
             Doc("ispMisc", "<Iris><autoIrisModeOnOff>ON</autoIrisModeOnOff><autoIrisModeSelector>Auto"
                            "</autoIrisModeSelector></Iris>"),
             DVL_OK,
             [](const _DVL_ISP_MISC& r) {
                 EXPECT_EQ(r.autoIrisModeOnOff, 0);
                 EXPECT_EQ(r.autoIrisModeSelector, 0);
             }},
            {"the table's other iris words are not the switch's",
             Doc("ispMisc", "<Iris><autoIrisModeOnOff>manual</autoIrisModeOnOff><autoIrisModeSelector>off"
                            "</autoIrisModeSelector></Iris>"),
             DVL_OK,
             [](const _DVL_ISP_MISC& r) {
                 EXPECT_EQ(r.autoIrisModeOnOff, 0);
                 // "off" is a valid word for the switch, with index 3, but the selector does not
                 // accept it and stores 0 as for any unmatched word.
                 EXPECT_EQ(r.autoIrisModeSelector, 0);
             }},
        });
}

// In the last case 65537 is 65536 + 1, so the 16-bit field keeps 1 and the read still succeeds.
// Large numbers wrap here; they are not capped.
TEST(BrightLevel, ReaderCases) {
    RunCases<_DVL_BRIGHT_LEVEL>(
        DVL_ParseCustomBrightLevel,
        {
            {"the window and its value",
             Doc("brightLevel", "<horizontalStart>0</horizontalStart><horizontalWidth>1920</horizontalWidth>"
                                "<verticalStart>60</verticalStart><verticalWidth>960</verticalWidth><value>128</value>"),
             DVL_OK,
             [](const _DVL_BRIGHT_LEVEL& r) {
                 EXPECT_EQ(r.horizontalWidth, 1920);
                 EXPECT_EQ(r.verticalStart, 60);
                 EXPECT_EQ(r.value, 128);
                 // The document has no element for this member, so it must be 0 and never the
                 // absent value.
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"an empty root reads every field absent", Doc("brightLevel", ""), DVL_OK,
             [](const _DVL_BRIGHT_LEVEL& r) {
                 EXPECT_EQ(r.horizontalStart, 0xFFFF);
                 EXPECT_EQ(r.value, 0xFFFF);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"numbers keep their low 16 bits", Doc("brightLevel", "<value>65537</value>"), DVL_OK,
             [](const _DVL_BRIGHT_LEVEL& r) { EXPECT_EQ(r.value, 1); }},
        });
}

TEST(UserSet, ReaderCases) {
    RunCases<_DVL_USER_SET>(
        DVL_ParseCustomUserSet,
        {
            {"a save command", Doc("userSet", "<id>2</id><currentUserSetLoad>1</currentUserSetLoad>"
                                              "<currentUserSetDefault>0</currentUserSetDefault>"
                                              "<userSetCommand>save</userSetCommand>"),
             DVL_OK,
             [](const _DVL_USER_SET& r) {
                 // The set numbers are texts in this record, so they are compared as strings.
                 EXPECT_EQ(Field(r.id), "2");
                 EXPECT_EQ(Field(r.currentUserSetLoad), "1");
                 EXPECT_EQ(Field(r.currentUserSetDefault), "0");
                 EXPECT_EQ(r.userSetCommand, 1);
             }},
            {"absent elements", Doc("userSet", "<userSetCommand>Load</userSetCommand>"), DVL_OK,
             [](const _DVL_USER_SET& r) {
                 // Missing texts read as "NA", while the command in this document is present but
                 // misspelled in case and so gives 0 rather than 0xFFFF.
                 EXPECT_EQ(Field(r.id), "NA");
                 EXPECT_EQ(Field(r.currentUserSetLoad), "NA");
                 EXPECT_EQ(r.userSetCommand, 0);  // no word matched
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"without a command", Doc("userSet", "<id>1</id>"), DVL_OK,
             [](const _DVL_USER_SET& r) { EXPECT_EQ(r.userSetCommand, 0xFFFF); }},
        });
}

TEST(ImageTuningFamily, GoldenMakeUps) {
    ExpectGoldens(ImageTuningGoldens());
}

TEST(ImageTuningFamily, ReadThenMadeUp) {
    // Without rgbGainControl the gains read as 0 and are written as 0; an
    // upper-case "ON" reads as 0 and is written as "manual".
    auto isp = Zeroed<_DVL_ISP_MISC>();
    // A failed read would make the checks on the made-up text meaningless, so the test stops here
    // in that case.
    ASSERT_EQ(DVL_ParseCustomIspMisc(Doc("ispMisc", "<autoGainMin>3</autoGainMin><Iris><autoIrisModeOnOff>ON"
                                                    "</autoIrisModeOnOff></Iris>")
                                         .c_str(),
                                     0, &isp),
              DVL_OK);
    const std::string made = MakeUp(DVL_MakeUpCustomIspMisc, isp);
    // The missing maximum was read as 0xFFFF, and this make-up writes that number out as 65535
    // instead of leaving the element away.
    EXPECT_NE(made.find("<autoGainMax>65535</autoGainMax>\n"), std::string::npos) << made;
    EXPECT_NE(made.find("<rgbGainControl>\n <redGainValue>0</redGainValue>\n"), std::string::npos) << made;
    EXPECT_NE(made.find(" <autoIrisModeOnOff>manual</autoIrisModeOnOff>\n"), std::string::npos) << made;
    // The selector was absent: its index lies outside the table and the
    // element is left out rather than invented.
    EXPECT_EQ(made.find("autoIrisModeSelector"), std::string::npos) << made;

    auto set = Zeroed<_DVL_USER_SET>();
    ASSERT_EQ(DVL_ParseCustomUserSet(Doc("userSet", "<userSetCommand>default</userSetCommand>").c_str(), 0, &set),
              DVL_OK);
    // Absent texts are written as the literal "NA" and so return as absent on the next read. The
    // whole document is compared, which also fixes the order of the elements: <id> comes after the
    // two current sets.
    EXPECT_EQ(MakeUp(DVL_MakeUpCustomUserSet, set),
              kHead + "<userSet version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
                      "<currentUserSetLoad>NA</currentUserSetLoad>\n<currentUserSetDefault>NA</currentUserSetDefault>\n"
                      "<id>NA</id>\n<userSetCommand>default</userSetCommand>\n</userSet>\n");
}

TEST(ImageTuningFamily, RoundTrips) {
    // Records made up and read back are the same, absent values included.
    const _DVL_ISP_MISC isps[] = {{1, 2, 3, 4, 5, 6, 3, 0, 7, 8}, {0xFFFF, 0xFFFF, 0xFFFF, 1, 2, 3, 4, 1, 0xFFFF, 9}};
    // The second record mixes absent numbers with real gains and iris words. Both records use
    // indices that have a word, since an index without one is not written and would come back as
    // 0xFFFF.
    for (const auto& isp : isps) {
        auto back = Patterned<_DVL_ISP_MISC>();
        // The string MakeUp returns lives until the end of the full expression, so the pointer
        // from c_str() is valid throughout the parse.
        ASSERT_EQ(DVL_ParseCustomIspMisc(MakeUp(DVL_MakeUpCustomIspMisc, isp).c_str(), 0, &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, isp));
    }
    // The reserved member has to be 0 in this record: it has no element to travel in, and the
    // reader returns 0 for it.
    const _DVL_BRIGHT_LEVEL level{0, 1920, 0xFFFF, 1080, 100, 0};
    auto backLevel = Patterned<_DVL_BRIGHT_LEVEL>();
    ASSERT_EQ(DVL_ParseCustomBrightLevel(MakeUp(DVL_MakeUpCustomBrightLevel, level).c_str(), 0, &backLevel), DVL_OK);
    EXPECT_TRUE(SameBytes(backLevel, level));
    // Zeroing matters for the byte comparison, because the bytes behind each short text must equal
    // the zeros the reader leaves there.
    auto set = Zeroed<_DVL_USER_SET>();
    // The reserved characters are escaped on writing and must be decoded on reading for the bytes
    // to match.
    SetText(set.id, "3"), SetText(set.currentUserSetLoad, "a&b"), SetText(set.currentUserSetDefault, "<1>");
    set.userSetCommand = 1;
    auto backSet = Patterned<_DVL_USER_SET>();
    ASSERT_EQ(DVL_ParseCustomUserSet(MakeUp(DVL_MakeUpCustomUserSet, set).c_str(), 0, &backSet), DVL_OK);
    EXPECT_TRUE(SameBytes(backSet, set));
}

TEST(ImageTuningFamily, CorpusDocumentsReadAndRoundTrip) {
    auto isp = Zeroed<_DVL_ISP_MISC>();
    ASSERT_EQ(DVL_ParseCustomIspMisc(ReadFile(DataPath("corpus/ispMisc/auto-iris.xml")).c_str(), 0, &isp), DVL_OK);
    EXPECT_EQ(isp.autoGainMax, 36);
    EXPECT_EQ(isp.greenGainValue, 256);
    // The file's words arrive as indices, 4 for "on" and 1 for "auto", and both have to survive
    // the way back through the make-up.
    EXPECT_EQ(isp.autoIrisModeOnOff, 4);
    EXPECT_EQ(isp.autoIrisModeSelector, 1);
    auto backIsp = Patterned<_DVL_ISP_MISC>();
    ASSERT_EQ(DVL_ParseCustomIspMisc(MakeUp(DVL_MakeUpCustomIspMisc, isp).c_str(), 0, &backIsp), DVL_OK);
    EXPECT_TRUE(SameBytes(backIsp, isp));

    auto level = Zeroed<_DVL_BRIGHT_LEVEL>();
    ASSERT_EQ(DVL_ParseCustomBrightLevel(ReadFile(DataPath("corpus/brightLevel/center-window.xml")).c_str(), 0, &level),
              DVL_OK);
    EXPECT_EQ(level.horizontalStart, 480);
    EXPECT_EQ(level.value, 110);

    auto set = Zeroed<_DVL_USER_SET>();
    ASSERT_EQ(DVL_ParseCustomUserSet(ReadFile(DataPath("corpus/userSet/set-2.xml")).c_str(), 0, &set), DVL_OK);
    EXPECT_EQ(Field(set.id), "2");
    // 0xFFFF shows that this document has no command element, since an unknown word would have
    // given 0.
    EXPECT_EQ(set.userSetCommand, 0xFFFF);
}
