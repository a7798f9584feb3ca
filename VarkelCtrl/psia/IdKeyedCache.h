// The id-keyed cache of the resource clients: an ordered map from an item's
// id text to a record the map owns.
//
// Order: the letters A-Z compare as a-z, every other character by its UTF-16
// code unit, and a text sorts before the longer texts it begins. So ids that
// differ only in letter case are one key, "10" sorts before "2", and the
// first record is the one with the least id in that order.
//
// Completeness: a cache that mirrors a camera's list also knows whether it
// holds the whole list. Clear() makes it incomplete; the list shapes of
// CResourceInfo.h mark it complete only when every listed item was read. So
// an empty, complete cache means "the camera lists none", while an empty,
// incomplete one means "the list could not be read".
//
// Camera texts: beside each record the cache may hold the camera's own texts
// behind its "NA" marks (CameraTexts.h), kept in the handle's store given at
// construction (KeptTexts.h; a cache without one keeps none); they go with
// the record. The store may drop them past its bound: TextsDropped tells.
#pragma once

#include "CameraTexts.h"
#include "CameraTextsStore.h"
#include "KeptTexts.h"
#include "SecureWipe.h"

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace varkel::psia {

// Release hook: an entry type that owns more than plain bytes (lists,
// library memory) declares, next to the type,
//     void ReleaseEntry(Entry&) noexcept;
// and the cache calls it before it frees an entry (see CResourceInfo.h).
// Plain records are wiped instead.
template <typename T>
concept HasReleaseHook = requires(T& entry) {
    { ReleaseEntry(entry) } noexcept;
};

// <0, 0 or >0 as a sorts before, with or after b in the order above. Bytes
// that are not valid UTF-8 each count as one unit above every character.
int CompareIds(std::string_view a, std::string_view b) noexcept;

struct IdLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return CompareIds(a, b) < 0; }
};

template <typename T>
class IdKeyedCache {
    struct Slot {
        std::unique_ptr<T> record;
        KeptTexts texts;
    };
    using Map = std::map<std::string, Slot, IdLess>;

public:
    explicit IdKeyedCache(CameraTextsStore* texts = nullptr) noexcept : store_(texts) {}
    ~IdKeyedCache() { Clear(); }
    IdKeyedCache(const IdKeyedCache&) = delete;
    IdKeyedCache& operator=(const IdKeyedCache&) = delete;

    size_t Size() const noexcept { return map_.size(); }
    bool Empty() const noexcept { return map_.empty(); }

    // True once the whole list was read into the cache (see above).
    bool Complete() const noexcept { return complete_; }
    void SetComplete(bool complete) noexcept { complete_ = complete; }

    T* Find(std::string_view key) noexcept
    {
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second.record.get();
    }

    // The record with the least key, or null.
    T* First() noexcept { return map_.empty() ? nullptr : map_.begin()->second.record.get(); }
    // The least key; empty when the cache is.
    std::string_view FirstKey() const noexcept { return map_.empty() ? std::string_view() : map_.begin()->first; }

    // Takes the record unless the key is cached already, in which case the
    // new record is dropped and the cached one stays. Returns the record
    // inserted, or null.
    T* Insert(std::string key, std::unique_ptr<T> record)
    {
        if (!record)
            return nullptr;
        auto [it, inserted] = map_.try_emplace(std::move(key));
        if (!inserted) {
            Wipe(*record);
            return nullptr;
        }
        it->second.record = std::move(record);
        return it->second.record.get();
    }

    bool Erase(std::string_view key) noexcept
    {
        const auto it = map_.find(key);
        if (it == map_.end())
            return false;
        if (it->second.record)
            Wipe(*it->second.record);
        map_.erase(it);
        return true;
    }

    void Clear() noexcept
    {
        for (auto& entry : map_)
            if (entry.second.record)
                Wipe(*entry.second.record);
        map_.clear();
        complete_ = false;
    }

    // Keeps the camera's texts of the record cached under key in place of
    // those it held (none when texts is empty; nothing when no record is
    // cached under key).
    void KeepTexts(std::string_view key, CameraTexts texts)
    {
        if (const auto it = map_.find(key); it != map_.end())
            it->second.texts = KeptTexts(store_, std::move(texts));
    }
    // Null when none are kept (or they were dropped).
    const CameraTexts* FindTexts(std::string_view key) const noexcept
    {
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second.texts.Get();
    }
    // True when the store dropped the texts of the record cached under key.
    bool TextsDropped(std::string_view key) const noexcept
    {
        const auto it = map_.find(key);
        return it != map_.end() && it->second.texts.Dropped();
    }
    // True when the store dropped the texts of any cached record.
    bool TextsDropped() const noexcept
    {
        for (const auto& entry : map_)
            if (entry.second.texts.Dropped())
                return true;
        return false;
    }
    // After the record cached under key was written: keeps only the texts
    // its fields still show (CameraTexts::Retain).
    void RetainTexts(std::string_view key, const void* record) noexcept
    {
        if (const auto it = map_.find(key); it != map_.end())
            it->second.texts.Retain(record);
    }

    // Visits the records in key order: fn(key, record).
    template <typename F>
    void ForEach(F&& fn) const
    {
        for (const auto& entry : map_)
            fn(std::string_view(entry.first), static_cast<const T&>(*entry.second.record));
    }

private:
    // Plain records are cleared before they are freed: some hold passwords.
    static void Wipe(T& record) noexcept
    {
        if constexpr (HasReleaseHook<T>)
            ReleaseEntry(record);
        else if constexpr (std::is_trivially_copyable_v<T>)
            SecureWipe(&record, sizeof(T));
    }

    Map map_;
    CameraTextsStore* store_;
    bool complete_ = false;
};

} // namespace varkel::psia
