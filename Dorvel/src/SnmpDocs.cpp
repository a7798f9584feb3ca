// SNMPv2c and SNMPAdvanced, and their items SNMPTrapReceiver, SNMPUser,
// SNMPNotificationFilter and SNMPNotificationReceiver, each also a document
// of its own.
#include "Dorvel.h"
#include "ItemArrays.h"
#include "Shims.h"

namespace dorvel {
namespace {

// ReceiverAddress of a trap or notification receiver. Without a format the
// address is taken as it stands: its other elements are not read and stay
// empty. A format element without text reads as absent.
template <class Rec>
void ReadReceiverAddress(FieldReader& f, Rec& r) {
    // A missing ReceiverAddress ends the reading, because the group is required. Whatever the
    // calling reader asks for afterwards then stays unread; for a trap receiver that is
    // notificationType and communityString.
    FieldReader address = f.Group("ReceiverAddress", Need::Required);
    if (!address.Present()) return;
    // The format is looked up on the TinyXML element itself, because two cases must be told apart:
    // a missing element stops the address here, while one that is there without text still lets
    // the host, the addresses and the port be read.
    const TiXmlElement* format = address.Element()->FirstChildElement("addressingFormatType");
    if (format == nullptr) return;
    // Keep leaves the field as it was when there is nothing to read, so the absent value has to be
    // set by hand for an element without text. That test must stay after this read.
    address.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType, Need::Keep);
    if (ElementText(format) == nullptr) r.addressingFormatType = kAbsent16;
    // None of these is checked against the format: an address that holds both a hostName and an
    // ipAddress has both stored.
    address.Text("hostName", r.hostName, Need::Optional);
    address.Text("ipAddress", r.ipAddress, Need::Optional);
    address.Text("ipv6Address", r.ipv6Address, Need::Optional);
    address.Number("portNo", r.portNo, Need::Optional);
}

// Serves as the item reader of SNMPTrapReceiverList in ReadV2c and as the root reader of
// DVL_ParseSNMPTrapReceiverWhole, so a change to a field or to its Need applies to the list and to
// the single document alike.
void ReadTrapReceiver(FieldReader& f, _DVL_SNMP_TRAP_RECEIVER& r) {
    f.Text("id", r.id, Need::Required);
    ReadReceiverAddress(f, r);
    f.Word("notificationType", r.notificationType, kNotificationType, Need::Required);
    f.Text("communityString", r.communityString, Need::Optional);
}

// Unlike a trap receiver this one has no id. userID and filterName are kept as plain texts and not
// looked up among the users and filters, which lets one receiver be parsed without the rest of
// SNMPAdvanced.
void ReadNotificationReceiver(FieldReader& f, _DVL_SNMP_NOTIFICATION_RECEIVER& r) {
    ReadReceiverAddress(f, r);
    f.Word("notificationType", r.notificationType, kNotificationType, Need::Required);
    f.Text("userID", r.userID, Need::Required);
    f.Word("securityType", r.securityType, kSecurityType, Need::Required);
    f.Boolean("filterEnabled", r.filterEnabled, Need::Required);
    // Required whatever filterEnabled says: a receiver with its filter switched off must still
    // have a filterName, or the reading ends before timeout and retries.
    f.Text("filterName", r.filterName, Need::Required);
    f.Number("timeout", r.timeout, Need::Required);
    f.Number("retries", r.retries, Need::Required);
}

void ReadSnmpUser(FieldReader& f, _DVL_SNMP_USER& r) {
    f.Text("id", r.id, Need::Required);
    f.Text("userName", r.userName, Need::Required);
    // Keep, not Required as for localEngineID in ReadAdvanced: a user without a remoteEngineID is
    // still read to the end, with this field left as it was.
    f.Hex("remoteEngineID", r.remoteEngineID, Need::Keep);
    // Both methods are required, while the keys and passwords are optional and are not compared
    // with the method chosen.
    f.Word("snmpAuthenticationMethod", r.snmpAuthenticationMethod, kSnmpAuthenticationMethod, Need::Required);
    f.Text("snmpAuthenticationKey", r.snmpAuthenticationKey, Need::Optional);
    f.Text("snmpAuthenticationPassword", r.snmpAuthenticationPassword, Need::Optional);
    f.Word("snmpPrivacyMethod", r.snmpPrivacyMethod, kSnmpPrivacyMethod, Need::Required);
    f.Text("snmpPrivacyKey", r.snmpPrivacyKey, Need::Optional);
    f.Text("snmpPrivacyPassword", r.snmpPrivacyPassword, Need::Optional);
}

void ReadFilter(FieldReader& f, _DVL_SNMP_NOTIFICATION_FILTER& r) {
    f.Text("id", r.id, Need::Required);
    f.Text("filterName", r.filterName, Need::Required);
    // The lambda runs on one OID at a time and fills the matching entry. It takes auto& so that
    // the entry type, which belongs to the record, need not be named here. The count and the array
    // go in together because WriteFilter later walks the same pair.
    f.List("OIDSubtreeList", "OID", r.oidCount, r.oid, [](FieldReader& item, auto& entry) {
        item.Text("oidSubtree", entry.oidSubtree, Need::Required);
        item.Word("filterAction", entry.filterAction, kFilterAction, Need::Required);
    });
}

void ReadV2c(FieldReader& f, _DVL_SNMP_V2C& r) {
    // Read ahead of the list: when it is missing the reading has already ended, and no receivers
    // are taken from the document.
    f.Boolean("notificationEnabled", r.notificationEnabled, Need::Required);
    f.List("SNMPTrapReceiverList", "SNMPTrapReceiver", r.trapReceiverCount, r.trapReceiver, ReadTrapReceiver);
}

void ReadAdvanced(FieldReader& f, _DVL_SNMP_ADVANCED& r) {
    f.Hex("localEngineID", r.localEngineID, Need::Required);
    f.Boolean("authenticationNotificationEnabled", r.authenticationNotificationEnabled, Need::Optional);
    // The three lists follow one pattern: container name, item name, count, array and the reader
    // of one item. The item readers are the same functions that parse an SNMPUser,
    // SNMPNotificationFilter or SNMPNotificationReceiver document.
    f.List("SNMPUserList", "SNMPUser", r.userCount, r.user, ReadSnmpUser);
    f.List("SNMPNotificationFilterList", "SNMPNotificationFilter", r.notificationFilterCount, r.notificationFilter,
           ReadFilter);
    f.List("SNMPNotificationReceiverList", "SNMPNotificationReceiver", r.notificationReceiverCount,
           r.notificationReceiver, ReadNotificationReceiver);
}

// Every address element is written, the empty ones too.
template <class Rec>
void WriteReceiverAddress(DocumentWriter& w, const Rec& r) {
    // An Indent holds for the lines that follow until the next one. The children get a tab and a
    // blank, the closing tag a tab alone, and the last call leaves three blanks set for the
    // caller's next elements.
    w.Indent("   ").Start("ReceiverAddress").Indent("\t ");
    w.Word("addressingFormatType", r.addressingFormatType, kAddressingFormatType);
    w.Text("hostName", r.hostName);
    w.Text("ipAddress", r.ipAddress);
    w.Text("ipv6Address", r.ipv6Address);
    w.Number("portNo", r.portNo);
    w.Indent("\t").End("ReceiverAddress").Indent("   ");
}

// Shared by the list in WriteV2c and the single document, so a receiver made up alone has the
// list's indentation too: two blanks for its own tags, three for its children.
void WriteTrapReceiver(DocumentWriter& w, const _DVL_SNMP_TRAP_RECEIVER& r) {
    w.Indent("  ").Open("SNMPTrapReceiver").Indent("   ");
    w.Text("id", r.id);
    WriteReceiverAddress(w, r);
    w.Word("notificationType", r.notificationType, kNotificationType);
    w.OptText("communityString", r.communityString);
    w.Indent("  ").End("SNMPTrapReceiver");
}

void WriteSnmpUser(DocumentWriter& w, const _DVL_SNMP_USER& r) {
    w.Indent("  ").Open("SNMPUser").Indent("   ");
    w.Text("id", r.id);
    w.Text("userName", r.userName);
    w.Hex("remoteEngineID", r.remoteEngineID, "0x");
    // Both methods go out before any key or password, whereas ReadSnmpUser asks for each key right
    // after its method. The reader asks by element name, so the two orders need not match.
    w.Word("snmpAuthenticationMethod", r.snmpAuthenticationMethod, kSnmpAuthenticationMethod);
    w.Word("snmpPrivacyMethod", r.snmpPrivacyMethod, kSnmpPrivacyMethod);
    w.OptText("snmpAuthenticationKey", r.snmpAuthenticationKey);
    w.OptText("snmpAuthenticationPassword", r.snmpAuthenticationPassword);
    w.OptText("snmpPrivacyKey", r.snmpPrivacyKey);
    w.OptText("snmpPrivacyPassword", r.snmpPrivacyPassword);
    w.Indent("  ").End("SNMPUser");
}

void WriteFilter(DocumentWriter& w, const _DVL_SNMP_NOTIFICATION_FILTER& r) {
    w.Indent("  ").Open("SNMPNotificationFilter").Indent("   ");
    w.Text("id", r.id);
    w.Text("filterName", r.filterName);
    // The list tags are written outside the loop, so a filter with an oidCount of 0 still gets an
    // empty OIDSubtreeList.
    w.Start("OIDSubtreeList");
    for (const auto& oid : Entries(r.oid, r.oidCount)) {
        w.Indent("    ").Start("OID").Indent("     ");
        w.Text("oidSubtree", oid.oidSubtree);
        w.Word("filterAction", oid.filterAction, kFilterAction);
        w.Indent("    ").End("OID");
    }
    // The loop leaves four blanks set after its last OID; without this reset the closing tag would
    // not line up with its opening tag.
    w.Indent("   ").End("OIDSubtreeList");
    w.Indent("  ").End("SNMPNotificationFilter");
}

void WriteNotificationReceiver(DocumentWriter& w, const _DVL_SNMP_NOTIFICATION_RECEIVER& r) {
    // No Indent follows Open here, unlike in the other item writers: WriteReceiverAddress sets its
    // own and ends with the three blanks that the elements after it need. An element put before
    // the address would need its own Indent.
    w.Indent("  ").Open("SNMPNotificationReceiver");
    WriteReceiverAddress(w, r);
    w.Word("notificationType", r.notificationType, kNotificationType);
    w.Text("userID", r.userID);
    w.Word("securityType", r.securityType, kSecurityType);
    w.Boolean("filterEnabled", r.filterEnabled);
    w.Text("filterName", r.filterName);
    w.OptNumber("timeout", r.timeout);
    w.OptNumber("retries", r.retries);
    w.Indent("  ").End("SNMPNotificationReceiver");
}

void WriteV2c(DocumentWriter& w, const _DVL_SNMP_V2C& r) {
    // The declaration is written here, at the root. The item writers write none, since they also
    // run in the middle of a list.
    w.Declaration().Indent("").Open("SNMPv2c").Indent(" ");
    w.Boolean("notificationEnabled", r.notificationEnabled);
    w.Start("SNMPTrapReceiverList");
    for (const auto& receiver : Entries(r.trapReceiver, r.trapReceiverCount)) WriteTrapReceiver(w, receiver);
    // Each receiver leaves two blanks set, so the closing tag needs its single blank back. With no
    // receivers the list is still written, empty.
    w.Indent(" ").End("SNMPTrapReceiverList");
    w.Indent("").End("SNMPv2c");
}

void WriteAdvanced(DocumentWriter& w, const _DVL_SNMP_ADVANCED& r) {
    w.Declaration().Indent("").Open("SNMPAdvanced").Indent(" ");
    w.Hex("localEngineID", r.localEngineID, "0x");
    w.OptBoolean("authenticationNotificationEnabled", r.authenticationNotificationEnabled);
    w.Start("SNMPUserList");
    for (const auto& user : Entries(r.user, r.userCount)) WriteSnmpUser(w, user);
    // This one Indent serves two tags: it takes back the deeper indentation left by the last user,
    // and the filter list opens at the same depth.
    w.Indent(" ").End("SNMPUserList").Start("SNMPNotificationFilterList");
    for (const auto& filter : Entries(r.notificationFilter, r.notificationFilterCount)) WriteFilter(w, filter);
    w.Indent(" ").End("SNMPNotificationFilterList");
    w.OptBoolean("notificationEnabled", r.notificationEnabled);
    // The receivers' list opens at the margin, and closes one blank in.
    w.Indent("").Start("SNMPNotificationReceiverList");
    for (const auto& receiver : Entries(r.notificationReceiver, r.notificationReceiverCount)) {
        WriteNotificationReceiver(w, receiver);
    }
    w.Indent(" ").End("SNMPNotificationReceiverList");
    w.Indent("").End("SNMPAdvanced");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseSNMPv2c(const char* text, _DVL_SNMP_V2C* v2c) {
    // The plain form is the Whole form with no texts record, so both share one path and cannot
    // drift apart.
    return DVL_ParseSNMPv2cWhole(text, v2c, nullptr);
}

int32_t DVL_ParseSNMPv2cWhole(const char* text, _DVL_SNMP_V2C* v2c, const _DVL_WHOLE_TEXTS* texts) {
    // The error code is spelt out because texts is the argument after it; calls that have no
    // texts, such as the one in DVL_ParseSNMPUser, leave both out.
    return ParseText(text, "SNMPv2c", v2c, ReadV2c, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpSNMPv2c(const _DVL_SNMP_V2C* v2c, char* buffer, uint32_t capacity, uint32_t* length) {
    return DVL_MakeUpSNMPv2cWhole(v2c, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpSNMPv2cWhole(const _DVL_SNMP_V2C* v2c, const _DVL_WHOLE_TEXTS* texts, char* buffer,
                               uint32_t capacity, uint32_t* length) {
    // Mind the order: texts is the second argument of the public function but the last one of
    // MakeUpToBuffer.
    return MakeUpToBuffer(WriteV2c, v2c, buffer, capacity, length, texts);
}

int32_t DVL_ParseSNMPAdvanced(const char* text, _DVL_SNMP_ADVANCED* advanced) {
    return DVL_ParseSNMPAdvancedWhole(text, advanced, nullptr);
}

int32_t DVL_ParseSNMPAdvancedWhole(const char* text, _DVL_SNMP_ADVANCED* advanced, const _DVL_WHOLE_TEXTS* texts) {
    return ParseText(text, "SNMPAdvanced", advanced, ReadAdvanced, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpSNMPAdvanced(const _DVL_SNMP_ADVANCED* advanced, char* buffer, uint32_t capacity, uint32_t* length) {
    return DVL_MakeUpSNMPAdvancedWhole(advanced, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpSNMPAdvancedWhole(const _DVL_SNMP_ADVANCED* advanced, const _DVL_WHOLE_TEXTS* texts, char* buffer,
                                    uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAdvanced, advanced, buffer, capacity, length, texts);
}

int32_t DVL_ParseSNMPTrapReceiver(const char* text, _DVL_SNMP_TRAP_RECEIVER* receiver) {
    return DVL_ParseSNMPTrapReceiverWhole(text, receiver, nullptr);
}

int32_t DVL_ParseSNMPTrapReceiverWhole(const char* text, _DVL_SNMP_TRAP_RECEIVER* receiver,
                                       const _DVL_WHOLE_TEXTS* texts) {
    return ParseText(text, "SNMPTrapReceiver", receiver, ReadTrapReceiver, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpSNMPTrapReceiver(const _DVL_SNMP_TRAP_RECEIVER* receiver, char* buffer, uint32_t capacity,
                                   uint32_t* length) {
    return DVL_MakeUpSNMPTrapReceiverWhole(receiver, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpSNMPTrapReceiverWhole(const _DVL_SNMP_TRAP_RECEIVER* receiver, const _DVL_WHOLE_TEXTS* texts,
                                        char* buffer, uint32_t capacity, uint32_t* length) {
    // WriteAlone adapts an item writer to a document of its own. The writer is a template
    // argument, so it must be a function known at compile time and have the signature
    // (DocumentWriter&, const record&).
    return MakeUpToBuffer(WriteAlone<_DVL_SNMP_TRAP_RECEIVER, WriteTrapReceiver>, receiver, buffer, capacity, length,
                          texts);
}

int32_t DVL_ParseSNMPUser(const char* text, _DVL_SNMP_USER* user) {
    // Users and filters have no Whole form, so no texts record can be passed for them on their
    // own.
    return ParseText(text, "SNMPUser", user, ReadSnmpUser);
}

int32_t DVL_MakeUpSNMPUser(const _DVL_SNMP_USER* user, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_SNMP_USER, WriteSnmpUser>, user, buffer, capacity, length);
}

int32_t DVL_ParseSNMPNotiFilter(const char* text, _DVL_SNMP_NOTIFICATION_FILTER* filter) {
    return ParseText(text, "SNMPNotificationFilter", filter, ReadFilter);
}

int32_t DVL_MakeUpSNMPNotiFilter(const _DVL_SNMP_NOTIFICATION_FILTER* filter, char* buffer, uint32_t capacity,
                                 uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_SNMP_NOTIFICATION_FILTER, WriteFilter>, filter, buffer, capacity, length);
}

int32_t DVL_ParseSNMPNotiReceiver(const char* text, _DVL_SNMP_NOTIFICATION_RECEIVER* receiver) {
    return DVL_ParseSNMPNotiReceiverWhole(text, receiver, nullptr);
}

int32_t DVL_ParseSNMPNotiReceiverWhole(const char* text, _DVL_SNMP_NOTIFICATION_RECEIVER* receiver,
                                       const _DVL_WHOLE_TEXTS* texts) {
    // The same reader handles the items of SNMPNotificationReceiverList, so a receiver taken out
    // of an SNMPAdvanced document is held to the same required fields here.
    return ParseText(text, "SNMPNotificationReceiver", receiver, ReadNotificationReceiver, DVL_ERR_ROOT, texts);
}

int32_t DVL_MakeUpSNMPNotiReceiver(const _DVL_SNMP_NOTIFICATION_RECEIVER* receiver, char* buffer, uint32_t capacity,
                                   uint32_t* length) {
    return DVL_MakeUpSNMPNotiReceiverWhole(receiver, nullptr, buffer, capacity, length);
}

int32_t DVL_MakeUpSNMPNotiReceiverWhole(const _DVL_SNMP_NOTIFICATION_RECEIVER* receiver,
                                        const _DVL_WHOLE_TEXTS* texts, char* buffer, uint32_t capacity,
                                        uint32_t* length) {
    return MakeUpToBuffer(WriteAlone<_DVL_SNMP_NOTIFICATION_RECEIVER, WriteNotificationReceiver>, receiver, buffer,
                          capacity, length, texts);
}
