// A camera that accepts connections on port 80 of a fresh loopback address
// and never answers: requests wait until the caller's own time limit. Let go
// (Release) and every waiting or later request fails at once.
//
// Held mode (HoldUntilPainted): every connection is accepted and held
// unanswered until a window has painted after it arrived, then hung up on,
// so the call fails at once and the next one is held the same way. A call
// made on the UI thread holds the window still: its connection is held for
// kLongestHold and counted as a hold the window never painted through.
#pragma once

#include "TcpListener.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace varkel::programtest {

class SilentCamera {
public:
    // Null (with `why` set) when port 80 cannot be served here.
    static std::unique_ptr<SilentCamera> Start(QString* why = nullptr);
    ~SilentCamera();
    SilentCamera(const SilentCamera&) = delete;
    SilentCamera& operator=(const SilentCamera&) = delete;

    const std::string& address() const { return address_; }
    QString Address() const { return QString::fromStdString(address_); }
    // Stops listening: the connections queued or held unanswered are reset.
    void Release();

    // Long enough for a loaded machine under a sanitizer to paint once; a
    // window blocked in a call never paints, however long it is held.
    static constexpr std::chrono::milliseconds kLongestHold{5000};

    // Holds each connection until `paints` (counted by the window's probe)
    // has grown past its value when the connection came. `paints` must
    // outlive the hold (Release or the camera's end).
    void HoldUntilPainted(const std::atomic<uint64_t>* paints);
    // In held mode: the connections held, and those the window never
    // painted through (each held kLongestHold).
    int Held() const { return held_.load(); }
    int Unpainted() const { return unpainted_.load(); }

private:
    SilentCamera(std::string address, std::unique_ptr<varkel::test::TcpListener> listener)
        : address_(std::move(address)), listener_(std::move(listener))
    {
    }
    void Hold(std::stop_token stop, const std::atomic<uint64_t>* paints);

    std::string address_;
    std::unique_ptr<varkel::test::TcpListener> listener_;
    std::atomic<int> held_{0};
    std::atomic<int> unpainted_{0};
    std::jthread holder_;   // last: stopped before the listener goes
};

} // namespace varkel::programtest
