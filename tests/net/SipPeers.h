// Stand-ins for a camera's SIP side on loopback: SIPp playing a scenario file,
// and a raw UDP socket for what a scenario cannot express.
#pragma once

#include "ChildProcess.h"
#include "UniqueFd.h"

#include <netinet/in.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varkel::siptest {

// SIPp as the camera: plays tests/net/sip/<scenario> for `calls` calls on
// 127.0.0.1 at port (0: a free one), its SDP naming keys given as
// "-key name value". The key "marker" names a path prefix in the camera's
// own folder, under which a scenario leaves files for the test to wait for.
class SippCamera {
public:
    SippCamera(const std::string& scenario, const std::vector<std::pair<std::string, std::string>>& keys,
               int calls = 1, uint16_t port = 0);
    ~SippCamera();
    uint16_t port() const { return port_; }
    // SIPp's exit code once the scenario ran to its end (0: every step as
    // written), -1 when it was still running after the limit.
    int Finish(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // SIPp's own account of the run (for failure messages).
    std::string Log() const;
    // The text of the scenario's file [marker]<suffix> once it exists;
    // nothing when it did not appear within the limit.
    std::optional<std::string> WaitMarker(const std::string& suffix,
                                          std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    // Steps a scenario that waits in <recv request="INFO"/> on: an INFO of
    // the call callId, sent from a socket of the test's own (the scenario
    // answers nothing).
    void Step(const std::string& callId);

private:
    uint16_t port_ = 0;
    std::string dir_;
    int steps_ = 0;
    std::unique_ptr<varkel::test::ChildProcess> child_;
};

// A UDP socket on 127.0.0.1 (or another loopback address) that the test
// drives by hand.
class RawSipPeer {
public:
    explicit RawSipPeer(const char* address = "127.0.0.1", uint16_t port = 0);
    uint16_t port() const { return port_; }
    // The next datagram within the limit, and where it came from.
    std::optional<std::string> Receive(std::chrono::milliseconds limit, sockaddr_in* from = nullptr);
    void SendTo(const std::string& message, const sockaddr_in& to);

private:
    varkel::test::UniqueFd fd_;
    uint16_t port_ = 0;
};

// The value of a header of a SIP message (first occurrence), empty if none.
std::string Header(const std::string& message, const std::string& name);
// The method of a SIP request (its first word).
std::string Method(const std::string& message);
// A response to request with status line and extra header lines (CRLF-ended)
// and body, its To given the tag.
std::string ResponseTo(const std::string& request, const std::string& statusLine, const std::string& toTag,
                       const std::string& extra = {}, const std::string& body = {});

} // namespace varkel::siptest
