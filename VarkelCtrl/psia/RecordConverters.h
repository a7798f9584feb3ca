// Converters between the public records of the system, user, time, network
// and storage areas and Dorvel's records. Init converters zero a record and
// return it; ToDVL converters fill a Dorvel record the caller has zeroed
// (fields the public record does not carry stay zero); FromDVL converters
// fill the public record. Texts go through the bounded copy of FieldText.h:
// a longer text is cut to the destination's width less one.
#pragma once

#include "Dorvel.h"
#include "VarkelCtrl.h"

#include <cstdint>

namespace varkel::psia {

ST_VARKEL_DEVICE_INFO* InitDeviceInfo(ST_VARKEL_DEVICE_INFO* info);
void DeviceInfoToDVL(const ST_VARKEL_DEVICE_INFO* info, _DVL_DEVICE_INFO* dvl);
void DeviceInfoFromDVL(ST_VARKEL_DEVICE_INFO* info, const _DVL_DEVICE_INFO* dvl);

ST_VARKEL_SERIAL_PORT_INFO* InitSerialPortInfo(ST_VARKEL_SERIAL_PORT_INFO* port);
void SerialPortInfoToDVL(const ST_VARKEL_SERIAL_PORT_INFO* port, _DVL_SERIAL_PORT* dvl);
void SerialPortInfoFromDVL(ST_VARKEL_SERIAL_PORT_INFO* port, const _DVL_SERIAL_PORT* dvl);

ST_VARKEL_USER_ACCOUNT_INFO* InitUserAccountInfo(ST_VARKEL_USER_ACCOUNT_INFO* user);
void UserAccountInfoToDVL(const ST_VARKEL_USER_ACCOUNT_INFO* user, _DVL_USER* dvl);
void UserAccountInfoFromDVL(ST_VARKEL_USER_ACCOUNT_INFO* user, const _DVL_USER* dvl);

void TimeInfoToDVL(const ST_VARKEL_TIME_INFO* time, _DVL_TIME* dvl);
void TimeInfoFromDVL(ST_VARKEL_TIME_INFO* time, const _DVL_TIME* dvl);

ST_VARKEL_NTP_SERVER_INFO* InitNTPServerInfo(ST_VARKEL_NTP_SERVER_INFO* server);
void NTPServerInfoToDVL(const ST_VARKEL_NTP_SERVER_INFO* server, _DVL_NTP_SERVER* dvl);
void NTPServerInfoFromDVL(ST_VARKEL_NTP_SERVER_INFO* server, const _DVL_NTP_SERVER* dvl);

ST_VARKEL_NETWORK_IP_ADDR_INFO* InitNetworkIPAddrInfo(ST_VARKEL_NETWORK_IP_ADDR_INFO* info);
void NetworkIPAddrInfoToDVL(const ST_VARKEL_NETWORK_IP_ADDR_INFO* info, _DVL_IP_ADDRESS* dvl);
void NetworkIPAddrInfoFromDVL(ST_VARKEL_NETWORK_IP_ADDR_INFO* info, const _DVL_IP_ADDRESS* dvl);

// The three switches are 32-bit here and 16-bit in Dorvel's record: any
// non-zero library value (the absent value too) reads as 1.
ST_VARKEL_NETWORK_DISCOVERY_INFO* InitNetworkDiscoveryInfo(ST_VARKEL_NETWORK_DISCOVERY_INFO* info);
void NetworkDiscoveryInfoToDVL(const ST_VARKEL_NETWORK_DISCOVERY_INFO* info, _DVL_DISCOVERY* dvl);
void NetworkDiscoveryInfoFromDVL(ST_VARKEL_NETWORK_DISCOVERY_INFO* info, const _DVL_DISCOVERY* dvl);

ST_VARKEL_SYSLOG_SERVER_INFO* InitSyslogServerInfo(ST_VARKEL_SYSLOG_SERVER_INFO* server);
void SyslogServerInfoToDVL(const ST_VARKEL_SYSLOG_SERVER_INFO* server, _DVL_SYSLOG_SERVER* dvl);
void SyslogServerInfoFromDVL(ST_VARKEL_SYSLOG_SERVER_INFO* server, const _DVL_SYSLOG_SERVER* dvl);

ST_VARKEL_IP_FILTER_ADDRESS_INFO* InitIPFilterAddressInfo(ST_VARKEL_IP_FILTER_ADDRESS_INFO* address);
void IPFilterAddressInfoToDVL(const ST_VARKEL_IP_FILTER_ADDRESS_INFO* address, _DVL_IP_FILTER_ADDRESS* dvl);
void IPFilterAddressInfoFromDVL(ST_VARKEL_IP_FILTER_ADDRESS_INFO* address, const _DVL_IP_FILTER_ADDRESS* dvl);

// The IP filter setting as the exports carry it: enabled in the low 16 bits,
// permissionType in the high 16 bits.
void IPFilterToDVL(int32_t setting, _DVL_IP_FILTER* dvl);
int32_t IPFilterFromDVL(const _DVL_IP_FILTER* dvl);

void StorageVolumeInfoFromDVL(ST_VARKEL_STORAGE_VOLUME_INFO* volume, const _DVL_STORAGE_VOLUME* dvl);
ST_VARKEL_STORAGE_FILE_INFO* InitStorageFileInfo(ST_VARKEL_STORAGE_FILE_INFO* file);
void StorageFileInfoFromDVL(ST_VARKEL_STORAGE_FILE_INFO* file, const _DVL_STORAGE_FILE* dvl);

} // namespace varkel::psia
