// Helpers shared by the event library's tests.
#pragma once

#include "SimCamera.h"
#include "SimEventPort.h"
#include "TcpListener.h"
#include "VarkelEvent.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace event_test {

using varkel::test::ClosedPort;

inline constexpr const char* kPortPage = "/cgi-bin/httpapi/custom.cgi?svc=portChange&action=gets";

// The camera's answer naming its event port.
inline void ServeEventPort(varkel::test::SimCamera& cam, uint16_t eventPort)
{
    cam.Route("GET", kPortPage, varkel::test::CgiReply({{"eventPortNum", std::to_string(eventPort)}}));
}

inline ST_VARKEL_EVENT_INFO FreshRecord(uint32_t size = sizeof(ST_VARKEL_EVENT_INFO))
{
    ST_VARKEL_EVENT_INFO r;
    std::memset(&r, 0, sizeof r);
    r.size = size;
    return r;
}

// Waits until the handle's queue holds at least n items.
inline bool WaitForQueue(void* handle, int32_t n, std::chrono::milliseconds timeout = std::chrono::seconds(5))
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int32_t count = -1;
        if (VEvent_GetQueueCount(handle, &count) == 0 && count >= n)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace event_test
