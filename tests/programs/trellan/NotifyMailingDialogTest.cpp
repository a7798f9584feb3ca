// The notification mailing dialog against the simulated camera's
// notification methods and mail server list.
#include "CNotifyMailingInfoDlg.h"
#include "TrellanDialogFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTest>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace trellantest;

namespace {

// Tests the notification mailing dialog, which shows a list of mail servers and one shared mail
// format. A test describes its servers, the fixture stores them on the simulated camera as XML,
// and the dialog reads them while it is constructed. Button 1021 then sends the shown server, 1022
// the mail format, 1020 adds a server and 236 deletes one. Checks look at the request targets, the
// bodies with their layout compacted, and the message boxes.
const std::string kMethods = "/PSIA/Custom/Event/notification";
// Built from kMethods when the program starts. Globals of one source file are initialised from top
// to bottom, so this must stay below it.
const std::string kMailing = kMethods + "/mailing";

// Tests fill this in by position, so a new field belongs at the end, with a default.
struct Server {
    std::string id;
    std::string addressing = "ipaddress";
    std::string host;
    std::string ipv4;
    std::string ipv6;
    std::string port; // empty: not reported
};

// Only the port can be left out altogether. An empty host or address still gives an empty element,
// and POP addresses are not written at all. The full body expected by the Modify test relies on
// both.
std::string ServerXml(const Server& s)
{
    std::string xml = "<MailingNotification><id>" + s.id + "</id><authenticationMode>SMTP</authenticationMode>"
                      "<addressingFormatType>" + s.addressing + "</addressingFormatType>";
    xml += "<hostName>" + s.host + "</hostName><ipAddress>" + s.ipv4 + "</ipAddress><ipv6Address>" + s.ipv6 +
           "</ipv6Address>";
    // Leaving the element out, rather than writing it empty, is what makes the port count as not
    // reported.
    if (!s.port.empty())
        xml += "<portNo>" + s.port + "</portNo>";
    return xml + "<popAddressingFormatType>hostname</popAddressingFormatType><popServerHostName>pop</popServerHostName>"
                 "<accountName>acc</accountName><password>pw</password></MailingNotification>";
}

class Mailing : public DialogFixture {
protected:
    // Stores the same servers in three places: each under its own id, inside the methods document,
    // and in the mailing list. They must agree, or the result would depend on which one the dialog
    // reads.
    void Serve(const std::vector<Server>& servers, const std::string& videoUrl = "true")
    {
        std::string items;
        for (const Server& s : servers) {
            items += ServerXml(s);
            cam.Store(kMailing + "/" + s.id, ServerXml(s));
        }
        // The snapshot switch is off and the clip switch on, so the format test can see one change
        // while the others stay put.
        cam.Store(kMethods, "<EventNotificationMethods><MailingNotificationList>" + items +
                                "</MailingNotificationList><EmailFormat><senderEmailAddress>cam@x</senderEmailAddress>"
                                "<receiverEmailAddress>me@x</receiverEmailAddress><subject>alarm</subject>"
                                "<BodySetting><attachedVideoURLEnabled>" + videoUrl +
                                "</attachedVideoURLEnabled><attachedSnapShotEnabled>false</attachedSnapShotEnabled>"
                                "<attachedVideoClipEnabled>true</attachedVideoClipEnabled></BodySetting>"
                                "</EmailFormat></EventNotificationMethods>");
        cam.Store(kMailing, "<MailingNotificationList>" + items + "</MailingNotificationList>");
    }
    static std::vector<std::string> Row(QWidget* dlg, int row)
    {
        auto* list = Control<QTableWidget>(dlg, 1374);
        std::vector<std::string> cells;
        // A cell without an item becomes "?", so it cannot pass for an empty cell, and the null
        // pointer is not followed.
        for (int c = 0; c < list->columnCount(); ++c)
            cells.push_back(list->item(row, c) ? list->item(row, c)->text().toStdString() : "?");
        return cells;
    }
};

TEST_F(Mailing, RowsListTheAddressTheirAddressingUses)
{
    // Each server tests one rule. The first has an IPv4 address but uses its host name. The second
    // has no IPv4 address and falls back to IPv6. The third has all three, and IPv4 wins.
    Serve({{"0", "hostname", "smtp.example", "10.0.0.1", "", "25"},
           {"1", "ipaddress", "", "", "fe80::1", "587"},
           {"2", "ipaddress", "smtp.other", "10.0.0.2", "fe80::2", "25"}});
    CNotifyMailingInfoDlg dlg;
    ASSERT_EQ(Control<QTableWidget>(&dlg, 1374)->rowCount(), 3);
    // The cells are the position counted from 1, the camera's id, the address in use and the POP
    // server. Position and id differ by one here, which keeps them apart.
    EXPECT_EQ(Row(&dlg, 0), (std::vector<std::string>{"1", "0", "smtp.example", "pop"}));
    EXPECT_EQ(Row(&dlg, 1), (std::vector<std::string>{"2", "1", "fe80::1", "pop"}));
    EXPECT_EQ(Row(&dlg, 2), (std::vector<std::string>{"3", "2", "10.0.0.2", "pop"}));
    // Row 0 is shown.
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1163)->text(), "0");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1364)->currentText(), "Host Name");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1381)->currentText(), "SMTP");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1014)->text(), "25");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1165)->echoMode(), QLineEdit::Password);
    // The mail format.
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1375)->text(), "cam@x");
    EXPECT_TRUE(Control<QCheckBox>(&dlg, 1378)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&dlg, 1379)->isChecked());
    // The camera reported false, so the box is unchecked but still usable, unlike a value that was
    // not reported.
    EXPECT_TRUE(Control<QCheckBox>(&dlg, 1379)->isEnabled());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(Mailing, TheDialogFitsTheScreenWithSeveralRowsOfTheListInView)
{
    // At least one row is needed, because its height is the unit for the check on the list below.
    Serve({{"0", "ipaddress", "", "10.0.0.1", "", "25"}, {"1", "ipaddress", "", "10.0.0.2", "", "25"}});
    CNotifyMailingInfoDlg dlg;
    dlg.show();
    // Sizes are only final once the window is on screen, and the frame with its title bar is
    // counted too, so the test waits before measuring.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_LE(dlg.frameGeometry().width(), 1366);
    EXPECT_LE(dlg.frameGeometry().height(), 768);
    auto* list = Control<QTableWidget>(&dlg, 1374);
    // Room for five rows is required although two are served. With rows 30 pixels high, the
    // visible area would have to be at least 150.
    EXPECT_GE(list->viewport()->height(), 5 * list->rowHeight(0));
    // Every column in view: no column hides behind a scroll bar.
    EXPECT_GE(list->viewport()->width(), list->horizontalHeader()->length());
    // The shorter column keeps its groups at their height, no empty frame below.
    for (const QGroupBox* group : dlg.findChildren<QGroupBox*>())
        EXPECT_LE(group->height(), group->sizeHint().height()) << group->title().toStdString();
}

TEST_F(Mailing, ModifySendsTheControlsAndKeepsAnUnreportedPort)
{
    Serve({{"0", "ipaddress", "", "10.0.0.1", "", ""}});
    CNotifyMailingInfoDlg dlg;
    auto* port = Control<QLineEdit>(&dlg, 1014);
    EXPECT_EQ(port->text(), "");
    // The missing port disables its control, which is what tells it apart from a port that was
    // reported and then cleared.
    EXPECT_FALSE(port->isEnabled());
    // Setting text from code works on a disabled control. This puts in a value that must not reach
    // the camera.
    port->setText("2525");
    Control<QLineEdit>(&dlg, 1356)->setText("10.0.0.9");
    // Item 2 is the combined mode, sent as POP/SMTP in the body below.
    Control<QComboBox>(&dlg, 1381)->setCurrentIndex(2);
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1021)->click();
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
    // Only the shown server is written, to its own path and not to the list.
    ASSERT_EQ(Targets("PUT"), std::vector<std::string>{kMailing + "/0"});
    // No port: 0xFFFF stays whatever was typed; the POP addresses the camera
    // left out stay out.
    EXPECT_EQ(Compact(Bodies("PUT")[0]).substr(Compact(Bodies("PUT")[0]).find("<MailingNotification")),
              "<MailingNotification version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>0</id>"
              "<authenticationMode>POP/SMTP</authenticationMode><addressingFormatType>ipaddress"
              "</addressingFormatType><hostName></hostName><ipAddress>10.0.0.9</ipAddress><ipv6Address>"
              "</ipv6Address><popAddressingFormatType>hostname"
              "</popAddressingFormatType><popServerHostName>pop</popServerHostName><accountName>acc</accountName>"
              "<password>pw</password></MailingNotification>");
}

// The port as typed: "587x" is 587 (it was once sent as 0), 70000 does not
// fit the 16-bit port and is refused without a request.
TEST_F(Mailing, ThePortIsReadByItsDigitsAndRefusedWhenItDoesNotFit)
{
    Serve({{"0", "ipaddress", "", "10.0.0.1", "", "25"}});
    CNotifyMailingInfoDlg dlg;
    Control<QLineEdit>(&dlg, 1014)->setText("587x");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1021)->click();
    // Stops the test before an empty list of bodies is indexed.
    ASSERT_EQ(Bodies("PUT").size(), 1u);
    EXPECT_NE(Compact(Bodies("PUT")[0]).find("<portNo>587</portNo>"), std::string::npos) << Bodies("PUT")[0];

    // The same dialog is used again, so this also shows that it still works after a successful
    // Modify.
    Control<QLineEdit>(&dlg, 1014)->setText("70000");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1021)->click();
    EXPECT_EQ(Targets("PUT"), std::vector<std::string>{});
    // The box log was not cleared in between, so it still holds the first attempt's "Success."
    // ahead of the prompt.
    EXPECT_EQ(boxes.Boxes(), (std::vector<BoxLog::Box>{Success(), {"Trellan", "Enter an integer between 0 and 65535."}}));
}

TEST_F(Mailing, ModifyFormatSendsTheTextsAndChecks)
{
    // The mail format does not depend on any server, so an empty list is enough, and it raises no
    // box of its own.
    Serve({});
    CNotifyMailingInfoDlg dlg;
    Control<QLineEdit>(&dlg, 1377)->setText("motion");
    Control<QCheckBox>(&dlg, 1379)->setChecked(true);
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1022)->click();
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
    // The format is part of the methods document, so the PUT goes to that path and not to the
    // mailing list.
    ASSERT_EQ(Targets("PUT"), std::vector<std::string>{kMethods});
    const std::string body = Compact(Bodies("PUT")[0]);
    // Texts and switches that were not edited go back as the camera reported them. Only the
    // subject and the snapshot switch differ from what was served.
    EXPECT_NE(body.find("<EmailFormat><senderEmailAddress>cam@x</senderEmailAddress><receiverEmailAddress>me@x"
                        "</receiverEmailAddress><subject>motion</subject><BodySetting><attachedVideoURLEnabled>true"
                        "</attachedVideoURLEnabled><attachedSnapShotEnabled>true</attachedSnapShotEnabled>"
                        "<attachedVideoClipEnabled>true</attachedVideoClipEnabled></BodySetting></EmailFormat>"),
              std::string::npos)
        << body;
}

TEST_F(Mailing, DeletingEntryZeroFailsTheReloadAndAddStartsFromZeros)
{
    // The kit looks rows up as ids: once "0" is gone, row 0 names nothing.
    Serve({{"0", "ipaddress", "", "10.0.0.1", "", "25"}, {"1", "ipaddress", "", "10.0.0.2", "", "25"}});
    CNotifyMailingInfoDlg dlg;
    cam.ClearRequests();
    // Deletes the entry being shown, which is row 0 with id "0". The dialog then reloads by
    // itself.
    Control<QPushButton>(&dlg, 236)->click();
    EXPECT_EQ(Targets("DELETE"), std::vector<std::string>{kMailing + "/0"});
    // The deletion succeeds and the reload after it fails, so there are two boxes, in that order.
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0], Success());
    EXPECT_EQ(boxes.Boxes()[1], Failure("NOT_SUPPORTED\t\t\t\t"));
    // The failed reload leaves the list empty, although the request deleted only entry 0.
    EXPECT_EQ(Control<QTableWidget>(&dlg, 1374)->rowCount(), 0);

    boxes.Clear();
    cam.ClearRequests();
    // The other controls are left alone, so what is added is the deleted server's settings with a
    // new address.
    Control<QLineEdit>(&dlg, 1356)->setText("10.0.0.7");
    Control<QPushButton>(&dlg, 1020)->click();
    ASSERT_FALSE(boxes.Boxes().empty());
    // Only the first box is pinned down. Boxes that follow the added entry are left open.
    EXPECT_EQ(boxes.Boxes()[0], Success());
    const auto puts = Targets("PUT");
    const auto posts = Targets("POST");
    // Either verb is accepted, but there must be exactly one request. This also guarantees that
    // the body picked on the next line exists.
    ASSERT_EQ(puts.size() + posts.size(), 1u);
    const std::string body = Compact(puts.empty() ? Bodies("POST")[0] : Bodies("PUT")[0]);
    // A zeroed template takes every control, as the controls still show the deleted entry.
    EXPECT_NE(body.find("<MailingNotification version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>0</id>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<ipAddress>10.0.0.7</ipAddress>"), std::string::npos) << body;
}

} // namespace
