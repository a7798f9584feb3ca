// Every Trellan dialog (and the custom trigger dialog in the variant Pallix
// shows), opened against the simulated camera, has a natural size that fits
// a 1366x768 screen with room for a window manager's frame, and shows every
// value whole at its longest.
#include "CAboutDlg.h"
#include "CCustomCtrlDlg.h"
#include "CCustomStrobeInfoDlg.h"
#include "CCustomTriggerInfoDlg.h"
#include "CDeviceInfoDlg.h"
#include "CDigitalIOInfoDlg.h"
#include "CDynamicDNSInfoDlg.h"
#include "CEventScheduleInfoDlg.h"
#include "CEventTriggerInfoDlg.h"
#include "CFeatureInfoDlg.h"
#include "CMotionInfoDlg.h"
#include "CNetworkIPAddrInfoDlg.h"
#include "CNetworkIPFilterInfoDlg.h"
#include "CNotifyMailingInfoDlg.h"
#include "COverlayTextInfoDlg.h"
#include "CPPPoEInfoDlg.h"
#include "CPrivacyMaskInfoDlg.h"
#include "CSNMPInfoDlg.h"
#include "CSerialPortInfoDlg.h"
#include "CStreamInfoDlg.h"
#include "CStreamROIInfoDlg.h"
#include "CStreamingDlg.h"
#include "CThermalCorrectionInfoDlg.h"
#include "CThermalCtrlInfoDlg.h"
#include "CThermalRegionInfoDlg.h"
#include "CThermalTempInfoDlg.h"
#include "CTimeInfoDlg.h"
#include "CUserInfoDlg.h"
#include "CWaitDlg.h"
#include "LongestValues.h"
#include "TrellanDialogs.h"
#include "TrellanSettingsFixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFont>
#include <QDialog>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A 1366x768 screen less a window manager's frame and title bar.
constexpr int kWidest = 1366 - 16;
// Comes to 708 pixels. It is compared with size hints, which do not count the window frame, so the
// frame's share is taken off here.
constexpr int kTallest = 740 - 32;

// A dialog to be opened later: the table of dialogs is built first, and each one is constructed
// when its turn comes.
struct Dialog {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> open;
};

// Serves dialogs that need no constructor arguments. D cannot be deduced and must be named by the
// caller; it has to derive from QDialog for the pointer to convert.
template <typename D>
Dialog Of(const char* name)
{
    return {name, [] { return std::make_unique<D>(); }};
}

using Trigger = varkel::programs::CCustomTriggerInfoDlg;
using namespace varkel::programtest;

// Holds the check that two tests share, once at the usual font and once at a larger one. The base
// fixture supplies the camera handle that some dialogs ask for through a callback.
class EveryDialog : public trellantest::TrellanDialog {
protected:
    void ExpectEveryValueWhole();
};

TEST_F(EveryDialog, OpensAtANaturalSizeThatFitsA1366x768Screen)
{
    // Declared before the dialogs because they are given its address; it has to outlive them. All
    // fields are zero.
    const ST_VARKEL_THERMAL_CTRL_INFO thermal{};
    std::vector<ProgramWindow> dialogs = TrellanDialogs([this] { return handle; }, &thermal);
    // The shared list is extended with this variant, so that both forms of the trigger dialog are
    // measured.
    dialogs.push_back({"Custom Trigger (sample)", [this] {
                           return std::make_unique<Trigger>(Trigger::Variant::TriggerImageSample,
                                                            [this] { return handle; });
                       }});
    for (const ProgramWindow& dialog : dialogs) {
        // Owned by the loop body, so each dialog is destroyed before the next one opens.
        const std::unique_ptr<QWidget> opened = dialog.open();
        // The size the layout asks for, available without showing the window and independent of
        // the screen the test runs on.
        const QSize natural = opened->sizeHint();
        // EXPECT lets the loop go on, so one run names every dialog that is too large.
        EXPECT_LE(natural.width(), kWidest) << dialog.name << " is " << natural.width() << " wide";
        EXPECT_LE(natural.height(), kTallest) << dialog.name << " is " << natural.height() << " tall";
    }
}

// A user name of 32 characters, a text overlay's text, a channel name
// of 32 characters (what the cameras take), an event's description as its
// record holds it (29 characters), a host name as the camera stores it (19).
constexpr const char* kUserName = "operator.night-shift.gate3-south";
// 32 characters, with the spaces and punctuation counted.
constexpr const char* kOverlayText = "Gate 3 south - yard, lane 2 (IR)";
// Also 32 characters, mixing wide capitals and digits as a real channel name might.
constexpr const char* kChannelName = "Main stream 1920x1080 H.264 vbr1";
constexpr const char* kEventTree = "[99999] recordingfailure (gate 3 south, yard lane 2 i)";
// The 19 characters include the closing dot.
constexpr const char* kShortHost = "smtp.yard3.example.";

// Every value a dialog shows whole at its longest: each edit that holds an
// address, host name, e-mail address, port or size, each list column and
// each combo box (those the camera fills with its longest values too), in
// the dialog laid out at its natural size.
void EveryDialog::ExpectEveryValueWhole()
{
    // The thermal dialogs below receive a pointer to this, so it must live until the loop at the
    // end is done.
    const ST_VARKEL_THERMAL_CTRL_INFO thermal{};
    // The table takes c_str() pointers from this string. It is declared ahead of the table so that
    // they stay valid as long as the table exists.
    const std::string ipv6In30(kIPv6In30);
    // Returns a factory instead of a dialog. The variant is captured by value because the factory
    // is called long after this lambda has returned; the handle is fetched through the fixture
    // when the dialog asks.
    const auto trigger = [this](Trigger::Variant variant) {
        return [this, variant] { return std::make_unique<Trigger>(variant, [this] { return handle; }); };
    };
    // A Longest has three groups: edits as id and text, list cells as id, column and text, and
    // combo boxes as id and text. Both trigger variants share these cells but not their edits, as
    // the address sits in 1013 in one and 1000 in the other.
    const Longest triggerCells{{}, {{1122, 0, "999"}, {1122, 1, kNumber}, {1122, 2, "100"}, {1122, 3, "1000000"},
                                    {1122, 4, "65535"}}};
    // Control ids count only within their own dialog; 1014, for one, is a port in some and an
    // address in another. A column may be listed twice when either text could be the wider, as
    // 1282 column 3 is with an IPv4 and an IPv6 range. A dialog with empty groups is still opened
    // and passed to the check. A new edit, column or combo box that shows such values needs an
    // entry here.
    std::vector<std::pair<Dialog, Longest>> dialogs = {
        {Of<trellan::CAboutDlg>("About"), {}},
        {Of<CCustomCtrlDlg>("Custom Control"), {{}, {}, {{1033, "60"}}}},
        {Of<CCustomStrobeInfoDlg>("Custom Strobe"),
         {{},
          {{1202, 0, "999"}, {1202, 1, kNumber}, {1202, 2, "Off"}, {1202, 3, "High"}, {1202, 4, "TriggerAndLiveMode"},
           {1202, 5, kNumber}, {1202, 6, kNumber}}}},
        {{"Custom Trigger", trigger(Trigger::Variant::TestProgram)},
         {{{1013, kIPv4}, {1014, kPort}}, triggerCells.cells}},
        {{"Custom Trigger (sample)", trigger(Trigger::Variant::TriggerImageSample)},
         {{{1000, kIPv4}, {1014, kPort}}, triggerCells.cells}},
        {Of<CDeviceInfoDlg>("Device Info"), {}},
        {Of<CDigitalIOInfoDlg>("Digital IO"),
         {{},
          {{1107, 0, "99"}, {1107, 1, "disable"}, {1107, 2, "inactive"}, {1111, 0, "99"}, {1111, 1, "disable"},
           {1111, 2, "inactive"}, {1111, 3, kNumber}}}},
        {Of<CDynamicDNSInfoDlg>("Dynamic DNS"), {{{1125, kHost}, {1129, kPort}}}},
        {Of<CEventScheduleInfoDlg>("Event Schedule"), {}},
        {Of<CEventTriggerInfoDlg>("Event Trigger"), {{}, {{1223, 0, kEventTree}}}},
        {Of<CFeatureInfoDlg>("Feature"), {}},
        {Of<CMotionInfoDlg>("Motion"), {{}, {}, {{1515, kNumber}}}},
        {Of<CNetworkIPAddrInfoDlg>("Network Address"),
         {{{1013, kIPv4}, {1014, kIPv4}, {1015, kIPv4}, {1016, kIPv4}, {1165, kIPv4}, {1136, kIPv6}, {1131, "128"},
           {1138, kIPv6}, {1139, kIPv6}, {1066, kIPv6}, {1023, kIPv4}, {1137, kIPv6}, {1134, kPort}, {1135, "255"}},
          {},
          {{1124, kNumber}}}},
        {Of<CNetworkIPFilterInfoDlg>("IP Filter"),
         {{{1022, kIPv4}, {1332, kIPv6}, {1063, "128"}, {1018, kIPv4}, {1019, kIPv4}, {1064, kIPv6}, {1065, kIPv6}},
          {{1282, 0, "999"}, {1282, 1, kNumber}, {1282, 2, "allow"}, {1282, 3, kIPv4Range},
           {1282, 3, kIPv6In30Range}},
          {{1124, kNumber}}}},
        {Of<CNotifyMailingInfoDlg>("Notification Mailing"),
         {{{1375, kEmail}, {1376, kEmail}, {1366, kHost}, {1356, kIPv4}, {1136, kIPv6}, {1014, kPort}, {1383, kHost},
           {1384, kIPv4}, {1385, kIPv6}},
          {{1374, 0, "999"}, {1374, 1, kNumber}, {1374, 2, ipv6In30.c_str()}, {1374, 2, kShortHost},
           {1374, 3, ipv6In30.c_str()}}}},
        {Of<COverlayTextInfoDlg>("Overlay Text"), {{}, {{1019, 0, "999"}, {1019, 1, kNumber}, {1019, 2, kOverlayText}}}},
        {Of<CPPPoEInfoDlg>("PPPoE"), {}},
        {Of<CPrivacyMaskInfoDlg>("Privacy Mask"), {{}, {}, {{1522, kNumber}}}},
        {Of<CSNMPInfoDlg>("SNMP"), {{{1122, kIPv4}}}},
        {Of<CSerialPortInfoDlg>("Serial Port"), {}},
        {Of<CStreamInfoDlg>("Stream Info"),
         {{{1068, kPort}, {1069, kPort}, {1077, kPort}, {1067, kPort}, {1071, kPort}, {1084, kPort}, {1085, kPort},
           {1086, kIPv4}, {1087, "255"}, {1070, kPort}, {1075, kPort}, {1076, kPort}, {1089, kPort}, {1061, kSize},
           {1063, kSize}, {1052, kSize}, {1053, kSize}},
          {{1009, 0, "99"}, {1009, 1, "99"}, {1009, 2, kChannelName}, {1009, 3, "Disable"}, {1009, 4, "Disable"},
           {1009, 5, "99"}, {1009, 6, "MPEG4"}, {1009, 7, "9999 x 9999"}},
          {{1230, "9999 x 9999"}, {1254, "30.00"}}}},
        {Of<CStreamROIInfoDlg>("Stream ROI"), {}},
        {Of<trellan::CStreamingDlg>("Play Stream"), {}},
        {{"Thermal Correction", [&] { return std::make_unique<CThermalCorrectionInfoDlg>(&thermal); }}, {}},
        {Of<CThermalCtrlInfoDlg>("Thermal Control"), {}},
        {{"Thermal Region", [&] { return std::make_unique<CThermalRegionInfoDlg>(&thermal); }},
         {{{1162, kSize}, {1163, kSize}, {1167, kSize}, {1168, kSize}, {1164, "-20.5"}, {1166, "1800"}, {1172, "1800"}}}},
        {Of<CThermalTempInfoDlg>("Thermal Temperature"), {}},
        {Of<CTimeInfoDlg>("Time"),
         {{{1146, kPort}, {1147, kIPv4}, {1148, kIPv6}, {1149, kHost}},
          {{1143, 0, "999"}, {1143, 1, kNumber}, {1143, 2, kPort}, {1143, 3, kShortHost}, {1143, 3, kIPv4}}}},
        {Of<CUserInfoDlg>("User"), {{}, {{235, 0, "999"}, {235, 1, kNumber}, {235, 2, kUserName}}}},
        {Of<trellan::CWaitDlg>("Wait"), {}},
    };
    for (const auto& [dialog, longest] : dialogs) {
        // The faults are compared as plain strings, so the trace tells which dialog they belong
        // to.
        SCOPED_TRACE(dialog.name);
        const std::unique_ptr<QDialog> opened = dialog.open();
        // Comparing with an empty vector makes a failure print the whole list of faults, not just
        // their number.
        EXPECT_EQ(LongestValueFaults(opened.get(), longest), std::vector<std::string>{});
    }
}

TEST_F(EveryDialog, EveryValueShowsWholeAtItsLongest)
{
    ExpectEveryValueWhole();
}

// A user's larger font widens the columns and edits with it: no fixed width
// may then hold a list or an edit narrower than its values.
TEST_F(EveryDialog, EveryValueShowsWholeAtALargerFont)
{
    // Changes the application font for as long as the object lives. The change reaches all
    // widgets, so it has to be in place before the dialogs are constructed.
    struct Larger {
        // Member initialisers run before the constructor body, so this holds the font from before
        // the change.
        QFont usual = QApplication::font();
        Larger()
        {
            QFont larger = usual;
            // Half as large again: a 10 point font becomes 15 point.
            larger.setPointSizeF(usual.pointSizeF() * 1.5);
            QApplication::setFont(larger);
        }
        // Runs however the test ends, so later tests in the same process measure with the usual
        // font again.
        ~Larger() { QApplication::setFont(usual); }
    } larger;
    // The guard above is still alive during this call, so every dialog in the table is built with
    // the larger font.
    ExpectEveryValueWhole();
}

} // namespace
