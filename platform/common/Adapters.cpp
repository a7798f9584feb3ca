/*
 * Walks the address list of getifaddrs and keeps one IPv4 entry per running interface. The filters
 * run before the name is recorded, so a skipped entry, such as one of another address family, does
 * not use up its interface's place. A failed query gives an empty list, just as a machine without
 * matching adapters does.
 */
#include "Adapters.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <set>
#include <string_view>

namespace varkel::net {

std::vector<Ipv4Adapter> ListIpv4Adapters(bool includeLoopback)
{
    std::vector<Ipv4Adapter> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    std::set<std::string> seen;
    for (ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        if (it->ifa_addr == nullptr || it->ifa_addr->sa_family != AF_INET)
            continue;
        if (!(it->ifa_flags & IFF_UP))
            continue;
        const bool loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        if (loopback && !includeLoopback)
            continue;
        const std::string_view label = it->ifa_name ? it->ifa_name : "";
        // "eth0:1" becomes "eth0"; without a colon find returns npos and substr keeps the whole
        // name.
        const std::string name(label.substr(0, label.find(':')));
        if (!seen.insert(name).second)
            continue;   // a further address of an interface already listed
        Ipv4Adapter a;
        a.name = name;
        a.address = reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr;
        if (it->ifa_netmask)
            a.netmask = reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr;
        a.broadcast.s_addr = INADDR_NONE;
        // The broadcast pointer shares its storage with the peer address of a point-to-point link,
        // so the flag decides whether it may be read as a broadcast address.
        if ((it->ifa_flags & IFF_BROADCAST) && it->ifa_broadaddr)
            a.broadcast = reinterpret_cast<const sockaddr_in*>(it->ifa_broadaddr)->sin_addr;
        a.loopback = loopback;
        out.push_back(a);
    }
    ::freeifaddrs(list);
    return out;
}

} // namespace varkel::net
