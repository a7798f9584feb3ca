// productInfo (the factory data), Logging and the camera's log
// (LogMessageList).
#include <cstring>
#include <string_view>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The first three octets of the vendor's MAC addresses ("XX:XX:XX"), a build
// setting. Unset, the make-up leaves the MAC address out: the reader keeps
// only the last three octets, and a wrong prefix would rewrite the camera's
// factory address.
#ifdef DORVEL_MAC_VENDOR_PREFIX
constexpr std::string_view kMacVendorPrefix = DORVEL_MAC_VENDOR_PREFIX;
#else
constexpr std::string_view kMacVendorPrefix;
#endif

// Absent texts stay empty here, not "NA"; the manufacturing details are
// looked for under the root, where the make-up does not put them.
void ReadProductInfo(FieldReader& f, _DVL_PRODUCT_INFO& r) {
    f.Text("passString", r.passString, Need::Required);
    f.Text("vendorName", r.vendorName, Need::Keep);
    f.Text("modelName", r.modelName, Need::Keep);
    f.Text("serialNumber", r.serialNumber, Need::Keep);
    if (!f.Active()) return;
    if (const char* mac = ElementText(f.Element()->FirstChildElement("macAddress"))) {
        r.macAddressLow = MacAddressLow(mac);
    }
    f.Text("productGroup", r.productGroup, Need::Keep);
    f.Text("hwVer", r.hwVer, Need::Keep);
    f.Text("manufactYear", r.manufactYear, Need::Keep);
    f.Text("manufactMonth", r.manufactMonth, Need::Keep);
    f.Text("manufactCode", r.manufactCode, Need::Keep);
    f.Number("manufactSerial", r.manufactSerial, Need::Keep);
}

void WriteProductInfo(DocumentWriter& w, const _DVL_PRODUCT_INFO& r) {
    w.Declaration().Open("productInfo").Indent(" ");
    w.Text("passString", r.passString);
    w.Text("vendorName", r.vendorName);
    w.Text("modelName", r.modelName);
    w.Text("serialNumber", r.serialNumber);
    if (!kMacVendorPrefix.empty()) w.Element("macAddress", MacAddressText(kMacVendorPrefix, r.macAddressLow));
    w.Start("ManufactInfo").Indent("   ");
    w.Text("productGroup", r.productGroup);
    w.Text("hwVer", r.hwVer);
    w.Text("manufactYear", r.manufactYear);
    w.Text("manufactMonth", r.manufactMonth);
    w.Text("manufactCode", r.manufactCode);
    w.Number("manufactSerial", r.manufactSerial);
    w.Indent(" ").End("ManufactInfo");
    w.Indent("").End("productInfo");
}

// A block that is missing reads as absent; a block without its value fails.
void ReadLogging(FieldReader& f, _DVL_LOGGING& r) {
    FieldReader trigger = f.Group("LogTrigger");
    if (!trigger.Present()) r.severity = kAbsent32;
    trigger.Number("severity", r.severity, trigger.Present() ? Need::Required : Need::Keep);
    if (!f.Active()) return;
    FieldReader local = f.Group("LocalLog");
    if (!local.Present()) r.maxEntries = kAbsent32;
    local.Number("maxEntries", r.maxEntries, local.Present() ? Need::Required : Need::Keep);
}

void WriteLogging(DocumentWriter& w, const _DVL_LOGGING& r) {
    w.Declaration().Open("Logging").Indent(" ");
    w.Start("LogTrigger").Indent("  ");
    w.OptNumber("severity", r.severity);
    w.Indent(" ").End("LogTrigger").Start("LocalLog").Indent("  ");
    w.OptNumber("maxEntries", r.maxEntries);
    w.Indent(" ").End("LocalLog");
    w.Indent("").End("Logging");
}

// The log numbers its entries with a signed 16-bit counter: past entry
// 32767 the numbers run from 0xFFFF8000 (as the 32-bit index) upwards, and
// after 65535 entries they start again at 0 (the first entry of a number is
// the one read).
bool LogPosition(uint32_t index, int64_t& position) {
    if (index <= 0x7FFFu) {
        position = index;
        return true;
    }
    if (index >= 0xFFFF8000u) {
        position = int64_t{index} - 0xFFFF8000 + 0x8000;
        return true;
    }
    return false;
}

void ReadLogMessage(FieldReader& f, _DVL_LOG_MESSAGE& r) {
    f.Number("logNo", r.logNo, Need::Keep);
    f.Text("dateTime", r.dateTime, Need::Keep);
    f.Number("severity", r.severity, Need::Keep);
    f.Text("eventID", r.eventID, Need::Keep);
    f.Text("message", r.message, Need::Keep);
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseCustomProductInfo(const char* text, _DVL_PRODUCT_INFO* info) {
    return ParseText(text, "productInfo", info, ReadProductInfo);
}

int32_t DVL_MakeUpCustomProductInfo(_DVL_PRODUCT_INFO info, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteProductInfo, info, buffer, capacity, length);
}

int32_t DVL_ParseLogging(const char* text, _DVL_LOGGING* logging) {
    if (logging == nullptr) return DVL_ERR_ARGUMENT;
    return ParseInPlace(text, "Logging", [logging](FieldReader& f) { ReadLogging(f, *logging); });
}

int32_t DVL_MakeUpLogging(_DVL_LOGGING logging, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteLogging, logging, buffer, capacity, length);
}

int32_t DVL_GetNumLogMessageList(const char* text, uint32_t* count) {
    return CountList(text, "LogMessageList", "LogMessage", count);
}

int32_t DVL_ParseLogMessageList(const char* text, uint32_t index, _DVL_LOG_MESSAGE* message) {
    if (message == nullptr) return DVL_ERR_ARGUMENT;
    std::memset(message, 0, sizeof *message);
    int64_t position = 0;
    if (!LogPosition(index, position)) position = -1;  // names no entry
    const FoundItem found = ParsedListItem(text, "LogMessageList", "LogMessage", position);
    if (!found.list) return DVL_ERR_ROOT;
    if (found.element == nullptr) return DVL_OK;  // no entry of that number: the record stays zero
    ReadOutcome outcome;
    FieldReader reader(found.element.get(), outcome);
    ReadLogMessage(reader, *message);
    return outcome.code;
}
