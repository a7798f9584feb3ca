// libFuzzer target of Dorvel, one family of documents at a time: the
// family's readers over the input as a document, its make-ups over the input
// as a record (FuzzChecks.h holds the rules each must keep).
//
//   DORVEL_FUZZ_FAMILY=time dorvel_fuzz CORPUS...   one family
//   DORVEL_FUZZ_FAMILY=list dorvel_fuzz             prints the families
//   dorvel_fuzz CRASH_FILE                          every family, to replay
//
// Adding a document: list its readers and make-ups under its family.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"

namespace {

using namespace dorvel_fuzz;

// One selectable group of checks. A reader check takes the input as terminated text, a make-up
// check takes the raw bytes with their size. Either list may be empty: resolution and
// streaming-capabilities have readers only.
struct Family {
    // Matched whole against DORVEL_FUZZ_FAMILY and printed by the list option. It must differ from
    // the word list, which is taken for that option.
    const char* name;
    std::vector<ReadCheck> readers;
    std::vector<MakeUpCheck> makeUps;
};

// The supported-resolutions walk, into a buffer that must stay bounded.
void Resolutions(const char* text) {
    // Zero at the start, so that a count that fails without writing its result leaves the loop
    // below with nothing to do.
    uint32_t n = 0;
    // Success promises at least one resolution. A document with none has to be answered with
    // another code, not with DVL_OK and a count of zero.
    if (DVL_GetNumSupportResolution(text, &n) == DVL_OK) Check(n > 0);
    // One wrapper for both buffer sizes below, so the small and the large reading differ only in
    // the room they are given. It captures the text pointer by value and must not outlive this
    // call.
    const std::function<int32_t(int32_t, char*, uint32_t)> read = [text](int32_t i, char* b, uint32_t s) {
        return DVL_GetSupportResolution(text, i, b, s);
    };
    // The input decides n, so the walk is capped to keep one input from taking too long: a count
    // of 1000 is read at positions 0 to 39. A count too large for int32_t turns negative in the
    // cast and the loop does not run.
    for (int32_t i = 0; i < static_cast<int32_t>(n) && i < 40; ++i) {
        char small[4];
        // Filled afresh in each round. Otherwise a zero byte left by an earlier round or by the
        // stack could pass for the terminator that the check looks for.
        std::memset(small, kUnwritten, sizeof small);
        const int32_t code = read(i, small, sizeof small);
        CheckCode(code);
        // Four bytes hold at most three characters and the terminator, so a longer text must be
        // cut and still terminated. The one other outcome accepted with DVL_OK is a buffer whose
        // first byte is still the fill. The cast gives the fill value the signedness of char;
        // without it the comparison could fail for equal bytes.
        if (code == DVL_OK) Check(std::memchr(small, 0, sizeof small) != nullptr || small[0] == static_cast<char>(kUnwritten));
        // Not filled first, because only the returned code is checked here. A write past its end
        // is left to AddressSanitizer.
        char large[100];
        CheckCode(read(i, large, sizeof large));
    }
    char small[4];
    std::memset(small, kUnwritten, sizeof small);
    // Stricter than the check in the loop: after DVL_OK the terminator must be there, and an
    // untouched buffer does not pass. On any other code the small buffer is not looked at.
    if (DVL_GetMaxResolution(text, small, sizeof small) == DVL_OK) Check(std::memchr(small, 0, sizeof small) != nullptr);
    char large[100];
    CheckCode(DVL_GetMaxResolution(text, large, sizeof large));
}

// A schedule's blocks by position and by day; the block list's reader
// clears the caller's record first.
void ScheduleBlocks(const char* text) {
    // The same number is tried as a position and as a day, so the range begins below zero to reach
    // the refusal of negative values. The upper end is fixed and does not depend on how many
    // blocks the document has.
    for (int32_t i = -1; i < 20; ++i) {
        uint32_t day = 0;
        // Only the code is checked. The day has no expected value here, since the input may name
        // any.
        CheckCode(DVL_GetDayofWeekTimeBlock(text, i, &day));
        // The lambda binds the text and the position, which leaves ReadInto a reader that takes
        // just the record.
        ReadInto<_DVL_TIME_BLOCK>([&](_DVL_TIME_BLOCK* b) { return DVL_ParseTimeBlockAt(text, i, b); });
        ReadInto<_DVL_TIME_BLOCK>([&](_DVL_TIME_BLOCK* b) { return DVL_ParseTimeBlock(text, i, b); });
    }
}

// The capabilities allocate their option texts: whatever the reading gave,
// the release frees them all (LeakSanitizer reports any it misses).
void Capabilities(const char* text) {
    _DVL_STREAMING_CAPABILITIES caps;
    // The release below runs even after a failed reading, so the pointers must be null from the
    // start. Without this, a reading that stops early would leave stack leftovers for the release
    // to free.
    std::memset(&caps, 0, sizeof caps);
    const int32_t code = DVL_GetStreamingCapabilities(text, 0, &caps);
    // A closed list: the reading may succeed, miss an element or find no root. A new code returned
    // by the reader has to be added here, or inputs that reach it are reported as failures.
    Check(code == DVL_OK || code == DVL_ERR_MISSING || code == DVL_ERR_ROOT);
    // Tested for null first, as a document need not give the options. The recorded length may
    // exceed the text, but the text must never exceed the length, because a caller may size a copy
    // by it.
    if (caps.videoCodecTypeOptions != nullptr) Check(std::strlen(caps.videoCodecTypeOptions) <= caps.videoCodecTypeOptionsLength);
    Check(DVL_ReleaseStreamingCapabilities(&caps) == DVL_OK);
    // Two of the option pointers stand for the rest: after the release they must be null and not
    // merely freed.
    Check(caps.idOptions == nullptr && caps.audioResolutionOptions == nullptr);
    // A second release of the same record must succeed and do nothing. It would free the same
    // blocks twice if the first one had left the pointers in place.
    Check(DVL_ReleaseStreamingCapabilities(&caps) == DVL_OK);
}

// The camera's commands, whose readers write the caller's outputs in place.
void MiscCommandReaders(const char* text) {
    // The outputs start at a set value, since a reader that refuses the text may leave them alone.
    // They are shared by the calls below, so a reader may find what an earlier one wrote; only the
    // codes are checked.
    int32_t a = 7, b = 7;
    uint16_t u = 7;
    CheckCode(DVL_ParseCustomMiscCmdAspectRatio(text, &u));
    CheckCode(DVL_ParseCustomMiscCmdLinkSpeed(text, &u));
    CheckCode(DVL_ParseCustomMiscCmdDenoise(text, &u));
    CheckCode(DVL_ParseCustomMiscCmdSuppressNightMode(text, &a));
    CheckCode(DVL_ParseCustomMiscCmdAutoClip(text, &a, &b));
    CheckCode(DVL_ParseCustomMiscCmdDeimpulse(text, &a));
    CheckCode(DVL_ParseCustomMiscCmdJpgQuality(text, &a));
    CheckCode(DVL_ParseCustomTriggerDownloadCapturedFiles(text, &a, &b));
    _DVL_AUDIO_TALK_MODE talk{7, 7, 7};
    CheckCode(DVL_ParseCustomMiscCmdAudioTalkMode(text, &talk));
}

// fsCheck with a command and up to four parameters cut from the input.
void FsCheck(const uint8_t* data, size_t size) {
    // Built from pointer and size, so that zero bytes inside the input survive. They are the
    // separators the loop below cuts at.
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    // The bound is inclusive, so an empty input still gives one empty part and parts[0] exists.
    // For the four bytes a, b, zero, c the first round takes ab and moves to 3, the second takes c
    // and moves to 5, which ends the loop. Five parts are one command and four parameters; what
    // follows them is ignored.
    for (size_t at = 0; at <= input.size() && parts.size() < 5;) {
        // When no separator is left, find returns npos, the largest size_t, and min turns it into
        // the end of the input.
        const size_t end = std::min(input.find('\0', at), input.size());
        parts.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    // Collected only after parts is complete. A push_back that makes the vector grow moves its
    // strings, and pointers taken earlier, to short strings above all, would no longer be valid.
    std::vector<const char*> parameters;
    // Starts at 1 because parts[0] is the command. An input without a zero byte gives a count of
    // 0, and then parameters.data() may be null, so the make-up meets that case as well.
    for (size_t i = 1; i < parts.size(); ++i) parameters.push_back(parts[i].c_str());
    const auto count = static_cast<int32_t>(parameters.size());
    CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpCustomMiscCommand(parts[0].c_str(), count, parameters.data(), b, c, l);
    }, "fsCheck", nullptr);
}

// A diagnostic command of the input's text reads back.
void DiagnosticCommand(const uint8_t* data, size_t size) {
    // The fuzzer's data has no terminator, so strnlen stops at the first zero byte or at size,
    // whichever comes first. A plain strlen could run past the end of the input.
    const std::string command(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpDiagnosticCmd(command.c_str(), b, c, l); },
                "DiagnosticCommand", [](const char* text) {
                    // Where FsCheck and AutoClip pass nullptr, this check hands over a reader, so
                    // that the document just made up is parsed again into a new record and the
                    // reader's code goes back to CheckMakeUp.
                    return ReadInto<_DVL_DIAGNOSTIC_COMMAND>(
                        [&](_DVL_DIAGNOSTIC_COMMAND* r) { return DVL_ParseDiagnosticCmd(text, r); });
                });
}

// This make-up takes two numbers instead of one record or value, so it has its own function, while
// its neighbours in misc-command go through the MakeUp helper. The 4 is the size of the first
// number and keeps the second from repeating its bytes.
void AutoClip(const uint8_t* data, size_t size) {
    const auto enabled = Filled<int32_t>(data, size);
    const auto value = Filled<int32_t>(data, size, 4);
    CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpCustomMiscCmdAutoClip(enabled, value, b, c, l); },
                "autoClip", nullptr);
}

// The table is built on the first call and lives until the program ends. That matters because
// selected keeps pointers to its elements: returning a copy, or changing the table later, would
// leave them dangling. The order of the entries is the order in which the families are printed and
// run.
const std::vector<Family>& Families() {
    static const std::vector<Family> families = {
        {"device",
         {Reader(DVL_ParseResponseStatus), Reader(DVL_ParseDeviceInfoWithBuffer), Reader(DVL_ParseDeviceStatus),
          WholeReader(DVL_ParseDeviceInfoWhole, DVL_MakeUpDeviceInfoWhole, "DeviceInfo")},
         {MakeUp(DVL_MakeUpDeviceInfoToBuffer, "DeviceInfo", DVL_ParseDeviceInfoWithBuffer),
          WholeMakeUp(DVL_MakeUpDeviceInfoWhole, "DeviceInfo")}},
        {"time",
         {Reader(DVL_ParseTime), Reader(DVL_ParseNtpServer), List(DVL_GetNumNtpServers, DVL_GetIDNtpServers),
          WholeReader(DVL_ParseNtpServerWhole, DVL_MakeUpNtpServerWhole, "NTPServer")},
         {MakeUp(DVL_MakeUpTime, "Time", DVL_ParseTime), MakeUp(DVL_MakeUpNtpServer, "NTPServer", DVL_ParseNtpServer),
          WholeMakeUp(DVL_MakeUpNtpServerWhole, "NTPServer")}},
        {"network",
         {Reader(DVL_ParseIpAddressWithBuffer), Reader(DVL_ParseDiscovery),
          List(DVL_GetNumNetworkInterfaces, DVL_GetIDNetworkInterfaces),
          WholeReader(DVL_ParseIpAddressWhole, DVL_MakeUpIpAddressWhole, "IPAddress"),
          WholeReader(DVL_ParseDiscoveryWhole, DVL_MakeUpDiscoveryWhole, "Discovery")},
         {MakeUp(DVL_MakeUpIpAddressToBuffer, "IPAddress", DVL_ParseIpAddressWithBuffer),
          MakeUp(DVL_MakeUpDiscovery, "Discovery", DVL_ParseDiscovery),
          WholeMakeUp(DVL_MakeUpIpAddressWhole, "IPAddress"), WholeMakeUp(DVL_MakeUpDiscoveryWhole, "Discovery")}},
        {"user",
         {Reader(DVL_ParseUser), List(DVL_GetNumUsers, DVL_GetIDUsers),
          WholeReader(DVL_ParseUserWhole, DVL_MakeUpUserWhole, "User")},
         {MakeUp(DVL_MakeUpUser, "User", DVL_ParseUser), WholeMakeUp(DVL_MakeUpUserWhole, "User")}},
        {"syslog",
         {Switch(DVL_ParseSyslog), Reader(DVL_ParseSyslogServer), Reader(DVL_ParseIPFilter),
          Reader(DVL_ParseIpFilterAddress), List(DVL_GetNumSyslogServerList, DVL_GetIDSyslogServerList),
          List(DVL_GetNumIpFilterAddrList, DVL_GetIDIpFilterAddrList),
          WholeReader(DVL_ParseSyslogServerWhole, DVL_MakeUpSyslogServerWhole, "SyslogServer"),
          WholeReader(DVL_ParseIpFilterAddressWhole, DVL_MakeUpIpFilterAddressWhole, "IPFilterAddress")},
         {Items(DVL_MakeUpSyslog, "Syslog"), MakeUp(DVL_MakeUpSyslogServer, "SyslogServer", DVL_ParseSyslogServer),
          Items(DVL_MakeUpSyslogServerList, "SyslogServerList", DVL_GetNumSyslogServerList),
          Items(DVL_MakeUpIPFilter, "IPFilter"),
          MakeUp(DVL_MakeUpIpFilterAddress, "IPFilterAddress", DVL_ParseIpFilterAddress),
          Items(DVL_MakeUpIpFilterAddrList, "IPFilterAddressList", DVL_GetNumIpFilterAddrList),
          WholeMakeUp(DVL_MakeUpSyslogServerWhole, "SyslogServer"),
          WholeMakeUp(DVL_MakeUpIpFilterAddressWhole, "IPFilterAddress")}},
        {"storage",
         {Reader(DVL_ParseStorageVolume), Reader(DVL_ParseStorageFile),
          Item(DVL_GetNumStorageVolumeList, DVL_ParseStorageVolumeList),
          Item(DVL_GetNumStorageFileList, DVL_ParseStorageFileList),
          [](const char* text) {  // written only when the document gives a number
              // A value that shows whether the reader wrote. Comparing floats exactly is right
              // here, because an untouched variable still holds the very same bits.
              float freeSpace = -1.0f;
              // One-sided on purpose: any code but DVL_OK must leave the caller's number alone,
              // while after DVL_OK any number is accepted.
              if (DVL_ParseStorageVolumeStatus(text, &freeSpace) != DVL_OK) Check(freeSpace == -1.0f);
          }},
         {}},
        {"camera-storage",
         {InPlace(DVL_ParseCustomStorageVolume), InPlace(DVL_ParseCustomStorageControl)},
         {MakeUp(DVL_MakeUpCustomStorageControl, "StorageControl", DVL_ParseCustomStorageControl, Writes::InPlace), FsCheck}},
        {"serial",
         {Reader(DVL_ParseSerialPorts), List(DVL_GetNumSerialPorts, DVL_GetIDSerialPorts)},
         {MakeUp(DVL_MakeUpSerialPorts, "SerialPort", DVL_ParseSerialPorts),
          MakeUp(DVL_MakeUpSerailPortsCmd, "SerialCommand")}},
        {"video-input",
         {Reader(DVL_ParseVideoInputChannelWithBuffer),
          List(DVL_GetNumVideoInputChannels, DVL_GetIDVideoInputChannels),
          [](const char* text) {  // the lens reader writes its two values in place
              // Two separate outputs and no record, so this reader does not fit the Reader helper
              // and gets a lambda that checks its code.
              int32_t focus = 0;
              int32_t iris = 0;
              CheckCode(DVL_ParseVideoInputLens(text, &focus, &iris));
          }},
         {MakeUp(DVL_MakeUpVideoInputChannelToBuffer, "VideoInputChannel", DVL_ParseVideoInputChannelWithBuffer),
          Value(DVL_MakeUpVideoInputFocus, "FocusData"), Value(DVL_MakeUpVideoInputIris, "IrisData")}},
        {"resolution", {Resolutions}, {}},
        {"audio",
         {Reader(DVL_ParseAudioChannel), Item(DVL_GetNumAudioChannelList, DVL_ParseAudioChannelList)},
         {MakeUp(DVL_MakeUpAudioChannel, "AudioChannel", DVL_ParseAudioChannel),
          Items(DVL_MakeUpAudioChanneList, "AudioChannelList", DVL_GetNumAudioChannelList)}},
        {"text-overlay",
         {Reader(DVL_ParseTextOverlay), List(DVL_GetNumTextOverlayList, DVL_GetIDTextOverlayList)},
         {MakeUp(DVL_MakeUpTextOverlay, "TextOverlay", DVL_ParseTextOverlay),
          Items(DVL_MakeUpTextOverlayList, "TextOverlayList", DVL_GetNumTextOverlayList)}},
        {"privacy-mask",
         {Switch(DVL_ParsePrivacyMask), Reader(DVL_ParsePrivacyMaskRegion),
          List(DVL_GetNumPrivacyMaskRegionList, DVL_GetIDPrivacyMaskRegionList)},
         {Items(DVL_MakeUpPrivacyMask, "PrivacyMask"),
          MakeUp(DVL_MakeUpPrivacyMaskRegion, "PrivacyMaskRegion", DVL_ParsePrivacyMaskRegion),
          Items(DVL_MakeUpPrivacyMaskRegionList, "PrivacyMaskRegionList", DVL_GetNumPrivacyMaskRegionList)}},
        {"image-tuning",
         {Reader(DVL_ParseCustomIspMisc), Reader(DVL_ParseCustomBrightLevel), Reader(DVL_ParseCustomUserSet)},
         {MakeUp(DVL_MakeUpCustomIspMisc, "ispMisc", DVL_ParseCustomIspMisc),
          MakeUp(DVL_MakeUpCustomBrightLevel, "brightLevel", DVL_ParseCustomBrightLevel),
          MakeUp(DVL_MakeUpCustomUserSet, "userSet", DVL_ParseCustomUserSet)}},
        {"event-trigger",
         {Reader(DVL_ParseEventTrigger), Reader(DVL_ParseEventNotification),
          List(DVL_GetNumEventTrigger, DVL_GetIDEventTrigger),
          List(DVL_GetNumEventNotification, DVL_GetIDEventNotification),
          [](const char* text) {  // the trigger with no notifications
              // Spelled out because this make-up takes two more arguments than WholeReader can
              // pass, the notifications and their count. The second lambda fixes them to nullptr
              // and 0 and leaves the record and its whole texts to CheckWholeRead.
              CheckWholeRead<_DVL_EVENT_TRIGGER>(
                  [&](_DVL_EVENT_TRIGGER* r, const _DVL_WHOLE_TEXTS* w) {
                      return DVL_ParseEventTriggerWhole(text, r, w);
                  },
                  [](const _DVL_EVENT_TRIGGER* r, const _DVL_WHOLE_TEXTS* w, char* b, uint32_t c, uint32_t* l) {
                      return DVL_MakeUpEventTriggerWhole(r, nullptr, 0, w, b, c, l);
                  },
                  "EventTrigger");
          }},
         {Items(DVL_MakeUpEventTrigger, "EventTrigger"),
          MakeUp(DVL_MakeUpEventNotification, "EventTriggerNotification", DVL_ParseEventNotification),
          Items(DVL_MakeUpEventNotificationList, "EventTriggerNotificationList", DVL_GetNumEventNotification)}},
        {"event-schedule",
         {Reader(DVL_ParseEventSchedule), ScheduleBlocks,
          Item(DVL_GetNumTimeBlockList, DVL_ParseTimeBlockList, ItemRecord::ClearedFirst)},
         {Items(DVL_MakeUpEventSchedule, "EventSchedule"),
          Items(DVL_MakeUpTimeBlockList, "TimeBlockList", DVL_GetNumTimeBlockList)}},
        {"streaming",
         {Reader(DVL_ParseStreamingChannelWithBuffer), List(DVL_GetNumStreamingChannels, DVL_GetIDStreamingChannels),
          WholeReader(DVL_ParseStreamingChannelWhole, DVL_MakeUpStreamingChannelWhole, "StreamingChannel"),
          Item(DVL_GetNumStreamingSessionStatusList, DVL_ParseStreamingSessionStatusList),
          [](const char* text) {
              // Set before the call, so the variable is initialized even when the reader refuses
              // the document. Its value is not compared afterwards, only the code is.
              int32_t sessions = 7;
              CheckCode(DVL_ParseStreamingStatus(text, 0, &sessions));
          }},
         {MakeUp(DVL_MakeUpStreamingChannelToBuffer, "StreamingChannel", DVL_ParseStreamingChannelWithBuffer),
          WholeMakeUp(DVL_MakeUpStreamingChannelWhole, "StreamingChannel")}},
        {"streaming-capabilities", {Capabilities}, {}},
        {"motion",
         {Reader(DVL_ParseMotionDetection), Reader(DVL_ParseMotionDetectRegion),
          List(DVL_GetNumMotionDetectionList, DVL_GetIDMotionDetectionList), Ids(DVL_GetIDMotionDetectRegionList)},
         {Items(DVL_MakeUpMotionDetection, "MotionDetection"),
          MakeUp(DVL_MakeUpMotionDetecRegion, "MotionDetectionRegion", DVL_ParseMotionDetectRegion),
          Items(DVL_MakeUpMotionDetectRegionList, "MotionDetectionRegionList")}},
        {"trigger",
         {Reader(DVL_ParseCustomTrigger), Reader(DVL_ParseTriggerGainShutterTable), Reader(DVL_ParseCustomStrobePorts),
          List(DVL_GetNumCustomTrigger, DVL_GetIDCustomTrigger),
          List(DVL_GetNumTriggerGainShutterTable, DVL_GetIDTriggerGainShutterTable),
          List(DVL_GetNumCustomStrobePorts, DVL_GetIDCustomStrobePorts),
          WholeReader(DVL_ParseCustomTriggerWhole, DVL_MakeUpCustomTriggerWhole, "Trigger")},
         {MakeUp(DVL_MakeUpCustomTrigger, "Trigger", DVL_ParseCustomTrigger),
          MakeUp(DVL_MakeUpTriggerGainShutterTable, "TriggerGainShutterTable", DVL_ParseTriggerGainShutterTable),
          MakeUp(DVL_MakeUpCustomStrobePorts, "StrobePort", DVL_ParseCustomStrobePorts),
          WholeMakeUp(DVL_MakeUpCustomTriggerWhole, "Trigger")}},
        {"notification-methods",
         {Reader(DVL_ParseEventNotificationMethod),
          WholeReader(DVL_ParseEventNotificationMethodWhole, DVL_MakeUpEventNotificationMethodWhole,
                      "EventNotificationMethods")},
         {MakeUp(DVL_MakeUpEventNotificationMethod, "EventNotificationMethods", DVL_ParseEventNotificationMethod),
          WholeMakeUp(DVL_MakeUpEventNotificationMethodWhole, "EventNotificationMethods")}},
        {"notification",
         {Reader(DVL_ParseMailingNotification), Reader(DVL_ParseFTPNotification),
          Reader(DVL_ParseHttpHostNotification), Positions(DVL_ParseMailingNotificationList),
          Positions(DVL_ParseFTPNotificationList), Positions(DVL_ParseHttpHostNotificationList),
          WholeItems(DVL_ParseMailingNotificationListWhole, DVL_MakeUpMailingNotificationWhole, "MailingNotification"),
          WholeItems(DVL_ParseFTPNotificationListWhole, DVL_MakeUpFTPNotificationWhole, "FTPNotification"),
          WholeItems(DVL_ParseHttpHostNotificationListWhole, DVL_MakeUpHttpHostNotificationWhole,
                     "HttpHostNotification")},
         {MakeUp(DVL_MakeUpMailingNotification, "MailingNotification", DVL_ParseMailingNotification),
          Items(DVL_MakeUpMailingNotificationList, "MailingNotificationList"),
          MakeUp(DVL_MakeUpFTPNotification, "FTPNotification", DVL_ParseFTPNotification),
          Items(DVL_MakeUpFTPNotificationList, "FTPNotificationList"),
          MakeUp(DVL_MakeUpHttpHostNotification, "HttpHostNotification", DVL_ParseHttpHostNotification),
          Items(DVL_MakeUpHttpHostNotificationList, "HttpHostNotificationList"),
          WholeMakeUp(DVL_MakeUpMailingNotificationWhole, "MailingNotification"),
          WholeMakeUp(DVL_MakeUpFTPNotificationWhole, "FTPNotification"),
          WholeMakeUp(DVL_MakeUpHttpHostNotificationWhole, "HttpHostNotification")}},
        {"misc-command",
         {Reader(DVL_ParseCustomProductType), Reader(DVL_ParseCustomAutoExposureArea),
          Reader(DVL_ParseCustomCustomizedIsp), MiscCommandReaders},
         {MakeUp(DVL_MakeUpCustomMiscCmdAspectRatio, "aspectRatioControl"),
          MakeUp(DVL_MakeUpCustomMiscCmdLinkSpeed, "linkSpeedControl"),
          MakeUp(DVL_MakeUpCustomMiscCmdSuppressNightMode, "suppressColorNightMode"), AutoClip,
          MakeUp(DVL_MakeUpCustomMiscCmdDeimpulse, "deimpulse"), MakeUp(DVL_MakeUpCustomMiscCmdDenoise, "denoise"),
          MakeUp(DVL_MakeUpCustomMiscCmdJpgQuality, "captureJpgQuality"),
          MakeUp(DVL_MakeUpCustomMiscCmdAudioTalkMode, "audioTalkMode"),
          MakeUp(DVL_MakeUpCustomAutoExposureArea, "autoExposureArea"),
          MakeUp(DVL_MakeUpCustomCustomizedIsp, "customizedIsp")}},
        {"snmp",
         {Reader(DVL_ParseSNMPv2c), Reader(DVL_ParseSNMPAdvanced), Reader(DVL_ParseSNMPTrapReceiver),
          Reader(DVL_ParseSNMPUser), Reader(DVL_ParseSNMPNotiFilter), Reader(DVL_ParseSNMPNotiReceiver),
          WholeReader(DVL_ParseSNMPv2cWhole, DVL_MakeUpSNMPv2cWhole, "SNMPv2c"),
          WholeReader(DVL_ParseSNMPAdvancedWhole, DVL_MakeUpSNMPAdvancedWhole, "SNMPAdvanced"),
          WholeReader(DVL_ParseSNMPTrapReceiverWhole, DVL_MakeUpSNMPTrapReceiverWhole, "SNMPTrapReceiver"),
          WholeReader(DVL_ParseSNMPNotiReceiverWhole, DVL_MakeUpSNMPNotiReceiverWhole, "SNMPNotificationReceiver")},
         {MakeUp(DVL_MakeUpSNMPv2c, "SNMPv2c", DVL_ParseSNMPv2c),
          MakeUp(DVL_MakeUpSNMPAdvanced, "SNMPAdvanced", DVL_ParseSNMPAdvanced),
          MakeUp(DVL_MakeUpSNMPTrapReceiver, "SNMPTrapReceiver", DVL_ParseSNMPTrapReceiver),
          MakeUp(DVL_MakeUpSNMPUser, "SNMPUser", DVL_ParseSNMPUser),
          MakeUp(DVL_MakeUpSNMPNotiFilter, "SNMPNotificationFilter", DVL_ParseSNMPNotiFilter),
          MakeUp(DVL_MakeUpSNMPNotiReceiver, "SNMPNotificationReceiver", DVL_ParseSNMPNotiReceiver),
          WholeMakeUp(DVL_MakeUpSNMPv2cWhole, "SNMPv2c"), WholeMakeUp(DVL_MakeUpSNMPAdvancedWhole, "SNMPAdvanced"),
          WholeMakeUp(DVL_MakeUpSNMPTrapReceiverWhole, "SNMPTrapReceiver"),
          WholeMakeUp(DVL_MakeUpSNMPNotiReceiverWhole, "SNMPNotificationReceiver")}},
        {"qos",
         {Reader(DVL_ParseQos), Reader(DVL_ParseQosCos), Reader(DVL_ParseQosDscp)},
         {MakeUp(DVL_MakeUpQos, "QoS", DVL_ParseQos), MakeUp(DVL_MakeUpQosCos, "CoS", DVL_ParseQosCos),
          MakeUp(DVL_MakeUpQosDscp, "DSCP", DVL_ParseQosDscp)}},
        {"diagnostic",
         {Reader(DVL_ParseDiagnosticCmd), Item(DVL_GetNumDiagnosticCmdList, DVL_ParseDiagnosticCmdList),
          Reader(DVL_ParseAdminAccessProtocol),
          Item(DVL_GetNumAdminAccessProtocolList, DVL_ParseAdminAccessProtocolList)},
         {DiagnosticCommand,
          MakeUp(DVL_MakeUpAdminAccessProtocol, "AdminAccessProtocol", DVL_ParseAdminAccessProtocol),
          Items(DVL_MakeUpAdminAccessProtocolList, "AdminAccessProtocolList", DVL_GetNumAdminAccessProtocolList)}},
        {"wireless",
         {Reader(DVL_ParseWireless), Reader(DVL_ParseIeee802)},
         {MakeUp(DVL_MakeUpWireless, "Wireless", DVL_ParseWireless), MakeUp(DVL_MakeUpIeee802, "IEEE802_1x")}},
        {"product-info",
         {Reader(DVL_ParseCustomProductInfo),
          [](const char* text) {  // written in place
              // The starting values need not survive: a reader that writes in place may have
              // changed one field before it fails, so nothing is checked beyond the code.
              _DVL_LOGGING logging{7, 7};
              CheckCode(DVL_ParseLogging(text, &logging));
          },
          Item(DVL_GetNumLogMessageList, DVL_ParseLogMessageList, ItemRecord::ClearedFirst)},
         {MakeUp(DVL_MakeUpCustomProductInfo, "productInfo", DVL_ParseCustomProductInfo),
          MakeUp(DVL_MakeUpLogging, "Logging")}},
        {"io-port",
         {Reader(DVL_ParseIOInputPorts), Reader(DVL_ParseIOOutputPorts), Reader(DVL_ParseIOStatus),
          List(DVL_GetNumIOInputPorts, DVL_GetIDIOInputPorts), List(DVL_GetNumIOOutputPorts, DVL_GetIDIOOutputPorts)},
         {MakeUp(DVL_MakeUpIOInputPorts, "IOInputPort", DVL_ParseIOInputPorts),
          MakeUp(DVL_MakeUpIOOutputPorts, "IOOutputPort", DVL_ParseIOOutputPorts),
          MakeUp(DVL_MakeUpIOPortData, "IOPortData")}},
        {"overlay-image",
         {Item(DVL_GetNumVideoOverlayImageList, DVL_ParseVideoOverlayImageList),
          Item(DVL_GetNumImageOverlayList, DVL_ParseImageOverlayList), Reader(DVL_ParseImageOverlay)},
         {MakeUp(DVL_MakeUpImageOverlay, "ImageOverlay", DVL_ParseImageOverlay),
          Items(DVL_MakeUpImageOverlayList, "ImageOverlayList", DVL_GetNumImageOverlayList)}},
        {"ptz",
         {Item(DVL_GetNumPTZChannelList, DVL_ParsePTZChannelList), Reader(DVL_ParsePTZChannel),
          [](const char* text) {  // written in place
              // The same arrangement as for the logging reader, with all three fields given a
              // value before the call.
              _DVL_PTZ_STATUS status{7, 7, 7};
              CheckCode(DVL_ParsePTZStatus(text, &status));
          }},
         {MakeUp(DVL_MakeUpPTZChannel, "PTZChannel", DVL_ParsePTZChannel),
          Items(DVL_MakeUpPTZChannelList, "PTZChannelList", DVL_GetNumPTZChannelList),
          MakeUp(DVL_MakeUpContinuousPTZData, "PTZData"), MakeUp(DVL_MakeUpMomentaryPTZData, "PTZData"),
          MakeUp(DVL_MakeUpRelativePTZData, "PTZData"), MakeUp(DVL_MakeUpAbsolutePTZData, "PTZData"),
          MakeUp(DVL_MakeUpDigitalPTZData, "PTZData")}},
        {"ptz-preset",
         {Item(DVL_GetNumPTZPresetList, DVL_ParsePTZPresetList), Reader(DVL_ParsePTZPreset),
          Item(DVL_GetNumPTZPatrolList, DVL_ParsePTZPatrolList), Reader(DVL_ParsePTZPatrol),
          Item(DVL_GetNumPTZPatrolStatusList, DVL_ParsePTZPatrolStatusList), Reader(DVL_ParsePTZPatrolStatus)},
         {MakeUp(DVL_MakeUpPTZPreset, "PTZPreset", DVL_ParsePTZPreset),
          Items(DVL_MakeUpPTZPresetList, "PTZPresetList", DVL_GetNumPTZPresetList),
          MakeUp(DVL_MakeUpPTZPatrol, "PTZPatrol", DVL_ParsePTZPatrol),
          Items(DVL_MakeUpPTZPatrolList, "PTZPatrolList", DVL_GetNumPTZPatrolList)}},
        {"event-alert",
         {Reader(DVL_ParseEventNotificationAlertStream)},
         {MakeUp(DVL_MakeUpEventNotificationAlertStream, "EventNotificationAlert",
                 DVL_ParseEventNotificationAlertStream)}},
    };
    return families;
}

// The families this run checks: the one DORVEL_FUZZ_FAMILY names, or all.
std::vector<const Family*> selected;

}  // namespace

// libFuzzer calls this once, before the first input, which makes it the place to fill selected;
// LLVMFuzzerTestOneInput then only reads it. The command line is not used, because the choice of
// family comes from the environment.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* wanted = std::getenv("DORVEL_FUZZ_FAMILY");
    for (const Family& family : Families()) {
        // An unset or empty variable selects all families, and the null test must come first, as
        // the others read through the pointer. The name must match in full: ptz does not select
        // ptz-preset.
        if (wanted == nullptr || *wanted == '\0' || std::string_view(wanted) == family.name) selected.push_back(&family);
    }
    // No family is called list, so the loop above has selected nothing at this point. This test
    // has to stay before the one for an empty selection, or the option would end as an unknown
    // family.
    if (wanted != nullptr && std::string_view(wanted) == "list") {
        for (const Family& family : Families()) std::printf("%s\n", family.name);
        std::exit(0);
    }
    // Reached with an empty selection only when a name was given, since a null pointer selects
    // everything. So wanted is not null where it is printed.
    if (selected.empty()) {
        std::fprintf(stderr, "DORVEL_FUZZ_FAMILY=%s: no such family (DORVEL_FUZZ_FAMILY=list names them)\n", wanted);
        // Stopping matters: with no family selected each input would pass without a single check,
        // and a misspelled name would look like a successful run. The status 2 tells this from the
        // 0 of the list option.
        std::exit(2);
    }
    return 0;
}

// Runs for each input and treats the same bytes in two ways, as a document for the readers and as
// raw material for records in the make-ups. It keeps nothing between inputs, so a saved input can
// be replayed by itself; with no family named, it goes through all of them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The text in a heap block of exactly its size and terminator, so that a
    // read past the terminator is an overrun AddressSanitizer reports.
    std::vector<char> text(size + 1, '\0');
    // An empty input may come with a null pointer, which memcpy must not be given even for zero
    // bytes. The buffer is zero-filled and one byte longer than the input, so five bytes of input
    // lie in six and the last one is the terminator.
    if (size != 0) std::memcpy(text.data(), data, size);
    for (const Family* family : selected) {
        // The readers get no size and see the text as ending at its first zero byte, so whatever
        // the input holds after that byte reaches only the make-ups.
        for (const auto& read : family->readers) read(text.data());
        // The original bytes and not the copy: a record may contain zeros anywhere, so the size
        // has to travel with the pointer.
        for (const auto& makeUp : family->makeUps) makeUp(data, size);
    }
    // Zero lets libFuzzer keep the input in its corpus. A broken rule is not reported through this
    // value.
    return 0;
}
