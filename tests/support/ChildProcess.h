#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "UniqueFd.h"

namespace varkel::test {

// A program run by a test, its standard output piped back (standard input
// from /dev/null, standard error inherited). A child still running when this
// goes away is killed and reaped.
class ChildProcess {
 public:
  struct Result {
    int exitCode = -1;  // exit status, 128 + signal when killed, -1 on time-out
    std::string out;
  };

  explicit ChildProcess(const std::vector<std::string>& argv);  // throws std::runtime_error
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  // The next line of output without its newline; nullopt on time-out or end.
  std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);
  // Output until the child closes it or `timeout` passes.
  std::string ReadAll(std::chrono::milliseconds timeout);
  void Signal(int sig);
  // Exit code as in Result; nullopt when still running after `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout);

  // Runs to the end (killed after `timeout`) and collects the output.
  static Result Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

 private:
  bool Fill(std::chrono::milliseconds timeout);  // false on time-out or end

  pid_t pid_ = -1;
  std::optional<int> exit_;
  UniqueFd out_;
  std::string pending_;
  bool outEnded_ = false;
};

}  // namespace varkel::test
