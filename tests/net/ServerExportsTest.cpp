// The server exports' rules: clean-up threads, starting and stopping, handle
// checks and the getters' results, for both server kinds.
#include "CServerRegistry.h"
#include "NetTestSupport.h"
#include "TriggerPusher.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace varkel::nettest;

namespace {

// One server kind's exports as function pointers, so a single test body runs against both kinds;
// this works only while the trigger and syslog exports keep matching signatures. socketType goes
// to FreePort, so the port is probed for the kind's own protocol.
struct Kind {
    const char* name;
    int socketType;
    void (*init)();
    void (*uninit)();
    void* (*start)(VK_HWND, int32_t);
    VARKEL_RESULT (*stop)(void*);
    VARKEL_RESULT (*port)(void*, int32_t*);
    CServerRegistry& (*registry)();
};

const Kind kKinds[] = {
    {"Trigger", SOCK_STREAM, VARKEL_InitTriggerServer, VARKEL_UninitTriggerServer, VARKEL_StartTriggerServer,
     VARKEL_StopTriggerServer, VARKEL_GetTriggerPortNumber, CServerRegistry::Triggers},
    {"Syslog", SOCK_DGRAM, VARKEL_InitSyslogServer, VARKEL_UninitSyslogServer, VARKEL_StartSyslogServer,
     VARKEL_StopSyslogServer, VARKEL_GetSyslogPortNumber, CServerRegistry::Syslogs},
};

// gtest finds this by argument-dependent lookup, so it must stay in Kind's namespace; without it a
// failing test would show the struct as raw bytes.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

// gtest calls TearDown before it destroys the fixture, and also after a failed ASSERT, so uninit
// runs while the window still exists. A test may have called uninit itself, so a second call must
// do no harm.
class ServerExports : public ::testing::TestWithParam<Kind> {
protected:
    void TearDown() override { GetParam().uninit(); }
    WindowRecorder window;
};

TEST_P(ServerExports, StartNeedsTheCleanUpThreadAWindowAndAFreePort)
{
    const Kind& k = GetParam();
    k.uninit();
    const int32_t port = FreePort(k.socketType);
    EXPECT_EQ(k.start(window.hwnd(), port), nullptr);   // before init
    k.init();
    k.init();   // a second init changes nothing
    EXPECT_EQ(k.start(nullptr, port), nullptr);
    EXPECT_EQ(k.start(window.hwnd(), 0), nullptr);
    EXPECT_EQ(k.start(window.hwnd(), -1), nullptr);
    // One past the highest port: cut to 16 bits it would become 0, which lets the kernel choose a
    // port, so the range has to be checked before narrowing.
    EXPECT_EQ(k.start(window.hwnd(), 65536), nullptr);
    EXPECT_EQ(k.registry().LiveCount(), 0u);   // refusals leave nothing behind

    void* first = k.start(window.hwnd(), port);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(k.start(window.hwnd(), port), nullptr);   // the port is taken
    EXPECT_EQ(k.stop(first), VARKEL_SUCCESS);
    // Nothing waits between the stop and this start, so stop must have given up the port by the
    // time it returns, not left that to the clean-up thread.
    void* second = k.start(window.hwnd(), port);        // free again after the stop
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(k.stop(second), VARKEL_SUCCESS);
    EXPECT_TRUE(window.Seen().empty()) << "code " << window.Seen().at(0).code;   // no bind failure
}

TEST_P(ServerExports, StopAcceptsOnlyARunningServerOfItsKind)
{
    const Kind& k = GetParam();
    const Kind& other = k.registry == kKinds[0].registry ? kKinds[1] : kKinds[0];
    k.init();
    other.init();
    void* server = k.start(window.hwnd(), FreePort(k.socketType));
    ASSERT_NE(server, nullptr);
    int local = 0;
    EXPECT_EQ(k.stop(nullptr), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(k.stop(&local), VARKEL_INVALID_SERVER_HANDLE);    // never a server
    EXPECT_EQ(other.stop(server), VARKEL_INVALID_SERVER_HANDLE);  // the other kind
    EXPECT_EQ(k.stop(server), VARKEL_SUCCESS);
    // By now the clean-up thread may have deleted the object, so the refusal must come from
    // looking up the handle's value, not from reading through it.
    EXPECT_EQ(k.stop(server), VARKEL_INVALID_SERVER_HANDLE);    // already stopped
    other.uninit();
}

TEST_P(ServerExports, PortGetterChecksItsArguments)
{
    const Kind& k = GetParam();
    k.init();
    const int32_t port = FreePort(k.socketType);
    void* server = k.start(window.hwnd(), port);
    ASSERT_NE(server, nullptr);
    int32_t got = 0;
    EXPECT_EQ(k.port(nullptr, &got), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(k.port(server, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(k.port(server, &got), VARKEL_SUCCESS);
    EXPECT_EQ(got, port);
    EXPECT_EQ(k.stop(server), VARKEL_SUCCESS);
    EXPECT_EQ(k.port(server, &got), VARKEL_INVALID_SERVER_HANDLE);
}

TEST_P(ServerExports, UninitDeletesStoppedServersAndInitStartsAgain)
{
    const Kind& k = GetParam();
    k.init();
    void* a = k.start(window.hwnd(), FreePort(k.socketType));
    // The first server already holds its port when FreePort asks for this one, so the kernel
    // cannot hand out the same number twice.
    void* live = k.start(window.hwnd(), FreePort(k.socketType));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(k.stop(a), VARKEL_SUCCESS);
    k.uninit();
    // Stopping the first server took it off the live count (2 - 1 = 1) and left it waiting for
    // deletion; uninit must finish that before it returns, hence no polling here.
    EXPECT_EQ(k.registry().ReapingCount(), 0u);   // deleted before uninit returned
    EXPECT_EQ(k.registry().LiveCount(), 1u);      // a running server is left alone
    EXPECT_EQ(k.start(window.hwnd(), FreePort(k.socketType)), nullptr);
    k.init();
    void* b = k.start(window.hwnd(), FreePort(k.socketType));
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(k.stop(b), VARKEL_SUCCESS);
    EXPECT_EQ(k.stop(live), VARKEL_SUCCESS);
    // The clean-up thread deletes them on its own within about a second.
    EXPECT_TRUE(WaitUntil([&] { return k.registry().ReapingCount() == 0; }));
}

// gtest accepts only letters, digits and underscores in these suffixes and wants each one unique,
// which binds the choice of Kind::name.
INSTANTIATE_TEST_SUITE_P(Kinds, ServerExports, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& p) { return std::string(p.param.name); });

// TCP and UDP number their ports separately, so both servers can bind the same value.
TEST(ServerExportsBothKinds, ATriggerAndASyslogServerMayShareAPortNumber)
{
    VARKEL_InitTriggerServer();
    VARKEL_InitSyslogServer();
    WindowRecorder window;
    const int32_t port = FreePort(SOCK_STREAM);
    void* trigger = VARKEL_StartTriggerServer(window.hwnd(), port);
    void* syslog = VARKEL_StartSyslogServer(window.hwnd(), port);
    EXPECT_NE(trigger, nullptr);
    EXPECT_NE(syslog, nullptr);
    EXPECT_EQ(VARKEL_StopTriggerServer(trigger), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_StopSyslogServer(syslog), VARKEL_SUCCESS);
    VARKEL_UninitTriggerServer();
    VARKEL_UninitSyslogServer();
}

TEST(ServerExportsGetters, EmptyQueueWritesNothingAndUnknownServersAreRefused)
{
    VARKEL_InitTriggerServer();
    VARKEL_InitSyslogServer();
    WindowRecorder window;
    void* trigger = VARKEL_StartTriggerServer(window.hwnd(), FreePort(SOCK_STREAM));
    void* syslog = VARKEL_StartSyslogServer(window.hwnd(), FreePort(SOCK_DGRAM));
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(syslog, nullptr);

    char address[20];
    char name[500];
    // Known values in the outputs show whether a getter touched them. An empty queue still gives
    // VARKEL_SUCCESS, so a caller can tell it only by outputs left as it set them, as ReadTrigger
    // does with a length of -1.
    std::memset(address, 'A', sizeof address);
    std::memset(name, 'N', sizeof name);
    int32_t length = -7, facility = -7, severity = -7;
    void* data = &length;
    char* text = name;
    EXPECT_EQ(VARKEL_GetTriggerPointer(trigger, address, name, &length, &data), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_GetTriggerImage(trigger, address, name, &length, nullptr), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_GetSyslogData(syslog, address, &facility, &severity, &length, &text), VARKEL_SUCCESS);
    // The first character is enough to catch even an empty string, whose terminator would land
    // there.
    EXPECT_EQ(address[0], 'A');
    EXPECT_EQ(name[0], 'N');
    EXPECT_EQ(length, -7);
    EXPECT_EQ(facility, -7);
    EXPECT_EQ(data, &length);
    EXPECT_EQ(text, name);

    // Null, the other kind, or a stopped server.
    EXPECT_EQ(VARKEL_GetTriggerPointer(nullptr, address, name, &length, &data), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_GetTriggerImage(syslog, address, name, &length, nullptr), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_GetSyslogData(trigger, nullptr, nullptr, nullptr, nullptr, nullptr), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_GetSyslogData(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_StopSyslogServer(syslog), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_GetSyslogData(syslog, nullptr, nullptr, nullptr, nullptr, nullptr), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_StopTriggerServer(trigger), VARKEL_SUCCESS);
    VARKEL_UninitTriggerServer();
    VARKEL_UninitSyslogServer();
}

TEST(ServerExportsGetters, ImageSizeFirstThenDataAndEveryOutputOptional)
{
    VARKEL_InitTriggerServer();
    WindowRecorder window;
    const int32_t port = FreePort(SOCK_STREAM);
    void* server = VARKEL_StartTriggerServer(window.hwnd(), port);
    ASSERT_NE(server, nullptr);
    struct Seen {
        int32_t sizeOnly = -1;
        std::vector<uint8_t> copy;
        VARKEL_RESULT allNull = -1;
    } seen;
    // The hook is set before the push, since Handle copies it as the message arrives. It runs on
    // the pump thread after ReadTrigger has fetched the record, so it also shows that the record
    // can be read again within the handler.
    window.OnRecord([&](const Announcement& a) {
        void* s = reinterpret_cast<void*>(a.server);
        VARKEL_GetTriggerImage(s, nullptr, nullptr, &seen.sizeOnly, nullptr);
        // Four spare bytes of 0xCC follow the image: for 4096 bytes the buffer has 4100, and index
        // 4096 is the first that must stay unchanged.
        seen.copy.assign(static_cast<size_t>(seen.sizeOnly) + 4, 0xCC);
        VARKEL_GetTriggerImage(s, nullptr, nullptr, nullptr, seen.copy.data());
        seen.allNull = VARKEL_GetTriggerPointer(s, nullptr, nullptr, nullptr, nullptr);
    });
    const auto image = Pattern(4096, 21);
    ASSERT_TRUE(TriggerPusher::Push(port, "Cap_opt.jpg", image));
    // Handle stores the announcement under its mutex after the hook ran, so once this returns true
    // the hook's writes to seen are complete and visible here.
    ASSERT_TRUE(window.WaitCount(1));
    EXPECT_EQ(seen.sizeOnly, 4096);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), seen.copy.begin()));
    EXPECT_EQ(seen.copy[4096], 0xCC);   // exactly the image, nothing more
    EXPECT_EQ(seen.allNull, VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_StopTriggerServer(server), VARKEL_SUCCESS);
    VARKEL_UninitTriggerServer();
}

} // namespace
