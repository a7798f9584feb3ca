/*
 * Carries texts that outgrow their record fields between the library and the caller's two
 * callbacks. FieldPlace turns a field's address into its offset in the caller's record, and that
 * offset is the name both callbacks receive. On a read, noted texts wait in FoundTexts until
 * Deliver; they point into the parsed document, which must still exist then. On a make-up,
 * WantedTexts asks for a text by offset and falls back to the field's own.
 */
#include "WholeTexts.h"

#include <algorithm>
#include <cstdint>

#include "FieldValues.h"

namespace dorvel {

bool FieldPlace::OffsetOf(const void* field, size_t width, size_t& at) const {
    // Addresses as numbers: the field may lie in another object altogether.
    const auto start = reinterpret_cast<uintptr_t>(base);
    const auto address = reinterpret_cast<uintptr_t>(field);
    // The width is compared with the room left, so no sum can overflow. With a size of 100 and a
    // field at 96, a width of 8 exceeds the remaining 4 and is refused.
    if (base == nullptr || address < start || address - start > size || width > size - (address - start)) return false;
    at = offset + (address - start);
    return true;
}

FieldPlace FieldPlace::Moved(const void* entry, size_t entrySize, const void* target) const {
    size_t at = 0;
    // An empty place has a null base, so OffsetOf refuses whatever field it is asked about.
    if (!OffsetOf(target, entrySize, at)) return FieldPlace{};
    return FieldPlace{static_cast<const char*>(entry), entrySize, at};
}

void FoundTexts::Deliver(const _DVL_WHOLE_TEXTS* whole) const {
    if (whole == nullptr || whole->found == nullptr) return;
    for (const auto& [offset, text] : texts_) {
        // A document is at most DVL_MAX_DOCUMENT_BYTES: offsets and lengths fit.
        whole->found(whole->context, static_cast<uint32_t>(offset), text.data(), static_cast<uint32_t>(text.size()));
    }
}

WantedTexts::WantedTexts(const _DVL_WHOLE_TEXTS* whole, std::initializer_list<FieldPlace> places)
    : whole_(whole != nullptr && whole->wanted != nullptr ? whole : nullptr) {
    // Places beyond the array's two are dropped, and unused slots stay empty and match nothing.
    std::copy_n(places.begin(), std::min(places.size(), places_.size()), places_.begin());
}

std::string_view WantedTexts::Of(const char* field, size_t width) const {
    if (whole_ != nullptr) {
        for (const FieldPlace& place : places_) {
            size_t at = 0;
            if (!place.OffsetOf(field, width, at)) continue;
            uint32_t length = 0;
            if (const char* text = whole_->wanted(whole_->context, static_cast<uint32_t>(at), &length)) {
                // A non-null text of length 0 counts as an answer and replaces the field. The view
                // points at the caller's memory, which must outlast its use.
                return std::string_view(text, length);
            }
            // The field's place is known and the caller declined, so looking further is pointless.
            break;
        }
    }
    return FieldText(field, width);
}

}  // namespace dorvel
