// The viewer's camera dialogs opened on a camera that accepts connections and
// never answers: while each opens the camera and reads it, the window behind
// it keeps painting under the wait cursor, and the cursor is back after.
#include "BusyWindowProbe.h"
#include "CCameraItem.h"
#include "CDeviceInfoDlg.h"
#include "CFeatureInfoDlg.h"
#include "CMotionDetectionDlg.h"
#include "CPrivacyMaskInfoDlg.h"
#include "CSetupTalkDlg.h"
#include "CStreamInfoDlg.h"
#include "CStrobeInfoDlg.h"
#include "CTriggerInfoDlg.h"
#include "MessageBoxAnswerer.h"
#include "Prerequisites.h"
#include "SilentCamera.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace viewer;
using varkel::programtest::SilentCamera;

struct Opening {
    const char* name;
    // Opens the dialog on `camera`; a dialog that reads in exec() is run.
    std::function<void(CCameraItem* camera, QWidget* parent)> open;
};

template <typename Dialog, typename... Args>
Opening Built(const char* name, Args... args)
{
    return {name, [args...](CCameraItem* camera, QWidget* parent) { Dialog dialog(camera, args..., parent); }};
}

class SilentCameraDialog : public ::testing::TestWithParam<Opening> {};

TEST_P(SilentCameraDialog, KeepsTheWindowPaintingUnderTheWaitCursor)
{
    QString why;
    std::unique_ptr<SilentCamera> silent = SilentCamera::Start(&why);
    if (!silent)
        VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
    CCameraItem camera(DiscoveredCamera{silent->address(), "dev", "QV-100"});
    varkel::programtest::MessageBoxAnswerer boxes(QMessageBox::Ok, true);

    QWidget window;
    window.resize(320, 200);
    EXPECT_TRUE(varkel::programtest::PaintsWhileCalling(&window, *silent,
                                                        [&] { GetParam().open(&camera, &window); }));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, SilentCameraDialog,
    ::testing::Values(Built<CDeviceInfoDlg>("Device"), Built<CFeatureInfoDlg>("Feature"),
                      Built<CStreamInfoDlg>("Stream", uint32_t{0}), Built<CStrobeInfoDlg>("Strobe"),
                      Built<CTriggerInfoDlg>("Trigger"), Built<CMotionDetectionDlg>("Motion", 0, 1),
                      Built<CPrivacyMaskInfoDlg>("PrivacyMask", 0, 1),
                      Opening{"Talk",
                              [](CCameraItem* camera, QWidget* parent) {
                                  CSetupTalkDlg dialog(camera, parent);
                                  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
                              }}),
    [](const ::testing::TestParamInfo<Opening>& param) { return std::string(param.param.name); });

} // namespace
