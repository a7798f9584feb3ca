// Raw buffers (configuration export, still images) within the caller's
// capacity, configuration import, the null-argument rules of every export
// and the outcome of failed exchanges.
#include "CgiTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace cgitest;

namespace {

std::string Pattern(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>((i * 131 + 7) & 0xFF);
    return bytes;
}

constexpr unsigned char kGuard = 0xA5;
constexpr const char* kStillImage = "/cgi-bin/httpapi/storage.cgi?svc=stillImage&action=exec";
constexpr int kPaceMs = 16;

// The bytes in chunks of `chunk` every 16 ms (64 KiB: some 4 MB/s).
Reply Paced(const std::string& bytes, size_t chunk)
{
    Reply reply = Reply::Text(bytes);
    reply.dripBytesPerChunk = chunk;
    reply.dripIntervalMs = kPaceMs;
    return reply;
}

} // namespace

class RawReplies : public CgiFixture {};

TEST_F(RawReplies, BytesLandWithinTheCapacity)
{
    using Call = std::function<VARKEL_RESULT(int32_t*, void*)>;
    struct Kind { const char* name; const char* service; Call call; const char* query; };
    const Kind kinds[] = {
        {"export", "cfgData", [&](int32_t* s, void* b) { return VARKEL_ExportConfig(handle, s, b); },
         "svc=cfgData&action=export&system=true&avdata=true&network=false&storage=true&event=true"},
        {"still", "stillImage", [&](int32_t* s, void* b) { return VARKEL_GetSnapShotImage(handle, s, b); },
         "svc=stillImage&action=exec"},
        {"channel still", "stillImage", [&](int32_t* s, void* b) { return VARKEL_GetChannelSnapShotImage(handle, s, b, 2); },
         "svc=stillImage&action=exec&channels=ch2"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        const std::string body = Pattern(100000);
        Cgi().SetRaw("storage", k.service, body);

        // N bytes in: size N and the same bytes, nothing written past them.
        std::vector<unsigned char> buffer(200000, kGuard);
        int32_t size = 200000;
        EXPECT_EQ(k.call(&size, buffer.data()), VARKEL_SUCCESS);
        EXPECT_EQ(size, 100000);
        EXPECT_EQ(std::memcmp(body.data(), buffer.data(), body.size()), 0);
        EXPECT_EQ(buffer[100000], kGuard);
        EXPECT_EQ(LastQuery(), k.query);

        // Exactly the capacity fits; one byte less does not.
        size = 100000;
        EXPECT_EQ(k.call(&size, buffer.data()), VARKEL_SUCCESS);
        EXPECT_EQ(size, 100000);
        auto tight = std::make_unique<unsigned char[]>(99999 + 16);
        std::fill_n(tight.get(), 99999 + 16, kGuard);
        size = 99999;
        EXPECT_EQ(k.call(&size, tight.get()), VARKEL_BUFFER_TOO_SMALL);
        EXPECT_EQ(size, 99999);
        EXPECT_TRUE(std::all_of(tight.get() + 99999, tight.get() + 99999 + 16, [](unsigned char c) { return c == kGuard; }));

        // An empty reply is a success of size 0.
        Cgi().SetRaw("storage", k.service, "");
        size = 64;
        EXPECT_EQ(k.call(&size, buffer.data()), VARKEL_SUCCESS);
        EXPECT_EQ(size, 0);

        // No capacity: nothing sent.
        cam.ClearRequests();
        size = 0;
        EXPECT_EQ(k.call(&size, buffer.data()), VARKEL_NULL_ARGUMENT);
        size = -5;
        EXPECT_EQ(k.call(&size, buffer.data()), VARKEL_NULL_ARGUMENT);
        EXPECT_EQ(k.call(nullptr, buffer.data()), VARKEL_NULL_ARGUMENT);
        EXPECT_EQ(k.call(&size, nullptr), VARKEL_NULL_ARGUMENT);
        EXPECT_EQ(RequestCount(), 0u);

        // An error page never lands in the buffer; the size stays.
        SimCgiStore::Override gone;
        gone.status = 404;
        gone.body = "not here";
        Cgi().SetOverride("storage", k.service, gone);
        buffer.assign(buffer.size(), kGuard);
        size = 1000;
        EXPECT_EQ(k.call(&size, buffer.data()), VARKEL_NOT_SUPPORTED);
        EXPECT_EQ(size, 1000);
        EXPECT_EQ(buffer[0], kGuard);
        Cgi().ClearOverride("storage", k.service);
    }
}

TEST_F(RawReplies, LargeImageBeyondTheInMemoryCap)
{
    // A 24,000,000-byte buffer takes an 8 MiB image whole, and one of 20 MiB
    // (beyond the transport's 16 MiB in-memory cap) too, sent at some 3 MB/s
    // so that it takes longer than connect plus receive time-out (6 s).
    constexpr int32_t kCapacity = 24000000;
    std::vector<unsigned char> buffer(kCapacity + 64, kGuard);
    const std::string small = Pattern(size_t{8} << 20);
    Cgi().SetRaw("storage", "stillImage", small);
    int32_t size = kCapacity;
    EXPECT_EQ(VARKEL_GetSnapShotImage(handle, &size, buffer.data()), VARKEL_SUCCESS);
    EXPECT_EQ(size, static_cast<int32_t>(small.size()));
    EXPECT_EQ(std::memcmp(small.data(), buffer.data(), small.size()), 0);

    const std::string image = Pattern(size_t{20} << 20);
    cam.Route("GET", kStillImage, Paced(image, 48 * 1024));
    const auto start = std::chrono::steady_clock::now();
    size = kCapacity;
    EXPECT_EQ(VARKEL_GetSnapShotImage(handle, &size, buffer.data()), VARKEL_SUCCESS);
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::seconds(6));
    EXPECT_EQ(size, static_cast<int32_t>(image.size()));
    EXPECT_EQ(std::memcmp(image.data(), buffer.data(), image.size()), 0);
    cam.ClearRoutes();

    // Longer than the capacity: refused, guard bytes intact.
    Cgi().SetRaw("storage", "stillImage", Pattern(kCapacity + 10));
    size = kCapacity;
    EXPECT_EQ(VARKEL_GetSnapShotImage(handle, &size, buffer.data()), VARKEL_BUFFER_TOO_SMALL);
    EXPECT_EQ(size, kCapacity);
    EXPECT_TRUE(std::all_of(buffer.begin() + kCapacity, buffer.end(), [](unsigned char c) { return c == kGuard; }));
}

// A camera that falls silent for longer than the receive time-out (3 s) in
// the middle of an image ends the read as no answer; the size stays.
TEST_F(RawReplies, ASilenceLongerThanTheReceiveTimeOutIsNoAnswer)
{
    const std::string image = Pattern(size_t{4} << 20);
    Reply stalled = Paced(image, 64 * 1024);
    stalled.stallAfterBodyBytes = 1 << 20;
    stalled.stallMs = 4500;
    cam.Route("GET", kStillImage, stalled);
    std::vector<unsigned char> buffer(image.size(), kGuard);
    int32_t size = static_cast<int32_t>(buffer.size());
    EXPECT_EQ(VARKEL_GetSnapShotImage(handle, &size, buffer.data()), VARKEL_FAILED_CONNECT);
    EXPECT_EQ(size, static_cast<int32_t>(buffer.size()));
}

// A large configuration goes whole to a camera that reads it slowly, for
// longer than connect plus receive time-out (6 s): 6 MiB at some 0.8 MB/s.
// (The simulated camera's own copies of the body after reading it must stay
// well inside the 3 s it has to answer, also on a loaded 2-core machine
// under AddressSanitizer: hence a slow reader and not a larger body.) A
// camera that stops reading for longer than the receive time-out is no
// answer.
TEST_F(RawReplies, ALargeImportTakesAsLongAsTheCameraReads)
{
    Cgi().Set("storage", "cfgData", {});
    const std::string config = Pattern(size_t{6} << 20);
    SimCamera::BodyReading reading;
    reading.bytesPerChunk = 64 * 1024;
    reading.intervalMs = 80;
    cam.SetBodyReading(reading);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(VARKEL_ImportConfig(handle, static_cast<int32_t>(config.size()), config.data()), VARKEL_SUCCESS);
    EXPECT_GT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(6));
    const auto bodies = Cgi().PostBodies("storage", "cfgData");
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_TRUE(bodies[0] == config);

    // Enough that the socket buffers cannot hide the stall.
    reading.stallAfterBytes = 1 << 20;
    reading.stallMs = 5000;
    cam.SetBodyReading(reading);
    EXPECT_EQ(VARKEL_ImportConfig(handle, static_cast<int32_t>(config.size()), config.data()), VARKEL_FAILED_CONNECT);
    EXPECT_EQ(Cgi().PostBodies("storage", "cfgData").size(), 1u);
}

TEST_F(RawReplies, ImportSendsTheBytesAndNeedsOk)
{
    Cgi().Set("storage", "cfgData", {});
    static const char kConfig[] = "\0\x01config\r\nbinary\xFF";
    const std::string config(kConfig, sizeof kConfig - 1);
    EXPECT_EQ(VARKEL_ImportConfig(handle, static_cast<int32_t>(config.size()), config.data()), VARKEL_SUCCESS);
    const auto requests = cam.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/cgi-bin/httpapi/storage.cgi?svc=cfgData&action=import");
    EXPECT_EQ(requests[0].body, config);

    SimCgiStore::Override reply;
    reply.body = "import done";
    Cgi().SetOverride("storage", "cfgData", reply);
    EXPECT_EQ(VARKEL_ImportConfig(handle, 4, "abcd"), VARKEL_NOT_SUPPORTED);
    reply.body = "status:OK,reboot";
    Cgi().SetOverride("storage", "cfgData", reply);
    EXPECT_EQ(VARKEL_ImportConfig(handle, 4, "abcd"), VARKEL_SUCCESS);
    reply.body = "ok";
    Cgi().SetOverride("storage", "cfgData", reply);
    EXPECT_EQ(VARKEL_ImportConfig(handle, 4, "abcd"), VARKEL_NOT_SUPPORTED);

    cam.ClearRequests();
    EXPECT_EQ(VARKEL_ImportConfig(handle, 0, "abcd"), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_ImportConfig(handle, -1, "abcd"), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(VARKEL_ImportConfig(handle, 4, nullptr), VARKEL_NULL_ARGUMENT);
    EXPECT_EQ(RequestCount(), 0u);
}

class CgiArguments : public CgiFixture {};

TEST_F(CgiArguments, NullHandleAndNullOutputs)
{
    int32_t n = 0;
    uint8_t b = 0;
    char text[64];
    ST_VARKEL_DDNS_INFO ddns{};
    ST_VARKEL_THERMAL_CTRL_INFO info{};
    info.size = 55;
    ST_VARKEL_THERMAL_CTRL_VALUE_INFO value{};
    struct Case { const char* name; std::function<VARKEL_RESULT(void*)> call; bool nullOutput; };
    const Case cases[] = {
        {"SetSerialPortCommand", [&](void* h) { return VARKEL_SetSerialPortCommand(h, nullptr); }, true},
        {"GetRS485Info address", [&](void* h) { return VARKEL_GetRS485Info(h, nullptr, text); }, true},
        {"GetRS485Info protocol", [&](void* h) { return VARKEL_GetRS485Info(h, &n, nullptr); }, true},
        {"SetRS485Info", [&](void* h) { return VARKEL_SetRS485Info(h, 1, nullptr); }, true},
        {"GetSensorUpMaxList", [&](void* h) { return VARKEL_GetSensorUpMaxList(h, &n, nullptr); }, true},
        {"GetSensorUpInfo", [&](void* h) { return VARKEL_GetSensorUpInfo(h, &b, nullptr); }, true},
        {"GetStreamROI", [&](void* h) { return VARKEL_GetStreamROI(h, nullptr); }, true},
        {"GetVideoOutput", [&](void* h) { return VARKEL_GetVideoOutput(h, nullptr, &n); }, true},
        {"GetDDNS", [&](void* h) { return VARKEL_GetDDNS(h, nullptr); }, true},
        {"GetResolutionChange", [&](void* h) { return VARKEL_GetResolutionChange(h, nullptr); }, true},
        {"GetDefog", [&](void* h) { return VARKEL_GetDefog(h, nullptr); }, true},
        {"GetDigitalInput", [&](void* h) { return VARKEL_GetDigitalInput(h, nullptr); }, true},
        {"GetDigitalOutput", [&](void* h) { return VARKEL_GetDigitalOutput(h, nullptr); }, true},
        {"GetPPPoE", [&](void* h) { return VARKEL_GetPPPoE(h, nullptr); }, true},
        {"GetIFrameItv all null", [&](void* h) { return VARKEL_GetIFrameItv(h, nullptr, nullptr, nullptr, nullptr); }, true},
        {"GetAutoGainCtrl", [&](void* h) { return VARKEL_GetAutoGainCtrl(h, nullptr); }, true},
        {"GetPrePostRecord", [&](void* h) { return VARKEL_GetPrePostRecord(h, &n, nullptr); }, true},
        {"GetSNMP address", [&](void* h) { return VARKEL_GetSNMP(h, &n, &n, nullptr); }, true},
        {"GetStrobeNightOnly", [&](void* h) { return VARKEL_GetStrobeNightOnly(h, nullptr); }, true},
        {"GetStrobeStrength", [&](void* h) { return VARKEL_GetStrobeStrength(h, nullptr); }, true},
        {"GetThermalSpotInfo", [&](void* h) { return VARKEL_GetThermalSpotInfo(h, nullptr); }, true},
        {"GetThermalCtrlInfo", [&](void* h) { return VARKEL_GetThermalCtrlInfo(h, nullptr); }, true},
        {"GetThermalCtrlValue", [&](void* h) { return VARKEL_GetThermalCtrlValue(h, nullptr); }, true},
        {"GetThermalEntireRegionAlarm", [&](void* h) { return VARKEL_GetThermalEntireRegionAlarm(h, nullptr); }, true},
        {"GetThermalRegionInfo", [&](void* h) { return VARKEL_GetThermalRegionInfo(h, nullptr); }, true},
        {"GetThermalRegionTemp", [&](void* h) { return VARKEL_GetThermalRegionTemp(h, nullptr); }, true},
        {"GetThermalCorrectInfo", [&](void* h) { return VARKEL_GetThermalCorrectInfo(h, nullptr); }, true},
        {"GetMultiChannelCount", [&](void* h) { return VARKEL_GetMultiChannelCount(h, &n); }, false},
        {"SetDDNS", [&](void* h) { return VARKEL_SetDDNS(h, ddns); }, false},
        {"SetPPPoE", [&](void* h) { return VARKEL_SetPPPoE(h, nullptr, nullptr); }, false},
        {"SetSNMP", [&](void* h) { return VARKEL_SetSNMP(h, 0, 0, nullptr); }, false},
        {"SetThermalCtrlValue", [&](void* h) { return VARKEL_SetThermalCtrlValue(h, value); }, false},
        {"ExeThermalNUC", [&](void* h) { return VARKEL_ExeThermalNUC(h); }, false},
        {"GetThermalCtrlInfo record", [&](void* h) { return VARKEL_GetThermalCtrlInfo(h, &info); }, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(nullptr), VARKEL_INVALID_CAMERA_HANDLE) << c.name;
        if (c.nullOutput) {
            EXPECT_EQ(c.call(handle), VARKEL_NULL_ARGUMENT) << c.name;
        }
    }
    EXPECT_EQ(RequestCount(), 0u);
}

TEST_F(CgiArguments, FailedExchangesMapTheLastStatus)
{
    // No service: 404 → 9; 401 → 8; no answer → 16, except the channel
    // count, which reports 9 whatever went wrong. The size field of the
    // capability report is never touched.
    ST_VARKEL_THERMAL_CTRL_INFO info{};
    info.size = 55;
    int32_t n = -1;
    EXPECT_EQ(VARKEL_GetThermalCtrlInfo(handle, &info), VARKEL_NOT_SUPPORTED);
    Cgi().Set("thermal", "vidControlAdvInfo", {{"thermalVersion", "1"}, {"ApiEnabled", "1"}});
    SimCgiStore::Override unauthorised;
    unauthorised.status = 401;
    Cgi().SetOverride("thermal", "vidControlAdvInfo", unauthorised);
    EXPECT_EQ(VARKEL_GetThermalCtrlInfo(handle, &info), VARKEL_FAILED_AUTH_USER);
    EXPECT_EQ(info.size, 55);
    cam.Stop();
    EXPECT_EQ(VARKEL_GetThermalCtrlInfo(handle, &info), VARKEL_FAILED_CONNECT);
    EXPECT_EQ(VARKEL_SetDefog(handle, 1), VARKEL_FAILED_CONNECT);
    EXPECT_EQ(VARKEL_GetMultiChannelCount(handle, &n), VARKEL_NOT_SUPPORTED);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(info.size, 55);
}

// A CGI call is bounded by the rate floor: a 17-byte reply trickled one
// byte every 1.5 s (each byte inside the receive time-out) ends as no answer
// once 6 s have passed, where it held the caller for 24 s.
TEST_F(CgiArguments, ATrickledReplyIsCutAtTheCallsTimeOuts)
{
    Reply trickle = Reply::Text("type=high\nOK\n\n\n\n");
    trickle.dripBytesPerChunk = 1;
    trickle.dripIntervalMs = 1500;
    cam.Route("GET", "/cgi-bin/httpapi/custom.cgi", trickle);
    int32_t level = -1;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(VARKEL_GetDefog(handle, &level), VARKEL_FAILED_CONNECT);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(level, -1);
}
