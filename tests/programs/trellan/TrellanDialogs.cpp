/*
 * Builds the table of Trellan's dialogs as names paired with factories. Building it opens nothing:
 * a dialog is constructed, and starts its reads, only when its factory is called. Dialogs with a
 * default constructor go through one helper template, while the custom trigger and two thermal
 * dialogs have lambdas that carry the arguments they need.
 */
#include "TrellanDialogs.h"

#include "ProgramKit/CCustomTriggerInfoDlg.h"
#include "Trellan/CAboutDlg.h"
#include "Trellan/CCustomCtrlDlg.h"
#include "Trellan/CCustomStrobeInfoDlg.h"
#include "Trellan/CDeviceInfoDlg.h"
#include "Trellan/CDigitalIOInfoDlg.h"
#include "Trellan/CDynamicDNSInfoDlg.h"
#include "Trellan/CEventScheduleInfoDlg.h"
#include "Trellan/CEventTriggerInfoDlg.h"
#include "Trellan/CFeatureInfoDlg.h"
#include "Trellan/CMotionInfoDlg.h"
#include "Trellan/CNetworkIPAddrInfoDlg.h"
#include "Trellan/CNetworkIPFilterInfoDlg.h"
#include "Trellan/CNotifyMailingInfoDlg.h"
#include "Trellan/COverlayTextInfoDlg.h"
#include "Trellan/CPPPoEInfoDlg.h"
#include "Trellan/CPrivacyMaskInfoDlg.h"
#include "Trellan/CSNMPInfoDlg.h"
#include "Trellan/CSerialPortInfoDlg.h"
#include "Trellan/CStreamInfoDlg.h"
#include "Trellan/CStreamROIInfoDlg.h"
#include "Trellan/CStreamingDlg.h"
#include "Trellan/CThermalCorrectionInfoDlg.h"
#include "Trellan/CThermalCtrlInfoDlg.h"
#include "Trellan/CThermalRegionInfoDlg.h"
#include "Trellan/CThermalTempInfoDlg.h"
#include "Trellan/CTimeInfoDlg.h"
#include "Trellan/CUserInfoDlg.h"
#include "Trellan/CWaitDlg.h"

namespace varkel::programtest {
namespace {

// Fits only dialogs that can be constructed without arguments; one that needs a camera or thermal
// data gets its own lambda in the table.
template <typename Dialog>
ProgramWindow Of(const char* name)
{
    // The lambda captures nothing and makes a new dialog at each call, so one entry can be opened
    // repeatedly without state left from an earlier dialog.
    return {name, [] { return std::make_unique<Dialog>(); }};
}

} // namespace

// The factories copy the camera function but keep only the pointer to the thermal data. Whatever
// the function refers to must therefore also live until the last factory call.
std::vector<ProgramWindow> TrellanDialogs(const std::function<void*()>& camera,
                                          const ST_VARKEL_THERMAL_CTRL_INFO* thermal)
{
    using Trigger = varkel::programs::CCustomTriggerInfoDlg;
    // The leading :: on trellan matters: inside namespace varkel a plain trellan could resolve to
    // varkel::trellan, which also exists, instead of the global namespace that holds these
    // dialogs.
    return {
        Of<::trellan::CAboutDlg>("About"),
        Of<CCustomCtrlDlg>("Custom Control"),
        Of<CCustomStrobeInfoDlg>("Custom Strobe"),
        {"Custom Trigger", [camera] { return std::make_unique<Trigger>(Trigger::Variant::TestProgram, camera); }},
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
        Of<::trellan::CStreamingDlg>("Play Stream"),
        {"Thermal Correction", [thermal] { return std::make_unique<CThermalCorrectionInfoDlg>(thermal); }},
        Of<CThermalCtrlInfoDlg>("Thermal Control"),
        {"Thermal Region", [thermal] { return std::make_unique<CThermalRegionInfoDlg>(thermal); }},
        Of<CThermalTempInfoDlg>("Thermal Temperature"),
        Of<CTimeInfoDlg>("Time"),
        Of<CUserInfoDlg>("User"),
        Of<::trellan::CWaitDlg>("Wait"),
    };
}

} // namespace varkel::programtest
