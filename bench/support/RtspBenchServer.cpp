/*
 * Prepares a test stream and keeps the server process that offers it. Start works in stages, each
 * needing the one before: a private directory, the encoded file, the server process, then the port
 * that the server announces, from which the URL is built. The object owns all of these, and the
 * destructor also clears up after a Start that failed halfway.
 */
#include "RtspBenchServer.h"

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace varkel::bench {

using namespace std::chrono_literals;
using varkel::test::ChildProcess;

RtspBenchServer::~RtspBenchServer()
{
    // The server goes before the file it serves, and the file before its directory, since rmdir
    // removes only an empty one.
    server_.reset();
    if (!media_.empty())
        ::unlink(media_.c_str());
    if (!dir_.empty())
        ::rmdir(dir_.c_str());
}

bool RtspBenchServer::Start(int seconds, std::string& why)
{
    char tmpl[] = "/tmp/varkel-bench-XXXXXX";
    if (::mkdtemp(tmpl) == nullptr) {
        why = "mkdtemp failed";
        return false;
    }
    // Set before anything else can fail, so that the destructor finds what to remove.
    dir_ = tmpl;
    media_ = dir_ + "/1080p.mkv";
    // The length is given in pictures: 20 seconds make 600 frames.
    const auto made = ChildProcess::Run(
        {VARKEL_BENCH_FFMPEG, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
         "testsrc2=size=1920x1080:rate=" + std::to_string(kPicturesPerSecond), "-frames:v",
         std::to_string(seconds * kPicturesPerSecond), "-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p",
         "-g", std::to_string(kPicturesPerSecond), "-b:v", "6M", "-x264-params", "repeat-headers=1", media_},
        600s);
    if (made.exitCode != 0) {
        why = "ffmpeg could not make the 1080p stream";
        return false;
    }
    try {
        server_ = std::make_unique<ChildProcess>(std::vector<std::string>{
            "/usr/bin/python3", VARKEL_BENCH_RTSP_SERVER, "--mount",
            "/bench=filesrc location=" + media_ +
                " ! matroskademux ! h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1"});
    } catch (...) {
        why = "the RTSP server did not start";
        return false;
    }
    // Other output may precede the ready line, so up to ten lines are read, each with a 5 s limit.
    // "READY 8554" yields port 8554.
    for (int i = 0; i < 10; ++i) {
        const auto line = server_->ReadLine(5s);
        if (!line)
            break;
        if (line->rfind("READY ", 0) == 0) {
            url_ = "rtsp://127.0.0.1:" + line->substr(6) + "/bench";
            return true;
        }
    }
    why = "GStreamer's RTSP server is missing (python3-gi, gir1.2-gst-rtsp-server-1.0)";
    return false;
}

} // namespace varkel::bench
