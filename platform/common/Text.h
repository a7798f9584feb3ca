// UTF-8 text helpers. Every 8-bit text at an export of the kit is UTF-8;
// bytes from a camera that are not valid UTF-8 are replaced, not passed on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varkel::text {

bool IsValidUtf8(std::string_view s) noexcept;

// Copy of s with every invalid sequence replaced by U+FFFD. An embedded NUL
// ends the text, as it would for a C string.
std::string SanitizeUtf8(std::string_view s);

// The longest prefix length of s that is at most maxBytes and does not end
// inside a UTF-8 sequence.
size_t Utf8PrefixLength(std::string_view s, size_t maxBytes) noexcept;

// Copies src into a fixed field of cap bytes, cut at a character boundary.
// With terminate, at most cap - 1 bytes are copied and a zero always follows;
// the rest of the field is zero-filled either way. Returns bytes copied.
size_t CopyToField(char* dst, size_t cap, std::string_view src, bool terminate = true) noexcept;

// A C string that may be null: null gives an empty view.
inline std::string_view View(const char* s) noexcept { return s ? std::string_view(s) : std::string_view(); }

// s without the blanks (space, tab, CR, LF) at either end.
std::string_view Trim(std::string_view s) noexcept;

// ASCII-only case-blind comparison and upper-casing (locale independent).
bool EqualsNoCase(std::string_view a, std::string_view b) noexcept;
std::string ToUpperAscii(std::string_view s);

} // namespace varkel::text
