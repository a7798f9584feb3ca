// The item lines of the CGI replies: lists of inputs, outputs, regions and
// spots, regions of interest, picture sizes, sensor-up maxima and region
// temperatures. Plain functions over the reply text, so they can be
// exercised without a camera.
#pragma once

#include "CgiService.h"
#include "VarkelCtrl.h"

#include <cstdint>
#include <set>
#include <string_view>

namespace varkel::cgi {

// Measuring modes: "Ctr" 0, "Avg" 1, "Min" 2, "Max" 3 (any case).
extern const WordTable kMeasuringModes;

// "id;enable;active" (active "NO" is 1; a missing one reads as "NC").
extern const ItemList kDigitalInputLines;
// "id;enable;active;duration" (a missing duration reads as 0).
extern const ItemList kDigitalOutputLines;
// Twelve fields of a region; a missing condition reads as 0 and an unknown
// mode word as the maximum.
extern const ItemList kThermalRegionLines;
// "id;enabled;posX;posY" (a missing posY reads as 0; the temperature stays).
extern const ItemList kThermalSpotLines;

// "WIDTHxHEIGHT" (runs of 'x' count as one): both parts must be there and
// not empty; a part that is no number reads as 0.
bool ParseResolutionText(std::string_view text, int32_t* width, int32_t* height);
// "index;WIDTHxHEIGHT": the index is not used.
bool ParseResolutionLine(std::string_view line, int32_t* width, int32_t* height);

// "enabled;startX;startY;width;height" after a line's "N;" prefix; fewer than
// four fields leave the entry as it was; the id is never written.
void ParseStreamROILine(std::string_view text, ST_VARKEL_STREAM_ROI_INFO* entry);
// The streaming count text and the three region lines of a reply, into
// `list`; false when the count is missing or empty.
bool ReadStreamROI(std::string_view reply, ST_VARKEL_STREAM_ROI_LIST_INFO* list);

// The sensor-up values of a reply: its "sensUpMaxListCount=" line and the
// last other line as the ';' list; empty when either is missing or empty.
std::set<int32_t> SensorUpValues(std::string_view reply);

// A region's temperature value into its entry: NA or an empty value, or
// fewer than eight fields, mark it not valid.
void ParseRegionTempValue(std::string_view value, ST_VARKEL_THERMAL_TEMP_INFO* entry);

} // namespace varkel::cgi
