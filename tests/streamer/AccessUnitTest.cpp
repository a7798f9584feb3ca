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
    std::string frame;   // letters; '!' behind them: the frame is marked
    uint32_t time;
};

// The units the assembler hands over for these steps and a final flush:
// their letters, '*' in front of a key unit; with `when`, "@n" behind, n
// the step it came at (the step count: at the flush).
std::vector<std::string> Assemble(const std::vector<Step>& steps, bool timed, bool when)
{
    CAccessUnitAssembler assembler;
    std::vector<std::string> got;
    size_t step = 0;
    const CAccessUnitAssembler::Sink sink = [&](const CAccessUnitAssembler::AccessUnit& unit) {
        // The decoder may read past the end: padding follows.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(unit.bytes.data() + unit.bytes.size()), kInputPadding),
                  std::string(kInputPadding, '\0'));
        got.push_back((unit.Key() ? "*" : "") + Letters(unit.bytes) + (when ? "@" + std::to_string(step) : ""));
    };
    for (; step < steps.size(); ++step) {
        std::string letters = steps[step].frame;
        const bool marked = !letters.empty() && letters.back() == '!';
        if (marked)
            letters.pop_back();
        const std::string frame = Frame(letters);
        assembler.Add(Bytes(frame), timed, steps[step].time, marked, sink);
    }
    assembler.Flush(sink);
    EXPECT_FALSE(assembler.Pending());
    return got;
}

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
    EXPECT_EQ(Assemble(c.steps, c.timed, false), c.units);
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

// RTP frames with the marker bit ('!' after a frame's letters): a unit is
// handed over at the marked slice that ends it once the camera's markers
// have been seen to end a picture, else when the next unit begins. Each
// expected unit says at which step it came ("@n"; the step count: at the
// final flush).
struct MarkedCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> units;
};

void PrintTo(const MarkedCase& c, std::ostream* os) { *os << c.name; }

class MarkedUnits : public ::testing::TestWithParam<MarkedCase> {};

TEST_P(MarkedUnits, EndAtTheMarkerOnceItHasProvedRight)
{
    const MarkedCase& c = GetParam();
    EXPECT_EQ(Assemble(c.steps, true, true), c.units);
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkedUnits,
    ::testing::Values(
        // Several slices a picture, the marker on the last: the first picture
        // shows the marker right, the next ones end at it.
        MarkedCase{"lastSliceMarked",
                   {{"S", 0}, {"P", 0}, {"I", 0}, {"i", 0}, {"i!", 0}, {"N", 1}, {"n", 1}, {"n!", 1}, {"N", 2},
                    {"n", 2}, {"n!", 2}},
                   {"*SPIii@5", "Nnn@7", "Nnn@10"}},
        MarkedCase{"noMarkers",
                   {{"S", 0}, {"P", 0}, {"I", 0}, {"i", 0}, {"i", 0}, {"N", 1}, {"n", 1}, {"n", 1}, {"N", 2}, {"n", 2},
                    {"n", 2}},
                   {"*SPIii@5", "Nnn@8", "Nnn@11"}},
        // Marks on slices with more of their picture behind them: never trusted.
        MarkedCase{"everySliceMarked",
                   {{"S", 0}, {"P", 0}, {"I!", 0}, {"i!", 0}, {"i!", 0}, {"N!", 1}, {"n!", 1}, {"n!", 1}, {"N!", 2},
                    {"n!", 2}, {"n!", 2}},
                   {"*SPIii@5", "Nnn@8", "Nnn@11"}},
        MarkedCase{"firstSliceMarked",
                   {{"S", 0}, {"P", 0}, {"I!", 0}, {"i", 0}, {"i", 0}, {"N!", 1}, {"n", 1}, {"n", 1}, {"N", 2}},
                   {"*SPIii@5", "Nnn@8", "N@9"}},
        // A marker on anything but a slice ends nothing.
        MarkedCase{"parameterSetsAndSeiMarked",
                   {{"S!", 0}, {"P!", 0}, {"E!", 0}, {"I!", 0}, {"E!", 1}, {"N!", 1}, {"N!", 2}},
                   {"*SPEI@4", "EN@5", "N@6"}},
        // B pictures are stamped in presentation order: earlier times.
        MarkedCase{"bPictures",
                   {{"S", 0}, {"P", 0}, {"I!", 0}, {"N!", 3}, {"N!", 1}, {"N!", 2}, {"N!", 6}},
                   {"*SPI@3", "N@3", "N@4", "N@5", "N@6"}},
        // A camera that stamps every picture alike.
        MarkedCase{"frozenTime",
                   {{"S", 5}, {"P", 5}, {"I", 5}, {"i!", 5}, {"N", 5}, {"n!", 5}, {"N", 5}, {"n!", 5}},
                   {"*SPIi@4", "Nn@5", "Nn@7"}},
        // Merging puts SPS and PPS in front of every I unit.
        MarkedCase{"merged",
                   {{"SPE", 0}, {"SPI", 0}, {"SPi", 0}, {"SPi!", 0}, {"N", 1}, {"n", 1}, {"n!", 1}},
                   {"*SPESPIii@4", "Nnn@6"}},
        MarkedCase{"delimiters", {{"D", 0}, {"S", 0}, {"P", 0}, {"I!", 0}, {"D", 1}, {"N!", 1}, {"D", 2}, {"N!", 2}},
                   {"*DSPI@4", "DN@5", "DN@7"}},
        // Trusted, then a mark inside a picture: it was cut once, its rest
        // is no picture, and markers end nothing from then on.
        MarkedCase{"markedInsideAfterTrust",
                   {{"S", 0}, {"P", 0}, {"I!", 0}, {"N!", 1}, {"n", 1}, {"n!", 1}, {"N", 2}, {"n!", 2}, {"N", 3}},
                   {"*SPI@3", "N@3", "Nn@8", "N@9"}}),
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
    assembler.Add(Bytes(Frame("I")), true, 0, false, sink);
    for (size_t i = 0; i <= CAccessUnitAssembler::kMaxUnitBytes / big.size(); ++i)
        assembler.Add(Bytes(big), true, 0, false, sink);
    assembler.Add(Bytes(Frame("SPI")), true, 1, false, sink);
    assembler.Flush(sink);
    EXPECT_EQ(units, std::vector<std::string>{"SPI"});
}

} // namespace
} // namespace varkel::streamer::test
