// The thermal region and alarm dialog against the simulated camera: the
// largest picture size, the whole-picture alarm and the regions. What a
// row's Modify sent is compared with what the kit sends for the record
// expected.
#include "CameraPages.h"
#include "CThermalRegionInfoDlg.h"
#include "CTrellanApp.h"
#include "DialogTestSupport.h"
#include "SimCamera.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using trellantest::BoxAfter;
using trellantest::Control;
using trellantest::Press;
using trellantest::kResolutions;
using varkel::test::Reply;
using varkel::test::SimCamera;

namespace {

// Target of the region read. Its replies are scripted, so a Modify does not change what a later
// read returns.
const std::string kRegionsRead = "/cgi-bin/httpapi/thermal.cgi?svc=regionAdvInfo&action=gets";

// Per region row: region enable, x, y, width, height, alarm enable, mode,
// condition, temperature, start delay, stop delay, Modify.
constexpr int kRegionRows[3][12] = {
    {1532, 1533, 1534, 1126, 1561, 1143, 1150, 1160, 1535, 1116, 1127, 1571},
    {1045, 1101, 1104, 1536, 1539, 1048, 1051, 1151, 1562, 1107, 1117, 1060},
    {1046, 1102, 1105, 1537, 1540, 1049, 1052, 1152, 1563, 1108, 1118, 1022},
};

// Each test starts from the same camera: a whole-picture alarm written through the kit and three
// scripted regions. The picture size is left to Open, since the clamping depends on it.
class ThermalRegionInfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
        app.SetCameraHandle(handle);
        // The page is opened before the kit writes the whole-picture alarm to it. The
        // regionAdvInfo page below is opened the same way to take the dialog's writes.
        cam.Cgi().Set("thermal", "vidControlAdv", {});
        ASSERT_EQ(VARKEL_SetThermalEntireRegionAlarm(handle, {1, 1, 45.5f, 10, 20, 1}), VARKEL_SUCCESS);
        cam.Cgi().Set("thermal", "regionAdvInfo", {});
        // Each line begins id;enabled;x;y;width;height;alarm;mode;temperature. The three regions
        // differ on purpose: all on, alarm off, region off.
        cam.Route("GET", kRegionsRead,
                  Reply::Text("total=3\n0;true;10;20;30;40;true;Avg;25.5;6;7;0\n"
                              "1;true;1;2;3;4;false;Min;30.0;1;2;1\n2;false;5;6;7;8;true;Max;-4.0;1;2;1\n"));
    }
    void TearDown() override
    {
        app.SetCameraHandle(nullptr);
        VARKEL_DestroyCameraHandle(handle);
    }

    // Unlike the other fixtures' Open, this one keeps the request log, so a test that counts
    // requests clears it itself.
    std::unique_ptr<CThermalRegionInfoDlg> Open(const std::string& largest, std::string* box)
    {
        // Routed before the dialog is built, because its constructor already reads the size.
        cam.Route("GET", kResolutions, Reply::Text(largest));
        std::unique_ptr<CThermalRegionInfoDlg> dialog;
        *box = BoxAfter([&] { dialog = std::make_unique<CThermalRegionInfoDlg>(&info); });
        return dialog;
    }
    // Fills region row `r`'s rectangle, temperature and start delay.
    void Type(QWidget& dialog, int r, const char* x, const char* width, const char* temperature, const char* delay)
    {
        // Leaves y, height, stop delay and the lists as they are. setText also works on greyed
        // edits, so rows that are switched off can be filled too.
        Control<QLineEdit>(dialog, kRegionRows[r][1])->setText(x);
        Control<QLineEdit>(dialog, kRegionRows[r][3])->setText(width);
        Control<QLineEdit>(dialog, kRegionRows[r][8])->setText(temperature);
        Control<QLineEdit>(dialog, kRegionRows[r][9])->setText(delay);
    }
    // The kit's parameters for `expected` equal those the dialog sent.
    void ExpectSent(const ST_VARKEL_THERMAL_REGION_INFO& expected)
    {
        // Copied first, because the kit's write below replaces the last parameters. An empty list
        // would mean the dialog sent nothing.
        const auto sent = cam.Cgi().LastParameters("thermal", "regionAdvInfo");
        ASSERT_FALSE(sent.empty());
        ASSERT_EQ(VARKEL_SetThermalRegion(handle, expected), VARKEL_SUCCESS);
        EXPECT_EQ(cam.Cgi().LastParameters("thermal", "regionAdvInfo"), sent);
    }

    SimCamera cam;
    CTrellanApp app;
    // All zero; the dialog is given its address.
    ST_VARKEL_THERMAL_CTRL_INFO info{};
    void* handle = nullptr;
};

TEST_F(ThermalRegionInfoDlgTest, StartShowsTheWholePictureAndTheOfferedRegions)
{
    std::string box;
    auto dialog = Open("0;640x480\n1;320x240\n", &box);
    EXPECT_EQ(box, "(no box)");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1167)->text(), "640");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1168)->text(), "480");
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1167)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(*dialog, 1161)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(*dialog, 1170)->currentText(), "Average");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1164)->text(), "45.5");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1533)->text(), "10");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1535)->text(), "25.5");
    EXPECT_EQ(Control<QComboBox>(*dialog, 1150)->currentText(), "Average");
    // Region 1: alarm off greys the alarm fields; region 2: all greyed but the switch.
    EXPECT_TRUE(Control<QComboBox>(*dialog, 1048)->isEnabled());
    // Region 1 is on with its alarm off, so its temperature is greyed while its alarm switch stays
    // usable.
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1562)->isEnabled());
    EXPECT_TRUE(Control<QComboBox>(*dialog, 1046)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1102)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(*dialog, 1049)->isEnabled());
    // total 3: rows 3 to 9 greyed, Modify included.
    for (int id : {1047, 1103, 1050, 1564, 1061, 1091, 1095})
        EXPECT_FALSE(dialog->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;

    // "Disable" cascades over the row; "Enable" brings it back, the alarm
    // fields following the alarm switch.
    auto* enable = Control<QComboBox>(*dialog, 1532);
    // Index 0 is "Disable" and 1 is "Enable". Region 0 starts with its alarm on, so all six
    // controls are expected back.
    enable->setCurrentIndex(0);
    for (int id : {1533, 1126, 1143, 1150, 1535, 1116})
        EXPECT_FALSE(dialog->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    enable->setCurrentIndex(1);
    for (int id : {1533, 1126, 1143, 1150, 1535, 1116})
        EXPECT_TRUE(dialog->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    // Switching the alarm off greys the temperature but leaves the rectangle alone.
    Control<QComboBox>(*dialog, 1143)->setCurrentIndex(0);
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1535)->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1533)->isEnabled());
}

// Modify corrects out-of-range numbers instead of refusing them, writes the corrected rectangle
// back to the edits and sends the same values.
TEST_F(ThermalRegionInfoDlgTest, RegionModifyClampsShowsAndSends)
{
    std::string box;
    auto dialog = Open("0;640x480\n", &box);
    struct Case {
        int row;
        const char* x;
        const char* width;
        const char* temperature;
        const char* delay;
        int32_t sentX, sentWidth;
        float sentTemperature;
        int32_t sentDelay;
    };
    // The picture is 640 wide and a region at least 20. x 700 becomes 640 - 20 = 620, leaving
    // width 20; at x 300, width 1000 becomes 640 - 300 = 340. x -5 is also expected at 620, not 0.
    // Temperatures are held to -20 to 650 and delays to at most 1800; "abc" counts as 0.
    const Case cases[] = {
        {0, "700", "100", "700", "5000", 620, 20, 650.0f, 1800},
        {1, "100", "5", "-40", "0", 100, 20, -20.0f, 0},
        {2, "-5", "1000", "36.6", "30", 620, 20, 36.6f, 30},
        {0, "300", "1000", "abc", "12", 300, 340, 0.0f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + " x " + c.x + " width " + c.width);
        Type(*dialog, c.row, c.x, c.width, c.temperature, c.delay);
        const int* ids = kRegionRows[c.row];
        EXPECT_EQ(Press(*dialog, ids[11]), "Trellan|[" + std::to_string(c.row) + "] Modify result : success");
        // The edits must show what was sent, not what was typed.
        EXPECT_EQ(Control<QLineEdit>(*dialog, ids[1])->text().toStdString(), std::to_string(c.sentX));
        EXPECT_EQ(Control<QLineEdit>(*dialog, ids[3])->text().toStdString(), std::to_string(c.sentWidth));
        ST_VARKEL_THERMAL_REGION_INFO expected{};
        expected.id = c.row;  // row 0 is region 0
        // Fields the case does not set are taken from the screen. They are read after the press,
        // so a y or height that Modify corrected is compared as corrected. currentData() gives the
        // value stored with an entry, not its position in the list.
        expected.enabled = Control<QComboBox>(*dialog, ids[0])->currentData().toInt();
        expected.posX = c.sentX;
        expected.posY = Control<QLineEdit>(*dialog, ids[2])->text().toInt();
        expected.width = c.sentWidth;
        expected.height = Control<QLineEdit>(*dialog, ids[4])->text().toInt();
        expected.alarmEnabled = Control<QComboBox>(*dialog, ids[5])->currentData().toInt();
        expected.mode = Control<QComboBox>(*dialog, ids[6])->currentData().toInt();
        expected.temperature = c.sentTemperature;
        expected.startDelay = c.sentDelay;
        expected.stopDelay = Control<QLineEdit>(*dialog, ids[10])->text().toInt();
        expected.condition = Control<QComboBox>(*dialog, ids[7])->currentData().toInt();
        ExpectSent(expected);
    }
}

// A clamp lets NaN through: "nan", "inf" and numbers beyond 32 bits are
// refused with the prompt, on a region's row and on the Whole row, and
// nothing is sent.
TEST_F(ThermalRegionInfoDlgTest, NonFiniteTemperaturesAndOverflowsAreRefused)
{
    std::string box;
    auto dialog = Open("0;640x480\n", &box);
    struct Case {
        const char* temperature;
        const char* delay;
        const char* prompt;
    };
    // "1e999" is too large for a double and becomes infinite, so it gets the same prompt as
    // "-inf". 99999999999 is beyond the 32-bit maximum of 2147483647.
    const Case cases[] = {
        {"nan", "1", "Trellan|Enter a number."},
        {"-inf", "1", "Trellan|Enter a number."},
        {"1e999", "1", "Trellan|Enter a number."},
        {"36", "99999999999", "Trellan|Enter an integer between -2147483648 and 2147483647."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.temperature) + " " + c.delay);
        // Region 1's alarm is off, so its temperature and delay are greyed; they are checked all
        // the same.
        Type(*dialog, 1, "100", "100", c.temperature, c.delay);
        // Cleared once per case, ahead of both presses, so the empty check covers the region row
        // and the Whole row.
        cam.ClearRequests();
        EXPECT_EQ(Press(*dialog, kRegionRows[1][11]), c.prompt);
        // The Whole row's temperature and start delay get the same text and must give the same
        // prompt.
        Control<QLineEdit>(*dialog, 1164)->setText(QString::fromLatin1(c.temperature));
        Control<QLineEdit>(*dialog, 1166)->setText(QString::fromLatin1(c.delay));
        EXPECT_EQ(Press(*dialog, 1165), c.prompt);
        EXPECT_TRUE(cam.Requests().empty());
    }
    // A letter after the number: the number is read.
    Type(*dialog, 1, "100", "100", "36.5C", "7s");
    // The trailing letters do not stop the write, unlike the texts above that hold no finite
    // number.
    EXPECT_EQ(Press(*dialog, kRegionRows[1][11]), "Trellan|[1] Modify result : success");
}

TEST_F(ThermalRegionInfoDlgTest, EntireModifyAndATinyPicture)
{
    std::string box;
    auto dialog = Open("0;16x16\n", &box);
    // The Whole row has the same limits: 700 becomes 650 and the stop delay 5000 becomes 1800. The
    // other fields are as written in SetUp.
    Control<QLineEdit>(*dialog, 1164)->setText("700");
    Control<QLineEdit>(*dialog, 1172)->setText("5000");
    EXPECT_EQ(Press(*dialog, 1165), "Trellan|Modify result : success");
    const auto sent = cam.Cgi().LastParameters("thermal", "vidControlAdv");
    ASSERT_EQ(VARKEL_SetThermalEntireRegionAlarm(handle, {1, 1, 650.0f, 10, 1800, 1}), VARKEL_SUCCESS);
    EXPECT_EQ(cam.Cgi().LastParameters("thermal", "vidControlAdv"), sent);

    // A picture smaller than the least region: the whole axis.
    Type(*dialog, 0, "5", "100", "30", "1");
    // 16 is less than the minimum of 20, so neither limit can be kept. The region becomes the full
    // 0 to 16 on both axes, although x was typed as 5.
    EXPECT_EQ(Press(*dialog, 1571), "Trellan|[0] Modify result : success");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1533)->text(), "0");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1126)->text(), "16");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1534)->text(), "0");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1561)->text(), "16");
}

TEST_F(ThermalRegionInfoDlgTest, ARefusedReadShowsNoRow)
{
    // Replaces the good reply SetUp routed, so it has to come before Open.
    cam.Route("GET", kRegionsRead, Reply::Text("", 500));
    std::string box;
    auto dialog = Open("0;640x480\n", &box);
    EXPECT_EQ(box, "Trellan|Could not get thermal region info");
    // The size reply was good, yet the size edits stay empty too: a refused region read leaves the
    // dialog blank rather than half filled.
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1167)->text(), "");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1533)->text(), "");
}

} // namespace
