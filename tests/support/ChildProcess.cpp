/*
 * Runs a child process inside a process group led by a guard shell, and reads the child's output
 * through a pipe against deadlines. Both constructors first call StartGroup, which starts the
 * guard and makes the pipe, then put the child into the guard's group. ReadLine and ReadAll draw
 * on pending_, which Fill tops up from the pipe. Wait records the exit code in exit_, and from
 * then on the pid is no longer signalled or reaped. EndGroup undoes it all, from the destructor or
 * from a constructor that fails.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <utility>

extern char** environ;

namespace varkel::test {

namespace {

int ExitCodeOf(int status) {
  // An exit status of 3 gives 3; death by SIGTERM (15) gives 128 + 15 = 143.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void Reap(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// The group's guard: its standard input is a pipe whose write end only the
// test process holds. That end closes when the test process dies, whatever
// killed it (a parent-death signal would also fire when merely the starting
// thread ends, and reaches the child alone), and the guard then kills its
// group, itself with it. It ignores the signals a terminal or an orphaned
// group would send it first.
constexpr char kGuardScript[] = "trap '' HUP INT QUIT TERM; read line; kill -s KILL 0";

// Starts args[0] in process group `group` (0: a new group of its own) with
// standard input from `in` and output to `out` (-1: /dev/null).
pid_t Spawn(char* const args[], int in, int out, pid_t group) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (in < 0) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, in, 0);
  }
  if (out < 0) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  } else {
    // The pipes are opened close-on-exec, but a descriptor made by dup2 is not, so the program
    // keeps just its copies at 0 and 1.
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, group);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, args[0], &actions, &attributes, args, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error(std::string("cannot start ") + args[0] + ": " + std::strerror(rc));
  return pid;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string>& argv) {
  if (argv.empty()) throw std::runtime_error("no program");
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // This process's copy of the write end closes when the constructor returns. If it stayed open,
  // reading would never reach the end of the output.
  const UniqueFd writeEnd = StartGroup();
  try {
    pid_ = Spawn(args.data(), -1, writeEnd.get(), guard_);
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so the guard has to be
    // ended here.
    EndGroup();
    throw;
  }
}

ChildProcess::ChildProcess(const std::function<int()>& body) {
  const UniqueFd writeEnd = StartGroup();
  const UniqueFd in(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const pid_t pid = in ? ::fork() : -1;
  if (pid < 0) {
    EndGroup();
    throw std::runtime_error("cannot fork");
  }
  if (pid == 0) {
    ::setpgid(0, guard_);
    // A forked copy inherits the write end of the guard's pipe. Kept open here, it would stop the
    // guard from noticing that the test process has died.
    guardLife_.Reset();
    out_.Reset();
    ::dup2(in.get(), 0);
    ::dup2(writeEnd.get(), 1);
    // A body that throws makes the copy exit with 1; the exception must not unwind into the test
    // code duplicated by the fork.
    int code = 1;
    try {
      code = body();
    } catch (...) {
    }
    ::_exit(code);
  }
  pid_ = pid;
  // As the child does: it is in the group whichever of the two runs first.
  ::setpgid(pid_, guard_);
}

ChildProcess::~ChildProcess() { EndGroup(); }

UniqueFd ChildProcess::StartGroup() {
  int life[2];
  if (::pipe2(life, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const UniqueFd lifeRead(life[0]);
  guardLife_.Reset(life[1]);
  char* guardArgs[] = {const_cast<char*>("/bin/sh"), const_cast<char*>("-c"), const_cast<char*>(kGuardScript),
                       nullptr};
  // Group 0 makes the guard the leader of a new group, so its pid doubles as the group id.
  guard_ = Spawn(guardArgs, lifeRead.get(), -1, 0);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    EndGroup();
    throw std::runtime_error("pipe failed");
  }
  out_.Reset(fds[0]);
  return UniqueFd(fds[1]);
}

void ChildProcess::EndGroup() {
  // A negative pid addresses the whole group. The guard is reaped only afterwards, so its id
  // cannot have been reused at this point.
  if (guard_ > 0) ::kill(-guard_, SIGKILL);
  // Once exit_ is set the child has been reaped, and its pid may belong to another process.
  if (pid_ > 0 && !exit_) {
    ::kill(pid_, SIGKILL);  // also when it left the group
    Reap(pid_);
  }
  if (guard_ > 0) Reap(guard_);
  pid_ = -1;
  guard_ = -1;
  guardLife_.Reset();
}

// Waits for output and appends one read of up to 4096 bytes to pending_. End of file and read
// errors both set outEnded_, after which it returns at once.
bool ChildProcess::Fill(std::chrono::milliseconds timeout) {
  if (outEnded_) return false;
  pollfd p{out_.get(), POLLIN, 0};
  int r;
  do {
    r = ::poll(&p, 1, static_cast<int>(timeout.count()));
  } while (r < 0 && errno == EINTR);
  if (r <= 0) return false;
  char buf[4096];
  ssize_t n;
  do {
    n = ::read(out_.get(), buf, sizeof buf);
  } while (n < 0 && errno == EINTR);
  if (n <= 0) {
    outEnded_ = true;
    return false;
  }
  pending_.append(buf, static_cast<size_t>(n));
  return true;
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + timeout;
  for (;;) {
    // Buffered text is searched before the clock is checked, so a complete line is returned even
    // with a zero timeout. An unfinished last line stays in pending_ for ReadAll.
    const auto nl = pending_.find('\n');
    if (nl != std::string::npos) {
      std::string line = pending_.substr(0, nl);
      pending_.erase(0, nl + 1);
      return line;
    }
    // Rounding up turns a remainder of 0.3 ms into 1 ms; rounding down would give up early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0 || !Fill(left)) return std::nullopt;
  }
}

std::string ChildProcess::ReadAll(std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0 || !Fill(left)) break;
  }
  return std::exchange(pending_, std::string());
}

void ChildProcess::Signal(int sig) {
  if (pid_ > 0 && !exit_) ::kill(pid_, sig);
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  if (exit_) return exit_;
  using Clock = std::chrono::steady_clock;
  const auto until = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
      exit_ = ExitCodeOf(status);
      return exit_;
    }
    // Any error but an interruption, such as there being no such child, ends the wait without a
    // code.
    if (r < 0 && errno != EINTR) return std::nullopt;
    if (Clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  // One deadline covers both reading and waiting. If reading used it all up, Wait still checks
  // once, and a child that is still running yields -1 and is killed by the destructor.
  const auto until = Clock::now() + timeout;
  ChildProcess child(argv);
  Result result;
  result.out = child.ReadAll(timeout);
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
  result.exitCode = child.Wait(std::max(left, std::chrono::milliseconds(0))).value_or(-1);
  return result;
}

}  // namespace varkel::test
