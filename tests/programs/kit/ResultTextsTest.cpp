// The result texts and the copy into fixed record fields.
#include "ResultTexts.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

using varkel::programkit::CopyStringToBuffer;
using varkel::programkit::GetErrorCodeText;

namespace {

TEST(ErrorCodeText, EveryCodeHasItsTextWithItsTabs)
{
    // The trailing tabs belong to the texts and are compared exactly. Codes with no text of their
    // own, such as 0, 17, 19 and 20, fall back to a text that names the number.
    struct Case {
        uint32_t code;
        const char* text;
    } const cases[] = {
        {0, "FAIL (undefined code 0)"},
        {1, "INVALID_CAMERA_HANDLE\t\t"},
        {2, "NULL_ID\t\t\t\t\t"},
        {3, "NULL_ARGUMENT\t\t\t\t"},
        {4, "FAILED_FIND_ID\t\t\t"},
        {5, "FAILED_FIND_INDEX\t\t\t"},
        {6, "FAILED_SEND_PACKET\t\t"},
        {7, "FAILED_PARSING_RESPONSE\t"},
        {8, "FAILED_AUTH_USER\t(not authorized user info. check user id & password)"},
        {9, "NOT_SUPPORTED\t\t\t\t"},
        {10, "BAD_REQUEST\t\t\t\t"},
        {11, "FAILED_UPDATE_CAMERA\t\t"},
        {12, "FAIL\t\t\t\t\t\t"},
        {13, "INVALID_SERVER_HANDLE\t\t"},
        {14, "FAILED_CREATE_SOCK (check network status of camera or pc.)"},
        {15, "NODATA\t\t\t\t\t\t"},
        {16, "FAILED_CONNECT\t(or disconnected)"},
        {17, "FAIL (undefined code 17)"},
        {18, "FAILED_WAIT_RESPONSE\t(time-out)\t"},
        {19, "FAIL (undefined code 19)"},
        {20, "FAIL (undefined code 20)"},
        {1000, "FAIL (undefined code 1000)"},
        // Printed signed, as the code's 32 bits read as a signed number.
        {0xFFFFFFFFu, "FAIL (undefined code -1)"},
        {0x80000000u, "FAIL (undefined code -2147483648)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetErrorCodeText(c.code), c.text) << c.code;
}

TEST(ErrorCodeText, TheSamplesKeepTheTestProgramsTextsOnlyWhereTheyShareThem)
{
    using varkel::programkit::SampleTexts;
    // Unlike the test program's fallback, the samples' one leaves out the code, so every undefined
    // code gives the same text.
    const std::string undefined = "FAIL (undefined)\t\t\t";
    struct Case {
        uint32_t code;
        std::string trigger; // empty: the test program's text
        std::string event;
    } const cases[] = {
        {0, undefined, undefined},
        {1, "", ""},
        {8, "", ""},
        {10, "", ""},
        {11, undefined, ""},
        {12, "", ""},
        {13, undefined, ""},
        {14, undefined, "Failed to Create Socket.\t"},
        {15, undefined, "NO DATA\t\t\t\t\t"},
        {16, undefined, "Failed to connect\t\t\t"},
        {17, undefined, "Invalid Event Handle Value"},
        {18, undefined, "FAILED_WAIT_RESPONSE (time-out)"},
        {19, undefined, undefined},
        {0xFFFFFFFFu, undefined, undefined},
    };
    for (const Case& c : cases) {
        // Looked up instead of repeated in the table, so a shared text is spelled out only in the
        // test above.
        const std::string common = GetErrorCodeText(c.code);
        EXPECT_EQ(GetErrorCodeText(c.code, SampleTexts::TriggerImage),
                  c.trigger.empty() ? common : c.trigger) << c.code;
        EXPECT_EQ(GetErrorCodeText(c.code, SampleTexts::EventReceiver),
                  c.event.empty() ? common : c.event) << c.code;
    }
}

// A 100-byte record field between two guard bytes, to see every byte written.
struct GuardedField {
    // The field is filled along with the guards, so a byte the copy leaves unwritten shows as '#'
    // and not as a zero that happened to be there.
    GuardedField() { bytes.fill('#'); }
    char* field() { return bytes.data() + 1; }
    std::string Text() { return std::string(field()); }
    // True when the field ends with its zero and the rest of it is zeros too.
    bool ZeroFilledFrom(size_t at)
    {
        // Called with the length of the kept text, this covers the terminator and everything after
        // it. For 99 kept characters that is the last byte alone.
        for (size_t i = at; i < 100; ++i)
            if (field()[i] != '\0')
                return false;
        return true;
    }
    // One guard, the field in bytes 1 to 100, and one guard: 102 in all.
    std::array<char, 102> bytes;
};

TEST(CopyStringToBuffer, CutsToTheFieldLessOneAndTerminates)
{
    // 99 bytes are left for text. After 98 letters a 2-byte character would end at 100 and is
    // dropped, while after 97 it ends at exactly 99 and stays, and only the "zz" behind it is
    // lost.
    struct Case {
        std::string text;
        std::string kept;
    } const cases[] = {
        {std::string(150, 'n'), std::string(99, 'n')},
        {std::string(99, 'n'), std::string(99, 'n')},
        {std::string(100, 'n'), std::string(99, 'n')},
        {"", ""},
        {"Gate 4", "Gate 4"},
        // A character that does not fit whole is left out, never cut in two:
        // "é" (2 bytes) on bytes 98-99, "€" (3 bytes) on 97-99, an emoji (4
        // bytes) on 96-99 and on 98-101.
        {std::string(98, 'a') + "\xC3\xA9", std::string(98, 'a')},
        {std::string(97, 'a') + "\xE2\x82\xAC" + "b", std::string(97, 'a')},
        {std::string(96, 'a') + "\xF0\x9F\x93\xB7", std::string(96, 'a')},
        {std::string(98, 'a') + "\xF0\x9F\x93\xB7", std::string(98, 'a')},
        {std::string(97, 'a') + "\xC3\xA9" + "zz", std::string(97, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        GuardedField f;
        // The copy reports success even when the text had to be cut.
        EXPECT_TRUE(CopyStringToBuffer(c.text, f.field(), 100));
        EXPECT_EQ(f.Text(), c.kept);
        EXPECT_TRUE(f.ZeroFilledFrom(c.kept.size()));
        // An intact front and back guard show that nothing was written outside the 100 bytes.
        EXPECT_EQ(f.bytes.front(), '#');
        EXPECT_EQ(f.bytes.back(), '#');
    }
}

TEST(CopyStringToBuffer, TheArrayFormTakesTheFieldsWidth)
{
    char deviceName[100];
    // With no zero in the array beforehand, the terminator that the comparison below relies on can
    // only come from the copy.
    std::memset(deviceName, 'x', sizeof deviceName);
    EXPECT_TRUE(CopyStringToBuffer(std::string(150, 'd'), deviceName));
    EXPECT_EQ(std::string(deviceName), std::string(99, 'd'));

    // The smallest field has no room for text: one byte less one leaves none, so just the
    // terminator is written, and the call still succeeds.
    char one[1] = {'x'};
    EXPECT_TRUE(CopyStringToBuffer("abc", one));
    EXPECT_EQ(one[0], '\0');
}

} // namespace
