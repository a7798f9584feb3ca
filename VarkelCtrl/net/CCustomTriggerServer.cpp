/*
 * A single thread runs the listener and all pushes through one poll loop, with non-blocking
 * sockets so that no peer can stall it. Each round waits for the stop descriptor, a new
 * connection, data or the nearest idle deadline, serves the open connections and then accepts at
 * most one more. A CTriggerConnection gathers its push, and when it reports Done its record goes
 * to the base class queue. Leaving the loop drops every unfinished push.
 */
#include "CCustomTriggerServer.h"

#include "CTriggerConnection.h"
#include "Clock.h"
#include "Fd.h"
#include "Thread.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

namespace {

// accept() failures that concern one connection, not the listener.
bool TransientAcceptError(int e)
{
    switch (e) {
    // Some systems give both names the same value, and a repeated case label would not compile.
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
    // This has to happen here rather than be left to the base destructor: ReceiveLoop is an
    // override that reads this class's limits, and both are gone by the time the base is
    // destroyed.
    Shutdown();
}

void CCustomTriggerServer::ReceiveLoop()
{
    varkel::SetCurrentThreadName("vk-trigger-rx");
    varkel::Fd listener(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener) {
        // Notice codes from this loop: 2 when no socket could be made, 3 when bind or listen
        // failed, 1 when poll or accept failed later on.
        Notify(2);
        return;
    }
    // Lets a restarted server bind its port while connections of the previous run linger in
    // TIME_WAIT.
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

    // Every push is served side by side in this one loop: a connection that
    // trickles or stays silent delays no other.
    std::vector<std::unique_ptr<CTriggerConnection>> connections;
    std::vector<pollfd> fds;
    int64_t listenAgainMs = 0;   // after running out of descriptors
    // What connection `which` may hold: the limit less the waiting records
    // and every other connection's buffer.
    auto allowance = [&](size_t which) {
        // The connection's own buffer is left out because the result is its total, not what it may
        // add. With a limit of 100, 30 queued and 50 held by others, it may hold 20. At or over
        // the limit the result is 0, as the unsigned subtraction would wrap.
        size_t held = QueuedBytes();
        for (size_t i = 0; i < connections.size(); ++i)
            held += i == which ? 0 : connections[i]->HeldBytes();
        const size_t limit = maxHeldBytes_.load();
        return held < limit ? limit - held : 0;
    };
    // Erasing shifts the later connections down, so an index is stale after this call.
    auto finish = [&](size_t i, CTriggerConnection::Step step) {
        if (step == CTriggerConnection::Step::Done && ReceiveRunning()) {
            std::vector<uint8_t> record = connections[i]->TakeRecord();
            if (!record.empty())
                Enqueue(record.data(), record.size());
        }
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
    };

    while (ReceiveRunning()) {
        const int idleMs = idleTimeoutMs_;   // the limits may be set after the start
        const int64_t now = varkel::MonotonicMs();
        const bool listening = now >= listenAgainMs;
        fds.clear();
        fds.push_back({StopFd(), POLLIN, 0});
        // Slot 0 is the stop descriptor, slot 1 the listener, and connection i sits in slot i + 2.
        // During a pause the listener's slot holds -1, which poll ignores.
        fds.push_back({listening ? listener.get() : -1, POLLIN, 0});
        int64_t waitMs = listening ? -1 : listenAgainMs - now;
        for (const auto& c : connections) {
            fds.push_back({c->Fd(), POLLIN, 0});
            // A connection last active at 4000 with a 10000 ms limit has 5000 ms left at 9000; the
            // shortest such time, or the end of the accept pause, bounds the wait.
            const int64_t left = std::max<int64_t>(0, c->LastActivityMs() + idleMs - now);
            waitMs = waitMs < 0 ? left : std::min(waitMs, left);
        }
        const int rc = ::poll(fds.data(), fds.size(), waitMs < 0 ? -1 : static_cast<int>(std::min<int64_t>(waitMs, INT32_MAX)));
        if (rc < 0 && errno != EINTR) {
            if (ReceiveRunning())
                Notify(1);
            break;
        }
        if (fds[0].revents != 0 || !ReceiveRunning())
            break;
        const int64_t after = varkel::MonotonicMs();
        // Connections first, from the back, so erasing keeps the indices of fds.
        for (size_t i = connections.size(); i-- > 0;) {
            // After a time-out or EINTR there are no events to read, so the round only looks for
            // idle connections.
            const short revents = rc > 0 ? fds[i + 2].revents : 0;
            if (revents != 0) {
                // The allowance is worked out afresh for each connection, since one finished
                // earlier in this round may have moved its bytes to the queue.
                const auto step = connections[i]->OnReadable(allowance(i));
                if (step != CTriggerConnection::Step::More)
                    finish(i, step);
            } else if (after - connections[i]->LastActivityMs() >= idleMs) {
                finish(i, CTriggerConnection::Step::Drop);   // silent too long: its image is dropped
            }
        }
        if (rc <= 0 || fds[1].revents == 0)
            continue;
        sockaddr_in peer{};
        socklen_t len = sizeof peer;
        varkel::Fd conn(::accept4(listener.get(), reinterpret_cast<sockaddr*>(&peer), &len,
                                  SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!conn) {
            const int e = errno;
            if (TransientAcceptError(e))
                continue;
            if (ResourceAcceptError(e)) {
                // The waiting connection keeps the listener readable, so without this 100 ms pause
                // poll would return at once and the loop would spin.
                listenAgainMs = varkel::MonotonicMs() + 100;
                continue;
            }
            if (ReceiveRunning())
                Notify(1);
            break;
        }
        // Making room before adding keeps the count at kMaxConnections or below. Among equally
        // quiet connections the one accepted first goes.
        if (connections.size() >= kMaxConnections) {
            const auto quietest = std::min_element(connections.begin(), connections.end(), [](const auto& a, const auto& b) {
                return a->LastActivityMs() < b->LastActivityMs();
            });
            connections.erase(quietest);
        }
        connections.push_back(std::make_unique<CTriggerConnection>(std::move(conn), peer, maxImageBytes_.load()));
    }
}
