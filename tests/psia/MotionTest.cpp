// Motion detection against the simulated camera: the first detection, the
// region count bounded by its regionCount, and what the settings write sends.
#include "PsiaTestSupport.h"

#include <cstring>

using namespace psiatest;

namespace {

const std::string kMotion = "/PSIA/Custom/MotionDetection";

// The count is expressed by the number of region entries, not by an element of its own. Entries
// carry just an id, numbered from 1, so a count of 2 lists regions 1 and 2.
std::string MotionDoc(const std::string& id, size_t regionCount)
{
    std::string text = "<MotionDetection><id>" + id +
                       "</id><enabled>true</enabled><samplingInterval>5</samplingInterval>"
                       "<startTriggerTime>1</startTriggerTime><endTriggerTime>2</endTriggerTime>"
                       "<MotionDetectionRegionList>";
    for (size_t i = 0; i < regionCount; ++i)
        text += "<MotionDetectionRegion><id>" + std::to_string(i + 1) + "</id></MotionDetectionRegion>";
    return text + "</MotionDetectionRegionList></MotionDetection>";
}

// A complete region with a single coordinate pair, which is why readers of it expect sensitivity
// 50 and a coordinateCount of 1.
std::string MotionRegionDoc(const std::string& id)
{
    return "<MotionDetectionRegion><id>" + id +
           "</id><enabled>true</enabled><sensitivityLevel>50</sensitivityLevel>"
           "<detectionThreshold>10</detectionThreshold><RegionCoordinatesList>"
           "<RegionCoordinates><positionX>1</positionX><positionY>2</positionY></RegionCoordinates>"
           "</RegionCoordinatesList></MotionDetectionRegion>";
}

// The detections 2 and 10; 10, first as text, has `regionCount` in its
// document and `listed` regions in its region list.
class Motion : public CameraFixture {
protected:
    // Detection 2 is listed ahead of 10, so taking the first entry or the lowest number picks the
    // wrong one; as text "10" sorts before "2". The two counts are separate so that a detection
    // and its region list can disagree. Calling it again replaces the documents at the same paths.
    void ServeMotion(size_t regionCount, size_t listed)
    {
        cam.Store(kMotion, "<MotionDetectionList>" + MotionDoc("2", 0) + MotionDoc("10", regionCount) +
                               "</MotionDetectionList>");
        cam.Store(kMotion + "/2", MotionDoc("2", 0));
        cam.Store(kMotion + "/10", MotionDoc("10", regionCount));
        std::string list = "<MotionDetectionRegionList>";
        for (size_t i = 1; i <= listed; ++i) {
            list += MotionRegionDoc(std::to_string(i));
            // Each region is stored under its own path as well as in the list, because the library
            // may fetch either.
            cam.Store(regions + "/" + std::to_string(i), MotionRegionDoc(std::to_string(i)));
        }
        cam.Store(regions, list + "</MotionDetectionRegionList>");
    }

    const std::string regions = kMotion + "/10/regions";
};


TEST_F(Motion, EveryOperationActsOnTheDetectionFirstAsText)
{
    ServeMotion(2, 2);
    ST_VARKEL_MOTION_INFO info{};
    ASSERT_EQ(VARKEL_GetMotionInfo(handle, &info), VARKEL_SUCCESS);
    EXPECT_STREQ(info.id, "10");
    EXPECT_EQ(+info.regionCount, 2);
    EXPECT_EQ(+info.samplingInterval, 5u);
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_GetMotionRegionCount(handle), 2);
    // The count is obtained from the region list of detection 10, and that list is the first thing
    // requested.
    EXPECT_EQ(Requests("GET").front().target, regions);
    ST_VARKEL_MOTION_REGION_INFO region{};
    ASSERT_EQ(VARKEL_GetMotionRegionInfo(handle, 2, &region), VARKEL_SUCCESS);
    EXPECT_EQ(+region.sensitivityLevel, 50);
    EXPECT_EQ(+region.coordinateCount, 1);
}

TEST_F(Motion, TheRegionCountIsBoundedByTheDetectionsOwnCount)
{
    struct Case {
        size_t regionCount, listed;
        int32_t expected;
    };
    // The result is the smaller of the two numbers: 4 listed but 2 allowed gives 2, 6 allowed but
    // 4 listed gives 4, and 0 allowed gives 0 even with 3 listed.
    for (const Case c : {Case{2, 4, 2}, Case{6, 4, 4}, Case{0, 3, 0}}) {
        SCOPED_TRACE(c.regionCount);
        ServeMotion(c.regionCount, c.listed);
        ST_VARKEL_MOTION_INFO info{};
        // All rounds share one handle, so the detection is read again first to pick up this
        // round's count.
        ASSERT_EQ(VARKEL_GetMotionInfo(handle, &info), VARKEL_SUCCESS);
        EXPECT_EQ(VARKEL_GetMotionRegionCount(handle), c.expected);
    }
}

TEST_F(Motion, AnAddedRegionIsReadWithoutARequest)
{
    ServeMotion(1, 1);
    cam.SetPutStatus(0);
    ST_VARKEL_MOTION_REGION_INFO region{};
    Set(region.id, "5");
    region.enabled = 1;
    region.sensitivityLevel = 9;
    region.coordinateCount = 1;
    region.coordinates[15] = {33, 44};  // the whole block is kept whatever the count
    ASSERT_EQ(VARKEL_AddMotionRegionInfo(handle, region), VARKEL_SUCCESS);
    EXPECT_EQ(Only("PUT").target, regions + "/5");
    cam.ClearRequests();
    ST_VARKEL_MOTION_REGION_INFO read{};
    // The number passed is the region's id, not its position: 5 finds the added region although
    // the camera listed only region 1.
    ASSERT_EQ(VARKEL_GetMotionRegionInfo(handle, 5, &read), VARKEL_SUCCESS);
    // Compares every byte, so coordinate 15 must come back even though coordinateCount is 1. Both
    // records start zeroed, which keeps the untouched bytes equal.
    EXPECT_EQ(std::memcmp(&read, &region, sizeof(region)), 0);
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(Motion, DeletingARegionNotHeldSendsNothing)
{
    ServeMotion(2, 2);
    // Counting loads the region list into the handle; the deletes below are checked against those
    // held regions, so 9 is refused without a request.
    EXPECT_EQ(VARKEL_GetMotionRegionCount(handle), 2);
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_DeleteMotionRegionInfo(handle, 9), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(RequestCount(), 0u);
    ASSERT_EQ(VARKEL_DeleteMotionRegionInfo(handle, 2), VARKEL_SUCCESS);
    EXPECT_EQ(Only("DELETE").target, regions + "/2");
    // The successful delete also dropped region 2 from the held ones, so repeating it is refused
    // just like an unknown id.
    EXPECT_EQ(VARKEL_DeleteMotionRegionInfo(handle, 2), VARKEL_NOT_SUPPORTED);
}

TEST_F(Motion, SettingsGoWithTheHeldRegionsAndNoMore)
{
    struct Case {
        size_t regions;
        // What the caller puts into the record, which may differ from what is held: with 2 regions
        // and a claim of 6, the document still carries exactly 2.
        uint16_t callerCount;
    };
    for (const Case c : {Case{0, 0}, Case{2, 2}, Case{2, 6}}) {
        SCOPED_TRACE(c.callerCount);
        ServeMotion(c.regions, c.regions);
        ST_VARKEL_MOTION_INFO info{};
        ASSERT_EQ(VARKEL_GetMotionInfo(handle, &info), VARKEL_SUCCESS);
        info.regionCount = c.callerCount;
        info.samplingInterval = 8;
        cam.ClearRequests();
        ASSERT_EQ(VARKEL_SetMotionInfo(handle, info), VARKEL_SUCCESS);
        const RecordedRequest put = Only("PUT");
        EXPECT_EQ(put.target, kMotion + "/10");
        Xml body(put.body);
        ASSERT_TRUE(body.Ok()) << put.body;
        EXPECT_EQ(body.Text("samplingInterval"), "8");
        EXPECT_EQ(body.Children("MotionDetectionRegionList", "MotionDetectionRegion").size(), c.regions);
    }
}

TEST_F(Motion, SettingsAreNotSentFromAPartialRegionList)
{
    ServeMotion(2, 2);
    // The list still names region 1, but its own document is now missing, so the regions can't be
    // completed. The detection itself remains readable, and only the settings write has to fail.
    cam.Route("GET", regions + "/1", Reply{404});
    ST_VARKEL_MOTION_INFO info{};
    ASSERT_EQ(VARKEL_GetMotionInfo(handle, &info), VARKEL_SUCCESS);
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_SetMotionInfo(handle, info), VARKEL_FAILED_PARSING_RESPONSE);
    EXPECT_TRUE(Requests("PUT").empty()) << "the camera's region 1 would be lost";
}

TEST_F(Motion, ARecordOfAnotherDetectionLeavesTheFirstOneAsItWas)
{
    ServeMotion(2, 2);
    // Gives detection 2 an empty region list, so a write naming it can find that it has no
    // regions.
    cam.Store(kMotion + "/2/regions", "<MotionDetectionRegionList></MotionDetectionRegionList>");
    ST_VARKEL_MOTION_INFO info{};
    ASSERT_EQ(VARKEL_GetMotionInfo(handle, &info), VARKEL_SUCCESS);
    Set(info.id, "2");
    // A zero count sent for detection 2 must not become the bound for detection 10, which would
    // turn the final count into 0.
    info.regionCount = 0;
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetMotionInfo(handle, info), VARKEL_SUCCESS);
    EXPECT_EQ(Only("PUT").target, kMotion + "/2");
    // Detection 10 keeps its own regionCount of 2.
    EXPECT_EQ(VARKEL_GetMotionRegionCount(handle), 2);
}

// The settings write carries the regions of the detection it names: here
// detection 2 has one region of its own (7) and 10, the first, has two.
TEST_F(Motion, SettingsOfAnotherDetectionGoWithThatDetectionsRegions)
{
    ServeMotion(2, 2);
    // These replace what ServeMotion stored for detection 2, so they have to come after it.
    cam.Store(kMotion + "/2", MotionDoc("2", 1));
    cam.Store(kMotion, "<MotionDetectionList>" + MotionDoc("2", 1) + MotionDoc("10", 2) + "</MotionDetectionList>");
    cam.Store(kMotion + "/2/regions", "<MotionDetectionRegionList>" + MotionRegionDoc("7") + "</MotionDetectionRegionList>");
    cam.Store(kMotion + "/2/regions/7", MotionRegionDoc("7"));
    ST_VARKEL_MOTION_INFO info{};
    ASSERT_EQ(VARKEL_GetMotionInfo(handle, &info), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_GetMotionRegionCount(handle), 2);   // the first detection's regions are held

    struct Case {
        const char* id;
        std::vector<std::string> regionIds;
    };
    // Goes from the other detection to the first one and then to 99, which the camera doesn't
    // list: that write is still sent, with no regions at all.
    for (const Case& c : {Case{"2", {"7"}}, Case{"10", {"1", "2"}}, Case{"99", {}}}) {
        SCOPED_TRACE(c.id);
        Set(info.id, c.id);
        // Matches none of the expected sizes 1, 2 and 0, so the caller's count can't be what
        // decides how many regions go out.
        info.regionCount = 4;
        cam.ClearRequests();
        ASSERT_EQ(VARKEL_SetMotionInfo(handle, info), VARKEL_SUCCESS);
        const RecordedRequest put = Only("PUT");
        EXPECT_EQ(put.target, kMotion + "/" + c.id);
        Xml body(put.body);
        ASSERT_TRUE(body.Ok()) << put.body;
        std::vector<std::string> sent;
        for (const auto& region : body.Children("MotionDetectionRegionList", "MotionDetectionRegion"))
            sent.push_back(body.Text("id", region).value_or("?"));
        EXPECT_EQ(sent, c.regionIds);
    }
}

TEST_F(Motion, NoDetectionListed)
{
    cam.Store(kMotion, "<MotionDetectionList></MotionDetectionList>");
    ST_VARKEL_MOTION_INFO info{};
    ST_VARKEL_MOTION_REGION_INFO region{};
    // Gives the region a usable id, so the refusal below comes from the empty detection list and
    // not from a blank record.
    Set(region.id, "1");
    EXPECT_EQ(VARKEL_GetMotionInfo(handle, &info), VARKEL_NOT_SUPPORTED);
    // The count has no error code here: without a detection it is simply 0, while the other calls
    // return VARKEL_NOT_SUPPORTED.
    EXPECT_EQ(VARKEL_GetMotionRegionCount(handle), 0);
    EXPECT_EQ(VARKEL_SetMotionRegionInfo(handle, region), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(VARKEL_SetMotionInfo(handle, info), VARKEL_NOT_SUPPORTED);
    EXPECT_TRUE(Requests("PUT").empty());
}

} // namespace
