/*
 * Runs one test case of this program in a child, kills that child with SIGKILL and finds out which
 * of its descendants live on. Parent and child talk over the child's output: the case prints its
 * helpers' pids and then "ready", and the parent reads lines until it sees that word. The
 * processes below the child are taken from /proc before the kill and then polled until they end or
 * the limit passes. A process is identified by pid and start time together, so a reused pid does
 * not count as a survivor.
 */
#include "KilledTestRun.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "ChildProcess.h"
#include "NetNamespace.h"

namespace varkel::test {

namespace {

constexpr char kChildVariable[] = "VARKEL_KILLED_RUN_CHILD";

// A process as /proc shows it; its start time (clock ticks after boot) tells
// a reused pid apart.
struct ProcessStat {
  pid_t pid = 0;
  pid_t parent = 0;
  char state = '?';
  unsigned long long start = 0;
};

std::optional<ProcessStat> ReadStat(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(file, text)) return std::nullopt;
  // The name in parentheses may hold anything: the fields follow the last ')'.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // Counted from after the name, f[0] is the state, f[1] the parent's pid and f[19] the start
  // time, which is why at least 20 fields are needed.
  std::istringstream fields(text.substr(close + 1));
  std::vector<std::string> f{std::istream_iterator<std::string>(fields), std::istream_iterator<std::string>()};
  if (f.size() < 20) return std::nullopt;
  ProcessStat s;
  s.pid = pid;
  s.state = f[0].empty() ? '?' : f[0][0];
  s.parent = static_cast<pid_t>(std::strtol(f[1].c_str(), nullptr, 10));
  s.start = std::strtoull(f[19].c_str(), nullptr, 10);
  return s;
}

std::vector<ProcessStat> AllProcesses() {
  std::vector<ProcessStat> all;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return all;
  while (const dirent* e = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(e->d_name, &end, 10);
    // Only names that are numbers throughout are processes; "self" or "meminfo" stop strtol early
    // and are passed over.
    if (pid <= 0 || *end != '\0') continue;
    // A process can end between the directory listing and this read; it is then left out.
    if (const auto s = ReadStat(static_cast<pid_t>(pid))) all.push_back(*s);
  }
  ::closedir(proc);
  return all;
}

// Walks down from `top` over a single snapshot of /proc, so a process started after the snapshot
// is not in the result. `top` itself is not included.
std::vector<ProcessStat> ProcessesBelow(pid_t top) {
  std::multimap<pid_t, ProcessStat> children;
  for (const ProcessStat& s : AllProcesses()) children.emplace(s.parent, s);
  std::vector<ProcessStat> below;
  std::vector<pid_t> todo{top};
  while (!todo.empty()) {
    const pid_t parent = todo.back();
    todo.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      below.push_back(it->second);
      todo.push_back(it->second.pid);
    }
  }
  return below;
}

// Gone, a zombie, or its pid taken by another process.
bool HasEnded(const ProcessStat& p) {
  const auto now = ReadStat(p.pid);
  return !now || now->start != p.start || now->state == 'Z' || now->state == 'X';
}

// Waits up to `limit` for the processes to end; returns those still running.
std::vector<ProcessStat> WaitForEnd(std::vector<ProcessStat> left, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Checking comes before looking at the clock, so even a limit of zero gets one full check.
    left.erase(std::remove_if(left.begin(), left.end(), HasEnded), left.end());
    if (left.empty() || std::chrono::steady_clock::now() >= until) return left;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace

// The start times are read here, at the call, so a pid reused during the wait counts as ended. A
// pid with no readable stat entry now is taken as ended too.
std::vector<pid_t> StillRunningAfter(const std::vector<pid_t>& pids, std::chrono::milliseconds limit) {
  std::vector<ProcessStat> running;
  for (const pid_t pid : pids) {
    if (const auto s = ReadStat(pid)) running.push_back(*s);
  }
  std::vector<pid_t> left;
  for (const ProcessStat& p : WaitForEnd(running, limit)) left.push_back(p.pid);
  return left;
}

KilledRun KillWithItsHelpers(const std::string& testName, std::chrono::milliseconds limit) {
  using Clock = std::chrono::steady_clock;
  KilledRun run;
  // env sets the variable that InsideKilledRun looks for and then executes the program in its own
  // place, so the pid stays the same and the test's helpers are below it.
  ChildProcess child({"/usr/bin/env", std::string(kChildVariable) + "=1", SelfPath(), "--gtest_filter=" + testName,
                      "--gtest_color=no"});
  // Starting a helper such as Python with GStreamer takes seconds on a
  // loaded machine.
  const auto readyBy = Clock::now() + std::chrono::seconds(120);
  std::vector<pid_t> helpers;
  bool ready = false;
  while (!ready) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(readyBy - Clock::now());
    const auto line = left.count() > 0 ? child.ReadLine(left) : std::nullopt;
    if (!line) break;
    run.output += *line + "\n";
    // The prefix is 7 characters long, so "helper 4711" yields 4711.
    if (line->rfind("helper ", 0) == 0) helpers.push_back(static_cast<pid_t>(std::atoi(line->c_str() + 7)));
    ready = *line == "ready";
  }
  if (!ready) return run;
  run.helpers = helpers;
  // This must come before the kill: once the child is dead, its orphans get another parent and can
  // no longer be found by walking down from it.
  const std::vector<ProcessStat> below = ProcessesBelow(child.pid());
  for (const ProcessStat& p : below) run.below.push_back(p.pid);
  child.Signal(SIGKILL);
  child.Wait(std::chrono::seconds(30));

  for (const ProcessStat& p : WaitForEnd(below, limit)) {
    run.left.push_back(p.pid);
    // Looks once more just before the signal, as the pid may have passed to an unrelated process
    // since the wait.
    if (!HasEnded(p)) ::kill(p.pid, SIGKILL);  // not to leave them to the machine
  }
  return run;
}

bool InsideKilledRun() { return std::getenv(kChildVariable) != nullptr; }

void ReportHelpersAndWait(const std::vector<pid_t>& helpers) {
  for (const pid_t pid : helpers) std::printf("helper %d\n", static_cast<int>(pid));
  std::printf("ready\n");
  // Output to a pipe is buffered in full and this process never exits normally, so without the
  // flush the parent would not see "ready".
  std::fflush(stdout);
  // pause returns after a handled signal, hence the loop.
  for (;;) ::pause();
}

}  // namespace varkel::test
