#include "CgiText.h"

#include "Text.h"

#include <cstring>

namespace varkel::event::cgi {

std::vector<std::string_view> SplitLines(std::string_view reply)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i <= reply.size(); ++i) {
        if (i == reply.size() || reply[i] == '\r' || reply[i] == '\n') {
            if (i > start)
                lines.push_back(reply.substr(start, i - start));
            start = i + 1;
        }
    }
    return lines;
}

bool FirstValue(const std::vector<std::string_view>& lines, std::string_view key, std::string_view* value)
{
    for (std::string_view line : lines) {
        if (line.substr(0, key.size()) == key) {
            *value = line.substr(key.size());
            return true;
        }
    }
    return false;
}

bool LastValue(const std::vector<std::string_view>& lines, std::string_view key, std::string_view* value)
{
    bool found = false;
    for (std::string_view line : lines) {
        if (line.substr(0, key.size()) == key) {
            *value = line.substr(key.size());
            found = true;
        }
    }
    return found;
}

int32_t ParseNumber(std::string_view text) noexcept
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    constexpr int64_t kLimit = int64_t{INT32_MAX} + 1;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit)
            value = kLimit;
    }
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(value > INT32_MAX ? INT32_MAX : value);
}

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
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

std::string_view FieldText(const char* field, size_t width) noexcept
{
    const void* zero = std::memchr(field, 0, width);
    return std::string_view(field, zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : width);
}

bool IsOkReply(std::string_view reply)
{
    std::string stripped;
    for (size_t i = 0; i < reply.size(); ++i) {
        if (reply[i] == '\r' && i + 1 < reply.size() && reply[i + 1] == '\n') {
            ++i;
            continue;
        }
        stripped += reply[i];
        if (stripped.size() > 2)
            return false;
    }
    return varkel::text::EqualsNoCase(stripped, "OK");
}

std::vector<std::string_view> SplitFields(std::string_view line, size_t count)
{
    // Empty fields point at a real (empty) text: some helpers hand the
    // pointer to memcpy even for length 0.
    std::vector<std::string_view> fields(count, std::string_view(""));
    size_t start = 0;
    for (size_t f = 0; f < count && start <= line.size(); ++f) {
        const size_t end = line.find(';', start);
        if (end == std::string_view::npos) {
            fields[f] = line.substr(start);
            break;
        }
        fields[f] = line.substr(start, end - start);
        start = end + 1;
    }
    return fields;
}

} // namespace varkel::event::cgi
