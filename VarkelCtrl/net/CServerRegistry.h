// The running servers of one kind (trigger-image or syslog), the stopped ones
// waiting to be deleted, and the clean-up thread that deletes them. One lock,
// shared by both kinds, guards all the lists; a server is deleted only after
// it has left the lists and the lock is released.
#pragma once

#include "CRecordServer.h"
#include "VarkelCtrl.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CServerRegistry {
public:
    using Factory = std::function<std::unique_ptr<CRecordServer>(VK_HWND window)>;

    CServerRegistry(const char* reaperName, Factory factory);
    ~CServerRegistry();   // ends the clean-up thread and deletes every server
    CServerRegistry(const CServerRegistry&) = delete;
    CServerRegistry& operator=(const CServerRegistry&) = delete;

    // Starts the clean-up thread unless it runs.
    void InitReaper();
    // Ends the clean-up thread once it has deleted every stopped server.
    void UninitReaper();
    bool ReaperRunning();

    // A new running server on port, or null (no clean-up thread, no window,
    // port out of range or held by a running server of this kind, no resources).
    void* Start(VK_HWND window, int32_t port);
    // 13 unless handle is a running server of this kind; else 0.
    VARKEL_RESULT Stop(void* handle);

    // Calls fn(server) under the list lock when handle is a running server of
    // this kind, so it cannot be stopped and deleted meanwhile.
    template <typename F>
    bool WithServer(void* handle, F&& fn)
    {
        std::lock_guard<std::mutex> guard(ListLock());
        CRecordServer* server = FindLive(handle);
        if (server == nullptr)
            return false;
        fn(*server);
        return true;
    }

    size_t LiveCount();
    size_t ReapingCount();

    static CServerRegistry& Triggers();
    static CServerRegistry& Syslogs();

private:
    static std::mutex& ListLock();
    CRecordServer* FindLive(void* handle) const;   // list lock held
    void ReaperLoop();

    const char* reaperName_;
    Factory factory_;
    std::vector<std::unique_ptr<CRecordServer>> live_;      // in order of starting
    std::vector<std::unique_ptr<CRecordServer>> reaping_;   // first stopped first
    bool reaperRun_ = false;                                // list lock
    std::condition_variable wake_;
    std::mutex lifecycle_;   // serialises InitReaper and UninitReaper
    std::thread reaper_;
};
