// The stream ROI dialog against the simulated camera's region page: a
// refused read, one row written alone with its id as read, and Refresh.
#include "CStreamROIInfoDlg.h"
#include "CTrellanApp.h"
#include "DialogTestSupport.h"
#include "SimCamera.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using trellantest::BoxAfter;
using trellantest::Control;
using trellantest::Press;
using varkel::test::Reply;
using varkel::test::SimCamera;

namespace {

// Exact target of the dialog's read, path and query order included. It keys the scripted reply and
// is also what Refresh is expected to send.
const std::string kRead = "/cgi-bin/httpapi/custom.cgi?svc=streamRoi&action=gets";
// One line per row on screen: enable list, x, y, width, height, Modify. Rows() indexes by this
// order, so a new column has to go in there too.
const int kRowIds[3][6] = {
    {1045, 1048, 1051, 1536, 1539, 1060},
    {1046, 1049, 1052, 1537, 1540, 1022},
    {1047, 1050, 1053, 1538, 1541, 1061},
};

// The handle is made and destroyed while cam and app are alive; cam is declared first, so it is
// also destroyed last.
class StreamROIInfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store takes the writes; the reads are scripted.
        cam.Cgi().Set("custom", "streamRoi", {});
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
        app.SetCameraHandle(handle);
    }
    void TearDown() override
    {
        // The app lets go of the handle first, so it never holds a pointer to a destroyed one.
        app.SetCameraHandle(nullptr);
        VARKEL_DestroyCameraHandle(handle);
    }

    // Opens the dialog, answering the box its first read may show.
    std::unique_ptr<CStreamROIInfoDlg> Open(std::string* box)
    {
        // Declared outside the lambda so that the dialog outlives BoxAfter. The constructor does
        // the first read, so it has to run inside the lambda for its box to be caught.
        std::unique_ptr<CStreamROIInfoDlg> dialog;
        *box = BoxAfter([&] { dialog = std::make_unique<CStreamROIInfoDlg>(); });
        // Drops the opening read, so Targets() reports just what a test does afterwards.
        cam.ClearRequests();
        return dialog;
    }
    // Each row as "enabled-index x y w h modify-enabled".
    std::vector<std::string> Rows(QWidget& dialog)
    {
        std::vector<std::string> out;
        for (const auto& ids : kRowIds) {
            std::string row = std::to_string(Control<QComboBox>(dialog, ids[0])->currentIndex());
            for (int i = 1; i <= 4; ++i)
                row += " " + Control<QLineEdit>(dialog, ids[i])->text().toStdString();
            row += Control<QPushButton>(dialog, ids[5])->isEnabled() ? " on" : " off";
            out.push_back(row);
        }
        return out;
    }
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> out;
        for (const auto& r : cam.Requests())
            out.push_back(r.target);
        return out;
    }

    SimCamera cam;
    CTrellanApp app;
    void* handle = nullptr;
};

TEST_F(StreamROIInfoDlgTest, ARefusedReadShowsZerosAndNoModify)
{
    cam.Route("GET", kRead, Reply::Text("", 500));
    std::string box;
    auto dialog = Open(&box);
    // A box is reported as title, bar, text; "(no box)" stands for none.
    EXPECT_EQ(box, "Trellan|Could not get stream ROI info");
    EXPECT_EQ(Rows(*dialog), (std::vector<std::string>{"0 0 0 0 0 off", "0 0 0 0 0 off", "0 0 0 0 0 off"}));
}

TEST_F(StreamROIInfoDlgTest, ModifySendsOnlyItsRowAndRefreshShowsTheCameraNow)
{
    // After the count, each line is id;enabled;x;y;width;height.
    cam.Route("GET", kRead, Reply::Text("streamingCount=3\n0;true;0;0;1920;1080\n"
                                        "1;false;10;20;640;480\n2;false;0;0;0;0\n"));
    std::string box;
    auto dialog = Open(&box);
    EXPECT_EQ(box, "(no box)");
    // Row 3 has the same zeros as after a refused read. Its Modify button is what tells a region
    // the camera reported from one it did not.
    EXPECT_EQ(Rows(*dialog),
              (std::vector<std::string>{"1 0 0 1920 1080 on", "0 10 20 640 480 on", "0 0 0 0 0 on"}));

    Control<QComboBox>(*dialog, 1046)->setCurrentIndex(1);
    Control<QLineEdit>(*dialog, 1537)->setText("320");
    Control<QLineEdit>(*dialog, 1050)->setText("99");  // row 3's start x: edited, not sent
    EXPECT_EQ(Press(*dialog, 1022), "Trellan|Success.");
    // The whole row goes out, not just the edits: x 10 and y 20 are as read, enabled and width 320
    // as changed.
    EXPECT_EQ(Targets(), std::vector<std::string>{"/cgi-bin/httpapi/custom.cgi?svc=streamRoi&action=sets"
                                                  "&id=1&enabled=true&startX=10&startY=20&width=320&height=480"});

    cam.ClearRequests();
    // Reads are scripted and do not follow the write, so the camera's new state has to be routed
    // by hand before Refresh.
    cam.Route("GET", kRead, Reply::Text("streamingCount=3\n0;true;0;0;1920;1080\n"
                                        "1;true;10;20;320;480\n2;false;0;0;0;0\n"));
    EXPECT_EQ(Press(*dialog, 1062), "(no box)");
    EXPECT_EQ(Targets(), std::vector<std::string>{kRead});
    // Row 3's unsent 99 is gone: Refresh replaces edits with what the camera reports.
    EXPECT_EQ(Rows(*dialog),
              (std::vector<std::string>{"1 0 0 1920 1080 on", "1 10 20 320 480 on", "0 0 0 0 0 on"}));
}

TEST_F(StreamROIInfoDlgTest, ARefusedWriteAndAnEmptyEdit)
{
    cam.Route("GET", kRead, Reply::Text("streamingCount=1\n0;true;1;2;3;4\n"));
    std::string box;
    auto dialog = Open(&box);
    // Set after Open, so the dialog starts from a good read and the refusal meets the write.
    cam.Cgi().SetOverride("custom", "streamRoi", {.status = 500});
    EXPECT_EQ(Press(*dialog, 1060), "Trellan|Could not set stream ROI.");
    EXPECT_EQ(Rows(*dialog)[0], "1 1 2 3 4 on");

    // The refused write is still in the log and would fail the empty check below.
    cam.ClearRequests();
    Control<QLineEdit>(*dialog, 1539)->clear();
    EXPECT_EQ(Press(*dialog, 1060), "Trellan|Enter an integer.");
    EXPECT_TRUE(Targets().empty()) << "nothing is sent after the prompt";
}

} // namespace
