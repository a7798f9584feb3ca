// The trigger-image server through its exports, with a camera played by
// TriggerPusher and a message window that reads each image inside its handler.
#include "CCustomTriggerServer.h"
#include "CServerRegistry.h"
#include "CTriggerConnection.h"
#include "NetTestSupport.h"
#include "Socket.h"
#include "TriggerPusher.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace varkel::nettest;

namespace {

size_t TriggerServersLeft()
{
    return CServerRegistry::Triggers().LiveCount() + CServerRegistry::Triggers().ReapingCount();
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
std::vector<uint8_t> Join(std::vector<uint8_t> a, const std::vector<uint8_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TriggerServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VARKEL_InitTriggerServer();
        port = FreePort(SOCK_STREAM);
        server = VARKEL_StartTriggerServer(window.hwnd(), port);
        ASSERT_NE(server, nullptr);
    }
    void TearDown() override
    {
        if (server != nullptr)
            VARKEL_StopTriggerServer(server);
        VARKEL_UninitTriggerServer();   // deletes it before the window goes
    }
    CCustomTriggerServer& Object() { return *static_cast<CCustomTriggerServer*>(static_cast<CRecordServer*>(server)); }

    // Pushes a recognisable image and waits for its announcement: whatever
    // was announced before it is then known to be complete.
    Announcement Sentinel()
    {
        const size_t before = window.Seen().size();
        const auto data = Pattern(777, 4242);
        EXPECT_TRUE(TriggerPusher::Push(port, "Cap_sentinel.jpg", data));
        EXPECT_TRUE(window.WaitCount(before + 1));
        const auto seen = window.Seen();
        EXPECT_EQ(seen.back().fileName, "Cap_sentinel.jpg");
        EXPECT_EQ(seen.back().data, data);
        return seen.back();
    }

    WindowRecorder window;
    int32_t port = 0;
    void* server = nullptr;
};

TEST_F(TriggerServerTest, AnnouncesAPushedImageAndTheHandlerReadsIt)
{
    const auto image = Pattern(460800, 1);
    ASSERT_TRUE(TriggerPusher::Push(port, "Cap640x480_0001.yuv", image));
    ASSERT_TRUE(window.WaitCount(1));
    const Announcement a = window.Seen().at(0);
    EXPECT_EQ(a.message, static_cast<uint32_t>(WM_TRIGGER_SERVER_EVENT));
    EXPECT_EQ(a.code, VARKEL_SERVER_RECORD);
    EXPECT_EQ(a.server, reinterpret_cast<uintptr_t>(server));
    EXPECT_EQ(a.getterResult, VARKEL_SUCCESS);
    EXPECT_EQ(a.address, "127.0.0.1");
    EXPECT_EQ(a.fileName, "Cap640x480_0001.yuv");
    EXPECT_EQ(a.data, image);   // the bytes after the name in the first chunk included
    EXPECT_TRUE(a.pointerMatches);
    // Removed once the handler returned.
    EXPECT_TRUE(WaitUntil([&] { return Object().WaitingCount() == 0; }));
}

TEST_F(TriggerServerTest, NameRules)
{
    const auto data = Pattern(100, 2);
    const std::string longName = "Cap" + std::string(600, 'a') + ".jpg";
    std::vector<uint8_t> fullChunk = Bytes("Cap" + std::string(1021, 'x'));   // 1,024 bytes, no extension
    std::vector<uint8_t> nulFirst = Bytes(std::string("Cap\0_5.jpg", 10));
    struct Case {
        std::string name;
        std::vector<uint8_t> stream;
        bool record;
        std::string fileName;
        std::vector<uint8_t> data;
    };
    const Case cases[] = {
        {"jpg", Join(Bytes("Cap_2.jpg"), data), true, "Cap_2.jpg", data},
        {"yuv wins over jpg", Join(Bytes("Cap_x.jpg_y.yuv"), data), true, "Cap_x.jpg_y.yuv", data},
        {"no extension: all data", Bytes("Cap" + std::string(30, '0')), true, "", Bytes("Cap" + std::string(30, '0'))},
        {"other letters", Join(Bytes("Img_1.jpg"), data), false, "", {}},
        {"lower-case cap", Join(Bytes("cap_4.jpg"), data), false, "", {}},
        {"name without data", Bytes("Cap_3.jpg"), false, "", {}},
        {"too short to judge", Bytes("Ca"), false, "", {}},
        {"NUL before the extension", Join(nulFirst, data), true, "", Join(nulFirst, data)},
        {"long name cut to 499", Join(Bytes(longName), Pattern(10, 3)), true, longName.substr(0, 499), Pattern(10, 3)},
        {"name in the second chunk", Join(fullChunk, Join(Bytes("Cap_6.jpg"), data)), true, "Cap_6.jpg",
         Join(fullChunk, data)},
        {"second chunk not Cap ends it", Join(fullChunk, Join(Bytes("XYZ"), data)), true, "", fullChunk},
        {"invalid UTF-8 in the name", Join(Bytes("Cap_\xff.jpg"), data), true, "Cap_\xEF\xBF\xBD.jpg", data},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = window.Seen().size();
        ASSERT_TRUE(TriggerPusher::Push(port, "", c.stream));
        if (c.record) {
            ASSERT_TRUE(window.WaitCount(before + 1));
            const Announcement next = window.Seen().at(before);
            EXPECT_EQ(next.fileName, c.fileName);
            EXPECT_EQ(next.data, c.data);
        } else {
            Sentinel();
            EXPECT_EQ(window.Seen().size(), before + 1);   // only the sentinel
        }
    }
}

TEST_F(TriggerServerTest, HowTcpSplitsTheWritesDoesNotMatter)
{
    const auto data = Pattern(5000, 4);
    for (size_t piece : {size_t{1}, size_t{2}, size_t{7}, size_t{1000}, size_t{1023}, SIZE_MAX}) {
        SCOPED_TRACE(piece);
        const size_t before = window.Seen().size();
        ASSERT_TRUE(TriggerPusher::Push(port, "Cap_split.yuv", data, piece));
        ASSERT_TRUE(window.WaitCount(before + 1));
        EXPECT_EQ(window.Seen().at(before).fileName, "Cap_split.yuv");
        EXPECT_EQ(window.Seen().at(before).data, data);
    }
}

TEST_F(TriggerServerTest, ASilentPeerIsClosedAndItsImageDropped)
{
    Object().SetIdleTimeoutMs(300);
    {
        TriggerPusher stalled(port);
        ASSERT_TRUE(stalled.Write(Join(Bytes("Cap_s.jpg"), Pattern(10, 5))));
        EXPECT_TRUE(stalled.WaitClosedByServer(std::chrono::seconds(10)));
    }
    {
        TriggerPusher mute(port);   // connects and sends nothing at all
        ASSERT_TRUE(mute.connected());
        EXPECT_TRUE(mute.WaitClosedByServer(std::chrono::seconds(10)));
    }
    Sentinel();
    EXPECT_EQ(window.Seen().size(), 1u);
}

TEST_F(TriggerServerTest, AnImageOverTheLimitIsDropped)
{
    Object().SetMaxImageBytes(100000);
    ASSERT_TRUE(TriggerPusher::Push(port, "Cap_big.jpg", Pattern(100001, 6)));
    const auto fits = Pattern(100000, 7);
    ASSERT_TRUE(TriggerPusher::Push(port, "Cap_fits.jpg", fits));
    ASSERT_TRUE(window.WaitCount(1));
    EXPECT_EQ(window.Seen().at(0).fileName, "Cap_fits.jpg");
    EXPECT_EQ(window.Seen().at(0).data, fits);
}

TEST_F(TriggerServerTest, TheAnnouncedImageSurvivesAnOverflowUntilItsHandlerReturns)
{
    window.Hold();
    const auto first = Pattern(300000, 10);
    ASSERT_TRUE(TriggerPusher::Push(port, "Cap_0001.yuv", first));
    ASSERT_TRUE(window.WaitHandlerBlocked());
    // Eleven more while the handler of the first has not returned: the
    // twelfth arrival drops the ten waiting ones, never the announced one.
    for (int i = 2; i <= 12; ++i)
        ASSERT_TRUE(TriggerPusher::Push(port, "Cap_" + std::to_string(i) + ".jpg", Pattern(1000, i)));
    EXPECT_EQ(Object().WaitingCount(), 2u);
    window.Release();   // the handler now reads the image, after the overflow
    ASSERT_TRUE(window.WaitCount(2));
    const auto seen = window.Seen();
    EXPECT_EQ(seen[0].fileName, "Cap_0001.yuv");
    EXPECT_EQ(seen[0].data, first);
    EXPECT_TRUE(seen[0].pointerMatches);
    EXPECT_EQ(seen[1].fileName, "Cap_12.jpg");
    EXPECT_EQ(seen[1].data, Pattern(1000, 12));
    EXPECT_TRUE(WaitUntil([&] { return Object().WaitingCount() == 0; }));
    EXPECT_EQ(window.Seen().size(), 2u);
}

TEST_F(TriggerServerTest, StoppingFromInsideTheHandlerNeitherHangsNorLeavesAValidHandle)
{
    VARKEL_RESULT stopResult = -1;
    VARKEL_RESULT laterGetter = -1;
    window.OnRecord([&](const Announcement& a) {
        void* s = reinterpret_cast<void*>(a.server);
        stopResult = VARKEL_StopTriggerServer(s);
        int32_t length = 0;
        laterGetter = VARKEL_GetTriggerImage(s, nullptr, nullptr, &length, nullptr);
    });
    ASSERT_TRUE(TriggerPusher::Push(port, "Cap_stop.jpg", Pattern(10, 1)));
    ASSERT_TRUE(window.WaitCount(1));
    EXPECT_EQ(stopResult, VARKEL_SUCCESS);
    EXPECT_EQ(laterGetter, VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(window.Seen().at(0).fileName, "Cap_stop.jpg");
    EXPECT_EQ(VARKEL_StopTriggerServer(server), VARKEL_INVALID_SERVER_HANDLE);
    server = nullptr;
}

// The handler keeps reading the image through the pointer it was given while
// the server is stopped (from inside the handler or from another thread) and
// deleted: the bytes stay valid until the handler returns.
TEST_F(TriggerServerTest, TheAnnouncedImageOutlivesAStopUntilItsHandlerReturns)
{
    const auto image = Pattern(size_t{8} << 20, 21);
    for (const bool fromOtherThread : {false, true}) {
        SCOPED_TRACE(fromOtherThread ? "stopped from another thread" : "stopped inside the handler");
        if (server == nullptr) {
            port = FreePort(SOCK_STREAM);
            server = VARKEL_StartTriggerServer(window.hwnd(), port);
            ASSERT_NE(server, nullptr);
        }
        VARKEL_RESULT stopped = -1;
        bool deleted = false;
        bool intact = false;
        window.OnRecord([&](const Announcement& a) {
            void* s = reinterpret_cast<void*>(a.server);
            void* bytes = nullptr;
            int32_t length = 0;
            VARKEL_GetTriggerPointer(s, nullptr, nullptr, &length, &bytes);
            deleted = StopAndWaitDeleted(s, VARKEL_StopTriggerServer, TriggerServersLeft, fromOtherThread, &stopped);
            intact = bytes != nullptr && length == static_cast<int32_t>(image.size()) &&
                     std::memcmp(bytes, image.data(), image.size()) == 0;
        });
        const size_t before = window.Seen().size();
        ASSERT_TRUE(TriggerPusher::Push(port, "Cap_big.yuv", image));
        ASSERT_TRUE(window.WaitCount(before + 1, std::chrono::seconds(30)));
        window.OnRecord(nullptr);
        server = nullptr;
        EXPECT_EQ(stopped, VARKEL_SUCCESS);
        EXPECT_TRUE(deleted);
        EXPECT_TRUE(intact);
    }
}

// A peer that connects, names an image and then only trickles holds up no
// other camera: the real push is announced while the trickler is still
// connected, and so is one beside more silent peers than are served at once.
TEST_F(TriggerServerTest, PeersThatTrickleOrSayNothingDoNotDelayARealPush)
{
    TriggerPusher trickler(port);
    ASSERT_TRUE(trickler.Write(Bytes("Cap_trickle.jpg")));
    ASSERT_TRUE(trickler.Write(Bytes("x")));
    const auto image = Pattern(200000, 31);
    ASSERT_TRUE(TriggerPusher::Push(port, "Cap_real.jpg", image));
    ASSERT_TRUE(window.WaitCount(1));
    EXPECT_EQ(window.Seen().at(0).fileName, "Cap_real.jpg");
    EXPECT_EQ(window.Seen().at(0).data, image);
    EXPECT_TRUE(trickler.Write(Bytes("y")));
    EXPECT_FALSE(trickler.WaitClosedByServer(std::chrono::milliseconds(0))) << "the trickler was dropped first";

    std::vector<std::unique_ptr<TriggerPusher>> silent;
    for (size_t i = 0; i < CCustomTriggerServer::kMaxConnections + 2; ++i) {
        silent.push_back(std::make_unique<TriggerPusher>(port));
        ASSERT_TRUE(silent.back()->connected());
    }
    const auto second = Pattern(5000, 32);
    ASSERT_TRUE(TriggerPusher::Push(port, "Cap_second.jpg", second));
    ASSERT_TRUE(window.WaitCount(2));
    EXPECT_EQ(window.Seen().at(1).fileName, "Cap_second.jpg");
    EXPECT_EQ(window.Seen().at(1).data, second);
}

TEST_F(TriggerServerTest, StopDuringAPushReturnsAndTheServerIsDeleted)
{
    TriggerPusher slow(port);
    ASSERT_TRUE(slow.Write(Join(Bytes("Cap_slow.jpg"), Pattern(5000, 8))));   // and then nothing
    EXPECT_EQ(VARKEL_StopTriggerServer(server), VARKEL_SUCCESS);
    server = nullptr;
    EXPECT_TRUE(slow.WaitClosedByServer(std::chrono::seconds(10)));
    VARKEL_UninitTriggerServer();   // the reaper deletes it before returning
    EXPECT_EQ(CServerRegistry::Triggers().ReapingCount(), 0u);
    EXPECT_TRUE(window.Seen().empty());
}

TEST_F(TriggerServerTest, AcceptingResumesAfterRunningOutOfDescriptors)
{
    ASSERT_TRUE(WaitUntil([&] {   // listening, and idle again after this probe
        TriggerPusher probe(port);
        return probe.connected() && probe.FinishAndWaitClosed();
    }));
    // The camera's socket exists before the descriptor table is full; its
    // connect needs none, but the server's accept does.
    varkel::Fd camera(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_TRUE(camera);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    int highest = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (::fcntl(fd, F_GETFD) != -1)
            highest = fd;
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(highest + 32);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> hogs;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        hogs.push_back(fd);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = Loopback();
    to.sin_port = htons(static_cast<uint16_t>(port));
    const int connected = ::connect(camera.get(), reinterpret_cast<sockaddr*>(&to), sizeof to);
    // Meanwhile the server fails to accept with EMFILE: a passing shortage,
    // not a reason to stop listening.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int fd : hogs)
        ::close(fd);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_EQ(connected, 0);
    const auto bytes = Join(Bytes("Cap_late.jpg"), Pattern(64, 9));
    ASSERT_EQ(varkel::net::SendAll(camera.get(), bytes.data(), bytes.size(), -1), static_cast<long>(bytes.size()));
    ::shutdown(camera.get(), SHUT_WR);
    ASSERT_TRUE(window.WaitCount(1));
    EXPECT_EQ(window.Seen().at(0).code, VARKEL_SERVER_RECORD);
    EXPECT_EQ(window.Seen().at(0).fileName, "Cap_late.jpg");
    EXPECT_EQ(window.Seen().size(), 1u);   // no failure message
}

TEST_F(TriggerServerTest, AStartOfARunningServerIsReportedAndChangesNothing)
{
    ASSERT_TRUE(WaitUntil([&] {
        TriggerPusher probe(port);
        return probe.connected();
    }));
    EXPECT_TRUE(Object().Start(port + 1));
    ASSERT_TRUE(window.WaitCount(1));
    EXPECT_EQ(window.Seen().at(0).code, VARKEL_SERVER_ALREADY_STARTED);
    int32_t p = 0;
    EXPECT_EQ(VARKEL_GetTriggerPortNumber(server, &p), VARKEL_SUCCESS);
    EXPECT_EQ(p, port);
    Sentinel();
}

TEST(TriggerServerBind, APortHeldByAnotherProgramIsReportedAsBindFailure)
{
    VARKEL_InitTriggerServer();
    WindowRecorder window;
    int err = 0;
    varkel::Fd other = varkel::net::ListenTcp4(in_addr{htonl(INADDR_ANY)}, 0, 4, &err);
    ASSERT_TRUE(other);
    const int32_t port = varkel::net::LocalPort(other.get());
    void* server = VARKEL_StartTriggerServer(window.hwnd(), port);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(window.WaitCount(1));
    EXPECT_EQ(window.Seen().at(0).message, static_cast<uint32_t>(WM_TRIGGER_SERVER_EVENT));
    EXPECT_EQ(window.Seen().at(0).code, VARKEL_SERVER_BIND_FAILED);
    EXPECT_EQ(window.Seen().at(0).server, reinterpret_cast<uintptr_t>(server));
    EXPECT_EQ(VARKEL_StopTriggerServer(server), VARKEL_SUCCESS);
    VARKEL_UninitTriggerServer();
}

// The buffer a push grows counts as allocated, and never passes the allowance
// it is given: counting only the image bytes let a push hold about twice its
// data (the buffer doubles), so stalled pushes took the server far past its
// limit.
TEST(TriggerConnection, ItsBufferNeverGrowsPastItsAllowance)
{
    struct Case {
        const char* name;
        size_t image;
        size_t allowance;
        CTriggerConnection::Step last;
    } const cases[] = {
        // Fits: the buffer may double up to the allowance, never past it.
        {"room to spare", 300000, 400000, CTriggerConnection::Step::Done},
        {"just room for the image and one byte more", 300000,
         CCustomTriggerServer::kHeaderSize + 300000 + 1, CTriggerConnection::Step::Done},
        {"one byte short", 300000, CCustomTriggerServer::kHeaderSize + 300000 - 1, CTriggerConnection::Step::Drop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
        varkel::Fd camera(pair[0]);
        CTriggerConnection push(varkel::Fd(pair[1]), sockaddr_in{}, size_t{64} << 20);
        const auto image = Pattern(c.image, 3);
        const auto sent = Join(Bytes("Cap_held.jpg"), image);
        std::thread writer([&] {
            size_t at = 0;
            while (at < sent.size()) {
                const ssize_t n = ::send(camera.get(), sent.data() + at, sent.size() - at, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                at += static_cast<size_t>(n);
            }
            ::shutdown(camera.get(), SHUT_WR);
        });
        CTriggerConnection::Step step = CTriggerConnection::Step::More;
        size_t mostHeld = 0;
        while (step == CTriggerConnection::Step::More) {
            pollfd fd{push.Fd(), POLLIN, 0};
            ASSERT_EQ(::poll(&fd, 1, 10000), 1);
            step = push.OnReadable(c.allowance);
            mostHeld = std::max(mostHeld, push.HeldBytes());
        }
        ::shutdown(camera.get(), SHUT_RDWR);
        writer.join();
        EXPECT_EQ(step, c.last);
        EXPECT_LE(mostHeld, c.allowance);
        if (c.last == CTriggerConnection::Step::Done) {
            const auto record = push.TakeRecord();
            ASSERT_EQ(record.size(), CCustomTriggerServer::kHeaderSize + c.image);
            EXPECT_TRUE(std::equal(image.begin(), image.end(), record.begin() + CCustomTriggerServer::kHeaderSize));
        }
    }
}

// Stalled pushes and waiting records share one limit: a push whose buffer
// would take the server past it is closed, the others go on.
TEST_F(TriggerServerTest, StalledPushesStayWithinTheHeldLimit)
{
    Object().SetMaxHeldBytes(1 << 20);
    TriggerPusher first(port);
    ASSERT_TRUE(first.Write(Join(Bytes("Cap_first.jpg"), Pattern(400000, 1))));
    // Each buffer grows by doubling: two pushes of 400,000 bytes would hold
    // well over a MiB between them, though their images come to less.
    TriggerPusher second(port);
    ASSERT_TRUE(second.Write(Join(Bytes("Cap_second.jpg"), Pattern(400000, 2))));
    TriggerPusher third(port);
    ASSERT_TRUE(third.Write(Join(Bytes("Cap_third.jpg"), Pattern(400000, 3))));
    // At most two fit side by side; the server closes at least one push.
    const auto closed = [](TriggerPusher& push) { return push.WaitClosedByServer(std::chrono::milliseconds(10)); };
    EXPECT_TRUE(WaitUntil([&] { return closed(first) || closed(second) || closed(third); }));
}

} // namespace
