// The camera's Trigger, TriggerGainShutterTable and StrobePort documents and
// their lists. Every failure of their readers and lists is DVL_ERR_MISSING,
// a missing root included; their elements are written at the margin.
#include <string_view>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The absent value of these documents' 32-bit numbers that carry one.
constexpr int32_t kAbsentShort = 0xFFFF;

// Reads and writes the trigger, gain and shutter table and strobe port documents, each through its
// own reader and writer. Absent numbers are not alike: some fields take 65535 from kAbsentShort,
// the others what Number uses by default, and the writers do not treat the two the same. Several
// switches and polarities are read through word lists given in place but written through shared
// tables, so the numbering has to agree on both sides. The count and id calls hand kCameraList to
// the list helpers.
void ReadCustomTrigger(FieldReader& f, _DVL_CUSTOM_TRIGGER& r) {
    f.Text("ipAddress", r.ipAddress, Need::Required);
    f.Number("portNo", r.portNo, Need::Required);
    f.Choose("triggerOnOff", r.triggerOnOff, {{"off", 0}, {"on", 1}}, Need::Required);
    // A missing delay is stored as 65535 in a 32-bit field, so the struct cannot tell it from a
    // delay that was sent as 65535.
    f.Number("triggerDelay", r.triggerDelay, Need::Optional, kAbsentShort);
    // Only the two levels, although the make-up's table has four words.
    f.Choose("triggerPolarity", r.triggerPolarity, {{"high", 0}, {"low", 1}}, Need::Optional);
    f.Word("triggerSource", r.triggerSource, kTriggerSource, Need::Optional);
    f.Number("triggerMode", r.triggerMode, Need::Optional);
    f.Number("triggerParameter", r.triggerParameter, Need::Optional);
    f.Number("triggerNoiseFilter", r.triggerNoiseFilter, Need::Optional);
    f.Word("capturedFileSaving", r.capturedFileSaving, kCapturedFileSaving, Need::Optional);
    f.Number("periodicInterval", r.periodicInterval, Need::Optional);
    f.Word("triggerImageFormat", r.triggerImageFormat, kTriggerImageFormat, Need::Optional);
    f.Word("triggerGainShutterTableOnOff", r.triggerGainShutterTableOnOff, kOnOff, Need::Optional);
}

// Address, port and the on/off switch are the reader's required fields and use the plain calls;
// the rest may be left out through the Opt calls.
void WriteCustomTrigger(DocumentWriter& w, const _DVL_CUSTOM_TRIGGER& r) {
    w.Declaration().Open("Trigger");
    w.Text("ipAddress", r.ipAddress);
    w.Number("portNo", r.portNo);
    w.Word("triggerOnOff", r.triggerOnOff, kOnOff);
    // Only all ones leaves the delay out; the reader's 65535 is written.
    w.OptNumber("triggerDelay", r.triggerDelay);
    // The table knows more words than the reader's "high" and "low", so a struct filled by a
    // caller can give a word that ReadCustomTrigger does not list. The numbers 0 and 1 have to
    // mean the same in both.
    w.OptWord("triggerPolarity", r.triggerPolarity, kTriggeringType);
    w.OptWord("triggerSource", r.triggerSource, kTriggerSource);
    w.OptNumber("triggerMode", r.triggerMode);
    w.OptNumber("triggerParameter", r.triggerParameter);
    w.OptNumber("triggerNoiseFilter", r.triggerNoiseFilter);
    w.OptWord("capturedFileSaving", r.capturedFileSaving, kCapturedFileSaving);
    w.OptNumber("periodicInterval", r.periodicInterval);
    w.OptWord("triggerImageFormat", r.triggerImageFormat, kTriggerImageFormat);
    w.OptWord("triggerGainShutterTableOnOff", r.triggerGainShutterTableOnOff, kOnOff);
    w.End("Trigger");
}

void ReadGainShutterTable(FieldReader& f, _DVL_TRIGGER_GAIN_SHUTTER_TABLE& r) {
    f.Text("id", r.id, Need::Optional);
    f.Number("increment", r.increment, Need::Optional);
    // Gain and shutter get 65535 when missing, whereas increment, just above, is read without a
    // value of its own for that case.
    f.Number("gain", r.gain, Need::Optional, kAbsentShort);
    f.Number("shutter", r.shutter, Need::Optional, kAbsentShort);
}

void WriteGainShutterTable(DocumentWriter& w, const _DVL_TRIGGER_GAIN_SHUTTER_TABLE& r) {
    w.Declaration().Open("TriggerGainShutterTable");
    // No Opt call is used in this writer, although the reader takes all four fields as optional. A
    // struct that came from a partial document should have its gaps filled before it is made up.
    w.Text("id", r.id);
    w.Number("increment", r.increment);
    w.Number("gain", r.gain);
    w.Number("shutter", r.shutter);
    w.Raw("</TriggerGainShutterTable>");
}

// strobeOnOff: "off" is 0 and any other text 1.
void StrobeSwitch(FieldReader& f, uint16_t& field) {
    // Done by hand because Choose maps listed words, and here one word stands against all others.
    // Group finds the element, and its text is then compared directly.
    const FieldReader element = f.Group("strobeOnOff");
    // Once the reading has ended the field is left as it was; without this check an element not
    // found could be stored as absent after the reader had stopped.
    if (!f.Active()) return;
    if (!element.Present()) {
        field = kAbsent16;
    } else if (const char* text = ElementText(element.Element())) {
        // The comparison is exact: "off" gives 0, while "on", "Off" and "0" all give 1. An element
        // that is present but whose text comes back null reaches neither assignment, and the field
        // keeps its earlier value.
        field = std::string_view(text) == "off" ? 0 : 1;
    }
}

void ReadStrobePort(FieldReader& f, _DVL_STROBE_PORT& r) {
    f.Text("id", r.id, Need::Optional);
    StrobeSwitch(f, r.strobeOnOff);
    // "high" is 0 and "low" is 1 here, but the writer takes its words from kDefaultState; a new
    // level needs the same number in both places.
    f.Choose("strobePolarity", r.strobePolarity, {{"high", 0}, {"low", 1}}, Need::Optional);
    f.Word("strobeMode", r.strobeMode, kStrobeMode, Need::Optional);
    f.Number("strobeDelayMin", r.strobeDelayMin, Need::Optional);
    f.Number("strobeDelayMax", r.strobeDelayMax, Need::Optional);
    f.Number("strobeDelay", r.strobeDelay, Need::Optional);
    f.Number("strobeDuration", r.strobeDuration, Need::Optional);
}

// Every field goes through a plain call, so nothing is left out on purpose: the caller has to fill
// the whole struct, even for a port that is switched off.
void WriteStrobePort(DocumentWriter& w, const _DVL_STROBE_PORT& r) {
    w.Declaration().Open("StrobePort");
    w.Text("id", r.id);
    w.Word("strobeOnOff", r.strobeOnOff, kOnOff);
    w.Word("strobePolarity", r.strobePolarity, kDefaultState);
    w.Word("strobeMode", r.strobeMode, kStrobeMode);
    w.Number("strobeDelayMin", r.strobeDelayMin);
    w.Number("strobeDelayMax", r.strobeDelayMax);
    w.Number("strobeDelay", r.strobeDelay);
    w.Number("strobeDuration", r.strobeDuration);
    w.Raw("</StrobePort>");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseCustomTrigger(const char* text, int32_t, _DVL_CUSTOM_TRIGGER* trigger) {
    return DVL_ParseCustomTriggerWhole(text, trigger, nullptr);
}

int32_t DVL_ParseCustomTriggerWhole(const char* text, _DVL_CUSTOM_TRIGGER* trigger, const _DVL_WHOLE_TEXTS* texts) {
    // The error for a missing root is given explicitly, and so differs from the DVL_ERR_ROOT that
    // the syslog and NTP server calls pass in this place.
    return ParseText(text, "Trigger", trigger, ReadCustomTrigger, DVL_ERR_MISSING, texts);
}

int32_t DVL_MakeUpCustomTrigger(_DVL_CUSTOM_TRIGGER trigger, char* buffer, uint32_t capacity, uint32_t* length) {
    return DVL_MakeUpCustomTriggerWhole(&trigger, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpCustomTriggerWhole(const _DVL_CUSTOM_TRIGGER* trigger, const _DVL_WHOLE_TEXTS* texts, char* buffer,
                                     uint32_t capacity, uint32_t* length) {
    // Here trigger is already a pointer, either the caller's or the address of the copy in
    // DVL_MakeUpCustomTrigger.
    return MakeUpToBuffer(WriteCustomTrigger, trigger, buffer, capacity, length, texts);
}

int32_t DVL_GetNumCustomTrigger(const char* text, uint32_t* count) {
    // A count or id call added for these documents must pass kCameraList as well; the syslog,
    // overlay and NTP lists go without it.
    return CountList(text, "TriggerList", "Trigger", count, kCameraList);
}

// The index is unsigned, unlike in the other files' id calls: a caller's -1 arrives as 4294967295.
int32_t DVL_GetIDCustomTrigger(const char* text, uint32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "TriggerList", "Trigger", index, id, idSize, kCameraList);
}

int32_t DVL_GetNumTriggerGainShutterTable(const char* text, uint32_t* count) {
    return CountList(text, "TriggerGainShutterTableList", "TriggerGainShutterTable", count, kCameraList);
}

int32_t DVL_GetIDTriggerGainShutterTable(const char* text, uint32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "TriggerGainShutterTableList", "TriggerGainShutterTable", index, id, idSize, kCameraList);
}

int32_t DVL_ParseTriggerGainShutterTable(const char* text, int32_t, _DVL_TRIGGER_GAIN_SHUTTER_TABLE* table) {
    // No texts are passed, so the error code can stand last; the same holds for the strobe port.
    return ParseText(text, "TriggerGainShutterTable", table, ReadGainShutterTable, DVL_ERR_MISSING);
}

int32_t DVL_MakeUpTriggerGainShutterTable(_DVL_TRIGGER_GAIN_SHUTTER_TABLE table, char* buffer, uint32_t capacity,
                                          uint32_t* length) {
    return MakeUpToBuffer(WriteGainShutterTable, table, buffer, capacity, length);
}

int32_t DVL_GetNumCustomStrobePorts(const char* text, uint32_t* count) {
    return CountList(text, "StrobePortList", "StrobePort", count, kCameraList);
}

int32_t DVL_GetIDCustomStrobePorts(const char* text, uint32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "StrobePortList", "StrobePort", index, id, idSize, kCameraList);
}

int32_t DVL_ParseCustomStrobePorts(const char* text, int32_t, _DVL_STROBE_PORT* port) {
    // The plural in the function's name does not reach the document: one call reads one StrobePort
    // root, and a StrobePortList goes through the count and id calls above.
    return ParseText(text, "StrobePort", port, ReadStrobePort, DVL_ERR_MISSING);
}

int32_t DVL_MakeUpCustomStrobePorts(_DVL_STROBE_PORT port, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteStrobePort, port, buffer, capacity, length);
}
