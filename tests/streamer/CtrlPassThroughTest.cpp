// VarkelCtrl's streaming exports on the real shared libraries: the ready
// flag, the HTTP codec it adds and the result mapping.
#include "SimMultipartStream.h"
#include "TestMedia.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace {

using varkel::test::SimMultipartStream;
using varkel::test::TestMedia;

void* Create(uint16_t port, int32_t method = 2)
{
    return VARKEL_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", method, 255, 101, port);
}

TEST(CtrlStreaming, CreateWaitsForInitAndAlwaysPassesMjpeg)
{
    EXPECT_EQ(Create(80), nullptr);
    VARKEL_InitStreaming();
    void* s = Create(80);
    ASSERT_NE(s, nullptr);
    int32_t codec = -1;
    int32_t method = -1;
    int32_t port = 0;
    char url[1024];
    ASSERT_EQ(VARKEL_GetStreamingParameter(s, url, nullptr, nullptr, &method, nullptr, &codec, &port), 0);
    EXPECT_EQ(codec, 1);
    EXPECT_EQ(method, 2);
    EXPECT_EQ(port, 80);
    void* ex = VARKEL_CreateStreamingHandleEx(5, nullptr, "127.0.0.1", "", "", 2, 255, 1, 81);
    ASSERT_NE(ex, nullptr);
    ASSERT_EQ(VARKEL_GetStreamingParameter(ex, nullptr, nullptr, nullptr, nullptr, nullptr, &codec, &port), 0);
    EXPECT_EQ(codec, 1);
    EXPECT_EQ(port, 81);
    void* rtsp = Create(80, 0);   // an RTSP stream is made; nothing connects before the start
    ASSERT_NE(rtsp, nullptr);
    ASSERT_EQ(VARKEL_GetStreamingParameter(rtsp, nullptr, nullptr, nullptr, &method, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(method, 0);
    VARKEL_UninitStreaming();
    EXPECT_EQ(Create(80), nullptr);
}

TEST(CtrlStreaming, NullAndUnknownHandlesMapTo13)
{
    uint32_t a = 0;
    uint32_t b = 0;
    uint8_t c = 0;
    VARKEL_InitStreaming();
    void* dead = Create(80);
    ASSERT_EQ(VARKEL_DestroyStreamingHandle(dead), 0);
    for (void* h : {static_cast<void*>(nullptr), dead}) {
        EXPECT_EQ(VARKEL_DestroyStreamingHandle(h), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_GetStreamingParameter(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_SetStreamingMethod(h, nullptr, nullptr), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_GetStreamingMethod(h, nullptr, nullptr), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_StartStreaming(h), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_StopStreaming(h), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_StopStreamingEx(h, 5), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_SetStreamingTimeout(h, 5), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_GetFrameData(h, &a, &b, nullptr, &c), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_GetFrameSize(h, &a, &b), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_GetResolution(h, &a, &b), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_FlushQueuedFrames(h), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_SetH264SPIFrameMerge(h, 1), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_StartAVIWrite(h, "x.avi"), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_StopAVIWrite(h), VARKEL_INVALID_SERVER_HANDLE);
        EXPECT_EQ(VARKEL_IsAVIWriting(h), 0);
    }
    EXPECT_EQ(VARKEL_GetQueuedFrameCount(nullptr, &a), VARKEL_INVALID_SERVER_HANDLE);
    a = 7;
    EXPECT_EQ(VARKEL_GetQueuedFrameCount(dead, &a), 0);   // the engine answers 0 with a count of 0
    EXPECT_EQ(a, 0u);
    VARKEL_UninitStreaming();
}

// Starts a live stream in a process that may make no thread; exits with the
// result.
[[noreturn]] void StartWithoutThreads()
{
    VARKEL_InitStreaming();
    void* s = Create(80);
    // Root is not held to the process limit: become nobody first.
    if (s == nullptr || (::geteuid() == 0 && ::setuid(65534) != 0))
        std::_Exit(100);
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0)
        std::_Exit(101);
    std::_Exit(VARKEL_StartStreaming(s));
}

// A live stream whose threads cannot be made: the start fails (12), which
// is not an unknown handle (13).
TEST(CtrlStreaming, AStartWithoutThreadsIsAFailureNotAnUnknownHandle)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartWithoutThreads(), ::testing::ExitedWithCode(VARKEL_FAIL), "");
}

TEST(CtrlStreaming, FrameResultsMapToTheKitsCodes)
{
    SimMultipartStream camera;
    SimMultipartStream::Script script;
    script.chunks.push_back(SimMultipartStream::Part(TestMedia::JpegFrames(320, 240, 1).front()));
    camera.SetScript(script);   // then silence
    VARKEL_InitStreaming();
    void* s = Create(camera.port());
    ASSERT_NE(s, nullptr);
    uint32_t type = 0;
    uint32_t size = 0;
    EXPECT_EQ(VARKEL_GetFrameData(s, &type, &size, nullptr, nullptr), VARKEL_NODATA);
    EXPECT_EQ(VARKEL_GetFrameSize(s, &type, &size), VARKEL_NODATA);
    ASSERT_EQ(VARKEL_StartStreaming(s), 0);
    // Event 200, then the picture, both delivered.
    for (int i = 0; i < 500; ++i) {
        uint32_t count = 0;
        VARKEL_GetQueuedFrameCount(s, &count);
        if (count == 2 && VARKEL_GetFrameSize(s, &type, &size) == 0 && size == 0) {
            // The event is first; wait until the picture is delivered behind it.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(VARKEL_GetFrameData(s, &type, &size, nullptr, nullptr), 0);
    EXPECT_EQ(type, 200u);
    std::vector<uint8_t> buf(1 << 20);
    for (int i = 0; i < 500 && VARKEL_GetFrameSize(s, &type, &size) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    size = 10;
    EXPECT_EQ(VARKEL_GetFrameData(s, &type, &size, buf.data(), nullptr), VARKEL_BUFFER_TOO_SMALL);
    EXPECT_EQ(type, 1u);
    const uint32_t needed = size;
    EXPECT_EQ(VARKEL_GetFrameData(s, &type, &size, buf.data(), nullptr), 0);
    EXPECT_EQ(size, needed);
    uint32_t w = 0;
    uint32_t h = 0;
    EXPECT_EQ(VARKEL_GetResolution(s, &w, &h), 0);
    EXPECT_EQ(w, 320u);
    // The reader waits in silence: a stop with no wait does not finish.
    EXPECT_EQ(VARKEL_StopStreamingEx(s, 0), VARKEL_FAILED_WAIT_RESPONSE);
    EXPECT_EQ(VARKEL_StopStreaming(s), 0);
    EXPECT_EQ(VARKEL_DestroyStreamingHandle(s), 0);
    VARKEL_UninitStreaming();
}

} // namespace
