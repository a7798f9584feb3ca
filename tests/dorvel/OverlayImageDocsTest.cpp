// OverlayImageList, ImageOverlay and ImageOverlayList: readers, make-ups
// against the golden documents, round trips and the corpus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// A position of -1 stands for absent, so it cannot be told from a real coordinate of -1. The
// colour uses 0xFFFFFFFF, which no colour of six hex digits can equal. The reader never has to
// produce that value for a missing colour: it gives 0 instead.
_DVL_IMAGE_OVERLAY AbsentOverlay() {
    auto r = Zeroed<_DVL_IMAGE_OVERLAY>();
    SetText(r.id, "r"), SetText(r.imageName, "r");
    r.enabled = 0xFFFF, r.transparentColorEnabled = 0xFFFF, r.positionX = -1, r.positionY = -1;
    r.transparentColor = 0xFFFFFFFF;
    return r;
}

_DVL_IMAGE_OVERLAY FullOverlay() {
    auto r = Zeroed<_DVL_IMAGE_OVERLAY>();
    FillFull(r.id), FillFull(r.imageName);
    // The positions take both ends of the 32-bit range, so the sign and the full number of digits
    // have to survive writing and reading.
    r.enabled = 1, r.transparentColorEnabled = 1, r.positionX = INT32_MIN, r.positionY = INT32_MAX;
    r.transparentColor = 0xff00ff;
    return r;
}

// Holds the elements that the cases below build on. Leaving out imageName makes the reader fail
// with DVL_ERR_MISSING, while positions, the colour and its switch may be missing.
const std::string kOverlay = "<id>1</id><enabled>true</enabled><imageName>logo.png</imageName>";

}  // namespace

TEST(OverlayImageFamily, TextsThatAreNoDocument) {
    ExpectNoRootRule(Reads("ImageOverlay", DVL_ParseImageOverlay));
    for (const auto& [what, text] : NotDocuments("OverlayImageList")) {
        SCOPED_TRACE(what);
        // 77 is an arbitrary start value. Finding it unchanged after both failed calls shows that
        // a root error leaves the caller's count alone.
        uint32_t count = 77;
        EXPECT_EQ(DVL_GetNumVideoOverlayImageList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(DVL_GetNumImageOverlayList(text.c_str(), &count), DVL_ERR_ROOT);
        EXPECT_EQ(count, 77u);
        auto image = Patterned<_DVL_OVERLAY_IMAGE>();
        EXPECT_EQ(DVL_ParseVideoOverlayImageList(text.c_str(), 0, &image), DVL_ERR_ROOT);
        // Comparing with a fresh pattern shows that the failed read wrote nothing into the record,
        // not even zeros.
        EXPECT_TRUE(SameBytes(image, Patterned<_DVL_OVERLAY_IMAGE>()));
    }
}

TEST(OverlayImageFamily, ReaderCases) {
    const auto images = [](const std::string& items) { return "<OverlayImageList>" + items + "</OverlayImageList>"; };
    // The index is fixed at 1 and counts from zero, so these cases ask for the second picture. A
    // list with a single picture therefore ends in DVL_ERR_MISSING.
    RunAnyCases<_DVL_OVERLAY_IMAGE>(
        [](const char* t, _DVL_OVERLAY_IMAGE* r) { return DVL_ParseVideoOverlayImageList(t, 1, r); },
        {
            {"the second picture",
             images("<OverlayImage><id>1</id><imageType>PNG</imageType><imageWidth>1</imageWidth><imageHeight>1"
                    "</imageHeight></OverlayImage><OverlayImage><id>2</id><imageType>BMP</imageType><imageWidth>320"
                    "</imageWidth><imageHeight>-240</imageHeight></OverlayImage>"),
             DVL_OK,
             [](const _DVL_OVERLAY_IMAGE& r) {
                 EXPECT_EQ(Field(r.id), "2");
                 // BMP matches no known type, which gives 0 and not an error; the remaining fields
                 // are still read.
                 EXPECT_EQ(r.imageType, 0);  // no word matched
                 EXPECT_EQ(r.imageWidth, 320);
                 // A negative height is stored as it stands, because the reader applies no lower
                 // bound to it.
                 EXPECT_EQ(r.imageHeight, -240);
                 EXPECT_EQ(r.reserved, 0);
             }},
            {"past the last picture",
             images("<OverlayImage><id>1</id><imageType>GIF</imageType><imageWidth>1</imageWidth><imageHeight>1"
                    "</imageHeight></OverlayImage>"),
             DVL_ERR_MISSING, nullptr},
            {"a picture without its height",
             images("<OverlayImage/><OverlayImage><id>2</id><imageType>GIF</imageType><imageWidth>1</imageWidth>"
                    "</OverlayImage>"),
             DVL_ERR_MISSING, nullptr},
        });
    RunAnyCases<_DVL_IMAGE_OVERLAY>(
        DVL_ParseImageOverlay,
        {
            {"a colour in mixed case",
             Doc("ImageOverlay", kOverlay + "<positionX>-16</positionX><transparentColorEnabled>1"
                                            "</transparentColorEnabled><transparentColor> 0xFF00ff</transparentColor>"),
             DVL_OK,
             [](const _DVL_IMAGE_OVERLAY& r) {
                 EXPECT_EQ(Field(r.imageName), "logo.png");
                 EXPECT_EQ(r.positionX, -16);
                 // positionY was left out while positionX was given; each coordinate becomes
                 // absent on its own.
                 EXPECT_EQ(r.positionY, -1);
                 EXPECT_EQ(r.transparentColorEnabled, 1);
                 // The leading blank, the 0x prefix and the mixed-case digits are all accepted: "
                 // 0xFF00ff" gives 16711935.
                 EXPECT_EQ(r.transparentColor, 0xFF00FFu);
             }},
            {"no colour reads 0, not absent", Doc("ImageOverlay", kOverlay), DVL_OK,
             [](const _DVL_IMAGE_OVERLAY& r) {
                 EXPECT_EQ(r.transparentColor, 0u);
                 // The switch does get its absent value while the colour reads 0, so the colour by
                 // itself cannot tell a missing element from one written as 0.
                 EXPECT_EQ(r.transparentColorEnabled, 0xFFFF);
             }},
            {"without imageName", Doc("ImageOverlay", "<id>1</id><enabled>true</enabled>"), DVL_ERR_MISSING, nullptr},
        });
    auto overlay = Patterned<_DVL_IMAGE_OVERLAY>();
    const std::string list = "<ImageOverlayList><ImageOverlay>" + kOverlay + "</ImageOverlay></ImageOverlayList>";
    EXPECT_EQ(DVL_ParseImageOverlayList(list.c_str(), 0, &overlay), DVL_OK);
    EXPECT_EQ(Field(overlay.id), "1");
    // A negative index is answered like one past the end, with DVL_ERR_MISSING, and not as a bad
    // argument.
    EXPECT_EQ(DVL_ParseImageOverlayList(list.c_str(), -1, &overlay), DVL_ERR_MISSING);
}

TEST(OverlayImageFamily, GoldenMakeUps) {
    ExpectGoldens({
        {"ImageOverlay.zeroed.xml", MakeUpOf(DVL_MakeUpImageOverlay, Zeroed<_DVL_IMAGE_OVERLAY>())},
        {"ImageOverlay.absent.xml", MakeUpOf(DVL_MakeUpImageOverlay, AbsentOverlay())},
        {"ImageOverlay.full.xml", MakeUpOf(DVL_MakeUpImageOverlay, FullOverlay())},
        {"ImageOverlayList.zeroed.xml",
         MakeUpOfItems(DVL_MakeUpImageOverlayList, std::vector{Zeroed<_DVL_IMAGE_OVERLAY>()})},
        {"ImageOverlayList.absent.xml", MakeUpOfItems(DVL_MakeUpImageOverlayList, std::vector<_DVL_IMAGE_OVERLAY>{})},
        {"ImageOverlayList.full.xml",
         MakeUpOfItems(DVL_MakeUpImageOverlayList, std::vector{FullOverlay(), AbsentOverlay()})},
    });
    char buffer[64];
    uint32_t length = 0;
    // A null array is refused once the count claims an item. The empty vector in the golden table,
    // whose data pointer may be null, passes because its count is 0.
    EXPECT_EQ(DVL_MakeUpImageOverlayList(nullptr, 1, buffer, sizeof buffer, &length), DVL_ERR_ARGUMENT);
}

TEST(OverlayImageFamily, RoundTripsAndCorpus) {
    // Uses the full and the zeroed overlay. An absent one would not suit a byte comparison, since
    // the reader never restores the 0xFFFFFFFF colour for a missing element.
    const std::vector<_DVL_IMAGE_OVERLAY> overlays = {FullOverlay(), Zeroed<_DVL_IMAGE_OVERLAY>()};
    const std::string made = Made(MakeUpOfItems(DVL_MakeUpImageOverlayList, overlays));
    for (size_t i = 0; i < overlays.size(); ++i) {
        // Starts from a pattern instead of zeros, so any byte the reader failed to set would show
        // up in the comparison with the original.
        auto back = Patterned<_DVL_IMAGE_OVERLAY>();
        ASSERT_EQ(DVL_ParseImageOverlayList(made.c_str(), static_cast<int32_t>(i), &back), DVL_OK);
        EXPECT_TRUE(SameBytes(back, overlays[i]));
    }
    const std::string images = ReadFile(DataPath("corpus/OverlayImageList/logos.xml"));
    uint32_t count = 0;
    ASSERT_EQ(DVL_GetNumVideoOverlayImageList(images.c_str(), &count), DVL_OK);
    ASSERT_EQ(count, 2u);
    auto image = Zeroed<_DVL_OVERLAY_IMAGE>();
    // Index 1 is the last of the two pictures counted above; the count has to be confirmed first
    // for this read to make sense.
    ASSERT_EQ(DVL_ParseVideoOverlayImageList(images.c_str(), 1, &image), DVL_OK);
    EXPECT_EQ(image.imageType, 1);
    EXPECT_EQ(image.imageWidth, 128);
    auto overlay = Zeroed<_DVL_IMAGE_OVERLAY>();
    ASSERT_EQ(DVL_ParseImageOverlay(ReadFile(DataPath("corpus/ImageOverlay/corner-logo.xml")).c_str(), &overlay),
              DVL_OK);
    EXPECT_EQ(overlay.transparentColor, 0x00ff00u);
    auto back = Patterned<_DVL_IMAGE_OVERLAY>();
    ASSERT_EQ(DVL_ParseImageOverlay(MakeUp(DVL_MakeUpImageOverlay, overlay).c_str(), &back), DVL_OK);
    // The overlay was read into zeros and its copy into a pattern. That they agree means the
    // reader's result does not depend on what the record held before.
    EXPECT_TRUE(SameBytes(back, overlay));
}
