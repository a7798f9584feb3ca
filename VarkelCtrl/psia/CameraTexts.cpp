/*
 * Keeps the camera's full texts beside a fixed-width record, each tied to a field by byte offset
 * and to what that field showed at the time. Behind gives a text back only while its field still
 * reads the same, and Retain drops those whose field has changed. Texts are wiped before they are
 * dropped.
 */
#include "CameraTexts.h"

#include "FieldText.h"
#include "SecureWipe.h"

namespace varkel::psia {
namespace {

// A list node's two links.
constexpr size_t kListLinkBytes = 2 * sizeof(void*);

// A string's own storage: none while its text fits inside the string.
size_t HeapBytes(const std::string& s) noexcept
{
    const auto* inside = reinterpret_cast<const char*>(&s);
    const bool local = s.data() >= inside && s.data() < inside + sizeof(s);
    // Capacity leaves out the terminating zero: a capacity of 31 takes 32 bytes.
    return local ? 0 : s.capacity() + 1;
}

} // namespace

CameraTexts& CameraTexts::operator=(CameraTexts&& other) noexcept
{
    // Without this test a self-move would wipe the very texts it should keep.
    if (this != &other) {
        Clear();
        texts_ = std::move(other.texts_);
        other.texts_.clear();
        before_ = nullptr;
    }
    return *this;
}

void CameraTexts::Clear() noexcept
{
    for (Text& kept : texts_) {
        SecureWipe(kept.text);
        SecureWipe(kept.shown);
    }
    texts_.clear();
}

size_t CameraTexts::Bytes() const noexcept
{
    size_t bytes = 0;
    for (const Text& kept : texts_)
        bytes += kListLinkBytes + sizeof(Text) + HeapBytes(kept.text) + HeapBytes(kept.shown);
    return bytes;
}

void CameraTexts::Keep(size_t offset, size_t width, std::string_view text, std::string_view shown)
{
    // An older text for the same field goes first, since Behind stops at the first match for an
    // offset.
    for (auto it = texts_.begin(); it != texts_.end(); ++it)
        if (it->offset == offset) {
            SecureWipe(it->text);
            SecureWipe(it->shown);
            texts_.erase(it);
            break;
        }
    // A text over the limit is not cut: the absent mark is kept in its place.
    const std::string_view kept = text.size() > kMaxCameraTextBytes ? kAbsentText : text;
    texts_.push_back(Text{offset, width, std::string(kept), std::string(shown)});
}

std::string_view CameraTexts::Behind(size_t offset, std::string_view field) const noexcept
{
    // An empty result means either that no text is kept or that the field has changed since.
    for (const Text& kept : texts_)
        if (kept.offset == offset)
            return field == kept.shown ? std::string_view(kept.text) : std::string_view();
    return {};
}

void CameraTexts::Retain(const void* record) noexcept
{
    const auto* bytes = static_cast<const char*>(record);
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (FieldText(bytes + it->offset, it->width) == it->shown) {
            ++it;
            continue;
        }
        SecureWipe(it->text);
        SecureWipe(it->shown);
        it = texts_.erase(it);
    }
}

} // namespace varkel::psia
