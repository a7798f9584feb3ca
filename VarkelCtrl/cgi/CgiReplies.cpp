/*
 * Maps the camera's semicolon lines onto packed records through tables, and parses by hand the
 * replies that do not fit that scheme. Each field table pairs a conversion with an offset, in the
 * order the fields stand on the line. The exported lists are for the generic line reader, which
 * takes the entry's index from the line; stream regions and temperatures get their entry from the
 * caller and go straight to FillItem. No state is kept between calls.
 */
#include "CgiReplies.h"

#include "KeyValueText.h"
#include "Text.h"

#include <cstddef>
#include <cstring>
#include <vector>

namespace varkel::cgi {
namespace {

// Only "NO" has a row, so the fallback of 0 takes in "NC", any other word and an empty text; the
// field is written even when its text is missing.
constexpr WordEntry kContactWords[] = {{1, "NO"}};
const WordTable kNormallyOpenIsOne{kContactWords, nullptr, 0};

// Two tables share these rows: a region line falls back to 3, while kMeasuringModes has no
// fallback and yields no number for an unknown word.
constexpr WordEntry kModeWords[] = {{3, "Max"}, {2, "Min"}, {1, "Avg"}, {0, "Ctr"}};
// A region line's unknown mode word reads as the maximum.
const WordTable kRegionMode{kModeWords, nullptr, 3};

using In = ST_VARKEL_DIGITAL_INPUT_INFO;
constexpr ItemField kInputFields[] = {
    {Conv::Word, offsetof(In, enable), &kTrueIsOne},
    {Conv::Word, offsetof(In, active), &kNormallyOpenIsOne},
};
using OutEntry = ST_VARKEL_DIGITAL_OUTPUT_INFO;
constexpr ItemField kOutputFields[] = {
    {Conv::Word, offsetof(OutEntry, enable), &kTrueIsOne},
    {Conv::Word, offsetof(OutEntry, active), &kNormallyOpenIsOne},
    {Conv::Number, offsetof(OutEntry, duration)},
};
using Region = ST_VARKEL_THERMAL_REGION_INFO;
constexpr ItemField kRegionFields[] = {
    {Conv::Word, offsetof(Region, enabled), &kTrueIsOne},
    {Conv::Number, offsetof(Region, posX)},
    {Conv::Number, offsetof(Region, posY)},
    {Conv::Number, offsetof(Region, width)},
    {Conv::Number, offsetof(Region, height)},
    {Conv::Word, offsetof(Region, alarmEnabled), &kTrueIsOne},
    {Conv::Word, offsetof(Region, mode), &kRegionMode},
    {Conv::Real, offsetof(Region, temperature)},
    {Conv::Number, offsetof(Region, startDelay)},
    {Conv::Number, offsetof(Region, stopDelay)},
    {Conv::Number, offsetof(Region, condition)},
};
using Spot = ST_VARKEL_THERMAL_SPOT_INFO;
constexpr ItemField kSpotFields[] = {
    {Conv::Word, offsetof(Spot, enabled), &kTrueIsOne},
    {Conv::Number, offsetof(Spot, posX)},
    {Conv::Number, offsetof(Spot, posY)},
};
using Roi = ST_VARKEL_STREAM_ROI_INFO;
constexpr ItemField kRoiFields[] = {
    {Conv::Word, offsetof(Roi, enabled), &kTrueIsOne},
    {Conv::Number, offsetof(Roi, startX)},
    {Conv::Number, offsetof(Roi, startY)},
    {Conv::Number, offsetof(Roi, width)},
    {Conv::Number, offsetof(Roi, height)},
};
// The region of interest has no index field of its own: its line's prefix is.
constexpr ItemList kRoiLine{4, kRoiFields, sizeof(Roi), 3};

using Temp = ST_VARKEL_THERMAL_TEMP_INFO;
constexpr ItemField kTempFields[] = {
    {Conv::Number, offsetof(Temp, alarmStatus)},
    {Conv::Number, offsetof(Temp, minTempX)},
    {Conv::Number, offsetof(Temp, minTempY)},
    {Conv::Number, offsetof(Temp, maxTempX)},
    {Conv::Number, offsetof(Temp, maxTempY)},
    {Conv::Real, offsetof(Temp, minTemp)},
    {Conv::Real, offsetof(Temp, maxTemp)},
    {Conv::Real, offsetof(Temp, avgTemp)},
};
// A full value has nine fields, the index and the eight above; the minimum of 8 counts the index,
// so only avgTemp may be missing.
constexpr ItemList kTempValue{8, kTempFields, sizeof(Temp), 1};

void StoreValid(ST_VARKEL_THERMAL_TEMP_INFO* entry, int32_t valid)
{
    std::memcpy(reinterpret_cast<unsigned char*>(entry) + offsetof(Temp, valid), &valid, sizeof valid);
}

} // namespace

const WordTable kMeasuringModes{kModeWords};
// Entries read with this list need room for 5 records, since any index from 0 to 4 is written at
// index times the record size.
const ItemList kDigitalInputLines{2, kInputFields, sizeof(In), 5};
const ItemList kDigitalOutputLines{3, kOutputFields, sizeof(OutEntry), 5};
const ItemList kThermalRegionLines{11, kRegionFields, sizeof(Region), 10};
const ItemList kThermalSpotLines{3, kSpotFields, sizeof(Spot), 10};

bool ParseResolutionText(std::string_view text, int32_t* width, int32_t* height)
{
    *width = 0;
    *height = 0;
    const auto parts = kv::SplitFields(text, 'x');
    if (parts.size() < 2)
        return false;
    *width = kv::ParseInt(parts[0]);
    *height = kv::ParseInt(parts[1]);
    return true;
}

// A line with fewer than two fields fails before the outputs are touched; once ParseResolutionText
// is reached they are zeroed first, so a failure there leaves 0 by 0.
bool ParseResolutionLine(std::string_view line, int32_t* width, int32_t* height)
{
    const auto fields = kv::SplitFields(line);
    return fields.size() >= 2 && ParseResolutionText(fields[1], width, height);
}

// The prefix is already cut off, so field 0 is `enabled` and the fields go to FillItem without a
// subspan. Four fields fill all but the height, which then reads as 0.
void ParseStreamROILine(std::string_view text, ST_VARKEL_STREAM_ROI_INFO* entry)
{
    const auto fields = kv::SplitFields(text);
    if (fields.size() < kRoiLine.minFields)
        return;
    FillItem(kRoiLine, fields, reinterpret_cast<unsigned char*>(entry));
}

// Regions are stored as their lines are met, before the count is judged, so a false result can
// still leave entries changed. For "1;true;0;0;640;480" the text after "1;" fills roi[1].
bool ReadStreamROI(std::string_view reply, ST_VARKEL_STREAM_ROI_LIST_INFO* list)
{
    std::optional<std::string_view> count;
    for (std::string_view line : kv::SplitLines(reply)) {
        if (auto value = kv::ValueOf(line, "streamingCount=")) {
            count = value;
            continue;
        }
        // Exactly one digit and ';': "10;..." names no region.
        if (line.size() >= 2 && line[0] >= '0' && line[0] <= '2' && line[1] == ';')
            ParseStreamROILine(line.substr(2), &list->roi[line[0] - '0']);
    }
    if (!count || count->empty())
        return false;
    list->streamingCount = kv::ParseInt(*count);
    return true;
}

// The count only has to be present; its number is not compared with the list. The set sorts and
// drops repeats, so "8;2;2;4" gives 2, 4 and 8.
std::set<int32_t> SensorUpValues(std::string_view reply)
{
    std::optional<std::string_view> count;
    std::optional<std::string_view> list;
    for (std::string_view line : kv::SplitLines(reply)) {
        if (auto value = kv::ValueOf(line, "sensUpMaxListCount="))
            count = value;
        else
            list = line;
    }
    std::set<int32_t> values;
    if (!count || count->empty() || !list || list->empty())
        return values;
    for (std::string_view field : kv::SplitFields(*list))
        values.insert(kv::ParseInt(field));
    return values;
}

// A reading that is not valid clears only the valid flag; the other fields keep what they held
// before.
void ParseRegionTempValue(std::string_view value, ST_VARKEL_THERMAL_TEMP_INFO* entry)
{
    const auto fields = kv::SplitFields(value);
    if (value.empty() || text::EqualsNoCase(value, "NA") || fields.size() < kTempValue.minFields) {
        StoreValid(entry, 0);
        return;
    }
    StoreValid(entry, 1);
    // The first field (the region's index) is not used.
    FillItem(kTempValue, std::span<const std::string_view>(fields).subspan(1), reinterpret_cast<unsigned char*>(entry));
}

} // namespace varkel::cgi
