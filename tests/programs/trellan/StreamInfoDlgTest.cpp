// The stream settings dialog against the simulated camera: two channels
// (ids 0 and 1, the numbers the dialog asks for), the first with
// capabilities, the picture sizes, the image size and the I-frame intervals.
// What Modify sent is read back from the camera's store with a fresh handle.
#include "CameraPages.h"
#include "CStreamInfoDlg.h"
#include "CTrellanApp.h"
#include "DialogTestSupport.h"
#include "SimCamera.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRadioButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using trellantest::BoxAfter;
using trellantest::Control;
using trellantest::Press;
using trellantest::kResolutions;
using varkel::test::Reply;
using varkel::test::SimCamera;

namespace {

// Works the stream settings dialog through its numbered controls and compares what the widgets
// show, which requests reached the simulated camera and what a later read of the camera returns.
// SetUp fills the camera and makes its handle current; Open then shows the dialog and forgets the
// requests that took, so a test sees only the traffic it causes. A test that needs other camera
// data has to store it before Open. Press gives the message box as "caption|text", Targets lists
// the requests of one method, and Stored reads a channel back. Frame rates travel in hundredths,
// so 2500 is shown as 25.00.
const std::string kChannels = "/PSIA/Streaming/channels";

// Channel 0: both control protocols, unicast over TCP, multicast, cbr at 25
// frames a second. Channel 1 is off, has no audio part and a rotation of 45.
const char* const kChannel0 = R"(<?xml version="1.0" encoding="UTF-8"?>
<StreamingChannel version="1.0" xmlns="urn:psialliance-org">
  <id>0</id>
  <channelName>Main stream</channelName>
  <enabled>true</enabled>
  <Transport>
    <rtspPortNo>554</rtspPortNo>
    <maxPacketSize>1446</maxPacketSize>
    <ControlProtocolList>
      <ControlProtocol><streamingTransport>RTSP</streamingTransport></ControlProtocol>
      <ControlProtocol><streamingTransport>HTTP</streamingTransport></ControlProtocol>
    </ControlProtocolList>
    <Unicast>
      <enabled>true</enabled>
      <rtpTransportType>RTP/TCP</rtpTransportType>
    </Unicast>
    <Multicast>
      <enabled>true</enabled>
      <destIPAddress>233.252.0.11</destIPAddress>
      <videoDestPortNo>6000</videoDestPortNo>
      <ttl>4</ttl>
    </Multicast>
  </Transport>
  <Video>
    <enabled>true</enabled>
    <videoInputChannelID>1</videoInputChannelID>
    <videoCodecType>H.264</videoCodecType>
    <videoScanType>progressive</videoScanType>
    <videoResolutionWidth>1280</videoResolutionWidth>
    <videoResolutionHeight>720</videoResolutionHeight>
    <videoQualityControlType>cbr</videoQualityControlType>
    <constantBitRate>4000</constantBitRate>
    <maxFrameRate>2500</maxFrameRate>
    <keyFrameInterval>1000</keyFrameInterval>
    <rotationDegree>180</rotationDegree>
    <mirrorEnabled>false</mirrorEnabled>
    <snapShotImageType>JPEG</snapShotImageType>
  </Video>
  <Audio>
    <enabled>true</enabled>
    <audioInputChannelID>1</audioInputChannelID>
    <audioCompressionType>G.711ulaw</audioCompressionType>
    <audioBitRate>64</audioBitRate>
  </Audio>
</StreamingChannel>
)";

// What this channel leaves out matters as much as what it holds: without multicast, audio, a bit
// rate type or an input channel id, the tests can see how unreported fields are shown and written
// back.
const char* const kChannel1 = R"(<?xml version="1.0" encoding="UTF-8"?>
<StreamingChannel version="1.0" xmlns="urn:psialliance-org">
  <id>1</id>
  <channelName>Sub stream</channelName>
  <enabled>false</enabled>
  <Transport>
    <rtspPortNo>8554</rtspPortNo>
    <ControlProtocolList>
      <ControlProtocol><streamingTransport>RTSP</streamingTransport></ControlProtocol>
    </ControlProtocolList>
    <Unicast>
      <enabled>false</enabled>
    </Unicast>
  </Transport>
  <Video>
    <enabled>false</enabled>
    <videoCodecType>MJPEG</videoCodecType>
    <videoResolutionWidth>640</videoResolutionWidth>
    <videoResolutionHeight>360</videoResolutionHeight>
    <maxFrameRate>2500</maxFrameRate>
    <rotationDegree>45</rotationDegree>
  </Video>
</StreamingChannel>
)";

// The order inside each opt list is the order of the combo entries, and tests pick entries by
// index: frame rate 0 is 3000 and rotation 1 is 90. Reordering a list changes what those tests
// send.
const char* const kCapabilities0 = R"(<?xml version="1.0" encoding="UTF-8"?>
<StreamingChannel version="1.0" xmlns="urn:psialliance-org">
  <id opt="0,1">0</id>
  <channelName min="1" max="32">Main stream</channelName>
  <enabled def="true">true</enabled>
  <Transport>
    <rtspPortNo min="554" max="1024" def="554">554</rtspPortNo>
    <ControlProtocolList>
      <ControlProtocol>
        <streamingTransport opt="RTSP,HTTP">RTSP</streamingTransport>
      </ControlProtocol>
    </ControlProtocolList>
    <Unicast>
      <enabled def="true">true</enabled>
      <rtpTransportType opt="RTP/UDP,RTP/TCP">RTP/UDP</rtpTransportType>
    </Unicast>
  </Transport>
  <Video>
    <enabled def="true">true</enabled>
    <videoInputChannelID opt="1">1</videoInputChannelID>
    <videoCodecType opt="H.264,MJPEG">H.264</videoCodecType>
    <videoScanType opt="progressive">progressive</videoScanType>
    <videoQualityControlType opt="cbr,vbr">cbr</videoQualityControlType>
    <maxFrameRate opt="3000,2500">2500</maxFrameRate>
    <rotationDegree opt="0,90,180,270">0</rotationDegree>
    <snapShotImageType opt="JPEG">JPEG</snapShotImageType>
  </Video>
  <Audio>
    <enabled>true</enabled>
    <audioCompressionType opt="G.711ulaw,G.711alaw">G.711ulaw</audioCompressionType>
  </Audio>
</StreamingChannel>
)";

// Gives each test its own camera, application object and handle, so nothing stored or changed by
// one test reaches the next.
class StreamInfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cam.Store(kChannels, R"(<?xml version="1.0" encoding="UTF-8"?>
<StreamingChannelList version="1.0" xmlns="urn:psialliance-org">
  <StreamingChannel version="1.0"><id>0</id></StreamingChannel>
  <StreamingChannel version="1.0"><id>1</id></StreamingChannel>
</StreamingChannelList>
)");
        cam.Store(kChannels + "/0", kChannel0);
        cam.Store(kChannels + "/1", kChannel1);
        cam.Store(kChannels + "/0/capabilities", kCapabilities0);
        // The combo follows this order, so index 0 is 1920x1080. A test can route the same path
        // again before Open to replace the answer.
        cam.Route("GET", kResolutions, Reply::Text("0;1920x1080\n1;1280x720\n2;640x360\n"));
        cam.Cgi().Set("custom", "resChange", {{"imageSize", "3M"}});
        // The digit at the end of each key is the channel id: 30 belongs to channel 0 and 60 to
        // channel 1.
        cam.Cgi().Set("custom", "Iframe", {{"iFrameInterval0", "30"}, {"iFrameInterval1", "60"}});
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
        app.SetCameraHandle(handle);
    }
    void TearDown() override
    {
        // The handle stops being the current one before it is destroyed, while the application
        // object still exists.
        app.SetCameraHandle(nullptr);
        VARKEL_DestroyCameraHandle(handle);
    }

    std::unique_ptr<CStreamInfoDlg> Open()
    {
        auto dialog = std::make_unique<CStreamInfoDlg>();
        dialog->show();
        // Mouse clicks and row positions need a window that is really on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        // Drops the reads made while opening, so later checks on the request list count only what
        // the test itself sets off.
        cam.ClearRequests();
        return dialog;
    }
    // Sends a real mouse click, since the dialog loads a channel on a click and not on a mere
    // change of the current row. The row is scrolled into view first because its rectangle is in
    // viewport coordinates and could otherwise lie outside the visible part.
    void ClickRow(CStreamInfoDlg& dialog, int row)
    {
        auto* list = Control<QTreeWidget>(dialog, 1009);
        list->scrollToItem(list->topLevelItem(row));
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // The channel as the camera now stores it, read with a fresh handle.
    ST_VARKEL_STREAM_INFO Stored(int32_t channel)
    {
        ST_VARKEL_STREAM_INFO info{};
        // A second handle keeps anything the dialog's own handle may remember out of the result.
        // These reads also land in the camera's request list, so check Targets("GET") before
        // calling this.
        void* fresh = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        EXPECT_GE(VARKEL_GetStreamCount(fresh), channel + 1);
        EXPECT_EQ(VARKEL_GetStreamInfo(fresh, channel, &info), VARKEL_SUCCESS);
        VARKEL_DestroyCameraHandle(fresh);
        return info;
    }
    // The targets of one method in the order received, with the query string included.
    std::vector<std::string> Targets(const char* method) const
    {
        std::vector<std::string> out;
        for (const auto& r : cam.Requests())
            if (r.method == method)
                out.push_back(r.target);
        return out;
    }
    // Reads through the handle the dialog uses. Tests call it before Modify to have a state to
    // compare with.
    ST_VARKEL_STREAM_INFO Read(int32_t channel)
    {
        ST_VARKEL_STREAM_INFO info{};
        EXPECT_EQ(VARKEL_GetStreamInfo(handle, channel, &info), VARKEL_SUCCESS);
        return info;
    }

    // Declared first and so destroyed last: the camera outlives the application object that talks
    // to it.
    SimCamera cam;
    CTrellanApp app;
    void* handle = nullptr;
};

TEST_F(StreamInfoDlgTest, StartShowsTheListAndTheFirstChannel)
{
    auto dialog = Open();
    auto* list = Control<QTreeWidget>(*dialog, 1009);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    // The first column counts from 1 while the second is the channel's id. "NA" stands where
    // channel 1 reports no input channel. The list writes H264, whereas the codec combo shows the
    // capability's own spelling, H.264.
    const char* const rows[2][8] = {
        {"1", "0", "Main stream", "Enable", "Enable", "1", "H264", "1280x720"},
        {"2", "1", "Sub stream", "Disable", "Disable", "NA", "MJPEG", "640x360"},
    };
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(list->topLevelItem(r)->text(c).toStdString(), rows[r][c]) << r << "," << c;

    EXPECT_EQ(dialog->SelectionMark(), 0);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1011)->text(), "Main stream");
    // ControlProtocolList 3: both boxes, the RTSP port usable, HTTP on 80.
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1078)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1079)->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1068)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1068)->text(), "554");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1069)->text(), "80");
    // Channel 0 reports RTP/TCP, which is this radio button; 1081 is the other transport.
    EXPECT_TRUE(Control<QRadioButton>(*dialog, 1082)->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1083)->isChecked());
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1086)->text(), "233.252.0.11");
    // The resolutions replace the W and H edits; 1280 x 720 is selected.
    EXPECT_FALSE(Control<QComboBox>(*dialog, 1230)->isHidden());
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1061)->isHidden());
    EXPECT_TRUE(Control<QLabel>(*dialog, 1232)->isHidden());
    EXPECT_EQ(Control<QComboBox>(*dialog, 1230)->currentText(), "1280 x 720");
    // maxFrameRate 2500 among the capabilities 3000, 2500.
    auto* rates = Control<QComboBox>(*dialog, 1254);
    EXPECT_FALSE(rates->isHidden());
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1150)->isHidden());
    ASSERT_EQ(rates->count(), 2);
    EXPECT_EQ(rates->itemText(0), "30.00");
    EXPECT_EQ(rates->currentText(), "25.00");
    // Codec combo refilled from the capabilities, with the values as data.
    auto* codec = Control<QComboBox>(*dialog, 261);
    ASSERT_EQ(codec->count(), 2);
    EXPECT_EQ(codec->currentText(), "H.264");
    // The item's data is the codec's value in the API, 3, and not its position in the combo, which
    // is 0 here.
    EXPECT_EQ(codec->currentData().toInt(), 3);
    EXPECT_EQ(Control<QComboBox>(*dialog, 1316)->currentText(), "180");
    // cbr: only the constant bit rate is usable.
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1054)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1056)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(*dialog, 1072)->currentText(), "3M");
    // This is iFrameInterval0 from the custom settings, not the keyFrameInterval of 1000 in the
    // channel's XML.
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1118)->text(), "30");
}

// A layout check in pixels: an edit's inner width must hold the text "65535" in the edit's own
// font, so five-digit values are not cut off.
TEST_F(StreamInfoDlgTest, TheBitRatesShowWholeAndNoGroupStretchesEmpty)
{
    auto dialog = Open();
    for (int id : {1054, 1056, 1057}) {
        auto* edit = Control<QLineEdit>(*dialog, id);
        EXPECT_GE(edit->contentsRect().width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("65535")))
            << id;
    }
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1054)->text(), "4000");
    // No group stretches past what it holds into an empty frame.
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
        EXPECT_LE(group->height(), group->sizeHint().height()) << group->title().toStdString();
}

// Checks the size the layout asks for, not the size a window manager might grant. The limits work
// out at 1350 pixels wide and 708 high.
TEST_F(StreamInfoDlgTest, AtItsNaturalSizeItFitsA1366x768ScreenWithEveryValueWhole)
{
    auto dialog = Open();
    const QSize natural = dialog->sizeHint();
    // Room left for a window manager's frame and title bar.
    EXPECT_LE(natural.width(), 1366 - 16);
    EXPECT_LE(natural.height(), 740 - 32);
    dialog->resize(natural);
    // Runs the pending layout now, so the widths and heights measured below belong to the new
    // size.
    dialog->layout()->activate();
    // Fails if a minimum size kept the dialog from taking its natural size, as the measurements
    // below would then describe another layout.
    ASSERT_EQ(dialog->size(), natural);
    for (const QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        // Hidden edits have no meaningful width, and the edit inside an editable combo is sized by
        // the combo.
        if (edit->isHidden() || edit->parentWidget()->inherits("QComboBox"))
            continue;
        EXPECT_GE(edit->contentsRect().width(), edit->fontMetrics().horizontalAdvance(edit->text()))
            << edit->objectName().toStdString() << " " << edit->text().toStdString();
    }
    for (int id : {1054, 1056, 1057}) {
        auto* edit = Control<QLineEdit>(*dialog, id);
        EXPECT_GE(edit->contentsRect().width(), edit->fontMetrics().horizontalAdvance(QStringLiteral("65535")))
            << id;
    }
    for (const QGroupBox* group : dialog->findChildren<QGroupBox*>()) {
        EXPECT_LE(group->height(), group->sizeHint().height()) << group->title().toStdString();
        // A group without any child widget would be only a frame and a title.
        EXPECT_FALSE(group->findChildren<QWidget*>().isEmpty()) << group->title().toStdString();
    }
    // Two channels and more in view.
    auto* list = Control<QTreeWidget>(*dialog, 1009);
    // The viewport leaves out the header, so this is room for two full rows.
    EXPECT_GE(list->viewport()->height(), 2 * list->visualItemRect(list->topLevelItem(0)).height());
}

// Two saves on the same dialog: the first with nothing touched, the second with six controls
// changed. The first proves that the trip through the widgets loses nothing, so differences after
// the second come from the edits.
TEST_F(StreamInfoDlgTest, ModifyWritesTheChannelBackAsShownOrAsEdited)
{
    auto dialog = Open();
    const ST_VARKEL_STREAM_INFO before = Read(0);

    EXPECT_EQ(Press(*dialog, 1021), "Trellan|Success.");
    // Comparing the whole list also proves that there was just one write and that channel 1 was
    // left alone.
    EXPECT_EQ(Targets("PUT"), std::vector<std::string>{kChannels + "/0"});
    ST_VARKEL_STREAM_INFO after = Stored(0);
    EXPECT_EQ(after.controlProtocols, 3);
    // Compares the whole structure byte by byte, so fields that no control shows are covered too.
    // Both sides start from a zeroed structure.
    EXPECT_EQ(std::memcmp(&after, &before, sizeof after), 0) << "an untouched channel is written back as read";

    cam.ClearRequests();
    Control<QLineEdit>(*dialog, 1011)->setText("Renamed");
    // Unticks HTTP. The protocols are bits, HTTP 1 and RTSP 2, so the stored value drops from 3 to
    // 2.
    Control<QCheckBox>(*dialog, 1079)->setChecked(false);
    // Index 0 is the capability 3000, shown as 30.00.
    Control<QComboBox>(*dialog, 1254)->setCurrentIndex(0);
    Control<QComboBox>(*dialog, 1230)->setCurrentIndex(0);
    // Index 1 of the list 0, 90, 180, 270 is 90.
    Control<QComboBox>(*dialog, 1316)->setCurrentIndex(1);
    Control<QRadioButton>(*dialog, 1081)->setChecked(true);
    EXPECT_EQ(Press(*dialog, 1021), "Trellan|Success.");
    after = Stored(0);
    EXPECT_EQ(std::string(after.channelName), "Renamed");
    EXPECT_EQ(after.controlProtocols, 2);
    EXPECT_EQ(after.maxFrameRate, 3000);
    EXPECT_EQ(after.videoResolutionWidth, 1920);
    EXPECT_EQ(after.videoResolutionHeight, 1080);
    EXPECT_EQ(after.rotationDegree, 90);
    EXPECT_EQ(after.rtpTransportType, 0);
}

// Multicast off with its fields reported: the dialog empties and greys them,
// and they go back as the camera gave them (an emptied edit once refused
// every save with "Enter an integer.").
TEST_F(StreamInfoDlgTest, FieldsTheDialogDisabledKeepTheCamerasValues)
{
    std::string channel = kChannel0;
    // The line break and the six spaces must match kChannel0 exactly. The Multicast tag is part of
    // the pattern because several other elements have the same enabled line.
    const std::string on = "<Multicast>\n      <enabled>true</enabled>";
    // Stops the test if the XML has been reformatted; replace would otherwise throw on a position
    // that was not found.
    ASSERT_NE(channel.find(on), std::string::npos);
    channel.replace(channel.find(on), on.size(), "<Multicast>\n      <enabled>false</enabled>");
    cam.Store(kChannels + "/0", channel);
    auto dialog = Open();
    const ST_VARKEL_STREAM_INFO before = Read(0);
    // Makes sure the switch reads as off, 0, and not as unreported, which is 65535.
    ASSERT_EQ(before.multicastEnabled, 0);
    // Edit 1087 is the TTL. It is empty although the camera reported 4.
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1087)->text(), "");
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1087)->isEnabled());

    EXPECT_EQ(Press(*dialog, 1021), "Trellan|Success.");
    const ST_VARKEL_STREAM_INFO after = Stored(0);
    // An empty edit read as a number would give 0, so 4 shows that the value came from the
    // camera's data and not from the widget.
    EXPECT_EQ(after.ttl, 4);
    EXPECT_EQ(after.videoDestPortNo, 6000);
    EXPECT_EQ(std::string(after.destIPAddress), "233.252.0.11");
}

// The multicast ports and TTL, typed as users type: a letter after the
// digits is dropped (it once refused the save with "Enter an integer."),
// no digits give 0, and a number beyond the 16-bit field is refused with
// the prompt and nothing is sent.
TEST_F(StreamInfoDlgTest, MulticastNumbersAreReadByTheirDigitsAndRefusedWhenTheyDoNotFit)
{
    auto dialog = Open();
    struct Case {
        int edit;
        const char* typed;
        const char* box;
        int stored;   // -1 when nothing is sent
    };
    // The same prompt serves the port (1084) and the TTL (1087), as both have the range of a
    // 16-bit field.
    const char* const prompt = "Trellan|Enter an integer between 0 and 65535.";
    // "-1" is refused and not read as 1, so the sign counts and is not skipped like a trailing
    // letter. The twenty nines are too large even for 64 bits and must be refused, not wrapped
    // into range.
    const Case cases[] = {
        {1084, "587x", "Trellan|Success.", 587},
        {1084, " 6002 udp", "Trellan|Success.", 6002},
        {1084, "nan", "Trellan|Success.", 0},
        {1084, "70000", prompt, -1},
        {1084, "-1", prompt, -1},
        {1087, "16 hops", "Trellan|Success.", 16},
        {1087, "nan", "Trellan|Success.", 0},
        {1087, "65536", prompt, -1},
        {1087, "99999999999999999999", prompt, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.edit) + " " + c.typed);
        auto* edit = Control<QLineEdit>(*dialog, c.edit);
        // A disabled edit is not read on saving, so the case would prove nothing.
        ASSERT_TRUE(edit->isEnabled());
        const QString before = edit->text();
        edit->setText(QString::fromUtf8(c.typed));
        cam.ClearRequests();
        EXPECT_EQ(Press(*dialog, 1021), c.box);
        if (c.stored < 0) {
            EXPECT_TRUE(Targets("PUT").empty());
            // After a refusal the focus is on the edit that caused it.
            EXPECT_EQ(dialog->focusWidget(), edit);
            // Modify reads both multicast edits. A refused "-1" left in the port edit would also
            // make the TTL case "16 hops" fail.
            edit->setText(before);
            continue;
        }
        EXPECT_EQ(Targets("PUT"), std::vector<std::string>{kChannels + "/0"});
        const ST_VARKEL_STREAM_INFO stored = Stored(0);
        // One table serves both edits, so the field to compare depends on the control.
        EXPECT_EQ(c.edit == 1084 ? stored.videoDestPortNo : stored.ttl, c.stored);
    }
}

// The typed frame rate is a real number: one that is not finite or does not
// fit the field's hundredths is refused with the prompt and nothing is sent.
TEST_F(StreamInfoDlgTest, ATypedFrameRateThatIsNotFiniteOrDoesNotFitIsRefused)
{
    auto dialog = Open();
    // Channel 1 has no capabilities and therefore shows the edit for a typed rate; channel 0 shows
    // a list in its place.
    ClickRow(*dialog, 1);
    auto* rate = Control<QLineEdit>(*dialog, 1150);
    ASSERT_FALSE(rate->isHidden());
    // "1e999" is too large for a double, so it counts as not finite. 655.36 would be 65536
    // hundredths, one more than the field holds, which makes 655.35 the highest rate.
    const std::pair<const char*, const char*> refused[] = {
        {"nan", "Trellan|Enter a number."},
        {"inf", "Trellan|Enter a number."},
        {"1e999", "Trellan|Enter a number."},
        {"655.36", "Trellan|Enter a number between 0 and 655.35."},
        {"-1", "Trellan|Enter a number between 0 and 655.35."},
    };
    for (const auto& [typed, prompt] : refused) {
        SCOPED_TRACE(typed);
        rate->setText(QString::fromUtf8(typed));
        cam.ClearRequests();
        EXPECT_EQ(Press(*dialog, 1021), prompt);
        EXPECT_TRUE(Targets("PUT").empty());
    }
    // Spaces around the number are accepted, and 250 is stored as 25000 hundredths. The refused
    // attempts have left the dialog open and usable.
    rate->setText(" 250 ");
    EXPECT_EQ(Press(*dialog, 1021), "Trellan|Success.");
    EXPECT_EQ(Stored(1).maxFrameRate, 25000);
}

// First checks which controls the sparse channel leaves usable, then saves it with a new frame
// rate and checks that what the camera did not report has not been turned into a real value.
TEST_F(StreamInfoDlgTest, AChannelWithoutCapabilitiesOrAudio)
{
    auto dialog = Open();
    ClickRow(*dialog, 1);
    ASSERT_EQ(dialog->SelectionMark(), 1);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1011)->text(), "Sub stream");
    EXPECT_TRUE(Control<QComboBox>(*dialog, 1058)->isEnabled());
    EXPECT_EQ(Control<QComboBox>(*dialog, 1058)->currentIndex(), 0);
    EXPECT_TRUE(Control<QComboBox>(*dialog, 1005)->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(*dialog, 1062)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1064)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(*dialog, 1164)->isEnabled()) << "an id the camera did not give";
    EXPECT_TRUE(Control<QLineEdit>(*dialog, 1068)->isEnabled()) << "RTSP listed: its port is usable";
    EXPECT_TRUE(Control<QCheckBox>(*dialog, 1078)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*dialog, 1079)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*dialog, 1080)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(*dialog, 1081)->isEnabled());
    // No frame-rate list: the typed rate, and the rotation as text.
    EXPECT_TRUE(Control<QComboBox>(*dialog, 1254)->isHidden());
    auto* rate = Control<QLineEdit>(*dialog, 1150);
    EXPECT_FALSE(rate->isHidden());
    EXPECT_EQ(rate->text(), "25.00");
    // 45 is not among the usual quarter turns, yet it is shown and, as the end of the test checks,
    // written back unchanged.
    EXPECT_EQ(Control<QComboBox>(*dialog, 1316)->currentText(), "45");
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1118)->text(), "60");

    // 12.5 is stored as 1250 hundredths.
    rate->setText("12.5");
    EXPECT_EQ(Press(*dialog, 1021), "Trellan|Success.");
    EXPECT_EQ(Targets("PUT"), std::vector<std::string>{kChannels + "/1"});
    const ST_VARKEL_STREAM_INFO after = Stored(1);
    EXPECT_EQ(after.maxFrameRate, 1250);
    // 65535 marks a switch as unreported. Writing 0 in its place would claim that the camera has
    // audio and that it is off.
    EXPECT_EQ(after.audioEnabled, 65535) << "a switch the camera did not report stays unreported";
    EXPECT_EQ(after.videoEnabled, 0);
    EXPECT_EQ(after.enabled, 0);
    EXPECT_EQ(after.controlProtocols, 2);
    EXPECT_EQ(after.rotationDegree, 45);
}

// Moving the selection mark and loading a channel are separate steps. The arrow key does only the
// first, so the mark is on row 1 while the edits still show channel 0.
TEST_F(StreamInfoDlgTest, OnlyAClickShowsAnotherChannel)
{
    auto dialog = Open();
    auto* list = Control<QTreeWidget>(*dialog, 1009);
    // The key has to go to the list, so the list gets the focus first.
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(dialog->SelectionMark(), 1);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1011)->text(), "Main stream");
    ClickRow(*dialog, 1);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1011)->text(), "Sub stream");
    ClickRow(*dialog, 0);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1011)->text(), "Main stream");
    // Channel 1 has no frame rate list, so two entries here mean that the list was filled again on
    // the way back.
    EXPECT_EQ(Control<QComboBox>(*dialog, 1254)->count(), 2) << "the capabilities are read again";
    // Moving between channels writes nothing to the camera.
    EXPECT_TRUE(Targets("PUT").empty());
}

TEST_F(StreamInfoDlgTest, WithoutResolutionsTheSizeEditsAreShownButNotSent)
{
    // Replaces the route from SetUp. It has to come before Open, which is when the dialog asks for
    // the resolutions.
    cam.Route("GET", kResolutions, Reply::Text("", 404));
    auto dialog = Open();
    EXPECT_TRUE(Control<QComboBox>(*dialog, 1230)->isHidden());
    auto* width = Control<QLineEdit>(*dialog, 1061);
    EXPECT_FALSE(width->isHidden());
    EXPECT_FALSE(Control<QLabel>(*dialog, 1231)->isHidden());
    EXPECT_EQ(width->text(), "1280");
    width->setText("800");
    Control<QLineEdit>(*dialog, 1063)->setText("600");
    // The save succeeds, but the typed 800 x 600 is left out and the channel keeps 1280 x 720.
    EXPECT_EQ(Press(*dialog, 1021), "Trellan|Success.");
    const ST_VARKEL_STREAM_INFO after = Stored(0);
    EXPECT_EQ(after.videoResolutionWidth, 1280);
    EXPECT_EQ(after.videoResolutionHeight, 720);
}

TEST_F(StreamInfoDlgTest, IFrameIntervalChangeSendsOnlyTheRowsInterval)
{
    auto dialog = Open();
    ClickRow(*dialog, 1);
    Control<QLineEdit>(*dialog, 1118)->setText("40");
    // Clicking the row made requests of its own; they are dropped so that the next check sees only
    // the button's.
    cam.ClearRequests();
    EXPECT_EQ(Press(*dialog, 1120), "Trellan|Success.");
    // The custom settings are changed with a GET, so this looks at GETs, not PUTs. The single
    // entry shows that only iFrameInterval1 was sent and nothing was read again afterwards.
    EXPECT_EQ(Targets("GET"),
              std::vector<std::string>{"/cgi-bin/httpapi/custom.cgi?svc=Iframe&action=sets&iFrameInterval1=40"});
    // The stored interval follows: row 1 shows it again after a round trip.
    ClickRow(*dialog, 0);
    ClickRow(*dialog, 1);
    EXPECT_EQ(Control<QLineEdit>(*dialog, 1118)->text(), "40");
}

// The inner block destroys the first dialog before the second is opened, so each half starts with
// a fresh one.
TEST_F(StreamInfoDlgTest, ImageSizeChangeClosesOnSuccessOnly)
{
    {
        auto dialog = Open();
        // Makes only this service answer with status 500; the rest of the camera goes on working.
        cam.Cgi().SetOverride("custom", "resChange", {.status = 500});
        Control<QComboBox>(*dialog, 1072)->setCurrentIndex(2);
        const std::string box = Press(*dialog, 1119);
        // Only the caption is compared; the wording of the failure is left open.
        EXPECT_EQ(box.substr(0, 5), "Fail|");
        EXPECT_TRUE(dialog->isVisible());
        // Rejected is also the result of a dialog that was never closed, so the visibility check
        // above is what proves that it stayed open.
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
    cam.Cgi().ClearOverride("custom", "resChange");
    auto dialog = Open();
    // Index 2 is the entry sent as "5M", as the parameters below show.
    Control<QComboBox>(*dialog, 1072)->setCurrentIndex(2);
    EXPECT_EQ(Press(*dialog, 1119), "Trellan|Success.");
    EXPECT_EQ(cam.Cgi().LastParameters("custom", "resChange"),
              (varkel::test::SimCgiStore::Pairs{{"imageSize", "5M"}}));
    EXPECT_FALSE(dialog->isVisible());
    // Unlike Modify, a successful image size change closes the dialog, and it closes as accepted.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

} // namespace
