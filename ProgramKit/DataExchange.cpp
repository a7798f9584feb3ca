#include "DataExchange.h"

#include <QLineEdit>

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

#include "DialogHelpers.h"
#include "NumberText.h"
#include "Text.h"

namespace varkel::programkit {

namespace {

constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 6;

// The edit's text without the blanks around it.
std::string Typed(const QLineEdit* edit)
{
    return std::string(text::Trim(edit->text().toStdString()));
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

std::optional<int64_t> ParseInteger(std::string_view typed, bool allowMinus)
{
    if (!TakeSign(typed, allowMinus))
        return std::nullopt;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    if (error != std::errc() || end != typed.data() + typed.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view typed)
{
    if (!TakeSign(typed, true))
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(typed.data(), typed.data() + typed.size(), value);
    if (error != std::errc() || end != typed.data() + typed.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string RangePrompt(const char* kind, const std::string& min, const std::string& max)
{
    return std::string("Enter ") + kind + " between " + min + " and " + max + ".";
}

} // namespace

DataExchange::DataExchange(QWidget* dialog) : dialog_(dialog) {}

void DataExchange::Fail(QLineEdit* edit, const std::string& prompt)
{
    ok_ = false;
    ShowWarning(dialog_, QString::fromStdString(prompt));
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

DataExchange& DataExchange::Integer(QLineEdit* edit, int32_t& value)
{
    return Integer(edit, value, INT32_MIN, INT32_MAX);
}

DataExchange& DataExchange::Integer(QLineEdit* edit, int32_t& value, int32_t min, int32_t max)
{
    return IntegerInRange(edit, value, min, max, "Enter an integer.");
}

DataExchange& DataExchange::Unsigned(QLineEdit* edit, uint32_t& value)
{
    return Unsigned(edit, value, 0, UINT32_MAX);
}

DataExchange& DataExchange::Unsigned(QLineEdit* edit, uint32_t& value, uint32_t min, uint32_t max)
{
    return IntegerInRange(edit, value, min, max, "Enter a positive integer.");
}

template <typename Integral>
DataExchange& DataExchange::IntegerInRange(QLineEdit* edit, Integral& value, Integral min, Integral max,
                                           const char* notAnInteger)
{
    if (Skip(edit))
        return *this;
    const std::optional<int64_t> typed = ParseInteger(Typed(edit), std::is_signed_v<Integral>);
    if (!typed || *typed < std::numeric_limits<Integral>::min() || *typed > std::numeric_limits<Integral>::max())
        Fail(edit, notAnInteger);
    else if (*typed < min || *typed > max)
        Fail(edit, RangePrompt("an integer", DecimalText(min), DecimalText(max)));
    else
        value = static_cast<Integral>(*typed);
    return *this;
}

DataExchange& DataExchange::Number(QLineEdit* edit, double& value)
{
    if (Skip(edit))
        return *this;
    if (const std::optional<double> typed = ParseNumber(Typed(edit)))
        value = *typed;
    else
        Fail(edit, "Enter a number.");
    return *this;
}

DataExchange& DataExchange::Number(QLineEdit* edit, double& value, double min, double max)
{
    return NumberInRange(edit, value, min, max, kDoubleDigits);
}

DataExchange& DataExchange::Number(QLineEdit* edit, float& value, float min, float max)
{
    return NumberInRange(edit, value, min, max, kFloatDigits);
}

template <typename Real>
DataExchange& DataExchange::NumberInRange(QLineEdit* edit, Real& value, Real min, Real max, int digits)
{
    if (Skip(edit))
        return *this;
    const std::optional<double> typed = ParseNumber(Typed(edit));
    if (!typed)
        Fail(edit, "Enter a number.");
    else if (*typed < min || *typed > max)
        Fail(edit, RangePrompt("a number", GeneralText(min, digits), GeneralText(max, digits)));
    else
        value = static_cast<Real>(*typed);
    return *this;
}

} // namespace varkel::programkit
