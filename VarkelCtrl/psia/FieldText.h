// Reading and filling the fixed text fields of records. A field of width W
// holds at most W - 1 bytes and a zero, but a field filled by a peer may lack
// the zero, so every read is bounded by the width.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace varkel::psia {

// The text of a field the camera did not report, or whose text did not fit
// the public record: a mark, never a value sent to a camera.
inline constexpr std::string_view kAbsentText = "NA";

// The text of a field: up to its first zero, at most width bytes.
std::string_view FieldText(const char* field, size_t width) noexcept;

template <size_t W>
std::string_view FieldText(const char (&field)[W]) noexcept
{
    return FieldText(field, W);
}

// The place of a field within its record, by which the texts kept beside a
// record (CameraTexts.h, LibraryTexts.h) name their fields.
inline size_t FieldOffset(const void* record, const void* field) noexcept
{
    return static_cast<size_t>(static_cast<const char*>(field) - static_cast<const char*>(record));
}

// The bounded copy of the record converters: the source is read as above,
// bytes that are not UTF-8 are replaced, and at most dstWidth - 1 bytes are
// written, cut at a character boundary, followed by zeros.
void CopyText(char* dst, size_t dstWidth, std::string_view src);

template <size_t D, size_t S>
void CopyText(char (&dst)[D], const char (&src)[S])
{
    CopyText(dst, D, FieldText(src, S));
}

template <size_t D>
void CopyText(char (&dst)[D], std::string_view src)
{
    CopyText(dst, D, src);
}

// The id of a library record as a key: false when it is empty or does not
// fit a public id field of publicWidth (an id that filled the library's
// field was cut by the library, so it is refused as well).
template <size_t W>
bool IdFromLibraryField(const char (&field)[W], size_t publicWidth, std::string& id)
{
    const std::string_view text = FieldText(field, W);
    if (text.empty() || text.size() >= W || text.size() >= publicWidth)
        return false;
    id.assign(text);
    return true;
}

} // namespace varkel::psia
