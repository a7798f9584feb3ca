/*
 * Checks, repairs, cuts and compares text byte by byte, without a locale. SequenceLength is the
 * shared judge of UTF-8: IsValidUtf8 stops at its first 0, while SanitizeUtf8 puts a replacement
 * there and goes on. CopyToField relies on Utf8PrefixLength for its cut, which looks at
 * continuation bytes alone and so expects valid input.
 */
#include "Text.h"

#include <cstring>

namespace varkel::text {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 when it is invalid.
size_t SequenceLength(std::string_view s, size_t i) noexcept
{
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80)
        return 1;
    size_t len;
    // These bounds apply to the second byte; some lead bytes narrow them below.
    unsigned lo = 0x80, hi = 0xBF;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (c >= 0xC2 && c <= 0xDF)
        len = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        // 0xE0 and 0xF0 raise the lower bound to refuse overlong forms; 0xED lowers the upper
        // bound to refuse surrogates, and 0xF4 to stop at U+10FFFF.
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else
        return 0;
    if (i + len > s.size())
        return 0;
    if (b(i + 1) < lo || b(i + 1) > hi)
        return 0;
    for (size_t k = 2; k < len; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF)
            return 0;
    return len;
}

} // namespace

bool IsValidUtf8(std::string_view s) noexcept
{
    for (size_t i = 0; i < s.size();) {
        const size_t n = SequenceLength(s, i);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

std::string SanitizeUtf8(std::string_view s)
{
    const size_t nul = s.find('\0');
    if (nul != std::string_view::npos)
        s = s.substr(0, nul);
    // Sized exactly first, so the text is never copied by a growing buffer
    // (reply bodies may hold secrets, and each copy would be freed unwiped).
    size_t outSize = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t n = SequenceLength(s, i);
        // An invalid byte advances by one and costs the three bytes of U+FFFD, so "A" followed by
        // 0xFF needs 4. Both loops must step alike, or the reserved size would be wrong.
        outSize += n == 0 ? 3 : n;
        i += n == 0 ? 1 : n;
    }
    std::string out;
    out.reserve(outSize);
    for (size_t i = 0; i < s.size();) {
        const size_t n = SequenceLength(s, i);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

size_t Utf8PrefixLength(std::string_view s, size_t maxBytes) noexcept
{
    if (s.size() <= maxBytes)
        return s.size();
    // s[cut] is the first byte left out. For C3 A9 with a limit of 1 it is A9, a continuation
    // byte, so the cut moves back to 0.
    size_t cut = maxBytes;
    // Step back over continuation bytes to the start of the cut character.
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

size_t CopyToField(char* dst, size_t cap, std::string_view src, bool terminate) noexcept
{
    if (dst == nullptr || cap == 0)
        return 0;
    const size_t room = terminate ? cap - 1 : cap;
    const size_t n = Utf8PrefixLength(src, room);
    // An empty view may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n != 0)
        std::memcpy(dst, src.data(), n);
    std::memset(dst + n, 0, cap - n);
    return n;
}

std::string_view Trim(std::string_view s) noexcept
{
    constexpr std::string_view kBlanks = " \t\r\n";
    const size_t first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    // A non-blank was found above, so the search from the end succeeds too.
    return s.substr(first, s.find_last_not_of(kBlanks) - first + 1);
}

bool EqualsNoCase(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string ToUpperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

} // namespace varkel::text
