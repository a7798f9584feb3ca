// The video input channel, its text overlays and privacy mask against the
// simulated camera: which channel they act on, which paths are asked, and
// the whole-list rule of the mask write.
#include "PsiaTestSupport.h"

#include <cstring>
#include <initializer_list>
#include <optional>

using namespace psiatest;

namespace {

const std::string kVideoInputChannels = "/PSIA/System/Video/inputs/channels";

// The texts are inserted without escaping, so extra can hold further elements, and an id must not
// contain markup. The id "2" also gives the input port "port2".
std::string ChannelDoc(const std::string& id, const std::string& extra = "")
{
    return "<VideoInputChannel><id>" + id + "</id><inputPort>port" + id + "</inputPort>" + extra +
           "</VideoInputChannel>";
}

// Keeps the order of the ids as given, which matters where the order sent and the order as text
// differ.
std::string ChannelList(std::initializer_list<std::string> ids)
{
    std::string text = "<VideoInputChannelList>";
    for (const auto& id : ids)
        text += ChannelDoc(id);
    return text + "</VideoInputChannelList>";
}

// The display text goes in unescaped, so it must be free of markup.
std::string OverlayDoc(const std::string& id, const std::string& displayText = "hello")
{
    return "<TextOverlay><id>" + id + "</id><enabled>true</enabled><fontSize>12</fontSize><displayText>" +
           displayText + "</displayText></TextOverlay>";
}

// The list numbers its overlays from 0 and gives nothing but ids. The documents from ServeOverlays
// carry ids from 1, which shows whether the kit goes by the position or by the overlay's own id.
std::string OverlayList(size_t count)
{
    std::string text = "<TextOverlayList>";
    for (size_t i = 0; i < count; ++i)
        text += "<TextOverlay><id>" + std::to_string(i) + "</id></TextOverlay>";
    return text + "</TextOverlayList>";
}

// All regions get the same two points, (1,2) and (3,4), so the id is what tells them apart.
std::string MaskRegionDoc(const std::string& id)
{
    return "<PrivacyMaskRegion><id>" + id + "</id><enabled>true</enabled><RegionCoordinatesList>"
           "<RegionCoordinates><positionX>1</positionX><positionY>2</positionY></RegionCoordinates>"
           "<RegionCoordinates><positionX>3</positionX><positionY>4</positionY></RegionCoordinates>"
           "</RegionCoordinatesList></PrivacyMaskRegion>";
}

std::string RegionList(std::initializer_list<std::string> ids)
{
    std::string text = "<PrivacyMaskRegionList>";
    for (const auto& id : ids)
        text += MaskRegionDoc(id);
    return text + "</PrivacyMaskRegionList>";
}

// A camera with the channels 2 and 10; channel 10 (first as text) has
// overlays and a privacy mask with the regions 1 and 2.
class VideoInput : public CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        // As numbers 2 comes before 10, and it is also listed first. As text "10" comes first,
        // because '1' sorts before '2'.
        cam.Store(kVideoInputChannels, ChannelList({"2", "10"}));
        cam.Store(kVideoInputChannels + "/2", ChannelDoc("2"));
        cam.Store(kVideoInputChannels + "/10", ChannelDoc("10", "<brightnessLevel>40</brightnessLevel>"
                                                      "<LensList><Lens><irisMode>auto</irisMode>"
                                                      "<focusMode>auto</focusMode></Lens></LensList>"));
        cam.Store(ch10 + "/privacyMask", "<PrivacyMask><enabled>true</enabled></PrivacyMask>");
        // The kit asks for the list and then for each region by its id, so both the list and the
        // single documents are needed.
        cam.Store(ch10 + "/privacyMask/regions", RegionList({"1", "2"}));
        cam.Store(ch10 + "/privacyMask/regions/1", MaskRegionDoc("1"));
        cam.Store(ch10 + "/privacyMask/regions/2", MaskRegionDoc("2"));
    }

    // Stores each overlay under its position but with an id one higher: for {"a", "b"} the path
    // ending in /0 holds id 1 and the path ending in /1 holds id 2.
    void ServeOverlays(std::initializer_list<std::string> displayTexts)
    {
        cam.Store(ch10 + "/overlays/text", OverlayList(displayTexts.size()));
        int n = 0;
        for (const auto& text : displayTexts) {
            cam.Store(ch10 + "/overlays/text/" + std::to_string(n), OverlayDoc(std::to_string(n + 1), text));
            ++n;
        }
    }

    // Keeps the order of the requests, so a test can check the sequence and not just the set of
    // paths.
    std::vector<std::string> Targets(const std::string& method)
    {
        std::vector<std::string> out;
        for (const auto& r : Requests(method))
            out.push_back(r.target);
        return out;
    }

    // Initialised with the object itself, so it is ready before SetUp uses it.
    const std::string ch10 = kVideoInputChannels + "/10";
};


TEST_F(VideoInput, OverlaysAndMaskActOnTheChannelFirstAsText)
{
    ServeOverlays({"a"});
    ST_VARKEL_FEATURE_INFO feature{};
    ASSERT_EQ(VARKEL_GetFeatureInfo(handle, &feature), VARKEL_SUCCESS);
    EXPECT_STREQ(feature.id, "10");
    EXPECT_EQ(+feature.brightnessLevel, 40u);
    EXPECT_EQ(+feature.irisMode, 1);
    // All sixteen bits set mark a value the camera did not send, which keeps it apart from a real
    // 0.
    EXPECT_EQ(+feature.contrastLevel, 65535u) << "not sent";
    EXPECT_EQ(+feature.reserved1, 0u);
    EXPECT_EQ(+feature.reserved2, 0u);
    // The feature read has already found the channel, so the list of paths below holds no second
    // request for the channel list.
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_GetTextOverlayCount(handle), 1);
    // Starts at a value other than 0 and 1, so a call that succeeds without writing would be
    // noticed.
    uint16_t enabled = 7;
    ASSERT_EQ(VARKEL_GetPrivacyMaskInfo(handle, &enabled), VARKEL_SUCCESS);
    EXPECT_EQ(+enabled, 1);
    EXPECT_EQ(VARKEL_GetPrivacyMaskRegionCount(handle), 2);
    // The exact order: a list first, then its items one by one. Overlays are asked by position
    // from 0, regions by the id the list gives.
    EXPECT_EQ(Targets("GET"), (std::vector<std::string>{ch10 + "/overlays/text", ch10 + "/overlays/text/0",
                                                         ch10 + "/privacyMask", ch10 + "/privacyMask/regions",
                                                         ch10 + "/privacyMask/regions/1",
                                                         ch10 + "/privacyMask/regions/2"}));
}

// Without a channel there is no path to ask further, so each call ends after the channel list. The
// failure is not remembered, and the next call tries again.
TEST_F(VideoInput, NoChannelListedGivesUpAndAsksAgainEachTime)
{
    cam.Store(kVideoInputChannels, "<VideoInputChannelList></VideoInputChannelList>");
    cam.ClearRequests();
    ST_VARKEL_TEXT_INFO text{};
    ST_VARKEL_PRIVACY_MASK_REGION_INFO region{};
    uint16_t enabled = 0;
    EXPECT_EQ(VARKEL_GetTextOverlayCount(handle), 0);
    EXPECT_EQ(VARKEL_GetPrivacyMaskRegionCount(handle), 0);
    // A missing overlay and a missing region are reported with different codes.
    EXPECT_EQ(VARKEL_GetTextOverlayInfo(handle, 1, &text), VARKEL_FAILED_FIND_INDEX);
    EXPECT_EQ(VARKEL_GetPrivacyMaskRegionInfo(handle, 1, &region), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(VARKEL_GetPrivacyMaskInfo(handle, &enabled), VARKEL_NOT_SUPPORTED);
    // Five calls, five requests, all for the channel list.
    EXPECT_EQ(Targets("GET"), std::vector<std::string>(5, kVideoInputChannels));
    EXPECT_TRUE(Requests("PUT").empty());
}

TEST_F(VideoInput, OverlaysAreAskedByPositionAndHeldByTheirOwnIds)
{
    ServeOverlays({"first", "second", "third"});
    // The overlay at position 1, whose own id is 2, cannot be read.
    cam.Route("GET", ch10 + "/overlays/text/1", Reply{404});
    cam.ClearRequests();
    EXPECT_EQ(VARKEL_GetTextOverlayCount(handle), 3) << "the number the list states";
    const auto gets = Targets("GET");
    // Only the last three requests are compared, since the calls that find the channel and the
    // list come before them.
    ASSERT_GE(gets.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(gets.end() - 3, gets.end()),
              (std::vector<std::string>{ch10 + "/overlays/text/0", ch10 + "/overlays/text/1",
                                        ch10 + "/overlays/text/2"}));
    cam.ClearRequests();
    ST_VARKEL_TEXT_INFO text{};
    ASSERT_EQ(VARKEL_GetTextOverlayInfo(handle, 1, &text), VARKEL_SUCCESS);
    EXPECT_STREQ(text.displayText, "first");
    ASSERT_EQ(VARKEL_GetTextOverlayInfo(handle, 3, &text), VARKEL_SUCCESS);
    EXPECT_STREQ(text.displayText, "third");
    // The overlay that failed to load is not held, although the count above includes it.
    EXPECT_EQ(VARKEL_GetTextOverlayInfo(handle, 2, &text), VARKEL_FAILED_FIND_INDEX);
    EXPECT_EQ(VARKEL_GetTextOverlayInfo(handle, 1, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(VideoInput, DisplayTextsReachTheCallerWholeUpToTheField)
{
    const std::string text25(25, 'x');
    const std::string text70(70, 'y');
    ServeOverlays({text25, text70});
    ST_VARKEL_TEXT_INFO text{};
    ASSERT_EQ(VARKEL_GetTextOverlayInfo(handle, 1, &text), VARKEL_SUCCESS);
    EXPECT_EQ(std::string(text.displayText), text25);
    ASSERT_EQ(VARKEL_GetTextOverlayInfo(handle, 2, &text), VARKEL_SUCCESS);
    // The cut leaves 63 characters, and the text must still end with a zero, because it is read
    // back here as a C string.
    EXPECT_EQ(std::string(text.displayText), text70.substr(0, 63));
}

TEST_F(VideoInput, AnOverlayIsChangedButNeverCreated)
{
    ServeOverlays({"a", "b"});
    ASSERT_EQ(VARKEL_GetTextOverlayCount(handle), 2);
    ST_VARKEL_TEXT_INFO text{};
    ASSERT_EQ(VARKEL_GetTextOverlayInfo(handle, 2, &text), VARKEL_SUCCESS);
    Set(text.displayText, "changed");
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetTextOverlayInfo(handle, text), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    // Overlay 2 was read from position 1 but is written under its own id.
    EXPECT_EQ(put.target, ch10 + "/overlays/text/2");
    Xml body(put.body);
    EXPECT_EQ(body.Text("displayText"), "changed");

    Set(text.id, "9");
    cam.ClearRequests();
    // Adding follows the same rule as changing: the kit must already hold the overlay with this
    // id.
    EXPECT_EQ(VARKEL_AddTextOverlayInfo(handle, text), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(VARKEL_SetTextOverlayInfo(handle, text), VARKEL_NOT_SUPPORTED);
    EXPECT_TRUE(Requests("PUT").empty()) << "an unlisted overlay is not created";

    cam.ClearRequests();
    EXPECT_EQ(VARKEL_DeleteTextOverlayInfo(handle, 9), VARKEL_NOT_SUPPORTED);
    // A delete of an id that is not held is refused without asking the camera.
    EXPECT_EQ(RequestCount(), 0u);
    ASSERT_EQ(VARKEL_DeleteTextOverlayInfo(handle, 1), VARKEL_SUCCESS);
    EXPECT_EQ(Only("DELETE").target, ch10 + "/overlays/text/1");
    // A successful delete also removes the held overlay.
    EXPECT_EQ(VARKEL_GetTextOverlayInfo(handle, 1, &text), VARKEL_FAILED_FIND_INDEX);
}

TEST_F(VideoInput, FeatureWriteLeavesTheFocusAloneAndSendsSixteenBits)
{
    ST_VARKEL_FEATURE_INFO feature{};
    ASSERT_EQ(VARKEL_GetFeatureInfo(handle, &feature), VARKEL_SUCCESS);
    // 0x10032 is 65536 + 50. Only the low sixteen bits, 0x0032, are sent, which gives 50.
    feature.brightnessLevel = 0x10032;  // travels as 50
    feature.reserved1 = 0xDEADBEEF;
    feature.reserved2 = 0xDEADBEEF;
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetFeatureInfo(handle, feature), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, ch10);
    Xml body(put.body);
    ASSERT_TRUE(body.Ok()) << put.body;
    EXPECT_EQ(body.Text("brightnessLevel"), "50");
    EXPECT_EQ(body.Text("LensList/Lens/irisMode"), "auto");
    EXPECT_EQ(body.Text("LensList/Lens/focusMode"), std::nullopt) << "the camera keeps its focus mode";
    // 3735928559 is 0xDEADBEEF in decimal, the form in which a reserved field would appear if it
    // were sent.
    EXPECT_EQ(put.body.find("3735928559"), std::string::npos) << "reserved fields are not sent";
}

// The PUT replaces the camera's mask with its whole region list, so even a write that changes only
// the switch must carry all the regions.
TEST_F(VideoInput, MaskWriteCarriesTheHeldRegions)
{
    ASSERT_EQ(VARKEL_GetPrivacyMaskRegionCount(handle), 2);
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetPrivacyMaskInfo(handle, 0), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.target, ch10 + "/privacyMask");
    Xml body(put.body);
    ASSERT_TRUE(body.Ok()) << put.body;
    EXPECT_EQ(body.Text("enabled"), "false");
    const auto regions = body.Children("PrivacyMaskRegionList", "PrivacyMaskRegion");
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(body.Text("id", regions[0]), "1");
    EXPECT_EQ(body.Text("id", regions[1]), "2");
}

TEST_F(VideoInput, MaskWriteOfAnUnreportedSwitchLeavesItOut)
{
    struct Case {
        int32_t enabled;
        // No value means that the element must be missing from the body, not that it is empty.
        std::optional<std::string> sent;
    };
    // Zero is false and other numbers are true, except 65535, the mark for a value not reported.
    // -1 has the same low sixteen bits and is treated alike.
    const Case cases[] = {{1, "true"}, {7, "true"}, {0, "false"}, {65535, std::nullopt}, {-1, std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.enabled);
        cam.ClearRequests();
        ASSERT_EQ(VARKEL_SetPrivacyMaskInfo(handle, c.enabled), VARKEL_SUCCESS);
        const RecordedRequest put = Only("PUT");
        Xml body(put.body);
        ASSERT_TRUE(body.Ok()) << put.body;
        EXPECT_EQ(body.Text("enabled"), c.sent);
        EXPECT_EQ(body.Children("PrivacyMaskRegionList", "PrivacyMaskRegion").size(), 2u);
    }
}

TEST_F(VideoInput, MaskWriteSendsNothingFromAPartialRegionList)
{
    cam.Route("GET", ch10 + "/privacyMask/regions/2", Reply{404});
    // The region count gives the regions that were read, unlike the overlay count, which gives the
    // number the list states.
    EXPECT_EQ(VARKEL_GetPrivacyMaskRegionCount(handle), 1);
    cam.ClearRequests();
    // The kit knows that its region list is incomplete and refuses the write instead of sending
    // the one region it has.
    EXPECT_EQ(VARKEL_SetPrivacyMaskInfo(handle, 1), VARKEL_FAILED_PARSING_RESPONSE);
    EXPECT_TRUE(Requests("PUT").empty()) << "the camera's region 2 would be lost";
}

TEST_F(VideoInput, MaskWriteAnsweredWithoutAResponseStatusFails)
{
    cam.SetPutStatus(-1);
    EXPECT_EQ(VARKEL_SetPrivacyMaskInfo(handle, 1), VARKEL_FAILED_PARSING_RESPONSE);
    // The request did go out, once, so this failure does not tell whether the camera applied the
    // change.
    EXPECT_EQ(Requests("PUT").size(), 1u);
}

TEST_F(VideoInput, ANewRegionIsHeldWhenTheCameraTakesIt)
{
    for (const int statusCode : {0, 1}) {
        SCOPED_TRACE(statusCode);
        cam.SetPutStatus(statusCode);
        // Each round must start with the two original regions, which is why region 7 is deleted at
        // the end.
        ASSERT_EQ(VARKEL_GetPrivacyMaskRegionCount(handle), 2);
        ST_VARKEL_PRIVACY_MASK_REGION_INFO region{};
        Set(region.id, "7");
        region.enabled = 1;
        region.coordinateCount = 1;
        // Entry 15 lies far beyond the count of 1, and the comparison below still expects it back.
        region.coordinates[15] = {77, 88};  // copied whole whatever the count
        cam.ClearRequests();
        ASSERT_EQ(VARKEL_AddPrivacyMaskRegionInfo(handle, region), VARKEL_SUCCESS);
        EXPECT_EQ(Only("PUT").target, ch10 + "/privacyMask/regions/7");
        cam.ClearRequests();
        ST_VARKEL_PRIVACY_MASK_REGION_INFO read{};
        ASSERT_EQ(VARKEL_GetPrivacyMaskRegionInfo(handle, 7, &read), VARKEL_SUCCESS);
        // Compares every byte, so the held region must be an exact copy of the record passed in.
        EXPECT_EQ(std::memcmp(&read, &region, sizeof(region)), 0);
        EXPECT_EQ(RequestCount(), 0u);
        ASSERT_EQ(VARKEL_DeletePrivacyMaskRegionInfo(handle, 7), VARKEL_SUCCESS);
    }
}

TEST(VideoInputExports, FrameCases)
{
    ST_VARKEL_TEXT_INFO text{};
    ST_VARKEL_PRIVACY_MASK_REGION_INFO region{};
    EXPECT_EQ(VARKEL_GetTextOverlayCount(nullptr), 0);
    EXPECT_EQ(VARKEL_GetPrivacyMaskRegionCount(nullptr), 0);
    EXPECT_EQ(VARKEL_GetMotionRegionCount(nullptr), 0);
    // Handle and output are both null here, and the handle's code is the one returned, so the
    // handle is checked first.
    EXPECT_EQ(VARKEL_GetTextOverlayInfo(nullptr, 1, nullptr), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_AddTextOverlayInfo(nullptr, text), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_DeleteTextOverlayInfo(nullptr, 1), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_AddPrivacyMaskRegionInfo(nullptr, region), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_GetPrivacyMaskInfo(nullptr, nullptr), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_SetMotionInfo(nullptr, ST_VARKEL_MOTION_INFO{}), VARKEL_INVALID_CAMERA_HANDLE);
}

// Nothing has been loaded at this point, so a getter that fetched its data before checking the
// output would show up in the request count.
TEST_F(VideoInput, NullOutputsAreRefusedBeforeAnyRequest)
{
    EXPECT_EQ(VARKEL_GetFeatureInfo(handle, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_GetPrivacyMaskInfo(handle, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_GetPrivacyMaskRegionInfo(handle, 1, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_GetMotionInfo(handle, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_GetMotionRegionInfo(handle, 1, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(VideoInput, CameraStatusesOneAndSevenCountAsSuccess)
{
    for (const int statusCode : {1, 7}) {
        cam.SetPutStatus(statusCode);
        EXPECT_EQ(VARKEL_SetPrivacyMaskInfo(handle, 1), VARKEL_SUCCESS) << statusCode;
    }
    // A status that reports an error gives a different code from an answer without any status,
    // which counts as a parsing failure.
    cam.SetPutStatus(4);
    EXPECT_EQ(VARKEL_SetPrivacyMaskInfo(handle, 1), VARKEL_FAILED_UPDATE_CAMERA);
}

} // namespace
