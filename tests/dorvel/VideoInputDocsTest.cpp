// VideoInputChannel reader, make-ups (buffer and file) and list; the lens
// documents FocusData, IrisData and LensStatus.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// The declaration of the buffer form has no space before its closing "?>", whereas the User
// make-up writes one. The expected texts are compared in full, so the two heads cannot be
// exchanged.
const std::string kTightHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const std::string kRoot = "<VideoInputChannel version=\"1.0\" xmlns=\"urn:psialliance-org\">\n";
// The two elements the reader insists on; without either it gives DVL_ERR_MISSING. Cases append
// their optional elements to this text.
const std::string kVideoInputRequired = "<id>1</id><inputPort>sensor0</inputPort>";

std::string VideoInputChannel(const std::string& body) {
    return Doc("VideoInputChannel", body);
}

// The process number in the name keeps test processes that run at the same time from writing over
// each other's files.
std::string VideoTempPath(const std::string& name) {
    return testing::TempDir() + "dorvel-video-" + std::to_string(getpid()) + "-" + name;
}

// Checks with EXPECT because gtest's ASSERT needs a function that returns void. After a failed
// read the test is marked as failed, but the caller still goes on with the record as it stands.
_DVL_VIDEO_INPUT_CHANNEL Read(const std::string& body) {
    auto channel = Zeroed<_DVL_VIDEO_INPUT_CHANNEL>();
    EXPECT_EQ(DVL_ParseVideoInputChannelWithBuffer(VideoInputChannel(body).c_str(), 0, &channel), DVL_OK);
    return channel;
}

// Fills the fields named here and leaves the rest of the caller's record alone. Modes such as
// white balance 3, focus 3 and filter type 2 are the last ones that have a word, since the next
// number up is left out by the make-up. Levels stop at 65534 and the upper exposure bound at -2,
// each one beside its absent value.
void FullVideoChannel(_DVL_VIDEO_INPUT_CHANNEL& r) {
    FillFull(r.id), FillFull(r.inputPort), FillFull(r.beginTime), FillFull(r.endTime);
    r.powerLineFrequencyMode = 1, r.whiteBalanceMode = 3, r.whiteBalanceLevel = 65534, r.exposureMode = 1;
    r.exposureTarget = 2147483647, r.exposureAutoMin = -2147483647 - 1, r.exposureAutoMax = -2;
    r.gainLevel = r.brightnessLevel = r.contrastLevel = r.sharpnessLevel = r.saturationLevel = r.hueLevel = 65534;
    r.gammaCorrectionEnabled = 1, r.gammaCorrectionLevel = 65534;
    r.irisMode = 2, r.focusMode = 3, r.dayNightFilterType = 2, r.switchScheduleEnabled = 1;
}

// The values the reader gives for missing elements: "NA" for times, -1 for the exposure numbers
// and 0xFFFF for switches, modes and levels. The "r" in id and inputPort only stands in for
// required text, and the reader test replaces it. A field added to the record needs a line here
// and in FullVideoChannel.
void AbsentVideoChannel(_DVL_VIDEO_INPUT_CHANNEL& r) {
    SetText(r.id, "r"), SetText(r.inputPort, "r"), SetText(r.beginTime, "NA"), SetText(r.endTime, "NA");
    r.powerLineFrequencyMode = r.whiteBalanceMode = r.whiteBalanceLevel = r.exposureMode = 0xFFFF;
    r.exposureTarget = r.exposureAutoMin = r.exposureAutoMax = -1;
    r.gainLevel = r.brightnessLevel = r.contrastLevel = r.sharpnessLevel = r.saturationLevel = r.hueLevel = 0xFFFF;
    r.gammaCorrectionEnabled = r.gammaCorrectionLevel = 0xFFFF;
    r.irisMode = r.focusMode = r.dayNightFilterType = r.switchScheduleEnabled = 0xFFFF;
}

}  // namespace

TEST(VideoInputFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("VideoInputChannel", DVL_ParseVideoInputChannelWithBuffer));
    ExpectListRules({"VideoInputChannelList", "VideoInputChannel", DVL_GetNumVideoInputChannels,
                     DVL_GetIDVideoInputChannels});
}

TEST(VideoInputChannel, ReaderCases) {
    RunCases<_DVL_VIDEO_INPUT_CHANNEL>(
        DVL_ParseVideoInputChannelWithBuffer,
        {
            {"required elements only", VideoInputChannel(kVideoInputRequired), DVL_OK,
             [](const _DVL_VIDEO_INPUT_CHANNEL& r) {
                 // Comparing the whole record also covers fields that no case names. The two texts
                 // must be set after AbsentVideoChannel, which would otherwise put "r" over them.
                 auto absent = Zeroed<_DVL_VIDEO_INPUT_CHANNEL>();
                 AbsentVideoChannel(absent);
                 SetText(absent.id, "1");
                 SetText(absent.inputPort, "sensor0");
                 EXPECT_TRUE(SameBytes(r, absent));
             }},
            {"without inputPort", VideoInputChannel("<id>1</id><powerLineFrequencyMode>60hz</powerLineFrequencyMode>"),
             DVL_ERR_MISSING, nullptr},
            {"without id", VideoInputChannel("<inputPort>sensor0</inputPort>"), DVL_ERR_MISSING, nullptr},
            {"a capital letter matches no word", VideoInputChannel(kVideoInputRequired + "<whiteBalanceMode>Auto</whiteBalanceMode>"),
             DVL_OK, [](const _DVL_VIDEO_INPUT_CHANNEL& r) { EXPECT_EQ(r.whiteBalanceMode, 0); }},
            {"exposure bounds without a target",
             VideoInputChannel(kVideoInputRequired + "<Exposure><exposureAutoMin>-20</exposureAutoMin></Exposure>"), DVL_OK,
             [](const _DVL_VIDEO_INPUT_CHANNEL& r) {
                 // Each exposure number is read by itself, so a bound is kept even when the target
                 // is missing. An element that says -1 cannot be told from a missing one.
                 EXPECT_EQ(r.exposureTarget, -1);
                 EXPECT_EQ(r.exposureAutoMin, -20);
                 EXPECT_EQ(r.exposureAutoMax, -1);
             }},
            {"signed exposure numbers saturate",
             VideoInputChannel(kVideoInputRequired + "<Exposure><exposureTarget>99999999999</exposureTarget>"
                                 "<exposureAutoMax>-99999999999</exposureAutoMax></Exposure>"),
             DVL_OK,
             [](const _DVL_VIDEO_INPUT_CHANNEL& r) {
                 // 99999999999 is beyond 32 bits and stops at the largest value instead of
                 // wrapping round; the negative one stops at the smallest.
                 EXPECT_EQ(r.exposureTarget, 2147483647);
                 EXPECT_EQ(r.exposureAutoMax, -2147483647 - 1);
             }},
            {"exposure elements directly under the root are not the block's",
             VideoInputChannel(kVideoInputRequired + "<exposureTarget>5</exposureTarget>"), DVL_OK,
             [](const _DVL_VIDEO_INPUT_CHANNEL& r) { EXPECT_EQ(r.exposureTarget, -1); }},
            {"the first lens only, and no off/on for its iris",
             VideoInputChannel(kVideoInputRequired + "<LensList><Lens><irisMode>off</irisMode></Lens><Lens><irisMode>auto</irisMode>"
                                 "<focusMode>auto</focusMode></Lens></LensList>"),
             DVL_OK,
             [](const _DVL_VIDEO_INPUT_CHANNEL& r) {
                 // "off" is no iris word, so the element counts as present but unknown and gives
                 // 0. The focus mode stands only in the second lens, which is not looked at, so it
                 // stays 0xFFFF and not the number for "auto".
                 EXPECT_EQ(r.irisMode, 0);
                 EXPECT_EQ(r.focusMode, 0xFFFF);
             }},
            {"a lens list without a lens", VideoInputChannel(kVideoInputRequired + "<LensList><Other/></LensList>"), DVL_OK,
             [](const _DVL_VIDEO_INPUT_CHANNEL& r) {
                 EXPECT_EQ(r.irisMode, 0xFFFF);
                 EXPECT_EQ(r.focusMode, 0xFFFF);
             }},
            {"a filter without its type",
             VideoInputChannel(kVideoInputRequired + "<DayNightFilter><beginTime>06:00</beginTime></DayNightFilter>"), DVL_OK,
             [](const _DVL_VIDEO_INPUT_CHANNEL& r) {
                 // The times are read whether or not the filter has a type. The make-up is
                 // stricter and drops the block without one, so such a record does not survive a
                 // round trip.
                 EXPECT_EQ(r.dayNightFilterType, 0xFFFF);
                 EXPECT_EQ(r.switchScheduleEnabled, 0xFFFF);
                 EXPECT_EQ(Field(r.beginTime), "06:00");
                 EXPECT_EQ(Field(r.endTime), "NA");
             }},
            {"gamma switch and level in the document's order",
             VideoInputChannel(kVideoInputRequired + "<gammaCorrectionLevel>7</gammaCorrectionLevel>"
                                 "<gammaCorrectionEnabled>1</gammaCorrectionEnabled>"),
             DVL_OK,
             [](const _DVL_VIDEO_INPUT_CHANNEL& r) {
                 // The level comes first in this text, and both are found: reading does not depend
                 // on the order of the elements.
                 EXPECT_EQ(r.gammaCorrectionEnabled, 1);
                 EXPECT_EQ(r.gammaCorrectionLevel, 7);
             }},
        });
}

// One field decides whether a block is written: the target for Exposure, the type for
// DayNightFilter. A lens mode that is not 0xFFFF brings the LensList. What else the record holds
// for a block is lost when that field is absent.
TEST(VideoInputChannel, BlocksAreWrittenByTheFieldThatCarriesThem) {
    // A lone exposure target brings its bounds along as -1.
    auto channel = Read(kVideoInputRequired + "<Exposure><exposureTarget>100</exposureTarget></Exposure>");
    EXPECT_EQ(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel),
              kTightHead + kRoot + "<id>1</id>\n<inputPort>sensor0</inputPort>\n<Exposure>\n"
                                   "<exposureTarget>100</exposureTarget>\n<exposureAutoMin>-1</exposureAutoMin>\n"
                                   "<exposureAutoMax>-1</exposureAutoMax>\n</Exposure>\n</VideoInputChannel>");
    // Bounds without a target are not written at all.
    channel = Read(kVideoInputRequired + "<Exposure><exposureAutoMin>3</exposureAutoMin></Exposure>");
    // The record does hold the 3, but reading this output again would give -1 for it.
    EXPECT_EQ(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel).find("Exposure"), std::string::npos);

    channel = Read(kVideoInputRequired + "<LensList><Lens><focusMode>auto</focusMode></Lens></LensList>");
    // The input had no lensModuleName, and it appears all the same: the make-up puts this fixed
    // text into every lens it writes here. The absent iris mode is left out.
    EXPECT_EQ(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel),
              kTightHead + kRoot + "<id>1</id>\n<inputPort>sensor0</inputPort>\n<LensList>\n<Lens>\n"
                                   "<lensModuleName>quenta</lensModuleName>\n<focusMode>auto</focusMode>\n</Lens>\n"
                                   "</LensList>\n</VideoInputChannel>");

    // Without its type the whole filter block goes, schedule and times too.
    channel = Read(kVideoInputRequired + "<DayNightFilter><switchScheduleEnabled>true</switchScheduleEnabled>"
                               "<beginTime>06:00</beginTime><endTime>18:00</endTime></DayNightFilter>");
    // The record still has the schedule switch and both times; only the output lacks them. The
    // next step builds on this same record, so it must not be read anew in between.
    EXPECT_EQ(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel),
              kTightHead + kRoot + "<id>1</id>\n<inputPort>sensor0</inputPort>\n</VideoInputChannel>");

    // Words outside their tables are left out; their blocks stay.
    channel.dayNightFilterType = 3;
    // 4 has no focus word, but it is not 0xFFFF either, so the lens block opens and holds only the
    // module name. Filter type 3 works the same way and brings back the schedule and times read
    // above. White balance has no block around it, so its 4 leaves no trace.
    channel.focusMode = 4;
    channel.whiteBalanceMode = 4;
    EXPECT_EQ(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel),
              kTightHead + kRoot + "<id>1</id>\n<inputPort>sensor0</inputPort>\n<LensList>\n<Lens>\n"
                                   "<lensModuleName>quenta</lensModuleName>\n</Lens>\n</LensList>\n<DayNightFilter>\n"
                                   "<switchScheduleEnabled>true</switchScheduleEnabled>\n<beginTime>06:00</beginTime>\n"
                                   "<endTime>18:00</endTime>\n</DayNightFilter>\n</VideoInputChannel>");
}

TEST(VideoInputFamily, GoldenMakeUps) {
    // One record passes through all three states, and each helper must overwrite what the one
    // before it set. The steps that follow need it to be full.
    auto channel = Zeroed<_DVL_VIDEO_INPUT_CHANNEL>();
    EXPECT_EQ(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel), Golden("VideoInputChannel.zeroed.xml"));
    AbsentVideoChannel(channel);
    EXPECT_EQ(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel), Golden("VideoInputChannel.absent.xml"));
    FullVideoChannel(channel);
    EXPECT_EQ(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel), Golden("VideoInputChannel.full.xml"));
    // The full record gives a long document for the capacity checks. It is captured by value, and
    // only the buffer arguments are left open for the helper.
    ExpectBoundedMakeUp([channel](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpVideoInputChannelToBuffer(channel, b, c, l);
    });

    // The file form differs in its declaration only.
    const std::string path = VideoTempPath("channel.xml");
    ASSERT_EQ(DVL_MakeUpVideoInputChannelToFile(channel, path.c_str()), DVL_OK);
    EXPECT_EQ(ReadFile(path), Golden("VideoInputChannel.file.xml"));
    // The file just written is read over a pattern, and all of the full record must return, with
    // no field excepted as the trigger's polarity is.
    auto back = Patterned<_DVL_VIDEO_INPUT_CHANNEL>();
    EXPECT_EQ(DVL_ParseVideoInputChannelWithFile(path.c_str(), &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, channel));
    // The checks since the file was written use EXPECT, so a mismatch does not skip this removal.
    std::remove(path.c_str());

    // Focus and iris make-ups take a bare number and no record. The ends of the signed range are
    // used, the lowest of which also has the longest text, 11 characters with its sign.
    EXPECT_EQ(Made([](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpVideoInputFocus(-2147483647 - 1, b, c, l); }),
              Golden("FocusData.xml"));
    EXPECT_EQ(Made([](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpVideoInputIris(2147483647, b, c, l); }),
              Golden("IrisData.xml"));
    ExpectBoundedMakeUp([](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpVideoInputFocus(12, b, c, l); });
    ExpectBoundedMakeUp([](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpVideoInputIris(12, b, c, l); });
}

TEST(VideoInputChannel, TheFileFormFailsWithItsOwnCodeAndLoadsOnlyWholeDocuments) {
    // This directory is never created, so the file cannot be opened in it. The stat call below
    // makes sure the make-up has not created it either.
    const std::string dir = VideoTempPath("no-such-dir");
    EXPECT_EQ(DVL_MakeUpVideoInputChannelToFile(Zeroed<_DVL_VIDEO_INPUT_CHANNEL>(), (dir + "/c.xml").c_str()),
              DVL_ERR_MISSING);
    struct stat st {};
    EXPECT_NE(stat(dir.c_str(), &st), 0);
    EXPECT_EQ(DVL_MakeUpVideoInputChannelToFile(Zeroed<_DVL_VIDEO_INPUT_CHANNEL>(), nullptr), DVL_ERR_ARGUMENT);

    // Both failed loads get this record, and the comparison at the end covers the two together:
    // neither may have stored anything.
    auto channel = Patterned<_DVL_VIDEO_INPUT_CHANNEL>();
    EXPECT_EQ(DVL_ParseVideoInputChannelWithFile((dir + "/c.xml").c_str(), &channel), DVL_ERR_FILE_LOAD);
    const std::string path = VideoTempPath("broken.xml");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Both required elements are there and complete, so the missing end tag is all that can make
    // the load fail. A reader that took elements as they came would have filled the record by
    // then.
    std::fputs("<VideoInputChannel><id>1</id><inputPort>p</inputPort>", file);  // never closed
    std::fclose(file);
    EXPECT_EQ(DVL_ParseVideoInputChannelWithFile(path.c_str(), &channel), DVL_ERR_FILE_LOAD);
    EXPECT_TRUE(SameBytes(channel, Patterned<_DVL_VIDEO_INPUT_CHANNEL>()));
    std::remove(path.c_str());
}

TEST(LensStatus, PositionsAreWrittenInPlaceAsTheyAreRead) {
    // One call and what must be left after it. An expected 5 means that the value was not touched,
    // so no case uses 5 as a real position that is to be stored.
    struct Case {
        const char* name;
        const char* text;
        int32_t code;
        int32_t focus;  // both held 5 before the call
        int32_t iris;
    } const cases[] = {
        {"both", "<LensStatus><Absolute><absoluteFocus>300</absoluteFocus><absoluteIris>-4</absoluteIris></Absolute>"
                 "</LensStatus>",
         DVL_OK, 300, -4},
        {"no iris: the focus is already written",
         "<LensStatus><Absolute><absoluteFocus>300</absoluteFocus></Absolute></LensStatus>", DVL_ERR_MISSING, 300, 5},
        {"no focus", "<LensStatus><Absolute><absoluteIris>2</absoluteIris></Absolute></LensStatus>",
         DVL_ERR_MISSING, 5, 5},
        {"empty elements leave the values",
         "<LensStatus><Absolute><absoluteFocus/><absoluteIris></absoluteIris></Absolute></LensStatus>", DVL_OK, 5, 5},
        {"no Absolute", "<LensStatus><absoluteFocus>1</absoluteFocus></LensStatus>", DVL_ERR_MISSING, 5, 5},
        {"no root", "<Lens><Absolute><absoluteFocus>1</absoluteFocus></Absolute></Lens>", DVL_ERR_ROOT, 5, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case; otherwise the 300 stored by the first would pass for a result in
        // the next. The cases also fix the order of work: focus is stored before iris is looked
        // for, so a missing iris leaves 300 and 5, while a missing focus ends the call and the
        // iris of 2 is never stored.
        int32_t focus = 5;
        int32_t iris = 5;
        EXPECT_EQ(DVL_ParseVideoInputLens(c.text, &focus, &iris), c.code);
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(iris, c.iris);
    }
    int32_t value = 0;
    // The text is the complete one from the first case, so only the null pointer can cause the
    // error. Each of the two is tried in turn.
    EXPECT_EQ(DVL_ParseVideoInputLens(cases[0].text, nullptr, &value), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_ParseVideoInputLens(cases[0].text, &value, nullptr), DVL_ERR_ARGUMENT);
}

// Two stored channels go through reader, make-up and reader again, then single values are checked
// through the file reader, so both ways in are covered.
TEST(VideoInputFamily, CorpusDocumentsReadAndRoundTrip) {
    for (const char* file : {"corpus/VideoInputChannel/day-night.xml", "corpus/VideoInputChannel/fixed-lens.xml"}) {
        SCOPED_TRACE(file);
        auto channel = Zeroed<_DVL_VIDEO_INPUT_CHANNEL>();
        ASSERT_EQ(DVL_ParseVideoInputChannelWithBuffer(ReadFile(DataPath(file)).c_str(), 0, &channel), DVL_OK);
        // Begins with other bytes than channel did, so a field the reader forgets shows as a
        // difference.
        auto back = Patterned<_DVL_VIDEO_INPUT_CHANNEL>();
        ASSERT_EQ(DVL_ParseVideoInputChannelWithBuffer(MakeUp(DVL_MakeUpVideoInputChannelToBuffer, channel).c_str(),
                                                       0, &back),
                  DVL_OK);
        EXPECT_TRUE(SameBytes(back, channel));
    }
    auto channel = Zeroed<_DVL_VIDEO_INPUT_CHANNEL>();
    ASSERT_EQ(DVL_ParseVideoInputChannelWithFile(DataPath("corpus/VideoInputChannel/day-night.xml").c_str(), &channel),
              DVL_OK);
    EXPECT_EQ(channel.exposureAutoMax, 33333);
    EXPECT_EQ(channel.focusMode, 2);
    EXPECT_EQ(Field(channel.endTime), "19:15:00");
    // Reads into the record that still holds the day-night document. The absent values checked
    // next must therefore come from the reader, which has to reset what this document lacks.
    ASSERT_EQ(DVL_ParseVideoInputChannelWithFile(DataPath("corpus/VideoInputChannel/fixed-lens.xml").c_str(),
                                                 &channel),
              DVL_OK);
    EXPECT_EQ(channel.exposureAutoMin, -1);
    EXPECT_EQ(channel.irisMode, 0xFFFF);
    EXPECT_EQ(Field(channel.beginTime), "NA");

    const auto list = ReadFile(DataPath("corpus/VideoInputChannelList/two-inputs.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumVideoInputChannels(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    char id[20];
    // Index 1 is the second input. The id array starts without a value, so a failed call must end
    // the test here.
    ASSERT_EQ(DVL_GetIDVideoInputChannels(list.c_str(), 1, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "2");

    int32_t focus = 0;
    int32_t iris = 0;
    // The same reader as in the LensStatus cases, now on a stored document. Both expected
    // positions differ from the starting zeros, and the iris is negative, so its sign has to be
    // kept.
    ASSERT_EQ(DVL_ParseVideoInputLens(ReadFile(DataPath("corpus/LensStatus/positions.xml")).c_str(), &focus, &iris),
              DVL_OK);
    EXPECT_EQ(focus, 3120);
    EXPECT_EQ(iris, -14);
}
