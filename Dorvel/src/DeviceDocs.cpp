// ResponseStatus, DeviceInfo and DeviceStatus.
#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Reads the ResponseStatus, DeviceInfo and DeviceStatus documents into caller records and writes
// DeviceInfo back out. Each exported call pairs a root element name or a writer with a shared
// helper that handles the text, buffer or file, while the functions here only list the fields. The
// plain buffer calls for DeviceInfo go through the Whole calls with null texts, and the file calls
// go straight to their helpers. DeviceStatus is a few plain fields plus sensor lists, each read by
// SensorList with a small reader for its entry type.
void ReadResponseStatus(FieldReader& f, _DVL_RESPONSE_STATUS& r) {
    f.Text("requestURL", r.requestURL, Need::Optional);
    f.Number("statusCode", r.statusCode, Need::Optional);
    f.Text("statusString", r.statusString, Need::Optional);
}

// Six fields are required: deviceName, deviceID, model, serialNumber, macAddress and
// firmwareVersion. WriteDeviceInfo makes the same split, using Text for these six and OptText for
// the others, so a field that changes group here has to change there too.
void ReadDeviceInfo(FieldReader& f, _DVL_DEVICE_INFO& r) {
    f.Text("deviceName", r.deviceName, Need::Required);
    f.Text("deviceID", r.deviceID, Need::Required);
    f.Text("deviceDescription", r.deviceDescription, Need::Optional);
    f.Text("deviceLocation", r.deviceLocation, Need::Optional);
    f.Text("systemContact", r.systemContact, Need::Optional);
    f.Text("model", r.model, Need::Required);
    f.Text("serialNumber", r.serialNumber, Need::Required);
    f.Text("macAddress", r.macAddress, Need::Required);
    f.Text("firmwareVersion", r.firmwareVersion, Need::Required);
    f.Text("firmwareReleasedDate", r.firmwareReleasedDate, Need::Optional);
    f.Text("logicVersion", r.logicVersion, Need::Optional);
    f.Text("logicReleasedDate", r.logicReleasedDate, Need::Optional);
    f.Text("bootVersion", r.bootVersion, Need::Optional);
    f.Text("bootReleasedDate", r.bootReleasedDate, Need::Optional);
    f.Text("rescueVersion", r.rescueVersion, Need::Optional);
    f.Text("rescueReleasedDate", r.rescueReleasedDate, Need::Optional);
    f.Text("hardwareVersion", r.hardwareVersion, Need::Optional);
    f.Text("systemObjectID", r.systemObjectID, Need::Optional);
}

void WriteDeviceInfo(DocumentWriter& w, const _DVL_DEVICE_INFO& r) {
    w.Declaration().Open("DeviceInfo");
    w.Text("deviceName", r.deviceName);
    w.Text("deviceID", r.deviceID);
    w.OptText("deviceDescription", r.deviceDescription);
    w.OptText("deviceLocation", r.deviceLocation);
    w.OptText("systemContact", r.systemContact);
    w.Text("model", r.model);
    w.Text("serialNumber", r.serialNumber);
    w.Text("macAddress", r.macAddress);
    w.Text("firmwareVersion", r.firmwareVersion);
    w.OptText("firmwareReleasedDate", r.firmwareReleasedDate);
    w.OptText("logicVersion", r.logicVersion);
    w.OptText("logicReleasedDate", r.logicReleasedDate);
    w.OptText("bootVersion", r.bootVersion);
    w.OptText("bootReleasedDate", r.bootReleasedDate);
    w.OptText("rescueVersion", r.rescueVersion);
    w.OptText("rescueReleasedDate", r.rescueReleasedDate);
    w.OptText("hardwareVersion", r.hardwareVersion);
    w.OptText("systemObjectID", r.systemObjectID);
    // The end tag goes out as raw text instead of through End, so the name is spelled out and must
    // match the one given to Open.
    w.Raw("</DeviceInfo>");
}

// Sensor entries. Run over an absent item they store the absent values,
// which is what entry 0 of a missing list holds.
const auto ReadTemperature = [](FieldReader& f, auto& e) {
    // The entry parameter is auto&, so the reader fits whatever array element SensorList hands it,
    // as long as the member names match. This holds for the readers below as well.
    f.Text("tempSensorDescription", e.tempSensorDescription, Need::Optional);
    f.Real("temperature", e.temperature, Need::Optional);
};
const auto ReadFan = [](FieldReader& f, auto& e) {
    f.Text("fanDescription", e.fanDescription, Need::Optional);
    f.Number("speed", e.speed, Need::Optional);
};
const auto ReadPressure = [](FieldReader& f, auto& e) {
    f.Text("pressureSensorDescription", e.pressureSensorDescription, Need::Optional);
    f.Number("pressure", e.pressure, Need::Optional);
};
const auto ReadTamper = [](FieldReader& f, auto& e) {
    f.Text("tamperSensorDescription", e.tamperSensorDescription, Need::Optional);
    f.TrueOnly("tamper", e.tamper);
};
const auto ReadCpu = [](FieldReader& f, auto& e) {
    f.Text("cpuDescription", e.cpuDescription, Need::Optional);
    f.Number("cpuUtilization", e.cpuUtilization, Need::Optional);
};
const auto ReadMemory = [](FieldReader& f, auto& e) {
    f.Text("memoryDescription", e.memoryDescription, Need::Optional);
    f.Real("memoryUsage", e.memoryUsage, Need::Optional);
    f.Real("memoryAvailable", e.memoryAvailable, Need::Optional);
};

// A sensor list; a missing list leaves count 0 and the absent values in entry 0.
template <class Count, class Entry, size_t N, class ReadItem>
void SensorList(FieldReader& f, const char* list, const char* item, Count& count, Entry (&entries)[N], ReadItem read) {
    // The array is taken by reference, so its size N is deduced from the record's own declaration
    // and cannot drift from it.
    if (f.List(list, item, count, entries, read)) return;
    // The stand-alone reader has no element behind it and reports into a local outcome that is
    // dropped on return, so filling in entry 0 does not touch the outcome of the real document.
    // Without a FanList, for example, ReadFan runs once over fan[0], and the later fan entries are
    // not touched by this step.
    ReadOutcome absentOutcome;
    FieldReader absent(nullptr, absentOutcome);
    read(absent, entries[0]);
}

void ReadDeviceStatus(FieldReader& f, _DVL_DEVICE_STATUS& r) {
    f.Text("currentDeviceTime", r.currentDeviceTime, Need::Optional);
    f.Number("deviceUpTime", r.deviceUpTime, Need::Optional);
    // Each list is handled separately, so a missing one does not stop those after it from being
    // read.
    SensorList(f, "TemperatureList", "Temperature", r.temperatureCount, r.temperature, ReadTemperature);
    SensorList(f, "FanList", "Fan", r.fanCount, r.fan, ReadFan);
    SensorList(f, "PressureList", "Pressure", r.pressureCount, r.pressure, ReadPressure);
    SensorList(f, "TamperList", "Tamper", r.tamperCount, r.tamper, ReadTamper);
    SensorList(f, "CPUList", "CPU", r.cpuCount, r.cpu, ReadCpu);
    SensorList(f, "MemoryList", "Memory", r.memoryCount, r.memory, ReadMemory);
    f.Number("openFileHandles", r.openFileHandles, Need::Optional);
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

// The unnamed second parameter has no effect on the result.
int32_t DVL_ParseResponseStatus(const char* text, int32_t, _DVL_RESPONSE_STATUS* status) {
    return ParseText(text, "ResponseStatus", status, ReadResponseStatus);
}

int32_t DVL_ParseDeviceInfoWithBuffer(const char* text, int32_t, _DVL_DEVICE_INFO* info) {
    return DVL_ParseDeviceInfoWhole(text, info, nullptr);
}

int32_t DVL_ParseDeviceInfoWhole(const char* text, _DVL_DEVICE_INFO* info, const _DVL_WHOLE_TEXTS* texts) {
    // DVL_ERR_ROOT is spelled out because texts comes after it in the argument list; the shorter
    // ParseText calls pass neither.
    return ParseText(text, "DeviceInfo", info, ReadDeviceInfo, DVL_ERR_ROOT, texts);
}

int32_t DVL_ParseDeviceInfoWithFile(const char* path, _DVL_DEVICE_INFO* info) {
    return ParseFile(path, "DeviceInfo", info, ReadDeviceInfo);
}

int32_t DVL_MakeUpDeviceInfoToBuffer(_DVL_DEVICE_INFO info, char* buffer, uint32_t capacity, uint32_t* length) {
    // info is this function's own copy, so its address stays valid until the inner call returns.
    return DVL_MakeUpDeviceInfoWhole(&info, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpDeviceInfoWhole(const _DVL_DEVICE_INFO* info, const _DVL_WHOLE_TEXTS* texts, char* buffer,
                                  uint32_t capacity, uint32_t* length) {
    // The record is passed on as a pointer, and texts travels beside it to the helper;
    // WriteDeviceInfo itself takes no texts.
    return MakeUpToBuffer(WriteDeviceInfo, info, buffer, capacity, length, texts);
}

int32_t DVL_MakeUpDeviceInfoToFile(_DVL_DEVICE_INFO info, const char* path) {
    return MakeUpToFile(WriteDeviceInfo, info, path);
}

int32_t DVL_ParseDeviceStatus(const char* text, int32_t, _DVL_DEVICE_STATUS* status) {
    return ParseText(text, "DeviceStatus", status, ReadDeviceStatus);
}

// Uses the same root name and reader as DVL_ParseDeviceStatus, so a field added to
// ReadDeviceStatus is read from files and from text alike.
int32_t DVL_ParseDeviceStatusWithFile(const char* path, _DVL_DEVICE_STATUS* status) {
    return ParseFile(path, "DeviceStatus", status, ReadDeviceStatus);
}
