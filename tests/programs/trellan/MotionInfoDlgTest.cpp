// Trellan's motion dialog against the simulated camera's motion detection:
// the detector's write, absent fields, the corners of a region and the ids
// of added regions.
#include "CMotionInfoDlg.h"
#include "TrellanSettingsFixture.h"

#include <QComboBox>
#include <QLabel>

using namespace trellantest;

namespace {

// Path of the list of detectors. The served detector has id 1, so its own document and the target
// of its write are at this path followed by "/1".
const std::string kMotion = "/PSIA/Custom/MotionDetection";
// Built from kMotion, which must stay defined above it, because globals within one file are
// initialised in the order they are written.
const std::string kRegions = kMotion + "/1/regions";

// Used for the served documents and for the expected ones. Joined corners match a body only when
// they follow each other directly and in the same order, so one comparison covers values, order
// and completeness.
std::string Corner(int x, int y)
{
    return "<RegionCoordinates><positionX>" + std::to_string(x) + "</positionX><positionY>" + std::to_string(y) +
           "</positionY></RegionCoordinates>";
}

// Button 1020 writes the detector, 1021 the selected region, 1290 adds a region and 1291 deletes
// one. Requests are cleared before such a press so that Writes() holds only what it sent.
class MotionDialog : public TrellanDialog {
protected:
    // A grid detector without object sizes, and regions 0.. with
    // `counts[i]` corners each.
    void Serve(std::vector<int> counts)
    {
        std::string list;
        for (size_t i = 0; i < counts.size(); ++i) {
            const std::string id = std::to_string(i);
            std::string corners;
            // Corner c is (10c, 10c + 1): corner 0 is (0, 1), corner 3 is (30, 31) and corner 5 is
            // (50, 51). No number occurs twice within a region, so swapped axes or corners are
            // noticed.
            for (int c = 0; c < counts[i]; ++c)
                corners += Corner(10 * c, 10 * c + 1);
            const std::string doc = "<MotionDetectionRegion><id>" + id +
                                    "</id><enabled>true</enabled><sensitivityLevel>50</sensitivityLevel>"
                                    "<detectionThreshold>10</detectionThreshold><RegionCoordinatesList>" +
                                    corners + "</RegionCoordinatesList></MotionDetectionRegion>";
            list += doc;
            cam.Store(kRegions + "/" + id, doc);
        }
        cam.Store(kRegions, "<MotionDetectionRegionList>" + list + "</MotionDetectionRegionList>");
        // The regions are repeated inside the detector with the same text as in their own
        // documents, so both ways of reading them give the same regions.
        const std::string motion = "<MotionDetection><id>1</id><enabled>false</enabled>"
                                   "<samplingInterval>5</samplingInterval><startTriggerTime>100</startTriggerTime>"
                                   "<endTriggerTime>200</endTriggerTime>"
                                   "<directionSensitivity>up-down</directionSensitivity>"
                                   "<regionType>grid</regionType><Grid><rowGranularity>8</rowGranularity>"
                                   "<columnGranularity>6</columnGranularity></Grid>"
                                   "<MotionDetectionRegionList>" + list + "</MotionDetectionRegionList>"
                                   "</MotionDetection>";
        cam.Store(kMotion, "<MotionDetectionList>" + motion + "</MotionDetectionList>");
        cam.Store(kMotion + "/1", motion);
    }
};

TEST_F(MotionDialog, TheDetectorIsShownAndWrittenWithoutItsAbsentFields)
{
    Serve({4});
    CMotionInfoDlg dlg;
    EXPECT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(Text(&dlg, 1325), "5");
    // Place 2 is the served "up-down"; the test later chooses place 3, which is expected to be
    // sent as "down-up".
    EXPECT_EQ(Find<QComboBox>(&dlg, 275)->currentIndex(), 2);
    EXPECT_FALSE(Enabled(&dlg, 1328)) << "no object size reported";
    EXPECT_EQ(Text(&dlg, 1328), "");
    EXPECT_TRUE(Enabled(&dlg, 1066));
    EXPECT_FALSE(Enabled(&dlg, 1068)) << "grid: no ROI resolution";
    EXPECT_TRUE(Enabled(&dlg, 1021)) << "detector off: the region buttons work";
    EXPECT_EQ(Find<QLabel>(&dlg, 1523)->text(), "0 x 0") << "no stream capability served";

    Type(&dlg, 1325, "7");
    // This edit is greyed because the camera reported no object size. The 55 must not reach the
    // camera, and the check below looks for the bare name "ObjectSize" so that it finds any
    // element containing it.
    Type(&dlg, 1328, "55");
    Find<QCheckBox>(&dlg, 1015)->setChecked(true);
    Choose(&dlg, 275, 3);
    cam.ClearRequests();
    Press(&dlg, 1020);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].method + " " + writes[0].target, "PUT " + kMotion + "/1");
    for (const char* element : {"<enabled>true</enabled>", "<samplingInterval>7</samplingInterval>",
                                "<directionSensitivity>down-up</directionSensitivity>",
                                "<rowGranularity>8</rowGranularity>"})
        EXPECT_TRUE(Holds(writes[0].body, element)) << element << "\n" << writes[0].body;
    EXPECT_FALSE(Holds(writes[0].body, "ObjectSize")) << writes[0].body;
    EXPECT_EQ(Find<QLabel>(&dlg, 1523)->text(), "0 x 0");
}

TEST_F(MotionDialog, ARegionOfSixCornersShowsAndWritesFourAndAddTakesId2)
{
    // There are edits for four corners only. Corner 3, the last one shown, is (30, 31), while
    // corners 4 and 5 exist in the record alone.
    Serve({6, 4});
    CMotionInfoDlg dlg;
    ASSERT_EQ(Find<QComboBox>(&dlg, 1515)->count(), 2);
    EXPECT_EQ(Text(&dlg, 1521), "30");
    EXPECT_EQ(Text(&dlg, 1072), "31");
    // 1070 is the region's sensitivity, served as 50. It only happens to equal the x of corner 5.
    EXPECT_EQ(Text(&dlg, 1070), "50");
    // 1516 is the x of corner 0, so (0, 1) becomes (5, 1). The write must still carry all six
    // corners; sending just the four shown would cut the region's shape.
    Type(&dlg, 1516, "5");
    Type(&dlg, 1330, "20");
    cam.ClearRequests();
    Press(&dlg, 1021);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].method + " " + writes[0].target, "PUT " + kRegions + "/0");
    EXPECT_TRUE(Holds(writes[0].body, Corner(5, 1) + Corner(10, 11) + Corner(20, 21) + Corner(30, 31) +
                                          Corner(40, 41) + Corner(50, 51)))
        << writes[0].body;
    EXPECT_TRUE(Holds(writes[0].body, "<detectionThreshold>20</detectionThreshold>")) << writes[0].body;

    cam.ClearRequests();
    // Regions 0 and 1 exist, so the new one gets id 2. It is a copy of region 0 with all its
    // corners; region 1 has four and could not supply (50, 51).
    Press(&dlg, 1290);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(Holds(writes[0].body, "<id>2</id>")) << writes[0].body;
    EXPECT_TRUE(Holds(writes[0].body, Corner(50, 51))) << "region 0's six corners\n" << writes[0].body;
}

TEST_F(MotionDialog, DeleteNamesTheSelectedRegionByItsPlace)
{
    Serve({4, 4});
    CMotionInfoDlg dlg;
    // The choice is a place in the combo. The served ids run from 0, so place 1 is also region 1
    // in the expected path.
    Choose(&dlg, 1515, 1);
    cam.ClearRequests();
    Press(&dlg, 1291);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].method + " " + writes[0].target, "DELETE " + kRegions + "/1");
}

TEST_F(MotionDialog, WithoutRegionsAddSendsRegionZeroWithoutCorners)
{
    Serve({});
    CMotionInfoDlg dlg;
    EXPECT_EQ(Find<QComboBox>(&dlg, 1515)->count(), 0);
    cam.ClearRequests();
    Press(&dlg, 1290);
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].target, kRegions + "/0");
    EXPECT_TRUE(Holds(writes[0].body, "<id>0</id>")) << writes[0].body;
    // The closing bracket is part of the search, so an enclosing RegionCoordinatesList does not
    // count as a corner.
    EXPECT_FALSE(Holds(writes[0].body, "<RegionCoordinates>")) << writes[0].body;
}

TEST_F(MotionDialog, TheCornerEditsAreLabelledByAxisAndPair)
{
    Serve({4});
    CMotionInfoDlg dlg;
    // The control numbers do not follow the order of the corners: after 1520 for x 2 come 1071 for
    // y 2, 1521 for x 3 and 1072 for y 3. Take an edit's number from this table and do not count
    // on from 1516.
    const std::vector<std::pair<int, QString>> labels = {{1516, "x 0"}, {1517, "y 0"}, {1518, "x 1"}, {1519, "y 1"},
                                                         {1520, "x 2"}, {1071, "y 2"}, {1521, "x 3"}, {1072, "y 3"}};
    for (const auto& [id, label] : labels)
        EXPECT_EQ(LabelBeside(&dlg, id), label) << id;
}

// Every number edit of both groups, typed as users type: a letter after
// the digits is dropped, no digits give 0, and a number its field cannot
// hold (32 bits unsigned for the detector, 16 for the levels, 32 signed for
// the corners) is refused with the prompt and nothing is sent.
TEST_F(MotionDialog, TypedNumbersAreReadByTheirDigitsAndRefusedWhenTheyDoNotFit)
{
    Serve({4});
    CMotionInfoDlg dlg;
    // Each row names an edit, the button whose write carries it (1020 for the detector, 1021 for
    // the region) and a number its field cannot hold. For the corners, the first occurrence in the
    // write is corner 0.
    struct Edit {
        int id;
        int button;
        const char* element;   // its first occurrence in the write
        const char* overflow;
        const char* prompt;
    };
    const char* const unsigned32 = "Trellan: Enter an integer between 0 and 4294967295.";
    const char* const word = "Trellan: Enter an integer between 0 and 65535.";
    const char* const signed32 = "Trellan: Enter an integer between -2147483648 and 2147483647.";
    // Most overflow values lie just past a limit, such as 65536 for 16 bits or -1 for an unsigned
    // field. The twenty nines exceed 64 bits as well, so reading into a wider integer first would
    // not be enough to refuse them.
    const Edit edits[] = {
        {1325, 1020, "samplingInterval", "4294967296", unsigned32},
        {1326, 1020, "startTriggerTime", "-1", unsigned32},
        {1327, 1020, "endTriggerTime", "99999999999999999999", unsigned32},
        {1066, 1020, "rowGranularity", "4294967296", unsigned32},
        {1067, 1020, "columnGranularity", "4294967296", unsigned32},
        {1070, 1021, "sensitivityLevel", "65536", word},
        {1330, 1021, "detectionThreshold", "70000", word},
        {1516, 1021, "positionX", "2147483648", signed32},
        {1517, 1021, "positionY", "-2147483649", signed32},
    };
    // One dialog serves all rows, so what a row leaves in its edit is still there when the next
    // row presses the same button.
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.element);
        ASSERT_TRUE(Enabled(&dlg, e.id));
        EXPECT_EQ(SentAfterTyping(&dlg, e.id, "587x", e.button, e.element), "587");
        EXPECT_EQ(SentAfterTyping(&dlg, e.id, " 12 ms", e.button, e.element), "12");
        EXPECT_EQ(SentAfterTyping(&dlg, e.id, "nan", e.button, e.element), "0");
        // Here the expected result is the prompt's text instead of a sent value.
        EXPECT_EQ(SentAfterTyping(&dlg, e.id, e.overflow, e.button, e.element), e.prompt);
        // A number that fits comes last. It shows that the edit works again after a refusal, and
        // it removes the overflowing text, which would otherwise make the next row's write fail on
        // this edit.
        EXPECT_EQ(SentAfterTyping(&dlg, e.id, "7", e.button, e.element), "7");
    }
}
} // namespace

