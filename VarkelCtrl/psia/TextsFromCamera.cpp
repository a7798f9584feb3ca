#include "TextsFromCamera.h"

#include "FieldText.h"
#include "Ipv6Text.h"
#include "RecordConverters.h"

#include <optional>
#include <string>
#include <string_view>

namespace varkel::psia {

void TextsFromCamera::Copy(char* dst, size_t dstWidth, const char* src, size_t srcWidth, Kind kind)
{
    const std::string* found = whole_ != nullptr ? whole_->Find(FieldOffset(library_, src)) : nullptr;
    const std::string_view text = found != nullptr ? std::string_view(*found) : FieldText(src, srcWidth);
    // A full field with no whole text beside it may hold a cut: that names
    // something else, and goes back as nothing rather than as the cut.
    const bool maybeCut = found == nullptr && text.size() >= srcWidth;
    const std::optional<std::string> shorter =
        kind == Kind::IPv6 && !maybeCut ? text::ShorterIPv6(text, dstWidth) : std::nullopt;
    if (kind == Kind::Text)
        CopyText(dst, dstWidth, text);
    else if (maybeCut || !CopyName(dst, dstWidth, shorter ? std::string_view(*shorter) : text))
        CopyName(dst, dstWidth, kAbsentText);
    const std::string_view shown = FieldText(dst, dstWidth);
    if (camera_ == nullptr)
        return;
    const size_t offset = FieldOffset(record_, dst);
    if (const char* before = camera_->ShownBefore()) {
        const std::string_view then = FieldText(before + offset, dstWidth);
        if (then != shown) {
            // Changed since the caller was shown `then`: a write that leaves
            // the field so sends the camera's text as it is now. An empty,
            // absent or cut one is the element left out: the camera keeps it.
            const bool whole = !maybeCut && !text.empty();
            camera_->Keep(offset, dstWidth, whole ? text : kAbsentText, then);
            return;
        }
    }
    if (text.empty() || text == kAbsentText)
        return;
    if (maybeCut)
        camera_->Keep(offset, dstWidth, kAbsentText, shown);
    else if (shown != text || text.size() >= srcWidth)
        camera_->Keep(offset, dstWidth, text, shown);
}

} // namespace varkel::psia
