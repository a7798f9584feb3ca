// Finds cameras on the PC's IPv4 networks: one request per local adapter,
// sent as a broadcast to UDP port 4079, and one ST_VARKEL_DISCOVERY_INFO per
// answering camera, in the order the replies arrived.
#pragma once

#include "Fd.h"
#include "VarkelCtrl.h"

#include <netinet/in.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CCameraDiscovery {
public:
    static constexpr size_t kRequestSize = 8;
    static constexpr size_t kReplySize = 108;
    static constexpr uint16_t kDiscoveryPort = 4079;

    struct Adapter {
        std::string address;   // dotted IPv4 text
        unsigned ifindex = 0;  // interface the request leaves from (0: routing decides)
    };

    // Where requests go and from which adapters. The library's own object uses
    // the system's adapters and the limited broadcast address; tests hand in a
    // loopback adapter and a unicast destination so nothing leaves the host.
    struct Route {
        std::function<std::vector<Adapter>()> adapters;
        in_addr destination{};
        uint16_t port = kDiscoveryPort;
        size_t maxRecords = 1024;            // per pass
        size_t maxDatagramsPerProbe = 8192;  // replies and strays read in one probe
        int64_t probeSlackMs = 60000;        // a probe lasts at most its time-out plus this
    };

    CCameraDiscovery();                  // the system's adapters, 255.255.255.255:4079
    explicit CCameraDiscovery(Route route);
    CCameraDiscovery(const CCameraDiscovery&) = delete;
    CCameraDiscovery& operator=(const CCameraDiscovery&) = delete;

    // Clears the list and probes every adapter address in address order; true
    // when any probe added a record. Blocks at least timeoutMs per address.
    bool Discover(uint32_t timeoutMs);
    void CollectAdapterAddresses();
    bool DiscoverOnAdapter(const std::string& address);
    bool SendRequest();
    bool ReceiveReplies(uint32_t timeoutMs);
    bool IsKnownCamera(const uint8_t* reply) const;

    size_t GetCount() const { return found_.size(); }
    // Copies record index; false (output untouched) when index is out of range.
    bool GetInfo(size_t index, ST_VARKEL_DISCOVERY_INFO* out) const;
    void Clear() { found_.clear(); }

    // The adapter addresses of the last pass, in probe order.
    std::vector<std::string> AdapterAddresses() const;

    // The process-wide object behind the discovery exports.
    static CCameraDiscovery& Instance();

    // The system's IPv4 adapters (loopback excluded).
    static std::vector<Adapter> SystemAdapters();

    // Turns a 108-byte reply into a record (exposed for tests).
    static void BuildRecord(const uint8_t* reply, ST_VARKEL_DISCOVERY_INFO* out);

private:
    Route route_;
    std::vector<std::unique_ptr<ST_VARKEL_DISCOVERY_INFO>> found_;
    std::map<std::string, unsigned> adapters_;   // address text -> interface
    varkel::Fd socket_;
    in_addr source_{};
    unsigned ifindex_ = 0;
    uint32_t timeoutMs_ = 0;
};
