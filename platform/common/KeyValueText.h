// The camera's key=value CGI texts: reply lines, the C library's number
// reading done without a locale, ';' fields and the percent-encoding of texts
// that go into a query. Shared by every CGI client of the kit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varkel::kv {

// The reply's lines, split at every CR and every LF; empty lines skipped.
std::vector<std::string_view> SplitLines(std::string_view reply);

// The rest of the line after `key` (written with its "="), when the line
// begins with exactly that key (letter case counts).
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) noexcept;

// The value of the first or the last line that begins with `key`.
std::optional<std::string_view> FirstValue(const std::vector<std::string_view>& lines, std::string_view key) noexcept;
std::optional<std::string_view> LastValue(const std::vector<std::string_view>& lines, std::string_view key) noexcept;

// A decimal integer as the C library reads one: leading white space, a sign,
// the digits up to the first other character; no digits give 0. Values
// beyond 32 bits saturate.
int32_t ParseInt(std::string_view text) noexcept;

// A decimal number read the same way (leading white space, sign, digits with
// an optional fraction and exponent); nothing readable gives 0.
double ParseReal(std::string_view text) noexcept;

// `value` in fixed notation with `decimals` digits after the point, rounded
// as the C library's "%.Nf" rounds, never with a locale's decimal comma.
std::string FormatFixed(double value, int decimals);

// The fields of a ';'-separated text; a run of separators counts as one, so
// empty fields are skipped rather than counted.
std::vector<std::string_view> SplitFields(std::string_view text, char separator = ';');

// Every byte outside A-Z a-z 0-9 - . _ ~ as "%XX" (upper-case hex).
std::string PercentEncode(std::string_view text);

} // namespace varkel::kv
