// The PC's IPv4 adapters (interfaces that are up), from getifaddrs.
#pragma once

#include <netinet/in.h>

#include <string>
#include <vector>

namespace varkel::net {

struct Ipv4Adapter {
    std::string name;   // the interface's name, without an address label
    in_addr address{};
    in_addr netmask{};
    in_addr broadcast{};   // INADDR_NONE when the interface has none
    bool loopback = false;
};

// Every interface that is up and has an IPv4 address, once, with its first
// address (an interface's further addresses, labelled "name:label" or not,
// are not adapters of their own); loopback ones only when asked.
std::vector<Ipv4Adapter> ListIpv4Adapters(bool includeLoopback = false);

} // namespace varkel::net
