// TextOverlay reader, make-ups and list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// The opening that most reader cases share. A caption is required as well, but it is left out here
// so that cases can give their own or show the error without it.
const std::string kTextOverlayRequired = "<id>1</id><enabled>true</enabled>";

// Wraps a body in the TextOverlay root, so that the cases differ in their child elements alone.
std::string Overlay(const std::string& body) {
    return Doc("TextOverlay", body);
}

// The closure keeps its own copy of the overlays, so the pointer and count it passes stay valid
// even when the argument was a temporary list.
MakeUpCall TextOverlayList(const std::vector<_DVL_TEXT_OVERLAY>& overlays) {
    return [overlays](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpTextOverlayList(overlays.data(), static_cast<uint32_t>(overlays.size()), b, c, l);
    };
}

// Copies the overlay for the same reason; the goldens below pass records that exist only during
// the call.
MakeUpCall Single(const _DVL_TEXT_OVERLAY& overlay) {
    return [overlay](char* b, uint32_t c, uint32_t* l) { return DVL_MakeUpTextOverlay(overlay, b, c, l); };
}

// Sets the fields to values that count as present.
_DVL_TEXT_OVERLAY FullTextOverlay() {
    auto r = Zeroed<_DVL_TEXT_OVERLAY>();
    FillFull(r.id), FillFull(r.dateTimeFormat), FillFull(r.backgroundColor), FillFull(r.fontColor);
    FillFull(r.displayText);
    // 65534 is the largest font size below the 0xFFFF mark. The alignments are 2, which "center"
    // reads as, and 1, which "bottom" reads as.
    r.enabled = 1, r.timeStampEnabled = 1, r.fontSize = 65534, r.horizontalAlignType = 2, r.verticalAlignType = 1;
    return r;
}

// Keeps an id and a caption and marks the rest absent. That includes enabled, which the reader
// insists on, so this record is meant for the writer and not for a round trip.
_DVL_TEXT_OVERLAY AbsentTextOverlay() {
    auto r = Zeroed<_DVL_TEXT_OVERLAY>();
    SetText(r.id, "r"), SetText(r.displayText, "r");
    SetText(r.dateTimeFormat, "NA"), SetText(r.backgroundColor, "NA"), SetText(r.fontColor, "NA");
    r.enabled = r.timeStampEnabled = r.fontSize = r.horizontalAlignType = r.verticalAlignType = 0xFFFF;
    return r;
}

}  // namespace

// Covers the single overlay's reader and the two list readers, which share the rules used for the
// other families.
TEST(TextOverlayFamily, TextsThatAreNoDocumentGiveNoRootAndWriteNothing) {
    ExpectNoRootRule(Reads("TextOverlay", DVL_ParseTextOverlay));
    ExpectListRules({"TextOverlayList", "TextOverlay", DVL_GetNumTextOverlayList, DVL_GetIDTextOverlayList});
}

// An overlay needs id, enabled and displayText, and lacking any one of them gives DVL_ERR_MISSING.
// Other elements fall back to "NA" or 0xFFFF.
TEST(TextOverlay, ReaderCases) {
    RunCases<_DVL_TEXT_OVERLAY>(
        DVL_ParseTextOverlay,
        {
            {"id, enabled and displayText only", Overlay(kTextOverlayRequired + "<displayText>Gate 3</displayText>"), DVL_OK,
             [](const _DVL_TEXT_OVERLAY& r) {
                 EXPECT_EQ(r.enabled, 1);
                 // An absent switch is 0xFFFF, which keeps it apart from one that is switched off.
                 EXPECT_EQ(r.timeStampEnabled, 0xFFFF);
                 EXPECT_EQ(Field(r.dateTimeFormat), "NA");
                 EXPECT_EQ(Field(r.backgroundColor), "NA");
                 EXPECT_EQ(Field(r.fontColor), "NA");
                 EXPECT_EQ(r.fontSize, 0xFFFF);
                 EXPECT_EQ(r.reserved, 0);
                 EXPECT_EQ(Field(r.displayText), "Gate 3");
                 EXPECT_EQ(r.horizontalAlignType, 0xFFFF);
                 EXPECT_EQ(r.verticalAlignType, 0xFFFF);
             }},
            {"alignment words, known and unknown",
             Overlay(kTextOverlayRequired + "<displayText/><horizontalAlignType>middle</horizontalAlignType>"
                                 "<verticalAlignType>bottom</verticalAlignType>"),
             DVL_OK,
             [](const _DVL_TEXT_OVERLAY& r) {
                 // An empty caption satisfies the requirement: the element has to be there, but
                 // its text may be empty.
                 EXPECT_EQ(Field(r.displayText), "");
                 // An unknown alignment word counts as absent. This differs from the permission
                 // and addressing words of the other families, where an unknown word gives 0.
                 EXPECT_EQ(r.horizontalAlignType, 0xFFFF);
                 EXPECT_EQ(r.verticalAlignType, 1);
             }},
            {"empty alignments read as 0",
             Overlay(kTextOverlayRequired + "<displayText>x</displayText><horizontalAlignType/>"
                                 "<verticalAlignType></verticalAlignType>"),
             DVL_OK,
             [](const _DVL_TEXT_OVERLAY& r) {
                 // An empty element is not treated like an unknown word: it gives 0, where
                 // "middle" gave 0xFFFF.
                 EXPECT_EQ(r.horizontalAlignType, 0);
                 EXPECT_EQ(r.verticalAlignType, 0);
             }},
            {"colours and caption keep their terminator",
             Overlay(kTextOverlayRequired + "<backgroundColor>#00FF00FF</backgroundColor><fontColor>FFFFFF</fontColor>"
                                 "<displayText>" + std::string(120, 'd') + "</displayText>"),
             DVL_OK,
             [](const _DVL_TEXT_OVERLAY& r) {
                 // The colour has nine characters and the field eight bytes. Seven are kept and
                 // the eighth is the terminator, so "#00FF00FF" becomes "#00FF00". The explicit
                 // length makes the terminator part of the comparison.
                 EXPECT_EQ(std::string(r.backgroundColor, 8), std::string("#00FF00") + '\0');
                 EXPECT_EQ(Field(r.fontColor), "FFFFFF");
                 // 120 characters are cut to 95 plus a terminator. In the next case, 94 letters
                 // and a two-byte character make 96 bytes; keeping 95 would split that character,
                 // so the cut falls back to 94.
                 EXPECT_EQ(std::string(r.displayText, 96), std::string(95, 'd') + '\0');
             }},
            {"a caption cut before a character it would split",
             Overlay(kTextOverlayRequired + "<displayText>" + std::string(94, 'd') + "\xC3\xA9</displayText>"), DVL_OK,
             [](const _DVL_TEXT_OVERLAY& r) { EXPECT_EQ(Field(r.displayText), std::string(94, 'd')); }},
            {"the time stamp switch and format",
             Overlay(kTextOverlayRequired + "<timeStampEnabled>1</timeStampEnabled><dateTimeFormat>hh:mm</dateTimeFormat>"
                                 "<fontSize>18px</fontSize><displayText/>"),
             DVL_OK,
             [](const _DVL_TEXT_OVERLAY& r) {
                 EXPECT_EQ(r.timeStampEnabled, 1);
                 EXPECT_EQ(Field(r.dateTimeFormat), "hh:mm");
                 // The leading digits of "18px" are taken and the rest is ignored, without an
                 // error.
                 EXPECT_EQ(r.fontSize, 18);
             }},
            {"without displayText", Overlay(kTextOverlayRequired), DVL_ERR_MISSING, nullptr},
            {"without enabled", Overlay("<id>1</id><displayText>x</displayText>"), DVL_ERR_MISSING, nullptr},
            {"without id", Overlay("<enabled>1</enabled><displayText>x</displayText>"), DVL_ERR_MISSING, nullptr},
        });
}

// Words go in and numbers come out: "center" is read as 2 and written as 2. Alignments therefore
// don't survive a second reading, which the corpus test below has to allow for.
TEST(TextOverlay, AlignmentsAreWrittenAsNumbers) {
    auto overlay = Zeroed<_DVL_TEXT_OVERLAY>();
    ASSERT_EQ(DVL_ParseTextOverlay(Overlay(kTextOverlayRequired + "<displayText>Gate &amp; Yard</displayText>"
                                                       "<horizontalAlignType>center</horizontalAlignType>")
                                       .c_str(),
                                   0, &overlay),
              DVL_OK);
    // The ampersand is decoded on reading and escaped again on writing. The vertical alignment,
    // the time stamp parts, the colours and the font size were absent, so they have no elements.
    EXPECT_EQ(MakeUp(DVL_MakeUpTextOverlay, overlay),
              kHead + "<TextOverlay version=\"1.0\" xmlns=\"urn:psialliance-org\">\n <id>1</id>\n"
                      " <enabled>true</enabled>\n <displayText>Gate &amp; Yard</displayText>\n"
                      " <horizontalAlignType>2</horizontalAlignType>\n</TextOverlay>\n");
}

// Checks text and buffer bounds in one loop, as the table is used nowhere else.
TEST(TextOverlayFamily, GoldenMakeUps) {
    const struct {
        const char* file;
        MakeUpCall makeUp;
    } goldens[] = {
        {"TextOverlay.zeroed.xml", Single(Zeroed<_DVL_TEXT_OVERLAY>())},
        {"TextOverlay.absent.xml", Single(AbsentTextOverlay())},
        {"TextOverlay.full.xml", Single(FullTextOverlay())},
        {"TextOverlayList.zeroed.xml", TextOverlayList({Zeroed<_DVL_TEXT_OVERLAY>()})},
        {"TextOverlayList.absent.xml", TextOverlayList({})},
        {"TextOverlayList.full.xml", TextOverlayList({FullTextOverlay(), FullTextOverlay()})},
    };
    for (const auto& g : goldens) {
        SCOPED_TRACE(g.file);
        EXPECT_EQ(Made(g.makeUp), Golden(g.file));
        ExpectBoundedMakeUp(g.makeUp);
    }
    uint32_t length = 0;
    char buffer[512];
    // Two items are announced but there is no array to take them from, so the call is refused.
    EXPECT_EQ(DVL_MakeUpTextOverlayList(nullptr, 2, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(TextOverlayFamily, CorpusDocumentsReadAndRoundTrip) {
    const auto list = ReadFile(DataPath("corpus/TextOverlayList/caption-and-clock.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumTextOverlayList(list.c_str(), &count), DVL_OK);
    EXPECT_EQ(count, 2u);
    char id[20];
    // Position 1 is the second overlay, since positions count from 0.
    ASSERT_EQ(DVL_GetIDTextOverlayList(list.c_str(), 1, id, sizeof id), DVL_OK);
    EXPECT_STREQ(id, "2");
    for (const char* file : {"corpus/TextOverlay/caption.xml", "corpus/TextOverlay/clock.xml"}) {
        SCOPED_TRACE(file);
        auto overlay = Zeroed<_DVL_TEXT_OVERLAY>();
        ASSERT_EQ(DVL_ParseTextOverlay(ReadFile(DataPath(file)).c_str(), 0, &overlay), DVL_OK);
        // The alignments come back as numbers, which the reader does not
        // know: compare everything else.
        auto back = Patterned<_DVL_TEXT_OVERLAY>();
        ASSERT_EQ(DVL_ParseTextOverlay(MakeUp(DVL_MakeUpTextOverlay, overlay).c_str(), 0, &back), DVL_OK);
        // A number such as 2 is an unknown word to the reader and comes back as 0xFFFF. Copying
        // both alignments over takes them out of the byte comparison while the rest of the record
        // stays in it.
        back.horizontalAlignType = overlay.horizontalAlignType;
        back.verticalAlignType = overlay.verticalAlignType;
        EXPECT_TRUE(SameBytes(back, overlay));
    }
    auto caption = Zeroed<_DVL_TEXT_OVERLAY>();
    ASSERT_EQ(DVL_ParseTextOverlay(ReadFile(DataPath("corpus/TextOverlay/caption.xml")).c_str(), 0, &caption), DVL_OK);
    // The field holds the plain ampersand, not the entity that XML text needs.
    EXPECT_EQ(Field(caption.displayText), "Loading Dock 2 & Yard");
    EXPECT_EQ(caption.horizontalAlignType, 0);
    EXPECT_EQ(caption.verticalAlignType, 0);
}
