// Plays a camera pushing a trigger image to 127.0.0.1: connects, writes the
// given pieces (optionally pausing between them), and closes its sending side.
#pragma once

#include "Fd.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace varkel::nettest {

class TriggerPusher {
public:
    // Connects to 127.0.0.1:port; check connected().
    explicit TriggerPusher(int32_t port);

    bool connected() const { return static_cast<bool>(sock_); }
    bool Write(const void* data, size_t len);
    bool Write(const std::vector<uint8_t>& bytes) { return Write(bytes.data(), bytes.size()); }
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Shuts down the sending side and waits (bounded) until the server has
    // closed the connection, i.e. has finished with this image.
    bool FinishAndWaitClosed(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Waits (bounded) for the server to close the connection without our
    // closing first; true when it did. A limit of 0 looks once.
    bool WaitClosedByServer(std::chrono::milliseconds limit);

    // One image in one connection: name then data, written in pieces of at
    // most piece bytes; returns once the server has closed the connection.
    static bool Push(int32_t port, const std::string& name, const std::vector<uint8_t>& data,
                     size_t piece = SIZE_MAX);

private:
    Fd sock_;
};

// Bytes 0..n-1 of a recognisable pattern (seeded so images differ).
std::vector<uint8_t> Pattern(size_t n, uint32_t seed);

} // namespace varkel::nettest
