// The Whole forms: a text longer than its field reaches the caller whole on a
// read, named by the field's offset in the record (list items inside the
// record too), and a caller's text goes into the document whole on a make-up.
// The plain forms are left as they were.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

// Named, not anonymous: the tests build in unity batches.
namespace dorvel_whole {

// The caller's side of the hooks: texts found on a read, texts wanted on a make-up.
struct Texts {
    // Texts reported by the read hook, keyed by the field's byte offset in the record. Being a
    // map, it keeps one text per offset, so a second report for the same field would overwrite the
    // first without a trace; the calls counter exists to show that.
    std::map<uint32_t, std::string> found;
    // Texts offered to a make-up, keyed in the same way as found. That shared key is what lets a
    // round trip assign found to wanted and get the document back whole.
    std::map<uint32_t, std::string> wanted;
    // Counts each report, repeats included, so a test can require one report per text, or zero
    // reports after a failed read.
    int calls = 0;

    // Ties this object to the library's C-style hooks. The result holds the address of this
    // object, so the object must stay where it is and outlive each call made with the hooks.
    // Because wanted is looked up at call time, the hooks may be built before wanted is filled,
    // and stay valid when it is assigned again.
    _DVL_WHOLE_TEXTS Hooks() {
        return {this,
                [](void* context, uint32_t offset, const char* text, uint32_t length) {
                    // The lambda captures nothing and takes no state of its own; the object comes
                    // back through the context pointer that was stored as this above.
                    auto* self = static_cast<Texts*>(context);
                    ++self->calls;
                    // The text is copied here by its length, so nothing depends on a terminator or
                    // on the caller's buffer after the hook returns. The length is in bytes: the
                    // mail subject below has 95 characters but 97 bytes, because its dash takes
                    // three.
                    self->found[offset].assign(text, length);
                },
                [](void* context, uint32_t offset, uint32_t* length) -> const char* {
                    const auto& wanted = static_cast<Texts*>(context)->wanted;
                    const auto it = wanted.find(offset);
                    // A null pointer says that no text is wanted for this field, and the make-up
                    // then writes what the record holds. The length is left untouched in that
                    // case. An entry with an empty text would take the other way and return a
                    // pointer that is not null, with length 0.
                    if (it == wanted.end()) return nullptr;
                    *length = static_cast<uint32_t>(it->second.size());
                    // The pointer leads into the string held by the map, with no copy made, so
                    // wanted must not change while a make-up is running.
                    return it->second.data();
                }};
    }
};

// The element at a path of names below the root ('/' between them; "name#2"
// for the second element of that name); nullopt when missing.
std::optional<std::string> ElementText(const std::string& document, const std::string& path) {
    // The made-up document is read back with TinyXML, independently of the library's own parse
    // functions. TinyXML also decodes entities, so the results compare with plain text such as "a
    // & b", not with its escaped form.
    TiXmlDocument doc;
    doc.Parse(document.c_str());
    // Without a root element this is null, the loop is skipped and the answer is nullopt. With an
    // empty path the loop is skipped as well, and the answer is the root's own text.
    const TiXmlElement* e = doc.RootElement();
    // Each round goes one level down. For "DefaultGateway/ipv6Address" the first round takes
    // characters 0 to 13 and goes on at 15, the second takes the rest, and at then lies past the
    // end. A name that is not found makes e null, which ends the walk early.
    for (size_t at = 0; e != nullptr && at < path.size();) {
        // The last name has no slash after it, so find gives npos. Clamping it to the path's size
        // makes the step at the loop's end reach size + 1 and stop; with npos itself, adding 1
        // would wrap to 0 and start the path again.
        const size_t slash = std::min(path.find('/', at), path.size());
        std::string name = path.substr(at, slash - at);
        int nth = 1;
        // "OID#2" is split into the name "OID" and nth 2. The number counts from 1 and must be
        // there after the '#', since stoi throws on an empty text.
        if (const size_t hash = name.find('#'); hash != std::string::npos) {
            nth = std::stoi(name.substr(hash + 1));
            name.resize(hash);
        }
        // Takes the first element of that name, then moves on nth - 1 times: for nth 1 the
        // countdown reaches 0 at once and nothing moves, for nth 2 it moves once. Siblings with
        // other names are passed over and not counted.
        e = e->FirstChildElement(name.c_str());
        while (e != nullptr && --nth > 0) e = e->NextSiblingElement(name.c_str());
        at = slash + 1;
    }
    // A missing element and an empty one must stay different answers: nullopt here, "" below. The
    // tests rely on both, "" for an id that was left blank and nullopt for an optional element
    // that was left out.
    if (e == nullptr) return std::nullopt;
    return std::string(e->GetText() != nullptr ? e->GetText() : "");
}

// The inner text is pasted in as it is, with no escaping, so callers must pass well-formed markup
// with entities already written, as kUrl does.
std::string Document(const std::string& root, const std::string& inner) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><" + root + " version=\"1.0\">" + inner + "</" + root + ">";
}

// 28 characters for a 24-byte field; 23 fit it, 24 fill it.
const std::string kIpv6 = "2001:db8:85a3::8a2e:370:7334";
// Differs from kIpv6 in the last group only. Cut to 23 characters, both read
// "2001:db8:85a3::8a2e:370", so only whole texts can show that two fields of one record were
// swapped.
const std::string kIpv6B = "2001:db8:85a3::8a2e:370:0001";
// The longest address that fits a 24-byte field with its terminator. A read must not report it,
// yet a make-up must still write it, from the record alone.
const std::string kIpv6Of23 = "2001:db8::8a2e:370:7334";
// One character more than fits: 24 characters leave no byte for the terminator, so this one must
// be reported. Together with the 23-character address it pins the limit from both sides.
const std::string kIpv6Of24 = "2001:db8::8a2e:3700:7334";
// Also 28 characters, used for the host name fields next to kIpv6, so one record has two long
// texts at different offsets.
const std::string kHost = "collector.site-a.example.net";
const std::string kDescription = "Door contact on the north loading bay, gate 12, checked every night.";  // 68
const std::string kSubject = "Alarm at the north loading bay: gate 12 opened outside its schedule \xE2\x80\x93 "
                             "see the attached snapshot";  // 97 bytes, a three-byte character across byte 96
// The fixed part has 45 characters and the padding 65, which makes the 110.
const std::string kPath = "/recordings/site-a/north-loading-bay/gate-12/" + std::string(65, 'p');  // 110
// The address as it stands in the document, with each '&' written as an entity: 127 characters. It
// is only for pasting into a document; the expected values use kUrlText.
const std::string kUrl = "http://vms.example.net/api/events?gate=12&amp;format=xml&amp;token=" + std::string(60, 't');
// The same address after decoding, 119 characters, as each of the two entities shrinks from five
// characters to one. This is the text the hook must report, and also what ElementText gives back
// once the make-up has escaped it again.
const std::string kUrlText = "http://vms.example.net/api/events?gate=12&format=xml&token=" + std::string(60, 't');

using Offsets = std::map<uint32_t, std::string>;
using Elements = std::vector<std::pair<std::string, std::string>>;

// Reads `document` with texts, then makes the record read up again with the
// texts found as the texts wanted. `plain` checks that the plain read gives
// the same record.
using RoundTrip = std::function<std::string(const std::string& document, Texts& texts)>;

// Builds the round trip for a document that is one record. Rec is deduced from all three
// arguments, which is why the plain form must already be a std::function: deduction does not look
// through a conversion, so a bare function would not compile here.
template <class Rec>
RoundTrip Single(int32_t (*parse)(const char*, Rec*, const _DVL_WHOLE_TEXTS*),
                 int32_t (*makeUp)(const Rec*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*),
                 std::function<int32_t(const char*, Rec*)> plain) {
    // Captures by value, so the function pointers and the plain form live on in the table of cases
    // after this call has returned.
    return [=](const std::string& document, Texts& texts) {
        // Both records start zeroed because they are compared byte by byte below; bytes that
        // neither read writes would otherwise differ at random.
        auto record = std::make_unique<Rec>(Zeroed<Rec>());
        auto plainRecord = std::make_unique<Rec>(Zeroed<Rec>());
        const _DVL_WHOLE_TEXTS hooks = texts.Hooks();
        EXPECT_EQ(parse(document.c_str(), record.get(), &hooks), DVL_OK);
        EXPECT_EQ(plain(document.c_str(), plainRecord.get()), DVL_OK);
        // The hooks only add to a read: a text that is too long must still leave the same
        // shortened value in the record as the plain read does.
        EXPECT_TRUE(SameBytes(*record, *plainRecord)) << "the record holds what the plain form gives";
        // Null hooks and hooks that want nothing must give the same document. This relies on
        // wanted still being empty, so the check has to stay before the assignment below and the
        // caller has to pass a fresh Texts.
        EXPECT_EQ(Made([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record.get(), nullptr, b, c, l); }),
                  Made([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record.get(), &hooks, b, c, l); }))
            << "nothing wanted: the plain document";
        // From here on the same hooks answer with the whole texts, since they look into this
        // object on each call. The record itself still holds the shortened ones, so a whole text
        // in the result can only have come through the hook.
        texts.wanted = texts.found;
        return Made([&](char* b, uint32_t c, uint32_t* l) { return makeUp(record.get(), &hooks, b, c, l); });
    };
}

// An item of a list document, read by index, made up alone.
template <class Rec>
RoundTrip ListItem(int32_t index, int32_t (*parse)(const char*, int32_t, Rec*, const _DVL_WHOLE_TEXTS*),
                   int32_t (*makeUp)(const Rec*, const _DVL_WHOLE_TEXTS*, char*, uint32_t, uint32_t*)) {
    // The offsets reported here count from the start of the one item's record, whatever its index:
    // the second FTP item is expected at plain field offsets, with no item size added. There is no
    // comparison with a plain form in this variant.
    return [=](const std::string& document, Texts& texts) {
        Rec record = Zeroed<Rec>();
        const _DVL_WHOLE_TEXTS hooks = texts.Hooks();
        EXPECT_EQ(parse(document.c_str(), index, &record, &hooks), DVL_OK);
        texts.wanted = texts.found;
        // The item is made up as a document of its own, so the paths in the table start at the
        // item's fields, "id" and not "FTPNotification#2/id".
        return Made([&](char* b, uint32_t c, uint32_t* l) { return makeUp(&record, &hooks, b, c, l); });
    };
}

// One row of the table: a document, the way to send it through the library, and what must come out
// on both sides.
struct Case {
    const char* name;
    std::string document;
    RoundTrip roundTrip;
    // The complete list: a report that is missing here fails the test just like one that never
    // comes.
    Offsets found;       // offset in the record -> whole text
    // Only the paths to be checked; other elements of the made-up document are not compared. Texts
    // that fit their field belong here too, to show that they are written without a hook.
    Elements written;    // path in the made-up document -> text
};

// Adapts a plain parse function with an extra middle argument to the two-argument form that Single
// takes, passing 0 for it. Rec appears only in the result type, so it has to be named at the call.
// Plain forms that have two arguments already are wrapped in a std::function directly.
template <class Rec, class Parse>
std::function<int32_t(const char*, Rec*)> Plain(Parse plain) {
    return [plain](const char* text, Rec* record) { return plain(text, 0, record); };
}

// The field may lead through an array: oid[1].oidSubtree gives the array's offset plus one item
// plus the offset inside the item. The macro is undefined at the end because a unity batch puts
// other tests into the same translation unit.
#define AT(Rec, field) static_cast<uint32_t>(offsetof(Rec, field))

// A field nested in another record is named by the sum of the offsets on the way to it. The second
// SNMP trap receiver's address is therefore at the array's offset, plus the size of one receiver,
// plus the address's offset in a receiver.
const std::vector<Case>& Cases() {
    // Several rows mix long and fitting texts on purpose. In the first, three IPv6 addresses of
    // 28, 28 and 24 characters are expected as found, while the 23-character one and the
    // 15-character IPv4 address appear only under written. In the FTP row the first item has an
    // upload path of 200 characters that must not be reported, because the read asks for the
    // second item.
    static const std::vector<Case> cases = {
        {"IP address: four IPv6 addresses, an IPv4 address that fits",
         Document("IPAddress", "<ipVersion>dual</ipVersion><ipAddress>192.168.100.200</ipAddress><ipv6Address>" +
                                   kIpv6 + "</ipv6Address><DefaultGateway><ipAddress>192.0.2.1</ipAddress><ipv6Address>" +
                                   kIpv6B + "</ipv6Address></DefaultGateway><PrimaryDNS><ipAddress>192.0.2.53</ipAddress>"
                                   "<ipv6Address>" + kIpv6Of24 + "</ipv6Address></PrimaryDNS><SecondaryDNS><ipAddress>"
                                   "192.0.2.54</ipAddress><ipv6Address>" + kIpv6Of23 +
                                   "</ipv6Address></SecondaryDNS>"),
         Single(DVL_ParseIpAddressWhole, DVL_MakeUpIpAddressWhole, Plain<_DVL_IP_ADDRESS>(DVL_ParseIpAddressWithBuffer)),
         {{AT(_DVL_IP_ADDRESS, ipv6Address), kIpv6},
          {AT(_DVL_IP_ADDRESS, defaultGatewayIpv6Address), kIpv6B},
          {AT(_DVL_IP_ADDRESS, primaryDNSIpv6Address), kIpv6Of24}},
         {{"ipAddress", "192.168.100.200"},
          {"ipv6Address", kIpv6},
          {"DefaultGateway/ipv6Address", kIpv6B},
          {"PrimaryDNS/ipv6Address", kIpv6Of24},
          {"SecondaryDNS/ipv6Address", kIpv6Of23}}},
        {"discovery: multicast IPv6",
         Document("Discovery", "<MulticastDiscovery><enabled>true</enabled><ipAddress>239.255.255.250</ipAddress>"
                               "<ipv6Address>" + kIpv6 + "</ipv6Address><portNo>1900</portNo><ttl>4</ttl>"
                               "</MulticastDiscovery>"),
         Single(DVL_ParseDiscoveryWhole, DVL_MakeUpDiscoveryWhole, Plain<_DVL_DISCOVERY>(DVL_ParseDiscovery)),
         {{AT(_DVL_DISCOVERY, multicastIpv6Address), kIpv6}},
         {{"MulticastDiscovery/ipv6Address", kIpv6}}},
        {"NTP server: host name and IPv6",
         Document("NTPServer", "<id>1</id><addressingFormatType>hostname</addressingFormatType><hostName>" + kHost +
                               "</hostName><ipv6Address>" + kIpv6 + "</ipv6Address>"),
         Single(DVL_ParseNtpServerWhole, DVL_MakeUpNtpServerWhole, Plain<_DVL_NTP_SERVER>(DVL_ParseNtpServer)),
         {{AT(_DVL_NTP_SERVER, hostName), kHost}, {AT(_DVL_NTP_SERVER, ipv6Address), kIpv6}},
         {{"hostName", kHost}, {"ipv6Address", kIpv6}}},
        {"syslog server: host name, IPv6 and a facility of 100 characters",
         Document("SyslogServer", "<id>1</id><addressingFormatType>hostname</addressingFormatType><hostName>" + kHost +
                                  "</hostName><ipv6Address>" + kIpv6 + "</ipv6Address><facilityType>" +
                                  std::string(100, 'f') + "</facilityType>"),
         Single(DVL_ParseSyslogServerWhole, DVL_MakeUpSyslogServerWhole,
                Plain<_DVL_SYSLOG_SERVER>(DVL_ParseSyslogServer)),
         {{AT(_DVL_SYSLOG_SERVER, hostName), kHost},
          {AT(_DVL_SYSLOG_SERVER, ipv6Address), kIpv6},
          {AT(_DVL_SYSLOG_SERVER, facilityType), std::string(100, 'f')}},
         {{"hostName", kHost}, {"ipv6Address", kIpv6}, {"facilityType", std::string(100, 'f')}}},
        {"IP filter address: range IPv6",
         Document("IPFilterAddress", "<id>1</id><addressFilterType>range</addressFilterType><AddressRange>"
                                     "<startIPv6Address>" + kIpv6 + "</startIPv6Address><endIPv6Address>" + kIpv6B +
                                     "</endIPv6Address></AddressRange>"),
         Single(DVL_ParseIpFilterAddressWhole, DVL_MakeUpIpFilterAddressWhole,
                Plain<_DVL_IP_FILTER_ADDRESS>(DVL_ParseIpFilterAddress)),
         {{AT(_DVL_IP_FILTER_ADDRESS, startIPv6Address), kIpv6}, {AT(_DVL_IP_FILTER_ADDRESS, endIPv6Address), kIpv6B}},
         {{"AddressRange/startIPv6Address", kIpv6}, {"AddressRange/endIPv6Address", kIpv6B}}},
        {"streaming channel: name and multicast IPv6",
         Document("StreamingChannel", "<id>1</id><channelName>North loading bay, gate 12</channelName><enabled>true"
                                      "</enabled><Transport><ControlProtocolList/><Unicast/><Multicast><enabled>true"
                                      "</enabled><destIPAddress>233.252.0.10</destIPAddress><destIPv6Address>" +
                                          kIpv6 + "</destIPv6Address></Multicast></Transport>"),
         Single(DVL_ParseStreamingChannelWhole, DVL_MakeUpStreamingChannelWhole,
                Plain<_DVL_STREAMING_CHANNEL>(DVL_ParseStreamingChannelWithBuffer)),
         {{AT(_DVL_STREAMING_CHANNEL, channelName), "North loading bay, gate 12"},
          {AT(_DVL_STREAMING_CHANNEL, destIPv6Address), kIpv6}},
         {{"channelName", "North loading bay, gate 12"}, {"Transport/Multicast/destIPv6Address", kIpv6}}},
        {"event trigger: description of 68 characters",
         Document("EventTrigger", "<id>1</id><eventType>IO</eventType><eventDescription>" + kDescription +
                                  "</eventDescription><EventTriggerNotificationList/>"),
         [](const std::string& document, Texts& texts) {
             // This case has its own lambda because the trigger's make-up also takes an array of
             // notifications and its count, which does not match the signature Single expects.
             _DVL_EVENT_TRIGGER trigger = Zeroed<_DVL_EVENT_TRIGGER>();
             const _DVL_WHOLE_TEXTS hooks = texts.Hooks();
             EXPECT_EQ(DVL_ParseEventTriggerWhole(document.c_str(), &trigger, &hooks), DVL_OK);
             texts.wanted = texts.found;
             return Made([&](char* b, uint32_t c, uint32_t* l) {
                 // No notifications are passed: a null array with count 0 is accepted, and the
                 // trigger's own description is still written whole.
                 return DVL_MakeUpEventTriggerWhole(&trigger, nullptr, 0, &hooks, b, c, l);
             });
         },
         {{AT(_DVL_EVENT_TRIGGER, eventDescription), kDescription}},
         {{"eventDescription", kDescription}}},
        {"notification methods: subject of 97 bytes, sender of 100",
         Document("EventNotificationMethods", "<EmailFormat><senderEmailAddress>" + std::string(88, 's') +
                                              "@example.net</senderEmailAddress><receiverEmailAddress>ops@example.net"
                                              "</receiverEmailAddress><subject>" + kSubject + "</subject></EmailFormat>"),
         Single(DVL_ParseEventNotificationMethodWhole, DVL_MakeUpEventNotificationMethodWhole,
                Plain<_DVL_EVENT_NOTIFICATION_METHODS>(DVL_ParseEventNotificationMethod)),
         {{AT(_DVL_EVENT_NOTIFICATION_METHODS, senderEmailAddress), std::string(88, 's') + "@example.net"},
          {AT(_DVL_EVENT_NOTIFICATION_METHODS, subject), kSubject}},
         {{"EmailFormat/senderEmailAddress", std::string(88, 's') + "@example.net"},
          {"EmailFormat/subject", kSubject},
          {"EmailFormat/receiverEmailAddress", "ops@example.net"}}},
        {"FTP list, second item: upload path, base file name, password of 20",
         Document("FTPNotificationList",
                  "<FTPNotification><id>1</id><addressingFormatType>hostname</addressingFormatType><userName>u"
                  "</userName><password>p</password><uploadPath>" + std::string(200, 'x') + "</uploadPath>"
                  "</FTPNotification><FTPNotification><id>2</id><addressingFormatType>ipaddress</addressingFormatType>"
                  "<ipv6Address>" + kIpv6 + "</ipv6Address><userName>camera</userName><password>pw-of-twenty-chars-x"
                  "</password><uploadPath>" + kPath + "</uploadPath><baseFileName>" + std::string(96, 'b') +
                  "</baseFileName></FTPNotification>"),
         ListItem(1, DVL_ParseFTPNotificationListWhole, DVL_MakeUpFTPNotificationWhole),
         {{AT(_DVL_FTP_NOTIFICATION, ipv6Address), kIpv6},
          {AT(_DVL_FTP_NOTIFICATION, password), "pw-of-twenty-chars-x"},
          {AT(_DVL_FTP_NOTIFICATION, uploadPath), kPath},
          {AT(_DVL_FTP_NOTIFICATION, baseFileName), std::string(96, 'b')}},
         {{"id", "2"},
          {"ipv6Address", kIpv6},
          {"password", "pw-of-twenty-chars-x"},
          {"uploadPath", kPath},
          {"baseFileName", std::string(96, 'b')}}},
        {"HTTP host list: URL with entities",
         Document("HttpHostNotificationList",
                  "<HttpHostNotification><id>1</id><url>" + kUrl + "</url><protocolType>HTTP</protocolType>"
                  "<parameterFormatType>XML</parameterFormatType><addressingFormatType>ipaddress"
                  "</addressingFormatType><ipv6Address>" + kIpv6 + "</ipv6Address><httpAuthenticationMethod>none"
                  "</httpAuthenticationMethod></HttpHostNotification>"),
         ListItem(0, DVL_ParseHttpHostNotificationListWhole, DVL_MakeUpHttpHostNotificationWhole),
         {{AT(_DVL_HTTP_HOST_NOTIFICATION, url), kUrlText}, {AT(_DVL_HTTP_HOST_NOTIFICATION, ipv6Address), kIpv6}},
         {{"url", kUrlText}, {"ipv6Address", kIpv6}}},
        {"mailing list: IPv6, POP IPv6, account name",
         Document("MailingNotificationList",
                  "<MailingNotification><id>1</id><authenticationMode>none</authenticationMode><addressingFormatType>"
                  "ipaddress</addressingFormatType><ipv6Address>" + kIpv6 + "</ipv6Address><popServerIPv6Address>" +
                  kIpv6B + "</popServerIPv6Address><accountName>camera-north-loading-bay-12</accountName>"
                  "</MailingNotification>"),
         ListItem(0, DVL_ParseMailingNotificationListWhole, DVL_MakeUpMailingNotificationWhole),
         {{AT(_DVL_MAILING_NOTIFICATION, ipv6Address), kIpv6},
          {AT(_DVL_MAILING_NOTIFICATION, popServerIPv6Address), kIpv6B},
          {AT(_DVL_MAILING_NOTIFICATION, accountName), "camera-north-loading-bay-12"}},
         {{"ipv6Address", kIpv6}, {"popServerIPv6Address", kIpv6B}, {"accountName", "camera-north-loading-bay-12"}}},
        {"user: name of 29, password of 16",
         Document("User", "<id>1</id><userName>operator-north-loading-bay-12</userName><password>pw-16-characters"
                          "</password>"),
         Single(DVL_ParseUserWhole, DVL_MakeUpUserWhole, Plain<_DVL_USER>(DVL_ParseUser)),
         {{AT(_DVL_USER, userName), "operator-north-loading-bay-12"}, {AT(_DVL_USER, password), "pw-16-characters"}},
         {{"userName", "operator-north-loading-bay-12"}, {"password", "pw-16-characters"}}},
        {"device info: name, id and model",
         Document("DeviceInfo", "<deviceName>Gate 4 Entrance, north loading bay</deviceName><deviceID>" +
                                    std::string(72, 'i') + "</deviceID><model>DX-4410-IR-WDR-H265-OUTDOOR-DOME-2MP-VF"
                                    "</model><serialNumber>s</serialNumber><macAddress>m</macAddress>"
                                    "<firmwareVersion>f</firmwareVersion>"),
         Single(DVL_ParseDeviceInfoWhole, DVL_MakeUpDeviceInfoWhole, Plain<_DVL_DEVICE_INFO>(DVL_ParseDeviceInfoWithBuffer)),
         {{AT(_DVL_DEVICE_INFO, deviceName), "Gate 4 Entrance, north loading bay"},
          {AT(_DVL_DEVICE_INFO, deviceID), std::string(72, 'i')},
          {AT(_DVL_DEVICE_INFO, model), "DX-4410-IR-WDR-H265-OUTDOOR-DOME-2MP-VF"}},
         {{"deviceName", "Gate 4 Entrance, north loading bay"},
          {"deviceID", std::string(72, 'i')},
          {"model", "DX-4410-IR-WDR-H265-OUTDOOR-DOME-2MP-VF"}}},
        {"custom trigger: an address as long as its field",
         Document("Trigger", "<ipAddress>trigger-host.lan</ipAddress><portNo>9000</portNo><triggerOnOff>on"
                             "</triggerOnOff>"),
         Single(DVL_ParseCustomTriggerWhole, DVL_MakeUpCustomTriggerWhole,
                Plain<_DVL_CUSTOM_TRIGGER>(DVL_ParseCustomTrigger)),
         {{AT(_DVL_CUSTOM_TRIGGER, ipAddress), "trigger-host.lan"}},
         {{"ipAddress", "trigger-host.lan"}}},
        {"SNMPv2c: the second trap receiver's IPv6",
         Document("SNMPv2c",
                  "<notificationEnabled>true</notificationEnabled><SNMPTrapReceiverList>"
                  "<SNMPTrapReceiver><id>1</id><ReceiverAddress><addressingFormatType>ipaddress</addressingFormatType>"
                  "<ipv6Address>" + kIpv6Of23 + "</ipv6Address></ReceiverAddress><notificationType>trap"
                  "</notificationType></SNMPTrapReceiver>"
                  "<SNMPTrapReceiver><id>2</id><ReceiverAddress><addressingFormatType>ipaddress</addressingFormatType>"
                  "<ipv6Address>" + kIpv6 + "</ipv6Address></ReceiverAddress><notificationType>inform"
                  "</notificationType></SNMPTrapReceiver></SNMPTrapReceiverList>"),
         Single(DVL_ParseSNMPv2cWhole, DVL_MakeUpSNMPv2cWhole,
                std::function<int32_t(const char*, _DVL_SNMP_V2C*)>(DVL_ParseSNMPv2c)),
         {{AT(_DVL_SNMP_V2C, trapReceiver) + sizeof(_DVL_SNMP_TRAP_RECEIVER) + AT(_DVL_SNMP_TRAP_RECEIVER, ipv6Address),
           kIpv6}},
         {{"SNMPTrapReceiverList/SNMPTrapReceiver#1/ReceiverAddress/ipv6Address", kIpv6Of23},
          {"SNMPTrapReceiverList/SNMPTrapReceiver#2/ReceiverAddress/ipv6Address", kIpv6}}},
        {"SNMPAdvanced: a receiver's IPv6 and a filter's second OID",
         Document("SNMPAdvanced",
                  "<localEngineID>0x1</localEngineID><SNMPNotificationFilterList><SNMPNotificationFilter><id>1</id>"
                  "<filterName>f</filterName><OIDSubtreeList><OID><oidSubtree>1.3</oidSubtree><filterAction>included"
                  "</filterAction></OID><OID><oidSubtree>" + std::string(100, '1') + "</oidSubtree><filterAction>"
                  "excluded</filterAction></OID></OIDSubtreeList></SNMPNotificationFilter></SNMPNotificationFilterList>"
                  "<SNMPNotificationReceiverList><SNMPNotificationReceiver><ReceiverAddress><addressingFormatType>"
                  "ipaddress</addressingFormatType><ipv6Address>" + kIpv6 + "</ipv6Address></ReceiverAddress>"
                  "<notificationType>trap</notificationType><userID>u</userID><securityType>privacy</securityType>"
                  "<filterEnabled>false</filterEnabled><filterName>f</filterName><timeout>5</timeout><retries>1"
                  "</retries></SNMPNotificationReceiver></SNMPNotificationReceiverList>"),
         Single(DVL_ParseSNMPAdvancedWhole, DVL_MakeUpSNMPAdvancedWhole,
                std::function<int32_t(const char*, _DVL_SNMP_ADVANCED*)>(DVL_ParseSNMPAdvanced)),
         {{AT(_DVL_SNMP_ADVANCED, notificationFilter) + AT(_DVL_SNMP_NOTIFICATION_FILTER, oid[1].oidSubtree),
           std::string(100, '1')},
          {AT(_DVL_SNMP_ADVANCED, notificationReceiver) + AT(_DVL_SNMP_NOTIFICATION_RECEIVER, ipv6Address), kIpv6}},
         {{"SNMPNotificationFilterList/SNMPNotificationFilter/OIDSubtreeList/OID#2/oidSubtree", std::string(100, '1')},
          {"SNMPNotificationReceiverList/SNMPNotificationReceiver/ReceiverAddress/ipv6Address", kIpv6}}},
        {"SNMP trap receiver alone",
         Document("SNMPTrapReceiver", "<id>1</id><ReceiverAddress><addressingFormatType>hostname</addressingFormatType>"
                                      "<hostName>" + kHost + "</hostName><ipv6Address>" + kIpv6 + "</ipv6Address>"
                                      "</ReceiverAddress><notificationType>trap</notificationType>"),
         Single(DVL_ParseSNMPTrapReceiverWhole, DVL_MakeUpSNMPTrapReceiverWhole,
                std::function<int32_t(const char*, _DVL_SNMP_TRAP_RECEIVER*)>(DVL_ParseSNMPTrapReceiver)),
         {{AT(_DVL_SNMP_TRAP_RECEIVER, hostName), kHost}, {AT(_DVL_SNMP_TRAP_RECEIVER, ipv6Address), kIpv6}},
         {{"ReceiverAddress/hostName", kHost}, {"ReceiverAddress/ipv6Address", kIpv6}}},
        {"SNMP notification receiver alone",
         Document("SNMPNotificationReceiver",
                  "<ReceiverAddress><addressingFormatType>ipaddress</addressingFormatType><ipv6Address>" + kIpv6 +
                  "</ipv6Address></ReceiverAddress><notificationType>trap</notificationType><userID>u</userID>"
                  "<securityType>privacy</securityType><filterEnabled>false</filterEnabled><filterName>f"
                  "</filterName><timeout>5</timeout><retries>1</retries>"),
         Single(DVL_ParseSNMPNotiReceiverWhole, DVL_MakeUpSNMPNotiReceiverWhole,
                std::function<int32_t(const char*, _DVL_SNMP_NOTIFICATION_RECEIVER*)>(DVL_ParseSNMPNotiReceiver)),
         {{AT(_DVL_SNMP_NOTIFICATION_RECEIVER, ipv6Address), kIpv6}},
         {{"ReceiverAddress/ipv6Address", kIpv6}}},
    };
    return cases;
}

TEST(WholeTexts, AreFoundByTheirFieldsAndWrittenBackWhole) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        // A new object for each case, so that neither the counter nor the wanted texts of one case
        // reach the next.
        Texts texts;
        const std::string made = c.roundTrip(c.document, texts);
        // Compares offsets and texts in both directions, so a report for a text that fits its
        // field fails here as well.
        EXPECT_EQ(texts.found, c.found);
        EXPECT_EQ(static_cast<size_t>(texts.calls), c.found.size()) << "each text once";
        // ElementText gives an optional, so a missing element fails as missing and cannot pass for
        // an empty text.
        for (const auto& [path, text] : c.written) EXPECT_EQ(ElementText(made, path), text) << path << "\n" << made;
    }
}

// A read that fails hands over nothing, also what it found before failing.
TEST(WholeTexts, AFailedReadReportsNone) {
    // Both reads below share this object, so the single check at the end covers them together.
    Texts texts;
    const _DVL_WHOLE_TEXTS hooks = texts.Hooks();
    _DVL_SNMP_V2C v2c = Zeroed<_DVL_SNMP_V2C>();
    // The first receiver is complete and has a 28-character address; the second has nothing but
    // its id. The read thus meets a long text before it meets the error, and may report it only
    // once the whole document has proved good.
    const std::string secondFails = Document(
        "SNMPv2c", "<notificationEnabled>true</notificationEnabled><SNMPTrapReceiverList><SNMPTrapReceiver><id>1</id>"
                   "<ReceiverAddress><addressingFormatType>ipaddress</addressingFormatType><ipv6Address>" + kIpv6 +
                   "</ipv6Address></ReceiverAddress><notificationType>trap</notificationType></SNMPTrapReceiver>"
                   "<SNMPTrapReceiver><id>2</id></SNMPTrapReceiver></SNMPTrapReceiverList>");
    EXPECT_EQ(DVL_ParseSNMPv2cWhole(secondFails.c_str(), &v2c, &hooks), DVL_ERR_MISSING);
    _DVL_FTP_NOTIFICATION ftp = Zeroed<_DVL_FTP_NOTIFICATION>();
    // The same for a list item: its path of 110 characters is too long for the field, but the item
    // has no userName and the read must fail.
    const std::string noUser = Document("FTPNotificationList", "<FTPNotification><id>1</id><addressingFormatType>"
                                                               "hostname</addressingFormatType><uploadPath>" + kPath +
                                                               "</uploadPath></FTPNotification>");
    EXPECT_EQ(DVL_ParseFTPNotificationListWhole(noUser.c_str(), 0, &ftp, &hooks), DVL_ERR_MISSING);
    EXPECT_EQ(texts.calls, 0);
}

// Items written with a record, or as an array: named from the record's end,
// or from the array's start. A wanted text is escaped like any other.
TEST(WholeTexts, ItemsAreNamedAfterTheirRecordOrArray) {
    Texts texts;
    const _DVL_WHOLE_TEXTS hooks = texts.Hooks();

    _DVL_EVENT_TRIGGER trigger = Zeroed<_DVL_EVENT_TRIGGER>();
    SetText(trigger.id, "1");
    // The record gets the first 63 of the 68 characters, as a shortened read would leave it.
    SetText(trigger.eventDescription, kDescription.substr(0, 63));
    _DVL_EVENT_TRIGGER_NOTIFICATION notifications[2] = {Zeroed<_DVL_EVENT_TRIGGER_NOTIFICATION>(),
                                                        Zeroed<_DVL_EVENT_TRIGGER_NOTIFICATION>()};
    SetText(notifications[0].id, "1");
    SetText(notifications[1].id, "2");
    // The record's "port" is not the beginning of the text wanted for it below. The wanted text
    // simply takes the field's place; it need not continue what the record holds.
    SetText(notifications[1].outputIOPortID, "port");
    // The notifications are a separate array, yet they are named as if they followed the trigger
    // directly: item i starts at the trigger's size plus i times the size of a notification. The
    // second entry is for item 1, so one notification size is added before the field's offset.
    texts.wanted = {{AT(_DVL_EVENT_TRIGGER, eventDescription), kDescription + " <a & b>"},
                    {sizeof(_DVL_EVENT_TRIGGER) + sizeof(_DVL_EVENT_TRIGGER_NOTIFICATION) +
                         AT(_DVL_EVENT_TRIGGER_NOTIFICATION, outputIOPortID),
                     "output-port-of-the-north-gate"}};
    const std::string made = Made([&](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpEventTriggerWhole(&trigger, notifications, 2, &hooks, b, c, l);
    });
    // Looks at the raw document, since reading it back decodes the entities and would not show how
    // they were written. The check that follows makes sure the same text comes back decoded.
    EXPECT_NE(made.find("<eventDescription>" + kDescription + " &lt;a &amp; b&gt;</eventDescription>"),
              std::string::npos)
        << made;
    EXPECT_EQ(ElementText(made, "eventDescription"), kDescription + " <a & b>");
    EXPECT_EQ(ElementText(made, "EventTriggerNotificationList/EventTriggerNotification#2/outputIOPortID"),
              "output-port-of-the-north-gate");
    // The first notification's field was left zeroed and no text was wanted for it. The element is
    // still written, but empty, which also shows that the second item's text did not land in the
    // first.
    EXPECT_EQ(ElementText(made, "EventTriggerNotificationList/EventTriggerNotification#1/outputIOPortID"), "");

    _DVL_SYSLOG_SERVER servers[2] = {Zeroed<_DVL_SYSLOG_SERVER>(), Zeroed<_DVL_SYSLOG_SERVER>()};
    SetText(servers[0].id, "1"), SetText(servers[0].ipv6Address, kIpv6Of23);
    // The first 23 characters, "2001:db8:85a3::8a2e:370", are what fits the 24-byte field; the
    // whole address comes from wanted below.
    SetText(servers[1].id, "2"), SetText(servers[1].ipv6Address, kIpv6.substr(0, 23));
    // With no record in front of the array, offsets count from its first item: server 0 starts at
    // 0 and server 1 at the size of one server.
    texts.wanted = {{sizeof(_DVL_SYSLOG_SERVER) + AT(_DVL_SYSLOG_SERVER, ipv6Address), kIpv6}};
    const std::string syslog = Made([&](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpSyslogWhole(1, servers, 2, &hooks, b, c, l);
    });
    EXPECT_EQ(ElementText(syslog, "SyslogServerList/SyslogServer#1/ipv6Address"), kIpv6Of23);
    EXPECT_EQ(ElementText(syslog, "SyslogServerList/SyslogServer#2/ipv6Address"), kIpv6);

    // Whether an optional element is written is the field's to say.
    SetAbsent(servers[1].ipv6Address);
    const std::string absent = Made([&](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpSyslogWhole(1, servers, 2, &hooks, b, c, l);
    });
    EXPECT_EQ(ElementText(absent, "SyslogServerList/SyslogServer#2/ipv6Address"), std::nullopt);
    // With a null record the call must return an error code even though hooks are given.
    EXPECT_EQ(DVL_MakeUpEventTriggerWhole(nullptr, nullptr, 0, &hooks, nullptr, 0, nullptr), DVL_ERR_ARGUMENT);
}

#undef AT

}  // namespace dorvel_whole
