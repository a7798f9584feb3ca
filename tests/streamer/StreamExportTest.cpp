// The export layer's rules: library state, handle checks and create refusals.
#include "StreamTestSupport.h"
#include "VarkelStreamer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace varkel::streamer::test {
namespace {

// Drives the exported functions through the library's whole life: before init, with live streams,
// after a destroy and after uninit. The library state is shared by the whole process, so each test
// brings it up itself and ends with an uninit, which also disposes of streams the test left open.
// MakeHttp supplies arguments that are valid as a set, so a test that overrides one of them knows
// which one caused a refusal. ExpectRefused then runs the handle exports against handles that are
// null, made up or already destroyed.
void* MakeHttp(const char* url = "127.0.0.1", int32_t method = STREAM_METHOD_HTTP)
{
    return STREAM_CreateStreamingHandle(nullptr, nullptr, url, "u", "p", method, STREAM_OUTPUT_RAW, 7,
                                        STREAM_HTTP_CODEC_MJPEG, 8080);
}

// Every handle export on h, expecting the not-live answers.
void ExpectRefused(void* h)
{
    // Odd starting values, checked again at the end, prove that a refused call leaves the caller's
    // output variables alone.
    uint32_t a = 5;
    uint32_t b = 6;
    uint8_t c = 7;
    EXPECT_EQ(STREAM_DestroyStreamingHandle(h), STREAM_FAIL);
    EXPECT_EQ(STREAM_GetStreamingParameter(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              STREAM_FAIL);
    EXPECT_EQ(STREAM_SetStreamingMethod(h, nullptr, nullptr), STREAM_FAIL);
    EXPECT_EQ(STREAM_GetStreamingMethod(h, nullptr, nullptr), STREAM_FAIL);
    EXPECT_EQ(STREAM_StartStreaming(h), STREAM_FAIL);
    EXPECT_EQ(STREAM_StopStreaming(h), STREAM_FAIL);
    EXPECT_EQ(STREAM_StopStreamingEx(h, 10), STREAM_FAIL);
    EXPECT_EQ(STREAM_GetFrameData(h, &a, &b, nullptr, &c), STREAM_FAIL);
    EXPECT_EQ(STREAM_GetFrameDataEx(h, &a, &b, nullptr, &c, &a, &b), STREAM_FAIL);
    EXPECT_EQ(STREAM_GetFrameSize(h, &a, &b), STREAM_FAIL);
    EXPECT_EQ(STREAM_GetResolution(h, &a, &b), STREAM_FAIL);
    EXPECT_EQ(STREAM_FlushQueuedFrames(h), STREAM_FAIL);
    EXPECT_EQ(STREAM_StartAVIWrite(h, "x.avi"), STREAM_FAIL);
    EXPECT_EQ(STREAM_StopAVIWrite(h), STREAM_FAIL);
    // This export answers a yes or no question, so a handle that is not live reads as 0, not
    // writing.
    EXPECT_EQ(STREAM_IsAVIWriting(h), 0);
    EXPECT_EQ(STREAM_SetH264SPIFrameMerge(h, 1), STREAM_FAIL);
    EXPECT_EQ(STREAM_SetTimeout(h, 3), STREAM_FAIL);
    EXPECT_EQ(a, 5u);
    EXPECT_EQ(b, 6u);
    EXPECT_EQ(c, 7);
}

TEST(StreamExports, NothingWorksBeforeInitOrAfterUninit)
{
    STREAM_UninitStreaming();
    EXPECT_EQ(MakeHttp(), nullptr);
    // This address never came from a create call, so the exports have to refuse it without reading
    // through it.
    ExpectRefused(reinterpret_cast<void*>(0x1000));
    uint32_t count = 9;
    EXPECT_EQ(STREAM_GetQueuedFrameCount(reinterpret_cast<void*>(0x1000), &count), STREAM_FAIL);
    STREAM_InitStreaming();
    void* h = MakeHttp();
    ASSERT_NE(h, nullptr);
    // h is not destroyed first: uninit ends the stream, and the old pointer must then be refused
    // like any other dead handle.
    STREAM_UninitStreaming();
    EXPECT_EQ(MakeHttp(), nullptr);
    ExpectRefused(h);
    STREAM_UninitStreaming();   // twice is harmless
}

TEST(StreamExports, CreateRefusesWhatItCannotServe)
{
    STREAM_InitStreaming();
    EXPECT_EQ(MakeHttp(""), nullptr);
    EXPECT_EQ(MakeHttp(nullptr), nullptr);
    for (int32_t method : {-1, 3})
        EXPECT_EQ(MakeHttp("rtsp://127.0.0.1/x", method), nullptr) << method;
    // The same URL passes with both RTSP methods, so the refusals above come from the method
    // number alone.
    for (int32_t method : {STREAM_METHOD_RTSP_UDP, STREAM_METHOD_RTSP_TCP})
        EXPECT_NE(MakeHttp("rtsp://127.0.0.1/x", method), nullptr) << method;
    // An HTTP address that would make another URL of the request.
    for (const char* host : {"cam/x", "user@cam", "cam?x", "cam#x", "cam\\x", "cam x", "cam\tx"})
        EXPECT_EQ(MakeHttp(host), nullptr) << host;
    // A user part in front of the host is refused for HTTP but is a legal piece of an RTSP URL.
    EXPECT_NE(MakeHttp("rtsp://user@127.0.0.1/x", STREAM_METHOD_RTSP_TCP), nullptr);
    EXPECT_NE(MakeHttp("[::1]"), nullptr);
    // The limit counts the terminating zero: STREAM_MAX_TEXT characters are refused and one fewer
    // is accepted, so an accepted text fits a caller's buffer of STREAM_MAX_TEXT bytes.
    const std::string longText(STREAM_MAX_TEXT, 'a');
    EXPECT_EQ(MakeHttp(longText.c_str()), nullptr);
    // Here the host is short and the user name is too long, so the limit holds for more than the
    // address.
    EXPECT_EQ(STREAM_CreateStreamingHandleEx(0, nullptr, "h", longText.c_str(), "", STREAM_METHOD_HTTP, 255, 0, 1, 80),
              nullptr);
    const std::string longest(STREAM_MAX_TEXT - 1, 'a');
    void* h = MakeHttp(longest.c_str());
    EXPECT_NE(h, nullptr);
    STREAM_UninitStreaming();
}

TEST(StreamExports, ParametersComeBackAsGiven)
{
    STREAM_InitStreaming();
    STREAM_InitStreaming();   // keeps the first manager
    void* h = STREAM_CreateStreamingHandle(nullptr, nullptr, "192.0.2.1", nullptr, "pw", STREAM_METHOD_HTTP, 1, 101,
                                           2, 50000);
    ASSERT_NE(h, nullptr);
    // Each output is optional; with a live handle, asking for none of them still succeeds.
    EXPECT_EQ(STREAM_GetStreamingParameter(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              STREAM_OK);
    char url[STREAM_MAX_TEXT];
    // Filled beforehand, so the empty string expected below proves that a null user name is
    // written back as empty text, not skipped.
    char user[STREAM_MAX_TEXT] = "x";
    char password[STREAM_MAX_TEXT];
    int32_t method = 0;
    int32_t channel = 0;
    int32_t codec = 0;
    int32_t port = 0;
    ASSERT_EQ(STREAM_GetStreamingParameter(h, url, user, password, &method, &channel, &codec, &port), STREAM_OK);
    EXPECT_STREQ(url, "192.0.2.1");
    EXPECT_STREQ(user, "");
    EXPECT_STREQ(password, "pw");
    EXPECT_EQ(method, 2);
    EXPECT_EQ(channel, 101);
    EXPECT_EQ(codec, 2);
    EXPECT_EQ(port, 50000);
    VK_HANDLE event = VkCreateEvent(0, 0);
    EXPECT_EQ(STREAM_SetStreamingMethod(h, nullptr, event), STREAM_OK);
    VK_HANDLE got = nullptr;
    EXPECT_EQ(STREAM_GetStreamingMethod(h, nullptr, &got), STREAM_OK);
    EXPECT_EQ(got, event);
    // Starting from 1 shows that the unknown size is really written as 0 x 0.
    uint32_t w = 1;
    uint32_t hh = 1;
    EXPECT_EQ(STREAM_GetResolution(h, &w, &hh), STREAM_OK);
    EXPECT_EQ(w, 0u);
    EXPECT_EQ(hh, 0u);
    EXPECT_EQ(STREAM_SetH264SPIFrameMerge(h, 1), STREAM_OK);
    EXPECT_EQ(STREAM_SetTimeout(h, 5), STREAM_OK);
    // A null file name is accepted but starts no recording, and stopping when nothing is being
    // written succeeds however often it is called.
    EXPECT_EQ(STREAM_StartAVIWrite(h, nullptr), STREAM_OK);
    EXPECT_EQ(STREAM_IsAVIWriting(h), 0);
    EXPECT_EQ(STREAM_StopAVIWrite(h), STREAM_OK);
    EXPECT_EQ(STREAM_StopAVIWrite(h), STREAM_OK);
    uint32_t type = 0;
    // The stream was never started, so its queue is empty; a live handle reports that as no frame,
    // not as a failure.
    EXPECT_EQ(STREAM_GetFrameSize(h, &type, nullptr), STREAM_NO_FRAME);
    EXPECT_EQ(STREAM_GetFrameData(h, &type, nullptr, nullptr, nullptr), STREAM_NO_FRAME);
    STREAM_UninitStreaming();
    // The event stays the caller's property and is closed only after uninit has ended the stream
    // that refers to it.
    VkCloseHandle(event);
}

TEST(StreamExports, DestroyedHandlesAreRefused)
{
    STREAM_InitStreaming();
    void* h = MakeHttp();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(h), STREAM_OK);
    ExpectRefused(h);
    uint32_t count = 9;
    // ExpectRefused leaves this export out because its answer differs: while the library is up, a
    // destroyed handle counts as an empty queue, but a null handle or a library that is down gives
    // a failure.
    EXPECT_EQ(STREAM_GetQueuedFrameCount(h, &count), STREAM_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(STREAM_GetQueuedFrameCount(nullptr, &count), STREAM_FAIL);
    ExpectRefused(nullptr);
    STREAM_UninitStreaming();
}

TEST(StreamExports, UninitDestroysEveryLiveStream)
{
    STREAM_InitStreaming();
    void* a = MakeHttp();
    void* b = MakeHttp();
    void* c = MakeHttp();
    ASSERT_TRUE(a && b && c);
    ASSERT_EQ(STREAM_StartStreaming(b), STREAM_OK);   // one of them running
    STREAM_UninitStreaming();
    // Without this second init each destroy below would fail merely because the library is down,
    // and would say nothing about the old handles.
    STREAM_InitStreaming();
    for (void* h : {a, b, c})
        EXPECT_EQ(STREAM_DestroyStreamingHandle(h), STREAM_FAIL);
    STREAM_UninitStreaming();
}

} // namespace
} // namespace varkel::streamer::test
