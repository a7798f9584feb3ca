/*
 * Listens on a loopback address and leaves callers without an answer. Start only listens;
 * HoldUntilPainted adds a thread that accepts connections and drops each according to the paint
 * counter it shares with the window. Release ends that thread, then the listening.
 */
#include "SilentCamera.h"

#include "LoopbackCamera.h"

#include <poll.h>
#include <sys/socket.h>

#include <stdexcept>
#include <vector>

namespace varkel::programtest {

std::unique_ptr<SilentCamera> SilentCamera::Start(QString* why)
{
    const std::string address = LoopbackCamera::UnusedAddress();
    try {
        // Never accepted: the system completes the connections and queues them.
        auto listener = std::make_unique<varkel::test::TcpListener>(LoopbackCamera::kHttpPort, address);
        // The constructor is private, which make_unique could not call.
        return std::unique_ptr<SilentCamera>(new SilentCamera(address, std::move(listener)));
    } catch (const std::runtime_error& e) {
        if (why != nullptr)
            *why = QString::fromUtf8(e.what());
        return nullptr;
    }
}

SilentCamera::~SilentCamera()
{
    Release();
}

void SilentCamera::Release()
{
    // The thread reads listener_ on each round, so it must be joined before the listener is reset.
    // A second Release finds nothing left to do.
    if (holder_.joinable()) {
        holder_.request_stop();
        holder_.join();
    }
    listener_.reset();
}

void SilentCamera::HoldUntilPainted(const std::atomic<uint64_t>* paints)
{
    // Does nothing after Release or while a holder already runs, so the first counter given stays
    // in use.
    if (listener_ && !holder_.joinable())
        holder_ = std::jthread([this, paints](std::stop_token stop) { Hold(stop, paints); });
}

void SilentCamera::Hold(std::stop_token stop, const std::atomic<uint64_t>* paints)
{
    struct Connection {
        varkel::test::UniqueFd fd;
        uint64_t paintsWhenCame = 0;
        std::chrono::steady_clock::time_point came;
    };
    std::vector<Connection> held;
    while (!stop.stop_requested()) {
        // Waits at most 10 ms, so paints, expired holds and a stop request are noticed even when
        // no connection comes.
        pollfd listening{listener_->fd(), POLLIN, 0};
        ::poll(&listening, 1, 10);
        for (;;) {
            const int fd = ::accept4(listener_->fd(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                break;
            // The count on arrival is the mark to pass: a connection that came at 7 paints is let
            // go once the counter reads 8.
            held.push_back({varkel::test::UniqueFd(fd), paints->load(), std::chrono::steady_clock::now()});
            ++held_;
        }
        // Hung up on (the request unanswered): the call fails at once.
        const auto now = std::chrono::steady_clock::now();
        // Once the window has stood still through one, the rest go at once.
        std::erase_if(held, [&](const Connection& c) {
            if (paints->load() > c.paintsWhenCame || unpainted_.load() > 0)
                return true;
            if (now - c.came < kLongestHold)
                return false;
            // Raises the count that the test above reads: of two connections both past 5000 ms,
            // one is counted and the other goes uncounted in the same pass.
            ++unpainted_;
            return true;
        });
    }
}

} // namespace varkel::programtest
