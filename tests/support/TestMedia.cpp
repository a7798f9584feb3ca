#include "TestMedia.h"

#include <cmath>
#include <map>
#include <mutex>
#include <stdexcept>
#include <tuple>

#include "ChildProcess.h"
#include "G711.h"

namespace varkel::test {
namespace {

std::mutex g_cacheLock;

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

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

}  // namespace

std::string TestMedia::RunFfmpeg(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/ffmpeg", "-nostdin", "-hide_banner", "-v", "error"};
  argv.insert(argv.end(), args.begin(), args.end());
  const auto result = ChildProcess::Run(argv, std::chrono::seconds(120));
  if (result.exitCode != 0 || result.out.empty())
    throw std::runtime_error("ffmpeg failed (is the ffmpeg package installed?)");
  return result.out;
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
  static std::map<std::pair<int, int>, std::string> cache;
  std::lock_guard<std::mutex> lock(g_cacheLock);
  auto& jpeg = cache[{width, height}];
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
  const int samples = milliseconds * 8;
  out.reserve(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) {
    const double v = 8000.0 * std::sin(2.0 * 3.141592653589793 * 440.0 * i / 8000.0);
    out.push_back(static_cast<char>(varkel::g711::LinearToMuLaw(static_cast<int16_t>(v))));
  }
  return out;
}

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

int TestMedia::NalType(const std::string& unit) {
  return unit.empty() ? -1 : (static_cast<uint8_t>(unit[0]) & 0x1F);
}

}  // namespace varkel::test
