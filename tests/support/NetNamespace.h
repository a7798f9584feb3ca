// Helpers for tests that leave the test's network: entering a user and
// network namespace of their own, and running the `ip` commands that set it
// up. Traffic made there cannot reach the host's interfaces.
#pragma once

#include <string>

namespace varkel::test {

// The inode of this process's network namespace as text ("" when unknown),
// to check that a child really left the parent's namespace.
std::string NetNamespaceId();
// Enters a new user and network namespace with this user mapped to root in
// it (only a single-threaded process can), or, for root, a new network
// namespace alone; false when neither can be made.
bool EnterPrivateNamespace();
// Runs a shell command quietly (killed after a minute); true when it succeeded.
bool Sh(const std::string& command);
// The running program's own path, to start it again as a child.
std::string SelfPath();

}  // namespace varkel::test
