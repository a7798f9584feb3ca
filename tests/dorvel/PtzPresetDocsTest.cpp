// PTZPreset, PTZPatrol and PTZPatrolStatus, alone and by list position:
// readers, make-ups against the golden documents, round trips, the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// An overlay with only its id and caption given; the rest carries the absent markers "NA" and
// 0xFFFF. The switch enabled is among them, which makes the overlay fit for writing only.
_DVL_TEXT_OVERLAY AbsentPresetOverlay() {
    auto r = Zeroed<_DVL_TEXT_OVERLAY>();
    SetText(r.id, "t"), SetText(r.displayText, "d");
    SetText(r.dateTimeFormat, "NA"), SetText(r.backgroundColor, "NA"), SetText(r.fontColor, "NA");
    r.enabled = r.timeStampEnabled = r.fontSize = r.horizontalAlignType = r.verticalAlignType = 0xFFFF;
    return r;
}

// The absent overlay with its required switch: it reads back.
_DVL_TEXT_OVERLAY ReadableOverlay() {
    auto r = AbsentPresetOverlay();
    // Any value but 0xFFFF would get the element written; 0 keeps the overlay switched off.
    r.enabled = 0;
    return r;
}

_DVL_TEXT_OVERLAY FullPresetOverlay() {
    auto r = Zeroed<_DVL_TEXT_OVERLAY>();
    FillFull(r.id), FillFull(r.dateTimeFormat), FillFull(r.backgroundColor), FillFull(r.fontColor);
    FillFull(r.displayText);
    // The font size is the largest value below the absent marker. The alignments are real values
    // here, 2 and 1, and do not survive a round trip, as the test at the end shows.
    r.enabled = 1, r.timeStampEnabled = 1, r.fontSize = 65534, r.horizontalAlignType = 2, r.verticalAlignType = 1;
    return r;
}

// Builds a preset from a list of overlays. With full set, id is ignored and both texts are filled
// to their width, so callers pass an empty one.
_DVL_PTZ_PRESET Preset(const char* id, std::initializer_list<_DVL_TEXT_OVERLAY> overlays, bool full = false) {
    auto r = Zeroed<_DVL_PTZ_PRESET>();
    if (full) {
        FillFull(r.id), FillFull(r.presetName);
    } else {
        SetText(r.id, id), SetText(r.presetName, id);
    }
    // The count starts at 0 from the cleared record and serves as the next free slot: two overlays
    // land in slots 0 and 1 and leave the count at 2. Nothing checks the array's size, so the list
    // must fit it.
    for (const auto& o : overlays) r.textOverlays[r.textOverlayCount++] = o;
    return r;
}

// The absent values sit inside a step that does exist: sequenceCount is 1, so the make-up has to
// visit a step with neither preset nor delay. A delay is signed and uses -1 as its marker where
// other numbers use 0xFFFF.
_DVL_PTZ_PATROL AbsentPatrol() {
    auto r = Zeroed<_DVL_PTZ_PATROL>();
    SetText(r.id, "r"), SetText(r.patrolName, "r");
    r.resumType = 0xFFFF, r.sequenceCount = 1;
    SetText(r.patrolSequence[0].presetID, "NA"), r.patrolSequence[0].delay = -1;
    return r;
}

_DVL_PTZ_PATROL FullPatrol() {
    auto r = Zeroed<_DVL_PTZ_PATROL>();
    FillFull(r.id), FillFull(r.patrolName);
    r.resumType = 1, r.sequenceCount = 2;
    // INT32_MIN is negative without being the absent marker -1, and it is the longest text a
    // 32-bit delay can take. The second step is an ordinary one, so the output also shows two
    // steps in order.
    FillFull(r.patrolSequence[0].presetID), r.patrolSequence[0].delay = INT32_MIN;
    SetText(r.patrolSequence[1].presetID, "3"), r.patrolSequence[1].delay = 15;
    return r;
}

// Leaves out horizontalAlignType on purpose: the reader case expects 1 for the word "bottom" and
// 0xFFFF for the missing alignment.
const std::string kPresetOverlay = "<TextOverlay><id>1</id><enabled>true</enabled><displayText>Gate</displayText>"
                                   "<verticalAlignType>bottom</verticalAlignType></TextOverlay>";

// Makes n steps where step i has preset i and a delay of i * 5, so a step can be recognised by
// either value. With n = 0 the text is empty.
std::string Steps(int n) {
    std::string steps;
    for (int i = 0; i < n; ++i) {
        steps += "<PatrolSequence><presetID>" + std::to_string(i) + "</presetID><delay>" + std::to_string(i * 5) +
                 "</delay></PatrolSequence>";
    }
    return steps;
}

}  // namespace

TEST(PtzPresetFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("PTZPreset", DVL_ParsePTZPreset));
    ExpectNoRootRule(Reads("PTZPatrol", DVL_ParsePTZPatrol));
    ExpectNoRootRule(Reads("PTZPatrolStatus", DVL_ParsePTZPatrolStatus));
    for (const auto& [what, text] : NotDocuments("PTZPatrolList")) {
        SCOPED_TRACE(what);
        // One variable serves all three counters, and the single check at the end holds only if
        // none of them wrote to it.
        uint32_t count = 77;
        EXPECT_EQ(DVL_GetNumPTZPresetList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(DVL_GetNumPTZPatrolList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(DVL_GetNumPTZPatrolStatusList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(count, 77u);
    }
}

TEST(PtzPreset, ReaderCases) {
    // Leaving out the overlay list is allowed and gives a count of 0, but a list that is present
    // must hold an overlay. An overlay that cannot be read fails the whole preset, even when the
    // one before it was good.
    RunAnyCases<_DVL_PTZ_PRESET>(
        DVL_ParsePTZPreset,
        {
            {"two overlays",
             Doc("PTZPreset", "<id>4</id><presetName>Door</presetName><TextOverlayList>" + kPresetOverlay + kPresetOverlay +
                                  "</TextOverlayList>"),
             DVL_OK,
             [](const _DVL_PTZ_PRESET& r) {
                 EXPECT_EQ(Field(r.presetName), "Door");
                 // Stops the check here if the count is wrong, before slot 1 is looked at.
                 ASSERT_EQ(r.textOverlayCount, 2);
                 EXPECT_EQ(Field(r.textOverlays[1].displayText), "Gate");
                 EXPECT_EQ(r.textOverlays[1].verticalAlignType, 1);
                 EXPECT_EQ(r.textOverlays[1].horizontalAlignType, 0xFFFF);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"no overlay list", Doc("PTZPreset", "<id>4</id><presetName>Door</presetName>"), DVL_OK,
             [](const _DVL_PTZ_PRESET& r) { EXPECT_EQ(r.textOverlayCount, 0); }},
            {"an empty overlay list", Doc("PTZPreset", "<id>4</id><presetName>Door</presetName><TextOverlayList/>"),
             DVL_ERR_MISSING, nullptr},
            {"the second overlay lacks its text",
             Doc("PTZPreset", "<id>4</id><presetName>Door</presetName><TextOverlayList>" + kPresetOverlay +
                                  "<TextOverlay><id>2</id><enabled>1</enabled></TextOverlay></TextOverlayList>"),
             DVL_ERR_MISSING, nullptr},
            {"without presetName", Doc("PTZPreset", "<id>4</id>"), DVL_ERR_MISSING, nullptr},
        });
}

TEST(PtzPatrol, ReaderCases) {
    // The step list follows the rule of the overlay list: it may be left out, but an empty one
    // fails. Words are matched by exact case, so "Absolute" is not taken for "absolute"; it reads
    // as 0 and the document is still accepted.
    RunAnyCases<_DVL_PTZ_PATROL>(
        DVL_ParsePTZPatrol,
        {
            {"at most 16 steps",
             Doc("PTZPatrol", "<id>1</id><patrolName>Yard</patrolName><resumType>absolute</resumType>"
                              "<PatrolSequenceList>" + Steps(18) + "</PatrolSequenceList>"),
             DVL_OK,
             [](const _DVL_PTZ_PATROL& r) {
                 EXPECT_EQ(r.resumType, 1);
                 // The document holds 18 steps. The first 16 are kept and the last two dropped
                 // without an error, so callers cannot tell from the code that steps were lost.
                 ASSERT_EQ(r.sequenceCount, 16);
                 EXPECT_EQ(Field(r.patrolSequence[15].presetID), "15");
                 // Step 15 was written with 15 * 5, so 75 shows that the last slot holds its own
                 // step and not one of those dropped.
                 EXPECT_EQ(r.patrolSequence[15].delay, 75);
             }},
            {"a resume word of another case reads 0",
             Doc("PTZPatrol", "<id>1</id><patrolName>Yard</patrolName><resumType>Absolute</resumType>"), DVL_OK,
             [](const _DVL_PTZ_PATROL& r) {
                 EXPECT_EQ(r.resumType, 0);
                 EXPECT_EQ(r.sequenceCount, 0);
             }},
            {"a step without its delay",
             Doc("PTZPatrol", "<id>1</id><patrolName>Yard</patrolName><PatrolSequenceList><PatrolSequence>"
                              "<presetID>1</presetID></PatrolSequence></PatrolSequenceList>"),
             DVL_ERR_MISSING, nullptr},
            {"an empty step list",
             Doc("PTZPatrol", "<id>1</id><patrolName>Yard</patrolName><PatrolSequenceList/>"), DVL_ERR_MISSING, nullptr},
        });
    RunAnyCases<_DVL_PTZ_PATROL_STATUS>(
        [](const char* t, _DVL_PTZ_PATROL_STATUS* r) { return DVL_ParsePTZPatrolStatusList(t, 1, r); },
        {
            {"the second patrol is paused",
             "<PTZPatrolStatusList><PTZPatrolStatus><patrolID>1</patrolID><patrolStatus>running</patrolStatus>"
             "</PTZPatrolStatus><PTZPatrolStatus><patrolID>2</patrolID><patrolStatus>paused</patrolStatus>"
             "</PTZPatrolStatus></PTZPatrolStatusList>",
             DVL_OK,
             [](const _DVL_PTZ_PATROL_STATUS& r) {
                 EXPECT_EQ(Field(r.patrolID), "2");
                 // The word becomes a number: "paused" is 2 here and "stopped" is 1 in the lone
                 // document further down.
                 EXPECT_EQ(r.patrolStatus, 2);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"without patrolStatus",
             "<PTZPatrolStatusList><PTZPatrolStatus/><PTZPatrolStatus><patrolID>2</patrolID></PTZPatrolStatus>"
             "</PTZPatrolStatusList>",
             DVL_ERR_MISSING, nullptr},
        });
    auto status = Patterned<_DVL_PTZ_PATROL_STATUS>();
    EXPECT_EQ(DVL_ParsePTZPatrolStatus(Doc("PTZPatrolStatus", "<patrolID>7</patrolID><patrolStatus>stopped"
                                                              "</patrolStatus>").c_str(), &status),
              DVL_OK);
    EXPECT_EQ(status.patrolStatus, 1);
}

TEST(PtzPresetFamily, GoldenMakeUps) {
    const auto zeroedPreset = Zeroed<_DVL_PTZ_PRESET>();
    const auto absentPreset = Preset("r", {AbsentPresetOverlay()});
    // The overlay order puts the filled one first and the absent one second, so the golden
    // document shows both kinds in one list.
    const auto fullPreset = Preset("", {FullPresetOverlay(), AbsentPresetOverlay()}, true);
    ExpectGoldens({
        {"PTZPreset.zeroed.xml", MakeUpOf(DVL_MakeUpPTZPreset, zeroedPreset)},
        {"PTZPreset.absent.xml", MakeUpOf(DVL_MakeUpPTZPreset, absentPreset)},
        {"PTZPreset.full.xml", MakeUpOf(DVL_MakeUpPTZPreset, fullPreset)},
        {"PTZPresetList.zeroed.xml", MakeUpOfItems(DVL_MakeUpPTZPresetList, std::vector{zeroedPreset})},
        {"PTZPresetList.absent.xml", MakeUpOfItems(DVL_MakeUpPTZPresetList, std::vector<_DVL_PTZ_PRESET>{})},
        {"PTZPresetList.full.xml", MakeUpOfItems(DVL_MakeUpPTZPresetList, std::vector{fullPreset, absentPreset})},
        {"PTZPatrol.zeroed.xml", MakeUpOf(DVL_MakeUpPTZPatrol, Zeroed<_DVL_PTZ_PATROL>())},
        {"PTZPatrol.absent.xml", MakeUpOf(DVL_MakeUpPTZPatrol, AbsentPatrol())},
        {"PTZPatrol.full.xml", MakeUpOf(DVL_MakeUpPTZPatrol, FullPatrol())},
        {"PTZPatrolList.zeroed.xml", MakeUpOfItems(DVL_MakeUpPTZPatrolList, std::vector{Zeroed<_DVL_PTZ_PATROL>()})},
        {"PTZPatrolList.absent.xml", MakeUpOfItems(DVL_MakeUpPTZPatrolList, std::vector<_DVL_PTZ_PATROL>{})},
        {"PTZPatrolList.full.xml", MakeUpOfItems(DVL_MakeUpPTZPatrolList, std::vector{FullPatrol(), AbsentPatrol()})},
    });
    // Counts past the arrays write what the arrays hold.
    auto many = Preset("m", {});
    // Fills every slot of the array, used or not. The overlays must be the readable kind, since
    // one without its switch would make the read below fail with DVL_ERR_MISSING.
    for (auto& overlay : many.textOverlays) overlay = ReadableOverlay();
    // Set by hand, because Preset counts only what it stores. The make-up has to stop at the end
    // of the array, and the document then reads back with 16 overlays.
    many.textOverlayCount = 400;
    auto back = Patterned<_DVL_PTZ_PRESET>();
    ASSERT_EQ(DVL_ParsePTZPreset(MakeUp(DVL_MakeUpPTZPreset, many).c_str(), &back), DVL_OK);
    EXPECT_EQ(back.textOverlayCount, 16);
    char buffer[64];
    uint32_t length = 0;
    EXPECT_EQ(DVL_MakeUpPTZPresetList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpPTZPatrolList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(PtzPresetFamily, RoundTripsAndCorpus) {
    // Uses ReadableOverlay where the golden test has the absent one, because this preset has to
    // pass through the reader.
    const auto preset = Preset("", {FullPresetOverlay(), ReadableOverlay()}, true);
    auto presetBack = Patterned<_DVL_PTZ_PRESET>();
    ASSERT_EQ(DVL_ParsePTZPreset(MakeUp(DVL_MakeUpPTZPreset, preset).c_str(), &presetBack), DVL_OK);
    // The caption keeps its terminator: a full-width one reads back one short.
    auto expected = preset;
    // Index 95 is the last byte of the caption and index 7 the last byte of each colour. Texts not
    // adjusted here, such as id and presetName, must come back at their full width.
    expected.textOverlays[0].displayText[95] = '\0';
    expected.textOverlays[0].backgroundColor[7] = '\0';
    expected.textOverlays[0].fontColor[7] = '\0';
    // Alignments are written as numbers and read as words, as for a lone overlay.
    expected.textOverlays[0].horizontalAlignType = expected.textOverlays[0].verticalAlignType = 0xFFFF;
    // The first overlay's alignments went out as the numbers 2 and 1, which are not among the
    // words the reader knows, so 0xFFFF is expected for both. The comparison covers the whole
    // record, so the unused overlay slots after the second must have been cleared as well.
    EXPECT_TRUE(SameBytes(presetBack, expected));

    const std::string presets = ReadFile(DataPath("corpus/PTZPresetList/entrance.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumPTZPresetList(presets.c_str(), &count), DVL_OK);
    // Checked before the second preset is asked for, because a position past the end might not
    // show up as a failure of the read itself.
    ASSERT_EQ(count, 2u);
    auto entrance = Zeroed<_DVL_PTZ_PRESET>();
    ASSERT_EQ(DVL_ParsePTZPresetList(presets.c_str(), 1, &entrance), DVL_OK);
    EXPECT_EQ(Field(entrance.presetName), "Entrance");
    EXPECT_EQ(entrance.textOverlayCount, 1);
    const std::string patrols = ReadFile(DataPath("corpus/PTZPatrolList/perimeter.xml"));
    auto patrol = Zeroed<_DVL_PTZ_PATROL>();
    ASSERT_EQ(DVL_ParsePTZPatrolList(patrols.c_str(), 0, &patrol), DVL_OK);
    EXPECT_EQ(patrol.sequenceCount, 3);
    // Index 2 is the last of the three steps counted above. The patrol started out cleared, so a
    // delay of 20 must come from the file.
    EXPECT_EQ(patrol.patrolSequence[2].delay, 20);
}
