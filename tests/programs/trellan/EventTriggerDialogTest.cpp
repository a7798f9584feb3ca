// The event trigger dialog against the simulated camera's trigger and
// notification documents: the tree, the controls and the requests of its
// add, change and delete buttons.
#include "CEventTriggerInfoDlg.h"
#include "TrellanDialogFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace trellantest;

namespace {

// Both the served documents and the expected request targets are built from this path. A trigger
// sits below it under its id, and its notifications sit below the trigger, so notification 1 of
// trigger 0 is this path followed by "/0/notifications/1". Serve and the target checks must build
// it the same way, or a correct request would be reported as wrong.
const std::string kTriggers = "/PSIA/Custom/Event/triggers";

// The defaults form a complete notification, so a test names just the leading fields it needs.
// Values are matched by position: {"0", "email", "2", "beginning"} sets id, method, output and
// recurrence and leaves the interval at 500. Reordering the fields would silently change what the
// tests serve.
struct Notify {
    std::string id;
    std::string method = "IO";
    std::string output = "2";
    std::string recurrence = "recurring";
    int interval = 500;
};

// Filled by position like Notify. {"0"} alone gives type VMD, description "door", input "1",
// interval 3 and no notifications, which is where the label "[0] VMD (door)" comes from.
struct Trigger {
    std::string id;
    std::string type = "VMD";
    std::string description = "door";
    std::string input = "1";
    int interval = 3;
    std::vector<Notify> notifications;
};

std::string NotifyXml(const Notify& n)
{
    // An empty method leaves the element out.
    const std::string method =
        n.method.empty() ? "" : "<notificationMethod>" + n.method + "</notificationMethod>";
    // Apart from the method, the values are written even when they are empty, as an element
    // without text.
    return "<EventTriggerNotification><id>" + n.id + "</id>" + method + "<outputIOPortID>" + n.output + "</outputIOPortID><notificationRecurrence>" +
           n.recurrence + "</notificationRecurrence><notificationInterval>" + std::to_string(n.interval) +
           "</notificationInterval></EventTriggerNotification>";
}

// The result is used both inside the trigger's document and as the document of its notifications,
// so the two agree. Without notifications the list element is still written, with nothing in it.
std::string NotifyListXml(const Trigger& t)
{
    std::string xml = "<EventTriggerNotificationList>";
    for (const Notify& n : t.notifications)
        xml += NotifyXml(n);
    return xml + "</EventTriggerNotificationList>";
}

std::string TriggerXml(const Trigger& t)
{
    // An empty type drops its element, as an empty method does in NotifyXml.
    const std::string type = t.type.empty() ? "" : "<eventType>" + t.type + "</eventType>";
    return "<EventTrigger><id>" + t.id + "</id>" + type + "<eventDescription>" +
           t.description + "</eventDescription><inputIOPortID>" + t.input +
           "</inputIOPortID><intervalBetweenEvents>" + std::to_string(t.interval) + "</intervalBetweenEvents>" +
           NotifyListXml(t) + "</EventTrigger>";
}

class Triggers : public DialogFixture {
protected:
    // Stores each trigger at every level where it can be read: in the list, alone, as its
    // notification list and as each single notification. Call it before constructing the dialog,
    // because the tests read the controls straight after construction without asking for a load.
    void Serve(const std::vector<Trigger>& triggers)
    {
        std::string list = "<EventTriggerList>";
        for (const Trigger& t : triggers) {
            list += TriggerXml(t);
            cam.Store(kTriggers + "/" + t.id, TriggerXml(t));
            cam.Store(kTriggers + "/" + t.id + "/notifications", NotifyListXml(t));
            for (const Notify& n : t.notifications)
                cam.Store(kTriggers + "/" + t.id + "/notifications/" + n.id, NotifyXml(n));
        }
        // Stored after the loop because the loop collects its text. With no triggers this is an
        // empty list, which is an answer and not a missing document.
        cam.Store(kTriggers, list + "</EventTriggerList>");
    }
    // The tree's labels, children indented.
    static std::vector<std::string> Labels(QWidget* dlg)
    {
        // Two levels are walked, triggers and their notifications. The two leading spaces are
        // added here and are not part of the item's text, so a notification cannot be mistaken for
        // a trigger in the comparison.
        std::vector<std::string> labels;
        auto* tree = Control<QTreeWidget>(dlg, 1223);
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = tree->topLevelItem(i);
            // Checked here so that each test that reads the labels also covers the open tree. The
            // check is not fatal, so the labels are still collected and compared when it fails.
            EXPECT_TRUE(root->isExpanded());
            labels.push_back(root->text(0).toStdString());
            for (int j = 0; j < root->childCount(); ++j)
                labels.push_back("  " + root->child(j)->text(0).toStdString());
        }
        return labels;
    }
    // Both numbers are rows in the tree, not ids; a negative notification selects the trigger
    // itself. The trigger row must exist when a notification is asked for, since topLevelItem
    // gives null for a row out of range and its child is then looked up.
    static void Select(QWidget* dlg, int trigger, int notification = -1)
    {
        auto* tree = Control<QTreeWidget>(dlg, 1223);
        QTreeWidgetItem* item = tree->topLevelItem(trigger);
        tree->setCurrentItem(notification < 0 ? item : item->child(notification));
    }
    // The body of the one request with this method.
    std::string OneBody(const std::string& method, const std::string& target)
    {
        // Comparing the whole list of targets catches a second request with this method as well as
        // a wrong path. Clear the recorded requests before the click, or earlier ones count too.
        EXPECT_EQ(Targets(method), std::vector<std::string>{target});
        const auto bodies = Bodies(method);
        // The target check above does not end the test, so with no request recorded the caller
        // gets an empty text instead of an index past the end.
        return bodies.empty() ? std::string() : Compact(bodies[0]);
    }
};

TEST_F(Triggers, TheTreeLabelsTriggersAndNotifications)
{
    // Notification id 0 occurs under both triggers, as ids are unique only within their trigger.
    // The labels come out right only if each notification is read below its own trigger.
    Serve({{"0", "VMD", "hall", "1", 3, {{"0", "email"}, {"1", "FTP"}}},
           {"1", "POS", "roof", "1", 3, {{"0", "syslog"}}}});
    CEventTriggerInfoDlg dlg;
    EXPECT_EQ(Labels(&dlg), (std::vector<std::string>{"[0] VMD (hall)", "  [0] email", "  [1] FTP",
                                                      "[1] POS (roof)", "  [0] syslog"}));
    // The first trigger and its first notification are shown.
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1227)->text(), "hall");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1014)->currentText(), "VMD");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1218)->text(), "3");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1015)->currentText(), "email");
    // The notifications served here keep the default recurrence "recurring", for which 1226 is the
    // expected radio. With it the interval edit 1222 is open, in contrast to "beginning" in the
    // next test.
    EXPECT_TRUE(Control<QRadioButton>(&dlg, 1226)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1222)->text(), "500");
    EXPECT_TRUE(Control<QLineEdit>(&dlg, 1222)->isEnabled());
    // The load showed "email", so "FTP" in the combo now proves that the selection refills the
    // controls.
    Select(&dlg, 0, 1);
    EXPECT_EQ(Control<QComboBox>(&dlg, 1015)->currentText(), "FTP");
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(Triggers, ATriggerWithoutNotificationsLeavesTheControls)
{
    // Trigger 1 differs from trigger 0 in each field, so a value taken over from it would be
    // noticed: "gate" against "hall", IO against VMD.
    Serve({{"0", "VMD", "hall", "1", 3, {{"0", "email", "2", "beginning"}}}, {"1", "IO", "gate", "4", 9, {}}});
    CEventTriggerInfoDlg dlg;
    EXPECT_FALSE(Control<QLineEdit>(&dlg, 1222)->isEnabled()); // "beginning" greys the interval
    // Trigger 1 has no notification to show. The controls are expected to keep all of trigger 0's
    // values, the description and type included, and not just the notification part.
    Select(&dlg, 1);
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1227)->text(), "hall");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1014)->currentText(), "VMD");
    EXPECT_TRUE(Control<QRadioButton>(&dlg, 1224)->isChecked());
}

TEST_F(Triggers, IdsOutOfOrderStopTheTreeWithTheFailure)
{
    // An id has to equal its position. Position 0 holds id 0, position 1 holds 5 instead of 1, and
    // the tree ends there. Id 2 would match its position 2 but is no longer reached.
    Serve({{"0"}, {"5"}, {"2"}});
    CEventTriggerInfoDlg dlg;
    EXPECT_EQ(Labels(&dlg), std::vector<std::string>{"[0] VMD (door)"});
    // The whole log is compared, so the failure must be reported once and not again for the
    // positions after it.
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Failure("NOT_SUPPORTED\t\t\t\t")});
}

TEST_F(Triggers, AddTriggerCreatesTheSmallestFreeId)
{
    // The second case is the telling one: with 0 and 2 served the expected id is 1, while the
    // number of served triggers would give 2 and the highest id plus one would give 3.
    struct Case {
        const char* name;
        std::vector<Trigger> served;
        std::string id;
    } const cases[] = {
        {"0 and 1 present", {{"0"}, {"1"}}, "2"},
        // The tree stops at position 1 (no id "1"), so the array holds "0" alone.
        {"0 and 2 present", {{"0"}, {"2"}}, "1"},
        {"none", {}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Serve adds or replaces documents but removes none. Without this, trigger 1 of the first
        // case would still be there when the second case serves 0 and 2.
        cam.ClearRoutes();
        Serve(c.served);
        CEventTriggerInfoDlg dlg;
        Control<QLineEdit>(&dlg, 1227)->setText("new");
        // Place 2 of the type combo is the one expected to be sent as "videoloss".
        Control<QComboBox>(&dlg, 1014)->setCurrentIndex(2);
        Control<QLineEdit>(&dlg, 1218)->setText("7");
        cam.ClearRequests();
        // In the second case the load itself reports a failure, because position 1 does not hold
        // id 1. Left in the log, that box would be at the front where the success is looked for
        // below.
        boxes.Clear();
        Control<QPushButton>(&dlg, 1020)->click();
        const std::string body = OneBody("PUT", kTriggers + "/" + c.id);
        EXPECT_NE(body.find("<id>" + c.id + "</id><eventType>videoloss</eventType><eventDescription>new"
                            "</eventDescription>"),
                  std::string::npos)
            << body;
        EXPECT_NE(body.find("<intervalBetweenEvents>7</intervalBetweenEvents>"), std::string::npos) << body;
        // Only the first box is compared, which leaves open whether others follow the success.
        EXPECT_EQ(boxes.Boxes().front(), Success());
    }
}

TEST_F(Triggers, NotReportedTemplateFieldsStaySo)
{
    // Trigger 0 carries "NA" texts: a new trigger made from it keeps them,
    // whatever the (greyed) edits hold.
    Serve({{"0", "VMD", "NA", "NA", 3, {}}});
    CEventTriggerInfoDlg dlg;
    // setText also works on a disabled edit, so this places a text that a user could not type. It
    // must not get into the new trigger, whose description comes from the record.
    Control<QLineEdit>(&dlg, 1227)->setText("typed");
    Control<QLineEdit>(&dlg, 1220)->setText("9");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1020)->click();
    const std::string body = OneBody("PUT", kTriggers + "/1");
    EXPECT_EQ(body.find("typed"), std::string::npos) << body;
    EXPECT_EQ(body.find("<inputIOPortID>9"), std::string::npos) << body;
    // The two checks above would also pass on an empty body; this one needs a real document.
    EXPECT_NE(body.find("<id>1</id>"), std::string::npos) << body;
}

TEST_F(Triggers, ModifyTriggerSendsTheTriggerWithItsNotifications)
{
    Serve({{"0", "VMD", "hall", "1", 3, {{"0", "email"}, {"1", "FTP"}}}});
    CEventTriggerInfoDlg dlg;
    // The second notification is selected, yet button 1018 is expected to write the trigger, and
    // with both of its notifications, not just the selected one.
    Select(&dlg, 0, 1);
    Control<QLineEdit>(&dlg, 1227)->setText("lobby");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1018)->click();
    const std::string body = OneBody("PUT", kTriggers + "/0");
    EXPECT_NE(body.find("<eventDescription>lobby</eventDescription>"), std::string::npos) << body;
    // NotifyXml serves this element without attributes. Finding the version and namespace here
    // shows that the document is written anew and is not the camera's text sent back.
    EXPECT_NE(body.find("<EventTriggerNotification version=\"1.0\" xmlns=\"urn:psialliance-org\"><id>0</id>"
                        "<notificationMethod>email</notificationMethod>"),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("<id>1</id><notificationMethod>FTP</notificationMethod>"), std::string::npos) << body;
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
}

// The interval as typed: a letter after the number is ignored (it once made
// the interval 0), a number beyond its field is refused and nothing is sent.
TEST_F(Triggers, TheIntervalIsReadByItsDigitsAndRefusedWhenItDoesNotFit)
{
    Serve({{"0", "VMD", "hall", "1", 3, {{"0", "email"}, {"1", "FTP"}}}});
    CEventTriggerInfoDlg dlg;
    Select(&dlg, 0, 1);
    Control<QLineEdit>(&dlg, 1218)->setText("7s");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1018)->click();
    const std::string body = OneBody("PUT", kTriggers + "/0");
    EXPECT_NE(body.find("<intervalBetweenEvents>7</intervalBetweenEvents>"), std::string::npos) << body;
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});

    // This is 2 to the power of 32, one above the largest unsigned 32-bit number and so the
    // smallest value that must be refused.
    Control<QLineEdit>(&dlg, 1218)->setText("4294967296");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1018)->click();
    EXPECT_EQ(Targets("PUT"), std::vector<std::string>{});
    // The box log is not cleared between the two clicks, so the success of the first one still
    // stands before the prompt.
    EXPECT_EQ(boxes.Boxes(), (std::vector<BoxLog::Box>{Success(), {"Trellan", "Enter an integer between 0 and 4294967295."}}));
}

TEST_F(Triggers, ASelectedTriggerModifiesItsFirstNotificationKeepingTheInterval)
{
    Serve({{"0", "VMD", "hall", "1", 3, {{"0", "email"}, {"1", "FTP"}}}});
    CEventTriggerInfoDlg dlg;
    Select(&dlg, 0);
    Control<QComboBox>(&dlg, 1015)->setCurrentIndex(3);
    // 1225 is the radio expected to send "beginningandend". With this recurrence the interval
    // typed next is not taken over: 9999 is entered, but the served 500 goes out.
    Control<QRadioButton>(&dlg, 1225)->setChecked(true);
    Control<QLineEdit>(&dlg, 1222)->setText("9999");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1525)->click();
    const std::string body = OneBody("PUT", kTriggers + "/0/notifications/0");
    EXPECT_NE(body.find("<id>0</id><notificationMethod>syslog</notificationMethod>"), std::string::npos) << body;
    EXPECT_NE(body.find("<notificationRecurrence>beginningandend</notificationRecurrence>"), std::string::npos)
        << body;
    EXPECT_NE(body.find("<notificationInterval>500</notificationInterval>"), std::string::npos) << body;
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
}

TEST_F(Triggers, AddAndDeleteNotification)
{
    // Ids 0 and 2 leave a gap, so the added notification must get 1; the highest id plus one would
    // be 3.
    Serve({{"0", "VMD", "hall", "1", 3, {{"0", "email"}, {"2", "FTP"}}}});
    CEventTriggerInfoDlg dlg;
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 237)->click(); // a trigger is selected: nothing
    EXPECT_TRUE(Targets("DELETE").empty());
    Control<QPushButton>(&dlg, 1021)->click();
    const std::string body = OneBody("PUT", kTriggers + "/0/notifications/1");
    EXPECT_NE(body.find("<id>1</id><notificationMethod>email</notificationMethod>"), std::string::npos) << body;

    // Button 237 acts on a selected notification. Until here the trigger was selected, which is
    // why the first click sent nothing.
    Select(&dlg, 0, 0);
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 237)->click();
    EXPECT_EQ(Targets("DELETE"), std::vector<std::string>{kTriggers + "/0/notifications/0"});
}

} // namespace
