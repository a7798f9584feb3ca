// Wipes a scratch record or text when it goes out of scope. Replies, made-up
// documents and scratch records may hold passwords (user accounts), so the
// resource clients clear them before their memory is given back.
#pragma once

#include "SecureWipe.h"

#include <cstddef>
#include <string>
#include <type_traits>

namespace varkel::psia {

class ScopedWipe {
public:
    template <typename T>
        requires(std::is_trivially_copyable_v<T> && !std::is_same_v<T, std::string>)
    explicit ScopedWipe(T& object) noexcept : bytes_(&object), size_(sizeof(T))
    {
    }
    explicit ScopedWipe(std::string& text) noexcept : text_(&text) {}
    ~ScopedWipe()
    {
        if (bytes_ != nullptr)
            SecureWipe(bytes_, size_);
        if (text_ != nullptr)
            SecureWipe(*text_);
    }
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;

private:
    void* bytes_ = nullptr;
    size_t size_ = 0;
    std::string* text_ = nullptr;
};

} // namespace varkel::psia
