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
#include "TrellanSettingsFixture.h"

#include <QDialog>

#include <functional>
#include <memory>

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

} // namespace
