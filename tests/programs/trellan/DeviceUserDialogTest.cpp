// The device information and user account dialogs against the simulated
// camera: what they show, the documents the camera receives, the boxes.
#include "CDeviceInfoDlg.h"
#include "CUserInfoDlg.h"
#include "SettingsDialogTest.h"

#include <QLineEdit>
#include <QTest>

using namespace trellantest;

namespace {

// Each test stores XML documents in the simulated camera, opens a dialog that reads them as it is
// constructed, then types, clicks and compares texts, message boxes and requests. The documents
// must therefore be stored before the dialog is created, unless a failed read is the point.
// boxes.Take() and Changes() hand over what has gathered since their last call, so a bare
// Changes() drops the traffic of opening. Sent() then reads fields out of the requests that
// Changes() returned last. Controls are found by number, and the account tests build on Serve()
// for their list.
constexpr const char* kDevicePath = "/PSIA/System/deviceInfo";
constexpr const char* kUsersPath = "/PSIA/Security/AAA/users";

// Only the name varies; the other values are fixed because the tests compare them literally. The
// name goes in unescaped, so it must hold no XML markup characters.
std::string DeviceDocument(const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<DeviceInfo version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
           "  <deviceName>" + name + "</deviceName>\n"
           "  <deviceID>8d2e61f0-4c3a</deviceID>\n"
           "  <model>VK-3120-B</model>\n"
           "  <serialNumber>VK3120B-01942</serialNumber>\n"
           "  <macAddress>02:6e:19:a4:3c:d7</macAddress>\n"
           "  <firmwareVersion>1.8.12</firmwareVersion>\n"
           "</DeviceInfo>\n";
}

using DeviceDialog = SettingsDialogTest;

TEST_F(DeviceDialog, ShowsTheIdentityAndSendsEachNewName)
{
    cam.Store(kDevicePath, DeviceDocument("Gate 3"));
    CDeviceInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    const std::vector<std::pair<int, std::string>> shown = {
        {1011, "Gate 3"},    {1163, "8d2e61f0-4c3a"},     {1321, "VK-3120-B"},
        {1322, "VK3120B-01942"}, {1066, "02:6e:19:a4:3c:d7"}, {1067, "1.8.12"}};
    for (const auto& [id, text] : shown)
        EXPECT_EQ(Text(&dialog, id), text) << id;
    EXPECT_TRUE(Edit(&dialog, 1163)->isReadOnly());
    EXPECT_FALSE(Edit(&dialog, 1011)->isReadOnly());
    Changes();

    // Two saves in one dialog show that the first leaves it ready for another, and that the second
    // request carries the new name rather than the old one.
    for (const char* name : {"North", "South"}) {
        Type(&dialog, 1011, name);
        Click(&dialog, 1021);
        EXPECT_EQ(boxes.Take(), std::vector<Box>{Success("Success!")});
        // ASSERT, not EXPECT: Sent(0, ...) below needs a request to read from.
        ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kDevicePath});
        EXPECT_EQ(Sent(0, "deviceName"), name);
    }
    // Saving must leave the five other values as they were read at opening.
    for (const auto& [id, text] : shown) {
        if (id != 1011) {
            EXPECT_EQ(Text(&dialog, id), text) << id;
        }
    }
}

TEST_F(DeviceDialog, TheNameEditTakesNoMoreThanTheRecordHolds)
{
    cam.Store(kDevicePath, DeviceDocument("Gate 3"));
    CDeviceInfoDlg dialog;
    Changes();
    // A name goes whole up to the record's 99 bytes: the edit holds no
    // more, so that "Success!" stands beside the name that was sent.
    const std::string typed(150, 'n');
    Type(&dialog, 1011, typed.c_str());
    EXPECT_EQ(Text(&dialog, 1011), std::string(99, 'n'));
    Click(&dialog, 1021);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success("Success!")});
    ASSERT_EQ(Changes().size(), 1u);
    EXPECT_EQ(Sent(0, "deviceName"), std::string(99, 'n'));

    // Counted in bytes: two-byte characters fill it at 49.
    std::string accented;
    // 60 characters of two bytes make 120 bytes. Of the 99 allowed, 49 characters use 98, and the
    // one byte left cannot hold half a character, so the cut falls on a character boundary.
    for (int i = 0; i < 60; ++i)
        accented += "\xC3\xA9";
    Type(&dialog, 1011, accented.c_str());
    EXPECT_EQ(Text(&dialog, 1011), accented.substr(0, 98));
}

TEST_F(DeviceDialog, AnEmptyNameIsRefusedWithoutARequest)
{
    cam.Store(kDevicePath, DeviceDocument("Gate 3"));
    CDeviceInfoDlg dialog;
    Changes();
    Type(&dialog, 1011, "");
    Click(&dialog, 1021);
    // The tabs belong to the expected text; the box is compared exactly.
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("NULL_ARGUMENT\t\t\t\t")});
    EXPECT_EQ(Changes(), std::vector<std::string>{});
}

TEST_F(DeviceDialog, AFailedReadLeavesTheDialogUsable)
{
    // Nothing is stored at the device path yet, so the read at opening fails and the six edits
    // stay empty.
    CDeviceInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("NOT_SUPPORTED\t\t\t\t")});
    for (int id : {1011, 1163, 1321, 1322, 1066, 1067})
        EXPECT_EQ(Text(&dialog, id), "") << id;

    // The document turns up only now, and the same dialog must save without being reopened.
    cam.Store(kDevicePath, DeviceDocument("Gate 3"));
    Type(&dialog, 1011, "Typed");
    Click(&dialog, 1021);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success("Success!")});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kDevicePath});
    EXPECT_EQ(Sent(0, "deviceName"), "Typed");
}

// The user list: items stored at users/<id>, the list naming them.
struct User {
    // Serves both as the element's text and as the last part of the item's path.
    std::string id;
    std::string name;
    std::string password;  // "NA": not reported
};

// Each account gets the protocol "http", which the add test later expects to find copied into the
// new account.
std::string UserDocument(const User& user)
{
    return "<User version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>" + user.id + "</id><userName>" + user.name +
           "</userName><password>" + user.password +
           "</password><ProtocolList><Protocol><protocolID>http</protocolID></Protocol></ProtocolList></User>";
}

class UserDialog : public SettingsDialogTest {
protected:
    // The list entries carry nothing but ids, so names and passwords can come only from the items.
    // List order follows the vector, and an empty vector gives a valid list without accounts.
    void Serve(const std::vector<User>& users)
    {
        std::string list = "<UserList version=\"1.0\" xmlns=\"urn:psialliance-org\">";
        for (const User& user : users) {
            list += "<User version=\"1.0\"><id>" + user.id + "</id></User>";
            cam.Store(std::string(kUsersPath) + "/" + user.id, UserDocument(user));
        }
        cam.Store(kUsersPath, list + "</UserList>");
    }
};

TEST_F(UserDialog, ListsTheAccountsAndShowsTheFirst)
{
    Serve({{"1", "admin", "Adm1n"}, {"0", "viewer", "NA"}});
    // Ids are read as positions: 0 is "0" (viewer), 1 is "1" (admin).
    CUserInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    // Columns are the row number from 1, the id and the name. The camera listed admin first, yet
    // viewer leads because its id is 0.
    EXPECT_EQ(Rows(&dialog, 235), (std::vector<std::vector<std::string>>{{"1", "0", "viewer"}, {"2", "1", "admin"}}));
    EXPECT_EQ(Text(&dialog, 1163), "0");
    EXPECT_EQ(Text(&dialog, 1164), "viewer");
    // Not reported: empty and disabled.
    EXPECT_EQ(Text(&dialog, 1165), "");
    EXPECT_FALSE(Enabled(&dialog, 1165));
    EXPECT_EQ(Edit(&dialog, 1165)->echoMode(), QLineEdit::Password);

    SelectRow(&dialog, 235, 1);
    EXPECT_EQ(Text(&dialog, 1164), "admin");
    // Password echo hides the characters on screen only; text() still returns the real ones.
    EXPECT_EQ(Text(&dialog, 1165), "Adm1n");
    EXPECT_TRUE(Enabled(&dialog, 1165));
}

TEST_F(UserDialog, AFailedAccountEndsTheListAndAddTakesTheFreeId)
{
    // The gap at id 2 stops the reading there, so "d" at id 3 is not shown although the camera has
    // it.
    Serve({{"0", "a", "pa"}, {"1", "b", "pb"}, {"3", "d", "pd"}});
    CUserInfoDlg dialog;
    // No account at position 2: the library answers NOT_SUPPORTED.
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("NOT_SUPPORTED\t\t\t\t")});
    ASSERT_EQ(Rows(&dialog, 235).size(), 2u);
    Changes();

    Type(&dialog, 1164, "guest");
    Type(&dialog, 1165, "Gu3st");
    Click(&dialog, 1020);
    // The camera lists the new account last: ids 0 to 3 are all found now.
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    // The new id is 2, which is both the first unused id and the number of rows shown.
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kUsersPath + "/2"});
    EXPECT_EQ(Sent(0, "id"), "2");
    EXPECT_EQ(Sent(0, "userName"), "guest");
    EXPECT_EQ(Sent(0, "password"), "Gu3st");
    EXPECT_EQ(Sent(0, "protocolID"), "http");  // copied from the first row
    // Four rows, not three: with the gap filled, the reload gets past position 2 and reaches "d"
    // as well.
    EXPECT_EQ(Rows(&dialog, 235).size(), 4u);
}

TEST_F(UserDialog, AddToAnEmptyListSendsIdZeroAndTheEdits)
{
    Serve({});
    CUserInfoDlg dialog;
    EXPECT_EQ(boxes.Take(), std::vector<Box>{});
    EXPECT_EQ(List(&dialog, 235)->topLevelItemCount(), 0);
    Changes();
    Type(&dialog, 1164, "first");
    Type(&dialog, 1165, "F1rst");
    Click(&dialog, 1020);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kUsersPath + "/0"});
    EXPECT_EQ(Sent(0, "id"), "0");
    EXPECT_EQ(Sent(0, "userName"), "first");
    EXPECT_EQ(Sent(0, "password"), "F1rst");
    // There is no first row to copy a protocol from, so the field goes out empty.
    EXPECT_EQ(Sent(0, "protocolID"), "");
    EXPECT_EQ(Rows(&dialog, 235), (std::vector<std::vector<std::string>>{{"1", "0", "first"}}));
}

TEST_F(UserDialog, ModifyKeepsAnUnreportedPasswordAndEveryChangeReloads)
{
    Serve({{"0", "viewer", "NA"}, {"1", "admin", "Adm1n"}});
    CUserInfoDlg dialog;
    Changes();
    Type(&dialog, 1164, "watcher");
    // No row is picked here; the first account is already the current one after opening, hence the
    // path ending in /0.
    Click(&dialog, 1017);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    ASSERT_EQ(Changes(), std::vector<std::string>{std::string("PUT ") + kUsersPath + "/0"});
    EXPECT_EQ(Sent(0, "userName"), "watcher");
    EXPECT_EQ(Sent(0, "password"), "(none)") << "left out: the camera keeps its own";
    EXPECT_EQ(Rows(&dialog, 235)[0], (std::vector<std::string>{"1", "0", "watcher"}));

    // A refusal is shown and the list is still read again.
    cam.SetPutStatus(4);
    // Account 1 is changed behind the dialog's back. The new name "root" can appear in row 1 only
    // if the list is read again after the refusal.
    cam.Store(std::string(kUsersPath) + "/1", UserDocument({"1", "root", "R00t"}));
    Type(&dialog, 1164, "nobody");
    Click(&dialog, 1017);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Fail("FAILED_UPDATE_CAMERA\t\t")});
    EXPECT_EQ(Rows(&dialog, 235)[1], (std::vector<std::string>{"2", "1", "root"}));
}

TEST_F(UserDialog, DeleteNamesTheRowPosition)
{
    Serve({{"0", "a", "pa"}, {"1", "b", "pb"}});
    CUserInfoDlg dialog;
    Changes();
    QTreeWidget* list = List(&dialog, 235);
    // Making the item current is what chooses the account to delete. Row index and id are both 1
    // here.
    list->setCurrentItem(list->topLevelItem(1));
    Click(&dialog, 236);
    EXPECT_EQ(boxes.Take(), std::vector<Box>{Success()});
    EXPECT_EQ(Changes(), std::vector<std::string>{std::string("DELETE ") + kUsersPath + "/1"});
    EXPECT_EQ(Rows(&dialog, 235), (std::vector<std::vector<std::string>>{{"1", "0", "a"}}));
}

TEST_F(DeviceDialog, AUuidIdAndTheMacAddressShowWholeAndTheDialogFitsTheScreen)
{
    std::string document = DeviceDocument("Gate 3");
    const std::string shortId = "<deviceID>8d2e61f0-4c3a</deviceID>";
    // Stops here if the template no longer holds the short id, since replace() at npos would
    // throw.
    ASSERT_NE(document.find(shortId), std::string::npos);
    document.replace(document.find(shortId), shortId.size(),
                     "<deviceID>5c1e0a77-2b94-4f3d-8e61-0d9a4c2f7b13</deviceID>");
    cam.Store(kDevicePath, document);
    CDeviceInfoDlg dialog;
    // The widths measured below are settled only once the window is laid out and exposed.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (int id : {1163, 1066}) {
        auto* edit = dialog.findChild<QLineEdit*>(QString::number(id));
        ASSERT_NE(edit, nullptr);
        // Compares the room inside the edit's frame with the drawn width of its text, in the font
        // the edit really uses.
        EXPECT_GE(edit->contentsRect().width(), edit->fontMetrics().horizontalAdvance(edit->text()))
            << id << " " << edit->text().toStdString();
    }
    // The width check would also pass for a shortened text, so the 36-character id is compared as
    // well.
    EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("1163"))->text().toStdString(),
              "5c1e0a77-2b94-4f3d-8e61-0d9a4c2f7b13");
    // frameGeometry() includes the window manager's frame, so the whole window is held to the
    // screen size.
    EXPECT_LE(dialog.frameGeometry().width(), 1366);
    EXPECT_LE(dialog.frameGeometry().height(), 768);
}
} // namespace

