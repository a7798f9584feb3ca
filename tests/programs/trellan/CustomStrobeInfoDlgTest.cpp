// Trellan's strobe dialog against the simulated camera's strobe ports: the
// list, a port whose output is not reported, a mode chosen for several rows
// and what Modify sends.
#include "CCustomStrobeInfoDlg.h"
#include "TrellanSettingsFixture.h"

#include <QTest>
#include <QTreeWidget>

using namespace trellantest;

namespace {

// The port list is served at this path and each port's own document at the path plus "/" and its
// id. The tests expect Modify's PUT at that same per-port path.
const std::string kPorts = "/PSIA/Custom/Strobe/ports";

// Serve has to run before the dialog is constructed, because the tests read the rows straight
// after construction without any further load.
class StrobeDialog : public TrellanDialog {
protected:
    // Ports with the ids 0.. and these fields besides the id.
    void Serve(std::initializer_list<std::string> ports)
    {
        std::string list;
        int n = 0;
        for (const auto& fields : ports) {
            const std::string id = std::to_string(n++);
            // List entries hold only the id, so whatever else the rows show must come from the
            // port's own document stored next.
            list += "<StrobePort><id>" + id + "</id></StrobePort>";
            cam.Store(kPorts + "/" + id, "<StrobePort><id>" + id + "</id>" + fields + "</StrobePort>");
        }
        cam.Store(kPorts, "<StrobePortList>" + list + "</StrobePortList>");
    }
    // onOff is a whole element or an empty string, so that a port can leave its output unreported.
    // Only the mode and duration vary besides; polarity and delays are the same for each port.
    static std::string Port(const std::string& onOff, const std::string& mode, int duration)
    {
        return onOff + "<strobePolarity>low</strobePolarity><strobeMode>" + mode +
               "</strobeMode><strobeDelayMin>0</strobeDelayMin><strobeDelayMax>10000</strobeDelayMax>"
               "<strobeDelay>150</strobeDelay><strobeDuration>" + std::to_string(duration) + "</strobeDuration>";
    }
};

TEST_F(StrobeDialog, WithoutPortsTheControlsStayInitialAndModifyIsIdle)
{
    Serve({});
    CCustomStrobeInfoDlg dlg;
    EXPECT_EQ(Find<QTreeWidget>(&dlg, 1202)->topLevelItemCount(), 0);
    // No selection, yet still enabled: an empty list must not be mistaken for a port with
    // unreported fields, which greys its controls.
    for (int combo : {1203, 1120, 1121}) {
        EXPECT_EQ(Find<QComboBox>(&dlg, combo)->currentIndex(), -1) << combo;
        EXPECT_TRUE(Enabled(&dlg, combo)) << combo;
    }
    for (int edit : {1204, 1063, 1198, 1065}) {
        EXPECT_EQ(Text(&dlg, edit), "") << edit;
        EXPECT_TRUE(Enabled(&dlg, edit)) << edit;
    }
    // Forgets the requests made while opening, so that the check below sees only what Modify
    // causes.
    cam.ClearRequests();
    Press(&dlg, 1017);
    EXPECT_TRUE(cam.Requests().empty());
    EXPECT_EQ(TakeBoxes(), QStringList());
}

TEST_F(StrobeDialog, APortWithoutItsOutputReportedIsGreyedAndSentBackSo)
{
    Serve({Port("", "triggerOnly", 40)});
    CCustomStrobeInfoDlg dlg;
    auto* list = Find<QTreeWidget>(&dlg, 1202);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "");
    EXPECT_EQ(list->topLevelItem(0)->text(3), "Low");
    // The mode combo 1121 is missing here on purpose, as it stays usable while the other controls
    // are greyed.
    for (int id : {1203, 1120, 1204, 1063, 1198, 1065})
        EXPECT_FALSE(Enabled(&dlg, id)) << id;
    EXPECT_TRUE(Enabled(&dlg, 1121));
    Choose(&dlg, 1121, 1);
    cam.ClearRequests();
    Press(&dlg, 1017);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto put = Only("PUT");
    EXPECT_EQ(put.target, kPorts + "/0");
    // A field the camera did not report must not come back with a made-up value, whereas the
    // duration, reported but greyed, returns as the 40 it was read with.
    EXPECT_FALSE(Holds(put.body, "strobeOnOff")) << put.body;
    EXPECT_TRUE(Holds(put.body, "<strobeMode>triggerAndLiveMode</strobeMode>")) << put.body;
    EXPECT_TRUE(Holds(put.body, "<strobeDuration>40</strobeDuration>")) << put.body;
}

TEST_F(StrobeDialog, AModeForSeveralRowsChangesEachButModifyWritesTheMarkedOne)
{
    Serve({Port("<strobeOnOff>on</strobeOnOff>", "triggerOnly", 10),
           Port("<strobeOnOff>off</strobeOnOff>", "triggerOnly", 20),
           Port("<strobeOnOff>on</strobeOnOff>", "triggerOnly", 30)});
    CCustomStrobeInfoDlg dlg;
    auto* list = Find<QTreeWidget>(&dlg, 1202);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // Column 0 counts rows from 1, so the port with id 1 shows "2".
    EXPECT_EQ(list->topLevelItem(1)->text(0), "2");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Off");
    EXPECT_EQ(list->topLevelItem(1)->text(6), "20");
    // setSelected adds this row without moving the current one. The first row is already selected
    // from opening, so the mode chosen next changes both, and the third keeps its own.
    list->topLevelItem(1)->setSelected(true);
    Choose(&dlg, 1121, 1);
    EXPECT_EQ(list->topLevelItem(0)->text(4), "TriggerAndLiveMode");
    EXPECT_EQ(list->topLevelItem(1)->text(4), "TriggerAndLiveMode");
    EXPECT_EQ(list->topLevelItem(2)->text(4), "TriggerOnly");

    Type(&dlg, 1065, "77abc");
    cam.ClearRequests();
    Press(&dlg, 1017);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto put = Only("PUT");
    // The second row's mode changed in the list too, but only the first port is written.
    EXPECT_EQ(put.target, kPorts + "/0");
    EXPECT_TRUE(Holds(put.body, "<strobeMode>triggerAndLiveMode</strobeMode>")) << put.body;
    EXPECT_TRUE(Holds(put.body, "<strobeDuration>77</strobeDuration>")) << put.body;

    // The row shows what was read at opening, not what was written.
    dlg.show();
    // visualItemRect gives viewport coordinates, hence the click goes to the viewport and not to
    // the tree itself.
    const QRect rect = list->visualItemRect(list->topLevelItem(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(Text(&dlg, 1065), "10");
}

// The four numbers of a port, typed as users type: a letter after the
// digits is dropped, no digits give 0, and a number beyond the field's
// 32 bits is refused with the prompt and nothing is sent.
TEST_F(StrobeDialog, TypedNumbersAreReadByTheirDigitsAndRefusedWhenTheyDoNotFit)
{
    Serve({Port("<strobeOnOff>on</strobeOnOff>", "triggerOnly", 40)});
    CCustomStrobeInfoDlg dlg;
    const std::pair<int, const char*> edits[] = {
        {1204, "strobeDelayMin"}, {1063, "strobeDelayMax"}, {1065, "strobeDuration"}, {1198, "strobeDelay"}};
    const std::string prompt = "Trellan: Enter an integer between -2147483648 and 2147483647.";
    for (const auto& [id, element] : edits) {
        SCOPED_TRACE(element);
        ASSERT_TRUE(Enabled(&dlg, id));
        // The helper's result is either the number sent in the element or the text of the box, so
        // one comparison covers both outcomes.
        EXPECT_EQ(SentAfterTyping(&dlg, id, "587x", 1017, element), "587");
        EXPECT_EQ(SentAfterTyping(&dlg, id, "-5 us", 1017, element), "-5");
        EXPECT_EQ(SentAfterTyping(&dlg, id, "nan", 1017, element), "0");
        // One more than the largest signed 32-bit value; the next input does not fit 64 bits
        // either.
        EXPECT_EQ(SentAfterTyping(&dlg, id, "2147483648", 1017, element), prompt);
        EXPECT_EQ(SentAfterTyping(&dlg, id, "99999999999999999999", 1017, element), prompt);
        // After two refusals the same edit must still accept and send a valid number.
        EXPECT_EQ(SentAfterTyping(&dlg, id, "40", 1017, element), "40");
    }
}
} // namespace

