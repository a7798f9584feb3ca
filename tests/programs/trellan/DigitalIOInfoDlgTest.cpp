// Trellan's digital I/O dialog against the simulated camera's key-value
// pages: the rows shown, the prompts of the typed numbers, and the exact
// queries of Save, Execute and Set Toggle.
#include "CDigitalIOInfoDlg.h"
#include "CameraPages.h"
#include "TrellanSettingsFixture.h"

#include <QTreeWidget>

using namespace trellantest;

namespace {


// Gives each test a camera with seven inputs and three outputs, whose pages are routed before the
// test opens its dialog. A test then selects a row, changes edits and combo boxes, presses a
// button and compares the box, the list row and the queries sent. ClearRequests() comes just
// before the press, so that only the button's own traffic is compared. The replies to reads are
// fixed, so a row that changes after a save shows what the dialog wrote into it, not a fresh read.
class DigitalIODialog : public TrellanDialog {
protected:
    DigitalIODialog()
    {
        // Each line is id, enabled and contact type. Input 1, "false;NC", is the row shown below
        // as "disable" and "inactive".
        cam.Route("GET", kCustomPage + "digitalInputs&action=gets",
                  varkel::test::Reply::Text("total=7\r\n0;true;NO\r\n1;false;NC\r\n2;true;NC\r\n3;true;NO\r\n"
                                            "4;false;NO\r\n5;true;NO\r\n6;true;NO\r\n"));
        // Outputs add a fourth field, the duration: 100, 200 and 300, each different so that a
        // test can tell which row filled the edit.
        cam.Route("GET", kCustomPage + "digitalOutputs&action=gets",
                  varkel::test::Reply::Text("total=3\r\n0;true;NO;100\r\n1;false;NC;200\r\n2;true;NC;300\r\n"));
        cam.Cgi().Set("custom", "digitalInputs", {});
        cam.Cgi().Set("custom", "digitalOutputs", {});
    }
    std::vector<std::string> WriteTargets() const
    {
        std::vector<std::string> targets;
        // Keeps whatever is not a read, so both "sets" and "exec" queries are returned, in the
        // order they arrived.
        for (const auto& request : cam.Requests())
            if (request.target.find("action=gets") == std::string::npos)
                targets.push_back(request.target);
        return targets;
    }
    static void SelectRow(QWidget* dlg, int list, int row)
    {
        auto* tree = Find<QTreeWidget>(dlg, list);
        // The row must exist, as topLevelItem() gives null beyond the end.
        tree->setCurrentItem(tree->topLevelItem(row));
    }
};

TEST_F(DigitalIODialog, SevenInputsShowFiveRowsAndSaveRewritesTheRow)
{
    CDigitalIOInfoDlg dlg;
    auto* inputs = Find<QTreeWidget>(&dlg, 1107);
    // The camera reports seven inputs but the list stops at five, ids 0 to 4.
    ASSERT_EQ(inputs->topLevelItemCount(), 5);
    EXPECT_EQ(inputs->topLevelItem(4)->text(0), "4");
    EXPECT_EQ(inputs->topLevelItem(1)->text(1), "disable");
    EXPECT_EQ(inputs->topLevelItem(1)->text(2), "inactive");
    // Before any selection the edits already show the first input and the first output.
    EXPECT_EQ(Text(&dlg, 1108), "0");
    EXPECT_EQ(Text(&dlg, 1112), "0");
    EXPECT_EQ(Text(&dlg, 1117), "100");

    SelectRow(&dlg, 1107, 1);
    EXPECT_EQ(Text(&dlg, 1108), "1");
    // Index 1 is sent as InputEnable=true in the first combo box and as InputActive=NO in the
    // second.
    Choose(&dlg, 1109, 1);
    Choose(&dlg, 1110, 1);
    cam.ClearRequests();
    Press(&dlg, 1115);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    EXPECT_EQ(WriteTargets(),
              std::vector<std::string>{kCustomPage + "digitalInputs&action=sets&id=1&InputEnable=true&InputActive=NO"});
    EXPECT_EQ(inputs->topLevelItem(1)->text(1), "enable");
    EXPECT_EQ(inputs->topLevelItem(1)->text(2), "active");
}

TEST_F(DigitalIODialog, AnOutOfRangeNumberPromptsAndSendsNothing)
{
    struct Case {
        int edit;
        const char* text;
        int button;
        const char* prompt;
    };
    // The first three numbers lie just one outside their range. The last case leaves the duration
    // empty and presses the toggle button: that edit is checked too, although the toggle query
    // does not carry it.
    for (const Case& c : {Case{1117, "10001", 1116, "Enter an integer between 0 and 10000."},
                          Case{1119, "199", 1126, "Enter an integer between 200 and 5000."},
                          Case{1121, "0", 1126, "Enter an integer between 1 and 86400."},
                          Case{1117, "", 1126, "Enter an integer."}}) {
        SCOPED_TRACE(c.edit);
        // A new dialog for each case keeps one case's bad number out of the next.
        CDigitalIOInfoDlg dlg;
        TakeBoxes();
        Type(&dlg, c.edit, c.text);
        cam.ClearRequests();
        Press(&dlg, c.button);
        EXPECT_EQ(TakeBoxes(), QStringList{QString("Trellan: ") + c.prompt});
        // Looks at all requests, reads included: the number is checked before anything goes out.
        EXPECT_TRUE(cam.Requests().empty());
    }
}

TEST_F(DigitalIODialog, ExecuteAndToggleActOnTheSelectedOutput)
{
    CDigitalIOInfoDlg dlg;
    auto* outputs = Find<QTreeWidget>(&dlg, 1111);
    SelectRow(&dlg, 1111, 1);
    EXPECT_EQ(Text(&dlg, 1120), "1");
    EXPECT_EQ(Text(&dlg, 1117), "200");
    Choose(&dlg, 1114, 1);
    // Execute neither sends this duration nor puts it in the list, where column 3 keeps 200.
    Type(&dlg, 1117, "999");
    cam.ClearRequests();
    Press(&dlg, 1122);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    EXPECT_EQ(WriteTargets(), std::vector<std::string>{kCustomPage + "digitalOutputs&action=exec&id=1&OutputActive=NO"});
    // Only the active state changes; the output stays disabled as it was read.
    EXPECT_EQ(outputs->topLevelItem(1)->text(1), "disable");
    EXPECT_EQ(outputs->topLevelItem(1)->text(2), "active");
    EXPECT_EQ(outputs->topLevelItem(1)->text(3), "200");

    SelectRow(&dlg, 1111, 2);
    Type(&dlg, 1119, "300");
    Type(&dlg, 1121, "60");
    cam.ClearRequests();
    Press(&dlg, 1126);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    EXPECT_EQ(WriteTargets(), std::vector<std::string>{kCustomPage + "digitalOutputs&action=exec&id=2&togglingEnable=true"
                                                               "&togglingInterval=300&secMaxDuration=60"});

    // Disabled, the interval is greyed but still checked before sending.
    Choose(&dlg, 1118, 0);
    EXPECT_FALSE(Enabled(&dlg, 1119));
    Type(&dlg, 1119, "100");
    cam.ClearRequests();
    Press(&dlg, 1126);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Enter an integer between 200 and 5000."});
    EXPECT_TRUE(cam.Requests().empty());
    Type(&dlg, 1119, "200");
    // No ClearRequests() is needed here: the refused press sent nothing, so the list holds just
    // this one query.
    Press(&dlg, 1126);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    EXPECT_EQ(WriteTargets(), std::vector<std::string>{kCustomPage + "digitalOutputs&action=exec&id=2&togglingEnable=false"});
}

TEST_F(DigitalIODialog, SaveOutputWritesTheTypedDuration)
{
    CDigitalIOInfoDlg dlg;
    // 10000 is the upper limit itself and must be accepted. Row 0 is current from opening, hence
    // id=0.
    Type(&dlg, 1117, "10000");
    Choose(&dlg, 1113, 0);
    cam.ClearRequests();
    Press(&dlg, 1116);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    EXPECT_EQ(WriteTargets(), std::vector<std::string>{kCustomPage + "digitalOutputs&action=sets&id=0&OutputEnable=false"
                                                               "&OutputActive=NO&Duration=10000"});
    EXPECT_EQ(Find<QTreeWidget>(&dlg, 1111)->topLevelItem(0)->text(3), "10000");
}
} // namespace

