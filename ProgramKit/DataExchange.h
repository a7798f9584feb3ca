// Reading typed numbers out of a dialog's edits, with the class library's
// prompts: the first edit that does not hold what is asked for shows its
// prompt, gets the focus with its text selected, and ends the exchange;
// later reads do nothing and Ok() stays false, so the handler sends nothing.
//
//     DataExchange dx(this);
//     dx.Integer(portEdit, port, 1, 65535).Unsigned(delayEdit, delay);
//     if (!dx.Ok()) return;
//
// A value is written only when its edit passed; numbers are read the same
// under every locale, with blanks around them allowed.
#pragma once

#include <cstdint>
#include <string>

class QLineEdit;
class QWidget;

namespace varkel::programkit {

class DataExchange {
public:
    explicit DataExchange(QWidget* dialog);

    bool Ok() const { return ok_; }

    // "Enter an integer."; with a range "Enter an integer between MIN and MAX.".
    DataExchange& Integer(QLineEdit* edit, int32_t& value);
    DataExchange& Integer(QLineEdit* edit, int32_t& value, int32_t min, int32_t max);
    // "Enter a positive integer." for a sign or a non-number; a range as above.
    DataExchange& Unsigned(QLineEdit* edit, uint32_t& value);
    DataExchange& Unsigned(QLineEdit* edit, uint32_t& value, uint32_t min, uint32_t max);
    // "Enter a number."; with a range "Enter a number between MIN and MAX.",
    // the bounds with 15 (double) or 6 (float) significant digits.
    DataExchange& Number(QLineEdit* edit, double& value);
    DataExchange& Number(QLineEdit* edit, double& value, double min, double max);
    DataExchange& Number(QLineEdit* edit, float& value, float min, float max);

private:
    // Shows the prompt, then focuses the edit and selects its text.
    void Fail(QLineEdit* edit, const std::string& prompt);
    bool Skip(QLineEdit* edit) const { return !ok_ || edit == nullptr; }
    // `notAnInteger` is the prompt for a text that is no number of the type.
    template <typename Integral>
    DataExchange& IntegerInRange(QLineEdit* edit, Integral& value, Integral min, Integral max,
                                 const char* notAnInteger);
    // The bounds of a failing value are shown with `digits` significant digits.
    template <typename Real>
    DataExchange& NumberInRange(QLineEdit* edit, Real& value, Real min, Real max, int digits);

    QWidget* dialog_;
    bool ok_ = true;
};

} // namespace varkel::programkit
