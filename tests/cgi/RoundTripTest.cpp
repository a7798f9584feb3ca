// Set, then get, through the simulated camera's CGI store; and the reader's
// own rules for numbers, lines, fields and encoding.
#include "CgiTestSupport.h"
#include "KeyValueText.h"
#include "Prerequisites.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>

using namespace cgitest;

// Adds nothing to the fixture: setters write into the simulated store and getters read the same
// keys back.
class RoundTrips : public CgiFixture {};

TEST_F(RoundTrips, ValuesComeBackAsTheyWent)
{
    // Replies end their lines with a bare CR, so the getters must split on that as well.
    Cgi().SetLineEnding(SimCgiStore::LineEnding::Cr);
    Cgi().Set("custom", "ddns", {{"enabled", "false"}, {"services", "dyndns.org"}, {"hostName", "a"},
                                 {"userName", "b"}, {"updatePeriod", "60"}});
    ST_VARKEL_DDNS_INFO d{};
    d.enabled = 1;
    d.services = 2;
    std::strcpy(d.hostName, "cam.example.org");
    std::strcpy(d.userName, "user name");
    // Contains the separators & and =, a percent sign and a two-byte UTF-8 character; without
    // encoding the query would be split or misread.
    std::strcpy(d.password, "p&ss=\xC3\xA9;%");
    // A plus sign sent unencoded could come back as a blank.
    std::strcpy(d.hashCode, "ab+/=");
    d.updatePeriod = 3600;
    ASSERT_EQ(VARKEL_SetDDNS(handle, d), VARKEL_SUCCESS);
    ST_VARKEL_DDNS_INFO back{};
    ASSERT_EQ(VARKEL_GetDDNS(handle, &back), VARKEL_SUCCESS);
    // Both structs start zeroed, so this also compares the bytes behind the text terminators.
    EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);

    Cgi().Set("custom", "snmp", {});
    ASSERT_EQ(VARKEL_SetSNMP(handle, 1, 0, "10.1.2.3"), VARKEL_SUCCESS);
    int32_t on = 0, trap = 9;
    char address[VARKEL_SNMP_TRAP_ADDRESS_SIZE];
    ASSERT_EQ(VARKEL_GetSNMP(handle, &on, &trap, address), VARKEL_SUCCESS);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(trap, 0);
    EXPECT_STREQ(address, "10.1.2.3");

    Cgi().Set("custom", "deFog", {});
    Cgi().Set("custom", "Iframe", {});
    int32_t level = -1;
    for (int32_t l = 0; l <= 3; ++l) {
        ASSERT_EQ(VARKEL_SetDefog(handle, l), VARKEL_SUCCESS);
        ASSERT_EQ(VARKEL_GetDefog(handle, &level), VARKEL_SUCCESS);
        EXPECT_EQ(level, l);
    }
    // An interval of 0 is not stored. The service began without keys, so reading back leaves i[1]
    // at its -1.
    ASSERT_EQ(VARKEL_SetIFrameItv(handle, 10, 0, 300, 20), VARKEL_SUCCESS);
    int32_t i[4] = {-1, -1, -1, -1};
    ASSERT_EQ(VARKEL_GetIFrameItv(handle, &i[0], &i[1], &i[2], &i[3]), VARKEL_SUCCESS);
    EXPECT_EQ(i[0], 10);
    EXPECT_EQ(i[1], -1);
    EXPECT_EQ(i[2], 300);
    EXPECT_EQ(i[3], 20);

    // The control values and the alarm for the whole picture share this service under different
    // keys.
    Cgi().Set("thermal", "vidControlAdv", {});
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO v{3, 2, 10, 200, 50, -1, 4, 2, 1, 2, 1, 2, 10, 3, 2, 1};
    ASSERT_EQ(VARKEL_SetThermalCtrlValue(handle, v), VARKEL_SUCCESS);
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO vb{};
    ASSERT_EQ(VARKEL_GetThermalCtrlValue(handle, &vb), VARKEL_SUCCESS);
    EXPECT_EQ(std::memcmp(&vb, &v, sizeof v), 0);
    ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO a{1, 2, 45.5f, 10, 20, 1};
    ASSERT_EQ(VARKEL_SetThermalEntireRegionAlarm(handle, a), VARKEL_SUCCESS);
    ST_VARKEL_THERMAL_ENTIRE_REGION_ALARM_INFO ab{};
    ASSERT_EQ(VARKEL_GetThermalEntireRegionAlarm(handle, &ab), VARKEL_SUCCESS);
    EXPECT_EQ(std::memcmp(&ab, &a, sizeof a), 0);

    Cgi().Set("thermal", "correctionInfo", {});
    // The fractions are exact in binary, so the trip through text can return the same bits and
    // memcmp is a fair check.
    ST_VARKEL_THERMAL_CORRECT_INFO c{1, 0.75f, 0.5f, 22.5f, -1.5f, 30};
    ASSERT_EQ(VARKEL_SetThermalCorrectInfo(handle, c), VARKEL_SUCCESS);
    ST_VARKEL_THERMAL_CORRECT_INFO cb{};
    ASSERT_EQ(VARKEL_GetThermalCorrectInfo(handle, &cb), VARKEL_SUCCESS);
    EXPECT_EQ(std::memcmp(&cb, &c, sizeof c), 0);
}

TEST(KeyValueText, NumbersLinesFieldsAndEncoding)
{
    using namespace varkel::kv;
    struct IntCase { const char* text; int32_t value; };
    // Parsing skips leading white space, takes one sign and stops at the first other character.
    // Without digits the result is 0, and values out of range stop at the int32_t limits.
    const IntCase ints[] = {{"12abc", 12}, {"  -7", -7}, {"+3", 3}, {"", 0}, {"x1", 0}, {"--1", 0},
                            {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"\t42\n", 42}};
    for (const IntCase& c : ints)
        EXPECT_EQ(ParseInt(c.text), c.value) << c.text;
    struct RealCase { const char* text; double value; };
    // The decimal mark is a point, so 2,5 ends at the comma and gives 2. Too small a number
    // becomes 0.
    const RealCase reals[] = {{"36.6", 36.6}, {" -1.25x", -1.25}, {"1e1", 10.0}, {".5", 0.5}, {"abc", 0.0},
                              {"+-1", 0.0}, {"2,5", 2.0}, {"1e-999", 0.0}};
    for (const RealCase& c : reals)
        EXPECT_DOUBLE_EQ(ParseReal(c.text), c.value) << c.text;
    // Too large a real becomes infinity, whereas ParseInt stops at its limit.
    EXPECT_TRUE(std::isinf(ParseReal("1e999")));

    // A program's locale with a decimal comma changes nothing.
    const char* old = setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the query returned.
    const std::string saved = old ? old : "C";
    const bool german = setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (german) {
        // The double nearest to 0.955 lies slightly below it, hence 0.95 and not 0.96.
        EXPECT_EQ(FormatFixed(0.955, 2), "0.95");
        EXPECT_DOUBLE_EQ(ParseReal("1.5"), 1.5);
    }
    // Restored before the loop, because snprintf would otherwise write a decimal comma into the
    // expected text.
    setlocale(LC_NUMERIC, saved.c_str());
    for (double v : {0.955, -1.25, 2.5, 0.05, 1e10, -0.04}) {
        char expected[64];
        // The C library is the reference for rounding and sign: -0.04 must keep its minus and give
        // -0.0.
        std::snprintf(expected, sizeof expected, "%.1f", v);
        EXPECT_EQ(FormatFixed(v, 1), expected) << v;
    }

    // CR LF counts as one line end and empty lines are dropped, leaving a, b and c.
    EXPECT_EQ(SplitLines("a\r\n\r\nb\rc\n").size(), 3u);
    EXPECT_EQ(SplitFields(";;1;;2;").size(), 2u);
    // Letters, digits and the four marks - . _ ~ pass unchanged. Other bytes are encoded one by
    // one, so the two-byte character becomes %C3%A9.
    EXPECT_EQ(PercentEncode("aZ09-._~ /&=?%+\xC3\xA9\x7F"), "aZ09-._~%20%2F%26%3D%3F%25%2B%C3%A9%7F");
    if (!german)
        VARKEL_GTEST_MISSING("the de_DE.UTF-8 locale (locales-all)");
}
