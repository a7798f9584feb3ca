/*
 * Takes each server through its life: Start builds it and puts it in live_, Stop moves it to
 * reaping_, and ReaperLoop deletes it there, so a caller of Stop does not wait for the dispatch
 * thread to end. InitReaper must come before Start, which refuses while no clean-up thread runs.
 * Where both locks are needed, lifecycle_ is taken before the list lock.
 */
#include "CServerRegistry.h"

#include "CCustomTriggerServer.h"
#include "CSyslogServer.h"
#include "Thread.h"

#include <chrono>
#include <system_error>

namespace {
// Limits how long Stop waits for the receive thread; when it runs out, Stop carries on and still
// reports success.
constexpr int kSocketReleaseWaitMs = 2000;
}

CServerRegistry::CServerRegistry(const char* reaperName, Factory factory)
    : reaperName_(reaperName), factory_(std::move(factory))
{
    ListLock();   // built first, so it outlives every registry
}

CServerRegistry::~CServerRegistry()
{
    UninitReaper();
    std::vector<std::unique_ptr<CRecordServer>> doomed;
    {
        std::lock_guard<std::mutex> guard(ListLock());
        for (auto& s : live_) {
            // All are told to stop before the first is joined, so their threads wind down side by
            // side.
            s->RequestStop();
            doomed.push_back(std::move(s));
        }
        for (auto& s : reaping_)
            doomed.push_back(std::move(s));
        live_.clear();
        reaping_.clear();
    }
    doomed.clear();   // joins their threads, outside the lock
}

std::mutex& CServerRegistry::ListLock()
{
    static std::mutex lock;
    return lock;
}

CServerRegistry& CServerRegistry::Triggers()
{
    static CServerRegistry registry("vk-trigger-gc", [](VK_HWND window) -> std::unique_ptr<CRecordServer> {
        return std::make_unique<CCustomTriggerServer>(window);
    });
    return registry;
}

CServerRegistry& CServerRegistry::Syslogs()
{
    static CServerRegistry registry("vk-syslog-gc", [](VK_HWND window) -> std::unique_ptr<CRecordServer> {
        return std::make_unique<CSyslogServer>(window);
    });
    return registry;
}

void CServerRegistry::InitReaper()
{
    std::lock_guard<std::mutex> life(lifecycle_);
    {
        std::lock_guard<std::mutex> guard(ListLock());
        if (reaperRun_)
            return;
    }
    // A thread that has ended stays joinable, and assigning over a joinable std::thread would end
    // the process.
    if (reaper_.joinable())
        reaper_.join();
    {
        std::lock_guard<std::mutex> guard(ListLock());
        reaperRun_ = true;
    }
    try {
        reaper_ = std::thread(&CServerRegistry::ReaperLoop, this);
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> guard(ListLock());
        // With the flag down again, Start refuses servers that nobody would clean up.
        reaperRun_ = false;
    }
}

void CServerRegistry::UninitReaper()
{
    std::lock_guard<std::mutex> life(lifecycle_);
    {
        std::lock_guard<std::mutex> guard(ListLock());
        reaperRun_ = false;
    }
    wake_.notify_all();
    // Joined without the list lock, which the loop needs to finish. Holding lifecycle_ keeps
    // InitReaper from raising the flag again before the old thread has seen it down.
    if (reaper_.joinable())
        reaper_.join();
}

bool CServerRegistry::ReaperRunning()
{
    std::lock_guard<std::mutex> guard(ListLock());
    return reaperRun_;
}

void CServerRegistry::ReaperLoop()
{
    varkel::SetCurrentThreadName(reaperName_);
    std::unique_lock<std::mutex> lock(ListLock());
    bool run = true;
    while (run) {
        // Stop does not signal wake_, so a stopped server may wait up to a second for its
        // deletion.
        wake_.wait_for(lock, std::chrono::seconds(1), [this] { return !reaperRun_; });
        // Copied before the lists are emptied: if the flag falls while the lock is released for a
        // deletion, one more pass follows and removes what was added meanwhile.
        run = reaperRun_;
        // After the last wait too: every server stopped before the uninit
        // call is gone when it returns.
        while (!reaping_.empty()) {
            std::unique_ptr<CRecordServer> server = std::move(reaping_.front());
            reaping_.erase(reaping_.begin());
            lock.unlock();
            server.reset();   // waits for its threads
            lock.lock();
        }
    }
}

// Only compares addresses and never reads through handle, so an unknown pointer is simply not
// found.
CRecordServer* CServerRegistry::FindLive(void* handle) const
{
    if (handle == nullptr)
        return nullptr;
    for (const auto& s : live_) {
        if (s->Handle() == handle)
            return s.get();
    }
    return nullptr;
}

void* CServerRegistry::Start(VK_HWND window, int32_t port)
{
    if (window == nullptr || port <= 0 || port > 65535)
        return nullptr;
    auto samePort = [this, port] {
        for (const auto& s : live_) {
            if (s->GetPort() == port)
                return true;
        }
        return false;
    };
    {
        std::lock_guard<std::mutex> guard(ListLock());
        if (!reaperRun_ || samePort())
            return nullptr;
    }
    // Declared before the guard: a refused server is deleted after the unlock.
    std::unique_ptr<CRecordServer> server = factory_(window);   // starts its dispatch thread
    std::lock_guard<std::mutex> guard(ListLock());
    // Checked again: another start may have taken the port meanwhile.
    if (!reaperRun_ || samePort() || !server->Start(port))
        return nullptr;
    live_.push_back(std::move(server));
    return live_.back()->Handle();
}

VARKEL_RESULT CServerRegistry::Stop(void* handle)
{
    std::unique_ptr<CRecordServer> server;
    {
        std::lock_guard<std::mutex> guard(ListLock());
        for (auto it = live_.begin(); it != live_.end(); ++it) {
            if ((*it)->Handle() == handle) {
                // Taken out under the lock, so a second Stop with the same handle finds nothing.
                // Until it enters reaping_, neither count includes it.
                server = std::move(*it);
                live_.erase(it);
                break;
            }
        }
    }
    if (!server)
        return VARKEL_INVALID_SERVER_HANDLE;
    server->RequestStop();
    // The socket is closed by the receive thread, which a stop wakes at once;
    // waiting for it keeps "stopped" meaning "port free" for the next start.
    server->WaitReceiveEnded(kSocketReleaseWaitMs);
    std::lock_guard<std::mutex> guard(ListLock());
    // Without a clean-up thread it stays here until the next InitReaper or the destructor.
    reaping_.push_back(std::move(server));
    return VARKEL_SUCCESS;
}

size_t CServerRegistry::LiveCount()
{
    std::lock_guard<std::mutex> guard(ListLock());
    return live_.size();
}

size_t CServerRegistry::ReapingCount()
{
    std::lock_guard<std::mutex> guard(ListLock());
    // A server being deleted has already left the list, so 0 does not mean that every deletion is
    // done.
    return reaping_.size();
}
