/*
 * Takes at most one item off the front of a byte buffer: an interleaved frame, a response or
 * request, or bytes to pass over. The first bytes decide the kind; for a text message the end of
 * the header block is then found, the first line and headers are read, and the body is cut by its
 * declared length. Nothing is remembered between calls, so an incomplete message is parsed again
 * from its first byte once more input is there. The caller has to drop the consumed bytes before
 * the next call.
 */
#include "RtspMessageParser.h"

#include "Text.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace kambri::rtsp {
namespace {

using Result = RtspMessageParser::Result;

bool IsTokenChar(uint8_t c)
{
    return (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
}

// How the bytes at the front may start a message: 1 yes, 0 not yet known, -1 no.
enum class Start { Response, Request, Interleaved, Unknown, None };

Start Classify(const uint8_t* d, size_t len)
{
    if (len == 0)
        return Start::Unknown;
    if (d[0] == '$')
        return Start::Interleaved;
    static constexpr char kRtsp[] = "RTSP/";
    const size_t n = len < 5 ? len : 5;
    // Only the bytes present are compared: "RT" matches so far and gives Unknown, while "REC"
    // differs at its second byte and goes on to the method test.
    if (std::memcmp(d, kRtsp, n) == 0)
        return n == 5 ? Start::Response : Start::Unknown;
    // A request line: an upper-case method followed by a space.
    size_t i = 0;
    while (i < len && i < 32 && IsTokenChar(d[i]))
        ++i;
    // A run of 32 letters rules out a method, which keeps a long row of capitals from waiting for
    // more input forever.
    if (i == 0 || i == 32)
        return Start::None;
    if (i == len)
        return Start::Unknown;
    return d[i] == ' ' ? Start::Request : Start::None;
}

using varkel::text::Trim;

// End of the header block (index just past the blank line), or 0 when not found
// within the limit. Accepts CRLF and bare LF line ends.
size_t HeaderEnd(const uint8_t* d, size_t len, bool& tooLong)
{
    tooLong = false;
    const size_t limit = len < RtspMessageParser::kMaxHeaderBytes ? len : RtspMessageParser::kMaxHeaderBytes;
    // The block ends at a line feed followed by an empty line. In "A: 1\r\n\r\n" the feed at index
    // 5 is followed by CR LF, so 8 is returned.
    for (size_t i = 0; i < limit; ++i) {
        if (d[i] != '\n')
            continue;
        if (i + 1 < len && d[i + 1] == '\n')
            return i + 2;
        if (i + 2 < len && d[i + 1] == '\r' && d[i + 2] == '\n')
            return i + 3;
    }
    // With fewer bytes than the limit the blank line may still arrive, so only a full window
    // counts as too long.
    tooLong = len >= RtspMessageParser::kMaxHeaderBytes;
    return 0;
}

bool ParseStatus(std::string_view line, RtspMessage& msg)
{
    // "RTSP/1.0 200 OK"
    const size_t sp = line.find(' ');
    if (sp == std::string_view::npos)
        return false;
    std::string_view rest = Trim(line.substr(sp + 1));
    unsigned code = 0;
    const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), code);
    // Exactly three digits must be read: "20 OK" stops after two and "099" is below 100, so both
    // are refused.
    if (ec != std::errc() || p - rest.data() != 3 || code < 100 || code > 999)
        return false;
    msg.status = static_cast<int>(code);
    msg.reason = std::string(Trim(rest.substr(3)));
    return true;
}

bool ParseRequestLine(std::string_view line, RtspMessage& msg)
{
    // "METHOD uri RTSP/1.0"
    const size_t sp1 = line.find(' ');
    if (sp1 == std::string_view::npos)
        return false;
    std::string_view rest = Trim(line.substr(sp1 + 1));
    // Searching from the right keeps a URI with blanks in one piece, since the version is the last
    // word.
    const size_t sp2 = rest.rfind(' ');
    if (sp2 == std::string_view::npos || rest.substr(sp2 + 1).substr(0, 5) != "RTSP/")
        return false;
    msg.method = std::string(line.substr(0, sp1));
    msg.uri = std::string(Trim(rest.substr(0, sp2)));
    return true;
}

void ParseHeaders(std::string_view block, RtspMessage& msg)
{
    size_t pos = 0;
    while (pos < block.size()) {
        size_t eol = block.find('\n', pos);
        if (eol == std::string_view::npos)
            eol = block.size();
        std::string_view line = block.substr(pos, eol - pos);
        pos = eol + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (line.empty())
            break;
        // With no header stored yet there is nothing to extend, and back() on the empty vector
        // would be undefined.
        if ((line.front() == ' ' || line.front() == '\t') && !msg.headers.empty()) {
            // Folded continuation of the previous header.
            std::string& value = msg.headers.back().second;
            value += ' ';
            value += Trim(line);
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0)
            continue;   // not a header line: ignore it
        if (msg.headers.size() >= RtspMessageParser::kMaxHeaders)
            continue;
        msg.headers.emplace_back(std::string(Trim(line.substr(0, colon))),
                                 std::string(Trim(line.substr(colon + 1))));
    }
}

size_t ContentLength(const RtspMessage& msg)
{
    const std::string* v = msg.Header("Content-Length");
    if (v == nullptr)
        return 0;
    size_t n = 0;
    const auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    // A number too big for size_t becomes the largest value, which the body limit in Parse then
    // rejects. Reading it as 0 would let the body be parsed as new messages.
    if (ec == std::errc::result_out_of_range)
        return SIZE_MAX;
    if (ec != std::errc())
        return 0;
    return n;
}

} // namespace

Result RtspMessageParser::Parse(const uint8_t* data, size_t len, RtspMessage& msg, size_t& consumed)
{
    consumed = 0;
    msg = RtspMessage{};
    // Line ends and blanks between messages are skipped.
    size_t lead = 0;
    while (lead < len && (data[lead] == '\r' || data[lead] == '\n' || data[lead] == ' ' || data[lead] == '\0'))
        ++lead;
    if (lead > 0) {
        consumed = lead;
        return Result::Skipped;
    }
    if (len == 0)
        return Result::NeedMore;

    const Start start = Classify(data, len);
    if (start == Start::Unknown)
        return Result::NeedMore;
    if (start == Start::None) {
        // Garbage: skip up to the next byte that may start a message.
        size_t i = 1;
        // Starting at 1 guarantees progress. '$' and 'R' stop the scan anywhere, other method
        // letters only after a line feed: "xxRTSP/" gives 2.
        while (i < len && data[i] != '$' && data[i] != 'R' && !(data[i - 1] == '\n' && IsTokenChar(data[i])))
            ++i;
        consumed = i;
        return Result::Skipped;
    }
    if (start == Start::Interleaved) {
        if (len < 4)
            return Result::NeedMore;
        // Big-endian length of the payload without the four-byte prefix: 0x05 0x14 is 1300, so the
        // whole frame takes 1304 bytes.
        const size_t size = (static_cast<size_t>(data[2]) << 8) | data[3];
        if (len < 4 + size)
            return Result::NeedMore;
        msg.kind = RtspMessage::Kind::Interleaved;
        msg.channel = data[1];
        msg.data = data + 4;
        msg.dataLength = size;
        consumed = 4 + size;
        return Result::Message;
    }

    bool tooLong = false;
    const size_t headerEnd = HeaderEnd(data, len, tooLong);
    if (headerEnd == 0) {
        if (!tooLong)
            return Result::NeedMore;
        // The block is dropped, but whoever waits for an answer must hear of it.
        msg.kind = start == Start::Response ? RtspMessage::Kind::Response : RtspMessage::Kind::Request;
        // tooLong implies that len is at least this much, so consumed stays within the input.
        consumed = kMaxHeaderBytes;
        return Result::Dropped;
    }
    const std::string_view block(reinterpret_cast<const char*>(data), headerEnd);
    const size_t firstEol = block.find('\n');
    std::string_view firstLine = block.substr(0, firstEol);
    if (!firstLine.empty() && firstLine.back() == '\r')
        firstLine.remove_suffix(1);
    const bool ok = start == Start::Response ? ParseStatus(firstLine, msg) : ParseRequestLine(firstLine, msg);
    if (!ok) {
        // Only the bad first line goes; the lines after it are classified anew. firstEol is valid
        // because HeaderEnd found a line feed.
        consumed = firstEol + 1;
        return Result::Skipped;
    }
    msg.kind = start == Start::Response ? RtspMessage::Kind::Response : RtspMessage::Kind::Request;
    ParseHeaders(block.substr(firstEol + 1), msg);

    const size_t bodyLen = ContentLength(msg);
    if (bodyLen > kMaxBodyBytes) {
        // Too large to take in: drop the header; the body is skipped as
        // garbage until the next message starts.
        consumed = headerEnd;
        return Result::Dropped;
    }
    // headerEnd never exceeds len, so the subtraction cannot wrap.
    if (len - headerEnd < bodyLen)
        return Result::NeedMore;
    msg.body.assign(reinterpret_cast<const char*>(data + headerEnd), bodyLen);
    consumed = headerEnd + bodyLen;
    return Result::Message;
}

} // namespace kambri::rtsp
