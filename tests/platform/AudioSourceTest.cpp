/*
 * Runs the audio sources through their common Read call and checks both the returned status and
 * the bytes left in the caller's block. File-backed cases write a position-dependent pattern to a
 * temporary file, read it back block by block and compare the whole. The rest check pacing, a
 * generated tone and the error text of failed opens. None of the cases needs sound hardware.
 */
#include "AlsaCaptureSource.h"
#include "GeneratedSource.h"
#include "NullSource.h"
#include "PacedSource.h"
#include "RawFileSource.h"
#include "WakeFd.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace varkel::audio;

std::string TempFile(const std::string& bytes)
{
    // mkstemp overwrites the X's with the chosen name, so this must be a writable array. The
    // caller unlinks the file.
    char name[] = "/tmp/varkel-audio-XXXXXX";
    const int fd = ::mkstemp(name);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
    return name;
}

std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    // The i / 256 term shifts each 256-byte page by one: byte 0 is 0 but byte 1024 is 4, so
    // swapped or repeated blocks show up.
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return s;
}

TEST(RawFileSource, PadsTheLastShortChunkThenEnds)
{
    const std::string bytes = Pattern(2500);
    const std::string path = TempFile(bytes);
    auto source = RawFileSource::Open(path);
    ASSERT_TRUE(source);
    std::string got;
    std::vector<uint8_t> block(1024);
    while (source->Read(block.data(), block.size(), -1) == ReadStatus::Block)
        got.append(block.begin(), block.end());
    // 2500 bytes are two full blocks plus 452, so the third block needs 572 zeros to reach 3072.
    EXPECT_EQ(got.size(), 3072u);
    EXPECT_EQ(got.substr(0, 2500), bytes);
    EXPECT_EQ(got.substr(2500), std::string(572, '\0'));
    // The loop already used up the first non-Block status; the end must be reported again.
    EXPECT_EQ(source->Read(block.data(), block.size(), -1), ReadStatus::End);
    ::unlink(path.c_str());
}

TEST(RawFileSource, RefusesMissingFilesAndWhatIsNotARegularFile)
{
    EXPECT_FALSE(RawFileSource::Open("/nonexistent/talk.raw"));
    EXPECT_FALSE(RawFileSource::Open("/tmp"));
    EXPECT_FALSE(RawFileSource::Open("/dev/zero"));
}

TEST(PacedSource, ASignalledWakeFdEndsTheWaitForTheNextTick)
{
    // A period of one block per 32 seconds: only the first tick is due at once.
    PacedSource paced(std::make_unique<NullSource>(), PcmFormat{1, 1}, 64);
    ASSERT_TRUE(paced.valid());
    // Filled with 0xAA so that the zeros expected below must have been written by the read.
    std::vector<uint8_t> block(64, 0xAA);
    varkel::WakeFd wake;
    ASSERT_EQ(paced.Read(block.data(), block.size(), wake.fd()), ReadStatus::Block);
    EXPECT_EQ(block, std::vector<uint8_t>(64, 0));
    // Signalled before the read, so no second thread or timing is involved.
    wake.Signal();
    EXPECT_EQ(paced.Read(block.data(), block.size(), wake.fd()), ReadStatus::Woken);
}

TEST(GeneratedSource, StereoCarriesTheSameToneOnBothChannels)
{
    GeneratedSource tone(PcmFormat{8000, 2}, 1000, 10000);
    std::vector<uint8_t> block(1024);
    ASSERT_EQ(tone.Read(block.data(), block.size(), -1), ReadStatus::Block);
    bool nonZero = false;
    // One frame is four bytes: left low, left high, right low, right high.
    for (size_t i = 0; i + 3 < block.size(); i += 4) {
        EXPECT_EQ(block[i], block[i + 2]);
        EXPECT_EQ(block[i + 1], block[i + 3]);
        nonZero |= block[i] != 0 || block[i + 1] != 0;
    }
    EXPECT_TRUE(nonZero);
    // 1 kHz at 8 kHz: sample 2 is the peak.
    EXPECT_EQ(static_cast<int16_t>(block[8] | (block[9] << 8)), 10000);
}

TEST(AlsaCaptureSource, CapturesAFilePcmsInputInOrder)
{
    const std::string bytes = Pattern(4 * 1024);
    const std::string path = TempFile(bytes);
    // The file plugin feeds the capture from infile, over a null slave.
    AlsaDevice device{"talkin", "pcm.talkin { type file slave { pcm { type null } } file \"/dev/null\" "
                                "infile \"" + path + "\" format \"raw\" }"};
    std::string error;
    auto source = AlsaCaptureSource::Open(device, PcmFormat{8000, 2}, 1024, &error);
    ASSERT_TRUE(source) << error;
    std::string got;
    std::vector<uint8_t> block(1024);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(source->Read(block.data(), block.size(), -1), ReadStatus::Block);
        got.append(block.begin(), block.end());
    }
    EXPECT_EQ(got, bytes);
    ::unlink(path.c_str());
}

TEST(AlsaCaptureSource, AnUnknownDeviceFailsWithItsReason)
{
    std::string error;
    // This definition parses but names another PCM, so opening fails; the unclosed brace below
    // fails earlier, in the configuration.
    EXPECT_FALSE(AlsaCaptureSource::Open(AlsaDevice{"nosuchpcm", "pcm.other { type null }"}, PcmFormat{8000, 2},
                                         1024, &error));
    EXPECT_EQ(error.rfind("open: ", 0), 0u) << error;
    EXPECT_FALSE(AlsaCaptureSource::Open(AlsaDevice{"bad", "pcm.bad { type"}, PcmFormat{8000, 2}, 1024, &error));
    EXPECT_EQ(error.rfind("configuration: ", 0), 0u) << error;
}

} // namespace
