// IPAddress and Discovery readers and make-ups.
#include <gtest/gtest.h>

#include "DorvelTestSupport.h"

using namespace dorvel_test;

namespace {

}  // namespace

// No element of this document is required: an empty one reads with DVL_OK and leaves marks. These
// are "NA" for addresses, 0xFFFF for addressingType and 0xFFFFFFFF for the mask, while ipVersion
// alone has no such mark.
TEST(IpAddress, ReaderCases) {
    RunCases<_DVL_IP_ADDRESS>(
        DVL_ParseIpAddressWithBuffer,
        {
            {"an empty document", Doc("IPAddress", ""), DVL_OK,
             [](const _DVL_IP_ADDRESS& r) {
                 EXPECT_EQ(r.ipVersion, 0);  // never marked absent
                 EXPECT_EQ(r.addressingType, 0xFFFF);
                 EXPECT_EQ(Field(r.ipAddress), "NA");
                 // This is the same value that a written mask of -1 gives in the last case, so the
                 // record cannot tell the two apart.
                 EXPECT_EQ(r.bitMask, 0xFFFFFFFFu);
                 EXPECT_EQ(Field(r.defaultGatewayIpAddress), "NA");
                 EXPECT_EQ(Field(r.secondaryDNSIpv6Address), "NA");
             }},
            {"words of both enumerations", Doc("IPAddress", "<ipVersion>dual</ipVersion><addressingType>apipa</addressingType>"),
             DVL_OK,
             [](const _DVL_IP_ADDRESS& r) {
                 // Each word is looked up in its own enumeration; dual and apipa both happen to
                 // give 2.
                 EXPECT_EQ(r.ipVersion, 2);
                 EXPECT_EQ(r.addressingType, 2);
             }},
            {"unknown words read as 0", Doc("IPAddress", "<ipVersion>V6</ipVersion><addressingType>dhcp</addressingType>"),
             DVL_OK,
             [](const _DVL_IP_ADDRESS& r) {
                 // "V6" in upper case is no known word and gives 0, which the make-up writes as
                 // v4. The motion reader differs here: its unknown words read as 0xFFFF.
                 EXPECT_EQ(r.ipVersion, 0);
                 // An element that is present with an unknown word gives 0, while a missing
                 // element gives 0xFFFF as in the first case.
                 EXPECT_EQ(r.addressingType, 0);
             }},
            {"groups give their own fields",
             Doc("IPAddress", "<DefaultGateway><ipv6Address>2001:db8::1</ipv6Address></DefaultGateway>"
                              "<PrimaryDNS><ipAddress>198.51.100.53</ipAddress></PrimaryDNS>"
                              "<ipAddress>192.0.2.9</ipAddress>"),
             DVL_OK,
             [](const _DVL_IP_ADDRESS& r) {
                 EXPECT_EQ(Field(r.ipAddress), "192.0.2.9");  // the root's own, not a group's
                 // The gateway group has just an IPv6 address. Its IPv4 field stays "NA" and does
                 // not fall back on the address at the root.
                 EXPECT_EQ(Field(r.defaultGatewayIpAddress), "NA");
                 EXPECT_EQ(Field(r.defaultGatewayIpv6Address), "2001:db8::1");
                 EXPECT_EQ(Field(r.primaryDNSIpAddress), "198.51.100.53");
                 EXPECT_EQ(Field(r.primaryDNSIpv6Address), "NA");
                 EXPECT_EQ(Field(r.secondaryDNSIpAddress), "NA");
             }},
            {"a negative mask", Doc("IPAddress", "<bitMask>-1</bitMask>"), DVL_OK,
             [](const _DVL_IP_ADDRESS& r) { EXPECT_EQ(r.bitMask, 0xFFFFFFFFu); }},
        });
}

TEST(IpAddress, MakeUpTiesTheMaskToTheIpv4AddressAndWritesEachGroupWithTheAddressesItHas) {
    auto address = Zeroed<_DVL_IP_ADDRESS>();
    // Reading an empty document is how the record gets its absent marks. The fields set below are
    // then the ones that have something to write, besides ipVersion, whose 0 comes out as v4.
    ASSERT_EQ(DVL_ParseIpAddressWithBuffer(Doc("IPAddress", "").c_str(), 0, &address), DVL_OK);
    address.addressingType = 1;
    SetText(address.ipv6Address, "2001:db8::40");
    // There is no IPv4 address yet, so this mask does not appear in the expected text, even though
    // it is a usable number.
    address.bitMask = 64;
    SetText(address.defaultGatewayIpv6Address, "2001:db8::1");  // a gateway with only IPv6 goes as it is
    // With the IPv4 address alone, the PrimaryDNS group is written without an ipv6Address element.
    SetText(address.primaryDNSIpAddress, "198.51.100.53");
    // The secondary DNS has neither address: no group.
    EXPECT_EQ(MakeUp(DVL_MakeUpIpAddressToBuffer, address),
              kHead + "<IPAddress version=\"1.0\" xmlns=\"urn:psialliance-org\">\n<ipVersion>v4</ipVersion>\n"
                      "<addressingType>dynamic</addressingType>\n<ipv6Address>2001:db8::40</ipv6Address>\n"
                      "<DefaultGateway>\n<ipv6Address>2001:db8::1</ipv6Address>\n</DefaultGateway>\n"
                      "<PrimaryDNS>\n<ipAddress>198.51.100.53</ipAddress>\n</PrimaryDNS>\n</IPAddress>");

    SetText(address.ipAddress, "192.0.2.64");
    // The reader uses this value for a missing mask, but beside an IPv4 address the make-up writes
    // it as -1. Reading -1 gives the same value again.
    address.bitMask = 0xFFFFFFFF;
    // The three elements are searched as one piece, which checks their order and that nothing
    // stands between them.
    EXPECT_NE(MakeUp(DVL_MakeUpIpAddressToBuffer, address).find("<ipAddress>192.0.2.64</ipAddress>\n"
                                                                "<ipv6Address>2001:db8::40</ipv6Address>\n"
                                                                "<bitMask>-1</bitMask>\n"),
              std::string::npos);
}

TEST(Discovery, ReaderCases) {
    RunCases<_DVL_DISCOVERY>(
        DVL_ParseDiscovery,
        {
            {"UPnP without enabled", Doc("Discovery", "<UPnP/><Zeroconf><enabled>1</enabled></Zeroconf>"), DVL_OK,
             [](const _DVL_DISCOVERY& r) {
                 // A group that is there without its switch reads the same as a missing group, so
                 // the record does not keep the difference.
                 EXPECT_EQ(r.upnpEnabled, 0xFFFF);
                 EXPECT_EQ(r.zeroconfEnabled, 1);
                 // The document has no multicast group, so its fields all carry marks: 0xFFFF for
                 // the numbers and "NA" for the address.
                 EXPECT_EQ(r.multicastEnabled, 0xFFFF);
                 EXPECT_EQ(Field(r.multicastIpAddress), "NA");
                 EXPECT_EQ(r.multicastPortNo, 0xFFFF);
                 EXPECT_EQ(r.multicastTtl, 0xFFFF);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"an odd boolean word reads as 0", Doc("Discovery", "<UPnP><enabled>yes</enabled></UPnP>"), DVL_OK,
             [](const _DVL_DISCOVERY& r) { EXPECT_EQ(r.upnpEnabled, 0); }},
            {"a multicast group",
             Doc("Discovery", "<MulticastDiscovery><enabled>true</enabled><ipAddress>239.255.255.250</ipAddress>"
                              "<portNo>3702</portNo></MulticastDiscovery>"),
             DVL_OK,
             [](const _DVL_DISCOVERY& r) {
                 EXPECT_EQ(r.multicastEnabled, 1);
                 EXPECT_EQ(Field(r.multicastIpAddress), "239.255.255.250");
                 EXPECT_EQ(Field(r.multicastIpv6Address), "NA");
                 EXPECT_EQ(r.multicastPortNo, 3702);
                 // Elements of the group are optional one by one: the port was given and is read,
                 // while the missing ttl keeps its mark.
                 EXPECT_EQ(r.multicastTtl, 0xFFFF);
             }},
        });
}

TEST(Discovery, MakeUpWritesTheMulticastGroupWhole) {
    auto discovery = Zeroed<_DVL_DISCOVERY>();
    // The empty UPnP group leaves its switch at 0xFFFF. The make-up then writes no UPnP group, and
    // no Zeroconf group either.
    ASSERT_EQ(DVL_ParseDiscovery(Doc("Discovery", "<UPnP/><MulticastDiscovery><enabled>true</enabled>"
                                                  "</MulticastDiscovery>")
                                     .c_str(),
                                 0, &discovery),
              DVL_OK);
    // With the multicast switch known, the marks of the other fields are written as if they were
    // values: "NA" for the addresses and 65535 for port and ttl.
    EXPECT_EQ(MakeUp(DVL_MakeUpDiscovery, discovery),
              kHead + "<Discovery version=\"1.0\" xmlns=\"urn:psialliance-org\">\n<MulticastDiscovery>\n"
                      "<enabled>true</enabled>\n<ipAddress>NA</ipAddress>\n<ipv6Address>NA</ipv6Address>\n"
                      "<portNo>65535</portNo>\n<ttl>65535</ttl>\n</MulticastDiscovery>\n</Discovery>");
    discovery.upnpEnabled = 7;  // no word: the element goes, the group stays
    // The two cases differ: 0xFFFF drops the group, whereas a number without a word drops the
    // inner element and leaves an empty group.
    EXPECT_NE(MakeUp(DVL_MakeUpDiscovery, discovery).find("\n<UPnP></UPnP>\n"), std::string::npos);
}

TEST(NetworkInterfaces, TheFirstInterfaceIsNamedByIndexZero) {
    const std::string list = ReadFile(DataPath("corpus/NetworkInterfaceList/one-interface.xml"));
    uint32_t count = 0;
    EXPECT_EQ(DVL_GetNumNetworkInterfaces(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 1u);
    char id[20] = "";
    // The index is a position counted from 0. The id is the text found in the document, here "1",
    // and need not match the position.
    EXPECT_EQ(DVL_GetIDNetworkInterfaces(list.c_str(), 0, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "1");
}
