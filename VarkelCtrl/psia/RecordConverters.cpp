/*
 * Copies settings field by field between the public ST_VARKEL records and Dorvel's _DVL records,
 * mostly as pairs of a ToDVL and a FromDVL function. Numbers are assigned or cast and simple texts
 * go through CopyText. Texts that may need the camera's kept text or a whole text beside the
 * record go through TextsToCamera and TextsFromCamera. Where a ToDVL function returns bool, it
 * joins the results of its CopyName calls and the helper's Ok(), while FromDVL functions report
 * nothing. The Init functions clear a record before it is filled, and a few templates carry the
 * fields that several records share.
 */
#include "RecordConverters.h"

#include "FieldText.h"
#include "SecureWipe.h"
#include "Text.h"

#include <cstring>
#include <string>

namespace varkel::psia {
namespace {

// Clears a record to zero bytes and returns the same pointer, so that an Init call can stand
// inside a larger expression. Null passes through untouched. The size comes from T, so the pointer
// must have the record's real type: through a pointer to a smaller type only part of it would be
// cleared.
template <typename T>
T* Zero(T* record)
{
    if (record != nullptr)
        std::memset(static_cast<void*>(record), 0, sizeof(T));
    return record;
}

// Two 16-bit halves as one word: the minimum low, the maximum high.
uint32_t Range(uint16_t min, uint16_t max) { return static_cast<uint32_t>(min) | (static_cast<uint32_t>(max) << 16); }

// A host's name and addresses: the same three fields in the NTP and syslog
// servers and the notification hosts.
template <typename Record, typename Dvl>
void HostAddressToDVL(TextsToCamera& to, const Record* record, Dvl* dvl)
{
    // The fields are found by name at compile time, so a record pair can use this template just by
    // having hostName, ipAddress and ipv6Address on both sides.
    to.Text(dvl->hostName, record->hostName);
    to.Text(dvl->ipAddress, record->ipAddress);
    to.IPv6(dvl->ipv6Address, record->ipv6Address);
}

// The way back of HostAddressToDVL. The two plain texts are read with Name, though they are
// written with Text; the helper classes offer different calls for each direction.
template <typename Record, typename Dvl>
void HostAddressFromDVL(TextsFromCamera& from, Record* record, const Dvl* dvl)
{
    from.Name(record->hostName, dvl->hostName);
    from.Name(record->ipAddress, dvl->ipAddress);
    from.IPv6(record->ipv6Address, dvl->ipv6Address);
}

// An NTP or syslog server's id, address format, port and address.
template <typename Record, typename Dvl>
void ServerToDVL(TextsToCamera& to, const Record* server, Dvl* dvl)
{
    // The id does not pass through the helper, so the Ok() that the callers return speaks for the
    // address texts and not for the id.
    CopyText(dvl->id, server->id);
    dvl->addressingFormatType = server->addressingFormatType;
    dvl->portNo = server->portNo;
    HostAddressToDVL(to, server, dvl);
}

// Serves the NTP and syslog servers only. The notification hosts call HostAddressFromDVL directly,
// because they copy their id, port and address format among their own fields.
template <typename Record, typename Dvl>
void ServerFromDVL(TextsFromCamera& from, Record* server, const Dvl* dvl)
{
    CopyText(server->id, dvl->id);
    server->addressingFormatType = dvl->addressingFormatType;
    server->portNo = dvl->portNo;
    HostAddressFromDVL(from, server, dvl);
}

} // namespace

// Copies a text whole or not at all, so a cut name never reaches dst. With a dstWidth of 8, a text
// of 7 bytes is copied and gives true, while one of 8 bytes leaves dst all zero and gives false,
// since no room would be left for the ending zero. A dstWidth of 0 gives false even for an empty
// text.
bool CopyName(char* dst, size_t dstWidth, std::string_view src)
{
    // Clears the whole field, which supplies the ending zero and removes what is left of a longer
    // earlier value. As this happens before src is read, src must not lie inside dst.
    std::memset(dst, 0, dstWidth);
    std::string sanitized;   // may hold a password
    if (!text::IsValidUtf8(src)) {
        sanitized = text::SanitizeUtf8(src);
        // From here src looks into sanitized, so that string has to stay alive and unwiped until
        // the copy below is done.
        src = sanitized;
    }
    // Measured after the repair, because the repaired text is the one that gets copied and its
    // length may differ from the original's.
    const bool fits = src.size() < dstWidth;
    if (fits)
        std::memcpy(dst, src.data(), src.size());
    // Reached whether the text fitted or not, so a password that was too long is wiped from the
    // temporary string as well.
    SecureWipe(sanitized);
    return fits;
}

// Reads a library text into a public field, or puts kAbsentText there when the text cannot be
// shown whole. A text as long as srcWidth fills its library field with no ending zero, so it may
// have been cut and is not used. With a srcWidth of 16 and a dstWidth of 32, 15 bytes are copied
// and 16 bytes give the mark.
void CopyNameOrAbsent(char* dst, size_t dstWidth, std::string_view src, size_t srcWidth)
{
    if (src.size() >= srcWidth || !CopyName(dst, dstWidth, src))
        CopyName(dst, dstWidth, kAbsentText);
}

// Like the other Init functions built on Zero, this gives empty texts and zero numbers, and
// returns null for null.
ST_VARKEL_DEVICE_INFO* InitDeviceInfo(ST_VARKEL_DEVICE_INFO* info) { return Zero(info); }

// Here camera is an input, the texts kept from an earlier read, and whole is an output for texts
// wider than their library field. The helper gets both records as well as the single fields,
// because texts in whole are filed by their offset from the start of the library record.
bool DeviceInfoToDVL(const ST_VARKEL_DEVICE_INFO* info, _DVL_DEVICE_INFO* dvl,
                     const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    to.Text(dvl->deviceName, info->deviceName);
    to.Text(dvl->deviceID, info->deviceID);
    to.Text(dvl->model, info->model);
    to.Text(dvl->serialNumber, info->serialNumber);
    to.Text(dvl->macAddress, info->macAddress);
    to.Text(dvl->firmwareVersion, info->firmwareVersion);
    // Asked after the last text has gone through; a text added below this point could not count in
    // the result.
    return to.Ok();
}

// The roles turn round against DeviceInfoToDVL: whole is now the input, filled by the library's
// read, and camera is the output that keeps the camera's own texts for a later write. There is no
// result to return, since a text the public field cannot show does not make the read fail.
void DeviceInfoFromDVL(ST_VARKEL_DEVICE_INFO* info, const _DVL_DEVICE_INFO* dvl,
                       CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    from.Text(info->deviceName, dvl->deviceName);
    from.Text(info->deviceID, dvl->deviceID);
    from.Text(info->model, dvl->model);
    from.Text(info->serialNumber, dvl->serialNumber);
    from.Text(info->macAddress, dvl->macAddress);
    from.Text(info->firmwareVersion, dvl->firmwareVersion);
}

ST_VARKEL_SERIAL_PORT_INFO* InitSerialPortInfo(ST_VARKEL_SERIAL_PORT_INFO* port) { return Zero(port); }

// Apart from the id there are only numbers, so the function needs neither the camera's texts nor a
// place for whole texts, and it has no result to report. The numbers go out as given, with no
// range check at this level.
void SerialPortInfoToDVL(const ST_VARKEL_SERIAL_PORT_INFO* port, _DVL_SERIAL_PORT* dvl)
{
    CopyText(dvl->id, port->id);
    dvl->enabled = port->enabled;
    dvl->serialPortType = port->serialPortType;
    dvl->duplexMode = port->duplexMode;
    dvl->direction = port->direction;
    dvl->baudRate = port->baudRate;
    dvl->dataBits = port->dataBits;
    dvl->parityType = port->parityType;
    dvl->stopBits = port->stopBits;
}

// Mirrors SerialPortInfoToDVL field for field, so a record that is read, changed in one place and
// written back keeps its other settings. A field added to one function belongs in the other too.
void SerialPortInfoFromDVL(ST_VARKEL_SERIAL_PORT_INFO* port, const _DVL_SERIAL_PORT* dvl)
{
    CopyText(port->id, dvl->id);
    port->enabled = dvl->enabled;
    port->serialPortType = dvl->serialPortType;
    port->duplexMode = dvl->duplexMode;
    port->direction = dvl->direction;
    port->baudRate = dvl->baudRate;
    port->dataBits = dvl->dataBits;
    port->parityType = dvl->parityType;
    port->stopBits = dvl->stopBits;
}

ST_VARKEL_USER_ACCOUNT_INFO* InitUserAccountInfo(ST_VARKEL_USER_ACCOUNT_INFO* user) { return Zero(user); }

// Three texts can make this fail or succeed together: the two ids through CopyName, and the name
// and password through the helper.
bool UserAccountInfoToDVL(const ST_VARKEL_USER_ACCOUNT_INFO* user, _DVL_USER* dvl,
                          const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(user, dvl, camera, whole);
    to.Text(dvl->userName, user->userName);
    // Passwords go out through Secret and not Text, here and in the mailing, FTP and HTTP records;
    // keep that for any new password field.
    to.Secret(dvl->password, user->password);
    // Joined with & and not &&, so each operand runs even after another has failed. With &&, an id
    // that is too long would skip the copy of protocolID and leave that field of dvl as it was.
    return CopyName(dvl->id, user->id) & to.Ok() & CopyName(dvl->protocolID, user->protocolID);
}

void UserAccountInfoFromDVL(ST_VARKEL_USER_ACCOUNT_INFO* user, const _DVL_USER* dvl,
                            CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(user, dvl, camera, whole);
    CopyText(user->id, dvl->id);
    from.Name(user->userName, dvl->userName);
    // On the way in the password is read like the user name; the separate Secret call is used only
    // on the way out.
    from.Name(user->password, dvl->password);
    CopyText(user->protocolID, dvl->protocolID);
}

// The times travel as texts and are neither parsed nor converted here, so localTime must already
// be in the form the library takes. Nothing is reported back.
void TimeInfoToDVL(const ST_VARKEL_TIME_INFO* time, _DVL_TIME* dvl)
{
    dvl->timeMode = time->timeMode;
    CopyText(dvl->localTime, time->localTime);
    CopyText(dvl->timeZone, time->timeZone);
}

// Gives the two time texts as the library delivered them; working out an offset from timeZone is
// left to whoever uses the record.
void TimeInfoFromDVL(ST_VARKEL_TIME_INFO* time, const _DVL_TIME* dvl)
{
    time->timeMode = dvl->timeMode;
    CopyText(time->localTime, dvl->localTime);
    CopyText(time->timeZone, dvl->timeZone);
}

ST_VARKEL_NTP_SERVER_INFO* InitNTPServerInfo(ST_VARKEL_NTP_SERVER_INFO* server) { return Zero(server); }

// ServerToDVL does the copying, as this record carries nothing beyond the fields shared with the
// syslog servers. Only the helper and the result are handled here.
bool NTPServerInfoToDVL(const ST_VARKEL_NTP_SERVER_INFO* server, _DVL_NTP_SERVER* dvl,
                        const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(server, dvl, camera, whole);
    ServerToDVL(to, server, dvl);
    return to.Ok();
}

// A change to ServerFromDVL shows up here and in SyslogServerInfoFromDVL alike; fields for NTP
// alone belong in this function.
void NTPServerInfoFromDVL(ST_VARKEL_NTP_SERVER_INFO* server, const _DVL_NTP_SERVER* dvl,
                          CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(server, dvl, camera, whole);
    ServerFromDVL(from, server, dvl);
}

ST_VARKEL_NETWORK_IP_ADDR_INFO* InitNetworkIPAddrInfo(ST_VARKEL_NETWORK_IP_ADDR_INFO* info) { return Zero(info); }

// Copies the IPv4 and the IPv6 fields alike, whatever ipVersion says; choosing between them is not
// done here. The two sides spell the names differently, IPAddress in the public record and
// IpAddress in the library's, which matters when a line is copied for a new field.
bool NetworkIPAddrInfoToDVL(const ST_VARKEL_NETWORK_IP_ADDR_INFO* info, _DVL_IP_ADDRESS* dvl,
                            const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    dvl->ipVersion = info->ipVersion;
    dvl->addressingType = info->addressingType;
    to.Text(dvl->ipAddress, info->ipAddress);
    to.Text(dvl->subnetMask, info->subnetMask);
    to.IPv6(dvl->ipv6Address, info->ipv6Address);
    // A plain number in this record, while the bitMask of an IP filter address is a text and goes
    // through the helper.
    dvl->bitMask = info->bitMask;
    to.Text(dvl->defaultGatewayIpAddress, info->defaultGatewayIPAddress);
    to.IPv6(dvl->defaultGatewayIpv6Address, info->defaultGatewayIPv6Address);
    to.Text(dvl->primaryDNSIpAddress, info->primaryDNSIPAddress);
    to.IPv6(dvl->primaryDNSIpv6Address, info->primaryDNSIPv6Address);
    to.Text(dvl->secondaryDNSIpAddress, info->secondaryDNSIPAddress);
    to.IPv6(dvl->secondaryDNSIpv6Address, info->secondaryDNSIPv6Address);
    return to.Ok();
}

// Reads both address families too, so the caller has to look at ipVersion to know which fields
// count. Each address is handled on its own: one that cannot be shown does not hold up the others.
void NetworkIPAddrInfoFromDVL(ST_VARKEL_NETWORK_IP_ADDR_INFO* info, const _DVL_IP_ADDRESS* dvl,
                              CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    info->ipVersion = dvl->ipVersion;
    info->addressingType = dvl->addressingType;
    from.Name(info->ipAddress, dvl->ipAddress);
    from.Name(info->subnetMask, dvl->subnetMask);
    from.IPv6(info->ipv6Address, dvl->ipv6Address);
    info->bitMask = dvl->bitMask;
    from.Name(info->defaultGatewayIPAddress, dvl->defaultGatewayIpAddress);
    from.IPv6(info->defaultGatewayIPv6Address, dvl->defaultGatewayIpv6Address);
    from.Name(info->primaryDNSIPAddress, dvl->primaryDNSIpAddress);
    from.IPv6(info->primaryDNSIPv6Address, dvl->primaryDNSIpv6Address);
    from.Name(info->secondaryDNSIPAddress, dvl->secondaryDNSIpAddress);
    from.IPv6(info->secondaryDNSIPv6Address, dvl->secondaryDNSIpv6Address);
}

ST_VARKEL_NETWORK_DISCOVERY_INFO* InitNetworkDiscoveryInfo(ST_VARKEL_NETWORK_DISCOVERY_INFO* info)
{
    return Zero(info);
}

bool NetworkDiscoveryInfoToDVL(const ST_VARKEL_NETWORK_DISCOVERY_INFO* info, _DVL_DISCOVERY* dvl,
                               const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    // The three switches are cast to 16 bits and otherwise go out as given. Turning them into a
    // plain 0 or 1 happens only on the way back.
    dvl->upnpEnabled = static_cast<uint16_t>(info->upnpEnabled);
    dvl->zeroconfEnabled = static_cast<uint16_t>(info->zeroconfEnabled);
    dvl->multicastEnabled = static_cast<uint16_t>(info->multicastDiscoveryEnabled);
    // The public names are shorter than the library's: ipAddress, ipv6Address, portNo and ttl are
    // the multicast ones, not those of the interface.
    to.Text(dvl->multicastIpAddress, info->ipAddress);
    to.IPv6(dvl->multicastIpv6Address, info->ipv6Address);
    dvl->multicastPortNo = info->portNo;
    dvl->multicastTtl = info->ttl;
    return to.Ok();
}

void NetworkDiscoveryInfoFromDVL(ST_VARKEL_NETWORK_DISCOVERY_INFO* info, const _DVL_DISCOVERY* dvl,
                                 CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    // Any nonzero value reads as 1, so a library value of 7 arrives as 1 and a caller may compare
    // the switches with 1.
    info->upnpEnabled = dvl->upnpEnabled != 0 ? 1 : 0;
    info->zeroconfEnabled = dvl->zeroconfEnabled != 0 ? 1 : 0;
    info->multicastDiscoveryEnabled = dvl->multicastEnabled != 0 ? 1 : 0;
    from.Name(info->ipAddress, dvl->multicastIpAddress);
    from.IPv6(info->ipv6Address, dvl->multicastIpv6Address);
    info->portNo = dvl->multicastPortNo;
    info->ttl = dvl->multicastTtl;
}

ST_VARKEL_SYSLOG_SERVER_INFO* InitSyslogServerInfo(ST_VARKEL_SYSLOG_SERVER_INFO* server) { return Zero(server); }

bool SyslogServerInfoToDVL(const ST_VARKEL_SYSLOG_SERVER_INFO* server, _DVL_SYSLOG_SERVER* dvl,
                           const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(server, dvl, camera, whole);
    ServerToDVL(to, server, dvl);
    // The facility and severity are texts and not codes, so they count in Ok() along with the
    // server's address. They come after ServerToDVL only because that call holds the shared part.
    to.Text(dvl->facilityType, server->facilityType);
    to.Text(dvl->severity, server->severity);
    return to.Ok();
}

// Reads the shared server part first and then the two texts that only a syslog server has. These
// use Text, while the shared address part uses Name.
void SyslogServerInfoFromDVL(ST_VARKEL_SYSLOG_SERVER_INFO* server, const _DVL_SYSLOG_SERVER* dvl,
                             CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(server, dvl, camera, whole);
    ServerFromDVL(from, server, dvl);
    from.Text(server->facilityType, dvl->facilityType);
    from.Text(server->severity, dvl->severity);
}

ST_VARKEL_IP_FILTER_ADDRESS_INFO* InitIPFilterAddressInfo(ST_VARKEL_IP_FILTER_ADDRESS_INFO* address)
{
    return Zero(address);
}

// Copies the start and end addresses, the single address and the mask together, whatever
// addressFilterType says, so fields the chosen type does not need go out as well and should be
// left empty by the caller.
bool IPFilterAddressInfoToDVL(const ST_VARKEL_IP_FILTER_ADDRESS_INFO* address, _DVL_IP_FILTER_ADDRESS* dvl,
                              const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(address, dvl, camera, whole);
    CopyText(dvl->id, address->id);
    dvl->permissionType = address->permissionType;
    dvl->addressFilterType = address->addressFilterType;
    to.Text(dvl->startIPAddress, address->startIPAddress);
    to.Text(dvl->endIPAddress, address->endIPAddress);
    to.IPv6(dvl->startIPv6Address, address->startIPv6Address);
    to.IPv6(dvl->endIPv6Address, address->endIPv6Address);
    // The names do not match here: the public maskIPAddress and maskIPv6Address pair with the
    // library's plain ipAddress and ipv6Address. The next line does the same for IPv6.
    to.Text(dvl->ipAddress, address->maskIPAddress);
    to.IPv6(dvl->ipv6Address, address->maskIPv6Address);
    to.Text(dvl->bitMask, address->bitMask);
    return to.Ok();
}

// Undoes the renaming of IPFilterAddressInfoToDVL, putting the library's ipAddress into
// maskIPAddress. If the two functions disagreed, a record read and written back would move an
// address to another field.
void IPFilterAddressInfoFromDVL(ST_VARKEL_IP_FILTER_ADDRESS_INFO* address, const _DVL_IP_FILTER_ADDRESS* dvl,
                                CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(address, dvl, camera, whole);
    CopyText(address->id, dvl->id);
    address->permissionType = dvl->permissionType;
    address->addressFilterType = dvl->addressFilterType;
    from.Name(address->startIPAddress, dvl->startIPAddress);
    from.Name(address->endIPAddress, dvl->endIPAddress);
    from.IPv6(address->startIPv6Address, dvl->startIPv6Address);
    from.IPv6(address->endIPv6Address, dvl->endIPv6Address);
    from.Name(address->maskIPAddress, dvl->ipAddress);
    from.IPv6(address->maskIPv6Address, dvl->ipv6Address);
    from.Name(address->bitMask, dvl->bitMask);
}

// Splits one number into two settings: the low 16 bits are enabled and the high 16 bits are
// permissionType. A setting of 0x00020001 gives enabled 1 and permissionType 2.
void IPFilterToDVL(int32_t setting, _DVL_IP_FILTER* dvl)
{
    // As an unsigned number the setting is just a row of bits, so a negative one splits like any
    // other: -1 gives 0xFFFF in both halves.
    const auto bits = static_cast<uint32_t>(setting);
    dvl->enabled = static_cast<uint16_t>(bits & 0xFFFFu);
    dvl->permissionType = static_cast<uint16_t>(bits >> 16);
}

// Packs the two halves again, so that IPFilterToDVL would give back the same pair: enabled 1 and
// permissionType 2 make 0x00020001, which is 131073.
int32_t IPFilterFromDVL(const _DVL_IP_FILTER* dvl)
{
    // Widened to uint32_t before the shift. A uint16_t would otherwise be promoted to a signed
    // int, and a permissionType from 0x8000 up would be shifted into its sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(dvl->enabled) | (static_cast<uint32_t>(dvl->permissionType) << 16));
}

// Only reads: a volume is described by the camera, not set through this record. The texts go
// through CopyText alone, so no camera texts are kept for them.
void StorageVolumeInfoFromDVL(ST_VARKEL_STORAGE_VOLUME_INFO* volume, const _DVL_STORAGE_VOLUME* dvl)
{
    CopyText(volume->id, dvl->id);
    CopyText(volume->volumeName, dvl->volumeName);
    CopyText(volume->volumePath, dvl->volumePath);
    CopyText(volume->volumeDescription, dvl->volumeDescription);
    CopyText(volume->volumeType, dvl->volumeType);
    CopyText(volume->storageDescription, dvl->storageDescription);
    CopyText(volume->storageLocation, dvl->storageLocation);
    CopyText(volume->storageType, dvl->storageType);
    volume->capacity = dvl->capacity;
}

ST_VARKEL_STORAGE_FILE_INFO* InitStorageFileInfo(ST_VARKEL_STORAGE_FILE_INFO* file) { return Zero(file); }

// Read direction only, like the volumes. The time stamp stays a text in the library's form, and
// the size is copied as the library counts it.
void StorageFileInfoFromDVL(ST_VARKEL_STORAGE_FILE_INFO* file, const _DVL_STORAGE_FILE* dvl)
{
    CopyText(file->id, dvl->id);
    CopyText(file->fileName, dvl->fileName);
    CopyText(file->fileTimeStamp, dvl->fileTimeStamp);
    file->fileSize = dvl->fileSize;
}

ST_VARKEL_AUDIO_INFO* InitAudioInfo(ST_VARKEL_AUDIO_INFO* info) { return Zero(info); }

// The numbers are set before the id is tried, so they are in dvl even when the result is false;
// the result speaks for the id alone.
bool AudioInfoToDVL(const ST_VARKEL_AUDIO_INFO* info, _DVL_AUDIO_CHANNEL* dvl)
{
    dvl->enabled = info->enabled;
    dvl->audioMode = info->audioMode;
    dvl->microphoneEnabled = info->microphoneEnabled;
    dvl->microphoneSource = info->microphoneSource;
    dvl->microphoneVolume = info->microphoneVolume;
    dvl->speakerEnabled = info->speakerEnabled;
    dvl->speakerVolume = info->speakerVolume;
    return CopyName(dvl->id, info->id);
}

// Mirrors AudioInfoToDVL, except that the id comes in through CopyText with no result, so a read
// cannot fail here.
void AudioInfoFromDVL(ST_VARKEL_AUDIO_INFO* info, const _DVL_AUDIO_CHANNEL* dvl)
{
    CopyText(info->id, dvl->id);
    info->enabled = dvl->enabled;
    info->audioMode = dvl->audioMode;
    info->microphoneEnabled = dvl->microphoneEnabled;
    info->microphoneSource = dvl->microphoneSource;
    info->microphoneVolume = dvl->microphoneVolume;
    info->speakerEnabled = dvl->speakerEnabled;
    info->speakerVolume = dvl->speakerVolume;
}

// --- Video input, overlays, privacy mask, motion --------------------------------

namespace {

// A 32-bit level that travels as 16 bits: the low 16 bits go out.
uint16_t Low16(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFFu); }

// Copies all 16 points whatever the record's coordinateCount says, so points past the count travel
// along too. Field by field assignment lets the two sides use different point types, and one
// template serves both directions.
template <typename Dst, typename Src>
void CopyCoordinates(Dst& dst, const Src& src)
{
    // Both parameters are references to arrays, so sizeof gives the full array: 16 points of 8
    // bytes make 128. A change in the length of either array stops the build here, before the
    // fixed loop could miss points or run past the end.
    static_assert(sizeof(dst) == sizeof(src) && sizeof(dst) == 128);
    for (size_t i = 0; i < 16; ++i) {
        dst[i].positionX = src[i].positionX;
        dst[i].positionY = src[i].positionY;
    }
}

} // namespace

ST_VARKEL_FEATURE_INFO* InitFeatureInfo(ST_VARKEL_FEATURE_INFO* info) { return Zero(info); }

// Narrows the public record's 32-bit levels to the library's 16-bit fields and keeps the exposure
// numbers at 32 bits. The result depends on the id only.
bool FeatureInfoToDVL(const ST_VARKEL_FEATURE_INFO* info, _DVL_VIDEO_INPUT_CHANNEL* dvl)
{
    CopyText(dvl->inputPort, info->inputPort);
    // A level of 50 goes out as 50, and 65535 is the largest value that arrives unchanged. The
    // same holds for the other Low16 lines.
    dvl->powerLineFrequencyMode = Low16(info->powerLineFrequencyMode);
    dvl->whiteBalanceMode = Low16(info->whiteBalanceMode);
    dvl->whiteBalanceLevel = Low16(info->whiteBalanceLevel);
    dvl->exposureMode = Low16(info->exposureMode);
    // The cast changes the sign type and not the bits: 0xFFFFFFFF goes out as -1, and
    // FeatureInfoFromDVL turns that back into 0xFFFFFFFF.
    dvl->exposureTarget = static_cast<int32_t>(info->exposureTarget);
    dvl->exposureAutoMin = static_cast<int32_t>(info->exposureAutoMin);
    dvl->exposureAutoMax = static_cast<int32_t>(info->exposureAutoMax);
    dvl->gainLevel = Low16(info->gainLevel);
    dvl->gammaCorrectionLevel = Low16(info->gammaCorrectionLevel);
    dvl->brightnessLevel = Low16(info->brightnessLevel);
    dvl->contrastLevel = Low16(info->contrastLevel);
    dvl->sharpnessLevel = Low16(info->sharpnessLevel);
    dvl->saturationLevel = Low16(info->saturationLevel);
    dvl->hueLevel = Low16(info->hueLevel);
    dvl->dayNightFilterType = Low16(info->dayNightFilterType);
    dvl->switchScheduleEnabled = Low16(info->switchScheduleEnabled);
    CopyText(dvl->beginTime, info->beginTime);
    CopyText(dvl->endTime, info->endTime);
    dvl->irisMode = info->irisMode;
    // The record has no focus mode; a zero would switch the lens to manual.
    dvl->focusMode = DVL_ABSENT16;
    dvl->gammaCorrectionEnabled = Low16(info->gammaCorrectionEnabled);
    return CopyName(dvl->id, info->id);
}

// Reads back each field that FeatureInfoToDVL sets from the record; only the library's focusMode
// is passed over. The 16-bit levels widen without a cast, so the upper half of the public field
// becomes 0.
void FeatureInfoFromDVL(ST_VARKEL_FEATURE_INFO* info, const _DVL_VIDEO_INPUT_CHANNEL* dvl)
{
    CopyText(info->id, dvl->id);
    CopyText(info->inputPort, dvl->inputPort);
    info->powerLineFrequencyMode = dvl->powerLineFrequencyMode;
    info->whiteBalanceMode = dvl->whiteBalanceMode;
    info->whiteBalanceLevel = dvl->whiteBalanceLevel;
    info->exposureMode = dvl->exposureMode;
    info->exposureTarget = static_cast<uint32_t>(dvl->exposureTarget);
    info->exposureAutoMin = static_cast<uint32_t>(dvl->exposureAutoMin);
    info->exposureAutoMax = static_cast<uint32_t>(dvl->exposureAutoMax);
    info->gainLevel = dvl->gainLevel;
    info->gammaCorrectionLevel = dvl->gammaCorrectionLevel;
    info->brightnessLevel = dvl->brightnessLevel;
    info->contrastLevel = dvl->contrastLevel;
    info->sharpnessLevel = dvl->sharpnessLevel;
    info->saturationLevel = dvl->saturationLevel;
    info->hueLevel = dvl->hueLevel;
    info->dayNightFilterType = dvl->dayNightFilterType;
    info->switchScheduleEnabled = dvl->switchScheduleEnabled;
    CopyText(info->beginTime, dvl->beginTime);
    CopyText(info->endTime, dvl->endTime);
    info->irisMode = dvl->irisMode;
    info->gammaCorrectionEnabled = dvl->gammaCorrectionEnabled;
}

ST_VARKEL_TEXT_INFO* InitTextInfo(ST_VARKEL_TEXT_INFO* info) { return Zero(info); }

// The shown text and the colours go through CopyText and do not count in the result, which is
// about the id.
bool TextInfoToDVL(const ST_VARKEL_TEXT_INFO* info, _DVL_TEXT_OVERLAY* dvl)
{
    dvl->enabled = info->enabled;
    dvl->timeStampEnabled = info->timeStampEnabled;
    CopyText(dvl->dateTimeFormat, info->dateTimeFormat);
    CopyText(dvl->backgroundColor, info->backgroundColor);
    CopyText(dvl->fontColor, info->fontColor);
    dvl->fontSize = info->fontSize;
    // Carried in both directions, so whatever the library put there on a read goes back unchanged
    // on a write.
    dvl->reserved = info->reserved;
    CopyText(dvl->displayText, info->displayText);
    dvl->horizontalAlignType = info->horizontalAlignType;
    dvl->verticalAlignType = info->verticalAlignType;
    return CopyName(dvl->id, info->id);
}

void TextInfoFromDVL(ST_VARKEL_TEXT_INFO* info, const _DVL_TEXT_OVERLAY* dvl)
{
    CopyText(info->id, dvl->id);
    info->enabled = dvl->enabled;
    info->timeStampEnabled = dvl->timeStampEnabled;
    CopyText(info->dateTimeFormat, dvl->dateTimeFormat);
    CopyText(info->backgroundColor, dvl->backgroundColor);
    CopyText(info->fontColor, dvl->fontColor);
    info->fontSize = dvl->fontSize;
    info->reserved = dvl->reserved;
    CopyText(info->displayText, dvl->displayText);
    info->horizontalAlignType = dvl->horizontalAlignType;
    info->verticalAlignType = dvl->verticalAlignType;
}

ST_VARKEL_PRIVACY_MASK_REGION_INFO* InitPrivacyMaskRegionInfo(ST_VARKEL_PRIVACY_MASK_REGION_INFO* info)
{
    return Zero(info);
}

// Sends the count and the points separately: the count tells how many of the 16 points are meant,
// and CopyCoordinates moves the full array in any case.
bool PrivacyMaskRegionInfoToDVL(const ST_VARKEL_PRIVACY_MASK_REGION_INFO* info, _DVL_PRIVACY_MASK_REGION* dvl)
{
    dvl->enabled = info->enabled;
    dvl->coordinateCount = info->coordinateCount;
    CopyCoordinates(dvl->coordinates, info->coordinates);
    return CopyName(dvl->id, info->id);
}

void PrivacyMaskRegionInfoFromDVL(ST_VARKEL_PRIVACY_MASK_REGION_INFO* info, const _DVL_PRIVACY_MASK_REGION* dvl)
{
    CopyText(info->id, dvl->id);
    info->enabled = dvl->enabled;
    info->coordinateCount = dvl->coordinateCount;
    // Fills all 16 public points, so nothing from an earlier region stays in the array, even when
    // the count is small.
    CopyCoordinates(info->coordinates, dvl->coordinates);
}

ST_VARKEL_MOTION_INFO* InitMotionInfo(ST_VARKEL_MOTION_INFO* info) { return Zero(info); }

// Carries the settings of a whole detector and just the number of its regions; a region itself
// goes through MotionRegionInfoToDVL.
bool MotionInfoToDVL(const ST_VARKEL_MOTION_INFO* info, _DVL_MOTION_DETECTION* dvl)
{
    dvl->enabled = info->enabled;
    dvl->regionCount = info->regionCount;
    // The times, sizes and resolutions are unsigned in the public record and signed in the
    // library's. The casts keep all 32 bits, so MotionInfoFromDVL gets the same number back.
    dvl->samplingInterval = static_cast<int32_t>(info->samplingInterval);
    dvl->startTriggerTime = static_cast<int32_t>(info->startTriggerTime);
    dvl->endTriggerTime = static_cast<int32_t>(info->endTriggerTime);
    dvl->directionSensitivity = info->directionSensitivity;
    dvl->regionType = info->regionType;
    dvl->minObjectSize = static_cast<int32_t>(info->minObjectSize);
    dvl->maxObjectSize = static_cast<int32_t>(info->maxObjectSize);
    dvl->rowGranularity = static_cast<int32_t>(info->rowGranularity);
    dvl->columnGranularity = static_cast<int32_t>(info->columnGranularity);
    dvl->minHorizontalResolution = static_cast<int32_t>(info->minHorizontalResolution);
    dvl->minVerticalResolution = static_cast<int32_t>(info->minVerticalResolution);
    return CopyName(dvl->id, info->id);
}

// Casts the signed library numbers to unsigned, so a negative one shows as a very large value: -1
// reads as 4294967295.
void MotionInfoFromDVL(ST_VARKEL_MOTION_INFO* info, const _DVL_MOTION_DETECTION* dvl)
{
    CopyText(info->id, dvl->id);
    info->enabled = dvl->enabled;
    info->regionCount = dvl->regionCount;
    info->samplingInterval = static_cast<uint32_t>(dvl->samplingInterval);
    info->startTriggerTime = static_cast<uint32_t>(dvl->startTriggerTime);
    info->endTriggerTime = static_cast<uint32_t>(dvl->endTriggerTime);
    info->directionSensitivity = dvl->directionSensitivity;
    info->regionType = dvl->regionType;
    info->minObjectSize = static_cast<uint32_t>(dvl->minObjectSize);
    info->maxObjectSize = static_cast<uint32_t>(dvl->maxObjectSize);
    info->rowGranularity = static_cast<uint32_t>(dvl->rowGranularity);
    info->columnGranularity = static_cast<uint32_t>(dvl->columnGranularity);
    info->minHorizontalResolution = static_cast<uint32_t>(dvl->minHorizontalResolution);
    info->minVerticalResolution = static_cast<uint32_t>(dvl->minVerticalResolution);
}

ST_VARKEL_MOTION_REGION_INFO* InitMotionRegionInfo(ST_VARKEL_MOTION_REGION_INFO* info) { return Zero(info); }

// Converts one region of a detector, with its own id, mask switch and points. A caller with
// several regions calls it once for each, and the regionCount is set elsewhere, by
// MotionInfoToDVL.
bool MotionRegionInfoToDVL(const ST_VARKEL_MOTION_REGION_INFO* info, _DVL_MOTION_DETECTION_REGION* dvl)
{
    dvl->enabled = info->enabled;
    dvl->maskEnabled = info->maskEnabled;
    dvl->sensitivityLevel = info->sensitivityLevel;
    dvl->detectionThreshold = info->detectionThreshold;
    dvl->coordinateCount = info->coordinateCount;
    CopyCoordinates(dvl->coordinates, info->coordinates);
    return CopyName(dvl->id, info->id);
}

// The order of the lines does not matter, as each writes its own field; the count is copied as the
// library gives it, apart from the points.
void MotionRegionInfoFromDVL(ST_VARKEL_MOTION_REGION_INFO* info, const _DVL_MOTION_DETECTION_REGION* dvl)
{
    CopyText(info->id, dvl->id);
    info->enabled = dvl->enabled;
    info->maskEnabled = dvl->maskEnabled;
    info->sensitivityLevel = dvl->sensitivityLevel;
    info->detectionThreshold = dvl->detectionThreshold;
    info->coordinateCount = dvl->coordinateCount;
    CopyCoordinates(info->coordinates, dvl->coordinates);
}

// The numbers of a channel, the same fields in the same order on both sides.
template <typename To, typename From>
void CopyStreamNumbers(To* to, const From* from)
{
    // Matched by name and not by position, so one list serves reading and writing. A number added
    // here reaches both directions at once, and a field that one of the records lacks stops the
    // build.
    to->enabled = from->enabled;
    to->rtspPortNo = from->rtspPortNo;
    to->maxPacketSize = from->maxPacketSize;
    to->audioPacketLength = from->audioPacketLength;
    to->audioInboundPacketLength = from->audioInboundPacketLength;
    to->audioInboundPortNo = from->audioInboundPortNo;
    to->audioSourcePortNo = from->audioSourcePortNo;
    to->videoSourcePortNo = from->videoSourcePortNo;
    to->controlProtocols = from->controlProtocols;
    to->unicastEnabled = from->unicastEnabled;
    to->rtpTransportType = from->rtpTransportType;
    to->multicastEnabled = from->multicastEnabled;
    to->userTriggerThreshold = from->userTriggerThreshold;
    to->videoDestPortNo = from->videoDestPortNo;
    to->audioDestPortNo = from->audioDestPortNo;
    to->ttl = from->ttl;
    to->securityEnabled = from->securityEnabled;
    to->videoEnabled = from->videoEnabled;
    to->videoCodecType = from->videoCodecType;
    to->videoScanType = from->videoScanType;
    to->videoQualityControlType = from->videoQualityControlType;
    to->videoResolutionWidth = from->videoResolutionWidth;
    to->videoResolutionHeight = from->videoResolutionHeight;
    to->videoPositionX = from->videoPositionX;
    to->videoPositionY = from->videoPositionY;
    to->constantBitRate = from->constantBitRate;
    to->fixedQuality = from->fixedQuality;
    to->vbrUpperCap = from->vbrUpperCap;
    to->vbrLowerCap = from->vbrLowerCap;
    to->maxFrameRate = from->maxFrameRate;
    to->keyFrameInterval = from->keyFrameInterval;
    to->rotationDegree = from->rotationDegree;
    to->mirrorEnabled = from->mirrorEnabled;
    to->snapShotImageType = from->snapShotImageType;
    to->audioEnabled = from->audioEnabled;
    to->audioCompressionType = from->audioCompressionType;
    to->audioInboundCompressionType = from->audioInboundCompressionType;
    to->audioBitRate = from->audioBitRate;
    to->audioSamplingRate = from->audioSamplingRate;
    to->audioResolution = from->audioResolution;
}

bool StreamInfoToDVL(const ST_VARKEL_STREAM_INFO* info, _DVL_STREAMING_CHANNEL* dvl,
                     const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    // The target comes first. As the template takes any two types, only the const on info keeps
    // swapped arguments from compiling.
    CopyStreamNumbers(dvl, info);
    to.Text(dvl->channelName, info->channelName);
    to.Text(dvl->interfaceID, info->interfaceID);
    to.Text(dvl->destIPAddress, info->destIPAddress);
    to.IPv6(dvl->destIPv6Address, info->destIPv6Address);
    to.Text(dvl->videoInputChannelID, info->videoInputChannelID);
    to.Text(dvl->audioInputChannelID, info->audioInputChannelID);
    // The & lets the id be copied even if one of the helper's texts has failed. Both operands rest
    // on work of their own, so their order does not matter.
    return CopyName(dvl->id, info->id) & to.Ok();
}

// Uses the same number list as StreamInfoToDVL with the records swapped, so only the texts have to
// be kept in step by hand between the two functions.
void StreamInfoFromDVL(ST_VARKEL_STREAM_INFO* info, const _DVL_STREAMING_CHANNEL* dvl,
                       CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    CopyStreamNumbers(info, dvl);
    CopyText(info->id, dvl->id);
    // The channel's name is read with Text, while the ids and the address below use Name.
    from.Text(info->channelName, dvl->channelName);
    from.Name(info->interfaceID, dvl->interfaceID);
    from.Name(info->destIPAddress, dvl->destIPAddress);
    from.IPv6(info->destIPv6Address, dvl->destIPv6Address);
    from.Name(info->videoInputChannelID, dvl->videoInputChannelID);
    from.Name(info->audioInputChannelID, dvl->audioInputChannelID);
}

// Folds the library's separate minimum and maximum fields into one packed word per setting, while
// defaults and option lengths stay plain numbers. A minimum of 1 and a maximum of 100 become
// 0x00640001, which is 6553601; a reader takes the low 16 bits for the minimum and shifts right by
// 16 for the maximum.
void CopyStreamCapaRangeFromDVL(ST_VARKEL_STREAM_CAPA_RANGE_INFO* range, const _DVL_STREAMING_CAPABILITIES* dvl)
{
    const auto& c = *dvl;
    *range = ST_VARKEL_STREAM_CAPA_RANGE_INFO{};
    // The record was reset just before, so a field that no line below sets reads as 0 and not as
    // something left from an earlier call.
    range->idOptionLength = c.idOptionsLength;
    // For a setting that is itself a text, such as channelName or destIPAddress, the field of this
    // record holds a packed range and not a text.
    range->channelName = Range(c.channelNameMin, c.channelNameMax);
    // A default has a field of its own and is not packed into the range, so it can be read without
    // any shifting.
    range->enabledDefault = c.enabledDefault;
    range->rtspPortNo = Range(c.rtspPortNoMin, c.rtspPortNoMax);
    range->rtspPortNoDefault = c.rtspPortNoDefault;
    range->maxPacketSize = Range(c.maxPacketSizeMin, c.maxPacketSizeMax);
    range->audioPacketLength = Range(c.audioPacketLengthMin, c.audioPacketLengthMax);
    range->audioInboundPacketLength = Range(c.audioInboundPacketLengthMin, c.audioInboundPacketLengthMax);
    range->audioInboundPortNo = Range(c.audioInboundPortNoMin, c.audioInboundPortNoMax);
    range->videoSourcePortNo = Range(c.videoSourcePortNoMin, c.videoSourcePortNoMax);
    range->audioSourcePortNo = Range(c.audioSourcePortNoMin, c.audioSourcePortNoMax);
    range->unicastEnabledDefault = c.unicastEnabledDefault;
    range->multicastEnabledDefault = c.multicastEnabledDefault;
    range->videoDestPortNo = Range(c.videoDestPortNoMin, c.videoDestPortNoMax);
    range->audioDestPortNo = Range(c.audioDestPortNoMin, c.audioDestPortNoMax);
    range->destIPAddress = Range(c.destIPAddressMin, c.destIPAddressMax);
    range->destIPv6Address = Range(c.destIPv6AddressMin, c.destIPv6AddressMax);
    range->ttl = Range(c.ttlMin, c.ttlMax);
    range->ttlDefault = c.ttlDefault;
    range->securityEnabledDefault = c.securityEnabledDefault;
    range->videoEnabledDefault = c.videoEnabledDefault;
    range->videoInputChannelIDOptionLength = c.videoInputChannelIDOptionsLength;
    range->videoResolutionWidth = Range(c.videoResolutionWidthMin, c.videoResolutionWidthMax);
    range->videoResolutionHeight = Range(c.videoResolutionHeightMin, c.videoResolutionHeightMax);
    range->videoPositionX = Range(c.videoPositionXMin, c.videoPositionXMax);
    range->videoPositionY = Range(c.videoPositionYMin, c.videoPositionYMax);
    range->constantBitRate = Range(c.constantBitRateMin, c.constantBitRateMax);
    range->fixedQuality = Range(c.fixedQualityMin, c.fixedQualityMax);
    range->keyFrameInterval = Range(c.keyFrameIntervalMin, c.keyFrameIntervalMax);
    range->mirrorEnabledDefault = c.mirrorEnabledDefault;
    range->audioEnabledDefault = c.audioEnabledDefault;
}

// --- Event records --------------------------------------------------------------

bool EventTriggerInfoToDVL(const ST_VARKEL_EVENT_TRIGGER_INFO* info, _DVL_EVENT_TRIGGER* dvl,
                           const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    to.Text(dvl->eventDescription, info->eventDescription);
    dvl->eventType = info->eventType;
    dvl->reserved = info->reserved;
    dvl->intervalBetweenEvents = info->intervalBetweenEvents;
    // Only the number of notifications travels with the trigger; each notification is converted by
    // EventTriggerNotifyInfoToDVL.
    dvl->notificationCount = info->notificationCount;
    to.Text(dvl->inputIOPortID, info->inputIOPortID);
    // The id is tried whatever the helper says, and the result is true only when the id, the
    // description and the input port all went through.
    return CopyName(dvl->id, info->id) & to.Ok();
}

// The description is read with Text and the input port's id with Name, though
// EventTriggerInfoToDVL writes both with Text. Neither can make the read fail.
void EventTriggerInfoFromDVL(ST_VARKEL_EVENT_TRIGGER_INFO* info, const _DVL_EVENT_TRIGGER* dvl,
                             CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    CopyText(info->id, dvl->id);
    from.Text(info->eventDescription, dvl->eventDescription);
    from.Name(info->inputIOPortID, dvl->inputIOPortID);
    info->eventType = dvl->eventType;
    info->reserved = dvl->reserved;
    info->intervalBetweenEvents = dvl->intervalBetweenEvents;
    info->notificationCount = dvl->notificationCount;
}

ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* InitEventTriggerNotifyInfo(ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* info)
{
    return Zero(info);
}

// Takes no camera texts, so both ids must fit as they stand in the record.
bool EventTriggerNotifyInfoToDVL(const ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* info, _DVL_EVENT_TRIGGER_NOTIFICATION* dvl)
{
    dvl->notificationMethod = info->notificationMethod;
    dvl->notificationRecurrence = info->notificationRecurrence;
    dvl->notificationInterval = info->notificationInterval;
    // With && a failed id would leave outputIOPortID in dvl as it was; with & both fields are
    // written and either failure gives false.
    return CopyName(dvl->id, info->id) & CopyName(dvl->outputIOPortID, info->outputIOPortID);
}

void EventTriggerNotifyInfoFromDVL(ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* info, const _DVL_EVENT_TRIGGER_NOTIFICATION* dvl)
{
    CopyText(info->id, dvl->id);
    // A cut id could name another port, as "123" cut to "12" would. So an id that cannot be shown
    // whole gives the absent mark instead.
    CopyNameOrAbsent(info->outputIOPortID, dvl->outputIOPortID);
    info->notificationMethod = dvl->notificationMethod;
    info->notificationRecurrence = dvl->notificationRecurrence;
    info->notificationInterval = dvl->notificationInterval;
}

// Carries the schedule's own dates and the number of its time blocks. The blocks are separate
// records, converted one at a time by EventScheduleTimeInfoToDVL.
void EventScheduleInfoToDVL(const ST_VARKEL_EVENT_SCHEDULE_INFO* info, _DVL_EVENT_SCHEDULE* dvl)
{
    CopyText(dvl->beginDateTime, info->beginDateTime);
    CopyText(dvl->endDateTime, info->endDateTime);
    dvl->timeBlockCount = info->timeBlockCount;
}

// Gives the caller the number of blocks to expect; the blocks themselves come through
// EventScheduleTimeInfoFromDVL.
void EventScheduleInfoFromDVL(ST_VARKEL_EVENT_SCHEDULE_INFO* info, const _DVL_EVENT_SCHEDULE* dvl)
{
    CopyText(info->beginDateTime, dvl->beginDateTime);
    CopyText(info->endDateTime, dvl->endDateTime);
    info->timeBlockCount = dvl->timeBlockCount;
}

ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* InitEventScheduleTimeInfo(ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* info)
{
    return Zero(info);
}

// A block has no id. Its result comes from bitString, while the begin and end times go through
// CopyText and do not count in it.
bool EventScheduleTimeInfoToDVL(const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* info, _DVL_TIME_BLOCK* dvl)
{
    dvl->dayOfWeek = info->dayOfWeek;
    CopyText(dvl->beginTime, info->beginTime);
    CopyText(dvl->endTime, info->endTime);
    // Goes out whole or not at all, since a bit string that was cut would be a different setting
    // and not merely a shorter text.
    return CopyName(dvl->bitString, info->bitString);
}

void EventScheduleTimeInfoFromDVL(ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* info, const _DVL_TIME_BLOCK* dvl)
{
    info->dayOfWeek = dvl->dayOfWeek;
    CopyText(info->bitString, dvl->bitString);
    CopyText(info->beginTime, dvl->beginTime);
    CopyText(info->endTime, dvl->endTime);
}

// Holds what the mail, FTP and HTTP notifications have in common, with a count of each kind. The
// single hosts are converted by the three pairs further down.
bool NotificationInfoToDVL(const ST_VARKEL_NOTIFICATION_INFO* info, _DVL_EVENT_NOTIFICATION_METHODS* dvl,
                           const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    // The three counts carry longer names on the library side, such as mailingNotificationCount
    // for mailingCount.
    dvl->mailingNotificationCount = info->mailingCount;
    dvl->ftpNotificationCount = info->ftpCount;
    dvl->httpHostNotificationCount = info->httpHostCount;
    dvl->uploadSnapShotEnabled = info->uploadSnapShotEnabled;
    dvl->uploadVideoClipEnabled = info->uploadVideoClipEnabled;
    dvl->attachedVideoURLEnabled = info->attachedVideoURLEnabled;
    dvl->attachedSnapShotEnabled = info->attachedSnapShotEnabled;
    dvl->attachedVideoClipEnabled = info->attachedVideoClipEnabled;
    dvl->snapShotImageType = info->snapShotImageType;
    dvl->videoClipFormatType = info->videoClipFormatType;
    // Unsigned in the public record and signed in the library's; the cast keeps the bits, and
    // NotificationInfoFromDVL casts them back.
    dvl->preCaptureLength = static_cast<int32_t>(info->preCaptureLength);
    dvl->postCaptureLength = static_cast<int32_t>(info->postCaptureLength);
    to.Text(dvl->subject, info->subject);
    to.Text(dvl->senderEmailAddress, info->senderEmailAddress);
    to.Text(dvl->receiverEmailAddress, info->receiverEmailAddress);
    return to.Ok();
}

// The two mail addresses are read with Name and the subject with Text, so an address and a free
// text are told apart on the way in.
void NotificationInfoFromDVL(ST_VARKEL_NOTIFICATION_INFO* info, const _DVL_EVENT_NOTIFICATION_METHODS* dvl,
                             CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    info->mailingCount = dvl->mailingNotificationCount;
    info->ftpCount = dvl->ftpNotificationCount;
    info->httpHostCount = dvl->httpHostNotificationCount;
    info->uploadSnapShotEnabled = dvl->uploadSnapShotEnabled;
    info->uploadVideoClipEnabled = dvl->uploadVideoClipEnabled;
    info->attachedVideoURLEnabled = dvl->attachedVideoURLEnabled;
    info->attachedSnapShotEnabled = dvl->attachedSnapShotEnabled;
    info->attachedVideoClipEnabled = dvl->attachedVideoClipEnabled;
    info->snapShotImageType = dvl->snapShotImageType;
    info->videoClipFormatType = dvl->videoClipFormatType;
    info->preCaptureLength = static_cast<uint32_t>(dvl->preCaptureLength);
    info->postCaptureLength = static_cast<uint32_t>(dvl->postCaptureLength);
    from.Name(info->senderEmailAddress, dvl->senderEmailAddress);
    from.Name(info->receiverEmailAddress, dvl->receiverEmailAddress);
    from.Text(info->subject, dvl->subject);
}

ST_VARKEL_NOTIFICATION_MAILING_INFO* InitNotificationMailingInfo(ST_VARKEL_NOTIFICATION_MAILING_INFO* info)
{
    return Zero(info);
}

// Describes two servers in one record: the mail server in the shared host fields, and the POP
// server in fields with a pop prefix. Each has an address format of its own, while portNo appears
// once.
bool NotificationMailingInfoToDVL(const ST_VARKEL_NOTIFICATION_MAILING_INFO* info, _DVL_MAILING_NOTIFICATION* dvl,
                                  const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    dvl->authenticationMode = info->authenticationMode;
    dvl->addressingFormatType = info->addressingFormatType;
    dvl->portNo = info->portNo;
    dvl->popAddressingFormatType = info->popAddressingFormatType;
    // Covers hostName, ipAddress and ipv6Address of the mail server.
    HostAddressToDVL(to, info, dvl);
    // Written out by hand, because the prefix keeps these three fields from matching the names
    // that HostAddressToDVL looks for.
    to.Text(dvl->popServerHostName, info->popServerHostName);
    to.Text(dvl->popServerIPAddress, info->popServerIPAddress);
    to.IPv6(dvl->popServerIPv6Address, info->popServerIPv6Address);
    to.Text(dvl->accountName, info->accountName);
    to.Secret(dvl->password, info->password);
    return CopyName(dvl->id, info->id) & to.Ok();
}

// Follows NotificationMailingInfoToDVL with the numbers last. The account name and password use
// Name like the addresses, and the POP fields again need lines of their own.
void NotificationMailingInfoFromDVL(ST_VARKEL_NOTIFICATION_MAILING_INFO* info, const _DVL_MAILING_NOTIFICATION* dvl,
                                    CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    CopyText(info->id, dvl->id);
    HostAddressFromDVL(from, info, dvl);
    from.Name(info->popServerHostName, dvl->popServerHostName);
    from.Name(info->popServerIPAddress, dvl->popServerIPAddress);
    from.IPv6(info->popServerIPv6Address, dvl->popServerIPv6Address);
    from.Name(info->accountName, dvl->accountName);
    from.Name(info->password, dvl->password);
    info->authenticationMode = dvl->authenticationMode;
    info->addressingFormatType = dvl->addressingFormatType;
    info->portNo = dvl->portNo;
    info->popAddressingFormatType = dvl->popAddressingFormatType;
}

ST_VARKEL_NOTIFICATION_FTP_INFO* InitNotificationFTPInfo(ST_VARKEL_NOTIFICATION_FTP_INFO* info) { return Zero(info); }

// Of the texts, the upload path and base file name belong to FTP alone; the host fields and the
// login follow the pattern of the other notification hosts. All of them count in the result
// through Ok().
bool NotificationFTPInfoToDVL(const ST_VARKEL_NOTIFICATION_FTP_INFO* info, _DVL_FTP_NOTIFICATION* dvl,
                              const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    to.Text(dvl->uploadPath, info->uploadPath);
    to.Text(dvl->baseFileName, info->baseFileName);
    dvl->addressingFormatType = info->addressingFormatType;
    dvl->portNo = info->portNo;
    dvl->passiveModeEnabled = info->passiveModeEnabled;
    dvl->reserved = info->reserved;
    HostAddressToDVL(to, info, dvl);
    to.Text(dvl->userName, info->userName);
    to.Secret(dvl->password, info->password);
    return CopyName(dvl->id, info->id) & to.Ok();
}

// The path and the file name are read with Text, the host and login texts with Name. A new text
// field needs a line here and in NotificationFTPInfoToDVL.
void NotificationFTPInfoFromDVL(ST_VARKEL_NOTIFICATION_FTP_INFO* info, const _DVL_FTP_NOTIFICATION* dvl,
                                CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    CopyText(info->id, dvl->id);
    HostAddressFromDVL(from, info, dvl);
    from.Name(info->userName, dvl->userName);
    from.Name(info->password, dvl->password);
    from.Text(info->uploadPath, dvl->uploadPath);
    from.Text(info->baseFileName, dvl->baseFileName);
    info->addressingFormatType = dvl->addressingFormatType;
    info->portNo = dvl->portNo;
    info->passiveModeEnabled = dvl->passiveModeEnabled;
    info->reserved = dvl->reserved;
}

ST_VARKEL_NOTIFICATION_HTTP_INFO* InitNotificationHTTPInfo(ST_VARKEL_NOTIFICATION_HTTP_INFO* info) { return Zero(info); }

// Sends the url and the host fields side by side and does not compare them, so keeping the two in
// agreement is up to whoever fills the record.
bool NotificationHTTPInfoToDVL(const ST_VARKEL_NOTIFICATION_HTTP_INFO* info, _DVL_HTTP_HOST_NOTIFICATION* dvl,
                               const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    dvl->protocolType = info->protocolType;
    dvl->parameterFormatType = info->parameterFormatType;
    dvl->addressingFormatType = info->addressingFormatType;
    dvl->portNo = info->portNo;
    dvl->httpAuthenticationMethod = info->httpAuthenticationMethod;
    dvl->reserved = info->reserved;
    to.Text(dvl->url, info->url);
    HostAddressToDVL(to, info, dvl);
    to.Text(dvl->userName, info->userName);
    to.Secret(dvl->password, info->password);
    // True only when the id fits and the helper accepted the url, host, user name and password;
    // the numbers are in dvl in either case.
    return CopyName(dvl->id, info->id) & to.Ok();
}

// The url is read with Name and not Text, unlike the upload path of the FTP record.
void NotificationHTTPInfoFromDVL(ST_VARKEL_NOTIFICATION_HTTP_INFO* info, const _DVL_HTTP_HOST_NOTIFICATION* dvl,
                                 CameraTexts* camera, const LibraryTexts* whole)
{
    TextsFromCamera from(info, dvl, camera, whole);
    CopyText(info->id, dvl->id);
    from.Name(info->url, dvl->url);
    HostAddressFromDVL(from, info, dvl);
    from.Name(info->userName, dvl->userName);
    from.Name(info->password, dvl->password);
    info->protocolType = dvl->protocolType;
    info->parameterFormatType = dvl->parameterFormatType;
    info->addressingFormatType = dvl->addressingFormatType;
    info->portNo = dvl->portNo;
    info->httpAuthenticationMethod = dvl->httpAuthenticationMethod;
    info->reserved = dvl->reserved;
}

ST_VARKEL_CUSTOM_TRIGGER_INFO* InitCustomTriggerInfo(ST_VARKEL_CUSTOM_TRIGGER_INFO* info) { return Zero(info); }

// This record has no id, and ipAddress is its only text, so the result stands or falls with that
// one address.
bool CustomTriggerInfoToDVL(const ST_VARKEL_CUSTOM_TRIGGER_INFO* info, _DVL_CUSTOM_TRIGGER* dvl,
                            const CameraTexts* camera, LibraryTexts* whole)
{
    TextsToCamera to(info, dvl, camera, whole);
    dvl->triggerDelay = info->triggerDelay;
    dvl->triggerOnOff = info->triggerOnOff;
    dvl->portNo = info->portNo;
    dvl->triggerPolarity = info->triggerPolarity;
    dvl->triggerSource = info->triggerSource;
    dvl->triggerMode = info->triggerMode;
    dvl->triggerParameter = info->triggerParameter;
    dvl->triggerNoiseFilter = info->triggerNoiseFilter;
    dvl->capturedFileSaving = info->capturedFileSaving;
    dvl->periodicInterval = info->periodicInterval;
    dvl->triggerImageFormat = info->triggerImageFormat;
    dvl->triggerGainShutterTableOnOff = info->triggerGainShutterTableOnOff;
    to.Text(dvl->ipAddress, info->ipAddress);
    return to.Ok();
}

void CustomTriggerInfoFromDVL(ST_VARKEL_CUSTOM_TRIGGER_INFO* info, const _DVL_CUSTOM_TRIGGER* dvl,
                              CameraTexts* camera, const LibraryTexts* whole)
{
    // A temporary is enough because there is just one text. It lasts to the end of this statement,
    // so a second text would call for a named helper as in the other functions.
    TextsFromCamera(info, dvl, camera, whole).Name(info->ipAddress, dvl->ipAddress);
    info->triggerDelay = dvl->triggerDelay;
    info->triggerOnOff = dvl->triggerOnOff;
    info->portNo = dvl->portNo;
    info->triggerPolarity = dvl->triggerPolarity;
    info->triggerSource = dvl->triggerSource;
    info->triggerMode = dvl->triggerMode;
    info->triggerParameter = dvl->triggerParameter;
    info->triggerNoiseFilter = dvl->triggerNoiseFilter;
    info->capturedFileSaving = dvl->capturedFileSaving;
    info->periodicInterval = dvl->periodicInterval;
    info->triggerImageFormat = dvl->triggerImageFormat;
    info->triggerGainShutterTableOnOff = dvl->triggerGainShutterTableOnOff;
}

ST_VARKEL_TRIGGER_PARAM_INFO* InitTriggerParamInfo(ST_VARKEL_TRIGGER_PARAM_INFO* table) { return Zero(table); }

// Converts one row of gain, shutter and increment, named by its id; only that id can make it fail.
bool TriggerParamInfoToDVL(const ST_VARKEL_TRIGGER_PARAM_INFO* table, _DVL_TRIGGER_GAIN_SHUTTER_TABLE* dvl)
{
    dvl->gain = table->gain;
    dvl->shutter = table->shutter;
    dvl->increment = table->increment;
    return CopyName(dvl->id, table->id);
}

void TriggerParamInfoFromDVL(ST_VARKEL_TRIGGER_PARAM_INFO* table, const _DVL_TRIGGER_GAIN_SHUTTER_TABLE* dvl)
{
    // Gives the absent mark when the id cannot be shown whole, so that a cut id is not taken for
    // the id of another table.
    CopyNameOrAbsent(table->id, dvl->id);
    table->gain = dvl->gain;
    table->shutter = dvl->shutter;
    table->increment = dvl->increment;
}

ST_VARKEL_STROBE_INFO* InitStrobeInfo(ST_VARKEL_STROBE_INFO* port) { return Zero(port); }

// The delay is sent together with its minimum and maximum, and none is checked against the others
// here: a delay outside the two limits goes out as it stands.
bool StrobeInfoToDVL(const ST_VARKEL_STROBE_INFO* port, _DVL_STROBE_PORT* dvl)
{
    dvl->strobeOnOff = port->strobeOnOff;
    dvl->strobePolarity = port->strobePolarity;
    dvl->strobeMode = port->strobeMode;
    dvl->strobeDelayMin = port->strobeDelayMin;
    dvl->strobeDelayMax = port->strobeDelayMax;
    dvl->strobeDelay = port->strobeDelay;
    dvl->strobeDuration = port->strobeDuration;
    return CopyName(dvl->id, port->id);
}

void StrobeInfoFromDVL(ST_VARKEL_STROBE_INFO* port, const _DVL_STROBE_PORT* dvl)
{
    // A port's id is either whole or the absent mark, as with the trigger tables. The strobe
    // numbers below are valid even when the id shows the mark.
    CopyNameOrAbsent(port->id, dvl->id);
    port->strobeOnOff = dvl->strobeOnOff;
    port->strobePolarity = dvl->strobePolarity;
    port->strobeMode = dvl->strobeMode;
    port->strobeDelayMin = dvl->strobeDelayMin;
    port->strobeDelayMax = dvl->strobeDelayMax;
    port->strobeDelay = dvl->strobeDelay;
    port->strobeDuration = dvl->strobeDuration;
}

// The public record and Dorvel's are the same ten 16-bit fields.
static_assert(sizeof(ST_VARKEL_CUSTOM_MISC_INFO) == sizeof(_DVL_ISP_MISC));
ST_VARKEL_CUSTOM_MISC_INFO* InitCustomMiscInfo(ST_VARKEL_CUSTOM_MISC_INFO* info) { return Zero(info); }

// Copied by name although both records have the same size, since equal size does not prove that
// the fields stand in the same order.
void CustomMiscToDVL(const ST_VARKEL_CUSTOM_MISC_INFO* info, _DVL_ISP_MISC* dvl)
{
    dvl->autoGainMin = info->autoGainMin;
    dvl->autoGainMax = info->autoGainMax;
    dvl->autoGainReference = info->autoGainReference;
    dvl->redGainValue = info->redGainValue;
    dvl->greenGainValue = info->greenGainValue;
    dvl->blueGainValue = info->blueGainValue;
    dvl->autoIrisModeOnOff = info->autoIrisModeOnOff;
    dvl->autoIrisModeSelector = info->autoIrisModeSelector;
    dvl->irisTargetValue = info->irisTargetValue;
    dvl->autoIrisSpeedControl = info->autoIrisSpeedControl;
}

// The same ten fields as in CustomMiscToDVL; a field left out of one of the two would be lost when
// a record is read and written back.
void CustomMiscFromDVL(ST_VARKEL_CUSTOM_MISC_INFO* info, const _DVL_ISP_MISC* dvl)
{
    info->autoGainMin = dvl->autoGainMin;
    info->autoGainMax = dvl->autoGainMax;
    info->autoGainReference = dvl->autoGainReference;
    info->redGainValue = dvl->redGainValue;
    info->greenGainValue = dvl->greenGainValue;
    info->blueGainValue = dvl->blueGainValue;
    info->autoIrisModeOnOff = dvl->autoIrisModeOnOff;
    info->autoIrisModeSelector = dvl->autoIrisModeSelector;
    info->irisTargetValue = dvl->irisTargetValue;
    info->autoIrisSpeedControl = dvl->autoIrisSpeedControl;
}

// Differs from the other Init functions: it prepares a library record, not a public one, and fills
// in the area to ask about. The request must not be null, because only Zero lets a null pass and
// the lines after it write to the record.
_DVL_BRIGHT_LEVEL* InitCustomBrightInfo(_DVL_BRIGHT_LEVEL* request, int32_t horizontalStart, int32_t horizontalWidth,
                                        int32_t verticalStart, int32_t verticalWidth)
{
    Zero(request);
    // The cast keeps the low 16 bits, so each of the four numbers has to lie from 0 to 65535 to
    // arrive unchanged; 1920 stays 1920.
    request->horizontalStart = static_cast<uint16_t>(horizontalStart);
    request->horizontalWidth = static_cast<uint16_t>(horizontalWidth);
    request->verticalStart = static_cast<uint16_t>(verticalStart);
    request->verticalWidth = static_cast<uint16_t>(verticalWidth);
    return request;
}

ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* InitCustomStorageVolumeInfo(ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* volume)
{
    return Zero(volume);
}

// Read direction only. The sizes and the percentage are copied as the library gives them, and the
// percentage is not worked out again from used size and capacity.
void CustomStorageVolumeFromDVL(ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* volume, const _DVL_CUSTOM_STORAGE_VOLUME* dvl)
{
    volume->status = dvl->status;
    volume->reserved = dvl->reserved;
    volume->capacity = dvl->capacity;
    volume->freeSize = dvl->freeSize;
    volume->usedSize = dvl->usedSize;
    volume->usePercentage = dvl->usePercentage;
}

ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* InitCustomStorageCtrlInfo(ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* control)
{
    return Zero(control);
}

// The prefix is the one text and goes through CopyText, so nothing is reported. All fields are
// sent together: a caller who wants to change one of them should start from a record that was
// read.
void CustomStorageCtrlInfoToDVL(const ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* control, _DVL_STORAGE_CONTROL* dvl)
{
    CopyText(dvl->savePrefix, control->savePrefix);
    dvl->cyclicEnable = control->cyclicEnable;
    dvl->record = control->record;
    dvl->audioEnable = control->audioEnable;
    dvl->saveTime = control->saveTime;
}

// Fills each field that CustomStorageCtrlInfoToDVL sends, which makes the record fit to be changed
// and written back.
void CustomStorageCtrlInfoFromDVL(ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* control, const _DVL_STORAGE_CONTROL* dvl)
{
    CopyText(control->savePrefix, dvl->savePrefix);
    control->cyclicEnable = dvl->cyclicEnable;
    control->record = dvl->record;
    control->audioEnable = dvl->audioEnable;
    control->saveTime = dvl->saveTime;
}

ST_VARKEL_TALK_INFO* InitTalkInfo(ST_VARKEL_TALK_INFO* talk) { return Zero(talk); }

// Numbers only, so there is nothing that could fail to fit and no result.
void TalkInfoToDVL(const ST_VARKEL_TALK_INFO* talk, _DVL_AUDIO_TALK_MODE* dvl)
{
    dvl->method = talk->method;
    dvl->portNo = talk->portNo;
    dvl->audioFormat = talk->audioFormat;
}

void TalkInfoFromDVL(ST_VARKEL_TALK_INFO* talk, const _DVL_AUDIO_TALK_MODE* dvl)
{
    talk->method = dvl->method;
    talk->portNo = dvl->portNo;
    talk->audioFormat = dvl->audioFormat;
}

// The library side is a bare uint16_t and not a record, so the value is written through a pointer,
// which must not be null.
void CustomDenoiseToDVL(const ST_VARKEL_CUSTOM_DENOISE_INFO* denoise, uint16_t* type) { *type = denoise->type; }

// Here the library value comes as a plain number; only the public record is reached through a
// pointer.
void CustomDenoiseFromDVL(ST_VARKEL_CUSTOM_DENOISE_INFO* denoise, uint16_t type) { denoise->type = type; }

// The area is given as a corner with width and height, not as two corners. It is not checked
// against the picture's size here.
void CustomAutoExposureAreaToDVL(const ST_VARKEL_CUSTOM_AE_AREA_INFO* area, _DVL_AUTO_EXPOSURE_AREA* dvl)
{
    dvl->startX = area->startX;
    dvl->startY = area->startY;
    dvl->width = area->width;
    dvl->height = area->height;
}

// Keeps the same corner and size form, so a caller who needs the far edge adds width to startX and
// height to startY.
void CustomAutoExposureAreaFromDVL(ST_VARKEL_CUSTOM_AE_AREA_INFO* area, const _DVL_AUTO_EXPOSURE_AREA* dvl)
{
    area->startX = dvl->startX;
    area->startY = dvl->startY;
    area->width = dvl->width;
    area->height = dvl->height;
}

// The reserved number is sent along with the switch and the type, so a caller who fills the record
// from nothing should clear it first.
void CustomISPToDVL(const ST_VARKEL_CUSTOM_ISP_INFO* isp, _DVL_CUSTOMIZED_ISP* dvl)
{
    dvl->enabled = isp->enabled;
    dvl->type = isp->type;
    dvl->reserved = isp->reserved;
}

// Keeps reserved as read, so that CustomISPToDVL can send the same value back.
void CustomISPFromDVL(ST_VARKEL_CUSTOM_ISP_INFO* isp, const _DVL_CUSTOMIZED_ISP* dvl)
{
    isp->enabled = dvl->enabled;
    isp->type = dvl->type;
    isp->reserved = dvl->reserved;
}

// Read direction only. The product's type is a text and is copied by CopyText, while the
// resolution comes as two numbers.
void CustomProductTypeFromDVL(ST_VARKEL_PRODUCT_TYPE_INFO* type, const _DVL_PRODUCT_TYPE* dvl)
{
    CopyText(type->type, dvl->type);
    type->resolutionWidth = dvl->resolutionWidth;
    type->resolutionHeight = dvl->resolutionHeight;
}

} // namespace varkel::psia
