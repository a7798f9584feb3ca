/*
 * Keeps the set of live streams, each owned by a map entry whose key is the object's own address,
 * which is also the handle. MakeStream picks the class, Add takes ownership, and Remove or the
 * destructor destroys the stream with the manager lock held.
 */
#include "CStreamMgr.h"

#include "CHttpStreamCtrl.h"
#include "CRTSPStreamCtrl.h"

namespace varkel::streamer {

std::atomic<CStreamMgr*> CStreamMgr::instance_{nullptr};

void CStreamMgr::Init()
{
    if (instance_.load(std::memory_order_acquire) != nullptr)
        return;
    instance_.store(new CStreamMgr(), std::memory_order_release);
}

void CStreamMgr::Uninit()
{
    // The exchange hands the pointer to one caller only, so a repeated call gets null and deletes
    // nothing.
    std::unique_ptr<CStreamMgr> manager(instance_.exchange(nullptr, std::memory_order_acq_rel));
    // The destructor stops and frees every stream, lowest address first.
}

CStreamMgr::~CStreamMgr()
{
    std::lock_guard<std::mutex> lock(lock_);
    while (!streams_.empty()) {
        const auto first = streams_.begin();
        // Ownership leaves the map before the stream is destroyed, so no entry refers to one being
        // torn down.
        std::unique_ptr<CStreamCtrl> stream = std::move(first->second);
        streams_.erase(first);
        stream.reset();
    }
}

std::unique_ptr<CStreamCtrl> CStreamMgr::MakeStream(int32_t method)
{
    switch (method) {
    case STREAM_METHOD_HTTP:
        return std::make_unique<CHttpStreamCtrl>();
    case STREAM_METHOD_RTSP_UDP:
    case STREAM_METHOD_RTSP_TCP:
        return std::make_unique<CRTSPStreamCtrl>();
    default:
        return nullptr;
    }
}

void* CStreamMgr::Add(std::unique_ptr<CStreamCtrl> stream)
{
    // Read before the move below, which leaves stream null.
    void* handle = stream.get();
    std::lock_guard<std::mutex> lock(lock_);
    const bool added = streams_.emplace(handle, std::move(stream)).second;
    return added ? handle : nullptr;
}

bool CStreamMgr::Remove(void* handle)
{
    if (handle == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(lock_);
    const auto it = streams_.find(handle);
    if (it == streams_.end())
        return false;
    std::unique_ptr<CStreamCtrl> stream = std::move(it->second);
    streams_.erase(it);
    stream.reset();   // stops its threads; still under the lock
    return true;
}

} // namespace varkel::streamer
