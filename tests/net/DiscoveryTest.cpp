// Discovery against a responder on 127.0.0.1: requests go by unicast to the
// responder through the discovery object's route, never to a broadcast
// address.
#include "CCameraDiscovery.h"
#include "DiscoveryResponder.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <net/if.h>

#include <cstring>

using varkel::nettest::CameraReply;
using varkel::nettest::DiscoveryResponder;
using varkel::nettest::MakeReply;

namespace {

CameraReply CameraA()
{
    return {{0x00, 0x1a, 0x2b, 0x3c, 0x4d, 0x5e}, "192.0.2.10", "192.0.2.11", "0.0.0.0", "QV-Model-100", "fw 1.2", "Lobby"};
}
CameraReply CameraB()
{
    return {{0xde, 0xad, 0xbe, 0xef, 0x00, 0x01}, "192.0.2.20", "", "", "QV-Model-200", "", "Gate"};
}

// Keeps the cameras' order and leaves broadcast false, so each reply goes straight back to the
// requester.
std::vector<DiscoveryResponder::Datagram> Replies(const std::vector<CameraReply>& cameras)
{
    std::vector<DiscoveryResponder::Datagram> out;
    for (const auto& c : cameras)
        out.push_back({MakeReply(c)});
    return out;
}

// Each test gets its own responder on a free loopback port, and Route() hands that port to the
// discovery object. Script the responder before calling Discover, since a request is answered with
// the script in force when it is handled.
class DiscoveryTest : public ::testing::Test {
protected:
    DiscoveryResponder responder{varkel::nettest::Loopback(), 0};

    // A discovery object that probes from the given loopback addresses and
    // sends its requests to the responder.
    CCameraDiscovery::Route Route(std::vector<std::string> addresses = {"127.0.0.1"})
    {
        CCameraDiscovery::Route r;
        const unsigned lo = ::if_nametoindex("lo");
        // Captures by value, because the route keeps this function and calls it after Route() has
        // returned and its parameter is gone.
        r.adapters = [addresses, lo] {
            std::vector<CCameraDiscovery::Adapter> out;
            for (const auto& a : addresses)
                out.push_back({a, lo});
            return out;
        };
        r.destination = varkel::nettest::Loopback();
        r.port = responder.port();
        return r;
    }
    // A fatal failure here keeps the test body from running against a responder that has no socket
    // or thread.
    void SetUp() override { ASSERT_TRUE(responder.ok()); }
};

// Returns the records in index order, which the tests rely on to check the order of discovery.
std::vector<ST_VARKEL_DISCOVERY_INFO> All(const CCameraDiscovery& d)
{
    std::vector<ST_VARKEL_DISCOVERY_INFO> out(d.GetCount());
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_TRUE(d.GetInfo(i, &out[i]));
    return out;
}

// Compares the whole record as raw bytes, so leftovers behind a terminator or in an unused field
// fail the test as well as wrong text does.
TEST_F(DiscoveryTest, RecordHoldsTheReplyFieldsAndNothingElse)
{
    responder.Script(Replies({CameraA()}));
    CCameraDiscovery d(Route());
    ASSERT_TRUE(d.Discover(300));
    ASSERT_EQ(d.GetCount(), 1u);

    ST_VARKEL_DISCOVERY_INFO expected;
    std::memset(&expected, 0, sizeof expected);
    std::strcpy(expected.deviceName, "Lobby");
    std::strcpy(expected.modelName, "QV-Model-100");
    std::strcpy(expected.infoText, "fw 1.2");
    // The six MAC bytes are written as upper-case hex pairs, so 0x1a becomes 1A.
    std::strcpy(expected.macAddress, "00:1A:2B:3C:4D:5E");
    std::strcpy(expected.vendorName, "Quenta-Vare");
    expected.discoveryKind = 1;
    std::strcpy(expected.ipAddress, "192.0.2.10");
    std::strcpy(expected.ipAddress2, "192.0.2.11");
    // An all-zero address in the reply is reported as this text, not as an empty string.
    std::strcpy(expected.ipAddress3, "0.0.0.0");

    // The 0xEE fill exposes any byte that GetInfo leaves unwritten, since the expected record is
    // zero there.
    ST_VARKEL_DISCOVERY_INFO got;
    std::memset(&got, 0xEE, sizeof got);
    ASSERT_TRUE(d.GetInfo(0, &got));
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof got), 0);   // every other byte 0
}

// Of eight datagrams, four have a wrong size (20, 200, 109 and 0 bytes) and one repeats a known
// camera. That leaves three records in arrival order: A, B, then A at its other address.
TEST_F(DiscoveryTest, StrayAndOversizedDatagramsAreDroppedAndTheProbeGoesOn)
{
    CameraReply movedA = CameraA();
    movedA.address1 = "192.0.2.99";   // same MAC, another address: a second record
    CameraReply shoutedA = CameraA();  // same MAC and address: known already
    std::vector<DiscoveryResponder::Datagram> script;
    script.push_back({std::vector<uint8_t>(20, 'x')});
    script.push_back({MakeReply(CameraA())});
    script.push_back({std::vector<uint8_t>(200, 'y')});
    // One byte over the reply size: it has to be refused for its length, not cut to 108 bytes and
    // taken as a reply.
    script.push_back({std::vector<uint8_t>(109, 'z')});
    // An empty datagram makes a receive return 0, which on UDP does not mean the end of input; the
    // replies scripted after it must still be found.
    script.push_back({std::vector<uint8_t>()});
    script.push_back({MakeReply(CameraB())});
    script.push_back({MakeReply(shoutedA)});
    script.push_back({MakeReply(movedA)});
    responder.Script(script);

    CCameraDiscovery d(Route());
    ASSERT_TRUE(d.Discover(300));
    const auto found = All(d);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_STREQ(found[0].ipAddress, "192.0.2.10");
    EXPECT_STREQ(found[1].deviceName, "Gate");
    EXPECT_STREQ(found[1].macAddress, "DE:AD:BE:EF:00:01");
    EXPECT_STREQ(found[2].ipAddress, "192.0.2.99");
}

// Three listed addresses shrink to two probes. Both are answered with the same camera, so the
// duplicate check has to span adapters and not just a single probe.
TEST_F(DiscoveryTest, ACameraAnsweringOnSeveralAdaptersIsListedOnce)
{
    responder.Script(Replies({CameraA()}));
    // Unordered and repeated: probed once each, in address order.
    CCameraDiscovery d(Route({"127.0.0.2", "127.0.0.1", "127.0.0.2"}));
    ASSERT_TRUE(d.Discover(300));
    EXPECT_EQ(d.AdapterAddresses(), (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));
    // Each request left from its own adapter address.
    EXPECT_EQ(responder.Requesters(), (std::vector<std::string>{"127.0.0.1", "127.0.0.2"}));
    EXPECT_EQ(d.GetCount(), 1u);
}

// Texts that fill their reply fields carry no terminator, and in the reply the model text runs
// straight into the info text. Each must be bounded by its field width and still end in a
// terminator in the record.
TEST_F(DiscoveryTest, FullWidthAndInvalidTextsStayInsideTheirFields)
{
    CameraReply c = CameraA();
    c.name = std::string(16, 'N');          // no terminator in the reply
    c.model = std::string(32, 'M');
    c.info = std::string(16, '\xff');       // not UTF-8: each byte replaced
    responder.Script(Replies({c}));
    CCameraDiscovery d(Route());
    ASSERT_TRUE(d.Discover(300));
    ST_VARKEL_DISCOVERY_INFO got;
    ASSERT_TRUE(d.GetInfo(0, &got));
    EXPECT_EQ(std::string(got.deviceName), std::string(16, 'N'));   // not run into the next field
    EXPECT_EQ(std::string(got.modelName), std::string(32, 'M'));
    // Each invalid byte becomes U+FFFD: 16 x 3 bytes fit the 64-byte field.
    std::string replaced;
    // Builds 48 bytes, so the terminator still fits in the field.
    for (int i = 0; i < 16; ++i)
        replaced += "\xEF\xBF\xBD";
    EXPECT_EQ(std::string(got.infoText), replaced);
}

// Eight distinct cameras answer one probe, and each limit is set below eight in turn: maxRecords 3
// gives three records, maxDatagramsPerProbe 5 gives five.
TEST_F(DiscoveryTest, RecordsAndDatagramsPerProbeAreBounded)
{
    std::vector<CameraReply> many;
    for (uint8_t i = 0; i < 8; ++i) {
        CameraReply c = CameraA();
        c.mac[5] = i;
        c.address1 = "192.0.2." + std::to_string(100 + i);
        many.push_back(c);
    }
    responder.Script(Replies(many));

    CCameraDiscovery::Route capped = Route();
    capped.maxRecords = 3;
    CCameraDiscovery few(capped);
    ASSERT_TRUE(few.Discover(300));
    EXPECT_EQ(few.GetCount(), 3u);

    CCameraDiscovery::Route short_ = Route();
    short_.maxDatagramsPerProbe = 5;
    CCameraDiscovery brief(short_);
    ASSERT_TRUE(brief.Discover(300));
    EXPECT_EQ(brief.GetCount(), 5u);
}

// Discover returns false both when nobody answers and when there is no adapter to probe from.
TEST_F(DiscoveryTest, APassWithoutAnswersOrAdaptersFindsNothing)
{
    responder.Script({});
    CCameraDiscovery silent(Route());
    EXPECT_FALSE(silent.Discover(200));
    EXPECT_EQ(silent.GetCount(), 0u);
    ST_VARKEL_DISCOVERY_INFO untouched;
    // The fill pattern shows whether a refused GetInfo wrote to the caller's record.
    std::memset(&untouched, 0x5A, sizeof untouched);
    EXPECT_FALSE(silent.GetInfo(0, &untouched));
    EXPECT_EQ(static_cast<unsigned char>(untouched.deviceName[0]), 0x5A);

    CCameraDiscovery none(Route({}));
    EXPECT_FALSE(none.Discover(200));
    EXPECT_TRUE(responder.Requesters().size() == 1);   // only the first pass asked
}

// One object runs three passes that find two, one and no cameras. The last shows that a pass
// returning false also clears the earlier records.
TEST_F(DiscoveryTest, EachPassStartsFromAnEmptyList)
{
    responder.Script(Replies({CameraA(), CameraB()}));
    CCameraDiscovery d(Route());
    ASSERT_TRUE(d.Discover(300));
    ASSERT_EQ(d.GetCount(), 2u);
    responder.Script(Replies({CameraB()}));
    ASSERT_TRUE(d.Discover(300));
    ASSERT_EQ(d.GetCount(), 1u);
    responder.Script({});
    EXPECT_FALSE(d.Discover(200));
    EXPECT_EQ(d.GetCount(), 0u);
}

TEST(DiscoveryExports, GettersRefuseOutOfRangeAndNull)
{
    // No pass runs here: a real pass may only run in a namespace of its own.
    EXPECT_EQ(VARKEL_UninitDiscovery(), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_GetDiscoveryCameraCount(), 0);
    ST_VARKEL_DISCOVERY_INFO info;
    // With no records, index 0 is already past the end and is refused like a negative one.
    EXPECT_EQ(VARKEL_GetDiscoveryCameraInfo(0, &info), 1);
    EXPECT_EQ(VARKEL_GetDiscoveryCameraInfo(-1, &info), 1);
    EXPECT_EQ(VARKEL_GetDiscoveryCameraInfo(0, nullptr), 1);
}

} // namespace
