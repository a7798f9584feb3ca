// The shared machinery: value rules, the nesting guard, field readers and
// the document writer.
#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <memory>
#include <string>

#include "Document.h"
#include "DocumentWriter.h"
#include "FieldReader.h"
#include "FieldValues.h"
#include "WordTables.h"
#include "Prerequisites.h"

using namespace dorvel;

// Calls the value conversions, the check that runs ahead of parsing, FieldReader, DocumentWriter
// and the word tables directly, mostly from case tables whose SCOPED_TRACE names the failing row.
// The reader tests share one path: text goes through Document::Parse, Root supplies the element a
// FieldReader works on, and a ReadOutcome passed to that reader receives the result code. Outputs
// are often preloaded with a marker such as 7, 9.0f or 'Z', so a field left alone can be told from
// one that was written. The tests keep no common state, but one changes the process-wide numeric
// locale and has to put it back.
TEST(FieldValues, LeadingDecimalFollowsTheLeadingNumberRuleAndSaturates) {
    struct Case {
        const char* text;
        // No 32-bit type covers both saturation ends, INT32_MIN below and 4294967295 above, hence
        // the signed 64 bits.
        int64_t value;
    } const cases[] = {
        {"42", 42},
        {"  \t-17", -17},
        {"+8", 8},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"4294967295", 4294967295LL},
        {"4294967296", 4294967295LL},
        {"99999999999999999999999", 4294967295LL},
        {"-99999999999999999999999", INT32_MIN},
    };
    // Reading stops at the first character that is no digit, so "12abc" gives 12. "- 5" gives 0
    // because the blank separates the sign from its digit, although blanks ahead of the sign are
    // skipped.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LeadingDecimal(c.text), c.value);
    }
}

TEST(FieldValues, NumbersAreStoredAtTheFieldWidth) {
    // 70000 is 65536 + 4464, so 4464 remains.
    EXPECT_EQ(StoreNumber<uint16_t>(70000), 4464);         // low 16 bits
    EXPECT_EQ(StoreNumber<uint16_t>(-1), 0xFFFF);
    // All ones is also what the readers store for an absent 32-bit number, so a text of -1 and a
    // missing element end up the same in such a field.
    EXPECT_EQ(StoreNumber<uint32_t>(-1), 0xFFFFFFFFu);
    EXPECT_EQ(StoreNumber<uint32_t>(4294967295LL), 0xFFFFFFFFu);
    EXPECT_EQ(StoreNumber<int32_t>(4294967295LL), INT32_MAX);  // a signed field saturates
    EXPECT_EQ(StoreNumber<int32_t>(INT32_MIN), INT32_MIN);
}

TEST(FieldValues, HexAcceptsAPrefixAndEitherCase) {
    struct Case {
        const char* text;
        bool ok;
        uint32_t value;
    } const cases[] = {
        {"0x1A2B", true, 0x1A2B}, {"1a2b", true, 0x1A2B}, {" FF00ff", true, 0xFF00FF},
        {"0x", true, 0},          {"zz", false, 7},       {"123456789abcdef", true, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The 7 must survive a failed read: "zz" has no hex digit, returns false and leaves it. A
        // bare "0x" still succeeds with 0, and too many digits saturate at 0xFFFFFFFF instead of
        // wrapping.
        uint32_t value = 7;
        EXPECT_EQ(LeadingHex(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

TEST(FieldValues, FloatsAreReadWithoutTheLocaleAndSaturate) {
    struct Case {
        const char* text;
        bool ok;
        float value;
    } const cases[] = {
        {"7.5", true, 7.5f},  {"7,5", true, 7.0f},    {" -2.25x", true, -2.25f}, {"+1e3", true, 1000.0f},
        {"abc", false, 9.0f}, {"", false, 9.0f},      {"1e999", true, FLT_MAX},  {"-1e60", true, -FLT_MAX},
        {"1e-999", true, 0.0f}, {"+-1", false, 9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Rejected texts ("abc", "", "+-1") must leave 9 in place. Out-of-range exponents are no
        // failure: they end at plus or minus FLT_MAX, or at 0 for "1e-999". In "7,5" the comma
        // ends the number, which gives 7.
        float value = 9.0f;
        EXPECT_EQ(LeadingFloat(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

TEST(FieldValues, FloatsIgnoreACommaDecimalLocale) {
    // A null locale argument only queries the current setting.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the string the pointer
    // refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    // When the locale is not installed, setlocale returns null and changes nothing, so there is
    // nothing to restore on this way out.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) VARKEL_GTEST_MISSING("the de_DE.UTF-8 locale (locales, locale-gen)");
    float value = 0;
    // A conversion that obeyed this locale would expect a comma, stop at the point and yield 7.
    // EXPECT_TRUE does not end the test on failure, so the locale is restored in either case.
    EXPECT_TRUE(LeadingFloat("7.5", value));
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(value, 7.5f);
}

TEST(FieldValues, TextsAreCutAtTheWidthWithoutSplittingACharacter) {
    struct Case {
        std::string text;
        std::string stored;  // the field's bytes, up to the width
    } const cases[] = {
        {"abc", std::string("abc\0\0\0", 6)},
        {"abcdef", "abcdef"},                                    // exactly the width: no terminator
        {"abcdefg", "abcdef"},                                   // one byte longer: cut
        {"abcd\xC3\xA9", "abcd\xC3\xA9"},                        // a two-byte character that just fits
        {"abcde\xC3\xA9", std::string("abcde\0", 6)},            // ...and one that would straddle
        {"a\xE2\x82\xAC\xE2\x82\xAC", std::string("a\xE2\x82\xAC\0\0", 6)},
        {"abcde\x80\x80", "abcde\x80"},                          // not UTF-8: a plain byte cut
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        char field[6];
        // The 'Z' fill shows that CopyText writes the whole width: "abc" must come back followed
        // by three zero bytes, not by leftovers.
        std::memset(field, 'Z', sizeof field);
        CopyText(c.text, field, sizeof field);
        // The explicit length compares all six bytes, since the field may lack a terminator or
        // hold zeros. For "a" and two three-byte characters, 1 + 3 + 3 = 7 bytes do not fit, so
        // the second character goes entirely and two zeros take its place.
        EXPECT_EQ(std::string(field, sizeof field), c.stored);
    }
    // This variant keeps one byte for the terminator, so a width of 4 holds three characters.
    char terminated[4];
    CopyTextTerminated("abcdef", terminated, sizeof terminated);
    EXPECT_EQ(std::string(terminated, 4), std::string("abc\0", 4));
    char absent[8];
    SetAbsentText(absent, sizeof absent);
    EXPECT_TRUE(IsAbsentText(absent, sizeof absent));
    // The absent mark has to be the whole text; a longer text that merely starts with "NA" is a
    // real value.
    EXPECT_FALSE(IsAbsentText("NAX", 3));
    EXPECT_EQ(FieldText("NA\0\0", 4), "NA");
}

TEST(FieldValues, MacAddressesKeepTheirLastThreeOctets) {
    struct Case {
        const char* text;
        uint32_t low;
    } const cases[] = {
        {"00:11:22:33:44:55", 0x334455}, {"00:11:22:aB:cD:eF", 0xABCDEF}, {"00:11:22:3G:x4:aB", 0x0000AB},
        {"00:11:22:33:44:5", 0x334400},  {"00:11:22", 0},                  {"", 0},
        {"00-11-22-33-44-55-and-more", 0x334455},
    };
    // A bad octet costs only itself: in "3G:x4:aB" the first two count as 0 and 0xAB is kept, and
    // the single digit at the end of "33:44:5" gives 0x334400. Dashes work as separators, and text
    // after the sixth octet is ignored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MacAddressLow(c.text), c.low);
    }
    EXPECT_EQ(MacAddressText("02:00:5E", 0x0A0B0C), "02:00:5E:0A:0B:0C");
    // Only the low 24 bits are printed, three octets after the given prefix.
    EXPECT_EQ(MacAddressText("02:00:5E", 0xFFFFFFFF), "02:00:5E:FF:FF:FF");
}

TEST(NestingGuard, CountsEveryPossibleElementOpening) {
    // An empty `close` turns the repetition into unclosed elements or, when `open` closes itself,
    // into siblings.
    auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    struct Case {
        std::string name;
        std::string text;
        bool within;
    } const cases[] = {
        {"exactly at the bound", nested(kMaxNestingDepth, "<a>", "</a>"), true},
        {"one past the bound", nested(kMaxNestingDepth + 1, "<a>", "</a>"), false},
        {"unclosed elements", nested(kMaxNestingDepth + 1, "<a x='1'>", ""), false},
        {"siblings are not depth", std::string("<r>") + nested(1000, "<a/>", "") + "</r>", true},
        {"closings keep depth flat", nested(1000, "<a></a>", ""), true},
        {"comments hide tags", "<r><!--" + nested(500, "<a>", "") + "--></r>", true},
        {"CDATA hides tags", "<r><![CDATA[" + nested(500, "<a>", "") + "]]></r>", true},
        // A '<' inside a quoted value counts: the parser may see the value end
        // earlier than this scan does.
        {"quoted '<' counts", "<r a=\"" + nested(100, "<b>", "") + "\"></r>", false},
        {"quote ahead of a comment", "<a b=\"<!--\">" + nested(100, "<a>", "") + "-->", false},
        {"\"/>\" in a value closes nothing", "<r>" + nested(100, "<a v=\"/>\">", ""), false},
        {"stray closings at the top", nested(500, "</x>", "") + nested(100, "<a>", ""), false},
    };
    // The cases with 100 openings need a bound below 100. Stray closings must not push the depth
    // below zero: 500 closings and then 100 openings would otherwise count as -400 and pass.
    // Likewise, a comment start inside a quoted value must not hide the tags behind it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NestingWithin(c.text, kMaxNestingDepth), c.within);
    }
}

TEST(NestingGuard, ADocumentBeyondTheBoundsIsNotParsed) {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";  // would exhaust the parser's stack
    Document tooDeep;
    EXPECT_FALSE(tooDeep.Parse(deep.c_str()));
    // A refused document has no root, so nothing of it can be read by accident.
    EXPECT_EQ(tooDeep.Root("a"), nullptr);

    // Seven bytes of tags on top of kMaxDocumentBytes of text exceed the size limit, while the
    // depth is just one; the length alone is the reason for the refusal.
    std::string large = "<a>" + std::string(kMaxDocumentBytes, 'x') + "</a>";
    Document tooLarge;
    EXPECT_FALSE(tooLarge.Parse(large.c_str()));

    Document none;
    EXPECT_FALSE(none.Parse(nullptr));
    EXPECT_EQ(none.Root("a"), nullptr);
}

namespace {

// A list of `markup` empty items: its markup is exactly `markup` ('<r>'
// counts one, each item one, "</r>" one).
std::string ListWithMarkup(size_t markup) {
    std::string text = "<r>";
    // Counting starts at 2 because the root's two tags already use two units: for 5 the loop adds
    // three items, 1 + 3 + 1. Values below 2 still give the two root tags.
    for (size_t i = 2; i < markup; ++i) text += "<X/>";
    return text + "</r>";
}

}  // namespace

TEST(NestingGuard, MarkupPastTheBudgetIsNotParsed) {
    struct Case {
        const char* name;
        std::string text;
        bool parsed;
    } const cases[] = {
        {"elements at the budget", ListWithMarkup(kMaxMarkup), true},
        {"elements one past it", ListWithMarkup(kMaxMarkup + 1), false},
        // 16 MiB of empty elements would grow nearly a gigabyte of tree.
        {"16 MiB of empty elements", ListWithMarkup(kMaxDocumentBytes / 4 - 2), false},
        // Attributes cost nodes too: each needs its '='.
        {"attributes one past it", "<r" + std::string([] {
             std::string attributes;
             // Numbered names keep the attributes distinct, so a duplicate cannot be the reason
             // for the refusal. The kMaxMarkup '=' signs and the one '<' come to one past the
             // budget.
             for (size_t i = 0; i < kMaxMarkup; ++i) attributes += " a" + std::to_string(i) + "=''";
             return attributes;
         }()) + "/>", false},
    };
    // The 16 MiB list stays under the size limit: kMaxDocumentBytes / 4 - 4 items of four bytes
    // and seven bytes of root make kMaxDocumentBytes - 9. The markup budget therefore has to stop
    // it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Document document;
        EXPECT_EQ(document.Parse(c.text.c_str()), c.parsed);
        EXPECT_EQ(document.Root("r") != nullptr, c.parsed);
    }
}

namespace {

// One field for each kind of read, with both number widths, since the absent value depends on the
// width.
struct Sample {
    char name[8];
    uint16_t number;
    uint32_t wide;
    uint16_t word;
    uint16_t flag;
    float real;
};

// Parses the text, sets a FieldReader on its <r> root and lets the callback do the reads. The
// outcome is returned by value because document and reader end with this call. The callback is a
// plain function pointer, so only lambdas without captures fit, and they reach the record through
// their parameter.
ReadOutcome Read(const char* text, Sample& s, void (*read)(FieldReader&, Sample&)) {
    Document document;
    document.Parse(text);
    ReadOutcome outcome;
    FieldReader reader(document.Root("r"), outcome);
    read(reader, s);
    return outcome;
}

}  // namespace

TEST(FieldReader, TheFirstMissingRequiredElementEndsTheRead) {
    Sample s{};
    const ReadOutcome outcome = Read("<r><wide>5</wide></r>", s, [](FieldReader& f, Sample& r) {
        f.Number("number", r.number, Need::Optional);
        f.Text("name", r.name, Need::Required);
        f.Number("wide", r.wide, Need::Optional);  // present, but after the failure
    });
    EXPECT_EQ(outcome.code, DVL_ERR_MISSING);
    // Reads before the failure keep their effect: the optional number was absent and had already
    // been set to 0xFFFF.
    EXPECT_EQ(s.number, 0xFFFF);
    EXPECT_EQ(s.wide, 0u);
}

TEST(FieldReader, AbsentElementsTakeTheValueTheirNeedSays) {
    Sample s{};
    // Need::Keep must leave this 7 alone, where Need::Optional would store 0xFFFF.
    s.flag = 7;
    const ReadOutcome outcome = Read("<r/>", s, [](FieldReader& f, Sample& r) {
        f.Text("name", r.name, Need::Optional);
        f.Number("wide", r.wide, Need::Optional);
        f.Word("word", r.word, kTimeMode, Need::Optional);
        f.Boolean("flag", r.flag, Need::Keep);
        f.Real("real", r.real, Need::Optional);
    });
    EXPECT_EQ(outcome.code, DVL_OK);
    EXPECT_EQ(std::string(s.name), "NA");
    EXPECT_EQ(s.wide, 0xFFFFFFFFu);
    EXPECT_EQ(s.word, 0xFFFF);
    EXPECT_EQ(s.flag, 7);
    // A float cannot hold 4294967295; the nearest one is 4294967296, so that is what the 32-bit
    // absent value becomes here.
    EXPECT_EQ(s.real, 4294967296.0f);
}

TEST(FieldReader, ElementsWithoutTextLeaveTheirFields) {
    Sample s{};
    s.number = 3;
    s.flag = 1;
    const ReadOutcome outcome =
        Read("<r><number/><flag><!-- c -->true</flag><word>manual<x/></word><name><b>x</b></name></r>", s,
             [](FieldReader& f, Sample& r) {
                 f.Number("number", r.number, Need::Required);
                 f.Boolean("flag", r.flag, Need::Required);  // first child is a comment: no text
                 f.Word("word", r.word, kTimeMode, Need::Required);
                 f.Text("name", r.name, Need::Required);     // first child is an element: no text
             });
    // Need::Required asks for the element, not for text in it: <number/> is present, so its field
    // stays 3 and the reads after it still run.
    EXPECT_EQ(outcome.code, DVL_OK);
    EXPECT_EQ(s.number, 3);
    EXPECT_EQ(s.flag, 1);
    // Here the text comes before the child element, so it is the first child and is matched.
    EXPECT_EQ(s.word, 1);
    EXPECT_EQ(std::string(s.name), "");
}

TEST(FieldReader, EnumerationsMatchWholeWordsExactly) {
    struct Case {
        const char* text;
        // Chooses what a word outside the table stores. Zero is also the index of the table's
        // first word, so only Absent keeps the two apart.
        Unmatched unmatched;
        uint16_t value;
    } const cases[] = {
        {"<r><word>manual</word></r>", Unmatched::Zero, 1},
        {"<r><word>Manual</word></r>", Unmatched::Zero, 0},
        {"<r><word>manualx</word></r>", Unmatched::Zero, 0},
        {"<r><word>ntp</word></r>", Unmatched::Absent, 0xFFFF},
        {"<r><word>NTP</word><word>manual</word></r>", Unmatched::Zero, 0},  // the first element wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Document document;
        document.Parse(c.text);
        ReadOutcome outcome;
        FieldReader reader(document.Root("r"), outcome);
        uint16_t word = 0;
        reader.Word("word", word, kTimeMode, Need::Required, c.unmatched);
        EXPECT_EQ(word, c.value);
    }
}

TEST(FieldReader, BooleansKnowFourWords) {
    struct Case {
        const char* text;
        uint16_t boolean;
        uint16_t trueOnly;
    } const cases[] = {
        {"<r><b>true</b></r>", 1, 1},  {"<r><b>1</b></r>", 1, 0},    {"<r><b>false</b></r>", 0, 0},
        {"<r><b>0</b></r>", 0, 0},     {"<r><b>TRUE</b></r>", 5, 0}, {"<r><b>on</b></r>", 5, 0},
        {"<r/>", 0xFFFF, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Document document;
        document.Parse(c.text);
        ReadOutcome outcome;
        FieldReader reader(document.Root("r"), outcome);
        // Starting from 5 separates three outcomes of Boolean: a known word stores 0 or 1, an
        // unknown one such as "TRUE" leaves 5, and a missing element stores 0xFFFF. TrueOnly
        // always writes, giving 1 for "true" and 0 otherwise, even for "1".
        uint16_t boolean = 5;
        uint32_t trueOnly = 5;
        reader.Boolean("b", boolean, Need::Optional);
        reader.TrueOnly("b", trueOnly);
        EXPECT_EQ(boolean, c.boolean);
        EXPECT_EQ(trueOnly, c.trueOnly);
    }
}

TEST(FieldReader, ListsStopAtSixteenAndAtAFailingItem) {
    struct Entry {
        char name[8];
    };
    struct Holder {
        uint16_t count;
        Entry entries[16];
    };
    std::string many = "<r><L>";
    for (int i = 0; i < 20; ++i) many += "<I><n>" + std::to_string(i) + "</n></I>";
    many += "</L></r>";
    // An item without <n> fails its required read, and that failure has to reach the outcome of
    // the reader that runs the list.
    const auto readItem = [](FieldReader& f, Entry& e) { f.Text("n", e.name, Need::Required); };

    Document document;
    document.Parse(many.c_str());
    ReadOutcome outcome;
    FieldReader reader(document.Root("r"), outcome);
    Holder h{};
    // Surplus items are no error: of the items 0 to 19 the first sixteen are stored, the last
    // being "15", and the call still returns true.
    EXPECT_TRUE(reader.List("L", "I", h.count, h.entries, readItem));
    EXPECT_EQ(outcome.code, DVL_OK);
    EXPECT_EQ(h.count, 16);
    EXPECT_EQ(std::string(h.entries[15].name), "15");

    Document broken;
    broken.Parse("<r><L><I><n>a</n></I><I/><I><n>c</n></I></L><after>1</after></r>");
    ReadOutcome brokenOutcome;
    FieldReader brokenReader(broken.Root("r"), brokenOutcome);
    Holder b{};
    uint16_t after = 0;
    brokenReader.List("L", "I", b.count, b.entries, readItem);
    brokenReader.Number("after", after, Need::Optional);
    EXPECT_EQ(brokenOutcome.code, DVL_ERR_MISSING);
    // The count covers only items read completely before the failing one. The third item is never
    // reached, and <after> keeps its 0 although it is present, because the failed outcome blocks
    // later reads.
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(after, 0);
}

TEST(DocumentWriter, TextsAreEscapedAndWordsStayInsideTheirTables) {
    DocumentWriter w;
    // With no terminator, the array width is all that tells the writer where the text ends.
    char text[8] = {'a', '&', '<', '>', 'b', '"', '\'', 'c'};  // full width, no terminator
    w.Text("t", text);
    w.Word("inTable", 1, kTimeMode);
    w.Word("pastTable", 2, kTimeMode);
    w.Word("absent", 0xFFFF, kTimeMode);
    w.OptWord("optional", 0xFFFF, kTimeMode);
    w.Boolean("flag", 1);
    w.Boolean("odd", 7);
    // An index without a word, 2 or 0xFFFF here, drops the element, and so does a boolean of 7.
    // Quotes stay plain, as they need no escape in element content.
    EXPECT_EQ(w.Str(), "<t>a&amp;&lt;&gt;b\"'c</t>\n<inTable>manual</inTable>\n<flag>true</flag>\n");
}

TEST(DocumentWriter, WritesOnlyCharactersAParserKeeps) {
    // Found by fuzzing: a stray UTF-8 lead byte before "</" made the parser
    // take the closing tag into the text and the document broke.
    struct Case {
        std::string name;
        std::string text;
        std::string written;
    } const cases[] = {
        {"a stray lead byte", "x\xE8", "x\xEF\xBF\xBD"},
        {"a cut sequence", "\xE2\x82", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a lone continuation byte", "\x80y", "\xEF\xBF\xBDy"},
        {"an overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a non-character", "\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"control characters", std::string("a\x01\x1B\t\n\rb", 7), "a\xEF\xBF\xBD\xEF\xBF\xBD\t\n\rb"},
        {"valid characters pass", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7\x7F", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\xB7\x7F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each byte that belongs to no valid character becomes its own U+FFFD (EF BF BD), so the
        // cut pair E2 82 yields two. Tab, line feed and carriage return pass, while other control
        // characters below 0x20 are not allowed in XML 1.0.
        std::string out;
        AppendEscaped(out, c.text);
        EXPECT_EQ(out, c.written);
        const std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<a>" + out + "</a>";
        TiXmlDocument parsed;
        parsed.Parse(document.c_str());
        EXPECT_FALSE(parsed.Error());
    }
}

TEST(DocumentWriter, NumbersFollowTheirFieldWidthAndSign) {
    DocumentWriter w;
    w.Indent(" ");
    w.Number("u16", uint16_t{65535});
    // A 32-bit unsigned value is written as signed, so all ones becomes -1; reading -1 back into
    // such a field restores 0xFFFFFFFF.
    w.Number("u32", uint32_t{0xFFFFFFFF});
    w.Number("i32", int32_t{-20});
    // The Opt form leaves out the value that is all ones at the field's own width, -1 for a signed
    // field.
    w.OptNumber("absent16", uint16_t{0xFFFF});
    w.OptNumber("absent32", uint32_t{0xFFFFFFFF});
    w.OptNumber("absentSigned", int32_t{-1});
    w.Hex("hex", 0x1A2B, "0x");
    w.Hex("bare", 255, "");
    EXPECT_EQ(w.Str(),
              " <u16>65535</u16>\n <u32>-1</u32>\n <i32>-20</i32>\n <hex>0x1a2b</hex>\n <bare>ff</bare>\n");
}

TEST(WordTables, HoldTheProtocolVocabulary) {
    // Records store these indices, so a word inserted in the middle of a table would change the
    // meaning of the numbers after it.
    EXPECT_EQ(kBoolean.Word(0), "false");
    EXPECT_EQ(kIrisMode.Word(3), "off");
    EXPECT_EQ(kIrisMode.Word(4), "on");
    EXPECT_EQ(kVideoCodecType.Word(3), "H.264");
    EXPECT_EQ(kAudioCompressionType.Word(1), "G.711ulaw");
    EXPECT_EQ(kAuthenticationMode.Word(2), "POP/SMTP");
    EXPECT_EQ(kInnerTTLSAuthenticationMethod.Word(1), kInnerEAPProtocolType.Word(1));
    EXPECT_EQ(kWirelessChannel.Word(0), "1-14");
    // Past the end there is no word, and the writer then omits the element.
    EXPECT_FALSE(kTimeMode.Word(2).has_value());
    EXPECT_EQ(kAudioCompressionType.size(), 11u);
    EXPECT_EQ(kEventType.Find("overheat"), 9);
    EXPECT_FALSE(kEventType.Find("vmd").has_value());
}
