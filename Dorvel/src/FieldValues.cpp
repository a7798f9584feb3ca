/*
 * Converts between XML text and fixed-width record fields. The number parsers skip leading blanks,
 * read as far as the text fits the format and clamp instead of overflowing. The text copies go
 * through CopyText, which zeroes the rest of the field so that FieldText can later find the end.
 * LeadingHex and LeadingFloat leave the target alone when no number is found, while LeadingDecimal
 * returns 0.
 */
#include "FieldValues.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace dorvel {
namespace {

// One above UINT32_MAX, so a clamped magnitude still counts as too large, and small enough that
// times ten plus a digit fits in 64 bits.
constexpr int64_t kMaxMagnitude = int64_t{1} << 32;

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

size_t SkipBlanks(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    return i;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0u) == 0x80u;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Where a text of `size` bytes must be cut to fit `width` bytes without
// splitting a UTF-8 character. Bytes that are not valid UTF-8 are cut as
// plain bytes.
size_t CutPoint(std::string_view text, size_t width) {
    // This also guarantees that text[width] exists for the checks below.
    if (text.size() <= width) return text.size();
    size_t cut = width;
    // A UTF-8 character has at most three continuation bytes, hence three steps. For the bytes 61
    // C3 A9 and width 2, text[2] is A9, so the cut moves back to C3 at 1; 1 + 2 is more than 2,
    // and the result is 1.
    for (int back = 0; back < 3 && cut > 0 && IsContinuationByte(text[cut]); ++back) --cut;
    if (IsContinuationByte(text[cut])) return width;  // not UTF-8: a byte cut
    // The byte at the limit starts a new character, so nothing straddles the cut.
    if (cut == width) return cut;
    // text[cut] is the lead byte of the straddling character; make sure it
    // really starts a multi-byte sequence long enough to straddle.
    const auto lead = static_cast<unsigned char>(text[cut]);
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return cut + length > width ? cut : width;
}

}  // namespace

int64_t LeadingDecimal(std::string_view text) {
    size_t i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = std::min(magnitude * 10 + (text[i] - '0'), kMaxMagnitude);
    }
    // The two signs have different limits: "-3000000000" gives -2147483648, while "3000000000" is
    // returned unchanged.
    if (negative) return std::max(-magnitude, int64_t{std::numeric_limits<int32_t>::min()});
    return std::min(magnitude, int64_t{std::numeric_limits<uint32_t>::max()});
}

bool LeadingHex(std::string_view text, uint32_t& value) {
    size_t i = SkipBlanks(text);
    // The prefix is skipped only when a hex digit follows. For "0xg" the leading 0 is read as the
    // number, giving 0 and true.
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
        i + 2 < text.size() && HexDigit(text[i + 2]) >= 0) {
        i += 2;
    }
    uint64_t result = 0;
    bool any = false;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i) {
        // Clamping at each digit keeps the 64-bit product from overflowing however long the text
        // is.
        result = std::min<uint64_t>(result * 16 + static_cast<uint64_t>(HexDigit(text[i])),
                                    std::numeric_limits<uint32_t>::max());
        any = true;
    }
    if (any) value = static_cast<uint32_t>(result);
    return any;
}

bool LeadingFloat(std::string_view text, float& value) {
    size_t i = SkipBlanks(text);
    if (i < text.size() && text[i] == '+') {
        // from_chars takes no plus sign; a sign followed by another sign is no number.
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) return false;
    }
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double parsed = 0.0;
    // Parsing as double lets a value such as 1e39, too large for a float, reach the range checks
    // below instead of being an error here.
    const auto [end, error] = std::from_chars(first, last, parsed, std::chars_format::general);
    if (error == std::errc::invalid_argument) return false;
    if (error == std::errc::result_out_of_range) {
        // Out of double range: an exponent with a minus sign underflowed,
        // anything else overflowed.
        const std::string_view matched(first, static_cast<size_t>(end - first));
        const size_t e = matched.find_first_of("eE");
        const bool underflow = e != std::string_view::npos && e + 1 < matched.size() && matched[e + 1] == '-';
        const bool negative = !matched.empty() && matched[0] == '-';
        if (underflow) {
            value = negative ? -0.0f : 0.0f;
        } else {
            value = negative ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
        }
        return true;
    }
    // An infinity also ends up here and is stored as the largest float.
    if (parsed > std::numeric_limits<float>::max()) {
        value = std::numeric_limits<float>::max();
    } else if (parsed < -std::numeric_limits<float>::max()) {
        value = -std::numeric_limits<float>::max();
    } else {
        value = static_cast<float>(parsed);  // NaN and in-range values convert as they are
    }
    return true;
}

void CopyText(std::string_view text, char* field, size_t width) {
    const size_t n = CutPoint(text, width);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, width - n);
}

void CopyTextTerminated(std::string_view text, char* field, size_t width) {
    if (width == 0) return;
    // The last byte is kept out of the copy, so the terminator never overwrites part of a
    // character.
    CopyText(text, field, width - 1);
    field[width - 1] = '\0';
}

void SetAbsentText(char* field, size_t width) {
    CopyTextTerminated(kAbsentText, field, width);
}

std::string_view FieldText(const char* field, size_t width) {
    // A field filled to its full width has no zero, and the search stops at the width. The
    // returned view points into the field itself.
    const void* zero = std::memchr(field, 0, width);
    return {field, zero ? static_cast<size_t>(static_cast<const char*>(zero) - field) : width};
}

uint32_t MacAddressLow(std::string_view text) {
    const std::string_view mac = text.substr(0, 32);
    uint32_t low = 0;
    for (size_t at : {size_t{9}, size_t{12}, size_t{15}}) {
        // For "00:11:22:33:44:55" the pieces are 33, 44 and 55, giving 0x334455. A bad piece adds
        // a zero octet, so the others keep their positions.
        const bool octet = at + 1 < mac.size() && HexDigit(mac[at]) >= 0 && HexDigit(mac[at + 1]) >= 0;
        low = (low << 8) | (octet ? static_cast<uint32_t>(HexDigit(mac[at]) * 16 + HexDigit(mac[at + 1])) : 0u);
    }
    return low;
}

std::string MacAddressText(std::string_view vendorPrefix, uint32_t low) {
    char octets[16];
    // The masks hold each octet to two digits and drop bits 31-24; 0x334455 becomes ":33:44:55".
    std::snprintf(octets, sizeof octets, ":%02X:%02X:%02X", (low >> 16) & 0xFFu, (low >> 8) & 0xFFu, low & 0xFFu);
    return std::string(vendorPrefix) + octets;
}

}  // namespace dorvel
