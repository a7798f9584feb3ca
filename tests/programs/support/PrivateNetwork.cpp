/*
 * Runs test functions in a child process of the same binary, which is told by an environment
 * variable that it is the child. There EnterIfChild enters a new namespace, builds the adapter and
 * sets the flag that Inside reports. Run turns the child's exit code and output into the outcome.
 */
#include "PrivateNetwork.h"

#include "ChildProcess.h"
#include "NetNamespace.h"

#include <QCoreApplication>

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace varkel::programtest {

namespace {

using varkel::test::NetNamespaceId;
using varkel::test::SelfPath;
using varkel::test::Sh;

constexpr char kParentVariable[] = "VARKEL_PRIVATE_NETWORK_PARENT";
constexpr int kCannotIsolate = 77;
bool g_inside = false;

bool MakeAdapter()
{
    const std::string name = PrivateNetwork::kAdapterName;
    if (!Sh("ip link set lo up"))
        return false;
    // A dummy interface where the kernel has one, else a veth pair whose far
    // end stays down and without an address.
    if (!Sh("ip link add " + name + " type dummy") && !Sh("ip link add " + name + " type veth peer name vk9"))
        return false;
    return Sh("ip addr add " + std::string(PrivateNetwork::kAdapterAddress) + "/24 broadcast + dev " + name +
              " && ip link set " + name + " up");
}

} // namespace

void PrivateNetwork::EnterIfChild()
{
    const char* parent = std::getenv(kParentVariable);
    if (parent == nullptr)
        return;
    // The order matters: the adapter is made only once the namespace's id differs from the
    // parent's, so the ip commands cannot change the parent's network.
    if (!varkel::test::EnterPrivateNamespace() || NetNamespaceId() == parent || !MakeAdapter())
        ::_exit(kCannotIsolate);
    ::unsetenv(kParentVariable);
    g_inside = true;
}

bool PrivateNetwork::Inside()
{
    return g_inside;
}

PrivateNetwork::Result PrivateNetwork::Run(const QStringList& functions)
{
    Result result;
    std::vector<std::string> argv{SelfPath()};
    for (const QString& f : functions)
        argv.push_back(f.toStdString());
    ::setenv(kParentVariable, NetNamespaceId().c_str(), 1);
    varkel::test::ChildProcess::Result r;
    try {
        r = varkel::test::ChildProcess::Run(argv, std::chrono::seconds(120));
    } catch (const std::exception& e) {
        ::unsetenv(kParentVariable);
        result.output = QString::fromUtf8(e.what());
        return result;
    }
    ::unsetenv(kParentVariable);
    result.output = QString::fromStdString(r.out);
    // The outcome starts as Failed, so any other exit code stays a failure. Qt Test exits with 0
    // for skipped functions too, so the output is searched for a skip.
    if (r.exitCode == kCannotIsolate)
        result.outcome = Outcome::Skipped;
    else if (r.exitCode == 0)
        result.outcome = result.output.contains(QStringLiteral("SKIP   :")) ? Outcome::Skipped : Outcome::Passed;
    return result;
}

} // namespace varkel::programtest
