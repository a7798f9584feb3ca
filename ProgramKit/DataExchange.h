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
#include <limits>
#include <string>

#include "DialogHelpers.h"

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

    // The programs' own number edits, read by their leading digits (stray
    // characters after the number are ignored, no digits give 0). A number
    // outside min..max (by default all the field can hold) is refused with
    // "Enter an integer between MIN and MAX.", never wrapped.
    template <typename Integral>
    DataExchange& Leading(QLineEdit* edit, Integral& value, Integral min = std::numeric_limits<Integral>::min(),
                          Integral max = std::numeric_limits<Integral>::max())
    {
        int64_t typed = 0;
        if (LeadingIn(edit, typed, min, max))
            value = static_cast<Integral>(typed);
        return *this;
    }
    // The same for a record field (records are packed: fields go in and out
    // by value): the edit's number, or `field` unchanged when the edit is
    // refused or the exchange has already failed.
    template <typename Integral>
    Integral Value(QLineEdit* edit, Integral field)
    {
        Leading(edit, field);
        return field;
    }
    // A field the camera may leave out: a not-reported mark (65535, all ones)
    // goes back as the camera gave it, anything else is read as by Value.
    template <typename Integral>
    Integral Reported(QLineEdit* edit, Integral field)
    {
        return IsNotReported(static_cast<uint32_t>(field)) ? field : Value(edit, field);
    }

    // The dotted IPv4 address of an address edit (NewAddressEdit). `value`
    // comes in as the camera reported it: while the edit still shows that
    // (as much of it as the edit holds), it goes back unchanged and unasked,
    // empty or not. A typed address must have all four fields, else "Enter a
    // complete IPv4 address for FIELD." (an emptied edit too). A disabled
    // edit is not asked: its text is taken as AddressText reads it.
    DataExchange& Address(QLineEdit* edit, std::string& value, const std::string& field);

    // A floating-point number by its leading part; one that is not finite
    // ("nan", "inf", overflow) is refused with "Enter a number.".
    DataExchange& LeadingReal(QLineEdit* edit, double& value);

private:
    bool LeadingIn(QLineEdit* edit, int64_t& value, int64_t min, int64_t max);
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
