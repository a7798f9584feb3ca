// Line edits sized from the font metrics of the longest value they hold, so
// that every value can be read whole before it is saved.
#pragma once

class QLineEdit;
class QString;

namespace varkel::programs {

// Characters an edit widens to at most, so a dialog still fits a small
// screen.
constexpr int kWidestEditCharacters = 64;

// The widest texts of their kind (digits are the widest figures of decimal
// and hexadecimal texts): an IPv4 and a full IPv6 address.
inline constexpr const char* kWidestIPv4 = "000.000.000.000";
inline constexpr const char* kWidestIPv6 = "0000:0000:0000:0000:0000:0000:0000:0000";
// Digits of the widest port (65535).
constexpr int kPortDigits = 5;
// Characters of the longest host name an edit shows whole.
constexpr int kHostNameCharacters = 64;

// The edit's width that shows `text` whole: the style's frame, the text
// margins and the cursor included.
int WidthToShow(const QLineEdit* edit, const QString& text);

// Makes the edit at least as wide as its current text (at most
// kWidestEditCharacters digits wide).
void WidenToText(QLineEdit* edit);
// Makes the edit at least wide enough for `widest`, cut to the edit's
// maximum length (what it can hold).
void WidenToValue(QLineEdit* edit, const char* widest);
// Makes the edit at least `characters` digits wide, at most its maximum
// length.
void WidenToCharacters(QLineEdit* edit, int characters);
// Makes a number edit exactly `characters` digits wide: its widest value
// shows whole and the edit takes no more room.
void FitToCharacters(QLineEdit* edit, int characters);

} // namespace varkel::programs
