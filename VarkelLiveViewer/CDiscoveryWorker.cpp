/*
 * Runs one blocking discovery round on its own thread, copies each result into strings and hands
 * it to the callback there. Start first waits for an earlier round; Wait joins the thread, after
 * which Running is false.
 */
#include "CDiscoveryWorker.h"

#include "VarkelCtrl.h"

#include <cstring>
#include <system_error>

namespace viewer {

namespace {

// A full field may have no terminator, so the length stops at N.
template <size_t N>
std::string FieldText(const char (&field)[N])
{
    return std::string(field, ::strnlen(field, N));
}

} // namespace

CDiscoveryWorker::~CDiscoveryWorker()
{
    Wait();
}

bool CDiscoveryWorker::Start(Deliver deliver)
{
    Wait();
    // Cleared before the thread starts, or a quick round's true could be overwritten.
    ended_.store(false, std::memory_order_release);
    try {
        thread_ = std::thread([this, deliver = std::move(deliver)] {
            DiscoverCameras(deliver);
            ended_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

void CDiscoveryWorker::Wait()
{
    if (thread_.joinable())
        thread_.join();
}

void CDiscoveryWorker::DiscoverCameras(const Deliver& deliver)
{
    int32_t reserved = 0;
    // An empty round simply yields no camera.
    VARKEL_InitDiscovery(&reserved, kTimeoutMs);
    const int32_t count = VARKEL_GetDiscoveryCameraCount();
    for (int32_t i = 0; i < count; ++i) {
        ST_VARKEL_DISCOVERY_INFO info{};
        if (VARKEL_GetDiscoveryCameraInfo(i, &info) != VARKEL_SUCCESS)
            continue;
        deliver(DiscoveredCamera{FieldText(info.ipAddress), FieldText(info.deviceName), FieldText(info.modelName)});
    }
    VARKEL_UninitDiscovery();
}

} // namespace viewer
