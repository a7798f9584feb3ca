// IPAddress and Discovery, and the NetworkInterfaceList.
#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The gateway and both DNS groups use the same child names, ipAddress and ipv6Address, as the top
// level partly does. Each is read through its own group reader, which keeps a DNS address from
// landing in the interface's field.
void ReadIpAddress(FieldReader& f, _DVL_IP_ADDRESS& r) {
    f.Word("ipVersion", r.ipVersion, kIpVersion, Need::Keep);  // absent reads as "v4"
    f.Word("addressingType", r.addressingType, kAddressingType, Need::Optional);
    f.Text("ipAddress", r.ipAddress, Need::Optional);
    f.Text("subnetMask", r.subnetMask, Need::Optional);
    f.Text("ipv6Address", r.ipv6Address, Need::Optional);
    f.Number("bitMask", r.bitMask, Need::Optional);
    // The group itself may be missing. Its addresses are then read as absent, and
    // WriteAddressGroup leaves the group out again.
    FieldReader gateway = f.Group("DefaultGateway");
    gateway.Text("ipAddress", r.defaultGatewayIpAddress, Need::Optional);
    gateway.Text("ipv6Address", r.defaultGatewayIpv6Address, Need::Optional);
    FieldReader primary = f.Group("PrimaryDNS");
    primary.Text("ipAddress", r.primaryDNSIpAddress, Need::Optional);
    primary.Text("ipv6Address", r.primaryDNSIpv6Address, Need::Optional);
    FieldReader secondary = f.Group("SecondaryDNS");
    secondary.Text("ipAddress", r.secondaryDNSIpAddress, Need::Optional);
    secondary.Text("ipv6Address", r.secondaryDNSIpv6Address, Need::Optional);
}

// A gateway or DNS group with whichever of its addresses it has: one with
// only an IPv6 address is written too, or the camera would lose it.
template <size_t W4, size_t W6>
void WriteAddressGroup(DocumentWriter& w, std::string_view group, const char (&ip)[W4], const char (&ipv6)[W6]) {
    // The group is dropped only when both addresses are absent, so no empty element is written.
    // With ip absent and ipv6 filled, it goes out with ipv6Address alone. The array sizes are
    // deduced, so each test stays within its own field.
    if (IsAbsentText(ip, W4) && IsAbsentText(ipv6, W6)) return;
    w.Start(group);
    w.OptText("ipAddress", ip);
    w.OptText("ipv6Address", ipv6);
    w.End(group);
}

// Version and addressing type are written in any case, while the texts appear only when present.
// An address read from a document with no DNS is thus written back with no DNS.
void WriteIpAddress(DocumentWriter& w, const _DVL_IP_ADDRESS& r) {
    w.Declaration().Open("IPAddress");
    w.Word("ipVersion", r.ipVersion, kIpVersion);
    w.Word("addressingType", r.addressingType, kAddressingType);
    w.OptText("ipAddress", r.ipAddress);
    w.OptText("subnetMask", r.subnetMask);
    w.OptText("ipv6Address", r.ipv6Address);
    // The mask belongs to the IPv4 address: written exactly when it is.
    if (!IsAbsentText(r.ipAddress, sizeof r.ipAddress)) w.Number("bitMask", r.bitMask);
    WriteAddressGroup(w, "DefaultGateway", r.defaultGatewayIpAddress, r.defaultGatewayIpv6Address);
    WriteAddressGroup(w, "PrimaryDNS", r.primaryDNSIpAddress, r.primaryDNSIpv6Address);
    WriteAddressGroup(w, "SecondaryDNS", r.secondaryDNSIpAddress, r.secondaryDNSIpv6Address);
    // Raw adds nothing of its own, so no newline follows the root's closing tag.
    w.Raw("</IPAddress>");
}

// All three groups name their switch enabled, so each is read through its own group into its own
// field. An absent group reads as absent rather than as switched off.
void ReadDiscovery(FieldReader& f, _DVL_DISCOVERY& r) {
    f.Group("UPnP").Boolean("enabled", r.upnpEnabled, Need::Optional);
    f.Group("Zeroconf").Boolean("enabled", r.zeroconfEnabled, Need::Optional);
    FieldReader multicast = f.Group("MulticastDiscovery");
    multicast.Boolean("enabled", r.multicastEnabled, Need::Optional);
    multicast.Text("ipAddress", r.multicastIpAddress, Need::Optional);
    multicast.Text("ipv6Address", r.multicastIpv6Address, Need::Optional);
    multicast.Number("portNo", r.multicastPortNo, Need::Optional);
    multicast.Number("ttl", r.multicastTtl, Need::Optional);
}

// <group><enabled>word</enabled>"\n"</group>"\n", when the switch is present.
void WriteSwitchGroup(DocumentWriter& w, std::string_view group, uint16_t enabled) {
    // Absent and off are different: a switch that is off is still written, and only kAbsent16
    // suppresses the group.
    if (enabled == kAbsent16) return;
    // The tag is built from Raw pieces because enabled has to follow it on the same line.
    w.Raw("<").Raw(group).Raw(">");
    w.Boolean("enabled", enabled);
    w.Raw("</").Raw(group).Raw(">\n");
}

void WriteDiscovery(DocumentWriter& w, const _DVL_DISCOVERY& r) {
    w.Declaration().Open("Discovery");
    WriteSwitchGroup(w, "UPnP", r.upnpEnabled);
    WriteSwitchGroup(w, "Zeroconf", r.zeroconfEnabled);
    // The switch alone decides about the group: without it the addresses, port and ttl are left
    // out as well, even when they are filled in.
    if (r.multicastEnabled != kAbsent16) {
        // Inside the group every element is written, absent values included.
        w.Start("MulticastDiscovery");
        w.Boolean("enabled", r.multicastEnabled);
        w.Text("ipAddress", r.multicastIpAddress);
        w.Text("ipv6Address", r.multicastIpv6Address);
        w.Number("portNo", r.multicastPortNo);
        w.Number("ttl", r.multicastTtl);
        w.End("MulticastDiscovery");
    }
    w.Raw("</Discovery>");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumNetworkInterfaces(const char* text, uint32_t* count) {
    return CountList(text, "NetworkInterfaceList", "NetworkInterface", count);
}

int32_t DVL_GetIDNetworkInterfaces(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "NetworkInterfaceList", "NetworkInterface", index, id, idSize);
}

int32_t DVL_ParseIpAddressWithBuffer(const char* text, int32_t, _DVL_IP_ADDRESS* address) {
    // The number is ignored. Passing null for the texts makes this the plain form of the call
    // below, so both share one reader.
    return DVL_ParseIpAddressWhole(text, address, nullptr);
}

int32_t DVL_ParseIpAddressWhole(const char* text, _DVL_IP_ADDRESS* address, const _DVL_WHOLE_TEXTS* texts) {
    // DVL_ERR_ROOT is spelled out here only because texts comes after it in the argument list.
    return ParseText(text, "IPAddress", address, ReadIpAddress, DVL_ERR_ROOT, texts);
}

int32_t DVL_ParseIpAddressWithFile(const char* path, _DVL_IP_ADDRESS* address) {
    return ParseFile(path, "IPAddress", address, ReadIpAddress);
}

int32_t DVL_MakeUpIpAddressToBuffer(_DVL_IP_ADDRESS address, char* buffer, uint32_t capacity, uint32_t* length) {
    // address is this call's own copy, so its pointer is good for as long as the document is being
    // made and the caller's record is not touched.
    return DVL_MakeUpIpAddressWhole(&address, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpIpAddressWhole(const _DVL_IP_ADDRESS* address, const _DVL_WHOLE_TEXTS* texts, char* buffer,
                                 uint32_t capacity, uint32_t* length) {
    // Hands on the caller's record by pointer, together with the texts that belong to its fields,
    // so both must stay unchanged until the call returns.
    return MakeUpToBuffer(WriteIpAddress, address, buffer, capacity, length, texts);
}

int32_t DVL_MakeUpIpAddressToFile(_DVL_IP_ADDRESS address, const char* path) {
    // Uses the same writer as the buffer form, so both produce the same elements, but it takes no
    // whole texts.
    return MakeUpToFile(WriteIpAddress, address, path);
}

// Like the address reader, ignores its number and goes through the Whole form with no texts.
int32_t DVL_ParseDiscovery(const char* text, int32_t, _DVL_DISCOVERY* discovery) {
    return DVL_ParseDiscoveryWhole(text, discovery, nullptr);
}

int32_t DVL_ParseDiscoveryWhole(const char* text, _DVL_DISCOVERY* discovery, const _DVL_WHOLE_TEXTS* texts) {
    return ParseText(text, "Discovery", discovery, ReadDiscovery, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpDiscovery(_DVL_DISCOVERY discovery, char* buffer, uint32_t capacity, uint32_t* length) {
    // Points at the by-value copy, which lives until the forwarded call has returned.
    return DVL_MakeUpDiscoveryWhole(&discovery, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpDiscoveryWhole(const _DVL_DISCOVERY* discovery, const _DVL_WHOLE_TEXTS* texts, char* buffer,
                                 uint32_t capacity, uint32_t* length) {
    // The texts apply to the multicast addresses, the only text fields this writer puts out.
    return MakeUpToBuffer(WriteDiscovery, discovery, buffer, capacity, length, texts);
}
