// Trellan's privacy mask dialog against the simulated camera's mask: the
// corners it shows and writes, the id of an added region, and Modify on an
// empty region list.
#include "CPrivacyMaskInfoDlg.h"
#include "TrellanSettingsFixture.h"

#include <QComboBox>
#include <QLabel>

using namespace trellantest;

namespace {

// The tests store a mask switch and its regions, build the dialog on them, and compare the
// controls and the recorded writes with corner values that can be computed from their index. 1021
// writes the switch and then the chosen region, while 1290 adds a region. The documents must be
// stored before the dialog is built, since it has read them when its constructor returns. The
// request log is cleared before each press whose requests are examined.
const std::string kMask = "/PSIA/System/Video/inputs/channels/1/privacyMask";

// Corner i lies at (10i, 10i + 1), so corner 3 is (30, 31) and a misplaced or swapped value shows
// at once. A count of zero gives an empty list element.
std::string Corners(int count)
{
    std::string text = "<RegionCoordinatesList>";
    for (int i = 0; i < count; ++i)
        text += "<RegionCoordinates><positionX>" + std::to_string(10 * i) + "</positionX><positionY>" +
                std::to_string(10 * i + 1) + "</positionY></RegionCoordinates>";
    return text + "</RegionCoordinatesList>";
}

class MaskDialog : public TrellanDialog {
protected:
    MaskDialog()
    {
        const std::string channel = "<VideoInputChannel><id>1</id><inputPort>p</inputPort></VideoInputChannel>";
        cam.Store("/PSIA/System/Video/inputs/channels", "<VideoInputChannelList>" + channel +
                                                            "</VideoInputChannelList>");
        cam.Store("/PSIA/System/Video/inputs/channels/1", channel);
    }
    // The switch and regions with these ids, region i with `counts[i]` corners.
    void Serve(const std::string& enabled, std::vector<int> counts)
    {
        // The switch is passed as a whole element, not as a bare word, and is placed in the mask
        // document unchanged.
        cam.Store(kMask, "<PrivacyMask>" + enabled + "</PrivacyMask>");
        std::string list = "<PrivacyMaskRegionList>";
        // A region's id is its position in the counts, and the same document goes into the list
        // and to its own address. {6, 4} makes region 0 with six corners and region 1 with four.
        for (size_t i = 0; i < counts.size(); ++i) {
            const std::string id = std::to_string(i);
            const std::string doc = "<PrivacyMaskRegion><id>" + id + "</id><enabled>true</enabled>" +
                                    Corners(counts[i]) + "</PrivacyMaskRegion>";
            list += doc;
            cam.Store(kMask + "/regions/" + id, doc);
        }
        cam.Store(kMask + "/regions", list + "</PrivacyMaskRegionList>");
    }
    static std::string Corner(int x, int y)
    {
        // The spelling must stay the same as in Corners: the tests join several of these and look
        // for the run as one unbroken piece of a body.
        return "<RegionCoordinates><positionX>" + std::to_string(x) + "</positionX><positionY>" +
               std::to_string(y) + "</positionY></RegionCoordinates>";
    }
};

TEST_F(MaskDialog, ARegionShowsAndWritesItsFirstFourCorners)
{
    // Region 0 has six corners but the dialog has edits for four, so this shows what happens to
    // the two that cannot be seen.
    Serve("<enabled>true</enabled>", {6, 4});
    CPrivacyMaskInfoDlg dlg;
    EXPECT_EQ(TakeBoxes(), QStringList());
    EXPECT_TRUE(Find<QCheckBox>(&dlg, 1323)->isChecked());
    EXPECT_EQ(Find<QComboBox>(&dlg, 1522)->count(), 2);
    EXPECT_EQ(Text(&dlg, 1334), "0");
    EXPECT_EQ(Text(&dlg, 1208), "30");
    EXPECT_EQ(Text(&dlg, 1067), "31");
    EXPECT_EQ(Find<QLabel>(&dlg, 1523)->text(), "");

    Type(&dlg, 1207, "99");
    Find<QCheckBox>(&dlg, 1323)->setChecked(false);
    cam.ClearRequests();
    Press(&dlg, 1021);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."}) << "one box, after the region";
    const auto puts = Requests("PUT");
    // The order matters here: the switch goes to the mask first, then the region to its own
    // address. Success is reported once for the pair.
    ASSERT_EQ(puts.size(), 2u);
    EXPECT_EQ(puts[0].target, kMask);
    EXPECT_TRUE(Holds(puts[0].body, "<enabled>false</enabled>")) << puts[0].body;
    EXPECT_EQ(puts[1].target, kMask + "/regions/0");
    // Only the x of corner 2 was edited, so (20, 21) becomes (99, 21). Corners 4 and 5 must go
    // back as they were read, or a Modify would shorten the region.
    EXPECT_TRUE(Holds(puts[1].body, Corner(0, 1) + Corner(10, 11) + Corner(99, 21) + Corner(30, 31) + Corner(40, 41) +
                                         Corner(50, 51)))
        << puts[1].body;
    EXPECT_FALSE(Requests("GET").empty()) << "read again";
}

TEST_F(MaskDialog, AnAddedRegionTakesTheFirstFreeIdAndTheFirstRegionsShape)
{
    Serve("<enabled>true</enabled>", {6, 4});
    CPrivacyMaskInfoDlg dlg;
    cam.ClearRequests();
    Press(&dlg, 1290);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    const auto add = writes.front();
    // Ids 0 and 1 are taken, so the new region gets 2. Its last corner (50, 51) shows that all six
    // of region 0 were copied, not just the four in the edits.
    EXPECT_TRUE(Holds(add.body, "<id>2</id>")) << add.body;
    EXPECT_TRUE(Holds(add.body, Corner(50, 51))) << "six corners, as region 0\n" << add.body;
    EXPECT_EQ(Find<QComboBox>(&dlg, 1522)->count(), 3);
}

TEST_F(MaskDialog, WithoutRegionsAddStartsAtZeroAndModifyWritesTheSwitchAlone)
{
    Serve("<enabled>false</enabled>", {});
    CPrivacyMaskInfoDlg dlg;
    // This label is empty when regions exist and carries the resolution when there are none.
    EXPECT_EQ(Find<QLabel>(&dlg, 1523)->text(), "* Resolution : 1024 x 768");
    EXPECT_TRUE(Enabled(&dlg, 1021));
    Find<QCheckBox>(&dlg, 1323)->setChecked(true);
    cam.ClearRequests();
    Press(&dlg, 1021);
    EXPECT_EQ(TakeBoxes(), QStringList());
    // The one request is the PUT of the switch. With no region to write there is neither a success
    // box nor a GET afterwards.
    EXPECT_EQ(cam.Requests().size(), 1u) << "no reload";
    EXPECT_TRUE(Holds(Only("PUT").body, "<enabled>true</enabled>")) << Only("PUT").body;

    cam.ClearRequests();
    Press(&dlg, 1290);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    const auto add = writes.front();
    EXPECT_EQ(add.method + " " + add.target, "PUT " + kMask + "/regions/0");
    EXPECT_TRUE(Holds(add.body, "<id>0</id>")) << add.body;
    // The closing bracket in the searched text matters: it finds a single corner element but not
    // the RegionCoordinatesList around it, so an empty list would still pass.
    EXPECT_FALSE(Holds(add.body, "RegionCoordinates>")) << "no corners\n" << add.body;
}

TEST_F(MaskDialog, TheCornerEditsAreLabelledByAxisAndPair)
{
    Serve("<enabled>true</enabled>", {4});
    CPrivacyMaskInfoDlg dlg;
    // The control numbers do not run in corner order: pair 0 is 1334 and 1335, while the others
    // take x from 1206 to 1208 and y from 1065 to 1067. The table guards against an edit being
    // tied to the wrong axis or pair.
    const std::vector<std::pair<int, QString>> labels = {{1334, "x 0"}, {1335, "y 0"}, {1206, "x 1"}, {1065, "y 1"},
                                                         {1207, "x 2"}, {1066, "y 2"}, {1208, "x 3"}, {1067, "y 3"}};
    for (const auto& [id, label] : labels)
        EXPECT_EQ(LabelBeside(&dlg, id), label) << id;
}
} // namespace

