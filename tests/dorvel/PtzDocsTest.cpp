// PTZChannel and its list, the PTZData move commands and PTZStatus: readers,
// make-ups against the golden documents, round trips and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// A record with its optional values absent: texts carry "NA" and numbers 0xFFFF, the same markers
// the reader stores for missing elements. The two ids hold real text. Because enabled is absent
// too, a document made from this record cannot be read back.
_DVL_PTZ_CHANNEL AbsentPtzChannel() {
    auto r = Zeroed<_DVL_PTZ_CHANNEL>();
    SetText(r.id, "r"), SetText(r.videoInputID, "r"), SetText(r.controlProtocol, "NA"), SetText(r.defaultPresetID, "NA");
    r.enabled = r.panMaxSpeed = r.tiltMaxSpeed = r.autoPatrolSpeed = 0xFFFF;
    return r;
}

_DVL_PTZ_CHANNEL FullPtzChannel() {
    auto r = Zeroed<_DVL_PTZ_CHANNEL>();
    FillFull(r.id), FillFull(r.videoInputID), FillFull(r.controlProtocol), FillFull(r.defaultPresetID);
    // 65534 is the largest speed that can be given, as 0xFFFF is taken by the absent marker.
    r.enabled = 1, r.panMaxSpeed = 65534, r.tiltMaxSpeed = 100, r.autoPatrolSpeed = 7;
    return r;
}

// The reader fails without enabled or videoInputID, so cases that expect success start from this
// text.
const std::string kChannel = "<id>1</id><enabled>true</enabled><videoInputID>1</videoInputID>";

}  // namespace

TEST(PtzFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("PTZChannel", DVL_ParsePTZChannel));
    for (const auto& [what, text] : NotDocuments("PTZChannelList")) {
        SCOPED_TRACE(what);
        uint32_t count = 77;
        EXPECT_EQ(DVL_GetNumPTZChannelList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(count, 77u);
        // Distinct numbers in the three fields: azimuth is the second one and must still be 2
        // after the failed read.
        _DVL_PTZ_STATUS status{1, 2, 3};
        EXPECT_EQ(DVL_ParsePTZStatus(text.c_str(), &status), DVL_ERR_ROOT);
        EXPECT_EQ(status.azimuth, 2);
    }
    EXPECT_EQ(DVL_ParsePTZStatus("<PTZStatus/>", nullptr), DVL_ERR_ARGUMENT);
}

TEST(PtzChannel, ReaderCases) {
    // Held in a variable because the same cases run twice, first as lone documents and then as
    // entries of a list.
    const std::vector<ReaderCase<_DVL_PTZ_CHANNEL>> cases = {
        {"speeds and protocol",
         Doc("PTZChannel", kChannel + "<panMaxSpeed>120</panMaxSpeed><autoPatrolSpeed>5</autoPatrolSpeed>"
                                      "<controlProtocol>pelco-d</controlProtocol>"),
         DVL_OK,
         [](const _DVL_PTZ_CHANNEL& r) {
             EXPECT_EQ(Field(r.id), "1");
             EXPECT_EQ(r.enabled, 1);
             EXPECT_EQ(r.panMaxSpeed, 120);
             // A speed left out reads as 0xFFFF and not 0, which keeps it apart from a speed that
             // was really given as 0.
             EXPECT_EQ(r.tiltMaxSpeed, 0xFFFF);
             EXPECT_EQ(r.autoPatrolSpeed, 5);
             EXPECT_EQ(Field(r.controlProtocol), "pelco-d");
             EXPECT_EQ(Field(r.defaultPresetID), "NA");
         }},
        {"without videoInputID", Doc("PTZChannel", "<id>1</id><enabled>true</enabled>"), DVL_ERR_MISSING, nullptr},
        {"without enabled", Doc("PTZChannel", "<id>1</id><videoInputID>1</videoInputID>"), DVL_ERR_MISSING, nullptr},
    };
    RunAnyCases<_DVL_PTZ_CHANNEL>(DVL_ParsePTZChannel, cases);
    std::vector<ReaderCase<_DVL_PTZ_CHANNEL>> listed;
    for (const auto& c : cases) {
        // Keeps the text from the root tag on, because anything Doc puts in front of it could not
        // stand inside a list.
        std::string item = c.text.substr(c.text.find("<PTZChannel"));
        // The empty channel in front lacks the required children and would fail if it were read.
        // Cases that expect DVL_OK therefore also show that asking for position 1 does not parse
        // position 0.
        listed.push_back({c.name, "<PTZChannelList><PTZChannel/>" + item + "</PTZChannelList>", c.code, c.check});
    }
    // The lambda fixes the position at 1, past the empty channel, and gives the list reader the
    // same shape as the lone one.
    RunAnyCases<_DVL_PTZ_CHANNEL>([](const char* t, _DVL_PTZ_CHANNEL* r) { return DVL_ParsePTZChannelList(t, 1, r); },
                                  listed);
}

// The record follows the same rule as Logging: an element left out stores the absent marker, here
// 0xFFFF, and an element without text keeps the caller's number. In the last case elevation is
// read as 0, azimuth stays 2 and the missing zoom becomes 0xFFFF. A status without Absolute still
// succeeds.
TEST(PtzStatus, IsReadInPlace) {
    struct Case {
        const char* name;
        const char* text;
        _DVL_PTZ_STATUS expected;  // the caller held {1, 2, 3}
    } const cases[] = {
        {"every value", "<PTZStatus><Absolute><elevation>45</elevation><azimuth>1800</azimuth><absoluteZoom>10"
                        "</absoluteZoom></Absolute></PTZStatus>", {45, 1800, 10}},
        {"without Absolute", "<PTZStatus/>", {0xFFFF, 0xFFFF, 0xFFFF}},
        {"an empty azimuth keeps the caller's", "<PTZStatus><Absolute><elevation>0</elevation><azimuth/></Absolute>"
                                                "</PTZStatus>", {0, 2, 0xFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _DVL_PTZ_STATUS status{1, 2, 3};
        EXPECT_EQ(DVL_ParsePTZStatus(c.text, &status), DVL_OK);
        // All three numbers are compared at once, so each expected record has to name the
        // untouched ones as well.
        EXPECT_TRUE(SameBytes(status, c.expected));
    }
}

TEST(PtzFamily, GoldenMakeUps) {
    // Speeds are passed in unsigned sixteen-bit fields but carry a sign, so the cast of -20 stores
    // 65516. The pair 32767 and 32768 lies on either side of the point where the sign changes. The
    // absent records use 0xFFFF in sixteen-bit fields and -1 in the wider ones. INT32_MIN and
    // INT32_MAX give the longest numbers a 32-bit field can produce.
    ExpectGoldens({
        {"PTZChannel.zeroed.xml", MakeUpOf(DVL_MakeUpPTZChannel, Zeroed<_DVL_PTZ_CHANNEL>())},
        {"PTZChannel.absent.xml", MakeUpOf(DVL_MakeUpPTZChannel, AbsentPtzChannel())},
        {"PTZChannel.full.xml", MakeUpOf(DVL_MakeUpPTZChannel, FullPtzChannel())},
        {"PTZChannelList.zeroed.xml", MakeUpOfItems(DVL_MakeUpPTZChannelList, std::vector{Zeroed<_DVL_PTZ_CHANNEL>()})},
        {"PTZChannelList.absent.xml", MakeUpOfItems(DVL_MakeUpPTZChannelList, std::vector<_DVL_PTZ_CHANNEL>{})},
        {"PTZChannelList.full.xml", MakeUpOfItems(DVL_MakeUpPTZChannelList, std::vector{FullPtzChannel(), AbsentPtzChannel()})},
        {"PTZData.continuous.zeroed.xml", MakeUpOf(DVL_MakeUpContinuousPTZData, _DVL_PTZ_CONTINUOUS{0, 0, 0, 0})},
        {"PTZData.continuous.absent.xml",
         MakeUpOf(DVL_MakeUpContinuousPTZData, _DVL_PTZ_CONTINUOUS{0xFFFF, 0xFFFF, 0xFFFF, 0})},
        // A pan of -20 is a move to the left at speed 20, not 65516.
        {"PTZData.continuous.full.xml",
         MakeUpOf(DVL_MakeUpContinuousPTZData, _DVL_PTZ_CONTINUOUS{static_cast<uint16_t>(-20), 32767, 32768, 0})},
        {"PTZData.momentary.zeroed.xml", MakeUpOf(DVL_MakeUpMomentaryPTZData, _DVL_PTZ_DATA{0, 0, 0, 0, 0})},
        {"PTZData.momentary.absent.xml", MakeUpOf(DVL_MakeUpMomentaryPTZData, _DVL_PTZ_DATA{0xFFFF, 0xFFFF, 0xFFFF, 0, -1})},
        {"PTZData.momentary.full.xml",
         MakeUpOf(DVL_MakeUpMomentaryPTZData, _DVL_PTZ_DATA{static_cast<uint16_t>(-20), 20, 65534, 0, INT32_MAX})},
        {"PTZData.relative.zeroed.xml", MakeUpOf(DVL_MakeUpRelativePTZData, _DVL_PTZ_POSITION{0, 0, 0, 0})},
        {"PTZData.relative.absent.xml", MakeUpOf(DVL_MakeUpRelativePTZData, _DVL_PTZ_POSITION{-1, -1, 0xFFFF, 0})},
        // A relative zoom of -20 zooms out by 20, as a speed does.
        {"PTZData.relative.full.xml",
         MakeUpOf(DVL_MakeUpRelativePTZData, _DVL_PTZ_POSITION{INT32_MIN, -5, static_cast<uint16_t>(-20), 0})},
        {"PTZData.digital.zeroed.xml", MakeUpOf(DVL_MakeUpDigitalPTZData, _DVL_PTZ_POSITION{0, 0, 0, 0})},
        {"PTZData.digital.absent.xml", MakeUpOf(DVL_MakeUpDigitalPTZData, _DVL_PTZ_POSITION{-1, -1, 0xFFFF, 0})},
        {"PTZData.digital.full.xml", MakeUpOf(DVL_MakeUpDigitalPTZData, _DVL_PTZ_POSITION{INT32_MIN, -5, 65534, 0})},
        {"PTZData.absolute.zeroed.xml", MakeUpOf(DVL_MakeUpAbsolutePTZData, _DVL_PTZ_ABSOLUTE{0, 0, 0, 0})},
        {"PTZData.absolute.absent.xml", MakeUpOf(DVL_MakeUpAbsolutePTZData, _DVL_PTZ_ABSOLUTE{0xFFFF, 0xFFFF, 0xFFFF, 0})},
        {"PTZData.absolute.full.xml", MakeUpOf(DVL_MakeUpAbsolutePTZData, _DVL_PTZ_ABSOLUTE{900, 35999, 65534, 0})},
    });
    char buffer[64];
    uint32_t length = 0;
    // A null array with a count above 0 is refused with the argument code. The list without
    // entries is a different matter and has its own golden document above.
    EXPECT_EQ(DVL_MakeUpPTZChannelList(nullptr, 2, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(PtzFamily, RoundTripsAndCorpus) {
    // The order matters below: position 0 can be read back and position 1 cannot.
    const std::vector<_DVL_PTZ_CHANNEL> channels = {FullPtzChannel(), AbsentPtzChannel()};
    const std::string made = Made(MakeUpOfItems(DVL_MakeUpPTZChannelList, channels));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumPTZChannelList(made.c_str(), &count), DVL_OK);
    // Counting looks at the entries without reading them, so the second channel is counted
    // although its own read fails.
    EXPECT_EQ(count, 2u);
    // Patterned so that a byte the reader forgets to set breaks the comparison.
    auto back = Patterned<_DVL_PTZ_CHANNEL>();
    ASSERT_EQ(DVL_ParsePTZChannelList(made.c_str(), 0, &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, channels[0]));
    // An absent enabled is left out, and the reader requires it.
    EXPECT_EQ(DVL_ParsePTZChannelList(made.c_str(), 1, &back), DVL_ERR_MISSING);

    auto channel = Zeroed<_DVL_PTZ_CHANNEL>();
    ASSERT_EQ(DVL_ParsePTZChannelList(ReadFile(DataPath("corpus/PTZChannelList/dome.xml")).c_str(), 0, &channel),
              DVL_OK);
    EXPECT_EQ(channel.panMaxSpeed, 360);
    EXPECT_EQ(Field(channel.defaultPresetID), "1");
    auto channelBack = Patterned<_DVL_PTZ_CHANNEL>();
    ASSERT_EQ(DVL_ParsePTZChannel(MakeUp(DVL_MakeUpPTZChannel, channel).c_str(), &channelBack), DVL_OK);
    // A value that dome.xml leaves out must return as the same marker after being written and read
    // again, or the bytes would differ.
    EXPECT_TRUE(SameBytes(channelBack, channel));
    // Cleared first because this reader works in place and may leave a field as it found it.
    _DVL_PTZ_STATUS status{};
    ASSERT_EQ(DVL_ParsePTZStatus(ReadFile(DataPath("corpus/PTZStatus/home.xml")).c_str(), &status), DVL_OK);
    EXPECT_EQ(status.azimuth, 1800);
}
