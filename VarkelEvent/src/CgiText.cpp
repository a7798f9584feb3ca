/*
 * Cuts, searches and encodes the camera's texts, mostly through the kv helpers; fixed fields, ';'
 * lists and the check of a change reply are handled here. The views handed out point into the
 * caller's text, which must outlive them.
 */
#include "CgiText.h"

#include "KeyValueText.h"
#include "Text.h"

#include <cstring>

namespace varkel::event::cgi {

std::vector<std::string_view> SplitLines(std::string_view reply)
{
    return kv::SplitLines(reply);
}

bool FirstValue(const std::vector<std::string_view>& lines, std::string_view key, std::string_view* value)
{
    const auto found = kv::FirstValue(lines, key);
    // Written only on a match, so a default the caller put in *value survives a missing key.
    if (found)
        *value = *found;
    return found.has_value();
}

bool LastValue(const std::vector<std::string_view>& lines, std::string_view key, std::string_view* value)
{
    const auto found = kv::LastValue(lines, key);
    if (found)
        *value = *found;
    return found.has_value();
}

int32_t ParseNumber(std::string_view text) noexcept
{
    return kv::ParseInt(text);
}

std::string PercentEncode(std::string_view text)
{
    return kv::PercentEncode(text);
}

std::string_view FieldText(const char* field, size_t width) noexcept
{
    // A field filled to its width holds no zero; the width is then the length.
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
        // Three kept characters can no longer be "OK". A lone LF is kept, so "OK" followed by just
        // LF fails here.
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
    // start may equal the size, which yields the empty field after a final ';'. "a;b" with count 3
    // gives "a", "b" and an empty one.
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
