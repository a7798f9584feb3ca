// The viewer's camera settings dialogs against the simulated camera with
// canned documents: what each shows, and the exact requests its writes send.
#include "CAboutDlg.h"
#include "CCameraItem.h"
#include "CDeviceInfoDlg.h"
#include "CCameraTree.h"
#include "CCameraView.h"
#include "CFeatureInfoDlg.h"
#include "CMotionDetectionDlg.h"
#include "CPrivacyMaskInfoDlg.h"
#include "CSetupTalkDlg.h"
#include "CStreamInfoDlg.h"
#include "CSnapShotPathDlg.h"
#include "CStrobeInfoDlg.h"
#include "CTriggerInfoDlg.h"
#include "DialogHelpers.h"
#include "LongestValues.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "ProgramTestMain.h"
#include "ServeDirectory.h"
#include "ViewerCommands.h"
#include "Prerequisites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <optional>
#include <string>
#include <vector>

using namespace viewer;
using varkel::programtest::LoopbackCamera;
using varkel::programtest::MessageBoxAnswerer;
using varkel::test::RecordedRequest;

namespace {

// Finds a control by the decimal text of its id, the object name the dialogs give it. A control of
// another class than Widget counts as missing. A missing one ends the whole program through
// qFatal, not just the test, so callers use the result without a null check.
template <typename Widget>
Widget* Control(QWidget* dialog, int id)
{
    auto* widget = dialog->findChild<Widget*>(QString::number(id));
    if (widget == nullptr)
        qFatal("control %d missing", id);
    return widget;
}

// click() runs the button's slots before it returns. A slot that opens a modal box therefore
// blocks here until the box is closed, so tests that expect one create their MessageBoxAnswerer
// first. A disabled button ignores the click.
void Click(QWidget* dialog, int id) { Control<QPushButton>(dialog, id)->click(); }

// Picks every recorded request that is not a GET, so PUT and DELETE both count, in the order the
// camera holds them. Tests clear the requests before the step they check, then compare the size,
// so that a stray extra write fails as well as a missing one.
std::vector<RecordedRequest> Writes(LoopbackCamera& camera)
{
    std::vector<RecordedRequest> out;
    for (RecordedRequest& r : camera.Sim().Requests())
        if (r.method != "GET")
            out.push_back(std::move(r));
    return out;
}

// The text of the first element of this name in a body; nullopt when the
// body has none.
std::optional<std::string> Element(const std::string& body, const std::string& name)
{
    // A plain text search, not an XML parse. The closing '>' is part of the pattern, so "gain"
    // does not match <gainLevel>, but an opening tag with attributes is not found either.
    const std::string open = "<" + name + ">";
    const size_t begin = body.find(open);
    if (begin == std::string::npos)
        return std::nullopt;
    // Searching from the opening tag keeps an earlier closing tag from being taken. An element
    // that is never closed counts as absent.
    const size_t end = body.find("</" + name + ">", begin);
    if (end == std::string::npos)
        return std::nullopt;
    // In "<gain>30</gain>" begin is 0, the opening tag takes 6 characters and end is 8, so 2
    // characters from position 6 give "30". An empty element gives an empty string, not nullopt,
    // which lets a test tell "sent empty" from "not sent".
    return body.substr(begin + open.size(), end - begin - open.size());
}

// Wraps the inner lines in an XML declaration and a root element with version and namespace. Since
// attributes follow the root's name, Element() cannot find the root, and ServeVideoInput() looks
// for it with a trailing space.
std::string Doc(const std::string& root, const std::string& inner)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " version=\"1.0\" xmlns=\"urn:psialliance-org\">\n" + inner + "</" + root + ">\n";
}

using LineList = std::vector<std::pair<std::string, std::string>>;

// The document lines, named by their element; `replace` swaps whole lines
// ("" drops the line).
std::string Lines(LineList lines, const LineList& replace)
{
    // `lines` is a copy, so swapping its entries leaves the caller's list as it was. A name in
    // `replace` that matches no line changes nothing and gives no error, so a misspelt name tests
    // the usual document. If a name is given twice, the later one wins.
    std::string inner;
    for (auto& [name, line] : lines) {
        for (const auto& [which, instead] : replace)
            if (which == name)
                line = instead;
        // An emptied line is dropped together with its newline: {"hueLevel", ""} leaves no trace
        // of that element, as if the camera did not report it.
        if (!line.empty())
            inner += line + "\n";
    }
    return inner;
}

// Path of the channel list; the single channel is served at this path plus "/1", which is also the
// target the feature dialog's write must have.
const std::string kVideoInputs = "/PSIA/System/Video/inputs/channels";

// One video input channel, its usual lines swapped as Lines() does.
std::string VideoInput(const LineList& replace = {})
{
    // Exposure and DayNightFilter are each one entry holding a nested block, so their inner
    // elements can only be changed by replacing the whole block. A replacement named "beginTime"
    // would match nothing.
    const LineList lines = {
        {"id", "<id>1</id>"},
        {"inputPort", "<inputPort>sensor0</inputPort>"},
        {"powerLineFrequencyMode", "<powerLineFrequencyMode>50hz</powerLineFrequencyMode>"},
        {"whiteBalanceMode", "<whiteBalanceMode>auto</whiteBalanceMode>"},
        {"whiteBalanceLevel", "<whiteBalanceLevel>50</whiteBalanceLevel>"},
        {"exposureMode", "<exposureMode>manual</exposureMode>"},
        {"Exposure", "<Exposure><exposureTarget>128</exposureTarget><exposureAutoMin>10</exposureAutoMin>"
                     "<exposureAutoMax>33333</exposureAutoMax></Exposure>"},
        {"gainLevel", "<gainLevel>32</gainLevel>"},
        {"brightnessLevel", "<brightnessLevel>50</brightnessLevel>"},
        {"contrastLevel", "<contrastLevel>55</contrastLevel>"},
        {"sharpnessLevel", "<sharpnessLevel>60</sharpnessLevel>"},
        {"saturationLevel", "<saturationLevel>50</saturationLevel>"},
        {"hueLevel", "<hueLevel>40</hueLevel>"},
        {"gammaCorrectionEnabled", "<gammaCorrectionEnabled>true</gammaCorrectionEnabled>"},
        {"gammaCorrectionLevel", "<gammaCorrectionLevel>45</gammaCorrectionLevel>"},
        {"DayNightFilter", "<DayNightFilter><dayNightFilterType>auto</dayNightFilterType>"
                           "<switchScheduleEnabled>true</switchScheduleEnabled><beginTime>06:30:00</beginTime>"
                           "<endTime>19:15:00</endTime></DayNightFilter>"},
    };
    const std::string inner = Lines(lines, replace);
    return Doc("VideoInputChannel", inner);
}

// Serves the same channel twice, on its own path and inside the list, so both reads agree. It
// expects a document built by VideoInput(), because it cuts the text at the root tag.
void ServeVideoInput(LoopbackCamera& camera, const std::string& channel)
{
    // Finds where the root element starts, so the copy placed in the list leaves out the XML
    // declaration, which XML allows only at the very start of a document. The space after the name
    // matches the root as Doc() writes it, with attributes.
    const size_t body = channel.find("<VideoInputChannel ");
    camera.Sim().Store(kVideoInputs + "/1", channel);
    camera.Sim().Store(kVideoInputs, Doc("VideoInputChannelList", channel.substr(body)));
}

// Path of the stream channel list; a channel is at this path plus its id, and its options below
// that under "/capabilities".
const std::string kChannels = "/PSIA/Streaming/channels";
// The query string is part of the routed path, so only this exact request for the resolutions gets
// the reply.
const std::string kResolutions = "/cgi-bin/httpapi/streaming.cgi?svc=resolutions&action=gets";

// A channel's capabilities with this list of maximum frame rates.
std::string Capabilities(const std::string& frameRates)
{
    // The document is a template whose path the build supplies through the macro. It is read
    // whole, then its markers are filled in.
    std::ifstream in(VARKEL_CAPABILITIES_DOCUMENT);
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    // Frame rates are in hundredths of a frame a second: "1500,3000" becomes the entries "15.00"
    // and "30.00" in the stream dialog.
    const std::vector<std::pair<std::string, std::string>> options = {
        {"Protocol", "RTSP"}, {"RTPTransportType", "RTP/UDP"}, {"VideoInputChID", "1"},
        {"VideoCodecType", "H.264,MJPEG"}, {"VideoScanType", "progressive"}, {"VideoQualityType", "vbr"},
        {"MaxFrameRate", frameRates}, {"Rotation", "0"}, {"SnapImageType", "JPEG"}, {"AudioInputChID", "1"},
        {"AudioCompressType", "G.711ulaw"}, {"AudioBitRate", "64"}, {"AudioSampleRate", "8"},
        {"AudioResolution", "16"}};
    for (const auto& [name, value] : options) {
        // The '@' on both sides marks a whole name, so one option's name cannot match inside a
        // longer one. The first place a marker occurs is filled, and a marker the template lacks
        // is passed over.
        const std::string marker = "@" + name + "@";
        if (const size_t at = doc.find(marker); at != std::string::npos)
            doc.replace(at, marker.size(), value);
    }
    return doc;
}

// Edits a document the camera already serves: the first occurrence of `from` is swapped and the
// result stored under the same path. Where the text also occurs earlier in the document, `from`
// has to be long enough to single out the right place. If it is not found, the document goes back
// unchanged.
void Replace(LoopbackCamera& camera, const std::string& path, const std::string& from, const std::string& to)
{
    std::string doc = camera.Sim().Stored(path).value_or(std::string());
    if (const size_t at = doc.find(from); at != std::string::npos)
        doc.replace(at, from.size(), to);
    camera.Sim().Store(path, doc);
}

// Channels 0 (1920x1080 H.264, no capabilities) and 1 (640x480 MJPEG at
// 30 frames a second, offering 15 and 30), and two supported resolutions.
void ServeStreams(LoopbackCamera& camera)
{
    camera.ServeChannels({{"0", 1920, 1080, "H.264"}, {"1", 640, 480, "MJPEG"}});
    // A channel's own document has a single rate, so this short pattern is enough. The new rate
    // 3000 is one of those in the capabilities served below, which lets the dialog select "30.00"
    // on opening.
    Replace(camera, kChannels + "/1", "<maxFrameRate>2500", "<maxFrameRate>3000");
    // The list holds both channels, and Replace() changes the first match, so "<maxFrameRate>2500"
    // alone would hit channel 0. The pattern starts at the MJPEG codec and runs up to the rate,
    // which only channel 1 matches. The list and the channel's own document must give the same
    // rate.
    Replace(camera, kChannels, "<videoCodecType>MJPEG</videoCodecType><videoScanType>progressive</videoScanType>"
                               "<videoResolutionWidth>640</videoResolutionWidth><videoResolutionHeight>480"
                               "</videoResolutionHeight><videoQualityControlType>vbr</videoQualityControlType>"
                               "<fixedQuality>60</fixedQuality><vbrUpperCap>8192</vbrUpperCap><vbrLowerCap>512"
                               "</vbrLowerCap><maxFrameRate>2500",
            "<videoCodecType>MJPEG</videoCodecType><videoScanType>progressive</videoScanType>"
            "<videoResolutionWidth>640</videoResolutionWidth><videoResolutionHeight>480"
            "</videoResolutionHeight><videoQualityControlType>vbr</videoQualityControlType>"
            "<fixedQuality>60</fixedQuality><vbrUpperCap>8192</vbrUpperCap><vbrLowerCap>512"
            "</vbrLowerCap><maxFrameRate>3000");
    // Channel 1 alone gets capabilities. Channel 0 is left without them on purpose for the tests:
    // its list of rates stays empty, and its own rate of 2500 has to survive a write.
    camera.Sim().Store(kChannels + "/1/capabilities", Capabilities("1500,3000"));
    // One resolution to a line, number and size parted by a semicolon. The stream dialog lists
    // them in this order as "1920 x 1080" and "640 x 480".
    camera.Sim().Route("GET", kResolutions, varkel::test::Reply::Text("0;1920x1080\n1;640x480\n"));
}

// All entries in list order, so one comparison checks their number, order and wording together.
QStringList Texts(const QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemText(i));
    return out;
}

// Clicks a button of the modal dialog of this class once it is shown,
// noting its title.
template <typename Dialog>
void ClickInModal(int id, QString* title = nullptr)
{
    // A modal dialog runs its own event loop and blocks the code that opened it, so the click has
    // to be arranged beforehand. This timer ticks inside the dialog's loop, every 10 ms, and
    // deletes itself once it has clicked. `title` must stay valid until then.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, id, title] {
        // A modal window of another class gives null here, and the timer waits for the next tick.
        // ClickInModal<QDialog> takes whichever dialog comes up.
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            // deleteLater() puts off the deletion until control is back in the event loop, so the
            // rest of this slot still runs on a live timer. Stopping it before the click keeps it
            // from firing again if the click opens another event loop.
            timer->deleteLater();
            timer->stop();
            if (title != nullptr)
                *title = dialog->windowTitle();
            // Comes last because the click may close the dialog; the title has been read by then.
            // Button 1 accepts and button 2 cancels in the dialogs tested here.
            Click(dialog, id);
        }
    });
    timer->start();
}

// Root of the trigger paths: the settings themselves, "/tables" with one document per id below it,
// and "/softwareTrigger".
const std::string kTrigger = "/PSIA/Custom/Trigger";

// The trigger settings, their usual lines swapped as Lines() does.
std::string TriggerDoc(const LineList& replace = {})
{
    // The delay of 20, the interval of 1000 and the port 9000 lie inside the ranges the dialog
    // checks, and the address is complete. A prompt in a test is thus caused by the one value the
    // test changed.
    const LineList lines = {
        {"ipAddress", "<ipAddress>192.168.100.200</ipAddress>"},
        {"portNo", "<portNo>9000</portNo>"},
        {"triggerOnOff", "<triggerOnOff>on</triggerOnOff>"},
        {"triggerDelay", "<triggerDelay>20</triggerDelay>"},
        {"triggerPolarity", "<triggerPolarity>low</triggerPolarity>"},
        {"triggerSource", "<triggerSource>hardware</triggerSource>"},
        {"triggerMode", "<triggerMode>0</triggerMode>"},
        {"triggerParameter", "<triggerParameter>1</triggerParameter>"},
        {"triggerNoiseFilter", "<triggerNoiseFilter>3</triggerNoiseFilter>"},
        {"capturedFileSaving", "<capturedFileSaving>sdStorageWithCyclic</capturedFileSaving>"},
        {"periodicInterval", "<periodicInterval>1000</periodicInterval>"},
        {"triggerImageFormat", "<triggerImageFormat>jpg</triggerImageFormat>"},
        {"triggerGainShutterTableOnOff", "<triggerGainShutterTableOnOff>on</triggerGainShutterTableOnOff>"},
    };
    const std::string inner = Lines(lines, replace);
    return Doc("Trigger", inner);
}

// One table with its id, gain and shutter, in the form served under "/tables/" plus the id.
std::string TableDoc(const std::string& id, int gain, int shutter)
{
    return Doc("TriggerGainShutterTable", "<id>" + id + "</id>\n<increment>1</increment>\n<gain>" +
                                              std::to_string(gain) + "</gain>\n<shutter>" + std::to_string(shutter) +
                                              "</shutter>\n");
}

// Tables with these ids and gains (shutter 1000 each).
void ServeTables(LoopbackCamera& camera, const std::vector<std::pair<std::string, int>>& tables)
{
    // The list names only the ids; gain and shutter are in each table's own document. Both are
    // served, so that a reader can go from the list to the single tables.
    std::string list;
    for (const auto& [id, gain] : tables) {
        list += "<TriggerGainShutterTable><id>" + id + "</id></TriggerGainShutterTable>\n";
        camera.Sim().Store(kTrigger + "/tables/" + id, TableDoc(id, gain, 1000));
    }
    camera.Sim().Store(kTrigger + "/tables", Doc("TriggerGainShutterTableList", list));
}

// The texts of one column from the top row down, in the order the list holds them at that moment,
// so a change of sorting shows in the result.
QStringList Column(const QTreeWidget* list, int column)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append(list->topLevelItem(i)->text(column));
    return out;
}

// Sends a real mouse click, so the header's own sorting by click is what is tested. Sections are
// laid out in the header's viewport, which is why the click goes there and not to the header.
void ClickHeader(QTreeWidget* list, int column)
{
    QHeaderView* header = list->header();
    // Aims at the middle of the section, away from its edges, where a press would resize the
    // column: a section at 60 that is 40 wide is clicked at x = 80.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
}

// Path of the strobe port list; a port is at this path plus its id.
const std::string kStrobes = "/PSIA/Custom/Strobe/ports";

// Strobe ports 0 (duration 0), 1 (40) and 2 (500, its on/off left out).
void ServeStrobes(LoopbackCamera& camera)
{
    // The dialog takes durations from 1 to 200, so the three ports cover a value below the range,
    // one inside it and one above it.
    const std::vector<std::pair<std::string, int>> ports = {{"0", 0}, {"1", 40}, {"2", 500}};
    std::string list;
    for (const auto& [id, duration] : ports) {
        list += "<StrobePort><id>" + id + "</id></StrobePort>\n";
        // The delay is "15" followed by the id, so ports 0, 1 and 2 show 150, 151 and 152 and a
        // test can tell which port's values are on screen. Port 2 also differs in polarity.
        const LineList lines = {
            {"id", "<id>" + id + "</id>"},
            {"strobeOnOff", "<strobeOnOff>on</strobeOnOff>"},
            {"strobePolarity", id == "2" ? "<strobePolarity>high</strobePolarity>" : "<strobePolarity>low</strobePolarity>"},
            {"strobeMode", "<strobeMode>triggerAndLiveMode</strobeMode>"},
            {"strobeDelayMin", "<strobeDelayMin>0</strobeDelayMin>"},
            {"strobeDelayMax", "<strobeDelayMax>10000</strobeDelayMax>"},
            {"strobeDelay", "<strobeDelay>15" + id + "</strobeDelay>"},
            {"strobeDuration", "<strobeDuration>" + std::to_string(duration) + "</strobeDuration>"},
        };
        // Port 2 loses its on/off line through Lines(), the others keep every line. This gives the
        // tests a port that does not report one of its settings.
        camera.Sim().Store(kStrobes + "/" + id,
                           Doc("StrobePort", Lines(lines, id == "2" ? LineList{{"strobeOnOff", ""}} : LineList{})));
    }
    camera.Sim().Store(kStrobes, Doc("StrobePortList", list));
}

// What every settings dialog of the viewer reads.
void ServeEverySetting(LoopbackCamera& camera)
{
    // Adds the video input, streams, trigger and strobes to the device information that Served()
    // has already put on the camera. No trigger tables are served, so tests that need them call
    // ServeTables() too.
    ServeVideoInput(camera, VideoInput());
    ServeStreams(camera);
    camera.Sim().Store(kTrigger, TriggerDoc());
    ServeStrobes(camera);
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Every test starts its own camera and builds its own dialogs, so none
// depends on what an earlier one wrote.
class CameraDialogsTest : public QObject {
    Q_OBJECT

private:
    // A camera the viewer can open: port 80 of a loopback address of the
    // test's own with device information; null when it cannot be served.
    std::unique_ptr<LoopbackCamera> Served()
    {
        // Device information is added here for every test, the other settings by the test itself,
        // so a test can leave out a document to make a read fail. The null result has to be
        // checked before use, which SERVED_OR_SKIP does.
        auto camera = LoopbackCamera::Start();
        if (camera)
            camera->ServeDeviceInfo();
        return camera;
    }
    // The dialogs are given a raw pointer to this item. Tests therefore declare the item before
    // the dialog, so that it is destroyed after it.
    static std::unique_ptr<CCameraItem> ItemOf(const std::string& address)
    {
        return std::make_unique<CCameraItem>(DiscoveredCamera{address, "dev", "QV-100"});
    }

private slots:
    void deviceInfoShowsTheCameraAndSendsOnlyTheName();
    void deviceInfoRefusesAnEmptyNameAndReportsARefusedWrite();
    void deviceInfoShowsEachTextWholeAndFitsTheScreen();
    void deviceInfoOfAnUnreachableCameraClosesSilently();
    void featureDialog_data();
    void featureDialog();
    void featureModifyAfterAFailedReadSendsNothing();
    void streamDialogSelectsThePresetAndWritesTheChoice();
    void streamDialogWithAnUnknownPresetWritesNothing();
    void streamDialogKeepsTheRateWithoutAListAndResendsAfterAFailure();
    void streamDialogAcceptedRefreshesTheChannels();
    void triggerDialogWritesOnlyWhatTheCameraReported();
    void triggerDialogPromptsAndSendsNothing_data();
    void triggerDialogPromptsAndSendsNothing();
    void triggerDialogSendsAnAddressLeftAsReported_data();
    void triggerDialogSendsAnAddressLeftAsReported();
    void triggerTablesAreListedAddedModifiedAndDeleted();
    void triggerSoftwareEventReportsItsOutcome();
    void triggerWritesTheCameraRefusesAreReported();
    void triggerDialogOfAnUnreadableCameraClosesSilently();
    void strobeDialogKeepsWhatAPortCannotShow();
    void eachCommandOpensItsDialog();
    void everyDialogOpensAtANaturalSizeThatFitsA1366x768Screen();
    void everyValueShowsWholeAtItsLongest();
    void strobeDialogPromptsAndReportsAFailedWrite();
    void strobeNumbersTypedAsUsersType_data();
    void strobeNumbersTypedAsUsersType();
    void strobeDialogSendsTheCamerasOwnDelayBack();
    void everyDialogWorksOnTheShippedCamera();
};

// A macro because it declares the camera variable in the test's own scope, where the rest of the
// test uses it through a pointer that is not null. It expands to several statements, so it cannot
// stand as the body of an if without braces.
#define SERVED_OR_SKIP(camera)                                                       \
    auto camera = Served();                                                          \
    if (!camera)                                                                     \
        VARKEL_QTEST_MISSING("port 80 on a loopback address")

// Checks the texts shown, that the name alone can be edited, the limit on its length, and that OK
// sends a single PUT carrying the new name.
void CameraDialogsTest::deviceInfoShowsTheCameraAndSendsOnlyTheName()
{
    SERVED_OR_SKIP(camera);
    auto item = ItemOf(camera->address());
    CDeviceInfoDlg dialog(item.get());
    QVERIFY(dialog.Loaded());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Device Info."));
    QCOMPARE(Control<QLineEdit>(&dialog, 1003)->text(), QStringLiteral("Loading Dock East"));
    QCOMPARE(Control<QLineEdit>(&dialog, 1005)->text(), QStringLiteral("SIM-2120"));
    QCOMPARE(Control<QLineEdit>(&dialog, 1006)->text(), QStringLiteral("SC2120-004571"));
    QVERIFY(Control<QLineEdit>(&dialog, 1003)->isEnabled());
    // Controls 1004 to 1008 are for reading only; 1003, the name, is the one edit the user can
    // change.
    for (int id = 1004; id <= 1008; ++id)
        QVERIFY(!Control<QLineEdit>(&dialog, id)->isEnabled());

    // 99 characters fit; the 100th cannot be typed.
    QLineEdit* name = Control<QLineEdit>(&dialog, 1003);
    // Emptied first so that the typed characters alone count towards the limit. keyClicks() sends
    // each as a key press, the way a user would meet the limit: of 100 typed, 99 remain.
    name->clear();
    QTest::keyClicks(name, QString(100, QLatin1Char('n')));
    QCOMPARE(name->text(), QString(99, QLatin1Char('n')));

    name->setText(QStringLiteral("Gate 2"));
    // Forgets what was recorded while the dialog opened, so the writes counted below come from the
    // click on OK.
    camera->Sim().ClearRequests();
    dialog.show();
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].method, std::string("PUT"));
    QCOMPARE(Element(writes[0].body, "deviceName"), std::optional<std::string>("Gate 2"));
}

// Compares the width each edit has for its text with the width that text needs in the edit's own
// font, then checks the whole window against the screen.
void CameraDialogsTest::deviceInfoShowsEachTextWholeAndFitsTheScreen()
{
    SERVED_OR_SKIP(camera);
    auto item = ItemOf(camera->address());
    CDeviceInfoDlg dialog(item.get());
    QVERIFY(dialog.Loaded());
    dialog.show();
    // The widths are measured only once the window is on screen, when its layout has been applied;
    // before that the edits need not have their final size.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(Control<QLineEdit>(&dialog, 1004)->text(), QStringLiteral("5c1e0a77-2b94-4f3d-8e61-0d9a4c2f7b13"));
    for (int id = 1003; id <= 1008; ++id) {
        QLineEdit* edit = Control<QLineEdit>(&dialog, id);
        const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
        QVERIFY2(edit->contentsRect().width() >= needed,
                 qPrintable(QStringLiteral("%1: %2 < %3").arg(id).arg(edit->contentsRect().width()).arg(needed)));
    }
    // frameGeometry() includes the window's frame and title bar, so what is checked is the space
    // the window really takes up.
    QVERIFY(dialog.frameGeometry().width() <= 1366 && dialog.frameGeometry().height() <= 768);
}

// Two failures in turn on the same dialog: an empty name, stopped before anything is sent, and a
// good name that the camera refuses. Each must show its message and leave the dialog open, so that
// the user can try again.
void CameraDialogsTest::deviceInfoRefusesAnEmptyNameAndReportsARefusedWrite()
{
    SERVED_OR_SKIP(camera);
    auto item = ItemOf(camera->address());
    CDeviceInfoDlg dialog(item.get());
    dialog.show();
    camera->Sim().ClearRequests();
    {
        Control<QLineEdit>(&dialog, 1003)->clear();
        // Each block has its own answerer, created before the click and gone at the end of the
        // block, so an answer in the first block cannot pass for one in the second.
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Incorrect device name"));
        QCOMPARE(ok.Caption(), varkel::programkit::ProgramCaption());
        QVERIFY(Writes(*camera).empty());
        QVERIFY(dialog.isVisible());
    }
    {
        Control<QLineEdit>(&dialog, 1003)->setText(QStringLiteral("Gate 3"));
        // From here on the camera refuses writes; SetPutStatus(1) would let them through again, as
        // a stream test does.
        camera->Sim().SetPutStatus(4);
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Could not modify device name"));
        // Nothing was cleared after the first block, so a count of one also confirms that the
        // empty name was never sent.
        QCOMPARE(Writes(*camera).size(), size_t(1));
        QVERIFY(dialog.isVisible());
    }
}

// No camera is started, so this test needs no free port and is not skipped.
void CameraDialogsTest::deviceInfoOfAnUnreachableCameraClosesSilently()
{
    auto item = ItemOf(LoopbackCamera::UnusedAddress());
    CDeviceInfoDlg dialog(item.get());
    QVERIFY(!dialog.Loaded());
    MessageBoxAnswerer none(QMessageBox::Ok);
    // Nothing in the test closes the dialog, so exec() returning at all shows that a dialog whose
    // read failed rejects itself. The answerer is there to catch a message box, and none may
    // appear.
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!none.Answered());
}

namespace {

// What the test does to the open dialog before it clicks OK; featureDialog() carries out the step
// in its switch.
enum class FeatureStep { None, ManualExposure, UncheckGamma, LongBeginTime, KeyboardSlider, ChooseManualBalance };

// One element to look for in the body sent, with the text it must have there.
struct FeatureExpect {
    std::string element;
    std::optional<std::string> text;   // nullopt: not sent
};

} // namespace

// Makes the types usable as columns of test data, which Qt keeps in QVariants. The macro
// specialises a Qt template and so has to stand outside the unnamed namespace, which is closed
// above for that reason.
Q_DECLARE_METATYPE(FeatureStep)
Q_DECLARE_METATYPE(std::vector<FeatureExpect>)

void CameraDialogsTest::featureDialog_data()
{
    // Every row must stream its values in the order and with the types of these columns; Qt Test
    // checks the types when the test runs.
    QTest::addColumn<QString>("line");          // the element whose line is replaced
    QTest::addColumn<QString>("instead");
    QTest::addColumn<FeatureStep>("step");
    QTest::addColumn<int>("disabledControl");   // 0: none
    QTest::addColumn<std::vector<FeatureExpect>>("sent");

    // With the line dropped, the hue slider is disabled and hueLevel stays out of the write, while
    // the settings that were reported still go back with their values.
    QTest::newRow("hue not reported") << "hueLevel" << "" << FeatureStep::None << 1017
                                       << std::vector<FeatureExpect>{{"hueLevel", std::nullopt},
                                                                     {"brightnessLevel", "50"},
                                                                     {"gainLevel", "32"}};
    // The camera starts in auto exposure, where gain cannot be set; choosing manual has to free
    // the gain slider and be sent.
    QTest::newRow("auto exposure, then manual")
        << "exposureMode" << "<exposureMode>auto</exposureMode>" << FeatureStep::ManualExposure << 0
        << std::vector<FeatureExpect>{{"exposureMode", "manual"}};
    // The level is still sent as 45 although its slider is disabled by then: switching gamma off
    // does not lose the value.
    QTest::newRow("gamma unchecked") << "" << "" << FeatureStep::UncheckGamma << 1019
                                     << std::vector<FeatureExpect>{{"gammaCorrectionEnabled", "false"},
                                                                   {"gammaCorrectionLevel", "45"}};
    // Of the 25 characters set, the first 19 go out, ending in "i". The end time, left alone, is
    // sent whole.
    QTest::newRow("begin time of 25 characters")
        << "" << "" << FeatureStep::LongBeginTime << 0
        << std::vector<FeatureExpect>{{"beginTime", "0123456789abcdefghi"}, {"endTime", "19:15:00"}};
    // The camera reports 50, and one press of the right arrow key adds one, so 51 is sent.
    QTest::newRow("slider moved by keyboard") << "" << "" << FeatureStep::KeyboardSlider << 0
                                              << std::vector<FeatureExpect>{{"brightnessLevel", "51"}};
    // The entry at index 2 carries the value 0. Sending the mode by its place in the list and not
    // by its value would therefore give the wrong mode.
    QTest::newRow("manual listed third") << "" << "" << FeatureStep::ChooseManualBalance << 0
                                         << std::vector<FeatureExpect>{{"whiteBalanceMode", "manual"}};
    // The filter block is replaced as a whole: it has no schedule switch, and both times read
    // "NA". The switch and the two time edits must be disabled, while the filter type is still
    // sent.
    QTest::newRow("schedule and time not reported")
        << "DayNightFilter"
        << "<DayNightFilter><dayNightFilterType>night</dayNightFilterType><beginTime>NA</beginTime>"
           "<endTime>NA</endTime></DayNightFilter>"
        << FeatureStep::None << 1036 << std::vector<FeatureExpect>{{"dayNightFilterType", "night"}};
}

void CameraDialogsTest::featureDialog()
{
    QFETCH(QString, line);
    QFETCH(QString, instead);
    QFETCH(FeatureStep, step);
    QFETCH(int, disabledControl);
    QFETCH(std::vector<FeatureExpect>, sent);

    SERVED_OR_SKIP(camera);
    // An empty `line` means the row uses the usual document; otherwise that single line is
    // swapped, or dropped if `instead` is empty.
    ServeVideoInput(*camera, line.isEmpty() ? VideoInput()
                                            : VideoInput({{line.toStdString(), instead.toStdString()}}));
    auto item = ItemOf(camera->address());
    CFeatureInfoDlg dialog(item.get());
    dialog.show();
    QCOMPARE(Control<QLabel>(&dialog, 1020)->text(), QStringLiteral("32"));
    // These two controls are disabled from the start because their settings were not reported. The
    // gamma slider, 1019, is left out here: it is enabled on opening and disabled only by its
    // step, which checks it there.
    if (disabledControl == 1017 || disabledControl == 1036) {
        QVERIFY(!Control<QWidget>(&dialog, disabledControl)->isEnabled());
    }
    if (disabledControl == 1036) {
        QVERIFY(!Control<QLineEdit>(&dialog, 1058)->isEnabled());
        QVERIFY(!Control<QLineEdit>(&dialog, 1059)->isEnabled());
    }
    // Entries are listed alphabetically, each keeping its value.
    auto* balance = Control<QComboBox>(&dialog, 1030);
    QCOMPARE(balance->itemText(2), QStringLiteral("manual"));
    QCOMPARE(balance->itemData(2).toInt(), 0);

    auto* gain = Control<QSlider>(&dialog, 1012);
    switch (step) {
    case FeatureStep::None:
        break;
    case FeatureStep::ManualExposure: {
        QVERIFY(!gain->isEnabled());
        auto* mode = Control<QComboBox>(&dialog, 1031);
        // Looks the entry up by its text, since the entries are sorted by name and not by value.
        // Selecting it must enable the gain slider at once, without a write in between.
        mode->setCurrentIndex(mode->findText(QStringLiteral("manual")));
        QVERIFY(gain->isEnabled());
        break;
    }
    case FeatureStep::UncheckGamma:
        QVERIFY(gain->isEnabled());
        // Checked before the click as well, so that the disabled state afterwards is known to come
        // from the check box.
        QVERIFY(Control<QSlider>(&dialog, 1019)->isEnabled());
        Control<QCheckBox>(&dialog, 1018)->click();
        QVERIFY(!Control<QSlider>(&dialog, disabledControl)->isEnabled());
        break;
    case FeatureStep::LongBeginTime:
        Control<QLineEdit>(&dialog, 1058)->setText(QStringLiteral("0123456789abcdefghijklmno"));
        break;
    case FeatureStep::KeyboardSlider: {
        // The typing comes before the key press on purpose: moving the slider makes the dialog
        // fill its controls again from the values it holds, which puts 128 back in place of the
        // unsent 999.
        auto* exposureTarget = Control<QLineEdit>(&dialog, 1032);
        exposureTarget->setText(QStringLiteral("999"));   // unsent typing goes back to the held value
        auto* brightness = Control<QSlider>(&dialog, 1013);
        brightness->setFocus();
        // Focus and a key press, not setValue(), so the slider moves the way a user without a
        // mouse would move it.
        QTest::keyClick(brightness, Qt::Key_Right);
        QCOMPARE(Control<QLabel>(&dialog, 1021)->text(), QStringLiteral("51"));
        QCOMPARE(exposureTarget->text(), QStringLiteral("128"));
        break;
    }
    case FeatureStep::ChooseManualBalance:
        balance->setCurrentIndex(2);
        break;
    }

    camera->Sim().ClearRequests();
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].target, kVideoInputs + "/1");
    // Compares two optionals: an expected nullopt matches only if the element is absent, so an
    // element sent empty fails. The message includes the whole body, to show what was sent
    // instead.
    for (const FeatureExpect& e : sent)
        QVERIFY2(Element(writes[0].body, e.element) == e.text, (e.element + " in " + writes[0].body).c_str());
}

// Guards against a dialog that never read its values overwriting the camera's settings with
// blanks.
void CameraDialogsTest::featureModifyAfterAFailedReadSendsNothing()
{
    SERVED_OR_SKIP(camera);
    // No video input on the camera: the read fails and the dialog shows nothing.
    auto item = ItemOf(camera->address());
    CFeatureInfoDlg dialog(item.get());
    dialog.show();
    // No entries and a slider at 0 show that the failed read filled nothing in. The dialog is
    // still open, though, and its OK button can be pressed.
    QCOMPARE(Control<QComboBox>(&dialog, 1030)->count(), 0);
    QCOMPARE(Control<QSlider>(&dialog, 1012)->value(), 0);
    QCOMPARE(Control<QLabel>(&dialog, 1020)->text(), QStringLiteral("100"));   // never filled

    // The camera answers again, but a blank record is never written over it.
    ServeVideoInput(*camera, VideoInput());
    // The camera could take a write by now, so the refusal below must come from the dialog
    // remembering its failed read and not from a second failure on the camera.
    camera->Sim().ClearRequests();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    Click(&dialog, 1);
    QVERIFY(ok.Answered());
    QCOMPARE(ok.Text(), QStringLiteral("Could not modify feature info"));
    QVERIFY(Writes(*camera).empty());
    QVERIFY(dialog.isVisible());
}

// Opens the dialog on a given channel, checks the four lists against what was served, then changes
// three of them and follows the choices into the single write.
void CameraDialogsTest::streamDialogSelectsThePresetAndWritesTheChoice()
{
    SERVED_OR_SKIP(camera);
    ServeStreams(*camera);
    auto item = ItemOf(camera->address());
    // The second argument names the channel to select on opening. With 1 the dialog starts on
    // "Channel 1", with its codec, size and rate selected.
    CStreamInfoDlg dialog(item.get(), 1);
    auto* streams = Control<QComboBox>(&dialog, 1011);
    auto* codecs = Control<QComboBox>(&dialog, 1012);
    auto* resolutions = Control<QComboBox>(&dialog, 1013);
    auto* rates = Control<QComboBox>(&dialog, 1014);
    QCOMPARE(Texts(streams), (QStringList{"Channel 0", "Channel 1"}));
    QCOMPARE(streams->currentIndex(), 1);
    QCOMPARE(Texts(codecs), (QStringList{"MPEG4", "MJPEG", "H.264"}));
    QCOMPARE(codecs->currentText(), QStringLiteral("MJPEG"));
    QCOMPARE(Texts(resolutions), (QStringList{"1920 x 1080", "640 x 480"}));
    QCOMPARE(resolutions->currentText(), QStringLiteral("640 x 480"));
    QCOMPARE(Texts(rates), (QStringList{"15.00", "30.00"}));
    QCOMPARE(rates->currentText(), QStringLiteral("30.00"));

    // Each choice differs from what the channel has now: H.264 for MJPEG, 1920 x 1080 for 640 x
    // 480, 15 frames for 30. A value sent unchanged would fail below.
    codecs->setCurrentIndex(2);
    resolutions->setCurrentIndex(0);
    rates->setCurrentIndex(0);
    camera->Sim().ClearRequests();
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].target, kChannels + "/1");
    QCOMPARE(Element(writes[0].body, "videoCodecType"), std::optional<std::string>("H.264"));
    // The one resolution entry is split into two elements, width and height.
    QCOMPARE(Element(writes[0].body, "videoResolutionWidth"), std::optional<std::string>("1920"));
    QCOMPARE(Element(writes[0].body, "videoResolutionHeight"), std::optional<std::string>("1080"));
    // The entry "15.00" goes back to the camera in hundredths, as 1500.
    QCOMPARE(Element(writes[0].body, "maxFrameRate"), std::optional<std::string>("1500"));
}

// A preset that is not among channels 0 and 1 leaves no channel selected, so there is nothing OK
// could write.
void CameraDialogsTest::streamDialogWithAnUnknownPresetWritesNothing()
{
    SERVED_OR_SKIP(camera);
    ServeStreams(*camera);
    auto item = ItemOf(camera->address());
    CStreamInfoDlg dialog(item.get(), 7);
    dialog.show();
    // An index of -1 is a combo box with no current entry. The rates are filled from the selected
    // channel, so with none selected that list is empty as well.
    for (int id : {1011, 1012, 1013, 1014})
        QCOMPARE(Control<QComboBox>(&dialog, id)->currentIndex(), -1);
    QCOMPARE(Control<QComboBox>(&dialog, 1014)->count(), 0);
    camera->Sim().ClearRequests();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    Click(&dialog, 1);
    QVERIFY(ok.Answered());
    QCOMPARE(ok.Text(), QStringLiteral("Could not modify stream info"));
    QVERIFY(Writes(*camera).empty());
    QVERIFY(dialog.isVisible());
}

// Covers two things on channel 0: a rate the dialog has no list for is still sent back, and a
// choice the camera refused is kept, so that OK can be pressed again.
void CameraDialogsTest::streamDialogKeepsTheRateWithoutAListAndResendsAfterAFailure()
{
    SERVED_OR_SKIP(camera);
    ServeStreams(*camera);
    auto item = ItemOf(camera->address());
    CStreamInfoDlg dialog(item.get(), 0);
    dialog.show();
    QCOMPARE(Control<QComboBox>(&dialog, 1014)->count(), 0);   // channel 0 offers no rates
    Control<QComboBox>(&dialog, 1012)->setCurrentIndex(1);     // MJPEG
    camera->Sim().ClearRequests();
    camera->Sim().SetPutStatus(4);
    {
        // The answerer lives only for the refused write. It is gone before the second click, which
        // is expected to succeed without a message.
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Could not modify stream info"));
    }
    QVERIFY(dialog.isVisible());
    // Another channel and back: the entry still holds the choice that failed.
    Control<QComboBox>(&dialog, 1011)->setCurrentIndex(1);
    Control<QComboBox>(&dialog, 1011)->setCurrentIndex(0);
    QCOMPARE(Control<QComboBox>(&dialog, 1012)->currentText(), QStringLiteral("MJPEG"));
    camera->Sim().SetPutStatus(1);
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(2));
    QCOMPARE(writes[0].target, kChannels + "/0");
    // The requests were not cleared between the two clicks, so both writes are here. Equal bodies
    // show that nothing was lost by the refusal or by switching channels.
    QCOMPARE(writes[1].body, writes[0].body);
    QCOMPARE(Element(writes[1].body, "videoCodecType"), std::optional<std::string>("MJPEG"));
    // The combo box for the rate is empty, yet the channel's own 2500 is in the body: it comes
    // from what was read and not from the control.
    QCOMPARE(Element(writes[1].body, "maxFrameRate"), std::optional<std::string>("2500"));
}

// The view is asked for the stream dialog twice, once cancelled and once accepted. Only the
// accepted one may trigger the refresh of the channel list, and only once.
void CameraDialogsTest::streamDialogAcceptedRefreshesTheChannels()
{
    SERVED_OR_SKIP(camera);
    ServeStreams(*camera);
    auto item = ItemOf(camera->address());
    CCameraView view;
    QSignalSpy refresh(view.Action(kCmdRefreshChannelList), &QAction::triggered);

    // Has to be arranged before the signal is emitted: the view runs the dialog modally, so the
    // emit does not return until the dialog is closed.
    ClickInModal<CStreamInfoDlg>(2);
    emit view.cameraDialogRequested(kCmdStream, item.get(), 1);
    // A refresh is posted, not run at once. Handling the waiting events here makes sure that a
    // count of zero means none was posted.
    QCoreApplication::processEvents();
    QCOMPARE(refresh.count(), 0);   // cancelled

    ClickInModal<CStreamInfoDlg>(1);
    emit view.cameraDialogRequested(kCmdStream, item.get(), 1);
    QCOMPARE(refresh.count(), 0);   // posted, not yet run
    // wait() runs the event loop until the action fires or five seconds have passed. The count is
    // still zero before it, so the signal cannot have been missed.
    QVERIFY(refresh.wait(5000));
    QCOMPARE(refresh.count(), 1);
}

// The camera leaves out the noise filter and reports a delay of 65535, above the 4000 the dialog
// accepts. Both edits are disabled, and the write must neither invent the one nor alter the other.
void CameraDialogsTest::triggerDialogWritesOnlyWhatTheCameraReported()
{
    SERVED_OR_SKIP(camera);
    camera->Sim().Store(kTrigger, TriggerDoc({{"triggerNoiseFilter", ""},
                                              {"triggerDelay", "<triggerDelay>65535</triggerDelay>"}}));
    auto item = ItemOf(camera->address());
    CTriggerInfoDlg dialog(item.get());
    QVERIFY(dialog.Loaded());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Trigger Info."));
    // 1045 is the noise filter, which was not reported; 1046 is the delay, whose value the dialog
    // cannot offer for editing. The parameter in 1044 stays enabled.
    QVERIFY(!Control<QLineEdit>(&dialog, 1045)->isEnabled());
    QVERIFY(!Control<QLineEdit>(&dialog, 1046)->isEnabled());
    QVERIFY(Control<QLineEdit>(&dialog, 1044)->isEnabled());
    QCOMPARE(Control<QLineEdit>(&dialog, 1044)->text(), QStringLiteral("1"));
    QCOMPARE(Control<QLineEdit>(&dialog, 1043)->text(), QStringLiteral("1000"));
    QCOMPARE(Control<QLineEdit>(&dialog, 1048)->text(), QStringLiteral("192.168.100.200"));
    QCOMPARE(Control<QLineEdit>(&dialog, 1049)->text(), QStringLiteral("9000"));
    QCOMPARE(Control<QComboBox>(&dialog, 1039)->currentText(), QStringLiteral("hardware"));
    QCOMPARE(Control<QComboBox>(&dialog, 1041)->currentText(), QStringLiteral("SD Storage with Cyclic"));
    QCOMPARE(Control<QComboBox>(&dialog, 1040)->currentText(), QStringLiteral("jpg"));
    QCOMPARE(Control<QComboBox>(&dialog, 1042)->currentText(), QStringLiteral("low"));

    Control<QLineEdit>(&dialog, 1044)->setText(QStringLiteral("2"));
    Control<QLineEdit>(&dialog, 1045)->setText(QStringLiteral("500"));   // disabled: never sent
    Control<QLineEdit>(&dialog, 1048)->setText(QStringLiteral("10.0.0.9"));
    // The third source is "periodic". Together with the parameter and the address it is a change
    // that must reach the camera.
    Control<QComboBox>(&dialog, 1039)->setCurrentIndex(2);
    camera->Sim().ClearRequests();
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].target, kTrigger);
    const std::string& body = writes[0].body;
    QCOMPARE(Element(body, "triggerParameter"), std::optional<std::string>("2"));
    // Text was put into the disabled edit above, yet the element is absent: what decides is
    // whether the camera reported it, not what the control holds.
    QCOMPARE(Element(body, "triggerNoiseFilter"), std::nullopt);
    QCOMPARE(Element(body, "triggerSource"), std::optional<std::string>("periodic"));
    QCOMPARE(Element(body, "ipAddress"), std::optional<std::string>("10.0.0.9"));
    QCOMPARE(Element(body, "portNo"), std::optional<std::string>("9000"));
    // Sent back as read; whether the camera takes it as a delay is the library's question.
    QCOMPARE(Element(body, "triggerDelay"), std::optional<std::string>("65535"));
}

// Each row puts one bad value into one control and names the button to press: 1 for OK, 1056 for
// adding a table. The port row is a single step past the limit: 65535 is allowed, 65536 is not.
void CameraDialogsTest::triggerDialogPromptsAndSendsNothing_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("interval 0") << 1043 << "0" << 1 << "Enter an integer between 1 and 1200.";
    // An empty text gets a prompt of its own, since there is no number to hold against the range;
    // a 0 is a number and gets the range.
    QTest::newRow("empty interval") << 1043 << "" << 1 << "Enter an integer.";
    QTest::newRow("delay 4001") << 1046 << "4001" << 1 << "Enter an integer between 0 and 4000.";
    QTest::newRow("port above 65535") << 1049 << "65536" << 1 << "Enter an integer between 0 and 65535.";
    QTest::newRow("gain 101 on add") << 1053 << "101" << 1056 << "Enter an integer between 0 and 100.";
    QTest::newRow("short server address") << 1048 << "1.2" << 1 << "Enter a complete IPv4 address for Server IP.";
    QTest::newRow("empty server address") << 1048 << "" << 1 << "Enter a complete IPv4 address for Server IP.";
}

void CameraDialogsTest::triggerDialogPromptsAndSendsNothing()
{
    QFETCH(int, control);
    QFETCH(QString, typed);
    QFETCH(int, button);
    QFETCH(QString, prompt);
    SERVED_OR_SKIP(camera);
    camera->Sim().Store(kTrigger, TriggerDoc());
    auto item = ItemOf(camera->address());
    CTriggerInfoDlg dialog(item.get());
    dialog.show();
    Control<QLineEdit>(&dialog, control)->setText(typed);
    camera->Sim().ClearRequests();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    Click(&dialog, button);
    QVERIFY(ok.Answered());
    QCOMPARE(ok.Text(), prompt);
    QVERIFY(Writes(*camera).empty());
    QVERIFY(dialog.isVisible());
    // Besides the message, the dialog must put the focus on the control at fault, so that the user
    // can correct it straight away.
    QCOMPARE(dialog.focusWidget(), Control<QWidget>(&dialog, control));
}

// The address check is for what the user typed: an address still as the
// camera reported it goes back exactly, empty included.
void CameraDialogsTest::triggerDialogSendsAnAddressLeftAsReported_data()
{
    // `typing` tells a field the user emptied from one never touched; in both cases `typed` is
    // empty.
    QTest::addColumn<QString>("reported");
    QTest::addColumn<bool>("typing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("sent");   // null: prompted, nothing sent
    QTest::newRow("empty, left alone") << "" << false << "" << "";
    // The zeros must come back exactly as read. An address rebuilt from its four numbers would
    // read 10.1.2.3.
    QTest::newRow("leading zeros, left alone") << "010.001.002.003" << false << "" << "010.001.002.003";
    // Emptying a field that was empty already leaves the reported text in place, so it is sent
    // without a prompt.
    QTest::newRow("empty, emptied") << "" << true << "" << "";
    QTest::newRow("empty, typed short") << "" << true << "1.2" << QString();
    QTest::newRow("whole, emptied") << "10.1.2.3" << true << "" << QString();
}

void CameraDialogsTest::triggerDialogSendsAnAddressLeftAsReported()
{
    QFETCH(QString, reported);
    QFETCH(bool, typing);
    QFETCH(QString, typed);
    QFETCH(QString, sent);
    SERVED_OR_SKIP(camera);
    camera->Sim().Store(kTrigger, TriggerDoc({{"ipAddress", "<ipAddress>" + reported.toStdString() + "</ipAddress>"},
                                              {"triggerOnOff", "<triggerOnOff>off</triggerOnOff>"}}));
    auto item = ItemOf(camera->address());
    CTriggerInfoDlg dialog(item.get());
    QVERIFY(dialog.Loaded());
    dialog.show();
    auto* address = Control<QLineEdit>(&dialog, 1048);
    QCOMPARE(address->text(), reported);
    // The text is typed as key presses into the focused field, so the dialog sees the user editing
    // and not just a new text.
    if (typing) {
        address->clear();
        address->setFocus();
        QTest::keyClicks(address, typed);
    }
    // A second change that has nothing to do with the address. It shows that the write carries the
    // user's edits even when the address goes back as it was.
    Control<QLineEdit>(&dialog, 1043)->setText(QStringLiteral("500"));
    camera->Sim().ClearRequests();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    Click(&dialog, 1);
    const auto writes = Writes(*camera);
    // isNull() and not isEmpty(), because an empty address is itself a value that some rows expect
    // to be sent. Only the null QString() stands for a prompt.
    if (sent.isNull()) {
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Enter a complete IPv4 address for Server IP."));
        QVERIFY(writes.empty());
        return;
    }
    QVERIFY(!ok.Answered());
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(Element(writes[0].body, "ipAddress"), std::optional<std::string>(sent.toStdString()));
    QCOMPARE(Element(writes[0].body, "periodicInterval"), std::optional<std::string>("500"));
    QCOMPARE(Element(writes[0].body, "triggerOnOff"), std::optional<std::string>("off"));
}

// Takes the list through its whole life on one dialog: reading, sorting, changing, a refused
// duplicate, adding and deleting. The steps build on each other, so their order matters.
void CameraDialogsTest::triggerTablesAreListedAddedModifiedAndDeleted()
{
    SERVED_OR_SKIP(camera);
    camera->Sim().Store(kTrigger, TriggerDoc());
    ServeTables(*camera, {{"0", 100}, {"1", 20}, {"3", 5}});
    auto item = ItemOf(camera->address());
    // Held by pointer so that it can be removed halfway. It watches over the opening, where the
    // table that cannot be found must not cause a message, and is gone before the later answerers
    // are made.
    auto none = std::make_unique<MessageBoxAnswerer>(QMessageBox::Ok);
    CTriggerInfoDlg dialog(item.get());
    dialog.show();
    auto* list = Control<QTreeWidget>(&dialog, 1051);
    // Ids are looked up by position: table 3 is beyond the count of 3.
    QCOMPARE(Column(list, 0), (QStringList{"0", "1"}));
    // Runs what the opening has posted, so that a message box waiting in the event queue would
    // show itself before the check.
    QCoreApplication::processEvents();
    QVERIFY(!none->Answered());
    none.reset();
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(0), QStringLiteral("0"));
    // The first row is selected on opening and its values fill the edits. While a row is selected
    // its id is locked, so the button changes that table and cannot rename it.
    QVERIFY(!Control<QLineEdit>(&dialog, 1052)->isEnabled());
    QCOMPARE(Control<QLineEdit>(&dialog, 1053)->text(), QStringLiteral("100"));

    // The header sorts by text: "100" before "20", and back.
    ClickHeader(list, 1);
    QCOMPARE(Column(list, 1), (QStringList{"100", "20"}));
    list->topLevelItem(0)->setText(1, QStringLiteral("9"));
    list->topLevelItem(1)->setText(1, QStringLiteral("10"));
    ClickHeader(list, 1);
    ClickHeader(list, 1);
    // As texts "10" comes before "9", because '1' sorts before '9'; sorted as numbers the two
    // would be the other way round.
    QCOMPARE(Column(list, 1), (QStringList{"10", "9"}));

    // Modify the selected table.
    list->setCurrentItem(list->findItems(QStringLiteral("1"), Qt::MatchExactly, 0).first());
    Control<QLineEdit>(&dialog, 1053)->setText(QStringLiteral("30"));
    camera->Sim().ClearRequests();
    // The same button adds and modifies. With a row selected it writes that row's table, and the
    // row then shows the new gain.
    Click(&dialog, 1056);
    auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].target, kTrigger + "/tables/1");
    QCOMPARE(Element(writes[0].body, "gain"), std::optional<std::string>("30"));
    QCOMPARE(list->currentItem()->text(1), QStringLiteral("30"));

    // With no row selected the id is free to type; a taken id is refused.
    list->clearSelection();
    QVERIFY(Control<QLineEdit>(&dialog, 1052)->isEnabled());
    // Clearing the selection also resets the edits: the gain falls back to 0, so values of the
    // table selected before do not slip into a new one.
    QCOMPARE(Control<QLineEdit>(&dialog, 1053)->text(), QStringLiteral("0"));
    Control<QLineEdit>(&dialog, 1052)->setText(QStringLiteral("1"));
    camera->Sim().ClearRequests();
    {
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1056);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Duplicated trigger param id"));
    }
    QVERIFY(Writes(*camera).empty());

    Control<QLineEdit>(&dialog, 1052)->setText(QStringLiteral("2"));
    Control<QLineEdit>(&dialog, 1053)->setText(QStringLiteral("40"));
    Control<QLineEdit>(&dialog, 1054)->setText(QStringLiteral("500"));
    // The requests were last cleared before the duplicate was tried, so the single write found
    // below is the new table's alone.
    Click(&dialog, 1056);
    writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].target, kTrigger + "/tables/2");
    QCOMPARE(Element(writes[0].body, "gain"), std::optional<std::string>("40"));
    QCOMPARE(Element(writes[0].body, "shutter"), std::optional<std::string>("500"));
    // The new table gets a row, becomes the selected one, and its id is locked like that of any
    // table the camera already has.
    QCOMPARE(Column(list, 0).size(), 3);
    QCOMPARE(list->selectedItems().first()->text(0), QStringLiteral("2"));
    QVERIFY(!Control<QLineEdit>(&dialog, 1052)->isEnabled());

    // Delete the selected table.
    camera->Sim().ClearRequests();
    // Deletes the table just added, which is still selected. The request must be a DELETE on its
    // path, and only then does its row disappear.
    Click(&dialog, 1057);
    writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].method, std::string("DELETE"));
    QCOMPARE(writes[0].target, kTrigger + "/tables/2");
    QCOMPARE(Column(list, 0).size(), 2);
    QVERIFY(!Column(list, 0).contains(QStringLiteral("2")));
}

// Presses the software trigger twice, once taken and once refused by the camera. Each outcome has
// its own message, and success carries the dialog's title where failure carries the program's.
void CameraDialogsTest::triggerSoftwareEventReportsItsOutcome()
{
    SERVED_OR_SKIP(camera);
    camera->Sim().Store(kTrigger, TriggerDoc());
    auto item = ItemOf(camera->address());
    CTriggerInfoDlg dialog(item.get());
    dialog.show();
    camera->Sim().ClearRequests();
    {
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1050);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Success trigger software event"));
        QCOMPARE(ok.Caption(), QStringLiteral("Trigger Info."));
    }
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(writes[0].target, kTrigger + "/softwareTrigger");
    camera->Sim().SetPutStatus(4);
    MessageBoxAnswerer ok(QMessageBox::Ok);
    Click(&dialog, 1050);
    QVERIFY(ok.Answered());
    QCOMPARE(ok.Text(), QStringLiteral("Could not set trigger software event"));
    QCOMPARE(ok.Caption(), varkel::programkit::ProgramCaption());
}

// All four writes of the dialog are refused in turn. After each one the message must name the
// right action, the dialog must stay open and the list must be as it was.
void CameraDialogsTest::triggerWritesTheCameraRefusesAreReported()
{
    SERVED_OR_SKIP(camera);
    camera->Sim().Store(kTrigger, TriggerDoc());
    ServeTables(*camera, {{"0", 10}});
    auto item = ItemOf(camera->address());
    CTriggerInfoDlg dialog(item.get());
    dialog.show();
    auto* list = Control<QTreeWidget>(&dialog, 1051);
    camera->Sim().SetPutStatus(4);
    // SetPutStatus() does not cover deleting, so the DELETE gets a route of its own that answers
    // 503.
    camera->Sim().Route("DELETE", kTrigger + "/tables/0", varkel::test::Reply::Text("busy\n", 503));
    // Modify, modify a table, delete it, then add one with no row selected.
    const std::vector<std::pair<int, QString>> steps = {{1, "Could not modify trigger info"},
                                                        {1056, "Could not add/modify trigger param"},
                                                        {1057, "Could not delete trigger param"},
                                                        {-1056, "Could not add/modify trigger param"}};
    for (const auto& [button, text] : steps) {
        if (button < 0) {
            list->clearSelection();
            Control<QLineEdit>(&dialog, 1052)->setText(QStringLiteral("4"));
        }
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, button < 0 ? -button : button);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), text);
        QVERIFY(dialog.isVisible());
    }
    // The table refused for id 4 has no row, and table 0 is still listed after the failed delete,
    // with its gain of 10.
    QCOMPARE(Column(list, 0), QStringList{"0"});
    QCOMPARE(Column(list, 1), QStringList{"10"});
    // Each step sent one request and did not try again; the DELETE is counted too, since Writes()
    // leaves out only GET.
    QCOMPARE(Writes(*camera).size(), size_t(4));
}

// The camera answers but has no trigger document, so this is a failed read on a camera that can be
// reached. The dialog must reject itself without a message, as the one for device information
// does.
void CameraDialogsTest::triggerDialogOfAnUnreadableCameraClosesSilently()
{
    SERVED_OR_SKIP(camera);   // no trigger settings on it
    auto item = ItemOf(camera->address());
    CTriggerInfoDlg dialog(item.get());
    QVERIFY(!dialog.Loaded());
    MessageBoxAnswerer none(QMessageBox::Ok);
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QVERIFY(!none.Answered());
}

// Moves through the three ports to see what the controls show for a value that is out of range or
// missing, then checks that OK sends what is shown.
void CameraDialogsTest::strobeDialogKeepsWhatAPortCannotShow()
{
    SERVED_OR_SKIP(camera);
    ServeStrobes(*camera);
    auto item = ItemOf(camera->address());
    CStrobeInfoDlg dialog(item.get());
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Custom Strobe Info."));
    auto* strobes = Control<QComboBox>(&dialog, 1037);
    auto* onOff = Control<QComboBox>(&dialog, 1038);
    auto* delay = Control<QLineEdit>(&dialog, 1043);
    auto* duration = Control<QLineEdit>(&dialog, 1044);
    QCOMPARE(Texts(strobes), (QStringList{"0", "1", "2"}));
    QCOMPARE(strobes->currentIndex(), 0);
    QCOMPARE(onOff->currentText(), QStringLiteral("On"));
    QCOMPARE(Control<QComboBox>(&dialog, 1039)->currentText(), QStringLiteral("Low"));
    QCOMPARE(Control<QComboBox>(&dialog, 1040)->currentText(), QStringLiteral("TriggerAndLiveMode"));
    QCOMPARE(Control<QLineEdit>(&dialog, 1042)->text(), QStringLiteral("10000"));
    QCOMPARE(delay->text(), QStringLiteral("150"));
    QCOMPARE(duration->text(), QStringLiteral("1"));   // 0 is no duration

    // Another port discards the typing; its duration in range is taken.
    delay->setText(QStringLiteral("999"));
    strobes->setCurrentIndex(1);
    QCOMPARE(delay->text(), QStringLiteral("151"));
    QCOMPARE(duration->text(), QStringLiteral("40"));

    // Port 2: a duration above 200 keeps 40; no on/off keeps "On", and that is sent.
    onOff->setCurrentIndex(1);
    strobes->setCurrentIndex(2);
    QCOMPARE(duration->text(), QStringLiteral("40"));
    QCOMPARE(onOff->currentText(), QStringLiteral("On"));
    QCOMPARE(Control<QComboBox>(&dialog, 1039)->currentText(), QStringLiteral("High"));
    camera->Sim().ClearRequests();
    Click(&dialog, 1);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    // Only the port on screen is written. Its duration goes out as 40, the value shown, and not as
    // the 500 the camera had.
    QCOMPARE(writes[0].target, kStrobes + "/2");
    QCOMPARE(Element(writes[0].body, "strobeOnOff"), std::optional<std::string>("on"));
    QCOMPARE(Element(writes[0].body, "strobePolarity"), std::optional<std::string>("high"));
    QCOMPARE(Element(writes[0].body, "strobeDuration"), std::optional<std::string>("40"));
    QCOMPARE(Element(writes[0].body, "strobeDelay"), std::optional<std::string>("152"));
}

void CameraDialogsTest::strobeDialogPromptsAndReportsAFailedWrite()
{
    SERVED_OR_SKIP(camera);
    ServeStrobes(*camera);
    auto item = ItemOf(camera->address());
    CStrobeInfoDlg dialog(item.get());
    dialog.show();
    camera->Sim().ClearRequests();
    {
        // 201 is the first value above the range; 200, the last one allowed, gets through in the
        // next block and reaches the camera.
        Control<QLineEdit>(&dialog, 1044)->setText(QStringLiteral("201"));
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Enter an integer between 1 and 200."));
        QCOMPARE(dialog.focusWidget(), Control<QWidget>(&dialog, 1044));
        QVERIFY(Writes(*camera).empty());
    }
    {
        Control<QLineEdit>(&dialog, 1044)->setText(QStringLiteral("200"));
        camera->Sim().SetPutStatus(4);
        MessageBoxAnswerer ok(QMessageBox::Ok);
        Click(&dialog, 1);
        QVERIFY(ok.Answered());
        QCOMPARE(ok.Text(), QStringLiteral("Could not modify strobe info"));
        QCOMPARE(ok.Caption(), varkel::programkit::ProgramCaption());
        // One write in all: the rejected 201 sent nothing, and nothing was cleared in between.
        QCOMPARE(Writes(*camera).size(), size_t(1));
        QVERIFY(dialog.isVisible());
    }
    // The port holds the values tried: showing it again shows them.
    Control<QComboBox>(&dialog, 1037)->setCurrentIndex(1);
    Control<QComboBox>(&dialog, 1037)->setCurrentIndex(0);
    QCOMPARE(Control<QLineEdit>(&dialog, 1044)->text(), QStringLiteral("200"));
}

void CameraDialogsTest::strobeNumbersTypedAsUsersType_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("result");   // the value sent, or the prompt shown
    const QString positive = QStringLiteral("Enter a positive integer.");
    // Text that is no unsigned number gets the general prompt. 4294967296 is 2 to the 32nd and
    // does not fit 32 bits, so it counts as no number too.
    QTest::newRow("delay min with a letter") << 1041 << "587x" << "strobeDelayMin" << positive;
    QTest::newRow("delay max beyond 32 bits") << 1042 << "4294967296" << "strobeDelayMax" << positive;
    QTest::newRow("delay nan") << 1043 << "nan" << "strobeDelay" << positive;
    QTest::newRow("delay negative") << 1043 << "-1" << "strobeDelay" << positive;
    QTest::newRow("duration with a unit") << 1044 << "40us" << "strobeDuration" << positive;
    QTest::newRow("duration beyond 32 bits") << 1044 << "99999999999999999999" << "strobeDuration" << positive;
    // Unlike the rows above, 0 is a valid number, so the prompt names the range it falls outside
    // of.
    QTest::newRow("duration 0") << 1044 << "0" << "strobeDuration" << "Enter an integer between 1 and 200.";
    // The record holds signed 32-bit delays: once sent as -2147483648.
    const QString signed32 = QStringLiteral("Enter an integer between 0 and 2147483647.");
    // 2147483648 is 2 to the 31st: it fits an unsigned 32-bit number but not a signed one, so it
    // is read and then refused by range. One less, 2147483647, is the largest delay taken.
    QTest::newRow("delay beyond 31 bits") << 1043 << "2147483648" << "strobeDelay" << signed32;
    QTest::newRow("delay max all ones") << 1042 << "4294967295" << "strobeDelayMax" << signed32;
    QTest::newRow("delay min 31 bits") << 1041 << "2147483647" << "strobeDelayMin" << "2147483647";
    QTest::newRow("delay max taken") << 1042 << "10001" << "strobeDelayMax" << "10001";
    // Blanks around the number are allowed and are not sent.
    QTest::newRow("delay with blanks") << 1043 << " 587 " << "strobeDelay" << "587";
}

// The class library's reading: the whole text an unsigned number, else its
// prompt and nothing sent.
void CameraDialogsTest::strobeNumbersTypedAsUsersType()
{
    QFETCH(int, control);
    QFETCH(QString, typed);
    QFETCH(QString, element);
    QFETCH(QString, result);
    SERVED_OR_SKIP(camera);
    ServeStrobes(*camera);
    auto item = ItemOf(camera->address());
    CStrobeInfoDlg dialog(item.get());
    dialog.show();
    Control<QLineEdit>(&dialog, control)->setText(typed);
    camera->Sim().ClearRequests();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    Click(&dialog, 1);
    const auto writes = Writes(*camera);
    // The rows have no flag for which outcome they expect. A prompt where a number was due fails
    // the comparison here, and a write where a prompt was due fails the comparison of the element
    // at the end.
    if (ok.Answered()) {
        QCOMPARE(ok.Text(), result);
        QVERIFY(writes.empty());
        QCOMPARE(dialog.focusWidget(), Control<QWidget>(&dialog, control));
        return;
    }
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(Element(writes[0].body, element.toStdString()), std::optional<std::string>(result.toStdString()));
}

// A delay the camera gave as all ones is shown as the unsigned number and
// goes back as it came, though no larger number than 31 bits may be typed.
void CameraDialogsTest::strobeDialogSendsTheCamerasOwnDelayBack()
{
    SERVED_OR_SKIP(camera);
    ServeStrobes(*camera);
    // Port 0 has the delay 150 from ServeStrobes(), so the text to swap is known exactly. Port 0
    // is also the one shown on opening.
    Replace(*camera, kStrobes + "/0", "<strobeDelay>150</strobeDelay>", "<strobeDelay>-1</strobeDelay>");
    auto item = ItemOf(camera->address());
    CStrobeInfoDlg dialog(item.get());
    dialog.show();
    // The bits of -1 in 32 bits are all ones, which read as an unsigned number is 4294967295.
    QCOMPARE(Control<QLineEdit>(&dialog, 1043)->text(), QStringLiteral("4294967295"));
    camera->Sim().ClearRequests();
    MessageBoxAnswerer ok(QMessageBox::Ok);
    Click(&dialog, 1);
    // The text shown is above 2147483647, which would be refused if typed. Left as it was, it
    // passes without a prompt and is sent as -1 again.
    QVERIFY(!ok.Answered());
    const auto writes = Writes(*camera);
    QCOMPARE(writes.size(), size_t(1));
    QCOMPARE(Element(writes[0].body, "strobeDelay"), std::optional<std::string>("-1"));
}

// Emits the view's signal for each command and compares the title of the dialog that comes up,
// then cancels it.
void CameraDialogsTest::eachCommandOpensItsDialog()
{
    SERVED_OR_SKIP(camera);
    ServeEverySetting(*camera);
    auto item = ItemOf(camera->address());
    CCameraView view;
    const std::vector<std::pair<int, QString>> commands = {
        {kCmdDeviceInfo, "Device Info."}, {kCmdFeature, "Feature Info."}, {kCmdStream, "Stream Info."},
        {kCmdTrigger, "Trigger Info."},   {kCmdStrobe, "Custom Strobe Info."}};
    for (const auto& [command, title] : commands) {
        QString shown;
        // Takes any dialog, so a wrong one is caught by its title and not waited out. The emit
        // below returns only after that dialog has closed, and `shown` is filled by then.
        ClickInModal<QDialog>(2, &shown);
        emit view.cameraDialogRequested(command, item.get(), 0);
        QCOMPARE(shown, title);
    }
}

void CameraDialogsTest::everyDialogOpensAtANaturalSizeThatFitsA1366x768Screen()
{
    SERVED_OR_SKIP(camera);
    ServeEverySetting(*camera);
    auto item = ItemOf(camera->address());
    // A 1366x768 screen less a window manager's frame and title bar.
    const QSize screen(1366 - 16, 740 - 32);
    // Functions and not finished dialogs, so that each one is built, measured and destroyed before
    // the next is made.
    const std::vector<std::pair<QString, std::function<std::unique_ptr<QDialog>()>>> dialogs = {
        {"About", [] { return std::make_unique<CAboutDlg>(); }},
        {"Device Info", [&] { return std::make_unique<CDeviceInfoDlg>(item.get()); }},
        {"Feature", [&] { return std::make_unique<CFeatureInfoDlg>(item.get()); }},
        {"Stream", [&] { return std::make_unique<CStreamInfoDlg>(item.get(), 1); }},
        {"Trigger", [&] { return std::make_unique<CTriggerInfoDlg>(item.get()); }},
        {"Strobe", [&] { return std::make_unique<CStrobeInfoDlg>(item.get()); }},
        {"SnapShot Path", [] { return std::make_unique<CSnapShotPathDlg>(QString(64, QLatin1Char('p'))); }},
    };
    for (const auto& [name, open] : dialogs) {
        const std::unique_ptr<QDialog> dialog = open();
        // The size the layout asks for, available without showing the dialog, so this check does
        // not depend on a window manager.
        const QSize natural = dialog->sizeHint();
        // The limit works out to 1350 x 708. The message gives the dialog and its size, as the
        // loop would otherwise not tell which one failed.
        QVERIFY2(natural.width() <= screen.width() && natural.height() <= screen.height(),
                 qPrintable(QStringLiteral("%1 is %2 x %3").arg(name).arg(natural.width()).arg(natural.height())));
    }
}

// Every value a dialog shows whole at its longest: each edit that holds an
// address, port or number, each list column and each combo box (those the
// camera fills with its longest values too: a 32-character channel name,
// ids, picture sizes), in the dialog laid out at its natural size.
void CameraDialogsTest::everyValueShowsWholeAtItsLongest()
{
    using namespace varkel::programtest;
    SERVED_OR_SKIP(camera);
    ServeEverySetting(*camera);
    auto item = ItemOf(camera->address());
    // Each entry pairs a dialog with its longest values in three groups: edits as id and text,
    // list columns as id, column and text, and combo boxes as id and text. An empty pair of braces
    // means none are given for that group.
    const std::vector<std::pair<std::function<std::unique_ptr<QDialog>()>, Longest>> dialogs = {
        {[] { return std::make_unique<CAboutDlg>(); }, {}},
        {[&] { return std::make_unique<CDeviceInfoDlg>(item.get()); }, {}},
        {[&] { return std::make_unique<CTriggerInfoDlg>(item.get()); },
         {{{1043, "1200"}, {1046, "4000"}, {1045, "1023"}, {1044, "3"}, {1048, kIPv4}, {1049, kPort},
           {1052, kNumber}, {1053, "100"}, {1054, kNumber}, {1055, kNumber}},
          {{1051, 0, kNumber}, {1051, 1, "100"}, {1051, 2, "1000000"}, {1051, 3, "65535"}}}},
        {[&] { return std::make_unique<CStrobeInfoDlg>(item.get()); },
         {{{1041, kNumber}, {1042, kNumber}, {1043, kNumber}, {1044, "200"}}, {}, {{1037, kNumber}}}},
        {[&] { return std::make_unique<CFeatureInfoDlg>(item.get()); },
         {{{1032, kNumber}, {1033, kNumber}, {1034, kNumber}}}},
        {[&] { return std::make_unique<CStreamInfoDlg>(item.get(), 1); },
         {{}, {}, {{1011, "Main stream 1920x1080 H.264 vbr1"}, {1013, "9999 x 9999"}, {1014, "30.00"}}}},
        {[&] { return std::make_unique<CSetupTalkDlg>(item.get()); }, {{{1093, kPort}}}},
        {[] { return std::make_unique<CSnapShotPathDlg>(QString(64, QLatin1Char('p'))); }, {}},
    };
    // Faults from all dialogs are gathered and reported together, so one run shows every control
    // that is too narrow.
    QStringList faults;
    for (const auto& [open, longest] : dialogs) {
        const std::unique_ptr<QDialog> dialog = open();
        for (const std::string& fault : LongestValueFaults(dialog.get(), longest))
            faults << dialog->windowTitle() + QStringLiteral(": ") + QString::fromStdString(fault);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// The camera folder shipped for trying the programs by hand serves what
// every camera dialog of the viewer and its channel list ask: each dialog
// loads, shows no box, and the camera answers every request from the folder.
// (The region dialogs' preview needs an RTSP server: not the folder's.)
void CameraDialogsTest::everyDialogWorksOnTheShippedCamera()
{
    // Does not use SERVED_OR_SKIP, because Served() adds device information of its own. Here every
    // answer has to come from the folder.
    auto camera = LoopbackCamera::Start();
    if (!camera)
        VARKEL_QTEST_MISSING("port 80 on a loopback address");
    std::ostringstream errors;
    QVERIFY(varkel::test::ServeDirectory(camera->Sim(), VARKEL_CANNED_CAMERA, errors));
    // Checked in addition to the result, so that a complaint written while the folder was loaded
    // fails the test even if loading went through.
    QCOMPARE(QString::fromStdString(errors.str()), QString());
    // A single answerer for all dialogs. It keeps the boxes it has seen, and the loop below counts
    // them to tell whose they are.
    MessageBoxAnswerer boxes(QMessageBox::Ok, true);
    CCameraTree tree;
    // The tree takes over the item here. The pointer used by the dialogs is fetched from the tree
    // below and is good for as long as the tree lives.
    tree.AddCamera(ItemOf(camera->address()));
    QTreeWidgetItem* root = tree.topLevelItem(0);
    tree.PopulateChannels(root);
    QCOMPARE(root->childCount(), 3);
    // The item is asked for through the selection, as the viewer would, so a row has to be made
    // current first.
    tree.setCurrentItem(root);
    CCameraItem* item = tree.GetSelectedCameraItem();
    QVERIFY(item != nullptr);
    // Each dialog as its command runs it (modal, closed once shown), and
    // whether it read what it shows.
    const auto loaded = [](QDialog* dialog) {
        auto* cameraDialog = qobject_cast<CCameraDialog*>(dialog);
        return cameraDialog == nullptr || cameraDialog->Loaded();
    };
    const auto combo = [](QDialog* dialog, int id) { return Control<QComboBox>(dialog, id)->count(); };
    // A dialog's name for the messages, how to build it, and how to tell that it has read its
    // values.
    struct Dialog {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
        std::function<bool(QDialog*)> read;
    };
    // The stream dialog is judged by its lists, with three channels and three picture sizes from
    // the folder; the others by `loaded`.
    const Dialog dialogs[] = {
        {"Device Info", [&] { return std::make_unique<CDeviceInfoDlg>(item); }, loaded},
        {"Feature", [&] { return std::make_unique<CFeatureInfoDlg>(item); }, loaded},
        {"Stream", [&] { return std::make_unique<CStreamInfoDlg>(item, 0); },
         [&](QDialog* d) { return combo(d, 1011) == 3 && combo(d, 1013) == 3; }},
        {"Trigger", [&] { return std::make_unique<CTriggerInfoDlg>(item); }, loaded},
        {"Strobe", [&] { return std::make_unique<CStrobeInfoDlg>(item); }, loaded},
        {"Motion", [&] { return std::make_unique<CMotionDetectionDlg>(item, 0, 1); }, loaded},
        {"PrivacyMask", [&] { return std::make_unique<CPrivacyMaskInfoDlg>(item, 0, 1); }, loaded},
        {"Talk Setup", [&] { return std::make_unique<CSetupTalkDlg>(item); }, loaded},
    };
    QStringList failures;
    for (const Dialog& d : dialogs) {
        // Taken before the dialog is built, so boxes shown by its constructor count as its own.
        // Those from this position on belong to this dialog.
        const qsizetype seen = boxes.Boxes().size();
        auto dialog = d.open();
        bool shown = false;
        QTimer closer;
        closer.setInterval(10);
        // exec() blocks, so a timer has to close the dialog from within. It waits until this very
        // dialog is the active modal window, so a message box on top of it is not mistaken for it.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QApplication::activeModalWidget() == dialog.get()) {
                shown = true;
                dialog->reject();
            }
        });
        closer.start();
        dialog->exec();
        // A dialog that rejects itself after a failed read comes back from exec() without ever
        // having been seen, so `shown` stays false. The read check is possible after closing
        // because the dialog object still exists.
        if (!shown || !d.read(dialog.get()))
            failures << QLatin1String(d.name) + QStringLiteral(": not read");
        for (const QString& box : boxes.Boxes().mid(seen))
            failures << QLatin1String(d.name) + QStringLiteral(": ") + box;
    }
    // Requests the folder had no answer for. They are collected even if the dialogs coped without
    // the answer, so a gap in the folder does not go unnoticed.
    for (const std::string& request : camera->Sim().Unserved())
        failures << QStringLiteral("not served: ") + QString::fromStdString(request);
    // Every failure is printed before the one comparison, which by itself would give only their
    // number.
    for (const QString& failure : failures)
        qWarning("%s", qPrintable(failure));
    QCOMPARE(failures.size(), 0);
}

// Supplies the program's main for this test class. The .moc file is included after it because the
// class with Q_OBJECT is declared in this source file and not in a header.
VARKEL_PROGRAM_TEST_MAIN(CameraDialogsTest)
#include "CameraDialogsTest.moc"
