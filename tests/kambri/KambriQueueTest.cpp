// The session's frame queue behind a callback that falls behind: whole
// pictures go, and what the callback gets after a drop starts where a
// decoder can resume, for multi-slice streams, long GOPs, intra refresh,
// cameras that stamp every picture alike, B pictures with their times in
// the order shown, 60 fps, and audio between a picture's slices.
#include "CKambriQueue.h"
#include "Kambri.h"
#include "TestMedia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using varkel::test::TestMedia;

constexpr size_t kSessionFrames = 1000;   // CKambriSession::kMaxQueuedFrames

struct Shape {
    const char* name;
    int gop;
    int slices;
    int frames;
    const char* x264;   // more x264 options
    bool constantTime;
    size_t maxFrames;   // the queue's bound
    int takeEvery;      // the callback takes one frame per this many pushed
    int audioEvery = 0; // a G.711 frame after every this many NAL units (0: none)
    int fps = 25;
    int bFrames = 0;    // B pictures between P pictures, RTP times in presentation order
};

struct Source {
    std::vector<std::string> nals;       // without start codes
    std::vector<int> picture;            // each unit's picture
    std::vector<std::string> pictures;   // each picture's units, start codes included
    std::vector<bool> key;               // a decoder can resume at the picture
    std::vector<int> shown;              // each picture's place in the order shown
};

const std::string kStartCode("\0\0\0\1", 4);

bool OpensPicture(const std::string& nal)
{
    const int type = TestMedia::NalType(nal);
    return (type == 1 || type == 5) && nal.size() > 1 && (static_cast<uint8_t>(nal[1]) & 0x80) != 0;
}

Source MakeSource(const Shape& shape)
{
    std::string params = "slices=" + std::to_string(shape.slices) + ":ref=1:scenecut=0:repeat-headers=1";
    if (shape.x264[0] != '\0')
        params += std::string(":") + shape.x264;
    const std::string es = TestMedia::RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-frames:v", std::to_string(shape.frames), "-pix_fmt",
         "yuv420p", "-c:v", "libx264", "-profile:v", shape.bFrames != 0 ? "main" : "baseline", "-preset",
         "ultrafast", "-bf", std::to_string(shape.bFrames), "-g", std::to_string(shape.gop), "-x264-params", params,
         "-f", "h264", "-"});
    Source s;
    int picture = -1;
    bool recovery = false;
    const std::vector<std::string> units = TestMedia::SplitAnnexB(es);
    s.shown = TestMedia::PresentationOrder(units);
    for (const std::string& nal : units) {
        const int type = TestMedia::NalType(nal);
        if (OpensPicture(nal)) {
            ++picture;
            s.key.push_back(type == 5 || recovery);
            recovery = false;
        }
        if (type == 6 && nal.size() > 1 && nal[1] == 6)
            recovery = true;
        const int owner = (type == 1 || type == 5) ? picture : picture + 1;   // headers go with the next picture
        s.nals.push_back(nal);
        s.picture.push_back(owner);
        if (static_cast<int>(s.pictures.size()) <= owner)
            s.pictures.resize(static_cast<size_t>(owner) + 1);
        s.pictures[static_cast<size_t>(owner)] += kStartCode + nal;
    }
    return s;
}

// A frame as the sink builds it: header, start code, NAL unit.
void Push(CKambriQueue& q, const std::string& nal, uint32_t time)
{
    const int type = TestMedia::NalType(nal);
    KAMBRI_FRAME_HEADER header{};
    header.headerLength = sizeof header;
    header.frameType = type == 7   ? KAMBRI_FRAME_H264_SPS
                       : type == 8 ? KAMBRI_FRAME_H264_PPS
                       : type == 5 || type == 6 ? KAMBRI_FRAME_H264_I
                                                : KAMBRI_FRAME_H264_P;
    header.rtpTimestamp = time;
    header.clockRate = 90000;
    const uint32_t size = static_cast<uint32_t>(sizeof header + kStartCode.size() + nal.size());
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    std::memcpy(buffer.get(), &header, sizeof header);
    std::memcpy(buffer.get() + sizeof header, kStartCode.data(), kStartCode.size());
    std::memcpy(buffer.get() + sizeof header + kStartCode.size(), nal.data(), nal.size());
    q.Push(std::move(buffer), size);
}

// A G.711 frame of 20 ms whose first bytes carry its number.
void PushAudio(CKambriQueue& q, uint32_t number)
{
    KAMBRI_FRAME_HEADER header{};
    header.headerLength = sizeof header;
    header.frameType = KAMBRI_FRAME_PCMU;
    header.rtpTimestamp = number * 160u;
    header.clockRate = 8000;
    const uint32_t size = static_cast<uint32_t>(sizeof header + 160);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[size]);
    std::memset(buffer.get(), 0xFF, size);
    std::memcpy(buffer.get(), &header, sizeof header);
    std::memcpy(buffer.get() + sizeof header, &number, sizeof number);
    q.Push(std::move(buffer), size);
}

// Pushes the shape's stream (and audio) into a queue whose callback takes
// one frame in takeEvery, and checks what the callback got.
void PlayThrough(const Shape& shape)
{
    const Source src = MakeSource(shape);
    ASSERT_EQ(src.pictures.size(), static_cast<size_t>(shape.frames));
    CKambriQueue q(shape.maxFrames, 64u * 1024 * 1024);
    std::vector<std::string> taken;
    std::vector<uint32_t> audio;   // the numbers of the audio frames taken
    const auto take = [&] {
        CKambriQueue::Entry e;
        if (!q.Pop(e))
            return false;
        KAMBRI_FRAME_HEADER header{};
        std::memcpy(&header, e.buffer.get(), sizeof header);
        if (header.frameType == KAMBRI_FRAME_PCMU) {
            uint32_t number = 0;
            std::memcpy(&number, e.buffer.get() + sizeof header, sizeof number);
            audio.push_back(number);
            return true;
        }
        taken.emplace_back(reinterpret_cast<const char*>(e.buffer.get()) + sizeof(KAMBRI_FRAME_HEADER),
                           e.size - sizeof(KAMBRI_FRAME_HEADER));
        return true;
    };
    size_t most = 0;
    uint32_t audioPushed = 0;
    for (size_t i = 0; i < src.nals.size(); ++i) {
        const size_t shownAt = std::min(static_cast<size_t>(src.picture[i]), src.shown.size() - 1);
        const uint32_t time = shape.constantTime ? 0x4000u
                                                 : static_cast<uint32_t>(src.shown[shownAt]) *
                                                       (90000u / static_cast<uint32_t>(shape.fps));
        Push(q, src.nals[i], time);
        most = std::max(most, q.Count());
        if (shape.audioEvery != 0 && i % static_cast<size_t>(shape.audioEvery) == 0) {
            PushAudio(q, audioPushed++);
            most = std::max(most, q.Count());
        }
        if (i % static_cast<size_t>(shape.takeEvery) == 0)
            take();
    }
    while (take()) {
    }
    EXPECT_LE(most, shape.maxFrames);
    EXPECT_GT(q.DroppedPictures(), 0u);
    // Regrouped: a slice with first_mb 0 opens a picture, headers go
    // with the slice behind them.
    std::vector<std::string> pictures;
    std::string headers;
    size_t broken = 0;   // pictures that are no whole picture of the source
    for (const std::string& frame : taken) {
        const std::string nal = frame.substr(kStartCode.size());
        const int type = TestMedia::NalType(nal);
        if (OpensPicture(nal)) {
            pictures.push_back(headers + frame);
            headers.clear();
        } else if (type == 1 || type == 5) {
            if (pictures.empty()) {
                ADD_FAILURE() << "a slice without the start of its picture";
                ++broken;
                continue;
            }
            pictures.back() += frame;
        } else {
            headers += frame;
        }
    }
    ASSERT_GE(pictures.size(), 10u);
    int last = -1;
    for (const std::string& picture : pictures) {
        const auto it = std::find(src.pictures.begin(), src.pictures.end(), picture);
        if (it == src.pictures.end()) {
            ADD_FAILURE() << "a picture not whole after picture " << last;
            ++broken;
            continue;
        }
        const int index = static_cast<int>(it - src.pictures.begin());
        EXPECT_GT(index, last);
        if (index != last + 1) {
            EXPECT_TRUE(src.key[static_cast<size_t>(index)]) << "after a gap, picture " << index;
        }
        last = index;
    }
    EXPECT_EQ(broken, 0u);
    // Pictures come after the drops, not only before them.
    EXPECT_GT(last, shape.frames / 2);
    // Audio goes one frame at a time, oldest first; the newest stays.
    EXPECT_TRUE(std::is_sorted(audio.begin(), audio.end()));
    EXPECT_EQ(std::adjacent_find(audio.begin(), audio.end()), audio.end());
    if (shape.audioEvery != 0) {
        ASSERT_FALSE(audio.empty());
        EXPECT_EQ(audio.back(), audioPushed - 1);
    }
}

TEST(KambriQueue, ASlowCallbackGetsWholePicturesFromAPlaceToResume)
{
    const Shape shapes[] = {
        {"gop 10, 4 slices", 10, 4, 120, "", false, 60, 3},
        {"gop 60, 3 slices", 60, 3, 240, "", false, 60, 3},
        {"gop 60, 1 slice", 60, 1, 240, "", false, 40, 3},
        {"intra refresh", 30, 1, 240, "intra-refresh=1", false, 40, 3},
        {"intra refresh, 3 slices", 30, 3, 240, "intra-refresh=1", false, 60, 3},
        {"constant RTP time", 10, 4, 120, "", true, 60, 3},
        {"the session's bound", 30, 4, 1200, "", false, kSessionFrames, 2},
        // Audio packets arrive between a picture's packets.
        {"gop 30, 8 slices, audio", 30, 8, 240, "", false, 120, 2, 4},
        {"gop 60, 3 slices, audio", 60, 3, 240, "", false, 60, 3, 4},
        {"intra refresh, 3 slices, audio", 30, 3, 240, "intra-refresh=1", false, 60, 3, 4},
        {"constant RTP time, audio", 10, 4, 120, "", true, 60, 3, 4},
        {"the session's bound, audio", 30, 8, 1200, "", false, kSessionFrames, 2, 5},
        {"3 B pictures", 30, 1, 240, "", false, 40, 3, 0, 25, 3},
        {"2 B pictures, 30 a second, gop 60", 60, 1, 240, "", false, 40, 3, 0, 30, 2},
        {"3 B pictures, 3 slices", 30, 3, 240, "", false, 60, 3, 0, 25, 3},
        {"3 B pictures, 3 slices, audio", 30, 3, 240, "", false, 60, 3, 4, 25, 3},
        // The queue fills 20 pictures after an IDR: 100 pictures (1.7 s) to wait.
        {"60 a second, gop 120", 120, 1, 480, "", false, 10, 2, 0, 60},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        PlayThrough(shape);
    }
}

} // namespace
