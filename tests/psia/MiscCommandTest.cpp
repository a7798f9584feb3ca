// The misc commands under "/PSIA/Custom/MiscCommand/" and the talk mode,
// against the simulated camera's store.
#include "PsiaTestSupport.h"

#include <cstring>
#include <functional>

using namespace psiatest;

namespace {

// The trailing slash lets a bare resource name be appended, so "denoise" becomes
// "/PSIA/Custom/MiscCommand/denoise"; stored documents, routes and expected request paths are all
// built this way.
constexpr const char* kMiscPath = "/PSIA/Custom/MiscCommand/";

// A write, the element and word it must put into the document, and the read
// of the same resource that must give the value back.
struct MiscWriteCase {
    const char* resource;
    // Takes the library handle and returns the library's own result, so the test can tell a
    // refused call from a wrong document.
    std::function<VARKEL_RESULT(void*)> write;
    const char* element;
    const char* word;
    // Widens whatever type the getter fills to int64_t, so that one comparison serves every row.
    // The lambdas seed their variable with a value the row doesn't expect, such as -1 or 9, so a
    // getter that writes nothing fails the row.
    std::function<VARKEL_RESULT(void*, int64_t*)> read;
    int64_t value;
};

// One row per command: a new command is covered by adding a row, with no change to the test that
// loops over them.
std::vector<MiscWriteCase> WriteCases()
{
    return {
        {"aspectRatioControl", [](void* h) { return VARKEL_SetCustomAspectRatio(h, 1); }, "method", "squeezing",
         [](void* h, int64_t* v) { int32_t x = -1; auto r = VARKEL_GetCustomAspectRatio(h, &x); *v = x; return r; }, 1},
        {"linkSpeedControl", [](void* h) { return VARKEL_SetCustomLinkSpeed(h, 2); }, "speedDuplex", "100Mhalf",
         [](void* h, int64_t* v) { int32_t x = -1; auto r = VARKEL_GetCustomLinkSpeed(h, &x); *v = x; return r; }, 2},
        {"suppressColorNightMode", [](void* h) { return VARKEL_SetCustomSuppressColorNightMode(h, 1); }, "enabled",
         "true",
         [](void* h, int64_t* v) { uint8_t x = 9; auto r = VARKEL_GetCustomSuppressColorNightMode(h, &x); *v = x; return r; },
         1},
        {"autoClip",
         [](void* h) { return VARKEL_SetCustomAutoClip(h, ST_VARKEL_CUSTOM_AUTO_CLIP_INFO{1, 48}); },
         "nightClipValue", "48",
         [](void* h, int64_t* v) {
             // Two fields are folded into one number, enabled * 1000 + nightClipValue, so the
             // written {1, 48} must come back as 1048. A getter that leaves the record untouched
             // gives -1001.
             ST_VARKEL_CUSTOM_AUTO_CLIP_INFO x{-1, -1};
             auto r = VARKEL_GetCustomAutoClip(h, &x);
             *v = x.enabled * 1000 + x.nightClipValue;
             return r;
         },
         1048},
        {"deimpulse", [](void* h) { return VARKEL_SetCustomDeimpulse(h, 0); }, "enabled", "false",
         [](void* h, int64_t* v) { uint8_t x = 9; auto r = VARKEL_GetCustomDeimpulse(h, &x); *v = x; return r; }, 0},
        {"denoise", [](void* h) { return VARKEL_SetCustomDenoise(h, ST_VARKEL_CUSTOM_DENOISE_INFO{0, 3, 0}); }, "type",
         "high",
         [](void* h, int64_t* v) {
             // Starts at type 0, so the expected 3 can only come from the word "high" in the
             // reply.
             ST_VARKEL_CUSTOM_DENOISE_INFO x{};
             auto r = VARKEL_GetCustomDenoise(h, &x);
             *v = x.type;
             return r;
         },
         3},
        {"captureJpgQuality", [](void* h) { return VARKEL_SetCustomJPGQuality(h, 85); }, "value", "85",
         [](void* h, int64_t* v) { int32_t x = -1; auto r = VARKEL_GetCustomJPGQuality(h, &x); *v = x; return r; }, 85},
    };
}

class MiscCommands : public CameraFixture {};

TEST_F(MiscCommands, EachWritesItsWordToItsResourceAndReadsItBack)
{
    for (const MiscWriteCase& c : WriteCases()) {
        SCOPED_TRACE(c.resource);
        // Emptied before the write and again before the read, so the PUT and the GET examined each
        // belong to this row and not to an earlier step.
        cam.ClearRequests();
        ASSERT_EQ(c.write(handle), VARKEL_SUCCESS);
        const RecordedRequest put = Only("PUT");
        EXPECT_EQ(put.Path(), std::string(kMiscPath) + c.resource);
        const Xml doc(put.body);
        ASSERT_TRUE(doc.Ok()) << put.body;
        // Compared as an optional, so a missing element fails here as a mismatch instead of
        // passing for empty text.
        EXPECT_EQ(doc.Text(c.element), std::optional<std::string>(c.word));

        cam.ClearRequests();
        int64_t value = -1;
        ASSERT_EQ(c.read(handle, &value), VARKEL_SUCCESS);
        EXPECT_EQ(value, c.value);
        // The GET must show up in the log: these values are asked of the camera again, not
        // answered from what was just written.
        EXPECT_EQ(Only("GET").Path(), std::string(kMiscPath) + c.resource);
    }
}

TEST_F(MiscCommands, RepliesAsCamerasSendThem)
{
    // Only the exact word "true" switches on.
    cam.Store(std::string(kMiscPath) + "suppressColorNightMode",
              Doc("suppressColorNightMode", "<enabled>TRUE</enabled>\n"));
    // Seeded with 7 so that the 0 below proves the getter stored "off" and did not merely leave
    // the variable alone.
    uint8_t enabled = 7;
    ASSERT_EQ(VARKEL_GetCustomSuppressColorNightMode(handle, &enabled), VARKEL_SUCCESS);
    EXPECT_EQ(enabled, 0);

    // De-noise: a type without text or with an unknown word reads absent, so
    // that writing the record back leaves the filter alone; the record's
    // other bytes stay as the caller had them.
    struct DenoiseCase {
        const char* inner;
        uint16_t type;
    } const denoiseCases[] = {
        {"<type>middle</type>\n", 2},
        {"<type></type>\n", 0xFFFF},
        {"<type>ultra</type>\n", 0xFFFF},
    };
    for (const DenoiseCase& c : denoiseCases) {
        SCOPED_TRACE(c.inner);
        cam.Store(std::string(kMiscPath) + "denoise", Doc("denoise", c.inner));
        // Type starts at 1, which no case expects, so every case needs a real write to it; 7 and
        // 0x5A5A are markers that must survive the call.
        ST_VARKEL_CUSTOM_DENOISE_INFO denoise{7, 1, 0x5A5A};
        ASSERT_EQ(VARKEL_GetCustomDenoise(handle, &denoise), VARKEL_SUCCESS);
        // The unary plus promotes the field to int, so the assertion works on a copy and prints a
        // number even for a byte-sized field.
        EXPECT_EQ(+denoise.reserved1, 7);
        EXPECT_EQ(+denoise.type, c.type);
        EXPECT_EQ(+denoise.reserved2, 0x5A5A);
    }

    cam.ClearRequests();
    // The second half of the round trip: 0xFFFF, as read above for a missing or unknown word, must
    // produce a document without a type.
    ST_VARKEL_CUSTOM_DENOISE_INFO absent{0, 0xFFFF, 0};
    ASSERT_EQ(VARKEL_SetCustomDenoise(handle, absent), VARKEL_SUCCESS);
    const Xml doc(Only("PUT").body);
    ASSERT_TRUE(doc.Ok());
    EXPECT_EQ(doc.Text("type"), std::nullopt);

    // A reply that is no such document leaves the caller's value.
    cam.Store(std::string(kMiscPath) + "captureJpgQuality", "not xml");
    int32_t quality = 42;
    EXPECT_EQ(VARKEL_GetCustomJPGQuality(handle, &quality), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(quality, 42);
}

TEST_F(MiscCommands, TheCamerasStatusIsMapped)
{
    // A set status applies to the writes that follow, so each call must precede the write it is
    // meant for. Non-zero does not mean failure as such: 4 and -1 map to two different errors,
    // while 7 still counts as success.
    cam.SetPutStatus(4);
    EXPECT_EQ(VARKEL_SetCustomLinkSpeed(handle, 2), VARKEL_FAILED_UPDATE_CAMERA);
    cam.SetPutStatus(-1);
    EXPECT_EQ(VARKEL_SetCustomAspectRatio(handle, 0), VARKEL_FAILED_PARSING_RESPONSE);
    cam.SetPutStatus(7);
    EXPECT_EQ(VARKEL_SetCustomJPGQuality(handle, 90), VARKEL_SUCCESS);
}

class TalkMode : public CameraFixture {};

TEST_F(TalkMode, AbsentPortAndFormatReadAbsentAndAreLeftOut)
{
    cam.Store(std::string(kMiscPath) + "audioTalkMode", Doc("audioTalkMode", "<method>sipRtp</method>\n"));
    ST_VARKEL_TALK_INFO talk{};
    ASSERT_EQ(VARKEL_GetTalkInfo(handle, &talk), VARKEL_SUCCESS);
    EXPECT_EQ(+talk.method, 0);
    EXPECT_EQ(+talk.portNo, 0xFFFF);
    EXPECT_EQ(+talk.audioFormat, 0xFFFF);

    cam.ClearRequests();
    // Only the method changes; port and format keep the 0xFFFF just read, which is what makes the
    // write omit their elements.
    talk.method = 1;
    ASSERT_EQ(VARKEL_SetTalkInfo(handle, talk), VARKEL_SUCCESS);
    const Xml doc(Only("PUT").body);
    ASSERT_TRUE(doc.Ok());
    EXPECT_EQ(doc.Text("method"), std::optional<std::string>("tcpDirect"));
    EXPECT_EQ(doc.Text("portNo"), std::nullopt);
    EXPECT_EQ(doc.Text("audioFormat"), std::nullopt);
}

TEST_F(TalkMode, TheTalkTargetComesFromTheKeptMode)
{
    cam.Store(std::string(kMiscPath) + "audioTalkMode",
              Doc("audioTalkMode", "<method>tcpDirect</method>\n<portNo>6000</portNo>\n<audioFormat>g711u</audioFormat>\n"));
    // Works on the object behind the handle, since the talk target is asked of it directly and not
    // through a VARKEL_ function.
    CMiscCommandInfo& misc = Camera().MiscCommand();
    uint16_t method = 9, port = 0;
    ASSERT_TRUE(misc.GetTalkTarget(&method, &port));
    EXPECT_EQ(method, 1);
    EXPECT_EQ(port, 6000);

    // A written mode is used without asking the camera again; SIP calls 5060
    // whatever the port says.
    int32_t status = -1;
    // Port 6000 is given together with method 0 on purpose: the target must then be 5060, whereas
    // method 1 above used the 6000 it was given.
    ST_VARKEL_TALK_INFO sip{0, 6000, 0};
    ASSERT_TRUE(misc.SetTalkInfo(&sip, &status));
    EXPECT_EQ(status, 1);
    // Cleared after the write, so the count of zero covers the GetTalkTarget call alone.
    cam.ClearRequests();
    ASSERT_TRUE(misc.GetTalkTarget(&method, &port));
    EXPECT_EQ(method, 0);
    EXPECT_EQ(port, 5060);
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(TalkMode, AWriteOnAFreshHandleReadsFirstAndSendsNothingWithoutIt)
{
    // With the read answered by 404 there is no current mode to start from. The write must stop
    // after that single GET, and the later GetTalkTarget must fail too, because the refused {1,
    // 6000, 0} may not be kept as if it had been set.
    cam.Route("GET", std::string(kMiscPath) + "audioTalkMode", Reply::Text("gone\n", 404));
    EXPECT_EQ(VARKEL_SetTalkInfo(handle, ST_VARKEL_TALK_INFO{1, 6000, 0}), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(Requests("GET").size(), 1u);
    EXPECT_EQ(Requests("PUT").size(), 0u);
    uint16_t method = 0, port = 0;
    EXPECT_FALSE(Camera().MiscCommand().GetTalkTarget(&method, &port));
}

} // namespace
