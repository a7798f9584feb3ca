// The list of picture sizes: the streaming page, its fallback to the
// sensor-dependent document, the choice of the largest and when the list is
// fetched again.
#include "CgiTestSupport.h"

#include <optional>

using namespace cgitest;

namespace {

// These strings serve both as routes and as the expected request targets, so they must match what
// the getter sends, query included.
constexpr const char* kStreamingPath = "/cgi-bin/httpapi/streaming.cgi?svc=resolutions&action=gets";
constexpr const char* kSensorPath = "/cgi-bin/admin/fetch_xml.lua?sensor_dependent.xml";

// The sensor_type value, IMX_2M, is also the name of the element that holds that sensor's sizes.
// The tests expect its three sizes in document order.
const char* const kSensorDocument =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n  <sensor_type>IMX_2M</sensor_type>\n"
    "  <sensor_dependent_info>\n    <IMX_2M>\n      <stream_resolution>\n"
    "        <support_resolution>1920x1080</support_resolution>\n"
    "        <support_resolution>1280x720</support_resolution>\n"
    "        <support_resolution>640x360</support_resolution>\n"
    "      </stream_resolution>\n    </IMX_2M>\n  </sensor_dependent_info>\n</root>\n";

struct Size {
    int32_t width;
    int32_t height;
    bool operator==(const Size&) const = default;
};

} // namespace

class Resolutions : public CgiFixture {
protected:
    // Reads the list through the public getter, position by position. It uses EXPECT because the
    // ASSERT macros need a function returning void.
    std::vector<Size> Entries(int32_t count)
    {
        std::vector<Size> out;
        for (int32_t i = 0; i < count; ++i) {
            ST_VARKEL_RESOLUTION_INFO r{-1, -1};
            EXPECT_EQ(VARKEL_GetStreamCapaResolutionInfo(handle, i, &r), VARKEL_SUCCESS);
            out.push_back({r.width, r.height});
        }
        return out;
    }
};

// Each case sets up which of the two pages answer, then checks the requests made, the entries and
// the largest size.
TEST_F(Resolutions, RepliesAndFallback)
{
    struct Case {
        const char* name;
        std::optional<Reply> streaming;   // none: the page is missing (404)
        bool sensorDocument;
        std::vector<Size> entries;
        Size largest;
        // Targets in the order they are expected; a second one means that the fallback was used.
        std::vector<std::string> requests;
    };
    const std::vector<std::string> one = {kStreamingPath};
    const std::vector<std::string> both = {kStreamingPath, kSensorPath};
    // Areas need 64 bits: 100000x50000 is 5000000000, and 65536x65536 would wrap to 0 in 32 bits,
    // leaving 40000x40000 as a wrong winner. A size such as axb still makes an entry, 0 by 0. An
    // empty body triggers the fallback, but a body without size lines does not.
    const Case cases[] = {
        {"lines with CR LF and an empty line", Reply::Text("ResCount=3\r\n0;1920x1080\r\n\r\n1;1280x720\r\n2;640x480\r\n"),
         false, {{1920, 1080}, {1280, 720}, {640, 480}}, {1920, 1080}, one},
        {"equal areas: the first wins", Reply::Text("0;1280x720\n1;720x1280\n"), false, {{1280, 720}, {720, 1280}},
         {1280, 720}, one},
        {"the index field is not used", Reply::Text("5;640x480\n2;320x240\n"), false, {{640, 480}, {320, 240}},
         {640, 480}, one},
        {"unusable lines; 0 x 0 never largest", Reply::Text("0;1280\n1;x720\n7\nResCount=5\n0;axb\n0;;;320xx240;9\n"),
         false, {{0, 0}, {320, 240}}, {320, 240}, one},
        {"areas beyond 32 bits", Reply::Text("0;40000x40000\n1;100000x50000\n2;65536x65536\n"), false,
         {{40000, 40000}, {100000, 50000}, {65536, 65536}}, {100000, 50000}, one},
        {"404 falls back to the sensor document", std::nullopt, true, {{1920, 1080}, {1280, 720}, {640, 360}},
         {1920, 1080}, both},
        {"200 without size lines: no second request", Reply::Text("ResCount=0\n"), true, {}, {0, 0}, one},
        {"empty 200 falls back", Reply::Text(""), true, {{1920, 1080}, {1280, 720}, {640, 360}}, {1920, 1080}, both},
        {"both fail", std::nullopt, false, {}, {0, 0}, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Routes from the previous case would otherwise keep answering and hide a missing page.
        cam.ClearRoutes();
        if (c.streaming)
            cam.Route("GET", kStreamingPath, *c.streaming);
        if (c.sensorDocument)
            cam.Route("GET", kSensorPath, Reply::Xml(kSensorDocument));
        cam.ClearRequests();

        // Asking for the count fetches afresh, so the list of the previous case cannot leak into
        // this one.
        const int32_t count = VARKEL_GetStreamCapaResolutionCount(handle);
        EXPECT_EQ(Targets(), c.requests);
        // Stops here on a mismatch, before Entries would ask for positions that do not exist.
        ASSERT_EQ(count, static_cast<int32_t>(c.entries.size()));
        cam.ClearRequests();
        // With an empty list the getters would go back to the camera, and the check for no
        // requests would not hold.
        if (count > 0) {
            EXPECT_EQ(Entries(count), c.entries);
            ST_VARKEL_RESOLUTION_INFO largest{-1, -1};
            EXPECT_EQ(VARKEL_GetStreamCapaMaxResolution(handle, &largest), VARKEL_SUCCESS);
            // The extra parentheses keep the comma inside the braces from splitting the macro's
            // arguments.
            EXPECT_EQ((Size{largest.width, largest.height}), c.largest);
            EXPECT_EQ(RequestCount(), 0u) << "served from the list";
        }
    }
}

TEST_F(Resolutions, InfoAndLargestFetchOnlyWhileEmpty)
{
    cam.Route("GET", kStreamingPath, Reply::Text("0;640x480\n1;1920x1080\n"));

    // No count yet: largest fetches the list itself, then info reuses it.
    ST_VARKEL_RESOLUTION_INFO r{};
    EXPECT_EQ(VARKEL_GetStreamCapaMaxResolution(handle, &r), VARKEL_SUCCESS);
    EXPECT_EQ(r.width, 1920);
    EXPECT_EQ(r.height, 1080);
    EXPECT_EQ(VARKEL_GetStreamCapaResolutionInfo(handle, 0, &r), VARKEL_SUCCESS);
    EXPECT_EQ(r.width, 640);
    // One request covers both calls, since the first one left a filled list behind.
    EXPECT_EQ(RequestCount(), 1u);

    // Positions outside the list fail with the last exchange's outcome.
    r = {7, 7};
    // Two entries make 0 and 1 the valid positions; -1 and 2 lie just outside. A filled list means
    // no new request, and r keeps its 7.
    EXPECT_EQ(VARKEL_GetStreamCapaResolutionInfo(handle, -1, &r), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(VARKEL_GetStreamCapaResolutionInfo(handle, 2, &r), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(r.width, 7);
    EXPECT_EQ(RequestCount(), 1u);

    // A count always fetches again.
    EXPECT_EQ(VARKEL_GetStreamCapaResolutionCount(handle), 2);
    EXPECT_EQ(RequestCount(), 2u);
}

// An empty result is not remembered as an answer: both calls send their own request. The reply is
// a 200 with text, so neither adds a fallback request.
TEST_F(Resolutions, EmptyListAsksEveryTime)
{
    cam.Route("GET", kStreamingPath, Reply::Text("ResCount=0\n"));
    ST_VARKEL_RESOLUTION_INFO r{3, 4};
    EXPECT_EQ(VARKEL_GetStreamCapaResolutionInfo(handle, 0, &r), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(VARKEL_GetStreamCapaMaxResolution(handle, &r), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(r.width, 3);
    EXPECT_EQ(RequestCount(), 2u);
}

TEST_F(Resolutions, ArgumentsAndNoAnswer)
{
    ST_VARKEL_RESOLUTION_INFO r{};
    // This function returns a number instead of a result code, so a bad handle shows as 0 sizes.
    EXPECT_EQ(VARKEL_GetStreamCapaResolutionCount(nullptr), 0);
    EXPECT_EQ(VARKEL_GetStreamCapaResolutionInfo(nullptr, 0, &r), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_GetStreamCapaMaxResolution(nullptr, &r), VARKEL_INVALID_CAMERA_HANDLE);
    EXPECT_EQ(VARKEL_GetStreamCapaResolutionInfo(handle, 0, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_GetStreamCapaMaxResolution(handle, nullptr), VARKEL_NULL_ARGUMENT);
    // Arguments are checked before anything is sent.
    EXPECT_EQ(RequestCount(), 0u);

    // The list is still empty, so the call has to reach the camera and reports the failed
    // connection.
    cam.Stop();
    EXPECT_EQ(VARKEL_GetStreamCapaMaxResolution(handle, &r), VARKEL_FAILED_CONNECT);
}
