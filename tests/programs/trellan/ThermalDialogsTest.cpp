// The thermal control, correction and temperature dialogs against the
// simulated camera's thermal page. The camera's lines are seeded by writing
// a record through the kit, and the dialogs' writes are compared with what
// the kit sends for the record expected, so the exact request is checked
// without restating the page's words here.
#include "CThermalCorrectionInfoDlg.h"
#include "CThermalCtrlInfoDlg.h"
#include "CThermalTempInfoDlg.h"
#include "CTrellanApp.h"
#include "DialogTestSupport.h"
#include "Prerequisites.h"
#include "SimCamera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>

using trellantest::BoxAfter;
using trellantest::Control;
using trellantest::Press;
using varkel::test::SimCamera;
using varkel::test::SimCgiStore;

namespace {

// The low 19 bits, 0 to 18, which is 524287; ServeCtrl sends it as decimal text.
constexpr uint32_t kAllBits = (1u << 19) - 1;

// Every value set and reported.
const ST_VARKEL_THERMAL_CTRL_VALUE_INFO kValues{
    2, 1, 100, 200, 50, 60, 2, 1, 2, 1, 2, 1, 3, 4, 1, 3};

// Pages are not served by default: a read of a page no test has set up is refused, and the refusal
// tests rely on that. Tests that need values call ServeCtrl or ServeCorrection before opening a
// dialog.
class ThermalDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
        app.SetCameraHandle(handle);
    }
    void TearDown() override
    {
        app.SetCameraHandle(nullptr);
        VARKEL_DestroyCameraHandle(handle);
    }

    // Serves the two pages the control dialog reads, capabilities and then values. The value page
    // is opened empty and filled by the kit's own write. A failed ASSERT here leaves only this
    // helper, not the calling test.
    void ServeCtrl(uint32_t bits, const ST_VARKEL_THERMAL_CTRL_VALUE_INFO& values)
    {
        // The camera writes the version with underscores; the dialog is expected to show 1.2.3.
        cam.Cgi().Set("thermal", "vidControlAdvInfo",
                      {{"thermalVersion", "1_2_3"}, {"ApiEnabled", std::to_string(bits)}});
        cam.Cgi().Set("thermal", "vidControlAdv", {});
        ASSERT_EQ(VARKEL_SetThermalCtrlValue(handle, values), VARKEL_SUCCESS);
    }
    // The page has to exist before the kit can write its record to it.
    void ServeCorrection(const ST_VARKEL_THERMAL_CORRECT_INFO& correct)
    {
        cam.Cgi().Set("thermal", "correctionInfo", {});
        ASSERT_EQ(VARKEL_SetThermalCorrectInfo(handle, correct), VARKEL_SUCCESS);
    }
    // The parameters the kit sends for `expected`, and those the dialog sent.
    SimCgiStore::Pairs SentFor(const ST_VARKEL_THERMAL_CTRL_VALUE_INFO& expected)
    {
        // Copied before the kit writes, because that write replaces the last parameters. The
        // comparison is made here, so callers may ignore the result. The kit's write also lands in
        // the request log and changes the stored values.
        const auto sent = cam.Cgi().LastParameters("thermal", "vidControlAdv");
        EXPECT_EQ(VARKEL_SetThermalCtrlValue(handle, expected), VARKEL_SUCCESS);
        EXPECT_EQ(cam.Cgi().LastParameters("thermal", "vidControlAdv"), sent);
        return sent;
    }
    // Counts requests that set something; reads do not count.
    size_t Writes() const
    {
        size_t n = 0;
        for (const auto& r : cam.Requests())
            n += r.target.find("action=sets") != std::string::npos ? 1 : 0;
        return n;
    }
    // The arguments reach the dialog's constructor by value, so records are passed as pointers and
    // must outlive the dialog. The log is cleared after opening, which also drops the writes that
    // seeded the pages.
    template <typename Dialog, typename... Args>
    std::unique_ptr<Dialog> Open(std::string* box, Args... args)
    {
        std::unique_ptr<Dialog> dialog;
        *box = BoxAfter([&] { dialog = std::make_unique<Dialog>(args...); });
        cam.ClearRequests();
        return dialog;
    }

    SimCamera cam;
    CTrellanApp app;
    void* handle = nullptr;
};

// The lists and the switches that are greyed together when the camera reports no capability.
const int kLists[] = {1128, 1134, 1135, 1138, 1136, 1137};
const int kSwitches[] = {1021, 1025, 1026, 1023, 1024};

// Starts with automatic gain, switches to manual, changes one control of each kind and checks the
// record sent.
TEST_F(ThermalDialogsTest, CtrlShowsAndWritesWithEveryCapability)
{
    ServeCtrl(kAllBits, kValues);
    std::string box;
    auto dialog = Open<CThermalCtrlInfoDlg>(&box);
    EXPECT_EQ(box, "(no box)");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1127)->text(), "1.2.3");
    EXPECT_EQ(Control<QComboBox>(*dialog, 1128)->currentText(), "Rainbow");
    EXPECT_EQ(Control<QComboBox>(*dialog, 1136)->currentText(), "2 min");
    EXPECT_EQ(Control<QComboBox>(*dialog, 1138)->currentText(), "Middle");
    for (int id : kLists)
        EXPECT_TRUE(Control<QComboBox>(*dialog, id)->isEnabled()) << id;
    EXPECT_TRUE(Control<QRadioButton>(*dialog, 1130)->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1131)->isEnabled()) << "Auto greys the gain edits";
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1025)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*dialog, 1021)->isChecked());
    EXPECT_TRUE(Control<QPushButton>(*dialog, 1532)->isEnabled());

    // click() acts as a user's press, so the dialog's own handling of the choice runs and the gain
    // edits open up.
    Control<QRadioButton>(*dialog, 1129)->click();
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1131)->isEnabled());
    Control<QLineEdit>(*dialog, 1131)->setText("300");
    Control<QComboBox>(*dialog, 1128)->setCurrentIndex(1);
    Control<QCheckBox>(*dialog, 1021)->setChecked(true);
    EXPECT_EQ(Press(*dialog, 1530), "Trellan|Success.");
    // Starting from the seeded record shows that untouched fields go back unchanged. A checked
    // switch is sent as 2, and so is manual gain.
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO expected = kValues;
    expected.palette = 1;
    expected.invert = 2;
    expected.gainMode = 2;
    expected.manualGainMin = 300;
    SentFor(expected);

    // SentFor has just written through the kit, so the log is cleared before requests are counted.
    cam.ClearRequests();
    cam.Cgi().Set("thermal", "exec", {});
    const std::string nuc = Press(*dialog, 1630);
    // Either outcome is accepted; what is fixed is that the button sends a single request.
    EXPECT_TRUE(nuc == "Trellan|Success." || nuc.rfind("Fail|", 0) == 0) << nuc;
    EXPECT_EQ(cam.Requests().size(), 1u) << "one request for the correction";
}

// With no bit set, a greyed control's field must keep the value read from the camera, whatever the
// control shows.
TEST_F(ThermalDialogsTest, CtrlWithoutCapabilitiesSendsOnlyTheUsableFields)
{
    ServeCtrl(0, kValues);
    std::string box;
    auto dialog = Open<CThermalCtrlInfoDlg>(&box);
    for (int id : kLists)
        EXPECT_FALSE(Control<QComboBox>(*dialog, id)->isEnabled()) << id;
    for (int id : kSwitches)
        EXPECT_FALSE(Control<QCheckBox>(*dialog, id)->isEnabled()) << id;
    EXPECT_FALSE(Control<QRadioButton>(*dialog, 1129)->isEnabled());
    EXPECT_FALSE(Control<QRadioButton>(*dialog, 1130)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(*dialog, 1532)->isEnabled());
    // Brightness stays editable without any capability bit.
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1133)->isEnabled());

    // Greyed controls are changed on screen, but their fields stay.
    Control<QComboBox>(*dialog, 1128)->setCurrentIndex(0);
    // Qt lets code change a disabled widget, so screen and record now differ. A dialog that sent
    // what it shows would fail the comparison below.
    Control<QCheckBox>(*dialog, 1025)->setChecked(false);
    Control<QLineEdit>(*dialog, 1133)->setText("70");
    Control<QLineEdit>(*dialog, 1131)->setText("5");
    EXPECT_EQ(Press(*dialog, 1530), "Trellan|Success.");
    // Two fields differ from the seed, brightness 70 and the gain minimum 5; the palette and the
    // switch changed above do not.
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO expected = kValues;
    expected.brightness = 70;
    expected.manualGainMin = 5;
    SentFor(expected);
}

// A field of 0 means the camera did not report it. Its control is greyed even though all
// capability bits are set.
TEST_F(ThermalDialogsTest, CtrlUnreportedFieldsAndRefusals)
{
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO values = kValues;
    values.gainMode = 0;
    values.nucTime = 0;
    ServeCtrl(kAllBits, values);
    std::string box;
    auto dialog = Open<CThermalCtrlInfoDlg>(&box);
    // Without a reported gain mode the dialog falls back to manual: the button is checked but
    // greyed, and the gain edits stay open.
    EXPECT_TRUE(Control<QRadioButton>(*dialog, 1129)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(*dialog, 1129)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1131)->isEnabled());
    // An unreported time matches no entry, so the list has no selection rather than its first
    // entry.
    EXPECT_EQ(Control<QComboBox>(*dialog, 1136)->currentIndex(), -1);
    EXPECT_FALSE(Control<QComboBox>(*dialog, 1136)->isEnabled());

    Control<QLineEdit>(*dialog, 1133)->setText("150");
    EXPECT_EQ(Press(*dialog, 1530), "Trellan|Enter an integer between 0 and 100.");
    // The range check comes before the write, so a refused value costs no request.
    EXPECT_EQ(Writes(), 0u);

    // 80 is in range, so this press gets past the check and reaches the refused write.
    Control<QLineEdit>(*dialog, 1133)->setText("80");
    Control<QComboBox>(*dialog, 1128)->setCurrentIndex(5);
    cam.Cgi().SetOverride("thermal", "vidControlAdv", {.status = 500});
    // Only the box's title is compared; the text after it is left open.
    EXPECT_EQ(Press(*dialog, 1530).substr(0, 5), "Fail|");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1133)->text(), "50") << "the values before the attempt come back";
    EXPECT_EQ(Control<QComboBox>(*dialog, 1128)->currentText(), "Rainbow");
}

// The capability read comes first and the value read second, and each has its own message.
TEST_F(ThermalDialogsTest, CtrlRefusedReadsSayWhich)
{
    std::string box;
    // No page is set up yet, so the first read already fails.
    auto dialog = Open<CThermalCtrlInfoDlg>(&box);
    EXPECT_EQ(box, "Trellan|Could not get thermal ctrl info");
    cam.Cgi().Set("thermal", "vidControlAdvInfo", {{"thermalVersion", "1_2_3"}, {"ApiEnabled", "1"}});
    // The new dialog is built before the assignment destroys the old one, so for a moment both
    // exist.
    dialog = Open<CThermalCtrlInfoDlg>(&box);
    EXPECT_EQ(box, "Trellan|Could not get thermal ctrl value");
    // What the first read brought stays on screen when the second fails.
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1127)->text(), "1.2.3");
}

// Unlike the control dialog, this one sends greyed edits as they stand on screen.
TEST_F(ThermalDialogsTest, CorrectionDistanceAndEnable)
{
    ServeCorrection({1, 0.95f, 0.5f, 22.5f, -1.5f, 30});
    // All zero, so the distance bit is off. Declared before the dialog, which is given its
    // address, and so destroyed after it.
    ST_VARKEL_THERMAL_CTRL_INFO info{};
    std::string box;
    auto dialog = Open<CThermalCorrectionInfoDlg>(&box, &info, nullptr);
    EXPECT_EQ(box, "(no box)");
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1331)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1531)->text(), "0.95");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1533)->text(), "22.5");
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1531)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1534)->isEnabled()) << "no distance correction bit";

    // Just one value is out of range, and the press must send nothing at all.
    Control<QLineEdit>(*dialog, 1531)->setText("1.5");
    EXPECT_EQ(Press(*dialog, 1530), "Trellan|Enter a number between 0 and 1.");
    EXPECT_EQ(Writes(), 0u);

    // Typed while correction is on, then greyed by the click. 0.9 and 40 are still expected in the
    // record, with the enable flag 0.
    Control<QLineEdit>(*dialog, 1531)->setText("0.9");
    Control<QLineEdit>(*dialog, 1534)->setText("40");
    Control<QCheckBox>(*dialog, 1331)->click();
    for (int id : {1531, 1532, 1533, 1535, 1534})
        EXPECT_FALSE(Control<QLineEdit>(*dialog, id)->isEnabled()) << id;
    EXPECT_EQ(Press(*dialog, 1530), "Trellan|Success.");
    // Copied before the kit's write replaces it, as in SentFor.
    const auto sent = cam.Cgi().LastParameters("thermal", "correctionInfo");
    EXPECT_EQ(VARKEL_SetThermalCorrectInfo(handle, {0, 0.9f, 0.5f, 22.5f, -1.5f, 40}), VARKEL_SUCCESS);
    EXPECT_EQ(cam.Cgi().LastParameters("thermal", "correctionInfo"), sent);

    // Entry 10 is the distance correction bit. The writes above left correction off in the camera,
    // so the new dialog opens greyed, and switching correction on now frees the distance edit as
    // well.
    info.apiEnabled[10] = 1;
    dialog = Open<CThermalCorrectionInfoDlg>(&box, &info, nullptr);
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1534)->isEnabled()) << "off: greyed";
    Control<QCheckBox>(*dialog, 1331)->click();
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1534)->isEnabled());
}

// ServeCorrection is not called, so the page is refused and the dialog falls back to unchecked and
// zero.
TEST_F(ThermalDialogsTest, CorrectionRefusedReadShowsZeros)
{
    ST_VARKEL_THERMAL_CTRL_INFO info{};
    std::string box;
    auto dialog = Open<CThermalCorrectionInfoDlg>(&box, &info, nullptr);
    EXPECT_EQ(box, "Trellan|Could not get thermal correct info");
    EXPECT_FALSE(Control<QCheckBox>(*dialog, 1331)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1531)->text(), "0");
}

// German writes a decimal comma. The camera's numbers use a point, so parsing or printing by
// locale would lose the fraction or show 30,6.
TEST_F(ThermalDialogsTest, TemperaturesUnderAGermanLocale)
{
    // Copied into a string because a later setlocale may overwrite the text the pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // The C locale where installed (a missing one fails in CI); Qt's default below always.
    const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    // A default-constructed QLocale takes the current default, which is kept here for restoring.
    const QLocale qtBefore;
    QLocale::setDefault(QLocale(QLocale::German));
    cam.Cgi().Set("thermal", "tempAdvInfo",
                  {{"full_alarm_status", "1"}, {"min_temp_pt_x", "1"}, {"min_temp_pt_y", "2"},
                   {"max_temp_pt_x", "3"}, {"max_temp_pt_y", "4"}, {"center_temp_value", "30.56"},
                   {"min_temp_value", "20"}, {"max_temp_value", "40"}, {"avr_temp_value", "31"},
                   {"region0_temp_value", "0;1;5;6;7;8;21.5;38.5;30"}});
    std::string box;
    auto dialog = Open<CThermalTempInfoDlg>(&box);
    EXPECT_EQ(box, "(no box)");
    EXPECT_EQ(Control<QLabel>(*dialog, 1632)->text(), "O");
    EXPECT_EQ(Control<QLabel>(*dialog, 1674)->text(), "On");
    // 30.56 is rounded to one decimal, and 31 below gains one.
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1573)->text(), "30.6");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1576)->text(), "31.0");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1580)->text(), "4");
    EXPECT_EQ(Control<QLabel>(*dialog, 1631)->text(), "O");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1582)->text(), "21.5");
    // isHidden() asks whether the widget itself was hidden. isVisible() would also be false for a
    // child of a dialog that is not on screen.
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1581)->isHidden());
    EXPECT_EQ(Control<QLabel>(*dialog, 1633)->text(), "X") << "a region the camera did not report";

    // A camera that stops answering leaves the values, without a box.
    cam.Cgi().SetOverride("thermal", "tempAdvInfo", {.status = 500});
    EXPECT_EQ(Press(*dialog, 1629), "(no box)");
    // The reading from before the failure, not an empty or zero field.
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1573)->text(), "30.6");
    // Both locales belong to the whole process, so they are put back for the tests that follow.
    QLocale::setDefault(qtBefore);
    std::setlocale(LC_ALL, before.c_str());
    // Reported last, so the checks that need only Qt's locale have run and both locales are
    // already restored.
    if (!german)
        VARKEL_GTEST_MISSING("the de_DE.UTF-8 locale (locales-all)");
}

} // namespace
