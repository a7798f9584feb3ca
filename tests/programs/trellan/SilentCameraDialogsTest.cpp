// Trellan's dialogs opened on a camera that accepts connections and never
// answers: while each reads the camera, the window behind it keeps painting
// under the wait cursor, and the cursor is back once the dialog is built.
#include "BusyWindowProbe.h"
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
#include "CThermalCorrectionInfoDlg.h"
#include "CThermalCtrlInfoDlg.h"
#include "CThermalRegionInfoDlg.h"
#include "CThermalTempInfoDlg.h"
#include "CTimeInfoDlg.h"
#include "CTrellanApp.h"
#include "CUserInfoDlg.h"
#include "Prerequisites.h"
#include "SilentCamera.h"
#include "TrellanDialogFixture.h"

#include <QGuiApplication>

#include <functional>
#include <memory>

namespace {

using varkel::programs::CCustomTriggerInfoDlg;
using varkel::programtest::SilentCamera;

// Builds one dialog after another against a camera that takes the connection but never replies,
// and checks that the parent window goes on painting meanwhile and that no override cursor is left
// behind. Each Opening pairs a test name with a factory, so dialogs with different constructor
// arguments run through the same parameterised test body. The test makes the camera's handle
// current before it calls the factory, because the dialogs read the current camera while they are
// built. It clears that handle again before destroying it.
struct Opening {
    const char* name;
    std::function<std::unique_ptr<QWidget>(QWidget* parent)> open;
};

template <typename Dialog>
Opening Plain(const char* name)
{
    return {name, [](QWidget* parent) { return std::make_unique<Dialog>(parent); }};
}

// For dialogs whose constructor also takes a thermal info pointer ahead of the parent.
template <typename Dialog>
Opening WithThermalInfo(const char* name)
{
    return {name, [](QWidget* parent) {
                // Static, so the address handed to the dialog stays valid after the factory
                // returns; a local would leave the returned dialog with a dangling pointer. All
                // its fields are zero.
                static const ST_VARKEL_THERMAL_CTRL_INFO info{};
                return std::make_unique<Dialog>(&info, parent);
            }};
}

Opening CustomTrigger(const char* name, CCustomTriggerInfoDlg::Variant variant)
{
    // The variant is captured by value because the factory runs long after CustomTrigger has
    // returned. The handle is passed as a callback, so it is looked up when the dialog asks for it
    // and not when the parameter list is built.
    return {name, [variant](QWidget* parent) {
                return std::make_unique<CCustomTriggerInfoDlg>(variant, [] { return CurrentCameraHandle(); }, parent);
            }};
}

class SilentCameraDialog : public ::testing::TestWithParam<Opening> {};

TEST_P(SilentCameraDialog, KeepsTheWindowPaintingUnderTheWaitCursor)
{
    QString why;
    std::unique_ptr<SilentCamera> silent = SilentCamera::Start(&why);
    if (!silent)
        VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
    CTrellanApp app;
    // The port is fixed at 80, the one named in the message above; only the address comes from the
    // silent camera.
    void* handle = VARKEL_CreateCameraHandle(silent->address().c_str(), 80, "admin", "pw");
    ASSERT_NE(handle, nullptr);
    app.SetCameraHandle(handle);
    trellantest::BoxLog boxes;   // the failures once the camera lets go

    QWidget window;
    window.resize(320, 200);
    // The factory's result is dropped, so the dialog is both built and destroyed inside the
    // measured call, while its parent window is still alive.
    EXPECT_TRUE(varkel::programtest::PaintsWhileCalling(&window, *silent, [&window] { GetParam().open(&window); }));
    // Override cursors form a stack, so null here means that each one set during the opening was
    // also restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Cleared first, so that the application doesn't hold a handle that has already been
    // destroyed.
    app.SetCameraHandle(nullptr);
    VARKEL_DestroyCameraHandle(handle);
}

// The last argument turns each Opening's name into the test's suffix. Names must therefore be
// unique and made of letters, digits or underscores, which is why the two custom trigger variants
// are named differently.
INSTANTIATE_TEST_SUITE_P(
    Trellan, SilentCameraDialog,
    ::testing::Values(Plain<CTimeInfoDlg>("Time"), Plain<CUserInfoDlg>("User"),
                      Plain<CNetworkIPFilterInfoDlg>("IPFilter"), Plain<CNetworkIPAddrInfoDlg>("IPAddress"),
                      Plain<CDeviceInfoDlg>("Device"), Plain<CStreamInfoDlg>("Stream"),
                      Plain<CStreamROIInfoDlg>("StreamROI"), Plain<CThermalCtrlInfoDlg>("ThermalCtrl"),
                      Plain<CThermalTempInfoDlg>("ThermalTemp"),
                      WithThermalInfo<CThermalCorrectionInfoDlg>("ThermalCorrection"),
                      WithThermalInfo<CThermalRegionInfoDlg>("ThermalRegion"),
                      CustomTrigger("CustomTrigger", CCustomTriggerInfoDlg::Variant::TestProgram),
                      CustomTrigger("CustomTriggerSample", CCustomTriggerInfoDlg::Variant::TriggerImageSample),
                      Plain<CCustomCtrlDlg>("CustomCtrl"),
                      Plain<CCustomStrobeInfoDlg>("CustomStrobe"),
                      Plain<CDigitalIOInfoDlg>("DigitalIO"),
                      Plain<CDynamicDNSInfoDlg>("DynamicDNS"),
                      Plain<CEventScheduleInfoDlg>("EventSchedule"),
                      Plain<CEventTriggerInfoDlg>("EventTrigger"),
                      Plain<CFeatureInfoDlg>("Feature"),
                      Plain<CMotionInfoDlg>("Motion"),
                      Plain<CNotifyMailingInfoDlg>("NotifyMailing"),
                      Plain<COverlayTextInfoDlg>("OverlayText"),
                      Plain<CPPPoEInfoDlg>("PPPoE"),
                      Plain<CPrivacyMaskInfoDlg>("PrivacyMask"),
                      Plain<CSNMPInfoDlg>("SNMP"),
                      Plain<CSerialPortInfoDlg>("SerialPort")),
    [](const ::testing::TestParamInfo<Opening>& param) { return std::string(param.param.name); });

} // namespace
