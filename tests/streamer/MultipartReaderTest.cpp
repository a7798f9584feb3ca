// The multipart reader on bytes cut at every possible place.
#include "CMultipartReader.h"
#include "SimMultipartStream.h"

#include <gtest/gtest.h>

#include <ostream>

namespace varkel::streamer::test {
namespace {

using varkel::test::SimMultipartStream;

// What one run of the reader gave: the parts in the order the sink got them, whether each Feed
// succeeded, and the error read afterwards. The defaults describe a run without failure.
struct Outcome {
    std::vector<std::string> parts;
    bool ok = true;
    CMultipartReader::Error error = CMultipartReader::Error::None;
};

Outcome Read(const std::vector<std::string>& chunks)
{
    Outcome out;
    // The sink returns true for each part, so a failure seen through Read comes from the bytes and
    // not from a refusing sink.
    CMultipartReader reader([&](std::vector<uint8_t>&& part) {
        out.parts.emplace_back(part.begin(), part.end());
        return true;
    });
    for (const auto& c : chunks) {
        // The first failed Feed ends the run, so later chunks are not offered. Parts delivered
        // before the failure stay in the outcome.
        if (!reader.Feed(c.data(), c.size())) {
            out.ok = false;
            break;
        }
    }
    out.error = reader.LastError();
    return out;
}

std::string Stream(const std::vector<std::string>& bodies)
{
    std::string s;
    for (const auto& b : bodies)
        s += SimMultipartStream::Part(b);
    return s;
}

TEST(MultipartReader, EveryReadSizeGivesTheSameParts)
{
    const std::vector<std::string> bodies = {"A", std::string(300, 'b'), "cc", std::string(5000, 'd'), "e"};
    const std::string stream = Stream(bodies);
    // The last size hands over the whole stream in one read. At the others the 5000-byte body
    // spans at least two reads, and at size 1 every boundary, header and body is cut between all
    // its bytes.
    for (size_t n : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{13}, size_t{128}, size_t{4096},
                     stream.size()}) {
        const Outcome out = Read(SimMultipartStream::Split(stream, n));
        EXPECT_TRUE(out.ok) << n;
        EXPECT_EQ(out.parts, bodies) << "read size " << n;
    }
}

TEST(MultipartReader, TolerantHeaderForms)
{
    // Field names match in any case, with or without blanks around the value. Of two valid lengths
    // the later counts: 9, then 2, gives "xy". The next boundary may follow a body without a line
    // break.
    const std::string stream =
        "\r\n\r\n--myboundary\r\ncontent-type: image/jpeg\r\nCONTENT-LENGTH:3\r\n\r\nabc"
        "\r\n--myboundary\r\nX-Other: 1\r\nContent-Length: 9\r\nContent-Length:  2 \r\n\r\nxy"
        "--myboundary\r\nContent-Length: 0\r\n\r\n"
        "--myboundary\r\nContent-Length: 1\r\n\r\nz";
    const Outcome out = Read({stream});
    EXPECT_TRUE(out.ok);
    // Four parts go in and three come out: the one of length 0 never reaches the sink, and reading
    // goes on to "z".
    EXPECT_EQ(out.parts, (std::vector<std::string>{"abc", "xy", "z"}));
}

struct BadCase {
    const char* name;
    std::string stream;
    CMultipartReader::Error error;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class MultipartReaderRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(MultipartReaderRefuses, EndsTheStream)
{
    // The good part behind the bad stream shows that the reader does not pick up again: were the
    // bad header merely skipped, "after" would turn up in parts.
    const Outcome out = Read({GetParam().stream, SimMultipartStream::Part("after")});
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.error, GetParam().error);
    EXPECT_TRUE(out.parts.empty());
}

// 4294967296 is 2^32, which would wrap to 0 in 32 bits. In badThenGood the valid 3 does not make
// up for the -1 before it. The names become test name suffixes, so they must be unique and without
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultipartReaderRefuses,
    ::testing::Values(
        BadCase{"negative", "--myboundary\r\nContent-Length: -5\r\n\r\n", CMultipartReader::Error::BadLength},
        BadCase{"huge", "--myboundary\r\nContent-Length: 4294967296\r\n\r\n", CMultipartReader::Error::BadLength},
        BadCase{"overCap", "--myboundary\r\nContent-Length: 16777217\r\n\r\n", CMultipartReader::Error::BadLength},
        BadCase{"notANumber", "--myboundary\r\nContent-Length: 12abc\r\n\r\n", CMultipartReader::Error::BadLength},
        BadCase{"empty", "--myboundary\r\nContent-Length:\r\n\r\n", CMultipartReader::Error::BadLength},
        BadCase{"badThenGood", "--myboundary\r\nContent-Length: -1\r\nContent-Length: 3\r\n\r\n",
                CMultipartReader::Error::BadLength},
        BadCase{"noLength", "--myboundary\r\nContent-Type: image/jpeg\r\n\r\n", CMultipartReader::Error::NoLength},
        BadCase{"endlessHeader", "--myboundary\r\n" + std::string(9000, 'h'), CMultipartReader::Error::HeaderTooLong},
        BadCase{"noBoundary", std::string(70000, 'j'), CMultipartReader::Error::NoBoundary}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST(MultipartReader, LargestPartIsAccepted)
{
    const std::string body(CMultipartReader::kMaxPartLength, 'q');
    const Outcome out = Read(SimMultipartStream::Split(SimMultipartStream::Part(body), 65536));
    ASSERT_TRUE(out.ok);
    // Must stop the test on failure, since the next line indexes parts[0].
    ASSERT_EQ(out.parts.size(), 1u);
    EXPECT_EQ(out.parts[0].size(), body.size());
}

TEST(MultipartReader, RefusingSinkStopsReading)
{
    int calls = 0;
    // Takes "1" and refuses "2". All three parts lie in the same Feed, so a count of 2 shows that
    // "3" was not offered after the refusal.
    CMultipartReader reader([&](std::vector<uint8_t>&&) { return ++calls < 2; });
    const std::string stream = Stream({"1", "2", "3"});
    EXPECT_FALSE(reader.Feed(stream.data(), stream.size()));
    EXPECT_EQ(reader.LastError(), CMultipartReader::Error::Refused);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace varkel::streamer::test
