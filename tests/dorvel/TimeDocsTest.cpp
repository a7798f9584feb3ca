// Time and NTPServer readers and make-ups.
#include <gtest/gtest.h>

#include "DorvelTestSupport.h"

using namespace dorvel_test;

// The mode, the local time and the zone are required, in any order. An unknown or empty mode is
// accepted and gives 0, the value that is written as "NTP".
TEST(Time, ReaderCases) {
    // Shared by the cases so that they differ in the mode, in a missing element or in the order.
    const std::string lt = "<localTime>2024-03-01T10:15:42</localTime>";
    const std::string tz = "<timeZone>CST-8</timeZone>";
    RunCases<_DVL_TIME>(
        DVL_ParseTime,
        {
            {"manual", Doc("Time", "<timeMode>manual</timeMode>" + lt + tz), DVL_OK,
             [](const _DVL_TIME& r) {
                 EXPECT_EQ(r.timeMode, 1);
                 // The time is kept as text, exactly as it stood in the document.
                 EXPECT_EQ(Field(r.localTime), "2024-03-01T10:15:42");
                 EXPECT_EQ(Field(r.timeZone), "CST-8");
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"lower-case ntp is no word and reads as 0", Doc("Time", "<timeMode>ntp</timeMode>" + lt + tz), DVL_OK,
             [](const _DVL_TIME& r) { EXPECT_EQ(r.timeMode, 0); }},
            {"an empty mode reads as 0", Doc("Time", "<timeMode/>" + lt + tz), DVL_OK,
             [](const _DVL_TIME& r) { EXPECT_EQ(r.timeMode, 0); }},
            {"without timeZone", Doc("Time", "<timeMode>NTP</timeMode>" + lt), DVL_ERR_MISSING, nullptr},
            {"without timeMode", Doc("Time", lt + tz), DVL_ERR_MISSING, nullptr},
            {"elements in another order", Doc("Time", tz + lt + "<timeMode>manual</timeMode>"), DVL_OK,
             [](const _DVL_TIME& r) { EXPECT_EQ(r.timeMode, 1); }},
        });
}

// An empty localTime counts as present when read, and it is written as an empty element rather
// than left out.
TEST(Time, MakeUpAlwaysCarriesItsThreeElements) {
    auto time = Zeroed<_DVL_TIME>();
    ASSERT_EQ(DVL_ParseTime(Doc("Time", "<timeMode>ntp</timeMode><localTime/><timeZone>UTC</timeZone>").c_str(), 0, &time),
              DVL_OK);
    // Lower-case "ntp" was read as 0, and 0 is written as "NTP", so the round trip changes the
    // spelling. The match is exact: no line end follows the closing tag.
    EXPECT_EQ(MakeUp(DVL_MakeUpTime, time),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Time version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
              "<timeMode>NTP</timeMode>\n<localTime></localTime>\n<timeZone>UTC</timeZone>\n</Time>");
}

// Both id and addressingFormatType are required here, whereas a syslog server without a format is
// still read with DVL_OK. Words are case-sensitive, so "hostName" gives 0 where "hostname" gives
// 1.
TEST(NtpServer, ReaderCases) {
    RunCases<_DVL_NTP_SERVER>(
        DVL_ParseNtpServer,
        {
            {"a host name server",
             Doc("NTPServer", "<id>1</id><addressingFormatType>hostname</addressingFormatType>"
                              "<hostName>ntp.example.net</hostName>"),
             DVL_OK,
             [](const _DVL_NTP_SERVER& r) {
                 EXPECT_EQ(r.addressingFormatType, 1);
                 EXPECT_EQ(Field(r.hostName), "ntp.example.net");
                 EXPECT_EQ(Field(r.ipAddress), "NA");
                 EXPECT_EQ(Field(r.ipv6Address), "NA");
                 // No port element gives 0xFFFF, not a default port. A port that is too large is
                 // cut to 16 bits, as a later case shows: 65659 - 65536 = 123.
                 EXPECT_EQ(r.portNo, 0xFFFF);
             }},
            {"\"hostName\" is no addressing word",
             Doc("NTPServer", "<id>1</id><addressingFormatType>hostName</addressingFormatType>"), DVL_OK,
             [](const _DVL_NTP_SERVER& r) { EXPECT_EQ(r.addressingFormatType, 0); }},
            {"a port past 16 bits keeps its low bits",
             Doc("NTPServer", "<id>1</id><addressingFormatType>ipaddress</addressingFormatType><portNo>65659</portNo>"),
             DVL_OK, [](const _DVL_NTP_SERVER& r) { EXPECT_EQ(r.portNo, 123); }},
            {"without id", Doc("NTPServer", "<addressingFormatType>ipaddress</addressingFormatType>"), DVL_ERR_MISSING,
             nullptr},
            {"without addressingFormatType", Doc("NTPServer", "<id>1</id><hostName>h</hostName>"), DVL_ERR_MISSING,
             nullptr},
        });
}

// Uses a record straight from the reader, so the marks for absent parts are the ones the reader
// really sets.
TEST(NtpServer, MakeUpLeavesAbsentElementsOut) {
    auto server = Zeroed<_DVL_NTP_SERVER>();
    ASSERT_EQ(DVL_ParseNtpServer(Doc("NTPServer", "<id>3</id><addressingFormatType>hostname</addressingFormatType>"
                                                  "<hostName>time.example.org</hostName>")
                                     .c_str(),
                                 0, &server),
              DVL_OK);
    // The two "NA" addresses and the 0xFFFF port have no elements in the expected text.
    EXPECT_EQ(MakeUp(DVL_MakeUpNtpServer, server),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<NTPServer version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
              "<id>3</id>\n<addressingFormatType>hostname</addressingFormatType>\n"
              "<hostName>time.example.org</hostName>\n</NTPServer>");
    server.portNo = 123;
    // The closing tag is part of the search text, so this also checks that the port is the last
    // element.
    EXPECT_NE(MakeUp(DVL_MakeUpNtpServer, server).find("<portNo>123</portNo>\n</NTPServer>"), std::string::npos);
}
