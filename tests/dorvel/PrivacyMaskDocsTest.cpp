// PrivacyMask switch, PrivacyMaskRegion reader, the three make-ups and the
// region list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Corner i lies at (i, -i), so a value read back tells which corner it came from, and swapped axes
// would show in the sign. MaskCorners(2) gives (0, 0) and (1, -1), and a count of 0 gives an empty
// string.
std::string MaskCorners(int count, int from = 0) {
    std::string out;
    for (int i = from; i < from + count; ++i) {
        out += "<RegionCoordinates><positionX>" + std::to_string(i) + "</positionX><positionY>" +
               std::to_string(-i) + "</positionY></RegionCoordinates>";
    }
    return out;
}

std::string MaskRegion(const std::string& body) {
    return Doc("PrivacyMaskRegion", body);
}

// Builds a complete region with the given number of corners and hands the text to the overload
// above. MaskRegion(0) also lands here, because an int matches exactly while the string overload
// would need a conversion.
std::string MaskRegion(int corners) {
    return MaskRegion("<id>1</id><enabled>true</enabled><RegionCoordinatesList>" + MaskCorners(corners) +
                  "</RegionCoordinatesList>");
}

// Fills all 16 corners with different extreme values. Corner 0 is (-2147483648, 2147483647) and
// corner 15 is (-2147483633, 2147483632), so a dropped, repeated or reordered corner changes the
// output.
_DVL_PRIVACY_MASK_REGION FullMaskRegion() {
    auto r = Zeroed<_DVL_PRIVACY_MASK_REGION>();
    FillFull(r.id);
    r.enabled = 1;
    r.coordinateCount = 16;
    for (int i = 0; i < 16; ++i) {
        // The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int as
        // a literal. Evaluation runs from left to right, so adding i moves away from the limit and
        // cannot overflow.
        r.coordinates[i].positionX = -2147483647 - 1 + i;
        r.coordinates[i].positionY = 2147483647 - i;
    }
    return r;
}

// coordinateCount stays 0, so the region has no corners. The reader demands at least one, which
// makes this record fit for golden make-ups and not for round trips.
_DVL_PRIVACY_MASK_REGION AbsentMaskRegion() {
    auto r = Zeroed<_DVL_PRIVACY_MASK_REGION>();
    SetText(r.id, "r");
    r.enabled = 0xFFFF;
    return r;
}

// The vector is copied into the callable, so the pointer taken from it at call time stays valid
// even when the regions came from a temporary list. An empty vector passes a count of 0, which the
// make-up accepts whatever its data pointer is.
MakeUpCall Mask(uint16_t enabled, const std::vector<_DVL_PRIVACY_MASK_REGION>& regions) {
    return [enabled, regions](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpPrivacyMask(enabled, regions.data(), static_cast<uint32_t>(regions.size()), b, c, l);
    };
}

// Keeps its own copy of the regions for the same reason as Mask, but makes up the list document,
// which has no switch.
MakeUpCall MaskRegionList(const std::vector<_DVL_PRIVACY_MASK_REGION>& regions) {
    return [regions](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpPrivacyMaskRegionList(regions.data(), static_cast<uint32_t>(regions.size()), b, c, l);
    };
}

MakeUpCall Single(const _DVL_PRIVACY_MASK_REGION& region) {
    return [region](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpPrivacyMaskRegion(region, b, c, l); };
}

}  // namespace

TEST(PrivacyMaskFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("PrivacyMaskRegion", DVL_ParsePrivacyMaskRegion));
    // PrivacyMask is read into a bare 16-bit switch instead of a record, so the size is that of
    // uint16_t and a small adapter casts the untyped result pointer and supplies the index.
    ExpectNoRootRule({"PrivacyMask", sizeof(uint16_t), [](const char* t, void* r) {
                          return DVL_ParsePrivacyMask(t, 0, static_cast<uint16_t*>(r));
                      }});
    ExpectListRules({"PrivacyMaskRegionList", "PrivacyMaskRegion", DVL_GetNumPrivacyMaskRegionList,
                     DVL_GetIDPrivacyMaskRegionList});
}

TEST(PrivacyMask, TheSwitchIsWrittenInPlaceOnlyForABooleanWord) {
    struct Case {
        const char* name;
        std::string text;
        int32_t code;
        // 7 is neither of the boolean results 0 and 1 nor the absent value 0xFFFF, so a switch
        // still at 7 was clearly not written.
        uint16_t after;  // the switch held 7 before the call
    } const cases[] = {
        {"false", Doc("PrivacyMask", "<enabled>false</enabled>"), DVL_OK, 0},
        {"1", Doc("PrivacyMask", "<enabled>1</enabled>"), DVL_OK, 1},
        {"no boolean word", Doc("PrivacyMask", "<enabled>yes</enabled>"), DVL_OK, 7},
        {"no text", Doc("PrivacyMask", "<enabled></enabled>"), DVL_OK, 7},
        {"regions are not looked at",
         Doc("PrivacyMask", "<enabled>true</enabled><PrivacyMaskRegionList><PrivacyMaskRegion/>"
                            "</PrivacyMaskRegionList>"),
         DVL_OK, 1},
        {"missing", Doc("PrivacyMask", "<PrivacyMaskRegionList/>"), DVL_ERR_MISSING, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, otherwise a value left by the previous case could pass for an
        // untouched switch. Callers need a start value too: for "yes" or an empty element the
        // reader returns DVL_OK and leaves the switch as it was.
        uint16_t enabled = 7;
        EXPECT_EQ(DVL_ParsePrivacyMask(c.text.c_str(), 0, &enabled), c.code);
        EXPECT_EQ(enabled, c.after);
    }
    // The document is one that reads without error in the loop, so the argument error can only
    // come from the null result pointer.
    EXPECT_EQ(DVL_ParsePrivacyMask(cases[0].text.c_str(), 0, nullptr), DVL_ERR_ARGUMENT);
}

TEST(PrivacyMaskRegion, ReaderCases) {
    RunCases<_DVL_PRIVACY_MASK_REGION>(
        DVL_ParsePrivacyMaskRegion,
        {
            {"one corner", MaskRegion(1), DVL_OK,
             [](const _DVL_PRIVACY_MASK_REGION& r) {
                 EXPECT_EQ(Field(r.id), "1");
                 EXPECT_EQ(r.enabled, 1);
                 EXPECT_EQ(r.coordinateCount, 1);
                 EXPECT_EQ(r.coordinates[0].positionX, 0);
                 EXPECT_EQ(r.coordinates[1].positionX, 0);  // nothing of the document past the count
             }},
            {"twenty corners keep sixteen", MaskRegion(20), DVL_OK,
             [](const _DVL_PRIVACY_MASK_REGION& r) {
                 // Corners 16 to 19 are dropped and the call still succeeds. This differs from the
                 // notification lists, whose counts are reported without a cap.
                 EXPECT_EQ(r.coordinateCount, 16);
                 // The last corner kept is the sixteenth of the document, (15, -15), so the reader
                 // keeps the first corners and not the last ones.
                 EXPECT_EQ(r.coordinates[15].positionX, 15);
                 EXPECT_EQ(r.coordinates[15].positionY, -15);
             }},
            {"a broken corner past the sixteenth is never read",
             MaskRegion("<id>1</id><enabled>1</enabled><RegionCoordinatesList>" + MaskCorners(16) +
                    "<RegionCoordinates/></RegionCoordinatesList>"),
             DVL_OK, [](const _DVL_PRIVACY_MASK_REGION& r) { EXPECT_EQ(r.coordinateCount, 16); }},
            {"positions saturate",
             MaskRegion("<id>1</id><enabled>1</enabled><RegionCoordinatesList><RegionCoordinates><positionX>"
                    "99999999999</positionX><positionY>-99999999999</positionY></RegionCoordinates>"
                    "</RegionCoordinatesList>"),
             DVL_OK,
             [](const _DVL_PRIVACY_MASK_REGION& r) {
                 // 99999999999 does not fit in 32 bits. The reader clamps it to the nearest limit
                 // and does not wrap around or report an error, and the negative value is clamped
                 // the same way at the lower end.
                 EXPECT_EQ(r.coordinates[0].positionX, 2147483647);
                 EXPECT_EQ(r.coordinates[0].positionY, -2147483647 - 1);
             }},
            {"a list without corners", MaskRegion(0), DVL_ERR_MISSING, nullptr},
            {"no list", MaskRegion("<id>1</id><enabled>true</enabled>"), DVL_ERR_MISSING, nullptr},
            {"a corner without positionY",
             MaskRegion("<id>1</id><enabled>1</enabled><RegionCoordinatesList>" + MaskCorners(2) +
                    "<RegionCoordinates><positionX>4</positionX></RegionCoordinates></RegionCoordinatesList>"),
             DVL_ERR_MISSING, nullptr},
            {"without enabled", MaskRegion("<id>1</id><RegionCoordinatesList>" + MaskCorners(1) + "</RegionCoordinatesList>"),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(PrivacyMaskFamily, GoldenMakeUps) {
    // The callable is stored in the table because the entries go through three different make-up
    // functions, and the loop can then treat them alike.
    const struct {
        const char* file;
        MakeUpCall makeUp;
    } goldens[] = {
        {"PrivacyMaskRegion.zeroed.xml", Single(Zeroed<_DVL_PRIVACY_MASK_REGION>())},
        {"PrivacyMaskRegion.absent.xml", Single(AbsentMaskRegion())},
        {"PrivacyMaskRegion.full.xml", Single(FullMaskRegion())},
        {"PrivacyMask.zeroed.xml", Mask(0, {Zeroed<_DVL_PRIVACY_MASK_REGION>()})},
        {"PrivacyMask.absent.xml", Mask(0xFFFF, {})},
        {"PrivacyMask.full.xml", Mask(1, {FullMaskRegion(), FullMaskRegion()})},
        {"PrivacyMaskRegionList.zeroed.xml", MaskRegionList({Zeroed<_DVL_PRIVACY_MASK_REGION>()})},
        {"PrivacyMaskRegionList.absent.xml", MaskRegionList({})},
        {"PrivacyMaskRegionList.full.xml", MaskRegionList({FullMaskRegion(), FullMaskRegion()})},
    };
    for (const auto& g : goldens) {
        SCOPED_TRACE(g.file);
        EXPECT_EQ(Made(g.makeUp), Golden(g.file));
        ExpectBoundedMakeUp(g.makeUp);
    }
    uint32_t length = 0;
    char buffer[512];
    // With a count of 1 a null region array is refused, in both functions that take an array. A
    // count of 0 is fine, as the absent entries of the table show.
    EXPECT_EQ(DVL_MakeUpPrivacyMask(1, nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpPrivacyMaskRegionList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(PrivacyMaskRegion, ACountPastTheArrayWritesSixteenCorners) {
    auto region = FullMaskRegion();
    // Sets the count far above the 16 corners the array holds. Comparing with the text of the
    // unchanged region shows that the make-up stops at 16 and that the excess count leaves no
    // trace in the output.
    region.coordinateCount = 0xFFFF;
    EXPECT_EQ(MakeUp(DVL_MakeUpPrivacyMaskRegion, region), MakeUp(DVL_MakeUpPrivacyMaskRegion, FullMaskRegion()));
}

TEST(PrivacyMask, TheSwitchAloneWithoutRegions) {
    // The expected text is spelled out to show that, without regions, the list element is still
    // written as an opening and a closing tag and not left out.
    EXPECT_EQ(Made(Mask(1, {})), kHead + "<PrivacyMask version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
                                         "<enabled>true</enabled>\n<PrivacyMaskRegionList>\n"
                                         "</PrivacyMaskRegionList>\n</PrivacyMask>\n");
}

TEST(PrivacyMaskFamily, CorpusDocumentsReadAndRoundTrip) {
    const auto mask = ReadFile(DataPath("corpus/PrivacyMask/two-regions.xml"));
    // Starts at 0xFFFF so that the 1 expected below has to come from the document, since the
    // reader may return DVL_OK without writing the switch.
    uint16_t enabled = 0xFFFF;
    ASSERT_EQ(DVL_ParsePrivacyMask(mask.c_str(), 0, &enabled), DVL_OK);
    EXPECT_EQ(enabled, 1);

    const auto list = ReadFile(DataPath("corpus/PrivacyMaskRegionList/two-regions.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumPrivacyMaskRegionList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    char id[142];  // the size the video input area gives
    // The index counts from zero, so 1 asks for the second region, whose id is "2".
    ASSERT_EQ(DVL_GetIDPrivacyMaskRegionList(list.c_str(), 1, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "2");

    auto region = Zeroed<_DVL_PRIVACY_MASK_REGION>();
    ASSERT_EQ(DVL_ParsePrivacyMaskRegion(ReadFile(DataPath("corpus/PrivacyMaskRegion/window.xml")).c_str(), 0, &region),
              DVL_OK);
    EXPECT_EQ(region.coordinateCount, 4);
    EXPECT_EQ(region.coordinates[2].positionY, 300);
    // The document has four corners, and the copy is read over a pattern. For the records to
    // match, corners 4 to 15 must be set by the reader and not left as they were.
    auto back = Patterned<_DVL_PRIVACY_MASK_REGION>();
    ASSERT_EQ(DVL_ParsePrivacyMaskRegion(MakeUp(DVL_MakeUpPrivacyMaskRegion, region).c_str(), 0, &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, region));

    // The switch document made up from the regions reads back the same.
    const std::string made = Made(Mask(enabled, {region, region}));
    // Puts the switch back to 7 after the document has been made, so the 1 below proves that this
    // read wrote it and is not left over from the first one.
    enabled = 7;
    ASSERT_EQ(DVL_ParsePrivacyMask(made.c_str(), 0, &enabled), DVL_OK);
    EXPECT_EQ(enabled, 1);
}
