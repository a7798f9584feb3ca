// The simulated camera where the programs look for a camera: HTTP port 80
// (the programs' fixed port) on a loopback address of the test's own,
// 127.x.y.z picked at random and retried until free, so tests that run at
// the same time never meet. Canned documents make it a camera the programs
// can open and list; later tests add their own routes through Sim().
#pragma once

#include "SimCamera.h"
#include "Prerequisites.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace varkel::programtest {

class LoopbackCamera {
public:
    struct Channel {
        std::string id;             // the channel's id text
        int width = 0;
        int height = 0;
        std::string codec;          // "H.264", "MJPEG", "MPEG4", ...
        int rtspPort = 554;
    };

    // Serves port 80 on a fresh loopback address; null (with `why` set)
    // when port 80 cannot be served here (not root).
    static std::unique_ptr<LoopbackCamera> Start(QString* why = nullptr);
    // Serves port 80 on this address; null when it cannot.
    static std::unique_ptr<LoopbackCamera> StartAt(const std::string& address, QString* why = nullptr);
    // A loopback address where nothing serves port 80: connecting is refused.
    static std::string UnusedAddress();

    const std::string& address() const { return sim_->address(); }
    QString Address() const { return QString::fromStdString(address()); }
    varkel::test::SimCamera& Sim() { return *sim_; }

    // The device information the programs' reachability probe reads.
    void ServeDeviceInfo();
    // The streaming channel list and each channel's document.
    void ServeChannels(const std::vector<Channel>& channels);

    static constexpr uint16_t kHttpPort = 80;

private:
    explicit LoopbackCamera(std::unique_ptr<varkel::test::SimCamera> sim) : sim_(std::move(sim)) {}

    std::unique_ptr<varkel::test::SimCamera> sim_;
};

} // namespace varkel::programtest

// In a Qt Test function: a LoopbackCamera named `var`, or the test skipped
// (with the reason) where port 80 cannot be served.
#define VARKEL_START_LOOPBACK_CAMERA(var)                                                          \
    QString var##Why;                                                                              \
    auto var = varkel::programtest::LoopbackCamera::Start(&var##Why);                              \
    if (!var)                                                                                      \
        VARKEL_QTEST_MISSING(QStringLiteral("port 80 on a loopback address: ") + var##Why);
