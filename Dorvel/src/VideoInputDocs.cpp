// VideoInputChannel and its list, and the lens documents FocusData, IrisData
// and LensStatus.
#include <string_view>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The buffer form writes its declaration without the blank before "?>";
// the file form writes the usual one.
constexpr std::string_view kTightDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// The buffer and the file parse share this reader, so a field added here reaches both. The id and
// inputPort are the required fields; the others may be missing from the document.
void ReadVideoInputChannel(FieldReader& f, _DVL_VIDEO_INPUT_CHANNEL& r) {
    f.Text("id", r.id, Need::Required);
    // The record holds the word's row in the table, so "60hz" is stored as 1. Reordering a table
    // would change the meaning of records that callers already hold.
    f.Word("powerLineFrequencyMode", r.powerLineFrequencyMode, kPowerLineFrequencyMode, Need::Optional);
    f.Text("inputPort", r.inputPort, Need::Required);
    f.Word("whiteBalanceMode", r.whiteBalanceMode, kWhiteBalanceMode, Need::Optional);
    f.Number("whiteBalanceLevel", r.whiteBalanceLevel, Need::Optional);
    f.Word("exposureMode", r.exposureMode, kExposureMode, Need::Optional);
    // The target and its two bounds sit inside the Exposure element, while exposureMode is its
    // sibling. That is why the mode is read through f and these three through the group's own
    // reader.
    FieldReader exposure = f.Group("Exposure");
    exposure.Number("exposureTarget", r.exposureTarget, Need::Optional);
    exposure.Number("exposureAutoMin", r.exposureAutoMin, Need::Optional);
    exposure.Number("exposureAutoMax", r.exposureAutoMax, Need::Optional);
    f.Number("gainLevel", r.gainLevel, Need::Optional);
    f.Number("brightnessLevel", r.brightnessLevel, Need::Optional);
    f.Number("contrastLevel", r.contrastLevel, Need::Optional);
    f.Number("sharpnessLevel", r.sharpnessLevel, Need::Optional);
    f.Number("saturationLevel", r.saturationLevel, Need::Optional);
    f.Number("hueLevel", r.hueLevel, Need::Optional);
    f.Boolean("gammaCorrectionEnabled", r.gammaCorrectionEnabled, Need::Optional);
    f.Number("gammaCorrectionLevel", r.gammaCorrectionLevel, Need::Optional);
    // Only the first lens counts. A lens knows the first three iris modes.
    FieldReader lens = f.Group("LensList").Group("Lens");
    // These numbers must agree with the first rows of kIrisMode, because the writer turns the
    // index back into a word through that table. For example "override" is stored as 2, and row 2
    // is "override" again.
    lens.Choose("irisMode", r.irisMode, {{"manual", 0}, {"auto", 1}, {"override", 2}}, Need::Optional);
    lens.Word("focusMode", r.focusMode, kFocusMode, Need::Optional);
    FieldReader filter = f.Group("DayNightFilter");
    // This field decides later whether WriteVideoInputChannel writes a DayNightFilter block at
    // all. A document with a schedule but no filter type therefore loses the schedule when it is
    // made up again.
    filter.Word("dayNightFilterType", r.dayNightFilterType, kDayNightFilterType, Need::Optional);
    filter.Boolean("switchScheduleEnabled", r.switchScheduleEnabled, Need::Optional);
    filter.Text("beginTime", r.beginTime, Need::Optional);
    filter.Text("endTime", r.endTime, Need::Optional);
}

// One body serves both output forms, which differ in the declaration passed in. Keeping the
// elements here stops the buffer and the file form from drifting apart.
void WriteVideoInputChannel(DocumentWriter& w, const _DVL_VIDEO_INPUT_CHANNEL& r, std::string_view declaration) {
    w.Raw(declaration).Open("VideoInputChannel");
    w.Text("id", r.id);
    w.Text("inputPort", r.inputPort);
    // The Opt calls leave out an element whose field is marked absent, so a setting the document
    // did not carry is not sent back with a made-up value.
    w.OptWord("powerLineFrequencyMode", r.powerLineFrequencyMode, kPowerLineFrequencyMode);
    w.OptWord("whiteBalanceMode", r.whiteBalanceMode, kWhiteBalanceMode);
    w.OptNumber("whiteBalanceLevel", r.whiteBalanceLevel);
    w.OptWord("exposureMode", r.exposureMode, kExposureMode);
    // The target carries the block; the bounds go with it as they are.
    if (r.exposureTarget != AllOnes<int32_t>()) {
        w.Start("Exposure");
        w.Number("exposureTarget", r.exposureTarget);
        w.Number("exposureAutoMin", r.exposureAutoMin);
        w.Number("exposureAutoMax", r.exposureAutoMax);
        w.End("Exposure");
    }
    w.OptNumber("gainLevel", r.gainLevel);
    w.OptNumber("brightnessLevel", r.brightnessLevel);
    w.OptNumber("contrastLevel", r.contrastLevel);
    w.OptNumber("sharpnessLevel", r.sharpnessLevel);
    w.OptNumber("saturationLevel", r.saturationLevel);
    w.OptNumber("hueLevel", r.hueLevel);
    w.OptBoolean("gammaCorrectionEnabled", r.gammaCorrectionEnabled);
    w.OptNumber("gammaCorrectionLevel", r.gammaCorrectionLevel);
    // Either mode is enough to open the lens block, and the Opt calls inside drop the one that is
    // absent. With focusMode 1 and no irisMode, the lens carries a focusMode of "auto" and no
    // irisMode.
    if (r.irisMode != kAbsent16 || r.focusMode != kAbsent16) {
        w.Start("LensList").Start("Lens");
        // This name is a constant with no field in the record, and ReadVideoInputChannel does not
        // read it. A module name in a parsed document is therefore replaced by this one when the
        // channel is made up again.
        w.Element("lensModuleName", "quenta");
        w.OptWord("irisMode", r.irisMode, kIrisMode);
        w.OptWord("focusMode", r.focusMode, kFocusMode);
        w.End("Lens").End("LensList");
    }
    // The filter type carries the block, schedule and times included.
    if (r.dayNightFilterType != kAbsent16) {
        w.Start("DayNightFilter");
        // Word will do here instead of OptWord, since the enclosing test has already ruled out the
        // absent mark.
        w.Word("dayNightFilterType", r.dayNightFilterType, kDayNightFilterType);
        w.OptBoolean("switchScheduleEnabled", r.switchScheduleEnabled);
        w.OptText("beginTime", r.beginTime);
        w.OptText("endTime", r.endTime);
        w.End("DayNightFilter");
    }
    w.Raw("</VideoInputChannel>");
}

// MakeUpToBuffer calls its writer with a DocumentWriter and a record, with no room for a
// declaration. This function and the next one each fix that third argument for their form.
void WriteVideoInputChannelToBuffer(DocumentWriter& w, const _DVL_VIDEO_INPUT_CHANNEL& r) {
    WriteVideoInputChannel(w, r, kTightDeclaration);
}

void WriteVideoInputChannelToFile(DocumentWriter& w, const _DVL_VIDEO_INPUT_CHANNEL& r) {
    WriteVideoInputChannel(w, r, kDeclaration);
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumVideoInputChannels(const char* text, uint32_t* count) {
    // The list and item names must stay the same as in DVL_GetIDVideoInputChannels, or the count
    // would not describe the items that the index picks from.
    return CountList(text, "VideoInputChannelList", "VideoInputChannel", count);
}

int32_t DVL_GetIDVideoInputChannels(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "VideoInputChannelList", "VideoInputChannel", index, id, idSize);
}

// The second argument has no name and no effect on the result.
int32_t DVL_ParseVideoInputChannelWithBuffer(const char* text, int32_t, _DVL_VIDEO_INPUT_CHANNEL* channel) {
    return ParseText(text, "VideoInputChannel", channel, ReadVideoInputChannel);
}

int32_t DVL_ParseVideoInputChannelWithFile(const char* path, _DVL_VIDEO_INPUT_CHANNEL* channel) {
    // The root name and the reader are those of the buffer form, so the same document fills the
    // record alike from either source.
    return ParseFile(path, "VideoInputChannel", channel, ReadVideoInputChannel);
}

int32_t DVL_MakeUpVideoInputChannelToBuffer(_DVL_VIDEO_INPUT_CHANNEL channel, char* buffer, uint32_t capacity,
                                            uint32_t* length) {
    // The channel arrives by value, so the writer works from a copy and the caller's record stays
    // as it is.
    return MakeUpToBuffer(WriteVideoInputChannelToBuffer, channel, buffer, capacity, length);
}

int32_t DVL_MakeUpVideoInputChannelToFile(_DVL_VIDEO_INPUT_CHANNEL channel, const char* path) {
    return MakeUpToFile(WriteVideoInputChannelToFile, channel, path, DVL_ERR_MISSING);
}

// A single number needs no record, so the writer is a lambda that captures the focus by value.
int32_t DVL_MakeUpVideoInputFocus(int32_t focus, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpWith(buffer, capacity, length, [focus](DocumentWriter& w) {
        w.Declaration().Open("FocusData").Indent(" ");
        w.Number("focus", focus);
        // The indentation stays in force until it is changed, so it is cleared first to bring the
        // closing tag back to the margin.
        w.Indent("").End("FocusData");
    });
}

int32_t DVL_MakeUpVideoInputIris(int32_t iris, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpWith(buffer, capacity, length, [iris](DocumentWriter& w) {
        w.Declaration().Open("IrisData");
        w.Number("iris", iris);
        w.Raw("</IrisData>");
    });
}

int32_t DVL_ParseVideoInputLens(const char* text, int32_t* focus, int32_t* iris) {
    // Both pointers are checked before parsing because the reader below binds them as references.
    // Neither output has been touched when this error is returned.
    if (focus == nullptr || iris == nullptr) return DVL_ERR_ARGUMENT;
    // Written in place as read: a missing iris leaves the focus written.
    return ParseInPlace(text, "LensStatus", [focus, iris](FieldReader& f) {
        // The group is required as well as its two numbers, so a LensStatus without an Absolute
        // block is an error rather than a success that leaves the outputs unset.
        FieldReader absolute = f.Group("Absolute", Need::Required);
        // The order of these two reads decides what a failed call leaves behind: with
        // absoluteFocus 120 and no absoluteIris, *focus is already 120 when the error comes back.
        absolute.Number("absoluteFocus", *focus, Need::Required);
        absolute.Number("absoluteIris", *iris, Need::Required);
    });
}
