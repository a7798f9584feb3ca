// Texts longer than the record fields that hold them (Dorvel.h, "Whole
// texts"). While a record is read, FoundTexts gathers the element texts that
// filled their fields and hands them to the caller once the read has
// succeeded; while a document is made up, WantedTexts asks the caller for the
// text to write for each field. Fields are named by their offset in the
// caller's record.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "Dorvel.h"

namespace dorvel {

// A stretch of memory holding fields of the caller's record: `size` bytes at
// `base`, which stand for the bytes from `offset` of the record on. A list
// item is read into an entry of its own and then copied into the record: the
// entry's place (Moved) names its fields where they end up.
struct FieldPlace {
    const char* base = nullptr;
    size_t size = 0;
    size_t offset = 0;

    // The offset in the record of the `width` bytes at `field`; false when
    // they do not lie wholly in this place.
    bool OffsetOf(const void* field, size_t width, size_t& at) const;
    // The place of `size` bytes at `base` that will be copied to `target` in
    // this place; an empty place when `target` lies elsewhere.
    FieldPlace Moved(const void* base, size_t size, const void* target) const;
};

// The texts of one read that did not fit their fields.
class FoundTexts {
public:
    void Note(size_t offset, std::string_view text) { texts_.emplace_back(offset, text); }
    // Hands them to the caller's `found` (nothing when the caller gave none).
    void Deliver(const _DVL_WHOLE_TEXTS* whole) const;

private:
    std::vector<std::pair<size_t, std::string_view>> texts_;  // point into the parsed document
};

// The caller's texts for the fields of one make-up.
class WantedTexts {
public:
    WantedTexts() = default;
    // At most two places: a record and the items written with it.
    WantedTexts(const _DVL_WHOLE_TEXTS* whole, std::initializer_list<FieldPlace> places);

    // The text to write for the `width` bytes at `field`: the caller's when it
    // gives one, else the field's own.
    std::string_view Of(const char* field, size_t width) const;

private:
    const _DVL_WHOLE_TEXTS* whole_ = nullptr;
    std::array<FieldPlace, 2> places_{};
};

}  // namespace dorvel
