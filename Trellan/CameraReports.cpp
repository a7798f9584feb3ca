/*
 * Builds the reports by making camera reads one after another and appending label and value pieces
 * to a Report. A failed read becomes text at its place and the later reads are still tried, so the
 * builders return a plain string and no error status. ReadOrReport, AppendSetting and Word hold
 * the shared rules for failures and for values outside a table. The trigger callback runs inside
 * BuildCameraReport, before that function has its text complete.
 */
#include "CameraReports.h"

#include <cstdint>

#include "NumberText.h"
#include "ResultTexts.h"
#include "StreamApi.h"

namespace varkel::trellan {

using programkit::DecimalText;
using programkit::FieldText;
using programkit::FixedText;
using programkit::GetErrorCodeText;

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A report under construction: pieces appended in order.
class Report {
public:
    Report& operator<<(std::string_view piece)
    {
        text_ += piece;
        return *this;
    }
    // 32-bit counts widen to this overload by themselves. Record fields are written as
    // int64_t{field}, a form that does not compile if the field's type could lose values on the
    // way.
    Report& operator<<(int64_t number) { return *this << DecimalText(number); }
    // The failure text of a nonzero result.
    Report& Failure(VARKEL_RESULT code) { return *this << GetErrorCodeText(static_cast<uint32_t>(code)); }
    // Moves the text out, so this is the last call made on a Report.
    std::string Take() { return std::move(text_); }

private:
    std::string text_;
};

// The word of an enumeration value; `other` for a value past the table.
template <size_t N>
std::string_view Word(int64_t value, const std::string_view (&words)[N], std::string_view other)
{
    // The sign is tested before the cast, so a negative value never becomes an index. N comes from
    // the table itself: link speed 2 gives "100M half", while 5 is past the five words and gives
    // `other`.
    return value >= 0 && static_cast<uint64_t>(value) < N ? words[value] : other;
}

// A switch and not a word table, because the known values have a gap: 2 has no case and reads
// "unknown", like anything above 3.
std::string_view CodecWord(uint16_t codec)
{
    switch (codec) {
    case 0: return "mpeg4";
    case 1: return "mjpeg";
    case 3: return "h.264";
    default: return "unknown";
    }
}

// In these tables a word's position is the value it stands for, so inserting or reordering words
// changes what the report says. Appending a word widens the range that Word accepts.
constexpr std::string_view kAspectRatios[] = {"cropping", "squeezing"};
constexpr std::string_view kLinkSpeeds[] = {"auto Nego", "100M full", "100M half", "10M full", "10M half"};
constexpr std::string_view kTriggerSources[] = {"software", "hardware", "periodic", "filterCtrl"};
constexpr std::string_view kPolarities[] = {"high", "low"};
constexpr std::string_view kOnOff[] = {"Off", "On"};
constexpr std::string_view kSdCardStates[] = {"SD_OK", "detached", "storageFull", "writeProtected", "unMounted"};

// Makes one read; when it fails, appends `failureLabel`, the code's text and
// a line end. True when the read succeeded.
template <typename Read, typename... Arguments>
bool ReadOrReport(Report& report, std::string_view failureLabel, Read read, Arguments... arguments)
{
    // The arguments are passed on by value, so callers hand over the address of their record and
    // the read fills it in place. The record is printed only after a true result.
    const VARKEL_RESULT code = read(arguments...);
    if (code == VARKEL_SUCCESS)
        return true;
    report << failureLabel;
    // The failure line is ended here; a caller that adds its own line end after a failure
    // therefore produces a blank line.
    report.Failure(code) << kLineEnd;
    return false;
}

void AppendDevice(Report& report, void* camera)
{
    report << "* Device Info ------------------\r\n";
    ST_VARKEL_DEVICE_INFO device{};
    if (!ReadOrReport(report, "device info : ", VARKEL_GetDeviceInfo, camera, &device))
        return;
    report << "name : " << FieldText(device.deviceName) << kLineEnd;
    report << "model name : " << FieldText(device.model) << kLineEnd;
    report << "serial number : " << FieldText(device.serialNumber) << kLineEnd;
    report << "mac address : " << FieldText(device.macAddress) << kLineEnd;
    report << "firmware version : " << FieldText(device.firmwareVersion) << kLineEnd;
}

void AppendStreams(Report& report, void* camera)
{
    report << "\r\n* Stream Info ------------------\r\n";
    // The count is printed as it came. With 0 or a negative number the loop does not run and the
    // section ends after this line.
    const int32_t count = VARKEL_GetStreamCount(camera);
    report << "Stream Count : " << count << kLineEnd;
    // One record serves all passes. It is printed only in the success branch, so a failed stream
    // does not show the values of the one before.
    ST_VARKEL_STREAM_INFO stream{};
    for (int32_t i = 0; i < count; ++i) {
        // The lines number from 1; the kit's stream ids asked for start at 0.
        report << "Stream [" << int64_t{i} + 1 << "] ";
        if (ReadOrReport(report, "stream info : ", VARKEL_GetStreamInfo, camera, i, &stream)) {
            // Declared inside the loop so that each stream starts with an empty buffer and cannot
            // show the URL of the stream before it.
            char url[varkel::programs::kStreamingUrlBufferSize] = {};
            VARKEL_GetStreamingURL(camera, i, url);  // a failure leaves the URL empty
            report << CodecWord(stream.videoCodecType) << "( " << int64_t{stream.videoResolutionWidth} << " x "
                   << int64_t{stream.videoResolutionHeight} << " )"
                   << " stream url : " << FieldText(url);
        }
        // Ends the line of a stream that was read. After a failure, whose line is already ended,
        // it leaves a blank line.
        report << kLineEnd;
    }
}

void AppendTime(Report& report, void* camera)
{
    report << "\r\n* Time Info ------------------\r\n";
    ST_VARKEL_TIME_INFO time{};
    if (!ReadOrReport(report, "time info : ", VARKEL_GetTimeInfo, camera, &time))
        return;
    report << "local time : " << FieldText(time.localTime) << kLineEnd;
    report << "time zone : " << FieldText(time.timeZone) << kLineEnd;
}

// One image setting: its label, then its word or the failure text.
template <typename Value, typename Read, typename ToWord>
void AppendSetting(Report& report, void* camera, std::string_view label, Read read, ToWord toWord)
{
    // Value is named explicitly by the caller, as it cannot be deduced from the read or the
    // lambda. It has to match the type the read writes through its pointer.
    Value value{};
    report << label;
    if (const VARKEL_RESULT code = read(camera, &value); code != VARKEL_SUCCESS)
        report.Failure(code);
    else
        report << toWord(value);
    // Closes both outcomes, since the failure text is added without a line end. The blank line it
    // leaves is why the trigger heading, unlike the stream, time and custom headings, does not
    // begin with a line end.
    report << "\r\n\r\n";
}

void AppendCustom(Report& report, void* camera)
{
    report << "\r\n* Custom Info ------------------\r\n";
    AppendSetting<int32_t>(report, camera, "aspect ratio : ", VARKEL_GetCustomAspectRatio,
                           [](int32_t method) { return Word(method, kAspectRatios, "unknown"); });
    AppendSetting<int32_t>(report, camera, "link speed : ", VARKEL_GetCustomLinkSpeed,
                           [](int32_t speed) { return Word(speed, kLinkSpeeds, "unknown"); });
    // Any nonzero byte reads "enable", not just 1.
    AppendSetting<uint8_t>(report, camera, "suppress color night mode : ", VARKEL_GetCustomSuppressColorNightMode,
                           [](uint8_t enabled) { return std::string_view(enabled != 0 ? "enable" : "disable"); });
}

void AppendTrigger(Report& report, void* camera, const TriggerInfoRead& onTriggerInfo)
{
    report << "* Custom Trigger Info ------------------\r\n";
    ST_VARKEL_CUSTOM_TRIGGER_INFO trigger{};
    // With the empty label a failure puts the bare error text on its own line. The parameter
    // tables below are read either way.
    if (ReadOrReport(report, "", VARKEL_GetCustomTriggerInfo, camera, &trigger)) {
        report << "Source : " << Word(trigger.triggerSource, kTriggerSources, "NA") << kLineEnd;
        report << "Delay : " << int64_t{trigger.triggerDelay} << kLineEnd;
        report << "Polarity : " << Word(trigger.triggerPolarity, kPolarities, "NA") << kLineEnd;
        report << "Noise Filter : " << int64_t{trigger.triggerNoiseFilter} << kLineEnd;
        report << "Server On/Off : " << Word(trigger.triggerOnOff, kOnOff, "NA") << kLineEnd;
        report << "Server Addr : " << FieldText(trigger.ipAddress) << kLineEnd;
        report << "Server Port : " << int64_t{trigger.portNo} << kLineEnd;
        // The default callback is empty, and calling an empty std::function throws. The record is
        // a local of this function, so the callback must copy whatever it wants to keep.
        if (onTriggerInfo)
            onTriggerInfo(trigger);
    }

    report << kLineEnd;
    const int32_t count = VARKEL_GetCustomTriggerParamCount(camera);
    report << "Param Count : " << count << kLineEnd;
    ST_VARKEL_TRIGGER_PARAM_INFO table{};
    for (int32_t i = 0; i < count; ++i) {
        // Numbered from 1, asked for by id from 0, as the streams.
        report << "Param [" << int64_t{i} + 1 << "] ";
        // The gain continues the "Param [n] " line, while shutter and increment get lines of their
        // own. The line end after the branch then separates the tables with a blank line.
        if (ReadOrReport(report, "", VARKEL_GetCustomTriggerParamInfo, camera, i, &table)) {
            report << "Gain : " << int64_t{table.gain} << kLineEnd;
            report << "Shutter : " << int64_t{table.shutter} << kLineEnd;
            report << "Increment : " << int64_t{table.increment} << kLineEnd;
        }
        report << kLineEnd;
    }
}

} // namespace

// The order of these calls is the order of the sections in the text. The address is only echoed in
// the title; all reads go through the handle.
std::string BuildCameraReport(void* camera, std::string_view address, const TriggerInfoRead& onTriggerInfo)
{
    Report report;
    report << "Camera Info of " << address << "\r\n\r\n";
    AppendDevice(report, camera);
    AppendStreams(report, camera);
    AppendTime(report, camera);
    AppendCustom(report, camera);
    AppendTrigger(report, camera, onTriggerInfo);
    report << kLineEnd;
    return report.Take();
}

std::string BuildStorageReport(void* camera)
{
    Report report;
    const int32_t count = VARKEL_GetStorageVolumeCount(camera);
    report << "Storage Volume Count : " << count << kLineEnd;
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_STORAGE_VOLUME_INFO volume{};
        report << "[" << int64_t{i} + 1 << "] ";
        // Unlike the camera report, the code is dropped for a fixed text. With two volumes of
        // which the second fails, the report ends in "[2] Failed to get info".
        if (VARKEL_GetStorageVolumeInfo(camera, i, &volume) != VARKEL_SUCCESS) {
            report << "Failed to get info\r\n";
            continue;
        }
        report << "Name : " << FieldText(volume.volumeName) << ", Type : " << FieldText(volume.storageType)
               << ", Desc : " << FieldText(volume.storageDescription) << kLineEnd;
    }
    return report.Take();
}

// The card state and the recording settings are two independent reads. If both fail, the report
// holds the same failure line twice, with a blank line between.
std::string BuildSdCardReport(void* camera)
{
    Report report;
    ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO volume{};
    if (VARKEL_GetCustomStorageVolume(camera, &volume) != VARKEL_SUCCESS) {
        report << "Failed to get info\r\n";
    } else {
        // A status outside 0 to 4 leaves nothing after the label, where the camera report would
        // print "unknown" or "NA".
        report << "Status : " << Word(volume.status, kSdCardStates, "") << kLineEnd;
        report << "Capacity " << FixedText(volume.capacity, 2) << " MB, Free " << FixedText(volume.freeSize, 2)
               << " MB, Used " << FixedText(volume.usedSize, 2) << " MB (" << FixedText(volume.usePercentage, 2)
               << "%)\r\n";
    }
    report << kLineEnd;

    ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO control{};
    if (VARKEL_GetCustomStorageCtrl(camera, &control) != VARKEL_SUCCESS) {
        report << "Failed to get info\r\n";
    } else {
        report << "Prefix : " << FieldText(control.savePrefix) << kLineEnd;
        report << "Cyclic : " << (control.cyclicEnable != 0 ? "Enable" : "Disable") << kLineEnd;
        report << "Recording : " << (control.record != 0 ? "On" : "Off") << kLineEnd;
        report << "Audio Recording : " << (control.audioEnable != 0 ? "On" : "Off") << kLineEnd;
        // The range is part of the label only; the value is printed as read, even when it lies
        // outside it.
        report << "Save Time (5 ~ 300) : " << int64_t{control.saveTime} << " (seconds)\r\n";
    }
    return report.Take();
}

} // namespace varkel::trellan
