// Order and identity of cache keys, and what the first cached item is.
#include "IdKeyedCache.h"
#include "PsiaTestSupport.h"

#include <memory>

using namespace psiatest;
using varkel::psia::CompareIds;
using varkel::psia::IdKeyedCache;

namespace {
int Sign(int v) { return (v > 0) - (v < 0); }
} // namespace

TEST(IdOrder, CaseBlindTextOrder)
{
    struct Case { const char* a; const char* b; int expected; };
    const Case cases[] = {
        {"10", "2", -1},                 // text order, not numeric
        {"2", "10", 1},
        {"ab", "AB", 0},                 // one key
        {"Cam", "cAM", 0},
        {"a", "B", -1},                  // folded: raw ASCII would put "B" first
        {"_", "A", -1},                  // '_' (0x5F) sorts before the folded 'a' (0x61)
        {"Z", "_", 1},
        {"a", "ab", -1},                 // a prefix sorts first
        {"", "0", -1},
        {"\xC3\x89", "\xC3\xA9", -1},    // only A-Z fold: U+00C9 before U+00E9 by code
        {"\xC3\xA9", "z", 1},
        // UTF-16 code units: U+1F600 (surrogates D83D..) sorts before U+FFFD,
        // although its UTF-8 bytes (F0..) are greater than EF BF BD.
        {"\xF0\x9F\x98\x80", "\xEF\xBF\xBD", -1},
        {"a\xFF", "a\xEF\xBF\xBD", 1},   // an invalid byte sorts above every character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareIds(c.a, c.b)), c.expected) << '"' << c.a << "\" vs \"" << c.b << '"';
        EXPECT_EQ(Sign(CompareIds(c.b, c.a)), -c.expected) << "antisymmetric";
    }
}

TEST(IdOrder, CacheKeepsTheFirstOfTwoKeysThatDifferInCase)
{
    IdKeyedCache<int> cache;
    EXPECT_NE(cache.Insert("cam", std::make_unique<int>(1)), nullptr);
    EXPECT_EQ(cache.Insert("CAM", std::make_unique<int>(2)), nullptr);
    EXPECT_NE(cache.Insert("10", std::make_unique<int>(10)), nullptr);
    EXPECT_NE(cache.Insert("2", std::make_unique<int>(20)), nullptr);
    ASSERT_EQ(cache.Size(), 3u);
    EXPECT_EQ(*cache.Find("Cam"), 1);
    EXPECT_EQ(*cache.First(), 10);
    std::string order;
    cache.ForEach([&](std::string_view key, const int&) { order += std::string(key) + ' '; });
    EXPECT_EQ(order, "10 2 cam ");
    EXPECT_TRUE(cache.Erase("CAM"));
    EXPECT_EQ(cache.Find("cam"), nullptr);
}

class SerialPortOrder : public CameraFixture {};

TEST_F(SerialPortOrder, TheFirstPortIsTheLeastIdInTextOrder)
{
    Serve("/PSIA/System/Serial/ports", "serialPorts.xml");
    Serve("/PSIA/System/Serial/ports/2", "serialPort_2.xml");
    Serve("/PSIA/System/Serial/ports/10", "serialPort_10.xml");
    ST_VARKEL_SERIAL_PORT_INFO port{};
    ASSERT_EQ(VARKEL_GetSerialPortInfo(handle, &port), VARKEL_SUCCESS);
    EXPECT_STREQ(port.id, "10");
    EXPECT_EQ(+port.serialPortType, 0);   // RS485
    EXPECT_EQ(+port.baudRate, 38400u);
}
