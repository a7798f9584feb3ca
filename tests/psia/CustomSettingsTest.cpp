// The vendor image, storage, trigger and strobe settings under
// "/PSIA/Custom/", against the simulated camera's store.
#include "PsiaTestSupport.h"

#include <atomic>
#include <cstring>

using namespace psiatest;

namespace {

// Checks the custom settings calls in both directions: documents placed in the simulated camera
// must arrive as the right field values, and records written must leave as the right PUT. Small
// builders make the XML, the fixtures store it before each test, and the tests then look at the
// return code, the recorded requests and sometimes the handle's cached record. Trigger, misc and
// storage settings are kept on the handle, while the customized ISP settings are fetched again.
// Since earlier reads decide whether a later call needs the network, the order of calls within a
// test matters.
std::string Table(int id, int gain, int shutter)
{
    return Doc("TriggerGainShutterTable", "<id>" + std::to_string(id) + "</id>\n<increment>1</increment>\n<gain>" +
                                              std::to_string(gain) + "</gain>\n<shutter>" + std::to_string(shutter) +
                                              "</shutter>\n");
}

// Only the id and the duration vary. The fixed words are what the round trip test expects as
// numbers: on, low and triggerAndLiveMode each read back as 1.
std::string Strobe(const std::string& id, int duration)
{
    return Doc("StrobePort", "<id>" + id +
                                 "</id>\n<strobeOnOff>on</strobeOnOff>\n<strobePolarity>low</strobePolarity>\n"
                                 "<strobeMode>triggerAndLiveMode</strobeMode>\n<strobeDelayMin>0</strobeDelayMin>\n"
                                 "<strobeDelayMax>10000</strobeDelayMax>\n<strobeDelay>150</strobeDelay>\n"
                                 "<strobeDuration>" +
                                 std::to_string(duration) + "</strobeDuration>\n");
}

// The address has 15 characters, the longest a dotted IPv4 address can be, so it shows whether the
// field holds one with its terminator. The words hardware, sdStorageWithCyclic and jpg are each
// expected back as 1.
const std::string kTriggerDoc = Doc("Trigger", "<ipAddress>192.168.100.200</ipAddress>\n<portNo>9000</portNo>\n"
                                               "<triggerOnOff>on</triggerOnOff>\n<triggerDelay>20</triggerDelay>\n"
                                               "<triggerPolarity>low</triggerPolarity>\n"
                                               "<triggerSource>hardware</triggerSource>\n<triggerMode>0</triggerMode>\n"
                                               "<triggerParameter>1</triggerParameter>\n"
                                               "<triggerNoiseFilter>3</triggerNoiseFilter>\n"
                                               "<capturedFileSaving>sdStorageWithCyclic</capturedFileSaving>\n"
                                               "<periodicInterval>1000</periodicInterval>\n"
                                               "<triggerImageFormat>jpg</triggerImageFormat>\n"
                                               "<triggerGainShutterTableOnOff>off</triggerGainShutterTableOnOff>\n");

// The flags mix true and false, so a reader that gave one fixed value for all of them would fail:
// cyclicEnable and record become 1, audioEnable becomes 0.
const std::string kStorageControlDoc = Doc("StorageControl", "<cyclicEnable>true</cyclicEnable>\n<saveTime>300</saveTime>\n"
                                                             "<savePrefix>gate_</savePrefix>\n<record>true</record>\n"
                                                             "<audioEnable>false</audioEnable>\n");

class CustomTrigger : public CameraFixture {
protected:
    void SetUp() override
    {
        // The override hides the base SetUp, so it has to be called here, and first, before the
        // camera is given its document.
        CameraFixture::SetUp();
        cam.Store("/PSIA/Custom/Trigger", kTriggerDoc);
    }
};

TEST_F(CustomTrigger, TheSoftwareTriggerIsABodilessPutWithTheCallersWait)
{
    ASSERT_EQ(VARKEL_SetCustomTriggerSoftwareEvent(handle, 10), VARKEL_SUCCESS);
    const RecordedRequest put = Only("PUT");
    EXPECT_EQ(put.Path(), "/PSIA/Custom/Trigger/softwareTrigger");
    EXPECT_TRUE(put.body.empty());
    // The caller's wait is in seconds and the client's timeout in milliseconds: 10 becomes 10000.
    // Only the receive side follows the caller; the connect timeout stays at -1.
    EXPECT_EQ(Camera().client.ReceiveTimeoutMs(), 10000);
    EXPECT_EQ(Camera().client.ConnectTimeoutMs(), -1);

    // The same call now gets status 4 in the reply, which must surface as a failed update and not
    // as success merely because a reply came.
    cam.SetPutStatus(4);
    EXPECT_EQ(VARKEL_SetCustomTriggerSoftwareEvent(handle, 10), VARKEL_FAILED_UPDATE_CAMERA);
}

TEST_F(CustomTrigger, SettingsWrittenAreKeptAsSent)
{
    ST_VARKEL_CUSTOM_TRIGGER_INFO trigger{};
    // This read fills the handle's cache. Without it the write below would have to fetch the
    // settings first, and the check for zero GET requests would fail.
    ASSERT_EQ(VARKEL_GetCustomTriggerInfo(handle, &trigger), VARKEL_SUCCESS);
    EXPECT_STREQ(trigger.ipAddress, "192.168.100.200");   // 15 characters reach the caller whole
    EXPECT_EQ(+trigger.portNo, 9000);
    EXPECT_EQ(+trigger.triggerSource, 1);
    EXPECT_EQ(+trigger.capturedFileSaving, 1);
    EXPECT_EQ(+trigger.triggerImageFormat, 1);

    cam.ClearRequests();
    trigger.triggerDelay = 45;
    trigger.periodicInterval = 250;
    Set(trigger.ipAddress, "10.0.0.9");
    cam.SetPutStatus(1);
    ASSERT_EQ(VARKEL_SetCustomTriggerInfo(handle, trigger), VARKEL_SUCCESS);
    EXPECT_EQ(Requests("GET").size(), 0u);   // the read settings were kept
    const Xml doc(Only("PUT").body);
    EXPECT_EQ(doc.Text("ipAddress"), std::optional<std::string>("10.0.0.9"));
    EXPECT_EQ(doc.Text("triggerDelay"), std::optional<std::string>("45"));

    const ST_VARKEL_CUSTOM_TRIGGER_INFO* kept = Camera().CustomTrigger().CachedTriggerInfo();
    ASSERT_NE(kept, nullptr);
    // After an accepted write the cache holds the caller's record byte for byte, with the new
    // address, the delay of 45 and the interval of 250, and not the document read earlier.
    EXPECT_EQ(std::memcmp(kept, &trigger, sizeof trigger), 0);
}

TEST_F(CustomTrigger, AWriteOnAFreshHandleReadsFirstAndSendsNothingWithoutIt)
{
    // The route answers 404 although SetUp stored a trigger document, so the read that comes
    // before the write fails. Its result is returned to the caller and no PUT follows.
    cam.Route("GET", "/PSIA/Custom/Trigger", Reply::Text("gone\n", 404));
    ST_VARKEL_CUSTOM_TRIGGER_INFO trigger{};
    Set(trigger.ipAddress, "10.0.0.9");
    EXPECT_EQ(VARKEL_SetCustomTriggerInfo(handle, trigger), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(Requests("GET").size(), 1u);
    EXPECT_EQ(Requests("PUT").size(), 0u);
}

TEST_F(CustomTrigger, GainShutterTables)
{
    // The list names the tables by id only; gain and shutter are in the document of each table.
    // Table 2 therefore has to come back with 6 and 5000 from its own path, not from the list.
    cam.Store("/PSIA/Custom/Trigger/tables",
              Doc("TriggerGainShutterTableList", "<TriggerGainShutterTable><id>1</id></TriggerGainShutterTable>\n"
                                                 "<TriggerGainShutterTable><id>2</id></TriggerGainShutterTable>\n"));
    cam.Store("/PSIA/Custom/Trigger/tables/1", Table(1, 0, 10000));
    cam.Store("/PSIA/Custom/Trigger/tables/2", Table(2, 6, 5000));
    ASSERT_EQ(VARKEL_GetCustomTriggerParamCount(handle), 2);
    ST_VARKEL_TRIGGER_PARAM_INFO table{};
    ASSERT_EQ(VARKEL_GetCustomTriggerParamInfo(handle, 2, &table), VARKEL_SUCCESS);
    EXPECT_STREQ(table.id, "2");
    EXPECT_EQ(+table.gain, 6);
    EXPECT_EQ(+table.shutter, 5000);
    EXPECT_EQ(+table.increment, 1);

    // Table 3, written while 1 and 2 are cached, is then read without a request.
    cam.SetPutStatus(0);
    // Drops the requests made while loading, so that the PUT checked below can only come from
    // adding table 3.
    cam.ClearRequests();
    ST_VARKEL_TRIGGER_PARAM_INFO third{};
    Set(third.id, "3");
    third.gain = 12;
    third.shutter = 2000;
    third.increment = 2;
    ASSERT_EQ(VARKEL_AddCustomTriggerParamInfo(handle, third), VARKEL_SUCCESS);
    EXPECT_EQ(Only("PUT").Path(), "/PSIA/Custom/Trigger/tables/3");
    // From here the count must stay at zero across two calls: reading table 3, which the add put
    // in the cache, and deleting table 5, which is refused because the cache does not know it.
    cam.ClearRequests();
    ST_VARKEL_TRIGGER_PARAM_INFO read{};
    ASSERT_EQ(VARKEL_GetCustomTriggerParamInfo(handle, 3, &read), VARKEL_SUCCESS);
    EXPECT_EQ(std::memcmp(&read, &third, sizeof read), 0);
    EXPECT_EQ(RequestCount(), 0u);

    // A table that is not cached is not asked for.
    EXPECT_EQ(VARKEL_DeleteCustomTriggerParamInfo(handle, 5), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(RequestCount(), 0u);
    ASSERT_EQ(VARKEL_DeleteCustomTriggerParamInfo(handle, 1), VARKEL_SUCCESS);
    EXPECT_EQ(Only("DELETE").Path(), "/PSIA/Custom/Trigger/tables/1");
    // A successful delete also takes the table out of the cache; otherwise id 1 would still be
    // answered with the old record.
    EXPECT_EQ(VARKEL_GetCustomTriggerParamInfo(handle, 1, &read), VARKEL_NOT_SUPPORTED);
}

class Strobes : public CameraFixture {
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        // The list and the port are separate documents. The list gives the id, and the settings
        // with the duration of 500 are under the path that ends in that id.
        cam.Store("/PSIA/Custom/Strobe/ports", Doc("StrobePortList", "<StrobePort><id>1</id></StrobePort>\n"));
        cam.Store("/PSIA/Custom/Strobe/ports/1", Strobe("1", 500));
    }
};

TEST_F(Strobes, APortSurvivesARoundTripByteForByte)
{
    ASSERT_EQ(VARKEL_GetCustomStrobeCount(handle), 1);
    ST_VARKEL_STROBE_INFO port{};
    ASSERT_EQ(VARKEL_GetCustomStrobeInfo(handle, 1, &port), VARKEL_SUCCESS);
    EXPECT_EQ(+port.strobeOnOff, 1);
    EXPECT_EQ(+port.strobePolarity, 1);
    EXPECT_EQ(+port.strobeMode, 1);
    EXPECT_EQ(+port.strobeDelayMax, 10000);
    EXPECT_EQ(+port.strobeDuration, 500);

    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetCustomStrobeInfo(handle, port), VARKEL_SUCCESS);
    EXPECT_EQ(Only("PUT").Path(), "/PSIA/Custom/Strobe/ports/1");

    // What was sent reads back as the same 42 bytes from a fresh handle.
    void* other = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "pw");
    // A second handle has a cache of its own, so its record has to come from the camera and not
    // from what the first handle kept.
    ASSERT_NE(other, nullptr);
    ST_VARKEL_STROBE_INFO again{};
    // These are EXPECT and not ASSERT on purpose: a failed ASSERT returns from the test at once
    // and would skip destroying the second handle.
    EXPECT_EQ(VARKEL_GetCustomStrobeCount(other), 1);
    EXPECT_EQ(VARKEL_GetCustomStrobeInfo(other, 1, &again), VARKEL_SUCCESS);
    VARKEL_DestroyCameraHandle(other);
    EXPECT_EQ(std::memcmp(&again, &port, sizeof port), 0);
}

TEST_F(Strobes, AnIdThatDoesNotFitIsRefusedNotCut)
{
    ASSERT_EQ(VARKEL_GetCustomStrobeCount(handle), 1);
    cam.ClearRequests();
    ST_VARKEL_STROBE_INFO port{};
    // Filling the whole array leaves no terminator, so the id must be measured within the field's
    // size. Reading it as a plain C string would run on into the fields behind it.
    std::memset(port.id, '7', sizeof port.id);   // 20 characters, no room for the end
    port.strobeDuration = 100;
    EXPECT_EQ(VARKEL_SetCustomStrobeInfo(handle, port), VARKEL_FAILED_UPDATE_CAMERA);
    EXPECT_EQ(RequestCount(), 0u);
}

// Adds no documents of its own; each test stores just what it needs, which lets the first one
// begin with a camera that has no ispMisc.
class ImageAndStorage : public CameraFixture {};

TEST_F(ImageAndStorage, KeptDocumentsAreReadBeforeAWriteThatFindsNone)
{
    // No ispMisc on the camera: the write reads, fails and sends nothing.
    ST_VARKEL_CUSTOM_MISC_INFO misc{};
    misc.autoGainMax = 30;
    EXPECT_EQ(VARKEL_SetCustomMisc(handle, misc), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(Only("GET").Path(), "/PSIA/Custom/ispMisc");
    EXPECT_EQ(Requests("PUT").size(), 0u);

    // Once it can be read, the write reads it first and then sends.
    cam.Store("/PSIA/Custom/ispMisc", Document("../../dorvel/corpus/ispMisc/auto-iris.xml"));
    cam.ClearRequests();
    // The failed read before was not remembered as an answer: this write asks again, finds the
    // document and only then sends its PUT.
    ASSERT_EQ(VARKEL_SetCustomMisc(handle, misc), VARKEL_SUCCESS);
    EXPECT_EQ(Requests("GET").size(), 1u);
    const Xml doc(Only("PUT").body);
    EXPECT_EQ(doc.Text("autoGainMax"), std::optional<std::string>("30"));

    ST_VARKEL_CUSTOM_MISC_INFO first{}, second{};
    ASSERT_EQ(VARKEL_GetCustomMisc(handle, &first), VARKEL_SUCCESS);
    ASSERT_EQ(VARKEL_GetCustomMisc(handle, &second), VARKEL_SUCCESS);
    // Two reads into separately zeroed records must agree in every byte, so neither may leave a
    // field unset in one and filled in the other. Both carry the 30 that was written.
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(+first.autoGainMax, 30);
}

TEST_F(ImageAndStorage, StorageControlIsKeptOnlyWhenTheCameraTookIt)
{
    cam.Store("/PSIA/Custom/Storage/control", kStorageControlDoc);
    ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO control{};
    ASSERT_EQ(VARKEL_GetCustomStorageCtrl(handle, &control), VARKEL_SUCCESS);
    EXPECT_STREQ(control.savePrefix, "gate_");
    EXPECT_EQ(+control.cyclicEnable, 1);
    EXPECT_EQ(+control.record, 1);
    EXPECT_EQ(+control.audioEnable, 0);
    EXPECT_EQ(+control.saveTime, 300);
    // Copied before the edit below, so that the cache can be compared with the settings as read,
    // with a saveTime of 300.
    const ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO original = control;

    const ST_VARKEL_CUSTOM_STORAGE_CTRL_INFO* kept = nullptr;
    control.saveTime = 600;
    cam.SetPutStatus(4);
    EXPECT_EQ(VARKEL_SetCustomStorageCtrl(handle, control), VARKEL_FAILED_UPDATE_CAMERA);
    kept = Camera().Custom().CachedStorageCtrl();
    ASSERT_NE(kept, nullptr);
    // Status 4 means the camera refused the write, so the cache must still say 300. Had the handle
    // stored 600 before looking at the reply, later reads would report a setting the camera does
    // not have.
    EXPECT_EQ(std::memcmp(kept, &original, sizeof original), 0);

    cam.SetPutStatus(1);
    EXPECT_EQ(VARKEL_SetCustomStorageCtrl(handle, control), VARKEL_SUCCESS);
    // The pointer is fetched again instead of reused, since the write may have replaced the cached
    // record. With status 1 it must now show 600.
    kept = Camera().Custom().CachedStorageCtrl();
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(std::memcmp(kept, &control, sizeof control), 0);
}

TEST_F(ImageAndStorage, VolumeAndProductType)
{
    cam.Store("/PSIA/Custom/Storage/volume", Document("../../dorvel/corpus/CustomStorageVolume/sd-ok.xml"));
    cam.Store("/PSIA/Custom/productType", Document("../../dorvel/corpus/modelType/five-megapixel.xml"));
    ST_VARKEL_CUSTOM_STORAGE_VOLUME_INFO volume{};
    ASSERT_EQ(VARKEL_GetCustomStorageVolume(handle, &volume), VARKEL_SUCCESS);
    EXPECT_EQ(+volume.status, 0);
    // 29.72 has no exact binary form, so the compare allows the few units of rounding that
    // EXPECT_FLOAT_EQ accepts.
    EXPECT_FLOAT_EQ(+volume.capacity, 29.72f);
    EXPECT_FLOAT_EQ(+volume.usePercentage, 41.5f);

    ST_VARKEL_PRODUCT_TYPE_INFO product{};
    ASSERT_EQ(VARKEL_GetCustomProductType(handle, &product), VARKEL_SUCCESS);
    EXPECT_STREQ(product.type, "VK-5120-D");
    EXPECT_EQ(+product.resolutionWidth, 2592);
    EXPECT_EQ(+product.resolutionHeight, 1944);
    cam.ClearRequests();
    // A null record is allowed at this inner level: the call still succeeds and sends its GET.
    // That GET also shows that the product type read just before was not answered from a cache.
    EXPECT_TRUE(Camera().Custom().GetCustomProductType(nullptr));
    EXPECT_EQ(Only("GET").Path(), "/PSIA/Custom/productType");
}

TEST_F(ImageAndStorage, UncachedSettingsAreAskedForEveryTime)
{
    cam.Store("/PSIA/Custom/customizedIsp", Doc("customizedIsp", "<enabled>true</enabled>\n<type>outdoor</type>\n"));
    ST_VARKEL_CUSTOM_ISP_INFO isp{};
    ASSERT_EQ(VARKEL_GetCustomISP(handle, &isp), VARKEL_SUCCESS);
    EXPECT_EQ(+isp.enabled, 1);
    EXPECT_EQ(+isp.type, 2);

    // Status 0 keeps nothing: the next read asks again and sees the camera's value.
    cam.SetPutStatus("/PSIA/Custom/customizedIsp", 0);
    cam.Route("PUT", "/PSIA/Custom/customizedIsp",
              Reply::Xml(Doc("ResponseStatus", "<requestURL>/PSIA/Custom/customizedIsp</requestURL>\n"
                                               "<statusCode>0</statusCode>\n<statusString>OK</statusString>\n")));
    cam.ClearRequests();
    // The second value is the type, and 3 has to go out as the word indoorLowLux, just as outdoor
    // came in as 2.
    ASSERT_EQ(VARKEL_SetCustomISP(handle, ST_VARKEL_CUSTOM_ISP_INFO{0, 3, 0}), VARKEL_SUCCESS);
    EXPECT_EQ(Xml(Only("PUT").body).Text("type"), std::optional<std::string>("indoorLowLux"));
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_GetCustomISP(handle, &isp), VARKEL_SUCCESS);
    EXPECT_EQ(Only("GET").Path(), "/PSIA/Custom/customizedIsp");
    // The routed reply accepts the PUT without changing the stored document, so the camera still
    // says outdoor. A handle that had kept the written record would give 3 here instead of 2.
    EXPECT_EQ(+isp.type, 2);

    cam.Store("/PSIA/Custom/autoExposureArea", Document("../../dorvel/corpus/autoExposureArea/center.xml"));
    ST_VARKEL_CUSTOM_AE_AREA_INFO area{};
    ASSERT_EQ(VARKEL_GetCustomAutoExposureArea(handle, &area), VARKEL_SUCCESS);
    EXPECT_EQ(+area.startX, 480);
    EXPECT_EQ(+area.height, 540);
    // Only the width is changed, and the rest of the area goes back as it was read. A caller who
    // fills a fresh record instead would send zeros for the other fields.
    area.width = 640;
    cam.ClearRequests();
    ASSERT_EQ(VARKEL_SetCustomAutoExposureArea(handle, area), VARKEL_SUCCESS);
    EXPECT_EQ(Xml(Only("PUT").body).Text("width"), std::optional<std::string>("640"));
}

class BrightLevel : public CameraFixture {};

TEST_F(BrightLevel, TheWindowGoesOutAndTheLevelComesBack)
{
    cam.Route("PUT", "/PSIA/Custom/brightLevel", Reply::Xml("<brightLevel>128</brightLevel>\n"));
    int32_t level = -1;
    // The arguments are both starts and then both sizes, while the document pairs them by axis: 0,
    // 10, 640, 480 goes out as 0, 640, 10, 480. A start of 10 that differs from 0 makes a mix-up
    // visible.
    ASSERT_EQ(VARKEL_GetCustomBright(handle, 0, 10, 640, 480, &level, 5), VARKEL_SUCCESS);
    EXPECT_EQ(level, 128);
    const Xml doc(Only("PUT").body);
    ASSERT_TRUE(doc.Ok());
    const TiXmlElement* first = doc.Find("horizontalStart");
    ASSERT_NE(first, nullptr);
    std::vector<std::string> order;
    // Walks the siblings from horizontalStart on, so the check covers the order of the elements as
    // well as their values. An element without text is recorded as empty, because GetText returns
    // null for it.
    for (const TiXmlElement* e = first; e != nullptr; e = e->NextSiblingElement())
        order.push_back(e->ValueStr() + "=" + (e->GetText() ? e->GetText() : ""));
    const std::vector<std::string> expected = {"horizontalStart=0", "horizontalWidth=640", "verticalStart=10",
                                               "verticalWidth=480"};
    // Guards the next step, which takes begin() + 4 and would run past the end of a shorter list.
    // More elements after these four are accepted.
    ASSERT_GE(order.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4), expected);
    EXPECT_EQ(Camera().client.ReceiveTimeoutMs(), 5000);
    EXPECT_EQ(Camera().client.ConnectTimeoutMs(), -1);
}

TEST_F(BrightLevel, RepliesWithoutALevel)
{
    // A ResponseStatus (or anything else without the element) is no level.
    cam.Route("PUT", "/PSIA/Custom/brightLevel",
              Reply::Xml(Doc("ResponseStatus", "<statusCode>1</statusCode>\n")));
    // A value no reply here contains, so that any write to the level shows up. It is not reset
    // between the cases and must last through all of them.
    int32_t level = 77;
    EXPECT_EQ(VARKEL_GetCustomBright(handle, 0, 0, 640, 480, &level, 5), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(level, 77);

    // A closing tag before the opening one is not read backwards.
    cam.Route("PUT", "/PSIA/Custom/brightLevel", Reply::Xml("</brightLevel><brightLevel>12"));
    // Both tags are present but in the wrong order, and nothing closes the 12, so there is no
    // level to take.
    EXPECT_EQ(VARKEL_GetCustomBright(handle, 0, 0, 640, 480, &level, 5), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(level, 77);

    // A text that is no number leaves the level alone.
    cam.Route("PUT", "/PSIA/Custom/brightLevel", Reply::Xml("<brightLevel>dark</brightLevel>"));
    // Success says that the element was found, not that it held a number. The 77 left in place is
    // the only sign of that.
    EXPECT_EQ(VARKEL_GetCustomBright(handle, 0, 0, 640, 480, &level, 5), VARKEL_SUCCESS);
    EXPECT_EQ(level, 77);

    cam.ClearRequests();
    EXPECT_EQ(VARKEL_GetCustomBright(handle, 0, 0, 640, 480, nullptr, 5), VARKEL_NULL_ARGUMENT);
    // Both the handle and the level are null here, and the handle's error is the one returned, so
    // the handle is checked first. Neither bad call reaches the camera.
    EXPECT_EQ(VARKEL_GetCustomBright(nullptr, 0, 0, 640, 480, nullptr, 5), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(BrightLevel, AReplySlowerThanTheCallersWaitFails)
{
    Reply slow = Reply::Xml("<brightLevel>128</brightLevel>\n");
    // The reply takes 2500 ms and the caller waits 1 second, a gap wide enough that a slow machine
    // does not turn the failure into a success.
    slow.delayMs = 2500;
    cam.Route("PUT", "/PSIA/Custom/brightLevel", slow);
    // Atomic because the callback may run on a thread of the camera while the test reads the flag.
    std::atomic<bool> asked{false};
    cam.OnRequest([&](const RecordedRequest& r) {
        if (r.Path() == "/PSIA/Custom/brightLevel")
            asked = true;
    });
    int32_t level = -1;
    // Any failure will do, as the exact code is not fixed here; what counts is that the level
    // stays at -1.
    EXPECT_NE(VARKEL_GetCustomBright(handle, 0, 0, 640, 480, &level, 1), VARKEL_SUCCESS);
    EXPECT_EQ(level, -1);
    // The callback refers to the local flag, so the camera is stopped before the flag is read and
    // goes out of scope. The flag then proves that the request arrived and that the wait for the
    // reply failed, not the connection.
    cam.Stop();
    EXPECT_TRUE(asked);
}

} // namespace
