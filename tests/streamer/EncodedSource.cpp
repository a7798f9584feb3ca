/*
 * Encodes a synthetic picture sequence with x264 and cuts it into the units, pictures, key marks
 * and RTP times that the streamer's tests feed and compare. MakeSource drives the work: it
 * encodes, rewrites recovery points if asked, gives each unit to a picture, stamps the units, and
 * then decodes the result twice, whole through FFmpeg and picture by picture through
 * CDecoderFFMpeg. Finished sources stay in a process-wide map under a mutex, so later calls with
 * an equal shape get the same object.
 */
#include "EncodedSource.h"

#include "CBitReader.h"
#include "CPictureSurvey.h"
#include "H264Pictures.h"
#include "KambriTestSupport.h"
#include "StreamTestSupport.h"
#include "TestMedia.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace varkel::streamer::test {
namespace {

using varkel::test::TestMedia;

// The bytes of an RBSP as a NAL unit carries them: 03 after two zero bytes
// where the next would look like a start code.
std::string Escaped(const std::string& rbsp)
{
    std::string out;
    int zeros = 0;
    for (const char c : rbsp) {
        if (zeros >= 2 && static_cast<uint8_t>(c) <= 3) {
            out += '\x03';
            // The inserted 03 ends the run, and c itself is counted afresh below: 00 00 00 00
            // becomes 00 00 03 00 00.
            zeros = 0;
        }
        out += c;
        zeros = c == '\0' ? zeros + 1 : 0;
    }
    return out;
}

// An SEI unit holding one recovery point with this recovery_frame_cnt.
std::string RecoveryPointSei(uint32_t frames)
{
    BitWriter bits;
    bits.UE(frames);
    bits.Bit(1);       // exact_match_flag
    bits.Bit(0);       // broken_link_flag
    bits.Bits(0, 2);   // changing_slice_group_idc
    const std::string payload = bits.Finish();
    // NAL header 6, payload type 6, a one-byte payload size, the payload, then 80 as trailing
    // bits. The size is taken before escaping, and the NAL header stays outside Escaped.
    return "\x06" + Escaped("\x06" + std::string(1, static_cast<char>(payload.size())) + payload + "\x80");
}

} // namespace

int FirstMb(const std::string& nal)
{
    // The number follows the one-byte NAL header. nal must not be empty, since size() - 1 is
    // unsigned.
    CBitReader bits(reinterpret_cast<const uint8_t*>(nal.data()) + 1, nal.size() - 1);
    return static_cast<int>(bits.ReadUE());
}

std::string DecodeYuv(CDecoderFFMpeg& decoder, const std::string& unit)
{
    // FFmpeg's bit readers may read past the end of their input, so zeroed padding follows the
    // unit; the span passed on leaves it out of the length.
    std::vector<uint8_t> padded(unit.size() + kInputPadding, 0);
    std::copy(unit.begin(), unit.end(), padded.begin());
    uint32_t size = 0;
    const auto picture = decoder.Decode(kFrameI, kWidth, kHeight, ByteSpan(padded.data(), unit.size()), &size);
    return picture ? std::string(reinterpret_cast<const char*>(picture.get()), size) : std::string();
}

// Every picture of an Annex B stream as FFmpeg decodes it, in the order shown.
std::vector<std::string> FfmpegPictures(const std::string& es, const std::string& name)
{
    const std::string file = kambri::test::TempDir() + "/" + name + ".h264";
    kambri::test::WriteFile(file, es);
    return TestMedia::YuvPictures(file, kWidth, kHeight);
}

const EncodedSource& MakeSource(const Shape& shape)
{
    static std::mutex lock;
    static std::map<std::string, EncodedSource> made;
    const std::string params = "slices=" + std::to_string(shape.slices) + ":ref=1:scenecut=0:repeat-headers=1" +
                               (shape.x264.empty() ? "" : ":" + shape.x264);
    // The key holds every field of Shape, slices and x264 by way of params. A new field must go in
    // here too, or two shapes would share one source.
    const std::string name = std::to_string(shape.gop) + "-" + std::to_string(shape.frames) + "-" +
                             std::to_string(shape.fps) + "-" + std::to_string(shape.bFrames) + "-" +
                             std::to_string(shape.recoveryFrames) + "-" + params;
    // Held through the whole encode, so two threads asking for one shape don't both make it.
    std::lock_guard<std::mutex> guard(lock);
    if (const auto it = made.find(name); it != made.end())
        return it->second;
    EncodedSource s;
    const std::string encoded = TestMedia::RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=" + std::to_string(shape.fps), "-frames:v",
         std::to_string(shape.frames), "-pix_fmt", "yuv420p", "-c:v", "libx264", "-profile:v",
         shape.bFrames != 0 ? "main" : "baseline", "-preset", "ultrafast", "-bf", std::to_string(shape.bFrames),
         "-g", std::to_string(shape.gop), "-x264-params", params, "-f", "h264", "-"});
    int picture = -1;
    bool recovery = false;
    std::vector<std::string> units = TestMedia::SplitAnnexB(encoded);
    std::string es;
    // Units are replaced in place, so the loops below, the pictures and FFmpeg's reference all see
    // the rewritten recovery point, while encodedRecovery keeps the encoder's own count.
    for (std::string& nal : units) {
        uint32_t frames = 0;
        if (h264::RecoveryPoint(Bytes(nal), &frames)) {
            s.encodedRecovery = frames;
            if (shape.recoveryFrames >= 0)
                nal = RecoveryPointSei(static_cast<uint32_t>(shape.recoveryFrames));
        }
        es += kStartCode + nal;
    }
    s.shown = TestMedia::PresentationOrder(units);
    for (const std::string& nal : units) {
        const int type = TestMedia::NalType(nal);
        const bool slice = type == 1 || type == 5;
        // Only a picture's first slice starts at macroblock 0, so four slices advance the index
        // once.
        if (slice && FirstMb(nal) == 0) {
            ++picture;
            s.key.push_back(type == 5 || recovery);
            recovery = false;
        }
        if (type == 6 && nal.size() > 1 && nal[1] == 6)
            recovery = true;   // a recovery point
        const int owner = slice ? picture : picture + 1;   // headers go with the next picture
        // As the RTSP player types them: IDR slices, SEI and I slices are "I".
        const bool intra = type == 5 || type == 6 || (type == 1 && CPictureSurvey::SliceType(Bytes(nal)) == 2);
        const uint32_t kind = type == 7 ? kFrameSps : type == 8 ? kFramePps : intra ? kFrameI : kFrameP;
        s.nals.push_back({kStartCode + nal, kind, owner, 0});
        if (static_cast<int>(s.pictures.size()) <= owner)
            s.pictures.resize(static_cast<size_t>(owner) + 1);
        s.pictures[static_cast<size_t>(owner)] += kStartCode + nal;
    }
    // RTP times in presentation order, as cameras stamp them.
    const uint32_t ticks = kClockRate / static_cast<uint32_t>(shape.fps);
    for (EncodedSource::Nal& nal : s.nals) {
        // Units after the last slice belong to a picture that has no place in shown; they take the
        // last picture's time.
        const size_t p = std::min(static_cast<size_t>(nal.picture), s.shown.size() - 1);
        // At 25 pictures a second ticks is 3600, so the picture shown at place 2 gets 65536 + 7200
        // = 72736.
        nal.time = 0x10000u + static_cast<uint32_t>(s.shown[p]) * ticks;
    }
    s.reference = FfmpegPictures(es, std::to_string(made.size()));
    CDecoderFFMpeg decoder;
    decoder.SetOutputFormat(OutputFormat::Yuv420);
    std::string last;
    // The last picture is held back on purpose; i + 1 also keeps an empty list from wrapping.
    for (size_t i = 0; i + 1 < s.pictures.size(); ++i) {
        if (std::string yuv = DecodeYuv(decoder, s.pictures[i]); !yuv.empty())
            last = std::move(yuv);
    }
    const auto it = std::find(s.reference.begin(), s.reference.end(), last);
    s.lastShown = it == s.reference.end() ? -1 : static_cast<int>(it - s.reference.begin());
    // Stored only when complete, so a throw above leaves no entry. References into a std::map
    // survive later insertions.
    return made.emplace(name, std::move(s)).first->second;
}

} // namespace varkel::streamer::test
