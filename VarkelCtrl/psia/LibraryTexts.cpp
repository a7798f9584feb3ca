/*
 * Holds whole texts keyed by field offset and lends them to Dorvel through two C callbacks, whose
 * context pointer is the LibraryTexts object itself. Found stores a text through Set and Wanted
 * looks one up through Find, so both directions share one map.
 */
#include "LibraryTexts.h"

#include "SecureWipe.h"

namespace varkel::psia {
namespace {

void Found(void* context, uint32_t offset, const char* text, uint32_t length)
{
    static_cast<LibraryTexts*>(context)->Set(offset, std::string_view(text, length));
}

const char* Wanted(void* context, uint32_t offset, uint32_t* length)
{
    const std::string* text = static_cast<const LibraryTexts*>(context)->Find(offset);
    if (text == nullptr)
        return nullptr;
    // A text is at most a public field or a camera text the kit keeps: far below 4 GiB.
    *length = static_cast<uint32_t>(text->size());
    // Points into the map's own string, so it holds only until that offset is set again or the
    // texts are cleared.
    return text->data();
}

} // namespace

void LibraryTexts::Clear() noexcept
{
    for (auto& entry : texts_)
        SecureWipe(entry.second);
    texts_.clear();
}

_DVL_WHOLE_TEXTS LibraryTexts::Hooks() noexcept { return _DVL_WHOLE_TEXTS{this, Found, Wanted}; }

void LibraryTexts::Set(size_t offset, std::string_view text)
{
    if (const auto it = texts_.find(offset); it != texts_.end()) {
        // Wiped before the erase, as freeing a string does not clear its bytes.
        SecureWipe(it->second);
        texts_.erase(it);
    }
    texts_.emplace(offset, std::string(text));
}

const std::string* LibraryTexts::Find(size_t offset) const noexcept
{
    const auto it = texts_.find(offset);
    return it == texts_.end() ? nullptr : &it->second;
}

void LibraryTexts::Merge(const LibraryTexts& item, size_t shift)
{
    // With a shift of 100, an item's text at offset 8 lands at 108 and replaces one already there.
    for (const auto& [offset, text] : item.texts_)
        Set(shift + offset, text);
}

} // namespace varkel::psia
