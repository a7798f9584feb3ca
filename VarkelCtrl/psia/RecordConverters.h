// Converters between the public records of the system, user, time, network,
// storage, audio, streaming and event areas and Dorvel's records. Init converters zero a record and
// return it; ToDVL converters fill a Dorvel record the caller has zeroed
// (fields the public record does not carry stay zero); FromDVL converters
// fill the public record. Texts of records the kit writes back go whole
// (see "Records written back" below); others through the bounded copy of
// FieldText.h: a longer text is cut to the destination's width less one.
#pragma once

#include "CameraTexts.h"
#include "Dorvel.h"
#include "FieldText.h"
#include "LibraryTexts.h"
#include "TextsFromCamera.h"
#include "TextsToCamera.h"
#include "VarkelCtrl.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace varkel::psia {

// Texts that name something (ids, addresses, user and account names,
// passwords) are never cut, since a cut name names something else or sets
// credentials nobody chose; descriptive texts of records the kit does not
// write back (channel names of other areas, volume descriptions) keep the
// bounded cut of CopyText.
//  - CopyName copies a name only when all of it fits the library field
//    (width less one) and returns false otherwise, leaving the field zero.
//  - CopyNameOrAbsent writes "NA" for a name that the library had to cut (it
//    filled the library field) or that does not fit the public field.
// "NA" in a library record is left out of made-up documents by the writes
// (WithoutAbsentElements, CResourceInfo.h), also where Dorvel always writes
// the element, so the camera keeps its own value.

bool CopyName(char* dst, size_t dstWidth, std::string_view src);
void CopyNameOrAbsent(char* dst, size_t dstWidth, std::string_view src, size_t srcWidth);

template <size_t D, size_t S>
[[nodiscard]] bool CopyName(char (&dst)[D], const char (&src)[S])
{
    return CopyName(dst, D, FieldText(src, S));
}

template <size_t D, size_t S>
void CopyNameOrAbsent(char (&dst)[D], const char (&src)[S])
{
    CopyNameOrAbsent(dst, D, FieldText(src, S), S);
}

// Records written back: their converters carry every text whole. A FromDVL
// converter takes the record's camera texts (kept, may be null) and Dorvel's
// whole texts of the library record read (may be null) and copies each text
// through TextsFromCamera: descriptive texts cut to the public field, names
// whole or "NA", the camera's text kept where the field shows less or a
// write could not send it as the caller's own. A ToDVL converter takes the
// camera texts kept for the record and the whole texts it hands the Dorvel
// Whole make-up, copies each text through TextsToCamera (a caller's text
// longer than its library field goes beside it, as a camera's does) and
// returns false when an id does not fit its library field or a caller's text
// could not go whole: the write then reports status 6 and sends nothing. An
// IPv6 address written too long for its field, public or library, crosses in
// its RFC 5952 form where that fits (Ipv6Text.h): the same address, so no
// cut.

ST_VARKEL_DEVICE_INFO* InitDeviceInfo(ST_VARKEL_DEVICE_INFO* info);
bool DeviceInfoToDVL(const ST_VARKEL_DEVICE_INFO* info, _DVL_DEVICE_INFO* dvl,
                     const CameraTexts* camera, LibraryTexts* whole);
void DeviceInfoFromDVL(ST_VARKEL_DEVICE_INFO* info, const _DVL_DEVICE_INFO* dvl,
                       CameraTexts* camera, const LibraryTexts* whole);

ST_VARKEL_SERIAL_PORT_INFO* InitSerialPortInfo(ST_VARKEL_SERIAL_PORT_INFO* port);
void SerialPortInfoToDVL(const ST_VARKEL_SERIAL_PORT_INFO* port, _DVL_SERIAL_PORT* dvl);
void SerialPortInfoFromDVL(ST_VARKEL_SERIAL_PORT_INFO* port, const _DVL_SERIAL_PORT* dvl);

ST_VARKEL_USER_ACCOUNT_INFO* InitUserAccountInfo(ST_VARKEL_USER_ACCOUNT_INFO* user);
// False when the id or protocol id would be cut, or the name or password
// could not go whole. The name and password read "NA" when they do not fit
// the record (the camera's own texts kept);
// a password the camera does not report reads empty and is not sent back.
bool UserAccountInfoToDVL(const ST_VARKEL_USER_ACCOUNT_INFO* user, _DVL_USER* dvl,
                          const CameraTexts* camera, LibraryTexts* whole);
void UserAccountInfoFromDVL(ST_VARKEL_USER_ACCOUNT_INFO* user, const _DVL_USER* dvl,
                            CameraTexts* camera, const LibraryTexts* whole);

void TimeInfoToDVL(const ST_VARKEL_TIME_INFO* time, _DVL_TIME* dvl);
void TimeInfoFromDVL(ST_VARKEL_TIME_INFO* time, const _DVL_TIME* dvl);

ST_VARKEL_NTP_SERVER_INFO* InitNTPServerInfo(ST_VARKEL_NTP_SERVER_INFO* server);
bool NTPServerInfoToDVL(const ST_VARKEL_NTP_SERVER_INFO* server, _DVL_NTP_SERVER* dvl,
                        const CameraTexts* camera, LibraryTexts* whole);
void NTPServerInfoFromDVL(ST_VARKEL_NTP_SERVER_INFO* server, const _DVL_NTP_SERVER* dvl,
                          CameraTexts* camera, const LibraryTexts* whole);

ST_VARKEL_NETWORK_IP_ADDR_INFO* InitNetworkIPAddrInfo(ST_VARKEL_NETWORK_IP_ADDR_INFO* info);
bool NetworkIPAddrInfoToDVL(const ST_VARKEL_NETWORK_IP_ADDR_INFO* info, _DVL_IP_ADDRESS* dvl,
                            const CameraTexts* camera, LibraryTexts* whole);
void NetworkIPAddrInfoFromDVL(ST_VARKEL_NETWORK_IP_ADDR_INFO* info, const _DVL_IP_ADDRESS* dvl,
                              CameraTexts* camera, const LibraryTexts* whole);

// The three switches are 32-bit here and 16-bit in Dorvel's record: any
// non-zero library value (the absent value too) reads as 1.
ST_VARKEL_NETWORK_DISCOVERY_INFO* InitNetworkDiscoveryInfo(ST_VARKEL_NETWORK_DISCOVERY_INFO* info);
bool NetworkDiscoveryInfoToDVL(const ST_VARKEL_NETWORK_DISCOVERY_INFO* info, _DVL_DISCOVERY* dvl,
                               const CameraTexts* camera, LibraryTexts* whole);
void NetworkDiscoveryInfoFromDVL(ST_VARKEL_NETWORK_DISCOVERY_INFO* info, const _DVL_DISCOVERY* dvl,
                                 CameraTexts* camera, const LibraryTexts* whole);

ST_VARKEL_SYSLOG_SERVER_INFO* InitSyslogServerInfo(ST_VARKEL_SYSLOG_SERVER_INFO* server);
bool SyslogServerInfoToDVL(const ST_VARKEL_SYSLOG_SERVER_INFO* server, _DVL_SYSLOG_SERVER* dvl,
                           const CameraTexts* camera, LibraryTexts* whole);
void SyslogServerInfoFromDVL(ST_VARKEL_SYSLOG_SERVER_INFO* server, const _DVL_SYSLOG_SERVER* dvl,
                             CameraTexts* camera, const LibraryTexts* whole);

ST_VARKEL_IP_FILTER_ADDRESS_INFO* InitIPFilterAddressInfo(ST_VARKEL_IP_FILTER_ADDRESS_INFO* address);
bool IPFilterAddressInfoToDVL(const ST_VARKEL_IP_FILTER_ADDRESS_INFO* address, _DVL_IP_FILTER_ADDRESS* dvl,
                              const CameraTexts* camera, LibraryTexts* whole);
void IPFilterAddressInfoFromDVL(ST_VARKEL_IP_FILTER_ADDRESS_INFO* address, const _DVL_IP_FILTER_ADDRESS* dvl,
                                CameraTexts* camera, const LibraryTexts* whole);

// The IP filter setting as the exports carry it: enabled in the low 16 bits,
// permissionType in the high 16 bits.
void IPFilterToDVL(int32_t setting, _DVL_IP_FILTER* dvl);
int32_t IPFilterFromDVL(const _DVL_IP_FILTER* dvl);

void StorageVolumeInfoFromDVL(ST_VARKEL_STORAGE_VOLUME_INFO* volume, const _DVL_STORAGE_VOLUME* dvl);
ST_VARKEL_STORAGE_FILE_INFO* InitStorageFileInfo(ST_VARKEL_STORAGE_FILE_INFO* file);
void StorageFileInfoFromDVL(ST_VARKEL_STORAGE_FILE_INFO* file, const _DVL_STORAGE_FILE* dvl);

ST_VARKEL_AUDIO_INFO* InitAudioInfo(ST_VARKEL_AUDIO_INFO* info);
// False when the id would be cut.
bool AudioInfoToDVL(const ST_VARKEL_AUDIO_INFO* info, _DVL_AUDIO_CHANNEL* dvl);
void AudioInfoFromDVL(ST_VARKEL_AUDIO_INFO* info, const _DVL_AUDIO_CHANNEL* dvl);

// The feature record's 32-bit levels travel as 16 bits; the focus mode is
// marked absent so a write leaves the camera's own; reserved1 and reserved2
// are not converted. False when the id would be cut.
ST_VARKEL_FEATURE_INFO* InitFeatureInfo(ST_VARKEL_FEATURE_INFO* info);
bool FeatureInfoToDVL(const ST_VARKEL_FEATURE_INFO* info, _DVL_VIDEO_INPUT_CHANNEL* dvl);
void FeatureInfoFromDVL(ST_VARKEL_FEATURE_INFO* info, const _DVL_VIDEO_INPUT_CHANNEL* dvl);

ST_VARKEL_TEXT_INFO* InitTextInfo(ST_VARKEL_TEXT_INFO* info);
bool TextInfoToDVL(const ST_VARKEL_TEXT_INFO* info, _DVL_TEXT_OVERLAY* dvl);
void TextInfoFromDVL(ST_VARKEL_TEXT_INFO* info, const _DVL_TEXT_OVERLAY* dvl);

ST_VARKEL_PRIVACY_MASK_REGION_INFO* InitPrivacyMaskRegionInfo(ST_VARKEL_PRIVACY_MASK_REGION_INFO* info);
bool PrivacyMaskRegionInfoToDVL(const ST_VARKEL_PRIVACY_MASK_REGION_INFO* info, _DVL_PRIVACY_MASK_REGION* dvl);
void PrivacyMaskRegionInfoFromDVL(ST_VARKEL_PRIVACY_MASK_REGION_INFO* info, const _DVL_PRIVACY_MASK_REGION* dvl);

ST_VARKEL_MOTION_INFO* InitMotionInfo(ST_VARKEL_MOTION_INFO* info);
bool MotionInfoToDVL(const ST_VARKEL_MOTION_INFO* info, _DVL_MOTION_DETECTION* dvl);
void MotionInfoFromDVL(ST_VARKEL_MOTION_INFO* info, const _DVL_MOTION_DETECTION* dvl);

ST_VARKEL_MOTION_REGION_INFO* InitMotionRegionInfo(ST_VARKEL_MOTION_REGION_INFO* info);
bool MotionRegionInfoToDVL(const ST_VARKEL_MOTION_REGION_INFO* info, _DVL_MOTION_DETECTION_REGION* dvl);
void MotionRegionInfoFromDVL(ST_VARKEL_MOTION_REGION_INFO* info, const _DVL_MOTION_DETECTION_REGION* dvl);

// False when the id would be cut, or another text could not go whole.
bool StreamInfoToDVL(const ST_VARKEL_STREAM_INFO* info, _DVL_STREAMING_CHANNEL* dvl,
                     const CameraTexts* camera, LibraryTexts* whole);
void StreamInfoFromDVL(ST_VARKEL_STREAM_INFO* info, const _DVL_STREAMING_CHANNEL* dvl,
                       CameraTexts* camera, const LibraryTexts* whole);
// Writes all 128 bytes; the option texts are not read.
void CopyStreamCapaRangeFromDVL(ST_VARKEL_STREAM_CAPA_RANGE_INFO* range, const _DVL_STREAMING_CAPABILITIES* dvl);

// Event records. The ToDVL converters that carry names return false when one
// would be cut (ids, addresses, account and user names, passwords, the time
// block's bit string); so do those of records written back when a
// description, subject, path or URL would (see above); times are cut.
bool EventTriggerInfoToDVL(const ST_VARKEL_EVENT_TRIGGER_INFO* info, _DVL_EVENT_TRIGGER* dvl,
                           const CameraTexts* camera, LibraryTexts* whole);
void EventTriggerInfoFromDVL(ST_VARKEL_EVENT_TRIGGER_INFO* info, const _DVL_EVENT_TRIGGER* dvl,
                             CameraTexts* camera, const LibraryTexts* whole);
ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* InitEventTriggerNotifyInfo(ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* info);
bool EventTriggerNotifyInfoToDVL(const ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* info, _DVL_EVENT_TRIGGER_NOTIFICATION* dvl);
void EventTriggerNotifyInfoFromDVL(ST_VARKEL_EVENT_TRIGGER_NOTIFY_INFO* info, const _DVL_EVENT_TRIGGER_NOTIFICATION* dvl);
void EventScheduleInfoToDVL(const ST_VARKEL_EVENT_SCHEDULE_INFO* info, _DVL_EVENT_SCHEDULE* dvl);
void EventScheduleInfoFromDVL(ST_VARKEL_EVENT_SCHEDULE_INFO* info, const _DVL_EVENT_SCHEDULE* dvl);
ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* InitEventScheduleTimeInfo(ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* info);
bool EventScheduleTimeInfoToDVL(const ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* info, _DVL_TIME_BLOCK* dvl);
void EventScheduleTimeInfoFromDVL(ST_VARKEL_EVENT_SCHEDULE_TIME_INFO* info, const _DVL_TIME_BLOCK* dvl);
// The header only: the list entries of the library record are left alone.
bool NotificationInfoToDVL(const ST_VARKEL_NOTIFICATION_INFO* info, _DVL_EVENT_NOTIFICATION_METHODS* dvl,
                           const CameraTexts* camera, LibraryTexts* whole);
void NotificationInfoFromDVL(ST_VARKEL_NOTIFICATION_INFO* info, const _DVL_EVENT_NOTIFICATION_METHODS* dvl,
                             CameraTexts* camera, const LibraryTexts* whole);
ST_VARKEL_NOTIFICATION_MAILING_INFO* InitNotificationMailingInfo(ST_VARKEL_NOTIFICATION_MAILING_INFO* info);
bool NotificationMailingInfoToDVL(const ST_VARKEL_NOTIFICATION_MAILING_INFO* info, _DVL_MAILING_NOTIFICATION* dvl,
                                  const CameraTexts* camera, LibraryTexts* whole);
void NotificationMailingInfoFromDVL(ST_VARKEL_NOTIFICATION_MAILING_INFO* info, const _DVL_MAILING_NOTIFICATION* dvl,
                                    CameraTexts* camera, const LibraryTexts* whole);
ST_VARKEL_NOTIFICATION_FTP_INFO* InitNotificationFTPInfo(ST_VARKEL_NOTIFICATION_FTP_INFO* info);
bool NotificationFTPInfoToDVL(const ST_VARKEL_NOTIFICATION_FTP_INFO* info, _DVL_FTP_NOTIFICATION* dvl,
                              const CameraTexts* camera, LibraryTexts* whole);
void NotificationFTPInfoFromDVL(ST_VARKEL_NOTIFICATION_FTP_INFO* info, const _DVL_FTP_NOTIFICATION* dvl,
                                CameraTexts* camera, const LibraryTexts* whole);
ST_VARKEL_NOTIFICATION_HTTP_INFO* InitNotificationHTTPInfo(ST_VARKEL_NOTIFICATION_HTTP_INFO* info);
bool NotificationHTTPInfoToDVL(const ST_VARKEL_NOTIFICATION_HTTP_INFO* info, _DVL_HTTP_HOST_NOTIFICATION* dvl,
                               const CameraTexts* camera, LibraryTexts* whole);
void NotificationHTTPInfoFromDVL(ST_VARKEL_NOTIFICATION_HTTP_INFO* info, const _DVL_HTTP_HOST_NOTIFICATION* dvl,
                                 CameraTexts* camera, const LibraryTexts* whole);
// Vendor settings under "/PSIA/Custom/". Numbers are copied as they stand.
ST_VARKEL_CUSTOM_TRIGGER_INFO* InitCustomTriggerInfo(ST_VARKEL_CUSTOM_TRIGGER_INFO* info);
// False when the trigger-image server address could not go whole (a cut
// one would have the camera push to another address).
bool CustomTriggerInfoToDVL(const ST_VARKEL_CUSTOM_TRIGGER_INFO* info, _DVL_CUSTOM_TRIGGER* dvl,
                            const CameraTexts* camera, LibraryTexts* whole);
void CustomTriggerInfoFromDVL(ST_VARKEL_CUSTOM_TRIGGER_INFO* info, const _DVL_CUSTOM_TRIGGER* dvl,
                              CameraTexts* camera, const LibraryTexts* whole);

ST_VARKEL_TRIGGER_PARAM_INFO* InitTriggerParamInfo(ST_VARKEL_TRIGGER_PARAM_INFO* table);
bool TriggerParamInfoToDVL(const ST_VARKEL_TRIGGER_PARAM_INFO* table, _DVL_TRIGGER_GAIN_SHUTTER_TABLE* dvl);
void TriggerParamInfoFromDVL(ST_VARKEL_TRIGGER_PARAM_INFO* table, const _DVL_TRIGGER_GAIN_SHUTTER_TABLE* dvl);

ST_VARKEL_STROBE_INFO* InitStrobeInfo(ST_VARKEL_STROBE_INFO* port);
// False when the id would be cut.
bool StrobeInfoToDVL(const ST_VARKEL_STROBE_INFO* port, _DVL_STROBE_PORT* dvl);
void StrobeInfoFromDVL(ST_VARKEL_STROBE_INFO* port, const _DVL_STROBE_PORT* dvl);

ST_VARKEL_CUSTOM_MISC_INFO* InitCustomMiscInfo(ST_VARKEL_CUSTOM_MISC_INFO* info);
void CustomMiscToDVL(const ST_VARKEL_CUSTOM_MISC_INFO* info, _DVL_ISP_MISC* dvl);
void CustomMiscFromDVL(ST_VARKEL_CUSTOM_MISC_INFO* info, const _DVL_ISP_MISC* dvl);

// The bright-level request: a window, the level fields 0.
_DVL_BRIGHT_LEVEL* InitCustomBrightInfo(_DVL_BRIGHT_LEVEL* request, int32_t horizontalStart, int32_t horizontalWidth,
                                        int32_t verticalStart, int32_t verticalWidth);

ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* InitCustomStorageVolumeInfo(ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* volume);
void CustomStorageVolumeFromDVL(ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO* volume, const _DVL_CUSTOM_STORAGE_VOLUME* dvl);

// The save prefix is descriptive: cut to 31 characters either way.
ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* InitCustomStorageCtrlInfo(ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* control);
void CustomStorageCtrlInfoToDVL(const ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* control, _DVL_STORAGE_CONTROL* dvl);
void CustomStorageCtrlInfoFromDVL(ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* control, const _DVL_STORAGE_CONTROL* dvl);

ST_VARKEL_TALK_INFO* InitTalkInfo(ST_VARKEL_TALK_INFO* talk);
void TalkInfoToDVL(const ST_VARKEL_TALK_INFO* talk, _DVL_AUDIO_TALK_MODE* dvl);
void TalkInfoFromDVL(ST_VARKEL_TALK_INFO* talk, const _DVL_AUDIO_TALK_MODE* dvl);

// Only the 16-bit type at byte 4 crosses; the record's other bytes stay.
void CustomDenoiseToDVL(const ST_VARKEL_CUSTOM_DENOISE_INFO* denoise, uint16_t* type);
void CustomDenoiseFromDVL(ST_VARKEL_CUSTOM_DENOISE_INFO* denoise, uint16_t type);

void CustomAutoExposureAreaToDVL(const ST_VARKEL_CUSTOM_AE_AREA_INFO* area, _DVL_AUTO_EXPOSURE_AREA* dvl);
void CustomAutoExposureAreaFromDVL(ST_VARKEL_CUSTOM_AE_AREA_INFO* area, const _DVL_AUTO_EXPOSURE_AREA* dvl);

void CustomISPToDVL(const ST_VARKEL_CUSTOM_ISP_INFO* isp, _DVL_CUSTOMIZED_ISP* dvl);
void CustomISPFromDVL(ST_VARKEL_CUSTOM_ISP_INFO* isp, const _DVL_CUSTOMIZED_ISP* dvl);

void CustomProductTypeFromDVL(ST_VARKEL_PRODUCT_TYPE_INFO* type, const _DVL_PRODUCT_TYPE* dvl);

} // namespace varkel::psia
