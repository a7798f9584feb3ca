#include "NumberText.h"

#include <array>
#include <charconv>

namespace varkel::programkit {

namespace {

template <typename... Format>
std::string Chars(Format... format)
{
    // Enough for any double in fixed notation with the decimals asked for here.
    std::array<char, 512> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), format...);
    if (error != std::errc())
        return {};
    return std::string(buffer.data(), end);
}

} // namespace

std::string DecimalText(int64_t value)
{
    return Chars(value);
}

std::string FixedText(double value, int decimals)
{
    return Chars(value, std::chars_format::fixed, decimals);
}

std::string GeneralText(double value, int digits)
{
    return Chars(value, std::chars_format::general, digits);
}

} // namespace varkel::programkit
