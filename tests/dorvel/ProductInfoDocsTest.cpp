// productInfo, Logging and LogMessageList: readers (two of them in place),
// make-ups against the golden documents, the MAC address, round trips and
// the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

#ifdef DORVEL_MAC_VENDOR_PREFIX
// The prefix holds the leading octets with no colon at its end, since every octet string joined to
// it in these tests opens with one, as in ":0A:0B:0C".
const std::string kMacPrefix = DORVEL_MAC_VENDOR_PREFIX;
#else
// Default-constructed and therefore empty, which ProductGolden takes as the sign to hand back the
// golden text as stored.
const std::string kMacPrefix;
#endif

// The golden productInfo documents are written without a vendor prefix; a
// build that sets one adds its MAC line after the serial number.
std::string ProductGolden(const std::string& file, const std::string& octets) {
    std::string text = Golden(file);
    if (!kMacPrefix.empty()) {
        // The searched text includes the leading space, so the new line goes in at the start of
        // the ManufactInfo line and pushes that line down whole. A golden document without this
        // line would give npos, and insert would then throw std::out_of_range.
        const size_t at = text.find(" <ManufactInfo>");
        text.insert(at, " <macAddress>" + kMacPrefix + octets + "</macAddress>\n");
    }
    return text;
}

// The counterpart of the zeroed record for the golden make-up. Each octet of macAddressLow is
// below 0x10, so the expected ":0A:0B:0C" comes out only if octets are padded to two digits. The
// serial is the largest signed 32-bit value.
_DVL_PRODUCT_INFO FullProduct() {
    auto r = Zeroed<_DVL_PRODUCT_INFO>();
    FillFull(r.passString), FillFull(r.vendorName), FillFull(r.modelName), FillFull(r.serialNumber);
    FillFull(r.productGroup), FillFull(r.hwVer), FillFull(r.manufactYear), FillFull(r.manufactMonth);
    FillFull(r.manufactCode);
    r.macAddressLow = 0x0A0B0C, r.manufactSerial = 2147483647;
    return r;
}

// The reader refuses a document without passString, so the cases get one from here and name only
// the children they are about. The case for the missing passString has to call Doc directly.
std::string Product(const std::string& body) { return Doc("productInfo", "<passString>P-01</passString>" + body); }

}  // namespace

TEST(ProductInfoFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("productInfo", DVL_ParseCustomProductInfo));
    for (const auto& [what, text] : NotDocuments("Logging")) {
        SCOPED_TRACE(what);
        // The two start values differ from each other and from the absent marker 0xFFFFFFFF, so a
        // write made before the root check would show.
        _DVL_LOGGING logging{5, 6};
        EXPECT_EQ(DVL_ParseLogging(text.c_str(), &logging), DVL_ERR_ROOT);
        EXPECT_EQ(logging.severity, 5u);
        EXPECT_EQ(logging.maxEntries, 6u);
        // An arbitrary start value: a failed count must leave the caller's variable alone, not set
        // it to 0.
        uint32_t count = 77;
        EXPECT_EQ(DVL_GetNumLogMessageList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(count, 77u);
        // The log entry is cleared first, whatever follows.
        auto message = Patterned<_DVL_LOG_MESSAGE>();
        EXPECT_EQ(DVL_ParseLogMessageList(text.c_str(), 0, &message), DVL_ERR_ROOT);
        // The entry began as a byte pattern, so zeros can only have come from the reader. This
        // differs from DVL_ParseLogging above, which leaves its record untouched when the root is
        // wrong.
        EXPECT_TRUE(SameBytes(message, Zeroed<_DVL_LOG_MESSAGE>()));
    }
    // Both texts have the right root, so the code can only come from the null destination.
    EXPECT_EQ(DVL_ParseLogging("<Logging/>", nullptr), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_ParseLogMessageList("<LogMessageList/>", 0, nullptr), DVL_ERR_ARGUMENT);
}

TEST(ProductInfo, ReaderCases) {
    // The address cases below work piece by piece on two hex digits. In "00:11:22:3G:x4:aB" the
    // pieces "3G" and "x4" count as 0 and "aB" as 0xAB, giving 0x0000AB. In "00:11:22:33:44:5" the
    // last piece has one digit and counts as 0, giving 0x334400. Neither makes the read fail.
    RunAnyCases<_DVL_PRODUCT_INFO>(
        DVL_ParseCustomProductInfo,
        {
            {"only the pass string: empty texts, not NA", Product(""), DVL_OK,
             [](const _DVL_PRODUCT_INFO& r) {
                 EXPECT_EQ(Field(r.passString), "P-01");
                 EXPECT_EQ(Field(r.vendorName), "");
                 EXPECT_EQ(Field(r.manufactCode), "");
                 // Numbers left out of a productInfo read as 0. The Logging reader marks them with
                 // 0xFFFFFFFF instead, so the two conventions must not be mixed.
                 EXPECT_EQ(r.macAddressLow, 0u);
                 EXPECT_EQ(r.manufactSerial, 0u);
             }},
            {"the last three octets, a percent sign kept",
             Product("<vendorName>%s%n</vendorName><macAddress>00:11:22:33:44:55</macAddress><productGroup>IPC"
                     "</productGroup><manufactSerial>1042</manufactSerial>"),
             DVL_OK,
             [](const _DVL_PRODUCT_INFO& r) {
                 // These are printf conversions; they would not survive if the value were ever
                 // used as a format string.
                 EXPECT_EQ(Field(r.vendorName), "%s%n");
                 // The first three octets are dropped and the rest packed with the earliest one
                 // highest: 0x33 << 16 | 0x44 << 8 | 0x55.
                 EXPECT_EQ(r.macAddressLow, 0x334455u);
                 EXPECT_EQ(Field(r.productGroup), "IPC");
                 EXPECT_EQ(r.manufactSerial, 1042u);
             }},
            {"pieces that are no octets give 0", Product("<macAddress>00:11:22:3G:x4:aB</macAddress>"), DVL_OK,
             [](const _DVL_PRODUCT_INFO& r) { EXPECT_EQ(r.macAddressLow, 0x0000ABu); }},
            {"a text too short for the last piece", Product("<macAddress>00:11:22:33:44:5</macAddress>"), DVL_OK,
             [](const _DVL_PRODUCT_INFO& r) { EXPECT_EQ(r.macAddressLow, 0x334400u); }},
            {"manufacturing details inside ManufactInfo are not read",
             Product("<ManufactInfo><productGroup>IPC</productGroup></ManufactInfo>"), DVL_OK,
             [](const _DVL_PRODUCT_INFO& r) { EXPECT_EQ(Field(r.productGroup), ""); }},
            {"without passString", Doc("productInfo", "<vendorName>v</vendorName>"), DVL_ERR_MISSING, nullptr},
        });
}

// Three outcomes have to stay apart for each value. An element with text overwrites the caller's
// number, a block that is left out stores 0xFFFFFFFF, and an element without text leaves the
// number as it was. The trigger is handled before the local log, so a failure in the second block
// comes after severity has been stored.
TEST(Logging, IsReadInPlace) {
    struct Case {
        const char* name;
        const char* text;
        int32_t code;
        uint32_t severity;
        uint32_t maxEntries;
    } const cases[] = {
        {"both values", "<Logging><LogTrigger><severity>3</severity></LogTrigger><LocalLog><maxEntries>500"
                        "</maxEntries></LocalLog></Logging>", DVL_OK, 3, 500},
        {"only the root: both absent", "<Logging/>", DVL_OK, 0xFFFFFFFF, 0xFFFFFFFF},
        {"an empty trigger fails before the local log", "<Logging><LogTrigger/><LocalLog><maxEntries>9</maxEntries>"
                                                        "</LocalLog></Logging>", DVL_ERR_MISSING, 5, 6},
        {"a local log without its value fails after the trigger", "<Logging><LogTrigger><severity>2</severity>"
                                                                  "</LogTrigger><LocalLog/></Logging>",
         DVL_ERR_MISSING, 2, 6},
        {"values without text stay", "<Logging><LogTrigger><severity/></LogTrigger><LocalLog><maxEntries/>"
                                     "</LocalLog></Logging>", DVL_OK, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set up afresh for each case, because the expected 5 and 6 mean "not written".
        _DVL_LOGGING logging{5, 6};
        EXPECT_EQ(DVL_ParseLogging(c.text, &logging), c.code);
        // Compared after failures too, as the partial result is part of what callers see: a local
        // log without its value still leaves severity at 2, while maxEntries keeps its 6.
        EXPECT_EQ(logging.severity, c.severity);
        EXPECT_EQ(logging.maxEntries, c.maxEntries);
    }
}

TEST(LogMessageList, EntriesAreReadByTheirSixteenBitNumber) {
    const std::string log = ReadFile(DataPath("corpus/LogMessageList/boot.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumLogMessageList(log.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 2u);
    auto message = Patterned<_DVL_LOG_MESSAGE>();
    // Indexes count from 0, so 1 is the second and last entry of boot.xml.
    ASSERT_EQ(DVL_ParseLogMessageList(log.c_str(), 1, &message), DVL_OK);
    EXPECT_EQ(message.logNo, 1042u);
    EXPECT_EQ(Field(message.dateTime), "2024-03-01T10:15:42+08:00");
    EXPECT_EQ(message.severity, 2u);
    EXPECT_EQ(Field(message.eventID), "VMD");
    EXPECT_EQ(Field(message.message), "motion in region 1");
    // Patterned again, or values left from the entry just read could hide a reader that does not
    // clear the record. The return code does not tell a caller that the index was past the end;
    // only the count does.
    message = Patterned<_DVL_LOG_MESSAGE>();
    EXPECT_EQ(DVL_ParseLogMessageList(log.c_str(), 2, &message), DVL_OK);  // past the end: all zero
    EXPECT_TRUE(SameBytes(message, Zeroed<_DVL_LOG_MESSAGE>()));

    // Past 32767 entries the counter runs negative: entry 32768 answers to
    // index 0xFFFF8000 and no entry to index 32768.
    std::string many = "<LogMessageList>";
    // The bound is inclusive, which makes 32769 entries. Each logNo equals its position, so the
    // number read back tells which entry answered.
    for (int i = 0; i <= 32768; ++i) many += "<LogMessage><logNo>" + std::to_string(i) + "</logNo></LogMessage>";
    many += "</LogMessageList>";
    // Position 32768 does not fit a signed sixteen-bit counter and becomes -32768, which as an
    // unsigned 32-bit index is 0xFFFF8000. Index 0xFFFFFFFF is -1 and would need position 65535,
    // which this list does not reach. The logNo 0 expected for it and for index 32768 is that of a
    // cleared record.
    struct Case {
        uint32_t index;
        uint32_t logNo;
    } const cases[] = {{0, 0}, {32767, 32767}, {32768, 0}, {0xFFFF8000u, 32768}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        message = Patterned<_DVL_LOG_MESSAGE>();
        EXPECT_EQ(DVL_ParseLogMessageList(many.c_str(), c.index, &message), DVL_OK);
        EXPECT_EQ(message.logNo, c.logNo);
    }
}

// A camera's log may hold tens of thousands of entries: such a list reads
// whole, entry by entry, by the number each entry answers to.
TEST(LogMessageList, FiftyThousandEntriesReadWhole) {
    // Large enough to pass the switch at 32768, yet below 65536, so no two entries share a
    // sixteen-bit number.
    const uint32_t entries = 50000;
    std::string log = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LogMessageList>\n";
    for (uint32_t i = 0; i < entries; ++i) {
        // Number, severity, event and message all derive from the position, so a field taken from
        // a neighbouring entry would be noticed.
        log += "  <LogMessage><logNo>" + std::to_string(i) + "</logNo><dateTime>2024-03-01T10:15:42</dateTime>"
               "<severity>" + std::to_string(i % 8) + "</severity><eventID>E" + std::to_string(i) +
               "</eventID><message>record started on volume 1, file " + std::to_string(i) + "</message></LogMessage>\n";
    }
    log += "</LogMessageList>\n";
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumLogMessageList(log.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, entries);
    // Entries past 32767 answer to the numbers from 0xFFFF8000 on.
    const auto indexOf = [](uint32_t position) { return position < 0x8000u ? position : position - 0x8000u + 0xFFFF8000u; };
    std::vector<_DVL_LOG_MESSAGE> read(count);
    // Position 49999 is asked for as 49999 - 32768 + 0xFFFF8000 = 0xFFFFC34F. Every call gets the
    // whole text and one index, and the results are kept so that the contents can be checked
    // afterwards.
    for (uint32_t i = 0; i < count; ++i) {
        read[i] = Patterned<_DVL_LOG_MESSAGE>();
        ASSERT_EQ(DVL_ParseLogMessageList(log.c_str(), indexOf(i), &read[i]), DVL_OK) << i;
    }
    // The first entry, one well before the switch, the first one past it and the last. For 49999
    // the severity must be 7, the remainder of the division by 8.
    for (const uint32_t position : {0u, 25000u, 32768u, 49999u}) {
        SCOPED_TRACE(position);
        EXPECT_EQ(read[position].logNo, position);
        EXPECT_EQ(read[position].severity, position % 8);
        EXPECT_EQ(Field(read[position].eventID), "E" + std::to_string(position));
        EXPECT_EQ(Field(read[position].message), "record started on volume 1, file " + std::to_string(position));
        EXPECT_EQ(Field(read[position].dateTime), "2024-03-01T10:15:42");
    }
}

TEST(ProductInfoFamily, GoldenMakeUps) {
    // Kept out of ExpectGoldens because the expected text depends on the vendor prefix of the
    // build and has to pass through ProductGolden first.
    const std::vector<std::pair<std::string, MakeUpCall>> products = {
        {"productInfo.zeroed.xml", MakeUpOf(DVL_MakeUpCustomProductInfo, Zeroed<_DVL_PRODUCT_INFO>())},
        {"productInfo.full.xml", MakeUpOf(DVL_MakeUpCustomProductInfo, FullProduct())},
    };
    // Paired with products by index, so the order must match: the zeroed record gives three zero
    // octets, FullProduct gives 0x0A0B0C.
    const char* const octets[] = {":00:00:00", ":0A:0B:0C"};
    for (size_t i = 0; i < products.size(); ++i) {
        SCOPED_TRACE(products[i].first);
        EXPECT_EQ(Made(products[i].second), ProductGolden(products[i].first, octets[i]));
        ExpectBoundedMakeUp(products[i].second);
    }
    ExpectGoldens({
        {"Logging.zeroed.xml", MakeUpOf(DVL_MakeUpLogging, _DVL_LOGGING{0, 0})},
        {"Logging.absent.xml", MakeUpOf(DVL_MakeUpLogging, _DVL_LOGGING{0xFFFFFFFF, 0xFFFFFFFF})},
        {"Logging.full.xml", MakeUpOf(DVL_MakeUpLogging, _DVL_LOGGING{3, 2147483647})},
    });
}

#ifdef DORVEL_MAC_VENDOR_PREFIX
// Built with a vendor prefix, the make-up writes the whole address after the
// serial number, and the reader takes its last three octets back.
TEST(ProductInfoFamily, VendorPrefixAddressRoundTrips) {
    auto product = FullProduct();
    product.macAddressLow = 0xFFA0B1C2u;  // only the low three octets are the camera's
    const std::string made = MakeUp(DVL_MakeUpCustomProductInfo, product);
    // The line is searched together with the start of the next one, which checks the position of
    // the address as well as its text.
    const std::string line = " <macAddress>" + kMacPrefix + ":A0:B1:C2</macAddress>\n <ManufactInfo>";
    EXPECT_NE(made.find(line), std::string::npos) << made;
    auto back = Zeroed<_DVL_PRODUCT_INFO>();
    ASSERT_EQ(DVL_ParseCustomProductInfo(made.c_str(), &back), DVL_OK);
    // The top byte 0xFF is not written, so the value comes back without it and the whole record
    // could not be compared with the original.
    EXPECT_EQ(back.macAddressLow, 0xA0B1C2u);
}
#endif

TEST(ProductInfoFamily, RoundTripsAndCorpus) {
    const _DVL_LOGGING logging{3, 500};
    // Starts with values other than the expected ones, since a read that skipped a field would
    // leave the caller's number in place.
    _DVL_LOGGING back{1, 1};
    ASSERT_EQ(DVL_ParseLogging(MakeUp(DVL_MakeUpLogging, logging).c_str(), &back), DVL_OK);
    EXPECT_TRUE(SameBytes(back, logging));
    // Absent values leave their blocks empty, and an empty block fails the read.
    EXPECT_EQ(DVL_ParseLogging(MakeUp(DVL_MakeUpLogging, _DVL_LOGGING{0xFFFFFFFF, 7}).c_str(), &back),
              DVL_ERR_MISSING);
    _DVL_LOGGING local{0, 0};
    ASSERT_EQ(DVL_ParseLogging(ReadFile(DataPath("corpus/Logging/local.xml")).c_str(), &local), DVL_OK);
    EXPECT_EQ(local.severity, 4u);
    EXPECT_EQ(local.maxEntries, 1000u);
    auto product = Zeroed<_DVL_PRODUCT_INFO>();
    ASSERT_EQ(DVL_ParseCustomProductInfo(ReadFile(DataPath("corpus/productInfo/factory.xml")).c_str(), &product),
              DVL_OK);
    EXPECT_EQ(Field(product.modelName), "VK-2130");
    EXPECT_EQ(product.macAddressLow, 0x1A2B3Cu);
    EXPECT_EQ(Field(product.manufactYear), "2023");
    EXPECT_EQ(product.manufactSerial, 88123u);
}
