// The vocabularies of the enumerated elements: each table is the ordered
// list of words an element may carry; a record stores the word's index.
// The tables lie here in the order of the library's constant data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace dorvel {

// A view of one constant word table: `Rows` zero-padded rows of `Width` bytes.
class WordTable {
public:
    template <size_t Rows, size_t Width>
    constexpr WordTable(const char (&rows)[Rows][Width]) : rows_(&rows[0][0]), count_(Rows), width_(Width) {}

    constexpr size_t size() const { return count_; }

    // The word at `index`; nothing for an index outside the table.
    std::optional<std::string_view> Word(uint32_t index) const {
        if (index >= count_) return std::nullopt;
        const char* row = rows_ + static_cast<size_t>(index) * width_;
        return std::string_view(row, strnlen(row, width_));
    }

    // The index of the first word equal to `text` (whole text, exact case).
    std::optional<uint16_t> Find(std::string_view text) const {
        for (size_t i = 0; i < count_; ++i) {
            if (*Word(static_cast<uint32_t>(i)) == text) return static_cast<uint16_t>(i);
        }
        return std::nullopt;
    }

private:
    const char* rows_;
    size_t count_;
    size_t width_;
};

// powerLineFrequencyMode: VideoInputChannel
inline constexpr char kPowerLineFrequencyModeRows[2][8] = {"50hz", "60hz"};
inline constexpr WordTable kPowerLineFrequencyMode{kPowerLineFrequencyModeRows};
// whiteBalanceMode: VideoInputChannel
inline constexpr char kWhiteBalanceModeRows[4][8] = {"manual", "auto", "indoor", "outdoor"};
inline constexpr WordTable kWhiteBalanceMode{kWhiteBalanceModeRows};
// exposureMode: VideoInputChannel
inline constexpr char kExposureModeRows[2][8] = {"manual", "auto"};
inline constexpr WordTable kExposureMode{kExposureModeRows};
// dayNightFilterType: VideoInputChannel
inline constexpr char kDayNightFilterTypeRows[3][8] = {"day", "night", "auto"};
inline constexpr WordTable kDayNightFilterType{kDayNightFilterTypeRows};
// timeMode: Time
inline constexpr char kTimeModeRows[2][8] = {"NTP", "manual"};
inline constexpr WordTable kTimeMode{kTimeModeRows};
// addressingFormatType: NTPServer, syslog, notification, SNMP receiver documents
inline constexpr char kAddressingFormatTypeRows[2][12] = {"ipaddress", "hostname"};
inline constexpr WordTable kAddressingFormatType{kAddressingFormatTypeRows};
// ipVersion: IPAddress
inline constexpr char kIpVersionRows[3][8] = {"v4", "v6", "dual"};
inline constexpr WordTable kIpVersion{kIpVersionRows};
// addressingType: IPAddress
inline constexpr char kAddressingTypeRows[3][8] = {"static", "dynamic", "apipa"};
inline constexpr WordTable kAddressingType{kAddressingTypeRows};
// rtpTransportType: StreamingChannel
inline constexpr char kRtpTransportTypeRows[2][12] = {"RTP/UDP", "RTP/TCP"};
inline constexpr WordTable kRtpTransportType{kRtpTransportTypeRows};
// videoCodecType: StreamingChannel
inline constexpr char kVideoCodecTypeRows[5][12] = {"MPEG4", "MJPEG", "3GP", "H.264", "MPNG"};
inline constexpr WordTable kVideoCodecType{kVideoCodecTypeRows};
// videoScanType: StreamingChannel
inline constexpr char kVideoScanTypeRows[2][12] = {"progressive", "interlaced"};
inline constexpr WordTable kVideoScanType{kVideoScanTypeRows};
// videoQualityControlType: StreamingChannel
inline constexpr char kVideoQualityControlTypeRows[2][8] = {"cbr", "vbr"};
inline constexpr WordTable kVideoQualityControlType{kVideoQualityControlTypeRows};
// snapShotImageType: StreamingChannel, EventNotificationMethods
inline constexpr char kSnapShotImageTypeRows[3][8] = {"JPEG", "GIF", "PNG"};
inline constexpr WordTable kSnapShotImageType{kSnapShotImageTypeRows};
// eventState: EventNotificationAlert
inline constexpr char kEventStateRows[2][12] = {"active", "inactive"};
inline constexpr WordTable kEventState{kEventStateRows};
// audioCompressionType: StreamingChannel (its audioCompressionType and audioInboundCompressionType)
inline constexpr char kAudioCompressionTypeRows[11][12] = {"G.711alaw", "G.711ulaw", "G.726", "G.729", "G.729a", "G.729b", "PCM", "MP3", "AC3", "AAC", "ADPCM"};
inline constexpr WordTable kAudioCompressionType{kAudioCompressionTypeRows};
// triggeringType: IOInputPort; Trigger (its triggerPolarity)
inline constexpr char kTriggeringTypeRows[4][8] = {"high", "low", "rising", "falling"};
inline constexpr WordTable kTriggeringType{kTriggeringTypeRows};
// defaultState: IOOutputPort (its defaultState and outputState), IOPortData (outputState), StrobePort (strobePolarity)
inline constexpr char kDefaultStateRows[3][8] = {"high", "low", "pulse"};
inline constexpr WordTable kDefaultState{kDefaultStateRows};
// serialPortType: SerialPort
inline constexpr char kSerialPortTypeRows[3][8] = {"RS485", "RS422", "RS232"};
inline constexpr WordTable kSerialPortType{kSerialPortTypeRows};
// duplexMode: SerialPort
inline constexpr char kDuplexModeRows[2][8] = {"half", "full"};
inline constexpr WordTable kDuplexMode{kDuplexModeRows};
// direction: SerialPort
inline constexpr char kDirectionRows[2][16] = {"monodirectional", "bdirectional"};
inline constexpr WordTable kDirection{kDirectionRows};
// parityType: SerialPort
inline constexpr char kParityTypeRows[5][8] = {"none", "even", "odd", "mark", "space"};
inline constexpr WordTable kParityType{kParityTypeRows};
// stopBits: SerialPort
inline constexpr char kStopBitsRows[3][8] = {"1", "1.5", "2"};
inline constexpr WordTable kStopBits{kStopBitsRows};
// authenticationMode: MailingNotification, MailingNotificationList, EventNotificationMethods
inline constexpr char kAuthenticationModeRows[3][12] = {"none", "SMTP", "POP/SMTP"};
inline constexpr WordTable kAuthenticationMode{kAuthenticationModeRows};
// eventType: EventTrigger, EventNotificationAlert
inline constexpr char kEventTypeRows[10][20] = {"IO", "VMD", "videoloss", "raidfailure", "recordingfailure", "badvideo", "POS", "analytics", "fanfailure", "overheat"};
inline constexpr WordTable kEventType{kEventTypeRows};
// notificationMethod: EventTrigger (its notification items), EventTriggerNotification, EventTriggerNotificationList
inline constexpr char kNotificationMethodRows[6][8] = {"email", "IM", "IO", "syslog", "HTTP", "FTP"};
inline constexpr WordTable kNotificationMethod{kNotificationMethodRows};
// notificationRecurrence: EventTrigger (its notification items), EventTriggerNotification, EventTriggerNotificationList
inline constexpr char kNotificationRecurrenceRows[3][20] = {"beginning", "beginningandend", "recurring"};
inline constexpr WordTable kNotificationRecurrence{kNotificationRecurrenceRows};
// triggerSource: Trigger
inline constexpr char kTriggerSourceRows[4][12] = {"software", "hardware", "periodic", "filterCtrl"};
inline constexpr WordTable kTriggerSource{kTriggerSourceRows};
// boolean: the boolean elements of all make-ups (enabled, gammaCorrectionEnabled, mirrorEnabled, notificationEnabled and the rest)
inline constexpr char kBooleanRows[2][8] = {"false", "true"};
inline constexpr WordTable kBoolean{kBooleanRows};
// on/off: Trigger (its triggerOnOff and triggerGainShutterTableOnOff), StrobePort (strobeOnOff)
inline constexpr char kOnOffRows[2][8] = {"off", "on"};
inline constexpr WordTable kOnOff{kOnOffRows};
// httpAuthenticationMethod: HttpHostNotification, HttpHostNotificationList, EventNotificationMethods
inline constexpr char kHttpAuthenticationMethodRows[2][12] = {"none", "MD5digest"};
inline constexpr WordTable kHttpAuthenticationMethod{kHttpAuthenticationMethodRows};
// irisMode: VideoInputChannel (irisMode); ispMisc (its autoIrisModeOnOff, which uses rows 3 and 4, and autoIrisModeSelector, which uses rows 0 and 1)
inline constexpr char kIrisModeRows[5][16] = {"manual", "auto", "override", "off", "on"};
inline constexpr WordTable kIrisMode{kIrisModeRows};
// focusMode: VideoInputChannel
inline constexpr char kFocusModeRows[4][16] = {"manual", "auto", "autobackfocus", "override"};
inline constexpr WordTable kFocusMode{kFocusModeRows};
// permissionType: IPFilter, IPFilterAddress, IPFilterAddressList
inline constexpr char kPermissionTypeRows[2][8] = {"deny", "allow"};
inline constexpr WordTable kPermissionType{kPermissionTypeRows};
// addressFilterType: IPFilter, IPFilterAddress, IPFilterAddressList
inline constexpr char kAddressFilterTypeRows[2][8] = {"mask", "range"};
inline constexpr WordTable kAddressFilterType{kAddressFilterTypeRows};
// directionSensitivity: MotionDetection
inline constexpr char kDirectionSensitivityRows[4][16] = {"left-right", "right-left", "up-down", "down-up"};
inline constexpr WordTable kDirectionSensitivity{kDirectionSensitivityRows};
// regionType: MotionDetection
inline constexpr char kRegionTypeRows[2][8] = {"grid", "roi"};
inline constexpr WordTable kRegionType{kRegionTypeRows};
// userSetCommand: userSet
inline constexpr char kUserSetCommandRows[3][16] = {"load", "save", "default"};
inline constexpr WordTable kUserSetCommand{kUserSetCommandRows};
// videoClipFormatType: EventNotificationMethods
inline constexpr char kVideoClipFormatTypeRows[4][8] = {"ASF", "MP4", "3GP", "264"};
inline constexpr WordTable kVideoClipFormatType{kVideoClipFormatTypeRows};
// protocolType: HTTP-host notification, event alert, admin access protocol documents
inline constexpr char kProtocolTypeRows[2][8] = {"HTTP", "HTTPS"};
inline constexpr WordTable kProtocolType{kProtocolTypeRows};
// parameterFormatType: HttpHostNotification, HttpHostNotificationList, EventNotificationMethods
inline constexpr char kParameterFormatTypeRows[2][16] = {"XML", "querystring"};
inline constexpr WordTable kParameterFormatType{kParameterFormatTypeRows};
// audioMode: AudioChannel, AudioChannelList
inline constexpr char kAudioModeRows[4][16] = {"listenonly", "talkonly", "talkorlisten", "talkandlisten"};
inline constexpr WordTable kAudioMode{kAudioModeRows};
// microphoneSource: AudioChannel, AudioChannelList
inline constexpr char kMicrophoneSourceRows[2][12] = {"internal", "external"};
inline constexpr WordTable kMicrophoneSource{kMicrophoneSourceRows};
// filterAction: SNMPNotificationFilter (its OID entries), SNMPAdvanced
inline constexpr char kFilterActionRows[2][12] = {"included", "excluded"};
inline constexpr WordTable kFilterAction{kFilterActionRows};
// wirelessNetworkMode: Wireless
inline constexpr char kWirelessNetworkModeRows[2][32] = {"infrastructure", "adhoc"};
inline constexpr WordTable kWirelessNetworkMode{kWirelessNetworkModeRows};
// Wireless channel: Wireless
inline constexpr char kWirelessChannelRows[2][8] = {"1-14", "auto"};
inline constexpr WordTable kWirelessChannel{kWirelessChannelRows};
// securityMode: Wireless
inline constexpr char kSecurityModeRows[7][32] = {"disable", "WEP", "WPA-personal", "WPA2-personal", "WPA-RADIUS", "WPA-enterprise", "WPA2-enterprise"};
inline constexpr WordTable kSecurityMode{kSecurityModeRows};
// WEP authenticationType: Wireless
inline constexpr char kWepAuthenticationTypeRows[3][16] = {"open", "sharedkey", "auto"};
inline constexpr WordTable kWepAuthenticationType{kWepAuthenticationTypeRows};
// algorithmType: Wireless
inline constexpr char kAlgorithmTypeRows[3][16] = {"TKIP", "AES", "TKIP/AES"};
inline constexpr WordTable kAlgorithmType{kAlgorithmTypeRows};
// authenticationProtocolType: IEEE802_1x
inline constexpr char kAuthenticationProtocolTypeRows[5][16] = {"EAP-TLS", "EAP-TTLS", "EAP-PEAP", "EAP-LEAP", "EAP-FAST"};
inline constexpr WordTable kAuthenticationProtocolType{kAuthenticationProtocolTypeRows};
// innerTTLSAuthenticationMethod: IEEE802_1x
inline constexpr char kInnerTTLSAuthenticationMethodRows[4][16] = {"MS-CHAP", "MS-CHAPv2", "PAP", "EAP-MD5"};
inline constexpr WordTable kInnerTTLSAuthenticationMethod{kInnerTTLSAuthenticationMethodRows};
// innerEAPProtocolType: IEEE802_1x
inline constexpr char kInnerEAPProtocolTypeRows[2][16] = {"EAP-POTP", "MS-CHAPv2"};
inline constexpr WordTable kInnerEAPProtocolType{kInnerEAPProtocolTypeRows};
// notificationType: SNMPTrapReceiver, SNMPNotificationReceiver (and SNMPv2c, SNMPAdvanced that contain them)
inline constexpr char kNotificationTypeRows[2][8] = {"trap", "inform"};
inline constexpr WordTable kNotificationType{kNotificationTypeRows};
// securityType: SNMPNotificationReceiver (and SNMPAdvanced)
inline constexpr char kSecurityTypeRows[3][20] = {"noauthentication", "authentication", "privacy"};
inline constexpr WordTable kSecurityType{kSecurityTypeRows};
// snmpAuthenticationMethod: SNMPUser (and SNMPAdvanced)
inline constexpr char kSnmpAuthenticationMethodRows[3][8] = {"none", "MD5", "SHA"};
inline constexpr WordTable kSnmpAuthenticationMethod{kSnmpAuthenticationMethodRows};
// snmpPrivacyMethod: SNMPUser (and SNMPAdvanced)
inline constexpr char kSnmpPrivacyMethodRows[2][8] = {"none", "DES"};
inline constexpr WordTable kSnmpPrivacyMethod{kSnmpPrivacyMethodRows};
// resumType: PTZPatrol, PTZPatrolList
inline constexpr char kResumTypeRows[2][12] = {"relative", "absolute"};
inline constexpr WordTable kResumType{kResumTypeRows};
// trafficType: QoS, CoS, DSCP
inline constexpr char kTrafficTypeRows[4][20] = {"devicemanagement", "commandcontrol", "video", "audio"};
inline constexpr WordTable kTrafficType{kTrafficTypeRows};
// strobeMode: StrobePort
inline constexpr char kStrobeModeRows[2][32] = {"triggerOnly", "triggerAndLiveMode"};
inline constexpr WordTable kStrobeMode{kStrobeModeRows};
// capturedFileSaving: Trigger
inline constexpr char kCapturedFileSavingRows[3][32] = {"network", "sdStorageWithCyclic", "sdStorageWithoutCyclic"};
inline constexpr WordTable kCapturedFileSaving{kCapturedFileSavingRows};
// aspectRatioControl method: aspectRatioControl
inline constexpr char kAspectRatioMethodRows[2][16] = {"cropping", "squeezing"};
inline constexpr WordTable kAspectRatioMethod{kAspectRatioMethodRows};
// speedDuplex: linkSpeedControl
inline constexpr char kSpeedDuplexRows[5][16] = {"autoNego", "100Mfull", "100Mhalf", "10Mfull", "10Mhalf"};
inline constexpr WordTable kSpeedDuplex{kSpeedDuplexRows};
// audioTalkMode method: audioTalkMode
inline constexpr char kAudioTalkMethodRows[2][16] = {"sipRtp", "tcpDirect"};
inline constexpr WordTable kAudioTalkMethod{kAudioTalkMethodRows};
// audioFormat: audioTalkMode
inline constexpr char kAudioFormatRows[2][20] = {"g711u", "pcmUncompressed"};
inline constexpr WordTable kAudioFormat{kAudioFormatRows};
// triggerImageFormat: Trigger
inline constexpr char kTriggerImageFormatRows[2][8] = {"yuv", "jpg"};
inline constexpr WordTable kTriggerImageFormat{kTriggerImageFormatRows};
// denoise type: denoise
inline constexpr char kDenoiseTypeRows[4][12] = {"off", "low", "middle", "high"};
inline constexpr WordTable kDenoiseType{kDenoiseTypeRows};
// customizedIsp type: customizedIsp
inline constexpr char kCustomizedIspTypeRows[4][32] = {"general", "indoor", "outdoor", "indoorLowLux"};
inline constexpr WordTable kCustomizedIspType{kCustomizedIspTypeRows};

}  // namespace dorvel
