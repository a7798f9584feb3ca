// Dorvel's whole texts of one library record (Dorvel.h, "Whole texts"):
// the texts a read found longer than their fields, and the texts a write
// hands Dorvel for fields too narrow for them, each by its field's offset in
// the library record. Wiped when cleared or dropped: some are passwords.
#pragma once

#include "Dorvel.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

namespace varkel::psia {

class LibraryTexts {
public:
    LibraryTexts() = default;
    ~LibraryTexts() { Clear(); }
    LibraryTexts(const LibraryTexts&) = delete;
    LibraryTexts& operator=(const LibraryTexts&) = delete;

    bool Empty() const noexcept { return texts_.empty(); }
    void Clear() noexcept;

    // The callbacks of a Dorvel Whole form over these texts: a read fills
    // them, a make-up writes them. Valid while this object lives.
    _DVL_WHOLE_TEXTS Hooks() noexcept;

    void Set(size_t offset, std::string_view text);
    // The text of the field at `offset`; null when none is held.
    const std::string* Find(size_t offset) const noexcept;
    // Takes over the texts of an item record placed `shift` bytes into the
    // record these texts belong to (an item of a list written whole).
    void Merge(const LibraryTexts& item, size_t shift);

private:
    std::map<size_t, std::string> texts_;   // nodes never move, so no text is left behind unwiped
};

} // namespace varkel::psia
