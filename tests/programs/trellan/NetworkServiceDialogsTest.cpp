// The dynamic DNS, PPPoE and SNMP dialogs against the simulated camera's
// key=value pages: what they show, what Modify sends and which boxes appear.
#include "CameraPages.h"
#include "CDynamicDNSInfoDlg.h"
#include "CPPPoEInfoDlg.h"
#include "CSNMPInfoDlg.h"
#include "TrellanDialogFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>

using namespace trellantest;

namespace {


// Tests three dialogs that read and write settings as key=value pages on a simulated camera. A
// test sets the page before it builds the dialog, since the constructor does the reading, then
// changes controls by numeric id and clicks Modify. Writes go out as GET requests with action=sets
// in the query, so the tests clear the request log after construction and compare the complete
// query text. The box log is not emptied by reading it, so the loops clear it for each case.
// Whether the dialog closed is read from its result.
class NetworkServices : public DialogFixture {
protected:
    // The fixed host, user, password and hash values reappear in the expected ddns queries below,
    // so a change here must be made there too.
    void ServeDdns(const std::string& services, const std::string& period = "60")
    {
        cam.Cgi().Set("custom", "ddns",
                      {{"enabled", "true"}, {"services", services}, {"hostName", "cam.example"}, {"userName", "bob"},
                       {"password", "pw"}, {"hashCode", "abc"}, {"updatePeriod", period}});
    }
};

// No page has been set, so each constructor's read fails. The braces destroy one dialog before the
// next is built.
TEST_F(NetworkServices, AFailedReadDisablesEveryControlSilently)
{
    {
        CDynamicDNSInfoDlg ddns;
        // The list includes 1115, the Modify button, so nothing can be sent from controls that
        // were never filled.
        for (int id : {1058, 1124, 1125, 1164, 1109, 1128, 1129, 1115})
            EXPECT_FALSE(Control<QWidget>(&ddns, id)->isEnabled()) << id;
    }
    {
        CPPPoEInfoDlg pppoe;
        for (int id : {1163, 1109, 1021})
            EXPECT_FALSE(Control<QWidget>(&pppoe, id)->isEnabled()) << id;
    }
    {
        CSNMPInfoDlg snmp;
        for (int id : {1120, 1121, 1122, 1021})
            EXPECT_FALSE(Control<QWidget>(&snmp, id)->isEnabled()) << id;
    }
    // Lets queued events run first, so a box raised from the event loop rather than the
    // constructor would also be caught.
    QApplication::processEvents();
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(NetworkServices, DdnsShowsTheCameraAndModifySendsTheControls)
{
    ServeDdns("zoneedit.com");
    CDynamicDNSInfoDlg dlg;
    EXPECT_EQ(Control<QComboBox>(&dlg, 1058)->currentText(), "enable");
    EXPECT_EQ(Control<QComboBox>(&dlg, 1124)->currentIndex(), 2);
    EXPECT_EQ(Control<QComboBox>(&dlg, 1124)->currentText(), "zoneedit.com");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1125)->text(), "cam.example");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1109)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1129)->text(), "60");
    for (int id : {1124, 1125, 1164, 1109, 1128, 1129})
        EXPECT_TRUE(Control<QWidget>(&dlg, id)->isEnabled()) << id;

    // No activated signal is needed here, because Modify reads the list's current item. Item 3 is
    // no-ip.com, as the query shows.
    Control<QComboBox>(&dlg, 1124)->setCurrentIndex(3);
    Control<QLineEdit>(&dlg, 1129)->setText("120");
    // Drops the reads made by the constructor. They are GETs too and would otherwise mix with the
    // one that writes.
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1115)->click();
    // The untouched settings are sent along with the two edited ones, so the query always holds
    // the full set here.
    EXPECT_EQ(Targets("GET"), std::vector<std::string>{kCustomPage + "ddns&action=sets&enabled=true&services=no-ip.com"
                                                       "&hostName=cam.example&userName=bob&password=pw"
                                                       "&hashCode=abc&updatePeriod=120"});
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(NetworkServices, DdnsDisableGreysTheSettingsButModifySendsEnabledOff)
{
    ServeDdns("dyndns.org");
    CDynamicDNSInfoDlg dlg;
    auto* enable = Control<QComboBox>(&dlg, 1058);
    // The greying hangs on activated, which Qt does not emit for a change made from code, so it is
    // emitted by hand.
    enable->setCurrentIndex(0);
    emit enable->activated(0);
    for (int id : {1124, 1125, 1164, 1109, 1128, 1129})
        EXPECT_FALSE(Control<QWidget>(&dlg, id)->isEnabled()) << id;
    // Modify has to stay enabled or switching the service off could not be saved. Qt also ignores
    // click() on a disabled button, so going on would only give a confusing failure.
    ASSERT_TRUE(Control<QWidget>(&dlg, 1115)->isEnabled());
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1115)->click();
    // Greyed controls still contribute their values. Only enabled changes, and the other settings
    // are not blanked.
    EXPECT_EQ(Targets("GET"), std::vector<std::string>{kCustomPage + "ddns&action=sets&enabled=false&services=dyndns.org"
                                                       "&hostName=cam.example&userName=bob&password=pw"
                                                       "&hashCode=abc&updatePeriod=60"});
}

TEST_F(NetworkServices, DdnsPeriodOutOfRangeIsPromptedAndStillSent)
{
    // The kit leaves a period outside 10..86400 out of the request; the
    // dialog sends it regardless, after the prompt, and stays open.
    ServeDdns("dyndns.org");
    CDynamicDNSInfoDlg dlg;
    Control<QLineEdit>(&dlg, 1129)->setText("5");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1115)->click();
    // The query ends at hashCode: 5 is below 10, so updatePeriod is missing, but the rest is sent.
    EXPECT_EQ(Targets("GET"), std::vector<std::string>{kCustomPage + "ddns&action=sets&enabled=true&services=dyndns.org"
                                                       "&hostName=cam.example&userName=bob&password=pw&hashCode=abc"});
    // The prompt on Modify, "Success.", then OK's own validation prompts again.
    const BoxLog::Box prompt{"Trellan", "Enter an integer between 10 and 86400."};
    EXPECT_EQ(boxes.Boxes(), (std::vector<BoxLog::Box>{prompt, Success(), prompt}));
    // The first prompt does not stop the request, while the second one, from the validation on
    // closing, keeps the dialog open.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

// The period is read as the class library reads an integer: text after
// the number, no number and one beyond 32 bits are prompted for and leave
// the camera's period, which is still sent; a number in range goes as typed.
TEST_F(NetworkServices, DdnsPeriodTypedAsUsersTypeIsPromptedOrSent)
{
    // Two separate refusals: this one for text that is not a 32-bit integer, the next for an
    // integer outside the limits.
    const BoxLog::Box notANumber{"Trellan", "Enter an integer."};
    const BoxLog::Box range{"Trellan", "Enter an integer between 10 and 86400."};
    struct Case {
        const char* typed;
        const char* sent;   // the query's tail: no period when out of range
        std::vector<BoxLog::Box> boxes;
    };
    // After a parsing failure the old period, 60, is sent. After a range failure the typed number
    // has already replaced it, so the query has no period. 86400 is accepted and 86401 is not, so
    // the upper limit is inclusive, and spaces around a number are ignored. Unlike the port in the
    // address dialog, "587x" is not read as 587.
    const Case cases[] = {
        {"587x", "&updatePeriod=60", {notANumber, Success(), notANumber}},
        {"nan", "&updatePeriod=60", {notANumber, Success(), notANumber}},
        {"99999999999", "&updatePeriod=60", {notANumber, Success(), notANumber}},
        {"86401", "", {range, Success(), range}},
        {" 86400 ", "&updatePeriod=86400", {Success()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The page is served again for each case, so the expected 60 does not depend on what an
        // earlier case sent.
        ServeDdns("dyndns.org");
        CDynamicDNSInfoDlg dlg;
        Control<QLineEdit>(&dlg, 1129)->setText(c.typed);
        cam.ClearRequests();
        boxes.Clear();
        Control<QPushButton>(&dlg, 1115)->click();
        EXPECT_EQ(Targets("GET"), std::vector<std::string>{kCustomPage + "ddns&action=sets&enabled=true&services=dyndns.org"
                                                           "&hostName=cam.example&userName=bob&password=pw"
                                                           "&hashCode=abc" + c.sent});
        EXPECT_EQ(boxes.Boxes(), c.boxes);
    }
}

TEST_F(NetworkServices, DdnsRefusedShowsTheCodeAndStaysOpen)
{
    ServeDdns("dyndns.org");
    CDynamicDNSInfoDlg dlg;
    // Set only after construction: the dialog must read successfully first, so that the refusal
    // hits Modify alone.
    cam.Cgi().SetOverride("custom", "ddns", {.status = 401});
    Control<QPushButton>(&dlg, 1115)->click();
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{
                                 Failure("FAILED_AUTH_USER\t(not authorized user info. check user id & password)")});
    // Staying open leaves the entries in place for another try.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST_F(NetworkServices, PppoeFillsOnlyTheIdAndSendsAnEmptyPasswordUntilOneIsTyped)
{
    // The page reports no password, so the password control starts empty.
    cam.Cgi().Set("custom", "pppoe", {{"userName", "me@isp"}});
    CPPPoEInfoDlg dlg;
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1163)->text(), "me@isp");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1109)->text(), "");
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1109)->echoMode(), QLineEdit::Password);
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1021)->click();
    // The empty password is sent as a present key without a value, not left out. The @ in the user
    // name is percent-encoded as %40.
    EXPECT_EQ(Targets("GET"),
              std::vector<std::string>{kCustomPage + "pppoe&action=sets&userName=me%40isp&password="});
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST_F(NetworkServices, SnmpEnablingRulesOfBothLists)
{
    // The service is on and its trap is off, so the trap list starts enabled while the address
    // starts disabled.
    cam.Cgi().Set("custom", "snmp", {{"enabled", "true"}, {"cst_enabled", "false"}, {"cst_ipAddress", "10.1.2.3"}});
    CSNMPInfoDlg dlg;
    auto* enable = Control<QComboBox>(&dlg, 1120);
    auto* trap = Control<QComboBox>(&dlg, 1121);
    auto* address = Control<QLineEdit>(&dlg, 1122);
    EXPECT_EQ(address->text(), "10.1.2.3");
    EXPECT_TRUE(trap->isEnabled());
    EXPECT_FALSE(address->isEnabled());

    // Sets the item and then emits activated, as a user's choice would, because the enabling rules
    // run on that signal.
    auto choose = [](QComboBox* list, int item) {
        list->setCurrentIndex(item);
        emit list->activated(item);
    };
    choose(trap, 1);
    EXPECT_TRUE(address->isEnabled());
    // Switching the service off disables both controls, even though the trap list still shows its
    // item 1.
    choose(enable, 0);
    EXPECT_FALSE(trap->isEnabled());
    EXPECT_FALSE(address->isEnabled());
    // The trap list alone decides, whatever Enable shows.
    choose(trap, 1);
    // The trap list is itself disabled at this point, but a signal emitted from code still reaches
    // its handler.
    EXPECT_TRUE(address->isEnabled());
    choose(enable, 1);
    EXPECT_TRUE(trap->isEnabled());
    // The trap list still shows item 1, so switching the service back on enables the address as
    // well.
    EXPECT_TRUE(address->isEnabled());

    address->setText("10.9.8.7");
    cam.ClearRequests();
    Control<QPushButton>(&dlg, 1021)->click();
    EXPECT_EQ(Targets("GET"), std::vector<std::string>{kCustomPage + "snmp&action=sets&enabled=true&cst_enabled=true"
                                                       "&cst_ipAddress=10.9.8.7"});
    EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
}

// The trap address is an address control: letters are not taken, and a
// typed address short of its four fields (or none) is refused by name with
// nothing sent. The check is for typing alone: an address still as the
// camera reported it goes back exactly, empty included, so the switches can
// be changed on a camera that reports no address. An address the trap list
// disabled is not asked: it goes as shown.
TEST_F(NetworkServices, SnmpTrapAddressIsAnAddressControlForWhatIsTyped)
{
    struct Case {
        const char* trap;      // cst_enabled
        const char* reported;  // cst_ipAddress
        const char* typed;     // null: left alone; else cleared and typed
        const char* shown;
        const char* sent;      // cst_ipAddress, or nullptr when refused
    };
    const Case cases[] = {
        {"true", "10.1.2.3", "hello1.2", "1.2", nullptr},
        {"true", "10.1.2.3", "", "", nullptr},
        {"true", "10.1.2.3", "10.9.8", "10.9.8", nullptr},
        {"true", "10.1.2.3", "hello10.9.8.7", "10.9.8.7", "10.9.8.7"},
        {"false", "10.1.2.3", "1.2", "1.2", "1.2.0.0"},
        {"false", "10.1.2.3", "", "", ""},
        {"true", "", nullptr, "", ""},
        {"true", "010.001.002.003", nullptr, "010.001.002.003", "010.001.002.003"},
        {"true", "", "", "", ""},
        {"true", "", "1.2", "1.2", nullptr},
    };
    const BoxLog::Box prompt{"Trellan", "Enter a complete IPv4 address for Cold Start Trap IP Address."};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("trap ") + c.trap + ", reported \"" + c.reported + "\", typed " +
                     (c.typed != nullptr ? c.typed : "nothing"));
        boxes.Clear();
        // Each case gets its own page and a new dialog, because the reported address is what
        // decides whether the text counts as typed.
        cam.Cgi().Set("custom", "snmp", {{"enabled", "true"}, {"cst_enabled", c.trap}, {"cst_ipAddress", c.reported}});
        CSNMPInfoDlg dlg;
        auto* address = Control<QLineEdit>(&dlg, 1122);
        // The typing below branches on this state, so a wrong one would test the wrong path.
        ASSERT_EQ(address->isEnabled(), std::string(c.trap) == "true");
        ASSERT_EQ(address->text(), QString::fromLatin1(c.reported));
        // Real key presses are needed, since it is during typing that letters are dropped. A
        // disabled widget ignores key events, so the other branch sets the text directly.
        if (c.typed != nullptr && address->isEnabled()) {
            address->clear();
            address->setFocus();
            QTest::keyClicks(address, QString::fromLatin1(c.typed));
        } else if (c.typed != nullptr) {
            address->setText(QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(address->text(), QString::fromLatin1(c.shown));
        cam.ClearRequests();
        Control<QPushButton>(&dlg, 1021)->click();
        // A refused address must produce exactly one prompt and no request at all, so the success
        // checks are skipped.
        if (c.sent == nullptr) {
            EXPECT_EQ(Targets("GET"), std::vector<std::string>());
            EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{prompt});
            continue;
        }
        EXPECT_EQ(Targets("GET"), std::vector<std::string>{kCustomPage + "snmp&action=sets&enabled=true&cst_enabled=" +
                                                           c.trap + "&cst_ipAddress=" + c.sent});
        EXPECT_EQ(boxes.Boxes(), std::vector<BoxLog::Box>{Success()});
    }
}

} // namespace
