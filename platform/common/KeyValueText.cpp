/*
 * Cuts a CGI reply into pieces and reads numbers out of them. SplitLines yields the lines, ValueOf
 * (directly or through FirstValue and LastValue) yields the text after a key, and ParseInt,
 * ParseReal or SplitFields takes that text further. The pieces are views into the caller's text,
 * so the reply must outlive them. FormatFixed and PercentEncode work the other way and build new
 * strings for a request.
 */
#include "KeyValueText.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace varkel::kv {
namespace {

bool IsCSpace(char c) noexcept
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

// Steps over leading white space and one sign, as the C library does;
// returns whether the sign was a minus.
bool SkipBlanksAndSign(std::string_view text, size_t& i) noexcept
{
    i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return text[i++] == '-';
    return false;
}

} // namespace

std::vector<std::string_view> SplitLines(std::string_view reply)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The index runs one past the last byte so that a final line without a line end is still
    // stored. In "a\r\nb" the CR stores "a", the LF finds i equal to start and stores nothing, and
    // the end stores "b".
    for (size_t i = 0; i <= reply.size(); ++i) {
        if (i == reply.size() || reply[i] == '\r' || reply[i] == '\n') {
            if (i > start)
                lines.push_back(reply.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) noexcept
{
    // This is a plain prefix test, so a key passed without its "=" would also match longer names
    // that begin with it.
    if (line.size() < key.size() || line.substr(0, key.size()) != key)
        return std::nullopt;
    return line.substr(key.size());
}

std::optional<std::string_view> FirstValue(const std::vector<std::string_view>& lines, std::string_view key) noexcept
{
    // A line holding the key and nothing after it gives an empty view, which differs from the
    // nullopt for a missing key.
    for (std::string_view line : lines)
        if (auto value = ValueOf(line, key))
            return value;
    return std::nullopt;
}

std::optional<std::string_view> LastValue(const std::vector<std::string_view>& lines, std::string_view key) noexcept
{
    std::optional<std::string_view> found;
    for (std::string_view line : lines)
        if (auto value = ValueOf(line, key))
            found = value;
    return found;
}

int32_t ParseInt(std::string_view text) noexcept
{
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    int64_t value = 0;
    // One above INT32_MAX is the magnitude of INT32_MIN, so "-2147483648" is read exactly.
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next multiplication by ten within 64 bits, however
        // many digits follow.
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

double ParseReal(std::string_view text) noexcept
{
    size_t i = 0;
    const bool negative = SkipBlanksAndSign(text, i);
    // from_chars takes neither blanks nor a plus sign; after a sign it must
    // see the number itself, so a second sign reads as no number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        return 0.0;
    double value = 0.0;
    const char* first = text.data() + i;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value, std::chars_format::general);
    // An unmoved end means that no number was matched, which is told apart here from a number out
    // of range.
    if (end == first)
        return 0.0;
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves value untouched: a huge exponent gives infinity,
        // a tiny one zero, as the C library gives them.
        const std::string_view digits(first, static_cast<size_t>(end - first));
        const size_t e = digits.find_first_of("eE");
        value = (e != std::string_view::npos && e + 1 < digits.size() && digits[e + 1] == '-') ? 0.0 : HUGE_VAL;
    }
    return negative ? -value : value;
}

std::string FormatFixed(double value, int decimals)
{
    // The largest double has 309 digits before the point; with sign and point that leaves 89 bytes
    // for decimals. A longer result makes to_chars fail, and "0" is returned.
    char buffer[400];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (error != std::errc())
        return "0";
    return std::string(buffer, end);
}

std::vector<std::string_view> SplitFields(std::string_view text, char separator)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            if (i > start)
                fields.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return fields;
}

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    // Taking bytes as unsigned keeps c >> 4 within 0 to 15 for bytes from 0x80 up: 0xC3 becomes
    // "%C3".
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(static_cast<char>(c)) ||
                           c == '-' || c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

} // namespace varkel::kv
