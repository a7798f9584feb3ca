#include "CameraTexts.h"

#include "SecureWipe.h"

namespace varkel::psia {

CameraTexts& CameraTexts::operator=(CameraTexts&& other) noexcept
{
    if (this != &other) {
        Clear();
        texts_ = std::move(other.texts_);
        other.texts_.clear();
    }
    return *this;
}

void CameraTexts::Clear() noexcept
{
    for (Text& kept : texts_)
        SecureWipe(kept.text);
    texts_.clear();
}

void CameraTexts::Keep(size_t offset, std::string_view text)
{
    for (Text& kept : texts_)
        if (kept.offset == offset) {
            SecureWipe(kept.text);
            kept.text.assign(text);
            return;
        }
    texts_.push_back(Text{offset, std::string(text)});
}

std::string_view CameraTexts::Find(size_t offset) const noexcept
{
    for (const Text& kept : texts_)
        if (kept.offset == offset)
            return kept.text;
    return {};
}

} // namespace varkel::psia
