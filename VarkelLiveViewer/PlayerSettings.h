// What a tile's player plays at its next start, as one record: the source
// for the streaming method, the login, the decode format and the camera
// address that names snapshots. The source follows the method: RTSP plays
// the channel's URL, HTTP (MJPEG) the camera's address on its HTTP port, so
// no record holds a method without the source that method needs.
#pragma once

#include "StreamPump.h"

#include <cstdint>
#include <string>

class PlayerSettings {
public:
    static constexpr int32_t kRtspUdp = 0;
    static constexpr int32_t kRtspTcp = 1;
    static constexpr int32_t kHttp = 2;
    // The viewer reaches every camera on HTTP port 80.
    static constexpr int32_t kCameraHttpPort = 80;

    // Nothing to play: an empty URL by RTSP over TCP.
    PlayerSettings() = default;

    // One camera channel: `rtspUrl` as the camera reported it, the camera's
    // address and login; `httpPort` is where method kHttp connects.
    static PlayerSettings ForChannel(std::string rtspUrl, std::string cameraAddress, std::string user,
                                     std::string password, int32_t method, int32_t decodeFormat,
                                     int32_t httpPort = kCameraHttpPort);

    // The same channel by another method and decode format.
    PlayerSettings WithMethod(int32_t method, int32_t decodeFormat) const;

    // The pump's settings for this method: the URL for RTSP, the address
    // and HTTP port for kHttp.
    varkel::programs::StreamPump::Settings PumpSettings() const;

    int32_t Method() const { return method_; }
    int32_t DecodeFormat() const { return decodeFormat_; }
    const std::string& Address() const { return address_; }

private:
    std::string rtspUrl_;
    std::string address_;
    std::string user_;
    std::string password_;
    int32_t method_ = kRtspTcp;
    int32_t decodeFormat_ = 0;
    int32_t httpPort_ = kCameraHttpPort;
};
