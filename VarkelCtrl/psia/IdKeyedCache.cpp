/*
 * Orders ids by their UTF-16 code units, ignoring the case of A-Z only, without building converted
 * strings. CompareIds draws one unit at a time from a reader on each text and stops at the first
 * difference or end. By code units, U+1F600 (first unit D83D) sorts before U+FF5E, though its code
 * point is higher.
 */
#include "IdKeyedCache.h"

#include <cstdint>

namespace varkel::psia {
namespace {

// Walks a UTF-8 text as UTF-16 code units, with A-Z folded to a-z.
class UnitReader {
public:
    explicit UnitReader(std::string_view s) noexcept : s_(s) {}

    // False at the end of the text.
    bool Next(uint32_t& unit) noexcept
    {
        // Zero can stand for none pending, as a low surrogate is at least 0xDC00.
        if (pendingLow_ != 0) {
            unit = pendingLow_;
            pendingLow_ = 0;
            return true;
        }
        if (i_ >= s_.size())
            return false;
        uint32_t cp = 0;
        const size_t n = Decode(cp);
        // Invalid bytes stay distinct and sort after all valid text: 0xFF becomes 0x100FF.
        if (n == 0) {
            // An invalid byte: one unit above every UTF-16 code unit.
            unit = 0x10000u + static_cast<unsigned char>(s_[i_]);
            ++i_;
            return true;
        }
        i_ += n;
        if (cp >= 0x10000) {
            // U+1F600 leaves 0xF600, which gives 0xD83D now and 0xDE00 on the next call.
            cp -= 0x10000;
            unit = 0xD800u + (cp >> 10);
            pendingLow_ = 0xDC00u + (cp & 0x3FF);
            return true;
        }
        unit = (cp >= 'A' && cp <= 'Z') ? cp - 'A' + 'a' : cp;
        return true;
    }

private:
    // Length of the valid sequence at i_ with its code point, or 0.
    size_t Decode(uint32_t& cp) const noexcept
    {
        const auto b = [&](size_t k) { return static_cast<unsigned char>(s_[i_ + k]); };
        const unsigned char c = b(0);
        if (c < 0x80) {
            cp = c;
            return 1;
        }
        size_t len;
        // The second byte's range is narrowed below to refuse overlong forms, surrogates and code
        // points above 0x10FFFF.
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return 0;
        }
        // The length is tested first, so b(1) and the loop stay inside the text.
        if (i_ + len > s_.size() || b(1) < lo || b(1) > hi)
            return 0;
        for (size_t k = 1; k < len; ++k) {
            if (b(k) < 0x80 || b(k) > 0xBF)
                return 0;
            cp = (cp << 6) | (b(k) & 0x3F);
        }
        return len;
    }

    std::string_view s_;
    size_t i_ = 0;
    uint32_t pendingLow_ = 0;
};

} // namespace

int CompareIds(std::string_view a, std::string_view b) noexcept
{
    UnitReader ra(a), rb(b);
    for (;;) {
        uint32_t ua = 0, ub = 0;
        const bool moreA = ra.Next(ua);
        const bool moreB = rb.Next(ub);
        // A text that ends first sorts first: "cam" comes before "CAM1".
        if (!moreA || !moreB)
            return moreA ? 1 : (moreB ? -1 : 0);
        if (ua != ub)
            return ua < ub ? -1 : 1;
    }
}

} // namespace varkel::psia
