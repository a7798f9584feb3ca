// H.264 units gathered into access units, as the recorder and the decoder
// take them: NAL sequences as encoders and sources shape them, with and
// without RTP times, written as letters.
//   S SPS   P PPS   E SEI   D delimiter
//   I IDR slice starting a picture   i IDR slice continuing it
//   N P slice starting a picture     n P slice continuing it
#include "CAccessUnitAssembler.h"
#include "StreamTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>

namespace varkel::streamer::test {
namespace {

std::string Nal(char letter)
{
    switch (letter) {
    case 'S': return std::string("\x67\x42\xC0\x1E", 4);
    case 'P': return std::string("\x68\xCE\x3C\x80", 4);
    case 'E': return std::string("\x06\x05\x01\xAA\x80", 5);
    case 'D': return std::string("\x09\xF0", 2);
    default: break;
    }
    const bool idr = letter == 'I' || letter == 'i';
    const bool first = letter == 'I' || letter == 'N';
    BitWriter bits;
    bits.UE(first ? 0 : 40);   // first_mb_in_slice
    bits.UE(idr ? 7 : 5);      // slice_type: I or P, all slices alike
    bits.UE(0);                // pic_parameter_set_id
    bits.Bits(0x5A5A, 16);
    return std::string(1, idr ? '\x65' : '\x41') + bits.Finish();
}

// A frame: its units behind 00 00 00 01 (or 00 00 01 for a second unit).
std::string Frame(const std::string& letters)
{
    std::string out;
    for (size_t i = 0; i < letters.size(); ++i)
        out += (i == 0 ? std::string("\0\0\0\1", 4) : std::string("\0\0\1", 3)) + Nal(letters[i]);
    return out;
}

// The letters of an access unit's units.
std::string Letters(ByteSpan unit)
{
    std::string out;
    const std::string bytes = Str(unit);
    size_t at = 0;
    while ((at = bytes.find(std::string("\0\0\1", 3), at)) != std::string::npos) {
        at += 3;
        const std::string rest = bytes.substr(at);
        for (char c : std::string("SPEDIiNn")) {
            if (rest.compare(0, Nal(c).size(), Nal(c)) == 0) {
                out += c;
                break;
            }
        }
    }
    return out;
}

struct Step {
    std::string frame;   // letters
    uint32_t time;
};

struct UnitCase {
    const char* name;
    bool timed;
    std::vector<Step> steps;
    std::vector<std::string> units;   // after a final flush; '*' in front marks a key unit
};

void PrintTo(const UnitCase& c, std::ostream* os) { *os << c.name; }

class AccessUnits : public ::testing::TestWithParam<UnitCase> {};

TEST_P(AccessUnits, GroupAsAPlayerNeedsThem)
{
    const UnitCase& c = GetParam();
    CAccessUnitAssembler assembler;
    std::vector<std::string> got;
    const CAccessUnitAssembler::Sink sink = [&](const CAccessUnitAssembler::AccessUnit& unit) {
        // The decoder may read past the end: padding follows.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(unit.bytes.data() + unit.bytes.size()), kInputPadding),
                  std::string(kInputPadding, '\0'));
        got.push_back((unit.Key() ? "*" : "") + Letters(unit.bytes));
    };
    for (const Step& step : c.steps) {
        const std::string frame = Frame(step.frame);
        assembler.Add(Bytes(frame), c.timed, step.time, sink);
    }
    assembler.Flush(sink);
    EXPECT_EQ(got, c.units);
    EXPECT_FALSE(assembler.Pending());
}

INSTANTIATE_TEST_SUITE_P(
    Sources, AccessUnits,
    ::testing::Values(
        // HTTP parts: a part with a slice is a whole picture.
        UnitCase{"parts", false, {{"S", 0}, {"P", 0}, {"I", 0}, {"N", 0}, {"N", 0}}, {"*SPI", "N", "N"}},
        UnitCase{"mergedParts", false, {{"SPI", 0}, {"N", 0}, {"SPI", 0}}, {"*SPI", "N", "*SPI"}},
        // RTP: the next time closes a picture.
        UnitCase{"x264", true, {{"S", 0}, {"P", 0}, {"E", 0}, {"I", 0}, {"N", 1}, {"N", 2}}, {"*SPEI", "N", "N"}},
        UnitCase{"delimiters", true,
                 {{"D", 0}, {"S", 0}, {"P", 0}, {"I", 0}, {"D", 1}, {"N", 1}, {"D", 2}, {"N", 2}},
                 {"*DSPI", "DN", "DN"}},
        UnitCase{"seiEveryPicture", true, {{"S", 0}, {"P", 0}, {"E", 0}, {"I", 0}, {"E", 1}, {"N", 1}},
                 {"*SPEI", "EN"}},
        UnitCase{"threeSlices", true,
                 {{"S", 0}, {"P", 0}, {"I", 0}, {"i", 0}, {"i", 0}, {"N", 1}, {"n", 1}, {"n", 1}},
                 {"*SPIii", "Nnn"}},
        // Merging puts SPS and PPS in front of every I unit, SEI and later
        // slices included: the copies inside a picture go.
        UnitCase{"threeSlicesMerged", true,
                 {{"SPE", 0}, {"SPI", 0}, {"SPi", 0}, {"SPi", 0}, {"N", 1}, {"n", 1}, {"n", 1}},
                 {"*SPESPIii", "Nnn"}},
        // A camera whose RTP time never moves: a picture's first slice
        // still opens a unit, and parameter sets go with the next picture.
        UnitCase{"frozenTime", true, {{"S", 5}, {"P", 5}, {"I", 5}, {"N", 5}, {"S", 5}, {"P", 5}, {"I", 5}},
                 {"*SPI", "N", "*SPI"}},
        UnitCase{"noParameterSets", true, {{"N", 0}, {"n", 0}, {"N", 1}}, {"Nn", "N"}},
        UnitCase{"idrAloneIsKey", true, {{"I", 0}, {"S", 1}, {"P", 1}, {"I", 1}}, {"*I", "*SPI"}}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(AccessUnitsBound, ARunawayUnitIsDroppedAndTheNextOneComes)
{
    CAccessUnitAssembler assembler;
    std::vector<std::string> units;
    const CAccessUnitAssembler::Sink sink = [&](const CAccessUnitAssembler::AccessUnit& unit) {
        units.push_back(Letters(unit.bytes));
    };
    const std::string slice = Frame("n");
    const std::string big = slice + std::string(1024 * 1024, 'x');
    assembler.Add(Bytes(Frame("I")), true, 0, sink);
    for (size_t i = 0; i <= CAccessUnitAssembler::kMaxUnitBytes / big.size(); ++i)
        assembler.Add(Bytes(big), true, 0, sink);
    assembler.Add(Bytes(Frame("SPI")), true, 1, sink);
    assembler.Flush(sink);
    EXPECT_EQ(units, std::vector<std::string>{"SPI"});
}

} // namespace
} // namespace varkel::streamer::test
