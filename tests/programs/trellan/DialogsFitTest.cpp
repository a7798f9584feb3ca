// Every Trellan dialog (and the custom trigger dialog in the variant Pallix
// shows), opened against the simulated camera, has a natural
// size that fits a 1366x768 screen with room for a window manager's frame.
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
#include "TrellanSettingsFixture.h"

#include <QCoreApplication>
#include <QDialog>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A 1366x768 screen less a window manager's frame and title bar.
constexpr int kWidest = 1366 - 16;
constexpr int kTallest = 740 - 32;

struct Dialog {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> open;
};

template <typename D>
Dialog Of(const char* name)
{
    return {name, [] { return std::make_unique<D>(); }};
}

using Trigger = varkel::programs::CCustomTriggerInfoDlg;
using namespace varkel::programtest;

class EveryDialog : public trellantest::TrellanDialog {};

TEST_F(EveryDialog, OpensAtANaturalSizeThatFitsA1366x768Screen)
{
    const ST_VARKEL_THERMAL_CTRL_INFO thermal{};
    const Dialog dialogs[] = {
        Of<trellan::CAboutDlg>("About"),
        Of<CCustomCtrlDlg>("Custom Control"),
        Of<CCustomStrobeInfoDlg>("Custom Strobe"),
        {"Custom Trigger",
         [&] {
             return std::make_unique<Trigger>(Trigger::Variant::TestProgram,
                                                            [this] { return handle; });
         }},
        {"Custom Trigger (sample)",
         [&] {
             return std::make_unique<Trigger>(Trigger::Variant::TriggerImageSample,
                                                            [this] { return handle; });
         }},
        Of<CDeviceInfoDlg>("Device Info"),
        Of<CDigitalIOInfoDlg>("Digital IO"),
        Of<CDynamicDNSInfoDlg>("Dynamic DNS"),
        Of<CEventScheduleInfoDlg>("Event Schedule"),
        Of<CEventTriggerInfoDlg>("Event Trigger"),
        Of<CFeatureInfoDlg>("Feature"),
        Of<CMotionInfoDlg>("Motion"),
        Of<CNetworkIPAddrInfoDlg>("Network Address"),
        Of<CNetworkIPFilterInfoDlg>("IP Filter"),
        Of<CNotifyMailingInfoDlg>("Notification Mailing"),
        Of<COverlayTextInfoDlg>("Overlay Text"),
        Of<CPPPoEInfoDlg>("PPPoE"),
        Of<CPrivacyMaskInfoDlg>("Privacy Mask"),
        Of<CSNMPInfoDlg>("SNMP"),
        Of<CSerialPortInfoDlg>("Serial Port"),
        Of<CStreamInfoDlg>("Stream Info"),
        Of<CStreamROIInfoDlg>("Stream ROI"),
        Of<trellan::CStreamingDlg>("Play Stream"),
        {"Thermal Correction", [&] { return std::make_unique<CThermalCorrectionInfoDlg>(&thermal); }},
        Of<CThermalCtrlInfoDlg>("Thermal Control"),
        {"Thermal Region", [&] { return std::make_unique<CThermalRegionInfoDlg>(&thermal); }},
        Of<CThermalTempInfoDlg>("Thermal Temperature"),
        Of<CTimeInfoDlg>("Time"),
        Of<CUserInfoDlg>("User"),
        Of<trellan::CWaitDlg>("Wait"),
    };
    for (const Dialog& dialog : dialogs) {
        const std::unique_ptr<QDialog> opened = dialog.open();
        const QSize natural = opened->sizeHint();
        EXPECT_LE(natural.width(), kWidest) << dialog.name << " is " << natural.width() << " wide";
        EXPECT_LE(natural.height(), kTallest) << dialog.name << " is " << natural.height() << " tall";
    }
}

// Every edit that holds an address, host name, port or size, filled with its
// kind's longest value, shows it whole (its text and the cursor after it)
// in the dialog laid out at its natural size.
TEST_F(EveryDialog, EveryEditShowsItsLongestValueWhole)
{
    const ST_VARKEL_THERMAL_CTRL_INFO thermal{};
    const std::vector<std::pair<Dialog, std::vector<Filled>>> dialogs = {
        {{"Custom Trigger",
          [&] { return std::make_unique<Trigger>(Trigger::Variant::TestProgram, [this] { return handle; }); }},
         {{1013, kIPv4}, {1014, kPort}}},
        {{"Custom Trigger (sample)",
          [&] { return std::make_unique<Trigger>(Trigger::Variant::TriggerImageSample, [this] { return handle; }); }},
         {{1000, kIPv4}, {1014, kPort}}},
        {Of<CDynamicDNSInfoDlg>("Dynamic DNS"), {{1125, kHost}, {1129, kPort}}},
        {Of<CNetworkIPAddrInfoDlg>("Network Address"),
         {{1013, kIPv4}, {1014, kIPv4}, {1015, kIPv4}, {1016, kIPv4}, {1165, kIPv4}, {1136, kIPv6}, {1131, "128"},
          {1138, kIPv6}, {1139, kIPv6}, {1066, kIPv6}, {1023, kIPv4}, {1137, kIPv6}, {1134, kPort}, {1135, "255"}}},
        {Of<CNetworkIPFilterInfoDlg>("IP Filter"),
         {{1022, kIPv4}, {1332, kIPv6}, {1063, "128"}, {1018, kIPv4}, {1019, kIPv4}, {1064, kIPv6}, {1065, kIPv6}}},
        {Of<CNotifyMailingInfoDlg>("Notification Mailing"),
         {{1366, kHost}, {1356, kIPv4}, {1136, kIPv6}, {1014, kPort}, {1383, kHost}, {1384, kIPv4}, {1385, kIPv6}}},
        {Of<CSNMPInfoDlg>("SNMP"), {{1122, kIPv4}}},
        {Of<CStreamInfoDlg>("Stream Info"),
         {{1068, kPort}, {1069, kPort}, {1077, kPort}, {1067, kPort}, {1071, kPort}, {1084, kPort}, {1085, kPort},
          {1086, kIPv4}, {1087, "255"}, {1070, kPort}, {1075, kPort}, {1076, kPort}, {1089, kPort}, {1061, kSize},
          {1063, kSize}, {1052, kSize}, {1053, kSize}}},
        {{"Thermal Region", [&] { return std::make_unique<CThermalRegionInfoDlg>(&thermal); }},
         {{1162, kSize}, {1163, kSize}, {1167, kSize}, {1168, kSize}, {1164, "-20.5"}, {1166, "1800"}, {1172, "1800"}}},
        {Of<CTimeInfoDlg>("Time"), {{1146, kPort}, {1147, kIPv4}, {1148, kIPv6}, {1149, kHost}}},
    };
    for (const auto& [dialog, edits] : dialogs) {
        SCOPED_TRACE(dialog.name);
        const std::unique_ptr<QDialog> opened = dialog.open();
        opened->show();
        QCoreApplication::processEvents();
        for (const Filled& filled : edits)
            EXPECT_EQ(LongestValueFault(opened.get(), filled.id, filled.value), "");
    }
}

} // namespace
