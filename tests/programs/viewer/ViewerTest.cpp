// The viewer's frame, camera tree and discovery, on Qt's offscreen platform.
// Cameras are the simulated camera on loopback addresses of the test's own;
// discovery runs the real export inside a private network.
#include "CCameraView.h"
#include "BusyWindowProbe.h"
#include "CDiscoveryDlg.h"
#include "CMainFrame.h"
#include "CVarkelLiveViewerView.h"
#include "CVarkelUITile.h"
#include "CVarkelUITilesCtrl.h"
#include "CViewerDlg.h"
#include "DiscoveryResponder.h"
#include "LongestValues.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "PrivateNetwork.h"
#include "SilentCamera.h"
#include "ProgramTestMain.h"
#include "ServeDirectory.h"
#include "UrlCatcher.h"
#include "ViewerCommands.h"
#include "WindowCloses.h"
#include "WindowManagerPeer.h"
#include "Prerequisites.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QDockWidget>
#include <QDrag>
#include <QMimeData>
#include <QPointer>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>

using namespace viewer;
using varkel::programtest::LoopbackCamera;
using varkel::programtest::MessageBoxAnswerer;
using varkel::programtest::PrivateNetwork;

namespace {

DiscoveredCamera Found(const std::string& address, const std::string& model = "QV-100")
{
    return DiscoveredCamera{address, "dev-" + address, model};
}

QStringList Labels(const QTreeWidget* tree, QTreeWidgetItem* parent = nullptr)
{
    QStringList out;
    const int n = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < n; ++i)
        out.append((parent ? parent->child(i) : tree->topLevelItem(i))->text(0));
    return out;
}

// The entries of a menu as the user sees them: texts, "-" for a separator,
// a submenu as "Title>" followed by its entries in brackets.
QStringList Entries(const QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            out.append(QStringLiteral("-"));
        else if (a->menu() != nullptr)
            out.append(a->text() + QStringLiteral(">[") + Entries(a->menu()).join(QLatin1Char(',')) +
                       QStringLiteral("]"));
        else
            out.append(a->text());
    }
    return out;
}

const QStringList kFullMenu{QStringLiteral("Discovery"), QStringLiteral("Refresh Channel List"), QStringLiteral("-"),
                            QStringLiteral("Device Info"),
                            QStringLiteral("Setup>[Feature,Stream,Trigger,Strobe,Motion,PrivacyMask]"),
                            QStringLiteral("-"), QStringLiteral("Web Viewer"), QStringLiteral("-"),
                            QStringLiteral("Delete Camera")};
const QStringList kShortMenu{QStringLiteral("Discovery"), QStringLiteral("Refresh Channel List"),
                             QStringLiteral("Delete Camera")};

std::vector<LoopbackCamera::Channel> ThreeChannels()
{
    return {{"0", 1920, 1080, "H.264"}, {"1", 640, 480, "MJPEG"}, {"2", 320, 240, "3GP"}};
}


// Three cameras answering discovery in the private network, in an order
// unlike the address order.
std::unique_ptr<varkel::nettest::DiscoveryResponder> ThreeResponders()
{
    auto responder = std::make_unique<varkel::nettest::DiscoveryResponder>(in_addr{htonl(INADDR_ANY)}, 4079);
    if (!responder->ok())
        return nullptr;
    using varkel::nettest::CameraReply;
    using varkel::nettest::MakeReply;
    const CameraReply a{{0x02, 0, 0, 0, 0, 0x0A}, "192.168.0.10", "", "", "QV-10", "", "ten"};
    const CameraReply b{{0x02, 0, 0, 0, 0, 0x02}, "10.0.0.2", "", "", "QV-2", "", "two"};
    const CameraReply c{{0x02, 0, 0, 0, 0, 0x09}, "192.168.0.9", "", "", "QV-9", "", "nine"};
    responder->Script({{MakeReply(a), false}, {MakeReply(b), false}, {MakeReply(c), false}});
    return responder;
}

// Catches the QDrag a tree makes and what the tree offers a drop target at
// that moment.
class DragWatch : public QObject {
public:
    explicit DragWatch(CCameraTree* tree) : tree_(tree) { tree->installEventFilter(this); }
    std::optional<CCameraTree::DroppedChannel> during;
    QPointer<QObject> child;   // the QDrag, told apart once it is made
    QDrag* Drag() const { return qobject_cast<QDrag*>(child.data()); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Sent while the child's own constructor has not run yet.
        if (event->type() == QEvent::ChildAdded && !during) {
            child = static_cast<QChildEvent*>(event)->child();
            during = tree_->DroppedFromDrag();
        }
        return false;
    }

private:
    CCameraTree* tree_;
};

const QStringList kDiscoveredOrder{QStringLiteral("[10.0.0.2] QV-2"), QStringLiteral("[192.168.0.9] QV-9"),
                                   QStringLiteral("[192.168.0.10] QV-10")};

} // namespace

class ViewerTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void frameHasItsMenusStatusBarAndPane();
    void rootsFollowAddressOrderAndCountUp();
    void theCameraListShowsItsLongestLabelsWhole();
    void expandingAReachableCameraListsItsChannels();
    void unreachableCameraGetsImage1AndTheShortMenuUntilRefreshFindsIt();
    void expandingASilentCameraLeavesTheFramePaintingUnderTheWaitCursor();
    void contextMenuOnEmptySpaceOffersOnlyDiscovery();
    void deleteCameraAsksThenLetsGoOfIt();
    void webViewerOpensOnlyADottedAddress();
    void dropGivesTheChannelOrTheCamerasFirstChannel();
    void draggingAChannelOffersItToTheDropTarget();
    void altReturnTogglesFullScreen();
    void cancelledConfirmationLeavesTheTree();
    void aCloseDuringOpeningReadsEndsTheProgramAndNoDialogShows_data();
    void aCloseDuringOpeningReadsEndsTheProgramAndNoDialogShows();
    void aCloseOnceTheDialogShowsIsIgnoredAsBefore_data();
    void aCloseOnceTheDialogShowsIsIgnoredAsBefore();

    void discoveryInPrivateNetwork();
    void discoveryListsCamerasInAddressOrder();
    void cancelMidRoundLeavesTheFrameResponsive();
    void secondDiscoveryStartsNoSecondWorker();

private:
    CCameraTree* Tree() const { return frame_->CameraView()->Tree(); }
    QString CountText() const { return frame_->CameraCountPane()->text(); }
    // Runs the discovery command, answering its question with OK.
    bool ConfirmDiscovery();
    // A camera served on port 80 of a fresh loopback address, or a skip.
    std::unique_ptr<LoopbackCamera> ServedCamera(const std::vector<LoopbackCamera::Channel>& channels);
    // Runs `scenario` on the X server, the frame listing the canned camera
    // with it selected, and a window manager's part there; skipped on
    // another platform.
    void OnXServerWithCamera(
        const std::function<void(LoopbackCamera&, varkel::programtest::WindowManagerPeer&)>& scenario);
    // What opens a camera dialog: a pane command, or for the talk setup a
    // tile's viewer of the camera, added here.
    std::function<void()> DialogCommand(int command, LoopbackCamera& camera);

    std::unique_ptr<CMainFrame> frame_;
};

void ViewerTest::init()
{
    frame_ = std::make_unique<CMainFrame>();
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void ViewerTest::cleanup()
{
    frame_.reset();
}

bool ViewerTest::ConfirmDiscovery()
{
    MessageBoxAnswerer ok(QMessageBox::Ok);
    frame_->Action(kCmdDiscovery)->trigger();
    return ok.Answered();
}

std::unique_ptr<LoopbackCamera> ViewerTest::ServedCamera(const std::vector<LoopbackCamera::Channel>& channels)
{
    QString why;
    auto camera = LoopbackCamera::Start(&why);
    if (camera) {
        camera->ServeDeviceInfo();
        camera->ServeChannels(channels);
    }
    return camera;
}

void ViewerTest::frameHasItsMenusStatusBarAndPane()
{
    QCOMPARE(frame_->windowTitle(), QStringLiteral("VarkelLiveViewer"));
    QStringList titles;
    for (QAction* a : frame_->menuBar()->actions())
        titles.append(a->text());
    QCOMPARE(titles, (QStringList{"App", "Streaming", "SnapShot", "Help"}));
    const auto menus = frame_->menuBar()->actions();
    QCOMPARE(Entries(menus[0]->menu()), (QStringList{"Discovery", "-", "E&xit"}));
    QCOMPARE(Entries(menus[1]->menu()),
             (QStringList{"Play Streaming All", "Stop Streaming All",
                          "Streaming Protocol>[RTSP/TCP,RTSP/UDP,HTTP (mjpeg only)]", "Dec Format>[YUV420,RGB24]"}));
    QCOMPARE(Entries(menus[2]->menu()), (QStringList{"Set Path", "Set Format>[Bitmap,Jpeg]"}));
    QCOMPARE(Entries(menus[3]->menu()), (QStringList{"&About VarkelLiveViewer"}));
    QCOMPARE(frame_->Action(kCmdDiscovery)->statusTip(), QStringLiteral("Discovery quenta camera."));
    QCOMPARE(frame_->Action(kCmdDiscovery)->toolTip(), QStringLiteral("Discovery"));
    QCOMPARE(frame_->Action(kCmdProtocolHttp)->data().toInt(), 32784);

    QCOMPARE(CountText(), QStringLiteral("Camera : 0"));
    QVERIFY(frame_->CameraCountPane()->isVisible());
    QCOMPARE(frame_->CameraCountPane()->accessibleName(), QStringLiteral("Camera count"));

    QDockWidget* pane = frame_->CameraView();
    QCOMPARE(pane->windowTitle(), QStringLiteral("Camera list"));
    QCOMPARE(frame_->dockWidgetArea(pane), Qt::LeftDockWidgetArea);
    QVERIFY(!pane->isFloating());
    QVERIFY(!(pane->features() & (QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetFloatable)));
    QVERIFY(pane->isVisible());
}

void ViewerTest::rootsFollowAddressOrderAndCountUp()
{
    const std::vector<std::string> arrivals{"192.168.0.10", "192.168.0.1", "not-an-address",
                                            "10.0.0.2",     "192.168.0.9", "192.168.0.9"};
    int count = 0;
    for (const auto& address : arrivals) {
        frame_->CameraView()->OnAddCamera(Found(address));
        QCOMPARE(CountText(), QStringLiteral("Camera : %1").arg(++count));
    }
    QCOMPARE(Labels(Tree()), (QStringList{"[10.0.0.2] QV-100", "[192.168.0.1] QV-100", "[192.168.0.9] QV-100",
                                          "[192.168.0.9] QV-100", "[192.168.0.10] QV-100",
                                          "[not-an-address] QV-100"}));
    QTreeWidgetItem* first = Tree()->topLevelItem(0);
    QVERIFY(first->font(0).bold());
    QCOMPARE(CCameraTree::ImageOf(first), int(CCameraTree::kImageCamera));
    // An expand button before any channel was read.
    QCOMPARE(first->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    QCOMPARE(first->childCount(), 0);
    QCOMPARE(CCameraTree::CameraOf(first)->address, std::string("10.0.0.2"));
    QCOMPARE(CCameraTree::CameraOf(first)->user, std::string());
}

// The camera pane shows a camera's label whole at its longest (the widest
// address and a model name of 16 characters), in the frame as it opens.
void ViewerTest::theCameraListShowsItsLongestLabelsWhole()
{
    frame_->CameraView()->OnAddCamera(Found("255.255.255.255", "VK-3120-B-IR-PTZ"));
    QCoreApplication::processEvents();
    QCOMPARE(QString::fromStdString(
                 varkel::programtest::ColumnFault(Tree(), 0, "[255.255.255.255] VK-3120-B-IR-PTZ")),
             QString());
}

void ViewerTest::expandingAReachableCameraListsItsChannels()
{
    auto camera = ServedCamera(ThreeChannels());
    if (!camera)
        VARKEL_QTEST_MISSING("port 80 on a loopback address");
    frame_->CameraView()->OnAddCamera(Found(camera->address(), "QV-Cam"));
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    Tree()->expandItem(root);
    QCOMPARE(Labels(Tree(), root),
             (QStringList{"[ch 0] 1920x1080 h.264", "[ch 1] 640x480 mjpeg", "[ch 2] 320x240 "}));
    QVERIFY(root->isExpanded());
    QCOMPARE(CCameraTree::ImageOf(root), int(CCameraTree::kImageCamera));
    for (int i = 0; i < 3; ++i) {
        QTreeWidgetItem* child = root->child(i);
        QCOMPARE(CCameraTree::ImageOf(child), int(CCameraTree::kImageChannel));
        QCOMPARE(CCameraTree::ChannelOf(child)->channelId, uint32_t(i));
        QCOMPARE(CCameraTree::ChannelOf(child)->url,
                 "rtsp://" + camera->address() + ":554/PSIA/Streaming/channels/" + std::to_string(i));
    }
    // The probe, then the channels, on port 80 of the camera's address.
    const auto requests = camera->Sim().Requests();
    QVERIFY(!requests.empty());
    QCOMPARE(requests.front().Path(), std::string("/PSIA/System/deviceInfo"));

    // The selected camera, and a channel with its id.
    uint32_t channelId = 99;
    Tree()->setCurrentItem(root->child(1));
    QCOMPARE(Tree()->GetSelectedCameraItem(&channelId), CCameraTree::CameraOf(root));
    QCOMPARE(channelId, uint32_t(1));
    // Collapsing moves the caret from the channel to its camera.
    Tree()->collapseItem(root);
    QCOMPARE(Tree()->currentItem(), root);

    // The whole menu on a camera with channels and on a channel.
    const QPoint rootPoint = Tree()->visualItemRect(root).center();
    QCOMPARE(Entries(frame_->CameraView()->BuildContextMenu(rootPoint, false).get()), kFullMenu);
    Tree()->expandItem(root);
    const QPoint channelPoint = Tree()->visualItemRect(root->child(0)).center();
    QCOMPARE(Entries(frame_->CameraView()->BuildContextMenu(channelPoint, false).get()), kFullMenu);
    QCOMPARE(Tree()->currentItem(), root->child(0));
}

void ViewerTest::unreachableCameraGetsImage1AndTheShortMenuUntilRefreshFindsIt()
{
    const std::string address = LoopbackCamera::UnusedAddress();
    frame_->CameraView()->OnAddCamera(Found(address));
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    Tree()->expandItem(root);
    QCOMPARE(root->childCount(), 0);
    QCOMPARE(CCameraTree::ImageOf(root), int(CCameraTree::kImageCameraNoChannels));
    QCOMPARE(root->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    QVERIFY(!root->isExpanded());
    QVERIFY(CCameraTree::CameraOf(root)->Connection().CameraHandle() == nullptr);

    const QPoint point = Tree()->visualItemRect(root).center();
    QCOMPARE(Entries(frame_->CameraView()->BuildContextMenu(point, false).get()), kShortMenu);
    QCOMPARE(Tree()->currentItem(), root);

    // The camera comes up; "Refresh Channel List" reads its channels.
    QString why;
    auto camera = LoopbackCamera::StartAt(address, &why);
    if (!camera)
        VARKEL_QTEST_MISSING(QStringLiteral("port 80 on a loopback address: ") + why);
    camera->ServeDeviceInfo();
    camera->ServeChannels({{"0", 1280, 720, "MPEG4"}});
    frame_->CameraView()->Action(kCmdRefreshChannelList)->trigger();
    QCOMPARE(CCameraTree::ImageOf(root), int(CCameraTree::kImageCamera));
    QCOMPARE(Labels(Tree(), root), QStringList{"[ch 0] 1280x720 mpeg4"});
    QVERIFY(root->isExpanded());
    QCOMPARE(Entries(frame_->CameraView()->BuildContextMenu(point, false).get()), kFullMenu);

    // A second refresh reads the channels again, not added to the old ones.
    camera->ServeChannels({{"0", 1280, 720, "MPEG4"}, {"1", 640, 360, "H.264"}});
    frame_->CameraView()->Action(kCmdRefreshChannelList)->trigger();
    QCOMPARE(Labels(Tree(), root), (QStringList{"[ch 0] 1280x720 mpeg4", "[ch 1] 640x360 h.264"}));
}

void ViewerTest::expandingASilentCameraLeavesTheFramePaintingUnderTheWaitCursor()
{
    QString why;
    auto silent = varkel::programtest::SilentCamera::Start(&why);
    if (!silent)
        VARKEL_QTEST_MISSING(QStringLiteral("port 80 on a loopback address: ") + why);
    frame_->CameraView()->OnAddCamera(Found(silent->address()));
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    // Once the frame painted under the wait cursor, the camera lets go.
    varkel::programtest::BusyWindowProbe probe(frame_.get(), [&silent] { silent->Release(); });
    Tree()->expandItem(root);
    QVERIFY(probe.PaintedUnderWaitCursor());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(root->childCount(), 0);
    QCOMPARE(CCameraTree::ImageOf(root), int(CCameraTree::kImageCameraNoChannels));
    QVERIFY(!root->isExpanded());
}

void ViewerTest::contextMenuOnEmptySpaceOffersOnlyDiscovery()
{
    frame_->CameraView()->OnAddCamera(Found("10.0.0.2"));
    const QPoint empty(5, Tree()->viewport()->height() - 5);
    QVERIFY(Tree()->itemAt(empty) == nullptr);
    QCOMPARE(Entries(frame_->CameraView()->BuildContextMenu(empty, false).get()), QStringList{"Discovery"});
    // The keyboard's menu key has no point: Discovery alone as well.
    Tree()->setCurrentItem(Tree()->topLevelItem(0));
    QCOMPARE(Entries(frame_->CameraView()->BuildContextMenu(QPoint(-1, -1), true).get()), QStringList{"Discovery"});
}

void ViewerTest::deleteCameraAsksThenLetsGoOfIt()
{
    auto camera = ServedCamera(ThreeChannels());
    if (!camera)
        VARKEL_QTEST_MISSING("port 80 on a loopback address");
    frame_->CameraView()->OnAddCamera(Found("10.0.0.2"));
    frame_->CameraView()->OnAddCamera(Found(camera->address()));
    QTreeWidgetItem* served = Tree()->topLevelItem(1);
    Tree()->expandItem(served);
    QCOMPARE(served->childCount(), 3);
    CCameraItem* item = CCameraTree::CameraOf(served);
    QVERIFY(item->Connection().CameraHandle() != nullptr);
    QList<CCameraItem*> letGo;
    QObject listening;   // gone before letGo, so the frame's clean-up does not reach it
    connect(Tree(), &CCameraTree::cameraDeleting, &listening, [&](CCameraItem* c) { letGo.append(c); });

    // With a channel selected, its camera is the one asked about.
    Tree()->setCurrentItem(served->child(2));
    {
        MessageBoxAnswerer cancel(QMessageBox::Cancel);
        frame_->CameraView()->Action(kCmdDeleteCamera)->trigger();
        QVERIFY(cancel.Answered());
        QCOMPARE(cancel.Caption(), QStringLiteral("Delete camera"));
        QCOMPARE(cancel.Text(), QStringLiteral("Delete camera?\n\nStop selected camera streaming."));
    }
    QCOMPARE(Tree()->RootCount(), 2);
    QVERIFY(letGo.isEmpty());
    {
        MessageBoxAnswerer ok(QMessageBox::Ok);
        frame_->CameraView()->Action(kCmdDeleteCamera)->trigger();
        QVERIFY(ok.Answered());
    }
    QCOMPARE(Labels(Tree()), QStringList{"[10.0.0.2] QV-100"});
    QCOMPARE(letGo, QList<CCameraItem*>{item});
    // The count is not lowered by a deletion.
    QCOMPARE(CountText(), QStringLiteral("Camera : 2"));

    // Without a selected item the command does nothing (no question either).
    Tree()->setCurrentItem(nullptr);
    MessageBoxAnswerer none(QMessageBox::Ok);
    frame_->CameraView()->Action(kCmdDeleteCamera)->trigger();
    QTest::qWait(50);
    QVERIFY(!none.Answered());
    QCOMPARE(Tree()->RootCount(), 1);
}

void ViewerTest::webViewerOpensOnlyADottedAddress()
{
    varkel::programtest::UrlCatcher catcher({QStringLiteral("http")});
    frame_->CameraView()->OnAddCamera(Found("192.168.0.7"));
    frame_->CameraView()->OnAddCamera(Found("192.168.0.8/../admin?x=1"));
    QCOMPARE(Tree()->RootCount(), 2);
    for (int i = 0; i < 2; ++i) {
        Tree()->setCurrentItem(Tree()->topLevelItem(i));
        frame_->CameraView()->Action(kCmdWebViewer)->trigger();
    }
    QCOMPARE(catcher.Opened(), QList<QUrl>{QUrl(QStringLiteral("http://192.168.0.7"))});
}

void ViewerTest::dropGivesTheChannelOrTheCamerasFirstChannel()
{
    auto camera = ServedCamera(ThreeChannels());
    if (!camera)
        VARKEL_QTEST_MISSING("port 80 on a loopback address");
    frame_->CameraView()->OnAddCamera(Found(camera->address()));
    frame_->CameraView()->OnAddCamera(Found(LoopbackCamera::UnusedAddress()));
    QTreeWidgetItem* served = Tree()->topLevelItem(0);
    QTreeWidgetItem* unreachable = Tree()->topLevelItem(1);
    if (CCameraTree::CameraOf(served)->address != camera->address())
        std::swap(served, unreachable);

    // A camera not yet expanded: its channels are read, the first dropped.
    auto dropped = Tree()->ResolveDrop(served);
    QVERIFY(dropped.has_value());
    QCOMPARE(dropped->camera, CCameraTree::CameraOf(served));
    QCOMPARE(dropped->url, "rtsp://" + camera->address() + ":554/PSIA/Streaming/channels/0");
    QCOMPARE(dropped->label, QStringLiteral("[ch 0] 1920x1080 h.264"));
    QCOMPARE(served->childCount(), 3);
    // A channel: its own camera and URL.
    dropped = Tree()->ResolveDrop(served->child(1));
    QVERIFY(dropped.has_value());
    QCOMPARE(dropped->url, "rtsp://" + camera->address() + ":554/PSIA/Streaming/channels/1");
    QCOMPARE(dropped->label, QStringLiteral("[ch 1] 640x480 mjpeg"));
    // A camera without channels drops nothing (it is tried once, then image 1).
    QVERIFY(!Tree()->ResolveDrop(unreachable).has_value());
    QCOMPARE(CCameraTree::ImageOf(unreachable), int(CCameraTree::kImageCameraNoChannels));
    QVERIFY(!Tree()->ResolveDrop(unreachable).has_value());
    // No drag runs: nothing to drop.
    QVERIFY(!Tree()->DroppedFromDrag().has_value());
}

void ViewerTest::draggingAChannelOffersItToTheDropTarget()
{
    auto camera = ServedCamera(ThreeChannels());
    if (!camera)
        VARKEL_QTEST_MISSING("port 80 on a loopback address");
    frame_->CameraView()->OnAddCamera(Found(camera->address()));
    QTreeWidgetItem* root = Tree()->topLevelItem(0);
    Tree()->expandItem(root);
    QTreeWidgetItem* channel = root->child(2);
    const QPoint from = Tree()->visualItemRect(channel).center();

    // The drag begins with the QDrag the tree makes; from then on the drop
    // target can ask the tree for the channel.
    DragWatch watch(Tree());
    QWidget* viewport = Tree()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    const auto move = [viewport](QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    move(from + QPoint(2, 2));     // the view gets ready to drag
    move(from + QPoint(40, 40));   // the drag starts
    QVERIFY(watch.during.has_value());
    QCOMPARE(watch.during->camera, CCameraTree::CameraOf(root));
    QCOMPARE(watch.during->url, "rtsp://" + camera->address() + ":554/PSIA/Streaming/channels/2");
    QCOMPARE(watch.during->label, QStringLiteral("[ch 2] 320x240 "));
    QVERIFY(watch.Drag() != nullptr);
    QCOMPARE(watch.Drag()->mimeData()->data(QLatin1String(CCameraTree::kChannelMimeType)),
             QByteArray("[ch 2] 320x240 "));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, from + QPoint(40, 40));
    // Once the drag has ended there is nothing to drop.
    QVERIFY(!Tree()->DroppedFromDrag().has_value());
}

void ViewerTest::altReturnTogglesFullScreen()
{
    QVERIFY(!frame_->IsFullScreenMode());
    QTest::keyClick(frame_.get(), Qt::Key_Return, Qt::AltModifier);
    QVERIFY(frame_->IsFullScreenMode());
    QVERIFY(frame_->isFullScreen());
    QVERIFY(!frame_->menuBar()->isVisible());
    QVERIFY(!frame_->statusBar()->isVisible());
    QVERIFY(!frame_->CameraView()->isVisible());
    // Other Alt keys do not toggle.
    QTest::keyClick(frame_.get(), Qt::Key_A, Qt::AltModifier);
    QVERIFY(frame_->IsFullScreenMode());
    QTest::keyClick(frame_.get(), Qt::Key_Return, Qt::AltModifier);
    QVERIFY(!frame_->IsFullScreenMode());
    QVERIFY(!frame_->isFullScreen());
    QVERIFY(frame_->menuBar()->isVisible());
    QVERIFY(frame_->statusBar()->isVisible());
    QVERIFY(frame_->CameraView()->isVisible());

    // A maximised frame is maximised again afterwards; the command does the
    // same as the key.
    frame_->showMaximized();
    QTRY_VERIFY(frame_->isMaximized());
    frame_->OnFullScreen();
    QTRY_VERIFY(frame_->isFullScreen());
    frame_->OnFullScreen();
    QTRY_VERIFY(frame_->isMaximized());
    QVERIFY(!frame_->isFullScreen());
}

void ViewerTest::cancelledConfirmationLeavesTheTree()
{
    frame_->CameraView()->OnAddCamera(Found("10.0.0.2"));
    // Asked for from the pane's menu: the frame's command runs once the
    // menu has closed.
    MessageBoxAnswerer cancel(QMessageBox::Cancel);
    frame_->CameraView()->Action(kCmdDiscovery)->trigger();
    QVERIFY(!cancel.Answered());
    QTRY_VERIFY(cancel.Answered());
    QCOMPARE(cancel.Caption(), QStringLiteral("Discovery"));
    QCOMPARE(cancel.Text(), QStringLiteral("Discovery cameras?\n\nStop all cameras streaming and It takes a few minutes."));
    QCOMPARE(Tree()->RootCount(), 1);
    QVERIFY(frame_->DiscoveryDialog() == nullptr);
}

// --- A close of the frame on the X server ---------------------------------------

void ViewerTest::OnXServerWithCamera(
    const std::function<void(LoopbackCamera&, varkel::programtest::WindowManagerPeer&)>& scenario)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        VARKEL_QTEST_ELSEWHERE(QStringLiteral("a window close needs the X server (viewer_close_xvfb)"));
    VARKEL_START_LOOPBACK_CAMERA(camera);
    std::ostringstream errors;
    QVERIFY(varkel::test::ServeDirectory(camera->Sim(), VARKEL_CANNED_CAMERA, errors));
    QCOMPARE(QString::fromStdString(errors.str()), QString());
    QString why;
    const auto manager = varkel::programtest::WindowManagerPeer::Connect(&why);
    QVERIFY2(manager != nullptr, qPrintable(why));
    frame_->CameraView()->OnAddCamera(Found(camera->address()));
    QCOMPARE(Tree()->RootCount(), 1);
    Tree()->setCurrentItem(Tree()->topLevelItem(0));
    scenario(*camera, *manager);
}

std::function<void()> ViewerTest::DialogCommand(int command, LoopbackCamera& camera)
{
    if (command != CViewerDlg::kCmdTalkSetup)
        return [this, command] { frame_->CameraView()->Action(command)->trigger(); };
    // Nothing plays: the stream goes to a closed port of the camera.
    CVarkelUITile* tile = frame_->LiveView()->Tiles()->AddTile(
        Tree()->GetSelectedCameraItem(), "rtsp://" + camera.address() + ":1/none", QStringLiteral("0"), QPoint(0, 0));
    CViewerDlg* viewer = tile != nullptr ? tile->Viewer() : nullptr;
    return [viewer, command] {
        if (viewer != nullptr)
            viewer->OnCommand(command);
    };
}

void ViewerTest::aCloseDuringOpeningReadsEndsTheProgramAndNoDialogShows_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("device info") << int(kCmdDeviceInfo) << QStringLiteral("Device Info.");
    QTest::newRow("feature") << int(kCmdFeature) << QStringLiteral("Feature Info.");
    QTest::newRow("stream") << int(kCmdStream) << QStringLiteral("Stream Info.");
    QTest::newRow("trigger") << int(kCmdTrigger) << QStringLiteral("Trigger Info.");
    QTest::newRow("strobe") << int(kCmdStrobe) << QStringLiteral("Custom Strobe Info.");
    QTest::newRow("motion") << int(kCmdMotion) << QStringLiteral("Motion Detection");
    QTest::newRow("privacy mask") << int(kCmdPrivacyMask) << QStringLiteral("Privacy Mask Info.");
    QTest::newRow("talk setup") << int(CViewerDlg::kCmdTalkSetup) << QStringLiteral("Setup Talking");
}

// The frame closed by its user while a camera dialog's opening reads are
// held: once the reads have all been made, the frame is gone (the program
// ends) and the dialog never shows.
void ViewerTest::aCloseDuringOpeningReadsEndsTheProgramAndNoDialogShows()
{
    QFETCH(int, command);
    QFETCH(QString, title);
    OnXServerWithCamera([&](LoopbackCamera& camera, varkel::programtest::WindowManagerPeer& manager) {
        QCOMPARE(varkel::programtest::CloseDuringOpeningReadsFault(manager, frame_.get(), camera.Sim(),
                                                                   DialogCommand(command, camera), {title}),
                 QString());
    });
}

void ViewerTest::aCloseOnceTheDialogShowsIsIgnoredAsBefore_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("device info") << int(kCmdDeviceInfo) << QStringLiteral("Device Info.");
    QTest::newRow("stream") << int(kCmdStream) << QStringLiteral("Stream Info.");
    QTest::newRow("talk setup") << int(CViewerDlg::kCmdTalkSetup) << QStringLiteral("Setup Talking");
}

// The frame closed by its user while a camera dialog shows: the dialog
// blocks it, so the close is dropped; the dialog's own close that follows
// closes the dialog, and the frame runs on.
void ViewerTest::aCloseOnceTheDialogShowsIsIgnoredAsBefore()
{
    QFETCH(int, command);
    QFETCH(QString, title);
    OnXServerWithCamera([&](LoopbackCamera& camera, varkel::programtest::WindowManagerPeer& manager) {
        QCOMPARE(varkel::programtest::CloseOnceTheDialogShowsFault(manager, frame_.get(),
                                                                   DialogCommand(command, camera), title),
                 QString());
    });
}

// --- Discovery in a private network ---------------------------------------------

void ViewerTest::discoveryInPrivateNetwork()
{
    VARKEL_RUN_IN_PRIVATE_NETWORK(QStringLiteral("discoveryListsCamerasInAddressOrder"),
                                  QStringLiteral("cancelMidRoundLeavesTheFrameResponsive"),
                                  QStringLiteral("secondDiscoveryStartsNoSecondWorker"));
}

void ViewerTest::discoveryListsCamerasInAddressOrder()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    auto responder = ThreeResponders();
    QVERIFY(responder != nullptr);
    frame_->CameraView()->OnAddCamera(Found("10.9.9.9"));   // emptied by the command
    QVERIFY(ConfirmDiscovery());
    CDiscoveryDlg* dialog = frame_->DiscoveryDialog();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Discovery cameras"));
    QVERIFY(dialog->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), dialog);
    QCOMPARE(Tree()->RootCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->Progress()->value() > 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(frame_->DiscoveryDialog() == nullptr, 30000);
    QCOMPARE(Labels(Tree()), kDiscoveredOrder);
    QCOMPARE(CountText(), QStringLiteral("Camera : 3"));
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QCOMPARE(responder->Requesters(), std::vector<std::string>{PrivateNetwork::kAdapterAddress});
}

void ViewerTest::cancelMidRoundLeavesTheFrameResponsive()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    auto responder = ThreeResponders();
    QVERIFY(responder != nullptr);
    QVERIFY(ConfirmDiscovery());
    CDiscoveryDlg* dialog = frame_->DiscoveryDialog();
    QVERIFY(dialog != nullptr && dialog->WorkerRunning());
    QPushButton* cancel = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    QTest::mouseClick(cancel, Qt::LeftButton);

    // At once: the dialog is hidden and the frame is free, while the round
    // still runs behind it.
    QVERIFY(!dialog->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    bool ranDuringRound = false;
    bool ticked = false;
    QTimer::singleShot(0, this, [&] {
        ticked = true;
        ranDuringRound = frame_->DiscoveryDialog() == dialog && dialog->WorkerRunning();
    });
    QTRY_VERIFY_WITH_TIMEOUT(ticked, 5000);
    QVERIFY2(ranDuringRound, "the event loop waited for the round");

    // The round ends on its own: its cameras are listed, the dialog goes.
    QTRY_VERIFY_WITH_TIMEOUT(frame_->DiscoveryDialog() == nullptr, 30000);
    QCOMPARE(Labels(Tree()), kDiscoveredOrder);
    QCOMPARE(CountText(), QStringLiteral("Camera : 3"));
}

void ViewerTest::secondDiscoveryStartsNoSecondWorker()
{
    VARKEL_REQUIRE_PRIVATE_NETWORK();
    auto responder = ThreeResponders();
    QVERIFY(responder != nullptr);
    QVERIFY(ConfirmDiscovery());
    CDiscoveryDlg* dialog = frame_->DiscoveryDialog();
    QVERIFY(dialog != nullptr);
    dialog->reject();   // Cancel, then the command again while the round runs
    QVERIFY(!dialog->isVisible());
    frame_->CameraView()->OnAddCamera(Found("10.9.9.9"));
    QVERIFY(ConfirmDiscovery());
    QCOMPARE(frame_->DiscoveryDialog(), dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->WorkerRunning());
    QCOMPARE(Tree()->RootCount(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(frame_->DiscoveryDialog() == nullptr, 30000);
    QCOMPARE(Labels(Tree()), kDiscoveredOrder);
    // One round, one request from the one adapter.
    QCOMPARE(responder->Requesters(), std::vector<std::string>{PrivateNetwork::kAdapterAddress});
}

VARKEL_PROGRAM_TEST_MAIN(ViewerTest)
#include "ViewerTest.moc"
