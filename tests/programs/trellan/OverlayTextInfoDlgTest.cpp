// Trellan's text overlay dialog against the simulated camera's overlays:
// which row a click and the keyboard show, absent fields, the text cut to
// its field, and the list read again after a write.
#include "COverlayTextInfoDlg.h"
#include "TrellanSettingsFixture.h"

#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

using namespace trellantest;

namespace {

// Each test first stores documents on the simulated camera and then builds the dialog, which has
// read them by the time its constructor returns. The controls are driven and checked by number,
// and a press of 1288 turns the edits into a PUT whose body shows what was really sent. Tests that
// look at requests clear the log just before that press, so the loading traffic stays out of it.
// Message boxes are taken as strings and compared in the same way.
const std::string kOverlays = "/PSIA/System/Video/inputs/channels/1/overlays/text";

class OverlayDialog : public TrellanDialog {
protected:
    OverlayDialog()
    {
        // One string serves both the channel list and the channel's own address, so the two
        // readings cannot disagree. The id 1 has to match the channel number in kOverlays.
        const std::string channel = "<VideoInputChannel><id>1</id><inputPort>p</inputPort></VideoInputChannel>";
        cam.Store("/PSIA/System/Video/inputs/channels", "<VideoInputChannelList>" + channel +
                                                            "</VideoInputChannelList>");
        cam.Store("/PSIA/System/Video/inputs/channels/1", channel);
    }
    // Overlays with the ids 0.. and these fields besides id and enabled.
    void Serve(std::initializer_list<std::string> overlays)
    {
        // Every overlay is stored twice, inside the list and at its own address, because the
        // dialog reads both. Three entries give ids 0, 1 and 2 at /0, /1 and /2.
        std::string list = "<TextOverlayList>";
        int n = 0;
        for (const auto& fields : overlays) {
            const std::string id = std::to_string(n++);
            const std::string doc = "<TextOverlay><id>" + id + "</id><enabled>true</enabled>" + fields + "</TextOverlay>";
            list += doc;
            cam.Store(kOverlays + "/" + id, doc);
        }
        cam.Store(kOverlays, list + "</TextOverlayList>");
    }
    static void ClickRow(QTreeWidget* list, int row)
    {
        // The item's rectangle is in viewport coordinates, so the click goes to the viewport and
        // not to the list itself. The row must exist and be laid out, which is why the test shows
        // the dialog first.
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
};

// It names neither alignment, so a test that needs one appends it, and the controls of a missing
// one are expected disabled.
const std::string kPlain = "<timeStampEnabled>false</timeStampEnabled><dateTimeFormat>YYYY</dateTimeFormat>"
                           "<backgroundColor>000000</backgroundColor><fontColor>FFFFFF</fontColor>"
                           "<fontSize>12</fontSize>";

TEST_F(OverlayDialog, OnlyAClickShowsARowAndAModifyShowsTheFirstAgain)
{
    Serve({kPlain + "<displayText>first</displayText>", kPlain + "<displayText>second</displayText>",
           kPlain + "<displayText>third</displayText><verticalAlignType>bottom</verticalAlignType>"});
    COverlayTextInfoDlg dlg;
    dlg.show();
    auto* list = Find<QTreeWidget>(&dlg, 1019);
    ASSERT_EQ(list->topLevelItemCount(), 3);
    // The first column counts from one while ids count from zero: row 2 reads "3" here, and 1287
    // reads "2" once that row is clicked.
    EXPECT_EQ(list->topLevelItem(2)->text(0), "3");
    EXPECT_EQ(list->topLevelItem(2)->text(2), "third");
    EXPECT_EQ(Text(&dlg, 1308), "first");
    EXPECT_FALSE(Enabled(&dlg, 1304)) << "time stamp off";
    EXPECT_FALSE(Enabled(&dlg, 1312)) << "no vertical alignment reported";

    // The key moves the current item to row 1, yet the edits must still hold the first overlay.
    // Reading the current item alone would therefore not tell which overlay is being edited.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 1);
    EXPECT_EQ(Text(&dlg, 1308), "first");
    ClickRow(list, 2);
    EXPECT_EQ(Text(&dlg, 1287), "2");
    EXPECT_EQ(Text(&dlg, 1308), "third");
    EXPECT_TRUE(Find<QRadioButton>(&dlg, 1313)->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(&dlg, 1312)->isChecked());

    // 70 characters go in and 63 must come out in the PUT.
    Type(&dlg, 1308, QString(70, QChar('x')));
    Press(&dlg, 1312);
    cam.ClearRequests();
    Press(&dlg, 1288);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto put = Only("PUT");
    EXPECT_EQ(put.target, kOverlays + "/2");
    EXPECT_TRUE(Holds(put.body, "<displayText>" + std::string(63, 'x') + "</displayText>")) << put.body;
    // The camera reported the alignment as the word "bottom", but it is written as a number:
    // choosing 1312 sends 0.
    EXPECT_TRUE(Holds(put.body, "<verticalAlignType>0</verticalAlignType>")) << put.body;
    EXPECT_TRUE(Holds(put.body, "<fontSize>12</fontSize>")) << put.body;
    // One GET for the list plus one for each of the three overlays makes 4. The reload also drops
    // the selection made by the click, so row 0 and id 0 are shown next.
    EXPECT_EQ(Requests("GET").size(), 4u) << "the list and its overlays read again";
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0);
    EXPECT_EQ(Text(&dlg, 1287), "0");
}

TEST_F(OverlayDialog, ANotReportedColourStaysNotReported)
{
    // The background colour is reported as NA and the font size is left out. Both must give
    // disabled edits, while the font colour next to them is a normal value that has to survive the
    // write.
    Serve({"<timeStampEnabled>true</timeStampEnabled><backgroundColor>NA</backgroundColor>"
           "<fontColor>FFFFFF</fontColor><displayText>t</displayText>"
           "<horizontalAlignType>center</horizontalAlignType>"});
    COverlayTextInfoDlg dlg;
    EXPECT_FALSE(Enabled(&dlg, 1305));
    EXPECT_EQ(Text(&dlg, 1305), "");
    EXPECT_FALSE(Enabled(&dlg, 1314));
    EXPECT_TRUE(Enabled(&dlg, 1315));
    EXPECT_FALSE(Enabled(&dlg, 1307)) << "no font size";
    EXPECT_TRUE(Find<QRadioButton>(&dlg, 1311)->isChecked());
    // Text is put into both disabled edits on purpose: what is sent depends on whether the camera
    // reported the field, not on what its edit holds.
    Type(&dlg, 1305, "123456");
    Type(&dlg, 1307, "40");
    cam.ClearRequests();
    Press(&dlg, 1288);
    const auto put = Only("PUT");
    EXPECT_FALSE(Holds(put.body, "123456")) << put.body;
    EXPECT_FALSE(Holds(put.body, "fontSize")) << put.body;
    EXPECT_TRUE(Holds(put.body, "<horizontalAlignType>2</horizontalAlignType>")) << put.body;
    EXPECT_TRUE(Holds(put.body, "<fontColor>FFFFFF</fontColor>")) << put.body;
}

TEST_F(OverlayDialog, AnOverlayThatCannotBeReadEndsTheList)
{
    Serve({kPlain + "<displayText>a</displayText>", kPlain + "<displayText>b</displayText>"});
    // The list still names both overlays, but overlay 1 now answers 404. The row already read for
    // overlay 0 stays, and the failure gives a single box.
    cam.Route("GET", kOverlays + "/1", varkel::test::Reply{404});
    COverlayTextInfoDlg dlg;
    const QStringList boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Fail: ")) << boxes[0].toStdString();
    EXPECT_EQ(Find<QTreeWidget>(&dlg, 1019)->topLevelItemCount(), 1);
}

// The font size as typed: its leading digits, 0 without any, and a size
// its 16-bit field cannot hold is refused with the prompt, nothing sent.
TEST_F(OverlayDialog, TheFontSizeIsReadByItsDigitsAndRefusedWhenItDoesNotFit)
{
    Serve({kPlain + "<displayText>a</displayText>"});
    COverlayTextInfoDlg dlg;
    ASSERT_TRUE(Enabled(&dlg, 1307));
    // Each pair holds the typed text and either the number sent or the box shown instead. "587x"
    // stops at the x, and the leading blank of " 24pt" is skipped. 70000 is above 65535, -1 is
    // below 0, and the twenty nines exceed even 64 bits, so an overflow must be refused rather
    // than wrapped.
    const std::pair<const char*, std::string> cases[] = {
        {"587x", "587"},
        {" 24pt", "24"},
        {"nan", "0"},
        {"65534", "65534"},
        {"70000", "Trellan: Enter an integer between 0 and 65535."},
        {"-1", "Trellan: Enter an integer between 0 and 65535."},
        {"99999999999999999999", "Trellan: Enter an integer between 0 and 65535."},
    };
    for (const auto& [typed, sent] : cases)
        EXPECT_EQ(SentAfterTyping(&dlg, 1307, typed, 1288, "fontSize"), sent) << typed;
}
} // namespace

