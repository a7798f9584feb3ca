#include "TextsToCamera.h"

#include "FieldText.h"
#include "RecordConverters.h"

namespace varkel::psia {

void TextsToCamera::Copy(char* dst, size_t dstWidth, const char* src, size_t srcWidth, bool secret)
{
    std::string_view text = FieldText(src, srcWidth);
    if (secret && text.empty())
        text = kAbsentText;
    const std::string_view camera =
        camera_ != nullptr ? camera_->Behind(FieldOffset(record_, src), text) : std::string_view();
    if (!camera.empty())
        Carry(dst, dstWidth, camera);
    else if (!CopyName(dst, dstWidth, text))
        ok_ = false;
}

void TextsToCamera::Carry(char* dst, size_t dstWidth, std::string_view text)
{
    if (text.size() < dstWidth) {
        (void)CopyName(dst, dstWidth, text);
    } else if (whole_ == nullptr) {
        (void)CopyName(dst, dstWidth, kAbsentText);
    } else {
        // The field keeps a cut, so optional elements are still written; the
        // make-up writes the whole text in its place.
        CopyText(dst, dstWidth, text);
        whole_->Set(FieldOffset(library_, dst), text);
    }
}

} // namespace varkel::psia
