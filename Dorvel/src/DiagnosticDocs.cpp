// DiagnosticCommand and AdminAccessProtocol, alone and item by item from
// their lists, and the make-ups of a command and of access protocols.
#include <span>
#include <string_view>

#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// Reads diagnostic commands and admin access protocols, either as single documents or one list
// item at a time, and writes both kinds. One reader per record serves the single and the list
// call, and the count calls name the same list and item elements that the list calls index into.
// Access protocols are written from full records through one shared item writer, while a
// diagnostic command is built from a command string alone.
void ReadDiagnosticCommand(FieldReader& f, _DVL_DIAGNOSTIC_COMMAND& r) {
    f.Text("command", r.command, Need::Required);
    f.Choose("status", r.status, {{"pass", 0}, {"fail", 1}, {"running", 2}}, Need::Required);
    f.Text("resultMessage", r.resultMessage, Need::Required);
}

void ReadAccessProtocol(FieldReader& f, _DVL_ADMIN_ACCESS_PROTOCOL& r) {
    f.Text("id", r.id, Need::Required);
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Word("protocol", r.protocol, kProtocolType, Need::Required);
    f.Number("portNo", r.portNo, Need::Required);
}

// Clears the indent at both ends, so items can follow one another and both tags of each item sit
// at the margin.
void WriteAccessProtocolItem(DocumentWriter& w, const _DVL_ADMIN_ACCESS_PROTOCOL& r) {
    w.Indent("").Open("AdminAccessProtocol").Indent(" ");
    w.Text("id", r.id);
    w.Boolean("enabled", r.enabled);
    w.Word("protocol", r.protocol, kProtocolType);
    w.Number("portNo", r.portNo);
    w.Indent("").End("AdminAccessProtocol");
}

// The single protocol document has its declaration and root on one line.
void WriteAccessProtocol(DocumentWriter& w, const _DVL_ADMIN_ACCESS_PROTOCOL& r) {
    // Drops the last character of kDeclaration, its line break, so the root tag follows directly.
    // Exactly one character is cut: were the constant to end in CR LF, the CR would remain.
    w.Raw(kDeclaration.substr(0, kDeclaration.size() - 1));
    WriteAccessProtocolItem(w, r);
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_GetNumDiagnosticCmdList(const char* text, uint32_t* count) {
    return CountList(text, "DiagnosticCommandList", "DiagnosticCommand", count);
}

int32_t DVL_ParseDiagnosticCmdList(const char* text, uint32_t index, _DVL_DIAGNOSTIC_COMMAND* command) {
    return ParseListItem(text, "DiagnosticCommandList", "DiagnosticCommand", index, command, ReadDiagnosticCommand);
}

int32_t DVL_ParseDiagnosticCmd(const char* text, _DVL_DIAGNOSTIC_COMMAND* command) {
    return ParseText(text, "DiagnosticCommand", command, ReadDiagnosticCommand);
}

int32_t DVL_MakeUpDiagnosticCmd(const char* command, char* buffer, uint32_t capacity, uint32_t* length) {
    // Tested here because only the lambda receives command; MakeUpWith does not see it.
    if (command == nullptr) return DVL_ERR_ARGUMENT;
    // The caller's command is escaped like any text: it cannot add elements.
    return MakeUpWith(buffer, capacity, length, [command](DocumentWriter& w) {
        w.Declaration().Open("DiagnosticCommand").Indent(" ");
        w.Element("command", command);
        // status and resultMessage are written empty, so the document has the same three elements,
        // in the same order, that ReadDiagnosticCommand reads.
        w.Element("status", "");
        w.Element("resultMessage", "");
        w.Indent("").End("DiagnosticCommand");
    });
}

int32_t DVL_GetNumAdminAccessProtocolList(const char* text, uint32_t* count) {
    return CountList(text, "AdminAccessProtocolList", "AdminAccessProtocol", count);
}

int32_t DVL_ParseAdminAccessProtocolList(const char* text, uint32_t index, _DVL_ADMIN_ACCESS_PROTOCOL* protocol) {
    return ParseListItem(text, "AdminAccessProtocolList", "AdminAccessProtocol", index, protocol, ReadAccessProtocol);
}

int32_t DVL_MakeUpAdminAccessProtocolList(const _DVL_ADMIN_ACCESS_PROTOCOL* protocols, uint32_t count, char* buffer,
                                          uint32_t capacity, uint32_t* length) {
    // ListWriter takes the item writer as a template argument and the root name as a value, and so
    // stands in for a hand-written loop such as WriteAudioChannelList.
    return MakeUpItems(protocols, count, buffer, capacity, length,
                       ListWriter<_DVL_ADMIN_ACCESS_PROTOCOL, WriteAccessProtocolItem>("AdminAccessProtocolList"));
}

int32_t DVL_ParseAdminAccessProtocol(const char* text, _DVL_ADMIN_ACCESS_PROTOCOL* protocol) {
    return ParseText(text, "AdminAccessProtocol", protocol, ReadAccessProtocol);
}

int32_t DVL_MakeUpAdminAccessProtocol(_DVL_ADMIN_ACCESS_PROTOCOL protocol, char* buffer, uint32_t capacity,
                                      uint32_t* length) {
    // Uses the writer that adds the declaration; the bare item writer would leave it out.
    return MakeUpToBuffer(WriteAccessProtocol, protocol, buffer, capacity, length);
}
