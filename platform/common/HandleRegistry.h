// Maps opaque handle values to live objects. A value is never a pointer and is
// not reused, so a stale, forged or wrong-kind handle finds nothing instead of
// freed memory; a found object stays alive while the caller holds it.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace varkel {

template <class T>
class HandleRegistry {
public:
    // The tag (1..15) goes in the low bits, so the kinds of handle never meet.
    explicit HandleRegistry(uintptr_t tag) : tag_(tag & kTagMask) {}
    HandleRegistry(const HandleRegistry&) = delete;
    HandleRegistry& operator=(const HandleRegistry&) = delete;

    uintptr_t Add(std::shared_ptr<T> object)
    {
        std::lock_guard lock(mutex_);
        uintptr_t value;
        do {
            // 2^60 values on 64 bits; the check only matters after a wrap.
            value = (next_++ << kTagBits) | tag_;
        } while (value == 0 || items_.count(value) != 0);
        items_.emplace(value, std::move(object));
        return value;
    }

    std::shared_ptr<T> Find(uintptr_t value) const
    {
        std::lock_guard lock(mutex_);
        auto it = items_.find(value);
        return it == items_.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> Remove(uintptr_t value)
    {
        std::lock_guard lock(mutex_);
        auto it = items_.find(value);
        if (it == items_.end())
            return nullptr;
        std::shared_ptr<T> object = std::move(it->second);
        items_.erase(it);
        return object;
    }

private:
    static constexpr unsigned kTagBits = 4;
    static constexpr uintptr_t kTagMask = (uintptr_t{1} << kTagBits) - 1;

    mutable std::mutex mutex_;
    const uintptr_t tag_;
    uintptr_t next_ = 1;
    std::unordered_map<uintptr_t, std::shared_ptr<T>> items_;
};

} // namespace varkel
