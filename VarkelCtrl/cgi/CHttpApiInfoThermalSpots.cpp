// Thermal spots and the temperatures the camera displays.
#include "CHttpApiInfo.h"

#include "CgiExchange.h"
#include "CgiReplies.h"

#include <cstddef>

using namespace varkel;
using cgi::Conv;
using cgi::Form;
using cgi::Need;

namespace {

using SpotList = ST_VARKEL_THERMAL_SPOT_LIST_INFO;
using Spot = ST_VARKEL_THERMAL_SPOT_INFO;

const cgi::Param kSpotParams[] = {
    {"id", Form::Number}, {"enabled", Form::Word, &cgi::kFlagWords}, {"posX", Form::Number}, {"posY", Form::Number}};

// Eight whole-picture values, then "spot<i>_temp_value=" for spots 0 to 9;
// none is required, but the reading needs one of them.
const cgi::Key kShowKeys[] = {
    {"min_temp_pt_x=", Conv::Number, Need::AnyOf},  {"min_temp_pt_y=", Conv::Number, Need::AnyOf},
    {"max_temp_pt_x=", Conv::Number, Need::AnyOf},  {"max_temp_pt_y=", Conv::Number, Need::AnyOf},
    {"center_temp_value=", Conv::Real, Need::AnyOf}, {"min_temp_value=", Conv::Real, Need::AnyOf},
    {"max_temp_value=", Conv::Real, Need::AnyOf},    {"avr_temp_value=", Conv::Real, Need::AnyOf},
    {"spot0_temp_value=", Conv::RealOrNA, Need::AnyOf}, {"spot1_temp_value=", Conv::RealOrNA, Need::AnyOf},
    {"spot2_temp_value=", Conv::RealOrNA, Need::AnyOf}, {"spot3_temp_value=", Conv::RealOrNA, Need::AnyOf},
    {"spot4_temp_value=", Conv::RealOrNA, Need::AnyOf}, {"spot5_temp_value=", Conv::RealOrNA, Need::AnyOf},
    {"spot6_temp_value=", Conv::RealOrNA, Need::AnyOf}, {"spot7_temp_value=", Conv::RealOrNA, Need::AnyOf},
    {"spot8_temp_value=", Conv::RealOrNA, Need::AnyOf}, {"spot9_temp_value=", Conv::RealOrNA, Need::AnyOf},
};
// Place of "spot0_temp_value=" in kShowKeys, and so the first output for a spot. A whole-picture
// key added above must raise it.
constexpr size_t kWholePictureKeys = 8;

constexpr cgi::Service kSpotGet{"thermal", "spotInfo", "gets"};
const cgi::Service kSpotSet{"thermal", "spotInfo", "sets", kSpotParams};
constexpr cgi::Service kShowGet{"thermal", "showInfo", "gets"};

} // namespace

// Makes two requests into the same list: first the spots' settings, then the displayed
// temperatures. If the first request gets no answer, the second is not made.
bool CHttpApiInfo::GetThermalSpotInfo(ST_VARKEL_THERMAL_SPOT_LIST_INFO* list)
{
    if (list == nullptr)
        return false;
    std::string reply;
    if (!cgi::Query(*client_, kSpotGet, reply))
        return false;
    // The spot list has no count: "total=" only says the reply was one.
    auto* bytes = reinterpret_cast<unsigned char*>(list);
    const bool sawTotal = cgi::ReadList(reply, cgi::kThermalSpotLines, bytes + offsetof(SpotList, spots), nullptr);
    // Kept in its own variable so that the second request is made even when the first reply was
    // good; inside the || below it would be skipped.
    const bool shown = GetThermalShowInfo(list);
    // One good half is enough, so true does not say which of the two parts of the list was filled.
    return sawTotal || shown;
}

// Can be called alone to refresh the temperatures. It fills the whole-picture values and each
// spot's temperature and leaves the spots' position and enable fields alone.
bool CHttpApiInfo::GetThermalShowInfo(ST_VARKEL_THERMAL_SPOT_LIST_INFO* list)
{
    if (list == nullptr)
        return false;
    auto* bytes = reinterpret_cast<unsigned char*>(list);
    // Sized from the key table, since keys and outputs pair by position. The first eight are set
    // here and the loop below sets the rest.
    cgi::Out outs[std::size(kShowKeys)] = {
        cgi::Out::PackedI32(bytes + offsetof(SpotList, minTempX)),
        cgi::Out::PackedI32(bytes + offsetof(SpotList, minTempY)),
        cgi::Out::PackedI32(bytes + offsetof(SpotList, maxTempX)),
        cgi::Out::PackedI32(bytes + offsetof(SpotList, maxTempY)),
        cgi::Out::PackedF32(bytes + offsetof(SpotList, centerTemp)),
        cgi::Out::PackedF32(bytes + offsetof(SpotList, minTemp)),
        cgi::Out::PackedF32(bytes + offsetof(SpotList, maxTemp)),
        cgi::Out::PackedF32(bytes + offsetof(SpotList, avgTemp)),
    };
    // Spot 3, for example, goes to outs[11], the place of "spot3_temp_value=", and points at the
    // temperature in spots[3].
    for (size_t i = 0; i < 10; ++i)
        outs[kWholePictureKeys + i] =
            cgi::Out::PackedF32(bytes + offsetof(SpotList, spots) + i * sizeof(Spot) + offsetof(Spot, temperature));
    return cgi::Read(*client_, kShowGet, kShowKeys, outs).ok;
}

// Only number, switch and position are sent. The temperature in the record is a reading and is
// ignored here.
bool CHttpApiInfo::SetThermalSpot(const ST_VARKEL_THERMAL_SPOT_INFO& spot)
{
    const cgi::Arg args[] = {spot.id, spot.enabled, spot.posX, spot.posY};
    return cgi::Send(*client_, kSpotSet, args);
}
