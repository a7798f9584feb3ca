// Make-ups compared byte for byte with documents written from the templates
// (tests/dorvel/golden): a zeroed record, a record whose optional fields are
// absent, and one whose texts fill their fields with characters XML reserves.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DorvelTestSupport.h"

using namespace dorvel_test;

namespace {

// Fills records, runs the make-up functions on them and compares the text with stored XML files.
// TemplateGoldens pairs each file name with a callable in which G has wrapped the record type, so
// one loop can handle different records. A callable does its work only when invoked: it zeroes a
// record, applies the fill and makes it up. A separate test needs no file and looks at the
// boundary between two neighbouring text fields.
struct GoldenTemplate {
    const char* file;
    std::function<std::string()> makeUp;
};

// Callers spell out R because a lambda cannot be deduced as std::function<void(R&)>. The returned
// callable captures the function pointer and the fill by copy, so it stays valid after G returns.
template <class R>
GoldenTemplate G(const char* file, int32_t (*makeUp)(R, char*, uint32_t, uint32_t*), std::function<void(R&)> fill) {
    return {file, [makeUp, fill] {
                // Starting from zero gives members the fill does not touch a fixed value; without
                // that the bytes could differ from run to run.
                R record = Zeroed<R>();
                fill(record);
                return MakeUp(makeUp, record);
            }};
}

// The generic parameter lets this one object serve as the fill for any record type.
const auto kNothing = [](auto&) {};

// With every text filled to its width, no field has a terminator, and each one checks both
// escaping and the stop at the field's end.
void FullDeviceInfo(_DVL_DEVICE_INFO& r) {
    FillFull(r.deviceName), FillFull(r.deviceID), FillFull(r.deviceDescription), FillFull(r.deviceLocation);
    FillFull(r.systemContact), FillFull(r.model), FillFull(r.serialNumber), FillFull(r.macAddress);
    FillFull(r.firmwareVersion), FillFull(r.firmwareReleasedDate), FillFull(r.logicVersion);
    FillFull(r.logicReleasedDate), FillFull(r.bootVersion), FillFull(r.bootReleasedDate), FillFull(r.rescueVersion);
    FillFull(r.rescueReleasedDate), FillFull(r.hardwareVersion), FillFull(r.systemObjectID);
}

// The first six texts get a short ordinary value and the others the absent mark, so the result
// shows which elements are left out.
void AbsentDeviceInfo(_DVL_DEVICE_INFO& r) {
    SetText(r.deviceName, "r"), SetText(r.deviceID, "r"), SetText(r.model, "r"), SetText(r.serialNumber, "r");
    SetText(r.macAddress, "r"), SetText(r.firmwareVersion, "r");
    SetAbsent(r.deviceDescription), SetAbsent(r.deviceLocation), SetAbsent(r.systemContact);
    SetAbsent(r.firmwareReleasedDate), SetAbsent(r.logicVersion), SetAbsent(r.logicReleasedDate), SetAbsent(r.bootVersion);
    SetAbsent(r.bootReleasedDate), SetAbsent(r.rescueVersion), SetAbsent(r.rescueReleasedDate), SetAbsent(r.hardwareVersion);
    SetAbsent(r.systemObjectID);
}

void FullIpAddress(_DVL_IP_ADDRESS& r) {
    // 0xFFFFFFFE lies one below the all-ones value that AbsentIpAddress uses, so it is the largest
    // mask that still counts as present.
    r.ipVersion = 2, r.addressingType = 2, r.bitMask = 0xFFFFFFFE;
    FillFull(r.ipAddress), FillFull(r.subnetMask), FillFull(r.ipv6Address);
    FillFull(r.defaultGatewayIpAddress), FillFull(r.defaultGatewayIpv6Address);
    FillFull(r.primaryDNSIpAddress), FillFull(r.primaryDNSIpv6Address);
    FillFull(r.secondaryDNSIpAddress), FillFull(r.secondaryDNSIpv6Address);
}

void AbsentIpAddress(_DVL_IP_ADDRESS& r) {
    // The IP version is not marked here and keeps the 0 from the zeroed record.
    r.addressingType = 0xFFFF, r.bitMask = 0xFFFFFFFF;
    SetAbsent(r.ipAddress), SetAbsent(r.subnetMask), SetAbsent(r.ipv6Address);
    SetAbsent(r.defaultGatewayIpAddress), SetAbsent(r.defaultGatewayIpv6Address);
    SetAbsent(r.primaryDNSIpAddress), SetAbsent(r.primaryDNSIpv6Address);
    SetAbsent(r.secondaryDNSIpAddress), SetAbsent(r.secondaryDNSIpv6Address);
}

std::vector<GoldenTemplate> TemplateGoldens() {
    return {
        G<_DVL_DEVICE_INFO>("DeviceInfo.zeroed.xml", DVL_MakeUpDeviceInfoToBuffer, kNothing),
        G<_DVL_DEVICE_INFO>("DeviceInfo.absent.xml", DVL_MakeUpDeviceInfoToBuffer, AbsentDeviceInfo),
        G<_DVL_DEVICE_INFO>("DeviceInfo.full.xml", DVL_MakeUpDeviceInfoToBuffer, FullDeviceInfo),
        G<_DVL_TIME>("Time.zeroed.xml", DVL_MakeUpTime, kNothing),
        G<_DVL_TIME>("Time.full.xml", DVL_MakeUpTime,
                     [](_DVL_TIME& r) { r.timeMode = 1, FillFull(r.localTime), FillFull(r.timeZone); }),
        G<_DVL_TIME>("Time.outOfTable.xml", DVL_MakeUpTime,
                     [](_DVL_TIME& r) {
                         // The time mode table has words for 0 and 1 only, so 2 has none. The two
                         // texts are ordinary, which leaves the index as the one unusual value.
                         r.timeMode = 2, SetText(r.localTime, "2024-03-01T10:00:00"), SetText(r.timeZone, "CST-8");
                     }),
        G<_DVL_NTP_SERVER>("NTPServer.zeroed.xml", DVL_MakeUpNtpServer, kNothing),
        G<_DVL_NTP_SERVER>("NTPServer.absent.xml", DVL_MakeUpNtpServer,
                           [](_DVL_NTP_SERVER& r) {
                               SetText(r.id, "r"), r.addressingFormatType = 0xFFFF, r.portNo = 0xFFFF;
                               SetAbsent(r.hostName), SetAbsent(r.ipAddress), SetAbsent(r.ipv6Address);
                           }),
        G<_DVL_NTP_SERVER>("NTPServer.full.xml", DVL_MakeUpNtpServer,
                           [](_DVL_NTP_SERVER& r) {
                               // 65534 is the largest 16-bit number that is not the absent value
                               // 0xFFFF.
                               FillFull(r.id), r.addressingFormatType = 1, r.portNo = 65534;
                               FillFull(r.hostName), FillFull(r.ipAddress), FillFull(r.ipv6Address);
                           }),
        G<_DVL_IP_ADDRESS>("IPAddress.zeroed.xml", DVL_MakeUpIpAddressToBuffer, kNothing),
        G<_DVL_IP_ADDRESS>("IPAddress.absent.xml", DVL_MakeUpIpAddressToBuffer, AbsentIpAddress),
        G<_DVL_IP_ADDRESS>("IPAddress.full.xml", DVL_MakeUpIpAddressToBuffer, FullIpAddress),
        G<_DVL_DISCOVERY>("Discovery.zeroed.xml", DVL_MakeUpDiscovery, kNothing),
        G<_DVL_DISCOVERY>("Discovery.absent.xml", DVL_MakeUpDiscovery,
                          [](_DVL_DISCOVERY& r) {
                              r.upnpEnabled = r.zeroconfEnabled = r.multicastEnabled = 0xFFFF;
                              r.multicastPortNo = r.multicastTtl = 0xFFFF;
                              SetAbsent(r.multicastIpAddress), SetAbsent(r.multicastIpv6Address);
                          }),
        G<_DVL_DISCOVERY>("Discovery.full.xml", DVL_MakeUpDiscovery,
                          [](_DVL_DISCOVERY& r) {
                              r.upnpEnabled = r.zeroconfEnabled = r.multicastEnabled = 1;
                              r.multicastPortNo = r.multicastTtl = 65534;
                              FillFull(r.multicastIpAddress), FillFull(r.multicastIpv6Address);
                          }),
        G<_DVL_USER>("User.zeroed.xml", DVL_MakeUpUser, kNothing),
        G<_DVL_USER>("User.absent.xml", DVL_MakeUpUser, [](_DVL_USER& r) { SetAbsent(r.protocolID); }),
        G<_DVL_USER>("User.full.xml", DVL_MakeUpUser,
                     [](_DVL_USER& r) { FillFull(r.id), FillFull(r.userName), FillFull(r.password), FillFull(r.protocolID); }),
    };
}

}  // namespace

TEST(GoldenMakeUp, MatchesTheTemplatesByteForByte) {
    for (const GoldenTemplate& g : TemplateGoldens()) {
        SCOPED_TRACE(g.file);
        const std::string expected = ReadFile(DataPath(std::string("golden/") + g.file));
        // An empty golden would match a make-up that produced nothing, so it ends the test here,
        // before the comparison and the remaining templates.
        ASSERT_FALSE(expected.empty());
        EXPECT_EQ(g.makeUp(), expected);
    }
}

TEST(GoldenMakeUp, AFullWidthTextEndsAtItsFieldNotAtTheNextField) {
    // The field after deviceName holds text of its own; a field without a
    // terminator must not run on into it.
    auto info = Zeroed<_DVL_DEVICE_INFO>();
    // The pattern a&b<c> has six characters; five repeats and "a&" fill the 32 bytes of the name,
    // leaving no room for a terminator.
    FillFull(info.deviceName);
    SetText(info.deviceID, "NEXT");
    const std::string text = MakeUp(DVL_MakeUpDeviceInfoToBuffer, info);
    // The match includes the closing tag and the whole next element, so neither a name cut short
    // nor one that ran on into "NEXT" would pass.
    EXPECT_NE(text.find("<deviceName>a&amp;b&lt;c&gt;a&amp;b&lt;c&gt;a&amp;b&lt;c&gt;a&amp;b&lt;c&gt;a&amp;b&lt;c&gt;"
                        "a&amp;</deviceName>\n<deviceID>NEXT</deviceID>"),
              std::string::npos)
        << text;
}
