/*
 * Builds the request path of one list item by escaping its id byte by byte and joining it to the
 * list's path, and turns item numbers into text keys.
 */
#include "ResourcePath.h"

#include <charconv>

namespace varkel::psia {
namespace {

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

std::string EncodePathSegment(std::string_view id)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    // A dot segment would be resolved away by the URL parser.
    const bool dotSegment = id == "." || id == "..";
    std::string out;
    out.reserve(id.size() * 3);
    for (const char ch : id) {
        // Taken as unsigned because a negative char would make c >> 4 a negative index into kHex;
        // byte 0xE9 becomes "%E9".
        const auto c = static_cast<unsigned char>(ch);
        if (Unreserved(c) && !dotSegment) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
        }
    }
    return out;
}

std::string ItemPath(std::string_view listPath, std::string_view id)
{
    std::string path(listPath);
    path += '/';
    path += EncodePathSegment(id);
    return path;
}

std::string DecimalKey(int32_t number)
{
    // The longest int32_t text, "-2147483648", has 11 characters, so to_chars cannot run out of
    // room and its error code needs no check.
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, number);
    return std::string(text, result.ptr);
}

} // namespace varkel::psia
