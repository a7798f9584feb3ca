// SerialPort and its list, and the SerialCommand make-up.
#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Every element is required: a port is only usable when fully described.
void ReadSerialPort(FieldReader& f, _DVL_SERIAL_PORT& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    // Each word field uses the same table as WriteSerialPort, so a port that was read can be
    // written back with the same words. Baud rate and data bits are plain numbers and have no
    // table.
    f.Word("serialPortType", r.serialPortType, kSerialPortType, Need::Required);
    f.Word("duplexMode", r.duplexMode, kDuplexMode, Need::Required);
    f.Word("direction", r.direction, kDirection, Need::Required);
    f.Number("baudRate", r.baudRate, Need::Required);
    f.Number("dataBits", r.dataBits, Need::Required);
    f.Word("parityType", r.parityType, kParityType, Need::Required);
    f.Word("stopBits", r.stopBits, kStopBits, Need::Required);
}

void WriteSerialPort(DocumentWriter& w, const _DVL_SERIAL_PORT& r) {
    w.Declaration().Open("SerialPort");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Word("serialPortType", r.serialPortType, kSerialPortType);
    w.Word("duplexMode", r.duplexMode, kDuplexMode);
    w.Word("direction", r.direction, kDirection);
    w.Number("baudRate", r.baudRate);
    w.Number("dataBits", r.dataBits);
    w.Word("parityType", r.parityType, kParityType);
    w.Word("stopBits", r.stopBits, kStopBits);
    // Raw gets the closing tag as literal text, so it has to be kept equal to the name given to
    // Open by hand.
    w.Raw("</SerialPort>");
}

void WriteSerialCommand(DocumentWriter& w, const _DVL_SERIAL_COMMAND& r) {
    w.Declaration().Open("SerialCommand");
    // Only chainNo is optional; the command element is written in each case, in hexadecimal form.
    w.OptText("chainNo", r.chainNo);
    w.Hex("command", r.command, "");
    w.Raw("</SerialCommand>");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumSerialPorts(const char* text, uint32_t* count) {
    return CountList(text, "SerialPortList", "SerialPort", count);
}

// An index below 0 is taken as 0. The caller's id buffer is written only when DVL_OK is returned,
// though an id element without text also returns DVL_OK and leaves the buffer as it was.
int32_t DVL_GetIDSerialPorts(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "SerialPortList", "SerialPort", index, id, idSize);
}

// The index is ignored: the text must be a document with a single SerialPort as its root, not the
// SerialPortList that the count and id calls read.
int32_t DVL_ParseSerialPorts(const char* text, int32_t, _DVL_SERIAL_PORT* port) {
    return ParseText(text, "SerialPort", port, ReadSerialPort);
}

int32_t DVL_MakeUpSerialPorts(_DVL_SERIAL_PORT port, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteSerialPort, port, buffer, capacity, length);
}

int32_t DVL_MakeUpSerailPortsCmd(_DVL_SERIAL_COMMAND command, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteSerialCommand, command, buffer, capacity, length);
}
