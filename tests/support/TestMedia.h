#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varkel::test {

// Video made at test time with the ffmpeg program (a test pattern), cached
// per process. Throws std::runtime_error when ffmpeg is missing or fails.
class TestMedia {
 public:
  // count baseline JPEG pictures (4:2:0) of width x height.
  static const std::vector<std::string>& JpegFrames(int width, int height, int count);
  // One JPEG whose top half is white and bottom half black.
  static const std::string& TopWhiteBottomBlackJpeg(int width, int height);
  // The NAL units (without start codes) of a High-profile H.264 stream with
  // no B frames and an IDR every gop pictures: SPS, PPS, SEI, IDR, P, ...
  static const std::vector<std::string>& H264Units(int width, int height, int count, int gop);
  // G.711 mu-law silence-free tone, bytes at 8000 per second.
  static std::string MuLawTone(int milliseconds);

  // Splits an Annex B stream into its NAL units.
  static std::vector<std::string> SplitAnnexB(const std::string& stream);
  // NAL unit type (low 5 bits of the first byte); -1 for an empty unit.
  static int NalType(const std::string& unit);
  // Of H.264 units in the order sent (SplitAnnexB), each picture's place in
  // the order shown, from its picture order count: type 0, as x264 writes it
  // with B pictures (frames only); with any other type, the order sent. A
  // picture begins at a slice with first_mb_in_slice 0.
  static std::vector<int> PresentationOrder(const std::vector<std::string>& units);
  // Every picture of a video file (an elementary stream named .h264, or a
  // container) as FFmpeg decodes it, YUV 4:2:0, in the order shown.
  static std::vector<std::string> YuvPictures(const std::string& file, int width, int height);
  // Runs ffmpeg with these arguments after "-v error"; returns its standard output.
  static std::string RunFfmpeg(const std::vector<std::string>& args);
};

}  // namespace varkel::test
