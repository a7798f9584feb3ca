// Time and NTPServer, and the NTPServerList.
#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Reads and writes the Time and NTPServer documents, each with one reader and one writer that name
// the same elements in the same order. ParseText and MakeUpToBuffer drive them, and the list of
// servers can be counted and its ids fetched, but it is not made up here.
void ReadTime(FieldReader& f, _DVL_TIME& r) {
    f.Word("timeMode", r.timeMode, kTimeMode, Need::Required);
    f.Text("localTime", r.localTime, Need::Required);
    f.Text("timeZone", r.timeZone, Need::Required);
}

void WriteTime(DocumentWriter& w, const _DVL_TIME& r) {
    w.Declaration().Open("Time");
    w.Word("timeMode", r.timeMode, kTimeMode);
    w.Text("localTime", r.localTime);
    w.Text("timeZone", r.timeZone);
    // The end tag is plain text, not an End call, so it must be changed by hand together with the
    // Open above.
    w.Raw("</Time>");
}

void ReadNtpServer(FieldReader& f, _DVL_NTP_SERVER& r) {
    f.Text("id", r.id, Need::Required);
    // Required here, although a syslog server may come without it; there is no early stop, and the
    // fields below are read whatever the format says.
    f.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType, Need::Required);
    f.Text("hostName", r.hostName, Need::Optional);
    f.Text("ipAddress", r.ipAddress, Need::Optional);
    f.Text("ipv6Address", r.ipv6Address, Need::Optional);
    f.Number("portNo", r.portNo, Need::Optional);
}

void WriteNtpServer(DocumentWriter& w, const _DVL_NTP_SERVER& r) {
    w.Declaration().Open("NTPServer");
    w.Text("id", r.id);
    w.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType);
    // The format does not choose between these three: each is written on its own account, so one
    // server can carry a host name and both addresses.
    w.OptText("hostName", r.hostName);
    w.OptText("ipAddress", r.ipAddress);
    w.OptText("ipv6Address", r.ipv6Address);
    w.OptNumber("portNo", r.portNo);
    w.Raw("</NTPServer>");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseTime(const char* text, int32_t, _DVL_TIME* time) {
    return ParseText(text, "Time", time, ReadTime);
}

int32_t DVL_MakeUpTime(_DVL_TIME time, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteTime, time, buffer, capacity, length);
}

int32_t DVL_GetNumNtpServers(const char* text, uint32_t* count) {
    return CountList(text, "NTPServerList", "NTPServer", count);
}

int32_t DVL_GetIDNtpServers(const char* text, int32_t index, char* id, uint32_t idSize) {
    return ListItemId(text, "NTPServerList", "NTPServer", index, id, idSize);
}

int32_t DVL_ParseNtpServer(const char* text, int32_t, _DVL_NTP_SERVER* server) {
    // Forwards with null texts, so both parse calls share one path and cannot drift apart.
    return DVL_ParseNtpServerWhole(text, server, nullptr);
}

int32_t DVL_ParseNtpServerWhole(const char* text, _DVL_NTP_SERVER* server, const _DVL_WHOLE_TEXTS* texts) {
    return ParseText(text, "NTPServer", server, ReadNtpServer, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpNtpServer(_DVL_NTP_SERVER server, char* buffer, uint32_t capacity, uint32_t* length) {
    // Points at the by-value copy, which lives as long as this call.
    return DVL_MakeUpNtpServerWhole(&server, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpNtpServerWhole(const _DVL_NTP_SERVER* server, const _DVL_WHOLE_TEXTS* texts, char* buffer,
                                 uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteNtpServer, server, buffer, capacity, length, texts);
}
