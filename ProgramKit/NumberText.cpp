#include "NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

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

int32_t LeadingInteger(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 32);
    value = negative ? -value : value;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace varkel::programkit
