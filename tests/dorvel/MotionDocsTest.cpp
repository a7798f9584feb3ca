// MotionDetection and MotionDetectionRegion: readers, lists, make-ups,
// golden documents and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

using Detection = _DVL_MOTION_DETECTION;
using Region = _DVL_MOTION_DETECTION_REGION;

// A region without corners. It goes into the make-up goldens and not into a round trip, since the
// reader answers DVL_ERR_MISSING for an empty corner list.
Region ZeroRegion() {
    auto r = Zeroed<Region>();
    r.coordinateCount = 0;
    return r;
}

// Here maskEnabled carries 0xFFFF, the mark the reader leaves when the element is missing. One
// corner is counted, at 0/0, because the reader refuses a region without corners and this record
// must also survive the round trip test.
Region AbsentRegion() {
    auto r = Zeroed<Region>();
    SetText(r.id, "r");
    r.enabled = 1, r.maskEnabled = 0xFFFF, r.coordinateCount = 1;
    return r;
}

// Fills the corner array to its 16 entries and takes numbers near the ends of their ranges. The
// two levels stay below 0xFFFF, the value that marks absence in other fields.
Region FullRegion() {
    auto r = Zeroed<Region>();
    FillFull(r.id);
    r.enabled = 1, r.maskEnabled = 1, r.sensitivityLevel = 65534, r.detectionThreshold = 65533;
    r.coordinateCount = 16;
    // Each corner gets its own pair, so a swapped or repeated corner changes the result: corner 0
    // is -50/2147483647 and corner 15 is 1450/2147483632.
    for (int i = 0; i < 16; ++i) r.coordinates[i] = {i * 100 - 50, 2147483647 - i};
    return r;
}

// Optional fields hold the marks the reader uses for missing elements: 0xFFFF for the enumerated
// words, -1 for sizes, granularities and resolutions. The sampling interval, the trigger times and
// the region count stay 0.
Detection AbsentDetection() {
    auto d = Zeroed<Detection>();
    SetText(d.id, "r");
    d.enabled = 1, d.directionSensitivity = 0xFFFF, d.regionType = 0xFFFF;
    d.minObjectSize = d.maxObjectSize = -1;
    d.rowGranularity = d.columnGranularity = d.minHorizontalResolution = d.minVerticalResolution = -1;
    return d;
}

// Sets both the Grid and the ROI numbers, so both groups have values to write. The regionCount of
// 2 matches the two regions that MotionGoldens passes along with this record.
Detection FullDetection() {
    auto d = Zeroed<Detection>();
    FillFull(d.id);
    // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit an
    // int, so a plain negated literal would have a wider type.
    d.enabled = 1, d.regionCount = 2, d.samplingInterval = 2147483647, d.startTriggerTime = -2147483647 - 1;
    d.endTriggerTime = 1000, d.directionSensitivity = 3, d.regionType = 1, d.minObjectSize = 25;
    d.maxObjectSize = 4000, d.rowGranularity = 12, d.columnGranularity = 16, d.minHorizontalResolution = 8;
    d.minVerticalResolution = 6;
    return d;
}

// Binds a detection and its regions into a call that still lacks buffer, capacity and length. The
// record holds just a region count; the regions themselves travel beside it as an array.
MakeUpCall Detect(const Detection& d, const std::vector<Region>& regions) {
    // Both are captured by value: callers pass temporaries such as {ZeroRegion()}, which are gone
    // by the time the call is run.
    return [d, regions](char* b, uint32_t c, uint32_t* l) {
        // The array size comes from the vector and not from d.regionCount, so a test can make the
        // two disagree. The smaller one decides: 0 counted and 1 given writes none, 5 counted and
        // 2 given writes 2.
        return DVL_MakeUpMotionDetection(d, regions.data(), static_cast<uint32_t>(regions.size()), b, c, l);
    };
}

// Keeps a copy of the region, so a test may change its own record afterwards without changing what
// this call writes.
MakeUpCall One(const Region& r) {
    return [r](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpMotionDetecRegion(r, b, c, l); };
}

// Unlike Detect, there is no record with a count of its own here, so the vector's size alone says
// how many regions are offered.
MakeUpCall MotionRegionList(const std::vector<Region>& regions) {
    return [regions](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpMotionDetectRegionList(regions.data(), static_cast<uint32_t>(regions.size()), b, c, l);
    };
}

// Pairs each golden file name with the call whose output it is compared to. The zeroed, absent and
// full forms are given for the detection, the single region and the region list.
std::vector<GoldenDoc> MotionGoldens() {
    return {
        // A zeroed record counts no regions: the one given is not written.
        {"MotionDetection.zeroed.xml", Detect(Zeroed<Detection>(), {ZeroRegion()})},
        {"MotionDetection.absent.xml", Detect(AbsentDetection(), {})},
        {"MotionDetection.full.xml", Detect(FullDetection(), {FullRegion(), AbsentRegion()})},
        {"MotionDetectionRegion.zeroed.xml", One(ZeroRegion())},
        {"MotionDetectionRegion.absent.xml", One(AbsentRegion())},
        {"MotionDetectionRegion.full.xml", One(FullRegion())},
        {"MotionDetectionRegionList.zeroed.xml", MotionRegionList({ZeroRegion()})},
        {"MotionDetectionRegionList.absent.xml", MotionRegionList({})},
        {"MotionDetectionRegionList.full.xml", MotionRegionList({FullRegion(), AbsentRegion()})},
    };
}

// The elements a detection needs besides its region list. They are kept apart from the list so
// that one reader case can leave the list out and expect DVL_ERR_MISSING.
const std::string kMotionRequired = "<id>1</id><enabled>true</enabled><samplingInterval>2</samplingInterval>"
                                    "<startTriggerTime>500</startTriggerTime><endTriggerTime>1500</endTriggerTime>";

// Puts the body between the required elements and the region list. The list is written even for 0
// regions, because the reader refuses a detection without it but accepts an empty one.
std::string DetectionDoc(const std::string& body, int regions = 0) {
    std::string items;
    // The items carry an id and nothing else. That is enough here, since the detection reader
    // counts them without applying the region reader's demand for corners: 3 gives the ids 0, 1
    // and 2 and a regionCount of 3.
    for (int i = 0; i < regions; ++i) items += "<MotionDetectionRegion><id>" + std::to_string(i) + "</id></MotionDetectionRegion>";
    return Doc("MotionDetection", kMotionRequired + body + "<MotionDetectionRegionList>" + items + "</MotionDetectionRegionList>");
}

// Builds a list of n corners, with corner i at i/-i. The position can be told from the value, so a
// test sees which corners were kept, and the negative half checks the sign.
std::string MotionCorners(int n) {
    std::string corners;
    for (int i = 0; i < n; ++i) {
        corners += "<RegionCoordinates><positionX>" + std::to_string(i) + "</positionX><positionY>" +
                   std::to_string(-i) + "</positionY></RegionCoordinates>";
    }
    return "<RegionCoordinatesList>" + corners + "</RegionCoordinatesList>";
}

// Supplies the id, the switch and both levels, and leaves the corner list to the body. A case can
// therefore drop or damage the corners while the rest stays complete.
std::string RegionDoc(const std::string& body) {
    return Doc("MotionDetectionRegion", "<id>r1</id><enabled>1</enabled>" + body +
                                            "<sensitivityLevel>60</sensitivityLevel><detectionThreshold>30"
                                            "</detectionThreshold>");
}

}  // namespace

TEST(MotionFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("MotionDetection", DVL_ParseMotionDetection));
    ExpectNoRootRule(Reads("MotionDetectionRegion", DVL_ParseMotionDetectRegion));
}

TEST(MotionFamily, ListsAreCountedAndNamed) {
    ExpectListRules({"MotionDetectionList", "MotionDetection", DVL_GetNumMotionDetectionList,
                     DVL_GetIDMotionDetectionList});
    // The region list has no count of its own: its ids are walked alone.
    const std::string regions = "<MotionDetectionRegionList><MotionDetectionRegion><id>a</id></MotionDetectionRegion>"
                                "<MotionDetectionRegion/></MotionDetectionRegionList>";
    // The buffer starts with other text, so finding "a" in it below proves that the call wrote the
    // id.
    char id[8] = "keep";
    EXPECT_EQ(DVL_GetIDMotionDetectRegionList(regions.c_str(), 0, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "a");
    // The second item exists but has no id, which gives a different code from an index past the
    // end, as the next check shows.
    EXPECT_EQ(DVL_GetIDMotionDetectRegionList(regions.c_str(), 1, id, sizeof id), DVL_ERR_NO_ID);
    // Indexes start at 0, so with two items index 2 is the first one outside the list.
    EXPECT_EQ(DVL_GetIDMotionDetectRegionList(regions.c_str(), 2, id, sizeof id), DVL_ERR_MISSING);
    // The root must be the region list itself; the list of detections, though of the same family,
    // is refused as a wrong root.
    EXPECT_EQ(DVL_GetIDMotionDetectRegionList("<MotionDetectionList/>", 0, id, sizeof id), DVL_ERR_ROOT);
}

// Each case gives a text, the expected code and a check of the record. Cases that expect an error
// pass nullptr in place of the check.
TEST(MotionDetection, ReaderCases) {
    RunCases<Detection>(
        DVL_ParseMotionDetection,
        {
            {"grid without ROI",
             DetectionDoc("<directionSensitivity>up-down</directionSensitivity><regionType>grid</regionType>"
                       "<minObjectSize>25</minObjectSize><Grid><rowGranularity>12</rowGranularity>"
                       "<columnGranularity>16</columnGranularity></Grid>",
                       3),
             DVL_OK,
             [](const Detection& r) {
                 EXPECT_EQ(Field(r.id), "1");
                 EXPECT_EQ(r.enabled, 1);
                 EXPECT_EQ(r.samplingInterval, 2);
                 EXPECT_EQ(r.endTriggerTime, 1500);
                 // The word becomes a number: up-down reads as 2. The value 0 is left-right, as
                 // the round trip test shows when it writes the word back.
                 EXPECT_EQ(r.directionSensitivity, 2);
                 EXPECT_EQ(r.regionType, 0);
                 EXPECT_EQ(r.minObjectSize, 25);
                 // The document gives minObjectSize without maxObjectSize: each is optional by
                 // itself, and the missing one reads as -1.
                 EXPECT_EQ(r.maxObjectSize, -1);
                 EXPECT_EQ(r.rowGranularity, 12);
                 EXPECT_EQ(r.columnGranularity, 16);
                 // With no ROI group both resolutions are marked absent. A group that is present
                 // must be complete, which the later Grid and ROI cases check.
                 EXPECT_EQ(r.minHorizontalResolution, -1);
                 EXPECT_EQ(r.minVerticalResolution, -1);
                 EXPECT_EQ(r.regionCount, 3);
             }},
            {"unknown words read as absent, empty ones as 0",
             DetectionDoc("<directionSensitivity>diagonal</directionSensitivity><regionType>ROI</regionType>"),
             DVL_OK,
             [](const Detection& r) {
                 EXPECT_EQ(r.directionSensitivity, 0xFFFF);
                 // The words are matched by case: "ROI" is unknown here, while the round trip test
                 // uses "roi" as a valid word.
                 EXPECT_EQ(r.regionType, 0xFFFF);
             }},
            {"empty words", DetectionDoc("<directionSensitivity/><regionType></regionType>"), DVL_OK,
             [](const Detection& r) {
                 // An element without text gives 0, the same number as left-right, and for
                 // regionType the same as grid. Once read, the two can no longer be told apart.
                 EXPECT_EQ(r.directionSensitivity, 0);
                 EXPECT_EQ(r.regionType, 0);
             }},
            {"an absent regionType", DetectionDoc(""), DVL_OK,
             [](const Detection& r) {
                 // A missing element gives 0xFFFF, whereas the empty element in the case before
                 // gave 0.
                 EXPECT_EQ(r.regionType, 0xFFFF);
                 EXPECT_EQ(r.regionCount, 0);
             }},
            {"a switch word of no boolean reads 0", Doc("MotionDetection", "<id>1</id><enabled>on</enabled>"
                                                                           "<samplingInterval/><startTriggerTime/>"
                                                                           "<endTriggerTime/><MotionDetectionRegionList/>"),
             DVL_OK, [](const Detection& r) { EXPECT_EQ(r.enabled, 0); }},
            {"a Grid needs both granularities", DetectionDoc("<Grid><rowGranularity>4</rowGranularity></Grid>"),
             DVL_ERR_MISSING, nullptr},
            {"an ROI needs both resolutions", DetectionDoc("<ROI><minVerticalResolution>4</minVerticalResolution></ROI>"),
             DVL_ERR_MISSING, nullptr},
            {"without the region list", Doc("MotionDetection", kMotionRequired), DVL_ERR_MISSING, nullptr},
            {"without startTriggerTime",
             Doc("MotionDetection", "<id>1</id><enabled>1</enabled><samplingInterval>1</samplingInterval>"
                                    "<endTriggerTime>1</endTriggerTime><MotionDetectionRegionList/>"),
             DVL_ERR_MISSING, nullptr},
        });
}

// Checks how corners are counted and capped and which elements a region cannot do without. The
// bodies vary while RegionDoc keeps the other required elements in place.
TEST(MotionDetectionRegion, ReaderCases) {
    std::string seventeen;
    RunCases<Region>(
        DVL_ParseMotionDetectRegion,
        {
            {"four corners", RegionDoc("<maskEnabled>false</maskEnabled>" + MotionCorners(4)), DVL_OK,
             [](const Region& r) {
                 EXPECT_EQ(Field(r.id), "r1");
                 EXPECT_EQ(r.enabled, 1);
                 EXPECT_EQ(r.maskEnabled, 0);
                 EXPECT_EQ(r.sensitivityLevel, 60);
                 EXPECT_EQ(r.detectionThreshold, 30);
                 EXPECT_EQ(r.coordinateCount, 4);
                 // Index 3 is the last of the four corners, so this also shows that they are
                 // stored in document order.
                 EXPECT_EQ(r.coordinates[3].positionX, 3);
                 EXPECT_EQ(r.coordinates[3].positionY, -3);
                 // The slot after the last corner read holds 0. Unused slots need a fixed value
                 // because the round trips compare whole records byte by byte.
                 EXPECT_EQ(r.coordinates[4].positionX, 0);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"seventeen corners keep sixteen", RegionDoc(MotionCorners(17)), DVL_OK,
             [](const Region& r) {
                 // A corner too many is no error: the seventeenth is dropped and the call still
                 // returns DVL_OK.
                 EXPECT_EQ(r.coordinateCount, 16);
                 // The first sixteen corners stay, so the last slot holds corner 15 and not corner
                 // 16.
                 EXPECT_EQ(r.coordinates[15].positionX, 15);
                 EXPECT_EQ(r.maskEnabled, 0xFFFF);
             }},
            {"a mask word of no boolean reads 0", RegionDoc("<maskEnabled>yes</maskEnabled>" + MotionCorners(1)), DVL_OK,
             [](const Region& r) { EXPECT_EQ(r.maskEnabled, 0); }},
            {"an empty corner list", RegionDoc("<RegionCoordinatesList/>"), DVL_ERR_MISSING, nullptr},
            {"no corner list", RegionDoc(""), DVL_ERR_MISSING, nullptr},
            {"a corner without positionY",
             RegionDoc("<RegionCoordinatesList><RegionCoordinates><positionX>1</positionX></RegionCoordinates>"
                       "</RegionCoordinatesList>"),
             DVL_ERR_MISSING, nullptr},
            {"without detectionThreshold",
             Doc("MotionDetectionRegion", "<id>1</id><enabled>1</enabled><sensitivityLevel>1</sensitivityLevel>" +
                                              MotionCorners(1)),
             DVL_ERR_MISSING, nullptr},
        });
}

TEST(MotionFamily, GoldenMakeUps) {
    ExpectGoldens(MotionGoldens());
}

TEST(MotionFamily, CountsNeverReachPastTheArrays) {
    // The record counts 5 regions, the caller gives 2: 2 are written.
    auto d = FullDetection();
    // Now the record claims more regions than the array passed with it contains.
    d.regionCount = 5;
    const std::string made = Made(Detect(d, {FullRegion(), AbsentRegion()}));
    auto back = Zeroed<Detection>();
    ASSERT_EQ(DVL_ParseMotionDetection(made.c_str(), 0, &back), DVL_OK);
    EXPECT_EQ(back.regionCount, 2);
    // A region that claims 40 corners writes its 16.
    auto r = FullRegion();
    // The claim exceeds the 16 entries of the array in the record, so trusting it would read past
    // the end.
    r.coordinateCount = 40;
    auto region = Zeroed<Region>();
    ASSERT_EQ(DVL_ParseMotionDetectRegion(Made(One(r)).c_str(), 0, &region), DVL_OK);
    EXPECT_EQ(region.coordinateCount, 16);
    char buffer[256];
    uint32_t length = 0;
    // The record counts 5 regions and the caller announces 5 as well, so a null array cannot be
    // taken for an empty one and is refused.
    EXPECT_EQ(DVL_MakeUpMotionDetection(d, nullptr, 5, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpMotionDetectRegionList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    // The detection list make-up is published but makes nothing.
    length = 77;
    // Length and buffer get values that stand out, so the checks below can tell an untouched
    // output from one set to zero or to an empty text.
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(DVL_MakeUpMotionDetectionList(&d, 1, buffer, sizeof buffer, &length), DVL_OK);
    EXPECT_EQ(length, 77u);
    EXPECT_EQ(buffer[0], '#');
}

TEST(MotionFamily, RoundTripsAndTheirAsymmetries) {
    // Grid without ROI comes back so; the words come back as read.
    auto first = Zeroed<Detection>();
    // The direction is empty and reads as 0. That is why the document made from this record
    // carries the word left-right, although the input had no word.
    ASSERT_EQ(DVL_ParseMotionDetection(DetectionDoc("<directionSensitivity/><regionType>roi</regionType><ROI>"
                                                 "<minHorizontalResolution>8</minHorizontalResolution>"
                                                 "<minVerticalResolution>6</minVerticalResolution></ROI>")
                                           .c_str(),
                                       0, &first),
              DVL_OK);
    std::string made = Made(Detect(first, {}));
    // Both granularities are absent in the record, so the make-up leaves out the whole Grid group
    // instead of writing it with -1 in it.
    EXPECT_EQ(made.find("<Grid>"), std::string::npos);
    EXPECT_NE(made.find(" <directionSensitivity>left-right</directionSensitivity>\n"), std::string::npos);
    // The target starts with a filler pattern and not with zeros. The byte comparison can succeed
    // only if the reader sets every byte that differs from the pattern, unused and reserved ones
    // included.
    auto second = Patterned<Detection>();
    ASSERT_EQ(DVL_ParseMotionDetection(made.c_str(), 0, &second), DVL_OK);
    EXPECT_TRUE(SameBytes(first, second));

    // An unknown direction reads as absent and is left out; an absent
    // regionType is left out too and reads back absent.
    ASSERT_EQ(DVL_ParseMotionDetection(DetectionDoc("<directionSensitivity>x</directionSensitivity>").c_str(), 0, &first),
              DVL_OK);
    made = Made(Detect(first, {}));
    // The search is for the bare name, so it would find an opening, closing or empty element
    // alike.
    EXPECT_EQ(made.find("directionSensitivity"), std::string::npos);
    EXPECT_EQ(made.find("regionType"), std::string::npos);
    // The second record still holds the result of the earlier read; the comparison also shows that
    // nothing of it is left behind.
    ASSERT_EQ(DVL_ParseMotionDetection(made.c_str(), 0, &second), DVL_OK);
    EXPECT_TRUE(SameBytes(first, second));

    // Regions made up in the detection and alone read back whole; a
    // 20-character id comes back whole.
    std::vector<Region> regions = {FullRegion(), AbsentRegion()};
    SetText(regions[1].id, "01234567890123456789");
    // A mask of 0 is a real value, unlike the 0xFFFF that AbsentRegion sets, so this region covers
    // a mask that is switched off.
    regions[1].maskEnabled = 0;
    for (const Region& region : regions) {
        auto back = Patterned<Region>();
        // The made text is a temporary that lives until the end of the full expression, so the
        // pointer stays valid for the whole read.
        ASSERT_EQ(DVL_ParseMotionDetectRegion(Made(One(region)).c_str(), 0, &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, region));
    }
    const std::string list = Made(MotionRegionList(regions));
    // Leaves room for the 20 characters of the id and its terminating null.
    char id[24];
    ASSERT_EQ(DVL_GetIDMotionDetectRegionList(list.c_str(), 1, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "01234567890123456789");
}

TEST(MotionFamily, CorpusDocumentsReadAndRoundTrip) {
    const std::string list = ReadFile(DataPath("corpus/MotionDetectionList/one-grid.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumMotionDetectionList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 1u);
    auto detection = Zeroed<Detection>();
    ASSERT_EQ(DVL_ParseMotionDetection(ReadFile(DataPath("corpus/MotionDetection/grid.xml")).c_str(), 0, &detection),
              DVL_OK);
    // The count must agree with the two region files read below. With fewer regions the make-up
    // would write a smaller count and the final comparison would fail.
    EXPECT_EQ(detection.regionCount, 2);
    EXPECT_EQ(detection.rowGranularity, 15);
    std::vector<Region> regions;
    // The order matters: the door becomes regions[0], whose four corners are checked after the
    // loop, and both are passed in this order to the detection make-up.
    for (const char* file : {"corpus/MotionDetectionRegion/door.xml", "corpus/MotionDetectionRegion/window.xml"}) {
        SCOPED_TRACE(file);
        auto region = Zeroed<Region>();
        ASSERT_EQ(DVL_ParseMotionDetectRegion(ReadFile(DataPath(file)).c_str(), 0, &region), DVL_OK);
        auto back = Patterned<Region>();
        ASSERT_EQ(DVL_ParseMotionDetectRegion(Made(One(region)).c_str(), 0, &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, region));
        regions.push_back(region);
    }
    EXPECT_EQ(regions[0].coordinateCount, 4);
    const std::string made = Made(Detect(detection, regions));
    auto back = Patterned<Detection>();
    ASSERT_EQ(DVL_ParseMotionDetection(made.c_str(), 0, &back), DVL_OK);
    // Compares the count and the detection's own fields. The regions are not part of this record,
    // which is why each was compared by itself in the loop.
    EXPECT_TRUE(SameBytes(back, detection));
    const std::string regionList = ReadFile(DataPath("corpus/MotionDetectionRegionList/door-and-window.xml"));
    char id[24];
    ASSERT_EQ(DVL_GetIDMotionDetectRegionList(regionList.c_str(), 1, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "2");
}
