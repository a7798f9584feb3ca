// Syslog and IPFilter switches, SyslogServer and IPFilterAddress items and
// their lists: readers, make-ups, golden documents and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Fills the record for the "full" goldens. The caller picks the addressing format because it is a
// choice of word, not a width: 1 stands for hostname and 0 for ipaddress, as the reader cases
// below show.
void FullServer(_DVL_SYSLOG_SERVER& r, uint16_t format) {
    FillFull(r.id), FillFull(r.hostName), FillFull(r.ipAddress), FillFull(r.ipv6Address);
    FillFull(r.facilityType), FillFull(r.severity);
    // 65534 is the largest 16-bit port that can't be mistaken for the 0xFFFF used for an absent
    // number.
    r.addressingFormatType = format, r.portNo = 65534;
}

// Builds a server whose optional parts are marked absent. The id stays present because the reader
// refuses a server without one.
void AbsentServer(_DVL_SYSLOG_SERVER& r) {
    SetText(r.id, "r");
    // 0xFFFF is the mark for a number that isn't there. It also matches no addressing word, so the
    // writer has no format to name.
    r.addressingFormatType = 0xFFFF, r.portNo = 0xFFFF;
    SetAbsent(r.hostName), SetAbsent(r.ipAddress), SetAbsent(r.ipv6Address), SetAbsent(r.facilityType), SetAbsent(r.severity);
}

// Fills the range texts and the mask texts together, whatever the type. The golden then shows
// which block the writer picked: filterType 1 selects the range and 0 the mask.
void FullAddress(_DVL_IP_FILTER_ADDRESS& r, uint16_t filterType) {
    FillFull(r.id), FillFull(r.startIPAddress), FillFull(r.endIPAddress), FillFull(r.startIPv6Address);
    FillFull(r.endIPv6Address), FillFull(r.ipAddress), FillFull(r.ipv6Address), FillFull(r.bitMask);
    r.permissionType = 1, r.addressFilterType = filterType;
}

// Marks everything but the id as absent. The list test further down starts from this record too,
// and then sets a type, since an address without a type can't be read back.
void AbsentAddress(_DVL_IP_FILTER_ADDRESS& r) {
    SetText(r.id, "r");
    r.permissionType = 0xFFFF, r.addressFilterType = 0xFFFF;
    SetAbsent(r.startIPAddress), SetAbsent(r.endIPAddress), SetAbsent(r.startIPv6Address), SetAbsent(r.endIPv6Address);
    SetAbsent(r.ipAddress), SetAbsent(r.ipv6Address), SetAbsent(r.bitMask);
}

// Starts from a zeroed record so that bytes the filler doesn't touch have a fixed value. R appears
// only as the return type and can't be deduced, so callers name it; Fill is deduced and may be a
// function or a lambda.
template <class R, class Fill>
R Record(Fill fill) {
    R r = Zeroed<R>();
    fill(r);
    return r;
}

// Binds the arguments now and leaves buffer, capacity and length for the caller of the closure.
// The vector is captured by value because the goldens run after the locals they were built from
// are gone.
MakeUpCall Syslog(uint16_t enabled, const std::vector<_DVL_SYSLOG_SERVER>& servers) {
    return [enabled, servers](char* b, uint32_t c, uint32_t* l) {
        // An empty vector may hand over a null pointer here. That works because the make-up
        // accepts null together with a count of 0.
        return DVL_MakeUpSyslog(enabled, servers.data(), static_cast<uint32_t>(servers.size()), b, c, l);
    };
}

// Same binding as Syslog, without the switch: the closure owns its copy of the servers, so data()
// points into storage that lives as long as the closure.
MakeUpCall ServerList(const std::vector<_DVL_SYSLOG_SERVER>& servers) {
    return [servers](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpSyslogServerList(servers.data(), static_cast<uint32_t>(servers.size()), b, c, l);
    };
}

// The two switches travel in the filter record and the addresses beside it. Both are copied into
// the closure, so callers can pass temporaries such as {1, 1}.
MakeUpCall IpFilter(_DVL_IP_FILTER filter, const std::vector<_DVL_IP_FILTER_ADDRESS>& addresses) {
    return [filter, addresses](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpIPFilter(filter, addresses.data(), static_cast<uint32_t>(addresses.size()), b, c, l);
    };
}

// Binds the addresses by copy for the bare list document, which has no switches of its own.
MakeUpCall AddressList(const std::vector<_DVL_IP_FILTER_ADDRESS>& addresses) {
    return [addresses](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpIpFilterAddrList(addresses.data(), static_cast<uint32_t>(addresses.size()), b, c, l);
    };
}

// Copies the record into the closure. A captured reference would dangle once SyslogGoldens returns
// its table.
MakeUpCall Server(const _DVL_SYSLOG_SERVER& r) {
    return [r](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpSyslogServer(r, b, c, l); };
}

MakeUpCall Address(const _DVL_IP_FILTER_ADDRESS& r) {
    return [r](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpIpFilterAddress(r, b, c, l); };
}

// Pairs each golden file name with the call that should produce it. Two tests walk this table, one
// comparing the text and one checking the buffer bounds, so a new entry is covered by both.
std::vector<GoldenDoc> SyslogGoldens() {
    const auto zeroedServer = Zeroed<_DVL_SYSLOG_SERVER>();
    const auto absentServer = Record<_DVL_SYSLOG_SERVER>(AbsentServer);
    // The generic lambda fixes the format while Record supplies the zeroed start. Full lists hold
    // one server of each format, so both addressing words appear in one document.
    const auto hostServer = Record<_DVL_SYSLOG_SERVER>([](auto& r) { FullServer(r, 1); });
    const auto ipServer = Record<_DVL_SYSLOG_SERVER>([](auto& r) { FullServer(r, 0); });
    const auto zeroedAddress = Zeroed<_DVL_IP_FILTER_ADDRESS>();
    const auto absentAddress = Record<_DVL_IP_FILTER_ADDRESS>(AbsentAddress);
    // Type 1 makes the writer choose the range block; maskAddress below differs in the type alone
    // and gets the mask block.
    const auto rangeAddress = Record<_DVL_IP_FILTER_ADDRESS>([](auto& r) { FullAddress(r, 1); });
    const auto maskAddress = Record<_DVL_IP_FILTER_ADDRESS>([](auto& r) { FullAddress(r, 0); });
    // "Absent" differs by document. For Syslog and the two bare lists it means an empty array,
    // while IPFilter.absent holds one address with its optional parts marked absent.
    return {
        {"SyslogServer.zeroed.xml", Server(zeroedServer)},
        {"SyslogServer.absent.xml", Server(absentServer)},
        {"SyslogServer.full.xml", Server(hostServer)},
        {"Syslog.zeroed.xml", Syslog(0, {zeroedServer})},
        {"Syslog.absent.xml", Syslog(0xFFFF, {})},
        {"Syslog.full.xml", Syslog(1, {hostServer, ipServer})},
        {"SyslogServerList.zeroed.xml", ServerList({zeroedServer})},
        {"SyslogServerList.absent.xml", ServerList({})},
        {"SyslogServerList.full.xml", ServerList({hostServer, ipServer})},
        {"IPFilterAddress.zeroed.xml", Address(zeroedAddress)},
        {"IPFilterAddress.absent.xml", Address(absentAddress)},
        {"IPFilterAddress.full.xml", Address(rangeAddress)},
        {"IPFilter.zeroed.xml", IpFilter({0, 0}, {zeroedAddress})},
        {"IPFilter.absent.xml", IpFilter({0xFFFF, 0xFFFF}, {absentAddress})},
        {"IPFilter.full.xml", IpFilter({1, 1}, {rangeAddress, maskAddress})},
        {"IPFilterAddressList.zeroed.xml", AddressList({zeroedAddress})},
        {"IPFilterAddressList.absent.xml", AddressList({})},
        {"IPFilterAddressList.full.xml", AddressList({rangeAddress, maskAddress})},
    };
}

}  // namespace

TEST(SyslogFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("SyslogServer", DVL_ParseSyslogServer));
    ExpectNoRootRule(Reads("IPFilter", DVL_ParseIPFilter));
    ExpectNoRootRule(Reads("IPFilterAddress", DVL_ParseIpFilterAddress));
    // Syslog is spelled out by hand because its reader fills a bare uint16_t rather than a record.
    // The size tells the rule how much output to watch, and the lambda restores the pointer type.
    ExpectNoRootRule({"Syslog", sizeof(uint16_t), [](const char* t, void* r) {
                          return DVL_ParseSyslog(t, 0, static_cast<uint16_t*>(r));
                      }});
}

// The rule gets the list element's name, the item element's name, and the two readers that count
// the items and fetch an id by position.
TEST(SyslogFamily, ListsAreCountedAndNamed) {
    ExpectListRules({"SyslogServerList", "SyslogServer", DVL_GetNumSyslogServerList, DVL_GetIDSyslogServerList});
    ExpectListRules({"IPFilterAddressList", "IPFilterAddress", DVL_GetNumIpFilterAddrList, DVL_GetIDIpFilterAddrList});
}

// A result of DVL_OK doesn't mean the switch was set. With "on", an empty element or "True" the
// call succeeds and leaves the caller's value alone, so callers must initialise it first.
TEST(Syslog, TheSwitchIsWrittenInPlaceOnlyForABooleanWord) {
    struct Case {
        const char* name;
        std::string text;
        int32_t code;
        uint16_t after;  // the switch held 7 before the call
    } const cases[] = {
        {"true", Doc("Syslog", "<enabled>true</enabled>"), DVL_OK, 1},
        {"0", Doc("Syslog", "<enabled>0</enabled>"), DVL_OK, 0},
        {"a word of no boolean", Doc("Syslog", "<enabled>on</enabled>"), DVL_OK, 7},
        {"no text", Doc("Syslog", "<enabled/>"), DVL_OK, 7},
        {"a capital", Doc("Syslog", "<enabled>True</enabled>"), DVL_OK, 7},
        {"missing", Doc("Syslog", "<SyslogServerList/>"), DVL_ERR_MISSING, 7},
        {"nested too deep for the root", Doc("Other", "<Syslog><enabled>1</enabled></Syslog>"), DVL_ERR_ROOT, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 is neither boolean value, so an untouched switch can't be confused with one that was
        // written. It is reset for each case so that no result carries over.
        uint16_t enabled = 7;
        EXPECT_EQ(DVL_ParseSyslog(c.text.c_str(), 0, &enabled), c.code);
        EXPECT_EQ(enabled, c.after);
    }
    // A null destination is an argument error even when the document itself is good. The temporary
    // text lives until the end of the full expression, so c_str() stays valid during the call.
    EXPECT_EQ(DVL_ParseSyslog(Doc("Syslog", "<enabled>1</enabled>").c_str(), 0, nullptr), DVL_ERR_ARGUMENT);
}

// Here the switch is a field of a record, and a word that isn't boolean gives 0 instead of leaving
// the old value. A missing enabled is still an error.
TEST(IpFilter, ReaderCases) {
    RunCases<_DVL_IP_FILTER>(
        DVL_ParseIPFilter,
        {
            {"both", Doc("IPFilter", "<enabled>true</enabled><permissionType>allow</permissionType>"), DVL_OK,
             [](const _DVL_IP_FILTER& r) {
                 EXPECT_EQ(r.enabled, 1);
                 // "allow" maps to 1. The match is case-sensitive, so "Allow" in a later case
                 // gives 0.
                 EXPECT_EQ(r.permissionType, 1);
             }},
            {"an odd switch word reads as 0, unlike Syslog", Doc("IPFilter", "<enabled>on</enabled>"), DVL_OK,
             [](const _DVL_IP_FILTER& r) {
                 EXPECT_EQ(r.enabled, 0);
                 // A missing permissionType gives 0xFFFF while an unknown word gives 0. Callers
                 // can tell "not there" from "not understood", but not "not understood" from
                 // "deny", which is 0 as well.
                 EXPECT_EQ(r.permissionType, 0xFFFF);
             }},
            {"an unknown permission reads as 0",
             Doc("IPFilter", "<enabled>1</enabled><permissionType>Allow</permissionType>"), DVL_OK,
             [](const _DVL_IP_FILTER& r) { EXPECT_EQ(r.permissionType, 0); }},
            {"without enabled", Doc("IPFilter", "<permissionType>deny</permissionType>"), DVL_ERR_MISSING, nullptr},
        });
}

// The addressing format decides how far the reading goes. With it, missing texts become "NA";
// without it, the call still returns DVL_OK but what follows the id is not taken over. A missing
// id is an error.
TEST(SyslogServer, ReaderCases) {
    RunCases<_DVL_SYSLOG_SERVER>(
        DVL_ParseSyslogServer,
        {
            {"a host name without an address",
             Doc("SyslogServer", "<id>3</id><addressingFormatType>hostname</addressingFormatType>"
                                 "<hostName>logs.example.net</hostName><portNo>514</portNo>"),
             DVL_OK,
             [](const _DVL_SYSLOG_SERVER& r) {
                 EXPECT_EQ(Field(r.id), "3");
                 EXPECT_EQ(r.addressingFormatType, 1);
                 EXPECT_EQ(Field(r.hostName), "logs.example.net");
                 // "NA" is stored in the text field itself to mark an element that isn't there,
                 // which keeps it apart from an element that is present but empty.
                 EXPECT_EQ(Field(r.ipAddress), "NA");
                 EXPECT_EQ(Field(r.ipv6Address), "NA");
                 EXPECT_EQ(r.portNo, 514);
                 EXPECT_EQ(Field(r.facilityType), "NA");
                 EXPECT_EQ(Field(r.severity), "NA");
             }},
            {"without a format the reading ends",
             Doc("SyslogServer", "<id>4</id><hostName>h</hostName><portNo>514</portNo><severity>err</severity>"),
             DVL_OK,
             [](const _DVL_SYSLOG_SERVER& r) {
                 // The document does hold a host name, a port and a severity, yet none of them
                 // arrives. The fields show empty texts and 0, not the "NA" marks of a completed
                 // reading.
                 EXPECT_EQ(r.addressingFormatType, 0xFFFF);
                 EXPECT_EQ(Field(r.hostName), "");
                 EXPECT_EQ(Field(r.ipAddress), "");
                 EXPECT_EQ(Field(r.ipv6Address), "");
                 EXPECT_EQ(r.portNo, 0);
                 EXPECT_EQ(Field(r.facilityType), "");
                 EXPECT_EQ(Field(r.severity), "");
             }},
            {"an unknown format reads as 0 and the reading goes on",
             Doc("SyslogServer", "<id>5</id><addressingFormatType>fqdn</addressingFormatType><portNo>70000</portNo>"),
             DVL_OK,
             [](const _DVL_SYSLOG_SERVER& r) {
                 // "fqdn" gives the same 0 as "ipaddress", so the value alone doesn't prove that
                 // the document named an IP address.
                 EXPECT_EQ(r.addressingFormatType, 0);
                 // The port is cut to 16 bits rather than refused: 70000 - 65536 = 4464.
                 EXPECT_EQ(r.portNo, 4464);
                 EXPECT_EQ(Field(r.hostName), "NA");
             }},
            {"texts as wide as their fields",
             Doc("SyslogServer", "<id>01234567890123456789XX</id><addressingFormatType>ipaddress</addressingFormatType>"
                                 "<facilityType>" + std::string(96, 'f') + "</facilityType>"),
             DVL_OK,
             [](const _DVL_SYSLOG_SERVER& r) {
                 // The id in the text has 22 characters and the first 20 are kept, which leaves no
                 // room for a terminator. The comparison gives an explicit length for that reason;
                 // code using this field must do the same.
                 EXPECT_EQ(std::string(r.id, 20), "01234567890123456789");
                 EXPECT_EQ(r.addressingFormatType, 0);
                 // 96 characters fill this field to its last byte, so it is compared by length
                 // too.
                 EXPECT_EQ(std::string(r.facilityType, 96), std::string(96, 'f'));
                 EXPECT_EQ(Field(r.severity), "NA");
             }},
            {"without id", Doc("SyslogServer", "<addressingFormatType>ipaddress</addressingFormatType>"),
             DVL_ERR_MISSING, nullptr},
        });
}

// Carries the early end of the reading through to the writer. Empty texts are not the "NA" mark,
// so their elements are written with no content, and the port appears as 0.
TEST(SyslogServer, AServerReadWithoutFormatIsWrittenWithEmptyTexts) {
    auto server = Zeroed<_DVL_SYSLOG_SERVER>();
    // The asserted result matters: the input lacks a format, and DVL_OK is what allows the
    // half-read record to go on to the writer.
    ASSERT_EQ(DVL_ParseSyslogServer(Doc("SyslogServer", "<id>4</id><hostName>h</hostName>").c_str(), 0, &server),
              DVL_OK);
    // The format no word stands for is left out rather than invented.
    EXPECT_EQ(MakeUp(DVL_MakeUpSyslogServer, server),
              kHead + "<SyslogServer version=\"1.0\" xmlns=\"urn:psialliance-org\">\n <id>4</id>\n"
                      " <hostName></hostName>\n <ipAddress></ipAddress>\n <ipv6Address></ipv6Address>\n"
                      " <portNo>0</portNo>\n <facilityType></facilityType>\n <severity></severity>\n"
                      "</SyslogServer>\n");
}

// Range and mask texts come from their own child blocks. A missing block gives "NA" in its fields
// and is no error, but id and addressFilterType are required.
TEST(IpFilterAddress, ReaderCases) {
    RunCases<_DVL_IP_FILTER_ADDRESS>(
        DVL_ParseIpFilterAddress,
        {
            {"a range without a mask block",
             Doc("IPFilterAddress", "<id>2</id><addressFilterType>range</addressFilterType><AddressRange>"
                                    "<startIPAddress>192.0.2.1</startIPAddress><endIPv6Address>2001:db8::9"
                                    "</endIPv6Address></AddressRange>"),
             DVL_OK,
             [](const _DVL_IP_FILTER_ADDRESS& r) {
                 EXPECT_EQ(r.permissionType, 0xFFFF);
                 // "range" maps to 1 and, in the next case, "mask" to 0.
                 EXPECT_EQ(r.addressFilterType, 1);
                 EXPECT_EQ(Field(r.startIPAddress), "192.0.2.1");
                 // The block is there but this child isn't, so it gets the same "NA" as the fields
                 // of the missing mask block below.
                 EXPECT_EQ(Field(r.endIPAddress), "NA");
                 EXPECT_EQ(Field(r.startIPv6Address), "NA");
                 EXPECT_EQ(Field(r.endIPv6Address), "2001:db8::9");
                 EXPECT_EQ(Field(r.ipAddress), "NA");
                 EXPECT_EQ(Field(r.ipv6Address), "NA");
                 EXPECT_EQ(Field(r.bitMask), "NA");
             }},
            {"both blocks are read whatever the type",
             Doc("IPFilterAddress", "<id>3</id><permissionType>deny</permissionType><addressFilterType>mask"
                                    "</addressFilterType><AddressMask><ipAddress>198.51.100.0</ipAddress><bitMask>24"
                                    "</bitMask></AddressMask><AddressRange><endIPAddress>e</endIPAddress>"
                                    "</AddressRange>"),
             DVL_OK,
             [](const _DVL_IP_FILTER_ADDRESS& r) {
                 // "deny" gives 0 and a missing element gives 0xFFFF, as the case above shows.
                 EXPECT_EQ(r.permissionType, 0);
                 EXPECT_EQ(r.addressFilterType, 0);
                 EXPECT_EQ(Field(r.ipAddress), "198.51.100.0");
                 EXPECT_EQ(Field(r.bitMask), "24");
                 EXPECT_EQ(Field(r.ipv6Address), "NA");
                 // The type says mask, yet the range text is kept. The blocks also stand in
                 // mask-then-range order here, so the reader doesn't depend on their position.
                 EXPECT_EQ(Field(r.endIPAddress), "e");
             }},
            {"range children directly under the root are not the block's",
             Doc("IPFilterAddress", "<id>4</id><addressFilterType>range</addressFilterType>"
                                    "<startIPAddress>192.0.2.1</startIPAddress>"),
             DVL_OK, [](const _DVL_IP_FILTER_ADDRESS& r) { EXPECT_EQ(Field(r.startIPAddress), "NA"); }},
            {"without addressFilterType", Doc("IPFilterAddress", "<id>5</id><permissionType>allow</permissionType>"),
             DVL_ERR_MISSING, nullptr},
            {"without id", Doc("IPFilterAddress", "<addressFilterType>mask</addressFilterType>"), DVL_ERR_MISSING,
             nullptr},
        });
}

// The reader fills both blocks, but the writer emits one. A record holding both therefore loses
// the unchosen block on its way through a document.
TEST(IpFilterAddress, TheTypeChoosesTheBlockThatIsWritten) {
    auto address = Zeroed<_DVL_IP_FILTER_ADDRESS>();
    ASSERT_EQ(DVL_ParseIpFilterAddress(Doc("IPFilterAddress", "<id>2</id><addressFilterType>range</addressFilterType>"
                                                              "<AddressRange><startIPAddress>192.0.2.1</startIPAddress>"
                                                              "</AddressRange>")
                                           .c_str(),
                                       0, &address),
              DVL_OK);
    // The three other range texts are "NA" and the permission is 0xFFFF, so the expected text has
    // neither their elements nor a mask block.
    const std::string range = MakeUp(DVL_MakeUpIpFilterAddress, address);
    EXPECT_EQ(range, kHead + "<IPFilterAddress version=\"1.0\" xmlns=\"urn:psialliance-org\">\n <id>2</id>\n"
                             " <addressFilterType>range</addressFilterType>\n <AddressRange>\n"
                             " <startIPAddress>192.0.2.1</startIPAddress>\n </AddressRange>\n </IPFilterAddress>\n");

    // A type outside the table writes the mask block and no type element.
    address.addressFilterType = 0xFFFF;
    // 2 stands for no permission word, so this element is left out just as it is for 0xFFFF.
    address.permissionType = 2;
    // Gives the mask block something to show. The start address from the first half is still in
    // the record, and its absence from the expected text proves that the range block was skipped.
    SetText(address.bitMask, "16");
    EXPECT_EQ(MakeUp(DVL_MakeUpIpFilterAddress, address),
              kHead + "<IPFilterAddress version=\"1.0\" xmlns=\"urn:psialliance-org\">\n <id>2</id>\n"
                      " <AddressMask>\n <bitMask>16</bitMask>\n </AddressMask>\n </IPFilterAddress>\n");
}

// Compares whole documents, so spacing and line ends count as well as the elements. The trace
// names the golden that differs.
TEST(SyslogFamily, GoldenMakeUps) {
    for (const GoldenDoc& g : SyslogGoldens()) {
        SCOPED_TRACE(g.file);
        EXPECT_EQ(Made(g.makeUp), Golden(g.file));
    }
}

// Runs the same table against the buffer limits, then checks the array arguments by hand, since
// the closures build theirs from vectors.
TEST(SyslogFamily, MakeUpsStayInsideTheCallersBuffer) {
    for (const GoldenDoc& g : SyslogGoldens()) {
        SCOPED_TRACE(g.file);
        ExpectBoundedMakeUp(g.makeUp);
    }
    // A null array is refused unless it holds no item.
    uint32_t length = 0;
    // Large enough that a refusal below can't be put down to lack of room.
    char buffer[4096];
    EXPECT_EQ(DVL_MakeUpSyslog(1, nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpSyslogServerList(nullptr, 2, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpIPFilter({1, 1}, nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_MakeUpIpFilterAddrList(nullptr, 3, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
    // A null array with count 0 is a valid empty list. The result is a list element with no items,
    // not a document without the list.
    EXPECT_EQ(DVL_MakeUpSyslog(1, nullptr, 0, buffer, sizeof buffer, &length), DVL_OK);
    EXPECT_EQ(std::string(buffer), kHead + "<Syslog version=\"1.0\" xmlns=\"urn:psialliance-org\">\n"
                                           "<enabled>true</enabled>\n<SyslogServerList>\n</SyslogServerList>\n"
                                           "</Syslog>\n");
}

// The list text is checked by its count and one id. The items are then written and read one by
// one, and must come back byte for byte.
TEST(SyslogFamily, ItemsMadeUpInAListReadBackThroughTheList) {
    // Zeroed starts matter for the byte comparison: bytes behind a text's terminator count too,
    // and must match what the reader leaves there.
    std::vector<_DVL_SYSLOG_SERVER> servers(3, Zeroed<_DVL_SYSLOG_SERVER>());
    for (size_t i = 0; i < servers.size(); ++i) {
        SetText(servers[i].id, std::to_string(i + 1));
        // The formats run 0, 1, 0, so both words make the round trip. 0xFFFF would not do, because
        // without a format the reader stops after the id.
        servers[i].addressingFormatType = static_cast<uint16_t>(i % 2);
        servers[i].portNo = static_cast<uint16_t>(514 + i);
        // The ampersand here and the angle brackets in the severity have to be escaped in XML.
        // They come back intact only if writer and reader agree on the escaping.
        SetText(servers[i].hostName, "h&" + std::to_string(i));
        // The literal mark is used because it is what the reader stores for an address that isn't
        // there; an empty text would differ from it.
        SetText(servers[i].ipAddress, "NA");
        SetText(servers[i].ipv6Address, "NA");
        SetText(servers[i].facilityType, "local0");
        SetText(servers[i].severity, "<notice>");
    }
    const std::string list = Made(ServerList(servers));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumSyslogServerList(list.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 3u);
    char id[8];
    // Positions count from 0, so position 2 is the third server, whose id is "3".
    EXPECT_EQ(DVL_GetIDSyslogServerList(list.c_str(), 2, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "3");
    // Each item is a document of its own.
    for (const auto& server : servers) {
        // The target doesn't start from the same Zeroed state as the source. Equality then has to
        // come from the reader, not from two records that began alike.
        auto back = Patterned<_DVL_SYSLOG_SERVER>();
        ASSERT_EQ(DVL_ParseSyslogServer(MakeUp(DVL_MakeUpSyslogServer, server).c_str(), 0, &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, server));
    }

    std::vector<_DVL_IP_FILTER_ADDRESS> addresses(2, Zeroed<_DVL_IP_FILTER_ADDRESS>());
    AbsentAddress(addresses[0]);
    // A type must be set, as the writer omits the element for 0xFFFF and the reader would then
    // report DVL_ERR_MISSING.
    addresses[0].addressFilterType = 1;
    SetText(addresses[0].startIPAddress, "192.0.2.1");
    AbsentAddress(addresses[1]);
    SetText(addresses[1].id, "9");
    addresses[1].addressFilterType = 0;
    // This address carries an explicit permission while the first keeps 0xFFFF, so one round trip
    // has the permission element and the other lacks it.
    addresses[1].permissionType = 0;
    const std::string filter = Made(IpFilter({1, 0}, addresses));
    // The switches are read straight from the full filter document, with the address list still
    // inside it.
    auto switches = Patterned<_DVL_IP_FILTER>();
    ASSERT_EQ(DVL_ParseIPFilter(filter.c_str(), 0, &switches), DVL_OK);
    EXPECT_EQ(switches.enabled, 1);
    EXPECT_EQ(switches.permissionType, 0);
    for (const auto& address : addresses) {
        auto back = Patterned<_DVL_IP_FILTER_ADDRESS>();
        ASSERT_EQ(DVL_ParseIpFilterAddress(MakeUp(DVL_MakeUpIpFilterAddress, address).c_str(), 0, &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, address));
    }
}

// Takes stored documents through read, write and read again. The comparison is between the two
// records, not the two texts, so a document may be laid out differently from what the writer
// produces.
TEST(SyslogFamily, CorpusDocumentsReadAndRoundTrip) {
    const auto server = ReadFile(DataPath("corpus/SyslogServer/hostname-ipv6.xml"));
    auto first = Zeroed<_DVL_SYSLOG_SERVER>();
    ASSERT_EQ(DVL_ParseSyslogServer(server.c_str(), 0, &first), DVL_OK);
    EXPECT_EQ(Field(first.hostName), "logs.example.net");
    EXPECT_EQ(Field(first.ipAddress), "NA");
    EXPECT_EQ(first.portNo, 1514);
    for (const char* file : {"corpus/SyslogServer/hostname-ipv6.xml", "corpus/SyslogServer/ipaddress.xml"}) {
        SCOPED_TRACE(file);
        auto read = Zeroed<_DVL_SYSLOG_SERVER>();
        ASSERT_EQ(DVL_ParseSyslogServer(ReadFile(DataPath(file)).c_str(), 0, &read), DVL_OK);
        // The second reading gets a fresh target, so nothing from the first can hide a field that
        // was lost in writing.
        auto back = Patterned<_DVL_SYSLOG_SERVER>();
        ASSERT_EQ(DVL_ParseSyslogServer(MakeUp(DVL_MakeUpSyslogServer, read).c_str(), 0, &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, read));
    }

    // The switch document and its list name the same servers.
    const auto syslog = ReadFile(DataPath("corpus/Syslog/two-servers.xml"));
    // Starts outside 0 and 1, because this reader may return DVL_OK without touching the switch.
    // The later reading of the disabled document starts from 1 and expects 0 for the same reason.
    uint16_t enabled = 0xFFFF;
    ASSERT_EQ(DVL_ParseSyslog(syslog.c_str(), 0, &enabled), DVL_OK);
    EXPECT_EQ(enabled, 1);
    ASSERT_EQ(DVL_ParseSyslog(ReadFile(DataPath("corpus/Syslog/disabled.xml")).c_str(), 0, &enabled), DVL_OK);
    EXPECT_EQ(enabled, 0);
    const auto list = ReadFile(DataPath("corpus/SyslogServerList/two-servers.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumSyslogServerList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    char id[20];
    // Position 1 is the second server.
    ASSERT_EQ(DVL_GetIDSyslogServerList(list.c_str(), 1, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "2");

    // One file per block type. A round trip works for these because the texts outside the chosen
    // block must already be "NA" to come back equal.
    for (const char* file : {"corpus/IPFilterAddress/mask.xml", "corpus/IPFilterAddress/range.xml"}) {
        SCOPED_TRACE(file);
        auto read = Zeroed<_DVL_IP_FILTER_ADDRESS>();
        ASSERT_EQ(DVL_ParseIpFilterAddress(ReadFile(DataPath(file)).c_str(), 0, &read), DVL_OK);
        auto back = Patterned<_DVL_IP_FILTER_ADDRESS>();
        ASSERT_EQ(DVL_ParseIpFilterAddress(MakeUp(DVL_MakeUpIpFilterAddress, read).c_str(), 0, &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, read));
    }
    auto range = Zeroed<_DVL_IP_FILTER_ADDRESS>();
    ASSERT_EQ(DVL_ParseIpFilterAddress(ReadFile(DataPath("corpus/IPFilterAddress/range.xml")).c_str(), 0, &range),
              DVL_OK);
    EXPECT_EQ(range.addressFilterType, 1);
    // The last address of the range comes from the nested block, in its IPv6 form.
    EXPECT_EQ(Field(range.endIPv6Address), "2001:db8::1ff");

    for (const char* file : {"corpus/IPFilter/allow-list.xml", "corpus/IPFilter/off.xml"}) {
        SCOPED_TRACE(file);
        auto filter = Patterned<_DVL_IP_FILTER>();
        ASSERT_EQ(DVL_ParseIPFilter(ReadFile(DataPath(file)).c_str(), 0, &filter), DVL_OK);
        // 0xFFFF would mean that the permission element was missing, so this shows both files
        // carry one, whichever word it holds.
        EXPECT_NE(filter.permissionType, 0xFFFF);
    }
    const auto addresses = ReadFile(DataPath("corpus/IPFilterAddressList/mask-and-range.xml"));
    ASSERT_EQ(DVL_GetNumIpFilterAddrList(addresses.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
}
