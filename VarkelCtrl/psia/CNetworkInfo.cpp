/*
 * Reads and writes the network settings of each camera interface over HTTP documents, holding one
 * cache entry per interface id. The methods start from FindInterface, which reads the interface
 * list when none is cached, so callers may begin with whichever method they need. Reading a record
 * or a syslog or IP filter part drops the cached one first and stores the new one only after it
 * parsed; a write changes the cache only after the camera's status allows it. Syslog and IP filter
 * documents carry their server or address list along, so writing one needs that list whole.
 * Pointers to entries and parts end when the interface list or that part is read again.
 */
#include "CNetworkInfo.h"

#include "RecordConverters.h"

#include <cstring>
#include <vector>

using namespace varkel::psia;

namespace {

constexpr const char* kInterfacesPath = "/PSIA/System/Network/interfaces";
// Interface ids are read into a buffer as wide as the other public ids.
constexpr size_t kNetworkIdWidth = 10;
// The same width is passed for both lists' ids, so the build stops if either record's id field
// changes size and the shared constant no longer fits.
static_assert(kNetworkIdWidth == sizeof(ST_VARKEL_SYSLOG_SERVER_INFO::id));
static_assert(kNetworkIdWidth == sizeof(ST_VARKEL_IP_FILTER_ADDRESS_INFO::id));

// FindInterface looks entries up by the same DecimalKey text, so the path built here names the
// item that was found in the cache.
std::string InterfacePath(int32_t interfaceId) { return ItemPath(kInterfacesPath, DecimalKey(interfaceId)); }
std::string ServersPath(int32_t interfaceId) { return InterfacePath(interfaceId) + "/syslog/servers"; }
std::string AddressesPath(int32_t interfaceId) { return InterfacePath(interfaceId) + "/ipFilter/filterAddresses"; }

// The cached items of a list as Dorvel records, in key order, with their
// camera texts: whole gets the texts longer than their fields, named from the
// start of the array. False when an item would have to be cut.
template <typename Dvl, typename Record, typename ToDvl>
bool LibraryRecords(const IdKeyedCache<Record>& cache, ToDvl toDvl, std::vector<Dvl>& records, LibraryTexts& whole)
{
    // Texts are placed by offset and not by address, so even a regrowth of the vector would not
    // disturb those already merged.
    records.reserve(cache.Size());
    bool wholeItems = true;
    cache.ForEach([&](std::string_view key, const Record& record) {
        Dvl library{};
        LibraryTexts item;
        // The conversion stands left of the && so that it still runs for the items after a failed
        // one; the result stays false once one item failed.
        wholeItems = toDvl(&record, &library, cache.FindTexts(key), &item) && wholeItems;
        // Must come before push_back: size() is then this item's own index. For the third item it
        // is 2, so its texts are moved by 2 * sizeof(Dvl) from the start of the array.
        whole.Merge(item, records.size() * sizeof(Dvl));
        records.push_back(library);
    });
    return wholeItems;
}

// Dorvel refuses a null array even with a count of 0.
template <typename Dvl>
const Dvl* ItemsOrPlaceholder(const std::vector<Dvl>& items)
{
    // One zeroed record per Dvl type, static so that the pointer outlives the call. The caller
    // still passes the vector's size, 0, as the count. A pointer into a filled vector holds only
    // while that vector is unchanged.
    static const Dvl placeholder{};
    return items.empty() ? &placeholder : items.data();
}

} // namespace

// Rebuilds the interface list from the camera. Each entry starts without parts, so addresses,
// discovery, syslog and IP filter are read again when next asked for.
int32_t CNetworkInfo::GetNetworkCount()
{
    // Clearing before the request means a failed read leaves an empty list, which makes the next
    // FindInterface try again. Every entry pointer obtained earlier is invalid from here on.
    cache_.Clear();
    std::string text;
    uint32_t count = 0;
    // A failed request and a text whose count cannot be read both give 0, the same result as a
    // camera that lists no interfaces.
    if (!GetDocument(Client(), kInterfacesPath, text) || DVL_GetNumNetworkInterfaces(text.c_str(), &count) != DVL_OK)
        return 0;
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i) {
        std::string id;
        // An id that cannot be read, or that Insert refuses, is left out and marks the list
        // incomplete, but the loop goes on. With a count of 3 and one unreadable id, two entries
        // are cached and 2 is returned.
        if (!ReadListId(DVL_GetIDNetworkInterfaces, text, i, kNetworkIdWidth, id) ||
            cache_.Insert(std::move(id), std::make_unique<NetworkInterfaceEntry>()) == nullptr)
            complete = false;
    }
    cache_.SetComplete(complete);
    return static_cast<int32_t>(cache_.Size());
}

// Requests the list only while the cache is empty. An id missing from a filled list gives null
// without a new request, so an interface the camera adds later is found only after GetNetworkCount
// ran again.
NetworkInterfaceEntry* CNetworkInfo::FindInterface(int32_t interfaceId)
{
    if (cache_.Empty())
        GetNetworkCount();
    return cache_.Find(DecimalKey(interfaceId));
}

// Answers from the interface list alone; no document of the interface itself is read. With a null
// idText it only tells whether the interface is listed.
bool CNetworkInfo::GetNetworkInfo(int32_t interfaceId, char* idText)
{
    if (FindInterface(interfaceId) == nullptr)
        return false;
    // A cached id has at most 9 characters, so this writes at most 10 bytes.
    const std::string key = DecimalKey(interfaceId);
    // The one byte added to the size copies the terminating zero.
    if (idText != nullptr)
        std::memcpy(idText, key.c_str(), key.size() + 1);
    return true;
}

// Asks the camera on every call, even when a record is cached. The caller's record is written only
// on success, and a null out just refreshes the cache.
bool CNetworkInfo::GetNetworkIPAddrInfo(int32_t interfaceId, ST_VARKEL_NETWORK_IP_ADDR_INFO* out)
{
    NetworkInterfaceEntry* entry = FindInterface(interfaceId);
    if (entry == nullptr)
        return false;
    // Record and texts go together because the texts belong to exactly this record; after a failed
    // read an old pair must not serve a later write.
    entry->ipAddress.reset();
    entry->ipAddressTexts.Reset();
    ST_VARKEL_NETWORK_IP_ADDR_INFO record{};
    CameraTexts texts;
    if (!ReadRecord<_DVL_IP_ADDRESS>(Client(), InterfacePath(interfaceId) + "/ipAddress", record,
                                     DVL_ParseIpAddressWhole, NetworkIPAddrInfoFromDVL, &texts))
        return false;
    entry->ipAddress = record;
    entry->ipAddressTexts = KeptTexts(texts_, std::move(texts));
    if (out != nullptr)
        *out = record;
    return true;
}

// Sends the caller's record together with the camera texts kept from the last read. Neither record
// nor status may be null. The return value tells whether the document was sent, so the caller must
// look at *status as well.
bool CNetworkInfo::SetNetworkIPAddrInfo(int32_t interfaceId, const ST_VARKEL_NETWORK_IP_ADDR_INFO* record,
                                        int32_t* status)
{
    *status = 0;
    NetworkInterfaceEntry* entry = FindInterface(interfaceId);
    // Null stands for an id that is not listed as well as for an interface list that could not be
    // read; both report kStatusInvalidItem.
    if (entry == nullptr) {
        *status = kStatusInvalidItem;
        return false;
    }
    const std::string path = InterfacePath(interfaceId) + "/ipAddress";
    // Texts the store dropped are read again first, against the record kept.
    if (entry->ipAddressTexts.Dropped() &&
        !RereadKeptTexts<_DVL_IP_ADDRESS>(Client(), path, *entry->ipAddress, entry->ipAddressTexts, texts_,
                                          DVL_ParseIpAddressWhole, NetworkIPAddrInfoFromDVL))
        return false;
    const bool sent = WriteDocument<_DVL_IP_ADDRESS>(Client(), path, *record, status, NetworkIPAddrInfoToDVL,
                                                     DVL_MakeUpIpAddressWhole, entry->ipAddressTexts.Get());
    // A document can be sent and still be answered with a status that leaves the cache as it was;
    // sent is returned as true in that case too.
    if (sent && StatusUpdatesCache(*status)) {
        entry->ipAddress = *record;
        // Retain gets the address of the cached copy, not of the caller's record, so the
        // assignment has to come first; it also fills the optional when nothing was read before.
        entry->ipAddressTexts.Retain(&*entry->ipAddress);
    }
    return sent;
}

// Follows the same steps as GetNetworkIPAddrInfo: a fresh read on every call, with the old record
// and texts dropped first.
bool CNetworkInfo::GetNetworkDiscoveryInfo(int32_t interfaceId, ST_VARKEL_NETWORK_DISCOVERY_INFO* out)
{
    NetworkInterfaceEntry* entry = FindInterface(interfaceId);
    if (entry == nullptr)
        return false;
    entry->discovery.reset();
    entry->discoveryTexts.Reset();
    ST_VARKEL_NETWORK_DISCOVERY_INFO record{};
    CameraTexts texts;
    if (!ReadRecord<_DVL_DISCOVERY>(Client(), InterfacePath(interfaceId) + "/discovery", record,
                                    DVL_ParseDiscoveryWhole, NetworkDiscoveryInfoFromDVL, &texts))
        return false;
    // Reached only after the document was read and converted, so the cache never holds a
    // half-filled discovery record.
    entry->discovery = record;
    entry->discoveryTexts = KeptTexts(texts_, std::move(texts));
    if (out != nullptr)
        *out = record;
    return true;
}

bool CNetworkInfo::SetNetworkDiscoveryInfo(int32_t interfaceId, const ST_VARKEL_NETWORK_DISCOVERY_INFO* record,
                                           int32_t* status)
{
    *status = 0;
    NetworkInterfaceEntry* entry = FindInterface(interfaceId);
    if (entry == nullptr) {
        *status = kStatusInvalidItem;
        return false;
    }
    const std::string path = InterfacePath(interfaceId) + "/discovery";
    // A failed re-read ends the write before anything is sent, with *status still 0. The caller
    // sees false without a camera status.
    if (entry->discoveryTexts.Dropped() &&
        !RereadKeptTexts<_DVL_DISCOVERY>(Client(), path, *entry->discovery, entry->discoveryTexts, texts_,
                                         DVL_ParseDiscoveryWhole, NetworkDiscoveryInfoFromDVL))
        return false;
    const bool sent = WriteDocument<_DVL_DISCOVERY>(Client(), path, *record, status, NetworkDiscoveryInfoToDVL,
                                                    DVL_MakeUpDiscoveryWhole, entry->discoveryTexts.Get());
    if (sent && StatusUpdatesCache(*status)) {
        entry->discovery = *record;
        // As with the IP address, the texts are tied to the copy in the entry, which lives on
        // after the caller's record is gone.
        entry->discoveryTexts.Retain(&*entry->discovery);
    }
    return sent;
}

// --- Syslog ------------------------------------------------------------------

bool CNetworkInfo::GetNetworkSyslogInfo(int32_t interfaceId, uint16_t* enabled)
{
    NetworkInterfaceEntry* entry = FindInterface(interfaceId);
    if (entry == nullptr)
        return false;
    // This drops the cached server list along with the flag, and ends every SyslogPart pointer
    // handed out for this interface.
    entry->syslog.reset();
    std::string text;
    if (!GetDocument(Client(), InterfacePath(interfaceId) + "/syslog", text))
        return false;
    uint16_t value = 0;
    if (DVL_ParseSyslog(text.c_str(), 0, &value) != DVL_OK)
        return false;
    // The part is created only after the flag parsed, so a failed read leaves none and FindSyslog
    // tries again next time. Its server cache starts empty and is filled by
    // GetNetworkSyslogServerCount.
    entry->syslog = std::make_unique<SyslogPart>(texts_);
    entry->syslog->enabled = value;
    if (enabled != nullptr)
        *enabled = value;
    return true;
}

// Returns the part owned by the entry, or null for an unknown interface or an unreadable syslog
// document.
SyslogPart* CNetworkInfo::FindSyslog(int32_t interfaceId)
{
    NetworkInterfaceEntry* entry = FindInterface(interfaceId);
    if (entry == nullptr)
        return nullptr;
    // The result can be ignored, since a failed read leaves the pointer null. The entry stays
    // valid through this call: the interface list is not empty, so it is not rebuilt.
    if (!entry->syslog)
        GetNetworkSyslogInfo(interfaceId, nullptr);
    return entry->syslog.get();
}

// Switches syslog by writing the whole syslog document, servers included. Only the low 16 bits of
// enabled are sent: 1 stays 1, but 65536 becomes 0.
bool CNetworkInfo::SetNetworkSyslogInfo(int32_t interfaceId, int32_t enabled, int32_t* status)
{
    *status = 0;
    // Checked apart from FindSyslog, whose null would not tell an unknown interface
    // (kStatusInvalidItem) from a syslog document that could not be read (*status stays 0).
    if (FindInterface(interfaceId) == nullptr) {
        *status = kStatusInvalidItem;
        return false;
    }
    SyslogPart* part = FindSyslog(interfaceId);
    if (part == nullptr)
        return false;
    // A partly read list would send a document lacking some of the camera's servers. The callback
    // finds this same part again and does not replace it, so part stays valid.
    if (!EnsureWholeList(part->servers, [&] { GetNetworkSyslogServerCount(interfaceId); })) {
        *status = kStatusNotParsed;
        return false;
    }
    std::vector<_DVL_SYSLOG_SERVER> servers;
    LibraryTexts whole;
    // A server that would have to be cut stops the write here, before anything is sent.
    if (!LibraryRecords(part->servers, SyslogServerInfoToDVL, servers, whole)) {
        *status = kStatusInvalidItem;
        return false;
    }
    // Taken only after every text was merged. The servers and whole must stay alive until
    // PutDocument returns, because the document is built inside that call.
    const _DVL_WHOLE_TEXTS hooks = whole.Hooks();
    const auto flag = static_cast<uint16_t>(enabled);
    const bool sent = PutDocument(Client(), InterfacePath(interfaceId) + "/syslog", status,
                                  [&](char* buffer, uint32_t capacity, uint32_t* length) {
                                      return DVL_MakeUpSyslogWhole(flag, ItemsOrPlaceholder(servers),
                                                                   static_cast<uint32_t>(servers.size()), &hooks,
                                                                   buffer, capacity, length);
                                  });
    // Only the flag needs updating: the servers sent came from the cache itself.
    if (sent && StatusUpdatesCache(*status))
        part->enabled = flag;
    return sent;
}

// Reads the server list into the part's cache. A result of 0 may also mean that the interface or
// its syslog document could not be read.
int32_t CNetworkInfo::GetNetworkSyslogServerCount(int32_t interfaceId)
{
    SyslogPart* part = FindSyslog(interfaceId);
    if (part == nullptr)
        return 0;
    return CountById<_DVL_SYSLOG_SERVER>(ItemList<ST_VARKEL_SYSLOG_SERVER_INFO>{Client(), part->servers,
                                                                                ServersPath(interfaceId)},
                                         kNetworkIdWidth, DVL_GetNumSyslogServerList, DVL_GetIDSyslogServerList,
                                         DVL_ParseSyslogServerWhole, SyslogServerInfoFromDVL);
}

bool CNetworkInfo::GetNetworkSyslogServerInfo(int32_t interfaceId, int32_t serverId, ST_VARKEL_SYSLOG_SERVER_INFO* out)
{
    SyslogPart* part = FindSyslog(interfaceId);
    if (part == nullptr)
        return false;
    // The callback lets the lookup fill the server cache through the count method, so callers need
    // not count first.
    return LookUpItem(part->servers, serverId, out, [&] { GetNetworkSyslogServerCount(interfaceId); });
}

bool CNetworkInfo::SetNetworkSyslogServerInfo(int32_t interfaceId, const ST_VARKEL_SYSLOG_SERVER_INFO* record,
                                              int32_t* status)
{
    *status = 0;
    if (FindInterface(interfaceId) == nullptr) {
        *status = kStatusInvalidItem;
        return false;
    }
    SyslogPart* part = FindSyslog(interfaceId);
    if (part == nullptr)
        return false;
    // The write and the re-reading of dropped texts share this list, so both use the same cache
    // and path.
    ItemList<ST_VARKEL_SYSLOG_SERVER_INFO> servers{Client(), part->servers, ServersPath(interfaceId)};
    return WriteItem<_DVL_SYSLOG_SERVER>(
        servers, *record, status, [&] { GetNetworkSyslogServerCount(interfaceId); },
        RereadItemTexts<_DVL_SYSLOG_SERVER>(servers, DVL_ParseSyslogServerWhole, SyslogServerInfoFromDVL),
        SyslogServerInfoToDVL, DVL_MakeUpSyslogServerWhole, FromLibraryRecord{SyslogServerInfoFromDVL});
}

// Gives no status: an unknown interface, an unreadable syslog part and a failed delete all return
// false.
bool CNetworkInfo::DeleteNetworkSyslogServerInfo(int32_t interfaceId, int32_t serverId)
{
    SyslogPart* part = FindSyslog(interfaceId);
    if (part == nullptr)
        return false;
    return DeleteItem(ItemList<ST_VARKEL_SYSLOG_SERVER_INFO>{Client(), part->servers, ServersPath(interfaceId)},
                      serverId, [&] { GetNetworkSyslogServerCount(interfaceId); });
}

// --- IP filter ---------------------------------------------------------------

bool CNetworkInfo::GetNetworkIPFilterInfo(int32_t interfaceId, int32_t* setting)
{
    NetworkInterfaceEntry* entry = FindInterface(interfaceId);
    if (entry == nullptr)
        return false;
    // The cached addresses are dropped together with the setting and have to be read again.
    entry->ipFilter.reset();
    std::string text;
    if (!GetDocument(Client(), InterfacePath(interfaceId) + "/ipFilter", text))
        return false;
    _DVL_IP_FILTER filter{};
    if (DVL_ParseIPFilter(text.c_str(), 0, &filter) != DVL_OK)
        return false;
    entry->ipFilter = std::make_unique<IPFilterPart>(texts_);
    entry->ipFilter->setting = filter;
    // The cache keeps the library's own form of the setting; the caller gets the single number
    // converted from it.
    if (setting != nullptr)
        *setting = IPFilterFromDVL(&filter);
    return true;
}

// Works as FindSyslog does: reads the part on demand, and a failed read leaves null so that the
// next call tries again.
IPFilterPart* CNetworkInfo::FindIPFilter(int32_t interfaceId)
{
    NetworkInterfaceEntry* entry = FindInterface(interfaceId);
    if (entry == nullptr)
        return nullptr;
    if (!entry->ipFilter)
        GetNetworkIPFilterInfo(interfaceId, nullptr);
    return entry->ipFilter.get();
}

// Writes the setting with all filter addresses in one document, in the order SetNetworkSyslogInfo
// uses: find the part, make the list whole, convert, send, then update the cache.
bool CNetworkInfo::SetNetworkIPFilterInfo(int32_t interfaceId, int32_t setting, int32_t* status)
{
    *status = 0;
    if (FindInterface(interfaceId) == nullptr) {
        *status = kStatusInvalidItem;
        return false;
    }
    IPFilterPart* part = FindIPFilter(interfaceId);
    if (part == nullptr)
        return false;
    // The address list must be whole, as the document would otherwise lack addresses the camera
    // holds. kStatusNotParsed reports that it could not be completed.
    if (!EnsureWholeList(part->addresses, [&] { GetNetworkIPFilterAddressCount(interfaceId); })) {
        *status = kStatusNotParsed;
        return false;
    }
    std::vector<_DVL_IP_FILTER_ADDRESS> addresses;
    LibraryTexts whole;
    if (!LibraryRecords(part->addresses, IPFilterAddressInfoToDVL, addresses, whole)) {
        *status = kStatusInvalidItem;
        return false;
    }
    const _DVL_WHOLE_TEXTS hooks = whole.Hooks();
    _DVL_IP_FILTER filter{};
    // The filter is built from the caller's number alone, starting from zero; nothing is taken
    // over from the cached setting.
    IPFilterToDVL(setting, &filter);
    const bool sent = PutDocument(Client(), InterfacePath(interfaceId) + "/ipFilter", status,
                                  [&](char* buffer, uint32_t capacity, uint32_t* length) {
                                      return DVL_MakeUpIPFilterWhole(filter, ItemsOrPlaceholder(addresses),
                                                                     static_cast<uint32_t>(addresses.size()), &hooks,
                                                                     buffer, capacity, length);
                                  });
    if (sent && StatusUpdatesCache(*status))
        part->setting = filter;
    return sent;
}

// Fills the address cache from the camera, and gives 0 as well when the IP filter part could not
// be read.
int32_t CNetworkInfo::GetNetworkIPFilterAddressCount(int32_t interfaceId)
{
    IPFilterPart* part = FindIPFilter(interfaceId);
    if (part == nullptr)
        return 0;
    return CountById<_DVL_IP_FILTER_ADDRESS>(
        ItemList<ST_VARKEL_IP_FILTER_ADDRESS_INFO>{Client(), part->addresses, AddressesPath(interfaceId)}, kNetworkIdWidth,
        DVL_GetNumIpFilterAddrList, DVL_GetIDIpFilterAddrList, DVL_ParseIpFilterAddressWhole,
        IPFilterAddressInfoFromDVL);
}

bool CNetworkInfo::GetNetworkIPFilterAddressInfo(int32_t interfaceId, int32_t addressId,
                                                 ST_VARKEL_IP_FILTER_ADDRESS_INFO* out)
{
    IPFilterPart* part = FindIPFilter(interfaceId);
    if (part == nullptr)
        return false;
    return LookUpItem(part->addresses, addressId, out, [&] { GetNetworkIPFilterAddressCount(interfaceId); });
}

// Writes one address through its own path, so unlike SetNetworkIPFilterInfo it does not send the
// other addresses along.
bool CNetworkInfo::SetNetworkIPFilterAddressInfo(int32_t interfaceId, const ST_VARKEL_IP_FILTER_ADDRESS_INFO* record,
                                                 int32_t* status)
{
    *status = 0;
    // Separates an unknown interface, reported as kStatusInvalidItem, from an IP filter that could
    // not be read, which leaves *status at 0.
    if (FindInterface(interfaceId) == nullptr) {
        *status = kStatusInvalidItem;
        return false;
    }
    IPFilterPart* part = FindIPFilter(interfaceId);
    if (part == nullptr)
        return false;
    ItemList<ST_VARKEL_IP_FILTER_ADDRESS_INFO> addresses{Client(), part->addresses, AddressesPath(interfaceId)};
    return WriteItem<_DVL_IP_FILTER_ADDRESS>(
        addresses, *record, status, [&] { GetNetworkIPFilterAddressCount(interfaceId); },
        RereadItemTexts<_DVL_IP_FILTER_ADDRESS>(addresses, DVL_ParseIpFilterAddressWhole, IPFilterAddressInfoFromDVL),
        IPFilterAddressInfoToDVL, DVL_MakeUpIpFilterAddressWhole, FromLibraryRecord{IPFilterAddressInfoFromDVL});
}

bool CNetworkInfo::DeleteNetworkIPFilterAddressInfo(int32_t interfaceId, int32_t addressId)
{
    IPFilterPart* part = FindIPFilter(interfaceId);
    if (part == nullptr)
        return false;
    // The callback gives the delete a way to fill the address cache when it needs the list.
    return DeleteItem(ItemList<ST_VARKEL_IP_FILTER_ADDRESS_INFO>{Client(), part->addresses, AddressesPath(interfaceId)},
                      addressId, [&] { GetNetworkIPFilterAddressCount(interfaceId); });
}
