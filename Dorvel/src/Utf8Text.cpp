/*
 * Walks text one character at a time to judge or repair its UTF-8. LengthAt is the shared step: it
 * settles ASCII itself, leaves longer characters to Utf8CharacterLength and gives 0 for a bad
 * byte. The check stops at the first 0, while the repair puts kReplacement there and goes on.
 * PlacesBeforeRepair replays the same walk to map places back, so it has to count bad bytes
 * exactly as RepairedUtf8 does.
 */
#include "Utf8Text.h"

namespace dorvel {
namespace {

bool InRange(std::string_view text, size_t i, unsigned low, unsigned high) {
    if (i >= text.size()) return false;
    const auto byte = static_cast<unsigned char>(text[i]);
    return byte >= low && byte <= high;
}

// The length of what starts at text[i]: 1 for ASCII, 0 for a stray byte.
size_t LengthAt(std::string_view text, size_t i) {
    return static_cast<unsigned char>(text[i]) < 0x80 ? 1 : Utf8CharacterLength(text, i);
}

}  // namespace

size_t Utf8CharacterLength(std::string_view text, size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // Leads C0 and C1 are left out because they could only spell ASCII in two bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return InRange(text, i + 1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // After E0 a second byte below A0 would be an overlong form: E0 9F BF would spell U+07FF,
        // which fits in two bytes.
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
        // After ED a second byte above 9F would give a surrogate: ED A0 80 would be U+D800.
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;
        if (!InRange(text, i + 1, low, high) || !InRange(text, i + 2, 0x80, 0xBF)) return 0;
        if (lead == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
            static_cast<unsigned char>(text[i + 2]) >= 0xBE) {
            return 0;
        }
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 needs at least 90 to reach U+10000, and F4 at most 8F to stay within U+10FFFF.
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
        return InRange(text, i + 1, low, high) && InRange(text, i + 2, 0x80, 0xBF) && InRange(text, i + 3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

bool IsWellFormedUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const size_t length = LengthAt(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string RepairedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size();) {
        const size_t length = LengthAt(text, i);
        if (length == 0) {
            out += kReplacement;
            // Stepping one byte lets the next byte be judged afresh: E2 82 41 becomes two
            // replacements and then "A".
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

void PlacesBeforeRepair(std::string_view text, std::vector<uint32_t>& places) {
    // Both counters run on from one place to the next, which is why the places must ascend.
    size_t original = 0;
    size_t repaired = 0;
    for (uint32_t& place : places) {
        // With the bytes FF 3C the repaired text is EF BF BD 3C. Place 3 is reached after one bad
        // byte, so it becomes 1.
        while (repaired < place && original < text.size()) {
            const size_t length = LengthAt(text, original);
            original += length == 0 ? 1 : length;
            repaired += length == 0 ? kReplacement.size() : length;
        }
        place = static_cast<uint32_t>(original);
    }
}

}  // namespace dorvel
