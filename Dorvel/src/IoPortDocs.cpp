// IOInputPort and IOOutputPort (alone and in their lists), IOPortStatus and
// the IOPortData command. No element is required.
#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// A missing triggeringType is stored as 0xFFFF, while an unknown word leaves the field unchanged.
void ReadInputPort(FieldReader& f, _DVL_IO_INPUT_PORT& r) {
    f.Text("id", r.id, Need::Optional);
    f.Word("triggeringType", r.triggeringType, kTriggeringType, Need::Optional);
}

// The power-on state knows "pulse" only as an output state.
void ReadOutputPort(FieldReader& f, _DVL_IO_OUTPUT_PORT& r) {
    f.Text("id", r.id, Need::Optional);
    // A missing group yields a reader over null, and its optional fields then read as absent:
    // defaultState and outputState become 0xFFFF and pulseDuration all ones.
    FieldReader powerOn = f.Group("PowerOnState");
    // The values have to agree with the rows of kDefaultState, because WriteOutputPort writes this
    // field from that table.
    powerOn.Choose("defaultState", r.defaultState, {{"high", 0}, {"low", 1}}, Need::Optional);
    powerOn.Word("outputState", r.outputState, kDefaultState, Need::Optional);
    powerOn.Number("pulseDuration", r.pulseDuration, Need::Optional);
    FieldReader manual = f.Group("ManualControl");
    // Without ManualControl this stores 0xFFFF, the value by which WriteOutputPort recognizes that
    // the group is to be left out.
    manual.Choose("actionMapping", r.actionMapping, {{"high", 0}, {"low", 1}}, Need::Optional);
}

void ReadPortStatus(FieldReader& f, _DVL_IO_PORT_STATUS& r) {
    f.Text("ioPortID", r.ioPortID, Need::Optional);
    // An unknown type leaves the field unchanged, so in a zeroed record it cannot be told from
    // "input"; a missing one gives 0xFFFF.
    f.Choose("ioPortType", r.ioPortType, {{"input", 0}, {"output", 1}}, Need::Optional);
    f.Word("ioState", r.ioState, kEventState, Need::Optional);
}

// The port documents end without a line feed after the root.
void WriteInputPort(DocumentWriter& w, const _DVL_IO_INPUT_PORT& r) {
    w.Declaration().Open("IOInputPort");
    w.Text("id", r.id);
    w.Word("triggeringType", r.triggeringType, kTriggeringType);
    // The closing tag is written by hand in place of End, so its name must be kept equal to the
    // one given to Open.
    w.Raw("</IOInputPort>");
}

void WriteOutputPort(DocumentWriter& w, const _DVL_IO_OUTPUT_PORT& r) {
    w.Declaration().Open("IOOutputPort");
    w.Text("id", r.id);
    w.Start("PowerOnState");
    w.Word("defaultState", r.defaultState, kDefaultState);
    w.Word("outputState", r.outputState, kDefaultState);
    w.OptNumber("pulseDuration", r.pulseDuration);
    w.End("PowerOnState");
    // Only the absent value drops the group; 0 is a real mapping ("high") and is written. Reading
    // the result back gives 0xFFFF again.
    if (r.actionMapping != kAbsent16) {
        w.Start("ManualControl");
        w.Word("actionMapping", r.actionMapping, kDefaultState);
        w.End("ManualControl");
    }
    w.Raw("</IOOutputPort>");
}

// Ends its root with End, unlike the two port documents above.
void WritePortData(DocumentWriter& w, const _DVL_IO_PORT_DATA& r) {
    w.Declaration().Open("IOPortData");
    w.Word("outputState", r.outputState, kDefaultState);
    w.OptNumber("pulseDuration", r.pulseDuration);
    w.End("IOPortData");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumIOInputPorts(const char* text, uint32_t* count) {
    return CountList(text, "IOInputPortList", "IOInputPort", count);
}

// Names the same list and item elements as DVL_GetNumIOInputPorts, so the count and the lookup
// refer to the same ports.
int32_t DVL_GetIDIOInputPorts(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "IOInputPortList", "IOInputPort", index, id, idSize);
}

// The root expected here is a single IOInputPort, not the list. No code for a missing root is
// given, so ParseText's own default applies.
int32_t DVL_ParseIOInputPorts(const char* text, int32_t, _DVL_IO_INPUT_PORT* port) {
    return ParseText(text, "IOInputPort", port, ReadInputPort);
}

int32_t DVL_MakeUpIOInputPorts(_DVL_IO_INPUT_PORT port, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteInputPort, port, buffer, capacity, length);
}

int32_t DVL_GetNumIOOutputPorts(const char* text, uint32_t* count) {
    return CountList(text, "IOOutputPortList", "IOOutputPort", count);
}

// The list and item names must stay in step with DVL_GetNumIOOutputPorts.
int32_t DVL_GetIDIOOutputPorts(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "IOOutputPortList", "IOOutputPort", index, id, idSize);
}

// Fields without an element come back as absent values, not as an error, so callers need to check
// for them.
int32_t DVL_ParseIOOutputPorts(const char* text, int32_t, _DVL_IO_OUTPUT_PORT* port) {
    return ParseText(text, "IOOutputPort", port, ReadOutputPort);
}

int32_t DVL_MakeUpIOOutputPorts(_DVL_IO_OUTPUT_PORT port, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteOutputPort, port, buffer, capacity, length);
}

// This record is only written here; it shares the kDefaultState words with the output port
// document.
int32_t DVL_MakeUpIOPortData(_DVL_IO_PORT_DATA data, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WritePortData, data, buffer, capacity, length);
}

// The root element is IOPortStatus, which differs from the name of the function.
int32_t DVL_ParseIOStatus(const char* text, int32_t, _DVL_IO_PORT_STATUS* status) {
    return ParseText(text, "IOPortStatus", status, ReadPortStatus);
}
