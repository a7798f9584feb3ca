// Shared pieces of Kambri's tests: media fixtures made by ffmpeg, the GStreamer
// RTSP server as a child process, a frame collector for the frame callback,
// and a counter of caller-event signals.
#pragma once

#include "ChildProcess.h"
#include "Kambri.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kambri::test {

// A directory of this test process, removed at exit.
const std::string& TempDir();
bool RunQuiet(const std::vector<std::string>& argv, std::chrono::milliseconds timeout = std::chrono::seconds(60));
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

// True when /usr/bin/python3 has GStreamer's RTSP server and ffmpeg exists.
bool HaveGstreamer();

// Test media, made once per process in TempDir() (320x240, 25 fps, 2 s).
struct Fixtures {
    std::string h264High;      // .mkv, x264 High, in-band SPS/PPS at every key frame
    std::string h264HighEs;    // the same as an Annex B elementary stream
    std::string h264Base;      // .mkv, Baseline
    std::string h264BaseEs;
    std::string h264NoInband;  // .mkv, parameter sets only in the container (none in band)
    std::string mjpeg420;      // .mkv, MJPEG 4:2:0, default Huffman tables
    std::string mjpeg422;
    std::string mpeg4;         // .mkv, MPEG-4 Part 2
    std::string mpeg4Es;       // raw .m4v
    std::string mpeg4Gov;      // raw .m4v as strict encoders write it: VO and VOL once (no
                               // VOS), a group-of-VOP header before every I-VOP
    std::string pcmu;          // .wav of G.711 mu-law
    std::string pcmuRaw;
    std::string pcma;
    std::string pcmaRaw;
    std::string l16;           // .wav of 16-bit PCM, 8 kHz mono
};
const Fixtures& Media();

// A parameter of a Digest Authorization value (quoted or not); empty when absent.
std::string DigestParam(const std::string& value, const std::string& name);

// NAL units of an Annex B stream, without start codes.
std::vector<std::string> SplitAnnexB(const std::string& es);

// A launch line for GstServer: GStreamer's live test pattern `pattern`
// ("blue", "smpte", ...) as 320x240 H.264 baseline at 25 frames a second,
// payloader pay0.
std::string H264PatternLaunch(const std::string& pattern);

// GStreamer's RTSP server (tests/kambri/rtsp_server.py) on a loopback address
// (127.0.0.1 unless told).
class GstServer {
public:
    struct Options {
        std::string address = "127.0.0.1";   // where it listens: loopback only
        std::string auth = "none";   // none, basic, digest
        std::string user = "user";
        std::string password = "secret";
        std::vector<std::pair<std::string, std::string>> mounts;   // path, launch line
        // ONVIF mounts (path, launch line): they offer an audio back channel
        // in backchannelCodec ("PCMA" or "PCMU") whose audio the server
        // decodes into backchannelFile as 16-bit little-endian PCM.
        std::vector<std::pair<std::string, std::string>> onvifMounts;
        std::string backchannelCodec = "PCMU";
        std::string backchannelFile = "/dev/null";
    };
    explicit GstServer(const Options& options);   // throws when it does not start
    ~GstServer();
    uint16_t port() const { return port_; }
    std::string Url(const std::string& path) const;
    void Signal(int sig) { child_->Signal(sig); }
    pid_t pid() const { return child_->pid(); }

private:
    std::unique_ptr<varkel::test::ChildProcess> child_;
    uint16_t port_ = 0;
    std::string address_;
};

struct Frame {
    KAMBRI_FRAME_HEADER header{};
    std::string payload;   // after the header (start code included for H.264)
    bool lost = false;     // delivered with a null buffer
};

// Collects what the frame callback delivers; the end notices of streams
// (KAMBRI_FRAME_END) are counted apart.
class FrameCollector {
public:
    static bool Callback(KAMBRI_SESSION session, uintptr_t user, uint32_t size, unsigned char* buffer);
    uintptr_t user() { return reinterpret_cast<uintptr_t>(this); }

    // Waits until `count` frames came, or no frame came for `quiet`, or
    // `limit` passed; returns the frames so far.
    std::vector<Frame> WaitFor(size_t count, std::chrono::milliseconds limit,
                               std::chrono::milliseconds quiet = std::chrono::milliseconds(1500));
    std::vector<Frame> Frames();
    size_t Count();
    // For each end notice so far, the number of frames that came before it.
    std::vector<size_t> EndsAt();
    // Waits until `count` end notices came; false on time-out.
    bool WaitForEnds(size_t count, std::chrono::milliseconds limit);
    KAMBRI_SESSION lastSession = nullptr;
    std::atomic<uint32_t> widthSeen{0};   // KAMBRI_GetStreamInfo from inside the callback
    std::atomic<bool> spropSeen{false};   // KAMBRI_GetSprop from inside it gave an SPS and a PPS

private:
    std::mutex lock_;
    std::condition_variable cv_;
    std::vector<Frame> frames_;
    std::vector<size_t> endsAt_;
};

// Counts how often an auto-reset caller event is set.
class EventCounter {
public:
    EventCounter();
    ~EventCounter();
    VK_HANDLE handle() const { return event_; }
    int count() const { return count_.load(); }
    // Waits until the count reaches n; false on time-out.
    bool WaitForCount(int n, std::chrono::milliseconds limit);

private:
    VK_HANDLE event_;
    std::atomic<bool> stop_{false};
    std::atomic<int> count_{0};
    std::thread watcher_;
};

// Connects, starts, and on scope exit disconnects a session.
class Player {
public:
    Player(VK_HANDLE event, bool tcp, const std::string& url, const std::string& user = "",
           const std::string& password = "");
    ~Player();
    KAMBRI_SESSION session() const { return session_; }
    bool Start(FrameCollector& collector);

private:
    KAMBRI_SESSION session_ = nullptr;
};

} // namespace kambri::test
