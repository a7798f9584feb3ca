/*
 * Supplies what the Kambri tests share: media fixtures made with ffmpeg and GStreamer, a child
 * process serving RTSP, and wrappers that open a session and record what its callback delivers. A
 * test typically takes a launch string or a path from the fixtures, starts a server, and passes
 * its URL to a player, which streams into a collector. The library calls the collector back while
 * the test waits on it, so frames and end notices sit behind one mutex and condition variable. The
 * temporary directory, the fixture paths and the GStreamer check are function statics, worked out
 * on first use and kept for the process.
 */
#include "KambriTestSupport.h"

#include "UniqueFd.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kambri::test {
namespace {

// Works one level deep: entries are unlinked and then the directory itself goes, which rmdir
// allows only once it is empty. The directory is therefore expected to hold files and no
// subdirectories.
void RemoveTree(const std::string& path)
{
    if (DIR* d = ::opendir(path.c_str())) {
        while (dirent* e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
                continue;
            ::unlink((path + "/" + e->d_name).c_str());
        }
        ::closedir(d);
    }
    ::rmdir(path.c_str());
}

struct TempDirHolder {
    std::string path;
    TempDirHolder()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char tmpl[] = "/tmp/kambri-tests-XXXXXX";
        if (::mkdtemp(tmpl) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        path = tmpl;
    }
    ~TempDirHolder() { RemoveTree(path); }
};

// Throws instead of returning false, so a failed command leaves Media() before the stamp is
// written. The message carries the last argument, which for the ffmpeg commands is the output
// path.
void Make(const std::vector<std::string>& argv)
{
    if (!RunQuiet(argv, std::chrono::seconds(120)))
        throw std::runtime_error("fixture command failed: " + argv.back());
}

} // namespace

// Picks one parameter out of a digest header. From `Digest realm="cam", qop=auth`, realm is found
// at 7, its value starts at 13 and, past the quote, at 14, and the closing quote at 17 gives
// `cam`; qop has no quote and would end at a comma. A missing name gives an empty string.
std::string DigestParam(const std::string& value, const std::string& name)
{
    const size_t at = value.find(name + "=");
    if (at == std::string::npos)
        return {};
    size_t start = at + name.size() + 1;
    const bool quoted = start < value.size() && value[start] == '"';
    start += quoted ? 1 : 0;
    // Without a closing quote or comma, find returns npos and the length becomes huge; substr cuts
    // it to the end of the string, which is right for the last parameter.
    return value.substr(start, value.find(quoted ? '"' : ',', start) - start);
}

const std::string& TempDir()
{
    // Made on the first call and removed by the holder's destructor at normal exit; a killed
    // process leaves its directory behind.
    static TempDirHolder holder;
    return holder.path;
}

bool RunQuiet(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    const auto result = varkel::test::ChildProcess::Run(argv, timeout);
    return result.exitCode == 0;
}

// A file that cannot be opened reads as an empty string, so callers cannot tell it from an empty
// file.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

bool HaveGstreamer()
{
    // Importing GstRtspServer in a real interpreter proves both the Python bindings and the
    // library are there. The result is kept because starting Python for each test would be slow.
    static const bool have = [] {
        if (::access("/usr/bin/python3", X_OK) != 0 || ::access(KAMBRI_FFMPEG, X_OK) != 0)
            return false;
        return RunQuiet({"/usr/bin/python3", "-c",
                         "import gi; gi.require_version('GstRtspServer', '1.0'); "
                         "from gi.repository import GstRtspServer"},
                        std::chrono::seconds(30));
    }();
    return have;
}

const Fixtures& Media()
{
    // If the lambda throws, the static stays uninitialised and the next call to Media() tries
    // again.
    static const Fixtures fixtures = [] {
        Fixtures f;
        // Made once per build directory and shared by the test processes
        // that ctest runs side by side: the first one makes them under a lock.
        const std::string d = KAMBRI_FIXTURE_DIR;
        ::mkdir(d.c_str(), 0700);
        // An flock belongs to the open file description, so O_CLOEXEC matters: a child that
        // inherited the descriptor could keep the lock held after this process lets go.
        varkel::test::UniqueFd lock(::open((d + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!lock || ::flock(lock.get(), LOCK_EX) != 0)
            throw std::runtime_error("cannot lock the fixture directory");
        const std::string stamp = d + "/.complete-v2";
        // Looked up only once the lock is held, so a process that waited for another to make the
        // files sees its stamp. An existing stamp skips every command, so changed commands reach
        // an existing directory only under a new stamp name.
        const bool made = ::access(stamp.c_str(), F_OK) == 0;
        const std::string ff = KAMBRI_FFMPEG;
        const std::vector<std::string> common = {ff, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                                 "testsrc=size=320x240:rate=25", "-frames:v", "50"};
        // The paths in f are filled in either way; only the commands depend on the stamp.
        auto make = [&](const std::vector<std::string>& argv) {
            if (!made)
                Make(argv);
        };
        // The shared arguments give 50 frames at 25 a second, so 2 seconds of video, the same
        // length as the audio fixtures.
        auto video = [&](std::vector<std::string> extra, const std::string& out) {
            std::vector<std::string> argv = common;
            argv.insert(argv.end(), extra.begin(), extra.end());
            argv.push_back(out);
            make(argv);
        };
        f.h264High = d + "/high.mkv";
        video({"-c:v", "libx264", "-profile:v", "high", "-pix_fmt", "yuv420p", "-g", "10", "-x264-params",
               "repeat-headers=1"},
              f.h264High);
        // Copied from the Matroska file, not encoded again, so the elementary stream holds the
        // same pictures and can serve as the reference for them. The filter swaps length prefixes
        // for Annex B start codes.
        f.h264HighEs = d + "/high.h264";
        make({ff, "-nostdin", "-loglevel", "error", "-y", "-i", f.h264High, "-c", "copy", "-bsf:v",
              "h264_mp4toannexb", "-f", "h264", f.h264HighEs});
        f.h264Base = d + "/base.mkv";
        video({"-c:v", "libx264", "-profile:v", "baseline", "-pix_fmt", "yuv420p", "-g", "10", "-x264-params",
               "repeat-headers=1"},
              f.h264Base);
        f.h264BaseEs = d + "/base.h264";
        make({ff, "-nostdin", "-loglevel", "error", "-y", "-i", f.h264Base, "-c", "copy", "-bsf:v",
              "h264_mp4toannexb", "-f", "h264", f.h264BaseEs});
        // Encoded without repeat-headers, unlike the two above, so the parameter sets are in the
        // container's codec data and not repeated before the key frames.
        f.h264NoInband = d + "/noinband.mkv";
        video({"-c:v", "libx264", "-profile:v", "high", "-pix_fmt", "yuv420p", "-g", "10"}, f.h264NoInband);
        f.mjpeg420 = d + "/mjpeg420.mkv";
        video({"-c:v", "mjpeg", "-pix_fmt", "yuvj420p", "-huffman", "default", "-q:v", "4"}, f.mjpeg420);
        // ffmpeg writes 4:2:2 JPEG as 2x2 luma over 1x2 chroma, which RTP/JPEG
        // cannot carry (type 0 is 2x1 over 1x1): GStreamer's encoder turns
        // ffmpeg's raw 4:2:2 frames into JPEG with default Huffman tables.
        const std::string raw422 = d + "/raw422.yuv";
        make({ff, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
              "-frames:v", "50", "-pix_fmt", "yuv422p", "-f", "rawvideo", raw422});
        f.mjpeg422 = d + "/mjpeg422.mkv";
        // Raw video carries no description of itself, so format, size and rate here must match the
        // ffmpeg command above; y42b is GStreamer's name for yuv422p.
        make({"/usr/bin/python3", KAMBRI_RTSP_SERVER, "--run",
              "filesrc location=" + raw422 +
                  " ! rawvideoparse format=y42b width=320 height=240 framerate=25/1 ! jpegenc quality=85"
                  " ! matroskamux ! filesink location=" + f.mjpeg422});
        ::unlink(raw422.c_str());
        f.mpeg4 = d + "/mpeg4.mkv";
        video({"-c:v", "mpeg4", "-g", "10", "-q:v", "5"}, f.mpeg4);
        f.mpeg4Es = d + "/mpeg4.m4v";
        make({ff, "-nostdin", "-loglevel", "error", "-y", "-i", f.mpeg4, "-c", "copy", "-f", "m4v", f.mpeg4Es});
        f.mpeg4Gov = d + "/mpeg4gov.m4v";
        video({"-c:v", "mpeg4", "-g", "10", "-q:v", "5", "-strict", "very", "-f", "m4v"}, f.mpeg4Gov);
        auto audio = [&](const std::string& codec, const std::string& wav, const std::string& raw,
                         const std::string& rawFormat) {
            make({ff, "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                  "sine=frequency=440:sample_rate=8000", "-t", "2", "-ac", "1", "-c:a", codec, wav});
            // An empty raw name means that only the WAV file is wanted, as for l16.
            if (!raw.empty())
                make({ff, "-nostdin", "-loglevel", "error", "-y", "-i", wav, "-c", "copy", "-f", rawFormat, raw});
        };
        f.pcmu = d + "/pcmu.wav";
        f.pcmuRaw = d + "/pcmu.raw";
        audio("pcm_mulaw", f.pcmu, f.pcmuRaw, "mulaw");
        f.pcma = d + "/pcma.wav";
        f.pcmaRaw = d + "/pcma.raw";
        audio("pcm_alaw", f.pcma, f.pcmaRaw, "alaw");
        f.l16 = d + "/l16.wav";
        audio("pcm_s16le", f.l16, "", "");
        // Must stay the last step: a run that fails or is killed earlier leaves no stamp, and the
        // next one makes everything again, with -y overwriting partial files.
        if (!made)
            varkel::test::UniqueFd done(::open(stamp.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        return f;
    }();
    return fixtures;
}

// Returns the units without start codes. For 00 00 00 01 67 42 00 00 01 68 the pattern is found at
// 1 and 6, so units start at 4 and 9; the first ends at 9 - 3 = 6 and is 67 42, the second is 68.
std::vector<std::string> SplitAnnexB(const std::string& es)
{
    std::vector<size_t> starts;
    size_t i = 0;
    // The length 3 is needed because the literal begins with a zero byte and would otherwise make
    // an empty string.
    while ((i = es.find(std::string("\0\0\1", 3), i)) != std::string::npos) {
        starts.push_back(i + 3);
        i += 3;
    }
    std::vector<std::string> nals;
    for (size_t k = 0; k < starts.size(); ++k) {
        size_t end = k + 1 < starts.size() ? starts[k + 1] - 3 : es.size();
        // Drops the extra zero of a four-byte start code, and other padding, from the unit before
        // it. A NAL unit never ends in a zero byte, so no payload is lost.
        while (end > starts[k] && es[end - 1] == '\0')
            --end;
        nals.push_back(es.substr(starts[k], end - starts[k]));
    }
    return nals;
}

// A key frame at least every 10 frames, 0.4 s at 25 a second, lets a client that joins late start
// decoding soon. config-interval=-1 sends the parameter sets with every IDR picture.
std::string H264PatternLaunch(const std::string& pattern)
{
    return "videotestsrc is-live=true pattern=" + pattern +
           " ! video/x-raw,width=320,height=240,framerate=25/1"
           " ! x264enc tune=zerolatency speed-preset=ultrafast key-int-max=10"
           " ! video/x-h264,profile=baseline ! rtph264pay name=pay0 pt=96 config-interval=-1";
}

// Returns only once the server has printed its port, so Url() is valid from then on. If it throws,
// ~GstServer does not run and ending the child is left to the destructor of child_.
GstServer::GstServer(const Options& options) : address_(options.address)
{
    std::vector<std::string> argv = {"/usr/bin/python3", KAMBRI_RTSP_SERVER, "--address", options.address, "--auth",
                                     options.auth, "--user", options.user, "--password", options.password};
    for (const auto& [path, launch] : options.mounts) {
        argv.push_back("--mount");
        argv.push_back(path + "=" + launch);
    }
    for (const auto& [path, launch] : options.onvifMounts) {
        argv.push_back("--onvif-mount");
        argv.push_back(path + "=" + launch);
    }
    if (!options.onvifMounts.empty()) {
        argv.push_back("--backchannel");
        argv.push_back(options.backchannelCodec + "=" + options.backchannelFile);
    }
    child_ = std::make_unique<varkel::test::ChildProcess>(argv);
    // Starting Python and GStreamer takes seconds on a loaded machine: wait
    // for the ready line up to a generous bound, not per line.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
        // Each read gets only the time left, so other output before the ready line cannot stretch
        // the total wait.
        const auto line = child_->ReadLine(std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now()));
        if (!line)
            break;
        if (line->rfind("READY ", 0) == 0) {
            // The port follows the six characters of the prefix: "READY 8554" gives 8554.
            port_ = static_cast<uint16_t>(std::atoi(line->c_str() + 6));
            return;
        }
    }
    throw std::runtime_error("the GStreamer RTSP server did not start");
}

GstServer::~GstServer()
{
    child_->Signal(SIGCONT);
    child_->Signal(SIGKILL);
    child_->Wait(std::chrono::seconds(5));
}

std::string GstServer::Url(const std::string& path) const
{
    return "rtsp://" + address_ + ":" + std::to_string(port_) + path;
}

// Called by the library with the collector's address in user. A null buffer is recorded as a lost
// frame, so losses keep their place among the frames.
bool FrameCollector::Callback(KAMBRI_SESSION session, uintptr_t user, uint32_t size, unsigned char* buffer)
{
    auto* self = reinterpret_cast<FrameCollector*>(user);
    Frame f;
    if (buffer == nullptr) {
        f.lost = true;
    } else if (size >= sizeof(KAMBRI_FRAME_HEADER)) {
        std::memcpy(&f.header, buffer, sizeof f.header);
        f.payload.assign(reinterpret_cast<const char*>(buffer) + sizeof f.header, size - sizeof f.header);
    }
    // An end notice is the header alone; anything longer stays a frame.
    if (f.header.frameType == KAMBRI_FRAME_END && f.payload.empty()) {
        std::lock_guard<std::mutex> lock(self->lock_);
        // Stores how many frames came before the notice: after three frames it is 3, the index the
        // next frame will get.
        self->endsAt_.push_back(self->frames_.size());
        self->cv_.notify_all();
        return true;
    }
    uint32_t w = 0;
    uint32_t h = 0;
    // The session is queried before the lock is taken, so threads waiting on the collector are not
    // held up by library calls.
    if (KAMBRI_GetStreamInfo(session, nullptr, &w, &h) && w != 0)
        self->widthSeen = w;
    unsigned char* sps = nullptr;
    unsigned char* pps = nullptr;
    uint32_t spsLength = 0;
    uint32_t ppsLength = 0;
    // The low five bits of the first byte are the NAL unit type: 0x67 gives 7, an SPS, and 0x68
    // gives 8, a PPS.
    if (KAMBRI_GetSprop(session, sps, spsLength, pps, ppsLength) && spsLength > 0 && (sps[0] & 0x1F) == 7 &&
        ppsLength > 0 && (pps[0] & 0x1F) == 8)
        self->spropSeen = true;
    std::lock_guard<std::mutex> lock(self->lock_);
    self->lastSession = session;
    self->frames_.push_back(std::move(f));
    self->cv_.notify_all();
    return true;
}

// Returns a copy of what has arrived, which may be fewer or more than count. The quiet period ends
// the wait only after a first frame; until then a slow start may use the whole limit.
std::vector<Frame> FrameCollector::WaitFor(size_t count, std::chrono::milliseconds limit,
                                           std::chrono::milliseconds quiet)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    std::unique_lock<std::mutex> lock(lock_);
    while (frames_.size() < count && std::chrono::steady_clock::now() < end) {
        const size_t before = frames_.size();
        const auto wakeAt = std::min(end, std::chrono::steady_clock::now() + quiet);
        // End notices signal the same condition variable; the predicate keeps them from counting
        // as a new frame.
        cv_.wait_until(lock, wakeAt, [&] { return frames_.size() != before; });
        if (frames_.size() == before && before > 0)
            break;   // quiet for a while: the stream has ended
    }
    return frames_;
}

std::vector<Frame> FrameCollector::Frames()
{
    std::lock_guard<std::mutex> lock(lock_);
    return frames_;
}

size_t FrameCollector::Count()
{
    std::lock_guard<std::mutex> lock(lock_);
    return frames_.size();
}

std::vector<size_t> FrameCollector::EndsAt()
{
    std::lock_guard<std::mutex> lock(lock_);
    return endsAt_;
}

// Counts notices from before the call too, so one that came early is not missed.
bool FrameCollector::WaitForEnds(size_t count, std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(lock_);
    return cv_.wait_for(lock, limit, [&] { return endsAt_.size() >= count; });
}

EventCounter::EventCounter() : event_(VkCreateEvent(0, 0))
{
    watcher_ = std::thread([this] {
        while (!stop_) {
            // The short time-out lets the loop look at stop_ again even when the event is never
            // signalled.
            if (VkWaitForSingleObject(event_, 20) == VK_WAIT_OBJECT_0)
                ++count_;
        }
    });
}

// The order matters: the watcher waits on event_, so it must have ended before the handle is
// closed.
EventCounter::~EventCounter()
{
    stop_ = true;
    watcher_.join();
    VkCloseHandle(event_);
}

bool EventCounter::WaitForCount(int n, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // The count is tested before the clock, so one already reached succeeds even with a zero
    // limit.
    while (count_ < n) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

Player::Player(VK_HANDLE event, bool tcp, const std::string& url, const std::string& user,
               const std::string& password)
    : session_(KAMBRI_Connect(event, tcp, url.c_str(), user.c_str(), password.c_str(), false))
{
}

// A failed connection leaves session_ null; Start then returns false and there is nothing to
// disconnect.
Player::~Player()
{
    if (session_ != nullptr)
        KAMBRI_Disconnect(session_);
}

// The library keeps calling back into the collector until the session ends, so the collector must
// outlive the player: declare it first.
bool Player::Start(FrameCollector& collector)
{
    return session_ != nullptr && KAMBRI_StartStream(session_, &FrameCollector::Callback, collector.user());
}

} // namespace kambri::test
