// The camera's network interfaces, "/PSIA/System/Network/interfaces", and
// below each interface its IP address, discovery, syslog (with its server
// list) and IP filter (with its address list) resources. The interface list
// holds ids only; each part of an interface is read on demand and kept until
// the part is read again or the interface list is rebuilt.
#pragma once

#include "CResourceInfo.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The server and address caches keep their camera texts in the handle's store.
struct SyslogPart {
    explicit SyslogPart(varkel::psia::CameraTextsStore* texts) noexcept : servers(texts) {}
    uint16_t enabled = 0;
    varkel::psia::IdKeyedCache<ST_VARKEL_SYSLOG_SERVER_INFO> servers;
};

struct IPFilterPart {
    explicit IPFilterPart(varkel::psia::CameraTextsStore* texts) noexcept : addresses(texts) {}
    _DVL_IP_FILTER setting{};
    varkel::psia::IdKeyedCache<ST_VARKEL_IP_FILTER_ADDRESS_INFO> addresses;
};

// The IP address and discovery records keep the camera's texts beside them
// (CameraTexts.h) for the next write.
struct NetworkInterfaceEntry {
    std::optional<ST_VARKEL_NETWORK_IP_ADDR_INFO> ipAddress;
    varkel::psia::KeptTexts ipAddressTexts;
    std::optional<ST_VARKEL_NETWORK_DISCOVERY_INFO> discovery;
    varkel::psia::KeptTexts discoveryTexts;
    std::unique_ptr<SyslogPart> syslog;
    std::unique_ptr<IPFilterPart> ipFilter;
};

class CNetworkInfo : public varkel::psia::CResourceInfo<NetworkInterfaceEntry> {
public:
    // texts: the handle's store for the camera texts of every part.
    CNetworkInfo(CHttpClient* client, varkel::psia::CameraTextsStore* texts) noexcept
        : CResourceInfo(client), texts_(texts)
    {
    }

    int32_t GetNetworkCount();
    // Writes the interface's id text and its zero (at most 10 bytes).
    bool GetNetworkInfo(int32_t interfaceId, char* idText);

    bool GetNetworkIPAddrInfo(int32_t interfaceId, ST_VARKEL_NETWORK_IP_ADDR_INFO* out);
    bool SetNetworkIPAddrInfo(int32_t interfaceId, const ST_VARKEL_NETWORK_IP_ADDR_INFO* record, int32_t* status);
    bool GetNetworkDiscoveryInfo(int32_t interfaceId, ST_VARKEL_NETWORK_DISCOVERY_INFO* out);
    bool SetNetworkDiscoveryInfo(int32_t interfaceId, const ST_VARKEL_NETWORK_DISCOVERY_INFO* record, int32_t* status);

    bool GetNetworkSyslogInfo(int32_t interfaceId, uint16_t* enabled);
    bool SetNetworkSyslogInfo(int32_t interfaceId, int32_t enabled, int32_t* status);
    int32_t GetNetworkSyslogServerCount(int32_t interfaceId);
    bool GetNetworkSyslogServerInfo(int32_t interfaceId, int32_t serverId, ST_VARKEL_SYSLOG_SERVER_INFO* out);
    bool SetNetworkSyslogServerInfo(int32_t interfaceId, const ST_VARKEL_SYSLOG_SERVER_INFO* record, int32_t* status);
    bool DeleteNetworkSyslogServerInfo(int32_t interfaceId, int32_t serverId);

    bool GetNetworkIPFilterInfo(int32_t interfaceId, int32_t* setting);
    bool SetNetworkIPFilterInfo(int32_t interfaceId, int32_t setting, int32_t* status);
    int32_t GetNetworkIPFilterAddressCount(int32_t interfaceId);
    bool GetNetworkIPFilterAddressInfo(int32_t interfaceId, int32_t addressId, ST_VARKEL_IP_FILTER_ADDRESS_INFO* out);
    bool SetNetworkIPFilterAddressInfo(int32_t interfaceId, const ST_VARKEL_IP_FILTER_ADDRESS_INFO* record,
                                       int32_t* status);
    bool DeleteNetworkIPFilterAddressInfo(int32_t interfaceId, int32_t addressId);

private:
    // The cached interface, the list read first when none is cached.
    NetworkInterfaceEntry* FindInterface(int32_t interfaceId);
    // The interface with its syslog or IP-filter part, read first when absent.
    SyslogPart* FindSyslog(int32_t interfaceId);
    IPFilterPart* FindIPFilter(int32_t interfaceId);

    varkel::psia::CameraTextsStore* texts_;
};
