// The live view's tiles, the viewer's menu commands and the saving of event
// attachments, on Qt's offscreen platform. Tiles are made without a camera
// (no stream, no network), so the layout and the mouse rules are seen alone.
#include "CCameraItem.h"
#include "CPlayStatic.h"
#include "CSetupTalkDlg.h"
#include "CSnapShotPathDlg.h"
#include "CVarkelUITile.h"
#include "CVarkelUITilesCtrl.h"
#include "CViewerDlg.h"
#include "ImageWriter.h"
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "ProgramTestSupport.h"
#include "ResultTexts.h"
#include "SnapshotOptions.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace viewer;
using varkel::programtest::MessageBoxAnswerer;
using varkel::programs::test::FolderNames;
namespace fs = std::filesystem;

namespace {

// 810 x 610: the area is 790 x 590, a square 197 x 147.
constexpr int kSquareW = 197;
constexpr int kSquareH = 147;

// Squares are the pitch of the grid and tiles are 10 pixels smaller, which leaves the gap. Cell(1,
// 0) is x 207, y 10, 187 wide and 137 high. A 2 x 2 tile also covers the gaps inside it: 384 x
// 284.
QRect Cell(int column, int row, int squaresW = 1, int squaresH = 1)
{
    return QRect(10 + column * kSquareW, 10 + row * kSquareH, squaresW * kSquareW - 10, squaresH * kSquareH - 10);
}

// The control is built on pointers to the fixture's settings, so a test changes protocol_ or
// decode_ directly and the control sees the new value the next time it reads them. Every test
// starts with an empty, shown 810 x 610 view, the size the Cell numbers depend on.
class Tiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        tiles_ = std::make_unique<CVarkelUITilesCtrl>(&protocol_, &decode_, &options_);
        tiles_->resize(810, 610);
        tiles_->show();
    }

    // Adds a tile at the end of the display order.
    CVarkelUITile* Add()
    {
        // No camera is given, and the drop point lies far outside the 810 x 610 view. The result
        // is null when the control refuses the tile, so callers that rely on the tile check it.
        CVarkelUITile* tile = tiles_->AddTile(nullptr, "rtsp://127.0.0.1/x", QStringLiteral("0"), QPoint(5000, 5000));
        if (tile != nullptr && tiles_->DisplayOrder().back() != tile) {
            // A far drop may land just before the last tile: put it last.
            auto& order = const_cast<std::vector<CVarkelUITile*>&>(tiles_->DisplayOrder());
            // This edits the control's own vector, so the tile has to be in it already: erasing
            // end() is undefined. Erase and push_back together keep exactly one entry per tile,
            // and Relayout is needed because the rectangles still belong to the old order.
            order.erase(std::find(order.begin(), order.end(), tile));
            order.push_back(tile);
            tiles_->Relayout();
        }
        return tile;
    }

    // The rectangles come in display order, not creation order, so index i is the i-th place in
    // the grid whatever tile holds it.
    std::vector<QRect> Rects() const
    {
        std::vector<QRect> out;
        for (CVarkelUITile* t : tiles_->DisplayOrder())
            out.push_back(t->Rect());
        return out;
    }

    int32_t protocol_ = 1;
    int32_t decode_ = 0;
    varkel::programs::SnapshotOptions options_;
    // Declared last so that it is destroyed first, while the settings it points to still exist.
    std::unique_ptr<CVarkelUITilesCtrl> tiles_;
};

TEST_F(Tiles, SixteenRegularViewersFillAFourByFourGridAndASeventeenthIsRefused)
{
    for (int i = 0; i < 16; ++i)
        ASSERT_NE(Add(), nullptr);
    const std::vector<QRect> rects = Rects();
    for (int i = 0; i < 16; ++i) {
        // Places fill in blocks two columns wide and four rows high, left to right and then down.
        // Tile 5 goes to column 1, row 2. Tile 13 starts from the second block: column 2 + 1 = 3,
        // row 5 / 2 = 2.
        const int column = (i / 8) * 2 + i % 2;
        const int row = (i % 8) / 2;
        EXPECT_EQ(rects[size_t(i)], Cell(column, row)) << "tile " << i;
        EXPECT_EQ(tiles_->DisplayOrder()[size_t(i)]->Viewer()->geometry(), Cell(column, row));
        EXPECT_TRUE(tiles_->DisplayOrder()[size_t(i)]->Viewer()->isVisible());
    }
    EXPECT_EQ(tiles_->ScrollRange(), 0);

    // The answerer has to exist before AddTile, because the refusal shows its message box inside
    // that call.
    MessageBoxAnswerer answer(QMessageBox::Ok);
    EXPECT_EQ(tiles_->AddTile(nullptr, "rtsp://127.0.0.1/x", QStringLiteral("0"), QPoint(20, 20)), nullptr);
    EXPECT_TRUE(answer.Answered());
    EXPECT_EQ(answer.Text(), QStringLiteral("Support max 16 streaming"));
    EXPECT_EQ(tiles_->Tiles().size(), 16u);
    // A refused tile must leave the existing layout exactly as it was, not just the count.
    EXPECT_EQ(Rects(), rects);
}

TEST_F(Tiles, ADoubleViewerTakesTwoByTwoAndPushesLaterOnesIntoAThirdColumn)
{
    for (int i = 0; i < 16; ++i)
        Add();
    CVarkelUITile* first = tiles_->DisplayOrder().front();
    // The size changes through the same command handler the menu uses, so the test also covers the
    // way from the viewer back to the control's layout.
    first->Viewer()->OnCommand(CViewerDlg::kCmdSizeDouble);
    EXPECT_EQ(first->SizeKind(), CVarkelUITile::kDouble);
    const std::vector<QRect> rects = Rects();
    // The double tile takes rows 0 and 1 of the first block, leaving four squares there for tiles
    // 1 to 4. Tiles 5 to 12 fill the second block, and 13 to 15 spill into a third one.
    EXPECT_EQ(rects[0], Cell(0, 0, 2, 2));
    EXPECT_EQ(rects[1], Cell(0, 2));
    EXPECT_EQ(rects[4], Cell(1, 3));
    EXPECT_EQ(rects[5], Cell(2, 0));
    EXPECT_EQ(rects[12], Cell(3, 3));
    EXPECT_EQ(rects[13], Cell(4, 0));
    EXPECT_EQ(rects[15], Cell(4, 1));
    // Columns two squares wide: the third ends at 10 + 6 squares, plus the margin.
    EXPECT_EQ(tiles_->ScrollRange(), 10 + 6 * kSquareW + 10 - 810);

    first->Viewer()->OnCommand(CViewerDlg::kCmdSizeRegular);
    // Going back to regular must pull the last tile out of the third block again, so the scroll
    // range drops from 392 to 0.
    EXPECT_EQ(Rects()[15], Cell(3, 3));
    EXPECT_EQ(tiles_->ScrollRange(), 0);
}

TEST_F(Tiles, MouseRules)
{
    struct Case {
        const char* what;
        int pressTile;          // display index pressed at its centre
        QPoint moveBy;          // from the press point
        std::vector<int> order; // creation indexes in display order afterwards
    };
    // Tile centres are at x 103 and 300. The second case drops at 103 + 257 = 360, right of 300,
    // so tile 0 lands after tile 1. The fourth starts at 300 and drops at 260, left of 300, so
    // tile 3 lands before tile 1. The last ends at x 2103, beyond the 810 pixel width.
    const std::vector<Case> cases{
        {"a small drag inside the tile changes nothing", 1, QPoint(6, 4), {0, 1, 2, 3}},
        {"dropped right of the nearest tile's centre goes after it", 0, QPoint(kSquareW + 60, 0), {1, 0, 2, 3}},
        {"the nearest corner decides, not the pointer", 0, QPoint(kSquareW + 60, kSquareH), {1, 2, 3, 0}},
        {"dropped left of the nearest tile's centre goes before it", 3, QPoint(-40, -kSquareH), {0, 3, 1, 2}},
        {"dragged out of the area it closes", 2, QPoint(2000, 0), {0, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh control, since a drag reorders the tiles and the last case
        // removes one.
        tiles_ = std::make_unique<CVarkelUITilesCtrl>(&protocol_, &decode_, &options_);
        tiles_->resize(810, 610);
        tiles_->show();
        std::vector<CVarkelUITile*> made;
        for (int i = 0; i < 4; ++i)
            made.push_back(Add());
        const std::vector<QRect> before = Rects();
        // The press point is taken from the current layout before any event, and all later points
        // are offsets from it.
        const QPoint at = tiles_->DisplayOrder()[size_t(c.pressTile)]->Rect().center();
        tiles_->MouseDown(at);
        // The drag is sent as two moves, halfway and then the full distance, and the release
        // repeats the last position as a real mouse would.
        tiles_->MouseMove(at + c.moveBy / 2);
        tiles_->MouseMove(at + c.moveBy);
        tiles_->MouseUp(at + c.moveBy);
        std::vector<int> order;
        // A tile's position in made is its creation index, which turns the pointers into numbers
        // that can be compared with the case.
        for (CVarkelUITile* t : tiles_->DisplayOrder())
            order.push_back(int(std::find(made.begin(), made.end(), t) - made.begin()));
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(tiles_->Tiles().size(), c.order.size());
        // Whatever moved, the grid is filled from the start again.
        for (size_t i = 0; i < order.size(); ++i) {
            // Place i must have the same rectangle as before, whichever tile is in it now. After a
            // close only the remaining three places are compared.
            EXPECT_EQ(Rects()[i], before[i]);
            EXPECT_EQ(tiles_->DisplayOrder()[i]->Viewer()->geometry(), before[i]);
        }
    }
}

TEST_F(Tiles, ADropLandsNextToTheNearestViewerNotAtTheEnd)
{
    for (int i = 0; i < 3; ++i)
        Add();
    // This has to be a copy: the two drops below insert into the control's own vector.
    const std::vector<CVarkelUITile*> was = tiles_->DisplayOrder();
    // Near the second tile's corner, right of its centre: after it.
    CVarkelUITile* after = tiles_->AddTile(nullptr, "u", QStringLiteral("1"), Cell(1, 0).topLeft() + QPoint(100, 0));
    // Near the first tile's corner, left of its centre: before it.
    CVarkelUITile* before = tiles_->AddTile(nullptr, "u", QStringLiteral("2"), QPoint(0, 0));
    // The first drop is at x 307, just right of the second tile's centre at 300, so it goes
    // between the second and third tiles. The other, at x 0, is left of the first tile's centre at
    // 103 and becomes the new front.
    const std::vector<CVarkelUITile*> expected{before, was[0], was[1], after, was[2]};
    EXPECT_EQ(tiles_->DisplayOrder(), expected);
}

TEST_F(Tiles, DoubleClickZoomsAndReturnsAndTheSizeCommandsLeaveTheZoom)
{
    for (int i = 0; i < 3; ++i)
        Add();
    CVarkelUITile* second = tiles_->DisplayOrder()[1];
    tiles_->MouseDoubleClick(second->Rect().center());
    ASSERT_EQ(tiles_->ZoomedTile(), second);
    // The zoomed viewer fills the whole area while the others are hidden, not just covered.
    EXPECT_EQ(second->Viewer()->geometry(), tiles_->Area());
    EXPECT_TRUE(second->Viewer()->isVisible());
    EXPECT_FALSE(tiles_->DisplayOrder()[0]->Viewer()->isVisible());
    EXPECT_FALSE(tiles_->DisplayOrder()[2]->Viewer()->isVisible());
    // A single click while zoomed enlarges nothing and drags nothing.
    tiles_->MouseDown(QPoint(100, 100));
    tiles_->MouseUp(QPoint(100, 100));
    EXPECT_EQ(tiles_->ZoomedTile(), second);

    // In the grid this point falls in a gap between tiles. It reaches the second tile only because
    // the zoomed viewer fills the area.
    tiles_->MouseDoubleClick(QPoint(400, 300));
    EXPECT_EQ(tiles_->ZoomedTile(), nullptr);
    EXPECT_EQ(second->Viewer()->geometry(), Cell(1, 0));
    EXPECT_TRUE(tiles_->DisplayOrder()[0]->Viewer()->isVisible());

    // "Full" toggles; "Double" while zoomed returns to the grid at that size.
    second->Viewer()->OnCommand(CViewerDlg::kCmdSizeFull);
    EXPECT_EQ(tiles_->ZoomedTile(), second);
    second->Viewer()->OnCommand(CViewerDlg::kCmdSizeFull);
    EXPECT_EQ(tiles_->ZoomedTile(), nullptr);
    second->Viewer()->OnCommand(CViewerDlg::kCmdSizeFull);
    second->Viewer()->OnCommand(CViewerDlg::kCmdSizeDouble);
    EXPECT_EQ(tiles_->ZoomedTile(), nullptr);
    // The first tile holds column 0, row 0, so a tile two squares wide finds its first free place
    // one row down.
    EXPECT_EQ(second->Rect(), Cell(0, 1, 2, 2));
}

TEST_F(Tiles, APressInAViewerReachesTheTilesThroughTheFilter)
{
    Add();
    CVarkelUITile* second = Add();
    QWidget* player = second->Viewer()->Player();
    // The point is local to the player. Read as a position in the view it would lie in the first
    // tile, so zooming the second one shows that the position is translated on the way.
    const QPoint inside(20, 20);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, inside, player->mapToGlobal(inside), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(player, &dbl);
    // Work that the event handler may have queued has to run before the zoom is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(tiles_->ZoomedTile(), second);
}

TEST_F(Tiles, StopAllKeepsTheTilesAndSnapshotOptionsAreShared)
{
    for (int i = 0; i < 2; ++i)
        Add();
    // Stopping ends playback only. The tiles stay, so RestartAll further down still has viewers to
    // start.
    tiles_->StopAll();
    EXPECT_EQ(tiles_->Tiles().size(), 2u);
    for (const auto& t : tiles_->Tiles())
        EXPECT_FALSE(t->Viewer()->Playing());
    tiles_->Tiles()[0]->Viewer()->OnCommand(CViewerDlg::kCmdSnapShot);
    EXPECT_TRUE(tiles_->Tiles()[0]->Viewer()->SnapshotRequested());
    tiles_->Tiles()[0]->Viewer()->OnCommand(CViewerDlg::kCmdAudioPlay);
    EXPECT_TRUE(tiles_->Tiles()[0]->Viewer()->AudioOn());
    // Play All hands every player the view's current settings.
    protocol_ = 0;
    // Nothing tells the control about the change. The new values reach the players only when
    // RestartAll reads them through the pointers.
    decode_ = 1;
    tiles_->RestartAll();
    for (const auto& t : tiles_->Tiles()) {
        EXPECT_EQ(t->Viewer()->Player()->Settings().Method(), 0);
        EXPECT_EQ(t->Viewer()->Player()->Settings().DecodeFormat(), 1);
    }
    tiles_->StopAll();
}

// Each protocol of the view plays its own source: RTSP the channel's URL,
// HTTP (MJPEG) the camera's address on port 80; Play All switches it.
TEST_F(Tiles, EachProtocolHandsThePlayerTheSourceItNeeds)
{
    // An address nobody listens on: the players try and stay idle.
    const std::string address = varkel::programtest::LoopbackCamera::UnusedAddress();
    // The camera is local to the test while the control belongs to the fixture and lives longer,
    // so the camera's tiles are removed before the test returns.
    CCameraItem camera(DiscoveredCamera{address, "dev", "QV-100"});
    const std::string url = "rtsp://" + address + ":8554/PSIA/Streaming/channels/0";
    struct Case {
        int32_t protocol;
        std::string source;
        int32_t port;
    };
    // The port stays 80 for both RTSP methods as well, although their URL names 8554: the URL
    // carries its own port and the setting is not derived from it.
    const std::vector<Case> cases = {{0, url, 80}, {1, url, 80}, {2, address, 80}};
    for (const Case& c : cases) {
        // The protocol is set before AddTile because the new player takes its settings when the
        // tile is made. The tiles of earlier cases stay in the view.
        protocol_ = c.protocol;
        CVarkelUITile* tile = tiles_->AddTile(&camera, url, QStringLiteral("0"), QPoint(20, 20));
        ASSERT_NE(tile, nullptr);
        const auto pump = tile->Viewer()->Player()->Settings().PumpSettings();
        EXPECT_EQ(pump.method, c.protocol);
        EXPECT_EQ(pump.url, c.source) << c.protocol;
        EXPECT_EQ(pump.port, c.port);
        EXPECT_EQ(tile->Viewer()->Player()->Settings().Address(), address);
    }
    // Play All with HTTP: every tile, RTSP ones too, plays the camera itself.
    protocol_ = 2;
    // The first two tiles were made with the channel's URL, so this checks that the source is
    // worked out again and not kept from creation.
    tiles_->RestartAll();
    for (const auto& t : tiles_->Tiles()) {
        const auto pump = t->Viewer()->Player()->Settings().PumpSettings();
        EXPECT_EQ(pump.method, 2);
        EXPECT_EQ(pump.url, address);
        EXPECT_EQ(pump.port, 80);
    }
    // And back to RTSP: the channel's URL again.
    protocol_ = 0;
    tiles_->RestartAll();
    for (const auto& t : tiles_->Tiles())
        EXPECT_EQ(t->Viewer()->Player()->Settings().PumpSettings().url, url);
    // This must come before the camera goes out of scope, as the tiles were made with a pointer to
    // it.
    tiles_->RemoveCameraTiles(&camera);
}

// Every command of the "Operation" menu shows its image, as in the other
// menus; only the size entries have none.
TEST_F(Tiles, TheOperationMenuShowsTheCommandImages)
{
    CVarkelUITile* tile = Add();
    ASSERT_NE(tile, nullptr);
    const std::unique_ptr<QMenu> menu = tile->Viewer()->CreateOperationMenu();
    std::vector<int> withImage;
    std::vector<int> without;
    // A std::function is used because the lambda calls itself for submenus. An action that opens a
    // submenu is not counted, and entries without data, such as separators, are skipped.
    std::function<void(QMenu*)> walk = [&](QMenu* m) {
        for (QAction* action : m->actions()) {
            if (action->menu() != nullptr)
                walk(action->menu());
            else if (action->data().isValid())
                (action->icon().isNull() ? without : withImage).push_back(action->data().toInt());
        }
    };
    walk(menu.get());
    // Sorting makes the comparison independent of the order of the entries in the menu.
    std::sort(withImage.begin(), withImage.end());
    std::sort(without.begin(), without.end());
    EXPECT_EQ(withImage, (std::vector<int>{32789, 32790, 32791, 32792, 32794, 32795, 32796, 32803, 32804, 32805,
                                           32833}));
    EXPECT_EQ(without, (std::vector<int>{32830, 32831, 32832}));
}

// ---- attachments -------------------------------------------------------

ST_VARKEL_EVENT_INFO Record(const std::string& name, uint32_t length)
{
    // The record is zeroed first, so the fields not set here have a known value. The length is
    // given separately from the name, which lets a test pair any name with any size.
    ST_VARKEL_EVENT_INFO record{};
    varkel::programkit::CopyStringToBuffer(name, record.text);
    record.dataLength = length;
    return record;
}

std::vector<char> ReadFile(const fs::path& path)
{
    // Binary mode keeps the bytes unchanged. A file that can't be opened gives an empty vector, so
    // callers check the size or compare the content.
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

TEST(Attachments, AYuvPictureBecomesABitmapAndAnythingElseIsCopied)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    // A 4:2:0 picture has one brightness byte per pixel and half as much again for colour: 640 x
    // 480 x 3 / 2 = 460800, the length given in the record.
    std::vector<uint8_t> yuv(640 * 480 * 3 / 2, 0x80);
    const std::string bmp = CViewerDlg::SaveAttachFileData(folder, "127.0.0.9", Record("Cap640x480_0001.yuv", 460800),
                                                           yuv.data());
    EXPECT_EQ(bmp, folder + "/127.0.0.9_Cap640x480_0001.yuv.bmp");
    // 640 x 480 pixels of 3 bytes are 921600, plus 54 bytes of bitmap headers.
    EXPECT_EQ(fs::file_size(bmp), 921654u);
    const std::vector<char> head = ReadFile(bmp);
    ASSERT_GE(head.size(), 54u);
    EXPECT_EQ(head[0], 'B');
    // Offset 18 holds the low byte of the width, 0x80 for 640. The mask is needed because char may
    // be signed and 0x80 would then compare as -128.
    EXPECT_EQ(head[18] & 0xFF, 640 & 0xFF);

    // The length is passed explicitly because the data contains a zero byte, at which a plain C
    // string would end.
    const std::string jpeg("\xFF\xD8\x00\x01snap\xFF\xD9", 10);
    const std::string copy = CViewerDlg::SaveAttachFileData(folder, "127.0.0.9", Record("snap.jpg", 10),
                                                            reinterpret_cast<const uint8_t*>(jpeg.data()));
    EXPECT_EQ(copy, folder + "/127.0.0.9_snap.jpg");
    const std::vector<char> bytes = ReadFile(copy);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), jpeg);
    EXPECT_EQ(FolderNames(folder),
              (std::vector<std::string>{"127.0.0.9_Cap640x480_0001.yuv.bmp", "127.0.0.9_snap.jpg"}));
}

TEST(Attachments, NamesWithoutAUsableSizeWriteNothing)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    std::vector<uint8_t> data(64, 0x10);
    // The names cover a missing size, zero, too large, negative and no digits. 4294967300 is 2^32
    // + 4, so in 32 bits it would wrap to 4, and a 4 x 2 picture would fit in the 64 bytes.
    for (const char* name : {"0001.yuv", "Cap0x0.yuv", "Cap99999x99999.yuv", "Cap-4x2.yuv", "Cap16385x2.yuv",
                             "Cap4294967300x2.yuv", "Capx.YUV"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CViewerDlg::SaveAttachFileData(folder, "127.0.0.9", Record(name, 64), data.data()), "");
    }
    EXPECT_TRUE(FolderNames(folder).empty());
    // Any case of the extension is a picture; a short one converts what it holds.
    EXPECT_NE(CViewerDlg::SaveAttachFileData(folder, "127.0.0.9", Record("Cap4x4.YuV", 24), data.data()), "");
    EXPECT_EQ(FolderNames(folder), (std::vector<std::string>{"127.0.0.9_Cap4x4.YuV.bmp"}));
}

TEST(Attachments, HostileNamesStayInTheFolderAsOneElement)
{
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    const std::string longName(600, 'n');
    const uint8_t byte = 'x';
    // Slashes and control characters become underscores, while dots stay because the address
    // prefix makes them part of a longer name. The prefix with its underscore takes 10 of the 255
    // bytes, so 245 of the 600 letters remain.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"../x", "127.0.0.9_.._x"},
        {"/tmp/x", "127.0.0.9__tmp_x"},
        {"a/b", "127.0.0.9_a_b"},
        {"..", "127.0.0.9_.."},
        {"tab\there", "127.0.0.9_tab_here"},
        {longName, "127.0.0.9_" + std::string(255 - 10, 'n')},
    };
    for (const auto& [name, file] : cases) {
        SCOPED_TRACE(name.substr(0, 20));
        EXPECT_EQ(CViewerDlg::SaveAttachFileData(folder, "127.0.0.9", Record(name, 1), &byte), folder + "/" + file);
    }
    // One file per case shows that no two names fell together and that each was written directly
    // in the folder.
    EXPECT_EQ(FolderNames(folder).size(), cases.size());
    // A long YUV name keeps its ".bmp" within the 255 bytes.
    std::vector<uint8_t> yuv(24, 0x80);
    const std::string longYuv = "Cap4x4_" + std::string(480, 'y') + ".yuv";
    const std::string path = CViewerDlg::SaveAttachFileData(folder, "127.0.0.9", Record(longYuv, 24), yuv.data());
    // The name alone has 7 + 480 + 4 = 491 characters, so it must be shortened before the suffix
    // is added. Cutting the finished name would lose the ".bmp".
    EXPECT_EQ(fs::path(path).filename().string().size(), 255u);
    EXPECT_EQ(path.substr(path.size() - 4), ".bmp");
}

TEST(Attachments, ALinkInTheFilesPlaceIsNotFollowed)
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const fs::path target = fs::path(elsewhere.path().toStdString()) / "victim";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // link is made.
    std::ofstream(target) << "keep";
    fs::create_symlink(target, fs::path(dir.path().toStdString()) / "127.0.0.9_snap.jpg");
    const uint8_t data[3] = {1, 2, 3};
    EXPECT_EQ(CViewerDlg::SaveAttachFileData(dir.path().toStdString(), "127.0.0.9", Record("snap.jpg", 3), data), "");
    // The empty result alone is not enough: opening the link for writing could already have
    // emptied the target, so its content is read back.
    const std::vector<char> kept = ReadFile(target);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep");
}

// ---- snapshot folder dialog -------------------------------------------

TEST(SnapShotPath, APathOfSixtyFourCharactersShowsWholeAndTheDialogFitsTheScreen)
{
    const QString path = QStringLiteral("/home/operator/Pictures/VarkelLiveViewer/snapshots/2026-12-17/ab");
    ASSERT_EQ(path.size(), 64);
    CSnapShotPathDlg dialog(path);
    dialog.show();
    // The widths are measured only once the window is exposed, when the layout has given the edit
    // field its real size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* edit = dialog.FolderEdit();
    const int shown = edit->contentsRect().width();
    EXPECT_GE(shown, edit->fontMetrics().horizontalAdvance(path)) << shown;
    // The frame geometry includes the window's border and title bar, so the whole window has to
    // fit in 1366 x 768.
    EXPECT_LE(dialog.frameGeometry().width(), 1366);
    EXPECT_LE(dialog.frameGeometry().height(), 768);
}

TEST(SnapShotPath, TheFolderChangesOnlyThroughBrowseAndAnEmptyOneIsRefused)
{
    CSnapShotPathDlg dialog(QString{});
    EXPECT_TRUE(dialog.FolderEdit()->isReadOnly());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set SnapShot Path"));
    {
        MessageBoxAnswerer answer(QMessageBox::Ok);
        dialog.OnClickedOK();
        EXPECT_EQ(answer.Text(), QStringLiteral("Invalid SnapShot Path."));
        // Rejected is also the result a new QDialog starts with, so this shows that the refused OK
        // did not accept the dialog.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    dialog.SetFolder(QStringLiteral("/tmp/shots"));
    // The earlier refusal must not stick: the same dialog accepts once it has a folder. No
    // answerer is active here, since no message is expected.
    dialog.OnClickedOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetPath(), QStringLiteral("/tmp/shots"));
}

} // namespace
