// The G.711 player: every code word of both laws against ffmpeg's decoder,
// playback through ALSA's default PCM (a `file` PCM here), frames of other
// types, and a missing or failing device.
#include "AlsaPlaybackSink.h"
#include "CAudioPlayer.h"
#include "ProgramTestSupport.h"
#include "RawFileSink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

namespace {

using varkel::audio::AudioSink;
using varkel::audio::WriteStatus;
using varkel::programs::CAudioPlayer;
using namespace varkel::programs::test;

// One byte of every value from 0 to 255, zero included, hence the sized string.
std::string AllCodes()
{
    std::string codes(256, '\0');
    for (int i = 0; i < 256; ++i)
        codes[static_cast<size_t>(i)] = static_cast<char>(i);
    return codes;
}

std::string Expansion(uint32_t type, const std::string& codes)
{
    std::vector<uint8_t> pcm;
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(CAudioPlayer::Expand(type, reinterpret_cast<const uint8_t*>(codes.data()), codes.size(), pcm));
    return std::string(pcm.begin(), pcm.end());
}

int16_t SampleAt(const std::string& pcm, size_t i)
{
    // Low byte first. The casts to unsigned keep a byte of 0x80 or more from spreading its sign:
    // F8 FF gives 0xFFF8, which is -8.
    return static_cast<int16_t>(static_cast<uint8_t>(pcm[2 * i]) | static_cast<uint8_t>(pcm[2 * i + 1]) << 8);
}

TEST(G711Playback, EveryCodeWordMatchesFfmpegsDecoder)
{
    const std::string codes = AllCodes();
    const std::string input = WriteTemp("codes.g711", codes);
    for (const auto& [type, format] : {std::pair<uint32_t, std::string>{CAudioPlayer::kALaw, "alaw"},
                                       std::pair<uint32_t, std::string>{CAudioPlayer::kMuLaw, "mulaw"}}) {
        SCOPED_TRACE(format);
        // The input is bare code words without a header, so ffmpeg must be told the law, the rate
        // and the channel count. The output is headerless too and can be compared byte for byte.
        const std::string ffmpeg = RunTool({PROGRAMS_FFMPEG, "-v", "error", "-nostdin", "-f", format, "-ar", "8000", "-ac",
                                        "1", "-i", input, "-f", "s16le", "-"});
        EXPECT_EQ(Expansion(type, codes), ffmpeg);
    }
    // The reference points of the classic expansion.
    const std::string a = Expansion(CAudioPlayer::kALaw, codes);
    const std::string u = Expansion(CAudioPlayer::kMuLaw, codes);
    // A-law has no zero: the codes nearest to silence give 8 and -8. Its even bits are inverted,
    // so 0xAA ^ 0x55 = 0xFF is the top of the highest segment, (15 * 16 + 264) * 64 = 32256.
    EXPECT_EQ(SampleAt(a, 0xD5), 8);
    EXPECT_EQ(SampleAt(a, 0x55), -8);
    EXPECT_EQ(SampleAt(a, 0xAA), 32256);
    EXPECT_EQ(SampleAt(a, 0x2A), -32256);
    // Mu-law has two codes for zero, 0xFF and 0x7F. All its bits are inverted, so 0x00 stands for
    // 0xFF, negative and largest: (15 * 8 + 132) * 128 - 132 = 32124.
    EXPECT_EQ(SampleAt(u, 0xFF), 0);
    EXPECT_EQ(SampleAt(u, 0x7F), 0);
    EXPECT_EQ(SampleAt(u, 0x00), -32124);
    EXPECT_EQ(SampleAt(u, 0x80), 32124);
}

// ALSA reads the configuration named by ALSA_CONFIG_PATH: its default PCM
// writes what it plays to a file.
TEST(G711Playback, TheDefaultAlsaDeviceGetsTheWholeExpansionOfEachFrame)
{
    const std::string out = TempDir() + "/played.raw";
    const std::string config = WriteTemp("asound.conf", "pcm.!default { type file slave { pcm { type null } } file \"" +
                                                            out + "\" format \"raw\" }\n");
    // Set before the player exists, so that the device is opened with this configuration.
    setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
    const std::string codes = AllCodes();
    // The longest frame played, 2048 code words, is expanded whole; one
    // more code word drops the frame.
    std::string longFrame;
    for (int i = 0; i < 8; ++i)
        longFrame += codes;
    const std::string overLong = longFrame + codes.substr(0, 1);
    {
        // The player is destroyed at the end of this block, before the file is read; the
        // comparison counts on the whole sound being there by then.
        CAudioPlayer player;
        player.PlayFrame(CAudioPlayer::kALaw, reinterpret_cast<const uint8_t*>(codes.data()), 256);
        player.PlayFrame(102, reinterpret_cast<const uint8_t*>(codes.data()), 256);   // not played
        player.PlayFrame(0, reinterpret_cast<const uint8_t*>(codes.data()), 256);     // not played
        player.PlayFrame(CAudioPlayer::kMuLaw, reinterpret_cast<const uint8_t*>(longFrame.data()),
                         static_cast<uint32_t>(longFrame.size()));
        player.PlayFrame(CAudioPlayer::kMuLaw, reinterpret_cast<const uint8_t*>(overLong.data()),
                         static_cast<uint32_t>(overLong.size()));
    }
    unsetenv("ALSA_CONFIG_PATH");
    const std::string played = ReadAll(out);
    // 256 code words give 512 bytes and 2048 give 4096, so 4608 bytes are expected. The frames of
    // types 102 and 0 and the overlong one leave no gap between them.
    const std::string expected = Expansion(CAudioPlayer::kALaw, codes) + Expansion(CAudioPlayer::kMuLaw, longFrame);
    EXPECT_EQ(played.size(), expected.size());
    // Compared as a truth value, so a mismatch does not print kilobytes of binary; the size check
    // above gives the numbers.
    EXPECT_TRUE(played == expected);
}

// A sink whose answers the test scripts.
class ScriptedSink final : public AudioSink {
public:
    // The script and the record belong to the test, not to the sink. The player owns the sinks and
    // may replace one, and the next sink then goes on with the same script.
    explicit ScriptedSink(std::deque<WriteStatus>* answers, std::string* written)
        : answers_(answers), written_(written)
    {
    }
    WriteStatus Write(const uint8_t* pcm, size_t size) override
    {
        // Once the script runs out, every write succeeds.
        const WriteStatus s = answers_->empty() ? WriteStatus::Written : answers_->front();
        if (!answers_->empty())
            answers_->pop_front();
        // Dropped and failed blocks leave no trace in the record, so it holds just what the device
        // accepted.
        if (s == WriteStatus::Written)
            written_->append(reinterpret_cast<const char*>(pcm), size);
        return s;
    }

private:
    std::deque<WriteStatus>* answers_;
    std::string* written_;
};

TEST(G711Playback, NoDeviceGivesSilenceAndOpenAttemptsBackOff)
{
    int opens = 0;
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    CAudioPlayer player(
        [&]() -> std::unique_ptr<AudioSink> {
            // Counted before the open, so failed attempts count too.
            ++opens;
            // A configuration without the default PCM: the open fails.
            return varkel::audio::AlsaPlaybackSink::Open(
                varkel::audio::AlsaDevice{"default", "pcm.other { type null }"}, CAudioPlayer::kFormat, 256, 8,
                nullptr);
        },
        [&] { return now; });
    const uint8_t frame[4] = {0xD5, 0xD5, 0x55, 0xD5};
    // The clock moves once and then stands still for the whole burst, so 50 frames show whether
    // one moment costs more than one attempt.
    const auto play = [&](std::chrono::milliseconds later, int frames) {
        now += later;
        for (int i = 0; i < frames; ++i)
            player.PlayFrame(CAudioPlayer::kALaw, frame, 4);
        return opens;
    };
    // (time since the last call, frames, open attempts so far)
    const struct {
        int after;
        int frames;
        int opens;
    } steps[] = {{0, 50, 1},      {999, 50, 1},   {1, 1, 2},      {1999, 50, 2},  {1, 1, 3},
                 {3999, 50, 3},   {1, 1, 4},      {8000, 1, 5},   {16000, 1, 6},  {15999, 50, 6},
                 {1, 1, 7},       {16000, 1, 8}};
    // The waits after failed attempts are 1, 2, 4, 8 and then 16 seconds, where they stay. The
    // steps add up: 999 ms after the first attempt nothing is opened, 1 ms later the second
    // attempt comes. Near the end, 15999 ms are still too few and 1 ms more brings the seventh.
    for (const auto& step : steps)
        EXPECT_EQ(play(std::chrono::milliseconds(step.after), step.frames), step.opens)
            << "after " << step.after << " ms";
}

TEST(G711Playback, AFrameOfMoreThan2048CodeWordsIsDroppedWhole)
{
    std::deque<WriteStatus> answers(3, WriteStatus::Written);
    std::string written;
    int opens = 0;
    CAudioPlayer player([&]() -> std::unique_ptr<AudioSink> {
        ++opens;
        return std::make_unique<ScriptedSink>(&answers, &written);
    });
    const std::string longest(2048, '\xD5');
    // Another code than in the longest frame, so any piece of this one that got played would show
    // in the record.
    const std::string over(2049, '\x55');
    player.PlayFrame(CAudioPlayer::kALaw, reinterpret_cast<const uint8_t*>(over.data()), 2049);
    EXPECT_EQ(opens, 0) << "dropped before the device is asked";
    EXPECT_EQ(written, "");
    player.PlayFrame(CAudioPlayer::kALaw, reinterpret_cast<const uint8_t*>(longest.data()), 2048);
    // Dropped with the device already open as well, and the device stays open.
    player.PlayFrame(CAudioPlayer::kALaw, reinterpret_cast<const uint8_t*>(over.data()), 2049);
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(written, Expansion(CAudioPlayer::kALaw, longest));
    EXPECT_EQ(written.size(), 4096u);
}

TEST(G711Playback, ADroppedFrameKeepsTheDeviceAndAFailedDeviceIsOpenedAgain)
{
    std::deque<WriteStatus> answers = {WriteStatus::Written, WriteStatus::Dropped, WriteStatus::Written,
                                       WriteStatus::Failed, WriteStatus::Written};
    std::string written;
    int opens = 0;
    CAudioPlayer player([&]() -> std::unique_ptr<AudioSink> {
        ++opens;
        return std::make_unique<ScriptedSink>(&answers, &written);
    });
    // One code word per frame, matched to the script: 0xD5 is written, 0x55 dropped, 0xD4 written,
    // 0x54 fails, and 0xFF goes to the second sink. The frame that failed is not written again.
    const uint8_t frames[5] = {0xD5, 0x55, 0xD4, 0x54, 0xFF};
    for (const uint8_t& code : frames)
        player.PlayFrame(CAudioPlayer::kALaw, &code, 1);
    EXPECT_EQ(opens, 2);   // once at first, once after the failure
    const std::string codes = {'\xD5', '\xD4', '\xFF'};
    EXPECT_EQ(written, Expansion(CAudioPlayer::kALaw, codes));
}

TEST(RawFileSink, StoresEveryBlockInOrder)
{
    const std::string path = TempDir() + "/sink.raw";
    auto sink = varkel::audio::RawFileSink::Open(path);
    ASSERT_TRUE(sink);
    const uint8_t a[3] = {1, 2, 3};
    const uint8_t b[2] = {4, 5};
    EXPECT_EQ(sink->Write(a, 3), WriteStatus::Written);
    EXPECT_EQ(sink->Write(b, 2), WriteStatus::Written);
    // Destroying the sink closes the file, so its content is complete when read.
    sink.reset();
    EXPECT_EQ(ReadAll(path), std::string("\1\2\3\4\5"));
    // Missing folders are not created; the open gives null.
    EXPECT_FALSE(varkel::audio::RawFileSink::Open(TempDir() + "/no/such/dir/x.raw"));
}

} // namespace
