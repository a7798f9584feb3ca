// Syslog and IPFilter (a switch in front of a list), their items
// SyslogServer and IPFilterAddress, and the lists of those items.
#include <span>
#include <string_view>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Turns Syslog and IPFilter texts into the caller's structs and back. Parsing goes from a DVL_
// call through ParseText, or ParseInPlace for the lone switch, to a reader that fills the fields
// in turn; making up goes through MakeUpToBuffer or MakeUpItems to a writer that adds elements in
// document order. Reading a parent yields just its own fields, while writing one takes its items
// along. An item's lines come from one shared writer wherever it stands, and the indent it leaves
// on the DocumentWriter carries over to what is written next.
constexpr uint16_t kRangeFilter = 1;  // addressFilterType "range"

// Takes the two fields of the filter itself and no addresses: a document made by WriteIpFilter
// with three addresses comes back from here as enabled and permissionType alone.
void ReadIpFilter(FieldReader& f, _DVL_IP_FILTER& r) {
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Word("permissionType", r.permissionType, kPermissionType, Need::Optional);
}

// The order matters: the format decides whether the reading goes on, so a field that every entry
// must deliver has to be read above that check, as id is.
void ReadSyslogServer(FieldReader& f, _DVL_SYSLOG_SERVER& r) {
    f.Text("id", r.id, Need::Required);
    // Without a format the entry is taken as it stands: the reading ends and
    // every later field stays empty (not "NA").
    if (!f.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType, Need::Optional)) f.Stop();
    f.Text("hostName", r.hostName, Need::Optional);
    f.Text("ipAddress", r.ipAddress, Need::Optional);
    f.Text("ipv6Address", r.ipv6Address, Need::Optional);
    f.Number("portNo", r.portNo, Need::Optional);
    f.Text("facilityType", r.facilityType, Need::Optional);
    f.Text("severity", r.severity, Need::Optional);
}

// Nothing here ties the type to the block that was filled. An entry of the range type whose
// AddressRange is missing still has its mask fields read, so a caller has to look at
// addressFilterType before using either set.
void ReadIpFilterAddress(FieldReader& f, _DVL_IP_FILTER_ADDRESS& r) {
    f.Text("id", r.id, Need::Required);
    f.Word("permissionType", r.permissionType, kPermissionType, Need::Optional);
    f.Word("addressFilterType", r.addressFilterType, kAddressFilterType, Need::Required);
    // Both blocks are read whatever the type says; a missing block reads as
    // all its fields absent.
    FieldReader range = f.Group("AddressRange");
    range.Text("startIPAddress", r.startIPAddress, Need::Optional);
    range.Text("endIPAddress", r.endIPAddress, Need::Optional);
    range.Text("startIPv6Address", r.startIPv6Address, Need::Optional);
    range.Text("endIPv6Address", r.endIPv6Address, Need::Optional);
    // The mask's fields have names of their own in the struct, apart from the four start and end
    // fields, so reading this block cannot overwrite what the range block delivered.
    FieldReader mask = f.Group("AddressMask");
    mask.Text("ipAddress", r.ipAddress, Need::Optional);
    mask.Text("ipv6Address", r.ipv6Address, Need::Optional);
    mask.Text("bitMask", r.bitMask, Need::Optional);
}

// The item's lines, the same inside Syslog, SyslogServer and the list.
void WriteSyslogServerItem(DocumentWriter& w, const _DVL_SYSLOG_SERVER& r) {
    // The indent stays in force until the next Indent call: the start tag stands at the margin,
    // the fields one blank in, and the end tag needs the margin set again.
    w.Indent("").Open("SyslogServer").Indent(" ");
    w.Text("id", r.id);
    w.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType);
    // From here on the fields may be absent and go through the Opt calls, which can leave an
    // element out; id and the format above use the plain ones.
    w.OptText("hostName", r.hostName);
    w.OptText("ipAddress", r.ipAddress);
    w.OptText("ipv6Address", r.ipv6Address);
    w.OptNumber("portNo", r.portNo);
    w.OptText("facilityType", r.facilityType);
    w.OptText("severity", r.severity);
    w.Indent("").End("SyslogServer");
}

void WriteSyslog(DocumentWriter& w, uint16_t enabled, std::span<const _DVL_SYSLOG_SERVER> servers) {
    w.Declaration().Open("Syslog");
    w.Boolean("enabled", enabled);
    w.Start("SyslogServerList");
    for (const _DVL_SYSLOG_SERVER& server : servers) WriteSyslogServerItem(w, server);
    // After at least one server the margin is already set, by the end of the last item. With an
    // empty span no item has set it, and this call alone places the two end tags.
    w.Indent("").End("SyslogServerList").End("Syslog");
}

void WriteSyslogServer(DocumentWriter& w, const _DVL_SYSLOG_SERVER& r) {
    w.Declaration();
    WriteSyslogServerItem(w, r);
}

void WriteSyslogServerList(DocumentWriter& w, std::span<const _DVL_SYSLOG_SERVER> servers) {
    w.Declaration().Open("SyslogServerList");
    for (const _DVL_SYSLOG_SERVER& server : servers) WriteSyslogServerItem(w, server);
    w.Indent("").End("SyslogServerList");
}

// The item's lines, all one blank in; the start tag too, except where the
// item is the document's root.
void WriteIpFilterAddressItem(DocumentWriter& w, const _DVL_IP_FILTER_ADDRESS& r, std::string_view startIndent) {
    w.Indent(startIndent).Open("IPFilterAddress").Indent(" ");
    w.Text("id", r.id);
    w.Word("permissionType", r.permissionType, kPermissionType);
    w.Word("addressFilterType", r.addressFilterType, kAddressFilterType);
    // Everything but 1 takes the mask branch, an unknown number included. The fields of the other
    // block are dropped: an entry read with both blocks and type 1 is written with its range, and
    // its bitMask is lost from the new text.
    if (r.addressFilterType == kRangeFilter) {
        w.Start("AddressRange");
        w.OptText("startIPAddress", r.startIPAddress);
        w.OptText("endIPAddress", r.endIPAddress);
        w.OptText("startIPv6Address", r.startIPv6Address);
        w.OptText("endIPv6Address", r.endIPv6Address);
        w.End("AddressRange");
    } else {
        w.Start("AddressMask");
        w.OptText("ipAddress", r.ipAddress);
        w.OptText("ipv6Address", r.ipv6Address);
        w.OptText("bitMask", r.bitMask);
        w.End("AddressMask");
    }
    // The one-blank indent is left in force here, unlike in WriteSyslogServerItem, so a caller
    // that writes more after the item must set its own.
    w.End("IPFilterAddress");
}

void WriteIpFilter(DocumentWriter& w, const _DVL_IP_FILTER& r, std::span<const _DVL_IP_FILTER_ADDRESS> addresses) {
    w.Declaration().Open("IPFilter").Indent(" ");
    w.Boolean("enabled", r.enabled);
    w.Word("permissionType", r.permissionType, kPermissionType);
    w.Start("IPFilterAddressList");
    for (const _DVL_IP_FILTER_ADDRESS& address : addresses) WriteIpFilterAddressItem(w, address, " ");
    // Needed with and without addresses: the last item, or the Indent for the fields above, leaves
    // one blank, which would otherwise stand before the closing tags.
    w.Indent("").End("IPFilterAddressList").End("IPFilter");
}

void WriteIpFilterAddress(DocumentWriter& w, const _DVL_IP_FILTER_ADDRESS& r) {
    w.Declaration();
    // The empty indent moves only the start tag to the margin, as this is the root; fields and end
    // tag stay one blank in.
    WriteIpFilterAddressItem(w, r, "");
}

void WriteIpFilterAddressList(DocumentWriter& w, std::span<const _DVL_IP_FILTER_ADDRESS> addresses) {
    w.Declaration().Open("IPFilterAddressList");
    for (const _DVL_IP_FILTER_ADDRESS& address : addresses) WriteIpFilterAddressItem(w, address, " ");
    w.Indent("").End("IPFilterAddressList");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

// The null check has to be made here, because the lambda writes through the pointer and
// ParseInPlace is handed no output argument that it could check.
int32_t DVL_ParseSyslog(const char* text, int32_t, uint16_t* enabled) {
    if (enabled == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "Syslog", [enabled](FieldReader& f) { f.Boolean("enabled", *enabled, Need::Required); });
}

int32_t DVL_MakeUpSyslog(uint16_t enabled, const _DVL_SYSLOG_SERVER* servers, uint32_t count, char* buffer,
                         uint32_t capacity, uint32_t* length) {
    return DVL_MakeUpSyslogWhole(enabled, servers, count, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpSyslogWhole(uint16_t enabled, const _DVL_SYSLOG_SERVER* servers, uint32_t count,
                              const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length) {
    // MakeUpItems gets the raw pointer and count and hands the writer one items argument, so the
    // switch has to travel in the lambda's capture.
    return MakeUpItems(
        servers, count, buffer, capacity, length,
        [enabled](DocumentWriter& w, auto items) { WriteSyslog(w, enabled, items); }, texts);
}

// The two names must match the tags that WriteSyslogServerList writes, and the same pair is needed
// in the id lookup below.
int32_t DVL_GetNumSyslogServerList(const char* text, uint32_t* count) {
    return CountList(text, "SyslogServerList", "SyslogServer", count);
}

int32_t DVL_GetIDSyslogServerList(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "SyslogServerList", "SyslogServer", index, id, idSize);
}

int32_t DVL_ParseSyslogServer(const char* text, int32_t, _DVL_SYSLOG_SERVER* server) {
    return DVL_ParseSyslogServerWhole(text, server, nullptr);
}

int32_t DVL_ParseSyslogServerWhole(const char* text, _DVL_SYSLOG_SERVER* server, const _DVL_WHOLE_TEXTS* texts) {
    // DVL_ERR_ROOT comes before texts in the parameters of ParseText, so a call that passes texts
    // on has to name it.
    return ParseText(text, "SyslogServer", server, ReadSyslogServer, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpSyslogServer(_DVL_SYSLOG_SERVER server, char* buffer, uint32_t capacity, uint32_t* length) {
    // The struct came by value, so this is the address of the local copy, good until the call
    // returns.
    return DVL_MakeUpSyslogServerWhole(&server, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpSyslogServerWhole(const _DVL_SYSLOG_SERVER* server, const _DVL_WHOLE_TEXTS* texts, char* buffer,
                                    uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteSyslogServer, server, buffer, capacity, length, texts);
}

int32_t DVL_MakeUpSyslogServerList(const _DVL_SYSLOG_SERVER* servers, uint32_t count, char* buffer, uint32_t capacity,
                                   uint32_t* length) {
    // No lambda is needed, since the list has no fields besides its items and the writer's
    // signature already fits.
    return MakeUpItems(servers, count, buffer, capacity, length, WriteSyslogServerList);
}

int32_t DVL_ParseIPFilter(const char* text, int32_t, _DVL_IP_FILTER* filter) {
    return ParseText(text, "IPFilter", filter, ReadIpFilter);
}

int32_t DVL_MakeUpIPFilter(_DVL_IP_FILTER filter, const _DVL_IP_FILTER_ADDRESS* addresses, uint32_t count, char* buffer,
                           uint32_t capacity, uint32_t* length) {
    return DVL_MakeUpIPFilterWhole(filter, addresses, count, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpIPFilterWhole(_DVL_IP_FILTER filter, const _DVL_IP_FILTER_ADDRESS* addresses, uint32_t count,
                                const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity, uint32_t* length) {
    // Capturing by reference is enough: filter is this function's own parameter and lives until
    // MakeUpItems has returned.
    return MakeUpItems(
        addresses, count, buffer, capacity, length,
        [&filter](DocumentWriter& w, auto items) { WriteIpFilter(w, filter, items); }, texts);
}

int32_t DVL_GetNumIpFilterAddrList(const char* text, uint32_t* count) {
    // The function names shorten the element's name, but the strings must be spelled as the
    // writers spell the tags, with "IP" in capitals.
    return CountList(text, "IPFilterAddressList", "IPFilterAddress", count);
}

int32_t DVL_GetIDIpFilterAddrList(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "IPFilterAddressList", "IPFilterAddress", index, id, idSize);
}

int32_t DVL_ParseIpFilterAddress(const char* text, int32_t, _DVL_IP_FILTER_ADDRESS* address) {
    return DVL_ParseIpFilterAddressWhole(text, address, nullptr);
}

int32_t DVL_ParseIpFilterAddressWhole(const char* text, _DVL_IP_FILTER_ADDRESS* address,
                                      const _DVL_WHOLE_TEXTS* texts) {
    // The reader behind this call fills range and mask alike; texts is null when the call comes
    // from DVL_ParseIpFilterAddress.
    return ParseText(text, "IPFilterAddress", address, ReadIpFilterAddress, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpIpFilterAddress(_DVL_IP_FILTER_ADDRESS address, char* buffer, uint32_t capacity, uint32_t* length) {
    return DVL_MakeUpIpFilterAddressWhole(&address, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpIpFilterAddressWhole(const _DVL_IP_FILTER_ADDRESS* address, const _DVL_WHOLE_TEXTS* texts,
                                       char* buffer, uint32_t capacity, uint32_t* length) {
    // The writer for the root is passed, not the item writer, which needs a start indent and adds
    // no declaration.
    return MakeUpToBuffer(WriteIpFilterAddress, address, buffer, capacity, length, texts);
}

int32_t DVL_MakeUpIpFilterAddrList(const _DVL_IP_FILTER_ADDRESS* addresses, uint32_t count, char* buffer,
                                   uint32_t capacity, uint32_t* length) {
    return MakeUpItems(addresses, count, buffer, capacity, length, WriteIpFilterAddressList);
}
