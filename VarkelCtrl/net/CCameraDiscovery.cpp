/*
 * Each probe sends a single datagram from one adapter, then collects fixed-size replies on the
 * same socket until the network falls quiet. Discover drives it: it clears the records, refreshes
 * the adapter map and runs DiscoverOnAdapter per address, which leaves socket_, source_ and
 * ifindex_ set for SendRequest and ReceiveReplies. Records pile up in found_ across the probes of
 * a pass, so a camera heard through two adapters is listed once. No lock guards this state, so a
 * caller must not overlap a pass with another call on the object.
 */
#include "CCameraDiscovery.h"

#include "Adapters.h"
#include "Clock.h"
#include "Datagram.h"
#include "Socket.h"
#include "Text.h"

#include <arpa/inet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

namespace {

constexpr uint8_t kRequest[CCameraDiscovery::kRequestSize] = {0x42, 0x01, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01};

// Reply layout: only these fields are read.
constexpr size_t kMacOffset = 18;
// The fields lie back to back: three 4-byte addresses fill 32 to 43, the model 44 to 75, the info
// text 76 to 91 and the name 92 to 107, which ends exactly at kReplySize.
constexpr size_t kAddressOffsets[3] = {32, 36, 40};
constexpr size_t kModelOffset = 44, kModelSize = 32;
constexpr size_t kInfoOffset = 76, kInfoSize = 16;
constexpr size_t kNameOffset = 92, kNameSize = 16;

constexpr char kVendorName[] = "Quenta-Vare";

std::string MacText(const uint8_t* reply)
{
    // Six pairs of digits and five colons make 17 characters, plus the terminating zero.
    char text[18] = {};
    const uint8_t* m = reply + kMacOffset;
    std::snprintf(text, sizeof text, "%02X:%02X:%02X:%02X:%02X:%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}

std::string AddressText(const uint8_t* reply, size_t offset)
{
    in_addr a{};
    std::memcpy(&a.s_addr, reply + offset, sizeof a.s_addr);   // network order as it stands
    return varkel::net::FormatIpv4(a);
}

// A reply text ends at its first NUL or at its field's end, never past it.
std::string_view FieldText(const uint8_t* reply, size_t offset, size_t size)
{
    // The view points into the reply buffer, so it must be used before that buffer goes away.
    const char* p = reinterpret_cast<const char*>(reply + offset);
    const void* nul = std::memchr(p, 0, size);
    return std::string_view(p, nul ? static_cast<size_t>(static_cast<const char*>(nul) - p) : size);
}

void CopyText(char (&field)[64], std::string_view text)
{
    varkel::text::CopyToField(field, sizeof field, varkel::text::SanitizeUtf8(text));
}

} // namespace

CCameraDiscovery::CCameraDiscovery()
{
    route_.adapters = &CCameraDiscovery::SystemAdapters;
    route_.destination.s_addr = htonl(INADDR_BROADCAST);
}

CCameraDiscovery::CCameraDiscovery(Route route) : route_(std::move(route)) {}

CCameraDiscovery& CCameraDiscovery::Instance()
{
    static CCameraDiscovery instance;
    return instance;
}

std::vector<CCameraDiscovery::Adapter> CCameraDiscovery::SystemAdapters()
{
    std::vector<Adapter> out;
    // An interface whose name no longer resolves gets index 0, which leaves the choice to routing.
    for (const auto& a : varkel::net::ListIpv4Adapters(false))
        out.push_back({varkel::net::FormatIpv4(a.address), ::if_nametoindex(a.name.c_str())});
    return out;
}

std::vector<std::string> CCameraDiscovery::AdapterAddresses() const
{
    std::vector<std::string> out;
    for (const auto& [address, ifindex] : adapters_)
        out.push_back(address);
    return out;
}

bool CCameraDiscovery::Discover(uint32_t timeoutMs)
{
    timeoutMs_ = timeoutMs;
    Clear();
    CollectAdapterAddresses();
    bool any = false;
    for (const auto& [address, ifindex] : adapters_)
        any = DiscoverOnAdapter(address) || any;
    return any;
}

void CCameraDiscovery::CollectAdapterAddresses()
{
    adapters_.clear();
    if (!route_.adapters)
        return;
    for (const auto& a : route_.adapters())
        adapters_.emplace(a.address, a.ifindex);   // equal texts collapse; the first wins
}

bool CCameraDiscovery::DiscoverOnAdapter(const std::string& address)
{
    // The previous probe's socket is dropped before the lookup, so after a failure here
    // SendRequest and ReceiveReplies find no socket and give false. The address must be one that
    // CollectAdapterAddresses gathered.
    socket_.reset();
    const auto it = adapters_.find(address);
    if (it == adapters_.end() || !varkel::net::ParseIpv4(address.c_str(), &source_))
        return false;
    ifindex_ = it->second;
    // Bound to any address rather than the adapter's: a socket bound to a
    // unicast address does not receive broadcast replies on Linux. Each
    // request still leaves from its own adapter (see SendRequest).
    socket_ = varkel::net::BindUdp4(in_addr{htonl(INADDR_ANY)}, 0, nullptr);
    if (!socket_)
        return false;
    // Linux refuses a send to a broadcast address on a socket without this option.
    const int one = 1;
    if (::setsockopt(socket_.get(), SOL_SOCKET, SO_BROADCAST, &one, sizeof one) != 0)
        return false;
    if (!SendRequest())
        return false;
    return ReceiveReplies(timeoutMs_);
}

bool CCameraDiscovery::SendRequest()
{
    if (!socket_)
        return false;
    return varkel::net::SendToVia(socket_.get(), kRequest, sizeof kRequest, route_.destination, route_.port,
                                  ifindex_, source_) > 0;
}

bool CCameraDiscovery::ReceiveReplies(uint32_t timeoutMs)
{
    if (!socket_)
        return false;
    bool added = false;
    // The wait restarts after every datagram; a chatty network still cannot
    // keep a probe going past this deadline or this many datagrams.
    const varkel::Deadline probeEnd(static_cast<int64_t>(timeoutMs) + route_.probeSlackMs);
    for (size_t datagrams = 0; datagrams < route_.maxDatagramsPerProbe; ++datagrams) {
        // The time-out is unsigned and may exceed what an int wait can hold. With 3000 ms and the
        // default slack the deadline is 63000 ms after the start, so a datagram read at 62000 ms
        // leaves a wait of 1000 ms, not 3000.
        int waitMs = timeoutMs > INT32_MAX ? INT32_MAX : static_cast<int>(timeoutMs);
        if (probeEnd.RemainingMs() < waitMs)
            waitMs = probeEnd.RemainingMs();
        // A time-out of 0 ends the probe here, before anything is read.
        if (waitMs <= 0)
            break;
        if (varkel::net::WaitReadable(socket_.get(), -1, waitMs) != varkel::net::WaitResult::Ready)
            break;
        const long size = varkel::net::PendingDatagramSize(socket_.get());
        if (size < 0)
            continue;   // a pending socket error is consumed by the peek; the count bounds retries
        // The size is checked before reading because recv would silently cut a longer datagram to
        // the buffer, and it would then pass for a reply.
        if (static_cast<size_t>(size) != kReplySize) {
            // Not a reply (too short or too long): drop it and keep listening.
            if (!varkel::net::DiscardDatagram(socket_.get()))
                break;
            continue;
        }
        uint8_t reply[kReplySize] = {};
        // MSG_DONTWAIT keeps the probe from hanging should the datagram be gone by now.
        const ssize_t n = ::recv(socket_.get(), reply, sizeof reply, MSG_DONTWAIT);
        if (n != static_cast<ssize_t>(kReplySize))
            break;
        // Repeats and replies beyond maxRecords are still read off the socket and still count
        // towards the datagram limit, but they do not make the probe report success.
        if (found_.size() >= route_.maxRecords || IsKnownCamera(reply))
            continue;
        std::unique_ptr<ST_VARKEL_DISCOVERY_INFO> record;
        try {
            // The record joins the list only once it is complete. If memory runs out at any of
            // these steps, its owner frees it and the list stays as it was.
            record = std::make_unique<ST_VARKEL_DISCOVERY_INFO>();
            BuildRecord(reply, record.get());
            found_.push_back(std::move(record));
        } catch (const std::bad_alloc&) {
            continue;   // the reply is skipped
        }
        added = true;
    }
    return added;
}

bool CCameraDiscovery::IsKnownCamera(const uint8_t* reply) const
{
    // Both texts must match: the same MAC at a new first address gives a second record. The reply
    // is formatted as BuildRecord does it, so the comparison is like with like.
    const std::string mac = MacText(reply);
    const std::string address = AddressText(reply, kAddressOffsets[0]);
    for (const auto& r : found_) {
        if (varkel::text::EqualsNoCase(r->macAddress, mac) && varkel::text::EqualsNoCase(r->ipAddress, address))
            return true;
    }
    return false;
}

bool CCameraDiscovery::GetInfo(size_t index, ST_VARKEL_DISCOVERY_INFO* out) const
{
    if (out == nullptr || index >= found_.size())
        return false;
    std::memcpy(out, found_[index].get(), sizeof *out);
    return true;
}

void CCameraDiscovery::BuildRecord(const uint8_t* reply, ST_VARKEL_DISCOVERY_INFO* out)
{
    // Clearing the whole struct first leaves no stale bytes behind the texts, which matters
    // because GetInfo hands out the struct byte for byte. The reply must hold all kReplySize
    // bytes; its length is not checked here.
    std::memset(out, 0, sizeof *out);
    CopyText(out->deviceName, FieldText(reply, kNameOffset, kNameSize));
    CopyText(out->modelName, FieldText(reply, kModelOffset, kModelSize));
    CopyText(out->infoText, FieldText(reply, kInfoOffset, kInfoSize));
    CopyText(out->macAddress, MacText(reply));
    CopyText(out->vendorName, kVendorName);
    out->reservedValue = 0;
    out->discoveryProtocol = 0;
    out->discoveryKind = 1;
    CopyText(out->ipAddress, AddressText(reply, kAddressOffsets[0]));
    CopyText(out->ipAddress2, AddressText(reply, kAddressOffsets[1]));
    CopyText(out->ipAddress3, AddressText(reply, kAddressOffsets[2]));
}
