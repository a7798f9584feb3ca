// Make-ups of documents that carry a caller's array of item records (a
// switch and its servers, a list of channels). The array and its length come
// together as a span so the writers never index past what the caller gave.
#pragma once

#include <cstdint>
#include <span>

#include "Dorvel.h"
#include "Shims.h"

namespace dorvel {

// MakeUp over `count` items: `write(DocumentWriter&, std::span<const Item>)`.
// A null array is accepted only with no items.
template <class Item, class Write>
int32_t MakeUpItems(const Item* items, uint32_t count, char* buffer, uint32_t capacity, uint32_t* length,
                    Write write) {
    if (items == nullptr && count != 0) return DVL_ERR_ARGUMENT;
    const std::span<const Item> span(items, items != nullptr ? count : 0);
    return MakeUpWith(buffer, capacity, length, [&](DocumentWriter& w) { write(w, span); });
}

}  // namespace dorvel
