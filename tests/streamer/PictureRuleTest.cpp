// The one rule for where H.264 pictures begin and where a player resumes
// after a drop, and the bounded wait for a key picture.
#include "CPictureSurvey.h"
#include "H264Pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varkel::streamer::test {
namespace {

std::vector<uint8_t> B(std::initializer_list<int> bytes)
{
    std::vector<uint8_t> v;
    for (int b : bytes)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

TEST(PictureRule, WhatOpensAPicture)
{
    const struct {
        const char* name;
        std::vector<uint8_t> nal;
        bool opens;
        bool leads;
    } cases[] = {
        {"IDR slice, first_mb 0", B({0x65, 0x88, 0x84}), true, false},
        {"P slice, first_mb 0", B({0x41, 0x9A, 0x02}), true, false},
        {"P slice, first_mb 1", B({0x41, 0x40, 0x02}), false, false},
        {"IDR slice, first_mb 396", B({0x65, 0x00, 0xC6, 0x80}), false, false},
        {"delimiter", B({0x09, 0xF0}), true, false},
        {"SPS", B({0x67, 0x42, 0xC0, 0x1E}), false, true},
        {"PPS", B({0x68, 0xCE, 0x3C, 0x80}), false, true},
        {"SEI", B({0x06, 0x06, 0x01, 0xC4, 0x80}), false, true},
        {"prefix unit (14)", B({0x0E, 0x80}), false, true},
        {"end of sequence", B({0x0A}), false, false},
        {"filler", B({0x0C, 0xFF, 0x80}), false, false},
        {"slice header byte only", B({0x41}), false, false},
        {"empty", B({}), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h264::OpensPicture(c.nal), c.opens) << c.name;
        EXPECT_EQ(h264::LeadsPicture(c.nal), c.leads) << c.name;
    }
}

// A record of the source, after a slice of the picture under way: the queues
// number it with the next picture or the same one.
TEST(PictureRule, ARecordIsJudgedByItsFirstSliceOrWhatLeadsIt)
{
    const std::vector<uint8_t> sps = B({0, 0, 0, 1, 0x67, 0x42, 0xC0, 0x1E});
    const std::vector<uint8_t> pps = B({0, 0, 0, 1, 0x68, 0xCE, 0x3C, 0x80});
    const std::vector<uint8_t> laterSlice = B({0, 0, 0, 1, 0x65, 0x40, 0x02, 0x00, 0x00, 0x00, 0x00});
    const std::vector<uint8_t> firstSlice = B({0, 0, 1, 0x41, 0x9A, 0x02});
    const auto join = [](std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> v;
        for (const auto& p : parts)
            v.insert(v.end(), p.begin(), p.end());
        return v;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> record;
        bool opens;
    } cases[] = {
        {"parameter sets merged in front of a later slice", join({sps, pps, laterSlice}), false},
        {"parameter sets merged in front of a first slice", join({sps, pps, firstSlice}), true},
        {"an SPS alone", sps, true},
        {"a later slice", laterSlice, false},
        {"a first slice, three-byte start code", firstSlice, true},
        {"a first slice without a start code", B({0x41, 0x9A, 0x02}), true},
        {"a delimiter", B({0, 0, 0, 1, 0x09, 0xF0}), true},
        {"end of sequence", B({0, 0, 0, 1, 0x0A}), false},
        {"empty", B({}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CPictureSurvey::OpensPicture(ByteSpan(c.record.data(), c.record.size())), c.opens) << c.name;
}

TEST(PictureRule, RecoveryPointsAreFoundAmongSeiMessages)
{
    std::vector<uint8_t> userData = B({0x06, 0x05, 0x12});   // 18 bytes of user data first
    for (int i = 0; i < 18; ++i)
        userData.push_back(static_cast<uint8_t>(0x40 + i));
    userData.insert(userData.end(), {0x06, 0x01, 0xC4, 0x80});
    std::vector<uint8_t> escaped = B({0x06, 0x05, 0x04, 0x00, 0x00, 0x03, 0x01, 0x07, 0x06, 0x01, 0xC4, 0x80});
    std::vector<uint8_t> unescaped = B({0x06, 0x05, 0x04, 0x00, 0x00, 0x03, 0x06, 0x01, 0xC4, 0x80});
    std::vector<uint8_t> longType = B({0x06, 0xFF, 0x07, 0x01, 0x00, 0x80});   // type 262
    const struct {
        const char* name;
        std::vector<uint8_t> nal;
        bool recovery;
        uint32_t frames = 0;   // its recovery_frame_cnt
    } cases[] = {
        {"recovery point alone", B({0x06, 0x06, 0x01, 0xC4, 0x80}), true},
        // ue(v) 18, exact_match_flag 1: what x264's intra refresh sends.
        {"18 frames to recover", B({0x06, 0x06, 0x02, 0x09, 0xC4, 0x80}), true, 18},
        {"after user data", userData, true},
        // 00 00 03 01: the 03 is no payload byte, so the four bytes end at 07.
        {"after a payload with an escaped byte", escaped, true},
        // Without the escape the payload would end before 06 and find it.
        {"a 06 inside an escaped payload", unescaped, false},
        {"type 6 spelled past 255", longType, false},
        {"buffering period only", B({0x06, 0x00, 0x01, 0x80, 0x80}), false},
        {"size past the end", B({0x06, 0x05, 0x40, 0x01, 0x02}), false},
        {"truncated type", B({0x06, 0xFF}), false},
        {"not an SEI", B({0x41, 0x06, 0x01, 0xC4}), false},
        {"header only", B({0x06}), false},
        // A count that cannot be read is taken as 0: the point itself.
        {"recovery point without payload", B({0x06, 0x06, 0x00, 0x80}), true},
        {"count past 16 bits", B({0x06, 0x06, 0x04, 0x00, 0x00, 0x40, 0x00, 0x80}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(h264::HasRecoveryPoint(c.nal), c.recovery) << c.name;
        uint32_t frames = 99;
        EXPECT_EQ(h264::RecoveryPoint(c.nal, &frames), c.recovery) << c.name;
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

TEST(PictureRule, APayloadLosesItsEmulationPreventionBytes)
{
    const struct {
        const char* name;
        std::vector<uint8_t> nal;
        size_t room;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"plain", B({0x67, 0x42, 0x00, 0x1E}), 8, B({0x42, 0x00, 0x1E})},
        {"an escaped 01", B({0x41, 0x00, 0x00, 0x03, 0x01, 0x9A}), 8, B({0x00, 0x00, 0x01, 0x9A})},
        {"an escaped 03", B({0x41, 0x00, 0x00, 0x03, 0x03, 0x00, 0x00, 0x03, 0x00}), 8,
         B({0x00, 0x00, 0x03, 0x00, 0x00, 0x00})},
        {"cut to the room given", B({0x41, 0x01, 0x02, 0x03, 0x04}), 2, B({0x01, 0x02})},
        {"header only", B({0x41}), 8, B({})},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> out(c.room, 0xEE);
        out.resize(h264::Payload(c.nal, out));
        EXPECT_EQ(out, c.payload) << c.name;
    }
}

// Both sides of each bound: the picture before it is left out, the one at
// it goes through; a key picture always does. With B pictures the RTP times
// come in presentation order: each P picture is sent before the B pictures
// shown ahead of it, so those step back in time.
TEST(PictureRule, TheWaitForAKeyPictureIsBounded)
{
    const struct {
        const char* name;
        uint32_t clockRate;
        uint32_t start;
        uint32_t step;         // RTP ticks a picture
        int keyAt;             // index of the first key picture (-1: none)
        int resumesAt;         // index of the picture let through
        int bFrames = 0;       // B pictures between P pictures
    } cases[] = {
        {"25 pictures a second", 90000, 1000, 3600, -1, 75},
        {"RTP time wraps", 90000, 0xFFFF0000u, 3600, -1, 75},
        {"5 pictures a second", 90000, 0, 18000, -1, 15},
        {"constant RTP time", 90000, 5000, 0, -1, 90},
        {"no RTP time", 0, 0, 0, -1, 90},
        {"a key picture first", 90000, 0, 3600, 0, 0},
        {"a key picture before the bound", 90000, 0, 3600, 40, 40},
        {"a key picture at constant time", 90000, 7, 0, 89, 89},
        // The time bound alone: pictures count only while the time stands still.
        {"60 pictures a second", 90000, 1000, 1500, -1, 180},
        {"50 pictures a second", 90000, 1000, 1800, -1, 150},
        {"60 pictures a second, the IDR 2 s on", 90000, 1000, 1500, 119, 119},
        // 3 s after the first picture (a P at 4): the P at 79 or later, sent
        // as picture 76 (3 B) or 90 (2 B, a P at 3, then at 93).
        {"3 B pictures, 25 a second", 90000, 1000, 3600, -1, 76, 3},
        {"2 B pictures, 30 a second", 90000, 1000, 3000, -1, 90, 2},
        {"3 B pictures, RTP time wraps", 90000, 0xFFFFF000u, 3600, -1, 76, 3},
        {"3 B pictures, the IDR 2 s on", 90000, 1000, 3600, 48, 48, 3},
        {"3 B pictures, 60 a second, the IDR 2 s on", 90000, 1000, 1500, 116, 116, 3},
        // Earlier than every picture before: no time, but a picture counted.
        {"RTP time running backwards", 90000, 1000000, 0u - 3600u, -1, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto time = [&](int i) {
            // Presentation position of the picture sent i-th.
            const int group = c.bFrames + 1;
            const int shown = c.bFrames != 0 && i % group == 0 ? i + group : i;
            return c.start + static_cast<uint32_t>(shown) * c.step;
        };
        h264::KeyWait wait;
        EXPECT_TRUE(wait.Resume(false, c.clockRate, c.start));   // not waiting
        wait.Begin();
        int resumed = -1;
        for (int i = 0; i < 200 && resumed < 0; ++i) {
            if (wait.Resume(i == c.keyAt, c.clockRate, time(i)))
                resumed = i;
        }
        EXPECT_EQ(resumed, c.resumesAt);
        EXPECT_FALSE(wait.Waiting());
        // A new wait counts afresh.
        wait.Begin();
        EXPECT_FALSE(wait.Resume(false, c.clockRate, c.start));
        EXPECT_TRUE(wait.Waiting());
    }
}

} // namespace
} // namespace varkel::streamer::test
