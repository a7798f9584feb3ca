// Wipes secrets (passwords, authorisation headers) before their memory is freed.
#pragma once

#include <string>
#include <vector>

namespace varkel {

inline void SecureWipe(void* p, size_t n) noexcept
{
    volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
    while (n--)
        *v++ = 0;
}

inline void SecureWipe(std::string& s) noexcept
{
    SecureWipe(s.data(), s.capacity());
    s.clear();
}

inline void SecureWipe(std::vector<std::string>& v) noexcept
{
    for (auto& s : v)
        SecureWipe(s);
    v.clear();
}

} // namespace varkel
