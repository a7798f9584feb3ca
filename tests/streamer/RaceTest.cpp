// Start, stop and destroy racing frames and each other; meant for
// ThreadSanitizer as much as for the plain build.
#include "SimMultipartStream.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"
#include "VarkelStreamer.h"

#include <gtest/gtest.h>

namespace varkel::streamer::test {
namespace {

using varkel::test::SimMultipartStream;
using varkel::test::TestMedia;

// Reads neither argument and keeps no state, so deliveries to several streams at once share
// nothing here.
int32_t Ignore(uintptr_t, ST_VARKEL_FRAME_INFO*) { return 0; }

TEST(StreamRaces, StartStopDestroyWhileFramesFlow)
{
    STREAM_InitStreaming();
    SimMultipartStream camera;
    SimMultipartStream::Script script;
    for (const auto& jpeg : TestMedia::JpegFrames(160, 120, 5))
        script.chunks.push_back(SimMultipartStream::Part(jpeg));
    // With parts 2 ms apart and the script looping, even the shortest 20 ms pause below spans
    // about ten parts.
    script.intervalMs = 2;
    script.loop = true;
    camera.SetScript(script);

    std::vector<std::thread> workers;
    std::atomic<int> rounds{0};
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < 6; ++i) {
                // Threads 0 and 2 take BGR24 through a handle without a callback, threads 1 and 3
                // take raw frames through Ignore.
                void* s = t % 2 == 0
                              ? STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                                             STREAM_OUTPUT_BGR24, 1, 1, camera.port())
                              : STREAM_CreateStreamingHandleEx(0, Ignore, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                                               STREAM_OUTPUT_RAW, 1, 1, camera.port());
                ASSERT_NE(s, nullptr);
                STREAM_SetH264SPIFrameMerge(s, static_cast<uint8_t>(i & 1));
                // A failed ASSERT returns from this lambda only, so the other threads go on and
                // the count of rounds ends below 24.
                ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
                // The pauses are 20, 30, 40 and 50 ms by thread, which pulls the workers out of
                // step so that one creates or destroys while another streams.
                std::this_thread::sleep_for(std::chrono::milliseconds(20 + 10 * t));
                // Rounds 0 and 3 stop with a zero wait, rounds 1 and 4 start a running stream
                // again, and rounds 2 and 5 do neither, so the destroy below meets a stream in
                // each of these states.
                if (i % 3 == 0)
                    STREAM_StopStreamingEx(s, 0);
                if (i % 3 == 1) {
                    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);   // restart while reading
                }
                // 160 * 120 * 3 = 57600 bytes, one BGR24 picture.
                std::vector<uint8_t> buf(160 * 120 * 3);
                for (int k = 0; k < 5; ++k) {
                    uint32_t type = 0;
                    // Set again on every pass, because the call takes the size by pointer and can
                    // change it.
                    uint32_t size = static_cast<uint32_t>(buf.size());
                    STREAM_GetFrameData(s, &type, &size, buf.data(), nullptr);
                }
                EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
                ++rounds;
            }
        });
    }
    // Meanwhile another thread pokes at whatever handles it can guess.
    std::atomic<bool> done{false};
    std::thread poker([&] {
        while (!done) {
            uint32_t n = 0;
            // No create call returned this pointer; the query runs while the workers add and
            // remove real handles.
            STREAM_GetQueuedFrameCount(reinterpret_cast<void*>(0x1234), &n);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (auto& w : workers)
        w.join();
    // Set only after the workers are joined, so the poking spans every round, and before
    // poker.join(), which would otherwise never return.
    done = true;
    poker.join();
    // 4 threads of 6 rounds each.
    EXPECT_EQ(rounds.load(), 24);
    STREAM_UninitStreaming();
}

TEST(StreamRaces, ExportsOnOneStreamFromManyThreads)
{
    STREAM_InitStreaming();
    SimMultipartStream camera;
    SimMultipartStream::Script script;
    for (const auto& jpeg : TestMedia::JpegFrames(160, 120, 5))
        script.chunks.push_back(SimMultipartStream::Part(jpeg));
    script.intervalMs = 1;
    script.loop = true;
    camera.SetScript(script);
    // All three threads below share this one handle, unlike the test above, where each worker has
    // its own.
    void* s = STREAM_CreateStreamingHandle(nullptr, nullptr, "127.0.0.1", "", "", STREAM_METHOD_HTTP,
                                           STREAM_OUTPUT_YUV420, 1, 1, camera.port());
    ASSERT_EQ(STREAM_StartStreaming(s), STREAM_OK);
    std::vector<std::thread> threads;
    threads.emplace_back([&] {
        for (int i = 0; i < 4; ++i) {
            // Results go unchecked here, as the outcome depends on what the other threads are
            // doing; only the absence of crashes and races counts.
            STREAM_StopStreamingEx(s, 5);
            STREAM_StartStreaming(s);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
    });
    threads.emplace_back([&] {
        for (int i = 0; i < 200; ++i) {
            // 38400 bytes, more than the 160 * 120 * 3 / 2 = 28800 of a YUV420 picture.
            std::vector<uint8_t> buf(160 * 120 * 2);
            uint32_t size = static_cast<uint32_t>(buf.size());
            STREAM_GetFrameData(s, nullptr, &size, buf.data(), nullptr);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    threads.emplace_back([&] {
        // A writable array, since mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/varkel-race-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        const std::string file = std::string(tmpl) + "/r.avi";
        for (int i = 0; i < 10; ++i) {
            // Each of the ten cycles reopens the same path, while the first thread may be stopping
            // or restarting the stream that feeds it.
            STREAM_StartAVIWrite(s, file.c_str());
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            STREAM_StopAVIWrite(s);
            STREAM_SetH264SPIFrameMerge(s, static_cast<uint8_t>(i & 1));
            STREAM_FlushQueuedFrames(s);
            uint32_t w = 0;
            uint32_t h = 0;
            STREAM_GetResolution(s, &w, &h);
        }
        // The file goes first because rmdir removes only an empty directory.
        std::remove(file.c_str());
        ::rmdir(tmpl);
    });
    for (auto& t : threads)
        t.join();
    // Destroyed only after the joins, as the threads use the handle until they end.
    EXPECT_EQ(STREAM_DestroyStreamingHandle(s), STREAM_OK);
    STREAM_UninitStreaming();
}

} // namespace
} // namespace varkel::streamer::test
