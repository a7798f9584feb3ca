// H.264 made at test time by x264 (through the ffmpeg program) at 320x240,
// split as an RTSP source hands it over: one NAL unit a record, typed and
// stamped with its picture's RTP time, with FFmpeg's decode of the whole
// stream to compare decoded pictures against.
#pragma once

#include "CDecoderFFMpeg.h"
#include "StreamFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace varkel::streamer::test {

inline constexpr uint32_t kWidth = 320;
inline constexpr uint32_t kHeight = 240;
inline constexpr uint32_t kClockRate = 90000;
inline const std::string kStartCode("\0\0\0\1", 4);

// The source: P pictures referring to the one before, several slices a
// picture, an IDR with its parameter sets every `gop` pictures; B pictures
// between them when asked for.
struct Shape {
    int gop = 10;
    int slices = 4;
    int frames = 60;
    std::string x264;   // more x264 options
    int fps = 25;
    int bFrames = 0;
    // recovery_frame_cnt written into every recovery point in place of the
    // encoder's (-1: the encoder's own), as a faulty encoder may send it.
    int recoveryFrames = -1;
};

struct EncodedSource {
    struct Nal {
        std::string bytes;   // start code included
        uint32_t type;       // as an RTSP source types it
        int picture;         // index of the picture it travels with
        uint32_t time;       // its RTP time: the picture's presentation time
    };
    std::vector<Nal> nals;
    std::vector<std::string> pictures;    // each picture's units, start codes included
    std::vector<std::string> reference;   // FFmpeg's decode of the whole stream, YUV 4:2:0, as shown
    std::vector<bool> key;                // a decoder can start at the picture
    std::vector<int> shown;               // each picture's place in the order shown
    int lastShown = -1;   // the reference picture a decoder shows last when fed all pictures but the last
    uint32_t encodedRecovery = 0;   // the recovery_frame_cnt the encoder wrote (pictures to a whole one)
};

// Made once per shape and process; throws when ffmpeg fails.
const EncodedSource& MakeSource(const Shape& shape);

// first_mb_in_slice of a slice (no start code).
int FirstMb(const std::string& nal);
// One access unit decoded to YUV 4:2:0; empty when no picture came.
std::string DecodeYuv(CDecoderFFMpeg& decoder, const std::string& unit);
// Every picture of an Annex B stream as FFmpeg decodes it, in the order shown.
std::vector<std::string> FfmpegPictures(const std::string& es, const std::string& name);

} // namespace varkel::streamer::test
