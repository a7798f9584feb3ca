// Trellan's feature dialog against the simulated camera's video input
// channel: what it shows of absent fields, what Modify sends, and that a
// failed read never writes the dialog's defaults to the camera.
#include "CFeatureInfoDlg.h"
#include "TrellanSettingsFixture.h"

#include <QSlider>
#include <QTest>

using namespace trellantest;

namespace {

// The list is read at this path, while channel 1 has its own document under "/1", the target the
// tests expect for Modify's PUT.
const std::string kChannels = "/PSIA/System/Video/inputs/channels";

// Tests set up the camera first and construct the dialog afterwards, since they expect its
// controls to be filled without a further call. Controls are addressed by their number.
class FeatureDialog : public TrellanDialog {
protected:
    void Serve(const std::string& inputPort, const std::string& fields)
    {
        // The same text goes into the list and into the channel's own document, so a test does not
        // depend on which of the two the dialog reads. A field that is not passed in is absent
        // from both.
        const std::string channel = "<VideoInputChannel><id>1</id><inputPort>" + inputPort + "</inputPort>" +
                                    fields + "</VideoInputChannel>";
        cam.Store(kChannels, "<VideoInputChannelList>" + channel + "</VideoInputChannelList>");
        cam.Store(kChannels + "/1", channel);
    }
    // A camera in auto exposure, without gamma level, with the schedule on
    // and no begin time.
    void ServeAutoExposure(const std::string& inputPort = "port1")
    {
        // Gamma level, power line frequency, hue level and begin time are left out on purpose, and
        // a test below checks that they are missing from the PUT too. Target 100 and gain 20 are
        // reported but not usable in auto mode, which tells a greyed value from an absent one.
        Serve(inputPort, "<whiteBalanceMode>indoor</whiteBalanceMode><whiteBalanceLevel>30</whiteBalanceLevel>"
                         "<exposureMode>auto</exposureMode><Exposure><exposureTarget>100</exposureTarget>"
                         "<exposureAutoMin>10</exposureAutoMin><exposureAutoMax>900</exposureAutoMax></Exposure>"
                         "<gainLevel>20</gainLevel><brightnessLevel>40</brightnessLevel>"
                         "<contrastLevel>50</contrastLevel><gammaCorrectionEnabled>true</gammaCorrectionEnabled>"
                         "<DayNightFilter><dayNightFilterType>auto</dayNightFilterType>"
                         "<switchScheduleEnabled>true</switchScheduleEnabled><endTime>06:00</endTime>"
                         "</DayNightFilter>");
    }
};

TEST_F(FeatureDialog, AbsentFieldsAreGreyedAndSentBackAsTheyCame)
{
    ServeAutoExposure();
    CFeatureInfoDlg dlg;
    EXPECT_EQ(TakeBoxes(), QStringList());
    EXPECT_EQ(Text(&dlg, 1163), "1");
    EXPECT_EQ(Text(&dlg, 1172), "port1");
    EXPECT_TRUE(Enabled(&dlg, 1172));
    // Gamma level not reported: slider and number greyed although gamma is on.
    EXPECT_TRUE(Find<QCheckBox>(&dlg, 1021)->isChecked());
    EXPECT_FALSE(Enabled(&dlg, 1040));
    EXPECT_FALSE(Enabled(&dlg, 1082));
    EXPECT_EQ(Text(&dlg, 1082), "");
    // Auto exposure: target and gain greyed, the bounds usable.
    EXPECT_FALSE(Enabled(&dlg, 1030));
    EXPECT_FALSE(Enabled(&dlg, 1033));
    // The gain is greyed but still shows its number, because the camera reported it. The gamma
    // level above is greyed and empty, because it did not.
    EXPECT_EQ(Text(&dlg, 1081), "20");
    EXPECT_TRUE(Enabled(&dlg, 1031));
    EXPECT_TRUE(Enabled(&dlg, 1032));
    EXPECT_EQ(Find<QSlider>(&dlg, 1026)->value(), 40);
    EXPECT_EQ(Text(&dlg, 1133), "40");
    EXPECT_EQ(Find<QComboBox>(&dlg, 1024)->currentIndex(), 2);
    // 266 holds the exposure mode: "auto" is at place 1, and a later test chooses place 0 to get
    // "manual".
    EXPECT_EQ(Find<QComboBox>(&dlg, 266)->currentIndex(), 1);
    EXPECT_FALSE(Enabled(&dlg, 1023)) << "power line frequency not reported";
    // Schedule on without a begin time.
    EXPECT_TRUE(Find<QCheckBox>(&dlg, 1042)->isChecked());
    EXPECT_FALSE(Enabled(&dlg, 1043));
    EXPECT_EQ(Text(&dlg, 1043), "");
    EXPECT_EQ(Text(&dlg, 1046), "06:00");

    // Just these two edits are typed into. Every other value in the PUT has to come from the
    // record read at the start, including the target and gain whose controls are greyed.
    Type(&dlg, 1031, "15");
    Type(&dlg, 1046, "07:30");
    cam.ClearRequests();
    Press(&dlg, 1017);
    EXPECT_EQ(TakeBoxes(), QStringList{"Trellan: Success."});
    const auto put = Only("PUT");
    EXPECT_EQ(put.target, kChannels + "/1");
    for (const char* element :
         {"<inputPort>port1</inputPort>", "<whiteBalanceMode>indoor</whiteBalanceMode>",
          "<whiteBalanceLevel>30</whiteBalanceLevel>", "<exposureMode>auto</exposureMode>",
          "<exposureTarget>100</exposureTarget>", "<exposureAutoMin>15</exposureAutoMin>",
          "<gainLevel>20</gainLevel>", "<brightnessLevel>40</brightnessLevel>",
          "<gammaCorrectionEnabled>true</gammaCorrectionEnabled>", "<endTime>07:30</endTime>"})
        EXPECT_TRUE(Holds(put.body, element)) << element << "\n" << put.body;
    // The bare names are searched for, so an element sent empty would fail the check as well.
    for (const char* absent : {"gammaCorrectionLevel", "powerLineFrequencyMode", "beginTime", "hueLevel"})
        EXPECT_FALSE(Holds(put.body, absent)) << absent << "\n" << put.body;
}

TEST_F(FeatureDialog, ANotReportedInputPortStaysNotReported)
{
    // The element is present but holds "NA", and it is expected to be handled like an absent one:
    // the edit is empty and greyed, and no inputPort goes back.
    ServeAutoExposure("NA");
    CFeatureInfoDlg dlg;
    EXPECT_FALSE(Enabled(&dlg, 1172));
    EXPECT_EQ(Text(&dlg, 1172), "");
    Press(&dlg, 1017);
    EXPECT_FALSE(Holds(Only("PUT").body, "inputPort")) << "left out, never sent as \"NA\"\n" << Only("PUT").body;
}

TEST_F(FeatureDialog, AKeyboardSliderMoveShowsAndSendsTheLevel)
{
    ServeAutoExposure();
    CFeatureInfoDlg dlg;
    auto* brightness = Find<QSlider>(&dlg, 1026);
    // One press of the arrow key is one step, from the served 40 to 41. Going through the key
    // event covers the path a user takes, which setting the value directly would not.
    QTest::keyClick(brightness, Qt::Key_Right);
    EXPECT_EQ(Text(&dlg, 1133), "41");
    cam.ClearRequests();
    Press(&dlg, 1017);
    EXPECT_TRUE(Holds(Only("PUT").body, "<brightnessLevel>41</brightnessLevel>")) << Only("PUT").body;
}

TEST_F(FeatureDialog, ChangingTheExposureModeRedisplaysTheRecord)
{
    ServeAutoExposure();
    CFeatureInfoDlg dlg;
    // The 77 is typed but not sent. The mode change below fills the controls from the record
    // again, so 1025 returns to 30.
    Type(&dlg, 1025, "77");
    Choose(&dlg, 266, 0);
    // Manual: the target and gain come back, the bounds go; typed numbers
    // give way to the record's.
    EXPECT_TRUE(Enabled(&dlg, 1030));
    EXPECT_TRUE(Enabled(&dlg, 1033));
    EXPECT_FALSE(Enabled(&dlg, 1031));
    EXPECT_EQ(Text(&dlg, 1025), "30");
    cam.ClearRequests();
    Press(&dlg, 1017);
    EXPECT_TRUE(Holds(Only("PUT").body, "<exposureMode>manual</exposureMode>")) << Only("PUT").body;
}

TEST_F(FeatureDialog, ScheduleOffKeepsTheCamerasTimes)
{
    // Both times are served although the schedule is off. That makes it visible whether Modify
    // takes them from the emptied edits or from the record.
    Serve("port1", "<DayNightFilter><dayNightFilterType>auto</dayNightFilterType>"
                   "<switchScheduleEnabled>false</switchScheduleEnabled><beginTime>18:00</beginTime>"
                   "<endTime>06:00</endTime></DayNightFilter>");
    CFeatureInfoDlg dlg;
    EXPECT_EQ(TakeBoxes(), QStringList());
    // The times are emptied and greyed while the schedule is off...
    EXPECT_EQ(Text(&dlg, 1043), "");
    EXPECT_FALSE(Enabled(&dlg, 1043));
    cam.ClearRequests();
    Press(&dlg, 1017);
    // ... and go back as the camera gave them (once sent empty).
    const std::string body = Only("PUT").body;
    EXPECT_TRUE(Holds(body, "<beginTime>18:00</beginTime>")) << body;
    EXPECT_TRUE(Holds(body, "<endTime>06:00</endTime>")) << body;
}

TEST_F(FeatureDialog, AfterAFailedReadModifySendsNothing)
{
    // Serve is not called, so besides the failing list there is no channel document either, and
    // the dialog has nothing from the camera to send.
    cam.Route("GET", kChannels, varkel::test::Reply{500});
    CFeatureInfoDlg dlg;
    const QStringList boxes = TakeBoxes();
    // This check ends the test when it fails, because the next line reads the first box.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith("Fail: ")) << boxes[0].toStdString();
    cam.ClearRequests();
    Press(&dlg, 1017);
    // Modify is expected to show the load's message again. The empty request log below shows that
    // it neither writes nor repeats the read.
    EXPECT_EQ(TakeBoxes(), boxes);
    EXPECT_TRUE(cam.Requests().empty());
}
} // namespace

