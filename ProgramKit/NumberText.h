// Numbers as text for the programs' windows and reports, the same under
// every locale (the programs run with the user's locale set).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varkel::programkit {

// "%d": signed decimal.
std::string DecimalText(int64_t value);
// "%.Nf": fixed, `decimals` digits after the point.
std::string FixedText(double value, int decimals);
// "%.Ng": the shorter of fixed and exponent notation, `digits` significant.
std::string GeneralText(double value, int digits);

// The integer an edit's text starts with, as the C library reads it: blanks
// and a sign in front, the digits end at the first other character, no
// digits give 0; the value is held within 32 bits.
int32_t LeadingInteger(std::string_view text);

} // namespace varkel::programkit
