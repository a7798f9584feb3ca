/*
 * Makes test pictures, video and sound at run time and takes H.264 streams apart. The picture and
 * video methods go through RunFfmpeg, cut its output into frames or units, and keep generated
 * media in static caches keyed by their parameters; YuvPictures decodes a given file and is not
 * cached. PresentationOrder uses RbspBits to read parameter sets and slice headers and ranks the
 * pictures for display. It expects units in the form SplitAnnexB returns, without start codes.
 */
#include "TestMedia.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "ChildProcess.h"
#include "G711.h"

namespace varkel::test {
namespace {

// One lock serves the caches of several methods and is held while ffmpeg runs, so a second thread
// asking for the same media waits for the result instead of generating it again.
std::mutex g_cacheLock;

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Cuts at the start marker FF D8 and the next end marker FF D9. JPEG's coded data stuffs a zero
// after an FF byte, so it cannot imitate the end marker. A last frame without an end is dropped.
std::vector<std::string> SplitJpegs(const std::string& bytes) {
  std::vector<std::string> frames;
  size_t start = bytes.find("\xFF\xD8\xFF");
  while (start != std::string::npos) {
    const size_t end = bytes.find("\xFF\xD9", start);
    if (end == std::string::npos) break;
    frames.push_back(bytes.substr(start, end + 2 - start));
    start = bytes.find("\xFF\xD8\xFF", end + 2);
  }
  return frames;
}

// Reads a unit's payload (emulation prevention removed) bit by bit; ones
// past the end.
class RbspBits {
 public:
  explicit RbspBits(const std::string& unit) {
    int zeros = 0;
    // Starts at 1 to skip the NAL header byte and keeps at most 64 payload bytes. A 3 after two
    // zeros is the escape: 00 00 03 01 is stored as 00 00 01.
    for (size_t i = 1; i < unit.size() && bytes_.size() < 64; ++i) {
      const auto b = static_cast<uint8_t>(unit[i]);
      if (zeros >= 2 && b == 3) {
        zeros = 0;
        continue;
      }
      zeros = b == 0 ? zeros + 1 : 0;
      bytes_.push_back(b);
    }
  }
  uint32_t Bit() {
    const size_t at = at_++;
    // Most significant bit first: position 10 is bit 5 of byte 1.
    return at / 8 < bytes_.size() ? (bytes_[at / 8] >> (7 - at % 8)) & 1u : 1u;
  }
  uint32_t Bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | Bit();
    return v;
  }
  // Reads an unsigned Exp-Golomb code: for 00101 it counts two zeros, consumes the 1, then adds
  // the next two bits (01) to 3, giving 4. The ones supplied past the end stop the zero count on a
  // short unit.
  uint32_t Ue() {
    int zeros = 0;
    while (Bit() == 0 && zeros < 32) ++zeros;
    return (1u << zeros) - 1 + Bits(zeros);
  }

 private:
  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

}  // namespace

std::string TestMedia::RunFfmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-v", "error"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto result = ChildProcess::Run(argv, std::chrono::seconds(120));
  // Empty output counts as failure even with exit code 0, so callers have bytes to split.
  if (result.exitCode != 0 || result.out.empty())
    throw std::runtime_error("ffmpeg failed (is the ffmpeg package installed?)");
  return result.out;
}

std::vector<std::string> TestMedia::YuvPictures(const std::string& file, int width, int height) {
  const std::string yuv = RunFfmpeg({"-i", file, "-f", "rawvideo", "-pix_fmt", "yuv420p", "-"});
  // A full-size luma plane plus two quarter-size chroma planes: 4x2 pixels take 8 + 2 + 2 = 12
  // bytes.
  const size_t size = static_cast<size_t>(width) * static_cast<size_t>(height) * 3 / 2;
  std::vector<std::string> pictures;
  for (size_t at = 0; at + size <= yuv.size(); at += size) pictures.push_back(yuv.substr(at, size));
  return pictures;
}

const std::vector<std::string>& TestMedia::JpegFrames(int width, int height, int count) {
  static std::map<std::tuple<int, int, int>, std::vector<std::string>> cache;
  std::lock_guard<std::mutex> lock(g_cacheLock);
  auto& frames = cache[{width, height, count}];
  if (frames.empty()) {
    const std::string out = RunFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=" + Size(width, height) + ":rate=25",
                                       "-frames:v", std::to_string(count), "-pix_fmt", "yuvj420p", "-c:v",
                                       "mjpeg", "-q:v", "5", "-f", "image2pipe", "-"});
    frames = SplitJpegs(out);
    if (static_cast<int>(frames.size()) != count) throw std::runtime_error("ffmpeg made the wrong JPEG count");
  }
  return frames;
}

const std::string& TestMedia::TopWhiteBottomBlackJpeg(int width, int height) {
  // Map nodes do not move on insertion and a filled entry is not changed again, so the returned
  // reference stays valid after the lock is released.
  static std::map<std::pair<int, int>, std::string> cache;
  std::lock_guard<std::mutex> lock(g_cacheLock);
  auto& jpeg = cache[{width, height}];
  // An empty entry means nothing was generated yet or the last attempt threw, so a later call
  // tries again.
  if (jpeg.empty()) {
    // 4:4:4, so any height (odd ones too) survives the encoder.
    const std::string out = RunFfmpeg(
        {"-f", "lavfi", "-i",
         "color=c=white:size=" + Size(width, height) + ",format=yuvj444p,drawbox=x=0:y=" + std::to_string(height / 2) +
             ":w=" + std::to_string(width) + ":h=" + std::to_string(height - height / 2) + ":color=black:t=fill",
         "-frames:v", "1", "-c:v", "mjpeg", "-q:v", "2", "-f", "image2pipe", "-"});
    const auto frames = SplitJpegs(out);
    if (frames.size() != 1) throw std::runtime_error("ffmpeg made no JPEG");
    jpeg = frames[0];
  }
  return jpeg;
}

const std::vector<std::string>& TestMedia::H264Units(int width, int height, int count, int gop) {
  static std::map<std::tuple<int, int, int, int>, std::vector<std::string>> cache;
  std::lock_guard<std::mutex> lock(g_cacheLock);
  auto& units = cache[{width, height, count, gop}];
  if (units.empty()) {
    // Without B-frames (-bf 0) coding order equals display order, and repeat-headers=1 writes the
    // SPS and PPS again at each keyframe.
    const std::string out = RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=" + Size(width, height) + ":rate=25", "-frames:v",
         std::to_string(count), "-pix_fmt", "yuv420p", "-c:v", "libx264", "-profile:v", "high", "-preset",
         "veryfast", "-bf", "0", "-g", std::to_string(gop), "-x264-params", "repeat-headers=1", "-f", "h264", "-"});
    units = SplitAnnexB(out);
    if (units.empty()) throw std::runtime_error("ffmpeg made no H.264");
  }
  return units;
}

std::string TestMedia::MuLawTone(int milliseconds) {
  std::string out;
  // 8000 samples per second at one byte each: 20 ms give 160 bytes.
  const int samples = milliseconds * 8;
  out.reserve(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const double v = 8000.0 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / 8000.0);
    out.push_back(static_cast<char>(varkel::g711::LinearToMuLaw(static_cast<int16_t>(v))));
  }
  return out;
}

// Returns the bytes between start codes of three or four bytes: 00 00 01 67 AA 00 00 00 01 68
// gives the units 67 AA and 68. Bytes before the first start code are ignored.
std::vector<std::string> TestMedia::SplitAnnexB(const std::string& stream) {
  std::vector<std::string> units;
  size_t i = 0;
  size_t start = std::string::npos;
  while (i + 3 <= stream.size()) {
    if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
      if (start != std::string::npos) {
        size_t end = i;
        while (end > start && stream[end - 1] == 0) --end;  // the zero of a four-byte start code
        units.push_back(stream.substr(start, end - start));
      }
      i += 3;
      start = i;
    } else {
      ++i;
    }
  }
  if (start != std::string::npos && start < stream.size()) units.push_back(stream.substr(start));
  return units;
}

// Returns, for each picture in coding order, its rank in display order. An SPS sets how later
// slice headers are read, so it must come before the slices it describes.
std::vector<int> TestMedia::PresentationOrder(const std::vector<std::string>& units) {
  int frameNumBits = 4;
  uint32_t pocType = 2;
  int lsbBits = 0;
  int64_t period = 0, sent = 0, previousMsb = 0, previousLsb = 0;
  std::vector<int64_t> places;
  for (const std::string& unit : units) {
    const int type = NalType(unit);
    if (type == 7) {
      RbspBits bits(unit);
      const uint32_t profile = bits.Bits(8);
      bits.Bits(16);
      bits.Ue();
      // These profiles carry chroma format, bit depth and scaling fields here, which must be
      // consumed to reach frameNumBits.
      if (profile == 100 || profile == 110 || profile == 122 || profile == 244) {
        if (bits.Ue() == 3) bits.Bit();  // chroma_format_idc, separate_colour_plane_flag
        bits.Ue();
        bits.Ue();
        bits.Bit();
        if (bits.Bit() != 0) throw std::runtime_error("an SPS with scaling lists");
      }
      frameNumBits = static_cast<int>(bits.Ue()) + 4;
      pocType = bits.Ue();
      lsbBits = pocType == 0 ? static_cast<int>(bits.Ue()) + 4 : 0;
      continue;
    }
    // A set top bit after the header codes first_mb_in_slice as 0, so further slices of the same
    // picture are skipped and each picture counts once.
    if ((type != 1 && type != 5) || unit.size() < 2 || (static_cast<uint8_t>(unit[1]) & 0x80) == 0) continue;
    if (type == 5) {
      ++period;
      previousMsb = previousLsb = 0;
    }
    // The running count is the place in coding order, and it stands unless POC type 0 supplies a
    // value below.
    int64_t poc = ++sent;
    if (pocType == 0) {
      RbspBits bits(unit);
      bits.Ue();  // first_mb_in_slice
      bits.Ue();  // slice_type
      bits.Ue();  // pic_parameter_set_id
      bits.Bits(frameNumBits);
      if (type == 5) bits.Ue();  // idr_pic_id
      const int64_t lsb = bits.Bits(lsbBits);
      const int64_t max = int64_t{1} << lsbBits;
      // The slice carries just the low bits, so a large jump means a wrap. With 4 bits (max 16),
      // previousLsb 14 and lsb 2 differ by 12, so msb grows by 16 and poc is 18.
      int64_t msb = previousMsb;
      if (lsb < previousLsb && previousLsb - lsb >= max / 2)
        msb += max;
      else if (lsb > previousLsb && lsb - previousLsb > max / 2)
        msb -= max;
      poc = msb + lsb;
      // A nonzero nal_ref_idc marks a reference picture; other pictures must not move the base for
      // the next one.
      if ((static_cast<uint8_t>(unit[0]) & 0x60) != 0) {
        previousMsb = msb;
        previousLsb = lsb;
      }
    }
    // The IDR period sits above bit 40, so pictures after an IDR sort behind earlier ones although
    // their count restarts.
    places.push_back((period << 40) + poc);
  }
  std::vector<int64_t> sorted = places;
  std::sort(sorted.begin(), sorted.end());
  std::vector<int> order;
  // The rank is the position in the sorted list: places 0, 4, 2 give 0, 2, 1.
  for (const int64_t place : places)
    order.push_back(static_cast<int>(std::lower_bound(sorted.begin(), sorted.end(), place) - sorted.begin()));
  return order;
}

int TestMedia::NalType(const std::string& unit) {
  // The type is the low five bits of the header: 0x67 gives 7, an SPS.
  return unit.empty() ? -1 : (static_cast<uint8_t>(unit[0]) & 0x1F);
}

}  // namespace varkel::test
