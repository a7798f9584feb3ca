/*
 * Moves the calling process into a network namespace of its own and offers small helpers to set it
 * up and to start the program again. The steps that can fail report it by a false or fallback
 * return value.
 */
#include "NetNamespace.h"

#include "ChildProcess.h"

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <exception>
#include <fstream>

namespace varkel::test {

namespace {

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream f(path);
  f << text;
  // Buffered text would otherwise be written only on destruction, after the result was taken, and
  // a refusal by the kernel would go unnoticed.
  f.flush();
  return static_cast<bool>(f);
}

}  // namespace

std::string NetNamespaceId() {
  struct stat st {};
  return ::stat("/proc/self/ns/net", &st) == 0 ? std::to_string(st.st_ino) : std::string();
}

bool EnterPrivateNamespace() {
  // Both ids are read before unshare, because inside the new user namespace they show as the
  // overflow id until the maps are written.
  const uid_t uid = ::getuid();
  const gid_t gid = ::getgid();
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
    // A process with threads (ThreadSanitizer starts one) cannot make a user
    // namespace; root can still make the network namespace alone.
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNET) == 0;
  }
  // The order matters: without privilege the kernel accepts a gid_map only after setgroups has
  // been denied.
  return WriteFile("/proc/self/setgroups", "deny") &&
         WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
         WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

bool Sh(const std::string& command) {
  try {
    return ChildProcess::Run({"/bin/sh", "-c", command + " >/dev/null 2>&1"}, std::chrono::seconds(60)).exitCode == 0;
  } catch (const std::exception&) {
    return false;
  }
}

std::string SelfPath() {
  char path[PATH_MAX] = {};
  // readlink adds no terminator, so the length comes from its result.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string("/proc/self/exe");
}

}  // namespace varkel::test
