/*
 * Checks the G.711 conversions in three ways: fixed mu-law vectors, in-place encoding of byte
 * buffers, and an exhaustive comparison with Python's audioop run in a child process. The last
 * covers both laws in both directions, so it also backs the single-sample functions that the
 * in-place test uses for its A-law expectations.
 */
#include "G711.h"

#include "ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace {

using varkel::test::ChildProcess;

TEST(G711, MuLawKnownSamples)
{
    struct Case {
        int16_t sample;
        uint8_t code;
    };
    // Vectors of the talk sender and of the back channel, one table.
    const Case cases[] = {{0, 0xFF},     {1, 0xFF},     {-1, 0x7E},     {100, 0xF2},    {-100, 0x72},
                          {1000, 0xCE},  {-1000, 0x4E}, {32767, 0x80},  {-32768, 0x00}};
    for (const Case& c : cases)
        EXPECT_EQ(varkel::g711::LinearToMuLaw(c.sample), c.code) << c.sample;
}

// The ninth byte, 0xAB, is half a sample: it yields no code, so nine bytes give four. Bytes 0xE8
// 0x03 read as 0x03E8, which is 1000 and encodes to 0xCE.
TEST(G711, InPlaceEncodingReadsLittleEndianSamplesAndPacksCodesAtTheFront)
{
    // 0, -1, 1000, -32768 as little-endian bytes.
    std::vector<uint8_t> pcm = {0x00, 0x00, 0xFF, 0xFF, 0xE8, 0x03, 0x00, 0x80, 0xAB};
    EXPECT_EQ(varkel::g711::MuLawInPlace(pcm.data(), pcm.size()), 4u);
    EXPECT_EQ(std::vector<uint8_t>(pcm.begin(), pcm.begin() + 4), (std::vector<uint8_t>{0xFF, 0x7E, 0xCE, 0x00}));
    std::vector<uint8_t> alaw = {0x00, 0x00, 0xFF, 0xFF};
    EXPECT_EQ(varkel::g711::ALawInPlace(alaw.data(), alaw.size()), 2u);
    EXPECT_EQ(alaw[0], varkel::g711::LinearToALaw(0));
    EXPECT_EQ(alaw[1], varkel::g711::LinearToALaw(-1));
}

// Two digits make one byte; a single digit left at the end is dropped. std::stoi throws if a pair
// does not start with a hex digit.
std::vector<uint8_t> FromHex(const std::string& hex)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Python's audioop, an encoder written independently of ours, over every
// 16-bit sample (ascending from -32768) and every code.
TEST(G711, EverySampleAndCodeMatchesAudioop)
{
    // Prints four lines of hex, in the order in which they are read back below.
    const char* script =
        "import struct, warnings\n"
        "warnings.simplefilter('ignore')\n"
        "import audioop\n"
        "pcm = struct.pack('<65536h', *range(-32768, 32768))\n"
        "codes = bytes(range(256))\n"
        "print(audioop.lin2ulaw(pcm, 2).hex())\n"
        "print(audioop.lin2alaw(pcm, 2).hex())\n"
        "print(audioop.ulaw2lin(codes, 2).hex())\n"
        "print(audioop.alaw2lin(codes, 2).hex())\n";
    const auto run = ChildProcess::Run({"/usr/bin/python3", "-c", script}, std::chrono::seconds(60));
    ASSERT_EQ(run.exitCode, 0) << "needs /usr/bin/python3 with audioop";
    std::istringstream lines(run.out);
    std::string ulaw, alaw, ulawDecoded, alawDecoded;
    ASSERT_TRUE(std::getline(lines, ulaw) && std::getline(lines, alaw) && std::getline(lines, ulawDecoded) &&
                std::getline(lines, alawDecoded));
    const auto refU = FromHex(ulaw), refA = FromHex(alaw);
    const auto refUd = FromHex(ulawDecoded), refAd = FromHex(alawDecoded);
    // One code per sample, and two bytes for each of the 256 decoded codes. The sizes are asserted
    // first because the loops index without checks.
    ASSERT_EQ(refU.size(), 65536u);
    ASSERT_EQ(refA.size(), 65536u);
    ASSERT_EQ(refUd.size(), 512u);
    ASSERT_EQ(refAd.size(), 512u);
    // Counted rather than expected one by one, so a broken encoder gives one failure instead of
    // thousands.
    int muMismatches = 0, aMismatches = 0;
    for (int s = -32768; s <= 32767; ++s) {
        // Shifts the sample to its place in the ascending list: -32768 is at 0 and 0 is at 32768.
        const size_t i = static_cast<size_t>(s + 32768);
        muMismatches += varkel::g711::LinearToMuLaw(static_cast<int16_t>(s)) != refU[i];
        aMismatches += varkel::g711::LinearToALaw(static_cast<int16_t>(s)) != refA[i];
    }
    EXPECT_EQ(muMismatches, 0);
    EXPECT_EQ(aMismatches, 0);
    for (int c = 0; c < 256; ++c) {
        // Decoded samples are two bytes each, low byte first: code 3 is at bytes 6 and 7.
        const auto at = static_cast<size_t>(2 * c);
        const auto mu = static_cast<int16_t>(refUd[at] | (refUd[at + 1] << 8));
        const auto a = static_cast<int16_t>(refAd[at] | (refAd[at + 1] << 8));
        EXPECT_EQ(varkel::g711::MuLawToLinear(static_cast<uint8_t>(c)), mu) << c;
        EXPECT_EQ(varkel::g711::ALawToLinear(static_cast<uint8_t>(c)), a) << c;
    }
}

} // namespace
