// GStreamer's RTSP server ends with the test process that started it, even
// when that process is killed (as ctest's time-out kills it).
#include "KambriTestSupport.h"
#include "KilledTestRun.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kambri::test {
namespace {

using namespace std::chrono_literals;

TEST(GstServer, EndsWithAKilledTestProcess)
{
    if (!HaveGstreamer())
        VARKEL_GTEST_MISSING("GStreamer's RTSP server or ffmpeg");
    const auto run = varkel::test::KillWithItsHelpers("GstServerKilledParent.StartsTheServer", 20s);
    ASSERT_EQ(run.helpers.size(), 1u) << run.output;
    EXPECT_NE(std::find(run.below.begin(), run.below.end(), run.helpers[0]), run.below.end());
    EXPECT_EQ(run.left, std::vector<pid_t>{}) << "left running after the test process was killed";
}

// Runs only as the child of the test above.
TEST(GstServerKilledParent, StartsTheServer)
{
    if (!varkel::test::InsideKilledRun())
        VARKEL_GTEST_ELSEWHERE("inside GstServer.EndsWithAKilledTestProcess only");
    GstServer::Options options;
    options.mounts = {{"/live", H264PatternLaunch("blue")}};
    GstServer server(options);
    varkel::test::ReportHelpersAndWait({server.pid()});
}

} // namespace
} // namespace kambri::test
