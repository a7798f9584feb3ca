// Camera texts longer than the fields that carry them: Dorvel's record
// fields (an IPv6 address in 24 bytes, a description in 64, a path in 96)
// and the public record's. A write that changed another field sends every
// such text back whole, as the camera holds it; a caller's text goes whole
// up to what the public record's field holds, also where Dorvel's field is
// narrower.
#include "PsiaTestSupport.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

using namespace psiatest;

// Named, not anonymous: the tests build in unity batches with other files
// that have helpers of the same names.
namespace longtexts {

const std::string kInterface = "/PSIA/System/Network/interfaces/1";
const std::string kNtpServers = "/PSIA/System/time/ntpServers";
const std::string kChannels = "/PSIA/Streaming/channels";
const std::string kDeviceInfo = "/PSIA/System/deviceInfo";
const std::string kMailing = kMethods + "/mailing";

// 28 characters each; Dorvel's IPv6 fields hold 23.
const std::string kIpv6 = "2001:db8:85a3::8a2e:370:7334";
const std::string kGatewayIpv6 = "2001:db8:85a3::8a2e:370:0001";
const std::string kPrimaryDnsIpv6 = "2001:db8:85a3::8a2e:370:0053";
const std::string kSecondaryDnsIpv6 = "2001:db8:85a3::8a2e:370:0054";
const std::string kRangeEndIpv6 = "2001:db8:85a3::8a2e:370:ffff";
const std::string kMulticastIpv6 = "ff15::85a3:8a2e:370:7334:abc";
// As long as Dorvel's IPv6 fields hold, and one character more.
const std::string kIpv6Of23 = "2001:db8::8a2e:370:7334";
const std::string kIpv6Of24 = "2001:db8::8a2e:3700:7334";

// Longer than Dorvel's fields (64 and 96 bytes); the subject holds a
// three-byte character across Dorvel's cut.
const std::string kDescription = "Door contact on the north loading bay, gate 12, checked every night";  // 67
const std::string kDescription68 = kDescription + ".";
const std::string kSubject = "Alarm at the north loading bay: gate 12 opened outside its schedule \xE2\x80\x93 "
                             "see the attached snapshot";                                                  // 97 bytes
const std::string kUploadPath = "/recordings/site-a/north-loading-bay/gate-12/" + std::string(65, 'p');  // 110
const std::string kBaseFileName = "gate-12-snapshot-" + std::string(83, 'b');                             // 100
const std::string kUrl = "http://vms.site-a.example.net/api/v2/events/north-loading-bay/gate-12?source=camera&format=xml&"
                         "token=" + std::string(30, 't');                                                  // 131
const std::string kSender = "north-loading-bay-gate-12-camera@" + std::string(60, 's') + ".example.net";   // 105
// Longer than Dorvel's name fields, and some than the public record's.
const std::string kHostName = "collector.site-a.example.net";       // 28; Dorvel 20
const std::string kChannelName = "North loading bay, gate 12";      // 26; Dorvel 20
const std::string kAccountName = "camera-north-loading-bay-12";     // 27; Dorvel 24
const std::string kUserName = "operator-north-loading-bay-12";      // 29; Dorvel 24
const std::string kPassword = "pw-of-twenty-chars-x";               // 20; Dorvel 16
const std::string kModel = "DX-4410-IR-WDR-H265-OUTDOOR-DOME-2MP-VF";  // 39; Dorvel 32
const std::string kDeviceId = "urn:uuid:a3f0c2d1-7b44-4e6a-9c1e-52d8e0b7f913-0001-primary-sensor-module";  // 72; Dorvel 64
const std::string kTriggerHost = "trigger-host.a.lan";              // 18; Dorvel 16
const std::string kCustomTrigger = "/PSIA/Custom/Trigger";

std::string IpAddressDocument()
{
    return Doc("IPAddress",
               "<ipVersion>dual</ipVersion><addressingType>static</addressingType>"
               "<ipAddress>192.0.2.40</ipAddress><subnetMask>255.255.255.0</subnetMask>"
               "<ipv6Address>" + kIpv6 + "</ipv6Address><bitMask>24</bitMask>"
               "<DefaultGateway><ipAddress>192.0.2.1</ipAddress><ipv6Address>" + kGatewayIpv6 +
               "</ipv6Address></DefaultGateway>"
               "<PrimaryDNS><ipAddress>192.0.2.53</ipAddress><ipv6Address>" + kPrimaryDnsIpv6 +
               "</ipv6Address></PrimaryDNS>"
               "<SecondaryDNS><ipAddress>198.51.100.53</ipAddress><ipv6Address>" + kSecondaryDnsIpv6 +
               "</ipv6Address></SecondaryDNS>\n");
}

std::string SyslogServer()
{
    return "<SyslogServer><id>1</id><addressingFormatType>hostname</addressingFormatType><hostName>" + kHostName +
           "</hostName><ipAddress>192.0.2.90</ipAddress><ipv6Address>" + kIpv6 +
           "</ipv6Address><portNo>514</portNo><facilityType>local4</facilityType><severity>warning</severity>"
           "</SyslogServer>";
}

std::string FilterAddress()
{
    return "<IPFilterAddress><id>1</id><permissionType>allow</permissionType><addressFilterType>range</addressFilterType>"
           "<AddressRange><startIPAddress>203.0.113.10</startIPAddress><endIPAddress>203.0.113.20</endIPAddress>"
           "<startIPv6Address>" + kIpv6 + "</startIPv6Address><endIPv6Address>" + kRangeEndIpv6 +
           "</endIPv6Address></AddressRange></IPFilterAddress>";
}

std::string MaskFilterAddress()
{
    return "<IPFilterAddress><id>2</id><permissionType>deny</permissionType><addressFilterType>mask</addressFilterType>"
           "<AddressMask><ipAddress>198.51.100.0</ipAddress><ipv6Address>" + kGatewayIpv6 +
           "</ipv6Address><bitMask>24</bitMask></AddressMask></IPFilterAddress>";
}

void ServeNetwork(SimCamera& cam)
{
    cam.Store("/PSIA/System/Network/interfaces", Document("interfaces.xml"));
    cam.Store(kInterface + "/ipAddress", IpAddressDocument());
    cam.Store(kInterface + "/discovery",
              Doc("Discovery", "<MulticastDiscovery><enabled>true</enabled><ipAddress>239.255.255.250</ipAddress>"
                               "<ipv6Address>" + kIpv6 + "</ipv6Address><portNo>1900</portNo><ttl>4</ttl>"
                               "</MulticastDiscovery>\n"));
    cam.Store(kInterface + "/syslog", Document("syslog.xml"));
    cam.Store(kInterface + "/syslog/servers", Doc("SyslogServerList", SyslogServer()));
    cam.Store(kInterface + "/syslog/servers/1", SyslogServer());
    cam.Store(kInterface + "/ipFilter", Document("ipFilter.xml"));
    cam.Store(kInterface + "/ipFilter/filterAddresses", Doc("IPFilterAddressList", FilterAddress() + MaskFilterAddress()));
    cam.Store(kInterface + "/ipFilter/filterAddresses/1", FilterAddress());
    cam.Store(kInterface + "/ipFilter/filterAddresses/2", MaskFilterAddress());
}

std::string NtpServer()
{
    return "<NTPServer><id>1</id><addressingFormatType>hostname</addressingFormatType><hostName>" + kHostName +
           "</hostName><ipv6Address>" + kIpv6 + "</ipv6Address><portNo>123</portNo></NTPServer>";
}

void ServeNtp(SimCamera& cam)
{
    cam.Store(kNtpServers, Doc("NTPServerList", NtpServer()));
    cam.Store(kNtpServers + "/1", NtpServer());
}

std::string Channel()
{
    std::string channel = Document("streamingChannel_1.xml");
    const auto replace = [&channel](const std::string& from, const std::string& to) {
        channel.replace(channel.find(from), from.size(), to);
    };
    replace("<channelName>Main stream</channelName>", "<channelName>" + kChannelName + "</channelName>");
    replace("<destIPAddress>233.252.0.10</destIPAddress>",
            "<destIPAddress>233.252.0.10</destIPAddress><destIPv6Address>" + kMulticastIpv6 + "</destIPv6Address>");
    return channel;
}

void ServeStream(SimCamera& cam)
{
    cam.Store(kChannels, Doc("StreamingChannelList", "<StreamingChannel><id>1</id></StreamingChannel>"));
    cam.Store(kChannels + "/1", Channel());
    cam.Store(kChannels + "/1/capabilities", Document("streamingCapabilities.xml"));
}

std::string Trigger(const std::string& description)
{
    return "<EventTrigger><id>1</id><eventType>IO</eventType><eventDescription>" + description +
           "</eventDescription><inputIOPortID>1</inputIOPortID><intervalBetweenEvents>3</intervalBetweenEvents>"
           "<EventTriggerNotificationList></EventTriggerNotificationList></EventTrigger>";
}

void ServeTrigger(SimCamera& cam, const std::string& description)
{
    cam.Store(kTriggers, "<EventTriggerList>" + Trigger(description) + "</EventTriggerList>");
    cam.Store(kTriggers + "/1", Trigger(description));
}

std::string MailItem()
{
    return "<MailingNotification><id>1</id><authenticationMode>POP/SMTP</authenticationMode>"
           "<addressingFormatType>ipaddress</addressingFormatType><ipAddress>192.0.2.25</ipAddress><ipv6Address>" +
           kIpv6 + "</ipv6Address><portNo>25</portNo><popAddressingFormatType>ipaddress</popAddressingFormatType>"
           "<popServerIPAddress>192.0.2.110</popServerIPAddress><popServerIPv6Address>" + kGatewayIpv6 +
           "</popServerIPv6Address><accountName>" + kAccountName + "</accountName><password>" + kPassword +
           "</password></MailingNotification>";
}

std::string FtpItem()
{
    return "<FTPNotification><id>1</id><addressingFormatType>ipaddress</addressingFormatType>"
           "<ipAddress>192.0.2.21</ipAddress><ipv6Address>" + kIpv6 + "</ipv6Address><portNo>21</portNo>"
           "<userName>" + kAccountName + "</userName><password>" + kPassword + "</password><uploadPath>" +
           kUploadPath + "</uploadPath><baseFileName>" + kBaseFileName + "</baseFileName></FTPNotification>";
}

// The text as an XML element's content.
std::string Escaped(const std::string& text)
{
    std::string out;
    for (const char c : text)
        out += c == '&' ? std::string("&amp;") : std::string(1, c);
    return out;
}

std::string HttpItem()
{
    return "<HttpHostNotification><id>1</id><url>" + Escaped(kUrl) +
           "</url><protocolType>HTTP</protocolType><parameterFormatType>XML</parameterFormatType>"
           "<addressingFormatType>ipaddress</addressingFormatType><ipAddress>192.0.2.80</ipAddress><ipv6Address>" +
           kIpv6 + "</ipv6Address><portNo>80</portNo><userName>" + kAccountName + "</userName><password>" +
           kPassword + "</password><httpAuthenticationMethod>MD5digest</httpAuthenticationMethod></HttpHostNotification>";
}

void ServeNotification(SimCamera& cam)
{
    cam.Store(kMethods, Doc("EventNotificationMethods",
                            "<MailingNotificationList>" + MailItem() + "</MailingNotificationList>"
                            "<FTPNotificationList>" + FtpItem() + "</FTPNotificationList>"
                            "<HttpHostNotificationList>" + HttpItem() + "</HttpHostNotificationList>"
                            "<EmailFormat><senderEmailAddress>" + kSender + "</senderEmailAddress>"
                            "<receiverEmailAddress>ops@site-a.example.net</receiverEmailAddress><subject>" +
                            kSubject + "</subject></EmailFormat>"
                            "<MediaFormat><snapShotImageType>JPEG</snapShotImageType></MediaFormat>\n"));
    cam.Store(kMailing, Doc("MailingNotificationList", MailItem()));
    cam.Store(kFtp, Doc("FTPNotificationList", FtpItem()));
    cam.Store(kHttp, Doc("HttpHostNotificationList", HttpItem()));
}

std::string User()
{
    return "<User><id>1</id><userName>" + kUserName + "</userName><password>" + kPassword +
           "</password><ProtocolList><Protocol><protocolID>http</protocolID></Protocol></ProtocolList></User>";
}

void ServeUsers(SimCamera& cam)
{
    cam.Store(kUsers, Doc("UserList", User()));
    cam.Store(kUsers + "/1", User());
}

void ServeDevice(SimCamera& cam)
{
    std::string device = Document("deviceInfo.xml");
    device.replace(device.find("<model>DX-4410</model>"), 22, "<model>" + kModel + "</model>");
    const std::string id = "<deviceID>a3f0c2d1-7b44-4e6a-9c1e-52d8e0b7f913</deviceID>";
    device.replace(device.find(id), id.size(), "<deviceID>" + kDeviceId + "</deviceID>");
    cam.Store(kDeviceInfo, device);
}

void ServeCustomTrigger(SimCamera& cam)
{
    cam.Store(kCustomTrigger, "<Trigger><ipAddress>" + kTriggerHost +
                                  "</ipAddress><portNo>9000</portNo><triggerOnOff>on</triggerOnOff></Trigger>");
}

void ServeAll(SimCamera& cam)
{
    ServeNetwork(cam);
    ServeNtp(cam);
    ServeStream(cam);
    ServeTrigger(cam, kDescription68);
    ServeNotification(cam);
    ServeUsers(cam);
    ServeDevice(cam);
    ServeCustomTrigger(cam);
}

template <size_t N>
std::string Field(const char (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

// --- How each record is read and written ---------------------------------------

// A record's read (its list counted first) and write exports.
template <typename Record>
struct Access {
    VARKEL_RESULT (*read)(void* handle, Record* record);
    VARKEL_RESULT (*write)(void* handle, const Record& record);
};

const Access<ST_VARKEL_NETWORK_IP_ADDR_INFO> kIpAddress{
    [](void* h, ST_VARKEL_NETWORK_IP_ADDR_INFO* r) { return VARKEL_GetNetworkIPAddrInfo(h, 1, r); },
    [](void* h, const ST_VARKEL_NETWORK_IP_ADDR_INFO& r) { return VARKEL_SetNetworkIPAddrInfo(h, 1, r); }};
const Access<ST_VARKEL_NETWORK_DISCOVERY_INFO> kDiscovery{
    [](void* h, ST_VARKEL_NETWORK_DISCOVERY_INFO* r) { return VARKEL_GetNetworkDiscoveryInfo(h, 1, r); },
    [](void* h, const ST_VARKEL_NETWORK_DISCOVERY_INFO& r) { return VARKEL_SetNetworkDiscoveryInfo(h, 1, r); }};
const Access<ST_VARKEL_SYSLOG_SERVER_INFO> kSyslogServer{
    [](void* h, ST_VARKEL_SYSLOG_SERVER_INFO* r) {
        EXPECT_EQ(VARKEL_GetNetworkSyslogServerCount(h, 1), 1);
        return VARKEL_GetNetworkSyslogServerInfo(h, 1, 1, r);
    },
    [](void* h, const ST_VARKEL_SYSLOG_SERVER_INFO& r) { return VARKEL_SetNetworkSyslogServerInfo(h, 1, r); }};
// The range address (item 1) and the mask address (item 2).
const Access<ST_VARKEL_IP_FILTER_ADDRESS_INFO> kFilterRange{
    [](void* h, ST_VARKEL_IP_FILTER_ADDRESS_INFO* r) {
        EXPECT_EQ(VARKEL_GetNetworkIPFilterAddressCount(h, 1), 2);
        return VARKEL_GetNetworkIPFilterAddressInfo(h, 1, 1, r);
    },
    [](void* h, const ST_VARKEL_IP_FILTER_ADDRESS_INFO& r) { return VARKEL_SetNetworkIPFilterAddressInfo(h, 1, r); }};
const Access<ST_VARKEL_IP_FILTER_ADDRESS_INFO> kFilterMask{
    [](void* h, ST_VARKEL_IP_FILTER_ADDRESS_INFO* r) {
        EXPECT_EQ(VARKEL_GetNetworkIPFilterAddressCount(h, 1), 2);
        return VARKEL_GetNetworkIPFilterAddressInfo(h, 1, 2, r);
    },
    kFilterRange.write};
const Access<ST_VARKEL_NTP_SERVER_INFO> kNtpServer{
    [](void* h, ST_VARKEL_NTP_SERVER_INFO* r) {
        EXPECT_EQ(VARKEL_GetTimeNTPServerCount(h), 1);
        return VARKEL_GetTimeNTPServerInfo(h, 1, r);
    },
    [](void* h, const ST_VARKEL_NTP_SERVER_INFO& r) { return VARKEL_SetTimeNTPServerInfo(h, r); }};
const Access<ST_VARKEL_STREAM_INFO> kStream{
    [](void* h, ST_VARKEL_STREAM_INFO* r) {
        EXPECT_EQ(VARKEL_GetStreamCount(h), 1);
        return VARKEL_GetStreamInfo(h, 1, r);
    },
    [](void* h, const ST_VARKEL_STREAM_INFO& r) { return VARKEL_SetStreamInfo(h, r); }};
const Access<ST_VARKEL_EVENT_TRIGGER_INFO> kTrigger{
    [](void* h, ST_VARKEL_EVENT_TRIGGER_INFO* r) {
        EXPECT_EQ(VARKEL_GetEventTriggerCount(h), 1);
        return VARKEL_GetEventTriggerInfo(h, 1, r);
    },
    [](void* h, const ST_VARKEL_EVENT_TRIGGER_INFO& r) { return VARKEL_SetEventTriggerInfo(h, r, 0, nullptr); }};
const Access<ST_VARKEL_NOTIFICATION_INFO> kNotification{
    [](void* h, ST_VARKEL_NOTIFICATION_INFO* r) { return VARKEL_GetNotificationInfo(h, r); },
    [](void* h, const ST_VARKEL_NOTIFICATION_INFO& r) { return VARKEL_SetNotificationInfo(h, r); }};
const Access<ST_VARKEL_NOTIFICATION_MAILING_INFO> kMail{
    [](void* h, ST_VARKEL_NOTIFICATION_MAILING_INFO* r) {
        EXPECT_EQ(VARKEL_GetNotificationMailingCount(h), 1);
        return VARKEL_GetNotificationMailingInfo(h, 1, r);
    },
    [](void* h, const ST_VARKEL_NOTIFICATION_MAILING_INFO& r) { return VARKEL_SetNotificationMailingInfo(h, r); }};
const Access<ST_VARKEL_NOTIFICATION_FTP_INFO> kFtpHost{
    [](void* h, ST_VARKEL_NOTIFICATION_FTP_INFO* r) {
        EXPECT_EQ(VARKEL_GetNotificationFTPCount(h), 1);
        return VARKEL_GetNotificationFTPInfo(h, 1, r);
    },
    [](void* h, const ST_VARKEL_NOTIFICATION_FTP_INFO& r) { return VARKEL_SetNotificationFTPInfo(h, r); }};
const Access<ST_VARKEL_NOTIFICATION_HTTP_INFO> kHttpHost{
    [](void* h, ST_VARKEL_NOTIFICATION_HTTP_INFO* r) {
        EXPECT_EQ(VARKEL_GetNotificationHTTPCount(h), 1);
        return VARKEL_GetNotificationHTTPInfo(h, 1, r);
    },
    [](void* h, const ST_VARKEL_NOTIFICATION_HTTP_INFO& r) { return VARKEL_SetNotificationHTTPInfo(h, r); }};
const Access<ST_VARKEL_USER_ACCOUNT_INFO> kUser{
    [](void* h, ST_VARKEL_USER_ACCOUNT_INFO* r) {
        EXPECT_EQ(VARKEL_GetUserAccountCount(h), 1);
        return VARKEL_GetUserAccountInfo(h, 1, r);
    },
    [](void* h, const ST_VARKEL_USER_ACCOUNT_INFO& r) { return VARKEL_SetUserAccountInfo(h, r); }};
const Access<ST_VARKEL_CUSTOM_TRIGGER_INFO> kCameraTrigger{
    [](void* h, ST_VARKEL_CUSTOM_TRIGGER_INFO* r) { return VARKEL_GetCustomTriggerInfo(h, r); },
    [](void* h, const ST_VARKEL_CUSTOM_TRIGGER_INFO& r) { return VARKEL_SetCustomTriggerInfo(h, r); }};

// What a case runs between its read and its write.
using Between = std::function<void(void* handle)>;

// A case's read and write: rewrite(handle), or rewrite(handle, between) to
// run between after the read.
class Rewriting {
public:
    template <typename Steps>
    Rewriting(Steps steps) : steps_(std::move(steps))
    {
    }
    VARKEL_RESULT operator()(void* handle, const Between& between = [](void*) {}) const
    {
        return steps_(handle, between);
    }

private:
    std::function<VARKEL_RESULT(void*, const Between&)> steps_;
};

// Reads the record, lets change() check what it shows and alter it, runs
// between, writes it.
template <typename Record>
Rewriting Rewrite(const Access<Record>& access, std::type_identity_t<std::function<void(Record&)>> change)
{
    return [&access, change](void* handle, const Between& between) {
        Record record{};
        EXPECT_EQ(access.read(handle, &record), VARKEL_SUCCESS);
        change(record);
        between(handle);
        return access.write(handle, record);
    };
}

// --- Reads that are written back with another field changed -------------------

using Elements = std::vector<std::pair<std::string, std::string>>;

struct Untouched {
    const char* name;
    Rewriting rewrite;
    std::string putPath;
    Elements elements;   // below the PUT document's root
};

const std::string kSyslogItem = "SyslogServerList/SyslogServer/";
const std::string kFilterItem = "IPFilterAddressList/IPFilterAddress/";

const Untouched kUntouched[] = {
    {"IP address: four distinct IPv6 addresses",
     Rewrite(kIpAddress,
             [](auto& ip) {
                 // The public fields hold 29 characters: the addresses read whole.
                 EXPECT_EQ(Field(ip.ipv6Address), kIpv6);
                 EXPECT_EQ(Field(ip.defaultGatewayIPv6Address), kGatewayIpv6);
                 EXPECT_EQ(Field(ip.primaryDNSIPv6Address), kPrimaryDnsIpv6);
                 EXPECT_EQ(Field(ip.secondaryDNSIPv6Address), kSecondaryDnsIpv6);
                 Set(ip.ipAddress, "192.0.2.41");
             }),
     kInterface + "/ipAddress",
     {{"ipAddress", "192.0.2.41"},
      {"ipv6Address", kIpv6},
      {"DefaultGateway/ipv6Address", kGatewayIpv6},
      {"PrimaryDNS/ipv6Address", kPrimaryDnsIpv6},
      {"SecondaryDNS/ipv6Address", kSecondaryDnsIpv6}}},
    {"multicast discovery IPv6 address",
     Rewrite(kDiscovery,
             [](auto& discovery) {
                 EXPECT_EQ(Field(discovery.ipv6Address), kIpv6);
                 discovery.ttl = 8;
             }),
     kInterface + "/discovery", {{"MulticastDiscovery/ttl", "8"}, {"MulticastDiscovery/ipv6Address", kIpv6}}},
    {"syslog server IPv6 address and host name",
     Rewrite(kSyslogServer,
             [](auto& server) {
                 EXPECT_EQ(Field(server.ipv6Address), kIpv6);
                 EXPECT_EQ(Field(server.hostName), kHostName);
                 server.portNo = 1514;
             }),
     kInterface + "/syslog/servers/1", {{"portNo", "1514"}, {"ipv6Address", kIpv6}, {"hostName", kHostName}}},
    {"syslog switch with its server list",
     [](void* handle, const Between& between) {
         EXPECT_EQ(VARKEL_GetNetworkSyslogServerCount(handle, 1), 1);
         between(handle);
         return VARKEL_SetNetworkSyslogInfo(handle, 1, 0);
     },
     kInterface + "/syslog", {{kSyslogItem + "ipv6Address", kIpv6}, {kSyslogItem + "hostName", kHostName}}},
    {"IP filter address range",
     Rewrite(kFilterRange,
             [](auto& address) {
                 EXPECT_EQ(Field(address.startIPv6Address), kIpv6);
                 EXPECT_EQ(Field(address.endIPv6Address), kRangeEndIpv6);
                 address.permissionType = 0;
             }),
     kInterface + "/ipFilter/filterAddresses/1",
     {{"permissionType", "deny"},
      {"AddressRange/startIPv6Address", kIpv6},
      {"AddressRange/endIPv6Address", kRangeEndIpv6}}},
    {"IP filter switch with its address list",
     [](void* handle, const Between& between) {
         EXPECT_EQ(VARKEL_GetNetworkIPFilterAddressCount(handle, 1), 2);
         between(handle);
         return VARKEL_SetNetworkIPFilterInfo(handle, 1, 1);
     },
     kInterface + "/ipFilter",
     {{kFilterItem + "AddressRange/startIPv6Address", kIpv6},
      {kFilterItem + "AddressRange/endIPv6Address", kRangeEndIpv6}}},
    {"NTP server IPv6 address and host name",
     Rewrite(kNtpServer,
             [](auto& server) {
                 // The public IPv6 field holds 19 characters: an address never shows cut.
                 EXPECT_STREQ(server.ipv6Address, "NA");
                 EXPECT_EQ(Field(server.hostName), kHostName);
                 server.portNo = 1123;
             }),
     kNtpServers + "/1", {{"portNo", "1123"}, {"ipv6Address", kIpv6}, {"hostName", kHostName}}},
    {"stream multicast IPv6 address and channel name",
     Rewrite(kStream,
             [](auto& info) {
                 EXPECT_EQ(Field(info.channelName), kChannelName);
                 EXPECT_STREQ(info.destIPv6Address, "NA");
                 info.maxFrameRate = 1500;
             }),
     kChannels + "/1",
     {{"Video/maxFrameRate", "1500"},
      {"channelName", kChannelName},
      {"Transport/Multicast/destIPv6Address", kMulticastIpv6}}},
    {"trigger description of 68 characters",
     Rewrite(kTrigger,
             [](auto& trigger) {
                 EXPECT_EQ(Field(trigger.eventDescription), kDescription68.substr(0, 29));
                 trigger.intervalBetweenEvents = 9;
             }),
     kTriggers + "/1", {{"intervalBetweenEvents", "9"}, {"eventDescription", kDescription68}}},
    {"mail subject of 97 bytes and sender of 105",
     Rewrite(kNotification,
             [](auto& info) {
                 // The public field's 69 bytes end inside a three-byte character: cut before it.
                 EXPECT_EQ(Field(info.subject), kSubject.substr(0, 68));
                 EXPECT_STREQ(info.senderEmailAddress, "NA");
                 info.postCaptureLength = 7;
             }),
     kMethods,
     {{"MediaFormat/postCaptureLength", "7"},
      {"EmailFormat/subject", kSubject},
      {"EmailFormat/senderEmailAddress", kSender},
      {"FTPNotificationList/FTPNotification/uploadPath", kUploadPath},
      {"FTPNotificationList/FTPNotification/baseFileName", kBaseFileName},
      {"FTPNotificationList/FTPNotification/ipv6Address", kIpv6},
      {"HttpHostNotificationList/HttpHostNotification/url", kUrl},
      {"MailingNotificationList/MailingNotification/popServerIPv6Address", kGatewayIpv6},
      {"MailingNotificationList/MailingNotification/accountName", kAccountName}}},
    {"mail server IPv6 addresses, account name and password",
     Rewrite(kMail,
             [](auto& mail) {
                 EXPECT_EQ(Field(mail.ipv6Address), kIpv6);
                 EXPECT_EQ(Field(mail.accountName), kAccountName);
                 EXPECT_EQ(Field(mail.password), kPassword);
                 mail.portNo = 587;
             }),
     kMailing + "/1",
     {{"portNo", "587"},
      {"ipv6Address", kIpv6},
      {"popServerIPv6Address", kGatewayIpv6},
      {"accountName", kAccountName},
      {"password", kPassword}}},
    {"FTP upload path, base file name, IPv6 address and user name",
     Rewrite(kFtpHost,
             [](auto& ftp) {
                 EXPECT_EQ(Field(ftp.uploadPath), kUploadPath.substr(0, 63));
                 EXPECT_EQ(Field(ftp.baseFileName), kBaseFileName.substr(0, 63));
                 EXPECT_EQ(Field(ftp.ipv6Address), kIpv6);
                 ftp.portNo = 2121;
             }),
     kFtp + "/1",
     {{"portNo", "2121"},
      {"uploadPath", kUploadPath},
      {"baseFileName", kBaseFileName},
      {"ipv6Address", kIpv6},
      {"userName", kAccountName},
      {"password", kPassword}}},
    {"HTTP host URL, IPv6 address and user name",
     Rewrite(kHttpHost,
             [](auto& http) {
                 EXPECT_STREQ(http.url, "NA");
                 EXPECT_EQ(Field(http.userName), kAccountName);
                 http.portNo = 8080;
             }),
     kHttp + "/1",
     {{"portNo", "8080"}, {"url", kUrl}, {"ipv6Address", kIpv6}, {"userName", kAccountName}, {"password", kPassword}}},
    {"user name and password",
     Rewrite(kUser,
             [](auto& user) {
                 EXPECT_EQ(Field(user.userName), kUserName);
                 // The public field holds 19 bytes: a password is never shown cut.
                 EXPECT_STREQ(user.password, "NA");
                 Set(user.protocolID, "rtsp");
             }),
     kUsers + "/1", {{"ProtocolList/Protocol/protocolID", "rtsp"}, {"userName", kUserName}, {"password", kPassword}}},
    {"device model and id on a rename",
     [](void* handle, const Between& between) {
         ST_VARKEL_DEVICE_INFO device{};
         EXPECT_EQ(VARKEL_GetDeviceInfo(handle, &device), VARKEL_SUCCESS);
         EXPECT_EQ(Field(device.model), kModel);
         EXPECT_EQ(Field(device.deviceID), kDeviceId);
         between(handle);
         return VARKEL_SetDeviceName(handle, "Gate 4", 6);
     },
     kDeviceInfo, {{"deviceName", "Gate 4"}, {"model", kModel}, {"deviceID", kDeviceId}}},
    {"camera trigger server name",
     Rewrite(kCameraTrigger,
             [](auto& trigger) {
                 EXPECT_EQ(Field(trigger.ipAddress), kTriggerHost);
                 trigger.portNo = 9001;
             }),
     kCustomTrigger, {{"portNo", "9001"}, {"ipAddress", kTriggerHost}}},
};

class LongTexts : public CameraFixture {
protected:
    // A fresh handle: nothing cached from the case before.
    void FreshHandle()
    {
        VARKEL_DestroyCameraHandle(handle);
        handle = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
        ASSERT_NE(handle, nullptr);
    }
    // The case's one PUT, with its texts whole.
    void ExpectSentWhole(const Untouched& c)
    {
        const std::vector<RecordedRequest> puts = Requests("PUT");
        ASSERT_EQ(puts.size(), 1u);
        EXPECT_EQ(puts[0].target, c.putPath);
        const Xml sent(puts[0].body);
        ASSERT_TRUE(sent.Ok()) << puts[0].body;
        for (const auto& [element, text] : c.elements)
            EXPECT_EQ(sent.Text(element), text) << element << "\n" << puts[0].body;
    }
};

TEST_F(LongTexts, GoBackWholeOnAWriteThatChangedAnotherField)
{
    for (const Untouched& c : kUntouched) {
        SCOPED_TRACE(c.name);
        ServeAll(cam);
        FreshHandle();
        cam.ClearRequests();
        ASSERT_EQ(c.rewrite(handle), VARKEL_SUCCESS);
        ExpectSentWhole(c);
    }
}

// A camera text is kept up to 4096 bytes; a longer one goes back as the
// element left out, so the camera keeps its own rather than a cut.
TEST_F(LongTexts, AreKeptUpToTheBoundAndLeftOutPastIt)
{
    for (const size_t size : {size_t{4096}, size_t{4097}}) {
        SCOPED_TRACE(size);
        const std::string description(size, 'd');
        ServeTrigger(cam, description);
        FreshHandle();
        cam.ClearRequests();
        ST_VARKEL_EVENT_TRIGGER_INFO trigger{};
        ASSERT_EQ(VARKEL_GetEventTriggerCount(handle), 1);
        ASSERT_EQ(VARKEL_GetEventTriggerInfo(handle, 1, &trigger), VARKEL_SUCCESS);
        EXPECT_EQ(Field(trigger.eventDescription), description.substr(0, 29));
        trigger.intervalBetweenEvents = 9;
        ASSERT_EQ(VARKEL_SetEventTriggerInfo(handle, trigger, 0, nullptr), VARKEL_SUCCESS);
        const Xml sent(Only("PUT").body);
        EXPECT_EQ(sent.Text("intervalBetweenEvents"), "9");
        if (size == 4096)
            EXPECT_EQ(sent.Text("eventDescription"), description);
        else
            EXPECT_EQ(sent.Text("eventDescription"), std::nullopt);
    }
}

// --- What a handle keeps ------------------------------------------------------------

using varkel::psia::kKeptTextsBound;
using varkel::psia::kMaxCameraTextBytes;

const std::string kInterface2 = "/PSIA/System/Network/interfaces/2";

// A camera text as long as the kit keeps one, naming what it is and whose.
std::string LongText(const std::string& what, const std::string& id)
{
    std::string text = what + "-" + id + "-";
    text.resize(kMaxCameraTextBytes, 'x');
    return text;
}

// The syslog server elements whose texts are kept that long.
const char* const kLongServerElements[] = {"hostName", "ipAddress", "facilityType", "severity"};

std::string LongTextServer(const std::string& id)
{
    std::string server = "<SyslogServer><id>" + id + "</id><addressingFormatType>hostname</addressingFormatType>";
    for (const char* element : kLongServerElements)
        server += std::string("<") + element + ">" + LongText(element, id) + "</" + element + ">";
    return server + "<portNo>514</portNo></SyslogServer>";
}

// count syslog servers below the interface, each with four texts of 4 KiB;
// the list names the ids, the servers are made as they are asked for.
void ServeLongTextServers(SimCamera& cam, const std::string& interfacePath, int count)
{
    cam.Store("/PSIA/System/Network/interfaces", Document("interfaces.xml"));
    cam.Store(interfacePath + "/syslog", Document("syslog.xml"));
    std::string list = "<SyslogServerList>";
    for (int id = 1; id <= count; ++id)
        list += "<SyslogServer><id>" + std::to_string(id) + "</id></SyslogServer>";
    cam.Store(interfacePath + "/syslog/servers", list + "</SyslogServerList>");
    cam.MakeItems(interfacePath + "/syslog/servers",
                  [](const std::string& id) -> std::optional<std::string> { return LongTextServer(id); });
}

// Servers whose texts alone pass what a handle keeps: everything read before
// them loses its camera texts.
constexpr int kFillServers = static_cast<int>(kKeptTextsBound / (4 * kMaxCameraTextBytes)) + 1;

// Writes server id of interface 1 with a new port; checks that the requests
// of the write are reads the GETs of gets, then one PUT with the server's
// texts whole.
void WriteServerWhole(SimCamera& cam, void* handle, const std::string& id, const std::vector<std::string>& gets)
{
    ST_VARKEL_SYSLOG_SERVER_INFO server{};
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerInfo(handle, 1, std::stoi(id), &server), VARKEL_SUCCESS);
    EXPECT_STREQ(server.hostName, "NA");
    server.portNo = 1514;
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetNetworkSyslogServerInfo(handle, 1, server), VARKEL_SUCCESS);
    std::vector<std::string> requests;
    for (const RecordedRequest& r : cam.Requests())
        requests.push_back(r.method + " " + r.target);
    std::vector<std::string> expected;
    for (const std::string& get : gets)
        expected.push_back("GET " + get);
    expected.push_back("PUT " + kInterface + "/syslog/servers/" + id);
    ASSERT_EQ(requests, expected);
    const Xml sent(cam.Requests().back().body);
    EXPECT_EQ(sent.Text("portNo"), "1514");
    for (const char* element : kLongServerElements)
        EXPECT_EQ(sent.Text(element), LongText(element, id)) << element;
}

// A record read before a list whose texts pass what the handle keeps has
// lost its camera texts by its write: the write reads it again first and
// still sends them whole.
TEST_F(LongTexts, GoBackWholeAfterTheHandleDroppedThem)
{
    const auto fill = [this](void* h) {
        ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(h, 2), kFillServers);
        EXPECT_LE(Camera().texts.KeptBytes(), kKeptTextsBound);
        cam.ClearRequests();
    };
    for (const Untouched& c : kUntouched) {
        SCOPED_TRACE(c.name);
        ServeAll(cam);
        ServeLongTextServers(cam, kInterface2, kFillServers);
        FreshHandle();
        ASSERT_EQ(c.rewrite(handle, fill), VARKEL_SUCCESS);
        EXPECT_FALSE(Requests("GET").empty()) << "not read again";
        ExpectSentWhole(c);
    }
}

// The longest list whose texts the handle keeps keeps them all: a write of
// its first server reads nothing again. One server more drops the first
// server's texts alone, and its write reads that server alone again.
TEST_F(LongTexts, AListKeepsAllItsTextsUpToTheBoundAndDropsTheOldestPastIt)
{
    ServeLongTextServers(cam, kInterface, 1);
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(handle, 1), 1);
    const size_t perServer = Camera().texts.KeptBytes();
    ASSERT_GT(perServer, 4 * kMaxCameraTextBytes);
    const int fits = static_cast<int>(kKeptTextsBound / perServer);
    struct Case {
        int servers;
        std::vector<std::string> gets;   // of the write of server 1
    };
    const Case cases[] = {{fits, {}}, {fits + 1, {kInterface + "/syslog/servers/1"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.servers);
        ServeLongTextServers(cam, kInterface, c.servers);
        FreshHandle();
        ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(handle, 1), c.servers);
        EXPECT_EQ(Camera().texts.Entries(), static_cast<size_t>(fits));
        EXPECT_EQ(Camera().texts.KeptBytes(), static_cast<size_t>(fits) * perServer);
        WriteServerWhole(cam, handle, "1", c.gets);
    }
}

// A write whose record lost its texts and cannot be read again sends
// nothing: its fields hold marks and cuts. An item the camera no longer has
// (404) gives what a write of an item it does not list gives; any other
// failed read, and a document's 404, give the failed read's outcome.
TEST_F(LongTexts, AWriteWhoseTextsCannotBeReadAgainSendsNothing)
{
    struct Case {
        const char* name;
        std::string readAgain;   // answered thus once the texts are dropped
        int httpStatus;
        Rewriting rewrite;
        VARKEL_RESULT result;
    };
    const auto row = [](std::string_view name) {
        for (const Untouched& c : kUntouched)
            if (c.name == name)
                return c.rewrite;
        ADD_FAILURE() << name;
        return kUntouched[0].rewrite;
    };
    const Case cases[] = {
        {"syslog server gone", kInterface + "/syslog/servers/1", 404, row("syslog server IPv6 address and host name"),
         VARKEL_FAILED_UPDATE_CAMERA},
        {"syslog server failing", kInterface + "/syslog/servers/1", 500,
         row("syslog server IPv6 address and host name"), VARKEL_NOT_SUPPORTED},
        {"trigger gone", kTriggers + "/1", 404, row("trigger description of 68 characters"),
         VARKEL_FAILED_UPDATE_CAMERA},
        {"FTP host list gone", kFtp, 404, row("FTP upload path, base file name, IPv6 address and user name"),
         VARKEL_FAILED_UPDATE_CAMERA},
        {"device", kDeviceInfo, 404, row("device model and id on a rename"), VARKEL_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cam.ClearRoutes();
        ServeAll(cam);
        ServeLongTextServers(cam, kInterface2, kFillServers);
        FreshHandle();
        const auto fill = [this, &c](void* h) {
            ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(h, 2), kFillServers);
            cam.Route("GET", c.readAgain, Reply::Text("gone\n", c.httpStatus));
            cam.ClearRequests();
        };
        EXPECT_EQ(c.rewrite(handle, fill), c.result);
        EXPECT_EQ(Requests("GET").size(), 1u);
        EXPECT_EQ(Requests("PUT").size(), 0u);
    }
}

// --- A camera text changed by another client ----------------------------------------

// A record whose public field shows a cut of the camera's text: the
// document that holds the text, the text ServeAll puts there and the one
// served in its place, the caller's write with another field changed, the
// element that carries the text, and the texts the camera holds by the
// write (the one it served, or another client's).
struct CutText {
    const char* name;
    std::string path;
    std::string served;
    std::string shown;
    Rewriting rewrite;
    std::string putPath;
    std::string element;
    std::vector<std::string> now;
};

// Another client's texts in place of `shown`: a long one and a short one.
// (Left alone, texts read again go back whole: GoBackWholeAfterTheHandleDroppedThem.)
std::vector<std::string> Changed(const std::string& shown) { return {"changed-" + shown, "short"}; }

const std::string kFacility = "local4-" + std::string(73, 'f');   // 80 characters; the record shows 49

// The text of the element holding `from` in the document at path becomes `to`.
void ChangeText(SimCamera& cam, const std::string& path, const std::string& from, const std::string& to)
{
    std::optional<std::string> document = cam.Stored(path);
    ASSERT_TRUE(document.has_value()) << path;
    const std::string old = ">" + Escaped(from) + "<";
    const size_t at = document->find(old);
    ASSERT_NE(at, std::string::npos) << from;
    document->replace(at, old.size(), ">" + Escaped(to) + "<");
    cam.Store(path, *document);
}

const CutText kCutTexts[] = {
    {"syslog facility of 80 characters", kInterface + "/syslog/servers/1", "local4", kFacility,
     Rewrite(kSyslogServer,
             [](auto& server) {
                 EXPECT_EQ(Field(server.facilityType), kFacility.substr(0, 49));
                 server.portNo = 1514;
             }),
     kInterface + "/syslog/servers/1", "facilityType", {kFacility, "changed-" + kFacility, "local5"}},
    {"trigger description of 68 characters", kTriggers + "/1", kDescription68, kDescription68,
     Rewrite(kTrigger, [](auto& trigger) { trigger.intervalBetweenEvents = 9; }), kTriggers + "/1",
     "eventDescription", Changed(kDescription68)},
    {"FTP upload path of 110 characters", kFtp, kUploadPath, kUploadPath,
     Rewrite(kFtpHost, [](auto& ftp) { ftp.portNo = 2121; }), kFtp + "/1", "uploadPath", Changed(kUploadPath)},
    {"mail subject of 97 bytes", kMethods, kSubject, kSubject,
     Rewrite(kNotification, [](auto& info) { info.postCaptureLength = 7; }), kMethods, "EmailFormat/subject",
     Changed(kSubject)},
    {"stream channel name of 66 characters", kChannels + "/1", kChannelName, kChannelName + std::string(40, 'c'),
     Rewrite(kStream, [](auto& info) { info.maxFrameRate = 1500; }), kChannels + "/1", "channelName",
     Changed(kChannelName + std::string(40, 'c'))},
    // Documents of their own, whose names show whole.
    {"IP address IPv6", kInterface + "/ipAddress", kIpv6, kIpv6,
     Rewrite(kIpAddress, [](auto& ip) { ip.addressingType = 1; }), kInterface + "/ipAddress", "ipv6Address",
     Changed(kIpv6)},
    {"camera trigger server", kCustomTrigger, kTriggerHost, kTriggerHost,
     Rewrite(kCameraTrigger, [](auto& trigger) { trigger.portNo = 9001; }), kCustomTrigger, "ipAddress",
     Changed(kTriggerHost)},
};

// After the handle dropped a record's texts (a list just over the bound was
// read after it), a write that changed another field reads the record again:
// a text the camera still holds goes back whole, and one another client has
// changed since the read, to a long text or a short one, goes as the camera
// now holds it, never as the cut the record shows of the old one (nor, for a
// name, as the old one).
TEST_F(LongTexts, AFieldLeftAsShownGoesAsTheCameraNowHoldsItAfterTheTextsWereDropped)
{
    for (const CutText& c : kCutTexts) {
        SCOPED_TRACE(c.name);
        for (const std::string& now : c.now) {
            SCOPED_TRACE(now);
            ServeAll(cam);
            if (c.served != c.shown)
                ChangeText(cam, c.path, c.served, c.shown);
            ServeLongTextServers(cam, kInterface2, kFillServers);
            FreshHandle();
            const auto fillAndChange = [&](void* h) {
                ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(h, 2), kFillServers);
                if (now != c.shown)
                    ChangeText(cam, c.path, c.shown, now);
                cam.ClearRequests();
            };
            EXPECT_EQ(c.rewrite(handle, fillAndChange), VARKEL_SUCCESS);
            std::vector<std::string> gets;
            for (const RecordedRequest& get : Requests("GET"))
                gets.push_back(get.target);
            EXPECT_NE(std::find(gets.begin(), gets.end(), c.path), gets.end()) << "read again";
            const RecordedRequest put = Only("PUT");
            EXPECT_EQ(put.target, c.putPath);
            EXPECT_EQ(Xml(put.body).Text(c.element), now) << put.body;
        }
    }
}

// A list a few times longer than the bound, four texts of 4 KiB on each of
// its servers: the handle keeps the texts of as many of the newest as fit
// in its bound, as many as a list that just fits keeps. A write of the first server reads it
// alone again and sends its texts whole; one of the last sends those kept.
// (The memory kept for 65,000 servers is measured by bench_kept_texts.)
TEST_F(LongTexts, AListFourTimesTheBoundIsKeptWithinIt)
{
    ServeLongTextServers(cam, kInterface, 1);
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(handle, 1), 1);
    const size_t perServer = Camera().texts.KeptBytes();
    const size_t fits = kKeptTextsBound / perServer;
    constexpr int kServers = 4 * kFillServers;
    ServeLongTextServers(cam, kInterface, kServers);
    FreshHandle();
    ASSERT_EQ(VARKEL_GetNetworkSyslogServerCount(handle, 1), kServers);
    EXPECT_EQ(Camera().texts.Entries(), fits);
    EXPECT_EQ(Camera().texts.KeptBytes(), fits * perServer);
    WriteServerWhole(cam, handle, "1", {kInterface + "/syslog/servers/1"});
    WriteServerWhole(cam, handle, std::to_string(kServers), {});
    EXPECT_LE(Camera().texts.KeptBytes(), kKeptTextsBound);
}

// --- Texts the caller gives ---------------------------------------------------------

// A caller's text for one field, one character longer than Dorvel's field
// holds and one as long as the public record's field holds: both go to the
// camera whole, beside Dorvel's record.
struct Given {
    const char* name;
    // Reads the record, puts the text into one field and writes it.
    std::function<VARKEL_RESULT(void* handle, const std::string& text)> write;
    std::string putPath;
    const char* element;
    std::string pastDorvel;
    std::string fillsRecord;
};

std::string Name(size_t size) { return "h" + std::string(size - 1, 'n'); }

// In their shortest form already, so they go as given: 24 characters, one
// more than Dorvel's IPv6 fields hold, and 29, what the records' hold.
const std::string kIpv6Of29 = "2001:db8:85a3::8a2e:3701:7334";

// Reads the record, puts the text into one field and writes it.
template <typename Record, size_t N>
std::function<VARKEL_RESULT(void*, const std::string&)> Giving(const Access<Record>& access, char (Record::*field)[N])
{
    return [&access, field](void* handle, const std::string& text) {
        Record record{};
        EXPECT_EQ(access.read(handle, &record), VARKEL_SUCCESS);
        Set(record.*field, text);
        return access.write(handle, record);
    };
}

// An IPv6 field (Dorvel 24 bytes, the record 30) and a text field (widths
// with the zero).
template <typename Record, size_t N>
Given IPv6Field(const char* name, const Access<Record>& access, char (Record::*field)[N], std::string putPath,
                const char* element)
{
    static_assert(N == 30);
    return {name, Giving(access, field), std::move(putPath), element, kIpv6Of24, kIpv6Of29};
}

template <typename Record, size_t N>
Given TextField(const char* name, const Access<Record>& access, char (Record::*field)[N], std::string putPath,
                const char* element, size_t dorvelWidth)
{
    static_assert(N > 1);
    EXPECT_LT(dorvelWidth, N) << name;
    return {name, Giving(access, field), std::move(putPath), element, Name(dorvelWidth), Name(N - 1)};
}

using IpAddress = ST_VARKEL_NETWORK_IP_ADDR_INFO;
using Discovery = ST_VARKEL_NETWORK_DISCOVERY_INFO;
using Syslog = ST_VARKEL_SYSLOG_SERVER_INFO;
using Filter = ST_VARKEL_IP_FILTER_ADDRESS_INFO;
using Mail = ST_VARKEL_NOTIFICATION_MAILING_INFO;
using Ftp = ST_VARKEL_NOTIFICATION_FTP_INFO;
using Http = ST_VARKEL_NOTIFICATION_HTTP_INFO;

// Every field a caller writes whose public field is wider than Dorvel's.
std::vector<Given> GivenFields()
{
    const std::string ip = kInterface + "/ipAddress";
    const std::string discovery = kInterface + "/discovery";
    const std::string syslog = kInterface + "/syslog/servers/1";
    const std::string range = kInterface + "/ipFilter/filterAddresses/1";
    const std::string mask = kInterface + "/ipFilter/filterAddresses/2";
    return {
        IPv6Field("IP address IPv6", kIpAddress, &IpAddress::ipv6Address, ip, "ipv6Address"),
        IPv6Field("gateway IPv6", kIpAddress, &IpAddress::defaultGatewayIPv6Address, ip, "DefaultGateway/ipv6Address"),
        IPv6Field("primary DNS IPv6", kIpAddress, &IpAddress::primaryDNSIPv6Address, ip, "PrimaryDNS/ipv6Address"),
        IPv6Field("secondary DNS IPv6", kIpAddress, &IpAddress::secondaryDNSIPv6Address, ip,
                  "SecondaryDNS/ipv6Address"),
        IPv6Field("multicast discovery IPv6", kDiscovery, &Discovery::ipv6Address, discovery,
                  "MulticastDiscovery/ipv6Address"),
        IPv6Field("syslog server IPv6", kSyslogServer, &Syslog::ipv6Address, syslog, "ipv6Address"),
        IPv6Field("IP filter start IPv6", kFilterRange, &Filter::startIPv6Address, range,
                  "AddressRange/startIPv6Address"),
        IPv6Field("IP filter end IPv6", kFilterRange, &Filter::endIPv6Address, range,
                  "AddressRange/endIPv6Address"),
        IPv6Field("IP filter mask IPv6", kFilterMask, &Filter::maskIPv6Address, mask, "AddressMask/ipv6Address"),
        IPv6Field("mail server IPv6", kMail, &Mail::ipv6Address, kMailing + "/1", "ipv6Address"),
        IPv6Field("mail POP server IPv6", kMail, &Mail::popServerIPv6Address, kMailing + "/1", "popServerIPv6Address"),
        IPv6Field("FTP host IPv6", kFtpHost, &Ftp::ipv6Address, kFtp + "/1", "ipv6Address"),
        IPv6Field("HTTP host IPv6", kHttpHost, &Http::ipv6Address, kHttp + "/1", "ipv6Address"),
        {"device name",
         [](void* h, const std::string& t) { return VARKEL_SetDeviceName(h, t.c_str(), static_cast<int32_t>(t.size())); },
         kDeviceInfo, "deviceName", Name(32), Name(99)},
        TextField("user name", kUser, &ST_VARKEL_USER_ACCOUNT_INFO::userName, kUsers + "/1", "userName", 24),
        TextField("user password", kUser, &ST_VARKEL_USER_ACCOUNT_INFO::password, kUsers + "/1", "password", 16),
        TextField("stream channel name", kStream, &ST_VARKEL_STREAM_INFO::channelName, kChannels + "/1", "channelName",
                  20),
        TextField("mail account", kMail, &Mail::accountName, kMailing + "/1", "accountName", 24),
        TextField("mail password", kMail, &Mail::password, kMailing + "/1", "password", 16),
        TextField("FTP user name", kFtpHost, &Ftp::userName, kFtp + "/1", "userName", 24),
        TextField("FTP password", kFtpHost, &Ftp::password, kFtp + "/1", "password", 16),
        TextField("HTTP user name", kHttpHost, &Http::userName, kHttp + "/1", "userName", 24),
        TextField("HTTP password", kHttpHost, &Http::password, kHttp + "/1", "password", 16),
        TextField("IP filter bit mask", kFilterMask, &Filter::bitMask, mask, "AddressMask/bitMask", 32),
        TextField("NTP server host name", kNtpServer, &ST_VARKEL_NTP_SERVER_INFO::hostName, kNtpServers + "/1",
                  "hostName", 20),
        TextField("syslog server host name", kSyslogServer, &Syslog::hostName, syslog, "hostName", 20),
        // IPv4 fields: 15 characters in Dorvel, 19 in the records.
        TextField("IP address IPv4", kIpAddress, &IpAddress::ipAddress, ip, "ipAddress", 16),
        TextField("subnet mask", kIpAddress, &IpAddress::subnetMask, ip, "subnetMask", 16),
        TextField("gateway IPv4", kIpAddress, &IpAddress::defaultGatewayIPAddress, ip, "DefaultGateway/ipAddress",
                  16),
        TextField("primary DNS IPv4", kIpAddress, &IpAddress::primaryDNSIPAddress, ip, "PrimaryDNS/ipAddress", 16),
        TextField("secondary DNS IPv4", kIpAddress, &IpAddress::secondaryDNSIPAddress, ip, "SecondaryDNS/ipAddress",
                  16),
        TextField("multicast discovery IPv4", kDiscovery, &Discovery::ipAddress, discovery,
                  "MulticastDiscovery/ipAddress", 16),
        TextField("syslog server IPv4", kSyslogServer, &Syslog::ipAddress, syslog, "ipAddress", 16),
        TextField("IP filter start IPv4", kFilterRange, &Filter::startIPAddress, range,
                  "AddressRange/startIPAddress", 16),
        TextField("IP filter end IPv4", kFilterRange, &Filter::endIPAddress, range, "AddressRange/endIPAddress",
                  16),
        TextField("IP filter mask IPv4", kFilterMask, &Filter::maskIPAddress, mask, "AddressMask/ipAddress", 16),
        TextField("NTP server IPv4", kNtpServer, &ST_VARKEL_NTP_SERVER_INFO::ipAddress, kNtpServers + "/1",
                  "ipAddress", 16),
        TextField("stream multicast IPv4", kStream, &ST_VARKEL_STREAM_INFO::destIPAddress, kChannels + "/1",
                  "Transport/Multicast/destIPAddress", 16),
        TextField("mail server IPv4", kMail, &Mail::ipAddress, kMailing + "/1", "ipAddress", 16),
        TextField("mail POP server IPv4", kMail, &Mail::popServerIPAddress, kMailing + "/1", "popServerIPAddress", 16),
        TextField("FTP host IPv4", kFtpHost, &Ftp::ipAddress, kFtp + "/1", "ipAddress", 16),
        TextField("HTTP host IPv4", kHttpHost, &Http::ipAddress, kHttp + "/1", "ipAddress", 16),
        TextField("camera trigger server", kCameraTrigger, &ST_VARKEL_CUSTOM_TRIGGER_INFO::ipAddress, kCustomTrigger,
                  "ipAddress", 16),
    };
}

TEST_F(LongTexts, TheCallersAreSentWholeUpToThePublicField)
{
    for (const Given& c : GivenFields()) {
        SCOPED_TRACE(c.name);
        for (const std::string& text : {c.pastDorvel, c.fillsRecord}) {
            SCOPED_TRACE(text.size());
            ServeAll(cam);
            FreshHandle();
            cam.ClearRequests();
            EXPECT_EQ(c.write(handle, text), VARKEL_SUCCESS);
            const RecordedRequest put = Only("PUT");
            EXPECT_EQ(put.target, c.putPath);
            EXPECT_EQ(Xml(put.body).Text(c.element), text) << put.body;
        }
    }
}

// A caller's long text kept in a list's cache goes whole, in its own item,
// when the list is written whole with its switch.
TEST_F(LongTexts, TheCallersGoWholeInTheWholeListWrites)
{
    const std::string host = Name(49);
    ServeAll(cam);
    ASSERT_EQ(Giving(kSyslogServer, &Syslog::hostName)(handle, host), VARKEL_SUCCESS);
    ASSERT_EQ(Giving(kFilterMask, &Filter::maskIPv6Address)(handle, kIpv6Of29), VARKEL_SUCCESS);
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetNetworkSyslogInfo(handle, 1, 1), VARKEL_SUCCESS);
    EXPECT_EQ(Xml(Only("PUT").body).Text(kSyslogItem + "hostName"), host);
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetNetworkIPFilterInfo(handle, 1, 1), VARKEL_SUCCESS);
    const Xml sent(Only("PUT").body);
    std::vector<std::optional<std::string>> masks;
    for (const TiXmlElement* item : sent.Children("IPFilterAddressList", "IPFilterAddress"))
        masks.push_back(sent.Text("AddressMask/ipv6Address", item));
    EXPECT_EQ(masks, (std::vector<std::optional<std::string>>{std::nullopt, kIpv6Of29}));
}

// --- IPv6 addresses in their shortest form --------------------------------------

// One address, written out in full by the camera (39 characters) and in its
// RFC 5952 form, which fits every IPv6 field of the public records.
const std::string kFullForm = "2001:0db8:0000:0000:0000:0000:0000:0001";
const std::string kShortest = "2001:db8::1";

// Every document ServeAll stores, with `from` replaced by `to` throughout.
void Replace(SimCamera& cam, const std::vector<std::string>& from, const std::string& to)
{
    const std::string paths[] = {kInterface + "/ipAddress", kInterface + "/discovery", kInterface + "/syslog/servers/1",
                                 kInterface + "/ipFilter/filterAddresses/1", kInterface + "/ipFilter/filterAddresses/2",
                                 kNtpServers + "/1", kChannels + "/1", kMethods, kMailing, kFtp, kHttp};
    for (const std::string& path : paths) {
        std::optional<std::string> document = cam.Stored(path);
        ASSERT_TRUE(document.has_value()) << path;
        for (const std::string& text : from)
            for (size_t at = document->find(text); at != std::string::npos; at = document->find(text, at + to.size()))
                document->replace(at, text.size(), to);
        cam.Store(path, *document);
    }
}

// A camera that writes every IPv6 address out in full.
void ServeFullForms(SimCamera& cam)
{
    ServeAll(cam);
    Replace(cam, {kIpv6, kGatewayIpv6, kPrimaryDnsIpv6, kSecondaryDnsIpv6, kRangeEndIpv6, kMulticastIpv6}, kFullForm);
}

template <size_t N>
void ExpectShortest(const char (&field)[N], const char* name)
{
    EXPECT_EQ(Field(field), kShortest) << name;
}

const Untouched kFullForms[] = {
    {"IP address: address, gateway and both name servers",
     Rewrite(kIpAddress,
             [](auto& ip) {
                 ExpectShortest(ip.ipv6Address, "ipv6Address");
                 ExpectShortest(ip.defaultGatewayIPv6Address, "gateway");
                 ExpectShortest(ip.primaryDNSIPv6Address, "primary DNS");
                 ExpectShortest(ip.secondaryDNSIPv6Address, "secondary DNS");
                 Set(ip.ipAddress, "192.0.2.41");
             }),
     kInterface + "/ipAddress",
     {{"ipAddress", "192.0.2.41"},
      {"ipv6Address", kFullForm},
      {"DefaultGateway/ipv6Address", kFullForm},
      {"PrimaryDNS/ipv6Address", kFullForm},
      {"SecondaryDNS/ipv6Address", kFullForm}}},
    {"multicast discovery",
     Rewrite(kDiscovery,
             [](auto& discovery) {
                 ExpectShortest(discovery.ipv6Address, "ipv6Address");
                 discovery.ttl = 8;
             }),
     kInterface + "/discovery", {{"MulticastDiscovery/ttl", "8"}, {"MulticastDiscovery/ipv6Address", kFullForm}}},
    {"syslog server",
     Rewrite(kSyslogServer,
             [](auto& server) {
                 ExpectShortest(server.ipv6Address, "ipv6Address");
                 server.portNo = 1514;
             }),
     kInterface + "/syslog/servers/1", {{"portNo", "1514"}, {"ipv6Address", kFullForm}}},
    {"IP filter range",
     Rewrite(kFilterRange,
             [](auto& address) {
                 ExpectShortest(address.startIPv6Address, "start");
                 ExpectShortest(address.endIPv6Address, "end");
                 address.permissionType = 0;
             }),
     kInterface + "/ipFilter/filterAddresses/1",
     {{"permissionType", "deny"}, {"AddressRange/startIPv6Address", kFullForm}, {"AddressRange/endIPv6Address", kFullForm}}},
    {"IP filter mask",
     Rewrite(kFilterMask,
             [](auto& address) {
                 ExpectShortest(address.maskIPv6Address, "mask");
                 address.permissionType = 1;
             }),
     kInterface + "/ipFilter/filterAddresses/2", {{"permissionType", "allow"}, {"AddressMask/ipv6Address", kFullForm}}},
    {"NTP server, a field of 20",
     Rewrite(kNtpServer,
             [](auto& server) {
                 ExpectShortest(server.ipv6Address, "ipv6Address");
                 server.portNo = 1123;
             }),
     kNtpServers + "/1", {{"portNo", "1123"}, {"ipv6Address", kFullForm}}},
    {"stream multicast, a field of 20",
     Rewrite(kStream,
             [](auto& info) {
                 ExpectShortest(info.destIPv6Address, "destIPv6Address");
                 info.maxFrameRate = 1500;
             }),
     kChannels + "/1", {{"Video/maxFrameRate", "1500"}, {"Transport/Multicast/destIPv6Address", kFullForm}}},
    {"mail server and its POP server",
     Rewrite(kMail,
             [](auto& mail) {
                 ExpectShortest(mail.ipv6Address, "ipv6Address");
                 ExpectShortest(mail.popServerIPv6Address, "popServerIPv6Address");
                 mail.portNo = 587;
             }),
     kMailing + "/1", {{"portNo", "587"}, {"ipv6Address", kFullForm}, {"popServerIPv6Address", kFullForm}}},
    {"FTP host",
     Rewrite(kFtpHost,
             [](auto& ftp) {
                 ExpectShortest(ftp.ipv6Address, "ipv6Address");
                 ftp.portNo = 2121;
             }),
     kFtp + "/1", {{"portNo", "2121"}, {"ipv6Address", kFullForm}}},
    {"HTTP host",
     Rewrite(kHttpHost,
             [](auto& http) {
                 ExpectShortest(http.ipv6Address, "ipv6Address");
                 http.portNo = 8080;
             }),
     kHttp + "/1", {{"portNo", "8080"}, {"ipv6Address", kFullForm}}},
};

// Each record shows the camera's full-form addresses in their shortest form
// and, left alone, sends them back as the camera wrote them.
TEST_F(LongTexts, IPv6AddressesShowShortestAndGoBackAsTheCameraWroteThem)
{
    for (const Untouched& c : kFullForms) {
        SCOPED_TRACE(c.name);
        ServeFullForms(cam);
        FreshHandle();
        cam.ClearRequests();
        ASSERT_EQ(c.rewrite(handle), VARKEL_SUCCESS);
        const RecordedRequest put = Only("PUT");
        EXPECT_EQ(put.target, c.putPath);
        const Xml sent(put.body);
        ASSERT_TRUE(sent.Ok()) << put.body;
        for (const auto& [element, text] : c.elements)
            EXPECT_EQ(sent.Text(element), text) << element << "\n" << put.body;
    }
}

// The range's start address as the camera wrote it, what the record's
// field of 30 shows, and what a write that changed another field sends.
struct CameraIPv6 {
    const char* name;
    std::string written;
    std::string shown;
};

const CameraIPv6 kCameraIPv6[] = {
    {"full form, 25 once compressed", "2001:0db8:85a3:0000:0000:8a2e:0370:0001", "2001:db8:85a3::8a2e:370:1"},
    {"29 once compressed: the field's length", "2001:0db8:85a3:0000:0000:8a2e:3701:7334",
     "2001:db8:85a3::8a2e:3701:7334"},
    {"30 once compressed: one over", "2001:db81:85a3:0000:0000:8a2e:3701:7334", "NA"},
    {"already short", "2001:db8::a", "2001:db8::a"},
    {"longer than its shortest form but fitting", "2001:db8:0:0:0:0:0:a", "2001:db8:0:0:0:0:0:a"},
    {"not an address", "2001:0db8:85a3:0000:0000:8a2e:0370:zzzz", "NA"},
    {"IPv4-mapped", "0000:0000:0000:0000:0000:ffff:192.168.100.200", "::ffff:192.168.100.200"},
    {"with a zone", "fe80:0000:0000:0000:0202:b3ff:fe1e:8329%eth0", "NA"},
};

TEST_F(LongTexts, ACamerasIPv6AddressShowsInItsShortestFormWhenOnlyThatFits)
{
    for (const CameraIPv6& c : kCameraIPv6) {
        SCOPED_TRACE(c.name);
        ServeAll(cam);
        Replace(cam, {kIpv6}, c.written);
        FreshHandle();
        cam.ClearRequests();
        ASSERT_EQ(Rewrite(kFilterRange,
                          [&c](auto& address) {
                              EXPECT_EQ(Field(address.startIPv6Address), c.shown);
                              EXPECT_EQ(Field(address.endIPv6Address), kRangeEndIpv6);
                              address.permissionType = 0;
                          })(handle),
                  VARKEL_SUCCESS);
        const Xml sent(Only("PUT").body);
        EXPECT_EQ(sent.Text("permissionType"), "deny");
        EXPECT_EQ(sent.Text("AddressRange/startIPv6Address"), c.written);
        EXPECT_EQ(sent.Text("AddressRange/endIPv6Address"), kRangeEndIpv6);
    }
}

// A field that holds no IPv6 address keeps a camera's address text as it
// came: an IPv4 field (20) and a mask (35) read "NA" and go back whole.
TEST_F(LongTexts, OnlyIPv6FieldsShowTheShortestForm)
{
    const auto replaced = [](std::string document, const std::string& from, const std::string& to) {
        return document.replace(document.find(from), from.size(), to);
    };
    ServeAll(cam);
    cam.Store(kInterface + "/ipAddress", replaced(IpAddressDocument(), "192.0.2.40", kFullForm));
    cam.Store(kInterface + "/ipFilter/filterAddresses/2",
              replaced(MaskFilterAddress(), "<bitMask>24</bitMask>", "<bitMask>" + kFullForm + "</bitMask>"));
    ASSERT_EQ(Rewrite(kIpAddress,
                      [](auto& ip) {
                          EXPECT_STREQ(ip.ipAddress, "NA");
                          ip.addressingType = 1;
                      })(handle),
              VARKEL_SUCCESS);
    EXPECT_EQ(Xml(Only("PUT").body).Text("ipAddress"), kFullForm);
    cam.ClearRequests();
    ASSERT_EQ(Rewrite(kFilterMask,
                      [](auto& address) {
                          EXPECT_STREQ(address.bitMask, "NA");
                          address.permissionType = 1;
                      })(handle),
              VARKEL_SUCCESS);
    EXPECT_EQ(Xml(Only("PUT").body).Text("AddressMask/bitMask"), kFullForm);
}

// The caller's start address (set in a range read from the camera) and what
// the camera receives for it.
struct CallerIPv6 {
    const char* name;
    std::string given;
    std::string sent;
};

const CallerIPv6 kCallerIPv6[] = {
    {"25 characters, 11 once compressed", "2001:0db8:0000:0000::0001", kShortest},
    {"23 once compressed: Dorvel's length", "2001:0db8::8a2e:370:7334", "2001:db8::8a2e:370:7334"},
    {"24 once compressed: as given", "2001:0db8::8a2e:3700:7334", "2001:0db8::8a2e:3700:7334"},
    {"already short", "2001:db8::2", "2001:db8::2"},
    {"longer than its shortest form but fitting: as given", "2001:db8:0:0:0:0:0:2", "2001:db8:0:0:0:0:0:2"},
    {"not an address: as given", "2001:0db8:0000:0000::zzzz", "2001:0db8:0000:0000::zzzz"},
    {"IPv4-mapped", "0:0:0:0:0:ffff:192.0.2.1", "::ffff:192.0.2.1"},
    {"with a zone: as given", "fe80:0000::fe1e:8329%eth0", "fe80:0000::fe1e:8329%eth0"},
    // A program may have cut a longer text to the record's 29 characters.
    {"filling the record's field: as given", "2001:0db8:0000:0000:0000::001", "2001:0db8:0000:0000:0000::001"},
};

TEST_F(LongTexts, ACallersIPv6AddressGoesInItsShortestFormWhenThatFitsElseAsGiven)
{
    const auto give = Giving(kFilterRange, &ST_VARKEL_IP_FILTER_ADDRESS_INFO::startIPv6Address);
    for (const CallerIPv6& c : kCallerIPv6) {
        SCOPED_TRACE(c.name);
        ServeAll(cam);
        Replace(cam, {kIpv6}, kFullForm);
        FreshHandle();
        cam.ClearRequests();
        EXPECT_EQ(give(handle, c.given), VARKEL_SUCCESS);
        const Xml sent(Only("PUT").body);
        EXPECT_EQ(sent.Text("AddressRange/startIPv6Address"), c.sent);
        EXPECT_EQ(sent.Text("AddressRange/endIPv6Address"), kRangeEndIpv6);   // left alone
    }
}

} // namespace longtexts
