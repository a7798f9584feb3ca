/*
 * Reads and sets a thermal camera's display controls, correction values, alarms, regions and
 * temperatures through key=value requests. Each call lines up its outputs or arguments with a
 * constant table of keys or parameters, and the two are paired by position, so both must change
 * together. The sixteen display controls come from one table, from which the reading and the
 * writing rows are built on first use. The whole-picture alarm goes through the same camera
 * service as those controls, with keys of its own. Region lists and temperatures are fetched as
 * one reply first and decoded afterwards.
 */
#include "CThermalInfo.h"

#include "CgiExchange.h"
#include "CgiReplies.h"
#include "FieldText.h"
#include "KeyValueText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstddef>
#include <string>

using namespace varkel;
using cgi::Conv;
using cgi::Form;
using cgi::Need;
using cgi::Omit;
using cgi::WordEntry;
using cgi::WordTable;

namespace {

// The palette counts from 0, while the other control lists count from 1. In a zeroed record the
// palette is therefore "Grey", and the other word controls have no word and are left out when
// sent.
constexpr WordEntry kPaletteWords[] = {{0, "Grey"},    {1, "Iron"},   {2, "Rainbow"}, {3, "Greyred"},
                                       {4, "Glowbow"}, {5, "Yellow"}, {6, "MidGrey"}};
constexpr WordEntry kThermalGainWords[] = {{1, "Auto"}, {2, "Manual"}};
constexpr WordEntry kLevelWords[] = {{1, "Off"}, {2, "Low"}, {3, "Middle"}, {4, "High"}};
constexpr WordEntry kOnOffWords[] = {{1, "Off"}, {2, "On"}};
// The number is a place in the list and not the minutes: 2 is "1min", 7 is "10min" and 10 is
// "60min".
constexpr WordEntry kNucWords[] = {{1, "Off"},   {2, "1min"},  {3, "2min"},  {4, "3min"},  {5, "4min"},
                                   {6, "5min"},  {7, "10min"}, {8, "20min"}, {9, "30min"}, {10, "60min"}};
constexpr WordEntry kTempModeWords[] = {{1, "Normal"}, {2, "High"}};
// This table and those after it have no fallback word. With Omit::WhenNoWord, a number outside the
// list drops its parameter and is not replaced by another setting.
const WordTable kPalette{kPaletteWords};
const WordTable kGain{kThermalGainWords};
const WordTable kLevels{kLevelWords};
const WordTable kOnOff{kOnOffWords};
const WordTable kNuc{kNucWords};
const WordTable kTempMode{kTempModeWords};
// The alarm's switch: a number other than 0 or 1 is left out, and a word
// other than true or false leaves the caller's value.
constexpr WordEntry kSwitchWords[] = {{0, "false"}, {1, "true"}};
const WordTable kSwitch{kSwitchWords};

// The sixteen controls in record order: key, and the words of a word field
// (null for a number field).
struct Control {
    const char* key;
    const WordTable* words;
    Omit omit;   // for a number field
};
// Row i describes the i-th int32_t of ST_VARKEL_THERMAL_CTRL_VALUE_INFO, because the getter and
// the setter walk the record by position. Moving a row without moving the field would send one
// control's value under another's key.
const Control kControls[16] = {
    {"vidColor", &kPalette, Omit::WhenNoWord},    {"vidAgc", &kGain, Omit::WhenNoWord},
    {"agcManualMin", nullptr, Omit::Never},       {"agcManualMax", nullptr, Omit::Never},
    {"vidBr", nullptr, Omit::WhenMinusOne},       {"vidCont", nullptr, Omit::WhenMinusOne},
    {"vidFilter", &kLevels, Omit::WhenNoWord},    {"vidInvert", &kOnOff, Omit::WhenNoWord},
    {"showCenter", &kOnOff, Omit::WhenNoWord},    {"showIndi", &kOnOff, Omit::WhenNoWord},
    {"showTemp", &kOnOff, Omit::WhenNoWord},      {"showPalette", &kOnOff, Omit::WhenNoWord},
    {"sysNuc", &kNuc, Omit::WhenNoWord},          {"nucAutoMode", &kLevels, Omit::WhenNoWord},
    {"setTempMode", &kTempMode, Omit::WhenNoWord}, {"edgeEnhancement", &kLevels, Omit::WhenNoWord},
};

// The same sixteen controls in the two forms the exchange needs, params for sending and reads for
// receiving, each in the order of kControls.
struct ControlRows {
    std::array<std::string, 16> keys;   // with their "="
    std::array<cgi::Param, 16> params;
    std::array<cgi::Key, 16> reads;
};
// The rows are built at the first call and shared by all later ones, so a new control is described
// once, in kControls.
const ControlRows& Controls()
{
    static const ControlRows rows = [] {
        ControlRows r;
        for (size_t i = 0; i < 16; ++i) {
            const Control& c = kControls[i];
            r.keys[i] = std::string(c.key) + "=";
            // Having words decides the form: "vidAgc" goes out as a word, while "agcManualMin",
            // with a null table, goes out as a number.
            r.params[i] = {c.key, c.words ? Form::Word : Form::Number, c.words, c.omit};
            // AnyOf lets a reply that gives only some of the controls succeed, as long as one of
            // them is there.
            r.reads[i] = {r.keys[i].c_str(), c.words ? Conv::Word : Conv::Number, Need::AnyOf, c.words};
        }
        return r;
    }();
    return rows;
}

const cgi::Key kCtrlInfoKeys[] = {{"thermalVersion=", Conv::Text}, {"ApiEnabled=", Conv::Number}};

const cgi::Key kCorrectKeys[] = {
    {"enabled=", Conv::Word, Need::Required, &cgi::kTrueIsOne},
    {"emissivity=", Conv::Real}, {"transmission=", Conv::Real}, {"atmosphere=", Conv::Real},
    {"zeroOffset=", Conv::Real}, {"distCorrection=", Conv::Number},
};
// Same keys and order as kCorrectKeys, so the getter and the setter can list the record's fields
// alike.
const cgi::Param kCorrectParams[] = {
    {"enabled", Form::Word, &cgi::kFlagWords}, {"emissivity", Form::Real2}, {"transmission", Form::Real2},
    {"atmosphere", Form::Real1},               {"zeroOffset", Form::Real1}, {"distCorrection", Form::Number},
};

const cgi::Key kAlarmKeys[] = {
    {"alarmFullEnabled=", Conv::Word, Need::Required, &kSwitch},
    {"alarmFullMode=", Conv::Word, Need::Required, &cgi::kMeasuringModes},
    {"alarmFullTemperature=", Conv::Real},
    {"alarmFullStartDelay=", Conv::Number},
    {"alarmFullStopDelay=", Conv::Number},
    {"alarmFullCondition=", Conv::Number},
};
const cgi::Param kAlarmParams[] = {
    {"alarmFullEnabled", Form::Word, &kSwitch, Omit::WhenNoWord},
    {"alarmFullMode", Form::Word, &cgi::kMeasuringModes, Omit::WhenNoWord},
    {"alarmFullTemperature", Form::Real1},
    {"alarmFullStartDelay", Form::Number},
    {"alarmFullStopDelay", Form::Number},
    {"alarmFullCondition", Form::Number},
};

// Twelve rows that SetThermalRegion must match one for one. Only the mode can drop out, when its
// number has no word.
const cgi::Param kRegionParams[] = {
    {"id", Form::Number},
    {"enabled", Form::Word, &cgi::kFlagWords},
    {"posX", Form::Number},
    {"posY", Form::Number},
    {"width", Form::Number},
    {"height", Form::Number},
    {"alarm_enabled", Form::Word, &cgi::kFlagWords},
    {"mode", Form::Word, &cgi::kMeasuringModes, Omit::WhenNoWord},
    {"temperature", Form::Real1},
    {"alarmStartDelay", Form::Number},
    {"alarmStopDelay", Form::Number},
    {"condition", Form::Number},
};

using Temp = ST_VARKEL_THERMAL_TEMP_INFO;
// The alarm status is optional, so a reply without it can still give the whole-picture
// temperatures.
const cgi::Key kWholeTempKeys[] = {
    {"full_alarm_status=", Conv::Number, Need::Optional},
    {"min_temp_pt_x=", Conv::Number}, {"min_temp_pt_y=", Conv::Number},
    {"max_temp_pt_x=", Conv::Number}, {"max_temp_pt_y=", Conv::Number},
    {"center_temp_value=", Conv::Real}, {"min_temp_value=", Conv::Real},
    {"max_temp_value=", Conv::Real},    {"avr_temp_value=", Conv::Real},
};

constexpr cgi::Service kCtrlInfoGet{"thermal", "vidControlAdvInfo", "gets"};
// Read by both GetThermalCtrlValue and GetThermalEntireRegionAlarm, each picking its own keys out
// of the reply.
constexpr cgi::Service kControlGet{"thermal", "vidControlAdv", "gets"};
constexpr cgi::Service kCorrectGet{"thermal", "correctionInfo", "gets"};
const cgi::Service kCorrectSet{"thermal", "correctionInfo", "sets", kCorrectParams};
constexpr cgi::Service kNucRun{"thermal", "sysNuc", "exec"};
// Writes to the same service as SetThermalCtrlValue but names only the alarm's parameters, so the
// display controls are not part of the request.
const cgi::Service kAlarmSet{"thermal", "vidControlAdv", "sets", kAlarmParams};
constexpr cgi::Service kRegionGet{"thermal", "regionAdvInfo", "gets"};
const cgi::Service kRegionSet{"thermal", "regionAdvInfo", "sets", kRegionParams};
constexpr cgi::Service kTempGet{"thermal", "tempAdvInfo", "gets"};

constexpr size_t kApiFlags = 19;

} // namespace

// A starting record for the controls. Brightness and contrast are -1, which leaves them out when
// sent; showPalette is 1, the number of "Off"; the remaining fields are 0.
ST_VARKEL_THERMAL_CTRL_VALUE_INFO CThermalInfo::DefaultCtrlValue()
{
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO value{};
    value.brightness = -1;
    value.contrast = -1;
    value.showPalette = 1;
    return value;
}

// Reads into locals first, so the caller's record is changed only when the request and its reading
// have succeeded.
bool CThermalInfo::GetThermalCtrlInfo(ST_VARKEL_THERMAL_CTRL_INFO* info)
{
    if (info == nullptr)
        return false;
    std::string version;
    int32_t api = 0;
    const cgi::Out outs[] = {&version, &api};
    if (!cgi::Read(*client_, kCtrlInfoGet, kCtrlInfoKeys, outs).ok)
        return false;
    // The version comes with underscores where the caller gets dots: "1_2_3" becomes "1.2.3".
    std::replace(version.begin(), version.end(), '_', '.');
    psia::CopyText(info->thermalVersion, version);
    // Spreads the number into one flag per bit, lowest bit first: 5 is binary 101 and sets flags 0
    // and 2. The shift is done unsigned, so a negative number is simply taken as its bit pattern.
    for (size_t bit = 0; bit < kApiFlags; ++bit)
        info->apiEnabled[bit] = (static_cast<uint32_t>(api) >> bit) & 1u;
    return true;
}

bool CThermalInfo::GetThermalCtrlValue(ST_VARKEL_THERMAL_CTRL_VALUE_INFO* value)
{
    if (value == nullptr)
        return false;
    // Starts from the defaults because a reply may give only some of the controls; the record
    // handed over then holds no uninitialized field.
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO read = DefaultCtrlValue();
    std::array<cgi::Out, 16> outs;
    // Takes the record as sixteen int32_t in a row: output 4, for example, points at byte 16. The
    // fields must keep that size and the order of kControls.
    for (size_t i = 0; i < outs.size(); ++i)
        outs[i] = cgi::Out::PackedI32(cgi::Bytes(&read) + i * sizeof(int32_t));
    if (!cgi::Read(*client_, kControlGet, Controls().reads, outs).ok)
        return false;
    *value = read;
    return true;
}

// The mirror of the getter: it walks the same sixteen fields and lets the table decide which are
// sent. Controls without a valid word and a brightness or contrast of -1 are left out.
bool CThermalInfo::SetThermalCtrlValue(const ST_VARKEL_THERMAL_CTRL_VALUE_INFO& value)
{
    const cgi::Service service{"thermal", "vidControlAdv", "sets", Controls().params};
    std::array<cgi::Arg, 16> args;
    for (size_t i = 0; i < args.size(); ++i) {
        int32_t field = 0;
        // Copies the bytes out instead of reading through an int32_t pointer, so the field's
        // alignment does not matter.
        std::memcpy(&field, reinterpret_cast<const unsigned char*>(&value) + i * sizeof field, sizeof field);
        args[i] = field;
    }
    return cgi::Send(*client_, service, args);
}

bool CThermalInfo::GetThermalCorrectInfo(ST_VARKEL_THERMAL_CORRECT_INFO* info)
{
    if (info == nullptr)
        return false;
    using C = ST_VARKEL_THERMAL_CORRECT_INFO;
    unsigned char* r = cgi::Bytes(info);
    const cgi::Out outs[] = {
        cgi::Out::PackedI32(r + offsetof(C, enabled)),      cgi::Out::PackedF32(r + offsetof(C, emissivity)),
        cgi::Out::PackedF32(r + offsetof(C, transmission)), cgi::Out::PackedF32(r + offsetof(C, atmosphere)),
        cgi::Out::PackedF32(r + offsetof(C, zeroOffset)),   cgi::Out::PackedI32(r + offsetof(C, distCorrection)),
    };
    return cgi::Read(*client_, kCorrectGet, kCorrectKeys, outs).ok;
}

// The float fields are widened to double for the arguments, and the parameter table decides how
// they are written as text.
bool CThermalInfo::SetThermalCorrectInfo(const ST_VARKEL_THERMAL_CORRECT_INFO& info)
{
    const cgi::Arg args[] = {info.enabled,
                             static_cast<double>(info.emissivity),
                             static_cast<double>(info.transmission),
                             static_cast<double>(info.atmosphere),
                             static_cast<double>(info.zeroOffset),
                             info.distCorrection};
    return cgi::Send(*client_, kCorrectSet, args);
}

// Starts the action with no parameters; the result says only whether the command was sent
// successfully.
bool CThermalInfo::ExeThermalNUC()
{
    return cgi::Send(*client_, kNucRun, {});
}

bool CThermalInfo::GetThermalEntireRegionAlarm(ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO* alarm)
{
    if (alarm == nullptr)
        return false;
    using A = ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO;
    unsigned char* r = cgi::Bytes(alarm);
    const cgi::Out outs[] = {
        cgi::Out::PackedI32(r + offsetof(A, enabled)),    cgi::Out::PackedI32(r + offsetof(A, mode)),
        cgi::Out::PackedF32(r + offsetof(A, temperature)), cgi::Out::PackedI32(r + offsetof(A, startDelay)),
        cgi::Out::PackedI32(r + offsetof(A, stopDelay)),  cgi::Out::PackedI32(r + offsetof(A, condition)),
    };
    return cgi::Read(*client_, kControlGet, kAlarmKeys, outs).ok;
}

// A switch other than 0 or 1, or a mode without a word, is left out and the remaining values are
// still sent.
bool CThermalInfo::SetThermalEntireRegionAlarm(const ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO& alarm)
{
    const cgi::Arg args[] = {alarm.enabled,    alarm.mode,      static_cast<double>(alarm.temperature),
                             alarm.startDelay, alarm.stopDelay, alarm.condition};
    return cgi::Send(*client_, kAlarmSet, args);
}

bool CThermalInfo::GetThermalRegionInfo(ST_VARKEL_THERMAL_REGION_LIST_INFO* list)
{
    if (list == nullptr)
        return false;
    std::string reply;
    if (!cgi::Query(*client_, kRegionGet, reply))
        return false;
    // Entries go to the regions array and the count to the start of the record, which is why both
    // addresses are passed.
    return cgi::ReadList(reply, cgi::kThermalRegionLines,
                         cgi::Bytes(list) + offsetof(ST_VARKEL_THERMAL_REGION_LIST_INFO, regions), cgi::Bytes(list));
}

bool CThermalInfo::SetThermalRegion(const ST_VARKEL_THERMAL_REGION_INFO& region)
{
    const cgi::Arg args[] = {region.id,           region.enabled,      region.posX,
                             region.posY,         region.width,        region.height,
                             region.alarmEnabled, region.mode,         static_cast<double>(region.temperature),
                             region.startDelay,   region.stopDelay,    region.condition};
    return cgi::Send(*client_, kRegionSet, args);
}

// One request serves both parts: the reply is decoded once for the whole picture and once for the
// ten regions. If the request fails, the caller's record is left untouched.
bool CThermalInfo::GetThermalRegionTemp(ST_VARKEL_THERMAL_REGION_TEMP_INFO* temp)
{
    if (temp == nullptr)
        return false;
    std::string reply;
    if (!cgi::Query(*client_, kTempGet, reply))
        return false;

    // Zeroed and separate from the caller's record, so a partly decoded whole picture does not
    // reach the caller.
    ST_VARKEL_THERMAL_TEMP_INFO entire{};
    unsigned char* e = cgi::Bytes(&entire);
    const cgi::Out outs[] = {
        cgi::Out::PackedI32(e + offsetof(Temp, alarmStatus)), cgi::Out::PackedI32(e + offsetof(Temp, minTempX)),
        cgi::Out::PackedI32(e + offsetof(Temp, minTempY)),    cgi::Out::PackedI32(e + offsetof(Temp, maxTempX)),
        cgi::Out::PackedI32(e + offsetof(Temp, maxTempY)),    cgi::Out::PackedF32(e + offsetof(Temp, centerTemp)),
        cgi::Out::PackedF32(e + offsetof(Temp, minTemp)),     cgi::Out::PackedF32(e + offsetof(Temp, maxTemp)),
        cgi::Out::PackedF32(e + offsetof(Temp, avgTemp)),
    };
    const bool ok = cgi::Decode(reply, kWholeTempKeys, outs).ok;
    // Only a complete reading is marked valid and handed over; otherwise temp->entire keeps what
    // it held before the call.
    if (ok) {
        entire.valid = 1;
        temp->entire = entire;
    }
    // The regions are read whatever the whole picture gave.
    const auto lines = kv::SplitLines(reply);
    for (int i = 0; i < 10; ++i) {
        const std::string key = "region" + std::to_string(i) + "_temp_value=";
        // If a region's line is repeated, the last one counts. A missing line is passed on as
        // empty text, so all ten entries go through the same parser.
        const auto value = kv::LastValue(lines, key);
        cgi::ParseRegionTempValue(value.value_or(std::string_view()), &temp->regions[i]);
    }
    // Speaks for the whole picture only: the regions may have been filled even when this is false.
    return ok;
}
