// Wireless (with its WEP and WPA security) and IEEE802_1x. Both carry
// credentials, copied between document and record like any other field.
#include <iterator>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {
namespace {

// The WEP keys, each a hexadecimal number; a key without text still takes
// its place (and stays 0).
void ReadEncryptionKeys(FieldReader& wep, _DVL_WIRELESS& r) {
    FieldReader list = wep.Group("EncryptionKeyList");
    // Element is used below without a null check, so a list that is missing, or a reader that is
    // no longer active, has to end here.
    if (!list.Active() || !list.Present()) return;
    // The count in the record is also the index of the next key, so it must be 0 on entry. Keys
    // beyond the array's size are ignored.
    for (const TiXmlElement* key = list.Element()->FirstChildElement("EncryptionKey");
         key != nullptr && r.encryptionKeyCount < std::size(r.encryptionKeys);
         key = key->NextSiblingElement("EncryptionKey")) {
        if (const char* text = ElementText(key)) LeadingHex(text, r.encryptionKeys[r.encryptionKeyCount]);
        // The count grows even when the key has no text, which keeps later keys in position. An
        // empty key followed by "0A" gives a count of 2, with 0 in the first slot and 10 in the
        // second.
        ++r.encryptionKeyCount;
    }
}

// A missing security block, or a missing WEP or WPA block inside it, reads
// as absent: made up again, the block is left out rather than written with
// made-up values (an empty WPA key among them).
void ReadWireless(FieldReader& f, _DVL_WIRELESS& r) {
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Choose("wirelessNetworkMode", r.wirelessNetworkMode, {{"infrastructure", 0}, {"adhoc", 1}}, Need::Optional);
    f.Choose("channel", r.channel, {{"auto", 0}, {"1-14", 1}}, Need::Optional);
    f.Text("ssid", r.ssid, Need::Optional);
    f.Boolean("wmmEnabled", r.wmmEnabled, Need::Optional);
    // Nothing below is required, so when the reader is no longer active there is no point in going
    // into the security groups.
    if (!f.Active()) return;
    FieldReader security = f.Group("WirelessSecurity");
    security.Word("securityMode", r.securityMode, kSecurityMode, Need::Optional);
    // WEP and WPA are looked up inside the security group, not in f. A missing WirelessSecurity
    // therefore leaves the fields of both blocks absent too.
    FieldReader wep = security.Group("WEP");
    wep.Word("authenticationType", r.authenticationType, kWepAuthenticationType, Need::Optional);
    wep.Number("defaultTransmitKeyIndex", r.defaultTransmitKeyIndex, Need::Optional);
    wep.Number("wepKeyLength", r.wepKeyLength, Need::Optional);
    ReadEncryptionKeys(wep, r);
    FieldReader wpa = security.Group("WPA");
    // A word is stored as its row in the table, so "TKIP/AES" becomes 2. This field also tells
    // WriteWireless whether there was a WPA block.
    wpa.Word("algorithmType", r.algorithmType, kAlgorithmType, Need::Optional);
    wpa.Text("sharedKey", r.sharedKey, Need::Optional);
}

void WriteWireless(DocumentWriter& w, const _DVL_WIRELESS& r) {
    // An indentation holds until the next Indent call. Each block below sets a deeper one after
    // its Start and goes back to the outer one before its End, so the closing tag lines up with
    // the opening one. A new block has to keep to that order.
    w.Declaration().Open("Wireless").Indent(" ");
    w.Boolean("enabled", r.enabled);
    w.OptWord("wirelessNetworkMode", r.wirelessNetworkMode, kWirelessNetworkMode);
    w.OptWord("channel", r.channel, kWirelessChannel);
    w.OptText("ssid", r.ssid);
    w.OptBoolean("wmmEnabled", r.wmmEnabled);
    // A camera that sent no security block gets none back.
    if (r.securityMode == kAbsent16 && r.authenticationType == kAbsent16 && r.algorithmType == kAbsent16) {
        // This early exit has to clear the indentation and close the root itself, because the
        // closing calls at the end of the function are skipped.
        w.Indent("").End("Wireless");
        return;
    }
    w.Start("WirelessSecurity").Indent("  ");
    w.Word("securityMode", r.securityMode, kSecurityMode);
    // The authentication type stands for the whole WEP block. Keys in a record whose type is
    // absent are not written.
    if (r.authenticationType != kAbsent16) {
        w.Start("WEP").Indent("   ");
        w.Word("authenticationType", r.authenticationType, kWepAuthenticationType);
        w.Number("defaultTransmitKeyIndex", r.defaultTransmitKeyIndex);
        w.OptNumber("wepKeyLength", r.wepKeyLength);
        w.Start("EncryptionKeyList").Indent("     ");
        // The count comes from the record, which a caller may have filled by hand. The second test
        // keeps the loop inside the array when that count is larger than the number of slots.
        for (uint16_t i = 0; i < r.encryptionKeyCount && i < std::size(r.encryptionKeys); ++i) {
            w.Hex("encryptionKey", r.encryptionKeys[i], "0x");
        }
        w.Indent("   ").End("EncryptionKeyList");
        w.Indent("  ").End("WEP");
    }
    // This test does not depend on the WEP one, so a record with both types set gets both blocks,
    // whatever its securityMode says.
    if (r.algorithmType != kAbsent16) {
        w.Start("WPA").Indent("   ");
        w.Word("algorithmType", r.algorithmType, kAlgorithmType);
        w.Text("sharedKey", r.sharedKey);
        w.Indent("  ").End("WPA");
    }
    w.Indent(" ").End("WirelessSecurity");
    w.Indent("").End("Wireless");
}

// The enabled flag and the protocol type are required, so a document without either one fails. The
// other fields are optional and carry an absent mark when their element is missing.
void ReadIeee802(FieldReader& f, _DVL_IEEE802_1X& r) {
    f.Boolean("enabled", r.enabled, Need::Required);
    f.Word("authenticationProtocolType", r.authenticationProtocolType, kAuthenticationProtocolType, Need::Required);
    // Reader and writer use the same table here, so "PAP" is stored as 2 and comes back as "PAP".
    f.Word("innerTTLSAuthenticationMethod", r.innerTTLSAuthenticationMethod, kInnerTTLSAuthenticationMethod,
           Need::Optional);
    f.Choose("innerEAPProtocolType", r.innerEAPProtocolType, {{"EAP_POTP", 0}, {"MS-CHAPv2", 1}}, Need::Optional);
    f.Boolean("validateServerEnabled", r.validateServerEnabled, Need::Optional);
    f.Text("userName", r.userName, Need::Optional);
    // A missing text is stored as "NA", unlike in ReadUser, where it stays empty. WriteIeee802
    // relies on that mark to leave the element out.
    f.Text("password", r.password, Need::Optional);
    f.Text("anonymousID", r.anonymousID, Need::Optional);
    f.Boolean("autoPACProvisioningEnabled", r.autoPACProvisioningEnabled, Need::Optional);
}

// The credentials are left out when absent: written as "NA" they would set
// the camera's EAP password to "NA".
void WriteIeee802(DocumentWriter& w, const _DVL_IEEE802_1X& r) {
    w.Declaration().Open("IEEE802_1x").Indent(" ");
    w.Boolean("enabled", r.enabled);
    // Word without Opt fits here because ReadIeee802 insists on this element. A caller who builds
    // the record by hand has to set it.
    w.Word("authenticationProtocolType", r.authenticationProtocolType, kAuthenticationProtocolType);
    w.OptWord("innerTTLSAuthenticationMethod", r.innerTTLSAuthenticationMethod, kInnerTTLSAuthenticationMethod);
    w.OptWord("innerEAPProtocolType", r.innerEAPProtocolType, kInnerEAPProtocolType);
    w.OptBoolean("validateServerEnabled", r.validateServerEnabled);
    w.OptText("userName", r.userName);
    w.OptText("password", r.password);
    w.OptText("anonymousID", r.anonymousID);
    w.OptBoolean("autoPACProvistioningEnabled", r.autoPACProvisioningEnabled);
    w.Indent("").End("IEEE802_1x");
}

}  // namespace
}  // namespace dorvel

using namespace dorvel;

int32_t DVL_ParseWireless(const char* text, _DVL_WIRELESS* wireless) {
    // The reader fills the record field by field, and ReadEncryptionKeys counts up from the value
    // it finds. The record must therefore be reset before ReadWireless runs.
    return ParseText(text, "Wireless", wireless, ReadWireless);
}

int32_t DVL_MakeUpWireless(_DVL_WIRELESS wireless, char* buffer, uint32_t capacity, uint32_t* length) {
    // The record is passed by value, so the credentials in it are copied onto the stack for the
    // length of the call.
    return MakeUpToBuffer(WriteWireless, wireless, buffer, capacity, length);
}

int32_t DVL_ParseIeee802(const char* text, _DVL_IEEE802_1X* ieee) {
    // The root name is matched as the document spells it, with a lower-case "x", and must stay the
    // same as the one WriteIeee802 opens and closes.
    return ParseText(text, "IEEE802_1x", ieee, ReadIeee802);
}

int32_t DVL_MakeUpIeee802(_DVL_IEEE802_1X ieee, char* buffer, uint32_t capacity, uint32_t* length) {
    return MakeUpToBuffer(WriteIeee802, ieee, buffer, capacity, length);
}
