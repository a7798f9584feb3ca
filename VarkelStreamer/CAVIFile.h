// One AVI file being written: a RIFF writer of our own with a video stream
// made at open and a G.711 audio stream made at the first audio frame.
// Video positions count 10 ms steps (or the unit set before the second
// picture) since the first frame written; skipped positions are filled with
// empty chunks so players keep the timing. Audio positions count bytes
// (8-bit samples at 8000 Hz).
#pragma once

#include "StreamFrame.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace varkel::streamer {

class CAVIFile {
public:
    using Clock = int64_t (*)();   // milliseconds, monotonic

    // Files stop growing here; what was written stays readable.
    static constexpr uint64_t kMaxFileSize = 0x7FFFFFFFu;
    static constexpr uint32_t kTimeScale = 10;     // video position unit: 10 ms
    static constexpr uint32_t kVideoRate = 1000;
    static constexpr uint32_t kMaxUnitRate = 1000000;   // of SetVideoUnit: positions stay far from overflow

    explicit CAVIFile(Clock clock = nullptr);
    virtual ~CAVIFile();
    CAVIFile(const CAVIFile&) = delete;
    CAVIFile& operator=(const CAVIFile&) = delete;

    // Creates or empties the file and sets up the video stream. fourcc is
    // "MJPG", "H264" or "XVID".
    bool Open(const std::string& path, const char* fourcc, uint32_t width, uint32_t height);
    // A key frame starts the recording; nothing is written before it.
    // atMs: the picture's time on the file's clock; -1 for now.
    bool WriteVideo(ByteSpan data, bool key, int64_t atMs = -1);
    // A video position lasts scale/rate seconds instead of 10 ms: a stream
    // with B pictures gets one position per picture, so a player that holds
    // pictures back to reorder them times the last ones by it. Only before
    // the second picture, and for units from 1 ms to 10 s; false otherwise.
    bool SetVideoUnit(uint32_t scale, uint32_t rate);
    // The file's clock, in milliseconds.
    int64_t NowMs() const { return clock_(); }
    // G.711 audio (format tag 6 A-law, 7 mu-law, 1 PCM); only once started.
    bool WriteAudio(ByteSpan data, uint16_t formatTag);
    // Writes the index and the final headers and closes the file.
    void Close();

    bool IsOpen() const noexcept { return file_ != nullptr; }
    bool Started() const noexcept { return started_; }

private:
    struct IndexEntry {
        uint32_t chunkId;
        uint32_t flags;
        uint32_t offset;   // from the "movi" fourcc
        uint32_t size;
    };

    bool WriteChunk(uint32_t chunkId, ByteSpan data, uint32_t flags);
    bool Room(uint64_t dataBytes, size_t chunks) const noexcept;
    bool Put(const void* data, size_t len);
    std::vector<uint8_t> Headers() const;
    void Abandon();

    // The video position that atMs falls in, counted from time 0.
    int64_t Tick(int64_t atMs) const noexcept;

    Clock clock_;
    std::FILE* file_ = nullptr;
    bool started_ = false;
    bool hasAudio_ = false;
    bool failed_ = false;
    char fourcc_[4] = {};
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    uint32_t videoScale_ = kTimeScale;   // a video position lasts videoScale_ / videoRate_ s
    uint32_t videoRate_ = kVideoRate;
    int64_t firstMs_ = -1;      // time of the first video frame written
    int64_t videoSample_ = -1;  // position of the last video sample written
    uint64_t audioBytes_ = 0;
    uint16_t audioTag_ = 0;
    uint32_t maxVideoChunk_ = 0;
    uint32_t maxAudioChunk_ = 0;
    uint64_t fileSize_ = 0;
    std::vector<IndexEntry> index_;
};

} // namespace varkel::streamer
