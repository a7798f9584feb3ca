#include "SilentCamera.h"

#include "LoopbackCamera.h"

#include <stdexcept>

namespace varkel::programtest {

std::unique_ptr<SilentCamera> SilentCamera::Start(QString* why)
{
    const std::string address = LoopbackCamera::UnusedAddress();
    try {
        // Never accepted: the system completes the connections and queues them.
        auto listener = std::make_unique<varkel::test::TcpListener>(LoopbackCamera::kHttpPort, address);
        return std::unique_ptr<SilentCamera>(new SilentCamera(address, std::move(listener)));
    } catch (const std::runtime_error& e) {
        if (why != nullptr)
            *why = QString::fromUtf8(e.what());
        return nullptr;
    }
}

} // namespace varkel::programtest
