// The STREAM_* exports end to end against the simulated camera's multipart
// stream on 127.0.0.1.
#include "CHttpClient.h"
#include "ChildProcess.h"
#include "SimMultipartStream.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"
#include "VarkelStreamer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <cstdlib>

namespace varkel::streamer::test {
namespace {

using varkel::test::SimMultipartStream;
using varkel::test::TestMedia;

// Shows up again in the request path that the polling test checks.
constexpr int kChannel = 101;

// Brackets each test with the library's init and uninit. TearDown also runs when an ASSERT ends a
// test early, so a failed test doesn't leave the library initialised for the next one.
class Library : public ::testing::Test {
protected:
    void SetUp() override { STREAM_InitStreaming(); }
    void TearDown() override { STREAM_UninitStreaming(); }
};

// Takes entries until one of type `want` arrives (or the time runs out);
// returns the types seen.
std::vector<uint32_t> TakeUntil(void* s, uint32_t want, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    // A time-out isn't reported as such: the list just lacks `want` at its end, so callers check
    // the last entry or the counts. Any result other than STREAM_OK, be it an empty queue or too
    // small a buffer, is tried again after 5 ms until the time is up.
    std::vector<uint32_t> seen;
    std::vector<uint8_t> buf(4 * 1024 * 1024);
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < until) {
        uint32_t type = 0;
        // Set anew for each call, because the call takes the buffer's room in it and gives the
        // entry's size back.
        uint32_t size = static_cast<uint32_t>(buf.size());
        if (STREAM_GetFrameData(s, &type, &size, buf.data(), nullptr) == STREAM_OK) {
            seen.push_back(type);
            if (type == want)
                return seen;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    return seen;
}

size_t CountOf(const std::vector<uint32_t>& v, uint32_t t) { return static_cast<size_t>(std::count(v.begin(), v.end(), t)); }

// With splitInto 0 all pictures travel in a single chunk; otherwise the joined parts are cut every
// splitInto bytes, without regard to where a header or a picture ends.
SimMultipartStream::Script JpegScript(int count, int intervalMs, size_t splitInto = 0)
{
    SimMultipartStream::Script script;
    std::string all;
    for (const auto& jpeg : TestMedia::JpegFrames(320, 240, count))
        all += SimMultipartStream::Part(jpeg);
    script.chunks = splitInto == 0 ? std::vector<std::string>{all} : SimMultipartStream::Split(all, splitInto);
    script.intervalMs = intervalMs;
    return script;
}

TEST_F(Library, PollingDeliversDecodedPicturesAndSendsTheRequestAsTheCameraExpects)
{
    SimMultipartStream camera;
    camera.SetCredentials("admin", "pass");
    camera.SetScript(JpegScript(5, 0));
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "admin", "pass", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_BGR24, kChannel, STREAM_HTTP_CODEC_MJPEG, camera.port());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    const auto seen = TakeUntil(s, kFrameMjpeg);
    ASSERT_FALSE(seen.empty());
    // The resolution event comes ahead of the first picture, so a reader knows the size before it
    // has to handle pixels.
    EXPECT_EQ(seen.front(), uint32_t{kEventResolution});
    uint32_t w = 0;
    uint32_t h = 0;
    EXPECT_EQ(STREAM_GetResolution(s, &w, &h), STREAM_OK);
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 240u);
    ASSERT_TRUE(camera.WaitForRequests(1, std::chrono::seconds(5)));
    const auto request = camera.Requests().front();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/PSIA/Streaming/channels/101/http");
    EXPECT_EQ(request.version, "HTTP/1.0");
    EXPECT_EQ(request.Header("User-Agent").value_or(""), "quenta-tech");
    // The Basic scheme sends the name, a colon and the password in Base64, so this must change
    // along with the credentials above.
    EXPECT_EQ(request.Header("Authorization").value_or(""), "Basic YWRtaW46cGFzcw==");
    // The rest of the pictures, each 320 x 240 x 3.
    for (int i = 0; i < 4; ++i) {
        // Polls with the size call, which leaves the entry in the queue: the same entry is asked
        // for its size again below and only then taken with its data. TakeUntil already took the
        // first of the five pictures, hence four turns.
        ASSERT_TRUE(WaitUntil([&] {
            uint32_t type = 0;
            return STREAM_GetFrameSize(s, &type, nullptr) == STREAM_OK;
        }));
        uint32_t type = 0;
        uint32_t size = 0;
        ASSERT_EQ(STREAM_GetFrameSize(s, &type, &size), STREAM_OK);
        EXPECT_EQ(type, uint32_t{kFrameMjpeg});
        EXPECT_EQ(size, 320u * 240 * 3);
        std::vector<uint8_t> buf(size);
        ASSERT_EQ(STREAM_GetFrameData(s, &type, &size, buf.data(), nullptr), STREAM_OK);
    }
    EXPECT_EQ(STREAM_StopStreaming(s), STREAM_OK);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
}

TEST_F(Library, WindowAndEventModeAnnouncesEveryEntry)
{
    SimMultipartStream camera;
    camera.SetScript(JpegScript(3, 0));
    VK_HWND window = VkCreateMessageWindow(nullptr, nullptr);
    VK_HANDLE event = VkCreateEvent(1, 0);
    void* s = STREAM_CreateStreamingHandle(window, event, "127.0.0.1", nullptr, nullptr, STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_RAW, kChannel, STREAM_HTTP_CODEC_MJPEG, camera.port());
    ASSERT_NE(s, nullptr);
    VK_HWND gotWindow = nullptr;
    VK_HANDLE gotEvent = nullptr;
    // Reads back what the handle was created with; both must be the very handles passed in.
    EXPECT_EQ(STREAM_GetStreamingMethod(s, &gotWindow, &gotEvent), STREAM_OK);
    EXPECT_EQ(gotWindow, window);
    EXPECT_EQ(gotEvent, event);
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    // Event 200, then three raw JPEGs: four messages, each naming the stream.
    for (int i = 0; i < 4; ++i) {
        VK_MSG msg{};
        // The messages are counted without taking any entry, so all four entries are still queued
        // for the reads below.
        ASSERT_EQ(VkGetMessage(window, &msg, 10000), 1) << i;
        EXPECT_EQ(msg.message, uint32_t{WM_STREAM_FRAME});
        EXPECT_EQ(msg.wParam, reinterpret_cast<uintptr_t>(s));
    }
    // A wait of 0 only looks at the state: the event must already be signalled by the time the
    // messages are in.
    EXPECT_EQ(VkWaitForSingleObject(event, 0), VK_WAIT_OBJECT_0);
    uint32_t type = 0;
    uint32_t size = 0;
    // The resolution event needs no buffer, so a null one with size 0 succeeds. The same call on a
    // picture fails, but writes the size needed, which is how a caller learns what to allocate.
    EXPECT_EQ(STREAM_GetFrameData(s, &type, &size, nullptr, nullptr), STREAM_OK);   // the event
    EXPECT_EQ(type, uint32_t{kEventResolution});
    EXPECT_EQ(STREAM_GetFrameData(s, &type, &size, nullptr, nullptr), STREAM_BUFFER_TOO_SMALL);
    // Relies on JpegFrames giving the same pictures for the same arguments as in JpegScript.
    EXPECT_EQ(size, TestMedia::JpegFrames(320, 240, 3).front().size());   // raw: the JPEG itself
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
    // The stream goes first, since it posts to this window and signals this event.
    VkDestroyWindow(window);
    VkCloseHandle(event);
}

// What the callback has seen, one element in each list per entry. Both grow under one hold of mu,
// so an index names the same entry in either. The test thread reads them while the stream may
// still be calling, and so takes mu as well.
struct Collected {
    std::mutex mu;
    std::vector<uint32_t> types;
    std::vector<uint32_t> sizes;
};

int32_t Collect(uintptr_t user, ST_VARKEL_FRAME_INFO* info)
{
    // user is the address given at creation, so the Collected must outlive the stream; the test
    // destroys the handle before its local goes out of scope.
    auto* c = reinterpret_cast<Collected*>(user);
    std::lock_guard<std::mutex> lock(c->mu);
    c->types.push_back(info->type);
    c->sizes.push_back(info->dataSize);
    return 1;
}

TEST_F(Library, CallbackModeReachesTheCameraWithItsCredentials)
{
    SimMultipartStream camera;
    camera.SetCredentials("user", "secret");
    camera.SetScript(JpegScript(4, 0));
    Collected c;
    void* s = STREAM_CreateStreamingHandleEx(reinterpret_cast<uintptr_t>(&c), Collect, "127.0.0.1", "user",
                                             "secret", STREAM_METHOD_HTTP, STREAM_OUTPUT_YUV420, kChannel,
                                             STREAM_HTTP_CODEC_MJPEG, camera.port());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    ASSERT_TRUE(WaitUntil([&] {
        std::lock_guard<std::mutex> lock(c.mu);
        // The resolution event and four pictures, which makes index 4 the last picture.
        return c.types.size() >= 5;
    }));
    {
        std::lock_guard<std::mutex> lock(c.mu);
        EXPECT_EQ(c.types[0], uint32_t{kEventResolution});
        EXPECT_EQ(c.types[4], uint32_t{kFrameMjpeg});
        // YUV 4:2:0 has a full luma plane and two quarter-size chroma planes: 76800 + 2 * 19200 =
        // 115200 bytes.
        EXPECT_EQ(c.sizes[4], 320u * 240 * 3 / 2);
    }
    // Starts at a value the call must overwrite, so the 0 below is known to come from the library.
    // With a callback nothing is left waiting in the queue.
    uint32_t count = 99;
    EXPECT_EQ(STREAM_GetQueuedFrameCount(s, &count), STREAM_OK);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
}

TEST_F(Library, PartsSplitAnywhereAndTinyPartsAllArrive)
{
    SimMultipartStream camera;
    SimMultipartStream::Script script = JpegScript(3, 0, 7);   // headers and data cut every 7 bytes
    // Parts of one and two bytes (typed by nothing, or dropped) between them.
    script.chunks.push_back(SimMultipartStream::Part("\x01"));
    script.chunks.push_back(SimMultipartStream::Part(std::string("\x41\xE0", 2)));
    camera.SetScript(script);
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_RAW, kChannel, STREAM_HTTP_CODEC_MJPEG, camera.port());
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    // The three pictures come earlier in the script than the small parts, so by the time a P entry
    // arrives they have been taken too, and a count below three means that a cut lost one.
    const auto seen = TakeUntil(s, kFrameP);
    EXPECT_EQ(CountOf(seen, kFrameMjpeg), 3u);
    // TakeUntil returns at the first P, so this is 1 when it came and 0 when the wait ran out.
    EXPECT_EQ(CountOf(seen, kFrameP), 1u);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
}

TEST_F(Library, H264PartsArriveAsStartCodedUnits)
{
    // x264's High SPS and its P slices match the camera's patterns; its IDR
    // slices (65 88) and PPS do not, and are dropped.
    const auto& units = TestMedia::H264Units(320, 240, 4, 25);
    SimMultipartStream camera;
    SimMultipartStream::Script script;
    size_t sps = 0;
    size_t p = 0;
    for (const auto& u : units) {
        // Each unit is sent without a start code, as a part of its own; the checks below expect
        // the stream to put one in front.
        script.chunks.push_back(SimMultipartStream::Part(u, "video/h264"));
        sps += TestMedia::NalType(u) == 7 ? 1 : 0;
        p += TestMedia::NalType(u) == 1 ? 1 : 0;
    }
    camera.SetScript(script);
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_RAW, kChannel, STREAM_HTTP_CODEC_H264, camera.port());
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    ASSERT_TRUE(WaitUntil([&] {
        uint32_t n = 0;
        STREAM_GetQueuedFrameCount(s, &n);
        // One resolution event plus the units that match. An exact count also catches a PPS or IDR
        // slice that gets through when it should be dropped.
        return n == 1 + sps + p;
    }));
    // Counted frames may still be on their way to the delivered queue.
    auto next = [&] { return WaitUntil([&] { return STREAM_GetFrameSize(s, nullptr, nullptr) == STREAM_OK; }); };
    uint32_t type = 0;
    ASSERT_TRUE(next());
    ASSERT_EQ(STREAM_GetFrameData(s, &type, nullptr, nullptr, nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kEventResolution});
    uint32_t w = 0;
    uint32_t h = 0;
    STREAM_GetResolution(s, &w, &h);
    EXPECT_EQ(w, 320u);
    EXPECT_EQ(h, 240u);
    std::vector<uint8_t> buf(1 << 20);
    uint32_t size = static_cast<uint32_t>(buf.size());
    ASSERT_TRUE(next());
    ASSERT_EQ(STREAM_GetFrameData(s, &type, &size, buf.data(), nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kFrameSps});
    // Counts on the encoder's first unit being the SPS, so that it is the first to be delivered
    // after the event.
    EXPECT_EQ(std::string(buf.begin(), buf.begin() + size), std::string("\x00\x00\x00\x01", 4) + units.front());
    // The last read left the SPS's size here; without this the call would be told that the buffer
    // is only that large.
    size = static_cast<uint32_t>(buf.size());
    ASSERT_TRUE(next());
    ASSERT_EQ(STREAM_GetFrameData(s, &type, &size, buf.data(), nullptr), STREAM_OK);
    EXPECT_EQ(type, uint32_t{kFrameP});
    // Byte 4 is the NAL header, just after the four-byte start code; its low five bits are the
    // unit type, 1 for a non-IDR slice.
    EXPECT_EQ(buf[4] & 0x1F, 1);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
}

TEST_F(Library, RefusedCredentialsGiveADisconnectAndNoFrames)
{
    SimMultipartStream camera;
    camera.SetCredentials("admin", "right");
    camera.SetScript(JpegScript(2, 0));
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "admin", "wrong", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_RAW, kChannel, STREAM_HTTP_CODEC_MJPEG, camera.port());
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    const auto seen = TakeUntil(s, kEventDisconnect);
    // Compares the whole list, so a resolution event or a picture ahead of the disconnect fails
    // the test too.
    EXPECT_EQ(seen, std::vector<uint32_t>{kEventDisconnect});
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
}

TEST_F(Library, SilenceEndsTheStreamWithADisconnectAndAStartReadsAgain)
{
    SimMultipartStream camera;
    camera.SetScript(JpegScript(1, 0));   // one picture, then nothing
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_RAW, kChannel, STREAM_HTTP_CODEC_MJPEG, camera.port());
    // Replaces the default time-out of 30 s, which would outlast the ten seconds TakeUntil waits.
    ASSERT_EQ(STREAM_SetTimeout(s, 1), STREAM_OK);
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    const auto first = TakeUntil(s, kEventDisconnect);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), uint32_t{kEventDisconnect});
    // The picture sent before the silence is still delivered, ahead of the disconnect.
    EXPECT_EQ(CountOf(first, kFrameMjpeg), 1u);
    // Starting again sends a new request and delivers again.
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    const auto second = TakeUntil(s, kFrameMjpeg);
    EXPECT_EQ(CountOf(second, kFrameMjpeg), 1u);
    EXPECT_EQ(camera.Requests().size(), 2u);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
}

// Serves the script (one picture, then what follows it) and expects that
// picture, then the stream's end as a disconnect.
void ExpectOnePictureThenADisconnect(const SimMultipartStream::Script& script)
{
    SimMultipartStream camera;
    camera.SetScript(script);
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_RAW, kChannel, STREAM_HTTP_CODEC_MJPEG, camera.port());
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    // The time-out stays at its default of 30 s while TakeUntil gives up after ten, so a
    // disconnect seen here was caused by what follows the picture and not by silence.
    const auto seen = TakeUntil(s, kEventDisconnect);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), uint32_t{kEventDisconnect});
    // Also shows that nothing sent after the bad data was delivered as a picture.
    EXPECT_EQ(CountOf(seen, kFrameMjpeg), 1u);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
}

TEST_F(Library, OversizedPartLengthEndsTheStreamWithADisconnect)
{
    SimMultipartStream::Script script = JpegScript(1, 0);
    // One byte short of 2 GiB. Were the length accepted, the reader would take the picture that
    // follows as part of this body and go on waiting for the rest, with no disconnect in time.
    script.chunks.push_back("--myboundary\r\nContent-Length: 2147483647\r\n\r\n");
    script.chunks.push_back(SimMultipartStream::Part(TestMedia::JpegFrames(320, 240, 1).front()));
    ExpectOnePictureThenADisconnect(script);
}

// A reply that goes on with something else than parts (a page, another
// boundary name) after a part: the bytes since the part are counted, so the
// stream ends with a disconnect once they pass the limit.
TEST_F(Library, JunkAfterAPartEndsTheStreamWithADisconnect)
{
    SimMultipartStream::Script script = JpegScript(1, 0);
    // Holds no boundary line, so the reader finds no new part however much of it arrives. The
    // limit has to lie below the 640 KiB sent in all for this test to pass.
    const std::string junk(16 * 1024, 'j');
    for (int i = 0; i < 40; ++i)
        script.chunks.push_back(junk);   // 640 KiB in 16 KiB reads, then silence
    script.intervalMs = 5;
    ExpectOnePictureThenADisconnect(script);
}

TEST_F(Library, UnknownCodecSendsNoRequestAndDeliversNothing)
{
    SimMultipartStream camera;
    camera.SetScript(JpegScript(1, 0));
    for (int32_t codec : {3, 4, -1}) {
        void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                               STREAM_OUTPUT_RAW, kChannel, codec, camera.port());
        // The start itself succeeds even with a codec the library doesn't know; the effect shows
        // only in what is missing afterwards.
        ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
        // Nothing can be waited for when nothing should happen, so this gives a mistaken request
        // or entry time to appear.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        uint32_t count = 1;
        EXPECT_EQ(STREAM_GetQueuedFrameCount(s, &count), STREAM_OK);
        // Not even a disconnect event is queued.
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
    }
    // Checked once for all three codecs, as they share one camera.
    EXPECT_TRUE(camera.Requests().empty());
}

TEST_F(Library, StopAbortsABlockedReadAndQueuedFramesStay)
{
    SimMultipartStream camera;
    camera.SetScript(JpegScript(2, 0));   // then silence, with the default 30 s time-out
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_RAW, kChannel, STREAM_HTTP_CODEC_MJPEG, camera.port());
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    ASSERT_TRUE(WaitUntil([&] {
        uint32_t n = 0;
        STREAM_GetQueuedFrameCount(s, &n);
        // The resolution event and both pictures. From here on the camera is silent, so the reader
        // sits in a read.
        return n == 3;
    }));
    // With no time to wait the stop reports a time-out while the reader is still ending; the plain
    // stop below then waits until it is done.
    EXPECT_EQ(STREAM_StopStreamingEx(s, 0), STREAM_STOP_TIMEOUT);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(STREAM_StopStreaming(s), STREAM_OK);
    // Far below the 30 s time-out, so the read was cut short and didn't merely run out.
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    // The camera must see the connection end too, not just the library report a stop.
    EXPECT_TRUE(camera.WaitForEndedConnections(1, std::chrono::seconds(5)));
    uint32_t n = 0;
    EXPECT_EQ(STREAM_GetQueuedFrameCount(s, &n), STREAM_OK);
    EXPECT_EQ(n, 3u);   // a stop leaves what was queued; no disconnect event
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
}

TEST_F(Library, RecordsAnAviWhileStreaming)
{
    // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/varkel-rec-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string file = std::string(tmpl) + "/live.avi";
    SimMultipartStream camera;
    camera.SetScript(JpegScript(10, 20));
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_RAW, kChannel, STREAM_HTTP_CODEC_MJPEG, camera.port());
    // Recording may be asked for before the stream starts. The call succeeds, but IsAVIWriting
    // stays 0 until the stream is running and the writer has really begun.
    EXPECT_EQ(STREAM_StartAVIWrite(s, file.c_str()), STREAM_OK);
    EXPECT_EQ(STREAM_IsAVIWriting(s), 0);
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    ASSERT_TRUE(WaitUntil([&] { return STREAM_IsAVIWriting(s) == 1; }));
    ASSERT_TRUE(WaitUntil([&] {
        uint32_t n = 0;
        STREAM_GetQueuedFrameCount(s, &n);
        // The resolution event and ten pictures. Stopping the recording any earlier could leave
        // pictures out of the file and break the count below.
        return n == 11;
    }));
    EXPECT_EQ(STREAM_StopAVIWrite(s), STREAM_OK);
    EXPECT_EQ(STREAM_IsAVIWriting(s), 0);
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
    // Run only after the writer has stopped, when the file is finished. ffprobe reads through the
    // video and counts its frames, so this checks that the pictures can be read back and not only
    // what a header claims.
    const auto r = varkel::test::ChildProcess::Run(
        {"/usr/bin/ffprobe", "-v", "error", "-count_frames", "-select_streams", "v", "-show_entries",
         "stream=codec_tag_string,nb_read_frames", "-of", "csv=p=0", file},
        std::chrono::seconds(30));
    EXPECT_EQ(r.out, "MJPG,10\n");
    std::filesystem::remove_all(tmpl);
}

// Needs no library set-up, so it is a plain TEST. Port 443 selects https and 80 http, both without
// a port in the URL; any other port tried here, 0 included, gives http with the port written out.
TEST(HttpClient, UrlsAndTheBasicHeader)
{
    EXPECT_EQ(CHttpClient::MakeUrl("cam", 443, "/p"), "https://cam/p");
    EXPECT_EQ(CHttpClient::MakeUrl("cam", 80, "/p"), "http://cam/p");
    EXPECT_EQ(CHttpClient::MakeUrl("cam", 8080, "/p"), "http://cam:8080/p");
    EXPECT_EQ(CHttpClient::MakeUrl("cam", 0, "/p"), "http://cam:0/p");
    EXPECT_EQ(CHttpClient::MakeUrl("cam", 50000, "/p"), "http://cam:50000/p");
    // A host that would reshape the URL gives none, so nothing is requested.
    EXPECT_EQ(CHttpClient::MakeUrl("cam/other?x", 80, "/p"), "");
    // An @ would turn the text before it into a user name and leave only "cam" as the host.
    EXPECT_EQ(CHttpClient::MakeUrl("user@cam", 80, "/p"), "");
    CHttpClient c;
    // A null name and password count as empty, and the header is still built.
    c.SetConnectParameter(nullptr, 80, nullptr, nullptr);
    EXPECT_EQ(c.ExtraHeader(), "Authorization: Basic Og==");   // ":" alone
}

} // namespace
} // namespace varkel::streamer::test
