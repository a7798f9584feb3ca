#include "NumberText.h"

#include "Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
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

constexpr bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view SkipBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

// The leading integer, held at +-2^40 (beyond any field the programs fill),
// so that the range check sees a long number as too large.
int64_t LeadingHeld(std::string_view text)
{
    constexpr int64_t kHeld = int64_t{1} << 40;
    text = SkipBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int64_t value = 0;
    for (size_t i = 0; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), kHeld);
    return negative ? -value : value;
}

// Takes one leading sign off: false when the text is empty or holds a sign
// that is not allowed (a second one, or a minus where none may be).
bool TakeSign(std::string_view& typed, bool allowMinus)
{
    const bool plus = !typed.empty() && typed.front() == '+';
    if (plus)
        typed.remove_prefix(1);
    if (typed.empty() || typed.front() == '+')
        return false;
    return typed.front() != '-' || (allowMinus && !plus);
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
    return static_cast<int32_t>(std::clamp<int64_t>(LeadingHeld(text), std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::optional<int64_t> LeadingIntegerIn(std::string_view text, int64_t min, int64_t max)
{
    const int64_t value = LeadingHeld(text);
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

std::optional<double> LeadingReal(std::string_view text)
{
    text = SkipBlanks(text);
    // from_chars takes no plus sign.
    if (!text.empty() && text.front() == '+' && (text.size() < 2 || text[1] != '-'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::invalid_argument)
        return 0.0;
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int64_t> WholeInteger(std::string_view text, bool allowMinus)
{
    std::string_view typed = text::Trim(text);
    if (!TakeSign(typed, allowMinus))
        return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    if (error != std::errc() || end != typed.data() + typed.size())
        return std::nullopt;
    return value;
}

std::optional<double> WholeNumber(std::string_view text)
{
    std::string_view typed = text::Trim(text);
    if (!TakeSign(typed, true))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    if (error != std::errc() || end != typed.data() + typed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace varkel::programkit
