/*
 * Reads fields as views into their own bytes, without a copy, and sanitizes a text only when it is
 * not valid UTF-8.
 */
#include "FieldText.h"

#include "Text.h"

#include <cstring>

namespace varkel::psia {

std::string_view FieldText(const char* field, size_t width) noexcept
{
    if (field == nullptr)
        return {};
    // With no zero found, all width bytes are the text.
    const void* zero = std::memchr(field, 0, width);
    return std::string_view(field, zero ? static_cast<const char*>(zero) - field : width);
}

void CopyText(char* dst, size_t dstWidth, std::string_view src)
{
    if (text::IsValidUtf8(src)) {
        text::CopyToField(dst, dstWidth, src);
        return;
    }
    text::CopyToField(dst, dstWidth, text::SanitizeUtf8(src));
}

} // namespace varkel::psia
