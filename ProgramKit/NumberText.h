// Numbers as text for the programs' windows and reports, the same under
// every locale (the programs run with the user's locale set).
#pragma once

#include <cstdint>
#include <string>

namespace varkel::programkit {

// "%d": signed decimal.
std::string DecimalText(int64_t value);
// "%.Nf": fixed, `decimals` digits after the point.
std::string FixedText(double value, int decimals);
// "%.Ng": the shorter of fixed and exponent notation, `digits` significant.
std::string GeneralText(double value, int digits);

} // namespace varkel::programkit
