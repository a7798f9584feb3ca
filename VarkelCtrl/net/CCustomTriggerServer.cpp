#include "CCustomTriggerServer.h"

#include "Fd.h"
#include "Socket.h"
#include "Text.h"
#include "Thread.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

constexpr size_t kReadSize = 64 * 1024;

VK_SYSTEMTIME LocalNow()
{
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    ::localtime_r(&ts.tv_sec, &local);
    VK_SYSTEMTIME st{};
    st.wYear = static_cast<uint16_t>(local.tm_year + 1900);
    st.wMonth = static_cast<uint16_t>(local.tm_mon + 1);
    st.wDayOfWeek = static_cast<uint16_t>(local.tm_wday);
    st.wDay = static_cast<uint16_t>(local.tm_mday);
    st.wHour = static_cast<uint16_t>(local.tm_hour);
    st.wMinute = static_cast<uint16_t>(local.tm_min);
    st.wSecond = static_cast<uint16_t>(local.tm_sec);
    st.wMilliseconds = static_cast<uint16_t>(ts.tv_nsec / 1000000);
    return st;
}

// accept() failures that concern one connection, not the listener.
bool TransientAcceptError(int e)
{
    switch (e) {
    case EAGAIN:
#if EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
    case EINTR:
    case ECONNABORTED:
    case EPROTO:
    case EPERM:
    case ENETDOWN:
    case ENOPROTOOPT:
    case EHOSTDOWN:
    case ENONET:
    case EHOSTUNREACH:
    case EOPNOTSUPP:
    case ENETUNREACH:
        return true;
    default:
        return false;
    }
}

// Out of descriptors or memory: the connection waits in the backlog until
// resources come back.
bool ResourceAcceptError(int e)
{
    return e == EMFILE || e == ENFILE || e == ENOBUFS || e == ENOMEM;
}

} // namespace

CCustomTriggerServer::CCustomTriggerServer(VK_HWND window) : CRecordServer(window, WM_TRIGGER_SERVER_EVENT) {}

CCustomTriggerServer::~CCustomTriggerServer()
{
    Shutdown();
}

void CCustomTriggerServer::ReceiveLoop()
{
    varkel::SetCurrentThreadName("vk-trigger-rx");
    varkel::Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener) {
        Notify(2);
        return;
    }
    const int one = 1;
    ::setsockopt(listener.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.sin_port = htons(static_cast<uint16_t>(GetPort()));
    if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
        ::listen(listener.get(), SOMAXCONN) != 0) {
        listener.reset();
        Notify(3);
        return;
    }
    std::vector<uint8_t> buffer;
    buffer.reserve(kInitialCapacity);   // ordinary images need no reallocation

    while (ReceiveRunning()) {
        const auto ready = varkel::net::WaitReadable(listener.get(), StopFd(), -1);
        if (ready == varkel::net::WaitResult::Woken)
            break;
        if (ready != varkel::net::WaitResult::Ready) {
            if (ReceiveRunning())
                Notify(1);
            break;
        }
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        varkel::Fd conn(::accept4(listener.get(), reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC));
        if (!conn) {
            const int e = errno;
            if (TransientAcceptError(e))
                continue;
            if (ResourceAcceptError(e)) {
                Pause(100);
                continue;
            }
            if (ReceiveRunning())
                Notify(1);
            break;
        }
        if (!ReceiveRunning())
            break;
        ReceiveImage(conn.get(), peer, buffer);
        // Keep the usual capacity, not that of the largest image so far.
        if (buffer.capacity() > kInitialCapacity) {
            std::vector<uint8_t>().swap(buffer);
            buffer.reserve(kInitialCapacity);
        }
    }
}

void CCustomTriggerServer::ReceiveImage(int conn, const sockaddr_in& peer, std::vector<uint8_t>& buffer)
{
    const int idleMs = idleTimeoutMs_;
    const size_t maxImage = maxImageBytes_;

    TRIGGER_IMAGE_RECORD header{};
    varkel::text::CopyToField(header.address, sizeof header.address, varkel::net::FormatIpv4(peer.sin_addr));
    header.time = LocalNow();
    buffer.assign(kHeaderSize, 0);
    size_t dataLength = 0;

    enum class Read { Data, End, Drop };
    // Waits for and reads up to cap bytes into dst; End when the peer closed
    // or failed, Drop on silence past the idle limit or a stop.
    auto readSome = [&](uint8_t* dst, size_t cap, size_t* got) {
        for (;;) {
            switch (varkel::net::WaitReadable(conn, StopFd(), idleMs)) {
            case varkel::net::WaitResult::Ready: break;
            case varkel::net::WaitResult::Error: return Read::End;
            default: return Read::Drop;
            }
            const ssize_t n = ::recv(conn, dst, cap, MSG_DONTWAIT);
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0)
                return Read::End;
            *got = static_cast<size_t>(n);
            return Read::Data;
        }
    };
    auto append = [&](const uint8_t* p, size_t n) {
        if (n > maxImage - dataLength)
            return false;
        const size_t need = kHeaderSize + dataLength + n;
        if (need > buffer.size())
            buffer.resize(need);
        std::memcpy(buffer.data() + kHeaderSize + dataLength, p, n);
        dataLength += n;
        return true;
    };

    bool named = false;
    bool ended = false;
    while (!ended && ReceiveRunning()) {
        if (!named) {
            // Until a name is found the stream is judged in whole 1,024-byte
            // chunks, however TCP happened to split the camera's writes.
            uint8_t chunk[kChunkSize];
            size_t have = 0;
            bool startsWithCap = true;
            while (have < kChunkSize) {
                size_t got = 0;
                const Read r = readSome(chunk + have, kChunkSize - have, &got);
                if (r == Read::Drop)
                    return;
                if (r == Read::End) {
                    ended = true;
                    break;
                }
                have += got;
                if (std::memcmp(chunk, "Cap", std::min<size_t>(have, 3)) != 0) {
                    startsWithCap = false;
                    break;
                }
            }
            if (have < 3 || !startsWithCap)
                break;   // not a trigger image, or no more of it: end the connection
            const void* nul = std::memchr(chunk, 0, have);
            const std::string_view text(reinterpret_cast<const char*>(chunk),
                                        nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - chunk) : have);
            size_t p = text.find(".yuv");
            if (p == std::string_view::npos)
                p = text.find(".jpg");
            size_t dataStart = 0;
            if (p != std::string_view::npos) {
                named = true;
                dataStart = p + 4;
                varkel::text::CopyToField(header.fileName, sizeof header.fileName,
                                          varkel::text::SanitizeUtf8(text.substr(0, p + 4)));
            }
            if (!append(chunk + dataStart, have - dataStart))
                return;   // over the image limit: dropped
            continue;
        }
        const size_t need = kHeaderSize + dataLength + kReadSize;
        if (buffer.size() < need)   // geometric growth, never far past the image limit
            buffer.resize(std::min(std::max(buffer.size() * 2, need), kHeaderSize + maxImage + kReadSize));
        size_t got = 0;
        const Read r = readSome(buffer.data() + kHeaderSize + dataLength, kReadSize, &got);
        if (r == Read::Drop)
            return;
        if (r == Read::End)
            break;
        if (got > maxImage - dataLength)
            return;   // over the image limit: dropped
        dataLength += got;
    }
    if (dataLength == 0 || !ReceiveRunning())
        return;
    header.dataLength = static_cast<uint32_t>(dataLength);
    std::memcpy(buffer.data(), &header, kHeaderSize);
    Enqueue(buffer.data(), kHeaderSize + dataLength);
}
