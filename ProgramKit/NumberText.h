// Numbers as text for the programs' windows and reports, the same under
// every locale (the programs run with the user's locale set).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varkel::programkit {

// "%d": signed decimal.
std::string DecimalText(int64_t value);
// "%.Nf": fixed, `decimals` digits after the point.
std::string FixedText(double value, int decimals);
// "%.Ng": the shorter of fixed and exponent notation, `digits` significant.
std::string GeneralText(double value, int digits);

// Every number the programs read from an edit or a camera's id text is read
// here, by one rule: the integer the text starts with, as the C library reads
// it (blanks and a sign in front, the digits end at the first other
// character, no digits give 0).

// That integer held within 32 bits (a longer number gives the nearest bound).
int32_t LeadingInteger(std::string_view text);

// That integer when it lies within min..max, else nothing: a number that does
// not fit its field is refused, never wrapped or cut, however many digits.
std::optional<int64_t> LeadingIntegerIn(std::string_view text, int64_t min, int64_t max);

// The number a text starts with as the C library reads a floating-point
// number (blanks, a sign, digits with a point and an exponent; none gives 0),
// or nothing when it is not finite: "nan", "inf" and overflow are refused.
std::optional<double> LeadingReal(std::string_view text);

// The whole text, blanks around it aside, as an integer or a finite number
// (the class library's checked reading): nothing when anything else is in it
// or, for integers, it lies beyond 64 bits. A minus is refused unless
// `allowMinus`; one plus in front is taken.
std::optional<int64_t> WholeInteger(std::string_view text, bool allowMinus);
std::optional<double> WholeNumber(std::string_view text);

} // namespace varkel::programkit
