#include "TextsToCamera.h"

#include "FieldText.h"
#include "Ipv6Text.h"
#include "RecordConverters.h"

#include <optional>
#include <string>

namespace varkel::psia {

void TextsToCamera::Copy(char* dst, size_t dstWidth, const char* src, size_t srcWidth, Kind kind)
{
    std::string_view text = FieldText(src, srcWidth);
    if (kind == Kind::Secret && text.empty())
        text = kAbsentText;
    const std::string_view camera =
        camera_ != nullptr ? camera_->Behind(FieldOffset(record_, src), text) : std::string_view();
    if (!camera.empty()) {
        Carry(dst, dstWidth, camera);
        return;
    }
    if (CopyName(dst, dstWidth, text))
        return;
    // The caller's own text, longer than the library field. A field filled to
    // its last byte, with no zero, may be a longer text cut to it.
    const bool terminated = text.size() < srcWidth;
    const std::optional<std::string> shorter =
        kind == Kind::IPv6 && text.size() + 1 < srcWidth ? text::ShorterIPv6(text, dstWidth) : std::nullopt;
    if (shorter && CopyName(dst, dstWidth, *shorter))
        return;
    if (!terminated || whole_ == nullptr) {
        ok_ = false;
        return;
    }
    Carry(dst, dstWidth, text);
}

void TextsToCamera::Carry(char* dst, size_t dstWidth, std::string_view text)
{
    if (CopyName(dst, dstWidth, text))
        return;
    if (whole_ == nullptr) {
        (void)CopyName(dst, dstWidth, kAbsentText);
        return;
    }
    // The field keeps a cut, so optional elements are still written; the
    // make-up writes the whole text in its place.
    CopyText(dst, dstWidth, text);
    whole_->Set(FieldOffset(library_, dst), text);
}

} // namespace varkel::psia
