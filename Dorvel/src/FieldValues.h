// Conversions between element texts and record fields, shared by the field
// readers and the document writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

namespace dorvel {

inline constexpr uint16_t kAbsent16 = 0xFFFF;
inline constexpr uint32_t kAbsent32 = 0xFFFFFFFF;
inline constexpr float kAbsentFloat = 4294967296.0f;
inline constexpr std::string_view kAbsentText = "NA";

// The all-ones "absent" value of a number field of type T.
template <class T>
constexpr T AllOnes() {
    return static_cast<T>(~static_cast<std::make_unsigned_t<T>>(0));
}

// The leading decimal number of a text: optional blanks, optional sign,
// digits ("12ab" is 12, "ab" is 0). Saturates at [INT32_MIN, UINT32_MAX] so
// neither a signed nor an unsigned 32-bit field can overflow.
int64_t LeadingDecimal(std::string_view text);

// Stores a LeadingDecimal value at a field's width: 16-bit and unsigned
// fields keep the low bits (70000 in 16 bits is 4464), signed 32-bit fields
// saturate at INT32_MAX.
template <class T>
constexpr T StoreNumber(int64_t value) {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4);
    if constexpr (std::is_same_v<T, int32_t>) {
        return value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                            : static_cast<int32_t>(value);
    } else {
        return static_cast<T>(static_cast<uint32_t>(value));
    }
}

// A hexadecimal number: optional blanks, optional "0x"/"0X", hex digits up to
// the first other character, saturated at UINT32_MAX. False when no digit.
bool LeadingHex(std::string_view text, uint32_t& value);

// A decimal floating-point number at the start of the text (optional blanks
// and sign), read independent of the locale and saturated at the float
// range. False when the text does not start with a number.
bool LeadingFloat(std::string_view text, float& value);

// Copies a text into a fixed field of `width` bytes: at most `width` bytes
// (no terminator when the text fills the field), cut before a UTF-8
// character that would straddle the cut, the rest of the field zeroed.
void CopyText(std::string_view text, char* field, size_t width);

// As CopyText, but always leaves a terminating zero (at most width - 1 bytes).
void CopyTextTerminated(std::string_view text, char* field, size_t width);

// Puts "NA" in a text field (the rest zeroed).
void SetAbsentText(char* field, size_t width);

// The text held in a field: its bytes up to the first zero or the full width.
std::string_view FieldText(const char* field, size_t width);

// The last three octets of a MAC address text "aa:bb:cc:dd:ee:ff" (the
// pieces at 9, 12 and 15 of its first 32 characters) as bits 23-0. A piece
// that is not two hexadecimal digits inside the text gives 0.
uint32_t MacAddressLow(std::string_view text);

// `vendorPrefix` ("XX:XX:XX") followed by the three octets of `low` as
// ":%02X:%02X:%02X".
std::string MacAddressText(std::string_view vendorPrefix, uint32_t low);

inline bool IsAbsentText(const char* field, size_t width) {
    return FieldText(field, width) == kAbsentText;
}

}  // namespace dorvel
