// A stream's recorder: the file name asked for and, from the first video
// frame on, the AVI file. Fed on the source's thread under the stream's
// recorder lock.
//
// Each video chunk is one picture a player can decode: H.264 units are
// grouped into access units (parameter sets, SEI and delimiter with the
// picture they precede, all slices of a picture together), and MPEG-4
// headers travel with the next picture. A chunk is key when a player can
// start from it: a JPEG picture, an H.264 IDR picture (or an I picture with
// its SPS), an MPEG-4 picture with its sequence header.
//
// A picture's position comes from the clock when it is written; for frames
// with an RTP time, from that time instead (counted from the first one), so
// the jitter of the network and the wait for a picture's last slice do not
// move pictures together. A time that jumps back or far ahead starts the
// count anew from the clock.
//
// H.264 and MPEG-4 may carry B pictures, whose RTP times step back: the
// pictures after the first key one wait (a few at most) until the order
// shows. With B pictures a video position is one picture interval, so the
// chunks follow the decode order one position apart and a player that holds
// pictures back to reorder them times the last ones right; without, the
// positions stay in 10 ms steps.
#pragma once

#include "CAVIFile.h"
#include "CAccessUnitAssembler.h"

#include <memory>
#include <string>
#include <vector>

namespace varkel::streamer {

class CWriteAVI {
public:
    explicit CWriteAVI(std::string fileName, CAVIFile::Clock clock = nullptr);
    virtual ~CWriteAVI();

    // Opens the file at the first video frame, then writes what the type
    // says. rtpClockRate is 0 for frames without an RTP time.
    void Feed(uint32_t type, ByteSpan data, uint32_t width, uint32_t height, uint32_t rtpClockRate = 0,
              uint32_t rtpTimestamp = 0);
    // The stream's latest H.264 parameter sets (each behind a start code)
    // when the recording is asked for: a recording that begins at an IDR
    // picture without them carries them in its first chunk. Later in-band
    // ones replace them.
    void SetParameterSets(std::vector<uint8_t> sps, std::vector<uint8_t> pps);
    // True while the recorder holds an AVI file object.
    bool HasFile() const noexcept { return file_ != nullptr; }
    // Writes the picture still being gathered, then completes the file.
    void Close();

    static const char* FourCCOf(uint32_t type) noexcept;

private:
    // MPEG-4 headers kept for the next picture at most.
    static constexpr size_t kMaxPendingHeaders = 64 * 1024;

    void FeedH264(uint32_t type, ByteSpan data, uint32_t rtpClockRate, uint32_t rtpTimestamp);
    void FeedMpeg4(uint32_t type, ByteSpan data, uint32_t rtpClockRate, uint32_t rtpTimestamp);
    void WriteVideo(ByteSpan data, bool key, uint32_t rtpClockRate, uint32_t rtpTimestamp);
    // Keeps a picture while the order is learnt; false when it cannot.
    bool Hold(ByteSpan data, bool key, int64_t atMs);
    // Chooses the video unit from what the held pictures showed and writes
    // them.
    void PlaceHeld();
    // The picture's time on the file's clock, in milliseconds.
    int64_t PictureTime(uint32_t rtpClockRate, uint32_t rtpTimestamp);

    std::string fileName_;
    CAccessUnitAssembler units_;
    std::vector<uint8_t> pendingHeaders_;
    bool pendingSequence_ = false;   // the pending headers hold a sequence start
    CAVIFile::Clock clock_;
    std::unique_ptr<CAVIFile> file_;
    // RTP time of pictures: anchored at a clock time, counted in RTP units.
    bool anchored_ = false;
    int64_t anchorMs_ = 0;
    int64_t rtpSinceAnchor_ = 0;
    uint32_t lastRtp_ = 0;          // the latest presentation time so far
    uint32_t timeClockRate_ = 0;
    // Pictures arrive in decode order; with B pictures their RTP times step
    // back. Once one did, positions follow the decode order: one picture
    // interval (the smallest step between neighbours) apart.
    uint32_t previousRtp_ = 0;
    int64_t interval_ = 0;
    bool reordered_ = false;
    bool closing_ = false;   // flushing the last picture
    // Pictures after the first key one, held until the order is known.
    struct HeldPicture {
        std::vector<uint8_t> bytes;
        bool key;
        int64_t atMs;
    };
    std::vector<HeldPicture> held_;
    bool learningOrder_ = false;   // the video unit is not chosen yet
    int64_t decodeSinceAnchor_ = 0;
    uint32_t unitClockRate_ = 0;   // of the H.264 units being gathered
    std::vector<uint8_t> sps_;      // the latest H.264 parameter sets
    std::vector<uint8_t> pps_;
    std::vector<uint8_t> first_;    // the first chunk with the sets in front
};

} // namespace varkel::streamer
