#include "Ipv6Text.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

namespace varkel::text {

std::optional<std::string> ShorterIPv6(std::string_view address, size_t width)
{
    // The longest IPv6 text, a written-out IPv4-mapped address, is
    // INET6_ADDRSTRLEN - 1 characters; a zero inside would end the text early.
    if (address.size() < width || address.size() >= INET6_ADDRSTRLEN || address.find('\0') != address.npos)
        return std::nullopt;
    char typed[INET6_ADDRSTRLEN] = {};
    std::memcpy(typed, address.data(), address.size());
    in6_addr bytes{};
    if (inet_pton(AF_INET6, typed, &bytes) != 1)
        return std::nullopt;
    char shortest[INET6_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET6, &bytes, shortest, sizeof shortest) == nullptr)
        return std::nullopt;
    std::string form(shortest);
    if (form.size() >= width)
        return std::nullopt;
    return form;
}

} // namespace varkel::text
