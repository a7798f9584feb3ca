/*
 * Keeps a running total equal to the sum of the sizes recorded in the entries, through every add,
 * shrink and removal. Numbers are never reused, so that of a dropped entry finds nothing.
 */
#include "CameraTextsStore.h"

#include <utility>

namespace varkel::psia {

uint64_t CameraTextsStore::Add(CameraTexts texts)
{
    if (texts.Empty())
        return 0;
    // Measured before the move below empties texts.
    const size_t bytes = kEntryBytes + texts.Bytes();
    const uint64_t number = next_++;
    entries_.emplace_hint(entries_.end(), number, Entry{std::move(texts), bytes});
    bytes_ += bytes;
    // Numbers only grow, so begin() is the oldest entry; a last entry stays even when it alone
    // passes the bound.
    while (bytes_ > bound_ && entries_.size() > 1) {
        bytes_ -= entries_.begin()->second.bytes;
        entries_.erase(entries_.begin());
    }
    return number;
}

const CameraTexts* CameraTextsStore::Find(uint64_t entry) const noexcept
{
    const auto it = entries_.find(entry);
    return it == entries_.end() ? nullptr : &it->second.texts;
}

bool CameraTextsStore::Retain(uint64_t entry, const void* record) noexcept
{
    const auto it = entries_.find(entry);
    if (it == entries_.end())
        return false;
    it->second.texts.Retain(record);
    // The recorded size goes off first: the erase below would lose it.
    bytes_ -= it->second.bytes;
    if (it->second.texts.Empty()) {
        entries_.erase(it);
        return false;
    }
    it->second.bytes = kEntryBytes + it->second.texts.Bytes();
    bytes_ += it->second.bytes;
    return true;
}

void CameraTextsStore::Remove(uint64_t entry) noexcept
{
    const auto it = entries_.find(entry);
    if (it == entries_.end())
        return;
    bytes_ -= it->second.bytes;
    entries_.erase(it);
}

} // namespace varkel::psia
