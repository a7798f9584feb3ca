/*
 * Runs the serial pass-through calls and the timed receive of CSockBase against a real TCP
 * connection on the loopback address. A typical test creates a LoopbackPeer, connects a handle or
 * socket to its port, accepts that connection, and then plays the camera's side by sending,
 * receiving or closing. Helper threads act on the peer, or make the call under test, where one
 * side would otherwise block the other. They are joined or waited for before their results are
 * compared.
 */
#include "CSockBase.h"
#include "Socket.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <numeric>
#include <thread>
#include <vector>

namespace {

// The camera's side of the serial pass-through: one accepted connection.
class LoopbackPeer {
public:
    LoopbackPeer()
    {
        // Port 0 lets the kernel choose a free port, which is then read back from the socket, so
        // tests don't compete for a fixed number.
        in_addr lo{};
        lo.s_addr = htonl(INADDR_LOOPBACK);
        listener_ = varkel::net::ListenTcp4(lo, 0, 4, nullptr);
        port_ = varkel::net::LocalPort(listener_.get());
    }
    uint16_t port() const { return port_; }
    // The kernel completes a client's connect from the listen queue, so a test can connect first
    // and accept afterwards on the same thread. With no connection waiting, this blocks.
    void Accept() { conn_.reset(::accept(listener_.get(), nullptr, nullptr)); }
    int fd() const { return conn_.get(); }
    // A failed ASSERT_EQ returns from Send only; the calling test is marked as failed but runs on.
    void Send(const std::string& s) { ASSERT_EQ(::send(conn_.get(), s.data(), s.size(), MSG_NOSIGNAL), (ssize_t)s.size()); }
    void Close() { conn_.reset(); }

private:
    varkel::Fd listener_;
    varkel::Fd conn_;
    uint16_t port_ = 0;
};

using Clock = std::chrono::steady_clock;

// Uses the steady clock, so a change of the system time can't distort a measured wait. Fractions
// of a millisecond are cut off.
long ElapsedMs(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

} // namespace

TEST(SerialTunnel, ArgumentChecks)
{
    EXPECT_EQ(VARKEL_ConnectSerialPort(nullptr, 4001, 0), 0u);
    EXPECT_EQ(VARKEL_ConnectSerialPort("127.0.0.1", 0, 0), 0u);
    EXPECT_EQ(VARKEL_ConnectSerialPort("127.0.0.1", -5, 0), 0u);
    EXPECT_EQ(VARKEL_ConnectSerialPort("localhost", 4001, 0), 0u);   // no name look-up
    uint8_t buf[4];
    EXPECT_EQ(VARKEL_DisconnectSerialPort(0), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_ReadSerialData(0, 4, buf, nullptr), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_WriteSerialData(0, buf, 4, nullptr), VARKEL_INVALID_SERVER_HANDLE);

    // The argument checks below need a live handle, since handle 0 is already refused for itself.
    // The peer never accepts: a connection waiting in the listen queue is enough.
    LoopbackPeer peer;
    uintptr_t h = VARKEL_ConnectSerialPort("127.0.0.1", peer.port(), 1);
    ASSERT_NE(h, 0u);
    // Bad arguments give different codes by direction: VARKEL_FAIL for a read,
    // VARKEL_NULL_ARGUMENT for a write, even when only the length is wrong.
    EXPECT_EQ(VARKEL_ReadSerialData(h, 4, nullptr, nullptr), VARKEL_FAIL);
    EXPECT_EQ(VARKEL_ReadSerialData(h, 0, buf, nullptr), VARKEL_FAIL);
    EXPECT_EQ(VARKEL_ReadSerialData(h, -1, buf, nullptr), VARKEL_FAIL);
    EXPECT_EQ(VARKEL_WriteSerialData(h, buf, 0, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_WriteSerialData(h, buf, -3, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_WriteSerialData(h, nullptr, 3, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_DisconnectSerialPort(h), VARKEL_SUCCESS);
}

TEST(SerialTunnel, ConnectToNothingFailsWithinTheLimit)
{
    LoopbackPeer peer;
    const uint16_t port = peer.port();
    { LoopbackPeer moved = std::move(peer); }   // listener closed: the port refuses
    const auto start = Clock::now();
    EXPECT_EQ(VARKEL_ConnectSerialPort("127.0.0.1", port, 0), 0u);
    EXPECT_LT(ElapsedMs(start), 1500);
}

TEST(SerialTunnel, LargeWriteArrivesWholeAndInOrder)
{
    LoopbackPeer peer;
    uintptr_t h = VARKEL_ConnectSerialPort("127.0.0.1", peer.port(), 0);
    ASSERT_NE(h, 0u);
    peer.Accept();
    std::vector<uint8_t> data(8 * 1024 * 1024);
    // The low byte of i * 7 repeats every 256 bytes, so the shift adds one more per 8192-byte
    // block: byte 0 is 0 and byte 8192 is 1. Neighbouring blocks that were swapped would therefore
    // show up in the comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i * 7 + (i >> 13));
    std::vector<uint8_t> received;
    // Must run beside the write, which can't finish 8 MiB unless someone drains the socket. The
    // main thread looks at received only after the join.
    std::thread reader([&] {
        std::vector<uint8_t> chunk(65536);
        while (received.size() < data.size()) {
            // A slow reader, so the sender meets a full socket buffer.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ssize_t n = ::recv(peer.fd(), chunk.data(), chunk.size(), 0);
            if (n <= 0)
                break;
            received.insert(received.end(), chunk.begin(), chunk.begin() + n);
        }
    });
    int32_t sent = 0;
    EXPECT_EQ(VARKEL_WriteSerialData(h, data.data(), static_cast<int32_t>(data.size()), &sent), VARKEL_SUCCESS);
    reader.join();
    EXPECT_EQ(sent, static_cast<int32_t>(data.size()));
    EXPECT_TRUE(received == data);
    VARKEL_DisconnectSerialPort(h);
}

TEST(SerialTunnel, ReadTimeoutThenDataThenPeerClosed)
{
    LoopbackPeer peer;
    uintptr_t h = VARKEL_ConnectSerialPort("127.0.0.1", peer.port(), 1);
    ASSERT_NE(h, 0u);
    peer.Accept();
    uint8_t buf[16];
    // A non-zero fill makes the zeroing visible, and -1 in len shows that a timed-out read leaves
    // the length alone.
    std::fill(std::begin(buf), std::end(buf), 0xAA);
    int32_t len = -1;
    EXPECT_EQ(VARKEL_ReadSerialData(h, sizeof buf, buf, &len), VARKEL_FAILED_WAIT_RESPONSE);
    EXPECT_EQ(buf[0], 0);   // zeroed even when nothing came
    EXPECT_EQ(len, -1);

    peer.Send("OK\r\n");
    // The read returns with the 4 bytes at hand and doesn't wait to fill all 16.
    EXPECT_EQ(VARKEL_ReadSerialData(h, sizeof buf, buf, &len), VARKEL_SUCCESS);
    EXPECT_EQ(len, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "OK\r\n");

    peer.Close();
    EXPECT_EQ(VARKEL_ReadSerialData(h, sizeof buf, buf, &len), VARKEL_FAILED_CONNECT);
    // Writing to the closed peer fails cleanly instead of raising SIGPIPE.
    const uint8_t out[4096] = {};
    VARKEL_RESULT r = VARKEL_SUCCESS;
    // The first write after the close can still succeed, because the kernel merely buffers it; the
    // error appears once the peer's reset has arrived. Hence up to 50 tries.
    for (int i = 0; i < 50 && r == VARKEL_SUCCESS; ++i)
        r = VARKEL_WriteSerialData(h, out, sizeof out, nullptr);
    EXPECT_EQ(r, VARKEL_FAILED_CONNECT);
    EXPECT_EQ(VARKEL_DisconnectSerialPort(h), VARKEL_SUCCESS);
}

TEST(SerialTunnel, StaleHandleNeverReachesADescriptorThatReusedItsNumber)
{
    LoopbackPeer peer;
    const uintptr_t h = VARKEL_ConnectSerialPort("127.0.0.1", peer.port(), 1);
    ASSERT_NE(h, 0u);
    peer.Accept();
    ASSERT_EQ(VARKEL_DisconnectSerialPort(h), VARKEL_SUCCESS);
    // The freed number goes to the next descriptor made: here an event's.
    varkel::Fd other(::eventfd(5, EFD_CLOEXEC | EFD_NONBLOCK));
    ASSERT_TRUE(other);

    uint8_t buf[8] = {};
    int32_t n = -1;
    EXPECT_EQ(VARKEL_ReadSerialData(h, sizeof buf, buf, &n), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_WriteSerialData(h, buf, sizeof buf, &n), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(VARKEL_DisconnectSerialPort(h), VARKEL_INVALID_SERVER_HANDLE);
    EXPECT_EQ(n, -1);
    // The other descriptor is open and its counter untouched.
    ASSERT_NE(::fcntl(other.get(), F_GETFD), -1);
    // Reading an eventfd returns its whole counter and resets it, so 5 proves that no earlier read
    // drained it. Being non-blocking, a drained one would fail here instead of hanging.
    uint64_t value = 0;
    ASSERT_EQ(::read(other.get(), &value, sizeof value), static_cast<ssize_t>(sizeof value));
    EXPECT_EQ(value, 5u);
}

// A read or write blocked on a quiet camera ends when another thread
// disconnects the handle, and the camera sees the connection end.
TEST(SerialTunnel, DisconnectEndsABlockedReadOrWrite)
{
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "write" : "read");
        LoopbackPeer peer;
        const uintptr_t h = VARKEL_ConnectSerialPort("127.0.0.1", peer.port(), 0);   // no receive limit
        ASSERT_NE(h, 0u);
        peer.Accept();
        std::vector<uint8_t> data(write ? 64 * 1024 * 1024 : 64);   // more than the socket buffers hold
        // Any return from FAIL below destroys this future, which waits for its thread, so the
        // stuck call has to be released first.
        auto blocked = std::async(std::launch::async, [&] {
            return write ? VARKEL_WriteSerialData(h, data.data(), static_cast<int32_t>(data.size()), nullptr)
                         : VARKEL_ReadSerialData(h, static_cast<int32_t>(data.size()), data.data(), nullptr);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));   // likely blocked by now; either way it must end
        EXPECT_EQ(VARKEL_DisconnectSerialPort(h), VARKEL_SUCCESS);
        if (blocked.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            peer.Close();   // let the stuck call go so the test can end
            blocked.wait();
            FAIL() << "the call was still blocked after the disconnect";
        }
        const VARKEL_RESULT r = blocked.get();
        // Which code comes back depends on timing: a call already under way loses its connection,
        // while one that starts after the disconnect finds the handle gone.
        EXPECT_TRUE(r == VARKEL_FAILED_CONNECT || r == VARKEL_INVALID_SERVER_HANDLE) << r;
        // The camera's side reads the end of the connection (after any bytes sent).
        std::vector<char> sink(1 << 20);
        ssize_t got = 0;
        while ((got = ::recv(peer.fd(), sink.data(), sink.size(), 0)) > 0) {
        }
        // Zero is an orderly end of the stream; a reset connection would give -1.
        EXPECT_EQ(got, 0);
    }
}

TEST(SockBase, RecvWithTimeout)
{
    LoopbackPeer peer;
    CSockBase sock;
    ASSERT_EQ(sock.Connect("127.0.0.1", peer.port(), 1, 0), 0);
    peer.Accept();
    char buf[64];

    auto start = Clock::now();
    EXPECT_EQ(sock.RecvWithTimeout(buf, 24, 1500), 0);
    // The bound sits 100 ms under the requested 1500 to leave room for timer rounding.
    EXPECT_GE(ElapsedMs(start), 1400);

    // 10 bytes pending, 14 follow: the call takes all 24 at once.
    peer.Send("0123456789");
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        peer.Send("abcdefghijklmn");
    });
    EXPECT_EQ(sock.RecvWithTimeout(buf, 24, 3000), 24);
    later.join();
    EXPECT_EQ(std::string(buf, 24), "0123456789abcdefghijklmn");

    EXPECT_EQ(sock.RecvWithTimeout(buf, CSockBase::kMaxWanted + 1, 10), -1);
    EXPECT_EQ(sock.RecvWithTimeout(buf, 0, 10), -1);

    // 10 pending and then the peer closes: an error, not a short read.
    peer.Send("0123456789");
    // The close comes after 100 ms, far inside the 3000 ms limit, so -1 stems from the close; a
    // plain timeout returned 0 above.
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        peer.Close();
    });
    EXPECT_EQ(sock.RecvWithTimeout(buf, 24, 3000), -1);
    closer.join();
}
