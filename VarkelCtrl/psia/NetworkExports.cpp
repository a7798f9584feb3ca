// Exports of the network interfaces and the settings below each interface.
#include "ExportFrame.h"

using varkel::ctrl::BoolForm;
using varkel::ctrl::CountForm;
using varkel::ctrl::SetForm;

extern "C" {

// The handle goes to CountForm untested, so what a null handle gives is settled there; the lambda
// only names the client call to make once there is a camera.
VARKEL_API int32_t VARKEL_GetNetworkCount(void* handle)
{
    return CountForm(handle, [](CCameraInfo& camera) { return camera.Network().GetNetworkCount(); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetNetworkInfo(void* handle, int32_t interfaceId, char* idText)
{
    // A null output is refused here only when the handle is set. When both are null the call goes
    // on to BoolForm, so the form's answer for the handle comes before the complaint about the
    // output.
    if (handle != nullptr && idText == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) { return camera.Network().GetNetworkInfo(interfaceId, idText); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetNetworkIPAddrInfo(void* handle, int32_t interfaceId, ST_VARKEL_NETWORK_IP_ADDR_INFO* info)
{
    if (handle != nullptr && info == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle,
                    [&](CCameraInfo& camera) { return camera.Network().GetNetworkIPAddrInfo(interfaceId, info); });
}

// The record comes by value, so there is no pointer to test and the client works on this call's
// own copy. That copy ends with the call: the client may use &info while it runs but must not keep
// it.
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkIPAddrInfo(void* handle, int32_t interfaceId, ST_VARKEL_NETWORK_IP_ADDR_INFO info)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Network().SetNetworkIPAddrInfo(interfaceId, &info, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetNetworkDiscoveryInfo(void* handle, int32_t interfaceId,
                                                        ST_VARKEL_NETWORK_DISCOVERY_INFO* info)
{
    if (handle != nullptr && info == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle,
                    [&](CCameraInfo& camera) { return camera.Network().GetNetworkDiscoveryInfo(interfaceId, info); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetNetworkDiscoveryInfo(void* handle, int32_t interfaceId,
                                                        ST_VARKEL_NETWORK_DISCOVERY_INFO info)
{
    // SetForm supplies the status pointer and the lambda hands it on untouched, so a status can
    // only come from the client or the form.
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Network().SetNetworkDiscoveryInfo(interfaceId, &info, status);
    });
}

// The flag is read into a uint16_t, while VARKEL_SetNetworkSyslogInfo takes an int32_t. A caller
// that reads and writes back needs a 16-bit variable here.
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkSyslogInfo(void* handle, int32_t interfaceId, uint16_t* enabled)
{
    if (handle != nullptr && enabled == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle,
                    [&](CCameraInfo& camera) { return camera.Network().GetNetworkSyslogInfo(interfaceId, enabled); });
}

VARKEL_API VARKEL_RESULT VARKEL_SetNetworkSyslogInfo(void* handle, int32_t interfaceId, int32_t enabled)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Network().SetNetworkSyslogInfo(interfaceId, enabled, status);
    });
}

// A count is the return value itself, so there is no output pointer to test as in the info
// getters.
VARKEL_API int32_t VARKEL_GetNetworkSyslogServerCount(void* handle, int32_t interfaceId)
{
    return CountForm(handle,
                     [&](CCameraInfo& camera) { return camera.Network().GetNetworkSyslogServerCount(interfaceId); });
}

VARKEL_API VARKEL_RESULT VARKEL_GetNetworkSyslogServerInfo(void* handle, int32_t interfaceId, int32_t serverId,
                                                           ST_VARKEL_SYSLOG_SERVER_INFO* server)
{
    if (handle != nullptr && server == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.Network().GetNetworkSyslogServerInfo(interfaceId, serverId, server);
    });
}

// Takes no server id of its own, unlike the get and delete calls: the server is named by the id
// inside the record.
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkSyslogServerInfo(void* handle, int32_t interfaceId,
                                                           ST_VARKEL_SYSLOG_SERVER_INFO server)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Network().SetNetworkSyslogServerInfo(interfaceId, &server, status);
    });
}

// Adding runs the same path as setting, with the same result and status. Nothing at this level
// tells a new id from a known one.
VARKEL_API VARKEL_RESULT VARKEL_AddNetworkSyslogServerInfo(void* handle, int32_t interfaceId,
                                                           ST_VARKEL_SYSLOG_SERVER_INFO server)
{
    const ST_VARKEL_SYSLOG_SERVER_INFO copy = server;
    return VARKEL_SetNetworkSyslogServerInfo(handle, interfaceId, copy);
}

// Goes through BoolForm although it changes the camera, so the client is given no status pointer
// to fill, only the two ids.
VARKEL_API VARKEL_RESULT VARKEL_DeleteNetworkSyslogServerInfo(void* handle, int32_t interfaceId, int32_t serverId)
{
    return BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.Network().DeleteNetworkSyslogServerInfo(interfaceId, serverId);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_GetNetworkIPFilterInfo(void* handle, int32_t interfaceId, int32_t* setting)
{
    if (handle != nullptr && setting == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle,
                    [&](CCameraInfo& camera) { return camera.Network().GetNetworkIPFilterInfo(interfaceId, setting); });
}

// The setting is one int32_t, the shape that IPFilterToDVL in RecordConverters.cpp splits into an
// enabled half and a permission half.
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkIPFilterInfo(void* handle, int32_t interfaceId, int32_t setting)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Network().SetNetworkIPFilterInfo(interfaceId, setting, status);
    });
}

VARKEL_API int32_t VARKEL_GetNetworkIPFilterAddressCount(void* handle, int32_t interfaceId)
{
    return CountForm(handle,
                     [&](CCameraInfo& camera) { return camera.Network().GetNetworkIPFilterAddressCount(interfaceId); });
}

// The ids run from the outer to the inner: first the interface, then the address entry below it.
// Both are plain int32_t, so swapping them would still compile.
VARKEL_API VARKEL_RESULT VARKEL_GetNetworkIPFilterAddressInfo(void* handle, int32_t interfaceId, int32_t addressId,
                                                              ST_VARKEL_IP_FILTER_ADDRESS_INFO* address)
{
    if (handle != nullptr && address == nullptr)
        return VARKEL_NULL_ARGUMENT;
    return BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.Network().GetNetworkIPFilterAddressInfo(interfaceId, addressId, address);
    });
}

// As with the syslog servers, the entry is named by the id in the record, which is passed by the
// address of this call's own copy.
VARKEL_API VARKEL_RESULT VARKEL_SetNetworkIPFilterAddressInfo(void* handle, int32_t interfaceId,
                                                              ST_VARKEL_IP_FILTER_ADDRESS_INFO address)
{
    return SetForm(handle, [&](CCameraInfo& camera, int32_t* status) {
        return camera.Network().SetNetworkIPFilterAddressInfo(interfaceId, &address, status);
    });
}

VARKEL_API VARKEL_RESULT VARKEL_AddNetworkIPFilterAddressInfo(void* handle, int32_t interfaceId,
                                                              ST_VARKEL_IP_FILTER_ADDRESS_INFO address)
{
    const ST_VARKEL_IP_FILTER_ADDRESS_INFO copy = address;
    return VARKEL_SetNetworkIPFilterAddressInfo(handle, interfaceId, copy);
}

// The entry is named by its number here, while the set call takes it as part of a whole record.
VARKEL_API VARKEL_RESULT VARKEL_DeleteNetworkIPFilterAddressInfo(void* handle, int32_t interfaceId, int32_t addressId)
{
    return BoolForm(handle, [&](CCameraInfo& camera) {
        return camera.Network().DeleteNetworkIPFilterAddressInfo(interfaceId, addressId);
    });
}

} // extern "C"
