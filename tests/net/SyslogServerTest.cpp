// The syslog server through its exports, fed by util-linux logger and by
// datagrams of our own, all sent to 127.0.0.1.
#include "CServerRegistry.h"
#include "CSyslogServer.h"
#include "ChildProcess.h"
#include "NetTestSupport.h"
#include "Socket.h"
#include "Text.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace varkel::nettest;

namespace {

// Counts servers still live plus those stopped but not yet reaped, so a stopped server stays in
// the sum until it is really gone. The stop test hands this function to StopAndWaitDeleted as its
// measure of deletion.
size_t SyslogServersLeft()
{
    return CServerRegistry::Syslogs().LiveCount() + CServerRegistry::Syslogs().ReapingCount();
}

constexpr char kLogger[] = "/usr/bin/logger";

// Each test gets its own server, port and recording window. Send or RunLogger puts datagrams on
// the wire, the server announces records to the window, and Next reads them back in order of
// arrival.
class SyslogServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VARKEL_InitSyslogServer();
        // Port 0 lets the kernel choose the source port. The one socket serves every Send of the
        // test.
        sender = varkel::net::BindUdp4(Loopback(), 0, nullptr);
        ASSERT_TRUE(sender);
        StartServer();
    }
    void StartServer()
    {
        port = FreePort(SOCK_DGRAM);
        server = VARKEL_StartSyslogServer(window.hwnd(), port);
        ASSERT_NE(server, nullptr);
        // The server binds on its own thread; wait until the port is taken.
        ASSERT_TRUE(WaitUntil([&] { return UdpPortBound(static_cast<uint16_t>(port)); }));
    }
    void TearDown() override
    {
        // Null when SetUp failed before a server existed or when a test has already stopped it, so
        // no handle is stopped twice.
        if (server != nullptr)
            VARKEL_StopSyslogServer(server);
        VARKEL_UninitSyslogServer();
    }
    // The handle is read as the base CRecordServer and then cast down, so the compiler applies any
    // offset between the two; a direct cast from void* would skip it.
    CSyslogServer& Object() { return *static_cast<CSyslogServer*>(static_cast<CRecordServer*>(server)); }

    // The size is passed explicitly, so empty datagrams and embedded NUL bytes go out as they are.
    // A failed assertion here returns from Send only; the calling test runs on.
    void Send(const std::string& datagram)
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr = Loopback();
        to.sin_port = htons(static_cast<uint16_t>(port));
        ASSERT_EQ(::sendto(sender.get(), datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                  static_cast<ssize_t>(datagram.size()));
    }
    // The index is zero-based, so index 1 waits for two announcements. If they don't arrive, the
    // failure is recorded and an empty Announcement returned, which keeps the caller from reading
    // out of range.
    Announcement Next(size_t index)
    {
        EXPECT_TRUE(window.WaitCount(index + 1));
        const auto seen = window.Seen();
        return index < seen.size() ? seen[index] : Announcement{};
    }
    bool RunLogger(std::vector<std::string> args)
    {
        // The -d option makes logger use UDP. The caller's arguments follow, with the message
        // last, as the checks on args.back() rely on.
        std::vector<std::string> argv = {kLogger, "-d", "--server", "127.0.0.1", "--port", std::to_string(port)};
        argv.insert(argv.end(), args.begin(), args.end());
        return varkel::test::ChildProcess::Run(argv, std::chrono::seconds(10)).exitCode == 0;
    }

    WindowRecorder window;
    int32_t port = 0;
    void* server = nullptr;
    varkel::Fd sender;
};

TEST_F(SyslogServerTest, LoggerMessagesInBothFormats)
{
    if (::access(kLogger, X_OK) != 0)
        VARKEL_GTEST_MISSING("util-linux logger");
    struct Case {
        std::vector<std::string> args;
        int32_t facility, severity;
        std::string prefix;   // what the text begins with
    };
    // The priority is facility * 8 + severity. Without -p logger uses user.notice, hence 1 and 5;
    // daemon.err is 3 * 8 + 3 = 27, as in the "<27>1 " prefix. Text containing "syslog: " starts
    // at that tag; the third case has no such tag and keeps its header.
    const Case cases[] = {
        {{"--rfc3164", "-t", "syslog", "camera started"}, 1, 5, "syslog: camera started"},
        {{"--rfc3164", "-p", "local0.info", "-t", "syslog", "motion"}, 16, 6, "syslog: motion"},
        {{"--rfc5424", "-p", "daemon.err", "-t", "cam", "disk full"}, 3, 3, "<27>1 "},
    };
    size_t index = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(RunLogger(c.args));
        const Announcement a = Next(index++);
        EXPECT_EQ(a.message, static_cast<uint32_t>(WM_SYSLOG_SERVER_EVENT));
        EXPECT_EQ(a.code, VARKEL_SERVER_RECORD);
        EXPECT_EQ(a.server, reinterpret_cast<uintptr_t>(server));
        EXPECT_EQ(a.address, "127.0.0.1");
        EXPECT_EQ(a.facility, c.facility);
        EXPECT_EQ(a.severity, c.severity);
        EXPECT_EQ(a.text.substr(0, c.prefix.size()), c.prefix) << a.text;
        EXPECT_EQ(a.text.substr(a.text.size() - c.args.back().size()), c.args.back()) << a.text;
    }
}

TEST_F(SyslogServerTest, AnOversizedLineIsCutNotReportedAsAFailure)
{
    if (::access(kLogger, X_OK) != 0)
        VARKEL_GTEST_MISSING("util-linux logger");
    // Raises logger's own size limit, which would otherwise shorten the message before the server
    // saw it.
    ASSERT_TRUE(RunLogger({"--rfc3164", "--size", "4096", "-t", "syslog", std::string(1500, 'L')}));
    Send("<3>" + std::string(3000, 'D'));   // and one of our own, far past 1,024 bytes
    const Announcement logged = Next(0);
    EXPECT_EQ(logged.code, VARKEL_SERVER_RECORD);
    // Records hold at most 499 bytes: here the 8 of "syslog: " and 491 letters, below the 3 of
    // "<3>" and 496 letters.
    EXPECT_EQ(logged.text.size(), 499u);
    EXPECT_EQ(logged.text.substr(0, 8), "syslog: ");
    const Announcement own = Next(1);
    EXPECT_EQ(own.code, VARKEL_SERVER_RECORD);
    EXPECT_EQ(own.severity, 3);
    EXPECT_EQ(own.text, "<3>" + std::string(496, 'D'));
    EXPECT_EQ(window.Seen().size(), 2u);
}

TEST_F(SyslogServerTest, HowADatagramBecomesARecord)
{
    struct Case {
        std::vector<std::string> datagrams;
        // The expected priority, or -1 when the datagrams give no record.
        int32_t pri;
        std::string text;
    };
    // Only the first three digits count, so "<1234>" gives 123, facility 15 and severity 3; no
    // digits give 0. Text without a bracket waits and is joined to the next datagram, a NUL ends
    // the text, and each invalid byte becomes U+FFFD.
    const Case cases[] = {
        {{"<13>syslog: camera started"}, 13, "syslog: camera started"},
        {{"<134>Dec 17 cam syslog: motion at 3"}, 134, "syslog: motion at 3"},
        {{"<5>hello"}, 5, "<5>hello"},
        {{"<>no digits"}, 0, "<>no digits"},
        {{"<1234>four digits"}, 123, "<1234>four digits"},
        {{"first part ", "<7>second"}, 7, "first part <7>second"},
        {{std::string("<6>abc\0def", 10)}, 6, "<6>abc"},
        {{""}, -1, ""},   // an empty datagram adds nothing; the next case shows it
        {{"<2>\xff\xfe ok"}, 2, "<2>\xEF\xBF\xBD\xEF\xBF\xBD ok"},
    };
    size_t index = 0;
    for (const auto& c : cases) {
        for (const auto& d : c.datagrams)
            Send(d);
        // The index stays put here, because it counts records and not cases.
        if (c.pri < 0)
            continue;
        const Announcement a = Next(index++);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(a.facility, c.pri / 8);
        EXPECT_EQ(a.severity, c.pri % 8);
        EXPECT_EQ(a.text, c.text);
        EXPECT_TRUE(varkel::text::IsValidUtf8(a.text));
    }
    EXPECT_EQ(window.Seen().size(), index);   // no failure messages
}

TEST_F(SyslogServerTest, TextWithoutABracketWaitsButNotWithoutBound)
{
    // Nine datagrams of 1,000 letters without "<": past the accumulator's
    // limit the oldest text is dropped, so the record starts with the last.
    for (char letter = 'a'; letter <= 'i'; ++letter)
        Send(std::string(1000, letter));
    // The bracket releases the waiting text. A thousand letters stand before it, so the 499-byte
    // cut never reaches "<1>end".
    Send("<1>end");
    const Announcement a = Next(0);
    EXPECT_EQ(a.text.size(), 499u);
    EXPECT_EQ(a.text, std::string(499, 'i'));
}

TEST_F(SyslogServerTest, TheAnnouncedLineSurvivesAnOverflowUntilItsHandlerReturns)
{
    // Blocks the window's handler on the first record, so that later ones pile up in the server.
    window.Hold();
    Send("<1>first");
    ASSERT_TRUE(window.WaitHandlerBlocked());
    for (int i = 2; i <= 11; ++i)
        Send("<1>line " + std::to_string(i));
    // The announced line still counts as waiting: one plus the ten just sent.
    ASSERT_TRUE(WaitUntil([&] { return Object().WaitingCount() == 11; }));
    Send("<1>line 12");   // the twelfth drops the ten waiting, not the announced one
    ASSERT_TRUE(WaitUntil([&] { return Object().WaitingCount() == 2; }));
    window.Release();
    EXPECT_EQ(Next(0).text, "<1>first");
    EXPECT_EQ(Next(1).text, "<1>line 12");
    EXPECT_TRUE(WaitUntil([&] { return Object().WaitingCount() == 0; }));
    EXPECT_EQ(window.Seen().size(), 2u);
}

// The handler keeps reading the text through the pointer it was given while
// the server is stopped (from inside the handler or from another thread) and
// deleted: the bytes stay valid until the handler returns.
TEST_F(SyslogServerTest, TheAnnouncedTextOutlivesAStopUntilItsHandlerReturns)
{
    // At 408 bytes the line stays under the 499-byte cut, so it can be compared whole.
    const std::string line = "syslog: " + std::string(400, 'q');
    for (const bool fromOtherThread : {false, true}) {
        SCOPED_TRACE(fromOtherThread ? "stopped from another thread" : "stopped inside the handler");
        // The first round leaves no server behind, so the second starts a new one.
        if (server == nullptr) {
            ASSERT_NO_FATAL_FAILURE(StartServer());
        }
        VARKEL_RESULT stopped = -1;
        bool deleted = false;
        bool intact = false;
        window.OnRecord([&](const Announcement& a) {
            void* s = reinterpret_cast<void*>(a.server);
            char* text = nullptr;
            int32_t length = 0;
            // The pointer must be fetched before the stop, since the comparison below reads
            // through it after the server is deleted.
            VARKEL_GetSyslogData(s, nullptr, nullptr, nullptr, &length, &text);
            deleted = StopAndWaitDeleted(s, VARKEL_StopSyslogServer, SyslogServersLeft, fromOtherThread, &stopped);
            intact = text != nullptr && length == static_cast<int32_t>(line.size()) &&
                     std::memcmp(text, line.data(), line.size()) == 0;
        });
        // The window keeps its announcements across both rounds, so the wait is relative to this
        // count.
        const size_t before = window.Seen().size();
        Send("<13>" + line);
        ASSERT_TRUE(window.WaitCount(before + 1));
        // The handler captures locals of this round by reference and must be gone before they are.
        window.OnRecord(nullptr);
        server = nullptr;
        EXPECT_EQ(stopped, VARKEL_SUCCESS);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(intact);
    }
}

TEST(SyslogServerBind, APortHeldByAnotherSocketIsReportedAsBindFailure)
{
    VARKEL_InitSyslogServer();
    WindowRecorder window;
    // Holding the port on all addresses makes the server's bind collide whichever local address it
    // uses.
    varkel::Fd other = varkel::net::BindUdp4(in_addr{htonl(INADDR_ANY)}, 0, nullptr);
    ASSERT_TRUE(other);
    void* server = VARKEL_StartSyslogServer(window.hwnd(), varkel::net::LocalPort(other.get()));
    // Starting still yields a handle, because the bind happens later on the server's thread and
    // its failure comes as a message. The handle must be stopped like any other.
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(window.WaitCount(1));
    EXPECT_EQ(window.Seen().at(0).message, static_cast<uint32_t>(WM_SYSLOG_SERVER_EVENT));
    EXPECT_EQ(window.Seen().at(0).code, VARKEL_SERVER_BIND_FAILED);
    EXPECT_EQ(VARKEL_StopSyslogServer(server), VARKEL_SUCCESS);
    VARKEL_UninitSyslogServer();
}

} // namespace
