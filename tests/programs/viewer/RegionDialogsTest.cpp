// The viewer's motion detection and privacy mask dialogs against the
// simulated camera: what they load, the ids and sizes of regions dragged on
// the preview, the edits' limits, what Modify sends, and what the preview is
// told to draw.
#include "CCameraItem.h"
#include "CCameraView.h"
#include "CMotionDetectionDlg.h"
#include "CPrivacyMaskInfoDlg.h"
#include "CVarkelLiveViewerView.h"
#include "LongestValues.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "Reply.h"
#include "ViewerCommands.h"
#include "Prerequisites.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace viewer;
using varkel::programtest::LoopbackCamera;
using varkel::programtest::MessageBoxAnswerer;
using varkel::test::RecordedRequest;

// GoogleTest finds PrintTo by argument-dependent lookup, so this overload stands in the global
// namespace with QString and not in the unnamed one below. The quotes make an empty string visible
// in a failure message.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

// Rectangles the preview is given, compared and shown by their edges.
inline bool operator==(const PreviewOverlay::Rect& a, const PreviewOverlay::Rect& b)
{
    // The edges are compared as they come, without sorting them first. A rectangle whose bottom
    // lies above its top, such as the (0, 1920)-(2560, -40) in the limits test, equals nothing but
    // the same four numbers.
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline void PrintTo(const PreviewOverlay::Rect& r, std::ostream* out)
{
    *out << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
}

namespace {

const std::string kMotion = "/PSIA/Custom/MotionDetection";
// Regions hang below detector 1; a region's own document is this path plus "/" and its id, and
// that is the target a PUT or DELETE is expected to name.
const std::string kMotionRegions = kMotion + "/1/regions";
const std::string kInputs = "/PSIA/System/Video/inputs/channels";
const std::string kMask = kInputs + "/1/privacyMask";
const std::string kAspectRatio = "/PSIA/Custom/MiscCommand/aspectRatioControl";
// The query string belongs to the route's key, since this is one reply of a general script.
const std::string kResolutions = "/cgi-bin/httpapi/streaming.cgi?svc=resolutions&action=gets";

std::string Corner(int x, int y)
{
    // Written without blanks, because Holds strips the blanks after tags from the body but
    // searches for the expected part as it stands.
    return "<RegionCoordinates><positionX>" + std::to_string(x) + "</positionX><positionY>" + std::to_string(y) +
           "</positionY></RegionCoordinates>";
}

// The four corners the dialogs write for a rectangle.
std::string Corners(int left, int top, int right, int bottom)
{
    // The corners run row by row, not around the edge: Corners(1, 2, 2, 3) gives (1,2), (2,2),
    // (1,3), (2,3). Bodies are compared as text, so this order is part of what the tests check.
    return "<RegionCoordinatesList>" + Corner(left, top) + Corner(right, top) + Corner(left, bottom) +
           Corner(right, bottom) + "</RegionCoordinatesList>";
}

// Region `id` of the list: it spans (10 id, 20 id) to (10 id + 100, 20 id + 50).
PreviewOverlay::Rect RectOf(int id)
{
    // Region 0 is (0, 0)-(100, 50) and region 1 is (10, 20)-(110, 70), which is where the literal
    // edit values in the tests come from. Each region is 100 by 50, above the 64 by 48 minimum
    // that Detector gives.
    return {10 * id, 20 * id, 10 * id + 100, 20 * id + 50};
}

std::string RegionCorners(int id)
{
    // The served text and the rectangles expected from the preview both come from RectOf, so
    // changing the layout there keeps the two in step.
    const PreviewOverlay::Rect r = RectOf(id);
    return Corners(r.left, r.top, r.right, r.bottom);
}

// A document's text without the blanks between its tags.
std::string Compact(const std::string& body)
{
    std::string out;
    // Starts false, so blanks before the first tag are kept; this does not matter to a search for
    // a part.
    bool afterTag = false;
    for (char c : body) {
        // Skipping a blank leaves afterTag set, so a whole run of line breaks and indentation goes
        // at once. Blanks after a value stay: "<a>7 </a>" is unchanged and would not match
        // "<a>7</a>".
        if (afterTag && (c == ' ' || c == '\n' || c == '\r' || c == '\t'))
            continue;
        afterTag = c == '>';
        out += c;
    }
    return out;
}

bool Holds(const std::string& body, const std::string& part)
{
    // The part has to appear as one unbroken piece. A part that spans several elements therefore
    // also checks that they are neighbours and in that order.
    return Compact(body).find(part) != std::string::npos;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

// The detector's fields; `swap` replaces a field's text ("" drops it).
std::string Detector(const Fields& swap = {})
{
    // The first string of a pair is just the key that `swap` looks for; the second is what is
    // sent, in this order. Both the grid and the ROI sizes are present although the type is roi,
    // so a test can switch modes and find values in either.
    Fields fields = {
        {"id", "<id>1</id>"},
        {"enabled", "<enabled>true</enabled>"},
        {"samplingInterval", "<samplingInterval>5</samplingInterval>"},
        {"startTriggerTime", "<startTriggerTime>100</startTriggerTime>"},
        {"endTriggerTime", "<endTriggerTime>200</endTriggerTime>"},
        {"directionSensitivity", "<directionSensitivity>up-down</directionSensitivity>"},
        {"regionType", "<regionType>roi</regionType>"},
        {"minObjectSize", "<minObjectSize>10</minObjectSize>"},
        {"maxObjectSize", "<maxObjectSize>900</maxObjectSize>"},
        {"Grid", "<Grid><rowGranularity>8</rowGranularity><columnGranularity>6</columnGranularity></Grid>"},
        {"ROI", "<ROI><minHorizontalResolution>64</minHorizontalResolution>"
                "<minVerticalResolution>48</minVerticalResolution></ROI>"},
    };
    std::string text;
    for (auto& [name, line] : fields) {
        // A name that matches no field is ignored, and if a name is given twice the later text
        // wins. Swapping regionType for "" leaves the element out altogether, which stands for a
        // camera that does not report it.
        for (const auto& [which, instead] : swap)
            if (which == name)
                line = instead;
        text += line;
    }
    return text;
}

// Each test gets its own simulated camera and an item that points at it. The dialogs read the
// camera while they are constructed, so a test has to call ServeMotion or ServeMask before it
// creates one. It then clears the request log, acts on controls by number, and checks the writes,
// the controls and the overlay the preview published.
class RegionDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString why;
        // Start gives back null when it cannot take the port and leaves the reason in `why`; the
        // rest of the setup needs the camera.
        camera_ = LoopbackCamera::Start(&why);
        if (!camera_)
            VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
        camera_->ServeDeviceInfo();
        // Channel 0 is the one whose size the tests expect as the coordinate space and as the
        // limit of the corner edits.
        camera_->ServeChannels({{"0", 2560, 1920, "H.264"}, {"1", 640, 480, "MJPEG"}});
        RouteResolutions();
        // The item is made last because it needs the address of the running camera.
        item_ = std::make_unique<CCameraItem>(DiscoveredCamera{camera_->address(), "dev", "QV-100"});
    }

    varkel::test::SimCamera& Sim() { return camera_->Sim(); }
    // Apart from SetUp so that a test that clears the routes can put this reply back. Leaving it
    // out is how a test gets a dialog that does not know the picture size.
    void RouteResolutions()
    {
        Sim().Route("GET", kResolutions, varkel::test::Reply::Text("0;2560x1920\n1;640x480\n"));
    }
    CCameraItem* Item() { return item_.get(); }

    // The detector with these fields and regions with these ids; the
    // detector lists them all.
    void ServeMotion(const std::vector<int>& ids, const std::string& detector = Detector())
    {
        // The same region text goes to four places: its own document, the region list, and the
        // detector's document both alone and inside the detector list. Whichever the dialog reads,
        // it finds the same values.
        std::string list;
        for (int id : ids) {
            const std::string region = "<MotionDetectionRegion><id>" + std::to_string(id) +
                                       "</id><enabled>true</enabled><maskEnabled>false</maskEnabled>"
                                       "<sensitivityLevel>50</sensitivityLevel><detectionThreshold>10"
                                       "</detectionThreshold>" +
                                       RegionCorners(id) + "</MotionDetectionRegion>";
            // Stored under the id and not under the place in the list. With ids 0, 1, 3, 4 there
            // is thus nothing at ".../regions/2", which the drag test depends on.
            Sim().Store(kMotionRegions + "/" + std::to_string(id), region);
            list += region;
        }
        Sim().Store(kMotionRegions, "<MotionDetectionRegionList>" + list + "</MotionDetectionRegionList>");
        const std::string motion = "<MotionDetection>" + detector + "<MotionDetectionRegionList>" + list +
                                   "</MotionDetectionRegionList></MotionDetection>";
        Sim().Store(kMotion, "<MotionDetectionList>" + motion + "</MotionDetectionList>");
        Sim().Store(kMotion + "/1", motion);
    }

    // The privacy mask with its switch on and regions with these ids; the
    // switch and the aspect ratio cannot be read when asked.
    void ServeMask(const std::vector<int>& ids, bool withSwitch = true, bool withAspectRatio = true)
    {
        const std::string channel = "<VideoInputChannel><id>1</id><inputPort>p</inputPort></VideoInputChannel>";
        Sim().Store(kInputs, "<VideoInputChannelList>" + channel + "</VideoInputChannelList>");
        Sim().Store(kInputs + "/1", channel);
        Sim().Store(kMask, "<PrivacyMask><enabled>true</enabled></PrivacyMask>");
        Sim().Store(kAspectRatio, "<aspectRatioControl><method>squeezing</method></aspectRatioControl>");
        // Set as a route for GET after the document was stored, so a test can make one of the two
        // reads fail while the regions are still served.
        const auto missing = varkel::test::Reply::Text("Not Found\n", 404);
        if (!withSwitch)
            Sim().Route("GET", kMask, missing);
        if (!withAspectRatio)
            Sim().Route("GET", kAspectRatio, missing);
        std::string list;
        for (int id : ids) {
            const std::string region = "<PrivacyMaskRegion><id>" + std::to_string(id) +
                                       "</id><enabled>true</enabled>" + RegionCorners(id) + "</PrivacyMaskRegion>";
            // As with motion, the document's address uses the id, so a gap in the ids is a gap in
            // the addresses.
            Sim().Store(kMask + "/regions/" + std::to_string(id), region);
            list += region;
        }
        Sim().Store(kMask + "/regions", "<PrivacyMaskRegionList>" + list + "</PrivacyMaskRegionList>");
    }

    std::vector<RecordedRequest> Writes()
    {
        std::vector<RecordedRequest> out;
        // Reads are left out because the tests count changes to the camera, while the dialogs may
        // read as they like. PUT and DELETE stay in the order they were logged.
        for (RecordedRequest& r : Sim().Requests())
            if (r.method != "GET")
                out.push_back(std::move(r));
        return out;
    }
    static std::string Line(const RecordedRequest& r) { return r.method + " " + r.target; }

    // The dialogs name each control by its number in decimal, and findChild needs both that name
    // and the type to match. In both dialogs 1074 is the region list, 1088 to 1091 are left, top,
    // right and bottom, 1 is Modify, 1073 modifies the region and 1083 deletes it. The QWidget
    // default serves checks of the enabled state, where the kind of control does not matter.
    template <typename Widget = QWidget>
    static Widget* Find(QWidget& dialog, int id)
    {
        auto* widget = dialog.findChild<Widget*>(QString::number(id));
        // Reports the number before the null goes back to the caller, so the log tells which
        // control was missing.
        EXPECT_NE(widget, nullptr) << "control " << id;
        return widget;
    }
    static QString Text(QWidget& dialog, int id) { return Find<QLineEdit>(dialog, id)->text(); }
    // setText sends textChanged but neither textEdited nor editingFinished, so the limits and the
    // preview have to follow the text without waiting for the user to leave the edit.
    static void Type(QWidget& dialog, int id, const QString& text) { Find<QLineEdit>(dialog, id)->setText(text); }
    static QStringList Entries(QWidget& dialog)
    {
        // Entries come in list order, not sorted by id, so a test can see where a new region was
        // put.
        auto* list = Find<QComboBox>(dialog, 1074);
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out.append(list->itemText(i));
        return out;
    }
    // Chooses a region as the user does.
    static void Choose(QWidget& dialog, int index)
    {
        auto* list = Find<QComboBox>(dialog, 1074);
        list->setCurrentIndex(index);
        // setCurrentIndex does not send `activated`, which Qt keeps for a choice made by the user,
        // so the signal is sent by hand.
        emit list->activated(index);
    }

    // Runs `action` answering every box with `answer`; the boxes' texts.
    template <typename Action>
    static QStringList Boxes(QMessageBox::StandardButton answer, Action&& action)
    {
        // Has to exist before the action and outlive it: a modal box blocks inside the action
        // until something answers it.
        MessageBoxAnswerer answerer(answer, true);
        action();
        QStringList texts;
        for (const QString& box : answerer.Boxes())
            texts.append(box.section(QStringLiteral(": "), 1));
        return texts;
    }
    static QStringList Press(QWidget& dialog, int id)
    {
        // An empty result means the click raised no box. Clicking a disabled button does nothing
        // in Qt, so it also gives an empty result.
        return Boxes(QMessageBox::Ok, [&] { Find<QAbstractButton>(dialog, id)->click(); });
    }
    // The preview's message for a drag from (left, top) to (right, bottom),
    // handled as the posted message is.
    static QStringList Drag(CRegionDialog& dialog, int left, int top, int right, int bottom,
                            QMessageBox::StandardButton answer = QMessageBox::Ok)
    {
        return Boxes(answer, [&] {
            // Each point is packed with y in the upper 16 bits and x in the lower: (100, 200)
            // becomes 200 * 65536 + 100 = 13107300. Coordinates must lie in 0 to 65535, or x would
            // spill into y.
            emit dialog.Preview()->previewSelection(static_cast<quint32>((top << 16) | left),
                                                    static_cast<quint32>((bottom << 16) | right));
            // The selection is handled from the event queue, so the events must run here, while
            // the answerer is still there for the question that follows.
            QCoreApplication::processEvents();
        });
    }

private:
    // Declared before item_, so it is destroyed after it and the camera outlives the item that
    // holds its address.
    std::unique_ptr<LoopbackCamera> camera_;
    std::unique_ptr<CCameraItem> item_;
};

// --- Motion detection ------------------------------------------------------

TEST_F(RegionDialogs, MotionLoadsTheDetectorRegionsAndPreview)
{
    ServeMotion({0, 1});
    // The 0 and 1 given here are the method and the decode format, and are expected unchanged on
    // the preview below.
    CMotionDetectionDlg dialog(Item(), 0, 1);
    ASSERT_TRUE(dialog.Loaded());
    EXPECT_EQ(dialog.windowTitle(), "Motion Detection");
    EXPECT_EQ(Find<QComboBox>(dialog, 1059)->currentText(), "1");
    EXPECT_TRUE(Find<QCheckBox>(dialog, 1060)->isChecked());
    // Of the detector's edits, 1061 is the sampling interval, 1062 and 1063 the start and end
    // trigger times, 1065 and 1066 the smallest and largest object size. 1069 and 1070 hold the
    // grid's rows and columns, 1071 and 1072 the ROI minimums.
    EXPECT_EQ(Text(dialog, 1061), "5");
    EXPECT_EQ(Text(dialog, 1063), "200");
    EXPECT_EQ(Find<QComboBox>(dialog, 1064)->currentText(), "up-down");
    EXPECT_EQ(Text(dialog, 1066), "900");
    EXPECT_TRUE(Find<QRadioButton>(dialog, 1068)->isChecked());
    EXPECT_FALSE(Find(dialog, 1069)->isEnabled()) << "ROI: no grid";
    EXPECT_TRUE(Find(dialog, 1071)->isEnabled());
    EXPECT_EQ(Find<QLabel>(dialog, 1084)->text(), "2560 x 1920");
    EXPECT_EQ(Entries(dialog), (QStringList{"0", "1"}));
    EXPECT_EQ(Text(dialog, 1077), "50");
    // Right and bottom of region 0, the first in the list, which is chosen when the dialog loads.
    EXPECT_EQ(Text(dialog, 1090), "100");
    EXPECT_EQ(Text(dialog, 1091), "50");

    CPreviewStatic* preview = dialog.Preview();
    EXPECT_NE(preview->url, "");
    EXPECT_EQ(preview->method, 0);
    EXPECT_EQ(preview->decodeFormat, 1);
    const PreviewOverlay shown = preview->Published();
    EXPECT_EQ(shown.spaceWidth, 2560u);
    EXPECT_EQ(shown.spaceHeight, 1920u);
    // 1 stands for ROI here and 0 for grid, as the test that clicks the grid button shows.
    EXPECT_EQ(shown.regionType, 1);
    EXPECT_TRUE(shown.listShown);
    EXPECT_EQ(shown.regions, (std::vector<PreviewOverlay::Rect>{RectOf(0), RectOf(1)}));
    EXPECT_EQ(shown.current, 0);
    // `edited` is what the corner edits hold and `regions` what was read from the camera; the two
    // agree until something is typed.
    EXPECT_EQ(shown.edited, RectOf(0));
}

TEST_F(RegionDialogs, BothOpenAtANaturalSizeThatFitsA1366x768Screen)
{
    ServeMotion({0, 1});
    ServeMask({0});
    CMotionDetectionDlg motion(Item(), 0, 1);
    ASSERT_TRUE(motion.Loaded());
    CPrivacyMaskInfoDlg mask(Item(), 0, 1);
    // A 1366x768 screen less a window manager's frame and title bar.
    for (const QDialog* dialog : {static_cast<QDialog*>(&motion), static_cast<QDialog*>(&mask)}) {
        // The limits come to 1350 by 708. sizeHint is asked instead of size, so the dialogs need
        // not be shown.
        EXPECT_LE(dialog->sizeHint().width(), 1366 - 16) << dialog->windowTitle().toStdString();
        EXPECT_LE(dialog->sizeHint().height(), 740 - 32) << dialog->windowTitle().toStdString();
    }
}

// Every number and size edit, filled with its kind's longest value, shows it
// whole in the dialog laid out at its natural size.
TEST_F(RegionDialogs, EveryValueShowsWholeAtItsLongest)
{
    using namespace varkel::programtest;
    ServeMotion({0, 1});
    ServeMask({0});
    CMotionDetectionDlg motion(Item(), 0, 1);
    ASSERT_TRUE(motion.Loaded());
    CPrivacyMaskInfoDlg mask(Item(), 0, 1);
    // Corners of the largest picture served (2560 x 1920); the edits hold no
    // more. The detector and region ids the camera gives go into the combos.
    const std::vector<Filled> corners = {{1088, "2560"}, {1089, "1920"}, {1090, "2560"}, {1091, "1920"}};
    // 1077 and 1078 are the region's sensitivity and threshold; the others up to 1072 belong to
    // the detector.
    std::vector<Filled> detector = {{1061, kNumber}, {1062, kNumber}, {1063, kNumber}, {1065, kNumber},
                                    {1066, kNumber}, {1069, kSize},   {1070, kSize},   {1071, kSize},
                                    {1072, kSize},   {1077, "100"},   {1078, "100"}};
    // The motion dialog has the corner edits as well, so they join its list, while the mask dialog
    // is checked with the corners alone.
    detector.insert(detector.end(), corners.begin(), corners.end());
    const std::vector<std::pair<QDialog*, Longest>> dialogs = {
        {&motion, {detector, {}, {{1059, kNumber}, {1074, kNumber}}}},
        {&mask, {corners, {}, {{1074, kNumber}}}},
    };
    for (const auto& [dialog, longest] : dialogs) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        // Compared with an empty list rather than by its size, so a failure prints the faults
        // themselves.
        EXPECT_EQ(LongestValueFaults(dialog, longest), std::vector<std::string>{});
    }
}

TEST_F(RegionDialogs, MotionOfAnUnreadableDetectorClosesSilently)
{
    // ServeMotion was not called, so the camera has no detector to give.
    CMotionDetectionDlg dialog(Item(), 1, 0);
    EXPECT_FALSE(dialog.Loaded());
    // exec runs inside Boxes so that an unexpected box would be answered and listed instead of
    // blocking the test.
    EXPECT_EQ(Boxes(QMessageBox::Ok, [&] { EXPECT_EQ(dialog.exec(), int(QDialog::Rejected)); }), QStringList());
    EXPECT_EQ(dialog.Preview()->url, "");
}

TEST_F(RegionDialogs, MotionDragTakesTheSmallestFreeId)
{
    struct Case {
        std::vector<int> ids;
        QStringList listed;
        QStringList boxes;
        std::string write;   // "" for none
    };
    // The camera's regions are read by their place: with four, id 4 is not
    // listed, and 2 is the free one.
    const std::vector<Case> cases = {
        {{0, 1, 3, 4}, {"0", "1", "3"}, {"Insert region?"}, "PUT " + kMotionRegions + "/2"},
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
         {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
         {"Insert region?", "Could not insert region (full)"},
         ""},
    };
    for (const Case& c : cases) {
        // For ids 0, 1, 3, 4 the dialog counts four regions and asks for places 0 to 3. Place 2
        // has no document and id 4 is not asked for, so 0, 1 and 3 are listed and 2 is the
        // smallest id not in use. With ids 0 to 9 all ten are taken.
        ServeMotion(c.ids);
        CMotionDetectionDlg dialog(Item(), 1, 0);
        ASSERT_EQ(Entries(dialog), c.listed);
        // Drops the reads made while the dialog was constructed, so what follows is due to the
        // drag.
        Sim().ClearRequests();
        // The question comes first even when the list is full; the refusal is told after it was
        // answered with OK.
        EXPECT_EQ(Drag(dialog, 100, 200, 400, 500), c.boxes);
        const auto writes = Writes();
        if (c.write.empty()) {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(Entries(dialog), c.listed);
            continue;
        }
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(Line(writes[0]), c.write);
        // The new region is enabled and unmasked, and carries the same sensitivity and threshold
        // as the listed ones; its corners are those of the drag.
        EXPECT_TRUE(Holds(writes[0].body, "<id>2</id><enabled>true</enabled><maskEnabled>false</maskEnabled>"
                                          "<sensitivityLevel>50</sensitivityLevel><detectionThreshold>10"
                                          "</detectionThreshold>" + Corners(100, 200, 400, 500)))
            << writes[0].body;
        EXPECT_EQ(Entries(dialog), c.listed + QStringList{"2"});
        // The new region goes to the end and is chosen: the list is now 0, 1, 3, 2, so index 3 is
        // its place and not its id.
        EXPECT_EQ(Find<QComboBox>(dialog, 1074)->currentIndex(), 3);
        EXPECT_EQ(Text(dialog, 1088), "100");
        EXPECT_EQ(Text(dialog, 1091), "500");
        EXPECT_EQ(dialog.Preview()->Published().regions.back(), (PreviewOverlay::Rect{100, 200, 400, 500}));
    }
}

TEST_F(RegionDialogs, MotionRefusesASmallRegionInRoiModeOnly)
{
    ServeMotion({0});
    CMotionDetectionDlg dialog(Item(), 1, 0);
    // In each refused drag one side is too short and the other is 200, so both checks are seen on
    // their own. A side is the plain difference of its edges: 163 - 100 = 63.
    Sim().ClearRequests();
    // 63 units wide with a minimum of 64.
    EXPECT_EQ(Drag(dialog, 100, 100, 163, 300),
              (QStringList{"Insert region?", "Could not insert region info (min Hor/Vert resolution)"}));
    // 47 units high with a minimum of 48.
    EXPECT_EQ(Drag(dialog, 100, 100, 300, 147),
              (QStringList{"Insert region?", "Could not insert region info (min Hor/Vert resolution)"}));
    EXPECT_TRUE(Writes().empty());

    Find<QRadioButton>(dialog, 1067)->click();
    EXPECT_EQ(dialog.Preview()->Published().regionType, 0);
    // One unit by one unit is taken in grid mode, although the detector still holds its ROI
    // minimums.
    EXPECT_EQ(Drag(dialog, 1, 2, 2, 3), QStringList{"Insert region?"});
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Line(writes[0]), "PUT " + kMotionRegions + "/1");
    EXPECT_TRUE(Holds(writes[0].body, Corners(1, 2, 2, 3))) << writes[0].body;
}

TEST_F(RegionDialogs, MotionInsertAnsweredCancelSendsNothing)
{
    ServeMotion({0});
    CMotionDetectionDlg dialog(Item(), 1, 0);
    Sim().ClearRequests();
    EXPECT_EQ(Drag(dialog, 100, 100, 400, 400, QMessageBox::Cancel), QStringList{"Insert region?"});
    // Looks at all requests, not just the writes: a cancelled insert does not even read the camera
    // again.
    EXPECT_TRUE(Sim().Requests().empty());
    EXPECT_EQ(Entries(dialog), QStringList{"0"});
}

TEST_F(RegionDialogs, MotionEditsKeepTheirLimits)
{
    ServeMotion({0});
    CMotionDetectionDlg dialog(Item(), 1, 0);
    struct Case {
        int id;
        QString typed;
        QString shown;
    };
    // The cases run on one dialog and their results add up. 1088 ends at 0, 1089 at 1920, 1090 at
    // 2560 and 1091 at -40, while the rows end at 12 and the columns at 1. The corners are cut at
    // the picture's size but not at zero below, and the grid edits do not go under 1.
    const std::vector<Case> cases = {
        {1088, "5000", "2560"}, {1088, "", "0"},     {1089, "3000", "1920"}, {1090, "2560", "2560"},
        {1091, "-40", "-40"},   {1069, "0", "1"},    {1070, "", "1"},        {1069, "12", "12"},
    };
    for (const Case& c : cases) {
        Type(dialog, c.id, c.typed);
        EXPECT_EQ(Text(dialog, c.id), c.shown) << c.id << " " << c.typed.toStdString();
    }
    // The preview draws what the edits hold, before anything is sent.
    const PreviewOverlay shown = dialog.Preview()->Published();
    EXPECT_EQ(shown.edited, (PreviewOverlay::Rect{0, 1920, 2560, -40}));
    EXPECT_EQ(shown.rows, 12);
    EXPECT_EQ(shown.columns, 1);
    EXPECT_EQ(shown.regions, std::vector<PreviewOverlay::Rect>{RectOf(0)}) << "the record is unchanged";
}

// The detector's and the region's numbers are read as the class library
// reads an integer: a letter after the digits, no digits and a number
// beyond the field are refused with its prompt, and nothing is sent.
TEST_F(RegionDialogs, MotionNumbersTypedAsUsersTypeArePromptedAndNothingIsSent)
{
    ServeMotion({0});
    CMotionDetectionDlg dialog(Item(), 1, 0);
    // Shown so that the checks below can tell a dialog that stayed open from one that closed.
    dialog.show();
    struct Case {
        int id;
        const char* typed;
        int button;
        const char* prompt;
    };
    // The region's two numbers have 16 bits, and 32768 and -32769 are the first values outside.
    // Text that is no integer gets the general prompt there too, and so does a detector number
    // past 32 bits, such as 2147483648.
    const char* const level = "Enter an integer between -32768 and 32767.";
    const Case cases[] = {
        {1061, "587x", 1, "Enter an integer."},
        {1061, "nan", 1, "Enter an integer."},
        {1062, "2147483648", 1, "Enter an integer."},
        {1066, "99999999999999999999", 1, "Enter an integer."},
        {1071, "64 px", 1, "Enter an integer."},
        {1077, "32768", 1073, level},
        {1078, "-32769", 1073, level},
        {1077, "nan", 1073, "Enter an integer."},
        {1078, "10x", 1073, "Enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        const QString before = Text(dialog, c.id);
        Type(dialog, c.id, QString::fromUtf8(c.typed));
        Sim().ClearRequests();
        EXPECT_EQ(Press(dialog, c.button), QStringList{c.prompt});
        EXPECT_TRUE(Writes().empty());
        EXPECT_TRUE(dialog.isVisible());
        // The cursor goes back to the edit that was refused, so the user can correct it at once.
        EXPECT_EQ(dialog.focusWidget(), Find(dialog, c.id));
        // Puts the good value back; otherwise the next case could be stopped by this edit instead
        // of its own.
        Type(dialog, c.id, before);
    }
    // In range, with blanks around it: taken.
    Type(dialog, 1061, QStringLiteral(" 7 "));
    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1), QStringList());
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(Holds(writes[0].body, "<samplingInterval>7</samplingInterval>")) << writes[0].body;
}

TEST_F(RegionDialogs, MotionEnableRestoresTheCameraValuesAndModifyWritesThem)
{
    ServeMotion({0});
    CMotionDetectionDlg dialog(Item(), 1, 0);
    // Neither of these two values is to survive: switching the detector off brings back what the
    // camera reported, 5 and 900.
    Type(dialog, 1061, "7");
    Type(dialog, 1066, "1234");
    auto* enable = Find<QCheckBox>(dialog, 1060);
    enable->click();
    EXPECT_FALSE(enable->isChecked());
    EXPECT_EQ(Text(dialog, 1061), "5");
    EXPECT_EQ(Text(dialog, 1066), "900");
    // Every setting of the detector is locked while it is switched off, including the type buttons
    // and the sizes of both types.
    for (int id : {1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071, 1072})
        EXPECT_FALSE(Find(dialog, id)->isEnabled()) << id;
    enable->click();
    EXPECT_TRUE(Find(dialog, 1061)->isEnabled());

    Type(dialog, 1062, "150");
    // The fourth entry, which is sent as down-up.
    Find<QComboBox>(dialog, 1064)->setCurrentIndex(3);
    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1), QStringList());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Line(writes[0]), "PUT " + kMotion + "/1");
    // Two settings were changed, yet the detector is written whole: the restored 5 and 900 and the
    // untouched grid and ROI sizes are in the same single PUT.
    for (const char* part : {"<enabled>true</enabled>", "<samplingInterval>5</samplingInterval>",
                             "<startTriggerTime>150</startTriggerTime>",
                             "<directionSensitivity>down-up</directionSensitivity>", "<regionType>roi</regionType>",
                             "<maxObjectSize>900</maxObjectSize>", "<rowGranularity>8</rowGranularity>",
                             "<minHorizontalResolution>64</minHorizontalResolution>"})
        EXPECT_TRUE(Holds(writes[0].body, part)) << part << "\n" << writes[0].body;
}

TEST_F(RegionDialogs, MotionRegionTypeIsSentWhenTheCameraReportedNone)
{
    // Two elements are left out to show two different treatments: the type is sent once it is
    // chosen, while the object size stays absent and its edit is locked.
    ServeMotion({0}, Detector({{"regionType", ""}, {"minObjectSize", ""}}));
    CMotionDetectionDlg dialog(Item(), 1, 0);
    EXPECT_TRUE(Find<QRadioButton>(dialog, 1068)->isChecked()) << "ROI until chosen";
    EXPECT_FALSE(Find(dialog, 1065)->isEnabled()) << "not reported";
    Find<QRadioButton>(dialog, 1067)->click();
    // Choosing the grid swaps the locks: its sizes open and the ROI minimums close.
    EXPECT_TRUE(Find(dialog, 1069)->isEnabled());
    EXPECT_FALSE(Find(dialog, 1071)->isEnabled());
    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1), QStringList());
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_TRUE(Holds(writes[0].body, "<regionType>grid</regionType>")) << writes[0].body;
    EXPECT_FALSE(Holds(writes[0].body, "minObjectSize")) << writes[0].body;
}

TEST_F(RegionDialogs, MotionRefusedModifyStaysOpen)
{
    ServeMotion({0});
    CMotionDetectionDlg dialog(Item(), 1, 0);
    dialog.show();
    // From here on the camera answers writes with this status, which both Modify buttons must take
    // as a refusal.
    Sim().SetPutStatus(4);
    EXPECT_EQ(Press(dialog, 1), QStringList{"Could not modify motion info"});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Press(dialog, 1073), QStringList{"Could not modify region info"});
}

TEST_F(RegionDialogs, MotionRegionsAreModifiedAndDeletedAndThePreviewFollows)
{
    ServeMotion({0, 1});
    CMotionDetectionDlg dialog(Item(), 1, 0);
    dialog.show();
    Choose(dialog, 1);
    EXPECT_EQ(Text(dialog, 1088), "10");
    EXPECT_EQ(dialog.Preview()->Published().current, 1);
    EXPECT_EQ(dialog.Preview()->Published().edited, RectOf(1));

    // While the list is dropped down no region is current.
    auto* list = Find<QComboBox>(dialog, 1074);
    list->showPopup();
    // -1 means that no region is marked. Closing the list marks the chosen one again, although no
    // new choice was made.
    EXPECT_EQ(dialog.Preview()->Published().current, -1);
    list->hidePopup();
    EXPECT_EQ(dialog.Preview()->Published().current, 1);

    Type(dialog, 1088, "30");
    Type(dialog, 1078, "77");
    Find<QCheckBox>(dialog, 1076)->setChecked(true);
    // The overlay's `edited` follows the typing, but the list of regions changes when the camera
    // has taken the write.
    EXPECT_EQ(dialog.Preview()->Published().regions[1], RectOf(1)) << "not yet written";
    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1073), QStringList());
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Line(writes[0]), "PUT " + kMotionRegions + "/1");
    // The left edge alone was typed, so region 1 goes from (10, 20)-(110, 70) to (30, 20)-(110,
    // 70). The other three corner values are sent along from their edits.
    EXPECT_TRUE(Holds(writes[0].body, "<maskEnabled>true</maskEnabled><sensitivityLevel>50</sensitivityLevel>"
                                      "<detectionThreshold>77</detectionThreshold>" + Corners(30, 20, 110, 70)))
        << writes[0].body;
    EXPECT_EQ(dialog.Preview()->Published().regions[1], (PreviewOverlay::Rect{30, 20, 110, 70}));

    // Unchecking the region's Enable locks its values.
    Find<QCheckBox>(dialog, 1075)->click();
    // The lock covers the mask switch, both numbers and the corners. Deleting still works, as the
    // next step shows.
    for (int id : {1076, 1077, 1078, 1088, 1089, 1090, 1091})
        EXPECT_FALSE(Find(dialog, id)->isEnabled()) << id;

    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1083), QStringList());
    writes = Writes();
    // The unchecked Enable was not written on its own; the one change the camera sees is the
    // DELETE.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Line(writes[0]), "DELETE " + kMotionRegions + "/1");
    EXPECT_EQ(Entries(dialog), QStringList{"0"});
    // With region 1 gone the dialog falls back to region 0, whose left edge is 0, and the preview
    // follows.
    EXPECT_EQ(Text(dialog, 1088), "0");
    const PreviewOverlay shown = dialog.Preview()->Published();
    EXPECT_EQ(shown.regions, std::vector<PreviewOverlay::Rect>{RectOf(0)});
    EXPECT_EQ(shown.current, 0);
}

// --- Privacy mask ------------------------------------------------------------

TEST_F(RegionDialogs, PrivacyMaskLoadsTheSwitchRegionsAndPreviewAndWritesTheSwitch)
{
    ServeMask({0, 1});
    CPrivacyMaskInfoDlg dialog(Item(), 1, 0);
    EXPECT_EQ(dialog.windowTitle(), "Privacy Mask Info.");
    EXPECT_TRUE(Find<QCheckBox>(dialog, 1086)->isChecked());
    EXPECT_EQ(Find<QLabel>(dialog, 1084)->text(), "2560 x 1920");
    EXPECT_EQ(Entries(dialog), (QStringList{"0", "1"}));
    EXPECT_EQ(Text(dialog, 1090), "100");
    EXPECT_NE(dialog.Preview()->url, "");
    const PreviewOverlay shown = dialog.Preview()->Published();
    // The mask has no region type to choose, and its preview gets the same value as ROI in the
    // motion dialog.
    EXPECT_EQ(shown.regionType, 1);
    EXPECT_EQ(shown.spaceWidth, 2560u);
    EXPECT_EQ(shown.regions, (std::vector<PreviewOverlay::Rect>{RectOf(0), RectOf(1)}));
    EXPECT_EQ(shown.current, 0);

    Type(dialog, 1090, "3000");
    EXPECT_EQ(Text(dialog, 1090), "2560");
    // The right edge is drawn at the limit of 2560, not at the 3000 that was typed.
    EXPECT_EQ(dialog.Preview()->Published().edited, (PreviewOverlay::Rect{0, 0, 2560, 50}));

    Find<QCheckBox>(dialog, 1086)->setChecked(false);
    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1), QStringList());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    const auto writes = Writes();
    // The changed right edge is not sent with the switch: this button writes the mask's own
    // document, and a region needs button 1073.
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Line(writes[0]), "PUT " + kMask);
    EXPECT_TRUE(Holds(writes[0].body, "<enabled>false</enabled>")) << writes[0].body;
}

TEST_F(RegionDialogs, PrivacyMaskThatCannotBeReadIsNeverWritten)
{
    struct Case {
        bool withSwitch;
        bool withAspectRatio;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.withSwitch ? "no aspect ratio" : "no switch");
        // Removes the 404 of the round before, which would otherwise make both reads fail in the
        // second case. The resolutions go with it and are put back.
        Sim().ClearRoutes();
        RouteResolutions();
        ServeMask({0, 1}, c.withSwitch, c.withAspectRatio);
        CPrivacyMaskInfoDlg dialog(Item(), 1, 0);
        // The regions themselves could be read, yet none is listed: both the switch and the aspect
        // ratio have to be known first.
        EXPECT_EQ(Entries(dialog), QStringList());
        EXPECT_EQ(dialog.Preview()->url, "") << "no preview";
        EXPECT_TRUE(dialog.Preview()->Published().regions.empty());
        EXPECT_EQ(Find<QLabel>(dialog, 1084)->text(), "2560 x 1920") << "the template text";
        dialog.show();
        Sim().ClearRequests();
        EXPECT_EQ(Press(dialog, 1), QStringList{"Could not modify privacy mask info"});
        // The refusal comes from the dialog itself; the camera is not asked anything.
        EXPECT_TRUE(Sim().Requests().empty());
        EXPECT_TRUE(dialog.isVisible());
    }
}

TEST_F(RegionDialogs, PrivacyMaskDragOffersAnySizeUnderTheSmallestFreeId)
{
    // Read by place: with three regions, id 3 is not listed, and 1 is free.
    ServeMask({0, 2, 3});
    CPrivacyMaskInfoDlg dialog(Item(), 1, 0);
    ASSERT_EQ(Entries(dialog), (QStringList{"0", "2"}));
    Sim().ClearRequests();
    // One unit by one unit goes through, since the mask has no minimum size.
    EXPECT_EQ(Drag(dialog, 640, 480, 641, 481), QStringList{"Insert region?"});
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Line(writes[0]), "PUT " + kMask + "/regions/1");
    EXPECT_TRUE(Holds(writes[0].body, "<id>1</id><enabled>true</enabled>" + Corners(640, 480, 641, 481)))
        << writes[0].body;
    EXPECT_EQ(Entries(dialog), (QStringList{"0", "2", "1"}));
    const PreviewOverlay shown = dialog.Preview()->Published();
    // Place 2 in the list 0, 2, 1, not the id of the new region, which is 1.
    EXPECT_EQ(shown.current, 2);
    EXPECT_EQ(shown.edited, (PreviewOverlay::Rect{640, 480, 641, 481}));

    Sim().ClearRequests();
    EXPECT_EQ(Drag(dialog, 0, 0, 10, 10, QMessageBox::Cancel), QStringList{"Insert region?"});
    EXPECT_TRUE(Sim().Requests().empty());
}

TEST_F(RegionDialogs, PrivacyMaskDeletingTheLastRegionLeavesAnEmptyList)
{
    ServeMask({0});
    CPrivacyMaskInfoDlg dialog(Item(), 1, 0);
    Type(dialog, 1088, "5");
    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1073), QStringList());
    auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Line(writes[0]), "PUT " + kMask + "/regions/0");
    // Region 0 with its left edge moved from 0 to 5; the other edges keep the camera's values.
    EXPECT_TRUE(Holds(writes[0].body, Corners(5, 0, 100, 50))) << writes[0].body;

    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1083), QStringList());
    writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(Line(writes[0]), "DELETE " + kMask + "/regions/0");
    EXPECT_EQ(Entries(dialog), QStringList());
    EXPECT_EQ(Text(dialog, 1088), "5") << "the edits keep their values";
    EXPECT_EQ(Text(dialog, 1090), "100");
    const PreviewOverlay shown = dialog.Preview()->Published();
    EXPECT_TRUE(shown.regions.empty());
    // With no region left, -1 again says that none is current.
    EXPECT_EQ(shown.current, -1);

    // Nothing is left to delete or modify.
    Sim().ClearRequests();
    // Both buttons pass without a prompt and without a write, although the edits still hold the
    // deleted region's corners.
    EXPECT_EQ(Press(dialog, 1083), QStringList());
    EXPECT_EQ(Press(dialog, 1073), QStringList());
    EXPECT_TRUE(Writes().empty());
}

TEST_F(RegionDialogs, WithoutAKnownResolutionTheEditsAreNotBounded)
{
    // The resolutions are not put back here, so the dialog does not learn the size of the picture.
    Sim().ClearRoutes();
    ServeMask({0});
    CPrivacyMaskInfoDlg dialog(Item(), 1, 0);
    EXPECT_EQ(Find<QLabel>(dialog, 1084)->text(), "2560 x 1920") << "the template text";
    // Zero stands for an unknown size. It must not be used as a limit, or each corner typed would
    // be cut to 0.
    EXPECT_EQ(dialog.Preview()->Published().spaceWidth, 0u);
    Type(dialog, 1090, "3000");
    Type(dialog, 1091, "2000");
    EXPECT_EQ(Text(dialog, 1090), "3000");
    EXPECT_EQ(Text(dialog, 1091), "2000");
    Sim().ClearRequests();
    EXPECT_EQ(Press(dialog, 1073), QStringList());
    const auto writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    // 3000 and 2000 lie beyond 2560 x 1920 and are sent as typed.
    EXPECT_TRUE(Holds(writes[0].body, Corners(0, 0, 3000, 2000))) << writes[0].body;
}

// --- The camera list's Setup commands ----------------------------------------

TEST_F(RegionDialogs, SetupCommandsOpenTheRegionDialogsWithTheViewsStreamSettings)
{
    ServeMotion({0});
    ServeMask({0});
    CVarkelLiveViewerView live;
    // Protocol 0 and format 1 should come out as the "0 1" at the end of the noted text.
    live.SetProtocol(0);
    live.SetDecodeFormat(1);
    // Declared after the live view it is given, so it is destroyed first and does not outlast it.
    CCameraView view;
    // Runs a command; the dialog it opens is noted as "title method format"
    // and closed.
    const auto run = [&](int command) {
        // The dialog is modal, so the emit below does not return until it closes. The timer ticks
        // inside the dialog's own event loop, notes what is open and rejects it. When nothing
        // opens, the emit returns at once and the text stays empty.
        QString shown;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // The cast passes over a modal window of another kind and a tick that comes before the
            // dialog is up; the next tick looks again.
            if (auto* dialog = qobject_cast<CRegionDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->windowTitle() + " " + QString::number(dialog->Preview()->method) + " " +
                        QString::number(dialog->Preview()->decodeFormat);
                dialog->reject();
            }
        });
        timer.start();
        emit view.cameraDialogRequested(command, Item(), 0);
        return shown;
    };
    for (const auto& [command, title] : std::vector<std::pair<int, QString>>{
             {kCmdMotion, "Motion Detection"}, {kCmdPrivacyMask, "Privacy Mask Info."}}) {
        // Cleared in each round, because the round before left the live view set.
        view.SetLiveView(nullptr);
        EXPECT_EQ(run(command), QString()) << "without a view nothing opens";
        view.SetLiveView(&live);
        EXPECT_EQ(run(command), title + " 0 1");
    }
}
} // namespace

