#include "CCameraInfo.h"
#include "CTalkNotifyDispatcher.h"
#include "VarkelCtrl.h"
#include "Prerequisites.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

namespace {

struct Recorder {
    std::mutex mu;
    std::condition_variable cv;
    std::vector<int32_t> codes;
    bool block = false;       // first call waits until released
    bool entered = false;

    static int32_t Callback(uintptr_t user, void*, int32_t code)
    {
        auto* self = reinterpret_cast<Recorder*>(user);
        std::unique_lock<std::mutex> lock(self->mu);
        self->codes.push_back(code);
        self->entered = true;
        self->cv.notify_all();
        self->cv.wait(lock, [self] { return !self->block; });
        return 0;
    }
    bool WaitFor(size_t n)
    {
        std::unique_lock<std::mutex> lock(mu);
        return cv.wait_for(lock, std::chrono::seconds(5), [&] { return codes.size() >= n; });
    }
};

std::unique_ptr<TALK_NOTIFY_ITEM> Item(Recorder* r, int32_t code, VARKEL_TALK_NOTIFY_CALLBACK cb = Recorder::Callback,
                                       int32_t type = TALK_NOTIFY_ITEM::kTalkNotification)
{
    auto item = std::make_unique<TALK_NOTIFY_ITEM>();
    item->type = type;
    item->payload = std::make_unique<TALK_NOTIFY_PAYLOAD>();
    item->payload->userValue = reinterpret_cast<uintptr_t>(r);
    item->payload->callback = cb;
    item->payload->code = code;
    return item;
}

} // namespace

TEST(TalkNotifyDispatcher, DeliversInPostingOrderAndSkipsNullCallbacksAndOtherTypes)
{
    CTalkNotifyDispatcher d;
    Recorder r;
    ASSERT_TRUE(d.Start());
    d.Post(Item(&r, 0));
    d.Post(Item(&r, 99, nullptr));
    d.Post(Item(&r, 98, Recorder::Callback, 2));
    d.Post(Item(&r, 1));
    d.Post(Item(&r, 2));
    ASSERT_TRUE(r.WaitFor(3));
    d.Stop();
    EXPECT_EQ(r.codes, (std::vector<int32_t>{0, 1, 2}));
}

TEST(TalkNotifyDispatcher, StopDropsQueuedItemsAndPostsWhileStoppedAreDropped)
{
    CTalkNotifyDispatcher d;
    Recorder r;
    r.block = true;
    ASSERT_TRUE(d.Start());
    d.Post(Item(&r, 0));
    {
        std::unique_lock<std::mutex> lock(r.mu);
        ASSERT_TRUE(r.cv.wait_for(lock, std::chrono::seconds(5), [&] { return r.entered; }));
    }
    d.Post(Item(&r, 1));   // queued behind the blocked callback
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::lock_guard<std::mutex> lock(r.mu);
        r.block = false;
        r.cv.notify_all();
    });
    d.Stop();   // waits for the callback in progress, then drops item 1
    releaser.join();
    EXPECT_EQ(r.codes, (std::vector<int32_t>{0}));
    EXPECT_FALSE(d.IsRunning());
    d.Post(Item(&r, 5));
    EXPECT_EQ(r.codes.size(), 1u);
}

// A Start while running waits for the callback in progress, drops what the
// old run still had queued (posted while its worker was blocked), and the new
// worker delivers only what is posted to it.
TEST(TalkNotifyDispatcher, StartFlushesTheOldRunsQueue)
{
    CTalkNotifyDispatcher d;
    Recorder r;
    r.block = true;
    ASSERT_TRUE(d.Start());
    d.Post(Item(&r, 1));
    {
        std::unique_lock<std::mutex> lock(r.mu);
        ASSERT_TRUE(r.cv.wait_for(lock, std::chrono::seconds(5), [&] { return r.entered; }));
    }
    d.Post(Item(&r, 2));   // queued behind the blocked callback
    d.Post(Item(&r, 3));
    std::atomic<bool> restarted{false};
    std::thread restarter([&] {
        EXPECT_TRUE(d.Start());
        restarted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(restarted.load());   // the callback in progress is waited for
    {
        std::lock_guard<std::mutex> lock(r.mu);
        r.block = false;
        r.cv.notify_all();
    }
    restarter.join();
    d.Post(Item(&r, 4));
    ASSERT_TRUE(r.WaitFor(2));
    d.Stop();
    EXPECT_EQ(r.codes, (std::vector<int32_t>{1, 4}));
}

// The last camera handle destroyed inside a talk callback stops the
// dispatcher from its own worker: that must neither wait for itself nor
// abort, and the next first handle starts a worker that delivers each item once.
TEST(TalkNotifyDispatcher, ACallbackMayDestroyTheLastCameraHandle)
{
    if (CCameraInfo::LiveHandleCount() != 0)
        VARKEL_GTEST_MISSING("no camera handle left alive by another test (run this case alone)");
    struct Context {
        void* camera = nullptr;
        std::atomic<bool> destroyed{false};
        static int32_t Callback(uintptr_t user, void*, int32_t)
        {
            auto* self = reinterpret_cast<Context*>(user);
            VARKEL_DestroyCameraHandle(self->camera);
            self->destroyed = true;
            return 0;
        }
    };
    static Context context;   // outlives the worker that calls it
    context.camera = VARKEL_CreateCameraHandle("127.0.0.1", 80, "", "");
    ASSERT_NE(context.camera, nullptr);
    auto item = std::make_unique<TALK_NOTIFY_ITEM>();
    item->payload = std::make_unique<TALK_NOTIFY_PAYLOAD>();
    item->payload->userValue = reinterpret_cast<uintptr_t>(&context);
    item->payload->callback = &Context::Callback;
    CTalkNotifyDispatcher::Instance().Post(std::move(item));
    for (int i = 0; i < 1000 && !context.destroyed; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(context.destroyed);
    EXPECT_FALSE(CTalkNotifyDispatcher::Instance().IsRunning());
    EXPECT_EQ(CCameraInfo::LiveHandleCount(), 0);

    void* again = VARKEL_CreateCameraHandle("127.0.0.1", 80, "", "");
    Recorder r;
    for (int32_t code = 0; code < 20; ++code)
        CTalkNotifyDispatcher::Instance().Post(Item(&r, code));
    ASSERT_TRUE(r.WaitFor(20));
    VARKEL_DestroyCameraHandle(again);
    std::vector<int32_t> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(r.codes, expected);
}
