// Ludrik's event setup list and capture offset dialogs against the simulated
// camera's event pages: the rows and controls they show, the selection they
// keep across changes, and the queries their buttons send.
#include "CAddEventNotifyDlg.h"
#include "CAddEventSetupDlg.h"
#include "CEventListDlg.h"
#include "CLudrikDlg.h"
#include "CSetOffsetDlg.h"
#include "LongestValues.h"
#include "MessageBoxAnswerer.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using varkel::programtest::MessageBoxAnswerer;
using varkel::test::CgiReply;
using varkel::test::Reply;
using varkel::test::SimCamera;

// Drives the event setup and offset dialogs as a user would and checks both what they show and
// what reaches the camera. Controls are found by their numeric id, which is their object name. A
// test serves a page from the simulated camera, builds a dialog that reads it, works the controls,
// and then compares the recorded queries, the message boxes and the rows. An accepted change makes
// the list dialog read its page again, so the list expected afterwards has to be served before the
// button is pressed. PrintTo stands outside the unnamed namespace, beside QString, so that
// googletest finds it and prints readable text when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// Reads are routed by their full query, while the bare path answers the changes, whose queries
// differ from test to test.
const std::string kCustom = "/cgi-bin/httpapi/custom.cgi";
const std::string kPortPage = kCustom + "?svc=portChange&action=gets";
const std::string kListPage = kCustom + "?svc=events&action=gets";
const std::string kOffsetPage = kCustom + "?svc=captureStreaming&action=gets";

// The camera's list: eId;eventType;inputIOPortID;eventDescription;nId;
// notificationMethod;outputIOPortID;notificationInterval, one line per
// notification, an event without one with an empty method.
const std::vector<std::string> kTwoEvents = {
    "1;IO;1;front door;1;email;0;10",
    "1;IO;1;front door;2;FTP;1;20",
    "2;vmd;0;hall;0;;0;0",
    "3;alarm;0;yard;0;;0;0",
};

// The lookup needs both the name and the class to match: the id of a list asked for as a QLineEdit
// is reported just like an id that does not exist. The default QWidget serves checks that suit
// every control, such as isEnabled().
template <typename Control = QWidget>
Control* Find(QWidget* dialog, int id)
{
    auto* control = dialog->findChild<Control*>(QString::number(id));
    EXPECT_NE(control, nullptr) << "control " << id;
    return control;
}

QString Text(QWidget* dialog, int id) { return Find<QLineEdit>(dialog, id)->text(); }
// setText() replaces the whole text at once, so a test can enter text that is no number and see
// how the dialog takes it.
void Type(QWidget* dialog, int id, const QString& text) { Find<QLineEdit>(dialog, id)->setText(text); }
// click() does nothing on a disabled button, just as a user's press would.
void Press(QWidget* dialog, int id) { Find<QAbstractButton>(dialog, id)->click(); }
QString Chosen(QWidget* dialog, int id) { return Find<QComboBox>(dialog, id)->currentText(); }
// The index counts the combo's items from 0; it is not the value shown. Item 1 of the event type
// combo, for example, is "trigger".
void Choose(QWidget* dialog, int id, int index) { Find<QComboBox>(dialog, id)->setCurrentIndex(index); }

// Each row of a list as "id:text".
QStringList Rows(QWidget* dialog, int id)
{
    QStringList rows;
    auto* list = Find<QTreeWidget>(dialog, id);
    // Column 0 holds the id and column 1 the type or method, so event 2 of the sample list reads
    // "2:vmd".
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0) + ":" + list->topLevelItem(i)->text(1);
    return rows;
}

// The id text of the list's selected row; empty without one.
QString Selected(QWidget* dialog, int id)
{
    const QTreeWidgetItem* row = Find<QTreeWidget>(dialog, id)->currentItem();
    return row == nullptr ? QString() : row->text(0);
}

// Selects the row with this id text as a click does.
void Select(QWidget* dialog, int id, const QString& idText)
{
    auto* list = Find<QTreeWidget>(dialog, id);
    // The match is exact and on the id column only, so "1" does not also find a row "10" or a type
    // containing the digit.
    const auto found = list->findItems(idText, Qt::MatchExactly, 0);
    // This ASSERT leaves only the helper; the test goes on with the old selection, and its later
    // checks fail as well.
    ASSERT_EQ(found.size(), 1) << idText.toStdString();
    // Changing the current item emits the list's signals, through which the dialog fills its edits
    // and combos from the new row.
    list->setCurrentItem(found.front());
}

// Fills the entry dialog of this class once it is shown modally and
// presses its OK.
template <typename Dialog>
void FillModal(std::function<void(Dialog*)> fill)
{
    // Call this before the press that opens the dialog: that press returns only once the dialog
    // has closed, and the timer fires in the dialog's own event loop meanwhile. The callback holds
    // a copy of `fill`, because this function has returned by the time it runs.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fill] {
        // Other modal windows, a message box for instance, fail the cast, and the timer simply
        // tries again 10 ms later.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // Stopped before `fill` runs, so the dialog is filled once only. The timer is deleted
            // later because this code is still running inside its signal.
            timer->stop();
            timer->deleteLater();
            fill(dialog);
            Press(dialog, 1);
        }
    });
    timer->start();
}

// Gives each test a camera that accepts changes, an event handle connected to it and an answerer
// that closes message boxes, which would otherwise block the test. A test that needs a refusal
// replaces the route for the changes.
class LudrikSetupDialogs : public ::testing::Test {
protected:
    LudrikSetupDialogs()
    {
        // The routes are set before the handle is created, so a request made while creating it
        // already finds its answer.
        cam.Route("GET", kPortPage, CgiReply({{"eventPortNum", "5000"}}));
        cam.Route("GET", kCustom, Reply::Text("OK\r\n")); // every change is taken
        handle = VARKEL_Event_CreateHandle("127.0.0.1", cam.port(), "admin", "pw");
    }
    ~LudrikSetupDialogs() override
    {
        // The destructor's body runs before the members are destroyed, so the handle is released
        // while the camera still exists.
        if (handle != nullptr)
            VARKEL_Event_DestroyHandle(handle);
    }

    void ServeList(const std::vector<std::string>& lines)
    {
        // The count comes from the lines themselves, so the two always agree; an empty list is
        // served as "total=0". Serving again replaces the page from the next read on.
        std::string body = "total=" + std::to_string(lines.size()) + "\r\n";
        for (const std::string& line : lines)
            body += line + "\r\n";
        cam.Route("GET", kListPage, Reply::Text(body));
    }
    // The queries that changed something (every request but the reads), in order.
    std::vector<std::string> Changes() const
    {
        // Requests pile up from the fixture's start, so a test clears them first when earlier
        // changes must not count. Reads are dropped here; a test that must rule out reads too
        // looks at Requests() itself.
        std::vector<std::string> out;
        for (const auto& request : cam.Requests())
            if (request.target.find("action=gets") == std::string::npos)
                out.push_back(request.target);
        return out;
    }
    // The boxes shown since the last call, as "caption: text".
    QStringList TakeBoxes()
    {
        // The answerer keeps its boxes in one growing list, and seenBoxes is how many of them were
        // already handed out. With three shown and two taken, only the third comes back.
        QStringList boxes = answerer.Boxes().mid(seenBoxes);
        seenBoxes = answerer.Boxes().size();
        return boxes;
    }

    SimCamera cam;
    void* handle = nullptr;
    MessageBoxAnswerer answerer{QMessageBox::Ok, true};
    qsizetype seenBoxes = 0;
};

TEST_F(LudrikSetupDialogs, ListsOneRowPerEventAndTheSelectedEventsNotifications)
{
    // The page has to be served first, because the dialog reads it while being constructed.
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    EXPECT_EQ(dlg.windowTitle(), "Event Setup Info List");
    // Four lines give three rows: the two lines of event 1 share its id and differ only in their
    // notification.
    EXPECT_EQ(Rows(&dlg, 1010), QStringList({"1:IO", "2:vmd", "3:alarm"}));
    EXPECT_EQ(Selected(&dlg, 1010), "1");
    EXPECT_EQ(Text(&dlg, 1028), "1");
    EXPECT_EQ(Chosen(&dlg, 1024), "IO");
    EXPECT_EQ(Chosen(&dlg, 1025), "1");
    EXPECT_EQ(Text(&dlg, 1029), "front door");
    EXPECT_EQ(Rows(&dlg, 1014), QStringList({"1:email", "2:FTP"}));
    EXPECT_EQ(Selected(&dlg, 1014), "1");
    EXPECT_EQ(Text(&dlg, 1030), "1");
    EXPECT_EQ(Chosen(&dlg, 1026), "email");
    EXPECT_EQ(Chosen(&dlg, 1027), "0");
    EXPECT_EQ(Text(&dlg, 1031), "10");

    // The controls must follow the notification row too: the second line of event 1 has output 1
    // and interval 20, where the first has 0 and 10.
    Select(&dlg, 1014, "2");
    EXPECT_EQ(Text(&dlg, 1030), "2");
    EXPECT_EQ(Chosen(&dlg, 1026), "FTP");
    EXPECT_EQ(Chosen(&dlg, 1027), "1");
    EXPECT_EQ(Text(&dlg, 1031), "20");

    // The type is matched ignoring case; an event without notification lists none.
    Select(&dlg, 1010, "2");
    // Event 2's line has an empty method, so it describes the event alone and adds no row here.
    EXPECT_TRUE(Rows(&dlg, 1014).isEmpty());
    EXPECT_EQ(Text(&dlg, 1028), "2");
    EXPECT_EQ(Chosen(&dlg, 1024), "VMD");
    EXPECT_EQ(Chosen(&dlg, 1025), "0");
    EXPECT_EQ(Text(&dlg, 1029), "hall");
    // A type that is no combo item leaves the combo without a selection,
    // not with the previous event's type.
    Select(&dlg, 1010, "3");
    EXPECT_EQ(Text(&dlg, 1028), "3");
    EXPECT_EQ(Find<QComboBox>(&dlg, 1024)->currentIndex(), -1);
    EXPECT_EQ(Text(&dlg, 1029), "yard");
    // Moving through the rows is only a display matter: it shows no box and changes nothing on the
    // camera.
    EXPECT_TRUE(TakeBoxes().isEmpty());
    EXPECT_TRUE(Changes().empty());
}

TEST_F(LudrikSetupDialogs, ButtonsWithoutTheirSelectionSendNothing)
{
    struct Case {
        const char* name;
        std::vector<std::string> list;
        int button;
    };
    // Adding an event is not in the table, as it needs no selected row. Adding a notification is,
    // since the notification has to belong to an event. In the last two rows an event is selected,
    // so the notification is all that is missing.
    const std::vector<Case> cases = {
        {"delete event, empty list", {}, 1013},
        {"modify event, empty list", {}, 1011},
        {"add notification, empty list", {}, 1015},
        {"delete notification, empty list", {}, 1016},
        {"modify notification, empty list", {}, 1017},
        {"delete notification, event without one", {"2;IO;0;hall;0;;0;0"}, 1016},
        {"modify notification, event without one", {"2;IO;0;hall;0;;0;0"}, 1017},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServeList(c.list);
        CEventListDlg dlg(handle);
        // Forgets the read made by the constructor, so that the check below can demand no request
        // of any kind.
        cam.ClearRequests();
        Press(&dlg, c.button);
        EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Invalid selection"}));
        EXPECT_TRUE(cam.Requests().empty());
    }
}

TEST_F(LudrikSetupDialogs, ModifyEventSendsTheControlsAndSelectsTheEventAgain)
{
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    Select(&dlg, 1010, "2");
    // Item 1 is "trigger", which appears in the query below.
    Choose(&dlg, 1024, 1);
    Choose(&dlg, 1025, 1);
    // The blanks and the "&" have to be escaped in the query; a bare "&" would end the description
    // and begin another parameter.
    Type(&dlg, 1029, "hall & stairs");
    // This list already holds the edited event, so the rows checked below can only come from a new
    // read after the change.
    ServeList({"1;IO;1;front door;1;email;0;10", "2;trigger;1;hall & stairs;0;;0;0"});
    cam.ClearRequests();
    Press(&dlg, 1011);
    EXPECT_EQ(Changes(), std::vector<std::string>({kCustom + "?svc=events&action=sets&eId=2&eventType=trigger"
                                                             "&inputIOPortID=0&eventDescription=hall%20%26%20stairs"}));
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Success"}));
    EXPECT_EQ(Rows(&dlg, 1010), QStringList({"1:IO", "2:trigger"}));
    // Event 2 is not the first row, so this shows that the selection was restored by id and did
    // not fall back to the top.
    EXPECT_EQ(Selected(&dlg, 1010), "2");
    EXPECT_EQ(Text(&dlg, 1029), "hall & stairs");

    // A typed id that is no integer is asked again; nothing is sent.
    cam.ClearRequests();
    // The text begins with a digit on purpose: the whole of it must be a number, and a leading "2"
    // is not enough.
    Type(&dlg, 1028, "2a");
    Press(&dlg, 1011);
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Enter an integer."}));
    EXPECT_TRUE(cam.Requests().empty());
}

// A combo whose value is not one of its items has no selection, and Modify
// then sends the camera's value for it instead of another event's.
TEST_F(LudrikSetupDialogs, ModifyKeepsTheCamerasValueForACombosWithoutSelection)
{
    // Event 2 comes first, so the dialog opens on it and reaches event 3 from a row with other
    // values. A combo left untouched by the move would still show one of those.
    ServeList({"2;vmd;0;hall;4;IO;1;0", "3;alarm;7;yard;5;pager;9;30"});
    CEventListDlg dlg(handle);
    Select(&dlg, 1010, "3");
    for (int id : {1024, 1025, 1026, 1027})
        EXPECT_EQ(Find<QComboBox>(&dlg, id)->currentIndex(), -1) << id;
    cam.ClearRequests();
    // The first press reads the list again, and event 3 must still be selected afterwards, or the
    // second press would name another event. The type "alarm" and the method "pager" go out as the
    // camera gave them, although neither combo has such an item.
    Press(&dlg, 1011);
    Press(&dlg, 1017);
    EXPECT_EQ(Changes(), std::vector<std::string>(
                             {kCustom + "?svc=events&action=sets&eId=3&eventType=alarm&inputIOPortID=0"
                                        "&eventDescription=yard",
                              kCustom + "?svc=events&action=sets&eId=3&nId=5&notificationMethod=pager"
                                        "&outputIOPortID=0&notificationInterval=30"}));
}

// The entry dialogs read nothing from the camera: each combo opens on its
// item 0, and OK at once sends those items and closes the dialog.
TEST_F(LudrikSetupDialogs, EntryDialogsOpenOnItemZeroAndOkSendsIt)
{
    struct Case {
        const char* name;
        int button; // the list dialog's Add
        int combos[2];
        std::vector<QString> shown;
        std::string sent;
    };
    const Case cases[] = {
        {"event", 1012, {1024, 1025}, {"IO", "0"},
         kCustom + "?svc=events&action=sets&eId=0&eventType=IO&inputIOPortID=0&eventDescription="},
        {"notification", 1015, {1026, 1027}, {"email", "0"},
         kCustom + "?svc=events&action=sets&eId=1&nId=0&notificationMethod=email&outputIOPortID=0"
                   "&notificationInterval=0"},
    };
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.ClearRequests();
        std::vector<int> openIndexes;
        std::vector<QString> openTexts;
        // Starts as true, so the check below fails unless the callback ran and saw the dialog
        // closed.
        bool openAfterOk = true;
        auto* timer = new QTimer;
        timer->setInterval(10);
        // Capturing the locals by reference works because the press below returns only after the
        // entry dialog has closed, within the same round of the loop. The timer is captured by
        // value, since it is needed beyond the variable that points to it.
        QObject::connect(timer, &QTimer::timeout, timer, [&, timer] {
            QWidget* add = QApplication::activeModalWidget();
            // The class differs from row to row, so the entry dialog is recognised by exclusion:
            // neither the list dialog nor a message box.
            if (add == nullptr || add == &dlg || qobject_cast<QMessageBox*>(add) != nullptr)
                return;
            timer->stop();
            timer->deleteLater();
            for (int id : c.combos) {
                openIndexes.push_back(Find<QComboBox>(add, id)->currentIndex());
                openTexts.push_back(Chosen(add, id));
            }
            Press(add, 1);
            openAfterOk = add->isVisible();
        });
        timer->start();
        Press(&dlg, c.button);
        EXPECT_EQ(openIndexes, std::vector<int>({0, 0}));
        EXPECT_EQ(openTexts, c.shown);
        EXPECT_FALSE(openAfterOk);
        // The new event keeps the id 0 its edit opens with, while the notification goes to event
        // 1, the one selected in the list.
        EXPECT_EQ(Changes(), std::vector<std::string>({c.sent}));
        EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Success"}));
    }
}

TEST_F(LudrikSetupDialogs, RefusedChangeShowsTheCodesTextAndKeepsTheList)
{
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    Select(&dlg, 1010, "3");
    cam.Route("GET", kCustom, Reply::Text("NG\r\n"));
    // With this shorter list served, a read after the refusal would leave one row instead of
    // three.
    ServeList({"1;IO;1;front door;1;email;0;10"}); // not read: nothing changed
    Press(&dlg, 1013);
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Invalid Event Handle Value"}));
    EXPECT_EQ(Rows(&dlg, 1010), QStringList({"1:IO", "2:vmd", "3:alarm"}));
    EXPECT_EQ(Selected(&dlg, 1010), "3");
}

TEST_F(LudrikSetupDialogs, AddedEventAndNotificationAreSelected)
{
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    // Event 7 is last in the new list, so finding it selected cannot be the default choice of the
    // first row.
    ServeList({"1;IO;1;front door;1;email;0;10", "2;vmd;0;hall;0;;0;0", "7;VMD;1;new gate;0;;0;0"});
    cam.ClearRequests();
    FillModal<CAddEventSetupDlg>([](CAddEventSetupDlg* add) {
        EXPECT_EQ(add->windowTitle(), "Add EventSetup");
        EXPECT_EQ(Text(add, 1028), "0");
        Type(add, 1028, "7");
        // Item 2 is "VMD", as the query shows.
        Choose(add, 1024, 2);
        Choose(add, 1025, 1);
        Type(add, 1029, "new gate");
    });
    // Returns only after the entry dialog has been filled and closed and the change sent, so the
    // checks can follow directly.
    Press(&dlg, 1012);
    EXPECT_EQ(Changes(), std::vector<std::string>({kCustom + "?svc=events&action=sets&eId=7&eventType=VMD"
                                                             "&inputIOPortID=0&eventDescription=new%20gate"}));
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Success"}));
    EXPECT_EQ(Rows(&dlg, 1010), QStringList({"1:IO", "2:vmd", "7:VMD"}));
    EXPECT_EQ(Selected(&dlg, 1010), "7");

    // Notification 5 joins event 2, which had none: both are selected after.
    Select(&dlg, 1010, "2");
    // Event 2 now has two notifications, and the added one is second, so its selection again
    // differs from the default row.
    ServeList({"1;IO;1;front door;1;email;0;10", "2;vmd;0;hall;4;IO;1;0", "2;vmd;0;hall;5;TCP;0;7",
               "7;VMD;1;new gate;0;;0;0"});
    cam.ClearRequests();
    FillModal<CAddEventNotifyDlg>([](CAddEventNotifyDlg* add) {
        EXPECT_EQ(add->windowTitle(), "Add Notification");
        EXPECT_EQ(Text(add, 1030), "0");
        EXPECT_EQ(Text(add, 1031), "0");
        Type(add, 1030, "5");
        Choose(add, 1026, 4);
        Choose(add, 1027, 1);
        Type(add, 1031, "7");
    });
    Press(&dlg, 1015);
    // The event id comes from the row selected in the list, the notification's id, method and
    // interval from the entry dialog.
    EXPECT_EQ(Changes(), std::vector<std::string>({kCustom + "?svc=events&action=sets&eId=2&nId=5"
                                                             "&notificationMethod=TCP&outputIOPortID=0"
                                                             "&notificationInterval=7"}));
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Success"}));
    EXPECT_EQ(Selected(&dlg, 1010), "2");
    EXPECT_EQ(Rows(&dlg, 1014), QStringList({"4:IO", "5:TCP"}));
    EXPECT_EQ(Selected(&dlg, 1014), "5");
    EXPECT_EQ(Chosen(&dlg, 1026), "TCP");
    EXPECT_EQ(Text(&dlg, 1031), "7");
}

TEST_F(LudrikSetupDialogs, CancelledEntryDialogSendsNothing)
{
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    cam.ClearRequests();
    // FillModal always ends by pressing OK, so this test needs a timer of its own that presses
    // button 2, Cancel.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (auto* add = qobject_cast<CAddEventNotifyDlg*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            // Something is typed first, so that there is an entry to be thrown away.
            Type(add, 1030, "9");
            Press(add, 2);
        }
    });
    timer->start();
    Press(&dlg, 1015);
    // Not even a read follows: a cancelled dialog leaves the list as it is.
    EXPECT_TRUE(cam.Requests().empty());
    EXPECT_TRUE(TakeBoxes().isEmpty());
}

TEST_F(LudrikSetupDialogs, DeletedEventLeavesTheFirstRowSelected)
{
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    Select(&dlg, 1010, "2");
    ServeList({"1;IO;1;front door;1;email;0;10", "3;alarm;0;yard;0;;0;0"});
    cam.ClearRequests();
    Press(&dlg, 1013);
    EXPECT_EQ(Changes(), std::vector<std::string>({kCustom + "?svc=events&action=dels&eId=2"}));
    // The only box is the result: deleting an event asks no question first, unlike deleting a
    // notification.
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Success"}));
    EXPECT_EQ(Rows(&dlg, 1010), QStringList({"1:IO", "3:alarm"}));
    EXPECT_EQ(Selected(&dlg, 1010), "1");
    // The new page no longer has the FTP line of event 1, so the notification rows come from the
    // new read and not from what was shown before.
    EXPECT_EQ(Rows(&dlg, 1014), QStringList({"1:email"}));

    // The last event gone: no notification row stays behind.
    ServeList({});
    // Deletes event 1, which became the selected row after the first deletion.
    Press(&dlg, 1013);
    EXPECT_TRUE(Rows(&dlg, 1010).isEmpty());
    EXPECT_TRUE(Rows(&dlg, 1014).isEmpty());
}

TEST_F(LudrikSetupDialogs, NotificationDeleteIsSentOnlyWhenConfirmed)
{
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    Select(&dlg, 1014, "2");
    ServeList({"1;IO;1;front door;1;email;0;10", "2;vmd;0;hall;0;;0;0"});
    // The comparison covers every character, including the two blanks after "Type" and the one
    // before the line break.
    const QString question = "Delete Notification [nId = 2, method = FTP] of Event [eId = 1, event Type  = IO] ? "
                             "\n(event is not deleted.)";
    {
        cam.ClearRequests();
        // Answers No until the end of this block; the next block has an answerer of its own that
        // says Yes.
        MessageBoxAnswerer no(QMessageBox::No);
        Press(&dlg, 1016);
        EXPECT_EQ(no.Caption(), "Delete Notification");
        EXPECT_EQ(no.Text(), question);
        EXPECT_TRUE(cam.Requests().empty());
        // The page served above already lacks the FTP line, so both rows still being here shows
        // that nothing was read after a No.
        EXPECT_EQ(Rows(&dlg, 1014), QStringList({"1:email", "2:FTP"}));
    }
    {
        cam.ClearRequests();
        MessageBoxAnswerer yes(QMessageBox::Yes);
        Press(&dlg, 1016);
        EXPECT_EQ(yes.Text(), question);
        // With nId in the query only the notification is deleted; the query for a whole event
        // carries eId alone.
        EXPECT_EQ(Changes(), std::vector<std::string>({kCustom + "?svc=events&action=dels&eId=1&nId=2"}));
    }
    // One box for two presses: the declined one ends without a result box.
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Success"}));
    EXPECT_EQ(Selected(&dlg, 1010), "1");
    EXPECT_EQ(Rows(&dlg, 1014), QStringList({"1:email"}));
    EXPECT_EQ(Selected(&dlg, 1014), "1");
}

TEST_F(LudrikSetupDialogs, ModifyNotificationSendsTheControlsAndSelectsItAgain)
{
    ServeList(kTwoEvents);
    CEventListDlg dlg(handle);
    Select(&dlg, 1014, "2");
    // The id itself is changed from 2 to 6. The query carries the typed id, and the row selected
    // afterwards is looked up by it.
    Type(&dlg, 1030, "6");
    Choose(&dlg, 1026, 1);
    Choose(&dlg, 1027, 0);
    // A negative interval counts as an integer and is sent with its sign.
    Type(&dlg, 1031, "-30");
    ServeList({"1;IO;1;front door;1;email;0;10", "1;IO;1;front door;6;syslog;0;-30"});
    cam.ClearRequests();
    Press(&dlg, 1017);
    EXPECT_EQ(Changes(), std::vector<std::string>({kCustom + "?svc=events&action=sets&eId=1&nId=6"
                                                             "&notificationMethod=syslog&outputIOPortID=0"
                                                             "&notificationInterval=-30"}));
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Success"}));
    EXPECT_EQ(Selected(&dlg, 1010), "1");
    EXPECT_EQ(Selected(&dlg, 1014), "6");
    EXPECT_EQ(Chosen(&dlg, 1026), "syslog");
}

TEST_F(LudrikSetupDialogs, OffsetsAreShownAndModifySendsTheSixValues)
{
    cam.Route("GET", kOffsetPage,
              Reply::Text("horzOffset0=10\r\nvertOffset0=-20\r\nhorzOffset1=30\r\nvertOffset1=40\r\n"
                          "horzOffset2=50\r\nvertOffset2=60\r\n"));
    CSetOffsetDlg dlg(handle);
    EXPECT_EQ(dlg.windowTitle(), "Capture Image Offset Info");
    QStringList shown;
    // The six edits run in pairs, horizontal then vertical, for offsets 0, 1 and 2: id 1021, for
    // example, is vertOffset1.
    for (int id = 1018; id <= 1023; ++id) {
        shown << Text(&dlg, id);
        EXPECT_TRUE(Find(&dlg, id)->isEnabled()) << id;
    }
    EXPECT_EQ(shown, QStringList({"10", "-20", "30", "40", "50", "60"}));
    EXPECT_TRUE(TakeBoxes().isEmpty());

    cam.ClearRequests();
    // The blank before 32 is accepted and left out of the query, and the last value is the largest
    // a signed 32-bit integer holds.
    const QStringList typed = {"0", "8", "16", "-24", " 32", "2147483647"};
    for (int i = 0; i < 6; ++i)
        Type(&dlg, 1018 + i, typed[i]);
    Press(&dlg, 1011);
    EXPECT_EQ(Changes(), std::vector<std::string>({kCustom + "?svc=captureStreaming&action=sets&horzOffset0=0"
                                                             "&vertOffset0=8&horzOffset1=16&vertOffset1=-24"
                                                             "&horzOffset2=32&vertOffset2=2147483647"}));
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Success"}));

    // A value that is no integer stops the change at its edit.
    cam.ClearRequests();
    Type(&dlg, 1021, "x");
    Press(&dlg, 1011);
    // One bad edit holds back the whole change, although the other five are valid.
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Enter an integer."}));
    EXPECT_TRUE(cam.Requests().empty());

    // A refused change shows the code's text.
    Type(&dlg, 1021, "4");
    // A reply other than "OK" counts as a refusal here, whatever its words: "NG" leads to the same
    // text in the event list.
    cam.Route("GET", kCustom, Reply::Text("refused"));
    Press(&dlg, 1011);
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Invalid Event Handle Value"}));
}

TEST_F(LudrikSetupDialogs, RefusedOffsetReadDisablesTheEditsAndSendsNothing)
{
    cam.Route("GET", kOffsetPage, Reply::Text("", 401));
    // The refusal is reported while the dialog is being constructed, so the box is there before
    // any button is pressed.
    CSetOffsetDlg dlg(handle);
    EXPECT_EQ(TakeBoxes(), QStringList({"Ludrik: Invalid Event Handle Value"}));
    for (int id = 1018; id <= 1023; ++id)
        EXPECT_FALSE(Find(&dlg, id)->isEnabled()) << id;
    // Modify is disabled along with the edits, because without a successful read there are no
    // offsets to change.
    EXPECT_FALSE(Find(&dlg, 1011)->isEnabled());
    cam.ClearRequests();
    Press(&dlg, 1011);
    EXPECT_TRUE(cam.Requests().empty());
}

TEST_F(LudrikSetupDialogs, EveryDialogOpensAtANaturalSizeThatFitsA1366x768Screen)
{
    ServeList(kTwoEvents);
    cam.Route("GET", kOffsetPage,
              Reply::Text("horzOffset0=10\r\nvertOffset0=-20\r\nhorzOffset1=30\r\nvertOffset1=40\r\n"
                          "horzOffset2=50\r\nvertOffset2=60\r\n"));
    CEventListDlg list(handle);
    CSetOffsetDlg offset(handle);
    CAddEventSetupDlg addEvent;
    CAddEventNotifyDlg addNotification;
    // A 1366x768 screen less a window manager's frame and title bar.
    for (const QDialog* dialog : std::initializer_list<const QDialog*>{&list, &offset, &addEvent, &addNotification}) {
        EXPECT_LE(dialog->sizeHint().width(), 1366 - 16) << dialog->windowTitle().toStdString();
        EXPECT_LE(dialog->sizeHint().height(), 740 - 32) << dialog->windowTitle().toStdString();
    }
}

// Every value a dialog shows whole at its longest: each edit that holds an
// address, id, number or offset, each list column (an event type's and a
// notification method's longest word) and each combo box, in the dialog
// laid out at its natural size.
TEST_F(LudrikSetupDialogs, EveryValueShowsWholeAtItsLongest)
{
    using namespace varkel::programtest;
    ServeList(kTwoEvents);
    // Holds functions instead of dialogs, so each dialog is built in its own round and destroyed
    // before the next one. In a row, the first group pairs an edit's id with its longest text; the
    // second names a list, a column and the longest text for that column.
    const std::vector<std::pair<std::function<std::unique_ptr<QDialog>()>, Longest>> dialogs = {
        {[] { return std::make_unique<CLudrikDlg>(); }, {{{1005, kIPv4}}}},
        {[this] { return std::make_unique<CSetOffsetDlg>(handle); },
         {{{1018, kSize}, {1019, kSize}, {1020, kSize}, {1021, kSize}, {1022, kSize}, {1023, kSize}}}},
        {[this] { return std::make_unique<CEventListDlg>(handle); },
         {{{1028, kNumber}, {1030, kNumber}, {1031, kNumber}},
          {{1010, 0, kNumber}, {1010, 1, "recordingfailure"}, {1014, 0, kNumber}, {1014, 1, "syslog"}}}},
        {[] { return std::make_unique<CAddEventSetupDlg>(); }, {{{1028, kNumber}}}},
        {[] { return std::make_unique<CAddEventNotifyDlg>(); }, {{{1030, kNumber}, {1031, kNumber}}}},
    };
    for (const auto& [open, longest] : dialogs) {
        const std::unique_ptr<QDialog> dialog = open();
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        // Comparing with an empty list makes a failure print each value that is cut off, not just
        // that there was one.
        EXPECT_EQ(LongestValueFaults(dialog.get(), longest), std::vector<std::string>{});
    }
}
} // namespace

