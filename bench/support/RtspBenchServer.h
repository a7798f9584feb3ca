// GStreamer's RTSP server on 127.0.0.1 serving one 1080p H.264 file, made by
// ffmpeg at start, on rtsp://127.0.0.1:<port>/bench. Every client gets a
// pipeline of its own, so each plays the file from its start in real time.
#pragma once

#include "ChildProcess.h"

#include <memory>
#include <string>

namespace varkel::bench {

class RtspBenchServer {
public:
    RtspBenchServer() = default;
    ~RtspBenchServer();
    RtspBenchServer(const RtspBenchServer&) = delete;
    RtspBenchServer& operator=(const RtspBenchServer&) = delete;

    // Makes `seconds` of 1920x1080, 30 fps H.264 (a key picture each second,
    // parameter sets with each) and starts the server; false with the reason
    // in `why` when ffmpeg, python3's GStreamer bindings or the server fail.
    bool Start(int seconds, std::string& why);
    const std::string& url() const { return url_; }

    static constexpr int kPicturesPerSecond = 30;

private:
    std::string dir_;
    std::string media_;
    std::string url_;
    std::unique_ptr<varkel::test::ChildProcess> server_;
};

} // namespace varkel::bench
