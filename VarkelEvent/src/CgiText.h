// Reading and writing the camera's key=value CGI texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varkel::event::cgi {

// The reply's lines, split at every CR and every LF; empty lines skipped.
std::vector<std::string_view> SplitLines(std::string_view reply);

// The rest of the line after `key` (written with its "="), for the first or
// the last line that begins with it (compared with case). False when none.
bool FirstValue(const std::vector<std::string_view>& lines, std::string_view key, std::string_view* value);
bool LastValue(const std::vector<std::string_view>& lines, std::string_view key, std::string_view* value);

// A decimal number as the C runtime reads it: leading blanks, a sign, the
// digits up to the first other character; no digits give 0. Values beyond
// 32 bits saturate.
int32_t ParseNumber(std::string_view text) noexcept;

// Every byte outside A-Z a-z 0-9 - . _ ~ as "%XX" (upper-case hex).
std::string PercentEncode(std::string_view text);

// The text of a fixed field: up to its first zero, never past its width.
std::string_view FieldText(const char* field, size_t width) noexcept;

// The reply to a change: "OK" without regard to case, once every CR LF pair
// is removed.
bool IsOkReply(std::string_view reply);

// The line cut at ';' into exactly `count` fields (missing ones empty, extra
// ones ignored).
std::vector<std::string_view> SplitFields(std::string_view line, size_t count);

} // namespace varkel::event::cgi
