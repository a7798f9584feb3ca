/*
 * Holds the request-head parser, the percent decoder and the Base64 helpers to exact results. The
 * parser cases build raw requests as strings, so the expected lengths follow from the text itself.
 * The tables mix whole and broken input, since a broken escape must stay as written while broken
 * Base64 must be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "TestBase64.h"
#include "HttpWire.h"

namespace varkel::test {
namespace {

TEST(HttpWire, HeadIsCompleteOnlyAtTheBlankLine) {
  const std::string request = "POST /p?q HTTP/1.1\r\nA:1\r\nContent-Length:  4 \r\n\r\nbody";
  // Feeds the proper prefixes one by one, as a socket could deliver them. The head is 48 bytes
  // long, so cuts 0 to 47 must be incomplete and cuts 48 to 51, which hold part of the body,
  // complete.
  for (size_t cut = 0; cut < request.size(); ++cut) {
    RecordedRequest out;
    HttpWire::Head head;
    const auto parsed = HttpWire::ParseHead(std::string_view(request).substr(0, cut), out, head);
    const size_t headEnd = request.find("\r\n\r\n") + 4;
    EXPECT_EQ(parsed, cut < headEnd ? HttpWire::Parse::kIncomplete : HttpWire::Parse::kComplete) << cut;
  }
  RecordedRequest out;
  HttpWire::Head head;
  ASSERT_EQ(HttpWire::ParseHead(request, out, head), HttpWire::Parse::kComplete);
  EXPECT_EQ(head.headLength, request.size() - 4);
  EXPECT_EQ(head.contentLength, 4u);
  EXPECT_EQ(out.method, "POST");
  EXPECT_EQ(out.target, "/p?q");
  const HeaderList expected = {{"A", "1"}, {"Content-Length", "4"}};
  EXPECT_EQ(out.headers, expected);
}

TEST(HttpWire, TooManyHeadersAreRefused) {
  std::string request = "GET / HTTP/1.0\r\n";
  // The inclusive bound makes 101 headers, one more than the limit of 100.
  for (size_t i = 0; i <= HttpWire::kMaxHeaders; ++i) request += "H" + std::to_string(i) + ": v\r\n";
  request += "\r\n";
  RecordedRequest out;
  HttpWire::Head head;
  EXPECT_EQ(HttpWire::ParseHead(request, out, head), HttpWire::Parse::kTooLarge);
}

TEST(HttpWire, PercentDecodeResolvesOnlyWholeEscapes) {
  // The last entry states its length, because a string built from the bare literal would end at
  // the NUL that %00 decodes to.
  const std::pair<const char*, std::string> cases[] = {
      {"a%2Fb", "a/b"}, {"%2e%2E", ".."}, {"50%25", "50%"}, {"50%", "50%"},
      {"%4", "%4"},     {"%zz1", "%zz1"}, {"%C3%A9", "\xC3\xA9"}, {"%00x", std::string("\0x", 2)},
  };
  for (const auto& [text, decoded] : cases) EXPECT_EQ(HttpWire::PercentDecode(text), decoded) << text;
}

TEST(Base64, EncodesDecodesAndRejects) {
  const std::pair<std::string, std::string> table[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"admin:pass", "YWRtaW46cGFzcw=="},
      {std::string("\0\xff\x10", 3), "AP8Q"},
  };
  for (const auto& [plain, encoded] : table) {
    EXPECT_EQ(Base64Encode(plain), encoded);
    EXPECT_EQ(Base64Decode(encoded), plain);
  }
  // Wrong or misplaced padding, text after the padding and characters outside the alphabet must
  // give no value at all.
  for (const char* bad : {"Zg=", "Zg", "Z===", "=Zg=", "Zg==Zm8=", "Zm9v!", "Zm 9"}) {
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
  }
  EXPECT_EQ(BasicAuthorization("admin", "pass"), "Basic YWRtaW46cGFzcw==");
}

}  // namespace
}  // namespace varkel::test
