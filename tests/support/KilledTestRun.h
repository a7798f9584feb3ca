// A test process killed while its helpers run, to check that none outlives
// it. The test runs this program again with one case selected; that case
// starts its helpers through ChildProcess and calls ReportHelpersAndWait. Once
// it has, the child is killed with SIGKILL, as ctest's time-out or a user
// would, and every process that was below it must end.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace varkel::test {

struct KilledRun {
  std::vector<pid_t> helpers;  // the processes the case reported, in its order
  std::vector<pid_t> below;    // every process below the child when it was killed
  std::vector<pid_t> left;     // those still running `limit` after the kill (killed then)
  std::string output;          // the child's output, for failure messages
};

// Runs the case `testName` of this program as the child, kills it once ready
// and waits up to `limit` for what was below it. Nothing is killed when the
// case never got ready (helpers stays empty).
KilledRun KillWithItsHelpers(const std::string& testName, std::chrono::milliseconds limit);

// Waits up to `limit` for each of `pids`, no children of this process, to
// end (gone, a zombie, or the pid taken by another process); returns those
// still running then.
std::vector<pid_t> StillRunningAfter(const std::vector<pid_t>& pids, std::chrono::milliseconds limit);

// True in the child that KillWithItsHelpers runs.
bool InsideKilledRun();

// In that child: reports the helpers' ids and waits to be killed.
[[noreturn]] void ReportHelpersAndWait(const std::vector<pid_t>& helpers);

}  // namespace varkel::test
