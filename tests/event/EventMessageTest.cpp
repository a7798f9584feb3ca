// The event-stream decoder on its own: header fields, attachment entries and
// their bounds. Messages are made by the simulated camera's encoder.
#include "EventMessage.h"
#include "SimEventPort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using varkel::event::MessageKind;
using varkel::event::ParseMessage;
using varkel::test::SimEventPort;

namespace {

// Encodes messages, mostly with one or a few fields altered, and checks what the decoder makes of
// them. Parse hands the bytes to ParseMessage and gathers what its callback delivers, one Item per
// call, next to the returned kind. Records and data are copied out, so a Parsed stays valid after
// the message buffer is gone. The last two tests bypass Parse and call the keep-alive echo and the
// header check directly.
struct Item {
    ST_VARKEL_EVENT_INFO record;
    std::string data;
};

// An event gives at least one item, even without attachments, whereas close and keep-alive
// messages give none. An empty list therefore never stands for an event that merely has no data.
struct Parsed {
    MessageKind kind;
    std::vector<Item> items;
};

Parsed Parse(const std::string& bytes)
{
    // An exact-size heap copy, so any read past the message is caught.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    Parsed out;
    out.kind = ParseMessage(copy.data(), copy.size(), [&](const ST_VARKEL_EVENT_INFO& r, const uint8_t* d, size_t n) {
        // The callback's pointer is not kept: the string copies n bytes, zero bytes included,
        // before the buffer goes away.
        out.items.push_back({r, std::string(reinterpret_cast<const char*>(d), n)});
    });
    return out;
}

} // namespace

TEST(EventMessage, HeaderFieldsReachTheRecord)
{
    SimEventPort::Message m;
    m.code = SimEventPort::kThermalAlarm;
    // The two bytes differ, so a wrong byte order would show.
    m.param = 0xA005;
    m.param2 = 0x0300;
    m.year = 2031;
    m.month = 12;
    m.day = 31;
    m.hour = 23;
    m.minute = 59;
    m.second = 58;
    const Parsed p = Parse(SimEventPort::Encode(m));
    ASSERT_EQ(p.kind, MessageKind::Event);
    ASSERT_EQ(p.items.size(), 1u);
    const ST_VARKEL_EVENT_INFO& r = p.items[0].record;
    // The record's size is odd although it has multi-byte fields, so it is packed. The unary plus
    // makes a temporary value, because gtest takes its arguments by reference and a reference
    // cannot bind to a packed field.
    EXPECT_EQ(+r.size, 529u);
    EXPECT_EQ(+r.code, 0x1600);
    EXPECT_EQ(+r.param, 0xA005);
    EXPECT_EQ(+r.param2, 0x0300);
    EXPECT_EQ(+r.year, 2031);
    EXPECT_EQ(+r.month, 12);
    EXPECT_EQ(+r.day, 31);
    EXPECT_EQ(+r.hour, 23);
    EXPECT_EQ(+r.minute, 59);
    EXPECT_EQ(+r.second, 58);
    EXPECT_EQ(+r.attachCount, 0);
    EXPECT_EQ(+r.attachFlag, 0);
    EXPECT_EQ(+r.dataLength, 0u);
    EXPECT_EQ(+r.text[0], '\0');
    EXPECT_TRUE(p.items[0].data.empty());
}

TEST(EventMessage, KindsOfMessages)
{
    SimEventPort::Message close;
    close.code = SimEventPort::kClose;
    EXPECT_EQ(Parse(SimEventPort::Encode(close)).kind, MessageKind::Close);
    EXPECT_TRUE(Parse(SimEventPort::Encode(close)).items.empty());
    EXPECT_EQ(Parse(SimEventPort::KeepAlive(12)).kind, MessageKind::KeepAlive);
    EXPECT_TRUE(Parse(SimEventPort::KeepAlive(12)).items.empty());

    SimEventPort::Message badMagic;
    // One bit away from the accepted 0xFF00FF00, so the whole value has to match.
    badMagic.magic = 0xFF00FF01;
    EXPECT_EQ(Parse(SimEventPort::Encode(badMagic)).kind, MessageKind::Invalid);
    // A total length that disagrees with the bytes handed over.
    SimEventPort::Message longer;
    longer.totalLength = 25;
    EXPECT_EQ(Parse(SimEventPort::Encode(longer)).kind, MessageKind::Invalid);
    // One byte less than 24, the smallest total length that HeaderBounds accepts.
    EXPECT_EQ(Parse(std::string(23, '\0')).kind, MessageKind::Invalid);
}

TEST(EventMessage, AttachmentCountAndFlags)
{
    struct Case {
        uint8_t flagCount;
        std::optional<uint8_t> count;
        int entries;
        uint8_t expectCount;
        uint8_t expectFlagOfPlainEntry;
    };
    // In the first row 0x85 is bit 7 plus a low value of 5. The separate count of 3 overrules the
    // 5, and the set bit 7 gives plain entries the flag 1.
    const Case cases[] = {
        {0x85, 3, 3, 3, 1},     // count wins over the flag byte's bits; bit 7 is the flag
        {0x05, 0, 5, 5, 0},     // count 0: bits 0..6 of the flag byte
        {0x80, 0, 0, 0, 0},     // flagged, but no attachments
    };
    for (const Case& c : cases) {
        // Converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << "flagCount " << int(c.flagCount));
        SimEventPort::Message m;
        m.flagCount = c.flagCount;
        m.count = c.count;
        // Name, length and fill letter all depend on i, so mixed-up entries show: entry 2 is
        // img2.jpg with 12 bytes of C.
        for (int i = 0; i < c.entries; ++i)
            m.attachments.push_back({"img" + std::to_string(i) + ".jpg", std::string(10 + i, char('A' + i))});
        // A flag of its own on the second entry must win over the flag from the message: it is
        // reported as 2 in the flagged and the unflagged case.
        if (c.entries > 1)
            m.attachments[1].entryFlag = 7;
        const Parsed p = Parse(SimEventPort::Encode(m));
        // Without entries there is still one item, which carries the header fields.
        ASSERT_EQ(p.items.size(), c.entries == 0 ? 1u : size_t(c.entries));
        for (size_t i = 0; i < p.items.size(); ++i) {
            const ST_VARKEL_EVENT_INFO& r = p.items[i].record;
            EXPECT_EQ(+r.attachCount, c.expectCount);
            if (c.entries == 0) {
                // Bit 7 is set in this case, but with no attachment the record does not report it.
                EXPECT_EQ(+r.attachFlag, 0);
                continue;
            }
            EXPECT_EQ(+r.attachIndex, i);
            EXPECT_EQ(+r.attachFlag, i == 1 ? 2 : c.expectFlagOfPlainEntry);
            EXPECT_STREQ(r.text, ("img" + std::to_string(i) + ".jpg").c_str());
            EXPECT_EQ(+r.dataLength, 10 + i);
            EXPECT_EQ(p.items[i].data, std::string(10 + i, char('A' + i)));
        }
    }
}

TEST(EventMessage, LongAndInvalidTextsAreBoundedAndClean)
{
    SimEventPort::Message m;
    // The name is cut to 499 bytes, which leaves index 499 for the terminator.
    m.attachments.push_back({std::string(600, 'x'), "data"});
    m.attachments.push_back({std::string("bad\xff\xfe name.jpg"), "d2"});
    m.attachments.push_back({std::string(498, 'y') + "\xc3\xa9", "d3"});   // a two-byte character across byte 499
    const Parsed p = Parse(SimEventPort::Encode(m));
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(std::string(p.items[0].record.text), std::string(499, 'x'));
    EXPECT_EQ(p.items[0].record.text[499], '\0');
    EXPECT_EQ(p.items[0].data, "data");   // the data keeps its full length
    // Each of the two invalid bytes becomes its own U+FFFD, three bytes long in UTF-8, so the text
    // grows by four bytes. The length limit must hold for the text after this replacement.
    EXPECT_EQ(std::string(p.items[1].record.text), "bad\xef\xbf\xbd\xef\xbf\xbd name.jpg");
    // Cut at a character boundary, never inside the sequence.
    EXPECT_EQ(std::string(p.items[2].record.text), std::string(498, 'y'));
}

// The next entry is found through the length of the current one. Once the second is unsound the
// walk stops, and the third is not delivered although it is well formed; the first stays
// delivered.
TEST(EventMessage, UnsoundEntriesEndTheWalk)
{
    struct Case {
        const char* name;
        std::optional<uint32_t> entryLength;   // of the second entry
        std::optional<uint16_t> textLength;
        size_t expectItems;
    };
    // In the first row 19 bytes hold the 16-byte head and 3 more, too few for a text of 10. The
    // 32-bit limit row guards against wrapping sums: 16 + 0xFFFFFFFF is 15 in 32-bit arithmetic
    // and would look small enough.
    const Case cases[] = {
        {"entry shorter than its head and text", 16 + 3, 10, 1},
        {"entry shorter than its head", 8, 0, 1},
        {"entry running past the message", 1000, std::nullopt, 1},
        {"entry length at the 32-bit limit", 0xFFFFFFFFu, std::nullopt, 1},
        {"text running past the message", std::nullopt, 60000, 1},
        {"sound entry", std::nullopt, std::nullopt, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimEventPort::Message m;
        m.attachments = {{"a.jpg", "first"}, {"b.jpg", "second"}, {"c.jpg", "third"}};
        // An empty optional leaves the encoder's own correct value in place, which is what the
        // sound row relies on.
        m.attachments[1].entryLength = c.entryLength;
        m.attachments[1].textLength = c.textLength;
        const Parsed p = Parse(SimEventPort::Encode(m));
        ASSERT_EQ(p.items.size(), c.expectItems);
        EXPECT_EQ(p.items[0].data, "first");
        EXPECT_STREQ(p.items[0].record.text, "a.jpg");
    }
}

TEST(EventMessage, AnEventWithoutSoundEntriesStillGivesItsRecord)
{
    SimEventPort::Message m;
    m.code = SimEventPort::kAlarm;
    m.param = 2;
    m.count = 4;   // four announced, none present
    const Parsed p = Parse(SimEventPort::Encode(m));
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(+p.items[0].record.code, SimEventPort::kAlarm);
    // This is the announced number, not the number delivered, so a reader must not wait for four
    // items.
    EXPECT_EQ(+p.items[0].record.attachCount, 4);
    EXPECT_EQ(+p.items[0].record.dataLength, 0u);
    EXPECT_TRUE(p.items[0].data.empty());
}

TEST(EventMessage, KeepAliveEchoSetsOnlyTheFirstParameter)
{
    const std::string keepAlive = SimEventPort::KeepAlive(30);
    std::vector<uint8_t> bytes(keepAlive.begin(), keepAlive.end());
    varkel::event::MakeKeepAliveEcho(bytes.data(), bytes.size());
    // Comparing the whole message also catches a change to any byte that the echo should leave
    // alone.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), SimEventPort::ExpectedEcho(keepAlive));
}

TEST(EventMessage, HeaderBounds)
{
    using varkel::event::CheckHeader;
    using varkel::event::DecodeHeader;
    using varkel::event::HeaderCheck;
    struct Case {
        uint32_t magic;
        uint32_t total;
        HeaderCheck expect;
    };
    // The range is 24 bytes to 32 MiB (33554432), both ends included. 0x80000000 would be negative
    // as a signed 32-bit number and slip under an upper limit, and 0x00FF00FF is the magic with
    // its bytes reversed.
    const Case cases[] = {
        {0xFF00FF00u, 24, HeaderCheck::Ok},
        {0xFF00FF00u, 32u * 1024 * 1024, HeaderCheck::Ok},
        {0xFF00FF00u, 32u * 1024 * 1024 + 1, HeaderCheck::BadLength},
        {0xFF00FF00u, 23, HeaderCheck::BadLength},
        {0xFF00FF00u, 0x80000000u, HeaderCheck::BadLength},
        {0x00FF00FFu, 24, HeaderCheck::BadMagic},
    };
    for (const Case& c : cases) {
        SimEventPort::Message m;
        m.magic = c.magic;
        m.totalLength = c.total;
        const std::string bytes = SimEventPort::Encode(m);
        // Only the header is decoded here, so the announced length need not match the bytes that
        // are really there.
        EXPECT_EQ(CheckHeader(DecodeHeader(reinterpret_cast<const uint8_t*>(bytes.data()))), c.expect) << c.total;
    }
}
