/*
 * Looks up header fields of a parsed message by a linear search in arrival order.
 */
#include "RtspMessage.h"

#include "Text.h"

#include <charconv>

namespace kambri::rtsp {

const std::string* RtspMessage::Header(std::string_view name) const noexcept
{
    for (const auto& [key, value] : headers)
        if (varkel::text::EqualsNoCase(key, name))
            return &value;
    return nullptr;
}

long RtspMessage::CSeq() const noexcept
{
    const std::string* v = Header("CSeq");
    if (v == nullptr)
        return -1;
    unsigned long n = 0;
    const auto [p, ec] = std::from_chars(v->data(), v->data() + v->size(), n);
    // The upper bound keeps the value within a 32-bit long. Trailing text is allowed, so "12 x"
    // gives 12.
    if (ec != std::errc() || p == v->data() || n > 0x7FFFFFFFul)
        return -1;
    return static_cast<long>(n);
}

} // namespace kambri::rtsp
