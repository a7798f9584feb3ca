#include "CCameraInfo.h"

#include "CTalkNotifyDispatcher.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace {

std::atomic<int32_t> liveHandleCount{0};

// Covers each change of the count together with the dispatcher start or stop
// it triggers, so a stop for the last handle and a start for a new first
// handle never overlap. Never held while waiting for the dispatcher's worker:
// that worker may be inside a callback that creates a handle.
std::mutex& HandleCountLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace

CCameraInfo::CCameraInfo()
{
    std::lock_guard<std::mutex> guard(HandleCountLock());
    // The last destruction retired the old worker under this lock, so this
    // start waits for nothing.
    if (liveHandleCount.fetch_add(1) + 1 == 1)
        CTalkNotifyDispatcher::Instance().Start();
}

CCameraInfo::~CCameraInfo()
{
    // The talk ends before the handle goes, and what it posted and was not
    // yet delivered goes with it: no callback is handed a freed handle.
    MiscCommand().StopTalking();
    CTalkNotifyDispatcher::Instance().Drop(this);

    std::thread retired;
    {
        std::lock_guard<std::mutex> guard(HandleCountLock());
        if (liveHandleCount.fetch_sub(1) - 1 == 0)
            retired = CTalkNotifyDispatcher::Instance().Retire();
    }
    // Outside the lock, and never a join of the calling thread itself: the
    // last handle may be destroyed from inside the talk callback.
    CTalkNotifyDispatcher::Finish(std::move(retired));
}

int32_t CCameraInfo::LiveHandleCount()
{
    return liveHandleCount.load();
}

bool CCameraInfo::IsConnectable(int32_t receiveTimeoutSeconds)
{
    const std::string url = client.MakeUrl("/PSIA/System/deviceInfo");
    client.SetTimeouts(3, receiveTimeoutSeconds);
    std::string reply;
    return client.SendRequest(url, reply, HTTP_VERB_GET);
}
