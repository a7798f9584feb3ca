/*
 * Exercises camera handles through the C interface: their connection parameters, the connection
 * check, and the tie between the number of live handles and the talk dispatcher, which starts with
 * the first handle and stops with the last. Count and dispatcher are shared by the whole process,
 * so the tests that check them start by asserting that no handle is alive, and each test destroys
 * the handles it creates. The last two tests post a task to the dispatcher and create or destroy
 * handles from inside its callback, where a wait on the worker could block for good.
 */
#include "CCameraInfo.h"
#include "CTalkNotifyDispatcher.h"
#include "SimCamera.h"
#include "VarkelCtrl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

using varkel::test::Reply;
using varkel::test::SimCamera;

namespace {
bool DispatcherRunning()
{
    return CTalkNotifyDispatcher::Instance().IsRunning();
}
} // namespace

// Two handles overlap, so the test can tell "stops with the last handle" from "stops with any
// handle". The third shows that a stopped dispatcher can be started again.
TEST(CameraHandle, DispatcherFollowsTheLiveHandleCount)
{
    // A handle left over from another test would keep the dispatcher running and make the checks
    // below meaningless, so the test ends here in that case.
    ASSERT_EQ(CCameraInfo::LiveHandleCount(), 0);
    ASSERT_FALSE(DispatcherRunning());
    void* a = VARKEL_CreateCameraHandle("127.0.0.1", 80, "u", "p");
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(DispatcherRunning());
    void* b = VARKEL_CreateCameraHandle(nullptr, 80, nullptr, nullptr);
    ASSERT_NE(b, nullptr);   // a null address still gives a handle
    EXPECT_EQ(VARKEL_DestroyCameraHandle(a), VARKEL_SUCCESS);
    EXPECT_TRUE(DispatcherRunning()) << "stopped at the first of two destructions";
    EXPECT_EQ(VARKEL_DestroyCameraHandle(b), VARKEL_SUCCESS);
    EXPECT_FALSE(DispatcherRunning());

    void* c = VARKEL_CreateCameraHandle("127.0.0.1", 80, "u", "p");
    EXPECT_TRUE(DispatcherRunning()) << "restarted by a new first handle";
    VARKEL_DestroyCameraHandle(c);
    EXPECT_FALSE(DispatcherRunning());
    EXPECT_EQ(VARKEL_DestroyCameraHandle(nullptr), VARKEL_INVALID_CAMERA_HANDLE);
}

TEST(CameraHandle, ConnectParametersRoundTrip)
{
    struct Case { int32_t port; int32_t expected; };
    // The port is kept in 16 bits: 70000 - 65536 = 4464. 40000 lies above 32767 and would come
    // back negative if it were held as a signed 16-bit number.
    for (const Case c : {Case{70000, 4464}, Case{40000, 40000}, Case{443, 443}}) {
        void* h = VARKEL_CreateCameraHandle("10.1.2.3", c.port, "admin", "pw");
        // The call takes no buffer sizes, so the caller has to provide enough room for the stored
        // texts.
        char address[32], user[16], password[16];
        int32_t port = -1;
        EXPECT_EQ(VARKEL_GetCameraConnectParameter(h, address, &port, user, password), VARKEL_SUCCESS);
        EXPECT_STREQ(address, "10.1.2.3");
        EXPECT_EQ(port, c.expected);
        EXPECT_STREQ(user, "admin");
        EXPECT_STREQ(password, "pw");
        // Each output is optional; with none given the call still succeeds for a valid handle.
        EXPECT_EQ(VARKEL_GetCameraConnectParameter(h, nullptr, nullptr, nullptr, nullptr), VARKEL_SUCCESS);
        VARKEL_DestroyCameraHandle(h);
    }
    EXPECT_EQ(VARKEL_GetCameraConnectParameter(nullptr, nullptr, nullptr, nullptr, nullptr),
              VARKEL_INVALID_CAMERA_HANDLE);
}

TEST(CameraHandle, IsConnectable)
{
    EXPECT_EQ(VARKEL_IsConnectable(nullptr, 3), VARKEL_INVALID_CAMERA_HANDLE);

    SimCamera cam;
    cam.SetCredentials("admin", "right");
    cam.Route("GET", "/PSIA/System/deviceInfo", Reply::Xml("<DeviceInfo/>"));
    void* good = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "right");
    void* bad = VARKEL_CreateCameraHandle("127.0.0.1", cam.port(), "admin", "wrong");
    EXPECT_EQ(VARKEL_IsConnectable(good, 3), VARKEL_SUCCESS);
    EXPECT_EQ(VARKEL_IsConnectable(bad, 3), VARKEL_FAILED_AUTH_USER);
    // Kept before the camera stops, for the handle created further down.
    const uint16_t port = cam.port();
    cam.Stop();
    // The same handle succeeded a moment ago, so this also shows that the check makes a new
    // connection and does not repeat the earlier answer.
    EXPECT_EQ(VARKEL_IsConnectable(good, 1), VARKEL_FAILED_CONNECT);
    VARKEL_DestroyCameraHandle(good);
    VARKEL_DestroyCameraHandle(bad);

    // Pasted into a URL, this address would push the port behind the "?" and out of its place, so
    // it has to end as a failed connection.
    void* evil = VARKEL_CreateCameraHandle("127.0.0.1/x?", port, "a", "b");
    EXPECT_EQ(VARKEL_IsConnectable(evil, 1), VARKEL_FAILED_CONNECT);
    VARKEL_DestroyCameraHandle(evil);
}

TEST(CameraHandle, CopyAssignmentReturnsItsOwnObject)
{
    CVarkelCtrl a, b;
    EXPECT_EQ(&(a = b), &a);
}

namespace {

// A talk notification whose callback runs fn on the dispatcher's worker.
struct CallbackTask {
    std::function<void()> fn;
    std::promise<void> done;

    // Gets the task back from the integer that Post stored. The promise is fulfilled after fn has
    // returned, so a test that sees the future ready may read what fn wrote.
    static int32_t Run(uintptr_t user, void*, int32_t)
    {
        auto* self = reinterpret_cast<CallbackTask*>(user);
        self->fn();
        self->done.set_value();
        return 0;
    }
    // The dispatcher takes ownership of the item, but the item holds just a plain pointer to the
    // task, so the task must outlive the callback. Post a task once: fulfilling its promise a
    // second time would throw.
    void Post()
    {
        auto item = std::make_unique<TALK_NOTIFY_ITEM>();
        item->payload = std::make_unique<TALK_NOTIFY_PAYLOAD>();
        item->payload->userValue = reinterpret_cast<uintptr_t>(this);
        item->payload->callback = &CallbackTask::Run;
        CTalkNotifyDispatcher::Instance().Post(std::move(item));
    }
    // A deadlock cannot be undone: end the process rather than hang it.
    void WaitOrDie(std::future<void>& f, const char* what)
    {
        if (f.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << what;
            // _Exit does not flush the C streams, so the failure message would be lost without
            // this.
            std::fflush(nullptr);
            // Skips destructors on purpose: those of the std::async futures would wait for the
            // very thread that is stuck.
            std::_Exit(1);
        }
    }
};

} // namespace

// The callback destroys the last camera handle: its worker must not wait for itself.
TEST(CameraHandle, LastHandleDestroyedInsideTheTalkCallback)
{
    ASSERT_EQ(CCameraInfo::LiveHandleCount(), 0);
    void* handle = VARKEL_CreateCameraHandle("127.0.0.1", 80, "u", "p");
    ASSERT_NE(handle, nullptr);
    CallbackTask task;
    VARKEL_RESULT destroyed = VARKEL_FAIL;
    // Runs on the worker that the destruction of the last handle has to stop.
    task.fn = [&] { destroyed = VARKEL_DestroyCameraHandle(handle); };
    auto done = task.done.get_future();
    task.Post();
    task.WaitOrDie(done, "the callback did not return");
    EXPECT_EQ(destroyed, VARKEL_SUCCESS);
    EXPECT_EQ(CCameraInfo::LiveHandleCount(), 0);
    EXPECT_FALSE(DispatcherRunning());

    // A new first handle gets a working dispatcher again.
    void* again = VARKEL_CreateCameraHandle("127.0.0.1", 80, "u", "p");
    ASSERT_NE(again, nullptr);
    // A new task, because the promise of the first one is already used up.
    CallbackTask next;
    int calls = 0;
    next.fn = [&] { ++calls; };
    auto nextDone = next.done.get_future();
    next.Post();
    next.WaitOrDie(nextDone, "no notification after the restart");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(VARKEL_DestroyCameraHandle(again), VARKEL_SUCCESS);
    EXPECT_FALSE(DispatcherRunning());
}

// Another thread destroys the last handle while the callback creates one: the
// destroying thread waits for the worker, which must not need the count's lock.
TEST(CameraHandle, HandleCreatedInTheCallbackWhileAnotherThreadDestroysTheLast)
{
    ASSERT_EQ(CCameraInfo::LiveHandleCount(), 0);
    void* last = VARKEL_CreateCameraHandle("127.0.0.1", 80, "u", "p");
    ASSERT_NE(last, nullptr);
    // Two promises order the threads: "entered" tells the test that the worker is inside the
    // callback, and "destroying" tells the callback that the other thread is about to destroy the
    // handle.
    std::promise<void> destroying;
    auto destroyingSeen = destroying.get_future();
    std::promise<void> entered;
    CallbackTask task;
    void* created = nullptr;
    task.fn = [&] {
        entered.set_value();
        destroyingSeen.wait();
        // Give the destroying thread time to reach its wait for this worker.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        created = VARKEL_CreateCameraHandle("127.0.0.1", 81, "u", "p");
    };
    auto done = task.done.get_future();
    task.Post();
    // The destruction must not start earlier, or the dispatcher could stop before it has run the
    // callback.
    entered.get_future().wait();
    auto destroyer = std::async(std::launch::async, [&] {
        // Signalled before the call, because the call itself does not return while the callback is
        // running; the callback's sleep covers the gap between the two.
        destroying.set_value();
        return VARKEL_DestroyCameraHandle(last);
    });
    // WaitOrDie takes a future without a value, while the destroyer returns a result, so a second
    // thread waits for it and passes on just the completion.
    std::future<void> destroyerDone = std::async(std::launch::async, [&] { destroyer.wait(); });
    task.WaitOrDie(destroyerDone, "the destruction of the last handle deadlocked");
    task.WaitOrDie(done, "the callback did not return");
    EXPECT_EQ(destroyer.get(), VARKEL_SUCCESS);
    ASSERT_NE(created, nullptr);
    // The handle made in the callback is the one left; the other is gone.
    EXPECT_EQ(CCameraInfo::LiveHandleCount(), 1);
    EXPECT_TRUE(DispatcherRunning()) << "started by the handle made in the callback";
    EXPECT_EQ(VARKEL_DestroyCameraHandle(created), VARKEL_SUCCESS);
    EXPECT_FALSE(DispatcherRunning());
}
