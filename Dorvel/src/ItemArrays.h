// Make-ups of documents that carry a caller's array of item records (a
// switch and its servers, a list of channels). The array and its length come
// together as a span so the writers never index past what the caller gave.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {

// MakeUp over `count` items: `write(DocumentWriter&, std::span<const Item>)`.
// A null array is accepted only with no items. Whole texts name the items'
// fields from the start of the array, or, when the items are written with a
// record (`record`, its place), from the record's end on.
template <class Item, class Write>
int32_t MakeUpItems(const Item* items, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length,
                    Write write, const _DVL_WHOLE_TEXTS* whole = nullptr, FieldPlace record = {}) {
    if (items == nullptr && count != 0) return DVL_ERR_ARGUMENT;
    const std::span<const Item> span(items, items != nullptr ? count : 0);
    const FieldPlace itemPlace{reinterpret_cast<const char*>(span.data()), span.size_bytes(), record.size};
    return MakeUpWith(
        buffer, capacity, length, [&](DocumentWriter& w) { write(w, span); }, WantedTexts(whole, {record, itemPlace}));
}

// The first `count` entries of a record's array, never more than it holds.
template <class Entry, size_t N>
std::span<const Entry> Entries(const Entry (&entries)[N], uint16_t count) {
    return std::span<const Entry>(entries).first(std::min<size_t>(count, N));
}

// A single item as its own document: the declaration, then the item's lines.
template <class Rec, void (*WriteItem)(DocumentWriter&, const Rec&)>
void WriteAlone(DocumentWriter& w, const Rec& r) {
    w.Declaration();
    WriteItem(w, r);
}

// A list of items as its own document: the declaration, the list's tags at
// the margin and the items between them.
template <class Rec, void (*WriteItem)(DocumentWriter&, const Rec&)>
auto ListWriter(const char* root) {
    return [root](DocumentWriter& w, std::span<const Rec> items) {
        w.Declaration().Indent("").Open(root);
        for (const Rec& item : items) WriteItem(w, item);
        w.Indent("").End(root);
    };
}

}  // namespace dorvel
