// The real discovery export, broadcast and all, run where its traffic cannot
// leave: a child process makes its own user and network namespace, links it
// by a veth pair to a second namespace where a responder plays two cameras
// (one answering by unicast, one by broadcast), checks that it is no longer
// in the test's namespace, and only then calls VARKEL_InitDiscovery.
// Skipped where namespaces cannot be made.
#include "CCameraDiscovery.h"
#include "ChildProcess.h"
#include "DiscoveryResponder.h"
#include "NetNamespace.h"
#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace {

using varkel::test::NetNamespaceId;
using varkel::test::SelfPath;
using varkel::test::Sh;

constexpr char kChildVariable[] = "VARKEL_NET_NS_PARENT";
constexpr int kCannotIsolate = 77;

// The far end: its own namespace, vk1 10.213.7.2/24, two cameras on port 4079.
[[noreturn]] void RunCameraNamespace(int toParent, int fromParent)
{
    char c = 0;
    if (::unshare(CLONE_NEWNET) != 0)
        ::_exit(1);
    if (::write(toParent, "n", 1) != 1 || ::read(fromParent, &c, 1) != 1)
        ::_exit(1);
    if (!Sh("ip link set lo up && ip addr add 10.213.7.2/24 broadcast + dev vk1 && ip link set vk1 up"))
        ::_exit(1);
    {
        in_addr any{};
        varkel::nettest::DiscoveryResponder responder(any, 4079);
        if (!responder.ok())
            ::_exit(1);
        responder.AllowBroadcast(::if_nametoindex("vk1"));
        varkel::nettest::CameraReply a{{0x02, 0, 0, 0, 0, 0xA1}, "10.213.7.50", "", "", "NS-A", "", "unicast-cam"};
        varkel::nettest::CameraReply b{{0x02, 0, 0, 0, 0, 0xB2}, "10.213.7.51", "", "", "NS-B", "", "broadcast-cam"};
        responder.Script({{varkel::nettest::MakeReply(a), false}, {varkel::nettest::MakeReply(b), true}});
        if (::write(toParent, "r", 1) != 1)
            ::_exit(1);
        while (::read(fromParent, &c, 1) > 0) {   // until the parent closes the pipe
        }
    }
    ::_exit(0);
}

} // namespace

TEST(DiscoveryInNamespace, RealExportFindsCamerasByBroadcastInsideItsOwnNamespace)
{
    ::setenv(kChildVariable, NetNamespaceId().c_str(), 1);
    varkel::test::ChildProcess::Result r;
    try {
        r = varkel::test::ChildProcess::Run(
            {SelfPath(), "--gtest_filter=DiscoveryNamespaceChild.*", "--gtest_color=no"}, std::chrono::seconds(60));
    } catch (const std::exception& e) {
        ::unsetenv(kChildVariable);
        FAIL() << e.what();
    }
    ::unsetenv(kChildVariable);
    if (r.exitCode == kCannotIsolate || r.out.find("[  SKIPPED ]") != std::string::npos)
        VARKEL_GTEST_MISSING("user and network namespaces:\n" + r.out);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

// Runs only as the child of the test above.
TEST(DiscoveryNamespaceChild, BroadcastDiscovery)
{
    const char* parent = std::getenv(kChildVariable);
    if (parent == nullptr)
        VARKEL_GTEST_ELSEWHERE("inside DiscoveryInNamespace only");
    if (!varkel::test::EnterPrivateNamespace())
        ::_exit(kCannotIsolate);
    // Nothing may be sent unless this process left the test's namespace.
    if (NetNamespaceId() == parent)
        ::_exit(kCannotIsolate);
    if (!Sh("ip link set lo up && ip link add vk0 type veth peer name vk1 && "
            "ip addr add 10.213.7.1/24 broadcast + dev vk0 && ip link set vk0 up"))
        ::_exit(kCannotIsolate);
    // Further addresses of the same adapter, in its subnet and in another one
    // under a label: an adapter is probed once, from its first address.
    ASSERT_TRUE(Sh("ip addr add 10.213.7.9/24 dev vk0 && ip addr add 10.213.9.1/24 dev vk0 label vk0:b"));

    int up[2], down[2];
    ASSERT_EQ(::pipe2(up, O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(down, O_CLOEXEC), 0);
    varkel::test::ChildProcess cameras([&]() -> int {
        ::close(up[0]);
        ::close(down[1]);
        RunCameraNamespace(up[1], down[0]);
    });
    ::close(up[1]);
    ::close(down[0]);
    char c = 0;
    ASSERT_EQ(::read(up[0], &c, 1), 1);
    ASSERT_TRUE(Sh("ip link set vk1 netns " + std::to_string(cameras.pid())));
    ASSERT_EQ(::write(down[1], "g", 1), 1);
    ASSERT_EQ(::read(up[0], &c, 1), 1);
    ASSERT_EQ(c, 'r');

    // Only the namespace's own adapter is probed.
    const auto adapters = CCameraDiscovery::SystemAdapters();
    ASSERT_EQ(adapters.size(), 1u);
    ASSERT_EQ(adapters[0].address, "10.213.7.1");

    EXPECT_EQ(VARKEL_InitDiscovery(nullptr, 100), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_GetDiscoveryCameraCount(), 2);
    std::set<std::string> found;
    for (int32_t i = 0; i < 2; ++i) {
        ST_VARKEL_DISCOVERY_INFO info;
        ASSERT_EQ(VARKEL_GetDiscoveryCameraInfo(i, &info), VARKEL_SUCCESS);
        found.insert(std::string(info.deviceName) + "@" + info.ipAddress + "/" + info.macAddress);
        EXPECT_STREQ(info.vendorName, "Quenta-Vare");
        EXPECT_EQ(info.discoveryKind, 1);
    }
    EXPECT_EQ(found, (std::set<std::string>{"unicast-cam@10.213.7.50/02:00:00:00:00:A1",
                                            "broadcast-cam@10.213.7.51/02:00:00:00:00:B2"}));
    ST_VARKEL_DISCOVERY_INFO info;
    EXPECT_EQ(VARKEL_GetDiscoveryCameraInfo(2, &info), 1);
    EXPECT_EQ(VARKEL_UninitDiscovery(), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_GetDiscoveryCameraCount(), 0);

    ::close(down[1]);
    EXPECT_EQ(cameras.Wait(std::chrono::seconds(20)), 0);
}
