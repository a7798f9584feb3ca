// Nothing a test starts outlives it: not when the test process is killed, not
// what a program started of its own, not when the starting thread has ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "KilledTestRun.h"
#include "Prerequisites.h"

namespace varkel::test {
namespace {

using namespace std::chrono_literals;

// A shell that starts a long sleep of its own and prints the sleep's pid.
constexpr char kShellWithChild[] = "sleep 600 & echo $!; wait";

pid_t PidLine(ChildProcess& child) {
  const auto line = child.ReadLine(20s);
  return line ? static_cast<pid_t>(std::atoi(line->c_str())) : 0;
}

TEST(ChildProcess, EveryHelperEndsWithAKilledTestProcess) {
  const KilledRun run = KillWithItsHelpers("ChildProcessKilledParent.StartsHelpers", 20s);
  ASSERT_EQ(run.helpers.size(), 4u) << run.output;
  for (const pid_t helper : run.helpers) {
    EXPECT_NE(std::find(run.below.begin(), run.below.end(), helper), run.below.end()) << helper;
  }
  EXPECT_EQ(run.left, std::vector<pid_t>{}) << "left running after the test process was killed";
}

// Runs only as the child of the test above: a program, a shell with a child
// of its own, and a forked copy.
TEST(ChildProcessKilledParent, StartsHelpers) {
  if (!InsideKilledRun()) VARKEL_GTEST_ELSEWHERE("inside ChildProcess.EveryHelperEndsWithAKilledTestProcess only");
  ChildProcess camera({VARKEL_SIMCAM_TOOL, "--port", "0"});
  std::optional<std::string> line;
  while ((line = camera.ReadLine(20s)) && line->rfind("listening on", 0) != 0) {
  }
  ASSERT_TRUE(line);
  ChildProcess shell({"/bin/sh", "-c", kShellWithChild});
  const pid_t sleeper = PidLine(shell);
  ASSERT_GT(sleeper, 0);
  ChildProcess copy([] {
    for (;;) ::pause();
    return 0;
  });
  ReportHelpersAndWait({camera.pid(), shell.pid(), sleeper, copy.pid()});
}

TEST(ChildProcess, EndsWhatItsProgramStartedWhenItGoesAway) {
  pid_t sleeper = 0;
  {
    ChildProcess shell({"/bin/sh", "-c", kShellWithChild});
    sleeper = PidLine(shell);
    ASSERT_GT(sleeper, 0);
  }
  const auto left = StillRunningAfter({sleeper}, 10s);
  EXPECT_EQ(left, std::vector<pid_t>{}) << "the shell's child is still running";
  for (const pid_t pid : left) ::kill(pid, SIGKILL);
}

// The child is not bound to the thread that started it: it runs on when that
// thread has ended (a parent-death signal would have killed it then).
TEST(ChildProcess, OutlivesTheThreadThatStartedIt) {
  std::unique_ptr<ChildProcess> child;
  pid_t starter = 0;
  std::thread([&] {
    starter = static_cast<pid_t>(::syscall(SYS_gettid));
    child = std::make_unique<ChildProcess>(std::vector<std::string>{"/bin/sh", "-c", "echo up; exec sleep 600"});
  }).join();
  ASSERT_EQ(child->ReadLine(20s).value_or(""), "up");
  // The thread is gone from the process once the kernel has ended it whole.
  const std::string task = "/proc/self/task/" + std::to_string(starter);
  for (int i = 0; i < 1000 && std::filesystem::exists(task); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_FALSE(std::filesystem::exists(task));
  child->Signal(SIGTERM);
  EXPECT_EQ(child->Wait(20s), 128 + SIGTERM);
}

}  // namespace
}  // namespace varkel::test
