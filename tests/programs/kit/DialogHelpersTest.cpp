// The dialog helpers on real widgets (offscreen): numbers the camera may
// leave out, combo selection, the result boxes and the typed-number prompts.
#include "DataExchange.h"
#include "DialogHelpers.h"
#include "RecordControls.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace varkel::programkit;

namespace {

// What a message box showed.
struct SeenBox {
    std::string caption;
    std::string text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format;
    QWidget* parent;
    // The place on the screen while the box was visible, used to check its centring.
    QRect frame;
};

// Runs `action`, recording every message box it opens and answering each
// with its OK button.
std::vector<SeenBox> AnswerBoxes(const std::function<void()>& action)
{
    std::vector<SeenBox> seen;
    QTimer watcher;
    // With an interval of 0 the timer fires whenever the event loop is otherwise idle. A message
    // box runs its own loop inside `action`, and that loop is where the watcher gets its turn.
    watcher.setInterval(0);
    QObject::connect(&watcher, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A box can already be the modal widget before it is on the screen. It is left for a later
        // tick, when its frame can be read.
        if (box == nullptr || !box->isVisible())
            return;
        // Recorded before the click, because the click closes the box.
        seen.push_back({box->windowTitle().toStdString(), box->text().toStdString(), box->icon(),
                        box->standardButtons(), box->textFormat(), box->parentWidget(), box->frameGeometry()});
        // A box without an OK button is rejected instead; left open, it would keep `action` from
        // returning.
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->reject();
    });
    watcher.start();
    action();
    watcher.stop();
    return seen;
}

// Two values mean "not reported", 65535 and 0xFFFFFFFF; their neighbours 65534, 65536 and
// 0xFFFFFFFE are ordinary numbers. Values from 0x80000000 up are shown as negative, so 0xFFFFFFFE
// reads "-2".
TEST(SetEditNumber, NotReportedMarksEmptyAndDisableOthersShowSigned)
{
    struct Case {
        uint32_t value;
        const char* shown;
        bool enabled;
    } const cases[] = {
        {65535, "", false},
        {0xFFFFFFFFu, "", false},
        {0, "0", true},
        {65534, "65534", true},
        {65536, "65536", true},
        {0x80000000u, "-2147483648", true},
        {0xFFFFFFFEu, "-2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        QLineEdit edit(QStringLiteral("stale"));
        // The edit starts with an old text and the opposite state, so a helper that left either
        // alone would fail the case.
        edit.setEnabled(!c.enabled);
        SetEditNumber(&edit, c.value);
        EXPECT_EQ(edit.text().toStdString(), c.shown);
        EXPECT_EQ(edit.isEnabled(), c.enabled);
    }
}

TEST(SelectComboItemByData, SelectsOrLeavesNoSelectionDisabled)
{
    // Entries: data 10, 20, 20, the whole -1 (not 65535), one without data.
    const auto fill = [](QComboBox& combo) {
        combo.addItem(QStringLiteral("ten"), 10);
        // Two entries share the data 20, and the first of them must win. The test starts on the
        // second, index 2, so staying there would be noticed.
        combo.addItem(QStringLiteral("twenty"), 20);
        combo.addItem(QStringLiteral("twenty again"), 20);
        combo.addItem(QStringLiteral("all ones"), -1);
        combo.addItem(QStringLiteral("no data"));
    };
    struct Case {
        const char* name;
        bool empty;
        uint16_t value;
        // True looks for the value among the entries' data, false takes the value itself as the
        // index.
        bool byItemData;
        // An entry without data reads as 0, which is why looking for 0 selects index 4. The value
        // 65535 does not match -1, because the two are compared as whole integers and not as
        // 16-bit ones.
        int selected;
        bool enabled;
    } const cases[] = {
        {"data: first match", false, 20, true, 1, true},
        {"data: entry 0", false, 10, true, 0, true},
        {"data: no match", false, 30, true, -1, false},
        {"data: 65535 is not the whole -1", false, 65535, true, -1, false},
        {"data: an entry without data holds 0", false, 0, true, 4, true},
        {"data: empty list", true, 10, true, -1, false},
        {"index: in range", false, 3, false, 3, true},
        {"index: last", false, 4, false, 4, true},
        {"index: value = count", false, 5, false, -1, false},
        {"index: not reported", false, 65535, false, -1, false},
        {"index: empty list", true, 0, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox combo;
        if (!c.empty)
            fill(combo);
        combo.setCurrentIndex(c.empty ? -1 : 2);
        // Starts in the opposite state, so the helper has to enable or disable the combo itself.
        combo.setEnabled(!c.enabled);
        SelectComboItemByData(&combo, c.value, c.byItemData);
        EXPECT_EQ(combo.currentIndex(), c.selected);
        EXPECT_EQ(combo.isEnabled(), c.enabled);
    }
    SelectComboItemByData(nullptr, 1, true);  // nothing to do, nothing happens
}

TEST(ComboRule, AComboNotReadOrDisabledGivesBackTheCamerasValue)
{
    QComboBox combo;
    for (const char* text : {"off", "on", "auto"})
        combo.addItem(QString::fromLatin1(text));
    // Index 7 lies beyond the three entries, so the combo ends up without a selection and
    // disabled. ChosenIndexOr then returns its fallback, and the camera's 7 survives being shown
    // and read back.
    SelectComboItemByData(&combo, 7, false);  // a value the combo cannot show
    EXPECT_EQ(ChosenIndex(&combo), -1);
    EXPECT_EQ(ChosenIndexOr(&combo, 7), 7);
    // A value that fits enables the combo again, so the choice counts and the fallback is ignored.
    SelectComboItemByData(&combo, 2, false);
    EXPECT_EQ(ChosenIndexOr(&combo, 7), 2);
    // Entry 2 is still the current one, yet a disabled combo reports no choice and the fallback is
    // used.
    combo.setEnabled(false);  // the user cannot change it: nothing of it is sent
    EXPECT_EQ(ChosenIndex(&combo), -1);
    EXPECT_EQ(ChosenIndexOr(&combo, 0), 0);

    combo.setEnabled(true);
    SelectOrNone(&combo, 1);
    EXPECT_EQ(combo.currentIndex(), 1);
    // 3 equals the number of entries, one past the last index. It clears the selection, as the
    // negative value below does.
    SelectOrNone(&combo, 3);
    EXPECT_EQ(combo.currentIndex(), -1);
    SelectOrNone(&combo, -2);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST(NotReported, NumbersOfAnyWidthAndTexts)
{
    EXPECT_TRUE(IsNotReported(uint32_t{65535}));
    EXPECT_TRUE(IsNotReported(uint32_t{0xFFFFFFFFu}));
    // A 16-bit field marks a missing number with all its bits set, which is the same 65535.
    EXPECT_TRUE(IsNotReported(uint16_t{0xFFFF}));
    EXPECT_FALSE(IsNotReported(uint32_t{65534}));
    EXPECT_FALSE(IsNotReported(uint32_t{65536}));
    EXPECT_FALSE(IsNotReported(uint32_t{0}));
    EXPECT_TRUE(IsNotReported(std::string_view("NA")));
    // The text mark is exactly "NA", in capitals; an empty text counts as reported.
    EXPECT_FALSE(IsNotReported(std::string_view("na")));
    EXPECT_FALSE(IsNotReported(std::string_view("")));
    // A record's text field is read up to its zero, never past its end.
    const char reported[8] = {'N', 'A', '\0', 'x'};
    const char longer[8] = {'N', 'A', 'B'};
    // The field is filled to its end with no zero after it. The read must stop at the array's
    // size, both here and in the one-character field below.
    const char full[2] = {'N', 'A'};
    const char cut[1] = {'N'};
    EXPECT_TRUE(IsNotReported(reported));
    EXPECT_FALSE(IsNotReported(longer));
    EXPECT_TRUE(IsNotReported(full));
    EXPECT_FALSE(IsNotReported(cut));
}

TEST(AddressEdit, TakesOnlyADottedAddressAndReadsBlankFieldsAsZero)
{
    QWidget parent;
    QLineEdit* edit = NewAddressEdit(&parent, 1122);
    EXPECT_EQ(edit->objectName(), QStringLiteral("1122"));
    // `whole`: all four fields are there (the data exchange refuses others).
    struct Case {
        const char* typed;
        const char* address;
        bool whole;
    } const cases[] = {
        {"192.168.0.10", "192.168.0.10", true},
        {"255.255.255.255", "255.255.255.255", true},
        {"0.0.0.0", "0.0.0.0", true},
        {"1.2", "1.2.0.0", false},
        {"1.2.3", "1.2.3.0", false},
        {"1.2.3.", "1.2.3.0", false},
        {"10..3", "10.3.0.0", false},    // no empty field between two dots
        {"hello", "", false},       // the edit takes no letters
        {"1.2.3.4.5", "1.2.3.45", true},  // nor a fifth field
        {"300.1.1.1", "30.1.1.1", true},  // nor an octet above 255
        {"", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        edit->clear();
        edit->setFocus();
        // Key events are needed here: setText would bypass the edit's refusal of single
        // characters.
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(AddressText(edit), c.address);
        EXPECT_EQ(IsWholeAddress(edit->text()), c.whole);
    }
    // Blanks around a typed address do not count; a field out of range, a
    // leading zero or a fifth field (texts the edit itself refuses) do.
    EXPECT_TRUE(IsWholeAddress(QStringLiteral(" 10.0.0.1 ")));
    // These texts go straight to the check, which must refuse them without the edit's help.
    EXPECT_FALSE(IsWholeAddress(QStringLiteral("256.1.1.1")));
    EXPECT_FALSE(IsWholeAddress(QStringLiteral("01.2.3.4")));
    EXPECT_FALSE(IsWholeAddress(QStringLiteral("1.2.3.4.5")));
}

// A flag: 1 checked, the not-reported marks of either width unchecked and
// disabled, any other value unchecked and usable.
TEST(RecordControls, AFlagIsCheckedForOneAndDisabledForTheMarks)
{
    struct Case {
        // Held in 64 bits so that -1 and 0xFFFFFFFF are separate cases; both count as not
        // reported.
        int64_t flag;
        bool checked;
        bool enabled;
    } const cases[] = {
        {0, false, true}, {1, true, true}, {2, false, true}, {65534, false, true},
        {65535, false, false}, {-1, false, false}, {0xFFFFFFFF, false, false},
    };
    QCheckBox check;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flag);
        // Starts from the opposite of what is expected, so both properties must really be set.
        check.setChecked(!c.checked);
        check.setEnabled(!c.enabled);
        ShowFlag(&check, c.flag);
        EXPECT_EQ(check.isChecked(), c.checked);
        EXPECT_EQ(check.isEnabled(), c.enabled);
    }
}

// A record's text goes to its edit and back: "NA" empties and disables the
// edit and comes back unchanged whatever the edit holds; any other text is
// replaced by the edit's (UTF-8, cut to the field), enabled or not.
TEST(RecordControls, TextsAreShownAndTakenBackUnlessNotReported)
{
    // The German word is written as two literals because the letter e is a hex digit and would
    // otherwise be read as part of the escape before it.
    struct Case {
        const char* name;
        const char* field;   // as the camera gave it
        const char* shown;
        bool enabled;
        const char* typed;
        bool disable;        // the dialog disables the edit before it is taken
        const char* taken;
    } const cases[] = {
        {"not reported", "NA", "", false, "typed", false, "NA"},
        {"reported", "front", "front", true, "gate", false, "gate"},
        {"reported, emptied", "front", "front", true, "", false, ""},
        {"reported, disabled", "front", "front", true, "gate", true, "gate"},
        {"UTF-8", "Caf\xC3\xA9", "Caf\xC3\xA9", true, "Stra\xC3\x9F" "e", false, "Stra\xC3\x9F" "e"},
        {"cut to the field", "", "", true, "0123456789", false, "0123456"},
    };
    QLineEdit edit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char field[8] = {};
        // Copies at most 7 bytes into the zeroed 8-byte field, so a terminator remains.
        std::strncpy(field, c.field, sizeof field - 1);
        edit.setText(QStringLiteral("old"));
        edit.setEnabled(!c.enabled);
        ShowText(&edit, field);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit.isEnabled(), c.enabled);
        // Set by code, so it works on a disabled edit too. That is how the "NA" case gets a text
        // which must then be ignored.
        edit.setText(QString::fromUtf8(c.typed));
        if (c.disable)
            edit.setEnabled(false);
        // The same field is shown and then taken back. Its old content decides: "NA" is kept,
        // anything else is replaced. Ten typed digits are cut to seven, leaving the eighth byte
        // for the zero.
        TakeText(field, &edit);
        EXPECT_STREQ(field, c.taken);
    }
}

// Fill empties the list before adding and shows item 0; MakeCombo shows none.
TEST(RecordControls, FilledListsShowTheirFirstItemMadeOnesNone)
{
    QWidget parent;
    QComboBox* combo = MakeCombo(&parent, 1024, {"IO", "trigger", "VMD"});
    EXPECT_EQ(combo->objectName(), QStringLiteral("1024"));
    EXPECT_EQ(combo->count(), 3);
    // Adding entries to an empty combo would normally make the first one current, so having no
    // selection is something MakeCombo must see to.
    EXPECT_EQ(combo->currentIndex(), -1);
    const char* const words[] = {"half", "full"};
    Fill(combo, words);
    // Two and not five: the three entries from MakeCombo are gone.
    EXPECT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->currentText(), QStringLiteral("half"));
}

TEST(ResultBoxes, FailShowsTheCodesTextSuccessTheProgramsName)
{
    QWidget dialog;
    struct Case {
        const char* name;
        // Each case wraps its helper in a function, so that it runs under the watcher and its box
        // gets answered.
        std::function<bool()> report;  // returns what the helper returned
        bool result;
        // Empty when no box may appear: a successful read is silent, while a successful change is
        // announced.
        std::optional<SeenBox> box;
    };
    // The expected boxes leave out the frame, which is not compared in this test.
    const SeenBox failAuth{"Fail", "FAILED_AUTH_USER\t(not authorized user info. check user id & password)",
                           QMessageBox::NoIcon, QMessageBox::Ok, Qt::PlainText, &dialog};
    const SeenBox failConnect{"Fail", "FAILED_CONNECT\t(or disconnected)", QMessageBox::NoIcon, QMessageBox::Ok,
                              Qt::PlainText, &dialog};
    const SeenBox success{"Trellan", "Success.", QMessageBox::NoIcon, QMessageBox::Ok, Qt::PlainText, &dialog};
    const Case cases[] = {
        {"change done", [&] { return ReportChange(&dialog, VARKEL_SUCCESS); }, true, success},
        {"change refused", [&] { return ReportChange(&dialog, VARKEL_FAILED_AUTH_USER); }, false, failAuth},
        {"read done", [&] { return ReportRead(&dialog, VARKEL_SUCCESS); }, true, std::nullopt},
        {"read failed", [&] { return ReportRead(&dialog, VARKEL_FAILED_CONNECT); }, false, failConnect},
        {"fail box", [&] { ShowFailure(&dialog, VARKEL_FAILED_AUTH_USER); return false; }, false, failAuth},
        {"success box", [&] { ShowSuccess(&dialog); return true; }, true, success},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected result, so a report that did not run would be
        // noticed.
        bool result = !c.result;
        const std::vector<SeenBox> seen = AnswerBoxes([&] { result = c.report(); });
        EXPECT_EQ(result, c.result);
        // Fatal on a wrong count, because the lines below read the first recorded box.
        ASSERT_EQ(seen.size(), c.box ? 1u : 0u);
        if (!c.box)
            continue;
        EXPECT_EQ(seen[0].caption, c.box->caption);
        EXPECT_EQ(seen[0].text, c.box->text);
        EXPECT_EQ(seen[0].icon, c.box->icon);
        EXPECT_EQ(seen[0].buttons, c.box->buttons);
        EXPECT_EQ(seen[0].format, c.box->format);
        EXPECT_EQ(seen[0].parent, c.box->parent);
    }
}

TEST(ResultBoxes, ABoxRaisedWhileItsDialogIsBuiltIsItsOwnAndCentredOverTheShownWindow)
{
    QWidget main;
    main.setGeometry(400, 300, 600, 400);
    main.show();
    // The window must be on the screen before its frame can serve as the reference for the
    // centring.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QDialog dialog(&main);   // not shown yet: still being built
    const std::vector<SeenBox> seen = AnswerBoxes([&] { ShowFailure(&dialog, VARKEL_FAILED_CONNECT); });
    ASSERT_EQ(seen.size(), 1u);
    // The box belongs to the dialog although the dialog is not visible; only its position comes
    // from the main window.
    EXPECT_EQ(seen[0].parent, &dialog);
    const QPoint offset = seen[0].frame.center() - main.frameGeometry().center();
    // The horizontal and vertical offsets together may come to 16 pixels, which leaves room for
    // rounding and window frames.
    EXPECT_LE(offset.manhattanLength(), 16) << seen[0].frame.x() << "," << seen[0].frame.y();
}

TEST(ResultBoxes, CameraTextIsNeverReadAsMarkup)
{
    // The text looks like HTML, which a message box would by default detect and render. In plain
    // text format the tags stay visible as characters.
    const std::vector<SeenBox> seen = AnswerBoxes(
        [] { ShowMessage(nullptr, std::string("<b>Gate</b> <img src=\"x\">"), QStringLiteral("Camera")); });
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "Camera");
    EXPECT_EQ(seen[0].text, "<b>Gate</b> <img src=\"x\">");
    EXPECT_EQ(seen[0].format, Qt::PlainText);
}

// A dialog with two edits, as a settings dialog has them.
class TypedNumbers : public ::testing::Test {
protected:
    TypedNumbers() : first(&dialog), second(&dialog)
    {
        auto* layout = new QVBoxLayout(&dialog);
        layout->addWidget(&first);
        layout->addWidget(&second);
    }

    // The dialog is declared before the edits and so destroyed after them. The edits are its
    // children but also members: they must leave the dialog first, or it would try to delete them.
    QDialog dialog;
    QLineEdit first;
    QLineEdit second;
};

TEST_F(TypedNumbers, EachKindReadsItsValueOrPromptsAsTheClassLibrary)
{
    // What was typed, how it is read, and the value or the prompt that follows.
    enum class Kind {
        // The kinds from Integer to FloatRange take the whole text as a number, so "12a" is
        // refused. The Leading kinds read the number at the start and ignore the rest, so "587x"
        // gives 587, and a text with no number at its start gives 0 without a prompt.
        Integer,
        IntegerRange,
        Unsigned,
        UnsignedRange,
        Number,
        NumberRange,
        FloatRange,
        LeadingWord,
        LeadingSigned,
        LeadingUnsigned,
        LeadingRange,
        LeadingReal,
    };
    struct Case {
        const char* typed;
        Kind kind;
        // A double holds every 32-bit integer exactly, signed or unsigned, so one column serves
        // all kinds.
        double value;        // when no prompt
        // A text that is no number gets the general prompt even where a range applies: "port" asks
        // for an integer, while "0" names the range 1 to 65535. The Leading integer kinds name a
        // range in every refusal, that of their type when no other is given.
        const char* prompt;  // nullptr when the value is taken
    } const cases[] = {
        {" 42 ", Kind::Integer, 42, nullptr},
        {"-2147483648", Kind::Integer, -2147483648.0, nullptr},
        {"+7", Kind::Integer, 7, nullptr},
        {"", Kind::Integer, 0, "Enter an integer."},
        {"12a", Kind::Integer, 0, "Enter an integer."},
        {"1.5", Kind::Integer, 0, "Enter an integer."},
        {"+-7", Kind::Integer, 0, "Enter an integer."},
        {"2147483648", Kind::Integer, 0, "Enter an integer."},
        {"65535", Kind::IntegerRange, 65535, nullptr},
        {"0", Kind::IntegerRange, 0, "Enter an integer between 1 and 65535."},
        {"65536", Kind::IntegerRange, 0, "Enter an integer between 1 and 65535."},
        {"port", Kind::IntegerRange, 0, "Enter an integer."},
        {"4294967295", Kind::Unsigned, 4294967295.0, nullptr},
        {"-1", Kind::Unsigned, 0, "Enter a positive integer."},
        {"4294967296", Kind::Unsigned, 0, "Enter a positive integer."},
        {"five", Kind::Unsigned, 0, "Enter a positive integer."},
        {"4", Kind::UnsignedRange, 0, "Enter an integer between 5 and 300."},
        {"300", Kind::UnsignedRange, 300, nullptr},
        {"36.6", Kind::Number, 36.6, nullptr},
        {"1,5", Kind::Number, 0, "Enter a number."},
        {"nan", Kind::Number, 0, "Enter a number."},
        {"-20.5", Kind::NumberRange, -20.5, nullptr},
        {"130", Kind::NumberRange, 0, "Enter a number between -20.5 and 120."},
        {"inf", Kind::NumberRange, 0, "Enter a number."},
        {"0.1", Kind::FloatRange, 0.1f, nullptr},
        {"0.2", Kind::FloatRange, 0, "Enter a number between 0 and 0.1."},
        // The programs' own edits: leading digits, refused only when the
        // number does not fit.
        {"587x", Kind::LeadingWord, 587, nullptr},
        {" +25 s", Kind::LeadingWord, 25, nullptr},
        {"x", Kind::LeadingWord, 0, nullptr},
        {"", Kind::LeadingWord, 0, nullptr},
        {"65535", Kind::LeadingWord, 65535, nullptr},
        {"70000", Kind::LeadingWord, 0, "Enter an integer between 0 and 65535."},
        {"-1", Kind::LeadingWord, 0, "Enter an integer between 0 and 65535."},
        {"99999999999999999999999", Kind::LeadingWord, 0, "Enter an integer between 0 and 65535."},
        {"-5abc", Kind::LeadingSigned, -5, nullptr},
        {"-2147483648", Kind::LeadingSigned, -2147483648.0, nullptr},
        {"2147483648", Kind::LeadingSigned, 0, "Enter an integer between -2147483648 and 2147483647."},
        {"9600x", Kind::LeadingUnsigned, 9600, nullptr},
        {"4294967295", Kind::LeadingUnsigned, 4294967295.0, nullptr},
        {"4294967296", Kind::LeadingUnsigned, 0, "Enter an integer between 0 and 4294967295."},
        {"1200s", Kind::LeadingRange, 1200, nullptr},
        {"1201s", Kind::LeadingRange, 0, "Enter an integer between 1 and 1200."},
        {"36.6C", Kind::LeadingReal, 36.6, nullptr},
        {" +12.5", Kind::LeadingReal, 12.5, nullptr},
        {"-20", Kind::LeadingReal, -20, nullptr},
        {"warm", Kind::LeadingReal, 0, nullptr},
        {"nan", Kind::LeadingReal, 0, "Enter a number."},
        {"-inf", Kind::LeadingReal, 0, "Enter a number."},
        {"1e999", Kind::LeadingReal, 0, "Enter a number."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        first.setText(QString::fromUtf8(c.typed));
        // Made anew for each case, since an exchange that has failed reads nothing more.
        DataExchange dx(&dialog);
        // -99 stands for "not touched". The unsigned variables cannot hold it and start at 99,
        // which is turned into -99 after the read. This works because no case expects the value 99
        // or -99.
        double value = -99;
        const std::vector<SeenBox> seen = AnswerBoxes([&] {
            int32_t i = -99;
            uint32_t u = 99;
            double d = -99;
            float f = -99;
            switch (c.kind) {
            case Kind::Integer: dx.Integer(&first, i); value = i; break;
            case Kind::IntegerRange: dx.Integer(&first, i, 1, 65535); value = i; break;
            case Kind::Unsigned: dx.Unsigned(&first, u); value = u == 99 ? -99.0 : double(u); break;
            case Kind::UnsignedRange: dx.Unsigned(&first, u, 5, 300); value = u == 99 ? -99.0 : double(u); break;
            case Kind::Number: dx.Number(&first, d); value = d; break;
            case Kind::NumberRange: dx.Number(&first, d, -20.5, 120); value = d; break;
            case Kind::FloatRange: dx.Number(&first, f, 0.0f, 0.1f); value = f; break;
            case Kind::LeadingWord: {
                // A 16-bit variable of its own, because the type of the variable sets the range:
                // 70000 is refused here, though a 32-bit variable would take it.
                uint16_t w = 99;
                dx.Leading(&first, w);
                value = w == 99 ? -99.0 : double(w);
                break;
            }
            case Kind::LeadingSigned: dx.Leading(&first, i); value = i; break;
            case Kind::LeadingUnsigned: dx.Leading(&first, u); value = u == 99 ? -99.0 : double(u); break;
            // The type is named because the limits are plain numbers: the field is read as a
            // signed 32-bit integer and held to 1 to 1200, so "1200s" passes and "1201s" does not.
            case Kind::LeadingRange: dx.Leading<int32_t>(&first, i, 1, 1200); value = i; break;
            case Kind::LeadingReal: dx.LeadingReal(&first, d); value = d; break;
            }
        });
        if (c.prompt == nullptr) {
            EXPECT_TRUE(dx.Ok());
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(value, c.value);
            continue;
        }
        EXPECT_FALSE(dx.Ok());
        // A refused text must not leave a half-read or clamped number behind, so every kind is
        // checked against its starting mark.
        EXPECT_EQ(value, -99);  // the variable keeps what it held
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, c.prompt);
        EXPECT_EQ(seen[0].caption, "Trellan");
        EXPECT_EQ(seen[0].icon, QMessageBox::Warning);
        EXPECT_EQ(seen[0].parent, &dialog);
    }
}

// An address edit is checked only when its text is no longer the camera's:
// the camera's own text goes back whole and unasked (empty, with leading
// zeros, longer than the edit holds); a typed text must be a whole address;
// a disabled edit is read as it stands.
TEST_F(TypedNumbers, AnAddressIsCheckedOnlyWhenItIsNotTheCamerasAnyMore)
{
    struct Case {
        // What the variable holds before the exchange, and what the edit's text is compared with.
        const char* reported;
        const char* shown;   // null: the edit left showing the reported text
        bool enabled;
        const char* value;   // null: the prompt, the value unchanged
    };
    const Case cases[] = {
        {"", nullptr, true, ""},
        {"10.1.2.3", nullptr, true, "10.1.2.3"},
        {"010.001.002.003", nullptr, true, "010.001.002.003"},
        {"0192.0168.0001.0010", nullptr, true, "0192.0168.0001.0010"},
        {"10.1.2.3", "10.1.2.3", true, "10.1.2.3"},
        {"", "", true, ""},
        {"10.1.2.3", "10.9.8.7", true, "10.9.8.7"},
        {"", "1.2", true, nullptr},
        {"10.1.2.3", "", true, nullptr},
        {"10.1.2.3", "10.1.2", true, nullptr},
        {"10.1.2.3", "1.2", false, "1.2.0.0"},
    };
    TakeAddressOnly(&first);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.reported) + " shown as " + (c.shown != nullptr ? c.shown : "reported"));
        first.setText(QString::fromLatin1(c.reported));
        // Some cases set the reported text a second time. An edit that ends up showing the
        // camera's text counts as unchanged, even when that text is empty.
        if (c.shown != nullptr)
            first.setText(QString::fromLatin1(c.shown));
        first.setEnabled(c.enabled);
        // The variable goes in with the camera's text, so the exchange can tell an untouched edit
        // from a changed one.
        std::string value = c.reported;
        DataExchange dx(&dialog);
        const std::vector<SeenBox> seen = AnswerBoxes([&] { dx.Address(&first, value, "Server IP"); });
        if (c.value != nullptr) {
            EXPECT_TRUE(dx.Ok());
            EXPECT_TRUE(seen.empty());
            EXPECT_EQ(value, c.value);
            continue;
        }
        EXPECT_FALSE(dx.Ok());
        EXPECT_EQ(value, c.reported);
        ASSERT_EQ(seen.size(), 1u);
        // The label passed to Address appears in the prompt, telling the user which address is
        // meant.
        EXPECT_EQ(seen[0].text, "Enter a complete IPv4 address for Server IP.");
    }
}

TEST_F(TypedNumbers, TheFirstFailureFocusesItsFieldAndEndsTheExchange)
{
    first.setText(QStringLiteral("80"));
    second.setText(QStringLiteral("seven"));
    int32_t port = 0;
    int32_t delay = 5;
    int32_t after = 6;
    DataExchange dx(&dialog);
    const std::vector<SeenBox> seen = AnswerBoxes([&] {
        // The calls can be chained, and a failure turns the later ones into no-ops. The first edit
        // holds a valid 80, so `after` staying at 6 shows that the second read of it was skipped.
        dx.Integer(&first, port, 1, 65535).Integer(&second, delay);
        // Read again after the failure: neither a box nor a value.
        dx.Integer(&first, after);
    });
    EXPECT_FALSE(dx.Ok());
    // Values read before the failure are kept, so a caller has to ask Ok() before using any of
    // them.
    EXPECT_EQ(port, 80);
    EXPECT_EQ(delay, 5);
    EXPECT_EQ(after, 6);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, "Enter an integer.");
    // Asked of the dialog and not of the application, because the dialog is not shown here; it
    // still remembers which child was given the focus.
    EXPECT_EQ(dialog.focusWidget(), &second);
    // The refused text is selected, so the next key typed replaces it.
    EXPECT_EQ(second.selectedText().toStdString(), "seven");
    EXPECT_FALSE(first.hasSelectedText());
}

} // namespace
