// Plays the cameras of a LAN discovery: a UDP socket that answers every
// 8-byte discovery request with a scripted list of datagrams (replies, stray
// or oversized datagrams), each sent back to the requester or, inside a test's
// own network namespace only, broadcast.
#pragma once

#include "Fd.h"
#include "WakeFd.h"

#include <netinet/in.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace varkel::nettest {

struct CameraReply {
    std::array<uint8_t, 6> mac{};
    std::string address1, address2, address3;   // dotted
    std::string model, info, name;               // raw bytes, cut to their fields
};

// A 108-byte reply carrying c.
std::vector<uint8_t> MakeReply(const CameraReply& c);

class DiscoveryResponder {
public:
    struct Datagram {
        std::vector<uint8_t> bytes;
        bool broadcast = false;   // to 255.255.255.255 out of broadcastIfindex
    };

    // Binds to bindAddr:port (port 0: any free port).
    DiscoveryResponder(in_addr bindAddr, uint16_t port);
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    bool ok() const { return static_cast<bool>(sock_); }
    uint16_t port() const { return port_; }
    // What to send for each request. Broadcast datagrams are only for a
    // responder inside a namespace the test made (see AllowBroadcast).
    void Script(std::vector<Datagram> datagrams);
    void AllowBroadcast(unsigned ifindex);
    // Ignores requests from addresses that are not this host's own, so a
    // responder bound to every address never answers another machine.
    void AnswerLocalRequestersOnly();

    // Source addresses of the requests received so far, in order.
    std::vector<std::string> Requesters();

private:
    void Run();

    Fd sock_;
    WakeFd stop_;
    uint16_t port_ = 0;
    std::mutex mu_;
    std::vector<Datagram> script_;
    std::vector<std::string> requesters_;
    unsigned broadcastIfindex_ = 0;
    bool broadcastAllowed_ = false;
    bool localOnly_ = false;
    std::thread thread_;
};

} // namespace varkel::nettest
