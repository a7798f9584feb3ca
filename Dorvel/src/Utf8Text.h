// UTF-8 checks shared by the parse guard and the writer. Both keep TinyXML
// and the records to well-formed text: a stray lead byte at the end of a text
// makes TinyXML step over the terminating zero, and a stray byte inside an
// element makes it swallow what follows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dorvel {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 character (RFC 3629) at text[i], which
// is not ASCII; 0 when the bytes there are no such character, or are one of
// the non-characters U+FFFE and U+FFFF that XML excludes.
size_t Utf8CharacterLength(std::string_view text, size_t i);

// True when every byte of `text` belongs to such a character (or is ASCII).
bool IsWellFormedUtf8(std::string_view text);

// `text` with every byte that is no such character replaced by U+FFFD.
std::string RepairedUtf8(std::string_view text);

// Turns places in RepairedUtf8(text), ascending and each at an ASCII byte,
// into the places of the same bytes in `text`.
void PlacesBeforeRepair(std::string_view text, std::vector<uint32_t>& places);

}  // namespace dorvel
