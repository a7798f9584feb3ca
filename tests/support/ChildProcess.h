#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "UniqueFd.h"

namespace varkel::test {

// A program run by a test, its standard output piped back (standard input
// from /dev/null, standard error inherited). Every process a test starts goes
// through here: the child and whatever it starts share a process group of
// their own with a guard that kills the group once this process is gone,
// however it ended (SIGKILL and ctest's time-out too), so nothing a test
// starts outlives it. When this goes away the group is killed and the child
// reaped.
class ChildProcess {
 public:
  struct Result {
    int exitCode = -1;  // exit status, 128 + signal when killed, -1 on time-out
    std::string out;
  };

  explicit ChildProcess(const std::vector<std::string>& argv);  // throws std::runtime_error
  // Runs `body` in a forked copy of this process, which exits with what it
  // returns. The copy runs only what a child of a threaded process may
  // (no new threads); it is for work that needs a process of its own, such
  // as entering a namespace.
  explicit ChildProcess(const std::function<int()>& body);  // throws std::runtime_error
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The next line of output without its newline; nullopt on time-out or end.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // Output until the child closes it or `timeout` passes.
  std::string ReadAll(std::chrono::milliseconds timeout);
  // Signals the child alone, not the rest of its group.
  void Signal(int sig);
  // Exit code as in Result; nullopt when still running after `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout);

  // Runs to the end (killed after `timeout`) and collects the output.
  static Result Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

 private:
  // Starts the group's guard and makes the output pipe; returns its write end.
  UniqueFd StartGroup();
  // Kills the group and reaps the child and the guard.
  void EndGroup();
  bool Fill(std::chrono::milliseconds timeout);  // false on time-out or end

  pid_t guard_ = -1;  // also the group's id
  UniqueFd guardLife_;  // the guard's pipe: only this process holds the write end
  pid_t pid_ = -1;
  std::optional<int> exit_;
  UniqueFd out_;
  std::string pending_;
  bool outEnded_ = false;
};

}  // namespace varkel::test
