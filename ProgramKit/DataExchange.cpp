/*
 * Turns the text of line edits into checked values and stops at the first edit that is refused. A
 * read first asks Skip, then parses the text, checks its range, and either stores the value or
 * calls Fail. Fail clears ok_ and nothing here sets it again, so one object serves one pass over a
 * dialog, with the reads in the order the prompts should come. A null edit is passed over without
 * failing the exchange, and its value stays as it was.
 */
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

namespace varkel::programkit {

namespace {

constexpr int kDoubleDigits = 15;
// A float bound is shown with fewer digits so that it reads as written: 0.1f gives 0.1 with 6
// digits, but 0.100000001490116 with 15.
constexpr int kFloatDigits = 6;

std::string Typed(const QLineEdit* edit)
{
    return edit->text().toStdString();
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
    // The warning box blocks until it is closed, so focus and selection are set as the user
    // returns to the dialog and can type over the refused text.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

DataExchange& DataExchange::Integer(QLineEdit* edit, int32_t& value)
{
    // With the type's whole range as bounds, the range prompt cannot come up; only the plain one
    // can.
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
    // int64_t holds the ranges of both int32_t and uint32_t, so a number too big for the field is
    // seen before the cast. For an unsigned 1..65535, typing 70000 gives the range prompt and
    // 4294967296 the plain one; neither wraps.
    const std::optional<int64_t> typed = WholeInteger(Typed(edit), std::is_signed_v<Integral>);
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
    if (const std::optional<double> typed = WholeNumber(Typed(edit)))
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
    const std::optional<double> typed = WholeNumber(Typed(edit));
    if (!typed)
        Fail(edit, "Enter a number.");
    else if (*typed < min || *typed > max)
        Fail(edit, RangePrompt("a number", GeneralText(min, digits), GeneralText(max, digits)));
    else
        value = static_cast<Real>(*typed);
    return *this;
}

// Does the work of the Leading template in the header. False means refused or skipped, and `value`
// is untouched in both cases, which lets Value hand back the field it was given.
bool DataExchange::LeadingIn(QLineEdit* edit, int64_t& value, int64_t min, int64_t max)
{
    if (Skip(edit))
        return false;
    const std::optional<int64_t> typed = LeadingIntegerIn(Typed(edit), min, max);
    if (!typed) {
        Fail(edit, RangePrompt("an integer", DecimalText(min), DecimalText(max)));
        return false;
    }
    value = *typed;
    return true;
}

DataExchange& DataExchange::Address(QLineEdit* edit, std::string& value, const std::string& field)
{
    if (Skip(edit))
        return *this;
    // The camera's own text goes back as it came, also one the edit cut or
    // would not take from a user ("", "010.0.0.1").
    const QString reported = QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size()));
    if (edit->text() == reported.left(edit->maxLength()))
        return *this;
    // The user cannot correct a disabled edit, so its text skips the check and missing fields
    // become 0.
    if (edit->isEnabled() && !IsWholeAddress(edit->text()))
        Fail(edit, "Enter a complete IPv4 address for " + field + ".");
    else
        value = AddressText(edit);
    return *this;
}

DataExchange& DataExchange::LeadingReal(QLineEdit* edit, double& value)
{
    if (Skip(edit))
        return *this;
    // The namespace is needed: inside the class, the plain name finds this member and hides the
    // free function.
    if (const std::optional<double> typed = programkit::LeadingReal(Typed(edit)))
        value = *typed;
    else
        Fail(edit, "Enter a number.");
    return *this;
}

} // namespace varkel::programkit
