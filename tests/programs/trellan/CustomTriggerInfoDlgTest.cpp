// The custom trigger dialog in both of its variants (the test program's and
// the trigger-image sample's) against the simulated camera's trigger
// settings and gain/shutter tables, and Trellan's button that opens it.
#include "CCustomTriggerInfoDlg.h"
#include "CTrellanDlg.h"
#include "ResultTexts.h"
#include "TrellanSettingsFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace trellantest;
using varkel::programs::CCustomTriggerInfoDlg;
using Variant = CCustomTriggerInfoDlg::Variant;

namespace {

const std::string kTrigger = "/PSIA/Custom/Trigger";
const std::string kTables = "/PSIA/Custom/Trigger/tables";
constexpr Variant kVariants[] = {Variant::TestProgram, Variant::TriggerImageSample};

const char* Name(Variant variant)
{
    return variant == Variant::TestProgram ? "test program" : "trigger-image sample";
}

int AddressId(Variant variant)
{
    return variant == Variant::TestProgram ? 1013 : 1000;
}

QString FailureText(Variant variant, uint32_t code)
{
    return QString::fromStdString(variant == Variant::TestProgram
                                      ? varkel::programkit::GetErrorCodeText(code)
                                      : varkel::programkit::GetErrorCodeText(
                                            code, varkel::programkit::SampleTexts::TriggerImage));
}

std::string Doc(const std::string& root, const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root + " version=\"1.0\" xmlns=\"urn:psialliance-org\">\n" +
           inner + "</" + root + ">\n";
}

// Settings as a camera sends them; `delay` is the delay element, if any.
std::string Settings(const std::string& source, const std::string& delay = "<triggerDelay>20</triggerDelay>")
{
    return Doc("Trigger", "<ipAddress>127.0.0.1</ipAddress>\n<portNo>9021</portNo>\n<triggerOnOff>on</triggerOnOff>\n" +
                              delay + "\n<triggerPolarity>low</triggerPolarity>\n<triggerSource>" + source +
                              "</triggerSource>\n<triggerMode>0</triggerMode>\n<triggerParameter>1</triggerParameter>\n"
                              "<triggerNoiseFilter>3</triggerNoiseFilter>\n"
                              "<capturedFileSaving>sdStorageWithCyclic</capturedFileSaving>\n"
                              "<periodicInterval>1000</periodicInterval>\n<triggerImageFormat>jpg</triggerImageFormat>\n"
                              "<triggerGainShutterTableOnOff>on</triggerGainShutterTableOnOff>\n");
}

struct Table {
    std::string id;   // the id the table's own document gives
    std::string gain;
    std::string shutter;
    int increment;
};

// The dialog with its held settings and their show open to the test, for
// values that no camera document can carry.
class Probe : public CCustomTriggerInfoDlg {
public:
    using CCustomTriggerInfoDlg::CCustomTriggerInfoDlg;
    ST_VARKEL_CUSTOM_TRIGGER_INFO& Held() { return held_; }
    void Show() { ShowTriggerInfo(); }
};

class TriggerDialog : public TrellanDialog {
protected:
    TriggerDialog()
    {
        cam.Store(kTrigger, Settings("hardware"));
        ServeTables({{"0", "10", "1000", 1}, {"1", "20", "2000", 2}});
        cam.SetPutStatus(1);
    }

    // The tables listed as 0, 1, 2 .., each document carrying its own id.
    void ServeTables(const std::vector<Table>& tables)
    {
        std::string list;
        for (size_t n = 0; n < tables.size(); ++n) {
            const Table& t = tables[n];
            const std::string listed = std::to_string(n);
            list += "<TriggerGainShutterTable><id>" + listed + "</id></TriggerGainShutterTable>\n";
            cam.Store(kTables + "/" + listed,
                      Doc("TriggerGainShutterTable", "<id>" + t.id + "</id>\n<increment>" +
                                                         std::to_string(t.increment) + "</increment>\n<gain>" + t.gain +
                                                         "</gain>\n<shutter>" + t.shutter + "</shutter>\n"));
        }
        cam.Store(kTables, Doc("TriggerGainShutterTableList", list));
    }

    std::unique_ptr<Probe> Open(Variant variant)
    {
        auto dialog = std::make_unique<Probe>(variant, [this] { return handle; });
        return dialog;
    }

    static int Index(QWidget* dialog, int id) { return Find<QComboBox>(dialog, id)->currentIndex(); }
    static QStringList Row(QWidget* dialog, int row)
    {
        QTreeWidgetItem* item = Find<QTreeWidget>(dialog, 1122)->topLevelItem(row);
        QStringList texts;
        for (int column = 0; item != nullptr && column < 5; ++column)
            texts << item->text(column);
        return texts;
    }
    static int Rows(QWidget* dialog) { return Find<QTreeWidget>(dialog, 1122)->topLevelItemCount(); }
};

// The controls the trigger source can disable, and what each source leaves
// disabled; the rest stay usable.
TEST_F(TriggerDialog, TheSourceDisablesTheControlsItLeavesWithoutMeaning)
{
    const std::vector<int> governed = {1120, 1202, 1198, 1208, 1128, 1127, 1203, 1119, 1197, 1014};
    const std::vector<int> alwaysUsable = {1121, 1129, 1122, 1124, 1125, 1126, 1018, 1019, 1020};
    struct Case {
        const char* source;
        std::set<int> disabled;   // 0 stands for the address control
    };
    const Case cases[] = {
        {"software", {1120, 1202, 1198}},
        {"hardware", {1208}},
        {"periodic", {1128, 1120, 1198, 1208, 1119, 1202}},
        {"filterCtrl", {1128, 1127, 1198, 1208, 1203, 1119, 1202, 1197, 0, 1014}},
    };
    for (Variant variant : kVariants) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(variant)) + ", " + c.source);
            cam.Store(kTrigger, Settings(c.source));
            auto dlg = Open(variant);
            EXPECT_EQ(TakeBoxes(), QStringList());
            for (int id : governed)
                EXPECT_EQ(Enabled(dlg.get(), id), c.disabled.count(id) == 0) << id;
            EXPECT_EQ(Enabled(dlg.get(), AddressId(variant)), c.disabled.count(0) == 0);
            for (int id : alwaysUsable)
                EXPECT_TRUE(Enabled(dlg.get(), id)) << id;
            EXPECT_EQ(Text(dlg.get(), AddressId(variant)), "127.0.0.1");
            EXPECT_EQ(Text(dlg.get(), 1014), "9021");
        }
    }
}

TEST_F(TriggerDialog, AfterFilterCtrlTheServerSwitchStaysDisabledButTheRestComesBack)
{
    for (Variant variant : kVariants) {
        SCOPED_TRACE(Name(variant));
        cam.Store(kTrigger, Settings("filterCtrl"));
        auto dlg = Open(variant);
        ASSERT_FALSE(Enabled(dlg.get(), 1197));
        Choose(dlg.get(), 1121, 0);   // software
        EXPECT_FALSE(Enabled(dlg.get(), 1197));
        for (int id : {1128, 1127, 1208, 1203, 1119, 1014, AddressId(variant)})
            EXPECT_TRUE(Enabled(dlg.get(), id)) << id;
        for (int id : {1120, 1202, 1198})
            EXPECT_FALSE(Enabled(dlg.get(), id)) << id;
        Choose(dlg.get(), 1121, 1);   // hardware
        EXPECT_FALSE(Enabled(dlg.get(), 1197));
        EXPECT_TRUE(Enabled(dlg.get(), 1120));
        EXPECT_EQ(TakeBoxes(), QStringList());
    }
}

// A delay of 65535 is never shown; all ones is shown by the sample alone.
// Modify writes back what it held: 65535 as a number, all ones left out.
TEST_F(TriggerDialog, TheDelayMarksAreShownAndWrittenBackByVariant)
{
    struct Case {
        const char* element;
        Variant variant;
        const char* shown;   // null: empty and disabled
        const char* sent;    // null: no delay element sent
    };
    const Case cases[] = {
        {"<triggerDelay>65535</triggerDelay>", Variant::TestProgram, nullptr, "<triggerDelay>65535</triggerDelay>"},
        {"", Variant::TestProgram, nullptr, "<triggerDelay>65535</triggerDelay>"},
        {"<triggerDelay>-1</triggerDelay>", Variant::TestProgram, nullptr, nullptr},
        {"<triggerDelay>65535</triggerDelay>", Variant::TriggerImageSample, nullptr,
         "<triggerDelay>65535</triggerDelay>"},
        {"<triggerDelay>-1</triggerDelay>", Variant::TriggerImageSample, "-1", nullptr},
        {"<triggerDelay>4000</triggerDelay>", Variant::TestProgram, "4000", "<triggerDelay>77</triggerDelay>"},
        {"<triggerDelay>4000</triggerDelay>", Variant::TriggerImageSample, "4000", "<triggerDelay>77</triggerDelay>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.variant)) + ", " + c.element);
        cam.Store(kTrigger, Settings("hardware", c.element));
        auto dlg = Open(c.variant);
        EXPECT_EQ(Text(dlg.get(), 1198), c.shown != nullptr ? QString::fromUtf8(c.shown) : QString());
        EXPECT_EQ(Enabled(dlg.get(), 1198), c.shown != nullptr);
        Type(dlg.get(), 1198, QStringLiteral("77"));
        cam.ClearRequests();
        Press(dlg.get(), 1018);
        EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
        const auto put = Only("PUT");
        EXPECT_EQ(put.target, kTrigger);
        if (c.sent != nullptr) {
            EXPECT_TRUE(Holds(put.body, c.sent)) << put.body;
        } else {
            EXPECT_FALSE(Holds(put.body, "triggerDelay")) << put.body;
        }
        EXPECT_TRUE(Holds(put.body, "<triggerSource>hardware</triggerSource>")) << put.body;
        EXPECT_TRUE(Holds(put.body, "<triggerOnOff>on</triggerOnOff>")) << put.body;
    }
}

// Every number edit of the trigger group, typed as users type: a number with
// a letter after it is read by its digits, a number its field cannot hold is
// refused with the prompt and nothing is sent (a port of 70000 was once
// sent as 4464), and "nan" holds no digits.
TEST_F(TriggerDialog, TypedNumbersAreReadByTheirDigitsAndRefusedWhenTheyDoNotFit)
{
    struct Edit {
        int id;
        const char* element;
        const char* overflow;
        const char* prompt;
    };
    const Edit edits[] = {
        {1014, "portNo", "70000", "Enter an integer between 0 and 65535."},
        {1119, "triggerParameter", "65536", "Enter an integer between 0 and 65535."},
        {1202, "triggerNoiseFilter", "-1", "Enter an integer between 0 and 65535."},
        {1203, "periodicInterval", "99999999999999999999", "Enter an integer between 0 and 65535."},
        {1198, "triggerDelay", "2147483648", "Enter an integer between -2147483648 and 2147483647."},
    };
    for (Variant variant : kVariants) {
        for (const Edit& e : edits) {
            SCOPED_TRACE(std::string(Name(variant)) + ", edit " + std::to_string(e.id));
            auto dlg = Open(variant);
            ASSERT_TRUE(Enabled(dlg.get(), e.id));
            const auto sent = [&](const char* typed) {
                return SentAfterTyping(dlg.get(), e.id, QString::fromLatin1(typed), 1018, e.element);
            };
            EXPECT_EQ(sent("587x"), "587");
            EXPECT_EQ(sent(" 12 s"), "12");
            EXPECT_EQ(sent("nan"), "0");
            EXPECT_EQ(sent(e.overflow), std::string("Trellan: ") + e.prompt);
        }
    }
}

// The server address is an address control: letters are not taken, and a
// typed address short of its four fields (or none) is refused by name with
// nothing sent; a whole one is sent as typed. The check is for typing alone:
// an address still as the camera reported it goes back exactly, empty
// included (a camera with its server off and no address once could not have
// its interval changed).
TEST_F(TriggerDialog, TheServerAddressIsAnAddressControlForWhatIsTyped)
{
    struct Case {
        const char* reported;
        const char* typed;   // null: the edit is left alone; else cleared and typed
        const char* shown;
        const char* sent;    // the PUT's address, or nullptr for the prompt and no PUT
    };
    const Case cases[] = {
        {"127.0.0.1", "hello1.2", "1.2", nullptr},
        {"127.0.0.1", "", "", nullptr},
        {"127.0.0.1", "1.2.3", "1.2.3", nullptr},
        {"127.0.0.1", "hello10.1.2.3", "10.1.2.3", "10.1.2.3"},
        {"127.0.0.1", "255.255.255.255", "255.255.255.255", "255.255.255.255"},
        {"", nullptr, "", ""},
        {"10.20.30.40", nullptr, "10.20.30.40", "10.20.30.40"},
        {"010.020.030.040", nullptr, "010.020.030.040", "010.020.030.040"},
        {"", "", "", ""},
        {"", "1.2", "1.2", nullptr},
        {"10.20.30.40", "10.20.30", "10.20.30", nullptr},
    };
    for (Variant variant : kVariants) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(variant)) + ", reported \"" + c.reported + "\", typed " +
                         (c.typed != nullptr ? c.typed : "nothing"));
            std::string settings = Settings("periodic");
            settings.replace(settings.find("<ipAddress>127.0.0.1</ipAddress>"), 32,
                             std::string("<ipAddress>") + c.reported + "</ipAddress>");
            settings.replace(settings.find("<triggerOnOff>on</triggerOnOff>"), 31, "<triggerOnOff>off</triggerOnOff>");
            cam.Store(kTrigger, settings);
            auto dlg = Open(variant);
            auto* address = Find<QLineEdit>(dlg.get(), AddressId(variant));
            ASSERT_EQ(address->text(), QString::fromLatin1(c.reported));
            ASSERT_TRUE(address->isEnabled());
            if (c.typed != nullptr) {
                address->clear();
                address->setFocus();
                QTest::keyClicks(address, QString::fromLatin1(c.typed));
            }
            EXPECT_EQ(address->text(), QString::fromLatin1(c.shown));
            Type(dlg.get(), 1203, QStringLiteral("500"));
            cam.ClearRequests();
            Press(dlg.get(), 1018);
            if (c.sent == nullptr) {
                EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Enter a complete IPv4 address for Server IP Address."});
                EXPECT_TRUE(Requests("PUT").empty());
                continue;
            }
            EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
            const std::string body = Only("PUT").body;
            EXPECT_TRUE(Holds(body, std::string("<ipAddress>") + c.sent + "</ipAddress>")) << body;
            EXPECT_TRUE(Holds(body, "<periodicInterval>500</periodicInterval>")) << body;
            EXPECT_TRUE(Holds(body, "<triggerOnOff>off</triggerOnOff>")) << body;
        }
    }
}

// Gain and shutter: the test program blanks 65535 and all ones and keeps
// only all ones; the sample blanks only all ones and keeps both marks.
TEST_F(TriggerDialog, GainAndShutterMarksAreShownAndKeptByVariant)
{
    struct Case {
        Variant variant;
        const char* gainShown;   // gain 65535
        bool gainEnabled;
        const char* gainSent;    // after typing 7 into both
    };
    const Case cases[] = {
        // Blanked, but sent back as the camera gave it (once written as 7,
        // or as 0 when left empty).
        {Variant::TestProgram, "", false, "<gain>65535</gain>"},
        {Variant::TriggerImageSample, "65535", true, "<gain>65535</gain>"},
    };
    ServeTables({{"0", "65535", "-1", 65535}});
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.variant));
        auto dlg = Open(c.variant);
        ASSERT_EQ(Rows(dlg.get()), 1);
        EXPECT_EQ(Row(dlg.get(), 0), (QStringList{"1", "0", "65535", "-1", "65535"}));
        EXPECT_EQ(Text(dlg.get(), 1123), "0");
        EXPECT_EQ(Text(dlg.get(), 1124), c.gainShown);
        EXPECT_EQ(Enabled(dlg.get(), 1124), c.gainEnabled);
        EXPECT_EQ(Text(dlg.get(), 1125), "");
        EXPECT_FALSE(Enabled(dlg.get(), 1125));
        EXPECT_EQ(Text(dlg.get(), 1126), "");
        EXPECT_FALSE(Enabled(dlg.get(), 1126));
        for (int id : {1124, 1125, 1126})
            Type(dlg.get(), id, QStringLiteral("7"));
        cam.ClearRequests();
        Press(dlg.get(), 1019);
        EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
        const auto put = Only("PUT");
        EXPECT_EQ(put.target, kTables + "/0");
        EXPECT_TRUE(Holds(put.body, c.gainSent)) << put.body;
        EXPECT_TRUE(Holds(put.body, "<shutter>-1</shutter>")) << put.body;
        EXPECT_TRUE(Holds(put.body, "<increment>65535</increment>")) << put.body;
        ServeTables({{"0", "65535", "-1", 65535}});
    }
}

// Values no camera document carries: an image format past the list, and
// sources, polarities and switches not reported.
TEST_F(TriggerDialog, CombosOfValuesPastTheListOrNotReported)
{
    struct Case {
        Variant variant;
        void (*set)(ST_VARKEL_CUSTOM_TRIGGER_INFO&);
        int combo;
        int index;   // after the show; the settings read held item 1 or 2
        bool enabled;
    };
    const auto format5 = [](ST_VARKEL_CUSTOM_TRIGGER_INFO& t) { t.triggerImageFormat = 5; };
    const auto noFormat = [](ST_VARKEL_CUSTOM_TRIGGER_INFO& t) { t.triggerImageFormat = 65535; };
    const auto noSource = [](ST_VARKEL_CUSTOM_TRIGGER_INFO& t) { t.triggerSource = 65535; };
    const auto noPolarity = [](ST_VARKEL_CUSTOM_TRIGGER_INFO& t) { t.triggerPolarity = 65535; };
    // A value the combo cannot show leaves it without a selection, so that
    // nothing of the dialog's own is sent for it.
    const Case cases[] = {
        {Variant::TestProgram, format5, 1128, -1, false},
        {Variant::TriggerImageSample, format5, 1128, -1, true},
        {Variant::TestProgram, noFormat, 1128, -1, false},
        {Variant::TriggerImageSample, noFormat, 1128, -1, false},
        {Variant::TestProgram, noSource, 1121, -1, false},
        {Variant::TriggerImageSample, noSource, 1121, -1, false},
        {Variant::TestProgram, noPolarity, 1120, -1, false},
        {Variant::TriggerImageSample, noPolarity, 1120, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.variant)) + ", combo " + std::to_string(c.combo));
        auto dlg = Open(c.variant);
        ASSERT_EQ(Index(dlg.get(), 1121), 1);
        ASSERT_EQ(Index(dlg.get(), 1120), 1);
        ASSERT_EQ(Index(dlg.get(), 1128), 1);
        c.set(dlg->Held());
        dlg->Show();
        EXPECT_EQ(Index(dlg.get(), c.combo), c.index);
        EXPECT_EQ(Enabled(dlg.get(), c.combo), c.enabled);
    }
}

// Without a reported switch, only the sample shows the server's address
// and port; the test program leaves what it showed.
TEST_F(TriggerDialog, TheServerWithoutItsSwitchIsShownByTheSampleAlone)
{
    for (Variant variant : kVariants) {
        SCOPED_TRACE(Name(variant));
        auto dlg = Open(variant);
        dlg->Held().triggerOnOff = 65535;
        std::memcpy(dlg->Held().ipAddress, "10.1.2.3", 9);
        dlg->Held().portNo = 7000;
        dlg->Show();
        const bool sample = variant == Variant::TriggerImageSample;
        EXPECT_EQ(Text(dlg.get(), AddressId(variant)), sample ? "10.1.2.3" : "127.0.0.1");
        EXPECT_EQ(Text(dlg.get(), 1014), sample ? "7000" : "9021");
        EXPECT_EQ(Index(dlg.get(), 1197), 1);

        std::memcpy(dlg->Held().ipAddress, "NA", 3);
        dlg->Held().portNo = 65535;
        dlg->Show();
        EXPECT_EQ(Enabled(dlg.get(), AddressId(variant)), !sample);
        EXPECT_EQ(Enabled(dlg.get(), 1014), !sample);
    }
}

// A combo change drops what was typed, shows the held settings again and
// reloads the tables from the camera; the next Modify sends the choice.
TEST_F(TriggerDialog, ComboChangesDiscardTypingAndReloadTheTables)
{
    struct Case {
        Variant variant;
        int combo;
        int index;
        const char* sent;
    };
    const Case cases[] = {
        {Variant::TestProgram, 1128, 0, "<triggerImageFormat>yuv</triggerImageFormat>"},
        {Variant::TriggerImageSample, 1128, 0, "<triggerImageFormat>yuv</triggerImageFormat>"},
        {Variant::TestProgram, 1127, 2, "<capturedFileSaving>sdStorageWithoutCyclic</capturedFileSaving>"},
        {Variant::TriggerImageSample, 1129, 0, "<triggerGainShutterTableOnOff>off</triggerGainShutterTableOnOff>"},
        {Variant::TriggerImageSample, 1197, 0, "<triggerOnOff>off</triggerOnOff>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.variant)) + ", combo " + std::to_string(c.combo));
        ServeTables({{"0", "10", "1000", 1}, {"1", "20", "2000", 2}});
        auto dlg = Open(c.variant);
        ASSERT_EQ(Rows(dlg.get()), 2);
        Type(dlg.get(), 1198, QStringLiteral("999"));
        Type(dlg.get(), 1119, QStringLiteral("3"));
        Type(dlg.get(), 1124, QStringLiteral("55"));
        ServeTables({{"0", "11", "1100", 1}, {"1", "21", "2100", 2}, {"2", "31", "3100", 3}});
        cam.ClearRequests();
        Choose(dlg.get(), c.combo, c.index);
        EXPECT_EQ(Requests("GET").size(), 4u);
        EXPECT_EQ(Text(dlg.get(), 1198), "20");
        EXPECT_EQ(Text(dlg.get(), 1119), "1");
        ASSERT_EQ(Rows(dlg.get()), 3);
        EXPECT_EQ(Row(dlg.get(), 2), (QStringList{"3", "2", "31", "3100", "3"}));
        EXPECT_EQ(Text(dlg.get(), 1124), "11");
        cam.ClearRequests();
        Press(dlg.get(), 1018);
        EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
        const auto put = Only("PUT");
        EXPECT_TRUE(Holds(put.body, c.sent)) << put.body;
        EXPECT_TRUE(Holds(put.body, "<triggerDelay>20</triggerDelay>")) << put.body;
    }
}

// A new table takes the smallest number whose text no listed id has; the
// rest comes from the first table and the edits.
TEST_F(TriggerDialog, AddPicksTheSmallestFreeIdText)
{
    struct Case {
        std::vector<Table> tables;
        const char* id;
    };
    const Case cases[] = {
        {{{"0", "10", "1000", 1}, {"1", "20", "2000", 2}, {"3", "30", "3000", 3}}, "2"},
        {{{"0", "10", "1000", 1}, {"01", "20", "2000", 2}}, "1"},
        {{}, "0"},
    };
    for (Variant variant : kVariants) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(Name(variant)) + ", id " + c.id);
            ServeTables(c.tables);
            auto dlg = Open(variant);
            ASSERT_EQ(Rows(dlg.get()), static_cast<int>(c.tables.size()));
            if (!c.tables.empty()) {
                EXPECT_EQ(Row(dlg.get(), 1).at(1), QString::fromStdString(c.tables[1].id));
            }
            Type(dlg.get(), 1124, QStringLiteral("40"));
            Type(dlg.get(), 1125, QStringLiteral("4000"));
            Type(dlg.get(), 1126, QStringLiteral("4"));
            cam.ClearRequests();
            Press(dlg.get(), 1020);
            EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
            const auto put = Only("PUT");
            EXPECT_EQ(put.target, kTables + "/" + c.id);
            EXPECT_TRUE(Holds(put.body, std::string("<id>") + c.id + "</id>")) << put.body;
            EXPECT_TRUE(Holds(put.body, "<increment>4</increment><gain>40</gain><shutter>4000</shutter>"))
                << put.body;
        }
    }
}

// Without tables the list has no row: the sample empties and disables the
// table edits, the test program leaves them as they are.
TEST_F(TriggerDialog, NoRowLeavesTheTableEditsByVariant)
{
    ServeTables({});
    for (Variant variant : kVariants) {
        SCOPED_TRACE(Name(variant));
        auto dlg = Open(variant);
        const bool sample = variant == Variant::TriggerImageSample;
        EXPECT_EQ(Rows(dlg.get()), 0);
        for (int id : {1123, 1124, 1125, 1126}) {
            EXPECT_EQ(Text(dlg.get(), id), "") << id;
            EXPECT_EQ(Enabled(dlg.get(), id), !sample) << id;
        }
        cam.ClearRequests();
        Press(dlg.get(), 1019);
        EXPECT_TRUE(cam.Requests().empty());
    }
}

// A table whose id is not its row number ends the list load with the
// failure box; the tables read so far stay.
TEST_F(TriggerDialog, AnIdMissingFromTheRowNumbersEndsTheListLoad)
{
    for (Variant variant : kVariants) {
        SCOPED_TRACE(Name(variant));
        ServeTables({{"0", "10", "1000", 1}, {"5", "20", "2000", 2}, {"2", "30", "3000", 3}});
        cam.Store(kTables, Doc("TriggerGainShutterTableList", "<TriggerGainShutterTable><id>0</id></TriggerGainShutterTable>\n"
                                                              "<TriggerGainShutterTable><id>5</id></TriggerGainShutterTable>\n"
                                                              "<TriggerGainShutterTable><id>2</id></TriggerGainShutterTable>\n"));
        cam.Store(kTables + "/5", Doc("TriggerGainShutterTable", "<id>5</id>\n<gain>1</gain>\n"));
        auto dlg = Open(variant);
        EXPECT_EQ(TakeBoxes(), QStringList{"Fail: " + FailureText(variant, VARKEL_NOT_SUPPORTED)});
        EXPECT_EQ(Rows(dlg.get()), 1);
        EXPECT_EQ(Text(dlg.get(), 1124), "10");
    }
}

// Until the settings were read once, Modify sends nothing: a zeroed record
// would switch the camera's trigger server off.
TEST_F(TriggerDialog, ModifyBeforeASuccessfulReadSendsNothing)
{
    cam.Route("GET", kTrigger, varkel::test::Reply::Text("gone\n", 404));
    for (Variant variant : kVariants) {
        SCOPED_TRACE(Name(variant));
        auto dlg = Open(variant);
        const QString caption = variant == Variant::TestProgram ? QStringLiteral("Fail VARKEL_GetCustomTriggerInfo")
                                                                : QStringLiteral("Fail");
        EXPECT_EQ(TakeBoxes(), QStringList{caption + ": " + FailureText(variant, VARKEL_NOT_SUPPORTED)});
        EXPECT_EQ(Index(dlg.get(), 1121), -1);
        EXPECT_EQ(Text(dlg.get(), 1198), "");
        Type(dlg.get(), AddressId(variant), QStringLiteral("127.0.0.9"));
        Type(dlg.get(), 1014, QStringLiteral("9000"));
        cam.ClearRequests();
        Press(dlg.get(), 1018);
        EXPECT_TRUE(Writes().empty());
        EXPECT_EQ(TakeBoxes(), QStringList());

        // A combo change shows the held zeros again, but reads nothing.
        cam.ClearRoutes();
        Choose(dlg.get(), 1121, 2);
        Press(dlg.get(), 1018);
        EXPECT_TRUE(Writes().empty());
        cam.Route("GET", kTrigger, varkel::test::Reply::Text("gone\n", 404));
    }
}

TEST_F(TriggerDialog, AFailedWriteShowsTheVariantsTextAndRefreshes)
{
    cam.SetPutStatus(4);
    cam.Store(kTrigger, Settings("software"));
    for (Variant variant : kVariants) {
        SCOPED_TRACE(Name(variant));
        auto dlg = Open(variant);
        Type(dlg.get(), 1203, QStringLiteral("12"));
        cam.ClearRequests();
        Press(dlg.get(), 1018);
        EXPECT_EQ(TakeBoxes(), QStringList{"Fail: " + FailureText(variant, VARKEL_FAILED_UPDATE_CAMERA)});
        EXPECT_EQ(Requests("GET").size(), 4u);
        EXPECT_EQ(Text(dlg.get(), 1203), "1000");
        cam.ClearRequests();
        Press(dlg.get(), 1208);
        EXPECT_EQ(TakeBoxes(), QStringList{"Fail: " + FailureText(variant, VARKEL_FAILED_UPDATE_CAMERA)});
        EXPECT_EQ(Only("PUT").target, kTrigger + "/softwareTrigger");
    }
}

TEST_F(TriggerDialog, TrellansCustomTriggerButtonOpensTheTestProgramsDialog)
{
    trellan::CTrellanDlg window;
    auto* button = Find<QPushButton>(&window, 1020);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->text(), "Custom Trigger");
    QString title;
    bool testProgramsAddress = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<CCustomTriggerInfoDlg*>(QApplication::activeModalWidget());
        if (dlg == nullptr)
            return;
        title = dlg->windowTitle();
        testProgramsAddress = dlg->findChild<QLineEdit*>(QStringLiteral("1013")) != nullptr &&
                              Text(dlg, 1013) == "127.0.0.1";
        dlg->reject();
    });
    look.start();
    button->click();
    look.stop();
    EXPECT_EQ(title, "Custom Trigger Info");
    EXPECT_TRUE(testProgramsAddress);
    const auto gets = Requests("GET");
    ASSERT_FALSE(gets.empty());
    EXPECT_EQ(gets.front().target, kTrigger);
    window.StopServices();
}

} // namespace
