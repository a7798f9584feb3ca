// Every window of the four programs on a 1366x768 screen at a user's larger
// font (the DPI the run gives QT_FONT_DPI: 120 or 144): its frame stays on
// the screen, and each enabled control can be reached, in the window's view
// or by scrolling to it. At 120 DPI each window shows all its content
// without scrolling it; at 144 Trellan's main window still shows each of
// its buttons.
#include "LoopbackCamera.h"
#include "MessageBoxAnswerer.h"
#include "Prerequisites.h"
#include "ProgramTestMain.h"
#include "ProgramWindows.h"
#include "ScreenFit.h"
#include "ServeDirectory.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <utility>

namespace varkel::programtest {
namespace {

// The windows that still scroll their content at 120 DPI: Trellan's stream
// settings, whose groups of fields alone take more room than the screen
// leaves a window (each part that can give way does so, and the rest
// scrolls inside the window).
const std::set<std::pair<std::string, std::string>> kScrollAt120 = {{"Trellan", "Stream Info"}};

TEST(EveryWindow, FitsASmallScreenAtALargerFont)
{
    const QByteArray dpi = qgetenv("QT_FONT_DPI");
    ASSERT_TRUE(dpi == "120" || dpi == "144") << "run with QT_FONT_DPI 120 or 144, not \"" << dpi.toStdString() << "\"";
    QString why;
    const auto camera = LoopbackCamera::Start(&why);
    if (!camera)
        VARKEL_GTEST_MISSING("port 80 on a loopback address: " + why.toStdString());
    std::ostringstream errors;
    ASSERT_TRUE(varkel::test::ServeDirectory(camera->Sim(), VARKEL_CANNED_CAMERA, errors));
    ASSERT_EQ(errors.str(), "");
    MessageBoxAnswerer boxes(QMessageBox::Ok, true);
    const std::pair<const char*, ProgramWindows> programs[] = {
        {"Trellan", TrellanWindows(camera->Sim())},
        {"VarkelLiveViewer", ViewerWindows(camera->Sim())},
        {"Pallix", PallixWindows(camera->Sim())},
        {"Ludrik", LudrikWindows(camera->Sim())},
    };
    for (const auto& [program, windows] : programs)
        for (const ProgramWindow& window : windows.windows) {
            SCOPED_TRACE(std::string(program) + " " + window.name + " at " + dpi.toStdString() + " DPI");
            const std::unique_ptr<QWidget> opened = window.open();
            if (dpi == "120" && kScrollAt120.count({program, window.name}) == 0) {
                EXPECT_EQ(ScrollBarFaults(opened.get()), std::vector<std::string>{});
                EXPECT_EQ(InViewFaults(opened.get(), [](const QWidget*) { return true; }), std::vector<std::string>{});
            }
            if (dpi == "144" && std::string(program) == "Trellan" && window.name == "main window") {
                const auto button = [](const QWidget* control) { return qobject_cast<const QPushButton*>(control); };
                EXPECT_EQ(InViewFaults(opened.get(), button), std::vector<std::string>{});
            }
            EXPECT_EQ(ScreenFitFaults(opened.get()), std::vector<std::string>{});
        }
    // Each window showed what it read: the camera answered every request
    // and no window reported a failure.
    EXPECT_EQ(camera->Sim().Unserved(), std::vector<std::string>{});
    std::vector<std::string> shown;
    for (const QString& box : boxes.Boxes())
        shown.push_back(box.toStdString());
    EXPECT_EQ(shown, std::vector<std::string>{});
}

} // namespace
} // namespace varkel::programtest

int main(int argc, char** argv)
{
    varkel::programtest::UseSmallScreen();
    varkel::programtest::PrepareProcess();
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
