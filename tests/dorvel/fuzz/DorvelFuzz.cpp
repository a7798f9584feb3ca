// libFuzzer target: every reader over the input as a document, and every
// make-up over the input as a record. A make-up must stay inside the
// caller's buffer, report its length, and produce a document that parses.
//
// Adding a family: list its readers in Readers() and its make-ups in
// MakeUps().
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "Dorvel.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Readers that take a text and a record.
template <class R>
std::function<void(const char*)> Reader(int32_t (*parse)(const char*, int32_t, R*)) {
    return [parse](const char* text) {
        R record;
        std::memset(static_cast<void*>(&record), 0x5A, sizeof record);
        const int32_t code = parse(text, 0, &record);
        Check(code >= DVL_OK && code <= DVL_ERR_ARGUMENT);
    };
}

std::function<void(const char*)> List(int32_t (*count)(const char*, uint32_t*),
                                      int32_t (*id)(const char*, int32_t, char*, uint32_t)) {
    return [count, id](const char* text) {
        uint32_t n = 0;
        if (count(text, &n) != DVL_OK) return;
        for (int32_t i = -1; i <= static_cast<int32_t>(n) && i < 40; ++i) {
            char small[4];
            char large[64];
            std::memset(small, 0x5A, sizeof small);
            if (id(text, i, small, sizeof small) == DVL_OK) Check(std::memchr(small, 0, sizeof small) != nullptr || small[0] == 0x5A);
            id(text, i, large, sizeof large);
        }
    };
}

// Readers of the later families, which take no length.
template <class R>
std::function<void(const char*)> Reader(int32_t (*parse)(const char*, R*)) {
    return [parse](const char* text) {
        R record;
        std::memset(static_cast<void*>(&record), 0x5A, sizeof record);
        const int32_t code = parse(text, &record);
        Check(code >= DVL_OK && code <= DVL_ERR_ARGUMENT);
    };
}

// Readers of a list item by position: every position, and the ones around.
template <class Index, class R>
std::function<void(const char*)> Item(int32_t (*count)(const char*, uint32_t*), int32_t (*parse)(const char*, Index, R*)) {
    return [count, parse](const char* text) {
        uint32_t n = 0;
        if (count(text, &n) != DVL_OK) n = 0;
        for (int64_t i = -1; i <= int64_t{n} && i < 40; ++i) {
            R record;
            std::memset(static_cast<void*>(&record), 0x5A, sizeof record);
            const int32_t code = parse(text, static_cast<Index>(i), &record);
            Check(code >= DVL_OK && code <= DVL_ERR_ARGUMENT);
        }
    };
}

// Readers that write a caller's switch in place: 0 or 1, or left as it was.
std::function<void(const char*)> Switch(int32_t (*parse)(const char*, int32_t, uint16_t*)) {
    return [parse](const char* text) {
        uint16_t enabled = 7;
        parse(text, 0, &enabled);
        Check(enabled <= 1 || enabled == 7);
    };
}

// The supported-resolutions walk, into a buffer that must stay bounded.
void Resolutions(const char* text) {
    uint32_t n = 0;
    if (DVL_GetNumSupportResolution(text, &n) == DVL_OK) Check(n > 0);
    char small[4];
    char large[100];
    for (int32_t i = -1; i <= static_cast<int32_t>(n) && i < 40; ++i) {
        std::memset(small, 0x5A, sizeof small);
        if (DVL_GetSupportResolution(text, i, small, sizeof small) == DVL_OK) {
            Check(std::memchr(small, 0, sizeof small) != nullptr || small[0] == 0x5A);
        }
        DVL_GetSupportResolution(text, i, large, sizeof large);
    }
    std::memset(small, 0x5A, sizeof small);
    if (DVL_GetMaxResolution(text, small, sizeof small) == DVL_OK) Check(std::memchr(small, 0, sizeof small) != nullptr);
    DVL_GetMaxResolution(text, large, sizeof large);
}

// Readers whose id look-up takes an unsigned index (the camera's lists).
std::function<void(const char*)> CameraList(int32_t (*count)(const char*, uint32_t*),
                                            int32_t (*id)(const char*, uint32_t, char*, uint32_t)) {
    return [count, id](const char* text) {
        uint32_t n = 0;
        if (count(text, &n) != DVL_OK) n = 0;
        for (uint32_t i = 0; i <= n && i < 40; ++i) {
            char small[4];
            char large[64];
            std::memset(small, 0x5A, sizeof small);
            if (id(text, i, small, sizeof small) == DVL_OK) Check(std::memchr(small, 0, sizeof small) != nullptr || small[0] == 0x5A);
            id(text, i, large, sizeof large);
        }
    };
}

// List items read by position from lists that have no count export.
template <class R>
std::function<void(const char*)> Positions(int32_t (*parse)(const char*, int32_t, R*)) {
    return [parse](const char* text) {
        for (int32_t i = -1; i < 20; ++i) {
            R record;
            std::memset(static_cast<void*>(&record), 0x5A, sizeof record);
            Check(parse(text, i, &record) <= DVL_ERR_ARGUMENT);
        }
    };
}

// A schedule's blocks by position and by day.
void ScheduleBlocks(const char* text) {
    for (int32_t i = -1; i < 20; ++i) {
        uint32_t day = 0;
        DVL_GetDayofWeekTimeBlock(text, i, &day);
        _DVL_TIME_BLOCK block;
        std::memset(&block, 0x5A, sizeof block);
        Check(DVL_ParseTimeBlockAt(text, i, &block) <= DVL_ERR_ARGUMENT);
        Check(DVL_ParseTimeBlock(text, i, &block) <= DVL_ERR_ARGUMENT);
    }
}

// The capabilities allocate their option texts: whatever the reading gave,
// the release frees them all (LeakSanitizer reports any it misses).
void Capabilities(const char* text) {
    _DVL_STREAMING_CAPABILITIES caps;
    std::memset(&caps, 0, sizeof caps);
    const int32_t code = DVL_GetStreamingCapabilities(text, 0, &caps);
    Check(code == DVL_OK || code == DVL_ERR_MISSING || code == DVL_ERR_ROOT);
    if (caps.videoCodecTypeOptions != nullptr) Check(std::strlen(caps.videoCodecTypeOptions) <= caps.videoCodecTypeOptionsLength);
    Check(DVL_ReleaseStreamingCapabilities(&caps) == DVL_OK);
    Check(caps.idOptions == nullptr && caps.audioResolutionOptions == nullptr);
    Check(DVL_ReleaseStreamingCapabilities(&caps) == DVL_OK);
}

// The readers that write the caller's outputs in place.
void InPlaceReaders(const char* text) {
    int32_t a = 7, b = 7;
    uint16_t u = 7;
    DVL_ParseStreamingStatus(text, 0, &a);
    DVL_ParseCustomMiscCmdAspectRatio(text, &u);
    DVL_ParseCustomMiscCmdLinkSpeed(text, &u);
    DVL_ParseCustomMiscCmdDenoise(text, &u);
    DVL_ParseCustomMiscCmdSuppressNightMode(text, &a);
    DVL_ParseCustomMiscCmdAutoClip(text, &a, &b);
    DVL_ParseCustomMiscCmdDeimpulse(text, &a);
    DVL_ParseCustomMiscCmdJpgQuality(text, &a);
    DVL_ParseCustomTriggerDownloadCapturedFiles(text, &a, &b);
    _DVL_AUDIO_TALK_MODE talk{7, 7, 7};
    DVL_ParseCustomMiscCmdAudioTalkMode(text, &talk);
}

const std::vector<std::function<void(const char*)>>& Readers() {
    static const std::vector<std::function<void(const char*)>> readers = {
        Reader(DVL_ParseResponseStatus),
        Reader(DVL_ParseDeviceInfoWithBuffer),
        Reader(DVL_ParseDeviceStatus),
        Reader(DVL_ParseTime),
        Reader(DVL_ParseNtpServer),
        Reader(DVL_ParseIpAddressWithBuffer),
        Reader(DVL_ParseDiscovery),
        Reader(DVL_ParseUser),
        List(DVL_GetNumNtpServers, DVL_GetIDNtpServers),
        List(DVL_GetNumNetworkInterfaces, DVL_GetIDNetworkInterfaces),
        List(DVL_GetNumUsers, DVL_GetIDUsers),
        Switch(DVL_ParseSyslog),
        Reader(DVL_ParseSyslogServer),
        Reader(DVL_ParseIPFilter),
        Reader(DVL_ParseIpFilterAddress),
        List(DVL_GetNumSyslogServerList, DVL_GetIDSyslogServerList),
        List(DVL_GetNumIpFilterAddrList, DVL_GetIDIpFilterAddrList),
        Reader(DVL_ParseStorageVolume),
        Reader(DVL_ParseStorageFile),
        Item(DVL_GetNumStorageVolumeList, DVL_ParseStorageVolumeList),
        Item(DVL_GetNumStorageFileList, DVL_ParseStorageFileList),
        [](const char* text) {
            float freeSpace = -1.0f;
            DVL_ParseStorageVolumeStatus(text, &freeSpace);
        },
        Reader(DVL_ParseSerialPorts),
        List(DVL_GetNumSerialPorts, DVL_GetIDSerialPorts),
        Reader(DVL_ParseVideoInputChannelWithBuffer),
        List(DVL_GetNumVideoInputChannels, DVL_GetIDVideoInputChannels),
        [](const char* text) {
            int32_t focus = 0;
            int32_t iris = 0;
            DVL_ParseVideoInputLens(text, &focus, &iris);
        },
        Resolutions,
        Reader(DVL_ParseAudioChannel),
        Item(DVL_GetNumAudioChannelList, DVL_ParseAudioChannelList),
        Reader(DVL_ParseTextOverlay),
        List(DVL_GetNumTextOverlayList, DVL_GetIDTextOverlayList),
        Switch(DVL_ParsePrivacyMask),
        Reader(DVL_ParsePrivacyMaskRegion),
        List(DVL_GetNumPrivacyMaskRegionList, DVL_GetIDPrivacyMaskRegionList),
        Reader(DVL_ParseCustomIspMisc),
        Reader(DVL_ParseCustomBrightLevel),
        Reader(DVL_ParseCustomUserSet),
        Reader(DVL_ParseEventTrigger),
        Reader(DVL_ParseEventNotification),
        List(DVL_GetNumEventTrigger, DVL_GetIDEventTrigger),
        List(DVL_GetNumEventNotification, DVL_GetIDEventNotification),
        Reader(DVL_ParseEventSchedule),
        ScheduleBlocks,
        Item(DVL_GetNumTimeBlockList, DVL_ParseTimeBlockList),
        Reader(DVL_ParseStreamingChannelWithBuffer),
        List(DVL_GetNumStreamingChannels, DVL_GetIDStreamingChannels),
        Item(DVL_GetNumStreamingSessionStatusList, DVL_ParseStreamingSessionStatusList),
        Capabilities,
        Reader(DVL_ParseMotionDetection),
        Reader(DVL_ParseMotionDetectRegion),
        List(DVL_GetNumMotionDetectionList, DVL_GetIDMotionDetectionList),
        [](const char* text) {  // the region list has no count export
            char id[8];
            for (int32_t i = -1; i < 20; ++i) DVL_GetIDMotionDetectRegionList(text, i, id, sizeof id);
        },
        Reader(DVL_ParseCustomTrigger),
        Reader(DVL_ParseTriggerGainShutterTable),
        Reader(DVL_ParseCustomStrobePorts),
        CameraList(DVL_GetNumCustomTrigger, DVL_GetIDCustomTrigger),
        CameraList(DVL_GetNumTriggerGainShutterTable, DVL_GetIDTriggerGainShutterTable),
        CameraList(DVL_GetNumCustomStrobePorts, DVL_GetIDCustomStrobePorts),
        Reader(DVL_ParseEventNotificationMethod),
        Reader(DVL_ParseMailingNotification),
        Reader(DVL_ParseFTPNotification),
        Reader(DVL_ParseHttpHostNotification),
        Positions(DVL_ParseMailingNotificationList),
        Positions(DVL_ParseFTPNotificationList),
        Positions(DVL_ParseHttpHostNotificationList),
        Reader(DVL_ParseCustomStorageVolume),
        Reader(DVL_ParseCustomStorageControl),
        Reader(DVL_ParseCustomProductType),
        Reader(DVL_ParseCustomAutoExposureArea),
        Reader(DVL_ParseCustomCustomizedIsp),
        Reader(DVL_ParseSNMPv2c),
        Reader(DVL_ParseSNMPAdvanced),
        Reader(DVL_ParseSNMPTrapReceiver),
        Reader(DVL_ParseSNMPUser),
        Reader(DVL_ParseSNMPNotiFilter),
        Reader(DVL_ParseSNMPNotiReceiver),
        Reader(DVL_ParseQos),
        Reader(DVL_ParseQosCos),
        Reader(DVL_ParseQosDscp),
        Reader(DVL_ParseDiagnosticCmd),
        Item(DVL_GetNumDiagnosticCmdList, DVL_ParseDiagnosticCmdList),
        Reader(DVL_ParseAdminAccessProtocol),
        Item(DVL_GetNumAdminAccessProtocolList, DVL_ParseAdminAccessProtocolList),
        Reader(DVL_ParseWireless),
        Reader(DVL_ParseIeee802),
        Reader(DVL_ParseCustomProductInfo),
        [](const char* text) {
            _DVL_LOGGING logging{7, 7};
            DVL_ParseLogging(text, &logging);
        },
        Item(DVL_GetNumLogMessageList, DVL_ParseLogMessageList),
        Reader(DVL_ParseIOInputPorts),
        Reader(DVL_ParseIOOutputPorts),
        Reader(DVL_ParseIOStatus),
        List(DVL_GetNumIOInputPorts, DVL_GetIDIOInputPorts),
        List(DVL_GetNumIOOutputPorts, DVL_GetIDIOOutputPorts),
        Item(DVL_GetNumVideoOverlayImageList, DVL_ParseVideoOverlayImageList),
        Item(DVL_GetNumImageOverlayList, DVL_ParseImageOverlayList),
        Reader(DVL_ParseImageOverlay),
        Item(DVL_GetNumPTZChannelList, DVL_ParsePTZChannelList),
        Reader(DVL_ParsePTZChannel),
        [](const char* text) {
            _DVL_PTZ_STATUS status{7, 7, 7};
            DVL_ParsePTZStatus(text, &status);
        },
        Item(DVL_GetNumPTZPresetList, DVL_ParsePTZPresetList),
        Reader(DVL_ParsePTZPreset),
        Item(DVL_GetNumPTZPatrolList, DVL_ParsePTZPatrolList),
        Reader(DVL_ParsePTZPatrol),
        Item(DVL_GetNumPTZPatrolStatusList, DVL_ParsePTZPatrolStatusList),
        Reader(DVL_ParsePTZPatrolStatus),
        Reader(DVL_ParseEventNotificationAlertStream),
        InPlaceReaders,
    };
    return readers;
}

// A record made of the input bytes from `offset` (repeated to fill it).
template <class R>
R Filled(const uint8_t* data, size_t size, size_t offset = 0) {
    R record;
    auto* bytes = reinterpret_cast<unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) bytes[i] = size != 0 ? data[(offset + i) % size] : 0;
    return record;
}

using MakeUpCall = std::function<int32_t(char*, uint32_t, uint32_t*)>;

// One make-up call checked: it reports its length, fits a buffer of just
// that size, refuses one byte less without writing past it, and gives a
// well-formed document whose reader (when given) finds the root.
void CheckMakeUp(const MakeUpCall& makeUp, const char* root, const std::function<int32_t(const char*)>& reparse) {
    // Ask for the length, then make it up in a buffer that just fits.
    uint32_t needed = 0;
    Check(makeUp(nullptr, 0, &needed) == DVL_ERR_CAPACITY);
    std::vector<char> buffer(needed + 1 + 16, '\x7f');
    uint32_t length = 0;
    Check(makeUp(buffer.data(), needed + 1, &length) == DVL_OK);
    Check(length == needed && buffer[length] == '\0' && std::strlen(buffer.data()) == length);
    for (size_t i = needed + 1; i < buffer.size(); ++i) Check(buffer[i] == '\x7f');

    // One byte short: refused, nothing past the buffer.
    std::vector<char> tight(needed + 16, '\x7f');
    Check(makeUp(tight.data(), needed, &length) == DVL_ERR_CAPACITY);
    for (size_t i = needed; i < tight.size(); ++i) Check(tight[i] == '\x7f');

    // The document is well-formed and its reader finds the root.
    TiXmlDocument document;
    document.Parse(buffer.data());
    Check(!document.Error());
    Check(document.FirstChildElement(root) != nullptr);
    if (reparse) Check(reparse(buffer.data()) != DVL_ERR_ROOT);
}

// A make-up over a record made of the input bytes.
template <class R>
std::function<void(const uint8_t*, size_t)> MakeUp(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const char* root,
                                                   int32_t (*parse)(const char*, int32_t, R*)) {
    return [makeUp, root, parse](const uint8_t* data, size_t size) {
        const R record = Filled<R>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record, b, c, l); }, root,
                    [parse](const char* text) {
                        R back;
                        return parse(text, 0, &back);
                    });
    };
}

// The same for the later families, whose readers take no length.
template <class R>
std::function<void(const uint8_t*, size_t)> MakeUp(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const char* root,
                                                   int32_t (*parse)(const char*, R*)) {
    return [makeUp, root, parse](const uint8_t* data, size_t size) {
        const R record = Filled<R>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record, b, c, l); }, root,
                    [parse](const char* text) {
                        R back;
                        return parse(text, &back);
                    });
    };
}

// The same for documents that nothing reads back.
template <class R>
std::function<void(const uint8_t*, size_t)> MakeUp(int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), const char* root) {
    return [makeUp, root](const uint8_t* data, size_t size) {
        const R record = Filled<R>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record, b, c, l); }, root, nullptr);
    };
}

// A make-up of a head value (a switch, a record) and up to four items, all
// made of the input bytes.
template <class Head, class Entry>
std::function<void(const uint8_t*, size_t)> Items(
    int32_t (*makeUp)(Head, const Entry*, uint32_t, char*, uint32_t, uint32_t*), const char* root) {
    return [makeUp, root](const uint8_t* data, size_t size) {
        const Head head = Filled<Head>(data, size);
        std::vector<Entry> items;
        for (size_t i = 0; i < (size != 0 ? data[0] % 5u : 0u); ++i) items.push_back(Filled<Entry>(data, size, 7 * i + 1));
        const auto count = static_cast<uint32_t>(items.size());
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(head, items.data(), count, b, c, l); }, root,
                    nullptr);
    };
}

// A list make-up of up to four items made of the input bytes.
template <class Entry>
std::function<void(const uint8_t*, size_t)> Items(int32_t (*makeUp)(const Entry*, uint32_t, char*, uint32_t, uint32_t*),
                                                  const char* root, int32_t (*count)(const char*, uint32_t*)) {
    return [makeUp, root, count](const uint8_t* data, size_t size) {
        std::vector<Entry> items;
        for (size_t i = 0; i < (size != 0 ? data[0] % 5u : 0u); ++i) items.push_back(Filled<Entry>(data, size, 7 * i + 1));
        const auto n = static_cast<uint32_t>(items.size());
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(items.data(), n, b, c, l); }, root,
                    [count, n](const char* text) {
                        uint32_t counted = 0;
                        const int32_t code = count(text, &counted);
                        if (code == DVL_OK) Check(counted == n);
                        return code;
                    });
    };
}

// A make-up of one number.
std::function<void(const uint8_t*, size_t)> Value(int32_t (*makeUp)(int32_t, char*, uint32_t, uint32_t*),
                                                  const char* root) {
    return [makeUp, root](const uint8_t* data, size_t size) {
        const auto value = Filled<int32_t>(data, size);
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(value, b, c, l); }, root, nullptr);
    };
}

// A list make-up of up to four items, for lists without a count export.
template <class Entry>
std::function<void(const uint8_t*, size_t)> Items(int32_t (*makeUp)(const Entry*, uint32_t, char*, uint32_t, uint32_t*),
                                                  const char* root) {
    return [makeUp, root](const uint8_t* data, size_t size) {
        std::vector<Entry> items;
        for (size_t i = 0; i < (size != 0 ? data[0] % 5u : 0u); ++i) items.push_back(Filled<Entry>(data, size, 7 * i + 1));
        const auto n = static_cast<uint32_t>(items.size());
        CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return makeUp(items.data(), n, b, c, l); }, root, nullptr);
    };
}

// fsCheck with a command and up to four parameters cut from the input.
void FsCheck(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    for (size_t at = 0; at <= input.size() && parts.size() < 5;) {
        const size_t end = std::min(input.find('\0', at), input.size());
        parts.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    std::vector<const char*> parameters;
    for (size_t i = 1; i < parts.size(); ++i) parameters.push_back(parts[i].c_str());
    const auto count = static_cast<int32_t>(parameters.size());
    CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpCustomMiscCommand(parts[0].c_str(), count, parameters.data(), b, c, l);
    }, "fsCheck", nullptr);
}

// A diagnostic command of the input's text: it reads back as it was given.
void DiagnosticCommand(const uint8_t* data, size_t size) {
    const std::string command(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpDiagnosticCmd(command.c_str(), b, c, l); },
                "DiagnosticCommand", [](const char* text) {
                    _DVL_DIAGNOSTIC_COMMAND back;
                    return DVL_ParseDiagnosticCmd(text, &back);
                });
}

void AutoClip(const uint8_t* data, size_t size) {
    const auto enabled = Filled<int32_t>(data, size);
    const auto value = Filled<int32_t>(data, size, 4);
    CheckMakeUp([&](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpCustomMiscCmdAutoClip(enabled, value, b, c, l); },
                "autoClip", nullptr);
}

const std::vector<std::function<void(const uint8_t*, size_t)>>& MakeUps() {
    static const std::vector<std::function<void(const uint8_t*, size_t)>> makeUps = {
        MakeUp(DVL_MakeUpDeviceInfoToBuffer, "DeviceInfo", DVL_ParseDeviceInfoWithBuffer),
        MakeUp(DVL_MakeUpTime, "Time", DVL_ParseTime),
        MakeUp(DVL_MakeUpNtpServer, "NTPServer", DVL_ParseNtpServer),
        MakeUp(DVL_MakeUpIpAddressToBuffer, "IPAddress", DVL_ParseIpAddressWithBuffer),
        MakeUp(DVL_MakeUpDiscovery, "Discovery", DVL_ParseDiscovery),
        MakeUp(DVL_MakeUpUser, "User", DVL_ParseUser),
        Items(DVL_MakeUpSyslog, "Syslog"),
        MakeUp(DVL_MakeUpSyslogServer, "SyslogServer", DVL_ParseSyslogServer),
        Items(DVL_MakeUpSyslogServerList, "SyslogServerList", DVL_GetNumSyslogServerList),
        Items(DVL_MakeUpIPFilter, "IPFilter"),
        MakeUp(DVL_MakeUpIpFilterAddress, "IPFilterAddress", DVL_ParseIpFilterAddress),
        Items(DVL_MakeUpIpFilterAddrList, "IPFilterAddressList", DVL_GetNumIpFilterAddrList),
        MakeUp(DVL_MakeUpSerialPorts, "SerialPort", DVL_ParseSerialPorts),
        MakeUp(DVL_MakeUpSerailPortsCmd, "SerialCommand"),
        MakeUp(DVL_MakeUpVideoInputChannelToBuffer, "VideoInputChannel", DVL_ParseVideoInputChannelWithBuffer),
        Value(DVL_MakeUpVideoInputFocus, "FocusData"),
        Value(DVL_MakeUpVideoInputIris, "IrisData"),
        MakeUp(DVL_MakeUpAudioChannel, "AudioChannel", DVL_ParseAudioChannel),
        Items(DVL_MakeUpAudioChanneList, "AudioChannelList", DVL_GetNumAudioChannelList),
        MakeUp(DVL_MakeUpTextOverlay, "TextOverlay", DVL_ParseTextOverlay),
        Items(DVL_MakeUpTextOverlayList, "TextOverlayList", DVL_GetNumTextOverlayList),
        Items(DVL_MakeUpPrivacyMask, "PrivacyMask"),
        MakeUp(DVL_MakeUpPrivacyMaskRegion, "PrivacyMaskRegion", DVL_ParsePrivacyMaskRegion),
        Items(DVL_MakeUpPrivacyMaskRegionList, "PrivacyMaskRegionList", DVL_GetNumPrivacyMaskRegionList),
        MakeUp(DVL_MakeUpCustomIspMisc, "ispMisc", DVL_ParseCustomIspMisc),
        MakeUp(DVL_MakeUpCustomBrightLevel, "brightLevel", DVL_ParseCustomBrightLevel),
        MakeUp(DVL_MakeUpCustomUserSet, "userSet", DVL_ParseCustomUserSet),
        Items(DVL_MakeUpEventTrigger, "EventTrigger"),
        MakeUp(DVL_MakeUpEventNotification, "EventTriggerNotification", DVL_ParseEventNotification),
        Items(DVL_MakeUpEventNotificationList, "EventTriggerNotificationList", DVL_GetNumEventNotification),
        Items(DVL_MakeUpEventSchedule, "EventSchedule"),
        Items(DVL_MakeUpTimeBlockList, "TimeBlockList", DVL_GetNumTimeBlockList),
        MakeUp(DVL_MakeUpStreamingChannelToBuffer, "StreamingChannel", DVL_ParseStreamingChannelWithBuffer),
        Items(DVL_MakeUpMotionDetection, "MotionDetection"),
        MakeUp(DVL_MakeUpMotionDetecRegion, "MotionDetectionRegion", DVL_ParseMotionDetectRegion),
        Items(DVL_MakeUpMotionDetectRegionList, "MotionDetectionRegionList"),
        MakeUp(DVL_MakeUpCustomTrigger, "Trigger", DVL_ParseCustomTrigger),
        MakeUp(DVL_MakeUpTriggerGainShutterTable, "TriggerGainShutterTable", DVL_ParseTriggerGainShutterTable),
        MakeUp(DVL_MakeUpCustomStrobePorts, "StrobePort", DVL_ParseCustomStrobePorts),
        MakeUp(DVL_MakeUpEventNotificationMethod, "EventNotificationMethods", DVL_ParseEventNotificationMethod),
        MakeUp(DVL_MakeUpMailingNotification, "MailingNotification", DVL_ParseMailingNotification),
        Items(DVL_MakeUpMailingNotificationList, "MailingNotificationList"),
        MakeUp(DVL_MakeUpFTPNotification, "FTPNotification", DVL_ParseFTPNotification),
        Items(DVL_MakeUpFTPNotificationList, "FTPNotificationList"),
        MakeUp(DVL_MakeUpHttpHostNotification, "HttpHostNotification", DVL_ParseHttpHostNotification),
        Items(DVL_MakeUpHttpHostNotificationList, "HttpHostNotificationList"),
        MakeUp(DVL_MakeUpCustomStorageControl, "StorageControl", DVL_ParseCustomStorageControl),
        FsCheck,
        MakeUp(DVL_MakeUpCustomMiscCmdAspectRatio, "aspectRatioControl"),
        MakeUp(DVL_MakeUpCustomMiscCmdLinkSpeed, "linkSpeedControl"),
        MakeUp(DVL_MakeUpCustomMiscCmdSuppressNightMode, "suppressColorNightMode"),
        AutoClip,
        MakeUp(DVL_MakeUpCustomMiscCmdDeimpulse, "deimpulse"),
        MakeUp(DVL_MakeUpCustomMiscCmdDenoise, "denoise"),
        MakeUp(DVL_MakeUpCustomMiscCmdJpgQuality, "captureJpgQuality"),
        MakeUp(DVL_MakeUpCustomMiscCmdAudioTalkMode, "audioTalkMode"),
        MakeUp(DVL_MakeUpCustomAutoExposureArea, "autoExposureArea"),
        MakeUp(DVL_MakeUpCustomCustomizedIsp, "customizedIsp"),
        MakeUp(DVL_MakeUpSNMPv2c, "SNMPv2c", DVL_ParseSNMPv2c),
        MakeUp(DVL_MakeUpSNMPAdvanced, "SNMPAdvanced", DVL_ParseSNMPAdvanced),
        MakeUp(DVL_MakeUpSNMPTrapReceiver, "SNMPTrapReceiver", DVL_ParseSNMPTrapReceiver),
        MakeUp(DVL_MakeUpSNMPUser, "SNMPUser", DVL_ParseSNMPUser),
        MakeUp(DVL_MakeUpSNMPNotiFilter, "SNMPNotificationFilter", DVL_ParseSNMPNotiFilter),
        MakeUp(DVL_MakeUpSNMPNotiReceiver, "SNMPNotificationReceiver", DVL_ParseSNMPNotiReceiver),
        MakeUp(DVL_MakeUpQos, "QoS", DVL_ParseQos),
        MakeUp(DVL_MakeUpQosCos, "CoS", DVL_ParseQosCos),
        MakeUp(DVL_MakeUpQosDscp, "DSCP", DVL_ParseQosDscp),
        DiagnosticCommand,
        MakeUp(DVL_MakeUpAdminAccessProtocol, "AdminAccessProtocol", DVL_ParseAdminAccessProtocol),
        Items(DVL_MakeUpAdminAccessProtocolList, "AdminAccessProtocolList", DVL_GetNumAdminAccessProtocolList),
        MakeUp(DVL_MakeUpWireless, "Wireless", DVL_ParseWireless),
        MakeUp(DVL_MakeUpIeee802, "IEEE802_1x"),
        MakeUp(DVL_MakeUpCustomProductInfo, "productInfo", DVL_ParseCustomProductInfo),
        MakeUp(DVL_MakeUpLogging, "Logging"),
        MakeUp(DVL_MakeUpIOInputPorts, "IOInputPort", DVL_ParseIOInputPorts),
        MakeUp(DVL_MakeUpIOOutputPorts, "IOOutputPort", DVL_ParseIOOutputPorts),
        MakeUp(DVL_MakeUpIOPortData, "IOPortData"),
        MakeUp(DVL_MakeUpImageOverlay, "ImageOverlay", DVL_ParseImageOverlay),
        Items(DVL_MakeUpImageOverlayList, "ImageOverlayList", DVL_GetNumImageOverlayList),
        MakeUp(DVL_MakeUpPTZChannel, "PTZChannel", DVL_ParsePTZChannel),
        Items(DVL_MakeUpPTZChannelList, "PTZChannelList", DVL_GetNumPTZChannelList),
        MakeUp(DVL_MakeUpContinuousPTZData, "PTZData"),
        MakeUp(DVL_MakeUpMomentaryPTZData, "PTZData"),
        MakeUp(DVL_MakeUpRelativePTZData, "PTZData"),
        MakeUp(DVL_MakeUpAbsolutePTZData, "PTZData"),
        MakeUp(DVL_MakeUpDigitalPTZData, "PTZData"),
        MakeUp(DVL_MakeUpPTZPreset, "PTZPreset", DVL_ParsePTZPreset),
        Items(DVL_MakeUpPTZPresetList, "PTZPresetList", DVL_GetNumPTZPresetList),
        MakeUp(DVL_MakeUpPTZPatrol, "PTZPatrol", DVL_ParsePTZPatrol),
        Items(DVL_MakeUpPTZPatrolList, "PTZPatrolList", DVL_GetNumPTZPatrolList),
        MakeUp(DVL_MakeUpEventNotificationAlertStream, "EventNotificationAlert", DVL_ParseEventNotificationAlertStream),
    };
    return makeUps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& read : Readers()) read(text.c_str());
    for (const auto& makeUp : MakeUps()) makeUp(data, size);
    return 0;
}
