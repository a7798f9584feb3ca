// Image and stream settings: sensor-up, multichannel view, regions of
// interest, video output, image size, defog, I-frame intervals, gain
// control, pre/post recording and the strobe.
#include "CHttpApiInfo.h"

#include "CgiExchange.h"
#include "CgiReplies.h"

#include <cstddef>

using namespace varkel;
using cgi::Conv;
using cgi::Form;
using cgi::Need;
using cgi::Omit;
using cgi::WordEntry;
using cgi::WordTable;

namespace {

// The caller's number is an index and not the megapixel figure: 2 stands for "5M", and "2M" is 0.
// The same table serves reading and writing, so both directions keep the same numbers.
constexpr WordEntry kImageSizeWords[] = {{0, "2M"}, {1, "3M"}, {2, "5M"}};
const WordTable kImageSizes{kImageSizeWords, nullptr, std::nullopt, true};
constexpr WordEntry kDefogWords[] = {{0, "off"}, {1, "low"}, {2, "middle"}, {3, "high"}};
const WordTable kDefogLevels{kDefogWords, nullptr, std::nullopt, true};
// The same four words as for defog, with "manual" added as 4. The two tables are separate so that
// a defog level of 4 finds no word.
constexpr WordEntry kGainWords[] = {{0, "off"}, {1, "low"}, {2, "middle"}, {3, "high"}, {4, "manual"}};
const WordTable kGainLevels{kGainWords, nullptr, std::nullopt, true};
constexpr WordEntry kRecordTypeWords[] = {{0, "video"}, {1, "image"}};
const WordTable kRecordTypes{kRecordTypeWords, nullptr, std::nullopt, true};
constexpr WordEntry kViewWords[] = {{1, "ch1"}, {2, "ch2"}, {3, "ch3"}, {4, "ch4"}};
// Only 1 to 4 name a channel. Any other number takes the fallback word, so view 0 and view 9 both
// ask for "all".
const WordTable kViews{kViewWords, "all"};
constexpr WordEntry kNtscWord[] = {{0, "NTSC"}};
// Serves both directions. In writing, 0 gives "NTSC" and any other number "PAL"; in reading, "PAL"
// is not in the list and gets its number from the 1 given last.
const WordTable kVideoFormats{kNtscWord, "PAL", 1};
constexpr WordEntry kOffWord[] = {{0, "off"}};
// For writing only: 0 gives "off" and any other number gives "on". Reading has its own table,
// kOnIsOne, which turns "on" into 1 and another word into 0.
const WordTable kOnOffWrite{kOffWord, "on"};
constexpr WordEntry kOnWord[] = {{1, "on"}};
const WordTable kOnIsOne{kOnWord, nullptr, 0};

const cgi::Param kSensorUpParams[] = {{"enabled", Form::Word, &cgi::kFlagWords}, {"maxValue", Form::Number}};
const cgi::Key kSensorUpKeys[] = {{"enabled=", Conv::Word, Need::Required, &cgi::kFalseIsZero},
                                  {"maxValue=", Conv::Number}};
const cgi::Param kViewParams[] = {{"mode", Form::Word, &kViews}};
// The mode line is looked for but its value is not kept; GetMultiChannelCount gives it an empty
// Out in the second place.
const cgi::Key kChannelKeys[] = {{"channelCount=", Conv::Number}, {"mode=", Conv::Present}};
// SetStreamROI lists its arguments in this same order. Swapping two number rows here alone would
// still compile and would send, say, a width as a height.
const cgi::Param kRoiParams[] = {{"id", Form::Number},     {"enabled", Form::Word, &cgi::kFlagWords},
                                 {"startX", Form::Number}, {"startY", Form::Number},
                                 {"width", Form::Number},  {"height", Form::Number}};
const cgi::Param kVideoParams[] = {{"enabled", Form::Word, &cgi::kFlagWords},
                                   {"outputFormat", Form::Word, &kVideoFormats}};
const cgi::Key kVideoKeys[] = {{"enabled=", Conv::Word, Need::Required, &cgi::kFalseIsZero},
                               {"outputFormat=", Conv::Word, Need::Required, &kVideoFormats}};
const cgi::Param kImageSizeParams[] = {{"imageSize", Form::Word, &kImageSizes}};
const cgi::Key kImageSizeKeys[] = {{"imageSize=", Conv::Word, Need::Required, &kImageSizes, true}};
const cgi::Param kDefogParams[] = {{"type", Form::Word, &kDefogLevels}};
const cgi::Key kDefogKeys[] = {{"type=", Conv::Word, Need::Required, &kDefogLevels, true}};
const cgi::Param kGainParams[] = {{"type", Form::Word, &kGainLevels}};
const cgi::Key kGainKeys[] = {{"type=", Conv::Word, Need::Required, &kGainLevels, true}};
// Each interval is judged by itself against 1 to 300 and is left out when it lies outside. For 30,
// 0, 60 and 500 the request carries only iFrameInterval0 and iFrameInterval2.
const cgi::Param kIFrameParams[] = {
    {"iFrameInterval0", Form::Number, nullptr, Omit::OutsideRange, 1, 300},
    {"iFrameInterval1", Form::Number, nullptr, Omit::OutsideRange, 1, 300},
    {"iFrameInterval2", Form::Number, nullptr, Omit::OutsideRange, 1, 300},
    {"iFrameInterval3", Form::Number, nullptr, Omit::OutsideRange, 1, 300},
};
// One of the four lines is enough for success, so a camera that reports fewer intervals can still
// be read. A true result therefore does not prove that all four were given.
const cgi::Key kIFrameKeys[] = {
    {"iFrameInterval0=", Conv::Number, Need::AnyOf},
    {"iFrameInterval1=", Conv::Number, Need::AnyOf},
    {"iFrameInterval2=", Conv::Number, Need::AnyOf},
    {"iFrameInterval3=", Conv::Number, Need::AnyOf},
};
const cgi::Param kRecordParams[] = {{"record", Form::Word, &cgi::kFlagWords}, {"type", Form::Word, &kRecordTypes}};
// The two lines use different kinds of table: record becomes a flag through kTrueIsOne, while type
// is looked up in the same words that the setter sends.
const cgi::Key kRecordKeys[] = {{"record=", Conv::Word, Need::Required, &cgi::kTrueIsOne},
                                {"type=", Conv::Word, Need::Required, &kRecordTypes}};
const cgi::Param kNightParams[] = {{"nightOnlyOnOff", Form::Word, &kOnOffWrite}};
const cgi::Key kNightKeys[] = {{"nightOnlyOnOff=", Conv::Word, Need::Required, &kOnIsOne}};
const cgi::Param kStrengthParams[] = {{"strength", Form::Number}};
const cgi::Key kStrengthKeys[] = {{"strength=", Conv::Number}};

// The services come in pairs: reading and writing share page and name and differ in the verb. Only
// the writing one carries a parameter table.
constexpr cgi::Service kSensorUpGet{"custom", "sensupInfo", "gets"};
const cgi::Service kSensorUpSet{"custom", "sensupInfo", "sets", kSensorUpParams};
constexpr cgi::Service kSensorUpList{"custom", "sensupMaxList", "gets"};
constexpr cgi::Service kChannelsGet{"custom", "multichannels", "gets"};
const cgi::Service kChannelsSet{"custom", "multichannels", "sets", kViewParams};
// Has no parameter table, so SetMultiChannelSync sends it with an empty argument list.
constexpr cgi::Service kChannelsSync{"custom", "multichannelsSync", "exec"};
constexpr cgi::Service kRoiGet{"custom", "streamRoi", "gets"};
const cgi::Service kRoiSet{"custom", "streamRoi", "sets", kRoiParams};
constexpr cgi::Service kVideoGet{"custom", "videoOutput", "gets"};
const cgi::Service kVideoSet{"custom", "videoOutput", "sets", kVideoParams};
constexpr cgi::Service kImageSizeGet{"custom", "resChange", "gets"};
const cgi::Service kImageSizeSet{"custom", "resChange", "sets", kImageSizeParams};
constexpr cgi::Service kDefogGet{"custom", "deFog", "gets"};
const cgi::Service kDefogSet{"custom", "deFog", "sets", kDefogParams};
constexpr cgi::Service kIFrameGet{"custom", "Iframe", "gets"};
const cgi::Service kIFrameSet{"custom", "Iframe", "sets", kIFrameParams};
constexpr cgi::Service kGainGet{"custom", "agcCtrl", "gets"};
const cgi::Service kGainSet{"custom", "agcCtrl", "sets", kGainParams};
constexpr cgi::Service kRecordGet{"custom", "ppRecord", "gets"};
const cgi::Service kRecordSet{"custom", "ppRecord", "sets", kRecordParams};
constexpr cgi::Service kNightGet{"custom", "strobeNightOnly", "gets"};
const cgi::Service kNightSet{"custom", "strobeNightOnly", "sets", kNightParams};
constexpr cgi::Service kStrengthGet{"custom", "strobeStrength", "gets"};
const cgi::Service kStrengthSet{"custom", "strobeStrength", "sets", kStrengthParams};

} // namespace

// The outputs stand in the order of kSensorUpKeys. The flag goes to a single byte here, where the
// other getters of this group use an int32_t.
bool CHttpApiInfo::GetSensorUpInfo(uint8_t* enabled, int32_t* maximum)
{
    const cgi::Out outs[] = {enabled, maximum};
    return cgi::Read(*client_, kSensorUpGet, kSensorUpKeys, outs).ok;
}

bool CHttpApiInfo::SetSensorUpInfo(bool enabled, int32_t maximum)
{
    // The bool is turned into 1 or 0 because the flag words are chosen by number.
    const cgi::Arg args[] = {enabled ? 1 : 0, maximum};
    return cgi::Send(*client_, kSensorUpSet, args);
}

// Gives the values in rising order without repeats. If the reply holds 8, 2, 8 and 4 and the
// capacity is 2, the caller gets 2 and 4 and a count of 2.
bool CHttpApiInfo::GetSensorUpMaxList(int32_t* count, int32_t* values, size_t capacity)
{
    std::string reply;
    if (!cgi::Query(*client_, kSensorUpList, reply))
        return false;
    // The set does the sorting and drops the duplicates. A reply with no value counts as a
    // failure, and count and values are then left untouched.
    const std::set<int32_t> found = cgi::SensorUpValues(reply);
    if (found.empty())
        return false;
    size_t written = 0;
    // written advances even when values is null, so a caller can ask for the number alone. The
    // capacity still limits it: with null values and a capacity of 3, five found values give a
    // count of 3.
    for (auto it = found.begin(); it != found.end() && written < capacity; ++it, ++written)
        if (values != nullptr)
            values[written] = *it;
    // Reports the number after the capacity limit, so a count equal to the capacity may mean that
    // more values were found.
    if (count != nullptr)
        *count = static_cast<int32_t>(written);
    return true;
}

VARKEL_RESULT CHttpApiInfo::GetMultiChannelCount(int32_t* count)
{
    // Its own code: every failure, no answer included, is "not supported".
    const cgi::Out outs[] = {count, {}};
    return cgi::Read(*client_, kChannelsGet, kChannelKeys, outs).ok ? VARKEL_SUCCESS : VARKEL_NOT_SUPPORTED;
}

// Views 1 to 4 select "ch1" to "ch4"; every other number selects "all", so a wrong number is not
// refused here.
bool CHttpApiInfo::SetMultiChannelView(int32_t view)
{
    const cgi::Arg args[] = {view};
    return cgi::Send(*client_, kChannelsSet, args);
}

bool CHttpApiInfo::SetMultiChannelSync()
{
    return cgi::Send(*client_, kChannelsSync, {});
}

// Reads into a zeroed working copy and hands it over only at the end. A failed request or an
// unreadable reply leaves the caller's list as it was.
bool CHttpApiInfo::GetStreamROI(ST_VARKEL_STREAM_ROI_LIST_INFO* list)
{
    if (list == nullptr)
        return false;
    std::string reply;
    if (!cgi::Query(*client_, kRoiGet, reply))
        return false;
    // Entry i is region i, so a read entry can be written back as it is.
    ST_VARKEL_STREAM_ROI_LIST_INFO working{};
    // The numbers are set before the reply is read, so regions 0 to 2 carry their id even if the
    // reply does not mention them.
    for (int32_t i = 0; i < 3; ++i)
        working.roi[i].id = i;
    if (!cgi::ReadStreamROI(reply, &working))
        return false;
    *list = working;
    return true;
}

// The id selects the region, and the entry goes out whole: a caller who wants to change one value
// should start from an entry read with GetStreamROI.
bool CHttpApiInfo::SetStreamROI(const ST_VARKEL_STREAM_ROI_INFO& roi)
{
    const cgi::Arg args[] = {roi.id, roi.enabled, roi.startX, roi.startY, roi.width, roi.height};
    return cgi::Send(*client_, kRoiSet, args);
}

// pal is 0 for "NTSC" and 1 for "PAL", the same numbers that SetVideoOutput takes.
bool CHttpApiInfo::GetVideoOutput(int32_t* enabled, int32_t* pal)
{
    const cgi::Out outs[] = {enabled, pal};
    return cgi::Read(*client_, kVideoGet, kVideoKeys, outs).ok;
}

bool CHttpApiInfo::SetVideoOutput(int32_t enabled, int32_t pal)
{
    const cgi::Arg args[] = {enabled, pal};
    return cgi::Send(*client_, kVideoSet, args);
}

bool CHttpApiInfo::GetResolutionChange(int32_t* size)
{
    const cgi::Out outs[] = {size};
    // The null check stands first, so the && stops before any request is sent. The same pattern
    // guards the other getters with a single number.
    return size != nullptr && cgi::Read(*client_, kImageSizeGet, kImageSizeKeys, outs).ok;
}

// size is the index from kImageSizeWords: 0 asks for "2M", 1 for "3M" and 2 for "5M".
bool CHttpApiInfo::SetResolutionChange(int32_t size)
{
    const cgi::Arg args[] = {size};
    return cgi::Send(*client_, kImageSizeSet, args);
}

// level runs from 0 for "off" to 3 for "high", as in SetDefog, so a level that was read can be
// sent back unchanged.
bool CHttpApiInfo::GetDefog(int32_t* level)
{
    const cgi::Out outs[] = {level};
    return level != nullptr && cgi::Read(*client_, kDefogGet, kDefogKeys, outs).ok;
}

bool CHttpApiInfo::SetDefog(int32_t level)
{
    const cgi::Arg args[] = {level};
    return cgi::Send(*client_, kDefogSet, args);
}

bool CHttpApiInfo::GetIFrameItv(int32_t* i0, int32_t* i1, int32_t* i2, int32_t* i3)
{
    const cgi::Out outs[] = {i0, i1, i2, i3};
    return cgi::Read(*client_, kIFrameGet, kIFrameKeys, outs).ok;
}

// Passing 0 for an interval leaves it out of the request, which lets a caller change one stream's
// interval without knowing the others.
bool CHttpApiInfo::SetIFrameItv(int32_t i0, int32_t i1, int32_t i2, int32_t i3)
{
    const cgi::Arg args[] = {i0, i1, i2, i3};
    return cgi::Send(*client_, kIFrameSet, args);
}

// level is 0 to 3 for "off" to "high", and 4 for "manual".
bool CHttpApiInfo::GetAutoGainCtrl(int32_t* level)
{
    const cgi::Out outs[] = {level};
    return level != nullptr && cgi::Read(*client_, kGainGet, kGainKeys, outs).ok;
}

bool CHttpApiInfo::SetAutoGainCtrl(int32_t level)
{
    const cgi::Arg args[] = {level};
    return cgi::Send(*client_, kGainSet, args);
}

bool CHttpApiInfo::GetPrePostRecord(int32_t* record, int32_t* type)
{
    const cgi::Out outs[] = {record, type};
    return cgi::Read(*client_, kRecordGet, kRecordKeys, outs).ok;
}

// record is a flag, while type must be one of the listed numbers: 0 sends "video" and 1 sends
// "image".
bool CHttpApiInfo::SetPrePostRecord(int32_t record, int32_t type)
{
    const cgi::Arg args[] = {record, type};
    return cgi::Send(*client_, kRecordSet, args);
}

bool CHttpApiInfo::GetStrobeNightOnly(int32_t* on)
{
    const cgi::Out outs[] = {on};
    return on != nullptr && cgi::Read(*client_, kNightGet, kNightKeys, outs).ok;
}

// Any number but 0 is sent as "on", while GetStrobeNightOnly gives exactly 1 for "on". A value of
// 5 therefore reads back as 1.
bool CHttpApiInfo::SetStrobeNightOnly(int32_t on)
{
    const cgi::Arg args[] = {on};
    return cgi::Send(*client_, kNightSet, args);
}

bool CHttpApiInfo::GetStrobeStrength(int32_t* strength)
{
    const cgi::Out outs[] = {strength};
    return strength != nullptr && cgi::Read(*client_, kStrengthGet, kStrengthKeys, outs).ok;
}

// The strength goes out as the number given; no range is applied on this side.
bool CHttpApiInfo::SetStrobeStrength(int32_t strength)
{
    const cgi::Arg args[] = {strength};
    return cgi::Send(*client_, kStrengthSet, args);
}
