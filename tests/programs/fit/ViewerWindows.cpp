/*
 * Prepares the live viewer's windows for a test that opens them one by one. A camera tree is
 * filled with one discovered camera, its channels are listed, and its item is selected. The
 * settings dialogs are then built on that item, while the main window, About, Discovery and
 * snapshot path dialogs do without it. The tree is returned as the context because it holds the
 * item.
 */
#include "ProgramWindows.h"

#include "SimCamera.h"
#include "VarkelLiveViewer/CAboutDlg.h"
#include "VarkelLiveViewer/CCameraItem.h"
#include "VarkelLiveViewer/CCameraTree.h"
#include "VarkelLiveViewer/CDeviceInfoDlg.h"
#include "VarkelLiveViewer/CDiscoveryDlg.h"
#include "VarkelLiveViewer/CFeatureInfoDlg.h"
#include "VarkelLiveViewer/CMainFrame.h"
#include "VarkelLiveViewer/CMotionDetectionDlg.h"
#include "VarkelLiveViewer/CPrivacyMaskInfoDlg.h"
#include "VarkelLiveViewer/CSetupTalkDlg.h"
#include "VarkelLiveViewer/CSnapShotPathDlg.h"
#include "VarkelLiveViewer/CStreamInfoDlg.h"
#include "VarkelLiveViewer/CStrobeInfoDlg.h"
#include "VarkelLiveViewer/CTriggerInfoDlg.h"
#include "VarkelLiveViewer/ViewerImages.h"

namespace varkel::programtest {

ProgramWindows ViewerWindows(varkel::test::SimCamera& camera)
{
    using namespace viewer;
    // The camera as the camera list holds it once its channels are listed.
    auto tree = std::make_shared<CCameraTree>();
    tree->AddCamera(std::make_unique<CCameraItem>(DiscoveredCamera{camera.address(), "dev", "QV-100"}));
    // Channels are listed before any dialog opens, since the stream, motion and privacy mask
    // dialogs are given channel 0 of this camera.
    tree->PopulateChannels(tree->topLevelItem(0));
    // The selection has to be made first: the next call asks the tree for its selected camera.
    tree->setCurrentItem(tree->topLevelItem(0));
    // A plain pointer into the tree, captured by the functions below; it must not be used once the
    // returned context is gone.
    CCameraItem* item = tree->GetSelectedCameraItem();
    return {tree,
            {
                {"main window", [] { return std::make_unique<CMainFrame>(); }},
                {"About", [] { return std::make_unique<CAboutDlg>(); }},
                {"Discovery", [] { return std::make_unique<CDiscoveryDlg>(nullptr, ViewerImages::Banner(), nullptr); }},
                {"Device Info", [item] { return std::make_unique<CDeviceInfoDlg>(item); }},
                {"Feature", [item] { return std::make_unique<CFeatureInfoDlg>(item); }},
                {"Stream", [item] { return std::make_unique<CStreamInfoDlg>(item, 0); }},
                {"Trigger", [item] { return std::make_unique<CTriggerInfoDlg>(item); }},
                {"Strobe", [item] { return std::make_unique<CStrobeInfoDlg>(item); }},
                {"Motion", [item] { return std::make_unique<CMotionDetectionDlg>(item, 0, 1); }},
                {"Privacy Mask", [item] { return std::make_unique<CPrivacyMaskInfoDlg>(item, 0, 1); }},
                {"Talk Setup", [item] { return std::make_unique<CSetupTalkDlg>(item); }},
                {"SnapShot Path",
                 [] { return std::make_unique<CSnapShotPathDlg>(QString(64, QLatin1Char('p'))); }},
            }};
}

} // namespace varkel::programtest
