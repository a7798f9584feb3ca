/*
 * Builds fixed-layout 108-byte discovery replies and serves them from one background thread. The
 * constructor starts the thread only once the socket is bound, and the destructor wakes it through
 * stop_ and joins it. Script, flags and requester list are shared under mu_; the thread copies
 * what it needs under the lock and sends after releasing it, so a new script takes effect from the
 * next request handled.
 */
#include "DiscoveryResponder.h"

#include "Datagram.h"
#include "Socket.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

namespace varkel::nettest {

std::vector<uint8_t> MakeReply(const CameraReply& c)
{
    // Unwritten bytes stay zero. The last text field starts at 92 and is 16 bytes long, so it ends
    // exactly at 108.
    std::vector<uint8_t> r(108, 0);
    std::copy(c.mac.begin(), c.mac.end(), r.begin() + 18);
    // An empty text leaves the address at 0.0.0.0. s_addr is already in network order, so its
    // bytes are copied unswapped.
    auto putAddress = [&](size_t at, const std::string& text) {
        in_addr a{};
        if (!text.empty())
            ::inet_pton(AF_INET, text.c_str(), &a);
        std::memcpy(r.data() + at, &a.s_addr, 4);
    };
    putAddress(32, c.address1);
    putAddress(36, c.address2);
    putAddress(40, c.address3);
    // Longer text is cut to the field and a full field gets no terminator; shorter text is padded
    // by the zero fill.
    auto putText = [&](size_t at, size_t size, const std::string& text) {
        std::memcpy(r.data() + at, text.data(), std::min(size, text.size()));
    };
    putText(44, 32, c.model);
    putText(76, 16, c.info);
    putText(92, 16, c.name);
    return r;
}

DiscoveryResponder::DiscoveryResponder(in_addr bindAddr, uint16_t port)
{
    sock_ = net::BindUdp4(bindAddr, port, nullptr);
    if (!sock_)
        return;
    // With port 0 the system picks the port, so the real one is read back for port() to report.
    port_ = net::LocalPort(sock_.get());
    thread_ = std::thread(&DiscoveryResponder::Run, this);
}

DiscoveryResponder::~DiscoveryResponder()
{
    // Must precede the join: the thread waits without a timeout and returns only when the wait
    // ends in something other than Ready.
    stop_.Signal();
    if (thread_.joinable())
        thread_.join();
}

void DiscoveryResponder::Script(std::vector<Datagram> datagrams)
{
    std::lock_guard<std::mutex> lock(mu_);
    script_ = std::move(datagrams);
}

void DiscoveryResponder::AllowBroadcast(unsigned ifindex)
{
    const int one = 1;
    ::setsockopt(sock_.get(), SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    std::lock_guard<std::mutex> lock(mu_);
    broadcastAllowed_ = true;
    broadcastIfindex_ = ifindex;
}

void DiscoveryResponder::AnswerLocalRequestersOnly()
{
    std::lock_guard<std::mutex> lock(mu_);
    localOnly_ = true;
}

std::vector<std::string> DiscoveryResponder::Requesters()
{
    std::lock_guard<std::mutex> lock(mu_);
    return requesters_;
}

void DiscoveryResponder::Run()
{
    static const uint8_t kRequest[8] = {0x42, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
    for (;;) {
        if (net::WaitReadable(sock_.get(), stop_.fd(), -1) != net::WaitResult::Ready)
            return;
        // Larger than a request, so a longer datagram gives n > 8 and is ignored instead of being
        // cut to a matching 8 bytes.
        uint8_t buf[64];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(sock_.get(), buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len);
        if (n != 8 || std::memcmp(buf, kRequest, 8) != 0)
            continue;
        std::vector<Datagram> script;
        unsigned ifindex = 0;
        bool broadcastAllowed = false;
        {
            std::lock_guard<std::mutex> lock(mu_);
            // Only an address of this host can be bound.
            if (localOnly_ && !net::BindUdp4(from.sin_addr, 0, nullptr))
                continue;
            // Recorded before any answer is sent, so a requester that has its reply is already in
            // the list.
            requesters_.push_back(net::FormatIpv4(from.sin_addr));
            script = script_;
            ifindex = broadcastIfindex_;
            broadcastAllowed = broadcastAllowed_;
        }
        for (const auto& d : script) {
            if (d.broadcast) {
                if (!broadcastAllowed)
                    continue;   // never on the host's network
                in_addr all{};
                all.s_addr = htonl(INADDR_BROADCAST);
                net::SendToVia(sock_.get(), d.bytes.data(), d.bytes.size(), all, ntohs(from.sin_port), ifindex,
                               in_addr{});
            } else {
                ::sendto(sock_.get(), d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
            }
        }
    }
}

} // namespace varkel::nettest
