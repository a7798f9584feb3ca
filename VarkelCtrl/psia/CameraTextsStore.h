// The camera texts one camera handle keeps beside its cached records
// (CameraTexts.h), within one bound for the whole handle. Each record's texts
// are one entry, numbered in the order they were kept; KeptTexts.h is a
// record's hold on its entry. Past the bound the oldest entries are dropped
// first (wiped: some texts are passwords), and their holders see that, so a
// write of such a record reads it again before it sends anything. A record
// keeps at most a few dozen KiB, so the newest entry always stays.
//
// No lock: one thread uses a handle at a time. The store outlives every
// KeptTexts of its handle.
#pragma once

#include "CameraTexts.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace varkel::psia {

// The bytes of camera texts a handle keeps at most (the newest record's aside).
inline constexpr size_t kKeptTextsBound = 4 * 1024 * 1024;

class CameraTextsStore {
public:
    explicit CameraTextsStore(size_t bound = kKeptTextsBound) noexcept : bound_(bound) {}
    CameraTextsStore(const CameraTextsStore&) = delete;
    CameraTextsStore& operator=(const CameraTextsStore&) = delete;

    // What the kept texts ask of the heap: CameraTexts::Bytes of each entry
    // and the entry itself.
    size_t KeptBytes() const noexcept { return bytes_; }
    size_t Entries() const noexcept { return entries_.size(); }

    // Keeps texts as the newest entry and drops the oldest while the bound
    // is passed. Returns the entry's number; 0, keeping nothing, for no texts.
    uint64_t Add(CameraTexts texts);
    // The entry's texts; null once it was dropped or removed.
    const CameraTexts* Find(uint64_t entry) const noexcept;
    // After its record was written: keeps the texts its fields still show
    // (CameraTexts::Retain). False when none are left, the entry removed,
    // or when there is no such entry.
    bool Retain(uint64_t entry, const void* record) noexcept;
    void Remove(uint64_t entry) noexcept;

private:
    struct Entry {
        CameraTexts texts;
        size_t bytes;
    };
    using EntryMap = std::map<uint64_t, Entry>;
    // A map node: the entry and its four tree words.
    static constexpr size_t kEntryBytes = sizeof(EntryMap::value_type) + 4 * sizeof(void*);

    EntryMap entries_;   // oldest first
    uint64_t next_ = 1;
    size_t bytes_ = 0;
    size_t bound_;
};

} // namespace varkel::psia
