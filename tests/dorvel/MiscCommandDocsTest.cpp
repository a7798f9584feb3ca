// The camera's small documents: misc commands, TriggerDownloadCapturedFiles,
// modelType, autoExposureArea and customizedIsp. Their readers write the
// caller's outputs as they go and leave what they do not read.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "FamilyTestSupport.h"

using namespace dorvel_test;

namespace {

// Binds one value to a make-up function and returns a call that still needs the buffer, its
// capacity and the length pointer. type_identity_t keeps the value out of template deduction, so V
// comes from the function or the explicit argument, and a literal such as 1 converts to uint16_t
// instead of clashing with it. The lambda copies the value, so the returned call may outlive the
// caller's variable.
template <class V>
MakeUpCall Call(int32_t (*makeUp)(V, char*, uint32_t, uint32_t*), std::type_identity_t<V> value) {
    return [=](char* b, uint32_t c, uint32_t* l) { return makeUp(value, b, c, l); };
}

// Does the work of Call for the auto clip make-up, which takes two values and so does not fit
// Call's single V.
MakeUpCall Clip(int32_t enabled, int32_t nightClipValue) {
    return [=](char* b, uint32_t c, uint32_t* l) {
        return DVL_MakeUpCustomMiscCmdAutoClip(enabled, nightClipValue, b, c, l);
    };
}

// Pairs golden file names with the make-up calls that must reproduce them, mostly in the states
// zeroed, outOfTable and full. A file name need not match the root element: the ratioControl files
// belong to the function family whose reader takes aspectRatioControl in WordReaders.
std::vector<GoldenDoc> MiscCommandGoldens() {
    // Fixing the signature here lets a table row be just a function and a literal, with the
    // literal converted to the parameter type.
    const auto u16 = [](int32_t (*f)(uint16_t, char*, uint32_t, uint32_t*), uint16_t v) { return Call<uint16_t>(f, v); };
    const auto i32 = [](int32_t (*f)(int32_t, char*, uint32_t, uint32_t*), int32_t v) { return Call<int32_t>(f, v); };
        // The parameter type is spelled out because a braced list such as {1, 65534, 1} has no
        // type of its own to deduce from.
        const auto talk = [](_DVL_AUDIO_TALK_MODE m) {
        return Call<_DVL_AUDIO_TALK_MODE>(DVL_MakeUpCustomMiscCmdAudioTalkMode, m);
    };
    const auto area = [](_DVL_AUTO_EXPOSURE_AREA a) {
        return Call<_DVL_AUTO_EXPOSURE_AREA>(DVL_MakeUpCustomAutoExposureArea, a);
    };
    const auto isp = [](_DVL_CUSTOMIZED_ISP i) { return Call<_DVL_CUSTOMIZED_ISP>(DVL_MakeUpCustomCustomizedIsp, i); };
    // Where a document has a word table, outOfTable takes a number beyond it: link speeds run from
    // 0 to 4, so 5 is the first one outside, and isp types run from 0 to 3, so 4 is. The
    // expression -2147483647 - 1 is the smallest int32_t; it is written as a subtraction because
    // 2147483648 does not fit an int before the minus sign is applied. A table that grows needs
    // its outOfTable row moved too.
    return {
        {"ratioControl.zeroed.xml", u16(DVL_MakeUpCustomMiscCmdAspectRatio, 0)},
        {"ratioControl.outOfTable.xml", u16(DVL_MakeUpCustomMiscCmdAspectRatio, 0xFFFF)},
        {"ratioControl.full.xml", u16(DVL_MakeUpCustomMiscCmdAspectRatio, 1)},
        {"linkSpeedControl.zeroed.xml", u16(DVL_MakeUpCustomMiscCmdLinkSpeed, 0)},
        {"linkSpeedControl.outOfTable.xml", u16(DVL_MakeUpCustomMiscCmdLinkSpeed, 5)},
        {"linkSpeedControl.full.xml", u16(DVL_MakeUpCustomMiscCmdLinkSpeed, 4)},
        {"suppressColorNightMode.zeroed.xml", i32(DVL_MakeUpCustomMiscCmdSuppressNightMode, 0)},
        {"suppressColorNightMode.outOfTable.xml", i32(DVL_MakeUpCustomMiscCmdSuppressNightMode, -1)},
        {"suppressColorNightMode.full.xml", i32(DVL_MakeUpCustomMiscCmdSuppressNightMode, 1)},
        {"autoClip.zeroed.xml", Clip(0, 0)},
        {"autoClip.outOfTable.xml", Clip(2, -1)},
        {"autoClip.full.xml", Clip(1, 2147483647)},
        {"deimpulse.zeroed.xml", i32(DVL_MakeUpCustomMiscCmdDeimpulse, 0)},
        {"deimpulse.outOfTable.xml", i32(DVL_MakeUpCustomMiscCmdDeimpulse, -2147483647 - 1)},
        {"deimpulse.full.xml", i32(DVL_MakeUpCustomMiscCmdDeimpulse, 1)},
        {"denoise.zeroed.xml", u16(DVL_MakeUpCustomMiscCmdDenoise, 0)},
        {"denoise.outOfTable.xml", u16(DVL_MakeUpCustomMiscCmdDenoise, 0xFFFF)},
        {"denoise.full.xml", u16(DVL_MakeUpCustomMiscCmdDenoise, 3)},
        {"captureJpgQuality.zeroed.xml", i32(DVL_MakeUpCustomMiscCmdJpgQuality, 0)},
        {"captureJpgQuality.outOfTable.xml", i32(DVL_MakeUpCustomMiscCmdJpgQuality, -1)},
        {"captureJpgQuality.full.xml", i32(DVL_MakeUpCustomMiscCmdJpgQuality, -2147483647 - 1)},
        {"audioTalkMode.zeroed.xml", talk({0, 0, 0})},
        {"audioTalkMode.outOfTable.xml", talk({0, 0xFFFF, 0xFFFF})},
        {"audioTalkMode.full.xml", talk({1, 65534, 1})},
        {"autoExposureArea.zeroed.xml", area({0, 0, 0, 0})},
        {"autoExposureArea.outOfTable.xml", area({-1, -1, -1, -1})},
        {"autoExposureArea.full.xml", area({-2147483647 - 1, 2147483647, 1920, 1080})},
        {"customizedIsp.zeroed.xml", isp({0, 0, 0})},
        {"customizedIsp.outOfTable.xml", isp({2, 4, 0})},
        {"customizedIsp.full.xml", isp({1, 3, 0xABCD})},
    };
}

// One reader case over in-place outputs: the outputs start at `before` and
// must hold `after`.
template <class Out>
struct InPlaceCase {
    // Shown through SCOPED_TRACE when a check fails, so it should tell the cases of one table
    // apart.
    const char* name;
    std::string text;
    int32_t code;
    // Whole expected contents, including the outputs that must keep their starting value. It is
    // compared on error codes too, which is how partial writes are pinned down.
    Out after;
};

// Runs a reader over a table of texts. Out is named by the caller, and parse is a small lambda
// that turns the reader's pointer arguments into one reference, so readers with one output, two
// outputs or a record share this loop.
template <class Out, class Parse>
void RunInPlace(Parse parse, const Out& before, const std::vector<InPlaceCase<Out>>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case keeps what one case wrote from hiding a missing write in the
        // next.
        Out out = before;
        // EXPECT and not ASSERT: with a wrong code the outputs are still compared and the
        // remaining cases still run.
        EXPECT_EQ(parse(c.text.c_str(), out), c.code);
        EXPECT_TRUE(SameBytes(out, c.after));
    }
}

}  // namespace

TEST(MiscCommandFamily, GoldenMakeUps) {
    ExpectGoldens(MiscCommandGoldens());
}

TEST(MiscCommandFamily, TextsThatAreNoDocumentWriteNothing) {
    for (const auto& [what, text] : NotDocuments("autoClip")) {
        SCOPED_TRACE(what);
        // 7 serves as the mark of an untouched output. The auto clip and download readers share a
        // and b, so a write by either one shows in the checks at the end of the pass.
        int32_t a = 7, b = 7;
        uint16_t u = 7;
        EXPECT_EQ(DVL_ParseCustomMiscCmdAutoClip(text.c_str(), &a, &b), DVL_ERR_ROOT);
        EXPECT_EQ(DVL_ParseCustomMiscCmdDenoise(text.c_str(), &u), DVL_ERR_ROOT);
        EXPECT_EQ(DVL_ParseCustomTriggerDownloadCapturedFiles(text.c_str(), &a, &b), DVL_ERR_ROOT);
        // The record gets a pattern instead of 7 and is compared with a second copy of that
        // pattern, so a change to any field is noticed.
        auto area = Patterned<_DVL_AUTO_EXPOSURE_AREA>();
        EXPECT_EQ(DVL_ParseCustomAutoExposureArea(text.c_str(), &area), DVL_ERR_ROOT);
        EXPECT_TRUE(SameBytes(area, Patterned<_DVL_AUTO_EXPOSURE_AREA>()));
        EXPECT_EQ(a, 7);
        EXPECT_EQ(b, 7);
        EXPECT_EQ(u, 7);
    }
    int32_t a = 0;
    // The text also lacks the enabled element, yet the result is the argument error: null outputs
    // are reported ahead of missing elements. The modelType call below shows the same order, as a
    // document without type would otherwise give DVL_ERR_MISSING.
    EXPECT_EQ(DVL_ParseCustomMiscCmdAutoClip("<autoClip/>", &a, nullptr), DVL_ERR_ARGUMENT);
    EXPECT_EQ(DVL_ParseCustomProductType("<modelType/>", nullptr), DVL_ERR_ARGUMENT);
}

TEST(MiscCommandFamily, WordReaders) {
    // Wraps one word in one element under the root: word("denoise", "type", "middle") puts
    // <type>middle</type> in the body. The first piece is made a std::string because two character
    // pointers cannot be added.
    const auto word = [](const char* root, const char* element, const char* text) {
        return Doc(root, std::string("<") + element + ">" + text + "</" + element + ">");
    };
    using U16 = uint16_t;
    // DVL_OK does not mean that the output was written. "stretch" is no known word and <method/>
    // has no text; both succeed and keep the 7, and only a missing element is an error. A caller
    // has to set a default before the call to notice this.
    RunInPlace<U16>([](const char* t, U16& o) { return DVL_ParseCustomMiscCmdAspectRatio(t, &o); }, 7,
                    {
                        {"squeezing", word("aspectRatioControl", "method", "squeezing"), DVL_OK, 1},
                        {"an unknown word leaves", word("aspectRatioControl", "method", "stretch"), DVL_OK, 7},
                        {"no text leaves", Doc("aspectRatioControl", "<method/>"), DVL_OK, 7},
                        {"missing", Doc("aspectRatioControl", ""), DVL_ERR_MISSING, 7},
                    });
    // Words match by exact case, so "100MFull" counts as unknown and leaves the 7. autoNego and
    // 10Mhalf cover the two ends of the table, 0 and 4.
    RunInPlace<U16>([](const char* t, U16& o) { return DVL_ParseCustomMiscCmdLinkSpeed(t, &o); }, 7,
                    {
                        {"10Mhalf", word("linkSpeedControl", "speedDuplex", "10Mhalf"), DVL_OK, 4},
                        {"autoNego", word("linkSpeedControl", "speedDuplex", "autoNego"), DVL_OK, 0},
                        {"case counts", word("linkSpeedControl", "speedDuplex", "100MFull"), DVL_OK, 7},
                    });
    // Denoise departs from the aspect ratio reader on an empty element: <type/> stores 0xFFFF
    // here, while <method/> leaves the output alone there. An unknown word such as "medium" is
    // still left, so the two cases must not be merged.
    RunInPlace<U16>([](const char* t, U16& o) { return DVL_ParseCustomMiscCmdDenoise(t, &o); }, 7,
                    {
                        {"middle", word("denoise", "type", "middle"), DVL_OK, 2},
                        {"an unknown word leaves", word("denoise", "type", "medium"), DVL_OK, 7},
                        {"no text stores absent", Doc("denoise", "<type/>"), DVL_OK, 0xFFFF},
                        {"missing", Doc("denoise", ""), DVL_ERR_MISSING, 7},
                    });
}

TEST(MiscCommandFamily, SwitchesReadByTrueAlone) {
    const auto doc = [](const char* root, const std::string& body) { return Doc(root, body); };
    // Text that is present but not exactly "true" is written as 0, even the digit 1. This differs
    // from the word readers, where an unknown text leaves the output; here just the empty element
    // does.
    RunInPlace<int32_t>([](const char* t, int32_t& o) { return DVL_ParseCustomMiscCmdSuppressNightMode(t, &o); }, 7,
                        {
                            {"true", doc("suppressColorNightMode", "<enabled>true</enabled>"), DVL_OK, 1},
                            {"the digit 1", doc("suppressColorNightMode", "<enabled>1</enabled>"), DVL_OK, 0},
                            {"no text leaves", doc("suppressColorNightMode", "<enabled/>"), DVL_OK, 7},
                            {"missing", doc("suppressColorNightMode", ""), DVL_ERR_MISSING, 7},
                        });
    // "True" with a capital reads as off, so case matters for switches as well.
    RunInPlace<int32_t>([](const char* t, int32_t& o) { return DVL_ParseCustomMiscCmdDeimpulse(t, &o); }, 7,
                        {
                            {"True", doc("deimpulse", "<enabled>True</enabled>"), DVL_OK, 0},
                            {"true", doc("deimpulse", "<enabled>true</enabled>"), DVL_OK, 1},
                        });
    // This one reads a number and not a switch, but keeps the same rules for empty and missing
    // elements. The missing case holds a differently named child, which does not stand in for
    // value.
    RunInPlace<int32_t>([](const char* t, int32_t& o) { return DVL_ParseCustomMiscCmdJpgQuality(t, &o); }, 7,
                        {
                            {"a number", doc("captureJpgQuality", "<value>85</value>"), DVL_OK, 85},
                            {"no text leaves", doc("captureJpgQuality", "<value/>"), DVL_OK, 7},
                            {"missing", doc("captureJpgQuality", "<quality>1</quality>"), DVL_ERR_MISSING, 7},
                        });
}

TEST(MiscCommandFamily, TwoValueReaders) {
    // Joins two separate output pointers into one Out, so that RunInPlace can check both after
    // each call.
    struct Pair {
        int32_t first;
        int32_t second;
    };
    // The switch is stored before nightClipValue is looked for. With only <enabled>false</enabled>
    // the call fails, yet the outputs go from {7, 7} to {0, 7}, so an error code does not mean
    // that nothing changed.
    RunInPlace<Pair>([](const char* t, Pair& o) { return DVL_ParseCustomMiscCmdAutoClip(t, &o.first, &o.second); },
                     {7, 7},
                     {
                         {"both", Doc("autoClip", "<enabled>true</enabled><nightClipValue>40</nightClipValue>"), DVL_OK,
                          {1, 40}},
                         {"without nightClipValue the switch is written", Doc("autoClip", "<enabled>false</enabled>"),
                          DVL_ERR_MISSING, {0, 7}},
                     });
    // Reading goes in order and stops at the first missing element. With only fileCountDownloaded
    // the result is {3, 7}; with only fileCountInSdStorage it stays {7, 7}, although the second
    // value is in the text.
    RunInPlace<Pair>(
        [](const char* t, Pair& o) { return DVL_ParseCustomTriggerDownloadCapturedFiles(t, &o.first, &o.second); },
        {7, 7},
        {
            {"both", Doc("TriggerDownloadCapturedFiles", "<fileCountDownloaded>12</fileCountDownloaded>"
                                                         "<fileCountInSdStorage>340</fileCountInSdStorage>"),
             DVL_OK, {12, 340}},
            {"the second missing", Doc("TriggerDownloadCapturedFiles", "<fileCountDownloaded>3</fileCountDownloaded>"),
             DVL_ERR_MISSING, {3, 7}},
            {"the first missing", Doc("TriggerDownloadCapturedFiles", "<fileCountInSdStorage>3</fileCountInSdStorage>"),
             DVL_ERR_MISSING, {7, 7}},
        });
}

TEST(MiscCommandFamily, RecordReaders) {
    // Only method is required, and it is checked first: without it the portNo of 1 is not stored.
    // An optional element that is missing stores 0xFFFF, but one that is present without usable
    // text keeps the old value. So {7, 7, 7} becomes {0, 0xFFFF, 0xFFFF} for a lone sipRtp and
    // stays as it was for the unknown words with an empty portNo.
    RunInPlace<_DVL_AUDIO_TALK_MODE>(
        [](const char* t, _DVL_AUDIO_TALK_MODE& o) { return DVL_ParseCustomMiscCmdAudioTalkMode(t, &o); }, {7, 7, 7},
        {
            {"every element", Doc("audioTalkMode", "<method>tcpDirect</method><portNo>5004</portNo><audioFormat>"
                                                   "pcmUncompressed</audioFormat>"),
             DVL_OK, {1, 5004, 1}},
            {"optional ones absent", Doc("audioTalkMode", "<method>sipRtp</method>"), DVL_OK, {0, 0xFFFF, 0xFFFF}},
            {"an unknown format leaves", Doc("audioTalkMode", "<method>x</method><portNo/><audioFormat>g711a"
                                                              "</audioFormat>"),
             DVL_OK, {7, 7, 7}},
            {"without method", Doc("audioTalkMode", "<portNo>1</portNo>"), DVL_ERR_MISSING, {7, 7, 7}},
        });
    // No element is required, so a bare root succeeds and changes nothing, and a lone width of 640
    // replaces just the third value. Missing elements get no absent mark here, unlike the optional
    // ones of audioTalkMode. Negative coordinates are kept as they are.
    RunInPlace<_DVL_AUTO_EXPOSURE_AREA>(
        [](const char* t, _DVL_AUTO_EXPOSURE_AREA& o) { return DVL_ParseCustomAutoExposureArea(t, &o); }, {7, 7, 7, 7},
        {
            {"only the width", Doc("autoExposureArea", "<width>640</width>"), DVL_OK, {7, 7, 640, 7}},
            {"all four", Doc("autoExposureArea", "<startX>-10</startX><startY>20</startY><width>30</width><height>40"
                                                 "</height>"),
             DVL_OK, {-10, 20, 30, 40}},
            {"nothing is required", Doc("autoExposureArea", ""), DVL_OK, {7, 7, 7, 7}},
        });
    // enabled is required and read ahead of type, so "outdoor" on its own is not stored. The third
    // field keeps its 7 in these cases, and the round trip below depends on that.
    RunInPlace<_DVL_CUSTOMIZED_ISP>(
        [](const char* t, _DVL_CUSTOMIZED_ISP& o) { return DVL_ParseCustomCustomizedIsp(t, &o); }, {7, 7, 7},
        {
            {"both", Doc("customizedIsp", "<enabled>true</enabled><type>indoorLowLux</type>"), DVL_OK, {1, 3, 7}},
            {"type absent leaves it", Doc("customizedIsp", "<enabled>no</enabled>"), DVL_OK, {0, 7, 7}},
            {"without enabled", Doc("customizedIsp", "<type>outdoor</type>"), DVL_ERR_MISSING, {7, 7, 7}},
        });
    // Non-empty starting values make it visible which fields a reader leaves, such as the two
    // resolutions when the text has only a type.
    _DVL_PRODUCT_TYPE before{};
    SetText(before.type, "old");
    before.resolutionWidth = 7, before.resolutionHeight = 7;
    _DVL_PRODUCT_TYPE wide = before;
    // Fills the array to its last byte with no terminating zero. That is the expected result for
    // the 70 letters below, so code that reads type must stop at the field size and not search for
    // an end mark.
    std::memset(wide.type, 'M', sizeof wide.type);
    _DVL_PRODUCT_TYPE sized = before;
    SetText(sized.type, "VK-2040-IR");
    sized.resolutionWidth = 2592, sized.resolutionHeight = 1944;
    // A type that is too long is cut to the field and still gives DVL_OK. Without type the call
    // fails before the width, so the 1 in the last text does not reach the record.
    RunInPlace<_DVL_PRODUCT_TYPE>(
        [](const char* t, _DVL_PRODUCT_TYPE& o) { return DVL_ParseCustomProductType(t, &o); }, before,
        {
            {"every element", Doc("modelType", "<type>VK-2040-IR</type><resolutionWidth>2592</resolutionWidth>"
                                               "<resolutionHeight>1944</resolutionHeight>"),
             DVL_OK, sized},
            {"a type of 64 or more fills the field", Doc("modelType", "<type>" + std::string(70, 'M') + "</type>"),
             DVL_OK, wide},
            {"without type", Doc("modelType", "<resolutionWidth>1</resolutionWidth>"), DVL_ERR_MISSING, before},
        });
}

TEST(MiscCommandFamily, RoundTrips) {
    // Every value of every table comes back through its make-up and reader.
    for (uint16_t method = 0; method < 2; ++method) {
        // 7 lies outside the table of 0 and 1. A make-up that wrote no known word would leave it
        // in place and fail the comparison, even though the reader returned DVL_OK.
        uint16_t back = 7;
        ASSERT_EQ(DVL_ParseCustomMiscCmdAspectRatio(Made(Call<uint16_t>(DVL_MakeUpCustomMiscCmdAspectRatio, method)).c_str(),
                                                    &back),
                  DVL_OK);
        EXPECT_EQ(back, method);
    }
    for (uint16_t speed = 0; speed < 5; ++speed) {
        uint16_t back = 7;
        ASSERT_EQ(DVL_ParseCustomMiscCmdLinkSpeed(Made(Call<uint16_t>(DVL_MakeUpCustomMiscCmdLinkSpeed, speed)).c_str(),
                                                  &back),
                  DVL_OK);
        EXPECT_EQ(back, speed);
    }
    // Denoise types and isp types both run from 0 to 3, so one loop serves both. If either table
    // grows, the loops have to be split or the bound changed for both.
    for (uint16_t type = 0; type < 4; ++type) {
        uint16_t back = 7;
        ASSERT_EQ(DVL_ParseCustomMiscCmdDenoise(Made(Call<uint16_t>(DVL_MakeUpCustomMiscCmdDenoise, type)).c_str(), &back),
                  DVL_OK);
        EXPECT_EQ(back, type);
        // The last field has to be 0: the reader leaves it alone, and ispBack starts zeroed, so
        // another value here would not come back.
        _DVL_CUSTOMIZED_ISP isp{1, type, 0};
        _DVL_CUSTOMIZED_ISP ispBack{};
        ASSERT_EQ(DVL_ParseCustomCustomizedIsp(
                      Made(Call<_DVL_CUSTOMIZED_ISP>(DVL_MakeUpCustomCustomizedIsp, isp)).c_str(), &ispBack),
                  DVL_OK);
        EXPECT_TRUE(SameBytes(ispBack, isp));
    }
    for (int32_t enabled = 0; enabled < 2; ++enabled) {
        int32_t on = 7, clip = 7;
        // A negative clip value shows that the sign survives the trip through text.
        ASSERT_EQ(DVL_ParseCustomMiscCmdAutoClip(
                      Made(Clip(enabled, -5)).c_str(), &on, &clip),
                  DVL_OK);
        EXPECT_EQ(on, enabled);
        EXPECT_EQ(clip, -5);
    }
    // An absent port and format are left out and read back absent.
    const _DVL_AUDIO_TALK_MODE talk{1, 0xFFFF, 0xFFFF};
    // Starts at 7 so that the two 0xFFFF marks in the result must have been stored by the reader
    // and were not there beforehand.
    _DVL_AUDIO_TALK_MODE talkBack{7, 7, 7};
    ASSERT_EQ(DVL_ParseCustomMiscCmdAudioTalkMode(
                  Made(Call<_DVL_AUDIO_TALK_MODE>(DVL_MakeUpCustomMiscCmdAudioTalkMode, talk)).c_str(), &talkBack),
              DVL_OK);
    EXPECT_TRUE(SameBytes(talkBack, talk));
    const _DVL_AUTO_EXPOSURE_AREA area{-1, 0, 1280, 720};
    _DVL_AUTO_EXPOSURE_AREA areaBack{};
    ASSERT_EQ(DVL_ParseCustomAutoExposureArea(
                  Made(Call<_DVL_AUTO_EXPOSURE_AREA>(DVL_MakeUpCustomAutoExposureArea, area)).c_str(), &areaBack),
              DVL_OK);
    // The comparison carries the weight here, since this reader returns DVL_OK even for a document
    // with no elements.
    EXPECT_TRUE(SameBytes(areaBack, area));
}

TEST(MiscCommandFamily, CorpusDocuments) {
    _DVL_PRODUCT_TYPE type{};
    // ASSERT ends the whole test at the first document that cannot be read, so the ones further
    // down are then not tried. The EXPECT checks on single values let it go on.
    ASSERT_EQ(DVL_ParseCustomProductType(ReadFile(DataPath("corpus/modelType/five-megapixel.xml")).c_str(), &type),
              DVL_OK);
    EXPECT_EQ(Field(type.type), "VK-5120-D");
    EXPECT_EQ(type.resolutionWidth, 2592);
    _DVL_AUDIO_TALK_MODE talk{};
    ASSERT_EQ(DVL_ParseCustomMiscCmdAudioTalkMode(ReadFile(DataPath("corpus/audioTalkMode/tcp.xml")).c_str(), &talk),
              DVL_OK);
    EXPECT_EQ(talk.method, 1);
    EXPECT_EQ(talk.portNo, 8021);
    _DVL_AUTO_EXPOSURE_AREA area{};
    ASSERT_EQ(DVL_ParseCustomAutoExposureArea(ReadFile(DataPath("corpus/autoExposureArea/center.xml")).c_str(), &area),
              DVL_OK);
    EXPECT_EQ(area.width, 960);
    _DVL_CUSTOMIZED_ISP isp{};
    ASSERT_EQ(DVL_ParseCustomCustomizedIsp(ReadFile(DataPath("corpus/customizedIsp/outdoor.xml")).c_str(), &isp),
              DVL_OK);
    // 2 sits inside the table of 0 to 3, one below the indoorLowLux of RecordReaders.
    EXPECT_EQ(isp.type, 2);
    // Starts at 0xFFFF because the expected result is 0; a reader that left the output alone would
    // otherwise pass.
    uint16_t method = 0xFFFF;
    ASSERT_EQ(DVL_ParseCustomMiscCmdAspectRatio(ReadFile(DataPath("corpus/ratioControl/cropping.xml")).c_str(), &method),
              DVL_OK);
    EXPECT_EQ(method, 0);
    // Both counts are expected to be non-zero, so starting from 0 is enough to show that they were
    // written.
    int32_t downloaded = 0, stored = 0;
    ASSERT_EQ(DVL_ParseCustomTriggerDownloadCapturedFiles(
                  ReadFile(DataPath("corpus/TriggerDownloadCapturedFiles/partial.xml")).c_str(), &downloaded, &stored),
              DVL_OK);
    EXPECT_EQ(downloaded, 25);
    EXPECT_EQ(stored, 118);
    uint16_t speed = 0;
    ASSERT_EQ(DVL_ParseCustomMiscCmdLinkSpeed(ReadFile(DataPath("corpus/linkSpeedControl/auto.xml")).c_str(), &speed),
              DVL_OK);
    EXPECT_EQ(speed, 0);
}
