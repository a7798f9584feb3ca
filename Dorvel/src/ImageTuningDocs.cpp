// The camera's image tuning documents: ispMisc, brightLevel and userSet.
// A missing root is reported as DVL_ERR_MISSING here, and every make-up
// writes every element whatever its field holds.
#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The iris switch is stored as rows 3 and 4 of the irisMode table so that
// the make-up can write it from that table.
constexpr uint16_t kIrisOff = 3;
constexpr uint16_t kIrisOn = 4;

// No element is required, so a missing one never fails the read. The Iris group has to come last,
// because its absence ends the reading and later calls on f would do nothing.
void ReadIspMisc(FieldReader& f, _DVL_ISP_MISC& r) {
    f.Number("autoGainMin", r.autoGainMin, Need::Optional);
    f.Number("autoGainMax", r.autoGainMax, Need::Optional);
    f.Number("autoGainReference", r.autoGainReference, Need::Optional);
    // Without the group the three gains stay 0, not absent.
    if (FieldReader rgb = f.Group("rgbGainControl"); rgb.Present()) {
        // Inside a group that is present, a missing gain is stored as all ones, unlike the 0 left
        // when the whole group is missing.
        rgb.Number("redGainValue", r.redGainValue, Need::Optional);
        rgb.Number("greenGainValue", r.greenGainValue, Need::Optional);
        rgb.Number("blueGainValue", r.blueGainValue, Need::Optional);
    }
    FieldReader iris = f.Group("Iris");
    if (!iris.Present()) {
        // Reading on through the empty group would store absent values in the iris fields. Stop()
        // leaves the code at DVL_OK, so the read still succeeds.
        f.Stop();  // the reading ends here: the iris fields stay 0
        return;
    }
    // "on" stores 4 and a missing element 0xFFFF; any other text leaves the field as it was.
    iris.Choose("autoIrisModeOnOff", r.autoIrisModeOnOff, {{"off", kIrisOff}, {"on", kIrisOn}}, Need::Optional);
    // The values 0 and 1 are also row numbers, since WriteIspMisc looks this field up in
    // kIrisMode.
    iris.Choose("autoIrisModeSelector", r.autoIrisModeSelector, {{"manual", 0}, {"auto", 1}}, Need::Optional);
    iris.Number("irisTargetValue", r.irisTargetValue, Need::Optional);
    iris.Number("autoIrisSpeedControl", r.autoIrisSpeedControl, Need::Optional);
}

void WriteIspMisc(DocumentWriter& w, const _DVL_ISP_MISC& r) {
    w.Declaration().Open("ispMisc");
    w.Number("autoGainMin", r.autoGainMin);
    w.Number("autoGainMax", r.autoGainMax);
    w.Number("autoGainReference", r.autoGainReference);
    // The indent is set after the group's start and reset before its end, so it applies to the
    // gain elements alone. The Iris group repeats the pattern.
    w.Start("rgbGainControl").Indent(" ");
    w.Number("redGainValue", r.redGainValue);
    w.Number("greenGainValue", r.greenGainValue);
    w.Number("blueGainValue", r.blueGainValue);
    w.Indent("").End("rgbGainControl").Start("Iris").Indent(" ");
    // One table serves both fields: the switch uses rows 3 and 4, the selector rows 0 and 1.
    w.Word("autoIrisModeOnOff", r.autoIrisModeOnOff, kIrisMode);
    w.Word("autoIrisModeSelector", r.autoIrisModeSelector, kIrisMode);
    w.Number("irisTargetValue", r.irisTargetValue);
    w.Number("autoIrisSpeedControl", r.autoIrisSpeedControl);
    w.Indent("").End("Iris").End("ispMisc");
}

// The fields are independent: each is looked up by name, so neither the order of the calls nor the
// order in the document affects the result.
void ReadBrightLevel(FieldReader& f, _DVL_BRIGHT_LEVEL& r) {
    f.Number("horizontalStart", r.horizontalStart, Need::Optional);
    f.Number("horizontalWidth", r.horizontalWidth, Need::Optional);
    f.Number("verticalStart", r.verticalStart, Need::Optional);
    f.Number("verticalWidth", r.verticalWidth, Need::Optional);
    f.Number("value", r.value, Need::Optional);
}

// The element names have to stay the same as in ReadBrightLevel for a written document to read
// back into the same fields.
void WriteBrightLevel(DocumentWriter& w, const _DVL_BRIGHT_LEVEL& r) {
    w.Declaration().Open("brightLevel");
    w.Number("horizontalStart", r.horizontalStart);
    w.Number("horizontalWidth", r.horizontalWidth);
    w.Number("verticalStart", r.verticalStart);
    w.Number("verticalWidth", r.verticalWidth);
    w.Number("value", r.value);
    w.End("brightLevel");
}

void ReadUserSet(FieldReader& f, _DVL_USER_SET& r) {
    // Text leaves no terminator when the value fills the field, so code using these three fields
    // must limit itself to their width.
    f.Text("currentUserSetLoad", r.currentUserSetLoad, Need::Optional);
    f.Text("currentUserSetDefault", r.currentUserSetDefault, Need::Optional);
    f.Text("id", r.id, Need::Optional);
    // A missing command becomes 0xFFFF, but an unknown word leaves the field unchanged, which in a
    // zeroed record looks like the table's first row.
    f.Word("userSetCommand", r.userSetCommand, kUserSetCommand, Need::Optional);
}

void WriteUserSet(DocumentWriter& w, const _DVL_USER_SET& r) {
    w.Declaration().Open("userSet");
    w.Text("currentUserSetLoad", r.currentUserSetLoad);
    w.Text("currentUserSetDefault", r.currentUserSetDefault);
    w.Text("id", r.id);
    // Uses the table that ReadUserSet reads with, so an index stored there leads back to the same
    // word.
    w.Word("userSetCommand", r.userSetCommand, kUserSetCommand);
    w.End("userSet");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

// The unnamed integer argument is ignored; the text is passed on without a length.
int32_t DVL_ParseCustomIspMisc(const char* text, int32_t, _DVL_ISP_MISC* misc) {
    return ParseText(text, "ispMisc", misc, ReadIspMisc, DVL_ERR_MISSING);
}

// The record is taken by value, so the caller's copy is not touched by the make-up.
int32_t DVL_MakeUpCustomIspMisc(_DVL_ISP_MISC misc, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteIspMisc, misc, buffer, capacity, length);
}

int32_t DVL_ParseCustomBrightLevel(const char* text, int32_t, _DVL_BRIGHT_LEVEL* level) {
    return ParseText(text, "brightLevel", level, ReadBrightLevel, DVL_ERR_MISSING);
}

int32_t DVL_MakeUpCustomBrightLevel(_DVL_BRIGHT_LEVEL level, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteBrightLevel, level, buffer, capacity, length);
}

// The last argument is the code for a missing root; the elements below it are all optional and
// cannot cause that error.
int32_t DVL_ParseCustomUserSet(const char* text, int32_t, _DVL_USER_SET* userSet) {
    return ParseText(text, "userSet", userSet, ReadUserSet, DVL_ERR_MISSING);
}

int32_t DVL_MakeUpCustomUserSet(_DVL_USER_SET userSet, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteUserSet, userSet, buffer, capacity, length);
}
